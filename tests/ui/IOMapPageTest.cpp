// The digital IO window on fake points: rows, lamps, boxes, writes and the refresh.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

#include <memory>
#include <vector>

#include "MotionFunction/GTS/GTSIO.h"
#include "UI/Diagnosis/IOMapPage.h"
#include "tests/gts/GtsAxisFixture.h"
#include "tests/support/fakes/FakeIO.h"
#include "tests/ui/UiTestSupport.h"

namespace uitest {
namespace {

using orv::fake::FakeDigitInput;
using orv::fake::FakeDigitOutput;
using orv::fake::FakeIOCard;
namespace gtssim = orv::gtssim;

DIOData MakeBit(const char* pszName, int nIndex, bool bReverse, int nCardType = 0, int nCardIndex = 1) {
    DIOData record;
    record.Name = pszName;
    record.CardType = nCardType;
    record.CardIndex = nCardIndex;
    record.IOIndexInCard = nIndex;
    record.ReverseBit = bReverse;
    return record;
}

// Three inputs and two outputs on port 0 of one fake card, every level as the card gives it
// (ReverseBit true) except the second input.
class IOMapPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        const DIOData inputRecords[] = {MakeBit("启动按钮", 0, true), MakeBit("急停按钮", 1, false, 2),
                                        MakeBit("安全门", 2, true)};
        for (const DIOData& record : inputRecords) {
            inputs.push_back(std::make_unique<FakeDigitInput>(card));
            inputs.back()->SetIOData(record);
        }
        const DIOData outputRecords[] = {MakeBit("红灯", 0, true), MakeBit("绿灯", 1, true)};
        for (const DIOData& record : outputRecords) {
            outputs.push_back(std::make_unique<FakeDigitOutput>(card));
            outputs.back()->SetIOData(record);
        }
        std::vector<CDigitInput*> vecIn;
        for (auto& p : inputs) vecIn.push_back(p.get());
        std::vector<CDigitOutput*> vecOut;
        for (auto& p : outputs) vecOut.push_back(p.get());
        page = std::make_unique<IOMapPage>(vecIn, vecOut, std::vector<CAnalogOutput*>{});
        gpis = page->findChild<QTableWidget*>("tableWidgetGpis");
        gpos = page->findChild<QTableWidget*>("tableWidgetGpos");
        ASSERT_TRUE(gpis && gpos);
    }

    QString text(QTableWidget* pTable, int nRow, int nCol) const {
        auto* pLabel = qobject_cast<QLabel*>(pTable->cellWidget(nRow, nCol));
        return pLabel ? pLabel->text() : QStringLiteral("<no label>");
    }
    QLabel* lamp(int nRow) const { return gpis->cellWidget(nRow, 5)->findChild<QLabel*>(); }
    QCheckBox* box(int nRow) const { return gpos->cellWidget(nRow, 5)->findChild<QCheckBox*>(); }
    bool green(int nRow) const { return lamp(nRow)->styleSheet().endsWith("rgb(0,255,0)"); }
    size_t calls(const char* pszPrefix) const { return card->Journal()->Count(pszPrefix); }

    std::shared_ptr<FakeIOCard> card =
        std::make_shared<FakeIOCard>(std::make_shared<orv::fake::CallJournal>());
    std::vector<std::unique_ptr<FakeDigitInput>> inputs;
    std::vector<std::unique_ptr<FakeDigitOutput>> outputs;
    orvtest::TraceCapture trace;
    std::unique_ptr<IOMapPage> page;
    QTableWidget* gpis = nullptr;
    QTableWidget* gpos = nullptr;
};

TEST_F(IOMapPageTest, FormHoldsTwoTablesOfSixColumns) {
    EXPECT_EQ(page->objectName(), "IOMapPageClass");
    EXPECT_EQ(page->windowTitle(), "IOMapPage");
    EXPECT_EQ(page->size(), QSize(779, 551));
    const QStringList gpiHeaders = {"GPI名字", "卡号", "卡类型", "GPI号", "有效电平", "状态"};
    const QStringList gpoHeaders = {"GPO名字", "卡号", "卡类型", "GPO号", "有效电平", "输出状态"};
    for (auto [pTable, headers] : {std::pair{gpis, gpiHeaders}, std::pair{gpos, gpoHeaders}}) {
        ASSERT_EQ(pTable->columnCount(), 6);
        for (int c = 0; c < 6; ++c) EXPECT_EQ(pTable->horizontalHeaderItem(c)->text(), headers[c]);
        EXPECT_EQ(pTable->editTriggers(), QAbstractItemView::NoEditTriggers);
        EXPECT_EQ(pTable->selectionMode(), QAbstractItemView::NoSelection);
        EXPECT_FALSE(pTable->horizontalHeader()->stretchLastSection());
        EXPECT_EQ(pTable->rowCount(), 0);  // no rows before the first fill
    }
}

