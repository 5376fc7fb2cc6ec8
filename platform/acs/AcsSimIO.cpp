// The simulated ACS library's digital and analog IO.

#include <cmath>
#include <string>
#include <vector>

#include "platform/acs/AcsSimServe.h"

namespace {

using namespace orv::acssim::detail;
using orv::acssim::kAnalogPortCount;
using orv::acssim::kIoPortCount;
using orv::sim::formatArg;

// Implements the acsc_ calls that read and write a controller's digital ports and analog channels.
// Each call passes its name, handle, port as key and formatted arguments to serve(), along with a
// lambda that does the work on the controller. The lambdas check their arguments before touching
// any state, so a refused call writes neither the port nor the caller's variable. Whole-port and
// channel reads share readPort, while single-bit access and writes have lambdas of their own.
// Successful reads also put the value they returned into the argument list.
bool validBit(int32_t bit) {
    return bit >= 0 && bit <= 31;
}

// A read of one port or channel into *out; `get` gives the value from the controller.
template <typename Get>
int32_t readPort(const char* name, const void* handle, int32_t port, int32_t count, int32_t* out, Get&& get,
                 std::vector<std::string> args) {
    // Taken before args is moved away below. For handle, port, out and wait the size is 4, so the
    // out-argument is at index 2; a caller's list has to keep that order at its end.
    const size_t nOut = args.size() - 2;  // the out-argument sits before the wait argument
    return serve(name, handle, {port}, std::move(args),
                 [&](Controller& c, int64_t, std::vector<std::string>& a) -> int32_t {
                     // The port is checked before the pointer, so a bad port with a null out
                     // reports ACSC_CTRL_BAD_PORT.
                     if (port < 0 || port >= count) return fail(ACSC_CTRL_BAD_PORT);
                     if (out == nullptr) return fail(ACSC_ERR_NULL_ARGUMENT);
                     *out = get(c);
                     // Replaces the pointer's text with the value read; on a failure the text from
                     // outArg stays.
                     a[nOut] = "&" + formatArg(*out);
                     return kOk;
                 });
}

}  // namespace

int32_t acsc_GetInput(AcscHandle handle, int32_t port, int32_t bit, int32_t* value, AcscWait*) {
    return serve("acsc_GetInput", handle, {port},
                 {handleArg(handle), formatArg(port), formatArg(bit), outArg(value), "null"},
                 [&](Controller& c, int64_t, std::vector<std::string>& a) -> int32_t {
                     if (port < 0 || port >= kIoPortCount) return fail(ACSC_CTRL_BAD_PORT);
                     // Must come before the shift below, since shifting a 32-bit value by 32 or
                     // more, or by a negative count, is undefined.
                     if (!validBit(bit)) return fail(ACSC_CTRL_BAD_VALUE);
                     if (value == nullptr) return fail(ACSC_ERR_NULL_ARGUMENT);
                     *value = static_cast<int32_t>((c.inputs[port] >> bit) & 1u);
                     // Index 3 because the bit number comes before the value in this call's list.
                     a[3] = "&" + formatArg(*value);
                     return kOk;
                 });
}

int32_t acsc_GetInputPort(AcscHandle handle, int32_t port, int32_t* value, AcscWait*) {
    // The cast keeps the bit pattern, so a port with bit 31 set reads as a negative number.
    return readPort("acsc_GetInputPort", handle, port, kIoPortCount, value,
                    [&](const Controller& c) { return static_cast<int32_t>(c.inputs[port]); },
                    {handleArg(handle), formatArg(port), outArg(value), "null"});
}

int32_t acsc_SetOutput(AcscHandle handle, int32_t port, int32_t bit, int32_t value, AcscWait*) {
    return serve("acsc_SetOutput", handle, {port},
                 {handleArg(handle), formatArg(port), formatArg(bit), formatArg(value), "null"},
                 [&](Controller& c, int64_t, std::vector<std::string>&) -> int32_t {
                     if (port < 0 || port >= kIoPortCount) return fail(ACSC_CTRL_BAD_PORT);
                     if (!validBit(bit) || (value != 0 && value != 1)) return fail(ACSC_CTRL_BAD_VALUE);
                     const uint32_t mask = 1u << bit;
                     // Changes one bit and keeps the other 31: from 5 (binary 101), setting bit 1
                     // gives 7, and clearing bit 0 gives 4.
                     c.outputs[port] = value != 0 ? (c.outputs[port] | mask) : (c.outputs[port] & ~mask);
                     return kOk;
                 });
}

int32_t acsc_GetOutputPort(AcscHandle handle, int32_t port, int32_t* value, AcscWait*) {
    return readPort("acsc_GetOutputPort", handle, port, kIoPortCount, value,
                    [&](const Controller& c) { return static_cast<int32_t>(c.outputs[port]); },
                    {handleArg(handle), formatArg(port), outArg(value), "null"});
}

int32_t acsc_SetOutputPort(AcscHandle handle, int32_t port, int32_t value, AcscWait*) {
    return serve("acsc_SetOutputPort", handle, {port},
                 {handleArg(handle), formatArg(port), formatArg(value), "null"},
                 [&](Controller& c, int64_t, std::vector<std::string>&) -> int32_t {
                     if (port < 0 || port >= kIoPortCount) return fail(ACSC_CTRL_BAD_PORT);
                     // The signed argument is taken as a bit pattern, so -1 switches on all 32
                     // outputs.
                     c.outputs[port] = static_cast<uint32_t>(value);
                     return kOk;
                 });
}

int32_t acsc_GetAnalogInput(AcscHandle handle, int32_t port, int32_t* value, AcscWait*) {
    return readPort("acsc_GetAnalogInput", handle, port, kAnalogPortCount, value,
                    [&](const Controller& c) { return c.analogInputs[port]; },
                    {handleArg(handle), formatArg(port), outArg(value), "null"});
}

int32_t acsc_GetAnalogOutput(AcscHandle handle, int32_t port, int32_t* value, AcscWait*) {
    return readPort("acsc_GetAnalogOutput", handle, port, kAnalogPortCount, value,
                    [&](const Controller& c) { return c.analogOutputs[port]; },
                    {handleArg(handle), formatArg(port), outArg(value), "null"});
}

int32_t acsc_SetAnalogOutputNT(AcscHandle handle, int32_t port, double value, AcscWait*) {
    return serve("acsc_SetAnalogOutputNT", handle, {port},
                 {handleArg(handle), formatArg(port), formatArg(value), "null"},
                 [&](Controller& c, int64_t, std::vector<std::string>&) -> int32_t {
                     if (port < 0 || port >= kAnalogPortCount) return fail(ACSC_CTRL_BAD_PORT);
                     const double whole = std::trunc(value);
                     // The range is tested on the truncated value, so 2147483647.9 passes as
                     // 2147483647 and 2147483648.0 is refused. NaN compares false with both limits
                     // and needs the isfinite test. Both must precede the cast, which is undefined
                     // for a value that does not fit.
                     if (!std::isfinite(value) || whole < INT32_MIN || whole > INT32_MAX)
                         return fail(ACSC_CTRL_BAD_VALUE);
                     // Truncation drops the fraction toward zero, so -3.7 is stored as -3.
                     c.analogOutputs[port] = static_cast<int32_t>(whole);
                     return kOk;
                 });
}
