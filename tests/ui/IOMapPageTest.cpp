// The digital IO window on fake points: rows, lamps, boxes, writes and the refresh.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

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

// Drives an IO page over fake or simulated digital points and compares what its two tables show
// with the levels set on the card. Each fixture builds the points, hands raw pointers to the page
// and finds the tables by object name; loadRecords then creates the rows, which the lamp and box
// helpers need. From there a test sets card words, refreshes through updateIOStatus or a timer
// tick, and reads lamp pixels and check states back. In the other direction it clicks a box and
// reads the card's output word. The call journals show that refreshing reads the points without
// writing any, and that a hidden page reads nothing.
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);

// What the user sees of a lamp: its middle pixel, as the label draws itself.
QColor lampColour(QLabel* pLamp) {
    // grab renders the label even while its window is hidden, so lamps can be checked without
    // showing the page. For a 17 px lamp the middle is 17 / 2 = 8, well inside the border.
    const QImage image = pLamp->grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// The defaults suit the fake card; a test overrides card type or index where the value itself
// matters, as the second input and the GTS points do.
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
        // Only the second input differs in level sense and card type, so row 1 can reveal a
        // mixed-up column or a lost inversion. Having ReverseBit false, it reads as on while its
        // raw bit is 0.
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
        // The page gets plain pointers while the fixture keeps ownership, so the points have to
        // outlive the page.
        std::vector<CDigitInput*> vecIn;
        for (auto& p : inputs) vecIn.push_back(p.get());
        std::vector<CDigitOutput*> vecOut;
        for (auto& p : outputs) vecOut.push_back(p.get());
        page = std::make_unique<IOMapPage>(vecIn, vecOut, std::vector<CAnalogOutput*>{});
        // The tables belong to the page, so these pointers are valid only as long as it lives.
        gpis = page->findChild<QTableWidget*>("tableWidgetGpis");
        gpos = page->findChild<QTableWidget*>("tableWidgetGpos");
        ASSERT_TRUE(gpis && gpos);
    }

    // A cell without a label yields a marker text, so a comparison fails with a readable message
    // instead of dereferencing null.
    QString text(QTableWidget* pTable, int nRow, int nCol) const {
        auto* pLabel = qobject_cast<QLabel*>(pTable->cellWidget(nRow, nCol));
        return pLabel ? pLabel->text() : QStringLiteral("<no label>");
    }
    // The lamp sits inside a container widget in column 5, hence the second lookup. Call this only
    // after loadRecords: before the fill there is no cell widget and the chain would dereference
    // null.
    QLabel* lamp(int nRow) const { return gpis->cellWidget(nRow, 5)->findChild<QLabel*>(); }
    QCheckBox* box(int nRow) const { return gpos->cellWidget(nRow, 5)->findChild<QCheckBox*>(); }
    QColor colour(int nRow) const { return lampColour(lamp(nRow)); }
    size_t calls(const char* pszPrefix) const { return card->Journal()->Count(pszPrefix); }

    // Declaration order matters: members are destroyed in reverse, so the page goes first, then
    // the trace capture, the points and at last the card.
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
    // Besides the label widget, the cell also holds a table item.
    EXPECT_NE(gpis->item(0, 0), nullptr);
}

// The facade fills on every show: one row per point, and every row follows its point.
TEST_F(IOMapPageTest, RepeatedFillsKeepOneLiveRowPerPoint) {
    for (int i = 0; i < 3; ++i) page->loadRecords();
    ASSERT_EQ(gpis->rowCount(), 3);
    ASSERT_EQ(gpos->rowCount(), 2);
    // Three fills that piled up their boxes would leave six here instead of two.
    EXPECT_EQ(page->findChildren<QCheckBox*>().size(), 2);

    card->SetInputWord(0, 0b101);  // inputs 0 and 2 on; input 1 (inverted) on as well
    card->SetOutputWord(0, 0b11);
    page->updateIOStatus();
    for (int r = 0; r < 3; ++r) EXPECT_EQ(colour(r), kGreen) << r;
    for (int r = 0; r < 2; ++r) EXPECT_TRUE(box(r)->isChecked()) << r;

    // The exact opposite of the word above: bits 0 and 2 go off, and the set bit 1 turns the
    // inverted input off too, so each lamp has to change.
    card->SetInputWord(0, 0b010);
    card->SetOutputWord(0, 0);
    page->updateIOStatus();
    for (int r = 0; r < 3; ++r) EXPECT_EQ(colour(r), kRed) << r;
    for (int r = 0; r < 2; ++r) EXPECT_FALSE(box(r)->isChecked()) << r;
}