TEST_F(IOMapPageTest, RowsShowTheRecords) {
    page->loadRecords();
    ASSERT_EQ(gpis->rowCount(), 3);
    ASSERT_EQ(gpos->rowCount(), 2);
    EXPECT_EQ(text(gpis, 1, 0), "急停按钮");
    EXPECT_EQ(text(gpis, 1, 1), "1");
    EXPECT_EQ(text(gpis, 1, 2), "2");  // the raw card type, not a vendor name
    EXPECT_EQ(text(gpis, 1, 3), "1");
    EXPECT_EQ(text(gpis, 1, 4), "Low");
    EXPECT_EQ(text(gpis, 0, 4), "High");
    EXPECT_EQ(text(gpos, 1, 0), "绿灯");
    EXPECT_EQ(text(gpos, 1, 2), "0");
    EXPECT_NE(gpis->item(0, 0), nullptr);
}

// The facade fills on every show: one row per point, and every row follows its point.
TEST_F(IOMapPageTest, RepeatedFillsKeepOneLiveRowPerPoint) {
    for (int i = 0; i < 3; ++i) page->loadRecords();
    ASSERT_EQ(gpis->rowCount(), 3);
    ASSERT_EQ(gpos->rowCount(), 2);
    EXPECT_EQ(page->findChildren<QCheckBox*>().size(), 2);

    card->SetInputWord(0, 0b101);  // inputs 0 and 2 on; input 1 (inverted) on as well
    card->SetOutputWord(0, 0b11);
    page->updateIOStatus();
    for (int r = 0; r < 3; ++r) EXPECT_TRUE(green(r)) << r;
    for (int r = 0; r < 2; ++r) EXPECT_TRUE(box(r)->isChecked()) << r;

    card->SetInputWord(0, 0b010);
    card->SetOutputWord(0, 0);
    page->updateIOStatus();
    for (int r = 0; r < 3; ++r) EXPECT_FALSE(green(r)) << r;
    for (int r = 0; r < 2; ++r) EXPECT_FALSE(box(r)->isChecked()) << r;
}

TEST_F(IOMapPageTest, LampIsARoundLabelOfHalfTheRowHeight) {
    QLabel label;
    page->setLED(&label, 0, 15);
    EXPECT_EQ(label.styleSheet(),
              "min-width: 15px;min-height: 15px;max-width: 15px;max-height: 15px;border-radius: 7px;"
              "border:1px solid black;background-color:rgb(255,0,0)");
    page->setLED(&label, 1, 15);
    EXPECT_TRUE(label.styleSheet().endsWith("background-color:rgb(0,255,0)"));
    EXPECT_TRUE(label.text().isEmpty());

    page->loadRecords();
    const int nSize = gpis->rowHeight(0) / 2;
    EXPECT_TRUE(lamp(0)->styleSheet().startsWith(QStringLiteral("min-width: %1px;").arg(nSize)));
}

TEST_F(IOMapPageTest, TickingABoxWritesTheOutput) {
    page->loadRecords();
    box(1)->click();
    EXPECT_EQ(card->OutputWord(0), 0b10u);
    box(1)->click();
    EXPECT_EQ(card->OutputWord(0), 0u);
    box(0)->setCheckState(Qt::PartiallyChecked);  // counts as on
    EXPECT_EQ(card->OutputWord(0), 0b01u);
}

TEST_F(IOMapPageTest, FailedWriteIsTracedAndTheBoxKeepsTheUsersState) {
    page->loadRecords();
    card->Script().SetResult("WriteOutputs", 7);
    box(0)->click();
    EXPECT_EQ(trace.count(orvtest::quoted("Fail to Set the Do Bit7")), 1);
    EXPECT_TRUE(box(0)->isChecked());
    EXPECT_EQ(card->OutputWord(0), 0u);
    page->updateIOStatus();  // the next refresh shows what the card holds
    EXPECT_FALSE(box(0)->isChecked());
}

// Showing a level never writes it: a failed read shows off and leaves a real output on.
TEST_F(IOMapPageTest, RefreshNeverWritesOutputs) {
    card->SetOutputWord(0, 0b11);
    page->loadRecords();
    ASSERT_TRUE(box(0)->isChecked());
    card->Script().SetResult("ReadOutputs", 5);
    page->updateIOStatus();
    EXPECT_FALSE(box(0)->isChecked());
    EXPECT_FALSE(box(1)->isChecked());
    EXPECT_EQ(calls("WriteOutputs"), 0u);
    EXPECT_EQ(card->OutputWord(0), 0b11u);
    EXPECT_TRUE(trace.lines().isEmpty());
}

