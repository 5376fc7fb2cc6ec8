// The stepper and forcer parameter pages: display only.

#include <QLineEdit>
#include <QPushButton>

#include "UI/Param/ForcerAxisParamPage.h"
#include "UI/Param/StepAxisParamPage.h"
#include "tests/ui/ParamFixture.h"

namespace paramtest {
namespace {

using ParamStepPageTest = ParamWindowTest;
using ParamForcerPageTest = ParamWindowTest;

// Finds the table by object name anywhere below the page. The result is null when no such child
// exists or it is no QTableWidget, so callers assert on it before use.
QTableWidget* tableOf(QWidget& page) {
    return page.findChild<QTableWidget*>(QStringLiteral("tableWidgetAxisPara"));
}

TEST_F(ParamStepPageTest, TableShowsTheLabelsAndTheRecordValues) {
    // The page stands alone here, without the window, and works on the raw pointer of an axis that
    // the fixture keeps.
    StepAxisParamPage page(axes[Stepper].get());
    QTableWidget* pTable = tableOf(page);
    ASSERT_NE(pTable, nullptr);
    EXPECT_EQ(page.size(), QSize(916, 848));
    ASSERT_EQ(pTable->rowCount(), 115);
    EXPECT_EQ(pTable->horizontalHeaderItem(0)->text(), QStringLiteral("名字"));
    EXPECT_EQ(pTable->horizontalHeaderItem(1)->text(), QStringLiteral("值"));
    for (int nRow = 0; nRow < 115; ++nRow) {
        EXPECT_TRUE(pTable->verticalHeaderItem(nRow)->text().isEmpty()) << nRow;
        EXPECT_TRUE(cell(pTable, nRow, 1).isEmpty()) << nRow;  // nothing before loadParams
    }
    const struct {
        int nRow;
        const char* pszLabel;
        bool bBold;
    } labels[] = {
        {4, "AixsIndexInCard", false},
        {5, "Advanced motion parameter", true},
        {27, "  DriveCardStatusBitMask\n", false},
        {77, "Step Config", true},
        {78, "  HoldCurrent", false},
        {81, "  ErrorCorrectionMode", false},
        {82, "", false},
        {114, "", false},
    };
    for (const auto& label : labels) {
        EXPECT_EQ(cell(pTable, label.nRow, 0), QString::fromUtf8(label.pszLabel)) << label.nRow;
        // Rows with a blank label, such as 82 and 114, may have no item at all, so the font is
        // checked only where there is one.
        if (const QTableWidgetItem* pItem = pTable->item(label.nRow, 0)) {
            EXPECT_EQ(pItem->font().bold(), label.bBold) << label.nRow;
        }
    }

    page.loadParams();
    // Only a sample of the filled rows, 11 of 41; the count below covers the rest.
    const std::map<int, QString> values = {
        {0, QStringLiteral("步进Y")},
        {1, "1"},
        {2, "2"},
        {3, "1"},
        {4, "3"},
        {42, "640.5"},
        {55, "-1"},
        {67, "1.23457e+06"},
        {78, "145.5"},
        {79, "146.5"},
        {80, "147.5"},
    };
    // Counts filled value cells over the whole table, so a value that appears in an unexpected
    // row, or goes missing from one not listed above, still changes the total.
    int nFilled = 0;
    for (int nRow = 0; nRow < 115; ++nRow) {
        nFilled += cell(pTable, nRow, 1).isEmpty() ? 0 : 1;
        const auto it = values.find(nRow);
        if (it != values.end()) {
            EXPECT_EQ(cell(pTable, nRow, 1), it->second) << nRow;
        }
    }
    EXPECT_EQ(nFilled, 41);
    // Rows whose label names a column that the page does not show.
    for (int nRow : {14, 43, 61, 70, 75, 81}) EXPECT_TRUE(cell(pTable, nRow, 1).isEmpty()) << nRow;

    // A second load shows the record as it is now.
    steppers[0].RunCurrent = 0.00001;
    // Row 79 held 146.5 after the first load. The new value is below 0.0001, so it appears in
    // exponent form as 1e-05.
    page.loadParams();
    EXPECT_EQ(cell(pTable, 79, 1), QStringLiteral("1e-05"));
}

// Nothing of a stepper record is applied or saved, so nothing can be edited or pressed.
TEST_F(ParamStepPageTest, PageIsReadOnly) {
    StepAxisParamPage page(axes[Stepper].get());
    page.loadParams();
    // Shown first, so that the double click below lands on a visible, laid-out cell.
    page.show();
    auto* pSave = page.findChild<QPushButton*>(QStringLiteral("pushButtonSave"));
    ASSERT_NE(pSave, nullptr);
    EXPECT_EQ(pSave->text(), QStringLiteral("save"));
    EXPECT_FALSE(pSave->isEnabled());

    QTableWidget* pTable = tableOf(page);
    ASSERT_NE(pTable, nullptr);
    EXPECT_EQ(pTable->editTriggers(), QAbstractItemView::NoEditTriggers);
    for (int nCol : {0, 1}) {
        QTableWidgetItem* pItem = pTable->item(0, nCol);
        // Two ways into an editor: the double click depends on the table's edit triggers, while
        // editItem ignores them and is stopped only if the cell itself cannot be edited.
        QTest::mouseDClick(pTable->viewport(), Qt::LeftButton, Qt::NoModifier,
                           pTable->visualItemRect(pItem).center());
        pTable->editItem(pItem);
        // An item view makes its cell editors children of the viewport, and the default editor for
        // text is a QLineEdit, so finding none means that neither attempt opened one.
        EXPECT_EQ(pTable->viewport()->findChild<QLineEdit*>(), nullptr) << nCol;  // no editor opened
    }
    EXPECT_EQ(steppers[0].Name, "步进Y");
}

TEST_F(ParamForcerPageTest, EachLabelShowsItsOwnField) {
    // The reader fills WireClampForceCoefficient; the two margins are set on the record.
    forcers[0].OpenPositionMargin = -1;
    // The three fields hold different values (-1, 982 and 223.5), so two labels with swapped
    // fields would fail the checks below.
    forcers[0].ClosePositionMargin = 982;
    ForcerAxisParamPage page(axes[Forcer].get());
    QTableWidget* pTable = tableOf(page);
    ASSERT_NE(pTable, nullptr);
    EXPECT_EQ(page.size(), QSize(430, 866));
    ASSERT_EQ(pTable->rowCount(), 20);
    EXPECT_EQ(cell(pTable, 0, 0), QStringLiteral("  OpenPositionMargin"));
    // Labels are compared with their exact spaces: this one ends in a blank, the last one does
    // not.
    EXPECT_EQ(cell(pTable, 7, 0), QStringLiteral("  Overtravel_1 "));
    EXPECT_EQ(cell(pTable, 19, 0), QStringLiteral("  Overtravel_7"));
    for (int nRow = 0; nRow < 20; ++nRow) EXPECT_TRUE(pTable->verticalHeaderItem(nRow)->text().isEmpty());

    page.loadParams();
    EXPECT_EQ(cell(pTable, 0, 1), QStringLiteral("-1"));
    EXPECT_EQ(cell(pTable, 1, 1), QStringLiteral("982"));
    EXPECT_EQ(cell(pTable, 2, 1), QStringLiteral("223.5"));
    // No record holds the other seventeen: in particular not the name or the output scale, which
    // once landed beside these labels.
    for (int nRow = 3; nRow < 20; ++nRow) EXPECT_TRUE(cell(pTable, nRow, 1).isEmpty()) << nRow;

    // An edit stays in the table; a second load rewrites only its own cells.
    pTable->item(2, 1)->setText(QStringLiteral("7"));
    // Row 5 has no field behind it, so this text shows whether a load clears cells it does not
    // own. The table takes ownership of the item.
    pTable->setItem(5, 1, new QTableWidgetItem(QStringLiteral("typed")));
    EXPECT_EQ(forcers[0].WireClampForceCoefficient, 223.5);
    // A changed record proves that the reload replaces the typed 7. Six significant digits are
    // shown, so 1234567 becomes 1.23457e+06.
    forcers[0].WireClampForceCoefficient = 1234567.0;
    page.loadParams();
    EXPECT_EQ(cell(pTable, 2, 1), QStringLiteral("1.23457e+06"));
    EXPECT_EQ(cell(pTable, 5, 1), QStringLiteral("typed"));
}

TEST_F(ParamForcerPageTest, PageOfAnotherRecordKindStaysEmpty) {
    // Both pages get a servo axis, a kind neither of them displays; loading must leave their value
    // cells empty.
    ForcerAxisParamPage forcer(axes[X].get());
    forcer.loadParams();
    StepAxisParamPage stepper(axes[X].get());
    stepper.loadParams();
    // The casts give both pointers one type, which the braced list needs for its element type to
    // be deduced.
    for (QWidget* pPage : {static_cast<QWidget*>(&forcer), static_cast<QWidget*>(&stepper)}) {
        QTableWidget* pTable = tableOf(*pPage);
        ASSERT_NE(pTable, nullptr);
        for (int nRow = 0; nRow < pTable->rowCount(); ++nRow) EXPECT_TRUE(cell(pTable, nRow, 1).isEmpty());
    }
}

}  // namespace
}  // namespace paramtest
