#include "source/OrvMotion.h"

#include <QApplication>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "DB/CAxisConfiguration.h"
#include "DB/CCrdConfiguration.h"
#include "DB/CIOConfiguration.h"
#include "DB/ConfigTrace.h"
#include "MotionFunction/AxisManager.h"
#include "MotionFunction/IOPointBases.h"
#include "MotionFunction/LogLine.h"
#include "MotionFunction/Registry.h"
#include "MotionFunction/VendorKit.h"
#include "UI/Diagnosis/AxesMapPage.h"
#include "UI/Diagnosis/AxisTestPage.h"
#include "UI/Diagnosis/CoordTest.h"
#include "UI/Diagnosis/ExtIOMapPage.h"
#include "UI/Diagnosis/IOMapPage.h"
#include "UI/Param/AxesParamPage.h"
#include "source/FacadeHooks.h"
#include "source/VendorKits.h"

// Every line of the start-up is written at level 3, failures included.
// Lines name the facade's source as the library's sources name it, not the build's file path.
constexpr const char* kLogSource = "source/OrvMotion.cpp";
#define FACADE_LOG(code, ...) ::orv::WriteLogLine(3, kLogSource, __LINE__, (code), __VA_ARGS__)

namespace {

// Cards opened per vendor at most. The count is the highest CardIndex plus 1, so one mistyped
// CardIndex would otherwise make start-up open (and log) up to two billion cards.
constexpr int kMaxCardsPerVendor = 64;

// How long a facade released off the GUI thread waits for that thread to take up the detaching of
// its windows. Long enough for a GUI thread that is busy with a click or a repaint; a GUI thread
// that runs no event loop never takes it up, and then the objects are kept (OrvMotion.h).
constexpr int kWindowHandOverWaitMs = 5000;

std::atomic<orv::facade::ReleaseHook> g_releaseHook{nullptr};
std::atomic<orv::facade::WindowDetachHook> g_windowDetachHook{nullptr};
std::atomic<int> g_nWindowHandOverWaitMs{kWindowHandOverWaitMs};

// What a registry's clear calls before it destroys each object of the list szList.
auto TellReleaseHook(const char* szList) {
    return [szList](const void* pObject) {
        if (orv::facade::ReleaseHook hook = g_releaseHook.load()) hook(szList, pObject);
    };
}

// ---- Warnings of what in the configuration start-up cannot use --------------------------------
// One form, that of the readers' (DB/ConfigTrace.h): "<file>: <table> "<name>": <what is wrong>";
// names and values from the files are arguments, never the format.

void WarnUnservedCardType(const char* szFile, const char* szTable, const std::string& strName,
                          int nCardType) {
    if (const char* szVendor = orv::facade::UnservedVendorOf(nCardType)) {
        qCWarning(lcOrvixConfig, "%s: %s \"%s\": CardType %d (%s) not served; nothing created", szFile,
                  szTable, strName.c_str(), nCardType, szVendor);
    } else {
        qCWarning(lcOrvixConfig, "%s: %s \"%s\": CardType %d unknown; nothing created", szFile, szTable,
                  strName.c_str(), nCardType);
    }
}

void WarnSecondOfName(const char* szFile, const char* szTable, const std::string& strName,
                      const char* szKind) {
    qCWarning(lcOrvixConfig, "%s: %s \"%s\": second %s of the name; the name finds the first", szFile,
              szTable, strName.c_str(), szKind);
}

// A point whose bit, or a group whose last bit, lies beyond its port: the records that the IO
// objects refuse on every call (MotionFunction/IOPointBases.h).
void WarnBitsBeyondPort(const DIOData& record) {
    using namespace orv::iobits;
    if (record.IOLength > 1) {
        if (!GroupRecordValid(record)) {
            const long long llLast = static_cast<long long>(record.IOIndexInCard) + record.IOLength - 1;
            qCWarning(lcOrvixConfig, "%s: DigitIO \"%s\": bits %d to %lld beyond port of %d bits",
                      orvcfg::kIOFileName, record.Name.c_str(), record.IOIndexInCard, llLast, kGroupPortBits);
        }
    } else if (!BitRecordValid(record)) {
        qCWarning(lcOrvixConfig, "%s: DigitIO \"%s\": bit %d beyond port of %d bits", orvcfg::kIOFileName,
                  record.Name.c_str(), record.IOIndexInCard, kBitPortBits);
    }
}

// The table of an axis's record, by the record's type.
const char* AxisTableOf(OrvAxis& axis) {
    AxisData* pRecord = axis.GetAxisData();
    if (dynamic_cast<ForcerAxisData*>(pRecord) != nullptr) return "ForcerAxes";
    if (dynamic_cast<StepAxisData*>(pRecord) != nullptr) return "StepperAxes";
    return "ServoAxes";
}

}  // namespace

