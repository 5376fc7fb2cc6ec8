// The simulated ACS controller library behind acsc.h.

#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/acs/AcsSimModel.h"
#include "platform/acs/AcsSimServe.h"
#include "platform/acs/acsc.h"

namespace {

using namespace orv::acssim::detail;
using orv::sim::formatArg;
using orv::sim::MotionResult;

// Zero passes, so a register may be set to 0. NaN and the infinities fail the finite test. The two
// position setters test only for a finite value, because a position may be negative.
bool validRegister(double v) {
    return std::isfinite(v) && v >= 0.0;
}

// The common path of the calls that address one axis. The lookup runs inside serve's callback, so
// body gets a live Axis and never has to test for a missing one. The argument texts reach body by
// reference, which lets readAxis replace one of them after the value is known.
template <typename Body>
int32_t serveAxis(const char* name, const void* handle, int32_t axis, std::vector<std::string> args,
                  Body&& body) {
    return serve(name, handle, {axis}, std::move(args),
                 [&](Controller& c, int64_t now, std::vector<std::string>& a) -> int32_t {
                     Axis* ax = findAxis(c, axis);
                     if (ax == nullptr) return fail(ACSC_CTRL_BAD_AXIS);
                     return body(c, *ax, now, a);
                 });
}

// The calls of shape (handle, axis, value, wait) that write one register.
template <typename Apply>
int32_t setRegister(const char* name, const void* handle, int32_t axis, double value, Apply&& apply) {
    // The axis is looked up before the value is tested, so a call with both wrong reports
    // ACSC_CTRL_BAD_AXIS. The register is untouched unless the value passes, and apply can still
    // refuse it, as acsc_SetVelocityImm does.
    return serveAxis(name, handle, axis, {handleArg(handle), formatArg(axis), formatArg(value), "null"},
                     [&](Controller&, Axis& a, int64_t now, std::vector<std::string>&) -> int32_t {
                         if (!validRegister(value)) return fail(ACSC_CTRL_BAD_VALUE);
                         return apply(a, now);
                     });
}

// A register that only holds its value: the motion in progress keeps the profile it started with.
int32_t storeRegister(const char* name, const void* handle, int32_t axis, double value,
                      double Axis::*pRegister) {
    // The member pointer picks the register, so one body serves all the plain setters. acsc_Halt
    // and acsc_Kill read their deceleration at the moment of the stop, so a value stored in
    // mid-move does shape that stop.
    return setRegister(name, handle, axis, value, [&](Axis& a, int64_t) {
        a.*pRegister = value;
        return kOk;
    });
}

// The calls of shape (handle, axis, out, wait) that read one value of an axis.
template <typename T, typename Get>
int32_t readAxis(const char* name, const void* handle, int32_t axis, T* out, Get&& get) {
    // T follows from the caller's pointer: double for positions and velocities, int32_t for
    // states. get receives the call's own time, so a moving axis is evaluated at that instant.
    return serveAxis(name, handle, axis, {handleArg(handle), formatArg(axis), outArg(out), "null"},
                     [&](Controller&, Axis& a, int64_t now, std::vector<std::string>& args) -> int32_t {
                         // The null test comes after the axis lookup, and before get runs. A
                         // refused read leaves the caller's variable as it was.
                         if (out == nullptr) return fail(ACSC_ERR_NULL_ARGUMENT);
                         *out = get(a, now);
                         // Index 2 is the place of out in the list above, after handle and axis.
                         // The text becomes "&" and the value read, so the two lists have to
                         // change together.
                         args[2] = "&" + formatArg(*out);
                         return kOk;
                     });
}

// The calls of shape (handle, axis, wait). They carry no value to test, so the axis lookup is the
// only check made before apply runs.
template <typename Apply>
int32_t axisCommand(const char* name, const void* handle, int32_t axis, Apply&& apply) {
    return serveAxis(name, handle, axis, {handleArg(handle), formatArg(axis), "null"},
                     [&](Controller&, Axis& a, int64_t now, std::vector<std::string>&) -> int32_t {
                         return apply(a, now);
                     });
}

// Elements of a variable that a call selects (indices as the library takes them).
int32_t selectElements(const Variable& v, int32_t from1, int32_t to1, int32_t from2, int32_t to2,
                       std::vector<size_t>& out) {
    // Four times -1 means the whole variable. A scalar accepts nothing else, and an array refuses
    // it. The function returns a bare code, 0 for success, and leaves the reporting through fail
    // to its caller.
    bool whole = from1 == -1 && to1 == -1 && from2 == -1 && to2 == -1;
    if (v.dim1 == 0) {
        if (!whole) return ACSC_CTRL_BAD_INDEX;
        // A scalar has dim1 == 0 and keeps its value as element 0.
        out = {0};
        return 0;
    }
    // An array names its elements: a whole read would have to guess how many the caller holds.
    if (whole || from1 < 0 || to1 < from1 || to1 >= v.dim1) return ACSC_CTRL_BAD_INDEX;
    // dim2 == 0 marks a one-dimensional array, whose second index pair must stay at -1. Both ends
    // of a range are included: 2 to 4 selects three elements, and to1 may be at most dim1 - 1.
    if (v.dim2 == 0) {
        if (from2 != -1 || to2 != -1) return ACSC_CTRL_BAD_INDEX;
        for (int32_t i = from1; i <= to1; ++i) out.push_back(static_cast<size_t>(i));
        return 0;
    }
    if (from2 < 0 || to2 < from2 || to2 >= v.dim2) return ACSC_CTRL_BAD_INDEX;
    // Values are stored row by row. In an array of 3 by 4, rows 1 to 2 and columns 0 to 1 select
    // 1*4+0 = 4, then 5, 8 and 9. The casts come before the product, so it is computed in size_t
    // and not in int32_t.
    for (int32_t i = from1; i <= to1; ++i) {
        for (int32_t j = from2; j <= to2; ++j) {
            out.push_back(static_cast<size_t>(i) * static_cast<size_t>(v.dim2) + static_cast<size_t>(j));
        }
    }
    return 0;
}

// acsc_ReadInteger and its kin. An integer variable reads as a real too; a real one is refused
// to the integer calls.
template <typename T>
int32_t accessVariable(const char* name, const void* handle, int32_t buffer, const char* variable,
                       int32_t from1, int32_t to1, int32_t from2, int32_t to2, T* values, bool write) {
    // T decides which kind of call this is: double for the real calls, int32_t for the integer
    // ones. The flag is a compile-time constant, so the finite test below exists only in the real
    // version.
    constexpr bool kReal = std::is_same_v<T, double>;
    return serve(name, handle, {buffer},
                 {handleArg(handle), formatArg(buffer), formatArg(variable), formatArg(from1), formatArg(to1),
                  formatArg(from2), formatArg(to2), outArg(values), "null"},
                 [&](Controller& c, int64_t, std::vector<std::string>& args) -> int32_t {
                     if (variable == nullptr || values == nullptr) return fail(ACSC_ERR_NULL_ARGUMENT);
                     // The buffer number selects the set of variables searched, so the same name
                     // can exist in more than one scope. A null scope means the number is not
                     // valid.
                     VariableMap* scope = scopeOf(c, buffer);
                     if (scope == nullptr) return fail(ACSC_CTRL_BAD_BUFFER);
                     auto it = scope->find(variable);
                     if (it == scope->end()) return fail(ACSC_CTRL_NO_VARIABLE);
                     Variable& v = it->second;
                     // Integer calls are refused on a real variable in both directions, as the
                     // fraction would be lost.
                     if (v.real && !kReal) return fail(ACSC_CTRL_BAD_TYPE);
                     // Only the write is refused here. Reading an integer variable through
                     // acsc_ReadReal passes both tests, while acsc_WriteReal on it would store a
                     // fraction in an integer.
                     if (write && !v.real && kReal) return fail(ACSC_CTRL_BAD_TYPE);
                     std::vector<size_t> elements;
                     // A nonzero code is an error and goes out through fail. On success,
                     // elements[k] is the storage place that belongs to values[k], so the caller's
                     // array is packed from 0 whatever range was selected.
                     if (int32_t code = selectElements(v, from1, to1, from2, to2, elements))
                         return fail(code);
                     std::string text = "&";
                     for (size_t k = 0; k < elements.size(); ++k) {
                         if (write) {
                             if constexpr (kReal) {
                                 // Writing waits for the second loop, so a NaN in the last value
                                 // refuses the call with no element changed.
                                 if (!std::isfinite(values[k])) return fail(ACSC_CTRL_BAD_VALUE);
                             }
                         } else {
                             // Storage is double for both kinds of variable. A double holds every
                             // int32_t exactly, so integers written through acsc_WriteInteger come
                             // back unchanged.
                             values[k] = static_cast<T>(v.values[elements[k]]);
                         }
                         text += (k > 0 ? "," : "") + formatArg(values[k]);
                     }
                     // Reached only when every value has passed, which makes a write all or
                     // nothing.
                     if (write) {
                         for (size_t k = 0; k < elements.size(); ++k)
                             v.values[elements[k]] = static_cast<double>(values[k]);
                     }
                     // Index 7 is the place of values in the argument list. Its text now shows the
                     // elements in order, such as "&4,7" for two integers.
                     args[7] = text;
                     return kOk;
                 });
}

}  // namespace

