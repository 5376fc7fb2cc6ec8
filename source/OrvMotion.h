#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MotionFunction/IAxisManager.h"
#include "MotionFunction/ICard.h"
#include "MotionFunction/ICoord.h"
#include "MotionFunction/IOPoints.h"
#include "MotionFunction/OrvAxis.h"
#include "MotionFunction/OrvixExport.h"

class AxesParamPage;
class AxesMapPage;
class IOMapPage;
class CoordTest;
class ExtIOMapPage;

namespace orv::facade {
struct FacadeState;
}

// The library's entry point. The host constructs one facade and calls Init once: Init reads the
// three configuration databases under "D:/Config/db/", opens every configured card, creates and
// initialises every configured axis, IO point and coordinate system, and creates the axis
// manager. The host then takes the objects by list or by name; it must not delete them. The
// pointers stay valid while any facade that shares them lives.
//
// Copies share one state: the objects, their records and the windows. The last facade of a state
// to be destroyed releases its objects, in this order: coordinate systems, single-bit inputs,
// single-bit outputs, analog inputs, analog outputs, multi-bit outputs, multi-bit inputs, axes,
// cards (a card's destructor closes it), then the axis manager.
//
// Before that, the facade's windows are detached from the objects, on the GUI thread (the
// QApplication's): the test windows' tasks are stopped and waited for, every timer is stopped and
// every pointer to an object cleared. Released on the GUI thread, the facade detaches them at once.
// Released on another thread, it queues the detaching to the GUI thread and waits for it, then
// releases the objects on its own thread; the host keeps the GUI thread's event loop running
// meanwhile and deletes no window. When the GUI thread has not taken the detaching up within
// 5 seconds (it runs no event loop: it is blocked, joining the releasing thread for instance, or
// never entered one), the releasing thread touches no widget and releases nothing: it only cancels
// the test windows' tasks (they run off the GUI thread), stops the axes they drove and waits for
// the tasks to end, logs "Exit: The GUI Thread Did Not Detach the Windows, Objects Kept" and
// returns. Every object then stays as it is, cards open, for the rest of the process, so that no
// window can reach a released object; the windows are detached when the GUI thread next serves its
// events. A facade without windows releases its objects on whatever thread releases it.
class ORVIX_API OrvMotion {
public:
    OrvMotion(const OrvMotion& other);
    OrvMotion();
    ~OrvMotion();
    OrvMotion& operator=(const OrvMotion& other);

    // True when every step of the start-up succeeded. A failed step is logged and start-up goes
    // on; the objects of failed steps stay reachable. A second call returns false and changes
    // nothing.
    bool Init();

    // The windows, on the application's GUI thread: each is created on its first call and kept
    // (never deleted by the facade), then filled and shown on every call. False, with a log line,
    // without a QApplication or off its thread; ShowAxisTestPage also when no axis of that name
    // has a test window. When the objects are released, every window task is stopped first and
    // every window is detached from them: the windows stay, disabled.
    bool ShowParaPage();
    bool ShowAdjustPage();
    bool ShowIOMap();
    bool ShowCoordPage();
    bool ShowAxisTestPage(std::string axisName);
    bool ShowExtIOMapPage();
    // Null while the window does not exist.
    AxesParamPage* getAxesParaPage();
    AxesMapPage* getMapPage();
    IOMapPage* getIOPage();

    // Copies of the lists: axes servo, then stepper, then forcer, each in record order; cards
    // GTS, then APS, then ACS, the opened ones only.
    std::vector<OrvAxis*> getAxesObject();
    std::vector<ICard*> getCardObject();
    std::vector<ICoord*> getCoordObject();
    std::vector<CDigitInput*> getDi();
    std::vector<CDigitInputS*> getDiS();
    std::vector<CDigitOutput*> getDo();
    std::vector<CDigitOutputS*> getDoS();
    std::vector<CAnalogInput*> getAi();
    std::vector<CAnalogOutput*> getAo();

    // By configured name, compared exactly; the first object registered under the name; null
    // when there is none.
    OrvAxis* getSingleAxis(std::string name);
    ICoord* getSingleCoord(std::string name);
    CDigitInput* getSingleDi(std::string name);
    CDigitInputS* getSingleDiS(std::string name);
    CDigitOutput* getSingleDo(std::string name);
    CDigitOutputS* getSingleDoS(std::string name);
    CAnalogInput* getSingleAI(std::string name);
    CAnalogOutput* getSingleAo(std::string name);

    // Null before Init.
    IAxisManager* getAxisManagerObject();

private:
    // Gives up this facade's share of the state; the last share releases the objects.
    bool Exit();
    void createPage();

    std::shared_ptr<orv::facade::FacadeState> m_pState;
};
