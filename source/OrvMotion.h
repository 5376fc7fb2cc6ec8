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

/// Internal parts of the facade; a host names none of them.
namespace orv::facade {
struct FacadeState;
}

/// The library's entry point. The host constructs one facade and calls Init once: Init reads the
/// three configuration databases under "D:/Config/db/", opens every configured card, creates and
/// initialises every configured axis, IO point and coordinate system, and creates the axis
/// manager. The host then takes the objects by list or by name; it must not delete them. The
/// pointers stay valid while any facade that shares them lives.
///
/// Copies share one state: the objects, their records and the windows. The last facade of a state
/// to be destroyed releases its objects, in this order: coordinate systems, single-bit inputs,
/// single-bit outputs, analog inputs, analog outputs, multi-bit outputs, multi-bit inputs, axes,
/// cards (a card's destructor closes it), then the axis manager.
///
/// Before that, the facade's windows are detached from the objects, on the GUI thread (the
/// QApplication's): the test windows' tasks are stopped and waited for, every timer is stopped and
/// every pointer to an object cleared. Released on the GUI thread, the facade detaches them at once.
/// Released on another thread, it queues the detaching to the GUI thread and waits for it, then
/// releases the objects on its own thread; the host keeps the GUI thread's event loop running
/// meanwhile and deletes no window. When the GUI thread has not taken the detaching up within
/// 5 seconds (it runs no event loop: it is blocked, joining the releasing thread for instance, or
/// never entered one), the releasing thread touches no widget and releases nothing: it only cancels
/// the test windows' tasks (they run off the GUI thread), stops the axes they drove and waits for
/// the tasks to end, logs "Exit: The GUI Thread Did Not Detach the Windows, Objects Kept" and
/// returns. Every object then stays as it is, cards open, for the rest of the process, so that no
/// window can reach a released object; the windows are detached when the GUI thread next serves its
/// events. A facade without windows releases its objects on whatever thread releases it.
class ORVIX_API OrvMotion {
public:
    /// Shares other's state: the same objects, records and windows.
    OrvMotion(const OrvMotion& other);
    /// A facade with no object and no window; touches no hardware and no file until Init.
    OrvMotion();
    /// Gives up this facade's share of the state; the last share releases the objects as above
    /// (off the GUI thread, with windows, after waiting for the GUI thread to detach them).
    ~OrvMotion();
    /// Gives up this facade's share (the last share releases its objects, as the destructor does)
    /// and shares other's state; assigning a facade to itself keeps its share. Returns *this.
    OrvMotion& operator=(const OrvMotion& other);

    /// True when every step of the start-up succeeded. A failed step is logged and start-up goes
    /// on; the objects of failed steps stay reachable. A second call returns false and changes
    /// nothing ("Init Is Called More Than Once").
    ///
    /// Blocks the calling thread while the cards open and the axes initialise (the vendors'
    /// start-ups include fixed pauses). Cards open GTS, then APS, then ACS, numbers 0 up to the
    /// highest CardIndex of the vendor's axis records (at most 64 per vendor; more fail the
    /// start-up); a card that fails to open is not listed. Records of another CardType create
    /// nothing. A coordinate system binds only axes of its own card.
    bool Init();

    /// @name Windows
    /// The windows, on the application's GUI thread: each is created on its first call and kept
    /// (never deleted by the facade), then filled and shown on every call. False, with a log line,
    /// without a QApplication or off its thread; ShowAxisTestPage also when no axis of that name
    /// has a test window. A window takes its copies of the object lists once, at creation. When
    /// the objects are released, every window task is stopped first and every window is detached
    /// from them: the windows stay, disabled.
    ///@{

    /// The parameter window of every axis: shown, then filled.
    bool ShowParaPage();
    /// The axis table window of every axis: filled, then shown.
    bool ShowAdjustPage();
    /// The digital IO window: single-bit inputs and outputs, and the analog outputs.
    bool ShowIOMap();
    /// The coordinate-system test window, over the coordinate systems by name.
    bool ShowCoordPage();
    /// Fills the axis table window (creating it as ShowAdjustPage does) and shows the test
    /// window of the axis named axisName, compared exactly; false when it has none.
    bool ShowAxisTestPage(std::string axisName);
    /// The extended IO window: multi-bit inputs and outputs, analog inputs and outputs.
    bool ShowExtIOMapPage();
    /// The parameter window; null while the window does not exist (before the first
    /// ShowParaPage, or once the host deleted it).
    AxesParamPage* getAxesParaPage();
    /// The axis table window; null while it does not exist (before the first ShowAdjustPage or
    /// ShowAxisTestPage, or once the host deleted it).
    AxesMapPage* getMapPage();
    /// The digital IO window; null while it does not exist (before the first ShowIOMap, or once
    /// the host deleted it).
    IOMapPage* getIOPage();
    ///@}

    /// @name Object lists
    /// Copies of the lists, empty before Init; the facade keeps owning the objects.
    ///@{

    /// Every axis: servo, then stepper, then forcer, each in record order, failed ones included.
    std::vector<OrvAxis*> getAxesObject();
    /// The opened cards: GTS, then APS, then ACS, each by card number.
    std::vector<ICard*> getCardObject();
    /// Every coordinate system, in record order.
    std::vector<ICoord*> getCoordObject();
    /// The single-bit inputs, in record order.
    std::vector<CDigitInput*> getDi();
    /// The multi-bit inputs, in record order.
    std::vector<CDigitInputS*> getDiS();
    /// The single-bit outputs, in record order.
    std::vector<CDigitOutput*> getDo();
    /// The multi-bit outputs, in record order.
    std::vector<CDigitOutputS*> getDoS();
    /// The analog inputs, in record order.
    std::vector<CAnalogInput*> getAi();
    /// The analog outputs, in record order.
    std::vector<CAnalogOutput*> getAo();
    ///@}

    /// @name Objects by name
    /// By configured name (`Name`, `CoordName` for coordinate systems), compared exactly; the
    /// first object registered under the name; null when there is none.
    ///@{

    /// The axis of that name.
    OrvAxis* getSingleAxis(std::string name);
    /// The coordinate system of that CoordName.
    ICoord* getSingleCoord(std::string name);
    /// The single-bit input of that name.
    CDigitInput* getSingleDi(std::string name);
    /// The multi-bit input of that name.
    CDigitInputS* getSingleDiS(std::string name);
    /// The single-bit output of that name.
    CDigitOutput* getSingleDo(std::string name);
    /// The multi-bit output of that name.
    CDigitOutputS* getSingleDoS(std::string name);
    /// The analog input of that name.
    CAnalogInput* getSingleAI(std::string name);
    /// The analog output of that name.
    CAnalogOutput* getSingleAo(std::string name);
    ///@}

    /// The axis manager that Init created; null before Init. Released with the objects.
    IAxisManager* getAxisManagerObject();

private:
    // Gives up this facade's share of the state; the last share releases the objects.
    bool Exit();
    void createPage();

    std::shared_ptr<orv::facade::FacadeState> m_pState;
};
