/*
 * Ties two rows of controls, one analog and one multi-bit, to points found by name. The
 * constructor indexes the points, loadRecords fills the two selection lists, and afterwards a
 * change of mode or selection looks the name up once and keeps the point as a pointer. The
 * periodic refresh and the two confirm buttons work through these pointers alone. At most one
 * pointer of an input and output pair is set, so a write in input mode finds no output and ends.
 * After detach the lookups find nothing, which leaves all four pointers null.
 */
#include "UI/Diagnosis/ExtIOMapPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>

#include <limits>

#include "MotionFunction/IOPoints.h"
#include "UI/UiTrace.h"
#include "UI/WindowDetach.h"
#include "ui_ExtIOMapPage.h"

namespace {

constexpr int kRefreshMs = 400;
constexpr int kShownBits = 8;
// A group wider than the boxes keeps its upper bits: the boxes only stand for bits 0 to 7.
constexpr unsigned short kHiddenBits = 0xFF00;

// Name to the first point of that name, and the names in list order, each once.
template <class Point>
void indexByName(const std::vector<Point*>& vecPoints, std::unordered_map<std::string, Point*>& mapPoints,
                 std::vector<std::string>& vecNames) {
    // emplace leaves an existing entry alone and reports false, so points named A, B, A give the
    // list A, B, and A leads to the first of them.
    for (Point* pPoint : vecPoints) {
        if (!pPoint) continue;
        const std::string strName = pPoint->GetIOData().Name;
        if (mapPoints.emplace(strName, pPoint).second) vecNames.push_back(strName);
    }
}

template <class Point>
Point* findByName(const std::unordered_map<std::string, Point*>& mapPoints, const QComboBox* pCombo) {
    // An empty list has an empty current text, which would otherwise match a point without a name.
    if (pCombo->count() == 0) return nullptr;
    const auto it = mapPoints.find(pCombo->currentText().toStdString());
    return it == mapPoints.end() ? nullptr : it->second;
}

}  // namespace

ExtIOMapPage::ExtIOMapPage(const std::vector<CDigitInputS*>& multiBitInputs,
                           const std::vector<CDigitOutputS*>& multiBitOutputs,
                           const std::vector<CAnalogInput*>& analogInputs,
                           const std::vector<CAnalogOutput*>& analogOutputs, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::ExtIOMapPage>()) {
    // The points are indexed only here; loadRecords lists these names again and does not look for
    // new points.
    indexByName(multiBitInputs, m_mapMultiBitInputs, m_mapMultiBitNames[InputNames]);
    indexByName(multiBitOutputs, m_mapMultiBitOutputs, m_mapMultiBitNames[OutputNames]);
    indexByName(analogInputs, m_mapAnalogInputs, m_mapAnalogNames[InputNames]);
    indexByName(analogOutputs, m_mapAnalogOutputs, m_mapAnalogNames[OutputNames]);

    ui->setupUi(this);
    // Index n stands for bit n; the shifts in updateIOStatus and writeMultiBit rely on this order.
    QCheckBox* const pBits[kShownBits] = {ui->Bit0, ui->Bit1, ui->Bit2, ui->Bit3,
                                          ui->Bit4, ui->Bit5, ui->Bit6, ui->Bit7};
    std::copy(std::begin(pBits), std::end(pBits), m_pBits);
    m_pTimer = new QTimer(this);

    connect(m_pTimer, &QTimer::timeout, this, [this] {
        // isVisible is also false while a parent is hidden, so a page on a tab in the background
        // reads no point.
        if (!isHidden() && isVisible()) updateIOStatus();
    });
    // A change of mode that comes without a click on this button is picked up by the sync at the
    // start of the next refresh.
    connect(ui->AISwBtn, &QRadioButton::clicked, this, [this] { syncAnalogMode(); });
    connect(ui->DISwBtn, &QRadioButton::clicked, this, [this] { syncMultiBitMode(); });
    connect(ui->DigitSConfirmBtn, &QPushButton::clicked, this, [this] { writeMultiBit(); });
    connect(ui->AIConfirmBtn, &QPushButton::clicked, this, [this] { writeAnalog(); });
    // This covers a choice made in the list; fillNames blocks the signal, so code that refills the
    // list has to select the point itself.
    connect(ui->AISelect, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { selectAnalog(); });
    connect(ui->SelectDigitS, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { selectMultiBit(); });
    m_pTimer->start(kRefreshMs);
}

