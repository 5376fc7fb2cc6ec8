/*
 * Runs straight-line and arc test moves on one coordinate group, looked up by a fixed name in the
 * map given to the constructor. Edits in the text boxes store offsets in members at once, and a
 * button click uses whatever was stored last. Line moves are relative: the offsets are added to
 * encoder positions read at the click, whereas the arc calls receive the stored values unchanged.
 * The arcs also take velocity, acceleration and jerk from initParams, which the constructor does
 * not call. All group calls are made directly in the click handlers.
 */
#include "UI/Diagnosis/CoordTest.h"

#include <QLineEdit>
#include <QPushButton>

#include <cmath>

#include "MotionFunction/ICoord.h"
#include "MotionFunction/OrvAxis.h"
#include "UI/UiTrace.h"
#include "UI/WindowDetach.h"
#include "ui_CoordTest.h"

using orv::ui::withCode;
using orv::ui::withValue;

namespace {

// Must equal the map key exactly, or every button ends in the "Fail to Find" trace. That trace
// spells the name out again, so change both together.
const std::string kCoordName = "BondHeadXY";
constexpr double kLineRatio = 1.0;  // the line moves run at the axes' full maxima

// Indexed by the same k that goes to GetAxis, so the order X, Y, Z must stay.
constexpr const char* kAxisLetters[] = {"X", "Y", "Z"};
constexpr const char* kMissingAxisTraces[] = {
    "Missing the X Axis of the Coord", "Missing the Y Axis of the Coord", "Missing the Z Axis of the Coord"};

}  // namespace

CoordTest::CoordTest(std::map<std::string, ICoord*> coords, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::CoordTest>()), m_mapCoords(std::move(coords)) {
    ui->setupUi(this);

    // The argument is the number of axes in the move: 2 for X and Y, 3 to include Z.
    connect(ui->LnXYG0, &QPushButton::clicked, this, [this] { runLine(2); });
    connect(ui->LnXYZG0, &QPushButton::clicked, this, [this] { runLine(3); });
    connect(ui->Split, &QPushButton::clicked, this, [this] {
        if (ICoord* pCoord = findCoord()) pCoord->SetToPTPMode();
    });
    connect(ui->ArcXYG0, &QPushButton::clicked, this, [this] {
        if (ICoord* pCoord = findCoord())
            pCoord->ArcXYG0(m_dArcX, m_dArcY, m_dArcP1, m_dArcP2, m_dVel, m_dAcc, m_dJerk);
    });
    connect(ui->ArcXYZG0, &QPushButton::clicked, this, [this] {
        if (ICoord* pCoord = findCoord())
            pCoord->ArcXYZG0(m_dArcX, m_dArcY, m_dArcZ, m_dArcP1, m_dArcP2, m_dArcP3, m_dVel, m_dAcc,
                             m_dJerk);
    });
    // The X and Y boxes of both moves share one value: the box changed last holds.
    connect(ui->LnXYG0X, &QLineEdit::textChanged, this, [this](const QString& strText) {
        setOffset(strText, "set the Coord target X:", m_dLineX, m_dArcX);
    });
    connect(ui->LnXYG0Y, &QLineEdit::textChanged, this, [this](const QString& strText) {
        setOffset(strText, "set the Coord target Y:", m_dLineY, m_dArcY);
    });
    connect(ui->LnXYZG0X, &QLineEdit::textChanged, this, [this](const QString& strText) {
        setOffset(strText, "set the Coord target X:", m_dLineX, m_dArcX);
    });
    connect(ui->LnXYZG0Y, &QLineEdit::textChanged, this, [this](const QString& strText) {
        setOffset(strText, "set the Coord target Y:", m_dLineY, m_dArcY);
    });
    connect(ui->LnXYZG0Z, &QLineEdit::textChanged, this, [this](const QString& strText) {
        setOffset(strText, "set the Coord target Z:", m_dLineZ, m_dArcZ);
    });
    connect(ui->Stop, &QPushButton::clicked, this, [this] { onStop(); });
}

CoordTest::~CoordTest() = default;

// Sets the motion limits for the arcs only; line moves scale by kLineRatio instead. The result is
// true in every case.
bool CoordTest::initParams() {
    m_dVel = 30000.0;
    m_dAcc = 9e6;
    m_dJerk = 2.6e7;
    return true;
}

// Once the map is empty, findCoord returns null, so a handler that still ran would end before
// touching a group.
void CoordTest::detach() {
    orv::ui::cutWindow(this);
    m_mapCoords.clear();
}

