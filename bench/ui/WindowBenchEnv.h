#pragma once

#include <QApplication>
#include <QLoggingCategory>

#include <memory>

#include "bench/InterleavedArgs.h"
#include "platform/gts/GtsSimControl.h"

// What a window benchmark runs in: its arguments with interleaved repetitions, a QApplication
// (offscreen unless the caller chose a platform) without the windows' trace lines, and card nCard
// of the simulated GTS library open with the simulator's journal off, as a machine runs.
class WindowBenchEnv {
public:
    WindowBenchEnv(int argc, char** argv, int16_t nCard) : m_args(argc, argv) {
        if (!m_args.ok()) return;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        m_pApp = std::make_unique<QApplication>(m_args.argc(), m_args.argv());
        QLoggingCategory::setFilterRules(QStringLiteral("orvix.ui.debug=false"));
        orv::gtssim::reset();
        orv::gtssim::installCard(nCard);
        if (GT_Open(nCard, 0, 1) != GTS_OK) return;
        orv::gtssim::journal().setEnabled(false);
        m_bOk = true;
    }
    WindowBenchEnv(const WindowBenchEnv&) = delete;
    WindowBenchEnv& operator=(const WindowBenchEnv&) = delete;

    // False when an argument was not understood or the card did not open.
    bool ok() const { return m_bOk; }

private:
    InterleavedArgs m_args;
    std::unique_ptr<QApplication> m_pApp;
    bool m_bOk = false;
};
