#include "source/OrvMotion.h"

#include <QApplication>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DB/CAxisConfiguration.h"
#include "DB/CCrdConfiguration.h"
#include "DB/CIOConfiguration.h"
#include "MotionFunction/ACS/ACSAxis.h"
#include "MotionFunction/ACS/ACSCard.h"
#include "MotionFunction/ACS/ACSCoord.h"
#include "MotionFunction/ACS/ACSIO.h"
#include "MotionFunction/APS/APSAxis.h"
#include "MotionFunction/APS/APSCard.h"
#include "MotionFunction/APS/APSCoord.h"
#include "MotionFunction/APS/APSIO.h"
#include "MotionFunction/AxisManager.h"
#include "MotionFunction/GTS/GTSAxis.h"
#include "MotionFunction/GTS/GTSCard.h"
#include "MotionFunction/GTS/GTSCoord.h"
#include "MotionFunction/GTS/GTSIO.h"
#include "MotionFunction/LogLine.h"
#include "UI/Diagnosis/AxesMapPage.h"
#include "UI/Diagnosis/AxisTestPage.h"
#include "UI/Diagnosis/CoordTest.h"
#include "UI/Diagnosis/ExtIOMapPage.h"
#include "UI/Diagnosis/IOMapPage.h"
#include "UI/Param/AxesParamPage.h"
#include "source/FacadeHooks.h"

// Every line of the start-up is written at level 3, failures included.
// Lines name the facade's source as the library's sources name it, not the build's file path.
constexpr const char* kLogSource = "source/OrvMotion.cpp";
#define FACADE_LOG(code, ...) ::orv::WriteLogLine(3, kLogSource, __LINE__, (code), __VA_ARGS__)

namespace {

constexpr int kCardGTS = 0;
constexpr int kCardAPS = 2;
constexpr int kCardACS = 3;

// Cards opened per vendor at most. The count is the highest CardIndex plus 1, so one mistyped
// CardIndex would otherwise make start-up open (and log) up to two billion cards.
constexpr int kMaxCardsPerVendor = 64;

std::atomic<orv::facade::ReleaseHook> g_releaseHook{nullptr};

// What the facade creates of one vendor.
struct VendorKit {
    int nCardType;
    const char* szName;  // as the log lines name the vendor
    // ACS controllers also take the address and port of their axis records.
    ICard* (*newCard)(int nCard, const ACSFeature& feature);
    // The handle that the vendor's objects of that card receive; null for GTS and APS.
    void* (*handleOf)(ICard* pCard);
    // APS_close closes every card of the library: a failed card is kept until shutdown and
    // released after the cards that did open, not at once.
    bool bKeepFailedCard;
    OrvAxis* (*newAxis)();
    CDigitInput* (*newDI)(void* handle);
    CDigitInputS* (*newDIS)(void* handle);
    CDigitOutput* (*newDO)(void* handle);
    CDigitOutputS* (*newDOS)(void* handle);
    CAnalogInput* (*newAI)(void* handle);
    CAnalogOutput* (*newAO)(void* handle);
    ICoord* (*newCoord)();
};

const VendorKit kGtsKit{
    kCardGTS,
    "GTS",
    [](int nCard, const ACSFeature&) -> ICard* { return new CGTSCard(nCard); },
    [](ICard*) -> void* { return nullptr; },
    false,
    []() -> OrvAxis* { return new GTSAxis(); },
    [](void*) -> CDigitInput* { return new CGTSDigitInput(); },
    [](void*) -> CDigitInputS* { return new CGTSDigitInputS(); },
    [](void*) -> CDigitOutput* { return new CGTSDigitOutput(); },
    [](void*) -> CDigitOutputS* { return new CGTSDigitOutputS(); },
    [](void*) -> CAnalogInput* { return new CGTSAnalogInput(); },
    [](void*) -> CAnalogOutput* { return new CGTSAnalogOutput(); },
    []() -> ICoord* { return new GTSCoord(); },
};

const VendorKit kApsKit{
    kCardAPS,
    "APS",
    [](int nCard, const ACSFeature&) -> ICard* { return new APSCard(nCard); },
    [](ICard*) -> void* { return nullptr; },
    true,
    []() -> OrvAxis* { return new APSAxis(); },
    [](void*) -> CDigitInput* { return new CAPSDigitInput(); },
    [](void*) -> CDigitInputS* { return new CAPSDigitInputS(); },
    [](void*) -> CDigitOutput* { return new CAPSDigitOutput(); },
    [](void*) -> CDigitOutputS* { return new CAPSDigitOutputS(); },
    [](void*) -> CAnalogInput* { return new CAPSAnalogInput(); },
    [](void*) -> CAnalogOutput* { return new CAPSAnalogOutput(); },
    []() -> ICoord* { return new APSCoord(); },
};

const VendorKit kAcsKit{
    kCardACS,
    "ACS",
    [](int nCard, const ACSFeature& feature) -> ICard* {
        return new ACSCard(nCard, feature.CommAddress, feature.Port);
    },
    [](ICard* pCard) -> void* { return static_cast<ACSCard*>(pCard)->GetHandle(); },
    false,
    []() -> OrvAxis* { return new ACSAxis(); },
    [](void* handle) -> CDigitInput* { return new CACSDigitInput(handle); },
    [](void* handle) -> CDigitInputS* { return new CACSDigitInputS(handle); },
    [](void* handle) -> CDigitOutput* { return new CACSDigitOutput(handle); },
    [](void* handle) -> CDigitOutputS* { return new CACSDigitOutputS(handle); },
    [](void* handle) -> CAnalogInput* { return new CACSAnalogInput(handle); },
    [](void* handle) -> CAnalogOutput* { return new CACSAnalogOutput(handle); },
    []() -> ICoord* { return new ACSCoord(); },
};

// Card opening order and card list order.
const VendorKit* const kVendors[] = {&kGtsKit, &kApsKit, &kAcsKit};

// The kit of a record's CardType; null for LeiSai (1) and every unknown code, which create
// nothing and are passed over silently.
const VendorKit* KitOf(int nCardType) {
    for (const VendorKit* pKit : kVendors) {
        if (pKit->nCardType == nCardType) return pKit;
    }
    return nullptr;
}

template <class T>
void AddByName(std::map<std::string, T*>& map, const std::string& strName, T* pObject) {
    map.emplace(strName, pObject);  // the first object of a name stays
}

template <class T>
T* FindByName(const std::map<std::string, T*>& map, const std::string& strName) {
    auto it = map.find(strName);
    return it != map.end() ? it->second : nullptr;
}

// Deletes every object of the list through its virtual destructor, then empties it and gives
// back its storage.
template <class T>
void releaseObjects(std::vector<T*>& list, const char* szList) {
    if (list.empty()) return;
    for (T* pObject : list) {
        if (pObject == nullptr) continue;
        if (orv::facade::ReleaseHook hook = g_releaseHook.load()) hook(szList, pObject);
        delete pObject;
    }
    std::vector<T*>().swap(list);
}

}  // namespace

