// The axis table on fake axes and on a GTS axis of the simulated card: rows, fills, and the test
// window each row opens.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>
#include <vector>

#include "UI/Diagnosis/AxesMapPage.h"
#include "UI/Diagnosis/AxisPage.h"
#include "tests/acs/AcsAxisFixture.h"
#include "tests/gts/GtsAxisFixture.h"
#include "tests/ui/AxisTestPageFixture.h"

namespace uitest {
namespace {

using orv::fake::FakeAxis;

// Looks the table up by object name, so renaming it in the form gives nullptr here and breaks the
// tests that use it.
QTableWidget* tableOf(AxesMapPage& page) {
    return page.findChild<QTableWidget*>("tableWidget");
}

// A missing cell or one that holds another widget gives a marker text, so the comparison fails
// with a readable message and no null pointer is used.
QString cellText(AxesMapPage& page, int nRow, int nCol) {
    auto* pLabel = qobject_cast<QLabel*>(tableOf(page)->cellWidget(nRow, nCol));
    return pLabel ? pLabel->text() : QStringLiteral("<no label>");
}

// Column 4 is the test column; nullptr when the cell holds no push button.
QPushButton* testButton(AxesMapPage& page, int nRow) {
    return qobject_cast<QPushButton*>(tableOf(page)->cellWidget(nRow, 4));
}

// Initialised fake servo axes, one per record.
class AxesMapPageTest : public ::testing::Test {
protected:
    // ASSERT_EQ leaves only this helper when Init fails: the failure is recorded, but the calling
    // test runs on. Add the axes before MakePage, which hands over the list as it stands at that
    // moment.
    void AddAxis(const char* pszName, int nCardType, int nCardIndex = 0, int nAxisIndex = 0) {
        // Held by pointer because Init receives the record's address, which must stay the same
        // while the vector grows.
        records.push_back(std::make_unique<ServoAxisData>(MakeUiServoRecord()));
        records.back()->Name = pszName;
        records.back()->CardType = nCardType;
        records.back()->CardIndex = nCardIndex;
        records.back()->AxisIndexInCard = nAxisIndex;
        axes.push_back(std::make_unique<FakeAxis>());
        ASSERT_EQ(axes.back()->Init(records.back().get(), nullptr), 0);
    }
    // The page gets raw pointers to axes the fixture owns. A page local to the test body is
    // destroyed before them.
    std::unique_ptr<AxesMapPage> MakePage() {
        std::vector<OrvAxis*> vecAxes;
        for (auto& pAxis : axes) vecAxes.push_back(pAxis.get());
        return std::make_unique<AxesMapPage>(vecAxes);
    }

