#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "DB/AxisData.h"

class OrvAxis;
class QTableWidgetItem;

namespace Ui {
class ServoAxisParamPage;
}

// Parameter page of one servo axis: the axis's own record as a name/value table. The five
// identity rows (name, ID, card type, card number, axis number on the card) can be edited, and
// an accepted edit reaches the record at once; every other cell is read-only. "save" writes the
// whole record into the stored row the axis was loaded from (or last saved to).
//
// Edits are checked first: a number that is not a whole 32-bit value, an ID that another servo
// axis of the same head type holds, or an address change (card type, card, axis) while the axis
// is servo-on is refused with the trace "Invalid Parameter Value" and the cell shows the
// record's value again.
class ServoAxisParamPage : public QWidget {
    Q_OBJECT

public:
    // True when a servo axis other than this page's holds (nId, nHeadType), as its ID or as the
    // key of its stored row. The parameter window sets it; without one no ID counts as taken.
    using IdTakenCheck = std::function<bool(int nId, int nHeadType)>;

    // axis: not owned; its record must be a ServoAxisData (else the page stays empty).
    ServoAxisParamPage(OrvAxis* axis, QWidget* parent = nullptr);
    ~ServoAxisParamPage() override;

    // Fills the value column from the record's current values (not through the edit check).
    void loadParams();
    // For an axis about to be released: lets go of the axis and its record. The page stays,
    // disabled, showing the last values; nothing reads or writes the record any more.
    void detach();
    // Applies one value to the record by its row label; false when the edit is refused. Labels
    // other than the five identity names change nothing.
    bool setParam(const QString& strName, const QString& strValue);
    // Writes the record into its stored row; true when a row changed, and the key then follows
    // the saved ID. A failure of the database layer passes to the caller.
    bool saveParams();

    void setIdTakenCheck(IdTakenCheck fnCheck) { m_fnIdTaken = std::move(fnCheck); }
    // Key (ID, HeadType) of the stored row that the next save writes.
    int storedId() const { return m_nKeyId; }
    int storedHeadType() const { return m_nKeyHeadType; }

private:
    void onItemChanged(QTableWidgetItem* pItem);
    void onSave();
    // The record is read and written under the axis's state lock (AxisRecordAccess.h): pool tasks
    // read the name, and the setters write the limits, while the page shows them.
    std::optional<ServoAxisData> currentRecord() const;
    void writeIdentity(const std::function<void(AxisData&)>& fnWrite);
    // Shows the record's value in the cell of an identity row again, without an edit check.
    void restoreCell(int nRow);

    std::unique_ptr<Ui::ServoAxisParamPage> ui;
    OrvAxis* m_pAxis;
    int m_nKeyId = 0;
    int m_nKeyHeadType = 0;
    IdTakenCheck m_fnIdTaken;
};
