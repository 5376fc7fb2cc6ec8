#pragma once

#include <QString>

#include <string>
#include <variant>
#include <vector>

#include "DB/AxisData.h"

class QTableWidget;

// The two-column table that every parameter page shows: labels of the form in column 0, the
// values of the axis's own record in column 1, one row per field.
namespace orvparam {

// A row whose value cell shows one field of a record of type R.
template <class R>
struct FieldRow {
    int nRow;
    std::variant<std::string R::*, int R::*, double R::*> field;
};

// Cell texts: names as UTF-8, whole numbers in base 10, doubles with six significant digits.
QString textOf(const std::string& strValue);
QString textOf(int nValue);
QString textOf(double dValue);

template <class R>
QString fieldText(const R& record, const FieldRow<R>& row) {
    return std::visit([&](auto pField) { return textOf(record.*pField); }, row.field);
}

// The rows that servo and stepper pages share: identity, limit switches, scale, homing and the
// motion limits (rows 0 to 74).
const std::vector<FieldRow<ControlAxisData>>& controlRows();

// Puts a new item with strText into column 1 of nRow (an item standing there is deleted).
void setValueItem(QTableWidget& table, int nRow, const QString& strText, bool bEditable);
// Makes the labels and the value cells of the rows from nFirstLockedRow on read-only; an empty
// value cell gets an empty read-only item, so it cannot be filled in either.
void lockCells(QTableWidget& table, int nFirstLockedRow);

}  // namespace orvparam
