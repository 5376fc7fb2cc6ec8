// The extended IO window on fake points: name lists per mode, analog and multi-bit reads and
// writes, and the refresh.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>
#include <vector>

#include "MotionFunction/GTS/GTSIO.h"
#include "UI/Diagnosis/ExtIOMapPage.h"
#include "tests/gts/GtsAxisFixture.h"
#include "tests/support/fakes/FakeIO.h"
#include "tests/ui/UiTestSupport.h"

namespace uitest {
namespace {

using namespace orv::fake;

// A group of nLength bits on a port. With ReverseBit true the tests see the bits as they stand in
// the card's word: an input word of 0x9 is shown as 0x9.
DIOData MakeGroup(const char* pszName, int nPort, int nLength) {
    DIOData record;
    record.Name = pszName;
    record.Port = nPort;
    record.IOLength = nLength;
    record.ReverseBit = true;
    return record;
}

// An analog point on the given channel. With ReverseBit true a value passes unchanged, so 1234
// typed is 1234 on the card.
AIOData MakeChannel(const char* pszName, int nChannel) {
    AIOData record;
    record.Name = pszName;
    record.IOIndexInCard = nChannel;
    record.ReverseBit = true;
    return record;
}

// Creates a point on the card, keeps it in the owning vector and returns a plain pointer for the
// window. The pointer stays valid when the vector grows, because only the unique_ptr moves and not
// the point.
template <class Point, class Record>
Point* add(std::vector<std::unique_ptr<Point>>& owned, std::shared_ptr<FakeIOCard> pCard,
           const Record& record) {
    owned.push_back(std::make_unique<Point>(std::move(pCard)));
    owned.back()->SetIOData(record);
    return owned.back().get();
}

// Multi-bit inputs "料仓层号" (port 0, twice: the second one unreachable) and "胶桶编码" (port 1);
// outputs "料仓选择" (8 bits, port 2) and "宽组" (12 bits, port 3); analog inputs on channels 0 and 1,
// one analog output on channel 5.
class ExtIOMapPageTest : public ::testing::Test {
protected:
    // Builds the points and the page, then looks up the controls the tests use often. Nothing is
    // read or listed yet: each test sets the card's values first and then calls loadRecords.
    void SetUp() override {
        // The second group has the name of the first but lies on port 1, so a test can see which
        // of the two a name leads to.
        std::vector<CDigitInputS*> vecDis = {add(dis, card, MakeGroup("料仓层号", 0, 4)),
                                             add(dis, card, MakeGroup("料仓层号", 1, 4)),
                                             add(dis, card, MakeGroup("胶桶编码", 1, 4))};
        std::vector<CDigitOutputS*> vecDos = {add(dos, card, MakeGroup("料仓选择", 2, 8)),
                                              add(dos, card, MakeGroup("宽组", 3, 12))};
        std::vector<CAnalogInput*> vecAis = {add(ais, card, MakeChannel("压力", 0)),
                                             add(ais, card, MakeChannel("温度", 1))};
        std::vector<CAnalogOutput*> vecAos = {add(aos, card, MakeChannel("比例阀", 5))};
        page = std::make_unique<ExtIOMapPage>(vecDis, vecDos, vecAis, vecAos);
        analogSelect = page->findChild<QComboBox*>("AISelect");
        bitsSelect = page->findChild<QComboBox*>("SelectDigitS");
        analogEdit = page->findChild<QLineEdit*>("AIOEdit");
        ASSERT_TRUE(analogSelect && bitsSelect && analogEdit);
        for (int n = 0; n < 8; ++n) {
            // The boxes are found by their object names Bit0 to Bit7, and index n in the array is
            // bit n of the value.
            bits[n] = page->findChild<QCheckBox*>(QStringLiteral("Bit%1").arg(n));
            ASSERT_NE(bits[n], nullptr) << n;
        }
    }

