#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "platform/clock/Clock.h"
#include "platform/sim/CallJournal.h"
#include "platform/sim/FaultPlans.h"

// The soak runner shared by the vendor suites: seeded random operation sequences against a
// simulator, an invariant check after every step, and a report of the seed and every step when one
// fails, so the sequence can be replayed and turned into a plain test.
namespace soak {

// Sequences per shard and steps per sequence; ORVIX_SOAK_SEQUENCES overrides the first for a longer
// local run, ORVIX_SOAK_SEED runs that one seed alone (the replay of a reported failure).
struct SoakPlan {
    int nSequences = 0;
    int nSteps = 0;
};
std::vector<uint64_t> SeedsOfShard(int nShard, const SoakPlan& plan);

class Random {
public:
    explicit Random(uint64_t nSeed) : m_engine(nSeed) {}
    int Int(int nLow, int nHigh) { return std::uniform_int_distribution<int>(nLow, nHigh)(m_engine); }
    double Real(double dLow, double dHigh) {
        return std::uniform_real_distribution<double>(dLow, dHigh)(m_engine);
    }
    bool Chance(double dProbability) { return Real(0.0, 1.0) < dProbability; }
    template <class T>
    const T& Pick(const std::vector<T>& values) {
        return values[static_cast<size_t>(Int(0, static_cast<int>(values.size()) - 1))];
    }
    // Mostly ordinary values, sometimes an edge: 0, a huge value, a value that is no number.
    double Value(double dLow, double dHigh);

private:
    std::mt19937_64 m_engine;
};

// The steps of one sequence as text, printed with the seed when an invariant fails.
class StepLog {
public:
    explicit StepLog(uint64_t nSeed) : m_nSeed(nSeed) {}
    void Add(std::string strStep) { m_steps.push_back(std::move(strStep)); }
    // Appends to the last step (its result, the faults planned for it).
    void Note(const std::string& strText);
    std::string Report() const;
    uint64_t Seed() const { return m_nSeed; }

private:
    uint64_t m_nSeed;
    std::vector<std::string> m_steps;
};

// Collects the invariant failures of one sequence; the first one ends the sequence.
class Checker {
public:
    explicit Checker(const StepLog& log) : m_log(log) {}
    // Records a failure (once per sequence) with the report; returns false.
    bool Fail(const std::string& strWhat);
    bool Expect(bool bHolds, const std::string& strWhat) { return bHolds || Fail(strWhat); }
    bool Failed() const { return m_bFailed; }

private:
    const StepLog& m_log;
    bool m_bFailed = false;
};

// Results of a shard's steps by kind, printed at its end: what the sequences reached.
struct Tally {
    int nSequences = 0;
    int nSteps = 0;
    int nSuccess = 0;
    int nRefused = 0;   // the library's own refusals
    int nTimeouts = 0;  // 15
    int nOther = 0;     // vendor codes and 1
    void Count(int nResult);
    std::string Summary(const std::string& strVendor, int nShard) const;
};

// The library's named result codes (MotionFunction/ResultCodes.h) and 0.
bool IsLibraryCode(int nCode);
// Codes with which the library itself refuses an operation before it reaches the hardware.
bool IsRefusalCode(int nCode);

// A call measured on the virtual clock.
struct Timed {
    int nResult = 0;
    int64_t nElapsedMs = 0;
};
Timed TimeCall(const std::function<int()>& fn);

// Random faults for one step: with some probability a few plans, each on a function of the list,
// failing the next 1..3 or 11..13 calls (the GTS retry rule repeats up to 11) or the k-th call, with
// a code of the list. Returns their description for the step log ("" when none).
std::string PlanFaults(Random& rnd, orv::sim::FaultPlans& faults, const std::vector<std::string>& functions,
                       const std::vector<int64_t>& codes, double dProbability);

// The first journal entry that changed the hardware: not a read (by the predicate), not failed by a
// plan, and succeeded (by the vendor's rule). Empty when there is none.
std::string FirstHardwareChange(const orv::sim::CallJournal& journal,
                                const std::function<bool(const std::string&)>& isRead,
                                const std::function<bool(int64_t)>& succeeded);
// The first entry of one of the named functions that succeeded (by the vendor's rule), or "".
std::string FirstSuccessOf(const orv::sim::CallJournal& journal, std::initializer_list<const char*> functions,
                           const std::function<bool(int64_t)>& succeeded);

}  // namespace soak