namespace orv::facade {

void SetReleaseHook(ReleaseHook hook) {
    g_releaseHook.store(hook);
}

void SetWindowDetachHook(WindowDetachHook hook) {
    g_windowDetachHook.store(hook);
}

void SetWindowHandOverWaitMs(int nMs) {
    g_nWindowHandOverWaitMs.store(nMs < 0 ? kWindowHandOverWaitMs : nMs);
}

// One facade's objects, records and windows, shared by its copies; destroyed with the last one.
struct FacadeState {
    bool bResult = false;
    // Never deleted here: the host may hold them. Guarded, since the host may delete one.
    QPointer<AxesParamPage> pParaPage;
    QPointer<AxesMapPage> pMapPage;
    QPointer<IOMapPage> pIOPage;
    QPointer<CoordTest> pCoordPage;
    QPointer<ExtIOMapPage> pExtIOPage;
    Registry<OrvAxis> axes;
    // Each axis points at its record in these: filled once by Init, never changed afterwards.
    std::vector<ServoAxisData> vServoRecords;
    std::vector<StepAxisData> vStepRecords;
    std::vector<ForcerAxisData> vForcerRecords;
    std::vector<DIOData> vDIORecords;
    std::vector<AIOData> vAIORecords;
    std::vector<CoordData> vCoordRecords;
    Registry<CDigitInput> digitInputs;
    Registry<CDigitOutput> digitOutputs;
    Registry<CDigitInputS> digitInputsS;
    Registry<CDigitOutputS> digitOutputsS;
    Registry<CAnalogOutput> analogOutputs;
    Registry<CAnalogInput> analogInputs;
    Registry<ICoord> coords;
    Registry<ICard> cards;
    std::unique_ptr<AxisManager> pAxisManager;

    bool bInitCalled = false;
    // Cards that failed to open but must stay until shutdown (VendorKit::KeepsFailedCards).
    Registry<ICard> failedCards;
    // What the objects of each opened card are given (VendorKit::ConnectionOf), by card type and
    // card number.
    std::map<std::pair<int, int>, void*> mpConnections;

    FacadeState() = default;
    FacadeState(const FacadeState&) = delete;
    FacadeState& operator=(const FacadeState&) = delete;
    // The windows are detached before (DeleteState): they may run on another thread.
    ~FacadeState() { Release(); }