namespace orv::facade {

void SetReleaseHook(ReleaseHook hook) {
    g_releaseHook.store(hook);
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
    // Every object in these lists is owned here; the maps point at the same objects.
    std::vector<OrvAxis*> vAxes;
    std::map<std::string, OrvAxis*> mpAxes;
    // Each axis points at its record in these: filled once by Init, never changed afterwards.
    std::vector<ServoAxisData> vServoRecords;
    std::vector<StepAxisData> vStepRecords;
    std::vector<ForcerAxisData> vForcerRecords;
    std::vector<DIOData> vDIORecords;
    std::vector<AIOData> vAIORecords;
    std::vector<CoordData> vCoordRecords;
    std::vector<CDigitInput*> vDI;
    std::vector<CDigitOutput*> vDO;
    std::map<std::string, CDigitInput*> mpDI;
    std::map<std::string, CDigitOutput*> mpDO;
    std::vector<CDigitInputS*> vDIS;
    std::vector<CDigitOutputS*> vDOS;
    std::map<std::string, CDigitInputS*> mpDIS;
    std::map<std::string, CDigitOutputS*> mpDOS;
    std::vector<CAnalogOutput*> vAO;
    std::vector<CAnalogInput*> vAI;
    std::map<std::string, CAnalogOutput*> mpAO;
    std::map<std::string, CAnalogInput*> mpAI;
    std::vector<ICoord*> vCoords;
    std::map<std::string, ICoord*> mpCoords;
    std::vector<ICard*> vCards;
    std::unique_ptr<AxisManager> pAxisManager;

    bool bInitCalled = false;
    // Cards that failed to open but must stay until shutdown (VendorKit::bKeepFailedCard).
    std::vector<ICard*> vFailedCards;
    // Connection handles of the opened ACS controllers, by card number.
    std::map<int, void*> mpACSHandles;

    FacadeState() = default;
    FacadeState(const FacadeState&) = delete;
    FacadeState& operator=(const FacadeState&) = delete;
    ~FacadeState() { Release(); }

    void Release();
    void DetachWindows();
    bool Init();
    void OpenCards(const VendorKit& kit, int nCount, const std::map<int, ACSFeature>& mpFeatures);
    template <class Record>
    void CreateAxes(std::vector<Record>& vRecords, bool bLogFailure);
    void CreateDigitIO(const DIOData& record);
    void CreateAnalogIO(const AIOData& record);
    void CreateCoord(const CoordData& record);
    void* HandleFor(const VendorKit& kit, int nCardIndex) const;
    // A record of a vendor whose class this build lacks: nothing is created, start-up fails.
};

// The windows outlive the objects: no task, tick or click of theirs may reach one once it is gone.
void FacadeState::DetachWindows() {
    if (pMapPage) {
        const std::vector<AxisTestPage*> vPages = pMapPage->testPages();
        // Every cancel flag first, then one immediate stop per driven axis, so that no task
        // waits out its move or homing before the next axis is stopped.
        for (AxisTestPage* pPage : vPages) {
            if (pPage->cancelTasks() && pPage->axis() != nullptr) pPage->axis()->Stop(1);
        }
        for (AxisTestPage* pPage : vPages) pPage->waitForTasks();
        pMapPage->detach();
    }
    if (pParaPage) pParaPage->detach();
    if (pIOPage) pIOPage->detach();
    if (pCoordPage) pCoordPage->detach();
    if (pExtIOPage) pExtIOPage->detach();
}

void FacadeState::Release() {
    DetachWindows();
    // Coordinate systems and axes stop their axes while the cards are still open.
    releaseObjects(vCoords, "Coord");
    mpCoords.clear();
    releaseObjects(vDI, "DI");
    mpDI.clear();
    releaseObjects(vDO, "DO");
    mpDO.clear();
    releaseObjects(vAI, "AI");
    mpAI.clear();
    releaseObjects(vAO, "AO");
    mpAO.clear();
    releaseObjects(vDOS, "DOS");
    mpDOS.clear();
    releaseObjects(vDIS, "DIS");
    mpDIS.clear();
    releaseObjects(vAxes, "Axis");
    mpAxes.clear();
    releaseObjects(vCards, "Card");
    releaseObjects(vFailedCards, "Card");
    mpACSHandles.clear();
    // Through its own type: the interface's destructor is protected.
    pAxisManager.reset();
}

void* FacadeState::HandleFor(const VendorKit& kit, int nCardIndex) const {
    if (kit.nCardType != kCardACS) return nullptr;
    auto it = mpACSHandles.find(nCardIndex);
    return it != mpACSHandles.end() ? it->second : nullptr;
}

void FacadeState::OpenCards(const VendorKit& kit, int nCount, const std::map<int, ACSFeature>& mpFeatures) {
    for (int n = 0; n < nCount; ++n) {
        ACSFeature feature;
        if (kit.nCardType == kCardACS) {
            auto it = mpFeatures.find(n);
            if (it == mpFeatures.end()) {
                // No axis record names this controller: there is no address to open it at.
                FACADE_LOG(0, "Fail to Open %s Card%d", kit.szName, n);
                bResult = false;
                continue;
            }
            feature = it->second;
        }
        std::unique_ptr<ICard> pCard(kit.newCard(n, feature));
        if (pCard->Open()) {
            if (kit.nCardType == kCardACS) mpACSHandles[n] = kit.handleOf(pCard.get());
            vCards.push_back(pCard.release());
            FACADE_LOG(0, "Open %s Card%d Successfully", kit.szName, n);
        } else {
            FACADE_LOG(0, "Fail to Open %s Card%d", kit.szName, n);
            bResult = false;
            if (kit.bKeepFailedCard) vFailedCards.push_back(pCard.release());
        }
    }
}

template <class Record>
void FacadeState::CreateAxes(std::vector<Record>& vRecords, bool bLogFailure) {
    for (Record& record : vRecords) {
        const VendorKit* pKit = KitOf(record.CardType);
        if (pKit == nullptr) continue;
        std::unique_ptr<OrvAxis> pAxis(pKit->newAxis());
        int nRet = pAxis->Init(&record, HandleFor(*pKit, record.CardIndex));
        if (nRet != 0) {
            if (bLogFailure) FACADE_LOG(nRet, "Fail to Init %s Servo Axis", pKit->szName);
            bResult = false;
        }
        // cppcheck-suppress danglingLifetime ; the map owns the axis from the next line on
        vAxes.push_back(pAxis.get());
        AddByName(mpAxes, record.Name, pAxis.release());
    }
}

namespace {

// Creates the object of one IO kind with its record.
template <class T, class Record>
T* NewPoint(T* (*newPoint)(void*), void* handle, const Record& record) {
    T* pPoint = newPoint(handle);
    pPoint->SetIOData(record);
    return pPoint;
}

template <class T>
void Keep(std::vector<T*>& list, std::map<std::string, T*>& map, const std::string& strName, T* pObject) {
    list.push_back(pObject);
    AddByName(map, strName, pObject);
}

}  // namespace

void FacadeState::CreateDigitIO(const DIOData& record) {
    const VendorKit* pKit = KitOf(record.CardType);
    if (pKit == nullptr) return;
    void* handle = HandleFor(*pKit, record.CardIndex);
    const bool bGroup = record.IOLength > 1;
    if (record.DIOrDO) {
        if (bGroup) {
            Keep(vDIS, mpDIS, record.Name, NewPoint(pKit->newDIS, handle, record));
        } else {
            Keep(vDI, mpDI, record.Name, NewPoint(pKit->newDI, handle, record));
        }
    } else {
        if (bGroup) {
            Keep(vDOS, mpDOS, record.Name, NewPoint(pKit->newDOS, handle, record));
        } else {
            Keep(vDO, mpDO, record.Name, NewPoint(pKit->newDO, handle, record));
        }
    }
}

void FacadeState::CreateAnalogIO(const AIOData& record) {
    const VendorKit* pKit = KitOf(record.CardType);
    if (pKit == nullptr) return;
    void* handle = HandleFor(*pKit, record.CardIndex);
    if (record.AIOrAO) {
        Keep(vAI, mpAI, record.Name, NewPoint(pKit->newAI, handle, record));
    } else {
        Keep(vAO, mpAO, record.Name, NewPoint(pKit->newAO, handle, record));
    }
}

void FacadeState::CreateCoord(const CoordData& record) {
    const VendorKit* pKit = KitOf(record.CardType);
    if (pKit == nullptr) return;
    std::unique_ptr<ICoord> pCoord(pKit->newCoord());
    pCoord->SetCoordData(record);
    for (int k = 0; k < ICoord::kMaxAxes; ++k) {
        const std::string& strName = record.AxisName[k];
        // An empty name binds nothing, even when some axis has an empty name.
        if (strName.empty()) continue;
        // Only an axis of the coordinate system's own card can move with it; the last axis of
        // the name stays.
        for (OrvAxis* pAxis : vAxes) {
            const AxisData* pRecord = pAxis->GetAxisData();
            if (pRecord == nullptr || pRecord->CardType != record.CardType ||
                pRecord->CardIndex != record.CardIndex)
                continue;
            if (pAxis->GetName() == strName) pCoord->SetAxis(k, pAxis);
        }
    }
    const bool bOk = pCoord->InitCoord(HandleFor(*pKit, record.CardIndex));
    if (!bOk) bResult = false;
    if (pKit->nCardType == kCardACS) {
        if (bOk) {
            FACADE_LOG(0, "Successfully Init Coord %s", record.CoordName.c_str());
        } else {
            FACADE_LOG(0, "Fail to Init Coord %s", record.CoordName.c_str());
        }
    }
    // cppcheck-suppress danglingLifetime ; the map owns the system from the next line on
    vCoords.push_back(pCoord.get());
    AddByName(mpCoords, record.CoordName, pCoord.release());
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

    const std::map<int, ACSFeature> mpFeatures = axisConfig.GetACSFeatures();
    int nCounts[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const VendorKit& kit = *kVendors[i];
        nCounts[i] = axisConfig.GetCardNum(kit.nCardType);
        FACADE_LOG(0, "Find %s Cards: %d", kit.szName, nCounts[i]);
        if (nCounts[i] > kMaxCardsPerVendor) {
            FACADE_LOG(0, "Too Many %s Cards: %d", kit.szName, nCounts[i]);
            nCounts[i] = kMaxCardsPerVendor;
            bResult = false;
        }
    }
    for (int i = 0; i < 3; ++i) OpenCards(*kVendors[i], nCounts[i], mpFeatures);
    FACADE_LOG(0, "Finish the Card Open Process");

    CreateAxes(vServoRecords, true);
    FACADE_LOG(0, "ServoAxes Init Process is Ok");
    CreateAxes(vStepRecords, false);
    FACADE_LOG(0, "StepAxes Init Process is Ok");
    CreateAxes(vForcerRecords, false);
    FACADE_LOG(0, "ForcerAxes Init Process is Ok");

    for (const DIOData& record : vDIORecords) CreateDigitIO(record);
    for (const AIOData& record : vAIORecords) CreateAnalogIO(record);
    for (const CoordData& record : vCoordRecords) CreateCoord(record);
    FACADE_LOG(0, "ALL Components Init Complete");

    pAxisManager = std::make_unique<AxisManager>();
    if (pAxisManager->InitManager(mpAxes, mpCoords).ErrorCode != 0) bResult = false;
    FACADE_LOG(0, "Include AxisMananger Complete");
    return bResult;
}

}  // namespace orv::facade

