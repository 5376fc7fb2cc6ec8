// The parameter window: the module tree, the page area and the pages it keeps per axis.

#include <QPointer>

#include "UI/Param/ForcerAxisParamPage.h"
#include "UI/Param/ServoAxisParamPage.h"
#include "UI/Param/StepAxisParamPage.h"
#include "tests/ui/ParamFixture.h"

namespace paramtest {
namespace {

// Module: text, then the names of its axis rows.
struct ModuleRows {
    QString strModule;
    QStringList axisNames;
};

std::vector<ModuleRows> treeRows(const QTreeWidget* pTree) {
    std::vector<ModuleRows> rows;
    for (int i = 0; i < pTree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* pModule = pTree->topLevelItem(i);
        ModuleRows module{pModule->text(0), {}};
        for (int k = 0; k < pModule->childCount(); ++k) module.axisNames << pModule->child(k)->text(0);
        rows.push_back(module);
    }
    return rows;
}

void expectTree(const QTreeWidget* pTree, const std::vector<ModuleRows>& expected) {
    const auto rows = treeRows(pTree);
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].strModule, expected[i].strModule) << i;
        EXPECT_EQ(rows[i].axisNames, expected[i].axisNames) << i;
    }
}

// Modules by ascending ID (3, 7, 10; -1 is none), axes in list order: servo, stepper, forcer.
const std::vector<ModuleRows> kTree = {
    {QStringLiteral("上料模块"), {QStringLiteral("Y2"), QStringLiteral("压力头")}},
    {QStringLiteral("Empty"), {}},
    {QStringLiteral("Zeta"), {QStringLiteral("X轴"), QStringLiteral("Y轴"), QStringLiteral("步进Y")}},
};

TEST_F(ParamWindowTest, FormHasTheTreeBesideAnEmptyPageArea) {
    window = std::make_unique<AxesParamPage>(axisList());
    EXPECT_EQ(window->objectName(), QStringLiteral("AxesParamPage"));
    EXPECT_EQ(window->size(), QSize(817, 654));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Form"));
    ASSERT_NE(tree(), nullptr);
    EXPECT_EQ(tree()->columnCount(), 1);
    EXPECT_TRUE(tree()->isHeaderHidden());
    auto* pScroll = window->findChild<QScrollArea*>(QStringLiteral("scrollArea"));
    ASSERT_NE(pScroll, nullptr);
    EXPECT_TRUE(pScroll->widgetResizable());
    EXPECT_EQ(pScroll->widget(), pageArea());

    // Nothing is read or built before the first load.
    EXPECT_EQ(tree()->topLevelItemCount(), 0);
    EXPECT_TRUE(shownPages().isEmpty());
    EXPECT_TRUE(window->findChildren<ServoAxisParamPage*>().isEmpty());
}

TEST_F(ParamWindowTest, TreeListsModulesByIdWithTheirAxes) {
    openWindow();
    expectTree(tree(), kTree);

    const QTreeWidgetItem* pX = rowOf(QStringLiteral("X轴"));
    ASSERT_NE(pX, nullptr);
    EXPECT_EQ(pX->data(0, Qt::UserRole).toInt(), 1);
    EXPECT_EQ(pX->data(0, Qt::UserRole + 1).toInt(), 0);
    EXPECT_EQ(rowOf(QStringLiteral("步进Y"))->data(0, Qt::UserRole + 1).toInt(), 2);
    EXPECT_EQ(rowOf(QStringLiteral("压力头"))->data(0, Qt::UserRole + 1).toInt(), 1);

    // One hidden page per listed axis, a child of the window outside the page area.
    EXPECT_EQ(window->findChildren<ServoAxisParamPage*>().size(), 3);
    EXPECT_EQ(window->findChildren<StepAxisParamPage*>().size(), 1);
    EXPECT_EQ(window->findChildren<ForcerAxisParamPage*>().size(), 1);
    for (QWidget* pPage : window->findChildren<ServoAxisParamPage*>()) {
        EXPECT_EQ(pPage->parentWidget(), window.get());
        EXPECT_TRUE(pPage->isHidden());
    }
    EXPECT_TRUE(shownPages().isEmpty());
}

TEST_F(ParamWindowTest, ClickShowsTheAxisPageAndAModuleRowEmptiesTheArea) {
    openWindow();
    QTableWidget* pTable = showAxis(QStringLiteral("X轴"));
    ASSERT_NE(pTable, nullptr);
    EXPECT_EQ(cell(pTable, 0, 1), QStringLiteral("X轴"));
    QWidget* pPage = shownPages().first();
    EXPECT_TRUE(pPage->isVisible());

    // Text typed into the page survives switching away and back.
    pTable->item(0, 1)->setText(QStringLiteral("X轴 新"));
    click(tree()->topLevelItem(2));
    EXPECT_TRUE(shownPages().isEmpty());
    EXPECT_EQ(pPage->parentWidget(), window.get());
    EXPECT_TRUE(pPage->isHidden());

    ASSERT_EQ(showAxis(QStringLiteral("X轴")), pTable);
    EXPECT_EQ(cell(pTable, 0, 1), QStringLiteral("X轴 新"));
    // A second click on the same row shows the page once.
    click(rowOf(QStringLiteral("X轴")));
    EXPECT_EQ(shownPages().size(), 1);
    // Moving the current row, as the keyboard does, is no click.
    tree()->setCurrentItem(rowOf(QStringLiteral("Y轴")));
    ASSERT_EQ(shownPages().size(), 1);
    EXPECT_EQ(shownPages().first(), pPage);

    // Stepper and forcer rows show their own kind of page.
    click(rowOf(QStringLiteral("步进Y")));
    ASSERT_EQ(shownPages().size(), 1);
    EXPECT_NE(qobject_cast<StepAxisParamPage*>(shownPages().first()), nullptr);
    click(rowOf(QStringLiteral("压力头")));
    ASSERT_EQ(shownPages().size(), 1);
    EXPECT_NE(qobject_cast<ForcerAxisParamPage*>(shownPages().first()), nullptr);
    // No row, as a host may pass it: the area empties as for a module row.
    window->onTreeItemClicked(nullptr);
    EXPECT_TRUE(shownPages().isEmpty());
}

