#include "platform/comm/NumberText.h"

#include <cfloat>
#include <charconv>

namespace orv::comm {

std::string fixedText(double value) {
    // Room for the widest double in fixed form: sign, DBL_MAX_10_EXP + 1 digits, point, decimals.
    char buf[1 + DBL_MAX_10_EXP + 1 + 1 + 6 + 1];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
    return std::string(buf, r.ptr);
}

}  // namespace orv::comm
