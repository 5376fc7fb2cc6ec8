/*
 * Fills two tables, a lamp per input and a check box per output, and keeps them at the levels read
 * from the points. A refresh has two steps: updateIOStatus reads every point into its row record,
 * then showLevels carries the records to the widgets in view that differ. Scrolling and resizing
 * run only the second step, so they show the last levels without a new read. Record r belongs to
 * table row r, because rows and records are appended together. Outputs are written from the
 * stateChanged signal of their boxes, which showLevels blocks while it sets them.
 */
#include "UI/Diagnosis/IOMapPage.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>

#include "MotionFunction/IOPoints.h"
#include "UI/UiTrace.h"
#include "UI/WindowDetach.h"
#include "ui_IOMapPage.h"

namespace {

constexpr int kRefreshMs = 400;
// The lamp's black border lies around its size: a 15 px lamp is 17 px wide.
constexpr int kLampBorder = 1;
// Used as column numbers, so this order is the order in the tables, from 0 for the name to 5 for
// the state.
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
    for (QTableWidget* pTable : {ui->tableWidgetGpis, ui->tableWidgetGpos}) {
        // Rows that scroll into view may still show an older level, since showLevels leaves out
        // rows that are out of sight.
        connect(pTable->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { showLevels(); });
        // The visible area belongs to the viewport and a resize of it emits no signal, hence the
        // event filter.
        pTable->viewport()->installEventFilter(this);
    }
}

IOMapPage::~IOMapPage() {
    // The tables go with the window's children, after its members: nothing of theirs may call back.
    for (QTableWidget* pTable : {ui->tableWidgetGpis, ui->tableWidgetGpos}) {
        pTable->verticalScrollBar()->disconnect(this);
        pTable->viewport()->removeEventFilter(this);
    }
}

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
    // With no records left, a late scroll or resize changes nothing: rowsInView limits its range
    // to the number of records.
    m_vecInputRows.clear();
    m_vecOutputRows.clear();
}

int IOMapPage::lampSize(int nRowHeight) {
    // Half the row height, cut to whole pixels: 30 and 31 both give 15.
    return static_cast<int>(nRowHeight * 1.0 / 2.0);
}

int IOMapPage::addRecordColumns(QTableWidget* pTable, const DIOData& record) {
    // The old count is the index of the appended row: with three rows present, the new one is row
    // 3. Inserting anywhere else would break the match between rows and records.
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
    // Tested before a row is inserted, so a null or repeated point leaves no trace in the table.
    if (!input || m_mapLamps.count(input)) return;
    QTableWidget* pTable = ui->tableWidgetGpis;
    const int nRow = addRecordColumns(pTable, input->GetIOData());

    auto* pLamp = new QLabel(this);
    const int nSize = lampSize(pTable->rowHeight(nRow));
    setLED(pLamp, 0, nSize);
    auto* pLayout = new QHBoxLayout;
    pLayout->addWidget(pLamp, 1);
    pLayout->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    pLayout->setContentsMargins(0, 0, 0, 0);  // the style's margins would leave the lamp 12 px of a 30 px row
    auto* pCell = new QWidget(this);
    // setLayout makes the lamp a child of the cell, and setCellWidget below hands the cell to the
    // table, which deletes both.
    pCell->setLayout(pLayout);
    m_mapLamps[input] = pLamp;
    // The shown state and size must match what setLED has just painted, or showLevels would take a
    // wrong lamp for an up-to-date one.
    m_vecInputRows.push_back({input, pLamp, 0, 0, nSize});
    pTable->setCellWidget(nRow, ColState, pCell);
}

void IOMapPage::addDoRecord(CDigitOutput* output) {
    if (!output || m_mapBoxes.count(output)) return;
    QTableWidget* pTable = ui->tableWidgetGpos;
    const int nRow = addRecordColumns(pTable, output->GetIOData());

    // Needs no parent yet; setLayout below puts it under the cell.
    auto* pBox = new QCheckBox;
    auto* pLayout = new QHBoxLayout;
    pLayout->addWidget(pBox, 0);
    m_mapBoxes[output] = pBox;
    m_vecOutputRows.push_back({output, pBox, false});
    pLayout->setAlignment(Qt::AlignCenter);
    pLayout->setContentsMargins(0, 0, 0,
                                0);  // the style's margins would clip the box to 12 px of a 30 px row
    auto* pCell = new QWidget(this);
    pCell->setLayout(pLayout);
    pTable->setCellWidget(nRow, ColState, pCell);

    // Connected per box, with the point captured by value. After a failed write the box keeps the
    // user's choice until a refresh shows the level read.
    connect(pBox, &QCheckBox::stateChanged, this, [output](int nState) {
        const bool bLevel = nState != Qt::Unchecked;
        if (int nRet = output->SetDOBit(bLevel))
            qCDebug(lcOrvixUi) << orv::ui::withCode("Fail to Set the Do Bit", nRet);
    });
}

