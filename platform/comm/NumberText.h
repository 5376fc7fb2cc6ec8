#pragma once

#include <string>

namespace orv::comm {

// A number as printf's "%f" writes it in the C locale (six decimals: 2.5 gives "2.500000"), but
// independent of the process's locale: a host that sets a comma-decimal locale must not change
// the text a drive reads. Non-finite values give "inf", "-inf" and "nan" as printf does.
std::string fixedText(double value);

}  // namespace orv::comm
