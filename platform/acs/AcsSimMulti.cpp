// The simulated ACS library's axis-list calls: groups, planned multi-axis moves, halts.

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/acs/AcsSimServe.h"

namespace {

using namespace orv::acssim::detail;
using orv::sim::formatArg;

// The entries of an axis list before its -1; nullopt for a null list, one without its end mark
// within the limit, or an empty one.
std::optional<std::vector<int>> readList(const int32_t* axes) {
    // A null list and a malformed one both come back as nullopt, so a caller that must answer them
    // with different codes tests the pointer itself, as serveList does.
    if (axes == nullptr) return std::nullopt;
    std::vector<int> out;
    // The limit bounds how far a list without its -1 is read. The mark has to lie within it too,
    // so a list carries at most kAxisListLimit - 1 axes. Other negative entries are passed on as
    // axis numbers and left to findAxis.
    for (int k = 0; k < orv::acssim::kAxisListLimit; ++k) {
        if (axes[k] == -1) {
            if (out.empty()) return std::nullopt;
            return out;
        }
        out.push_back(axes[k]);
    }
    return std::nullopt;
}

// Puts the end mark back, so the axes 0 and 2 read as "{0,2,-1}", the form the caller passed.
std::string listArg(const std::vector<int>& axes) {
    std::string text = "{";
    for (int a : axes) text += formatArg(a) + ",";
    return text + "-1}";
}

// A list call: keyed by every axis of the list; the body gets the axes, each existing, none twice.
// The journal shows the arguments in their order: the handle, `before`, the list, `after`, the wait.
template <typename Body>
int32_t serveList(const char* name, const void* handle, const int32_t* axes, std::vector<std::string> before,
                  std::vector<std::string> after, Body&& body) {
    // The list is read ahead of serve because the keys and the journal text are built from it. A
    // bad list is not refused here but inside the body, after serve has checked the handle, so a
    // closed handle is reported before a bad list.
    const std::optional<std::vector<int>> list = readList(axes);
    std::vector<int64_t> keys;
    if (list) keys.assign(list->begin(), list->end());
    std::vector<std::string> args{handleArg(handle)};
    args.insert(args.end(), before.begin(), before.end());
    // Three forms: "null" for no list, the axes when the list was readable, and "{?}" for one that
    // readList refused.
    args.push_back(axes == nullptr ? "null" : list ? listArg(*list) : "{?}");
    args.insert(args.end(), after.begin(), after.end());
    args.push_back("null");
    return serve(name, handle, keys, std::move(args),
                 [&](Controller& c, int64_t now, std::vector<std::string>&) -> int32_t {
                     if (axes == nullptr) return fail(ACSC_ERR_NULL_ARGUMENT);
                     if (!list) return fail(ACSC_CTRL_BAD_VALUE);
                     // Sorting a copy brings equal axes side by side, so one comparison with the
                     // neighbour finds a duplicate: {2,0,2} becomes 0,2,2 and fails at k = 2. The
                     // body still gets the caller's order, which acsc_ExtToPointM needs to match
                     // points to axes and to pick the first axis.
                     std::vector<int> sorted = *list;
                     std::sort(sorted.begin(), sorted.end());
                     for (size_t k = 0; k < sorted.size(); ++k) {
                         if (findAxis(c, sorted[k]) == nullptr) return fail(ACSC_CTRL_BAD_AXIS);
                         if (k > 0 && sorted[k] == sorted[k - 1]) return fail(ACSC_CTRL_BAD_VALUE);
                     }
                     return body(c, *list, now);
                 });
}

// Looks through the axes of all waiting lines. acsc_ExtToPointM refuses an axis for which this is
// true, which keeps each axis in one waiting line at most.
bool hasPending(const Controller& c, int axis) {
    for (const PendingLine& p : c.pending) {
        if (std::find(p.axes.begin(), p.axes.end(), axis) != p.axes.end()) return true;
    }
    return false;
}

// The points of a move as the journal shows them, one per axis of the list.
std::string pointsArg(const double* points, const std::optional<std::vector<int>>& list) {
    if (points == nullptr) return "null";
    if (!list) return "{?}";
    std::string text = "{";
    // Reads one point per listed axis, so the caller's array must be at least as long as the list
    // before its -1.
    for (size_t k = 0; k < list->size(); ++k) text += (k > 0 ? "," : "") + formatArg(points[k]);
    return text + "}";
}

}  // namespace