const QPixmap& IOMapPage::lampImage(int nState, int nSize) {
    const qreal dRatio = devicePixelRatioF();
    // The images are also redrawn when the pixel ratio changes, as on a move to a screen with
    // another scale. The initial size of -1 matches no lamp, so the first call draws them.
    if (nSize != m_nLampImageSize || !qFuzzyCompare(dRatio, m_pixLampOff.devicePixelRatioF())) {
        const int nSide = nSize + 2 * kLampBorder;
        auto draw = [&](const QColor& colour) {
            // The pixmap is measured in device pixels and the painter works in logical ones: a 17
            // px lamp at ratio 2 has 34 device pixels a side.
            QPixmap pix(QSize(nSide, nSide) * dRatio);
            pix.setDevicePixelRatio(dRatio);
            // A new pixmap has undefined content; the clear fill also keeps the corners outside
            // the lamp see-through.
            pix.fill(Qt::transparent);
            QPainter painter(&pix);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(Qt::black, kLampBorder));
            painter.setBrush(colour);
            // The pen runs on the middle of the border pixels; the corners are rounded by half the
            // size in whole pixels (7 for 15), as the lamps have always been.
            const int nRadius = nSize / 2;
            const qreal dInset = kLampBorder / 2.0;
            const qreal dRadius = std::max(0.0, nRadius - dInset);
            // For size 15 this is a square of side 16 starting at 0.5, with radius 7 - 0.5 = 6.5.
            // The lower bound of 0 above serves sizes 0 and 1, where the radius would be negative.
            painter.drawRoundedRect(QRectF(dInset, dInset, nSide - kLampBorder, nSide - kLampBorder), dRadius,
                                    dRadius);
            return pix;
        };
        m_pixLampOff = draw(QColor(255, 0, 0));
        m_pixLampOn = draw(QColor(0, 255, 0));
        m_nLampImageSize = nSize;
    }
    return nState == 0 ? m_pixLampOff : m_pixLampOn;
}

void IOMapPage::setLED(QLabel* label, int state, int size) {
    // A fixed size also spares the row's layout a new pass whenever the image changes.
    label->setFixedSize(size + 2 * kLampBorder, size + 2 * kLampBorder);
    label->setPixmap(lampImage(state, size));
}

bool IOMapPage::eventFilter(QObject* pWatched, QEvent* pEvent) {
    // The viewport has its new height by the time this event arrives, so rowsInView measures the
    // changed area. The event is passed on, and the table still handles it.
    if (pEvent->type() == QEvent::Resize) showLevels();
    return QWidget::eventFilter(pWatched, pEvent);
}

void IOMapPage::updateIOStatus() {
    // Rows out of view are read as well, so that their levels are at hand when they scroll in.
    for (InputRow& row : m_vecInputRows) {
        bool bInput = false;
        if (row.pInput->GetDIBit(bInput) != 0) bInput = false;  // a failed read shows off
        row.nReadState = bInput ? 1 : 0;
    }
    for (OutputRow& row : m_vecOutputRows) {
        bool bOutput = false;
        if (row.pOutput->GetDOBit(bOutput) != 0) bOutput = false;
        row.bReadLevel = bOutput;
    }
    showLevels();
}

IOMapPage::RowSpan IOMapPage::rowsInView(const QTableWidget* pTable, size_t nRows) {
    // The smaller count keeps the index within the records while a row is already inserted but its
    // record not yet stored.
    const int nCount = std::min(pTable->rowCount(), static_cast<int>(nRows));
    // A widget out of sight costs nothing to change.
    if (!pTable->isVisible()) return {0, nCount};
    const int nHeight = pTable->viewport()->height();
    // rowAt gives -1 where no row lies, so an empty table or a viewport without height yields an
    // empty range.
    const int nFirst = nHeight > 0 ? pTable->rowAt(0) : -1;
    if (nFirst < 0) return {0, 0};
    const int nLast = pTable->rowAt(nHeight - 1);
    // The end is exclusive: rows 5 to 12 in view give {5, 13}. If the rows stop above the lower
    // edge, rowAt finds none there and the range runs to the last record.
    return {nFirst, nLast < 0 ? nCount : std::min(nLast + 1, nCount)};
}

void IOMapPage::showLevels() {
    // All lamps follow the height of row 0, so one pair of images serves them all.
    const int nSize = ui->tableWidgetGpis->rowCount() > 0 ? lampSize(ui->tableWidgetGpis->rowHeight(0)) : 0;
    const RowSpan inputs = rowsInView(ui->tableWidgetGpis, m_vecInputRows.size());
    for (int r = inputs.nFirst; r < inputs.nEnd; ++r) {
        InputRow& row = m_vecInputRows[static_cast<size_t>(r)];
        // The size is compared too, so a changed row height repaints a lamp whose level stayed the
        // same.
        if (row.nReadState == row.nShownState && nSize == row.nShownSize) continue;
        setLED(row.pLamp, row.nReadState, nSize);
        row.nShownState = row.nReadState;
        row.nShownSize = nSize;
    }
    const RowSpan outputs = rowsInView(ui->tableWidgetGpos, m_vecOutputRows.size());
    for (int r = outputs.nFirst; r < outputs.nEnd; ++r) {
        OutputRow& row = m_vecOutputRows[static_cast<size_t>(r)];
        const Qt::CheckState eState = row.bReadLevel ? Qt::Checked : Qt::Unchecked;
        // Compared with the box itself and not with a remembered level, because the user can
        // change the box between two refreshes.
        if (row.pBox->checkState() == eState) continue;
        // Showing the level read must not write it: a failed read would switch a real output off.
        const QSignalBlocker blocker(row.pBox);
        row.pBox->setCheckState(eState);
    }
}