TEST_F(IOMapPageTest, FailedInputReadShowsRed) {
    card->SetInputWord(0, 0b1);
    page->loadRecords();
    ASSERT_TRUE(green(0));
    card->Script().SetResult("ReadInputs", 3);
    page->updateIOStatus();
    EXPECT_FALSE(green(0));
}

TEST_F(IOMapPageTest, RefreshTicksReadOnlyWhileShown) {
    page->loadRecords();
    card->Journal()->Clear();
    ASSERT_TRUE(orvtest::tickRefresh(*page));
    EXPECT_EQ(card->Journal()->Calls().size(), 0u);

    page->show();
    card->SetInputWord(0, 0b100);
    ASSERT_TRUE(orvtest::tickRefresh(*page));
    EXPECT_EQ(calls("ReadInputs"), 3u);
    EXPECT_EQ(calls("ReadOutputs"), 2u);
    EXPECT_TRUE(green(2));

    page->hide();
    card->Journal()->Clear();
    ASSERT_TRUE(orvtest::tickRefresh(*page));
    EXPECT_EQ(card->Journal()->Calls().size(), 0u);
}

TEST(IOMapPageEmptyTest, NoPointsGiveEmptyTablesAndNoReads) {
    IOMapPage page({}, {}, {});
    page.loadRecords();
    page.updateIOStatus();
    EXPECT_EQ(page.findChild<QTableWidget*>("tableWidgetGpis")->rowCount(), 0);
    EXPECT_EQ(page.findChild<QTableWidget*>("tableWidgetGpos")->rowCount(), 0);
}

// Two inputs and two outputs of the simulated GTS card: bits 3 and 4 of its general words.
class IOMapPageGtsTest : public gtstest::GtsCardFixture {
protected:
    void SetUp() override {
        GtsCardFixture::SetUp();
        for (int k = 0; k < 2; ++k) {
            inputs[k].SetIOData(MakeBit("GTS输入", 3 + k, true, 0, 0));
            outputs[k].SetIOData(MakeBit("GTS输出", 3 + k, true, 0, 0));
        }
        page = std::make_unique<IOMapPage>(std::vector<CDigitInput*>{&inputs[0], &inputs[1]},
                                           std::vector<CDigitOutput*>{&outputs[0], &outputs[1]},
                                           std::vector<CAnalogOutput*>{});
        page->loadRecords();
        gpos = page->findChild<QTableWidget*>("tableWidgetGpos");
    }
    void TearDown() override { page.reset(); }

    QCheckBox* box(int nRow) const { return gpos->cellWidget(nRow, 5)->findChild<QCheckBox*>(); }

    CGTSDigitInput inputs[2];
    CGTSDigitOutput outputs[2];
    std::unique_ptr<IOMapPage> page;
    QTableWidget* gpos = nullptr;
};

TEST_F(IOMapPageGtsTest, LampsBoxesAndWritesOnTheCard) {
    gtssim::setInputs(0, 1u << 4);
    gtssim::setOutputs(0, 1u << 3);
    page->show();
    gtssim::journal().clear();
    ASSERT_TRUE(orvtest::tickRefresh(*page));
    EXPECT_EQ(gtssim::journal().count("GT_GetDi"), 2u);
    EXPECT_EQ(gtssim::journal().count("GT_GetDo"), 2u);
    auto* gpis = page->findChild<QTableWidget*>("tableWidgetGpis");
    EXPECT_TRUE(gpis->cellWidget(0, 5)->findChild<QLabel*>()->styleSheet().endsWith("rgb(255,0,0)"));
    EXPECT_TRUE(gpis->cellWidget(1, 5)->findChild<QLabel*>()->styleSheet().endsWith("rgb(0,255,0)"));
    EXPECT_TRUE(box(0)->isChecked());
    EXPECT_FALSE(box(1)->isChecked());

    box(1)->click();
    EXPECT_EQ(gtssim::outputs(0), (1u << 3) | (1u << 4));

    // A failed read shows the box off and leaves the card's output on.
    gtssim::faults().failNext("GT_GetDo", 2, 7);
    gtssim::journal().clear();
    page->updateIOStatus();
    EXPECT_FALSE(box(0)->isChecked());
    EXPECT_EQ(gtssim::journal().count("GT_SetDoBit") + gtssim::journal().count("GT_SetDo"), 0u);
    EXPECT_EQ(gtssim::outputs(0), (1u << 3) | (1u << 4));

    page->hide();
    gtssim::journal().clear();
    ASSERT_TRUE(orvtest::tickRefresh(*page));
    EXPECT_EQ(gtssim::journal().count(), 0u);
}

}  // namespace
}  // namespace uitest