int32_t acsc_Group(AcscHandle handle, int32_t* axes, AcscWait*) {
    return serveList("acsc_Group", handle, axes, {}, {},
                     [](Controller& c, const std::vector<int>& list, int64_t) {
                         // The whole list is checked before the group is stored, so a refusal
                         // leaves the groups as they were.
                         for (int a : list) {
                             for (const std::vector<int>& g : c.groups) {
                                 if (std::find(g.begin(), g.end(), a) != g.end())
                                     return fail(ACSC_CTRL_AXIS_GROUPED);
                             }
                         }
                         // Groups are kept sorted; the order in which the caller listed the axes
                         // is not remembered.
                         std::vector<int> sorted = list;
                         std::sort(sorted.begin(), sorted.end());
                         c.groups.push_back(sorted);
                         return kOk;
                     });
}

int32_t acsc_Split(AcscHandle handle, int32_t* axes, AcscWait*) {
    return serveList("acsc_Split", handle, axes, {}, {},
                     [](Controller& c, const std::vector<int>& list, int64_t) {
                         std::vector<int>* g = groupOf(c, list);
                         if (g == nullptr) return fail(ACSC_CTRL_NOT_A_GROUP);
                         // groupOf returns a pointer into c.groups, so its distance from data() is
                         // the index to erase. The pointer must not be used after the erase.
                         c.groups.erase(c.groups.begin() + (g - c.groups.data()));
                         return kOk;
                     });
}

int32_t acsc_HaltM(AcscHandle handle, int32_t* axes, AcscWait*) {
    return serveList(
        "acsc_HaltM", handle, axes, {}, {}, [](Controller& c, const std::vector<int>& list, int64_t now) {
            for (int n : list) {
                // Indexing without a check relies on serveList having found each axis of the list.
                Axis& a = c.axes[static_cast<size_t>(n)];
                // An axis in a line brakes at its share of the path deceleration, so that the axes
                // of the line slow in proportion and stay on it. With its own register instead,
                // each axis would slow at an unrelated rate.
                a.motion.stop(now, a.kind == Axis::Motion::Line ? a.lineDec : a.deceleration);
            }
            // A waiting line is dropped whole as soon as one of its axes is halted: halting {1}
            // also removes a line planned for axes 0 and 1, and a later acsc_Go on axis 0 then
            // fails with ACSC_CTRL_NO_MOTION.
            c.pending.erase(
                std::remove_if(c.pending.begin(), c.pending.end(),
                               [&](const PendingLine& p) {
                                   for (int n : list) {
                                       if (std::find(p.axes.begin(), p.axes.end(), n) != p.axes.end())
                                           return true;
                                   }
                                   return false;
                               }),
                c.pending.end());
            return kOk;
        });
}

int32_t acsc_FaultClearM(AcscHandle handle, int32_t* axes, AcscWait*) {
    // Succeeds once serveList has accepted the handle and the list; no axis state is changed.
    return serveList("acsc_FaultClearM", handle, axes, {}, {},
                     [](Controller&, const std::vector<int>&, int64_t) { return kOk; });
}

