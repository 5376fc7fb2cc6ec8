// The facade's start-up and shutdown on fuzzed configurations against the three simulators with
// fuzzed faults: each input installs some GTS cards, APS boards and ACS controllers (answering or
// not), plans vendor calls to fail with vendor codes, writes the three databases as the rest of the
// input describes them (ConfigDescription.h), then constructs the facade, runs Init, reads it
// through its accessors and destroys it. Every input must end without crash, leak or hang.
//
// Input: four bytes of hardware, then up to eight fault plans of four bytes each, then the
// description of the files (the layout of the configuration load's inputs).
#include "platform/acs/AcsSimControl.h"
#include "platform/aps/ApsSimControl.h"
#include "platform/clock/Clock.h"
#include "platform/clog/LogStream.h"
#include "platform/gts/GtsSimControl.h"
#include "source/OrvMotion.h"
#include "tests/fuzz/ConfigDescription.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/support/TempWorkDir.h"

#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace gtssim = orv::gtssim;
namespace acssim = orv::acssim;
namespace apssim = orv::apssim;

// Units per vendor that an input may install: card numbers 0..3.
constexpr int kUnits = 4;

// The EtherCAT IO mapping file that every APS card loads.
constexpr const char* kApsMappingFile =
    "C:\\Program Files (x86)\\ADLINK\\MCPRO2\\PCIe-8334 EtherCAT CardNo 0 ECATIOMapping.csv";

// The endpoints of the fixture's axis rows, so that a controller can answer where a record points.
struct Endpoint {
    const char* szAddress;
    int nPort;
};
const Endpoint kEndpoints[] = {{"10.0.0.100", 7010}, {"10.0.1.100", 7011}, {"10.0.2.100", 7012}, {"", 0}};

enum Vendor { kGts, kAcs, kAps };

struct Call {
    Vendor vendor;
    const char* szName;
};

// The vendor calls of the back-ends.
const Call kCalls[] = {
    {kGts, "GT_Open"},
    {kGts, "GT_Close"},
    {kGts, "GT_Reset"},
    {kGts, "GT_LoadConfig"},
    {kGts, "GT_AxisOn"},
    {kGts, "GT_AxisOff"},
    {kGts, "GT_ClrSts"},
    {kGts, "GT_GetSts"},
    {kGts, "GT_GetEncPos"},
    {kGts, "GT_SetSoftLimit"},
    {kGts, "GT_GetSoftLimit"},
    {kGts, "GT_LmtsOn"},
    {kGts, "GT_LmtsOff"},
    {kGts, "GT_PrfTrap"},
    {kGts, "GT_SetTrapPrm"},
    {kGts, "GT_GetTrapPrm"},
    {kGts, "GT_SetStopDec"},
    {kGts, "GT_Stop"},
    {kGts, "GT_CtrlMode"},
    {kGts, "GT_ZeroPos"},
    {kGts, "GT_SetPrfPos"},
    {kGts, "GT_SetEncPos"},
    {kGts, "GT_SynchAxisPos"},
    {kGts, "GT_SetCrdPrm"},
    {kGts, "GT_GetCrdPrm"},
    {kGts, "GT_CrdClear"},
    {kGts, "GT_GetDi"},
    {kGts, "GT_GetDo"},
    {kGts, "GT_SetDo"},
    {kGts, "GT_SetDoBit"},
    {kGts, "GT_GetDac"},
    {kGts, "GT_SetDac"},
    {kAcs, "acsc_OpenCommEthernetTCP"},
    {kAcs, "acsc_CloseComm"},
    {kAcs, "acsc_Enable"},
    {kAcs, "acsc_Disable"},
    {kAcs, "acsc_Kill"},
    {kAcs, "acsc_Halt"},
    {kAcs, "acsc_FaultClear"},
    {kAcs, "acsc_FaultClearM"},
    {kAcs, "acsc_GetAxisState"},
    {kAcs, "acsc_GetMotorState"},
    {kAcs, "acsc_GetFPosition"},
    {kAcs, "acsc_SetFPosition"},
    {kAcs, "acsc_SetRPosition"},
    {kAcs, "acsc_ReadInteger"},
    {kAcs, "acsc_WriteInteger"},
    {kAcs, "acsc_ReadReal"},
    {kAcs, "acsc_WriteReal"},
    {kAcs, "acsc_StopBuffer"},
    {kAcs, "acsc_RunBuffer"},
    {kAcs, "acsc_Group"},
    {kAcs, "acsc_Split"},
    {kAcs, "acsc_GetInput"},
    {kAcs, "acsc_SetOutput"},
    {kAcs, "acsc_SetOutputPort"},
    {kAcs, "acsc_SetAnalogOutputNT"},
    {kAps, "APS_initial"},
    {kAps, "APS_close"},
    {kAps, "APS_start_field_bus"},
    {kAps, "APS_load_config_from_file"},
    {kAps, "APS_set_servo_on"},
    {kAps, "APS_set_axis_param"},
    {kAps, "APS_set_axis_param_f"},
    {kAps, "APS_motion_status"},
    {kAps, "APS_motion_io_status"},
    {kAps, "APS_set_position_f"},
    {kAps, "APS_set_command_f"},
    {kAps, "APS_stop_move"},
    {kAps, "APS_emg_stop"},
    {kAps, "APS_reset_field_bus_alarm"},
    {kAps, "APS_set_command_control_mode"},
    {kAps, "APS_get_command_control_mode"},
    {kAps, "APS_set_field_bus_d_port_output"},
    {kAps, "APS_set_field_bus_a_output"},
    {kAps, "APS_stop_move_multi"},
};

