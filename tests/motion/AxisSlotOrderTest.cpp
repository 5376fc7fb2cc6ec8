/*
 * Guards the layout of OrvAxis's virtual function table by comparing the slot of each listed
 * operation with its place in a hand-written list. SlotOf turns a member pointer into a slot
 * number, and the loop expects the numbers to rise by one from row to row, starting after the
 * destructor's entries. No axis object is created and no operation is called, so the test depends
 * on the class declaration alone. On compilers where slots cannot be read this way, the test is
 * skipped instead of failing.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/AxisSlots.h"

namespace {

// The host calls the axis through its table of virtual functions, so the order of the operations
// is part of the host interface: this fails when an operation is moved, inserted or removed.
TEST(AxisSlotOrder, OperationsKeepTheirPlacesInTheInterface) {
#if !ORVIX_SLOTS_READABLE
    // The list and the loop sit in the other branch of the preprocessor test, so such a compiler
    // does not even build them. A skipped run therefore says nothing about the slot order.
    GTEST_SKIP() << "the slot of a virtual member is read the way GCC and Clang store it";
#else
    using A = OrvAxis;
    using orvtest::SlotOf;
    // The order of the rows is itself the expectation, so a row must not be sorted or grouped for
    // looks. The name is there for the failure message; the slot comes from the member pointer.
    // Overloaded moves need the static_cast to choose one signature, because &A::MoveAbs alone is
    // ambiguous. In each such pair the longer form, marked (check), comes ahead of the shorter
    // one, and each form has a slot of its own.
    const std::vector<std::pair<const char*, std::ptrdiff_t> > slots = {
        {"GetAxisIndex", SlotOf(&A::GetAxisIndex)},
        {"GetName", SlotOf(&A::GetName)},
        {"Init", SlotOf(&A::Init)},
        {"ServoOn", SlotOf(&A::ServoOn)},
        {"ServoOff", SlotOf(&A::ServoOff)},
        {"ClearFault", SlotOf(&A::ClearFault)},
        {"SetHardLimitEnable", SlotOf(&A::SetHardLimitEnable)},
        {"SetSoftLimitEnable", SlotOf(&A::SetSoftLimitEnable)},
        {"SetReservedFlag", SlotOf(&A::SetReservedFlag)},
        {"SetPrfPos", SlotOf(&A::SetPrfPos)},
        {"SetEncPos", SlotOf(&A::SetEncPos)},
        {"SetPos", SlotOf(&A::SetPos)},
        {"ZeroPos", SlotOf(&A::ZeroPos)},
        {"GetAxisData", SlotOf(&A::GetAxisData)},
        {"GetAxisType", SlotOf(&A::GetAxisType)},
        {"SetSDO", SlotOf(&A::SetSDO)},
        {"SetPDO", SlotOf(&A::SetPDO)},
        {"SetTolerance", SlotOf(&A::SetTolerance)},
        {"SetSoftLimit", SlotOf(&A::SetSoftLimit)},
        {"GetAxisID", SlotOf(&A::GetAxisID)},
        {"GetTolerance", SlotOf(&A::GetTolerance)},
        {"GetSoftLimit", SlotOf(&A::GetSoftLimit)},
        {"GetMaxVel", SlotOf(&A::GetMaxVel)},
        {"GetMaxAccDec", SlotOf(&A::GetMaxAccDec)},
        {"GetMaxJerk", SlotOf(&A::GetMaxJerk)},
        {"SetFloatBufferParameter", SlotOf(&A::SetFloatBufferParameter)},
        {"SetIntegerBufferParameter", SlotOf(&A::SetIntegerBufferParameter)},
        {"GetFloatBufferParameter", SlotOf(&A::GetFloatBufferParameter)},
        {"GetIntegerBufferParameter", SlotOf(&A::GetIntegerBufferParameter)},
        {"RunBuffer", SlotOf(&A::RunBuffer)},
        {"StopBuffer", SlotOf(&A::StopBuffer)},
        {"OpenSerial", SlotOf(&A::OpenSerial)},
        {"WriteSerialValueF", SlotOf(&A::WriteSerialValueF)},
        {"SendUdpValueI", SlotOf(&A::SendUdpValueI)},
        {"SendUdpValueF", SlotOf(&A::SendUdpValueF)},
        {"SendUdpText", SlotOf(&A::SendUdpText)},
        {"SetSoftLimitCheck", SlotOf(&A::SetSoftLimitCheck)},
        {"SetStopDec", SlotOf(&A::SetStopDec)},
        {"SetStopDecR", SlotOf(&A::SetStopDecR)},
        {"Stop", SlotOf(&A::Stop)},
        {"SetMoveMode", SlotOf(&A::SetMoveMode)},
        {"SetTargetAccDec", SlotOf(&A::SetTargetAccDec)},
        {"SetTargetAccDecR", SlotOf(&A::SetTargetAccDecR)},
        {"SetTargetJerk", SlotOf(&A::SetTargetJerk)},
        {"SetTargetJerkR", SlotOf(&A::SetTargetJerkR)},
        {"SetTargetVel", SlotOf(&A::SetTargetVel)},
        {"SetTargetVelR", SlotOf(&A::SetTargetVelR)},
        {"MoveAbs(check)", SlotOf(static_cast<int (A::*)(double, double, double)>(&A::MoveAbs))},
        {"MoveAbs", SlotOf(static_cast<int (A::*)(double, double)>(&A::MoveAbs))},
        {"MoveAbsR(check)", SlotOf(static_cast<int (A::*)(double, double, double, double)>(&A::MoveAbsR))},
        {"MoveAbsR", SlotOf(static_cast<int (A::*)(double, double, double)>(&A::MoveAbsR))},
        {"MoveRel(check)", SlotOf(static_cast<int (A::*)(double, double, double)>(&A::MoveRel))},
        {"MoveRel", SlotOf(static_cast<int (A::*)(double, double)>(&A::MoveRel))},
        {"MoveRelR(check)", SlotOf(static_cast<int (A::*)(double, double, double, double)>(&A::MoveRelR))},
        {"MoveRelR", SlotOf(static_cast<int (A::*)(double, double, double)>(&A::MoveRelR))},
        {"Jog", SlotOf(&A::Jog)},
        {"JogR", SlotOf(&A::JogR)},
        {"TorqueMove", SlotOf(&A::TorqueMove)},
        {"SetGearIn", SlotOf(&A::SetGearIn)},
        {"SetGearRatio", SlotOf(&A::SetGearRatio)},
        {"SetGearMaster", SlotOf(&A::SetGearMaster)},
        {"ChangeVel", SlotOf(&A::ChangeVel)},
        {"ChangeVelR", SlotOf(&A::ChangeVelR)},
        {"GoHome", SlotOf(&A::GoHome)},
        {"GetMoveMode", SlotOf(&A::GetMoveMode)},
        {"GetAxisStatus", SlotOf(&A::GetAxisStatus)},
        {"IsReady", SlotOf(&A::IsReady)},
        {"IsAlarm", SlotOf(&A::IsAlarm)},
        {"IsFault", SlotOf(&A::IsFault)},
        {"IsServoOn", SlotOf(&A::IsServoOn)},
        {"IsSoftLimitCheckOn", SlotOf(&A::IsSoftLimitCheckOn)},
        {"IsHomed", SlotOf(&A::IsHomed)},
        {"IsMoving", SlotOf(&A::IsMoving)},
        {"IsArrival", SlotOf(&A::IsArrival)},
        {"GetReservedFlags", SlotOf(&A::GetReservedFlags)},
        {"GetHomeStatus", SlotOf(&A::GetHomeStatus)},
        {"GetHardLimitEnable", SlotOf(&A::GetHardLimitEnable)},
        {"GetSoftLimitEnable", SlotOf(&A::GetSoftLimitEnable)},
        {"GetReservedValue", SlotOf(&A::GetReservedValue)},
        {"GetTargetPos", SlotOf(&A::GetTargetPos)},
        {"GetTargetVel", SlotOf(&A::GetTargetVel)},
        {"GetTargetAccDec", SlotOf(&A::GetTargetAccDec)},
        {"GetTargetJerk", SlotOf(&A::GetTargetJerk)},
        {"GetPrfPos", SlotOf(&A::GetPrfPos)},
        {"GetPrfVel", SlotOf(&A::GetPrfVel)},
        {"GetPrfAcc", SlotOf(&A::GetPrfAcc)},
        {"GetReservedValue2", SlotOf(&A::GetReservedValue2)},
        {"GetEncPos", SlotOf(&A::GetEncPos)},
        {"GetEncVel", SlotOf(&A::GetEncVel)},
        {"GetEncAcc", SlotOf(&A::GetEncAcc)},
        {"GetFollowErr", SlotOf(&A::GetFollowErr)},
        {"GetTorque", SlotOf(&A::GetTorque)},
        {"SetPTPMode", SlotOf(&A::SetPTPMode)},
        {"GetAlarmText", SlotOf(&A::GetAlarmText)},
        {"ToPulse", SlotOf(&A::ToPulse)},
        {"FromPulse", SlotOf(&A::FromPulse)},
        {"GetAxisNo", SlotOf(&A::GetAxisNo)},
        {"HomeProc1", SlotOf(&A::HomeProc1)},
        {"HomeProc2", SlotOf(&A::HomeProc2)},
        {"HomeProc4", SlotOf(&A::HomeProc4)},
        {"HomeProc5", SlotOf(&A::HomeProc5)},
        {"HomeProc6", SlotOf(&A::HomeProc6)},
        {"HomeProc7", SlotOf(&A::HomeProc7)},
        {"IsHomeSensorOn", SlotOf(&A::IsHomeSensorOn)},
    };
    // The virtual destructor takes the first two slots (complete and deleting).
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // Row i must be in slot i + 2: GetAxisIndex, row 0, is in slot 2 and ServoOn, row 3, is in
        // slot 5. An operation inserted ahead of ServoOn would move it to 6 and shift the rows
        // after it too, while swapping two neighbours fails just those two. EXPECT lets the loop
        // go on after a mismatch, so the first name reported shows where the order starts to
        // differ.
        EXPECT_EQ(slots[i].second, static_cast<std::ptrdiff_t>(i + 2)) << slots[i].first;
    }
    // Ties the shared constant to the last row, IsHomeSensorOn; when the loop passes, that slot
    // equals the number of rows plus one. Adding a row at the end therefore also means raising
    // kLastAxisSlot. An operation declared after the last one shifts no listed slot, so the loop
    // cannot notice it until it gets its own row.
    EXPECT_EQ(slots.back().second, orvtest::kLastAxisSlot);
#endif
}

}  // namespace
