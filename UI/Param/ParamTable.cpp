#include "UI/Param/ParamTable.h"

#include <QTableWidget>

namespace orvparam {

QString textOf(const std::string& strValue) {
    return QString::fromUtf8(strValue.data(), static_cast<int>(strValue.size()));
}

QString textOf(int nValue) {
    return QString::number(nValue, 10);
}

QString textOf(double dValue) {
    return QString::number(dValue, 'g', 6);
}

const std::vector<FieldRow<ControlAxisData>>& controlRows() {
    using R = ControlAxisData;
    static const std::vector<FieldRow<R>> rows = {
        {0, &R::Name},
        {1, &R::ID},
        {2, &R::CardType},
        {3, &R::CardIndex},
        {4, &R::AxisIndexInCard},
        {6, &R::NegativeLimitSwitch},
        {7, &R::NegLimSwIndex},
        {8, &R::NegLimSwLevel},
        {9, &R::PositiveLimitSwitch},
        {10, &R::PosLimSwIndex},
        {11, &R::PosLimSwLevel},
        {12, &R::AbortAtHWLimit},
        {13, &R::HighVoltageMode},
        {42, &R::PosScaleFactor},
        {46, &R::UPHEnhance},
        {48, &R::PositionTolerance},
        {49, &R::HomeSwitch},
        {50, &R::HomeSwitchIndex},
        {51, &R::HomeSwitchLevel},
        {52, &R::IndexPulse},
        {53, &R::IndexPulseIndex},
        {54, &R::HomingProcId},
        {55, &R::HomingDir1},
        {56, &R::HomingDir2},
        {57, &R::HomingVel1},
        {58, &R::HomingVel2},
        {59, &R::HomingAccel},
        {60, &R::HomingDecel},
        {63, &R::HomePosition},
        {64, &R::InitialPosition},
        {66, &R::NegCmdLimit},
        {67, &R::PosCmdLimit},
        {68, &R::MinimumVelocity},
        {69, &R::StopDeceleration},
        {71, &R::FindLimitsProc},
        {72, &R::MaximumJerk},
        {73, &R::MaximumAcceleration},
        {74, &R::MaximumVelocity},
    };
    return rows;
}

void setValueItem(QTableWidget& table, int nRow, const QString& strText, bool bEditable) {
    auto* pItem = new QTableWidgetItem(strText);
    if (!bEditable) pItem->setFlags(pItem->flags() & ~Qt::ItemIsEditable);
    table.setItem(nRow, 1, pItem);
}

void lockCells(QTableWidget& table, int nFirstLockedRow) {
    const auto lock = [](QTableWidgetItem* pItem) { pItem->setFlags(pItem->flags() & ~Qt::ItemIsEditable); };
    for (int nRow = 0; nRow < table.rowCount(); ++nRow) {
        if (QTableWidgetItem* pLabel = table.item(nRow, 0)) lock(pLabel);
        if (nRow < nFirstLockedRow) continue;
        if (QTableWidgetItem* pValue = table.item(nRow, 1)) {
            lock(pValue);
        } else {
            setValueItem(table, nRow, QString(), false);
        }
    }
}

}  // namespace orvparam
