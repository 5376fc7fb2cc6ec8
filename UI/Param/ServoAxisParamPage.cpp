#include "UI/Param/ServoAxisParamPage.h"

#include <QHeaderView>
#include <QSignalBlocker>

#include <algorithm>
#include <vector>

#include "DB/AxisData.h"
#include "DB/CAxisConfigurationDB.h"
#include "MotionFunction/AxisRecordAccess.h"
#include "MotionFunction/OrvAxis.h"
#include "UI/Param/ParamTable.h"
#include "UI/UiTrace.h"
#include "UI/WindowDetach.h"
#include "ui_ServoAxisParamPage.h"

namespace {

using orvparam::CellEdit;
using orvparam::FieldRow;

// The servo rows beside the shared ones.
const std::vector<FieldRow<ServoAxisData>>& servoRows() {
    using R = ServoAxisData;
    static const std::vector<FieldRow<R>> rows = {
        {"SafetyModeGain", &R::SafetyModeGain},
        {"ErrorThreshold", &R::ErrorThreshold},
        {"ErrThreshCount", &R::ErrThreshCount},
        {"Ka", &R::Ka},
        {"Kv", &R::Kv},
        {"Kp", &R::Kp},
        {"Ki", &R::Ki},
        {"Kd", &R::Kd},
        {"IntegratorLimit", &R::IntegratorLimit},
        {"ForceOffset", &R::ForceOffset},
        {"ForceScaleFactor", &R::ForceScaleFactor},
        {"PidOutputErrorThreshold", &R::PidOutputErrorThreshold},
        {"Kip", &R::Kip},
        {"Kii", &R::Kii},
        {"ECPR", &R::ECPR},
        {"JerkFeedForward", &R::JerkFeedForward},
        {"IntegratorSwitchVelocity", &R::IntegratorSwitchVelocity},
        {"BaseMass", &R::BaseMass},
        {"ForceConstant", &R::ForceConstant},
        {"OutputLimitGain", &R::OutputLimitGain},
    };
    return rows;
}

}  // namespace

ServoAxisParamPage::ServoAxisParamPage(OrvAxis* axis, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::ServoAxisParamPage>()), m_pAxis(axis) {
    ui->setupUi(this);
    ui->tableWidgetAxisPara->setColumnCount(2);
    ui->tableWidgetAxisPara->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The values take what the labels leave: two equal columns would cut the longer labels short.
    orvparam::showLabelsWhole(*ui->tableWidgetAxisPara);
    // Only the identity values can be edited: an edit anywhere else would never reach the record.
    const orvparam::LabelIndex labels(*ui->tableWidgetAxisPara);
    orvparam::lockCells(*ui->tableWidgetAxisPara, labels.rowsOf(orvparam::identityRows()));
    if (const auto record = currentRecord()) {
        m_nKeyId = record->ID;
        m_nKeyHeadType = record->HeadType;
    }

    connect(ui->tableWidgetAxisPara, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem* pItem) { onItemChanged(pItem); });
    connect(ui->pushButtonSave, &QPushButton::clicked, this, [this] { onSave(); });
}

ServoAxisParamPage::~ServoAxisParamPage() = default;

std::optional<ServoAxisData> ServoAxisParamPage::currentRecord() const {
    return orv::CopyAxisRecord<ServoAxisData>(m_pAxis);
}

void ServoAxisParamPage::loadParams() {
    const auto record = currentRecord();
    if (!record) return;
    QTableWidget& table = *ui->tableWidgetAxisPara;
    // The fill is no edit: a name that is not valid UTF-8 must not be rewritten from its text.
    const QSignalBlocker blocker(table);
    const orvparam::LabelIndex labels(table);
    orvparam::fillRows(table, labels, *record, orvparam::identityRows(), CellEdit::Editable);
    orvparam::fillRows(table, labels, *record, orvparam::controlRows(), CellEdit::ReadOnly);
    orvparam::fillRows(table, labels, *record, servoRows(), CellEdit::ReadOnly);
}