    // Declared first, so the virtual clock is in place before an axis is built and goes away after
    // the last one.
    orv::ScopedVirtualClock clock;
    // Declared before the axes, so the records are destroyed after the axes that were initialised
    // with them.
    std::vector<std::unique_ptr<ServoAxisData>> records;
    std::vector<std::unique_ptr<FakeAxis>> axes;
};

// Checks the form alone: there are no axes and loadAxes is not called, so what is seen here comes
// from building the page.
TEST_F(AxesMapPageTest, FormIsAFixedTableOfFiveColumns) {
    auto page = MakePage();
    EXPECT_EQ(page->objectName(), "AxesMapPageClass");
    EXPECT_EQ(page->windowTitle(), "AxesMapPage");
    EXPECT_EQ(page->size(), QSize(687, 695));
    EXPECT_EQ(page->findChild<QGroupBox*>("groupBoxModuleName")->title(), "轴诊断");
    QTableWidget* pTable = tableOf(*page);
    const QStringList headers = {"轴名字", "卡类型", "卡号", "轴号", "轴测试"};
    ASSERT_EQ(pTable->columnCount(), 5);
    for (int c = 0; c < 5; ++c) EXPECT_EQ(pTable->horizontalHeaderItem(c)->text(), headers[c]);
    EXPECT_EQ(pTable->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(pTable->selectionMode(), QAbstractItemView::NoSelection);
    EXPECT_EQ(pTable->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(pTable->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_FALSE(pTable->horizontalHeader()->stretchLastSection());
}

// The bare form beside the table: a group box whose layout holds one empty table.
TEST(AxisPageTest, FormIsAGroupBoxAroundAnEmptyTable) {
    AxisPage page;
    EXPECT_EQ(page.objectName(), "AxisPage");
    EXPECT_EQ(page.windowTitle(), "Form");
    EXPECT_EQ(page.size(), QSize(400, 300));
    auto* pLayout = qobject_cast<QVBoxLayout*>(page.layout());
    ASSERT_NE(pLayout, nullptr);
    EXPECT_EQ(pLayout->objectName(), "verticalLayout");
    auto* pGroup = page.findChild<QGroupBox*>("AxisGroup");
    ASSERT_NE(pGroup, nullptr);
    // indexOf gives -1 for a widget outside the layout, so 0 shows that the group is in it and
    // comes first.
    EXPECT_EQ(pLayout->indexOf(pGroup), 0);
    EXPECT_EQ(pGroup->title(), "轴测试界面");
    ASSERT_NE(pGroup->layout(), nullptr);
    EXPECT_EQ(pGroup->layout()->objectName(), "verticalLayout_2");
    auto* pTable = pGroup->findChild<QTableWidget*>("AxisList");
    ASSERT_NE(pTable, nullptr);
    EXPECT_EQ(pGroup->layout()->indexOf(pTable), 0);
    EXPECT_EQ(pTable->columnCount(), 0);
    EXPECT_EQ(pTable->rowCount(), 0);
}

TEST_F(AxesMapPageTest, RowsShowTheRecordPerVendor) {
    struct Case {
        int nCardType;
        const char* pszText;
    };
    // Types 0 to 3 have a name; 4 and -1 lie just past either end and must fall back to "Unknown".
    const Case cases[] = {{0, "GTS"}, {1, "LeiSai"}, {2, "APS"}, {3, "ACS"}, {4, "Unknown"}, {-1, "Unknown"}};
    // Different offsets keep the number columns apart: type 3 gets card 13 and axis 23, type -1
    // gets card 9 and axis 19. A page that swapped the two columns would fail in each row.
    for (const Case& c : cases) AddAxis("轴", c.nCardType, c.nCardType + 10, c.nCardType + 20);
    auto page = MakePage();
    page->loadAxes();
    ASSERT_EQ(tableOf(*page)->rowCount(), 6);
    for (int r = 0; r < 6; ++r) {
        EXPECT_EQ(cellText(*page, r, 1), cases[r].pszText) << r;
        EXPECT_EQ(cellText(*page, r, 2), QString::number(cases[r].nCardType + 10)) << r;
        EXPECT_EQ(cellText(*page, r, 3), QString::number(cases[r].nCardType + 20)) << r;
        EXPECT_EQ(cellText(*page, r, 0), "轴");
        // The name cell has to carry a table item as well as the label widget read above.
        EXPECT_NE(tableOf(*page)->item(r, 0), nullptr);
        ASSERT_NE(testButton(*page, r), nullptr);
        EXPECT_EQ(testButton(*page, r)->text(), "Axis test");
    }
}

// The facade fills on every show: one row and one test window per axis, every call.
TEST_F(AxesMapPageTest, RepeatedFillsKeepOneRowAndOneTestWindowPerAxis) {
    AddAxis("X", 0);
    AddAxis("Y", 3);
    auto page = MakePage();
    // A fill that appended without clearing would end at six rows here, and one that built new
    // windows each time at six windows.
    for (int i = 0; i < 3; ++i) page->loadAxes();
    EXPECT_EQ(tableOf(*page)->rowCount(), 2);
    // findChildren searches the whole tree below the page, so windows left over from an earlier
    // fill would be counted too.
    EXPECT_EQ(page->findChildren<AxisTestPage*>().size(), 2);
    ASSERT_NE(page->getAxisTestPage("X"), nullptr);
    EXPECT_NE(page->getAxisTestPage("X"), page->getAxisTestPage("Y"));
    // An unknown name gives nullptr and does not create a window.
    EXPECT_EQ(page->getAxisTestPage("Z"), nullptr);
}

TEST_F(AxesMapPageTest, TestButtonShowsTheSameWindowAfterInitPage) {
    AddAxis("X", 0);
    auto page = MakePage();
    page->loadAxes();
    AxisTestPage* pTest = page->getAxisTestPage("X");
    ASSERT_NE(pTest, nullptr);
    EXPECT_FALSE(pTest->isVisible());  // created hidden
    // The window has the page as its parent, which makes Qt delete it with the page, yet it is a
    // top-level window of its own, as isWindow shows below.
    EXPECT_EQ(pTest->parentWidget(), page.get());
    EXPECT_TRUE(pTest->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(pTest->isWindow());

    auto* pMoveType = pTest->findChild<QComboBox*>("comboBoxMoveType");
    ASSERT_NE(pMoveType, nullptr);
    // The second round clicks while the window is already visible, so the reset has to happen on
    // each click and not just on the first show.
    for (int i = 0; i < 2; ++i) {
        // Moves the selection off 0 so that finding 0 after the click proves a reset; without this
        // the check would pass on an untouched box.
        pMoveType->setCurrentIndex(1);
        testButton(*page, 0)->click();
        EXPECT_TRUE(pTest->isVisible());
        EXPECT_EQ(pMoveType->currentIndex(), 0);  // initPage ran before the show
    }
    // Neither click may build another window.
    EXPECT_EQ(page->findChildren<AxisTestPage*>().size(), 1);
}

// Two axes may share a name. Each row keeps its own window, while the lookup by name reaches only
// the one of the first row.
TEST_F(AxesMapPageTest, SameNameGetsTwoRowsAndTheFirstWindowByName) {
    AddAxis("X", 0, 0, 0);
    AddAxis("X", 0, 0, 1);
    auto page = MakePage();
    page->loadAxes();
    ASSERT_EQ(tableOf(*page)->rowCount(), 2);
    const auto windows = page->findChildren<AxisTestPage*>();
    // Stops the test before the list is indexed if a window is missing.
    ASSERT_EQ(windows.size(), 2);
    testButton(*page, 1)->click();
    // The order of findChildren is not relied on: only the second row's button was clicked, so
    // whichever window is visible belongs to that row.
    AxisTestPage* pSecond = windows[0]->isVisible() ? windows[0] : windows[1];
    EXPECT_TRUE(pSecond->isVisible());
    EXPECT_NE(page->getAxisTestPage("X"), pSecond);
    // The window found by name was not the second row's; that it shows after this click ties it to
    // the first row.
    testButton(*page, 0)->click();
    EXPECT_TRUE(page->getAxisTestPage("X")->isVisible());
}

// With no axes the fill must leave no rows, and the lookup must cope with having no windows to
// search.
TEST_F(AxesMapPageTest, EmptyAxisListGivesHeaderOnly) {
    auto page = MakePage();
    page->loadAxes();
    EXPECT_EQ(tableOf(*page)->rowCount(), 0);
    EXPECT_EQ(page->getAxisTestPage(""), nullptr);
}

// A GTS axis of the simulated card: its record as the back-end keeps it, its window live.
class AxesMapPageGtsTest : public gtstest::GtsAxisTest {};

// Runs the table on an axis of the GTS back-end instead of a fake. Two fills in a row check that
// the rule of one row per axis holds here too.
TEST_F(AxesMapPageGtsTest, GtsAxisRowAndTestWindow) {
    AxesMapPage page({&axis});
    page.loadAxes();
    page.loadAxes();
    ASSERT_EQ(tableOf(page)->rowCount(), 1);
    EXPECT_EQ(cellText(page, 0, 0), "GX");
    EXPECT_EQ(cellText(page, 0, 1), "GTS");
    EXPECT_EQ(cellText(page, 0, 3), "2");
    // The click runs initPage against the simulated card, so the window is tested with live reads
    // and not only with record data.
    testButton(page, 0)->click();
    AxisTestPage* pTest = page.getAxisTestPage("GX");
    ASSERT_NE(pTest, nullptr);
    EXPECT_TRUE(pTest->isVisible());
    EXPECT_FALSE(orv::gtssim::journal().names().empty());  // initPage read the card
}

// An ACS axis of the simulated controller: the row of a controller axis, its window live.
class AxesMapPageAcsTest : public acstest::AcsAxisTest {};

// The ACS counterpart of the GTS test: name, vendor text, card and axis number come from the
// fixture's record, and the expected axis number is taken from the fixture's constant so the two
// cannot drift apart.
TEST_F(AxesMapPageAcsTest, AcsAxisRowAndTestWindow) {
    AxesMapPage page({&axis});
    page.loadAxes();
    ASSERT_EQ(tableOf(page)->rowCount(), 1);
    EXPECT_EQ(cellText(page, 0, 0), "AX");
    EXPECT_EQ(cellText(page, 0, 1), "ACS");
    EXPECT_EQ(cellText(page, 0, 2), "0");
    EXPECT_EQ(cellText(page, 0, 3), QString::number(acstest::kAxisNo));
    testButton(page, 0)->click();
    ASSERT_NE(page.getAxisTestPage("AX"), nullptr);
    EXPECT_TRUE(page.getAxisTestPage("AX")->isVisible());
    EXPECT_FALSE(orv::acssim::journal().names().empty());  // initPage read the controller
}

}  // namespace
}  // namespace uitest
