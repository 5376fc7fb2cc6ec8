/*
 * Plays a coordinate group without a controller: mode changes and line moves become scripted
 * calls, and accepted lines are kept for the test to read through Lines. SetToCrdMode has to
 * succeed before a move, because the move forms all end in Line, whose first guard checks the
 * mode. Line stores the command but does not drive the axes, so IsCrdMoving reports what the bound
 * axes themselves say.
 */
#include "tests/support/fakes/FakeCoord.h"

#include "MotionFunction/OrvAxis.h"

namespace orv::fake {

FakeCoord::FakeCoord(std::shared_ptr<CallJournal> pJournal) : m_script(std::move(pJournal)) {}

// Leaves coordinated mode if the group is still in it. The virtual calls resolve to this class's
// own versions here, and m_script is still alive because members are destroyed after the body.
// Result codes are dropped, as a destructor has nobody to return them to.
FakeCoord::~FakeCoord() {
    if (CrdModeFlag()) {
        CrdStop();
        SetToPTPMode();
    }
}

std::vector<FakeCoord::LineCommand> FakeCoord::Lines() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

// The mode flag is cleared even when the scripted call fails, so a group starts out of coordinated
// mode either way.
bool FakeCoord::InitCoord(void* /*handle*/) {
    CountBoundAxes();
    SetCrdModeFlag(false);
    return m_script.Call("InitCoord") == 0;
}

// The flag is set last: if the group call or an axis mode change fails, its code is returned and
// the flag stays as it was.
int FakeCoord::SetToCrdMode() {
    if (int nRet = m_script.Call("Group")) return nRet;
    if (int nRet = SetBoundAxesMoveMode(5)) return nRet;
    SetCrdModeFlag(true);
    return 0;
}

// When a step fails the flag stays set, so the group still counts as coordinated and the
// destructor will try to split it again.
int FakeCoord::SetToPTPMode() {
    if (int nRet = m_script.Call("Split")) return nRet;
    if (int nRet = ReturnBoundAxesToPTP()) return nRet;
    SetCrdModeFlag(false);
    return 0;
}

int FakeCoord::CrdStop() {
    return m_script.Call("CrdStop");
}
int FakeCoord::CrdStart() {
    return m_script.Call("CrdStart");
}
int FakeCoord::CrdClear() {
    return m_script.Call("CrdClear");
}

// Goes to the first bound axis only and makes no call on this group's script, so the journal of
// the group shows nothing for it.
int FakeCoord::SetCrdJerk(double jerk) {
    const std::vector<OrvAxis*> axes = BoundAxes();
    if (axes.empty()) return ErrCoordAxisMissing;
    return axes.front()->SetTargetJerk(jerk);
}

// The first failing check decides the code, and a refused or failed line is not added to m_lines.
// The mode guard comes first, so outside coordinated mode its code wins over a wrong axis count.
int FakeCoord::Line(int nDims, const double* pCoords, double dVel, double dAcc, double dJerk,
                    double dEndVel) {
    if (int nRet = GuardCrdMode()) return nRet;
    if (int nRet = GuardAxisCount(nDims)) return nRet;
    if (int nRet = GuardAxesPresent(nDims)) return nRet;
    // Axes beyond the move's coordinates hold where they stand.
    LineCommand command;
    command.nDims = nDims;
    // Builds one position per bound axis for the range check. With slots 0, 1 and 2 bound, a
    // two-axis move to 10, 20 and the third axis standing at 5, the positions are 10, 20, 5. A
    // failed encoder read does not refuse the move; that axis counts as 0.
    for (int nSlot : BoundSlots()) {
        double dPos = 0.0;
        if (nSlot < nDims) {
            dPos = pCoords[nSlot];
        } else if (GetAxis(nSlot)->GetEncPos(dPos) != 0) {
            dPos = 0.0;
        }
        command.positions.push_back(dPos);
    }
    if (int nRet = CheckRange(command.positions)) return nRet;
    if (int nRet = m_script.Call("Line", std::to_string(nDims))) return nRet;
    command.dVel = dVel;
    command.dAcc = dAcc;
    command.dJerk = dJerk;
    command.dEndVel = dEndVel;
    // Locked only after the scripted call, so Lines can be read while a move is held at the "Line"
    // gate.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.push_back(command);
    return 0;
}

int FakeCoord::LnXY(double x, double y, double vel, double acc, double jerk, double endVel) {
    const double coords[] = {x, y};
    return Line(2, coords, vel, acc, jerk, endVel);
}

// The G0 forms differ from their plain counterparts only in the end velocity, which is fixed at 0.
int FakeCoord::LnXYG0(double x, double y, double vel, double acc, double jerk) {
    const double coords[] = {x, y};
    return Line(2, coords, vel, acc, jerk, 0.0);
}

int FakeCoord::LnXYZ(double x, double y, double z, double vel, double acc, double jerk, double endVel) {
    const double coords[] = {x, y, z};
    return Line(3, coords, vel, acc, jerk, endVel);
}

int FakeCoord::LnXYZG0(double x, double y, double z, double vel, double acc, double jerk) {
    const double coords[] = {x, y, z};
    return Line(3, coords, vel, acc, jerk, 0.0);
}

int FakeCoord::LnXYZA(double x, double y, double z, double a, double vel, double acc, double jerk,
                      double endVel) {
    const double coords[] = {x, y, z, a};
    return Line(4, coords, vel, acc, jerk, endVel);
}

int FakeCoord::LnXYZAG0(double x, double y, double z, double a, double vel, double acc, double jerk) {
    const double coords[] = {x, y, z, a};
    return Line(4, coords, vel, acc, jerk, 0.0);
}

bool FakeCoord::IsCrdMoving() {
    for (OrvAxis* pAxis : BoundAxes()) {
        if (pAxis->IsMoving()) return true;
    }
    return false;
}

int FakeCoord::CheckRange(std::vector<double> positions) {
    return CheckRangeShared(positions, m_ePairing);
}

}  // namespace orv::fake