    void Release();
    // Those the host has not deleted.
    std::vector<QWidget*> Windows() const;
    bool HasWindows() const;
    // On the windows' thread only.
    void DetachWindows();
    // False when the windows could not be detached and the objects must be kept.
    bool DetachWindowsForRelease();
    bool Init();
    void OpenCards(const VendorKit& kit, int nCount, const ControllerAddresses& mpAddresses);
    // szTable and szKind: the records' table and their kind of axis, as the warnings name them.
    template <class Record>
    void CreateAxes(std::vector<Record>& vRecords, bool bLogFailure, const char* szTable, const char* szKind);
    void CreateDigitIO(const DIOData& record);
    void CreateAnalogIO(const AIOData& record);
    void CreateCoord(const CoordData& record);
    // Null when no card of that number was opened.
    void* ConnectionFor(const VendorKit& kit, int nCardIndex) const;
};

std::vector<QWidget*> FacadeState::Windows() const {
    std::vector<QWidget*> vWindows;
    for (QWidget* pWindow :
         {static_cast<QWidget*>(pParaPage), static_cast<QWidget*>(pMapPage), static_cast<QWidget*>(pIOPage),
          static_cast<QWidget*>(pCoordPage), static_cast<QWidget*>(pExtIOPage)}) {
        if (pWindow != nullptr) vWindows.push_back(pWindow);
    }
    return vWindows;
}

bool FacadeState::HasWindows() const {
    return !Windows().empty();
}

namespace {

// The test windows and the axes their tasks drive. The tasks run off the GUI thread by design, so
// they can be stopped from any thread; the windows cannot.
using TaskWindows = std::vector<std::pair<AxisTestPage*, OrvAxis*>>;

TaskWindows TaskWindowsOf(const FacadeState& state) {
    TaskWindows vWindows;
    if (state.pMapPage) {
        for (AxisTestPage* pPage : state.pMapPage->testPages()) vWindows.emplace_back(pPage, pPage->axis());
    }
    return vWindows;
}

void StopTasks(const TaskWindows& vWindows) {
    // Every cancel flag first, then one immediate stop per driven axis, so that no task waits out
    // its move or homing before the next axis is stopped.
    for (const auto& [pPage, pAxis] : vWindows) {
        if (pPage->cancelTasks() && pAxis != nullptr) pAxis->Stop(1);
    }
    for (const auto& [pPage, pAxis] : vWindows) pPage->waitForTasks();
}

// The detaching of the windows, queued to the GUI thread by a thread that releases the objects.
struct WindowHandOver {
    enum class Step { Queued, Running, Done, Abandoned };
    std::mutex mutex;
    std::condition_variable changed;
    Step step = Step::Queued;
};

// On the GUI thread. pState lives until this has run: the releasing thread waits for Done, or,
// having given up waiting, keeps the state for the process.
void RunHandOver(WindowHandOver& handOver, FacadeState* pState) {
    bool bAbandoned = false;
    {
        std::lock_guard<std::mutex> lock(handOver.mutex);
        bAbandoned = handOver.step == WindowHandOver::Step::Abandoned;
        if (!bAbandoned) handOver.step = WindowHandOver::Step::Running;
    }
    // Late, the objects are kept: the windows go inert all the same.
    pState->DetachWindows();
    if (bAbandoned) return;
    std::lock_guard<std::mutex> lock(handOver.mutex);
    handOver.step = WindowHandOver::Step::Done;
    handOver.changed.notify_all();
}

}  // namespace

// The windows outlive the objects: no task, tick or click of theirs may reach one once it is gone.
void FacadeState::DetachWindows() {
    if (!HasWindows()) return;
    if (WindowDetachHook hook = g_windowDetachHook.load()) hook();
    if (pMapPage) {
        StopTasks(TaskWindowsOf(*this));
        pMapPage->detach();
    }
    if (pParaPage) pParaPage->detach();
    if (pIOPage) pIOPage->detach();
    if (pCoordPage) pCoordPage->detach();
    if (pExtIOPage) pExtIOPage->detach();
}

bool FacadeState::DetachWindowsForRelease() {
    const std::vector<QWidget*> vWindows = Windows();
    if (vWindows.empty()) return true;
    QCoreApplication* pApp = QCoreApplication::instance();
    // Without the application the windows stay on the thread that made them, and no event loop
    // can run there any more.
    QThread* pGuiThread = pApp != nullptr ? pApp->thread() : vWindows.front()->thread();
    if (QThread::currentThread() == pGuiThread) {
        DetachWindows();
        return true;
    }

    // Read before the detaching is queued: from then on the GUI thread clears the windows' axes.
    const TaskWindows vTaskWindows = TaskWindowsOf(*this);
    auto pHandOver = std::make_shared<WindowHandOver>();
    const bool bQueued =
        pApp != nullptr &&
        QMetaObject::invokeMethod(
            pApp, [pHandOver, pState = this] { RunHandOver(*pHandOver, pState); }, Qt::QueuedConnection);

    std::unique_lock<std::mutex> lock(pHandOver->mutex);
    // Real time, not orv::clock(): this waits for another thread to be scheduled, which a virtual
    // clock does not stand for. Once taken up, the detaching is waited for to its end: the tasks it
    // stops end on their own, without this thread.
    const bool bTakenUp = bQueued && pHandOver->changed.wait_for(
                                         lock, std::chrono::milliseconds(g_nWindowHandOverWaitMs.load()),
                                         [&] { return pHandOver->step != WindowHandOver::Step::Queued; });
    if (bTakenUp) {
        pHandOver->changed.wait(lock, [&] { return pHandOver->step == WindowHandOver::Step::Done; });
        return true;
    }
    pHandOver->step = WindowHandOver::Step::Abandoned;
    lock.unlock();
    StopTasks(vTaskWindows);
    FACADE_LOG(0, "Exit: The GUI Thread Did Not Detach the Windows, Objects Kept");
    return false;
}

void FacadeState::Release() {
    // Coordinate systems and axes stop their axes while the cards are still open.
    coords.clear(TellReleaseHook("Coord"));
    digitInputs.clear(TellReleaseHook("DI"));
    digitOutputs.clear(TellReleaseHook("DO"));
    analogInputs.clear(TellReleaseHook("AI"));
    analogOutputs.clear(TellReleaseHook("AO"));
    digitOutputsS.clear(TellReleaseHook("DOS"));
    digitInputsS.clear(TellReleaseHook("DIS"));
    axes.clear(TellReleaseHook("Axis"));
    cards.clear(TellReleaseHook("Card"));
    failedCards.clear(TellReleaseHook("Card"));
    mpConnections.clear();
    // Through its own type: the interface's destructor is protected.
    pAxisManager.reset();
}

void* FacadeState::ConnectionFor(const VendorKit& kit, int nCardIndex) const {
    auto it = mpConnections.find({kit.CardType(), nCardIndex});
    return it != mpConnections.end() ? it->second : nullptr;
}

void FacadeState::OpenCards(const VendorKit& kit, int nCount, const ControllerAddresses& mpAddresses) {
    for (int n = 0; n < nCount; ++n) {
        std::unique_ptr<ICard> pCard = kit.NewCard(n, mpAddresses);
        if (pCard != nullptr && pCard->Open()) {
            mpConnections[{kit.CardType(), n}] = kit.ConnectionOf(*pCard);
            cards.add(std::move(pCard));
            FACADE_LOG(0, "Open %s Card%d Successfully", kit.Name(), n);
        } else {
            if (pCard == nullptr) {
                qCWarning(lcOrvixConfig,
                          "%s: %s card %d not opened: no axis record of the card gives its address",
                          orvcfg::kAxisFileName, kit.Name(), n);
            } else {
                qCWarning(lcOrvixConfig, "%s: %s card %d failed to open", orvcfg::kAxisFileName, kit.Name(),
                          n);
            }
            FACADE_LOG(0, "Fail to Open %s Card%d", kit.Name(), n);
            bResult = false;
            if (pCard != nullptr && kit.KeepsFailedCards()) failedCards.add(std::move(pCard));
        }
    }
}

template <class Record>
void FacadeState::CreateAxes(std::vector<Record>& vRecords, bool bLogFailure, const char* szTable,
                             const char* szKind) {
    for (Record& record : vRecords) {
        const VendorKit* pKit = KitOf(record.CardType);
        if (pKit == nullptr) {
            WarnUnservedCardType(orvcfg::kAxisFileName, szTable, record.Name, record.CardType);
            continue;
        }
        std::unique_ptr<OrvAxis> pAxis = pKit->NewAxis();
        int nRet = pAxis->Init(&record, ConnectionFor(*pKit, record.CardIndex));
        if (nRet != 0) {
            qCWarning(lcOrvixConfig, "%s: %s \"%s\": %s %s axis failed to start, code %d",
                      orvcfg::kAxisFileName, szTable, record.Name.c_str(), pKit->Name(), szKind, nRet);
            if (bLogFailure) FACADE_LOG(nRet, "Fail to Init %s Servo Axis", pKit->Name());
            bResult = false;
        }
        if (OrvAxis* pFirst = axes.find(record.Name)) {
            qCWarning(lcOrvixConfig,
                      "%s: %s \"%s\": second axis of the name; the name finds the first, in %s",
                      orvcfg::kAxisFileName, szTable, record.Name.c_str(), AxisTableOf(*pFirst));
        }
        axes.add(std::move(pAxis), record.Name);
    }
}

namespace {

// Gives the point its record and hands it to its registry; szTable and szKind name the record's
// table and the point's kind in the warning of a second point of a name.
template <class T, class Record>
void AddPoint(Registry<T>& registry, std::unique_ptr<T> pPoint, const Record& record, const char* szTable,
              const char* szKind) {
    if (registry.find(record.Name) != nullptr)
        WarnSecondOfName(orvcfg::kIOFileName, szTable, record.Name, szKind);
    pPoint->SetIOData(record);
    registry.add(std::move(pPoint), record.Name);
}

}  // namespace

void FacadeState::CreateDigitIO(const DIOData& record) {
    const VendorKit* pKit = KitOf(record.CardType);
    if (pKit == nullptr) {
        WarnUnservedCardType(orvcfg::kIOFileName, "DigitIO", record.Name, record.CardType);
        return;
    }
    WarnBitsBeyondPort(record);
    void* connection = ConnectionFor(*pKit, record.CardIndex);
    const bool bGroup = record.IOLength > 1;
    if (record.DIOrDO) {
        if (bGroup) {
            AddPoint(digitInputsS, pKit->NewDigitInputS(connection), record, "DigitIO", "multi-bit input");
        } else {
            AddPoint(digitInputs, pKit->NewDigitInput(connection), record, "DigitIO", "digital input");
        }
    } else {
        if (bGroup) {
            AddPoint(digitOutputsS, pKit->NewDigitOutputS(connection), record, "DigitIO", "multi-bit output");
        } else {
            AddPoint(digitOutputs, pKit->NewDigitOutput(connection), record, "DigitIO", "digital output");
        }
    }
}

void FacadeState::CreateAnalogIO(const AIOData& record) {
    const VendorKit* pKit = KitOf(record.CardType);
    if (pKit == nullptr) {
        WarnUnservedCardType(orvcfg::kIOFileName, "AnaIO", record.Name, record.CardType);
        return;
    }
    void* connection = ConnectionFor(*pKit, record.CardIndex);
    if (record.AIOrAO) {
        AddPoint(analogInputs, pKit->NewAnalogInput(connection), record, "AnaIO", "analog input");
    } else {
        AddPoint(analogOutputs, pKit->NewAnalogOutput(connection), record, "AnaIO", "analog output");
    }
}

void FacadeState::CreateCoord(const CoordData& record) {
    const VendorKit* pKit = KitOf(record.CardType);
    if (pKit == nullptr) {
        WarnUnservedCardType(orvcfg::kCrdFileName, "Coord", record.CoordName, record.CardType);
        return;
    }
    std::unique_ptr<ICoord> pCoord = pKit->NewCoord();
    pCoord->SetCoordData(record);
    const std::vector<OrvAxis*> vAxes = axes.list();
    for (int k = 0; k < ICoord::kMaxAxes; ++k) {
        const std::string& strName = record.AxisName[k];
        // An empty name binds nothing, even when some axis has an empty name.
        if (strName.empty()) continue;
        // Only an axis of the coordinate system's own card can move with it; the last axis of
        // the name stays.
        bool bBound = false;
        bool bNamed = false;
        for (OrvAxis* pAxis : vAxes) {
            if (pAxis->GetName() != strName) continue;
            bNamed = true;
            const AxisData* pRecord = pAxis->GetAxisData();
            if (pRecord == nullptr || pRecord->CardType != record.CardType ||
                pRecord->CardIndex != record.CardIndex)
                continue;
            pCoord->SetAxis(k, pAxis);
            bBound = true;
        }
        if (!bBound) {
            qCWarning(lcOrvixConfig, "%s: Coord \"%s\": Axis%dName \"%s\" names %s", orvcfg::kCrdFileName,
                      record.CoordName.c_str(), k + 1, strName.c_str(),
                      bNamed ? "no axis of its card" : "no configured axis");
        }
    }
    const bool bOk = pCoord->InitCoord(ConnectionFor(*pKit, record.CardIndex));
    if (!bOk) {
        qCWarning(lcOrvixConfig, "%s: Coord \"%s\": %s coordinate system start-up refused (InitCoord)",
                  orvcfg::kCrdFileName, record.CoordName.c_str(), pKit->Name());
        bResult = false;
    }
    if (pKit->LogsCoordInit()) {
        if (bOk) {
            FACADE_LOG(0, "Successfully Init Coord %s", record.CoordName.c_str());
        } else {
            FACADE_LOG(0, "Fail to Init Coord %s", record.CoordName.c_str());
        }
    }
    if (coords.find(record.CoordName) != nullptr) {
        WarnSecondOfName(orvcfg::kCrdFileName, "Coord", record.CoordName, "coordinate system");
    }
    coords.add(std::move(pCoord), record.CoordName);
}

bool FacadeState::Init() {
    if (bInitCalled) {
        // The axes point into the record lists: a second start-up must not replace them.
        FACADE_LOG(0, "Init Is Called More Than Once");
        return false;
    }
    bInitCalled = true;
    bResult = true;

    CAxisConfiguration& axisConfig = CAxisConfiguration::GetInstance();
    if (!axisConfig.Load()) bResult = false;
    vServoRecords = axisConfig.GetServoAxes();
    vForcerRecords = axisConfig.GetForcerAxes();
    vStepRecords = axisConfig.GetStepperAxes();

    CIOConfiguration& ioConfig = CIOConfiguration::GetInstance();
    if (!ioConfig.Load()) bResult = false;
    vAIORecords = ioConfig.GetAIO();
    vDIORecords = ioConfig.GetDIO();

    CCrdConfiguration& crdConfig = CCrdConfiguration::GetInstance();
    if (!crdConfig.Load()) bResult = false;
    vCoordRecords = crdConfig.GetCoord();

    if (bResult) {
        FACADE_LOG(0, "Successfully Read the DataBase");
    } else {
        FACADE_LOG(0, "Fail to Read the DataBase");
    }

    const ControllerAddresses mpAddresses = axisConfig.GetACSFeatures();
    const std::vector<const VendorKit*>& vKits = VendorKits();
    std::vector<int> vCounts;
    for (const VendorKit* pKit : vKits) {
        int nCount = axisConfig.GetCardNum(pKit->CardType());
        FACADE_LOG(0, "Find %s Cards: %d", pKit->Name(), nCount);
        if (nCount > kMaxCardsPerVendor) {
            FACADE_LOG(0, "Too Many %s Cards: %d", pKit->Name(), nCount);
            nCount = kMaxCardsPerVendor;
            bResult = false;
        }
        vCounts.push_back(nCount);
    }
    for (size_t i = 0; i < vKits.size(); ++i) OpenCards(*vKits[i], vCounts[i], mpAddresses);
    FACADE_LOG(0, "Finish the Card Open Process");

    CreateAxes(vServoRecords, true, "ServoAxes", "servo");
    FACADE_LOG(0, "ServoAxes Init Process is Ok");
    CreateAxes(vStepRecords, false, "StepperAxes", "stepper");
    FACADE_LOG(0, "StepAxes Init Process is Ok");
    CreateAxes(vForcerRecords, false, "ForcerAxes", "forcer");
    FACADE_LOG(0, "ForcerAxes Init Process is Ok");

    for (const DIOData& record : vDIORecords) CreateDigitIO(record);
    for (const AIOData& record : vAIORecords) CreateAnalogIO(record);
    for (const CoordData& record : vCoordRecords) CreateCoord(record);
    FACADE_LOG(0, "ALL Components Init Complete");

    pAxisManager = std::make_unique<AxisManager>();
    if (pAxisManager->InitManager(axes.index(), coords.index()).ErrorCode != 0) bResult = false;
    FACADE_LOG(0, "Include AxisMananger Complete");
    return bResult;
}

}  // namespace orv::facade