// A 15 px lamp inside its one-pixel black border, rounded to a circle: red off, green on.
TEST_F(IOMapPageTest, LampIsARoundLabelOfHalfTheRowHeight) {
    // Starts with a text so that the check below proves setLED clears it.
    QLabel label(QStringLiteral("text"));
    page->setLED(&label, 0, 15);
    // 15 px of lamp plus a 1 px border on both sides makes 17, so pixels run from 0 to 16 with the
    // centre at 8.
    EXPECT_EQ(label.size(), QSize(17, 17));
    EXPECT_TRUE(label.text().isEmpty());
    const QImage image = label.grab().toImage();
    EXPECT_EQ(image.pixelColor(8, 8), kRed);
    EXPECT_EQ(image.pixelColor(0, 8), QColor(Qt::black));  // the border, left and right
    EXPECT_EQ(image.pixelColor(16, 8), QColor(Qt::black));
    for (QPoint corner : {QPoint(0, 0), QPoint(16, 0), QPoint(0, 16), QPoint(16, 16)}) {
        const QColor pixel = image.pixelColor(corner);  // round: the corners show what lies behind
        EXPECT_NE(pixel, kRed) << corner.x() << "," << corner.y();
        EXPECT_NE(pixel, QColor(Qt::black)) << corner.x() << "," << corner.y();
    }
    page->setLED(&label, 1, 15);
    EXPECT_EQ(lampColour(&label), kGreen);

    page->loadRecords();
    // Integer division: a 30 px row gives a 15 px lamp and a 17 px label.
    const int nSize = gpis->rowHeight(0) / 2;
    EXPECT_EQ(lamp(0)->size(), QSize(nSize + 2, nSize + 2));
}

// What a lamp of nSize shows: its own black border at both sides around its colour, so that an
// image drawn for another size (clipped, or short of the label's edge) shows as wrong.
void expectLampOfSize(QLabel* pLamp, int nSize, const QColor& colourWanted, int nRow) {
    ASSERT_EQ(pLamp->size(), QSize(nSize + 2, nSize + 2)) << "row " << nRow;
    const QImage image = pLamp->grab().toImage();
    const int nMid = image.height() / 2;
    EXPECT_EQ(image.pixelColor(0, nMid), QColor(Qt::black)) << "row " << nRow;
    EXPECT_EQ(image.pixelColor(image.width() - 1, nMid), QColor(Qt::black)) << "row " << nRow;
    EXPECT_EQ(image.pixelColor(image.width() / 2, nMid), colourWanted) << "row " << nRow;
}

// The lamps take half the first row's height at every refresh, not only when their row is
// added: rows grown or shrunk since show lamps of the new size, levels unchanged or not.
TEST_F(IOMapPageTest, LampsFollowANewRowHeightAtTheNextRefresh) {
    card->SetInputWord(0, 0b001);  // input 0 on; 1 (inverted) on; 2 off
    page->loadRecords();
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    const QColor wanted[] = {kGreen, kGreen, kRed};
    struct Case {
        int nHeight;
        int nSize;
    };
    for (const Case c : {Case{40, 20}, Case{25, 12}, Case{31, 15}}) {
        for (int r = 0; r < gpis->rowCount(); ++r) gpis->setRowHeight(r, c.nHeight);
        ASSERT_EQ(gpis->rowHeight(0), c.nHeight);
        page->updateIOStatus();
        for (int r = 0; r < 3; ++r) expectLampOfSize(lamp(r), c.nSize, wanted[r], r);
    }
    card->SetInputWord(0, 0b110);  // every level changes: 0 and 1 off, 2 on
    page->updateIOStatus();
    for (int r = 0; r < 3; ++r) expectLampOfSize(lamp(r), 15, r == 2 ? kGreen : kRed, r);
}