    QStringList items(const QComboBox* pCombo) const {
        QStringList list;
        for (int i = 0; i < pCombo->count(); ++i) list << pCombo->itemText(i);
        return list;
    }
    // Looks for the common base class, so it serves the push buttons and the radio buttons alike.
    void click(const char* pszName) {
        auto* pButton = page->findChild<QAbstractButton*>(pszName);
        ASSERT_NE(pButton, nullptr) << pszName;
        pButton->click();
    }
    // Sets each box from its bit of the mask and clears the others: 0x81 checks Bit0 and Bit7
    // only.
    void checkBits(unsigned nMask) {
        for (int n = 0; n < 8; ++n) bits[n]->setChecked((nMask >> n) & 1u);
    }
    // The reverse of checkBits: Bit0 and Bit3 checked give 0x9.
    unsigned shownBits() const {
        unsigned nMask = 0;
        for (int n = 0; n < 8; ++n) nMask |= bits[n]->isChecked() ? 1u << n : 0u;
        return nMask;
    }
    size_t calls(const char* pszPrefix) const { return card->Journal()->Count(pszPrefix); }

    // One card for all the points, so the tests set values and count calls in one place.
    std::shared_ptr<FakeIOCard> card = std::make_shared<FakeIOCard>(std::make_shared<CallJournal>());
    std::vector<std::unique_ptr<FakeDigitInputS>> dis;
    std::vector<std::unique_ptr<FakeDigitOutputS>> dos;
    std::vector<std::unique_ptr<FakeAnalogInput>> ais;
    std::vector<std::unique_ptr<FakeAnalogOutput>> aos;
    orvtest::TraceCapture trace;
    // Declared after the points, so it is destroyed before them and never holds a pointer to a
    // released one.
    std::unique_ptr<ExtIOMapPage> page;
    // These controls belong to the page, so the pointers are good only while it lives.
    QComboBox* analogSelect = nullptr;
    QComboBox* bitsSelect = nullptr;
    QLineEdit* analogEdit = nullptr;
    QCheckBox* bits[8] = {};
};

TEST_F(ExtIOMapPageTest, FormTexts) {
    EXPECT_EQ(page->objectName(), "ExtIOMapPage");
    EXPECT_EQ(page->windowTitle(), "Form");
    EXPECT_EQ(page->findChild<QGroupBox*>("groupBox")->title(), "IO诊断扩展");
    EXPECT_EQ(page->findChild<QGroupBox*>("AIO")->title(), "模拟量输入输出");
    EXPECT_EQ(page->findChild<QGroupBox*>("DIOS")->title(), "多位数字量输入输出");
    EXPECT_EQ(page->findChild<QRadioButton*>("AISwBtn")->text(), "AI");
    EXPECT_EQ(page->findChild<QRadioButton*>("DISwBtn")->text(), "DIS");
    EXPECT_EQ(page->findChild<QPushButton*>("AIConfirmBtn")->text(), "输入确认");
    EXPECT_EQ(page->findChild<QPushButton*>("DigitSConfirmBtn")->text(), "输入确认");
}

TEST_F(ExtIOMapPageTest, BitBoxesStandWholeAtTheFormsSize) {
    page->loadRecords();
    page->show();
    // The layout gives the boxes their final size only when the window is shown, so the sizes are
    // not read before that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    for (int n = 0; n < 8; ++n) {
        // Smaller than its size hint, a box would be drawn cut off.
        EXPECT_GE(bits[n]->width(), bits[n]->sizeHint().width()) << n;
        EXPECT_GE(bits[n]->height(), bits[n]->sizeHint().height()) << n;
    }
}

TEST_F(ExtIOMapPageTest, RepeatedFillsListEachInputNameOnceAndKeepTheSelection) {
    page->loadRecords();
    EXPECT_EQ(items(analogSelect), QStringList({"压力", "温度"}));
    // Three input groups give two entries, because the repeated name is listed once.
    EXPECT_EQ(items(bitsSelect), QStringList({"料仓层号", "胶桶编码"}));
    // The second entry in both lists, since a refill that fell back to the first would go
    // unnoticed with index 0.
    analogSelect->setCurrentIndex(1);
    bitsSelect->setCurrentIndex(1);
    page->loadRecords();
    page->loadRecords();
    EXPECT_EQ(items(analogSelect), QStringList({"压力", "温度"}));
    EXPECT_EQ(items(bitsSelect), QStringList({"料仓层号", "胶桶编码"}));
    EXPECT_EQ(analogSelect->currentText(), "温度");
    EXPECT_EQ(bitsSelect->currentText(), "胶桶编码");
}

// Each radio button switches its row between the inputs and the outputs of its kind, both ways.
TEST_F(ExtIOMapPageTest, ModeButtonsListAndReadTheKindShown) {
    card->SetAnalogIn(0, 321);
    aos[0]->SetAOValue(-1200);
    card->SetInputWord(0, 0x9);
    card->SetOutputWord(2, 0x81);
    page->loadRecords();
    // loadRecords itself reads the selected points, so the values stand there without a refresh.
    EXPECT_EQ(analogEdit->text(), "321");
    EXPECT_EQ(shownBits(), 0x9u);

    click("AISwBtn");
    // Both rows are now in output mode: the second click does not switch the first button back, so
    // the rows change independently.
    click("DISwBtn");
    EXPECT_EQ(items(analogSelect), QStringList({"比例阀"}));
    EXPECT_EQ(items(bitsSelect), QStringList({"料仓选择", "宽组"}));
    // Fresh values are checked after a refresh: the output channel holds -1200, and 0x81 on port 2
    // means Bit0 and Bit7.
    page->updateIOStatus();
    EXPECT_EQ(analogEdit->text(), "-1200");
    EXPECT_EQ(shownBits(), 0x81u);

    click("AISwBtn");
    click("DISwBtn");
    // A second click unchecks the button, and unchecked means inputs.
    EXPECT_FALSE(page->findChild<QRadioButton*>("AISwBtn")->isChecked());
    EXPECT_EQ(items(analogSelect), QStringList({"压力", "温度"}));
    EXPECT_EQ(items(bitsSelect), QStringList({"料仓层号", "胶桶编码"}));
    page->updateIOStatus();
    EXPECT_EQ(analogEdit->text(), "321");
    EXPECT_EQ(shownBits(), 0x9u);
}

// A choice in a list takes effect at the next refresh, and back again.
TEST_F(ExtIOMapPageTest, TheSelectedNameIsThePointRead) {
    card->SetAnalogIn(0, 11);
    card->SetAnalogIn(1, 22);
    card->SetInputWord(0, 0x3);
    card->SetInputWord(1, 0xC);
    page->loadRecords();
    analogSelect->setCurrentText("温度");
    bitsSelect->setCurrentText("胶桶编码");
    page->updateIOStatus();
    EXPECT_EQ(analogEdit->text(), "22");
    EXPECT_EQ(shownBits(), 0xCu);
    analogSelect->setCurrentIndex(0);
    bitsSelect->setCurrentIndex(0);
    page->updateIOStatus();
    // Port 0 holds 0x3 and port 1 holds 0xC, so the repeated name leads to the first group and not
    // to its namesake on port 1.
    EXPECT_EQ(analogEdit->text(), "11");
    EXPECT_EQ(shownBits(), 0x3u);
}

TEST_F(ExtIOMapPageTest, AnalogWriteTakesOnlyWholeNumbersOf16Bits) {
    page->loadRecords();
    click("AISwBtn");
    struct Case {
        const char* pszText;
        bool bWritten;
        double dValue;
    };
    // The limits of a signed 16-bit value are taken and their neighbours refused. Cut to 16 bits,
    // 70000 would become 70000 - 65536 = 4464, and 40000 would become -25536.
    const Case cases[] = {
        {"1234", true, 1234}, {"-32768", true, -32768}, {"32767", true, 32767},
        {"70000", false, 0},                                                // would go out as 4464
        {"40000", false, 0},                                                // would go out as -25536
        {"32768", false, 0},  {"-32769", false, 0},     {"abc", false, 0},  // would go out as 0
        {"", false, 0},       {"1.5", false, 0},
    };
    for (const Case& c : cases) {
        // A known value before each case. A refused text must leave the 77, which differs from
        // each value a wrong write could give.
        aos[0]->SetAOValue(77);
        trace.clear();
        analogEdit->setText(QString::fromUtf8(c.pszText));
        click("AIConfirmBtn");
        EXPECT_EQ(card->AnalogOut(5), c.bWritten ? c.dValue : 77.0) << c.pszText;
        // One message for a refused text and none for an accepted one.
        EXPECT_EQ(trace.count("Invalid Analog Value"), c.bWritten ? 0 : 1) << c.pszText;
    }
}

TEST_F(ExtIOMapPageTest, ConfirmButtonsWriteNothingInInputMode) {
    page->loadRecords();
    analogEdit->setText("100");
    // Values that would show up on the card if a confirm click got through.
    checkBits(0xFF);
    click("AIConfirmBtn");
    click("DigitSConfirmBtn");
    EXPECT_EQ(calls("WriteAnalogOut"), 0u);
    // Counted from the start without clearing the journal, since loading the window only reads.
    EXPECT_EQ(calls("WriteOutputs"), 0u);
}

TEST_F(ExtIOMapPageTest, BitBoxesShowAndWriteTheEightLowBits) {
    page->loadRecords();
    click("DISwBtn");
    // The low eight bits are 0x05. Bit 8 belongs to the port but not to the group, so it may
    // neither be shown nor be changed.
    card->SetOutputWord(2, 0x0105);  // port bit 8 lies outside the 8-bit group
    page->updateIOStatus();
    EXPECT_EQ(shownBits(), 0x05u);

    // Includes all bits on, all off and the top bit alone, so clearing is tested as well as
    // setting.
    for (unsigned nMask : {0x05u, 0xFFu, 0x00u, 0x80u}) {
        checkBits(nMask);
        click("DigitSConfirmBtn");
        // For 0x80 the port has to hold 0x0180: the group's bits replaced and bit 8 still on.
        EXPECT_EQ(card->OutputWord(2), 0x0100u | nMask) << nMask;
    }
}

TEST_F(ExtIOMapPageTest, WideGroupKeepsItsUpperBits) {
    page->loadRecords();
    click("DISwBtn");
    bitsSelect->setCurrentText("宽组");
    // The boxes show only 0x5F. The upper four bits of the group, 0xA, have no box.
    card->SetOutputWord(3, 0x0A5F);
    page->updateIOStatus();
    EXPECT_EQ(shownBits(), 0x5Fu);
    checkBits(0x03);
    click("DigitSConfirmBtn");
    // The window reads the group before writing: it keeps 0xA00 of 0xA5F and puts 0x03 into the
    // low eight bits. Writing the boxes alone would give 0x003 and switch off outputs that the
    // operator cannot see.
    EXPECT_EQ(card->OutputWord(3), 0x0A03u);

    // Without the current value there is nothing to keep: no write.
    card->Script().FailNext("ReadOutputs", 4, 1);
    // Removes the write made above, so the count below covers this click only.
    card->Journal()->Clear();
    checkBits(0xF0);
    click("DigitSConfirmBtn");
    EXPECT_EQ(calls("WriteOutputs"), 0u);
    // Still the earlier value. Taking 0 for the failed read would have written 0x0F0.
    EXPECT_EQ(card->OutputWord(3), 0x0A03u);
    EXPECT_EQ(trace.count(orvtest::quoted("Fail to Read the DO Bits, error code:4")), 1);
}

TEST_F(ExtIOMapPageTest, FailedReadsShowZero) {
    card->SetAnalogIn(0, 55);
    card->SetInputWord(0, 0xF);
    page->loadRecords();
    // Shows that a good value was on display before, so the 0 below comes from the failed read.
    ASSERT_EQ(analogEdit->text(), "55");
    card->Script().SetResult("ReadAnalogIn", 2);
    card->Script().SetResult("ReadInputs", 2);
    page->updateIOStatus();
    EXPECT_EQ(analogEdit->text(), "0");
    // The four boxes set by 0xF are cleared again, so an old state does not pass for a current
    // one.
    EXPECT_EQ(shownBits(), 0u);
}

// Kept: a value typed but not confirmed before the next tick is replaced by the value read.
TEST_F(ExtIOMapPageTest, RefreshTicksReadOnlyWhileShownAndReplaceUnconfirmedEdits) {
    page->loadRecords();
    // Loading has already read the points. Those calls are dropped before the tick is judged.
    card->Journal()->Clear();
    ASSERT_TRUE(orvtest::tickRefresh(*page));
    // The window is not shown yet, so its tick must leave the card alone.
    EXPECT_TRUE(card->Journal()->Calls().empty());

    page->show();
    card->SetAnalogIn(0, 9);
    analogEdit->setText("123");
    ASSERT_TRUE(orvtest::tickRefresh(*page));
    // One call for each row: a tick reads only the selected point and not the whole list.
    EXPECT_EQ(calls("ReadAnalogIn"), 1u);
    EXPECT_EQ(calls("ReadInputs"), 1u);
    EXPECT_EQ(analogEdit->text(), "9");
}

// For points about to be released: nothing reaches a point any more, in either mode.
TEST_F(ExtIOMapPageTest, DetachedWindowReachesNoPoint) {
    page->loadRecords();
    page->detach();
    // Cleared after detach, so only what the window does from then on is counted.
    card->Journal()->Clear();
    page->updateIOStatus();
    // Refreshes before and after the two mode clicks cover the inputs as well as the outputs.
    click("AISwBtn");
    click("DISwBtn");
    page->updateIOStatus();
    EXPECT_TRUE(card->Journal()->Calls().empty());
}

TEST(ExtIOMapPageEmptyTest, EmptyListsReadAndWriteNothing) {
    ExtIOMapPage page({}, {}, {}, {});
    page.loadRecords();
    // Goes to output mode, where a confirm click would write if there were a point to write to.
    page.findChild<QRadioButton*>("AISwBtn")->click();
    page.findChild<QRadioButton*>("DISwBtn")->click();
    page.findChild<QLineEdit*>("AIOEdit")->setText("5");
    page.findChild<QPushButton*>("AIConfirmBtn")->click();
    page.findChild<QPushButton*>("DigitSConfirmBtn")->click();
    page.updateIOStatus();
    // With no point to read, the refresh puts 0 in place of the typed 5.
    EXPECT_EQ(page.findChild<QLineEdit*>("AIOEdit")->text(), "0");
}

// A 12-bit output group at bit 0 of the simulated GTS card's output word and analog channel 1.
class ExtIOMapPageGtsTest : public gtstest::GtsCardFixture {
protected:
    // Leaves the window in output mode in both rows, so the test can write at once.
    void SetUp() override {
        GtsCardFixture::SetUp();
        group.SetIOData(MakeGroup("宽组", 0, 12));
        analog.SetIOData(MakeChannel("比例阀", 1));
        // The page gets plain pointers to group and analog. It is declared after them and reset in
        // TearDown, so it does not outlive them.
        page = std::make_unique<ExtIOMapPage>(
            std::vector<CDigitInputS*>{}, std::vector<CDigitOutputS*>{&group}, std::vector<CAnalogInput*>{},
            std::vector<CAnalogOutput*>{&analog});
        page->loadRecords();
        page->findChild<QRadioButton*>("AISwBtn")->click();
        page->findChild<QRadioButton*>("DISwBtn")->click();
    }
    void TearDown() override { page.reset(); }