ExtIOMapPage::~ExtIOMapPage() {
    // The lists go with the window's children, after its members: nothing of theirs may call back.
    ui->AISelect->disconnect(this);
    ui->SelectDigitS->disconnect(this);
}

void ExtIOMapPage::detach() {
    orv::ui::cutWindow(this);
    // The names stay listed; no name finds a point any more.
    m_mapAnalogOutputs.clear();
    m_mapAnalogInputs.clear();
    m_mapMultiBitInputs.clear();
    m_mapMultiBitOutputs.clear();
    // Must follow the clearing: the lookups now miss and replace the four kept pointers, which
    // would otherwise still lead to the points.
    selectAnalog();
    selectMultiBit();
}

void ExtIOMapPage::fillNames(QComboBox* pCombo, const std::vector<std::string>& vecNames) {
    QStringList listNames;
    for (const std::string& strName : vecNames) listNames << QString::fromStdString(strName);
    QStringList listShown;
    for (int i = 0; i < pCombo->count(); ++i) listShown << pCombo->itemText(i);
    // Most calls end here, with the list and its selection untouched. The order counts too: the
    // same names in another order are listed anew.
    if (listShown == listNames) return;

    // Taken before clear, which drops the current text.
    const QString strSelected = pCombo->currentText();
    // Clearing and refilling change the current index on the way; unblocked, each step would look
    // up a point for a passing entry.
    const QSignalBlocker blocker(pCombo);
    pCombo->clear();
    pCombo->addItems(listNames);
    const int nIndex = pCombo->findText(strSelected);
    // When the old name is gone, the entry that addItems left current stays selected, normally the
    // first.
    if (nIndex >= 0) pCombo->setCurrentIndex(nIndex);
}

void ExtIOMapPage::syncAnalogMode() {
    const bool bOutputMode = ui->AISwBtn->isChecked();
    if (bOutputMode == m_bAnalogOutputMode) return;
    // Set before listing, because both the names and the point are chosen by this flag.
    m_bAnalogOutputMode = bOutputMode;
    listAnalogNames();
}

void ExtIOMapPage::syncMultiBitMode() {
    const bool bOutputMode = ui->DISwBtn->isChecked();
    if (bOutputMode == m_bMultiBitOutputMode) return;
    m_bMultiBitOutputMode = bOutputMode;
    listMultiBitNames();
}

void ExtIOMapPage::listAnalogNames() {
    fillNames(ui->AISelect, m_mapAnalogNames[m_bAnalogOutputMode ? OutputNames : InputNames]);
    // Needed even when fillNames changes nothing: if the inputs and outputs bear the same names,
    // the list stays as it is, but the name must now lead to a point of the other kind.
    selectAnalog();
}

void ExtIOMapPage::listMultiBitNames() {
    fillNames(ui->SelectDigitS, m_mapMultiBitNames[m_bMultiBitOutputMode ? OutputNames : InputNames]);
    selectMultiBit();
}

void ExtIOMapPage::selectAnalog() {
    m_pAnalogInput = m_bAnalogOutputMode ? nullptr : findByName(m_mapAnalogInputs, ui->AISelect);
    m_pAnalogOutput = m_bAnalogOutputMode ? findByName(m_mapAnalogOutputs, ui->AISelect) : nullptr;
}

void ExtIOMapPage::selectMultiBit() {
    m_pMultiBitInput = m_bMultiBitOutputMode ? nullptr : findByName(m_mapMultiBitInputs, ui->SelectDigitS);
    m_pMultiBitOutput = m_bMultiBitOutputMode ? findByName(m_mapMultiBitOutputs, ui->SelectDigitS) : nullptr;
}