OrvMotion::OrvMotion(const OrvMotion& other) : m_pState(other.m_pState) {}

OrvMotion::OrvMotion() : m_pState(std::make_shared<orv::facade::FacadeState>()) {}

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
    if (!state.pMapPage) state.pMapPage = new AxesMapPage(state.vAxes, nullptr);
    return state.pMapPage.data();
}

}  // namespace

bool OrvMotion::ShowParaPage() {
    if (!CanShowWindows("ShowParaPage")) return false;
    orv::facade::FacadeState& state = *m_pState;
    if (!state.pParaPage) state.pParaPage = new AxesParamPage(state.vAxes, nullptr);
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
    if (!state.pIOPage) state.pIOPage = new IOMapPage(state.vDI, state.vDO, state.vAO, nullptr);
    state.pIOPage->loadRecords();
    state.pIOPage->showNormal();
    return true;
}

bool OrvMotion::ShowCoordPage() {
    if (!CanShowWindows("ShowCoordPage")) return false;
    orv::facade::FacadeState& state = *m_pState;
    if (!state.pCoordPage) state.pCoordPage = new CoordTest(state.mpCoords, nullptr);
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
        state.pExtIOPage = new ExtIOMapPage(state.vDIS, state.vDOS, state.vAI, state.vAO, nullptr);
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
    return m_pState->vAxes;
}
std::vector<ICard*> OrvMotion::getCardObject() {
    return m_pState->vCards;
}
std::vector<ICoord*> OrvMotion::getCoordObject() {
    return m_pState->vCoords;
}
std::vector<CDigitInput*> OrvMotion::getDi() {
    return m_pState->vDI;
}
std::vector<CDigitInputS*> OrvMotion::getDiS() {
    return m_pState->vDIS;
}
std::vector<CDigitOutput*> OrvMotion::getDo() {
    return m_pState->vDO;
}
std::vector<CDigitOutputS*> OrvMotion::getDoS() {
    return m_pState->vDOS;
}
std::vector<CAnalogInput*> OrvMotion::getAi() {
    return m_pState->vAI;
}
std::vector<CAnalogOutput*> OrvMotion::getAo() {
    return m_pState->vAO;
}