// Looked up anew on each use rather than cached, so clearing the map takes effect at once. A null
// entry counts as missing.
ICoord* CoordTest::findCoord() {
    const auto it = m_mapCoords.find(kCoordName);
    if (it == m_mapCoords.end() || !it->second) {
        qCDebug(lcOrvixUi) << "Fail to Find the Coord BondHeadXY";
        return nullptr;
    }
    return it->second;
}

// Runs on each text change and writes the line and arc offsets together. Typing "-5" stores 0 at
// "-" and then -5; "inf" leaves the previous value in place.
void CoordTest::setOffset(const QString& strText, const char* pszTrace, double& dLine, double& dArc) {
    // A text that is no number counts as 0; "inf" and "nan" read as numbers but would send the
    // axes towards an infinite or undefined target.
    const double dValue = strText.toDouble();
    if (!std::isfinite(dValue)) {
        qCDebug(lcOrvixUi) << "Invalid Offset";
        return;
    }
    qCDebug(lcOrvixUi) << QString::fromUtf8(pszTrace) + strText;
    dLine = dValue;
    dArc = dValue;
}

// nDims must be 2 or 3: the arrays hold three entries, and anything but 2 takes the XYZ branch.
void CoordTest::runLine(int nDims) {
    ICoord* pCoord = findCoord();
    if (!pCoord) return;
    OrvAxis* axes[3] = {nullptr, nullptr, nullptr};
    // Every axis is checked before the group is cleared or switched, so a missing one leaves the
    // group as it was.
    for (int k = 0; k < nDims; ++k) {
        axes[k] = pCoord->GetAxis(k);
        if (!axes[k]) {
            qCDebug(lcOrvixUi) << kMissingAxisTraces[k];
            return;
        }
    }

    if (int nRet = pCoord->CrdClear())
        qCDebug(lcOrvixUi) << withCode("Fail to Clear the Coord, error code:", nRet);
    if (int nRet = pCoord->SetToCrdMode())
        qCDebug(lcOrvixUi) << withCode("Fail to Set the Coord Mode, error code:", nRet);

    double dOrign[3] = {0.0, 0.0, 0.0};
    bool bRead = true;
    // The loop goes on after a failed read so that each unreadable axis gets its own trace; the
    // flag then prevents the move.
    for (int k = 0; k < nDims; ++k) {
        if (int nRet = axes[k]->GetEncPos(dOrign[k])) {
            // A move from an unknown position would go to the bare offset, measured from 0.
            qCDebug(lcOrvixUi) << withCode(
                QStringLiteral("Fail to Read the %1 Axis Pos, error code:").arg(kAxisLetters[k]), nRet);
            bRead = false;
        }
    }
    if (!bRead) return;
    const char* const pszPosTraces[] = {"The X Axis Pos:", "The Y Axis Pos:", "The Z Axis Pos:"};
    for (int k = 0; k < nDims; ++k) qCDebug(lcOrvixUi) << withValue(pszPosTraces[k], dOrign[k]);

    // The targets are absolute: with encoders at 100 and 50 and offsets 10 and -5, the move goes
    // to 110 and 45.
    if (nDims == 2) {
        if (int nRet = pCoord->LnXYG0(dOrign[0] + m_dLineX, dOrign[1] + m_dLineY, kLineRatio))
            qCDebug(lcOrvixUi) << withCode("Fail to Execute the LnXYG0, error code:", nRet);
    } else {
        if (int nRet =
                pCoord->LnXYZG0(dOrign[0] + m_dLineX, dOrign[1] + m_dLineY, dOrign[2] + m_dLineZ, kLineRatio))
            qCDebug(lcOrvixUi) << withCode("Fail to Execute the LnXYZG0, error code:", nRet);
    }
    if (int nRet = pCoord->CrdStart())
        qCDebug(lcOrvixUi) << withCode("Fail to Start the Motion, error code:", nRet);
    qCDebug(lcOrvixUi) << withCode("The Number of AxisNum:", pCoord->GetAxisNum());
}

void CoordTest::onStop() {
    ICoord* pCoord = findCoord();
    if (!pCoord) return;
    if (int nRet = pCoord->CrdStop()) {
        qCDebug(lcOrvixUi) << withCode("Fail to Stop the Coord, error code:", nRet);
    } else {
        qCDebug(lcOrvixUi) << "Successfully Stop all the Axes";
    }
    // Leaves coordinate mode whether or not the stop succeeded; the next runLine sets that mode
    // again.
    if (int nRet = pCoord->SetToPTPMode())
        qCDebug(lcOrvixUi) << withCode("Fail to break the Coord, error code:", nRet);
}
