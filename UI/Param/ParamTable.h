#pragma once

#include <QHash>
#include <QString>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "DB/AxisData.h"

class QTableWidget;

// The two-column table that every parameter page shows: labels of the form in column 0, the
// values of the axis's own record in column 1, one row per field.
//
// A value finds its row by the row's label, never by the row's number, so that a row added to
// a form moves no value beside a wrong label: a row's field is the one whose name is the label
// without its leading blanks, compared without regard to case ("  ka" shows Ka).
namespace orvparam {

// A field of a record of type R and the name its row's label gives.
template <class R>
struct FieldRow {
    const char* pszName;
    std::variant<std::string R::*, int R::*, double R::*> field;
    // The label of a form that misspells the name (the stepper form's "AixsIndexInCard").
    const char* pszMisspelt = nullptr;
};

// True when strLabel names the field pszName.
bool labelNames(const QString& strLabel, const char* pszName);

template <class R>
bool labelNames(const QString& strLabel, const FieldRow<R>& row) {
    return labelNames(strLabel, row.pszName) || (row.pszMisspelt && labelNames(strLabel, row.pszMisspelt));
}

// The rows of a table by their labels, as the table stands when it is built.
class LabelIndex {
public:
    explicit LabelIndex(const QTableWidget& table);

    template <class R>
    std::optional<int> rowOf(const FieldRow<R>& row) const {
        if (const auto nRow = rowOfName(row.pszName)) return nRow;
        return row.pszMisspelt ? rowOfName(row.pszMisspelt) : std::nullopt;
    }
    // The rows of those of rows that the table has.
    template <class R>
    std::vector<int> rowsOf(const std::vector<FieldRow<R>>& rows) const {
        std::vector<int> vRows;
        for (const auto& row : rows) {
            if (const auto nRow = rowOf(row)) vRows.push_back(*nRow);
        }
        return vRows;
    }

private:
    std::optional<int> rowOfName(const char* pszName) const;

    QHash<QString, int> m_rows;  // a label's field name, folded, to its first row
};

// Cell texts: names as UTF-8, whole numbers in base 10, doubles with six significant digits.
QString textOf(const std::string& strValue);
QString textOf(int nValue);
QString textOf(double dValue);

template <class R>
QString fieldText(const R& record, const FieldRow<R>& row) {
    return std::visit([&](auto pField) { return textOf(record.*pField); }, row.field);
}

// The five identity rows, which the servo page lets the user edit: name, ID, card type, card
// number and axis number on the card.
const std::vector<FieldRow<AxisData>>& identityRows();
// The other rows that servo and stepper pages share: limit switches, scale, homing and the
// motion limits.
const std::vector<FieldRow<ControlAxisData>>& controlRows();

enum class CellEdit { ReadOnly, Editable };

// Puts a new item with strText into column 1 of nRow (an item standing there is deleted).
void setValueItem(QTableWidget& table, int nRow, const QString& strText, CellEdit edit);

// Shows each of rows that has a labelled row in the table; a row whose label names no field
// keeps its cell. Record is R or a record derived from it.
template <class R, class Record>
void fillRows(QTableWidget& table, const LabelIndex& labels, const Record& record,
              const std::vector<FieldRow<R>>& rows, CellEdit edit) {
    const R& fields = record;
    for (const auto& row : rows) {
        if (const auto nRow = labels.rowOf(row)) setValueItem(table, *nRow, fieldText(fields, row), edit);
    }
}

// Shows every label of column 0 whole: the column as wide as its widest label (the header's
// text included), whatever the font, and a label that ends in a line feed drawn without the empty
// line after it, which the row has no height for (the item view would cut the label short to one
// elided line). The labels' texts stay as they are; the value column keeps its own resize mode.
void showLabelsWhole(QTableWidget& table);

// Makes every label and every value cell read-only, except the value cells of vEditableRows;
// an empty read-only value cell gets an empty read-only item, so it cannot be filled in either.
void lockCells(QTableWidget& table, const std::vector<int>& vEditableRows);

}  // namespace orvparam
