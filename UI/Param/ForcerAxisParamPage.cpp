#include "UI/Param/ForcerAxisParamPage.h"

#include <vector>

#include "DB/AxisData.h"
#include "MotionFunction/AxisRecordAccess.h"
#include "MotionFunction/OrvAxis.h"
#include "UI/Param/ParamTable.h"
#include "UI/WindowDetach.h"
#include "ui_ForcerAxisParamPage.h"

namespace {

using orvparam::FieldRow;

// The labelled rows whose field the record holds; the other seventeen labels name columns of
// the forcer table that no record carries.
const std::vector<FieldRow<ForcerAxisData>>& forcerRows() {
    using R = ForcerAxisData;
    static const std::vector<FieldRow<R>> rows = {
        {"OpenPositionMargin", &R::OpenPositionMargin},
        {"ClosePositionMargin", &R::ClosePositionMargin},
        {"WireClampForceCoefficient", &R::WireClampForceCoefficient},
    };
    return rows;
}

}  // namespace

ForcerAxisParamPage::ForcerAxisParamPage(OrvAxis* axis, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::ForcerAxisParamPage>()), m_pAxis(axis) {
    ui->setupUi(this);
    // The default section width would cut most labels short.
    orvparam::showLabelsWhole(*ui->tableWidgetAxisPara);
}

ForcerAxisParamPage::~ForcerAxisParamPage() = default;

void ForcerAxisParamPage::loadParams() {
    // A copy taken under the axis's lock: the axis's setters write the record meanwhile.
    const auto record = orv::CopyAxisRecord<ForcerAxisData>(m_pAxis);
    if (!record) return;
    QTableWidget& table = *ui->tableWidgetAxisPara;
    // Editable like every cell of this form; an edit stays in the table alone.
    orvparam::fillRows(table, orvparam::LabelIndex(table), *record, forcerRows(),
                       orvparam::CellEdit::Editable);
}

void ForcerAxisParamPage::detach() {
    orv::ui::cutWindow(this);
    m_pAxis = nullptr;
}
