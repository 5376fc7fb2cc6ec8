// The parameter pages place each value by its row's label, not by its row's number: a row added
// to a form moves no value beside a wrong label.

#include <QTableWidget>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "UI/Param/ForcerAxisParamPage.h"
#include "UI/Param/ServoAxisParamPage.h"
#include "UI/Param/StepAxisParamPage.h"
#include "tests/ui/ParamFixture.h"

namespace paramtest {
namespace {

const QString kAdded = QStringLiteral("  AddedRow");

using LabelledValues = std::vector<std::pair<QString, QString>>;

QTableWidget* tableOf(QWidget& page) {
    return page.findChild<QTableWidget*>(QStringLiteral("tableWidgetAxisPara"));
}

// (label, value) of every row, in row order.
LabelledValues labelledValues(const QTableWidget& table) {
    LabelledValues values;
    for (int nRow = 0; nRow < table.rowCount(); ++nRow) {
        const QTableWidgetItem* pLabel = table.item(nRow, 0);
        const QTableWidgetItem* pValue = table.item(nRow, 1);
        values.emplace_back(pLabel ? pLabel->text() : QString(), pValue ? pValue->text() : QString());
    }
    return values;
}

// A page with its fill, built twice: once as the form gives it, once with rows added to its table
// before the fill (at the top, inside the identity rows, in the middle and at the end).
struct PageCase {
    const char* pszWhat;
    std::function<std::unique_ptr<QWidget>()> fnBuild;
    std::function<void(QWidget&)> fnLoad;
};

template <class Page>
PageCase pageCase(const char* pszWhat, OrvAxis* pAxis) {
    return {pszWhat, [pAxis] { return std::make_unique<Page>(pAxis); },
            [](QWidget& page) { static_cast<Page&>(page).loadParams(); }};
}

void addRows(QTableWidget& table) {
    const int nMiddle = table.rowCount() / 2;
    for (const int nRow : {table.rowCount(), nMiddle, 2, 0}) {
        table.insertRow(nRow);
        table.setItem(nRow, 0, new QTableWidgetItem(kAdded));
    }
}

using ParamRowLabelTest = ParamWindowTest;

TEST_F(ParamRowLabelTest, AnAddedRowLeavesEveryValueBesideItsLabel) {
    const PageCase cases[] = {
        pageCase<ServoAxisParamPage>("servo", axes[X].get()),
        pageCase<StepAxisParamPage>("stepper", axes[Stepper].get()),
        pageCase<ForcerAxisParamPage>("forcer", axes[Forcer].get()),
    };
    for (const PageCase& c : cases) {
        const std::unique_ptr<QWidget> pPlain = c.fnBuild();
        c.fnLoad(*pPlain);
        const LabelledValues expected = labelledValues(*tableOf(*pPlain));

        const std::unique_ptr<QWidget> pAdded = c.fnBuild();
        QTableWidget& table = *tableOf(*pAdded);
        addRows(table);
        c.fnLoad(*pAdded);
        LabelledValues shown = labelledValues(table);
        ASSERT_EQ(shown.size(), expected.size() + 4) << c.pszWhat;
        int nAdded = 0;
        for (auto it = shown.begin(); it != shown.end();) {
            if (it->first != kAdded) {
                ++it;
                continue;
            }
            EXPECT_TRUE(it->second.isEmpty()) << c.pszWhat << ": an added row got a value";
            it = shown.erase(it);
            ++nAdded;
        }
        EXPECT_EQ(nAdded, 4) << c.pszWhat;
        EXPECT_EQ(shown, expected) << c.pszWhat;
    }
}

// The servo page's identity edits find their field by the label too, also when a refused edit
// puts the record's value back.
TEST_F(ParamRowLabelTest, ServoIdentityEditsFollowTheirLabels) {
    ServoAxisParamPage page(axes[X].get());
    QTableWidget& table = *tableOf(page);
    addRows(table);
    page.loadParams();
    const auto rowOf = [&table](const char* pszLabel) {
        const auto found = table.findItems(QLatin1String(pszLabel), Qt::MatchExactly);
        return found.isEmpty() ? -1 : found.first()->row();
    };
    const int nIdRow = rowOf("ID");
    const int nCardRow = rowOf("CardIndex");
    ASSERT_EQ(nIdRow, 2) << "below the row added at the top";
    ASSERT_EQ(nCardRow, 5) << "below the row added inside the identity rows";

    table.item(nIdRow, 1)->setText(QStringLiteral("abc"));
    EXPECT_EQ(trace.count(QStringLiteral("Invalid Parameter Value")), 1);
    EXPECT_EQ(table.item(nIdRow, 1)->text(), QStringLiteral("1")) << "the ID shown again";
    table.item(nCardRow, 1)->setText(QStringLiteral("7"));
    EXPECT_EQ(servos[X].CardIndex, 7);
    EXPECT_EQ(servos[X].ID, 1);
}

}  // namespace
}  // namespace paramtest