// --- connection -------------------------------------------------------------------------------

// The controller at an endpoint, under the simulator's lock (nullopt: nothing installed there).
static std::optional<int> controllerAt(const std::string& address, int32_t port) {
    // The caller must hold the simulator's mutex. The address is compared as text, so another
    // spelling of the same endpoint does not match.
    for (auto& [id, c] : simulator().controllers) {
        if (c.address == address && c.port == port) return id;
    }
    return std::nullopt;
}

AcscHandle acsc_OpenCommEthernetTCP(const char* address, int32_t port) {
    Simulator& s = simulator();
    // Building a std::string from a null pointer is undefined, so null becomes an empty string
    // here. The argument text further down is still made from the pointer as passed.
    const std::string strAddress = address != nullptr ? address : "";
    std::optional<int> unit;
    {
        // This first lookup only tells serveCall which unit the call concerns. The lock ends with
        // the block: the mutex is not recursive, and the callback below calls controllerAt, which
        // needs the lock again.
        std::lock_guard<std::mutex> lock(s.core.mutex);
        unit = controllerAt(strAddress, port);
    }
    const intptr_t nHandle = orv::sim::serveCall<intptr_t>(
        s.core, "acsc_OpenCommEthernetTCP", unit ? std::optional<int64_t>(*unit) : std::nullopt, {},
        {formatArg(address), formatArg(port)},
        [&](int64_t, std::vector<std::string>&) -> intptr_t {
            // Looked up afresh, because the controllers may have changed between the two locked
            // sections. A controller that is installed but not answering gives the same
            // ACSC_ERR_CONNECT as an endpoint with nothing there.
            std::optional<int> id = controllerAt(strAddress, port);
            if (!id || !s.controllers[*id].answering) {
                fail(ACSC_ERR_CONNECT);
                return -1;
            }
            // handleMutex is taken inside the simulator's lock, here and in acsc_CloseComm. Code
            // that needs both must keep this order, or two threads could block each other.
            std::lock_guard<std::mutex> handles(s.handleMutex);
            // Each open gets a new number, so several handles can refer to one controller, and
            // connections counts them. A closed handle's number is not handed out again by this
            // counter.
            const uintptr_t nId = s.nextHandle++;
            s.openHandles[nId] = *id;
            ++s.controllers[*id].connections;
            return static_cast<intptr_t>(nId);
        },
        [](int64_t code) -> intptr_t {
            // A code that serveCall passes in here ends like a failed connect: reported through
            // fail, with -1 as the handle.
            fail(code);
            return -1;
        });
    // The handle is a number in pointer form, not the address of an object, so it must not be
    // dereferenced. acsc_CloseComm casts it back to find its entry.
    return reinterpret_cast<AcscHandle>(nHandle);
}

