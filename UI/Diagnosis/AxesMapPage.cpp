#include "UI/Diagnosis/AxesMapPage.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidgetItem>

#include <optional>

#include "DB/AxisData.h"
#include "DB/ConfigConstants.h"
#include "MotionFunction/AxisRecordAccess.h"
#include "MotionFunction/OrvAxis.h"
#include "UI/Diagnosis/AxisTestPage.h"
#include "UI/WindowDetach.h"
#include "ui_AxesMapPage.h"

namespace {

enum Column { ColName, ColCardType, ColCardIndex, ColAxisIndex, ColTest };

QString cardTypeText(int nCardType) {
    switch (nCardType) {
        case orv::config::kCardTypeGts:
            return QStringLiteral("GTS");
        case orv::config::kCardTypeLeiSai:
            return QStringLiteral("LeiSai");
        case orv::config::kCardTypeAps:
            return QStringLiteral("APS");
        case orv::config::kCardTypeAcs:
            return QStringLiteral("ACS");
        default:
            return QStringLiteral("Unknown");
    }
}

}  // namespace

AxesMapPage::AxesMapPage(std::vector<OrvAxis*> axes, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::AxesMapPageClass>()), m_vecAxes(std::move(axes)) {
    ui->setupUi(this);
}

AxesMapPage::~AxesMapPage() = default;

void AxesMapPage::loadAxes() {
    // The facade fills on every show request; a second set of rows and test windows would leave
    // the host with two windows per axis, only one of them reachable by name.
    for (; m_nAxesLoaded < m_vecAxes.size(); ++m_nAxesLoaded) addAxisRow(m_vecAxes[m_nAxesLoaded]);
}

void AxesMapPage::addAxisRow(OrvAxis* axis) {
    QTableWidget* pTable = ui->tableWidget;
    const int nRow = pTable->rowCount();
    pTable->insertRow(nRow);
    pTable->setItem(nRow, ColName, new QTableWidgetItem);

    // A copy taken under the axis's lock: the parameter window edits these fields.
    const std::optional<AxisData> record = orv::CopyAxisRecord<AxisData>(axis);
    auto addLabel = [&](int nColumn, const QString& strText) {
        auto* pLabel = new QLabel(this);
        pLabel->setText(strText);
        pTable->setCellWidget(nRow, nColumn, pLabel);
    };
    // An axis without a record (its Init never ran) still gets its row, with nothing to show.
    const QString stCardType = record ? cardTypeText(record->CardType) : cardTypeText(-1);
    addLabel(ColName, record ? QString::fromStdString(record->Name) : QString());
    addLabel(ColCardType, stCardType);
    addLabel(ColCardIndex, record ? QString::number(record->CardIndex) : QString());
    addLabel(ColAxisIndex, record ? QString::number(record->AxisIndexInCard) : QString());

    auto* axisTestPage = new AxisTestPage(axis, this);
    // A window of its own that stays on top, while remaining a child of the table.
    axisTestPage->setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
    m_vecTestPages.push_back(axisTestPage);
    m_mapTestPages.emplace(axis->GetName(), axisTestPage);  // an existing name keeps its window

    auto* pButton = new QPushButton(this);
    pButton->setText(tr("Axis test"));
    pTable->setCellWidget(nRow, ColTest, pButton);
    connect(pButton, &QPushButton::clicked, this, [axisTestPage] {
        axisTestPage->initPage();
        axisTestPage->show();
    });
}

void AxesMapPage::detach() {
    for (AxisTestPage* pPage : m_vecTestPages) pPage->detach();
    orv::ui::cutWindow(this);
    m_vecAxes.clear();
    m_nAxesLoaded = 0;
}

AxisTestPage* AxesMapPage::getAxisTestPage(const std::string& name) {
    const auto it = m_mapTestPages.find(name);
    return it == m_mapTestPages.end() ? nullptr : it->second;
}
