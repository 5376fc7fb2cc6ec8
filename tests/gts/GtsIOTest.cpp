#include <thread>
#include <vector>

#include "MotionFunction/GTS/GTSIO.h"
#include "tests/gts/GtsAxisFixture.h"

namespace {

using gtstest::GtsCardFixture;
namespace gtssim = orv::gtssim;

DIOData Digital(int nIndex, bool bReverse, bool bExternal = false, int nLength = 1) {
    DIOData record;
    record.Name = "IO";
    record.CardIndex = 0;
    record.IOIndexInCard = nIndex;
    record.ReverseBit = bReverse;
    record.External = bExternal;
    record.IOLength = nLength;
    return record;
}

AIOData Analog(int nChannel, bool bExternal = false) {
    AIOData record;
    record.CardIndex = 0;
    record.IOIndexInCard = nChannel;
    record.External = bExternal;
    return record;
}

using GtsIOTest = GtsCardFixture;

// ReverseBit true takes the card's bit as it is, false inverts it; an external input reads as a
// card bit of 0 without a card call.
TEST_F(GtsIOTest, InputLevelFollowsTheSenseAndExternalPointsStayOffTheCard) {
    struct Case {
        bool bCardBit, bReverse, bExternal;
        bool bLevel;
    };
    const Case cases[] = {
        {true, true, false, true},   {true, false, false, false}, {false, true, false, false},
        {false, false, false, true}, {true, true, true, false},   {true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bCardBit << c.bReverse << c.bExternal);
        gtssim::setInputs(0, c.bCardBit ? 0xFFFF0020u : 0xFFFF0000u);  // bit 5, and noise above
        CGTSDigitInput input;
        input.SetIOData(Digital(5, c.bReverse, c.bExternal));
        gtssim::journal().clear();
        bool bLevel = !c.bLevel;
        ASSERT_EQ(input.GetDIBit(bLevel), 0);
        EXPECT_EQ(bLevel, c.bLevel);
        EXPECT_EQ(gtssim::journal().count(), c.bExternal ? 0u : 1u);
    }

    // A group of inputs: bits 4..6 of the word, inverted unless ReverseBit.
    gtssim::setInputs(0, 0x50u);  // bits 4 and 6
    CGTSDigitInputS group;
    group.SetIOData(Digital(4, true, false, 3));
    unsigned short nValue = 0;
    ASSERT_EQ(group.GetDIBits(nValue), 0);
    EXPECT_EQ(nValue, 5);
    group.SetIOData(Digital(4, false, false, 3));
    ASSERT_EQ(group.GetDIBits(nValue), 0);
    EXPECT_EQ(nValue, 2);
}

TEST_F(GtsIOTest, OutputBitWritesItsLevelAndExternalPointsStillReadTheCard) {
    struct Case {
        bool bLevel, bReverse, bExternal;
        uint32_t nWordAfter;  // from 0x100
    };
    for (const Case& c : {Case{true, true, false, 0x108u}, Case{true, false, false, 0x100u},
                          Case{false, false, false, 0x108u}, Case{true, true, true, 0x100u}}) {
        SCOPED_TRACE(::testing::Message() << c.bLevel << c.bReverse << c.bExternal);
        gtssim::setOutputs(0, 0x100u);
        CGTSDigitOutput output;
        output.SetIOData(Digital(3, c.bReverse, c.bExternal));
        ASSERT_EQ(output.SetDOBit(c.bLevel), 0);
        EXPECT_EQ(gtssim::outputs(0), c.nWordAfter);
        gtssim::journal().clear();
        bool bLevel = false;
        ASSERT_EQ(output.GetDOBit(bLevel), 0);  // the card, also for an external point
        EXPECT_EQ(bLevel, ((c.nWordAfter >> 3) & 1u) == (c.bReverse ? 1u : 0u));
        EXPECT_EQ(gtssim::journal().names(), (std::vector<std::string>{"GT_GetDo"}));
    }
}

// A group of 3 at bit 4 changes only bits 4..6; the other bits of the word, 16 to 31 included, keep
// their state.
TEST_F(GtsIOTest, GroupOfThreeAtBitFourIsWrittenAndReadBack) {
    struct Case {
        bool bReverse;
        uint32_t nBits;  // bits 4..6 of the word after SetDOBits(5)
    };
    for (const Case& c : {Case{true, 0x50u}, Case{false, 0x20u}}) {
        SCOPED_TRACE(c.bReverse);
        gtssim::setOutputs(0, 0xABCD0F0Fu);
        CGTSDigitOutputS group;
        group.SetIOData(Digital(4, c.bReverse, false, 3));
        ASSERT_EQ(group.SetDOBits(5), 0);
        EXPECT_EQ(gtssim::outputs(0), (0xABCD0F0Fu & ~0x70u) | c.nBits);
        unsigned short nValue = 0;
        ASSERT_EQ(group.GetDOBits(nValue), 0);
        EXPECT_EQ(nValue, 5);
    }
    // External: the word stays as it is.
    gtssim::setOutputs(0, 0x1u);
    CGTSDigitOutputS external;
    external.SetIOData(Digital(4, true, true, 3));
    EXPECT_EQ(external.SetDOBits(7), 0);
    EXPECT_EQ(gtssim::outputs(0), 0x1u);

    // A failed read of the word writes nothing.
    CGTSDigitOutputS group;
    group.SetIOData(Digital(4, true, false, 3));
    gtssim::faults().failNext("GT_GetDo", 1, GTS_ERR_NOT_OPEN);
    gtssim::journal().clear();
    EXPECT_EQ(group.SetDOBits(5), GTS_ERR_NOT_OPEN);
    EXPECT_EQ(gtssim::journal().count("GT_SetDo"), 0u);
}

TEST_F(GtsIOTest, RecordsTheCardCannotHoldAreRefusedWithoutACardCall) {
    const DIOData badBits[] = {Digital(32, true), Digital(-1, true)};
    const DIOData badGroups[] = {Digital(14, true, false, 3), Digital(0, true, false, 0),
                                 Digital(-2, true, false, 2)};
    gtssim::journal().clear();
    for (const DIOData& r : badBits) {
        SCOPED_TRACE(r.IOIndexInCard);
        CGTSDigitInput input;
        input.SetIOData(r);
        CGTSDigitOutput output;
        output.SetIOData(r);
        bool bLevel = false;
        EXPECT_EQ(input.GetDIBit(bLevel), ErrGeneric);
        EXPECT_EQ(output.SetDOBit(true), ErrGeneric);
        EXPECT_EQ(output.GetDOBit(bLevel), ErrGeneric);
    }
    for (const DIOData& r : badGroups) {
        SCOPED_TRACE(r.IOIndexInCard);
        CGTSDigitInputS input;
        input.SetIOData(r);
        CGTSDigitOutputS output;
        output.SetIOData(r);
        unsigned short nValue = 0;
        EXPECT_EQ(input.GetDIBits(nValue), ErrGeneric);
        EXPECT_EQ(output.SetDOBits(1), ErrGeneric);
        EXPECT_EQ(output.GetDOBits(nValue), ErrGeneric);
    }
    DIOData farCard = Digital(1, true);
    farCard.CardIndex = 65536;  // would reach card 0 as a 16-bit number
    CGTSDigitOutput output;
    output.SetIOData(farCard);
    EXPECT_EQ(output.SetDOBit(true), ErrGeneric);
    AIOData farChannel = Analog(70000);
    CGTSAnalogOutput analog;
    analog.SetIOData(farChannel);
    EXPECT_EQ(analog.SetAOValue(1), ErrGeneric);
    EXPECT_EQ(gtssim::journal().count(), 0u);
}

// Two groups and a single bit of one output word written from three threads: each write holds the
// word's port lock across its read and write, so no write undoes another's bits.
TEST_F(GtsIOTest, ConcurrentWritersOfOneWordLoseNoBit) {
    gtssim::journal().setEnabled(false);  // thousands of calls
    CGTSDigitOutputS low, high;
    low.SetIOData(Digital(0, true, false, 4));
    high.SetIOData(Digital(8, true, false, 4));
    CGTSDigitOutput single;
    single.SetIOData(Digital(20, true));
    constexpr int kWrites = 2000;
    auto writer = [](CGTSDigitOutputS& group, unsigned short nSalt, int& nLost) {
        for (int i = 0; i < kWrites; ++i) {
            const unsigned short nValue = static_cast<unsigned short>((i * 7 + nSalt) & 0xF);
            EXPECT_EQ(group.SetDOBits(nValue), 0);
            unsigned short nBack = 0;
            EXPECT_EQ(group.GetDOBits(nBack), 0);
            if (nBack != nValue) ++nLost;
        }
    };
    int nLostLow = 0, nLostHigh = 0, nLostBit = 0;
    std::thread a(writer, std::ref(low), 1, std::ref(nLostLow));
    std::thread b(writer, std::ref(high), 5, std::ref(nLostHigh));
    std::thread c([&] {
        for (int i = 0; i < kWrites; ++i) {
            EXPECT_EQ(single.SetDOBit(i % 2 == 0), 0);
            bool bBack = false;
            EXPECT_EQ(single.GetDOBit(bBack), 0);
            if (bBack != (i % 2 == 0)) ++nLostBit;
        }
    });
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(nLostLow, 0);
    EXPECT_EQ(nLostHigh, 0);
    EXPECT_EQ(nLostBit, 0);
    const uint32_t nLast = ((kWrites - 1) * 7 + 1) & 0xF, nLastHigh = ((kWrites - 1) * 7 + 5) & 0xF;
    EXPECT_EQ(gtssim::outputs(0), nLast | (nLastHigh << 8));  // the last write of the bit was 0
}

TEST_F(GtsIOTest, AnalogPointsUseTheRawChannelValues) {
    CGTSAnalogOutput output;
    output.SetIOData(Analog(2));
    ASSERT_EQ(output.SetAOValue(-1234), 0);
    EXPECT_EQ(gtssim::dac(0, 2), -1234);
    short nValue = 0;
    ASSERT_EQ(output.GetAOValue(nValue), 0);
    EXPECT_EQ(nValue, -1234);

    gtssim::setDac(0, 7, 321);
    CGTSAnalogInput input;
    input.SetIOData(Analog(7));
    ASSERT_EQ(input.GetAIValue(nValue), 0);
    EXPECT_EQ(nValue, 321);
    gtssim::faults().failNext("GT_GetDac", 1, GTS_ERR_NOT_OPEN);
    nValue = 55;
    EXPECT_EQ(input.GetAIValue(nValue), GTS_ERR_NOT_OPEN);
    EXPECT_EQ(nValue, 55);  // a failed read leaves the value alone

    // External analog points return 0 and leave the card and the value alone.
    gtssim::journal().clear();
    CGTSAnalogInput externalIn;
    externalIn.SetIOData(Analog(7, true));
    CGTSAnalogOutput externalOut;
    externalOut.SetIOData(Analog(2, true));
    nValue = 9;
    EXPECT_EQ(externalIn.GetAIValue(nValue), 0);
    EXPECT_EQ(externalOut.GetAOValue(nValue), 0);
    EXPECT_EQ(nValue, 9);
    EXPECT_EQ(externalOut.SetAOValue(100), 0);
    EXPECT_EQ(gtssim::dac(0, 2), -1234);
    EXPECT_EQ(gtssim::journal().count(), 0u);
}

}  // namespace