int32_t acsc_CloseComm(AcscHandle handle) {
    // Undoes one acsc_OpenCommEthernetTCP: the entry goes and the count drops by one in the same
    // callback, so the two stay in step. Other handles to the same controller remain open.
    return serve("acsc_CloseComm", handle, {}, {handleArg(handle)},
                 [&](Controller& c, int64_t, std::vector<std::string>&) -> int32_t {
                     Simulator& s = simulator();
                     std::lock_guard<std::mutex> lock(s.handleMutex);
                     s.openHandles.erase(reinterpret_cast<uintptr_t>(handle));
                     --c.connections;
                     return kOk;
                 });
}

int32_t acsc_GetLastError(void) {
    // Bypasses serve and takes no handle, so it also works after a failed open, when there is no
    // valid handle to pass.
    return lastError();
}

// --- registers and positions ------------------------------------------------------------------

int32_t acsc_SetAcceleration(AcscHandle handle, int32_t axis, double value, AcscWait*) {
    // Read by the next acsc_Jog, and by acsc_SetVelocityImm when it changes a running jog.
    return storeRegister("acsc_SetAcceleration", handle, axis, value, &Axis::acceleration);
}

int32_t acsc_SetDeceleration(AcscHandle handle, int32_t axis, double value, AcscWait*) {
    // Besides shaping jogs, this is the rate at which acsc_Halt stops the axis.
    return storeRegister("acsc_SetDeceleration", handle, axis, value, &Axis::deceleration);
}