namespace {

// What the windows may still reach, when they could not be detached: kept for the rest of the
// process. Never destroyed, not even at exit, when the vendor libraries may be gone already.
void KeepForTheProcess(std::unique_ptr<orv::facade::FacadeState> pState) {
    static std::mutex s_mutex;
    static auto& s_vKept = *new std::vector<std::unique_ptr<orv::facade::FacadeState>>();
    std::lock_guard<std::mutex> lock(s_mutex);
    s_vKept.push_back(std::move(pState));
}

// Runs where the last facade of a state goes, on whatever thread that is.
void DeleteState(orv::facade::FacadeState* pRawState) {
    std::unique_ptr<orv::facade::FacadeState> pState(pRawState);
    if (!pState->DetachWindowsForRelease()) KeepForTheProcess(std::move(pState));
}

}  // namespace

OrvMotion::OrvMotion(const OrvMotion& other) : m_pState(other.m_pState) {}

OrvMotion::OrvMotion() : m_pState(std::make_unique<orv::facade::FacadeState>().release(), &DeleteState) {}

OrvMotion::~OrvMotion() {
    Exit();
}

// NOLINTNEXTLINE(bugprone-unhandled-self-assignment) // a shared_ptr assigned to itself keeps its share
OrvMotion& OrvMotion::operator=(const OrvMotion& other) {
    // Self-assignment keeps the share; otherwise the old state goes with its last facade.
    m_pState = other.m_pState;
    return *this;
}

