#include "UI/Diagnosis/IOMapPage.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>

#include "MotionFunction/IOPoints.h"
#include "UI/UiTrace.h"
#include "UI/WindowDetach.h"
#include "ui_IOMapPage.h"

namespace {

constexpr int kRefreshMs = 400;
enum Column { ColName, ColCardIndex, ColCardType, ColIndex, ColLevel, ColState };

}  // namespace

IOMapPage::IOMapPage(std::vector<CDigitInput*> inputs, std::vector<CDigitOutput*> outputs,
                     std::vector<CAnalogOutput*> analogOutputs, QWidget* parent)
    : QWidget(parent),
      ui(std::make_unique<Ui::IOMapPageClass>()),
      m_vecInputs(std::move(inputs)),
      m_vecOutputs(std::move(outputs)),
      m_vecAnalogOutputs(std::move(analogOutputs)) {
    ui->setupUi(this);
    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, [this] {
        if (!isHidden() && isVisible()) updateIOStatus();
    });
    m_pTimer->start(kRefreshMs);
}

IOMapPage::~IOMapPage() = default;

void IOMapPage::loadRecords() {
    for (CDigitInput* pInput : m_vecInputs) addDiRecord(pInput);
    for (CDigitOutput* pOutput : m_vecOutputs) addDoRecord(pOutput);
    updateIOStatus();
}

void IOMapPage::detach() {
    orv::ui::cutWindow(this);
    m_vecInputs.clear();
    m_vecOutputs.clear();
    m_vecAnalogOutputs.clear();
    m_mapLamps.clear();
    m_mapBoxes.clear();
    m_vecInputRows.clear();
    m_vecOutputRows.clear();
}

int IOMapPage::lampSize(int nRowHeight) {
    return static_cast<int>(nRowHeight * 1.0 / 2.0);
}

int IOMapPage::addRecordColumns(QTableWidget* pTable, const DIOData& record) {
    const int nRow = pTable->rowCount();
    pTable->insertRow(nRow);
    pTable->setItem(nRow, ColName, new QTableWidgetItem);
    auto addLabel = [&](int nColumn, const QString& strText) {
        auto* pLabel = new QLabel(this);
        pLabel->setText(strText);
        pTable->setCellWidget(nRow, nColumn, pLabel);
    };
    addLabel(ColName, QString::fromStdString(record.Name));
    addLabel(ColCardIndex, QString::number(record.CardIndex));
    addLabel(ColCardType, QString::number(record.CardType));
    addLabel(ColIndex, QString::number(record.IOIndexInCard));
    addLabel(ColLevel, record.ReverseBit ? QStringLiteral("High") : QStringLiteral("Low"));
    return nRow;
}

void IOMapPage::addDiRecord(CDigitInput* input) {
    if (!input || m_mapLamps.count(input)) return;
    QTableWidget* pTable = ui->tableWidgetGpis;
    const int nRow = addRecordColumns(pTable, input->GetIOData());

    auto* pLamp = new QLabel(this);
    const int nSize = lampSize(pTable->rowHeight(nRow));
    setLED(pLamp, 0, nSize);
    auto* pLayout = new QHBoxLayout;
    pLayout->addWidget(pLamp, 1);
    pLayout->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    auto* pCell = new QWidget(this);
    pCell->setLayout(pLayout);
    m_mapLamps[input] = pLamp;
    m_vecInputRows.push_back({input, pLamp, 0, nSize});
    pTable->setCellWidget(nRow, ColState, pCell);
}

void IOMapPage::addDoRecord(CDigitOutput* output) {
    if (!output || m_mapBoxes.count(output)) return;
    QTableWidget* pTable = ui->tableWidgetGpos;
    const int nRow = addRecordColumns(pTable, output->GetIOData());

    auto* pBox = new QCheckBox;
    auto* pLayout = new QHBoxLayout;
    pLayout->addWidget(pBox, 0);
    m_mapBoxes[output] = pBox;
    m_vecOutputRows.push_back({output, pBox});
    pLayout->setAlignment(Qt::AlignCenter);
    auto* pCell = new QWidget(this);
    pCell->setLayout(pLayout);
    pTable->setCellWidget(nRow, ColState, pCell);

    connect(pBox, &QCheckBox::stateChanged, this, [output](int nState) {
        const bool bLevel = nState != Qt::Unchecked;
        if (int nRet = output->SetDOBit(bLevel))
            qCDebug(lcOrvixUi) << orv::ui::withCode("Fail to Set the Do Bit", nRet);
    });
}

void IOMapPage::setLED(QLabel* label, int state, int size) {
    label->setText(QString());
    const QString strSize = QString::number(size);
    const QString strStyle =
        QStringLiteral("min-width: ") + strSize + QStringLiteral("px;") + QStringLiteral("min-height: ") +
        strSize + QStringLiteral("px;") + QStringLiteral("max-width: ") + strSize + QStringLiteral("px;") +
        QStringLiteral("max-height: ") + strSize + QStringLiteral("px;") + QStringLiteral("border-radius: ") +
        QString::number(size / 2) + QStringLiteral("px;") + QStringLiteral("border:1px solid black;") +
        QStringLiteral("background-color:") +
        (state == 0 ? QStringLiteral("rgb(255,0,0)") : QStringLiteral("rgb(0,255,0)"));
    label->setStyleSheet(strStyle);
}

void IOMapPage::updateIOStatus() {
    // Style sheets are costly to apply: with a thousand points, repainting every lamp on every
    // tick would cost far more than reading the points.
    const int nSize = ui->tableWidgetGpis->rowCount() > 0 ? lampSize(ui->tableWidgetGpis->rowHeight(0)) : 0;
    for (InputRow& row : m_vecInputRows) {
        bool bInput = false;
        if (row.pInput->GetDIBit(bInput) != 0) bInput = false;  // a failed read shows off
        const int nState = bInput ? 1 : 0;
        if (nState == row.nShownState && nSize == row.nShownSize) continue;
        setLED(row.pLamp, nState, nSize);
        row.nShownState = nState;
        row.nShownSize = nSize;
    }
    for (OutputRow& row : m_vecOutputRows) {
        bool bOutput = false;
        if (row.pOutput->GetDOBit(bOutput) != 0) bOutput = false;
        const Qt::CheckState eState = bOutput ? Qt::Checked : Qt::Unchecked;
        if (row.pBox->checkState() == eState) continue;
        // Showing the level read must not write it: a failed read would switch a real output off.
        const QSignalBlocker blocker(row.pBox);
        row.pBox->setCheckState(eState);
    }
}