int32_t acsc_SetKillDeceleration(AcscHandle handle, int32_t axis, double value, AcscWait*) {
    // Kept apart from the normal deceleration so that acsc_Kill can stop at a different rate from
    // acsc_Halt.
    return storeRegister("acsc_SetKillDeceleration", handle, axis, value, &Axis::killDeceleration);
}

int32_t acsc_SetJerk(AcscHandle handle, int32_t axis, double value, AcscWait*) {
    // Jogs are started with acceleration and deceleration only, so this value plays no part in
    // them.
    return storeRegister("acsc_SetJerk", handle, axis, value, &Axis::jerk);
}

int32_t acsc_SetVelocity(AcscHandle handle, int32_t axis, double value, AcscWait*) {
    // Leaves a running move at its speed; acsc_SetVelocityImm is the variant that changes it at
    // once. Jogs ignore this register, as acsc_Jog brings its own velocity.
    return storeRegister("acsc_SetVelocity", handle, axis, value, &Axis::velocity);
}

int32_t acsc_SetVelocityImm(AcscHandle handle, int32_t axis, double value, AcscWait*) {
    // Applies the new speed to the motion in progress, then stores it. The register is written
    // last, so a refused change leaves it at its old value. An axis that stands still just gets
    // the new register value.
    return setRegister("acsc_SetVelocityImm", handle, axis, value, [&](Axis& a, int64_t now) -> int32_t {
        if (a.motion.isMoving(now)) {
            MotionResult r = MotionResult::Ok;
            if (a.kind == Axis::Motion::Point) {
                // a.velocity still holds the old speed at this point, so the new one is put into
                // the profile by hand. The move is then planned again from now to the same
                // absolute target that acsc_ToPoint saved.
                orv::sim::TrapezoidProfile p = a.profile();
                p.vel = value;
                r = a.motion.moveTo(now, a.target, p);
            } else if (a.kind == Axis::Motion::Jog) {
                // value is never negative, so the direction comes from the running jog: with
                // jogVelocity at -20, a value of 5 gives -5. jogVelocity changes only once the
                // motion has accepted the new speed.
                double dSigned = a.jogVelocity < 0.0 ? -value : value;
                r = a.motion.jog(now, dSigned, a.acceleration, a.deceleration);
                if (r == MotionResult::Ok) a.jogVelocity = dSigned;
            }
            if (r != MotionResult::Ok) return motionFailure(r);
        }
        a.velocity = value;
        return kOk;
    });
}

int32_t acsc_SetFPosition(AcscHandle handle, int32_t axis, double value, AcscWait*) {
    // Redefines the feedback reading, and has no refusal beyond a bad axis or a value that is not
    // finite.
    return serveAxis("acsc_SetFPosition", handle, axis,
                     {handleArg(handle), formatArg(axis), formatArg(value), "null"},
                     [&](Controller&, Axis& a, int64_t now, std::vector<std::string>&) -> int32_t {
                         if (!std::isfinite(value)) return fail(ACSC_CTRL_BAD_VALUE);
                         a.motion.setFeedbackPosition(now, value);
                         return kOk;
                     });
}

// Unlike the feedback setter, this one can be refused by the motion model, and the outcome is
// passed on through motionFailure.
int32_t acsc_SetRPosition(AcscHandle handle, int32_t axis, double value, AcscWait*) {
    return serveAxis("acsc_SetRPosition", handle, axis,
                     {handleArg(handle), formatArg(axis), formatArg(value), "null"},
                     [&](Controller&, Axis& a, int64_t now, std::vector<std::string>&) -> int32_t {
                         if (!std::isfinite(value)) return fail(ACSC_CTRL_BAD_VALUE);
                         // The feedback keeps its reading: only the reference is redefined.
                         return motionFailure(a.motion.setCommandPosition(now, value));
                     });
}

// --- reads ------------------------------------------------------------------------------------

int32_t acsc_GetFPosition(AcscHandle handle, int32_t axis, double* value, AcscWait*) {
    return readAxis("acsc_GetFPosition", handle, axis, value, feedbackReading);
}

int32_t acsc_GetRPosition(AcscHandle handle, int32_t axis, double* value, AcscWait*) {
    // The commanded position at the call's time, which can differ from the feedback while the axis
    // moves.
    return readAxis("acsc_GetRPosition", handle, axis, value,
                    [](const Axis& a, int64_t now) { return a.motion.command(now).pos; });
}