bool OrvMotion::Exit() {
    m_pState.reset();
    return true;
}

bool OrvMotion::Init() {
    return m_pState->Init();
}

namespace {

// Widgets live on the application's thread only.
bool CanShowWindows(const char* szOperation) {
    auto* pApp = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (pApp == nullptr) {
        FACADE_LOG(0, "%s: No QApplication, No Window Shown", szOperation);
        return false;
    }
    if (QThread::currentThread() != pApp->thread()) {
        FACADE_LOG(0, "%s: Not On the GUI Thread, No Window Shown", szOperation);
        return false;
    }
    return true;
}

AxesMapPage* MapPageOf(orv::facade::FacadeState& state) {
    if (!state.pMapPage) state.pMapPage = new AxesMapPage(state.axes.list(), nullptr);
    return state.pMapPage.data();
}

}  // namespace

bool OrvMotion::ShowParaPage() {
    if (!CanShowWindows("ShowParaPage")) return false;
    orv::facade::FacadeState& state = *m_pState;
    if (!state.pParaPage) state.pParaPage = new AxesParamPage(state.axes.list(), nullptr);
    state.pParaPage->showNormal();
    state.pParaPage->loadAxes();
    return true;
}

bool OrvMotion::ShowAdjustPage() {
    if (!CanShowWindows("ShowAdjustPage")) return false;
    AxesMapPage* pPage = MapPageOf(*m_pState);
    pPage->loadAxes();
    pPage->showNormal();
    return true;
}

