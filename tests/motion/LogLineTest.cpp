/*
 * Checks that one call to WriteLogLine formats its message once and delivers it twice: to the log
 * with the result code in front, and to standard output with file and line in front. Both captures
 * have to be open before the call.
 */
#include "MotionFunction/LogLine.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/clog/LogStream.h"

namespace {

TEST(LogLine, WritesTheErrorIdLineAndEchoesToStandardOutput) {
    orv::clog::ScopedCapture capture;
    testing::internal::CaptureStdout();
    orv::WriteLogLine(3, "OrvMotion.cpp", 42, 0, "Find GTS Cards: %d", 2);
    // Ends the capture before the checks, so that their failure messages reach the console.
    const std::string strOut = testing::internal::GetCapturedStdout();

    EXPECT_EQ(strOut, "OrvMotion.cpp(42) - Find GTS Cards: 2\n");
    const auto records = capture.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, 3);
    EXPECT_EQ(records[0].file, "OrvMotion.cpp");
    EXPECT_EQ(records[0].line, 42);
    EXPECT_EQ(records[0].function, "");
    EXPECT_EQ(records[0].flag, 0);
    EXPECT_EQ(records[0].text, "ErrorId(0) Find GTS Cards: 2");
}

// The finished text must not be used as a format again: its %s and %n would then ask for arguments
// that do not exist.
TEST(LogLine, CarriesTheResultCodeAndKeepsOutsideTextLiteral) {
    orv::clog::ScopedCapture capture;
    testing::internal::CaptureStdout();
    const std::string strName = "Axis %s%n 50%";  // a configured name is data, never a format
    orv::WriteLogLine(1, "ACSAxis.cpp", 7, 14, "ACSAxis Fail to Servo On %s", strName.c_str());
    const std::string strOut = testing::internal::GetCapturedStdout();

    EXPECT_EQ(strOut, "ACSAxis.cpp(7) - ACSAxis Fail to Servo On Axis %s%n 50%\n");
    ASSERT_EQ(capture.texts().size(), 1u);
    EXPECT_EQ(capture.texts()[0], "ErrorId(14) ACSAxis Fail to Servo On Axis %s%n 50%");
    EXPECT_EQ(capture.records()[0].level, 1);
}

// 1023 characters remain, which with the terminator fill 1024 bytes. The cut applies to the
// message alone; both prefixes are added in full.
TEST(LogLine, CutsTextAtTheBufferSize) {
    orv::clog::ScopedCapture capture;
    testing::internal::CaptureStdout();
    const std::string strLong(3000, 'x');
    orv::WriteLogLine(3, "a.cpp", 1, 0, "%s", strLong.c_str());
    const std::string strOut = testing::internal::GetCapturedStdout();

    const std::string strCut(1023, 'x');
    EXPECT_EQ(capture.texts()[0], "ErrorId(0) " + strCut);
    EXPECT_EQ(strOut, "a.cpp(1) - " + strCut + "\n");
}

TEST(LogLine, MacroPassesTheCallersSourcePosition) {
    orv::clog::ScopedCapture capture;
    testing::internal::CaptureStdout();
    // The macro call must stay on the very next line, or the expected number no longer matches.
    const int nLine = __LINE__ + 1;
    ORVIX_LOG_LINE(3, 0, "Open APS Card%d Successfully", 1);
    const std::string strOut = testing::internal::GetCapturedStdout();

    ASSERT_EQ(capture.records().size(), 1u);
    EXPECT_EQ(capture.records()[0].file, __FILE__);
    EXPECT_EQ(capture.records()[0].line, nLine);
    EXPECT_EQ(strOut,
              std::string(__FILE__) + "(" + std::to_string(nLine) + ") - Open APS Card1 Successfully\n");
}

}  // namespace