// Velocities read back per millisecond, as the controller reports them.
int32_t acsc_GetFVelocity(AcscHandle handle, int32_t axis, double* value, AcscWait*) {
    // The motion model works per second: a velocity of 2500 there reads back as 2.5.
    return readAxis("acsc_GetFVelocity", handle, axis, value,
                    [](const Axis& a, int64_t now) { return a.motion.feedback(now).vel / 1000.0; });
}

int32_t acsc_GetRVelocity(AcscHandle handle, int32_t axis, double* value, AcscWait*) {
    return readAxis("acsc_GetRVelocity", handle, axis, value,
                    [](const Axis& a, int64_t now) { return a.motion.command(now).vel / 1000.0; });
}

int32_t acsc_GetMotorState(AcscHandle handle, int32_t axis, int32_t* state, AcscWait*) {
    return readAxis("acsc_GetMotorState", handle, axis, state, motorStateOf);
}

int32_t acsc_GetAxisState(AcscHandle handle, int32_t axis, int32_t* state, AcscWait*) {
    // The axis state does not depend on the time, so the lambda drops the argument that readAxis
    // passes to every reader.
    return readAxis("acsc_GetAxisState", handle, axis, state,
                    [](const Axis& a, int64_t) { return axisStateOf(a); });
}

// --- drive and stops --------------------------------------------------------------------------

int32_t acsc_Enable(AcscHandle handle, int32_t axis, AcscWait*) {
    // Has to come before acsc_ToPoint, which refuses an axis that is not enabled.
    return axisCommand("acsc_Enable", handle, axis, [](Axis& a, int64_t now) {
        a.motion.setEnabled(now, true);
        return kOk;
    });
}

int32_t acsc_Disable(AcscHandle handle, int32_t axis, AcscWait*) {
    return axisCommand("acsc_Disable", handle, axis, [](Axis& a, int64_t now) {
        a.motion.setEnabled(now, false);
        return kOk;
    });
}

int32_t acsc_FaultClear(AcscHandle handle, int32_t axis, AcscWait*) {
    // Changes nothing on the axis, but still passes through axisCommand, so an unknown axis is
    // reported as for any other command.
    return axisCommand("acsc_FaultClear", handle, axis, [](Axis&, int64_t) { return kOk; });
}

int32_t acsc_Halt(AcscHandle handle, int32_t axis, AcscWait*) {
    // Succeeds on a standing axis too, since the result of stop is not examined. A buffer program
    // that is running is not touched.
    return axisCommand("acsc_Halt", handle, axis, [](Axis& a, int64_t now) {
        a.motion.stop(now, a.deceleration);
        return kOk;
    });
}

int32_t acsc_Kill(AcscHandle handle, int32_t axis, AcscWait*) {
    return axisCommand("acsc_Kill", handle, axis, [](Axis& a, int64_t now) {
        a.motion.stop(now, a.killDeceleration);
        return kOk;
    });
}

// --- motion -----------------------------------------------------------------------------------

int32_t acsc_ToPoint(AcscHandle handle, int32_t flags, int32_t axis, double point, AcscWait*) {
    // The target is settled and accepted before anything is saved. A refused move therefore leaves
    // kind and target describing the earlier motion, which acsc_SetVelocityImm relies on.
    return serveAxis(
        "acsc_ToPoint", handle, axis,
        {handleArg(handle), formatArg(flags), formatArg(axis), formatArg(point), "null"},
        [&](Controller&, Axis& a, int64_t now, std::vector<std::string>&) -> int32_t {
            // The flags are compared as whole values, so a combination of several flags is
            // refused.
            if ((flags != ACSC_MOVE_ABSOLUTE && flags != ACSC_MOVE_RELATIVE) || !std::isfinite(point))
                return fail(ACSC_CTRL_BAD_VALUE);
            if (!a.motion.isEnabled()) return fail(ACSC_CTRL_MOTOR_DISABLED);
            // A relative move counts from the commanded position, not the feedback: with the
            // command at 100 and the feedback at 99.8, a point of 5 goes to 105. Lag thus does not
            // add up over repeated steps.
            double dTarget = flags == ACSC_MOVE_RELATIVE ? a.motion.command(now).pos + point : point;
            MotionResult r = a.motion.moveTo(now, dTarget, a.profile());
            if (r != MotionResult::Ok) return motionFailure(r);
            a.kind = Axis::Motion::Point;
            a.target = dTarget;
            return kOk;
        });
}

