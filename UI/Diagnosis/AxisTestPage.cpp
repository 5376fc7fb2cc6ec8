#include "UI/Diagnosis/AxisTestPage.h"

#include <QLCDNumber>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "DB/AxisData.h"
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

// A trace line with a value is one string item, so the debug stream prints it in quotes.
QString withValue(const char* pszText, double dValue) {
    return QLatin1String(pszText) + formatValue(dValue);
}

QString withCode(const char* pszText, int nCode) {
    return QLatin1String(pszText) + QString::number(nCode);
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
    cancelTasks();
    waitForTasks();
}

bool AxisTestPage::cancelTasks() {
    std::lock_guard<std::mutex> lock(m_taskMutex);
    // A task that has not begun ends on its cancel flag without touching the axis.
    const bool bRunning = std::any_of(m_vecTasks.begin(), m_vecTasks.end(),
                                      [](const TaskPtr& pTask) { return pTask->bStarted && !pTask->bDone; });
    cancelAllLocked();
    return bRunning;
}

void AxisTestPage::waitForTasks() {
    // Wait outside the task mutex: a finishing task takes it for its last step.
    std::vector<TaskPtr> vecTasks;
    {
        std::lock_guard<std::mutex> lock(m_taskMutex);
        vecTasks = m_vecTasks;
    }
    for (const TaskPtr& pTask : vecTasks) pTask->future.waitForFinished();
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
            [this] { startTask(kHomeKey, [this](const TaskPtr& pTask) { runHome(pTask); }); });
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
        startTask(kRelMoveKey, [this, dDist](const TaskPtr& pTask) { runRelMove(pTask, dDist); });
    });
    connect(ui->doubleSpinBoxPos1, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            [this](double dPos) { m_dPos1 = dPos; });
    connect(ui->doubleSpinBoxPos2, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            [this](double dPos) { m_dPos2 = dPos; });
    connect(ui->pushButtonBackForth, &QPushButton::pressed, this,
            [this] { startTask(kBackForthKey, [this](const TaskPtr& pTask) { runBackForth(pTask); }); });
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
        case 1:  // forcer
            ui->doubleSpinBoxVel->setValue(0.0);
            break;
        case 0:  // servo
        case 2:  // stepper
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
    {
        std::lock_guard<std::mutex> lock(m_taskMutex);
        cancelAllLocked();
        m_mapTask.clear();
    }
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
    {
        std::lock_guard<std::mutex> lock(m_taskMutex);
        cancelAllLocked();
    }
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

void AxisTestPage::startTask(const QString& strKey, std::function<void(const TaskPtr&)> fn) {
    std::lock_guard<std::mutex> lock(m_taskMutex);
    // Two tasks must never drive one axis; a task whose entry Stop removed may still be running.
    if (anotherTaskRunningLocked()) {
        qCDebug(lcOrvixUi) << "Another Task Is Running";
        return;
    }
    m_vecTasks.erase(std::remove_if(m_vecTasks.begin(), m_vecTasks.end(),
                                    [](const TaskPtr& pTask) { return pTask->future.isFinished(); }),
                     m_vecTasks.end());
    auto pTask = std::make_shared<Task>();
    // The task takes the mutex first, so it sees its future only once it is stored.
    pTask->future = QtConcurrent::run([pTask, fn = std::move(fn)] { fn(pTask); });
    m_vecTasks.push_back(pTask);
    m_mapTask.insert(strKey, pTask->future);
}

bool AxisTestPage::beginTask(const TaskPtr& pTask) {
    std::lock_guard<std::mutex> lock(m_taskMutex);
    if (pTask->future.isCanceled()) return false;
    pTask->bStarted = true;
    return true;
}

void AxisTestPage::finishTask(const TaskPtr& pTask) {
    std::lock_guard<std::mutex> lock(m_taskMutex);
    pTask->future.cancel();  // its entry, if Stop left one, reads cancelled from now on
    pTask->bDone = true;
}

void AxisTestPage::cancelAllLocked() {
    for (QFuture<void>& future : m_mapTask) future.cancel();
    for (const TaskPtr& pTask : m_vecTasks) pTask->future.cancel();
}

bool AxisTestPage::anotherTaskRunningLocked() const {
    return std::any_of(m_vecTasks.begin(), m_vecTasks.end(), [](const TaskPtr& pTask) {
        if (pTask->bDone || pTask->future.isFinished()) return false;
        // Cancelled before it began: it will end without touching the axis.
        return pTask->bStarted || !pTask->future.isCanceled();
    });
}

void AxisTestPage::runHome(const TaskPtr& pTask) {
    if (!beginTask(pTask)) return;
    const int nRet = m_pAxis->GoHome(kHomeTimeoutMs);
    if (nRet == 0) {
        qCDebug(lcOrvixUi) << "the Axis is Homing";
    } else {
        qCDebug(lcOrvixUi) << withCode("Axis Failed to Go Home, ErrorCode: ", nRet);
    }
    finishTask(pTask);
}

void AxisTestPage::runRelMove(const TaskPtr& pTask, double dDist) {
    if (!beginTask(pTask)) return;
    m_pAxis->SetMoveMode(0);  // a refusal shows in the move's own result
    const int nRet = m_pAxis->MoveRel(dDist, kRelMoveTimeoutMs);
    if (nRet == 0) {
        qCDebug(lcOrvixUi) << "Successfully start Relative Movement Smoothly";
    } else {
        qCDebug(lcOrvixUi) << withCode("Fail to start Relative Movement, ErrorCode: ", nRet);
    }
    finishTask(pTask);
}

void AxisTestPage::runBackForth(const TaskPtr& pTask) {
    if (!beginTask(pTask)) return;
    while (runLeg(pTask, m_dPos1) && runLeg(pTask, m_dPos2)) {
    }
    finishTask(pTask);
}

bool AxisTestPage::runLeg(const TaskPtr& pTask, const std::atomic<double>& dPos) {
    int nRet = 0;
    {
        // Held across the start: Stop either cancels before this leg starts, or the leg has
        // started and Stop's immediate stop halts it.
        std::lock_guard<std::mutex> lock(m_taskMutex);
        if (pTask->future.isCanceled()) return false;
        const double dRatio = m_dRatio;
        if (!std::isfinite(dRatio)) {
            qCDebug(lcOrvixUi) << "Invalid Ratio, No Move";
            return false;
        }
        nRet = m_pAxis->MoveAbsR(dPos, dRatio, 0.0);
    }
    if (nRet != 0) {
        qCDebug(lcOrvixUi) << withCode("Fail to Start ABS Move, ErrorCode: ", nRet);
        return false;
    }
    for (;;) {
        orv::clock().sleepMs(1);
        {
            std::lock_guard<std::mutex> lock(m_taskMutex);
            if (pTask->future.isCanceled()) return false;
        }
        // Arrival alone is not enough: an axis may report it inside the tolerance while it still
        // brakes, and a next leg started then is refused as a move on a moving axis.
        if (m_pAxis->IsArrival() && !m_pAxis->IsMoving()) break;
    }
    qCDebug(lcOrvixUi) << "Can Check Arrival";
    return true;
}
