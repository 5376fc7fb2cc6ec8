// A host for the machine, built against the installed library alone (Orvix::Orvix), in a working
// directory without configuration: Init fails, every list is empty, the axis manager exists and a
// name finds nothing. Every window still opens; the host takes the windows that have a getter as
// QWidget* and as their own classes, finds the other two among its top-level windows, shows each
// offscreen and closes it. Exit code 0 when every check holds.
#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <vector>

#include "UI/Diagnosis/AxesMapPage.h"
#include "UI/Diagnosis/CoordTest.h"
#include "UI/Diagnosis/ExtIOMapPage.h"
#include "UI/Diagnosis/IOMapPage.h"
#include "UI/Param/AxesParamPage.h"
#include "source/OrvMotion.h"

namespace {

bool g_bOk = true;

void Check(bool bOk, const char* szWhat) {
    std::printf("orvix-machine-host: %s %s\n", bOk ? "ok  " : "FAIL", szWhat);
    g_bOk = g_bOk && bOk;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    OrvMotion motion;

    Check(!motion.Init(), "Init fails without configuration");
    Check(motion.getAxesObject().empty() && motion.getCardObject().empty() && motion.getDo().empty(),
          "every list is empty");
    Check(motion.getAxisManagerObject() != nullptr && motion.getSingleAxis("X") == nullptr,
          "the axis manager exists, a name finds nothing");
    Check(motion.getAxesParaPage() == nullptr && motion.getMapPage() == nullptr &&
              motion.getIOPage() == nullptr,
          "no window before its first Show");

    Check(motion.ShowParaPage() && motion.ShowAdjustPage() && motion.ShowIOMap() && motion.ShowCoordPage() &&
              motion.ShowExtIOMapPage(),
          "every Show operation");
    // The getters as the windows' own classes, their members called from here.
    AxesParamPage* pParam = motion.getAxesParaPage();
    AxesMapPage* pMap = motion.getMapPage();
    IOMapPage* pIO = motion.getIOPage();
    Check(pParam != nullptr && pMap != nullptr && pIO != nullptr, "each getter gives its window");
    if (pParam == nullptr || pMap == nullptr || pIO == nullptr) return 1;
    pParam->loadAxes();
    pMap->loadAxes();
    pIO->loadRecords();
    Check(pMap->getAxisTestPage("X") == nullptr && pMap->testPages().empty(), "the axis table has no axis");

    // And as QWidget*, with the two windows that have no getter.
    std::vector<QWidget*> vWindows = {motion.getAxesParaPage(), motion.getMapPage(), motion.getIOPage()};
    for (QWidget* pWindow : QApplication::topLevelWidgets()) {
        if (qobject_cast<CoordTest*>(pWindow) != nullptr || qobject_cast<ExtIOMapPage*>(pWindow) != nullptr)
            vWindows.push_back(pWindow);
    }
    Check(vWindows.size() == 5, "five windows");
    bool bShown = true;
    for (QWidget* pWindow : vWindows) bShown = bShown && pWindow->isWindow() && pWindow->isVisible();
    Check(bShown, "each is a visible top-level window");
    QApplication::processEvents();
    for (QWidget* pWindow : vWindows) pWindow->close();
    QApplication::processEvents();
    bool bClosed = true;
    for (QWidget* pWindow : vWindows) bClosed = bClosed && !pWindow->isVisible();
    Check(bClosed, "each closes");

    std::printf("orvix-machine-host: %s\n", g_bOk ? "as expected" : "NOT as expected");
    return g_bOk ? 0 : 1;
}