int32_t acsc_Jog(AcscHandle handle, int32_t flags, int32_t axis, double velocity, AcscWait*) {
    // The sign of velocity gives the direction, so only a finite value is asked for. There is no
    // enabled test as in acsc_ToPoint; a refusal comes from the motion's own result. The signed
    // velocity is saved for acsc_SetVelocityImm.
    return serveAxis("acsc_Jog", handle, axis,
                     {handleArg(handle), formatArg(flags), formatArg(axis), formatArg(velocity), "null"},
                     [&](Controller&, Axis& a, int64_t now, std::vector<std::string>&) -> int32_t {
                         if (flags != ACSC_JOG_VELOCITY || !std::isfinite(velocity))
                             return fail(ACSC_CTRL_BAD_VALUE);
                         MotionResult r = a.motion.jog(now, velocity, a.acceleration, a.deceleration);
                         if (r != MotionResult::Ok) return motionFailure(r);
                         a.kind = Axis::Motion::Jog;
                         a.jogVelocity = velocity;
                         return kOk;
                     });
}

// --- buffers ----------------------------------------------------------------------------------

int32_t acsc_RunBuffer(AcscHandle handle, int32_t buffer, const char* label, AcscWait*) {
    return serve("acsc_RunBuffer", handle, {buffer},
                 {handleArg(handle), formatArg(buffer), formatArg(label), "null"},
                 [&](Controller& c, int64_t now, std::vector<std::string>&) -> int32_t {
                     Buffer* b = findBuffer(c, buffer);
                     if (b == nullptr) return fail(ACSC_CTRL_BAD_BUFFER);
                     // The order of the tests decides the code: an unknown buffer first, then one
                     // without a program, then one already running. A running program is never
                     // restarted by a second call.
                     if (!b->program) return fail(ACSC_CTRL_BUFFER_EMPTY);
                     if (b->running) return fail(ACSC_CTRL_BUFFER_RUNNING);
                     // Labels are not modelled: a program starts at its beginning.
                     if (label != nullptr) return fail(ACSC_CTRL_BAD_VALUE);
                     startProgram(c, *b, now);
                     return kOk;
                 });
}

int32_t acsc_StopBuffer(AcscHandle handle, int32_t buffer, AcscWait*) {
    return serve("acsc_StopBuffer", handle, {buffer}, {handleArg(handle), formatArg(buffer), "null"},
                 [&](Controller& c, int64_t, std::vector<std::string>&) -> int32_t {
                     Buffer* b = findBuffer(c, buffer);
                     if (b == nullptr) return fail(ACSC_CTRL_BAD_BUFFER);
                     // Only the program's flag is cleared; no axis is stopped here, so that takes
                     // acsc_Halt or acsc_Kill. Stopping an idle buffer also succeeds.
                     b->running = false;
                     return kOk;
                 });
}

// --- variables --------------------------------------------------------------------------------

int32_t acsc_ReadInteger(AcscHandle handle, int32_t buffer, const char* variable, int32_t from1, int32_t to1,
                         int32_t from2, int32_t to2, int32_t* values, AcscWait*) {
    // Refuses a real variable, whose values would be cut to whole numbers. The caller's array must
    // hold one value for each selected element.
    return accessVariable("acsc_ReadInteger", handle, buffer, variable, from1, to1, from2, to2, values,
                          false);
}

int32_t acsc_WriteInteger(AcscHandle handle, int32_t buffer, const char* variable, int32_t from1, int32_t to1,
                          int32_t from2, int32_t to2, int32_t* values, AcscWait*) {
    // values is not const, yet a write only reads from it.
    return accessVariable("acsc_WriteInteger", handle, buffer, variable, from1, to1, from2, to2, values,
                          true);
}

int32_t acsc_ReadReal(AcscHandle handle, int32_t buffer, const char* variable, int32_t from1, int32_t to1,
                      int32_t from2, int32_t to2, double* values, AcscWait*) {
    // The one access that crosses types: an integer variable is accepted and delivered as double.
    return accessVariable("acsc_ReadReal", handle, buffer, variable, from1, to1, from2, to2, values, false);
}

int32_t acsc_WriteReal(AcscHandle handle, int32_t buffer, const char* variable, int32_t from1, int32_t to1,
                       int32_t from2, int32_t to2, double* values, AcscWait*) {
    // Needs a real variable and finite values; one bad value rejects the whole range.
    return accessVariable("acsc_WriteReal", handle, buffer, variable, from1, to1, from2, to2, values, true);
}
