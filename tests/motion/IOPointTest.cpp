/*
 * Tests digital points, single bits and groups, on a fake card that keeps one 32-bit word per
 * port, and also the port locks and the analog conversions. A point shares the card and learns its
 * port, first bit, length and sense from SetIOData, which has to come before the access. A write
 * reads the port word, replaces the point's own bits and writes the word back, so points on one
 * port depend on a common lock to keep each other's bits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <thread>

#include "MotionFunction/IOPortLock.h"
#include "tests/support/fakes/FakeIO.h"

namespace {

using namespace orv::fake;

// Nothing is validated here, so tests can also build records that must be refused. The default
// port 1 is the one whose word most tests preset.
DIOData Record(int nIndex, int nLength, bool bReverseBit, int nPort = 1) {
    DIOData record;
    record.Name = "DO";
    record.IOIndexInCard = nIndex;
    record.IOLength = nLength;
    record.ReverseBit = bReverseBit;
    record.Port = nPort;
    return record;
}

// bHardware is the state of the port bit and bLevel what the caller sees. They are equal when
// bReverseBit is true and opposite when it is false.
struct SenseCase {
    bool bReverseBit;
    bool bHardware;
    bool bLevel;
};

std::ostream& operator<<(std::ostream& os, const SenseCase& c) {
    return os << "ReverseBit " << c.bReverseBit << " hardware " << c.bHardware;
}

class LevelSense : public ::testing::TestWithParam<SenseCase> {};

TEST_P(LevelSense, ReadAndWriteMapTheSameWay) {
    const SenseCase& c = GetParam();
    auto pCard = std::make_shared<FakeIOCard>();
    FakeDigitInput input(pCard);
    input.SetIOData(Record(5, 1, c.bReverseBit));
    // Index 5 is the bit with the value 0x20.
    pCard->SetInputWord(1, c.bHardware ? 0x20u : 0u);
    // Starts at the opposite of the expected level, so a read that stores nothing cannot pass.
    bool bLevel = !c.bLevel;
    ASSERT_EQ(input.GetDIBit(bLevel), 0);
    EXPECT_EQ(bLevel, c.bLevel);

    FakeDigitOutput output(pCard);
    output.SetIOData(Record(5, 1, c.bReverseBit));
    // Bits 0 and 4 are set beforehand and must survive: the word ends as 0x31 with bit 5 set, or
    // stays 0x11 with it clear.
    pCard->SetOutputWord(1, 0x11u);
    ASSERT_EQ(output.SetDOBit(c.bLevel), 0);
    EXPECT_EQ(pCard->OutputWord(1), c.bHardware ? 0x31u : 0x11u);
    ASSERT_EQ(output.GetDOBit(bLevel), 0);
    EXPECT_EQ(bLevel, c.bLevel);
}

INSTANTIATE_TEST_SUITE_P(Table, LevelSense,
                         ::testing::Values(SenseCase{true, true, true}, SenseCase{true, false, false},
                                           SenseCase{false, true, false}, SenseCase{false, false, true}));

TEST(IOGroup, WriteChangesOnlyTheGroupsBitsAndReadsBack) {
    auto pCard = std::make_shared<FakeIOCard>();
    FakeDigitOutputS group(pCard);
    group.SetIOData(Record(2, 4, true));
    pCard->SetOutputWord(1, 0xFFFF0003u);  // bits above 15 and below the group are set
    // 0x5 moved up by 2 is 0x14; together with the untouched low bits 0x3 this gives 0x17.
    ASSERT_EQ(group.SetDOBits(0x5), 0);
    // Bits 2 and 4 set, 3 and 5 clear, the rest as before.
    EXPECT_EQ(pCard->OutputWord(1), 0xFFFF0017u);
    unsigned short nValue = 0;
    ASSERT_EQ(group.GetDOBits(nValue), 0);
    EXPECT_EQ(nValue, 0x5);
}

struct GroupCase {
    int nIndex;
    int nLength;
    bool bReverseBit;
    uint32_t nPortBefore;
    unsigned short nValue;
    uint32_t nPortAfter;
};

std::ostream& operator<<(std::ostream& os, const GroupCase& c) {
    return os << "index " << c.nIndex << " length " << c.nLength << " reverse " << c.bReverseBit;
}

class GroupWrite : public ::testing::TestWithParam<GroupCase> {};

TEST_P(GroupWrite, MasksAndInvertsWithinSixteenBits) {
    const GroupCase& c = GetParam();
    auto pCard = std::make_shared<FakeIOCard>();
    FakeDigitOutputS group(pCard);
    group.SetIOData(Record(c.nIndex, c.nLength, c.bReverseBit));
    pCard->SetOutputWord(1, c.nPortBefore);
    ASSERT_EQ(group.SetDOBits(c.nValue), 0);
    EXPECT_EQ(pCard->OutputWord(1), c.nPortAfter);
    unsigned short nBack = 0;
    ASSERT_EQ(group.GetDOBits(nBack), 0);
    // Only the group's own bits can come back, so the written value is masked to its length. The
    // shift is done on 32 bits, so a length of 16 gives 0xFFFF without overflow.
    EXPECT_EQ(nBack, c.nValue & ((1u << c.nLength) - 1u));
}

// Index 4 and length 3 cover bits 4 to 6: 5 becomes 0x50, and with the old 0x03 the word is 0x53.
// Inverted, 5 turns into 2 within three bits, hence 0x23. The last two rows reach the limits of a
// group: all sixteen low bits with the upper half kept, and bit 15 alone, where an inverted 0 sets
// 0x8000.
INSTANTIATE_TEST_SUITE_P(Examples, GroupWrite,
                         ::testing::Values(GroupCase{4, 3, true, 0x0003u, 5, 0x0053u},
                                           GroupCase{4, 3, false, 0x0003u, 5, 0x0023u},
                                           GroupCase{8, 2, true, 0x00FFu, 0x3, 0x03FFu},
                                           GroupCase{0, 16, true, 0xABCD0000u, 0x1234, 0xABCD1234u},
                                           GroupCase{15, 1, false, 0x0u, 0, 0x8000u}));

// Bits 4 to 7 of 0xA5 are 0xA; inverted within four bits they read as 0x5. Inversion without the
// mask would also set the bits above the group.
TEST(IOGroup, ReadShiftsTheGroupDownAndAppliesTheSense) {
    auto pCard = std::make_shared<FakeIOCard>();
    FakeDigitInputS group(pCard);
    group.SetIOData(Record(4, 4, true));
    pCard->SetInputWord(1, 0x0A5u);
    unsigned short nValue = 0;
    ASSERT_EQ(group.GetDIBits(nValue), 0);
    EXPECT_EQ(nValue, 0x0A);
    group.SetIOData(Record(4, 4, false));
    ASSERT_EQ(group.GetDIBits(nValue), 0);
    EXPECT_EQ(nValue, 0x05);
}

TEST(IOGroup, RecordsThatDescribeNoGroupAreRefusedWithoutHardwareAccess) {
    auto pCard = std::make_shared<FakeIOCard>();
    FakeDigitOutputS output(pCard);
    FakeDigitInputS input(pCard);
    // In turn: no bits, a start below bit 0, a group that would end at bit 17, one longer than
    // sixteen bits, and a negative length. Groups must fit into bits 0 to 15.
    for (const DIOData& record : {Record(0, 0, true), Record(-1, 2, true), Record(14, 4, true),
                                  Record(0, 17, true), Record(3, -2, true)}) {
        output.SetIOData(record);
        input.SetIOData(record);
        unsigned short nValue = 0;
        EXPECT_EQ(output.SetDOBits(1), ErrGeneric);
        EXPECT_EQ(output.GetDOBits(nValue), ErrGeneric);
        EXPECT_EQ(input.GetDIBits(nValue), ErrGeneric);
    }
    // A single bit may lie higher than a group: index 20 works in the threaded test below, and 32
    // is the first index past the port word.
    FakeDigitOutput bit(pCard);
    bit.SetIOData(Record(32, 1, true));
    EXPECT_EQ(bit.SetDOBit(true), ErrGeneric);
    bit.SetIOData(Record(-1, 1, true));
    EXPECT_EQ(bit.SetDOBit(true), ErrGeneric);
    EXPECT_TRUE(pCard->Journal()->Calls().empty());
}

// Without the old port word the bits outside the group are unknown, and a write would overwrite
// them with guesses. The read error is returned instead.
TEST(IOGroup, FailedPortReadWritesNothing) {
    auto pCard = std::make_shared<FakeIOCard>();
    FakeDigitOutputS group(pCard);
    group.SetIOData(Record(0, 4, true));
    pCard->Script().SetResult("ReadOutputs", 2001);
    EXPECT_EQ(group.SetDOBits(0xF), 2001);
    EXPECT_EQ(pCard->Journal()->Count("WriteOutputs"), 0u);
}

// Two objects on one port, each writing its own group while the other does: with the port's
// lock held across read and write, neither undoes the other's bits.
TEST(IOGroup, TwoThreadsOnOnePortLoseNoBit) {
    auto pCard = std::make_shared<FakeIOCard>();
    pCard->SetContention(true);
    FakeDigitOutputS low(pCard), high(pCard);
    low.SetIOData(Record(0, 8, true, 3));
    high.SetIOData(Record(8, 8, true, 3));
    FakeDigitOutput single(pCard);
    // Bit 20 lies outside both groups, so single-bit writes and group writes have to respect the
    // same lock.
    single.SetIOData(Record(20, 1, true, 3));
    constexpr int kRounds = 2000;
    auto writer = [](CDigitOutputS& group) {
        for (int i = 0; i < kRounds; ++i) {
            const unsigned short nValue = static_cast<unsigned short>(i & 0xFF);
            ASSERT_EQ(group.SetDOBits(nValue), 0);
            unsigned short nBack = 0;
            ASSERT_EQ(group.GetDOBits(nBack), 0);
            // Holds in spite of the other writers, because this thread alone changes the bits of
            // its group.
            ASSERT_EQ(nBack, nValue) << "round " << i;
        }
    };
    // std::thread copies its arguments, so std::ref is needed to hand over the group itself.
    std::thread a(writer, std::ref(low));
    std::thread b(writer, std::ref(high));
    std::thread c([&] {
        for (int i = 0; i < kRounds; ++i) {
            ASSERT_EQ(single.SetDOBit(i % 2 == 0), 0);
            bool bLevel = false;
            ASSERT_EQ(single.GetDOBit(bLevel), 0);
            ASSERT_EQ(bLevel, i % 2 == 0) << "round " << i;
        }
    });
    a.join();
    b.join();
    c.join();
    // 1999 & 0xFF is 0xCF, so both groups end with that value and the word is 0xCFCF.
    const uint32_t nLast = (kRounds - 1) & 0xFF;
    EXPECT_EQ(pCard->OutputWord(3), nLast | (nLast << 8));  // bit 20 ends clear
}

// Compares addresses, because two threads exclude each other only if they lock the same object.
// Equal keys built separately must give one lock, and a change in any of the four key fields must
// give another.
TEST(IOPortLocks, OneLockPerPortShared) {
    const orv::IOPortKey key{3, 0, 0, 2};
    EXPECT_EQ(&orv::IOPortLock(key), &orv::IOPortLock(orv::IOPortKey{3, 0, 0, 2}));
    EXPECT_NE(&orv::IOPortLock(key), &orv::IOPortLock(orv::IOPortKey{3, 0, 0, 3}));
    EXPECT_NE(&orv::IOPortLock(key), &orv::IOPortLock(orv::IOPortKey{2, 0, 0, 2}));
    EXPECT_NE(&orv::IOPortLock(key), &orv::IOPortLock(orv::IOPortKey{3, 0, 1, 2}));
    EXPECT_NE(&orv::IOPortLock(key), &orv::IOPortLock(orv::IOPortKey{3, 1, 0, 2}));
}

TEST(IOPoints, RecordStartsAtItsDefaultsAndHasNoAlarmText) {
    auto pCard = std::make_shared<FakeIOCard>();
    FakeDigitInput input(pCard);
    EXPECT_EQ(input.GetIOData().Name, "");
    EXPECT_EQ(input.GetIOData().IOLength, 1);
    EXPECT_EQ(input.GetAlarmText(2001), "");
    FakeAnalogOutput analog(pCard);
    EXPECT_EQ(analog.GetIOData().Name, "");
    EXPECT_EQ(analog.GetAlarmText(1), "");
}

// The idle level is false, and the record's sense inverts it to true. The empty journal proves
// that the card was not asked.
TEST(IOPoints, ExternalInputReadsTheInvertedIdleLevelWithoutTheCard) {
    auto pCard = std::make_shared<FakeIOCard>();
    FakeDigitInput input(pCard);
    DIOData record = Record(0, 1, false);
    record.External = true;
    input.SetIOData(record);
    bool bLevel = false;
    ASSERT_EQ(input.GetDIBit(bLevel), 0);
    EXPECT_TRUE(bLevel);
    EXPECT_TRUE(pCard->Journal()->Calls().empty());
}

// Converting a double that does not fit into a short is undefined in C++, so TruncateToShort
// clamps first and maps NaN to 0. Low16 wraps instead: it keeps the low sixteen bits and reads
// them as signed, so 40000 becomes -25536.
TEST(IOPoints, AnalogValuesTruncateTowardZeroAndSaturate) {
    using orv::iobits::Low16;
    using orv::iobits::TruncateToShort;
    EXPECT_EQ(TruncateToShort(2.9), 2);
    EXPECT_EQ(TruncateToShort(-2.9), -2);
    EXPECT_EQ(TruncateToShort(1e9), 32767);
    EXPECT_EQ(TruncateToShort(-1e9), -32768);
    EXPECT_EQ(TruncateToShort(std::nan("")), 0);
    EXPECT_EQ(Low16(40000), 40000 - 65536);
    EXPECT_EQ(Low16(0x12345), 0x2345);
    EXPECT_EQ(Low16(-1), -1);
}

}  // namespace
