/*
 * Pins fixedText to the output of printf's %f in the C locale, and to a decimal point when the
 * process locale writes a comma. The first test computes its expected text live through printfF.
 * The second cannot, because snprintf follows the locale there, so it compares with literals and
 * puts the C locale back at its end.
 */
#include "platform/comm/NumberText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "tests/comm/CommaLocale.h"
#include "tests/support/TempWorkDir.h"

using orv::comm::fixedText;

namespace {

// The buffer holds the widest case: DBL_MAX has 309 integer digits, so with the point and six
// decimals it takes 316 characters plus the terminator.
std::string printfF(double value) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "%f", value);
    return buf;
}

TEST(NumberTextTest, MatchesPrintfFInTheCLocale) {
    const struct {
        const char* edge;
        double value;
    } cases[] = {
        {"the documented example", 2.5},
        {"a quarter", 0.25},
        {"integral", 15.0},
        {"negative", -3.75},
        {"negative zero keeps its sign", -0.0},
        {"below the sixth decimal rounds to zero", 1e-7},
        {"rounds up at the sixth decimal", 0.0000005000001},
        {"binary value just below a half at the sixth decimal", 1.0000005},
        {"large, every integer digit", 123456789012345678.0},
        {"widest double", DBL_MAX},
        {"smallest normal", DBL_MIN},
        {"float widened to double, as a float argument arrives", static_cast<double>(0.1f)},
        {"infinity", std::numeric_limits<double>::infinity()},
        {"negative infinity", -std::numeric_limits<double>::infinity()},
        {"not a number", std::numeric_limits<double>::quiet_NaN()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edge);
        EXPECT_EQ(fixedText(c.value), printfF(c.value));
    }
    // A literal pins the format itself, since the loop only shows that both functions agree.
    EXPECT_EQ(fixedText(2.5), "2.500000");
}

TEST(NumberTextTest, KeepsTheDecimalPointUnderACommaLocale) {
    orvtest::TempWorkDir dir(false);
    ASSERT_TRUE(orvtest::useCommaDecimalLocale(dir.path().string()));
    EXPECT_EQ(printfF(2.5), "2,500000");  // the locale really is in effect
    EXPECT_EQ(fixedText(2.5), "2.500000");
    EXPECT_EQ(fixedText(-0.25), "-0.250000");
    EXPECT_EQ(fixedText(1234567.5), "1234567.500000");  // no grouping either
    orvtest::restoreCLocale();
}

}  // namespace
