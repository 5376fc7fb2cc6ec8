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

using orvparam::FieldRow;

// Rows 0 to 4: Name, ID, CardType, CardIndex, AxisIndexInCard.
constexpr int kIdentityRows = 5;

// The servo rows below the shared ones; each shows the field its label names.
const std::vector<FieldRow<ServoAxisData>>& servoRows() {
    using R = ServoAxisData;
    static const std::vector<FieldRow<R>> rows = {
        {78, &R::SafetyModeGain},
        {79, &R::ErrorThreshold},
        {80, &R::ErrThreshCount},
        {81, &R::Ka},
        {82, &R::Kv},
        {83, &R::Kp},
        {84, &R::Ki},
        {85, &R::Kd},
        {86, &R::IntegratorLimit},
        {87, &R::ForceOffset},
        {88, &R::ForceScaleFactor},
        {92, &R::PidOutputErrorThreshold},
        {93, &R::Kip},
        {94, &R::Kii},
        {95, &R::ECPR},
        {106, &R::JerkFeedForward},
        {107, &R::IntegratorSwitchVelocity},
        {108, &R::BaseMass},
        {109, &R::ForceConstant},
        {110, &R::OutputLimitGain},
    };
    return rows;
}

}  // namespace

ServoAxisParamPage::ServoAxisParamPage(OrvAxis* axis, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::ServoAxisParamPage>()), m_pAxis(axis) {
    ui->setupUi(this);
    ui->tableWidgetAxisPara->setColumnCount(2);
    ui->tableWidgetAxisPara->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Only the identity values can be edited: an edit anywhere else would never reach the record.
    orvparam::lockCells(*ui->tableWidgetAxisPara, kIdentityRows);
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
    for (const auto& row : orvparam::controlRows()) {
        orvparam::setValueItem(table, row.nRow, orvparam::fieldText<ControlAxisData>(*record, row),
                               row.nRow < kIdentityRows);
    }
    for (const auto& row : servoRows()) {
        orvparam::setValueItem(table, row.nRow, orvparam::fieldText(*record, row), false);
    }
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
    const auto& rows = orvparam::controlRows();
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row.nRow == nRow; });
    QTableWidgetItem* pItem = ui->tableWidgetAxisPara->item(nRow, 1);
    const auto record = currentRecord();
    if (!record || it == rows.end() || pItem == nullptr) return;
    const QSignalBlocker blocker(ui->tableWidgetAxisPara);
    pItem->setText(orvparam::fieldText<ControlAxisData>(*record, *it));
}

void ServoAxisParamPage::detach() {
    orv::ui::cutWindow(this);
    m_pAxis = nullptr;
}