// Failure codes as each vendor gives them (0 is an ACS failure without a code).
const int64_t kGtsCodes[] = {GTS_ERR_COMMAND, GTS_ERR_PARAM, GTS_ERR_NOT_OPEN, GTS_ERR_OPEN};
const int64_t kAcsCodes[] = {0,
                             ACSC_CTRL_MOTOR_DISABLED,
                             ACSC_CTRL_BAD_VALUE,
                             ACSC_CTRL_BAD_AXIS,
                             ACSC_CTRL_BAD_PORT,
                             ACSC_CTRL_NO_VARIABLE,
                             ACSC_ERR_CONNECT,
                             ACSC_ERR_INVALID_HANDLE};
const int64_t kApsCodes[] = {APS_ERR_NOT_INITIAL, APS_ERR_NO_BOARD, APS_ERR_AXIS, APS_ERR_PARAM,
                             APS_ERR_FIELD_BUS,   APS_ERR_FILE,     APS_ERR_STATE};

template <std::size_t N>
int64_t pickCode(const int64_t (&aCodes)[N], std::uint8_t nByte) {
    // The high bit: any small code, the vendor's own or not.
    if (nByte & 0x80) return static_cast<std::int8_t>(nByte << 1) >> 1;
    return aCodes[nByte % N];
}

orv::sim::FaultPlans& faultsOf(Vendor vendor) {
    switch (vendor) {
        case kGts:
            return gtssim::faults();
        case kAcs:
            return acssim::faults();
        default:
            return apssim::faults();
    }
}

// Whether the input planned a failing close of a connection.
bool g_bCloseFails = false;

void planFault(orvfuzz::ByteReader& in) {
    const Call& call = kCalls[in.byte() % (sizeof kCalls / sizeof kCalls[0])];
    if (std::string(call.szName) == "acsc_CloseComm") g_bCloseFails = true;
    const std::uint8_t nKind = in.byte();
    const int n = in.byte() % 16 + 1;
    const std::uint8_t nCode = in.byte();
    int64_t llCode = 0;
    switch (call.vendor) {
        case kGts:
            llCode = pickCode(kGtsCodes, nCode);
            break;
        case kAcs:
            llCode = pickCode(kAcsCodes, nCode);
            break;
        default:
            llCode = pickCode(kApsCodes, nCode);
            break;
    }
    // Narrowed to a card number and/or an axis, port or similar key.
    orv::sim::FaultFilter filter;
    if (nKind & 4) filter.unit = (nKind >> 3) & 3;
    if (nKind & 32) filter.key = (nKind >> 6) & 3;
    orv::sim::FaultPlans& plans = faultsOf(call.vendor);
    switch (nKind % 4) {
        case 0:
            plans.failAlways(call.szName, llCode, filter);
            break;
        case 1:
            plans.failOnCall(call.szName, n, llCode, filter);
            break;
        default:
            plans.failNext(call.szName, n, llCode, filter);
            break;
    }
}

void installHardware(orvfuzz::ByteReader& in) {
    const std::uint8_t nCards = in.byte();
    const std::uint8_t nControllers = in.byte();
    const std::uint8_t nFlags = in.byte();
    for (int n = 0; n < kUnits; ++n) {
        if (nCards & (1 << n)) {
            gtssim::installCard(n);
            // A card whose configuration file is missing fails to load it.
            if (!(nFlags & (1 << n))) std::ofstream("GTSCard" + std::to_string(n) + ".cfg") << "axis 1-8\n";
        }
        if (nCards & (16 << n)) FUZZ_CHECK(apssim::installBoard(n, 8 * n, 8));
        if (nControllers & (1 << n)) {
            const Endpoint& endpoint = kEndpoints[(n + (nFlags >> 5)) % 4];
            acssim::installController(n, endpoint.szAddress, endpoint.nPort);
            acssim::setAnswering(n, !(nControllers & (16 << n)));
        }
    }
    apssim::setFilePresent(kApsMappingFile, !(nFlags & 16));
}