// NOLINTBEGIN(performance-unnecessary-value-param) // the exported signatures the host links to
OrvAxis* OrvMotion::getSingleAxis(std::string name) {
    return FindByName(m_pState->mpAxes, name);
}
ICoord* OrvMotion::getSingleCoord(std::string name) {
    return FindByName(m_pState->mpCoords, name);
}
CDigitInput* OrvMotion::getSingleDi(std::string name) {
    return FindByName(m_pState->mpDI, name);
}
CDigitInputS* OrvMotion::getSingleDiS(std::string name) {
    return FindByName(m_pState->mpDIS, name);
}
CDigitOutput* OrvMotion::getSingleDo(std::string name) {
    return FindByName(m_pState->mpDO, name);
}
CDigitOutputS* OrvMotion::getSingleDoS(std::string name) {
    return FindByName(m_pState->mpDOS, name);
}
CAnalogInput* OrvMotion::getSingleAI(std::string name) {
    return FindByName(m_pState->mpAI, name);
}
CAnalogOutput* OrvMotion::getSingleAo(std::string name) {
    return FindByName(m_pState->mpAO, name);
}
// NOLINTEND(performance-unnecessary-value-param)

IAxisManager* OrvMotion::getAxisManagerObject() {
    return m_pState->pAxisManager.get();
}
