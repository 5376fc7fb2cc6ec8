#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "MotionFunction/ACS/ACSIO.h"
#include "tests/acs/AcsAxisFixture.h"

namespace {

using acstest::AcsCardFixture;
namespace acssim = orv::acssim;

constexpr int kPort = 2;

DIOData Digital(int nIndex, bool bReverse, bool bExternal = false, int nLength = 1) {
    DIOData record;
    record.Name = "IO";
    record.CardType = 3;
    record.CardIndex = 0;
    record.Port = kPort;
    record.IOIndexInCard = nIndex;
    record.ReverseBit = bReverse;
    record.External = bExternal;
    record.IOLength = nLength;
    return record;
}

AIOData Analog(int nChannel, bool bExternal = false) {
    AIOData record;
    record.CardType = 3;
    record.Port = nChannel;
    record.External = bExternal;
    return record;
}

class AcsIOTest : public AcsCardFixture {
protected:
    void* Handle() { return card.GetHandle(); }
};

// ReverseBit true uses the controller's bit as it is, false inverts it, both ways; an external
// input reads as a hardware 0.
TEST_F(AcsIOTest, TheLevelRuleMapsBitsBothWays) {
    const struct {
        bool reverse;
        bool external;
        bool hardware;
        bool level;
    } cases[] = {
        {false, false, true, false}, {false, false, false, true}, {true, false, true, true},
        {true, false, false, false}, {false, true, true, true},   {true, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "reverse " << c.reverse << " external " << c.external << " bit " << c.hardware);
        acssim::journal().clear();
        acssim::setInputPort(0, kPort, c.hardware ? 0x100u : 0u);
        CACSDigitInput in(Handle());
        in.SetIOData(Digital(8, c.reverse, c.external));
        bool bLevel = !c.level;
        ASSERT_EQ(in.GetDIBit(bLevel), 0);
        EXPECT_EQ(bLevel, c.level);
        EXPECT_EQ(acssim::journal().count("acsc_GetInput"), c.external ? 0u : 1u);

        if (c.external) continue;
        acssim::setOutputPort(0, kPort, c.hardware ? 0u : 0x100u);
        CACSDigitOutput out(Handle());
        out.SetIOData(Digital(8, c.reverse));
        ASSERT_EQ(out.SetDOBit(c.level), 0);
        EXPECT_EQ(acssim::outputPort(0, kPort), c.hardware ? 0x100u : 0u);
        // The bit alone, by port and bit number: a port write would take other bits with it.
        const auto write = acssim::journal().last("acsc_SetOutput");
        ASSERT_TRUE(write.has_value());
        EXPECT_EQ(std::vector<std::string>(write->args.begin() + 1, write->args.end()),
                  (std::vector<std::string>{"2", "8", c.hardware ? "1" : "0", "null"}));
        EXPECT_EQ(acssim::journal().count("acsc_SetOutputPort"), 0u);
        bool bBack = !c.level;
        ASSERT_EQ(out.GetDOBit(bBack), 0);
        EXPECT_EQ(bBack, c.level);
    }

    // An external output writes nothing, but reads the controller back.
    acssim::setOutputPort(0, kPort, 0x100u);
    CACSDigitOutput external(Handle());
    external.SetIOData(Digital(8, true, true));
    acssim::journal().clear();
    EXPECT_EQ(external.SetDOBit(false), 0);
    EXPECT_TRUE(Calls().empty());
    bool bLevel = false;
    ASSERT_EQ(external.GetDOBit(bLevel), 0);
    EXPECT_TRUE(bLevel);
}

TEST_F(AcsIOTest, AGroupWriteReplacesOnlyItsBitsAndReadsBack) {
    // Bits 4..6 (mask 0x0070) of a port reading 0x0003, and bits above 15 that must survive.
    const struct {
        bool reverse;
        uint32_t written;
    } cases[] = {{true, 0xABCD0053u}, {false, 0xABCD0023u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reverse);
        acssim::setOutputPort(0, kPort, 0xABCD0003u);
        CACSDigitOutputS group(Handle());
        group.SetIOData(Digital(4, c.reverse, false, 3));
        ASSERT_EQ(group.SetDOBits(5), 0);
        EXPECT_EQ(acssim::outputPort(0, kPort), c.written);
        unsigned short nBack = 0;
        ASSERT_EQ(group.GetDOBits(nBack), 0);
        EXPECT_EQ(nBack, 5);
    }

    acssim::setInputPort(0, kPort, 0x0000A5F0u);
    CACSDigitInputS in(Handle());
    in.SetIOData(Digital(4, true, false, 8));
    unsigned short nValue = 0;
    ASSERT_EQ(in.GetDIBits(nValue), 0);
    EXPECT_EQ(nValue, 0x5F);
    CACSDigitInputS one(Handle());  // a group of one bit is a 0 or 1 value
    one.SetIOData(Digital(5, false, false, 1));
    ASSERT_EQ(one.GetDIBits(nValue), 0);
    EXPECT_EQ(nValue, 0);  // bit 5 is set, inverted

    CACSDigitOutputS external(Handle());
    external.SetIOData(Digital(4, true, true, 3));
    acssim::journal().clear();
    EXPECT_EQ(external.SetDOBits(7), 0);
    EXPECT_TRUE(Calls().empty());
}

// An external group reads no hardware: its port counts as 0, then goes through the level rule, so
// ReverseBit false gives every bit of the group set.
TEST_F(AcsIOTest, AnExternalGroupReadsAZeroPortThroughTheLevelRuleWithoutACall) {
    acssim::setInputPort(0, kPort, 0xFFFFFFFFu);
    acssim::setOutputPort(0, kPort, 0xFFFFFFFFu);
    for (bool bReverse : {false, true}) {
        SCOPED_TRACE(bReverse);
        CACSDigitInputS in(Handle());
        in.SetIOData(Digital(4, bReverse, true, 3));
        CACSDigitOutputS out(Handle());
        out.SetIOData(Digital(4, bReverse, true, 3));
        const unsigned short nExpected = bReverse ? 0 : 7;
        unsigned short nIn = 99, nOut = 99;
        ASSERT_EQ(in.GetDIBits(nIn), 0);
        ASSERT_EQ(out.GetDOBits(nOut), 0);
        EXPECT_EQ(nIn, nExpected);
        EXPECT_EQ(nOut, nExpected);
    }
    EXPECT_TRUE(Calls().empty());
}

TEST_F(AcsIOTest, AnalogValuesAreTheLowSixteenBitsSigned) {
    CACSAnalogInput in(Handle());
    in.SetIOData(Analog(1));
    const struct {
        int32_t raw;
        short value;
    } cases[] = {{40000, -25536}, {32767, 32767}, {-1, -1}, {0x12345, 0x2345}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        acssim::setAnalogInput(0, 1, c.raw);
        short nValue = 0;
        ASSERT_EQ(in.GetAIValue(nValue), 0);
        EXPECT_EQ(nValue, c.value);
    }

    CACSAnalogOutput out(Handle());
    out.SetIOData(Analog(3));
    ASSERT_EQ(out.SetAOValue(-300), 0);
    EXPECT_EQ(acssim::analogOutput(0, 3), -300);
    short nValue = 0;
    ASSERT_EQ(out.GetAOValue(nValue), 0);
    EXPECT_EQ(nValue, -300);

    CACSAnalogOutput external(Handle());
    external.SetIOData(Analog(3, true));
    acssim::journal().clear();
    nValue = 11;
    EXPECT_EQ(external.SetAOValue(5), 0);
    EXPECT_EQ(external.GetAOValue(nValue), 0);
    EXPECT_EQ(nValue, 11);
    EXPECT_TRUE(Calls().empty());
}

// A failure without a code gives 2001; any failure leaves the out-argument as the caller had it.
TEST_F(AcsIOTest, AFailedCallGivesTheLibraryCodeOr2001AndLeavesTheValue) {
    CACSDigitInput bit(Handle());
    bit.SetIOData(Digital(1, true));
    CACSDigitInputS bits(Handle());
    bits.SetIOData(Digital(0, true, false, 4));
    CACSDigitOutput outBit(Handle());
    outBit.SetIOData(Digital(1, true));
    CACSDigitOutputS outBits(Handle());
    outBits.SetIOData(Digital(0, true, false, 4));
    CACSAnalogInput ai(Handle());
    ai.SetIOData(Analog(0));
    CACSAnalogOutput ao(Handle());
    ao.SetIOData(Analog(0));
    acssim::setInputPort(0, kPort, 0xFFFFFFFFu);
    acssim::setAnalogInput(0, 0, 99);

    bool bLevel = false;
    unsigned short nBits = 9;
    short nAnalog = 7;
    const struct {
        const char* function;
        std::function<int()> call;
    } cases[] = {
        {"acsc_GetInput", [&] { return bit.GetDIBit(bLevel); }},
        {"acsc_GetInputPort", [&] { return bits.GetDIBits(nBits); }},
        {"acsc_GetOutputPort", [&] { return outBit.GetDOBit(bLevel); }},
        {"acsc_GetOutputPort", [&] { return outBits.GetDOBits(nBits); }},
        {"acsc_GetAnalogInput", [&] { return ai.GetAIValue(nAnalog); }},
        {"acsc_GetAnalogOutput", [&] { return ao.GetAOValue(nAnalog); }},
        {"acsc_SetOutput", [&] { return outBit.SetDOBit(true); }},
        {"acsc_GetOutputPort", [&] { return outBits.SetDOBits(3); }},
        {"acsc_SetOutputPort", [&] { return outBits.SetDOBits(3); }},
        {"acsc_SetAnalogOutputNT", [&] { return ao.SetAOValue(3); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        for (int64_t nCode : {int64_t{0}, int64_t{ACSC_CTRL_BAD_PORT}}) {
            acssim::faults().failNext(c.function, 1, nCode);
            EXPECT_EQ(c.call(), nCode == 0 ? ErrIO : nCode);
        }
    }
    EXPECT_FALSE(bLevel);
    EXPECT_EQ(nBits, 9);
    EXPECT_EQ(nAnalog, 7);
    EXPECT_EQ(acssim::outputPort(0, kPort), 0u);  // no write after a failed read, nor a failed write
    EXPECT_EQ(acssim::analogOutput(0, 0), 0);
    EXPECT_EQ(acssim::journal().count("acsc_SetOutputPort"), 2u);  // only the two that were failed

    // A controller that is not connected fails every call with the library's own code.
    CACSDigitInput closed(nullptr);
    closed.SetIOData(Digital(1, true));
    EXPECT_EQ(closed.GetDIBit(bLevel), ACSC_ERR_INVALID_HANDLE);
}

TEST_F(AcsIOTest, RecordsThatAddressNoBitOrGroupAreRefusedWithoutACall) {
    const struct {
        const char* edge;
        int index;
        int length;
    } groups[] = {
        {"no bits", 0, 0},
        {"seventeen bits", 0, 17},
        {"beyond bit 15", 14, 3},
        {"negative first bit", -1, 2},
        {"an overflowing length", 4, 40},
    };
    for (const auto& g : groups) {
        SCOPED_TRACE(g.edge);
        CACSDigitInputS in(Handle());
        in.SetIOData(Digital(g.index, true, false, g.length));
        CACSDigitOutputS out(Handle());
        out.SetIOData(Digital(g.index, true, false, g.length));
        unsigned short nValue = 3;
        EXPECT_EQ(in.GetDIBits(nValue), ErrIO);
        EXPECT_EQ(out.GetDOBits(nValue), ErrIO);
        EXPECT_EQ(out.SetDOBits(1), ErrIO);
        EXPECT_EQ(nValue, 3);
    }
    for (int nBit : {-1, 32}) {
        CACSDigitOutput out(Handle());
        out.SetIOData(Digital(nBit, true));
        bool bLevel = true;
        EXPECT_EQ(out.GetDOBit(bLevel), ErrIO) << nBit;
        EXPECT_TRUE(bLevel);
    }
    EXPECT_TRUE(Calls().empty());
}

// A single bit and a group of one port written from two threads: both hold the port's lock, so
// neither write undoes the other's bits.
TEST_F(AcsIOTest, ABitAndAGroupOfOnePortWrittenFromTwoThreadsLoseNoBit) {
    acssim::journal().setEnabled(false);  // thousands of calls
    CACSDigitOutputS group(Handle());
    group.SetIOData(Digital(4, true, false, 4));
    CACSDigitOutput single(Handle());
    single.SetIOData(Digital(0, false));
    constexpr int kWrites = 2000;
    int nLostGroup = 0, nLostBit = 0;
    std::thread a([&] {
        for (int i = 0; i < kWrites; ++i) {
            const unsigned short nValue = static_cast<unsigned short>((i * 7 + 1) & 0xF);
            EXPECT_EQ(group.SetDOBits(nValue), 0);
            unsigned short nBack = 0;
            EXPECT_EQ(group.GetDOBits(nBack), 0);
            if (nBack != nValue) ++nLostGroup;
        }
    });
    std::thread b([&] {
        for (int i = 0; i < kWrites; ++i) {
            EXPECT_EQ(single.SetDOBit(i % 2 == 0), 0);
            bool bBack = false;
            EXPECT_EQ(single.GetDOBit(bBack), 0);
            if (bBack != (i % 2 == 0)) ++nLostBit;
        }
    });
    a.join();
    b.join();
    EXPECT_EQ(nLostGroup, 0);
    EXPECT_EQ(nLostBit, 0);
    // The last values: group (1999 * 7 + 1) & 0xF = 0xA at bits 4..7; the bit level false, inverted to 1.
    EXPECT_EQ(acssim::outputPort(0, kPort), 0xA1u);

    // The bit write waits while a read-modify-write of its port holds the lock (the lost update
    // above is rare to catch; this shows the wait directly).
    acssim::journal().setEnabled(true);
    acssim::journal().clear();
    std::thread writer;
    {
        std::lock_guard<std::mutex> held(orv::IOPortLock(orv::AcsOutputPortKey(0, kPort)));
        writer = std::thread([&] { EXPECT_EQ(single.SetDOBit(true), 0); });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // time to run ahead, if it could
        EXPECT_EQ(acssim::journal().count("acsc_SetOutput"), 0u);
    }
    writer.join();
    EXPECT_EQ(acssim::journal().count("acsc_SetOutput"), 1u);
}

}  // namespace