void ExtIOMapPage::loadRecords() {
    // Sets the modes directly and lists without a comparison: the sync methods do nothing while
    // the mode is unchanged, which would leave the lists empty on the first load in input mode.
    m_bAnalogOutputMode = ui->AISwBtn->isChecked();
    m_bMultiBitOutputMode = ui->DISwBtn->isChecked();
    listAnalogNames();
    listMultiBitNames();
    updateIOStatus();
}

void ExtIOMapPage::updateIOStatus() {
    // The modes are settled first, so that the reads below go to a point of the kind the radio
    // buttons show.
    syncAnalogMode();
    syncMultiBitMode();

    short nAnalog = 0;  // a failed read or no point shows 0, whatever the read left behind
    if (m_pAnalogOutput) {
        if (m_pAnalogOutput->GetAOValue(nAnalog) != 0) nAnalog = 0;
    } else if (m_pAnalogInput) {
        if (m_pAnalogInput->GetAIValue(nAnalog) != 0) nAnalog = 0;
    }
    // Set only when it differs, so that a standing value costs no new layout of the text; an
    // unconfirmed edit still gives way to the value read.
    const QString strAnalog = QString::number(nAnalog);
    if (ui->AIOEdit->text() != strAnalog) ui->AIOEdit->setText(strAnalog);

    unsigned short nBits = 0;
    if (m_pMultiBitOutput) {
        if (m_pMultiBitOutput->GetDOBits(nBits) != 0) nBits = 0;
    } else if (m_pMultiBitInput) {
        if (m_pMultiBitInput->GetDIBits(nBits) != 0) nBits = 0;
    }
    // A value of 0x0105 ticks boxes 0 and 2; bit 8 has no box. No handler is connected to the
    // boxes here, so showing a value does not write it.
    for (int n = 0; n < kShownBits; ++n) m_pBits[n]->setChecked((nBits >> n) & 1u);
}

void ExtIOMapPage::writeAnalog() {
    CAnalogOutput* pOutput = m_pAnalogOutput;  // none in input mode
    if (!pOutput) return;
    // Only a whole number the channel can hold goes out: cut to its low 16 bits, 70000 would
    // reach the output as 4464, and a text that is no number as 0.
    bool bOk = false;
    // Base 10 refuses a text such as 0x10, and a number too large for int also clears bOk.
    const int nValue = ui->AIOEdit->text().toInt(&bOk, 10);
    if (!bOk || nValue < std::numeric_limits<short>::min() || nValue > std::numeric_limits<short>::max()) {
        qCDebug(lcOrvixUi) << "Invalid Analog Value";
        return;
    }
    pOutput->SetAOValue(static_cast<short>(nValue));
}

void ExtIOMapPage::writeMultiBit() {
    CDigitOutputS* pOutput = m_pMultiBitOutput;  // none in input mode
    if (!pOutput) return;
    unsigned short nValue = 0;
    // Builds the low byte from the boxes: boxes 0 and 2 ticked give 1 + 4 = 5.
    for (int n = 0; n < kShownBits; ++n) {
        if (m_pBits[n]->isChecked()) nValue |= static_cast<unsigned short>(1u << n);
    }
    // A write sets the whole group, so the bits without a box are read back and merged in: with
    // 0x0305 at the output and only box 1 ticked, 0x0302 goes out.
    if (pOutput->GetIOData().IOLength > kShownBits) {
        unsigned short nCurrent = 0;
        if (int nRet = pOutput->GetDOBits(nCurrent)) {
            qCDebug(lcOrvixUi) << orv::ui::withCode("Fail to Read the DO Bits, error code:", nRet);
            // Without the current upper bits a write would clear them, so nothing is written.
            return;
        }
        nValue |= nCurrent & kHiddenBits;
    }
    pOutput->SetDOBits(nValue);
}