// The lamp and the box of a row stand whole and centred in the cell: the style's layout margins
// would leave them 12 px of a 30 px row.
TEST_F(IOMapPageTest, LampsAndBoxesKeepTheirSizeInTheRow) {
    page->loadRecords();
    page->show();
    // The cell layouts have to be applied before geometry means anything, so the test waits until
    // the window is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    for (QWidget* pWidget : {static_cast<QWidget*>(lamp(0)), static_cast<QWidget*>(box(0))}) {
        const QWidget* pCell = pWidget->parentWidget();
        EXPECT_GE(pWidget->height(), pWidget->sizeHint().height()) << pWidget->metaObject()->className();
        EXPECT_GE(pWidget->width(), pWidget->sizeHint().width()) << pWidget->metaObject()->className();
        EXPECT_TRUE(pCell->rect().contains(pWidget->geometry())) << pWidget->metaObject()->className();
        // One pixel of slack, because centres are whole pixels and an odd height in an even one
        // cannot match exactly.
        EXPECT_LE(std::abs(pWidget->geometry().center().y() - pCell->rect().center().y()), 1);
    }
}

TEST_F(IOMapPageTest, TickingABoxWritesTheOutput) {
    page->loadRecords();
    box(1)->click();
    // Row 1 drives bit 1, so the word becomes 0b10 and bit 0 stays untouched.
    EXPECT_EQ(card->OutputWord(0), 0b10u);
    box(1)->click();
    EXPECT_EQ(card->OutputWord(0), 0u);
    // Set directly, since clicking an ordinary two-state box never reaches the partial state.
    box(0)->setCheckState(Qt::PartiallyChecked);  // counts as on
    EXPECT_EQ(card->OutputWord(0), 0b01u);
}

TEST_F(IOMapPageTest, FailedWriteIsTracedAndTheBoxKeepsTheUsersState) {
    page->loadRecords();
    card->Script().SetResult("WriteOutputs", 7);
    box(0)->click();
    // The 7 at the end of the trace is the scripted result, not the bit: box 0 drives bit 0.
    EXPECT_EQ(trace.count(orvtest::quoted("Fail to Set the Do Bit7")), 1);
    EXPECT_TRUE(box(0)->isChecked());
    // The failed write left the card's word alone, so box and card disagree until the next
    // refresh.
    EXPECT_EQ(card->OutputWord(0), 0u);
    page->updateIOStatus();  // the next refresh shows what the card holds
    EXPECT_FALSE(box(0)->isChecked());
}

// Showing a level never writes it: a failed read shows off and leaves a real output on.
TEST_F(IOMapPageTest, RefreshNeverWritesOutputs) {
    card->SetOutputWord(0, 0b11);
    page->loadRecords();
    // The fill alone already shows the card's levels. Without this precondition the unchecked
    // boxes below would prove nothing.
    ASSERT_TRUE(box(0)->isChecked());
    card->Script().SetResult("ReadOutputs", 5);
    page->updateIOStatus();
    EXPECT_FALSE(box(0)->isChecked());
    EXPECT_FALSE(box(1)->isChecked());
    // The journal was not cleared, so this covers the fill as well as the refresh. A box that
    // wrote whenever its state changed would have switched both outputs off here.
    EXPECT_EQ(calls("WriteOutputs"), 0u);
    EXPECT_EQ(card->OutputWord(0), 0b11u);
    // Unlike a failed write, a failed read leaves no trace line.
    EXPECT_TRUE(trace.lines().isEmpty());
}

TEST_F(IOMapPageTest, FailedInputReadShowsRed) {
    card->SetInputWord(0, 0b1);
    page->loadRecords();
    // The lamp must be green first, or red after the failed read could simply be the old colour.
    ASSERT_EQ(colour(0), kGreen);
    card->Script().SetResult("ReadInputs", 3);
    page->updateIOStatus();
    EXPECT_EQ(colour(0), kRed);
}

