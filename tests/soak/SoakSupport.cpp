#include "tests/soak/SoakSupport.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "MotionFunction/ResultCodes.h"

namespace soak {

namespace {

int EnvInt(const char* szName, int nDefault) {
    const char* szValue = std::getenv(szName);
    return szValue != nullptr && *szValue != '\0' ? std::atoi(szValue) : nDefault;
}

}  // namespace

std::vector<uint64_t> SeedsOfShard(int nShard, const SoakPlan& plan) {
    if (const char* szSeed = std::getenv("ORVIX_SOAK_SEED"); szSeed != nullptr && *szSeed != '\0') {
        if (nShard != 0) return {};
        return {std::strtoull(szSeed, nullptr, 10)};
    }
    const int nCount = EnvInt("ORVIX_SOAK_SEQUENCES", plan.nSequences);
    std::vector<uint64_t> seeds;
    // Seeds of shard s: s * 1000000 + i, so a seed names its shard and its place.
    for (int i = 0; i < nCount; ++i)
        seeds.push_back(static_cast<uint64_t>(nShard) * 1000000u + static_cast<uint64_t>(i));
    return seeds;
}

double Random::Value(double dLow, double dHigh) {
    const int nKind = Int(0, 49);
    if (nKind == 0) return 0.0;
    if (nKind == 1) return std::numeric_limits<double>::quiet_NaN();
    if (nKind == 2) return Chance(0.5) ? 1e300 : -1e300;
    if (nKind == 3) return std::numeric_limits<double>::infinity();
    return Real(dLow, dHigh);
}

void StepLog::Note(const std::string& strText) {
    if (m_steps.empty()) m_steps.emplace_back();
    m_steps.back() += strText;
}

std::string StepLog::Report() const {
    std::ostringstream out;
    out << "seed " << m_nSeed << " (replay: ORVIX_SOAK_SEED=" << m_nSeed << "), " << m_steps.size()
        << " steps:\n";
    for (size_t i = 0; i < m_steps.size(); ++i) out << "  " << i + 1 << ". " << m_steps[i] << "\n";
    return out.str();
}

bool Checker::Fail(const std::string& strWhat) {
    if (!m_bFailed) ADD_FAILURE() << strWhat << "\n" << m_log.Report();
    m_bFailed = true;
    return false;
}

void Tally::Count(int nResult) {
    ++nSteps;
    if (nResult == 0) {
        ++nSuccess;
    } else if (IsRefusalCode(nResult)) {
        ++nRefused;
    } else if (nResult == ErrTimeout) {
        ++nTimeouts;
    } else {
        ++nOther;
    }
}

std::string Tally::Summary(const std::string& strVendor, int nShard) const {
    std::ostringstream out;
    out << strVendor << " soak shard " << nShard << ": " << nSequences << " sequences, " << nSteps
        << " steps: " << nSuccess << " succeeded, " << nRefused << " refused, " << nTimeouts << " timed out, "
        << nOther << " failed with other codes";
    return out.str();
}

bool IsLibraryCode(int nCode) {
    static const int kCodes[] = {0,
                                 ErrGeneric,
                                 ErrMoveMode,
                                 ErrAxisTypeMaxima,
                                 ErrSoftLimitCheckOff,
                                 ErrNotHomed,
                                 ErrNegSoftLimit,
                                 ErrPosSoftLimit,
                                 ErrAxisType,
                                 ErrTimeout,
                                 ErrMoving,
                                 ErrHomingProc,
                                 ErrCoordAxisCount,
                                 ErrCoordAxisMissing,
                                 ErrUdpSend,
                                 ErrStatusRead,
                                 ErrIO,
                                 ErrWinsockStartup,
                                 ErrUdpSocketCreate,
                                 ErrUdpBind,
                                 ErrUdpAddress,
                                 ErrSerialOpen,
                                 ErrSerialPortOpen,
                                 ErrSerialGetState,
                                 ErrSerialSetup,
                                 ErrSerialSetState,
                                 ErrSerialTimeouts,
                                 ErrSerialPurge,
                                 ErrSerialWrite};
    for (int nKnown : kCodes)
        if (nKnown == nCode) return true;
    return false;
}

bool IsRefusalCode(int nCode) {
    switch (nCode) {
        case ErrMoveMode:
        case ErrAxisTypeMaxima:
        case ErrSoftLimitCheckOff:
        case ErrNotHomed:
        case ErrNegSoftLimit:
        case ErrPosSoftLimit:
        case ErrAxisType:
        case ErrMoving:
        case ErrCoordAxisCount:
        case ErrCoordAxisMissing:
            return true;
        default:
            return false;
    }
}

Timed TimeCall(const std::function<int()>& fn) {
    const int64_t nStartUs = orv::clock().nowUs();
    Timed timed;
    timed.nResult = fn();
    timed.nElapsedMs = (orv::clock().nowUs() - nStartUs) / 1000;
    return timed;
}

std::string PlanFaults(Random& rnd, orv::sim::FaultPlans& faults, const std::vector<std::string>& functions,
                       const std::vector<int64_t>& codes, double dProbability) {
    std::string strText;
    if (!rnd.Chance(dProbability)) return strText;
    const int nPlans = rnd.Int(1, 2);
    for (int i = 0; i < nPlans; ++i) {
        const std::string& strFunction = rnd.Pick(functions);
        const int64_t nCode = rnd.Pick(codes);
        std::ostringstream out;
        switch (rnd.Int(0, 2)) {
            case 0: {
                const int nCount = rnd.Int(1, 3);
                faults.failNext(strFunction, nCount, nCode);
                out << " [fail next " << nCount << " " << strFunction << " with " << nCode << "]";
                break;
            }
            case 1: {
                const int nCount = rnd.Int(11, 13);
                faults.failNext(strFunction, nCount, nCode);
                out << " [fail next " << nCount << " " << strFunction << " with " << nCode << "]";
                break;
            }
            default: {
                const int nCall = rnd.Int(1, 6);
                faults.failOnCall(strFunction, nCall, nCode);
                out << " [fail call " << nCall << " of " << strFunction << " with " << nCode << "]";
                break;
            }
        }
        strText += out.str();
    }
    return strText;
}

std::string FirstHardwareChange(const orv::sim::CallJournal& journal,
                                const std::function<bool(const std::string&)>& isRead,
                                const std::function<bool(int64_t)>& succeeded) {
    for (const orv::sim::JournalEntry& entry : journal.entries())
        if (!entry.injected && succeeded(entry.result) && !isRead(entry.function)) return entry.text();
    return {};
}

std::string FirstSuccessOf(const orv::sim::CallJournal& journal, std::initializer_list<const char*> functions,
                           const std::function<bool(int64_t)>& succeeded) {
    for (const orv::sim::JournalEntry& entry : journal.entries()) {
        if (entry.injected || !succeeded(entry.result)) continue;
        for (const char* szName : functions)
            if (entry.function == szName) return entry.text();
    }
    return {};
}

}  // namespace soak
