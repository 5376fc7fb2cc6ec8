/*
 * Tests the classes that read and write digital bits, bit groups and analog channels through the
 * APS calls, run against the simulated card. A test builds a record with Digital or Analog, hands
 * it to an object through SetIOData and compares the object's results with the port values held in
 * the simulator. Input levels are planted and output levels looked up through apssim, which leaves
 * the journal to the calls made by the classes. The fixture empties that journal after opening the
 * card, so a count of 0 means that no card call was made.
 */
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "MotionFunction/APS/APSIO.h"
#include "MotionFunction/ResultCodes.h"
#include "tests/aps/ApsFixture.h"

namespace {

using apstest::ApsCardFixture;
namespace apssim = orv::apssim;

// The records and the apssim accessors have to name the same module and port, otherwise a test
// compares two unrelated ports.
constexpr int kModule = 3;
constexpr int kPort = 1;

// The defaults describe a single bit on the card. A group starts at nIndex and runs upwards over
// nLength bits: Digital(4, true, 4) covers bits 4 to 7, mask 0xF0.
DIOData Digital(int nIndex, bool bReverse, int nLength = 1, bool bExternal = false) {
    DIOData record;
    record.Name = "IO";
    record.CardType = 2;
    record.CardIndex = 0;
    record.SlaveIndex = kModule;
    record.Port = kPort;
    record.IOIndexInCard = nIndex;
    record.ReverseBit = bReverse;
    record.IOLength = nLength;
    record.External = bExternal;
    return record;
}

// For an analog record the Port field carries the channel number.
AIOData Analog(int nChannel) {
    AIOData record;
    record.CardType = 2;
    record.CardIndex = 0;
    record.SlaveIndex = kModule;
    record.Port = nChannel;
    return record;
}

using ApsIOTest = ApsCardFixture;

// ReverseBit true takes the port's level as it is, false inverts it, both ways.
TEST_F(ApsIOTest, SingleBitsFollowTheLevelSense) {
    struct Case {
        uint32_t nPort;
        bool bReverse, bLevel;
    };
    // 0x08 has only bit 3 set and 0x07 only the bits below it, so reading a neighbouring bit gives
    // the wrong level. The last case adds bit 31, which must not disturb the result.
    for (const Case& c : {Case{0x08u, true, true}, Case{0x07u, true, false}, Case{0x08u, false, false},
                          Case{0x07u, false, true}, Case{0x80000008u, true, true}}) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.nPort << c.bReverse);
        apssim::setDigitalInput(0, kModule, kPort, c.nPort);
        CAPSDigitInput input;
        input.SetIOData(Digital(3, c.bReverse));
        // Starting from the opposite level makes a read that never writes its output fail.
        bool bLevel = !c.bLevel;
        ASSERT_EQ(input.GetDIBit(bLevel), 0);
        EXPECT_EQ(bLevel, c.bLevel);
    }
    // The port still holds the last case, 0x80000008, which is 2147483648 + 8 when printed as an
    // unsigned number.
    EXPECT_EQ(apssim::journal().last("APS_get_field_bus_d_port_input")->text(),
              "APS_get_field_bus_d_port_input(0, 0, 3, 1, &2147483656) = 0");

    // Bit 2 of a port holding 0x11: set, then cleared; the other bits keep their state.
    apssim::setDigitalOutput(0, kModule, kPort, 0x11u);
    CAPSDigitOutput output;
    output.SetIOData(Digital(2, true));
    // Setting bit 2 adds 4 to 0x11 and gives 0x15. Bits 0 and 4 survive only if the write starts
    // from the port's present value.
    ASSERT_EQ(output.SetDOBit(true), 0);
    EXPECT_EQ(apssim::digitalOutput(0, kModule, kPort), 0x15u);
    bool bLevel = false;
    ASSERT_EQ(output.GetDOBit(bLevel), 0);
    EXPECT_TRUE(bLevel);
    ASSERT_EQ(output.SetDOBit(false), 0);
    EXPECT_EQ(apssim::digitalOutput(0, kModule, kPort), 0x11u);
    output.SetIOData(Digital(2, false));
    // The port is back at 0x11 here, so the 0x15 expected next can only come from this write.
    ASSERT_EQ(output.SetDOBit(false), 0);
    EXPECT_EQ(apssim::digitalOutput(0, kModule, kPort), 0x15u) << "inverted: false puts out a 1";
}

