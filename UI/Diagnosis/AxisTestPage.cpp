#include "UI/Diagnosis/AxisTestPage.h"

#include <QLCDNumber>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "DB/AxisData.h"
#include "DB/ConfigConstants.h"
#include "MotionFunction/AxisRecordAccess.h"
#include "MotionFunction/OrvAxis.h"
#include "UI/UiTrace.h"
#include "UI/WindowDetach.h"
#include "platform/clock/Clock.h"
#include "ui_AxisTestPage.h"

// The icons of a static library are registered by hand: nothing else references them, so the
// linker would drop their registration. Outside any namespace, as Q_INIT_RESOURCE requires.
static void initMotionResources() {
    Q_INIT_RESOURCE(Motion);
}

namespace {

using orv::ui::withCode;
using orv::ui::withValue;

constexpr int kRefreshMs = 50;
constexpr double kHomeTimeoutMs = 100000.0;
constexpr double kRelMoveTimeoutMs = 30000.0;
// The form's digit count; a longer text widens the display so that no digit or sign is lost.
constexpr int kDisplayDigits = 8;

const QString kHomeKey = QStringLiteral("Home");
const QString kRelMoveKey = QStringLiteral("RelMove");
const QString kBackForthKey = QStringLiteral("BackForth");

const QString kLampOn = QStringLiteral("background-color: green");
const QString kLampOff = QStringLiteral("background-color: red");

QString formatValue(double dValue) {
    return QString::number(dValue, 'g', 6);
}

// velocity / maximum, or NaN when the maximum cannot scale a move (0, negative, not finite).
double ratioOf(double dVel, double dMax) {
    if (!(std::isfinite(dMax) && dMax > 0.0)) return std::numeric_limits<double>::quiet_NaN();
    const double dRatio = dVel / dMax;
    return std::isfinite(dRatio) ? dRatio : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

AxisTestPage::AxisTestPage(OrvAxis* axis, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::AxisTestPageClass>()), m_pAxis(axis) {
    static const bool bResources = (initMotionResources(), true);
    Q_UNUSED(bResources);
    ui->setupUi(this);

    ui->doubleSpinBoxVel->setRange(0, 999999);
    ui->groupBoxAxis->setTitle(QString::fromStdString(m_pAxis->GetName()));
    ui->RelMoveDis->setRange(-999999, 999999);

    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, [this] {
        if (!isHidden() && isVisible()) updateAxisStatus();
    });
    m_pTimer->start(kRefreshMs);

    connectHandlers();
}

AxisTestPage::~AxisTestPage() {
    // Before any member goes: the tasks use the axis, the positions and the ratio.
    cancelTasks();
    waitForTasks();
}

bool AxisTestPage::cancelTasks() {
    return m_tasks.cancelAll();
}

void AxisTestPage::waitForTasks() {
    m_tasks.waitForAll();
}

void AxisTestPage::detach() {
    cancelTasks();
    waitForTasks();
    orv::ui::cutWindow(this);
    m_pAxis = nullptr;
}

void AxisTestPage::connectHandlers() {
    connect(ui->doubleSpinBoxVel, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            [this](double dVel) { onVelocityChanged(dVel); });
    connect(ui->pushButtonClrErr, &QPushButton::clicked, this, [this] { onClearFault(); });
    connect(ui->pushButtonHome, &QPushButton::clicked, this,
            [this] { startTask(kHomeKey, [this](const Token&) { runHome(); }); });
    connect(ui->pushButtonStop, &QPushButton::clicked, this, [this] { onStop(); });
    connect(ui->pushButtonSvrOn, &QPushButton::clicked, this, [this] { onServoOn(); });
    connect(ui->pushButtonDisable, &QPushButton::clicked, this, [this] { onDisable(); });
    connect(ui->toolButtonMoveN, &QToolButton::pressed, this, [this] { onJogPressed(false); });
    connect(ui->toolButtonMoveN, &QToolButton::released, this, [this] { onJogReleased(); });
    connect(ui->toolButtonMoveP, &QToolButton::pressed, this, [this] { onJogPressed(true); });
    connect(ui->toolButtonMoveP, &QToolButton::released, this, [this] { onJogReleased(); });
    connect(ui->pushButtonRelMove, &QPushButton::pressed, this, [this] {
        // Taken here, on the GUI thread: tasks read no widget.
        const double dDist = ui->RelMoveDis->value();
        startTask(kRelMoveKey, [this, dDist](const Token&) { runRelMove(dDist); });
    });
    connect(ui->doubleSpinBoxPos1, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            [this](double dPos) { m_dPos1 = dPos; });
    connect(ui->doubleSpinBoxPos2, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            [this](double dPos) { m_dPos2 = dPos; });
    connect(ui->pushButtonBackForth, &QPushButton::pressed, this,
            [this] { startTask(kBackForthKey, [this](const Token& token) { runBackForth(token); }); });
}

// ---- Display ------------------------------------------------------------------------------------

void AxisTestPage::initPage() {
    if (m_pAxis == nullptr) return;  // detached
    updateAxisStatus();
    ui->comboBoxMoveType->setCurrentIndex(0);

    // Read under the axis's lock: a background task may be driving the axis meanwhile.
    int nAxisType = -1;
    std::optional<double> maxVel;
    const bool bRecord = orv::ReadAxisRecord(m_pAxis, [&](const AxisData& record) {
        nAxisType = record.AxisType;
        if (const auto* pControl = dynamic_cast<const ControlAxisData*>(&record))
            maxVel = pControl->MaximumVelocity;
    });
    if (!bRecord) return;  // an axis that was never initialised has no record
    switch (nAxisType) {
        case orv::config::kAxisTypeForcer:
            ui->doubleSpinBoxVel->setValue(0.0);
            break;
        case orv::config::kAxisTypeServo:
        case orv::config::kAxisTypeStepper:
            if (maxVel) ui->doubleSpinBoxVel->setValue(*maxVel);
            break;
        default:
            break;
    }
}

void AxisTestPage::updateAxisStatus() {
    if (m_pAxis == nullptr) return;  // detached
    AxisStatus status;
    m_pAxis->GetAxisStatus(status);  // a failed read paints what the record holds
    paintLamp(ui->labelHome, status.Homed);
    paintLamp(ui->labelLimitP, status.PosSoftLimit);
    paintLamp(ui->labelLimitN, status.NegSoftLimit);
    paintLamp(ui->labelSvrOn, status.ServoOn);

    double dPos = 0.0;
    const int nPosRet = m_pAxis->GetEncPos(dPos);
    showValue(ui->lcdNumber, m_strPosShown, nPosRet, dPos);
    double dTorque = 0.0;
    const int nTorqueRet = m_pAxis->GetTorque(dTorque);
    showValue(ui->torqueLCD, m_strTorqueShown, nTorqueRet, dTorque);
}

// Setting a style sheet re-polishes the widget even when the text is the same: only on change.
void AxisTestPage::paintLamp(QLabel* pLamp, bool bOn) {
    const QString& strStyle = bOn ? kLampOn : kLampOff;
    if (pLamp->styleSheet() != strStyle) pLamp->setStyleSheet(strStyle);
}

void AxisTestPage::showValue(QLCDNumber* pDisplay, QString& strShown, int nRet, double dValue) {
    const QString strText = nRet == 0 ? formatValue(dValue) : QStringLiteral("0");
    if (strText == strShown) return;
    strShown = strText;
    // 1.23457e+06 or -1.23457e-05 has more than the form's digits: a QLCDNumber would keep only
    // the last ones and drop the leading digits and the sign.
    pDisplay->setDigitCount(std::max(kDisplayDigits, static_cast<int>(strText.size())));
    pDisplay->display(strText);
}

// ---- Commands on the GUI thread ----------------------------------------------------------------

void AxisTestPage::onVelocityChanged(double dVel) {
    m_dVel = dVel;
    double dMax = 0.0;
    m_pAxis->GetMaxVel(dMax);  // a failed read leaves 0.0, which gives no usable ratio
    m_dRatio = ratioOf(m_dVel, dMax);
    const int nRet = m_pAxis->SetTargetVel(m_dVel);
    qCDebug(lcOrvixUi) << withValue("The JOG VEL:", dVel);
    if (nRet != 0) {
        qCDebug(lcOrvixUi) << withCode("Fail to Set the Velocity, ErrorCode:", nRet);
    } else {
        qCDebug(lcOrvixUi) << withValue("Set the Velocity:", dVel);
        qCDebug(lcOrvixUi) << withValue("Set the Ratio:", m_dRatio);
    }
}

void AxisTestPage::onClearFault() {
    const int nRet = m_pAxis->ClearFault();
    if (nRet == 0) {
        qCDebug(lcOrvixUi) << "Clear the Axis Status";
    } else {
        qCDebug(lcOrvixUi) << withCode("Fail to Clear the Axis, ErrorCode: ", nRet);
    }
}

void AxisTestPage::onStop() {
    m_tasks.cancelAndClear();
    const int nRet = m_pAxis->Stop(1);
    if (nRet == 0) {
        qCDebug(lcOrvixUi) << "Stop the Axis Immediately";
    } else {
        qCDebug(lcOrvixUi) << withCode("Fail to Stop the Axis Immediately, ErrorCode: ", nRet);
    }
}

void AxisTestPage::onServoOn() {
    if (m_pAxis->ServoOn() != 0) {
        qCDebug(lcOrvixUi) << "Fail to Enable the Axis";
        return;
    }
    m_pAxis->SetSoftLimitCheck(true);
    qCDebug(lcOrvixUi) << "The Axis is Enabled";
}

void AxisTestPage::onDisable() {
    m_tasks.cancelAll();
    const int nRet = m_pAxis->ServoOff();
    if (nRet == 0) {
        qCDebug(lcOrvixUi) << "Successfully Disable";
    } else {
        qCDebug(lcOrvixUi) << withCode("Disable Operation Code:", nRet);
    }
}

void AxisTestPage::onJogPressed(bool bForward) {
    m_pAxis->SetMoveMode(1);  // a refusal shows in the jog's own result
    const int nRet = m_pAxis->Jog(bForward ? m_dVel : -m_dVel);
    if (nRet == 0) {
        qCDebug(lcOrvixUi) << (bForward ? "Jog Forward" : "Jog Backward");
        return;
    }
    qCDebug(lcOrvixUi) << (bForward ? "Fail to Jog Forward" : "Fail to Jog BackWard");
    qCDebug(lcOrvixUi) << withCode("Error Code: ", nRet);
}

void AxisTestPage::onJogReleased() {
    const int nRet = m_pAxis->Stop(0);
    if (nRet == 0) {
        qCDebug(lcOrvixUi) << "Successfully Stop Smoothly";
    } else {
        qCDebug(lcOrvixUi) << withCode("Fail to Stop Smoothly, ErrorCode: ", nRet);
    }
}

// ---- Tasks --------------------------------------------------------------------------------------

void AxisTestPage::startTask(const QString& strName, AxisTaskRunner::TaskFn fn) {
    // Two tasks must never drive one axis; a task whose entry Stop removed may still be running.
    if (!m_tasks.start(strName, std::move(fn))) qCDebug(lcOrvixUi) << "Another Task Is Running";
}

void AxisTestPage::runHome() {
    const int nRet = m_pAxis->GoHome(kHomeTimeoutMs);
    if (nRet == 0) {
        qCDebug(lcOrvixUi) << "the Axis is Homing";
    } else {
        qCDebug(lcOrvixUi) << withCode("Axis Failed to Go Home, ErrorCode: ", nRet);
    }
}

void AxisTestPage::runRelMove(double dDist) {
    m_pAxis->SetMoveMode(0);  // a refusal shows in the move's own result
    const int nRet = m_pAxis->MoveRel(dDist, kRelMoveTimeoutMs);
    if (nRet == 0) {
        qCDebug(lcOrvixUi) << "Successfully start Relative Movement Smoothly";
    } else {
        qCDebug(lcOrvixUi) << withCode("Fail to start Relative Movement, ErrorCode: ", nRet);
    }
}

void AxisTestPage::runBackForth(const Token& token) {
    while (runLeg(token, m_dPos1) && runLeg(token, m_dPos2)) {
    }
}

bool AxisTestPage::runLeg(const Token& token, const std::atomic<double>& dPos) {
    int nRet = 0;
    bool bRatioValid = true;
    // Started under the runner's lock: Stop either cancels before this leg starts, or the leg
    // has started and Stop's immediate stop halts it.
    const bool bStarted = token.runUnlessCanceled([&] {
        const double dRatio = m_dRatio;
        bRatioValid = std::isfinite(dRatio);
        if (bRatioValid) nRet = m_pAxis->MoveAbsR(dPos, dRatio, 0.0);
    });
    if (!bStarted) return false;
    if (!bRatioValid) {
        qCDebug(lcOrvixUi) << "Invalid Ratio, No Move";
        return false;
    }
    if (nRet != 0) {
        qCDebug(lcOrvixUi) << withCode("Fail to Start ABS Move, ErrorCode: ", nRet);
        return false;
    }
    for (;;) {
        orv::clock().sleepMs(1);
        if (token.canceled()) return false;
        // Arrival alone is not enough: an axis may report it inside the tolerance while it still
        // brakes, and a next leg started then is refused as a move on a moving axis.
        if (m_pAxis->IsArrival() && !m_pAxis->IsMoving()) break;
    }
    qCDebug(lcOrvixUi) << "Can Check Arrival";
    return true;
}