bool ServoAxisParamPage::setParam(const QString& strName, const QString& strValue) {
    const auto record = currentRecord();
    if (!record) return false;
    if (strName == QLatin1String("Name")) {
        const std::string strNew = strValue.toStdString();
        writeIdentity([&](AxisData& record) { record.Name = strNew; });
        return true;
    }

    int AxisData::*pField = nullptr;
    bool bAddress = false;  // card type, card or axis number: which physical axis is driven
    if (strName == QLatin1String("ID")) {
        pField = &AxisData::ID;
    } else if (strName == QLatin1String("CardIndex")) {
        pField = &AxisData::CardIndex;
        bAddress = true;
    } else if (strName == QLatin1String("CardType")) {
        pField = &AxisData::CardType;
        bAddress = true;
    } else if (strName == QLatin1String("AxisIndexInCard")) {
        pField = &AxisData::AxisIndexInCard;
        bAddress = true;
    } else {
        return true;
    }

    bool bNumber = false;
    const int nValue = strValue.toInt(&bNumber, 10);
    if (!bNumber) return false;
    // The next command of a running axis would go to another physical axis.
    if (bAddress && m_pAxis->IsServoOn()) return false;
    // Two records with one (ID, HeadType) would make a save overwrite both stored rows.
    if (pField == &AxisData::ID && nValue != record->ID && m_fnIdTaken &&
        m_fnIdTaken(nValue, record->HeadType)) {
        return false;
    }
    writeIdentity([&](AxisData& record) { record.*pField = nValue; });
    return true;
}

bool ServoAxisParamPage::saveParams() {
    // A copy: the database write must not run under the axis's lock.
    const auto record = currentRecord();
    if (!record) return false;
    // Keyed by the row the record was loaded from, so a save after an ID edit writes that row.
    if (!CAxisConfigurationDB::GetInstance().UpdateServoAxis(&*record, m_nKeyId, m_nKeyHeadType))
        return false;
    m_nKeyId = record->ID;
    m_nKeyHeadType = record->HeadType;
    return true;
}

void ServoAxisParamPage::onItemChanged(QTableWidgetItem* pItem) {
    if (pItem == nullptr || pItem->column() != 1) return;
    const int nRow = pItem->row();
    const QTableWidgetItem* pName = ui->tableWidgetAxisPara->item(nRow, 0);
    if (pName == nullptr) return;
    if (!setParam(pName->text(), pItem->text())) {
        qCDebug(lcOrvixUi) << "Invalid Parameter Value";
        restoreCell(nRow);
    }
}

void ServoAxisParamPage::onSave() {
    if (const auto record = currentRecord()) {
        qCDebug(lcOrvixUi) << "change " << record->ID << orvparam::textOf(record->Name);
    }
    bool bSaved = false;
    try {
        bSaved = saveParams();
    } catch (...) {
        // Nothing may leave a handler into Qt's event loop; the failure is traced below.
        bSaved = false;
    }
    if (!bSaved) qCDebug(lcOrvixUi) << "Fail to Save the Axis Parameters";
}

void ServoAxisParamPage::writeIdentity(const std::function<void(AxisData&)>& fnWrite) {
    orv::EditAxisRecord(m_pAxis, fnWrite);
}

void ServoAxisParamPage::restoreCell(int nRow) {
    const QTableWidgetItem* pLabel = ui->tableWidgetAxisPara->item(nRow, 0);
    QTableWidgetItem* pItem = ui->tableWidgetAxisPara->item(nRow, 1);
    const auto record = currentRecord();
    if (!record || pLabel == nullptr || pItem == nullptr) return;
    const auto& rows = orvparam::identityRows();
    const auto it = std::find_if(rows.begin(), rows.end(),
                                 [&](const auto& row) { return orvparam::labelNames(pLabel->text(), row); });
    if (it == rows.end()) return;
    const QSignalBlocker blocker(ui->tableWidgetAxisPara);
    pItem->setText(orvparam::fieldText<AxisData>(*record, *it));
}

void ServoAxisParamPage::detach() {
    orv::ui::cutWindow(this);
    m_pAxis = nullptr;
}
