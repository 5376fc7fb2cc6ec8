#include "UI/Param/AxesParamPage.h"

#include <QTreeWidgetItem>

#include <iterator>
#include <optional>
#include <string>

#include "DB/AxisData.h"
#include "DB/CAxisConfigurationDB.h"
#include "DB/ConfigConstants.h"
#include "MotionFunction/AxisRecordAccess.h"
#include "MotionFunction/OrvAxis.h"
#include "UI/Param/ForcerAxisParamPage.h"
#include "UI/Param/ParamTable.h"
#include "UI/Param/ServoAxisParamPage.h"
#include "UI/Param/StepAxisParamPage.h"
#include "UI/WindowDetach.h"
#include "ui_AxesParamPage.h"

namespace {

// Data of an axis row: the record's ID and AxisType, and the axis's place in the window's list,
// by which its page is found.
constexpr int kIdRole = Qt::UserRole;
constexpr int kAxisTypeRole = Qt::UserRole + 1;
constexpr int kAxisIndexRole = Qt::UserRole + 2;

template <class Page>
Page* lookUp(const std::map<OrvAxis*, Page*>& pages, OrvAxis* pAxis) {
    const auto it = pages.find(pAxis);
    return it == pages.end() ? nullptr : it->second;
}

// A new page of the axis, registered; null when the axis has one already.
template <class Page>
Page* newPage(std::map<OrvAxis*, Page*>& pages, OrvAxis* pAxis, QWidget* pWindow) {
    if (pages.count(pAxis) != 0) return nullptr;
    auto* pPage = new Page(pAxis, pWindow);
    pages[pAxis] = pPage;
    return pPage;
}

}  // namespace

AxesParamPage::AxesParamPage(std::vector<OrvAxis*> axes, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::AxesParamPage>()), m_vecAxes(std::move(axes)) {
    ui->setupUi(this);
    ui->treeWidgetAxis->setColumnCount(1);
    ui->treeWidgetAxis->setHeaderHidden(true);
    connect(ui->treeWidgetAxis, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* pItem, int) {
        if (pItem != nullptr) onTreeItemClicked(pItem);
    });
}

AxesParamPage::~AxesParamPage() = default;

void AxesParamPage::loadAxes() {
    std::map<int, std::string> mapModuleTypes;
    // A failed read keeps the modules read before it: those are listed.
    CAxisConfigurationDB::GetInstance().GetModuleTypes(mapModuleTypes);

    for (const auto& [nModuleId, strModuleName] : mapModuleTypes) {
        QTreeWidgetItem* pModule = moduleRow(nModuleId, strModuleName);
        for (size_t i = 0; i < m_vecAxes.size(); ++i) {
            OrvAxis* pAxis = m_vecAxes[i];
            // A copy taken under the axis's lock: its pages edit the record.
            const std::optional<AxisData> record = orv::CopyAxisRecord<AxisData>(pAxis);
            if (!record || record->ModuleType != nModuleId) continue;
            if (m_mapAxisRows.count(pAxis) != 0) continue;

            auto* pRow = new QTreeWidgetItem(pModule, QStringList(orvparam::textOf(pAxis->GetName())));
            pRow->setData(0, kIdRole, record->ID);
            pRow->setData(0, kAxisTypeRole, record->AxisType);
            pRow->setData(0, kAxisIndexRole, static_cast<int>(i));
            m_mapAxisRows[pAxis] = pRow;
            buildPage(pAxis, record->AxisType);
        }
    }
}

void AxesParamPage::onTreeItemClicked(QTreeWidgetItem* item) {
    // Empty the page area; a page taken out stays a hidden child of the window.
    while (QLayoutItem* pLayoutItem = ui->verticalLayout->takeAt(0)) {
        if (QWidget* pPage = pLayoutItem->widget()) pPage->setParent(this);
        delete pLayoutItem;
    }
    if (item == nullptr || item->parent() == nullptr) return;  // no row, or a module row

    bool bIndex = false;
    const int nIndex = item->data(0, kAxisIndexRole).toInt(&bIndex);
    if (!bIndex || nIndex < 0 || static_cast<size_t>(nIndex) >= m_vecAxes.size()) return;
    QWidget* pPage = pageOf(m_vecAxes[nIndex], item->data(0, kAxisTypeRole).toInt());
    if (pPage == nullptr) return;
    ui->verticalLayout->addWidget(pPage);
    pPage->show();
}

QTreeWidgetItem* AxesParamPage::moduleRow(int nId, const std::string& strName) {
    const auto it = m_mapModuleRows.lower_bound(nId);
    if (it != m_mapModuleRows.end() && it->first == nId) return it->second;
    // Module rows stay in ascending ID order, also for a module that a later load finds.
    auto* pRow = new QTreeWidgetItem(QStringList(orvparam::textOf(strName)));
    ui->treeWidgetAxis->insertTopLevelItem(static_cast<int>(std::distance(m_mapModuleRows.begin(), it)),
                                           pRow);
    m_mapModuleRows.emplace_hint(it, nId, pRow);
    return pRow;
}

void AxesParamPage::buildPage(OrvAxis* pAxis, int nAxisType) {
    switch (nAxisType) {
        case orv::config::kAxisTypeServo:
            if (auto* pPage = newPage(m_mapServoPages, pAxis, this)) {
                pPage->setIdTakenCheck(
                    [this, pAxis](int nId, int nHeadType) { return servoIdTaken(pAxis, nId, nHeadType); });
                pPage->loadParams();
            }
            break;
        case orv::config::kAxisTypeForcer:
            if (auto* pPage = newPage(m_mapForcerPages, pAxis, this)) pPage->loadParams();
            break;
        case orv::config::kAxisTypeStepper:
            if (auto* pPage = newPage(m_mapStepPages, pAxis, this)) pPage->loadParams();
            break;
        default:
            break;  // no page: its row shows nothing
    }
}

QWidget* AxesParamPage::pageOf(OrvAxis* pAxis, int nAxisType) const {
    switch (nAxisType) {
        case orv::config::kAxisTypeServo:
            return lookUp(m_mapServoPages, pAxis);
        case orv::config::kAxisTypeForcer:
            return lookUp(m_mapForcerPages, pAxis);
        case orv::config::kAxisTypeStepper:
            return lookUp(m_mapStepPages, pAxis);
        default:
            return nullptr;
    }
}

bool AxesParamPage::servoIdTaken(const OrvAxis* pAxis, int nId, int nHeadType) const {
    for (OrvAxis* pOther : m_vecAxes) {
        if (pOther == nullptr || pOther == pAxis) continue;
        bool bTaken = false;
        orv::ReadAxisRecord(pOther, [&](const AxisData& record) {
            bTaken = dynamic_cast<const ServoAxisData*>(&record) != nullptr && record.ID == nId &&
                     record.HeadType == nHeadType;
        });
        if (bTaken) return true;
    }
    for (const auto& [pOther, pPage] : m_mapServoPages) {
        if (pOther != pAxis && pPage->storedId() == nId && pPage->storedHeadType() == nHeadType) return true;
    }
    return false;
}

void AxesParamPage::detach() {
    for (const auto& [pAxis, pPage] : m_mapServoPages) pPage->detach();
    for (const auto& [pAxis, pPage] : m_mapForcerPages) pPage->detach();
    for (const auto& [pAxis, pPage] : m_mapStepPages) pPage->detach();
    orv::ui::cutWindow(this);
    // The pages stay children of the window; their keys are no axes any more.
    m_vecAxes.clear();
    m_mapServoPages.clear();
    m_mapForcerPages.clear();
    m_mapStepPages.clear();
    m_mapAxisRows.clear();
}