TEST_F(IOMapPageTest, RefreshTicksReadOnlyWhileShown) {
    page->loadRecords();
    // The fill reads the points itself, so its calls are dropped before ticks are counted.
    card->Journal()->Clear();
    ASSERT_TRUE(orvtest::tickRefresh(*page));
    EXPECT_EQ(card->Journal()->Calls().size(), 0u);

    page->show();
    card->SetInputWord(0, 0b100);
    ASSERT_TRUE(orvtest::tickRefresh(*page));
    // One read per point: three inputs and two outputs. The journal was not cleared after show, so
    // showing the page adds no reads of its own.
    EXPECT_EQ(calls("ReadInputs"), 3u);
    EXPECT_EQ(calls("ReadOutputs"), 2u);
    EXPECT_EQ(colour(2), kGreen);

    page->hide();
    // Cleared after hiding, so that only calls made by the next tick can be counted.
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

// More rows than the window shows at its size: a row scrolled or resized into view shows the
// levels of the last refresh, and showing them writes nothing.
class IOMapPageManyRowsTest : public ::testing::Test {
protected:
    static constexpr int kRows = 40;

    void SetUp() override {
        std::vector<CDigitInput*> vecIn;
        std::vector<CDigitOutput*> vecOut;
        for (int i = 0; i < kRows; ++i) {
            inputs.push_back(std::make_unique<FakeDigitInput>(card));
            // The bits wrap at the 32-bit word: rows 32 to 39 share bits 0 to 7 with the first
            // rows, so row 35 follows bit 3.
            inputs.back()->SetIOData(MakeBit("输入", i % 32, true));
            outputs.push_back(std::make_unique<FakeDigitOutput>(card));
            outputs.back()->SetIOData(MakeBit("输出", i % 32, true));
            vecIn.push_back(inputs.back().get());
            vecOut.push_back(outputs.back().get());
        }
        page = std::make_unique<IOMapPage>(vecIn, vecOut, std::vector<CAnalogOutput*>{});
        gpis = page->findChild<QTableWidget*>("tableWidgetGpis");
        gpos = page->findChild<QTableWidget*>("tableWidgetGpos");
        page->loadRecords();
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        // At least one row of each table must start out of view, or scrolling and resizing would
        // bring nothing new to check.
        ASSERT_LT(lastRowInView(gpis), kRows - 1);
        ASSERT_LT(lastRowInView(gpos), kRows - 1);
    }

    static int lastRowInView(const QTableWidget* pTable) {
        // rowAt gives -1 when the rows end above the viewport's bottom pixel; then the table's
        // last row is in view.
        const int nRow = pTable->rowAt(pTable->viewport()->height() - 1);
        return nRow < 0 ? pTable->rowCount() - 1 : nRow;
    }
    QLabel* lamp(int nRow) const { return gpis->cellWidget(nRow, 5)->findChild<QLabel*>(); }
    QCheckBox* box(int nRow) const { return gpos->cellWidget(nRow, 5)->findChild<QCheckBox*>(); }
    void expectRowsShow(int nFirst, int nLast, const QColor& lampColourWanted, bool bChecked) {
        for (int r = nFirst; r <= nLast; ++r) {
            EXPECT_EQ(lampColour(lamp(r)), lampColourWanted) << r;
            EXPECT_EQ(box(r)->isChecked(), bChecked) << r;
        }
    }

    std::shared_ptr<FakeIOCard> card =
        std::make_shared<FakeIOCard>(std::make_shared<orv::fake::CallJournal>());
    std::vector<std::unique_ptr<FakeDigitInput>> inputs;
    std::vector<std::unique_ptr<FakeDigitOutput>> outputs;
    std::unique_ptr<IOMapPage> page;
    QTableWidget* gpis = nullptr;
    QTableWidget* gpos = nullptr;
};

TEST_F(IOMapPageManyRowsTest, RowsScrolledIntoViewShowTheLastLevels) {
    // The words change only after the fill, so the rows start off and the single refresh below has
    // to turn them on.
    card->SetInputWord(0, ~0u);
    card->SetOutputWord(0, ~0u);
    page->updateIOStatus();
    // The tables may show different numbers of rows; the smaller one limits the check to rows
    // visible in both.
    expectRowsShow(0, std::min(lastRowInView(gpis), lastRowInView(gpos)), kGreen, true);

    for (QTableWidget* pTable : {gpis, gpos})
        pTable->verticalScrollBar()->setValue(pTable->verticalScrollBar()->maximum());
    // Rows 37 to 39, on bits 5 to 7. No updateIOStatus call comes between scrolling and this
    // check.
    expectRowsShow(kRows - 3, kRows - 1, kGreen, true);
    EXPECT_EQ(card->Journal()->Count("WriteOutputs"), 0u);
}

TEST_F(IOMapPageManyRowsTest, RowsResizedIntoViewShowTheLastLevels) {
    card->SetInputWord(0, ~0u);
    card->SetOutputWord(0, ~0u);
    page->updateIOStatus();
    const int nShownBefore = std::min(lastRowInView(gpis), lastRowInView(gpos));

    page->resize(page->width(), 3000);
    // The new size may reach the table only through queued events, so up to three rounds are
    // processed, stopping once more rows are in view.
    for (int i = 0; i < 3 && lastRowInView(gpis) <= nShownBefore; ++i) QCoreApplication::processEvents();
    const int nShownAfter = std::min(lastRowInView(gpis), lastRowInView(gpos));
    // Without growth the range checked below would be empty and the test would pass without
    // looking at a row.
    ASSERT_GT(nShownAfter, nShownBefore);
    expectRowsShow(nShownBefore + 1, nShownAfter, kGreen, true);
    EXPECT_EQ(card->Journal()->Count("WriteOutputs"), 0u);
}

// A change of row height reaches the rows out of view too, once they come into view.
TEST_F(IOMapPageManyRowsTest, RowsScrolledIntoViewAfterARowHeightChangeShowTheNewSize) {
    card->SetInputWord(0, ~0u);
    page->updateIOStatus();
    for (int r = 0; r < kRows; ++r) gpis->setRowHeight(r, 40);
    page->updateIOStatus();
    for (int r = 0; r <= lastRowInView(gpis); ++r) expectLampOfSize(lamp(r), 20, kGreen, r);

    gpis->verticalScrollBar()->setValue(gpis->verticalScrollBar()->maximum());
    for (int r = kRows - 3; r < kRows; ++r) expectLampOfSize(lamp(r), 20, kGreen, r);
}

// Two inputs and two outputs of the simulated GTS card: bits 3 and 4 of its general words.
class IOMapPageGtsTest : public gtstest::GtsCardFixture {
protected:
    void SetUp() override {
        // The base fixture prepares the simulated card before points and page are set up on it.
        GtsCardFixture::SetUp();
        for (int k = 0; k < 2; ++k) {
            // Card index 0 replaces the helper's default of 1; rows 0 and 1 map to bits 3 and 4.
            inputs[k].SetIOData(MakeBit("GTS输入", 3 + k, true, 0, 0));
            outputs[k].SetIOData(MakeBit("GTS输出", 3 + k, true, 0, 0));
        }
        page = std::make_unique<IOMapPage>(std::vector<CDigitInput*>{&inputs[0], &inputs[1]},
                                           std::vector<CDigitOutput*>{&outputs[0], &outputs[1]},
                                           std::vector<CAnalogOutput*>{});
        page->loadRecords();
        gpos = page->findChild<QTableWidget*>("tableWidgetGpos");
    }
    // The page goes while the points it refers to still exist.
    void TearDown() override { page.reset(); }

    QCheckBox* box(int nRow) const { return gpos->cellWidget(nRow, 5)->findChild<QCheckBox*>(); }

    CGTSDigitInput inputs[2];
    CGTSDigitOutput outputs[2];
    std::unique_ptr<IOMapPage> page;
    QTableWidget* gpos = nullptr;
};

TEST_F(IOMapPageGtsTest, LampsBoxesAndWritesOnTheCard) {
    // Inputs and outputs get opposite patterns: input row 1 is on through bit 4, output row 0
    // through bit 3. Swapped tables or rows would show.
    gtssim::setInputs(0, 1u << 4);
    gtssim::setOutputs(0, 1u << 3);
    page->show();
    gtssim::journal().clear();
    ASSERT_TRUE(orvtest::tickRefresh(*page));
    EXPECT_EQ(gtssim::journal().count("GT_GetDi"), 2u);
    EXPECT_EQ(gtssim::journal().count("GT_GetDo"), 2u);
    auto* gpis = page->findChild<QTableWidget*>("tableWidgetGpis");
    EXPECT_EQ(lampColour(gpis->cellWidget(0, 5)->findChild<QLabel*>()), kRed);
    EXPECT_EQ(lampColour(gpis->cellWidget(1, 5)->findChild<QLabel*>()), kGreen);
    EXPECT_TRUE(box(0)->isChecked());
    EXPECT_FALSE(box(1)->isChecked());

    box(1)->click();
    // Ticking row 1 adds bit 4 and must keep bit 3: 8 | 16 = 24.
    EXPECT_EQ(gtssim::outputs(0), (1u << 3) | (1u << 4));

    // A failed read shows the box off and leaves the card's output on.
    gtssim::faults().failNext("GT_GetDo", 2, 7);
    // Drops the write made by the click, so the zero below speaks for the refresh alone.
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
