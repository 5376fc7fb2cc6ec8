#pragma once

#include <QString>
#include <QWidget>

#include <atomic>
#include <memory>

#include "UI/Diagnosis/AxisTaskRunner.h"

class OrvAxis;
class QLabel;
class QLCDNumber;
class QTimer;

namespace Ui {
class AxisTestPageClass;
}

// Test window of one axis: live position, torque and status lamps, refreshed every 50 ms while
// shown, and the buttons that enable, clear, jog, stop, home and run relative and back-and-forth
// moves. Homing and the two moves run as tasks of an AxisTaskRunner, on Qt's global thread pool,
// so that the GUI thread never blocks on them; every outcome is a trace line on the "orvix.ui"
// debug category.
//
// At most one task drives the axis at a time. Stop and Disable cancel the running task; the
// destructor cancels every task and waits for each, so no task outlives the window.
class AxisTestPage : public QWidget {
    Q_OBJECT

public:
    // axis: not owned, must outlive the window.
    AxisTestPage(OrvAxis* axis, QWidget* parent = nullptr);
    ~AxisTestPage() override;

    // Refreshes the display, resets the move type to "JOG" and presets the velocity from the
    // axis's record (its maximum velocity; 0 for a forcer).
    void initPage();
    // Reads status, position and torque and paints the lamps and the two displays.
    void updateAxisStatus();

    // The axis the window drives; null once detached.
    OrvAxis* axis() const { return m_pAxis; }
    // Sets the cancel flag of every task; true when one of them has begun and not yet ended, so
    // that it may be driving the axis.
    bool cancelTasks();
    // Returns once every task the window started has ended.
    void waitForTasks();
    // For an axis about to be released: cancels and waits for the tasks, then lets go of the axis
    // for good. The window stays, disabled, its timer stopped and its controls calling nothing.
    void detach();

private:
    friend class AxisTestPageProbe;  // tests read the task entries and the values tasks use

    using Token = AxisTaskRunner::Token;

    void connectHandlers();
    void onVelocityChanged(double dVel);
    void onClearFault();
    void onStop();
    void onServoOn();
    void onDisable();
    void onJogPressed(bool bForward);
    void onJogReleased();

    // Starts fn under strName, unless another task of the window still runs.
    void startTask(const QString& strName, AxisTaskRunner::TaskFn fn);
    void runHome();
    void runRelMove(double dDist);
    void runBackForth(const Token& token);
    // One leg of the back-and-forth move; false when the task must end.
    bool runLeg(const Token& token, const std::atomic<double>& dPos);

    void paintLamp(QLabel* pLamp, bool bOn);
    void showValue(QLCDNumber* pDisplay, QString& strShown, int nRet, double dValue);

    std::unique_ptr<Ui::AxisTestPageClass> ui;
    OrvAxis* m_pAxis;
    QTimer* m_pTimer = nullptr;
    double m_dVel = 0.0;
    // NaN while the axis reports no usable maximum velocity: back-and-forth then makes no move.
    std::atomic<double> m_dRatio{0.0};
    AxisTaskRunner m_tasks;  // "Home", "RelMove" and "BackForth"
    std::atomic<double> m_dPos1{0.0};
    std::atomic<double> m_dPos2{0.0};
    QString m_strPosShown;  // the texts last handed to the two displays
    QString m_strTorqueShown;
};