bool OrvMotion::ShowIOMap() {
    if (!CanShowWindows("ShowIOMap")) return false;
    orv::facade::FacadeState& state = *m_pState;
    if (!state.pIOPage)
        state.pIOPage = new IOMapPage(state.digitInputs.list(), state.digitOutputs.list(),
                                      state.analogOutputs.list(), nullptr);
    state.pIOPage->loadRecords();
    state.pIOPage->showNormal();
    return true;
}

bool OrvMotion::ShowCoordPage() {
    if (!CanShowWindows("ShowCoordPage")) return false;
    orv::facade::FacadeState& state = *m_pState;
    if (!state.pCoordPage) state.pCoordPage = new CoordTest(state.coords.index(), nullptr);
    state.pCoordPage->initParams();
    state.pCoordPage->showNormal();
    return true;
}

// NOLINTNEXTLINE(performance-unnecessary-value-param) // the exported signature the host links to
bool OrvMotion::ShowAxisTestPage(std::string axisName) {
    if (!CanShowWindows("ShowAxisTestPage")) return false;
    AxesMapPage* pMapPage = MapPageOf(*m_pState);
    pMapPage->loadAxes();
    AxisTestPage* pPage = pMapPage->getAxisTestPage(axisName);
    if (pPage == nullptr) return false;
    pPage->showNormal();
    return true;
}