TEST_F(ParamWindowTest, AxisOfAnotherKindIsListedWithoutAPage) {
    servos[Lost].ModuleType = 7;
    servos[Lost].AxisType = 5;
    // An axis whose Init never bound a record is left out.
    orv::fake::FakeAxis unbound;
    std::vector<OrvAxis*> list = axisList();
    list.insert(list.begin(), &unbound);
    window = std::make_unique<AxesParamPage>(list);
    window->showNormal();
    window->loadAxes();
    tree()->expandAll();
    QTreeWidgetItem* pLost = rowOf(QStringLiteral("Lost"));
    ASSERT_NE(pLost, nullptr);
    EXPECT_EQ(pLost->parent(), tree()->topLevelItem(1));
    showAxis(QStringLiteral("X轴"));
    click(pLost);
    EXPECT_TRUE(shownPages().isEmpty());
    EXPECT_EQ(window->findChildren<ServoAxisParamPage*>().size(), 3);
    window.reset();  // before the unbound axis
}

TEST_F(ParamWindowTest, RepeatedLoadsAddOnlyWhatIsNew) {
    openWindow();
    QTableWidget* pTable = showAxis(QStringLiteral("Y轴"));
    ASSERT_NE(pTable, nullptr);
    window->loadAxes();
    window->loadAxes();
    expectTree(tree(), kTree);
    EXPECT_EQ(window->findChildren<ServoAxisParamPage*>().size(), 3);
    EXPECT_EQ(showAxis(QStringLiteral("Y轴")), pTable);

    // A module that appeared in the file meanwhile takes its place by ID, with its axes.
    orvtest::createDatabase(cfgtest::kAxisDb,
                            "INSERT INTO ModuleTypes (ID, ModuleName) VALUES (5, '新模块');");
    servos[Lost].ModuleType = 5;
    window->loadAxes();
    ASSERT_EQ(tree()->topLevelItemCount(), 4);
    EXPECT_EQ(tree()->topLevelItem(1)->text(0), QStringLiteral("新模块"));
    ASSERT_EQ(tree()->topLevelItem(1)->childCount(), 1);
    EXPECT_EQ(tree()->topLevelItem(1)->child(0)->text(0), QStringLiteral("Lost"));
    EXPECT_EQ(window->findChildren<ServoAxisParamPage*>().size(), 4);
}

// Pages are kept per axis: records that share an ID still show their own values.
TEST_F(ParamWindowTest, AxesSharingAnIdEachShowTheirOwnPage) {
    openWindow();
    const struct {
        const char* pszName;
        int nValueRow;  // a row whose value tells the records apart
        const char* pszValue;
    } cases[] = {
        {"Y轴", 83, "7.5"},                                                   // Kp
        {"Y2", 83, "8.5"},      {"X轴", 83, "49.5"}, {"步进Y", 78, "145.5"},  // HoldCurrent
        {"压力头", 2, "223.5"},                                               // WireClampForceCoefficient
    };
    for (const auto& c : cases) {
        QTableWidget* pTable = showAxis(QString::fromUtf8(c.pszName));
        ASSERT_NE(pTable, nullptr) << c.pszName;
        EXPECT_EQ(cell(pTable, c.nValueRow, 1), QLatin1String(c.pszValue)) << c.pszName;
    }
}

TEST_F(ParamWindowTest, NoModulesGiveAnEmptyTreeAndNoPages) {
    orvtest::createDatabase(cfgtest::kAxisDb, "DROP TABLE ModuleTypes;");
    openWindow();
    EXPECT_EQ(tree()->topLevelItemCount(), 0);
    EXPECT_TRUE(window->findChildren<ServoAxisParamPage*>().isEmpty());
}

TEST_F(ParamWindowTest, PagesGoWithTheWindowShownOrNot) {
    openWindow();
    showAxis(QStringLiteral("X轴"));
    showAxis(QStringLiteral("Y轴"));  // X's page is detached again
    QList<QPointer<QWidget>> pages;
    for (QWidget* pPage : window->findChildren<ServoAxisParamPage*>()) pages << pPage;
    for (QWidget* pPage : window->findChildren<StepAxisParamPage*>()) pages << pPage;
    ASSERT_EQ(pages.size(), 4);
    window.reset();
    for (const auto& pPage : pages) EXPECT_TRUE(pPage.isNull());
}

}  // namespace
}  // namespace paramtest
