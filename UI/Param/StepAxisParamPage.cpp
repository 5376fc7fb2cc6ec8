#include "UI/Param/StepAxisParamPage.h"

#include <vector>

#include "DB/AxisData.h"
#include "MotionFunction/AxisRecordAccess.h"
#include "MotionFunction/OrvAxis.h"
#include "UI/Param/ParamTable.h"
#include "UI/WindowDetach.h"
#include "ui_StepAxisParamPage.h"

namespace {

using orvparam::CellEdit;
using orvparam::FieldRow;

// The stepper rows beside the shared ones.
const std::vector<FieldRow<StepAxisData>>& stepRows() {
    using R = StepAxisData;
    static const std::vector<FieldRow<R>> rows = {
        {"HoldCurrent", &R::HoldCurrent},
        {"RunCurrent", &R::RunCurrent},
        {"SettlingTime", &R::SettlingTime},
    };
    return rows;
}

}  // namespace

StepAxisParamPage::StepAxisParamPage(OrvAxis* axis, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::StepAxisParamPage>()), m_pAxis(axis) {
    ui->setupUi(this);
    // Nothing here is applied or saved: an edit would only change the text of a cell.
    ui->pushButtonSave->setEnabled(false);
    ui->tableWidgetAxisPara->setEditTriggers(QAbstractItemView::NoEditTriggers);
    orvparam::lockCells(*ui->tableWidgetAxisPara, {});
    // The default section width would cut most labels short.
    orvparam::showLabelsWhole(*ui->tableWidgetAxisPara);
}

StepAxisParamPage::~StepAxisParamPage() = default;

void StepAxisParamPage::loadParams() {
    // A copy taken under the axis's lock: the axis's setters write the record meanwhile.
    const auto record = orv::CopyAxisRecord<StepAxisData>(m_pAxis);
    if (!record) return;
    QTableWidget& table = *ui->tableWidgetAxisPara;
    const orvparam::LabelIndex labels(table);
    orvparam::fillRows(table, labels, *record, orvparam::identityRows(), CellEdit::ReadOnly);
    orvparam::fillRows(table, labels, *record, orvparam::controlRows(), CellEdit::ReadOnly);
    orvparam::fillRows(table, labels, *record, stepRows(), CellEdit::ReadOnly);
}

void StepAxisParamPage::detach() {
    orv::ui::cutWindow(this);
    m_pAxis = nullptr;
}