TEST_F(ApsIOTest, GroupsReadAndWriteTheirBitsOnly) {
    apssim::setDigitalInput(0, kModule, kPort, 0x0A5u);
    CAPSDigitInputS input;
    unsigned short nValue = 0;
    // Bits 4 to 7 of 0xA5 are 1010, so the group reads 0xA as it is and 0101, or 5, inverted. The
    // inversion has to be cut to the group's width, or the bits above it would read as ones.
    input.SetIOData(Digital(4, true, 4));
    ASSERT_EQ(input.GetDIBits(nValue), 0);
    EXPECT_EQ(nValue, 0x0A);
    input.SetIOData(Digital(4, false, 4));
    ASSERT_EQ(input.GetDIBits(nValue), 0);
    EXPECT_EQ(nValue, 0x05);

    struct Case {
        bool bReverse;
        uint32_t nBefore, nAfter;  // SetDOBits(0x3) on 2 bits at bit 8
    };
    // The group's mask is 0x300. In the true sense 0x00FF gains both bits and becomes 0x03FF;
    // inverted, the 3 goes out as two zeros and 0x03FF falls to 0x00FF. The 0xABCD in the upper
    // half shows that a 16-bit group value does not cut the 32-bit port.
    for (const Case& c : {Case{true, 0x00FFu, 0x03FFu}, Case{false, 0xABCD03FFu, 0xABCD00FFu}}) {
        SCOPED_TRACE(c.bReverse);
        apssim::setDigitalOutput(0, kModule, kPort, c.nBefore);
        CAPSDigitOutputS output;
        output.SetIOData(Digital(8, c.bReverse, 2));
        ASSERT_EQ(output.SetDOBits(0x3), 0);
        EXPECT_EQ(apssim::digitalOutput(0, kModule, kPort), c.nAfter);
        // Reading undoes the inversion of the write, so 3 comes back even where the port's two
        // bits are 0.
        ASSERT_EQ(output.GetDOBits(nValue), 0);
        EXPECT_EQ(nValue, 0x3);
    }
}

// External groups are not on the card: they read a port of 0 and write nothing. Single bits and
// analog channels reach the card whatever the flag says.
TEST_F(ApsIOTest, ExternalGroupsStayOffTheCard) {
    // Both ports hold levels that would give other results than the expected ones in either sense,
    // so a group read that reached the card would show.
    apssim::setDigitalInput(0, kModule, kPort, 0xFFFFu);
    apssim::setDigitalOutput(0, kModule, kPort, 0x1234u);
    CAPSDigitInputS input;
    CAPSDigitOutputS output;
    unsigned short nValue = 0;
    for (bool bReverse : {false, true}) {
        SCOPED_TRACE(bReverse);
        input.SetIOData(Digital(2, bReverse, 3, true));
        output.SetIOData(Digital(2, bReverse, 3, true));
        ASSERT_EQ(input.GetDIBits(nValue), 0);
        // The port of 0 passes through the same level sense as a real one: three bits of 0 read as
        // 0, or inverted as 111, which is 7.
        EXPECT_EQ(nValue, bReverse ? 0x0 : 0x7);
        ASSERT_EQ(output.GetDOBits(nValue), 0);
        EXPECT_EQ(nValue, bReverse ? 0x0 : 0x7);
        EXPECT_EQ(output.SetDOBits(0x5), 0);
    }
    EXPECT_EQ(apssim::journal().count(), 0u);
    EXPECT_EQ(apssim::digitalOutput(0, kModule, kPort), 0x1234u)
        << "the module's other outputs keep their state";

    CAPSDigitOutput bit;
    bit.SetIOData(Digital(0, true, 1, true));
    ASSERT_EQ(bit.SetDOBit(false), 0);
    EXPECT_EQ(apssim::digitalOutput(0, kModule, kPort), 0x1234u & ~1u);
}

