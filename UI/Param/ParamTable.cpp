/*
 * Gives the parameter pages their label lookup, value formatting, shared row lists and cell
 * locking. A page builds a LabelIndex from its form's labels; fillRows then finds each listed
 * field's row there, formats the value with textOf and places it through setValueItem. Labels and
 * field names both pass through nameKey, so they meet on one folded key. The index is a snapshot:
 * its row numbers go stale once rows are inserted, removed or moved.
 */
#include "UI/Param/ParamTable.h"

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <algorithm>

namespace orvparam {

namespace {

// The field name a label gives, folded for a comparison without regard to case.
QString nameKey(const QString& strLabel) {
    // Only leading space characters are dropped; whatever follows the name stays part of the key.
    int nFirst = 0;
    while (nFirst < strLabel.size() && strLabel.at(nFirst) == QLatin1Char(' ')) ++nFirst;
    return strLabel.mid(nFirst).toCaseFolded();
}

// Draws a label without the empty lines at its end.
class LabelDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Changes the drawn text alone, so lookups still see the item's full text; line breaks inside
    // a label are kept.
    QString displayText(const QVariant& value, const QLocale& locale) const override {
        QString strText = QStyledItemDelegate::displayText(value, locale);
        // The base has made every line feed a line separator.
        while (strText.endsWith(QChar::LineSeparator) || strText.endsWith(QLatin1Char('\n'))) strText.chop(1);
        return strText;
    }
};

}  // namespace

bool labelNames(const QString& strLabel, const char* pszName) {
    return nameKey(strLabel) == nameKey(QLatin1String(pszName));
}

LabelIndex::LabelIndex(const QTableWidget& table) {
    for (int nRow = 0; nRow < table.rowCount(); ++nRow) {
        const QTableWidgetItem* pLabel = table.item(nRow, 0);
        if (pLabel == nullptr || pLabel->text().isEmpty()) continue;
        const QString strKey = nameKey(pLabel->text());
        // The first row wins when two labels fold to the same key; a later duplicate is never
        // filled.
        if (!m_rows.contains(strKey)) m_rows.insert(strKey, nRow);
    }
}

std::optional<int> LabelIndex::rowOfName(const char* pszName) const {
    const auto it = m_rows.constFind(nameKey(QLatin1String(pszName)));
    if (it == m_rows.constEnd()) return std::nullopt;
    return *it;
}

QString textOf(const std::string& strValue) {
    return QString::fromUtf8(strValue.data(), static_cast<int>(strValue.size()));
}

QString textOf(int nValue) {
    return QString::number(nValue, 10);
}

QString textOf(double dValue) {
    // Six significant digits can round: 1234567.0 shows as 1.23457e+06, so the text may not give
    // back the stored value.
    return QString::number(dValue, 'g', 6);
}

const std::vector<FieldRow<AxisData>>& identityRows() {
    using R = AxisData;
    // Built once, on the first call. The order is free, since each row is found by label; rowOf
    // tries the misspelt name only after the proper one.
    static const std::vector<FieldRow<R>> rows = {
        {"Name", &R::Name},
        {"ID", &R::ID},
        {"CardType", &R::CardType},
        {"CardIndex", &R::CardIndex},
        {"AxisIndexInCard", &R::AxisIndexInCard, "AixsIndexInCard"},
    };
    return rows;
}

const std::vector<FieldRow<ControlAxisData>>& controlRows() {
    using R = ControlAxisData;
    // fillRows reads these through the ControlAxisData base, so an entry added here shows on servo
    // and stepper pages alike, wherever the form has its label.
    static const std::vector<FieldRow<R>> rows = {
        {"NegativeLimitSwitch", &R::NegativeLimitSwitch},
        {"NegLimSwIndex", &R::NegLimSwIndex},
        {"NegLimSwLevel", &R::NegLimSwLevel},
        {"PositiveLimitSwitch", &R::PositiveLimitSwitch},
        {"PosLimSwIndex", &R::PosLimSwIndex},
        {"PosLimSwLevel", &R::PosLimSwLevel},
        {"AbortAtHWLimit", &R::AbortAtHWLimit},
        {"HighVoltageMode", &R::HighVoltageMode},
        {"PosScaleFactor", &R::PosScaleFactor},
        {"UPHEnhance", &R::UPHEnhance},
        {"PositionTolerance", &R::PositionTolerance},
        {"HomeSwitch", &R::HomeSwitch},
        {"HomeSwitchIndex", &R::HomeSwitchIndex},
        {"HomeSwitchLevel", &R::HomeSwitchLevel},
        {"IndexPulse", &R::IndexPulse},
        {"IndexPulseIndex", &R::IndexPulseIndex},
        {"HomingProcId", &R::HomingProcId},
        {"HomingDir1", &R::HomingDir1},
        {"HomingDir2", &R::HomingDir2},
        {"HomingVel1", &R::HomingVel1},
        {"HomingVel2", &R::HomingVel2},
        {"HomingAccel", &R::HomingAccel},
        {"HomingDecel", &R::HomingDecel},
        {"HomePosition", &R::HomePosition},
        {"InitialPosition", &R::InitialPosition},
        {"NegCmdLimit", &R::NegCmdLimit},
        {"PosCmdLimit", &R::PosCmdLimit},
        {"MinimumVelocity", &R::MinimumVelocity},
        {"StopDeceleration", &R::StopDeceleration},
        {"FindLimitsProc", &R::FindLimitsProc},
        {"MaximumJerk", &R::MaximumJerk},
        {"MaximumAcceleration", &R::MaximumAcceleration},
        {"MaximumVelocity", &R::MaximumVelocity},
    };
    return rows;
}

void setValueItem(QTableWidget& table, int nRow, const QString& strText, CellEdit edit) {
    auto* pItem = new QTableWidgetItem(strText);
    if (edit == CellEdit::ReadOnly) pItem->setFlags(pItem->flags() & ~Qt::ItemIsEditable);
    // The table takes ownership of the item.
    table.setItem(nRow, 1, pItem);
}

void showLabelsWhole(QTableWidget& table) {
    // The table does not own a column delegate, so the parent given here is what frees it.
    table.setItemDelegateForColumn(0, new LabelDelegate(&table));
    // Must follow any call that sets the resize mode of all sections, as on the servo page, or
    // that call would override column 0.
    table.horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
}

void lockCells(QTableWidget& table, const std::vector<int>& vEditableRows) {
    // Changing the flags of an item already in a table emits itemChanged, so the servo page locks
    // its cells before connecting its handler.
    const auto lock = [](QTableWidgetItem* pItem) { pItem->setFlags(pItem->flags() & ~Qt::ItemIsEditable); };
    for (int nRow = 0; nRow < table.rowCount(); ++nRow) {
        // Comes before the skip below, so the labels of editable rows are locked too.
        if (QTableWidgetItem* pLabel = table.item(nRow, 0)) lock(pLabel);
        if (std::find(vEditableRows.begin(), vEditableRows.end(), nRow) != vEditableRows.end()) continue;
        if (QTableWidgetItem* pValue = table.item(nRow, 1)) {
            lock(pValue);
        } else {
            setValueItem(table, nRow, QString(), CellEdit::ReadOnly);
        }
    }
}

}  // namespace orvparam