bool OrvMotion::ShowExtIOMapPage() {
    if (!CanShowWindows("ShowExtIOMapPage")) return false;
    orv::facade::FacadeState& state = *m_pState;
    if (!state.pExtIOPage)
        state.pExtIOPage = new ExtIOMapPage(state.digitInputsS.list(), state.digitOutputsS.list(),
                                            state.analogInputs.list(), state.analogOutputs.list(), nullptr);
    state.pExtIOPage->loadRecords();
    state.pExtIOPage->showNormal();
    return true;
}

AxesParamPage* OrvMotion::getAxesParaPage() {
    return m_pState->pParaPage.data();
}
AxesMapPage* OrvMotion::getMapPage() {
    return m_pState->pMapPage.data();
}
IOMapPage* OrvMotion::getIOPage() {
    return m_pState->pIOPage.data();
}
void OrvMotion::createPage() {}

std::vector<OrvAxis*> OrvMotion::getAxesObject() {
    return m_pState->axes.list();
}
std::vector<ICard*> OrvMotion::getCardObject() {
    return m_pState->cards.list();
}
std::vector<ICoord*> OrvMotion::getCoordObject() {
    return m_pState->coords.list();
}
std::vector<CDigitInput*> OrvMotion::getDi() {
    return m_pState->digitInputs.list();
}
std::vector<CDigitInputS*> OrvMotion::getDiS() {
    return m_pState->digitInputsS.list();
}
std::vector<CDigitOutput*> OrvMotion::getDo() {
    return m_pState->digitOutputs.list();
}
std::vector<CDigitOutputS*> OrvMotion::getDoS() {
    return m_pState->digitOutputsS.list();
}
std::vector<CAnalogInput*> OrvMotion::getAi() {
    return m_pState->analogInputs.list();
}
std::vector<CAnalogOutput*> OrvMotion::getAo() {
    return m_pState->analogOutputs.list();
}

// NOLINTBEGIN(performance-unnecessary-value-param) // the exported signatures the host links to
OrvAxis* OrvMotion::getSingleAxis(std::string name) {
    return m_pState->axes.find(name);
}
ICoord* OrvMotion::getSingleCoord(std::string name) {
    return m_pState->coords.find(name);
}
CDigitInput* OrvMotion::getSingleDi(std::string name) {
    return m_pState->digitInputs.find(name);
}
CDigitInputS* OrvMotion::getSingleDiS(std::string name) {
    return m_pState->digitInputsS.find(name);
}
CDigitOutput* OrvMotion::getSingleDo(std::string name) {
    return m_pState->digitOutputs.find(name);
}
CDigitOutputS* OrvMotion::getSingleDoS(std::string name) {
    return m_pState->digitOutputsS.find(name);
}
CAnalogInput* OrvMotion::getSingleAI(std::string name) {
    return m_pState->analogInputs.find(name);
}
CAnalogOutput* OrvMotion::getSingleAo(std::string name) {
    return m_pState->analogOutputs.find(name);
}
// NOLINTEND(performance-unnecessary-value-param)

IAxisManager* OrvMotion::getAxisManagerObject() {
    return m_pState->pAxisManager.get();
}