// Every object listed is reachable by its name (the first of a name; not necessarily this one).
template <class T, class Find>
void checkObjects(const std::vector<T*>& vObjects, Find find) {
    for (T* pObject : vObjects) {
        FUZZ_CHECK(pObject != nullptr);
        FUZZ_CHECK(find(pObject) != nullptr);
    }
}

void readFacade(OrvMotion& motion) {
    FUZZ_CHECK(motion.getAxisManagerObject() != nullptr);
    for (ICard* pCard : motion.getCardObject()) FUZZ_CHECK(pCard != nullptr);
    // An axis that refused its record at start-up is unbound and has no name of its own.
    checkObjects(motion.getAxesObject(), [&](OrvAxis* p) {
        const std::string strName = p->GetName();
        return strName.empty() ? p : motion.getSingleAxis(strName);
    });
    checkObjects(motion.getCoordObject(),
                 [&](ICoord* p) { return motion.getSingleCoord(p->GetCoordData().CoordName); });
    checkObjects(motion.getDi(), [&](CDigitInput* p) { return motion.getSingleDi(p->GetIOData().Name); });
    checkObjects(motion.getDo(), [&](CDigitOutput* p) { return motion.getSingleDo(p->GetIOData().Name); });
    checkObjects(motion.getDiS(), [&](CDigitInputS* p) { return motion.getSingleDiS(p->GetIOData().Name); });
    checkObjects(motion.getDoS(), [&](CDigitOutputS* p) { return motion.getSingleDoS(p->GetIOData().Name); });
    checkObjects(motion.getAi(), [&](CAnalogInput* p) { return motion.getSingleAI(p->GetIOData().Name); });
    checkObjects(motion.getAo(), [&](CAnalogOutput* p) { return motion.getSingleAo(p->GetIOData().Name); });
    // Objects of failed steps stay reachable: reading one gives a code, never a crash.
    for (OrvAxis* pAxis : motion.getAxesObject()) {
        double dPos = 0.0;
        pAxis->GetEncPos(dPos);
    }
    for (CDigitInput* pInput : motion.getDi()) {
        bool bLevel = false;
        pInput->GetDIBit(bLevel);
    }
    // The windows were never asked for.
    FUZZ_CHECK(motion.getAxesParaPage() == nullptr && motion.getMapPage() == nullptr &&
               motion.getIOPage() == nullptr);
}

class DropSink : public orv::clog::LogSink {
public:
    void write(const orv::clog::LogRecord&) override {}
};

void dropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The store's traces and the facade's log lines still run, unseen.
    qInstallMessageHandler(dropMessage);
    static DropSink sink;
    orv::clog::setSink(&sink);
    // Every log line is echoed to the console as well.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) return 1;
    orvfuzz::fixtures();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    // Declared first: the facade's shutdown still stops axes and waits on this clock.
    orv::ScopedVirtualClock clock;
    gtssim::reset();
    acssim::reset();
    apssim::reset();

    orvfuzz::ByteReader in(pData, nSize);
    // Hardware and faults first, the description after; "D:/Config/db" is always there, so the
    // files decide (the configuration load's own target covers the missing folder).
    orvtest::TempWorkDir workDir;
    installHardware(in);
    g_bCloseFails = false;
    const int nPlans = in.byte() % 9;
    for (int n = 0; n < nPlans; ++n) planFault(in);
    for (const orvfuzz::Database& database : orvfuzz::fixtures()) orvfuzz::writeDatabase(database, in);

    {
        OrvMotion motion;
        motion.Init();
        readFacade(motion);
        // A second start-up changes nothing.
        const std::size_t nAxes = motion.getAxesObject().size();
        FUZZ_CHECK(!motion.Init());
        FUZZ_CHECK(motion.getAxesObject().size() == nAxes);
        OrvMotion copy(motion);
        FUZZ_CHECK(copy.getAxisManagerObject() == motion.getAxisManagerObject());
    }
    // Shutdown closed every connection it opened, unless a close itself was made to fail.
    if (!g_bCloseFails) {
        for (int n = 0; n < kUnits; ++n) FUZZ_CHECK(acssim::openConnections(n) == 0);
    }
    return 0;
}
