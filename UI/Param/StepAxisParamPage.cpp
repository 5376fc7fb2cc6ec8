#include "UI/Param/StepAxisParamPage.h"

#include <vector>

#include "DB/AxisData.h"
#include "MotionFunction/AxisRecordAccess.h"
#include "MotionFunction/OrvAxis.h"
#include "UI/Param/ParamTable.h"
#include "UI/WindowDetach.h"
#include "ui_StepAxisParamPage.h"

namespace {

using orvparam::FieldRow;

// The stepper rows below the shared ones.
const std::vector<FieldRow<StepAxisData>>& stepRows() {
    using R = StepAxisData;
    static const std::vector<FieldRow<R>> rows = {
        {78, &R::HoldCurrent},
        {79, &R::RunCurrent},
        {80, &R::SettlingTime},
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
    orvparam::lockCells(*ui->tableWidgetAxisPara, 0);
}

StepAxisParamPage::~StepAxisParamPage() = default;

void StepAxisParamPage::loadParams() {
    // A copy taken under the axis's lock: the axis's setters write the record meanwhile.
    const auto record = orv::CopyAxisRecord<StepAxisData>(m_pAxis);
    if (!record) return;
    QTableWidget& table = *ui->tableWidgetAxisPara;
    for (const auto& row : orvparam::controlRows()) {
        orvparam::setValueItem(table, row.nRow, orvparam::fieldText<ControlAxisData>(*record, row), false);
    }
    for (const auto& row : stepRows()) {
        orvparam::setValueItem(table, row.nRow, orvparam::fieldText(*record, row), false);
    }
}

void StepAxisParamPage::detach() {
    orv::ui::cutWindow(this);
    m_pAxis = nullptr;
}