int32_t acsc_Go(AcscHandle handle, int32_t axis, AcscWait*) {
    return serve("acsc_Go", handle, {axis}, {handleArg(handle), formatArg(axis), "null"},
                 [&](Controller& c, int64_t now, std::vector<std::string>&) -> int32_t {
                     if (findAxis(c, axis) == nullptr) return fail(ACSC_CTRL_BAD_AXIS);
                     // Any axis of the line can name it, not just the first.
                     auto it = std::find_if(c.pending.begin(), c.pending.end(), [&](const PendingLine& p) {
                         return std::find(p.axes.begin(), p.axes.end(), axis) != p.axes.end();
                     });
                     if (it == c.pending.end()) return fail(ACSC_CTRL_NO_MOTION);
                     // The line is started before it is erased because startLine works on the
                     // stored element. If the start fails, the line keeps waiting and acsc_Go can
                     // be called again.
                     if (int32_t code = startLine(c, *it, now)) return fail(code);
                     c.pending.erase(it);
                     return kOk;
                 });
}

int32_t acsc_ExtToPointM(AcscHandle handle, int32_t flags, int32_t* axes, double* points, double velocity,
                         double endVelocity, AcscWait*) {
    constexpr int32_t kKnownFlags = ACSC_MULTI_WAIT | ACSC_MULTI_VELOCITY | ACSC_MULTI_END_VELOCITY;
    // Read here as well as in serveList, since the journal text of the points needs the number of
    // axes before serveList runs.
    const std::optional<std::vector<int>> list = readList(axes);
    return serveList(
        "acsc_ExtToPointM", handle, axes, {formatArg(flags)},
        {pointsArg(points, list), formatArg(velocity), formatArg(endVelocity)},
        [&](Controller& c, const std::vector<int>& axisList, int64_t now) -> int32_t {
            if (points == nullptr) return fail(ACSC_ERR_NULL_ARGUMENT);
            if ((flags & ~kKnownFlags) != 0) return fail(ACSC_CTRL_BAD_VALUE);
            if (groupOf(c, axisList) == nullptr) return fail(ACSC_CTRL_NOT_A_GROUP);
            PendingLine line;
            line.axes = axisList;
            for (size_t k = 0; k < axisList.size(); ++k) {
                if (!std::isfinite(points[k])) return fail(ACSC_CTRL_BAD_VALUE);
                line.targets.push_back(points[k]);
            }
            // "First" means first in the caller's order, not the lowest axis number. Its registers
            // stand for the whole path.
            const Axis& first = c.axes[static_cast<size_t>(axisList[0])];
            // Without ACSC_MULTI_VELOCITY the velocity argument is ignored, even when it is not
            // finite.
            line.velocity = (flags & ACSC_MULTI_VELOCITY) != 0 ? velocity : first.velocity;
            if (!std::isfinite(line.velocity) || line.velocity < 0.0) return fail(ACSC_CTRL_BAD_VALUE);
            if ((flags & ACSC_MULTI_END_VELOCITY) != 0 && !(std::isfinite(endVelocity) && endVelocity >= 0.0))
                return fail(ACSC_CTRL_BAD_VALUE);
            // A negative or non-finite velocity was refused above as a bad value; a velocity of
            // exactly 0 gets here and fails as a bad profile.
            if (!(line.velocity > 0.0 && first.acceleration > 0.0 && first.deceleration > 0.0))
                return fail(ACSC_CTRL_BAD_PROFILE);
            // All axes are checked before the line is stored or started, so a refusal leaves none
            // of them moving or waiting.
            for (int n : axisList) {
                const Axis& a = c.axes[static_cast<size_t>(n)];
                if (!a.motion.isEnabled()) return fail(ACSC_CTRL_MOTOR_DISABLED);
                if (a.motion.isMoving(now)) return fail(ACSC_CTRL_MOVING);
                if (hasPending(c, n)) return fail(ACSC_CTRL_MOTION_PENDING);
            }
            if ((flags & ACSC_MULTI_WAIT) != 0) {
                // The waiting line carries its targets and velocity but no acceleration or
                // deceleration; startLine takes those from the registers when acsc_Go runs.
                c.pending.push_back(std::move(line));
                return kOk;
            }
            if (int32_t code = startLine(c, line, now)) return fail(code);
            return kOk;
        });
}
