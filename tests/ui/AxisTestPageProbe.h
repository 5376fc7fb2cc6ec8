#pragma once

#include <QStringList>

#include "UI/Diagnosis/AxisTestPage.h"

// What the window tests read of the window's inner state: the task entries and the values the
// tasks use. The texts handed to the displays stand in for what a QLCDNumber cannot give back.
class AxisTestPageProbe {
public:
    explicit AxisTestPageProbe(AxisTestPage& page) : m_page(page) {}

    QStringList taskKeys() const { return m_page.m_tasks.names(); }
    bool entryCanceled(const QString& strKey) const { return m_page.m_tasks.isCanceled(strKey); }
    // Waits until every task the window started has finished.
    void waitForTasks() const { m_page.waitForTasks(); }
    QString positionText() const { return m_page.m_strPosShown; }
    QString torqueText() const { return m_page.m_strTorqueShown; }
    double vel() const { return m_page.m_dVel; }
    double ratio() const { return m_page.m_dRatio; }
    double pos1() const { return m_page.m_dPos1; }
    double pos2() const { return m_page.m_dPos2; }

private:
    AxisTestPage& m_page;
};