TEST_F(ApsIOTest, AnalogValuesAreTruncatedAndSaturated) {
    struct Case {
        double dCard;
        short nValue;
    };
    // The fraction is cut towards zero, so -2.9 gives -2 and not -3. Values beyond the range of
    // short stop at its ends and NaN gives 0; a plain cast of such doubles has no defined result
    // in C++.
    const Case cases[] = {{2.9, 2}, {-2.9, -2}, {40000.0, 32767}, {-40000.0, -32768}, {NAN, 0}};
    CAPSAnalogInput input;
    input.SetIOData(Analog(2));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dCard);
        apssim::setAnalogInput(0, kModule, 2, c.dCard);
        // 99 is none of the expected results, so an untouched variable cannot pass.
        short nValue = 99;
        ASSERT_EQ(input.GetAIValue(nValue), 0);
        EXPECT_EQ(nValue, c.nValue);
    }
    CAPSAnalogOutput output;
    output.SetIOData(Analog(1));
    ASSERT_EQ(output.SetAOValue(-1234), 0);
    EXPECT_EQ(apssim::analogOutput(0, kModule, 1), -1234.0);
    short nValue = 0;
    ASSERT_EQ(output.GetAOValue(nValue), 0);
    EXPECT_EQ(nValue, -1234);

    // A failing read leaves the value as it was.
    apssim::faults().failNext("APS_get_field_bus_a_input", 1, APS_ERR_FIELD_BUS);
    nValue = 7;
    EXPECT_EQ(input.GetAIValue(nValue), APS_ERR_FIELD_BUS);
    EXPECT_EQ(nValue, 7);
}

TEST_F(ApsIOTest, RecordsThatAddressNoPortAreRefusedWithoutACardCall) {
    DIOData negativeModule = Digital(1, true);
    negativeModule.SlaveIndex = -1;
    DIOData negativePort = Digital(1, true);
    negativePort.Port = -1;
    // A port has bits 0 to 31, so 32 and -1 are the nearest indexes outside it.
    const DIOData badBits[] = {Digital(32, true), Digital(-1, true), negativeModule, negativePort};
    // Digital(14, true, 3) would reach bit 16 and is refused although the port has 32 bits.
    // Digital(-2, true, 2) ends below bit 0, so a check of the upper end alone would let it
    // through.
    const DIOData badGroups[] = {Digital(14, true, 3), Digital(0, true, 0), Digital(-2, true, 2),
                                 negativeModule};
    for (const DIOData& r : badBits) {
        SCOPED_TRACE(r.IOIndexInCard);
        CAPSDigitInput input;
        input.SetIOData(r);
        CAPSDigitOutput output;
        output.SetIOData(r);
        bool bLevel = false;
        EXPECT_EQ(input.GetDIBit(bLevel), ErrGeneric);
        EXPECT_EQ(output.SetDOBit(true), ErrGeneric);
        EXPECT_EQ(output.GetDOBit(bLevel), ErrGeneric);
    }
    for (const DIOData& r : badGroups) {
        SCOPED_TRACE(r.IOIndexInCard);
        CAPSDigitInputS input;
        input.SetIOData(r);
        CAPSDigitOutputS output;
        output.SetIOData(r);
        unsigned short nValue = 0;
        EXPECT_EQ(input.GetDIBits(nValue), ErrGeneric);
        EXPECT_EQ(output.SetDOBits(1), ErrGeneric);
        EXPECT_EQ(output.GetDOBits(nValue), ErrGeneric);
    }
    AIOData badChannel = Analog(-1);
    CAPSAnalogOutput analog;
    analog.SetIOData(badChannel);
    EXPECT_EQ(analog.SetAOValue(1), ErrGeneric);
    EXPECT_EQ(apssim::journal().count(), 0u);
}