    CGTSDigitOutputS group;
    CGTSAnalogOutput analog;
    std::unique_ptr<ExtIOMapPage> page;
};

TEST_F(ExtIOMapPageGtsTest, WritesReachTheCardAndTheWideGroupKeepsItsUpperBits) {
    orv::gtssim::setOutputs(0, 0x00FF0A5F);  // bits 16 and up belong to no group here
    page->updateIOStatus();
    // Checks Bit0 and Bit1 only, which is 0x03.
    for (int n = 0; n < 8; ++n)
        page->findChild<QCheckBox*>(QStringLiteral("Bit%1").arg(n))->setChecked(n < 2);
    page->findChild<QPushButton*>("DigitSConfirmBtn")->click();
    // Two parts have to survive: 0xA in bits 8 to 11, which belongs to the group but has no box,
    // and 0xFF from bit 16 up, which lies outside the group.
    EXPECT_EQ(orv::gtssim::outputs(0), 0x00FF0A03u);

    orv::gtssim::faults().failNext("GT_GetDo", 1, 7);
    // The write above is in the journal too, so it is cleared before counting.
    orv::gtssim::journal().clear();
    page->findChild<QPushButton*>("DigitSConfirmBtn")->click();
    // The read before the write fails, so the click ends without writing to the card.
    EXPECT_EQ(orv::gtssim::journal().count("GT_SetDo"), 0u);

    auto* pEdit = page->findChild<QLineEdit*>("AIOEdit");
    pEdit->setText("-1234");
    page->findChild<QPushButton*>("AIConfirmBtn")->click();
    EXPECT_EQ(orv::gtssim::dac(0, 1), -1234);
    pEdit->setText("70000");
    page->findChild<QPushButton*>("AIConfirmBtn")->click();
    // The refused 70000 leaves the last good value on the channel.
    EXPECT_EQ(orv::gtssim::dac(0, 1), -1234);
    page->updateIOStatus();
    // The refresh replaces the refused text with the value read back from the card.
    EXPECT_EQ(pEdit->text(), "-1234");
}

}  // namespace
}  // namespace uitest