TEST_F(ApsIOTest, AFailedPortReadWritesNothing) {
    apssim::setDigitalOutput(0, kModule, kPort, 0x11u);
    CAPSDigitOutput bit;
    bit.SetIOData(Digital(2, true));
    CAPSDigitOutputS group;
    group.SetIOData(Digital(4, true, 4));
    // A write first reads the whole output port to keep the bits it does not own. Without that
    // value it would overwrite them with a guess, so the read's code goes back to the caller and
    // no write call follows.
    apssim::faults().failAlways("APS_get_field_bus_d_port_output", APS_ERR_NOT_INITIAL);
    EXPECT_EQ(bit.SetDOBit(true), APS_ERR_NOT_INITIAL);
    EXPECT_EQ(group.SetDOBits(0xF), APS_ERR_NOT_INITIAL);
    // A group of four bits cannot yield more than 0xF, so 0xAB can only be the old value.
    unsigned short nValue = 0xAB;
    EXPECT_EQ(group.GetDOBits(nValue), APS_ERR_NOT_INITIAL);
    EXPECT_EQ(nValue, 0xAB);
    EXPECT_EQ(apssim::journal().count("APS_set_field_bus_d_port_output"), 0u);
    EXPECT_EQ(apssim::digitalOutput(0, kModule, kPort), 0x11u);
}

// A single bit and a group of one port, written from two threads: each write holds the port's
// lock across its read and write, so neither undoes the other's bits.
TEST_F(ApsIOTest, ABitAndAGroupOfOnePortLoseNoBitBetweenThreads) {
    apssim::journal().setEnabled(false);  // thousands of calls
    CAPSDigitOutputS group;
    // Bits 0 to 3 against bit 9: the threads share the port but no bit, so a wrong value read back
    // means a lost update.
    group.SetIOData(Digital(0, true, 4));
    CAPSDigitOutput bit;
    bit.SetIOData(Digital(9, true));
    constexpr int kWrites = 2000;
    // Each counter is changed by one thread and read after both joins, so it needs no atomic type.
    int nLostGroup = 0, nLostBit = 0;
    std::thread a([&] {
        for (int i = 0; i < kWrites; ++i) {
            // Adding 7 modulo 16 changes the value on every pass (3, 10, 1, 8 and so on), so a
            // stale group cannot pass for the new one.
            const unsigned short nWant = static_cast<unsigned short>((i * 7 + 3) & 0xF);
            EXPECT_EQ(group.SetDOBits(nWant), 0);
            unsigned short nBack = 0;
            EXPECT_EQ(group.GetDOBits(nBack), 0);
            if (nBack != nWant) ++nLostGroup;
        }
    });
    std::thread b([&] {
        for (int i = 0; i < kWrites; ++i) {
            EXPECT_EQ(bit.SetDOBit(i % 2 == 0), 0);
            bool bBack = false;
            EXPECT_EQ(bit.GetDOBit(bBack), 0);
            if (bBack != (i % 2 == 0)) ++nLostBit;
        }
    });
    a.join();
    b.join();
    EXPECT_EQ(nLostGroup, 0);
    EXPECT_EQ(nLostBit, 0);
    // The last i is 1999: 1999 * 7 + 3 = 13996, whose low four bits are 0xC.
    EXPECT_EQ(apssim::digitalOutput(0, kModule, kPort), static_cast<uint32_t>(((kWrites - 1) * 7 + 3) & 0xF))
        << "the bit's last write was 0";
}

}  // namespace
