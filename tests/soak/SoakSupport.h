#pragma once

#include <gtest/gtest.h>

#include <iostream>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "MotionFunction/OrvAxis.h"
#include "platform/clock/Clock.h"
#include "platform/sim/CallJournal.h"
#include "platform/sim/FaultPlans.h"

// The soak runner shared by the vendor suites: seeded random operation sequences against a
// simulator, an invariant check after every step, and a report of the seed and every step when one
// fails, so the sequence can be replayed and turned into a plain test.
namespace soak {

// Sequences per shard (a quarter in the sanitizer build) and steps per sequence. ORVIX_SOAK_SEQUENCES
// overrides the first for a longer local run; ORVIX_SOAK_SEED runs that one seed alone (the replay
// of a reported failure).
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

// A value as the step log writes it ("0.25", "nan", "1e+300").
std::string Num(double dValue);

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

// One operation of a sequence: its text for the log, what it waits for, and the call.
enum class StepKind {
    Plain,
    Move,  // a move or jog: waits at most its time-out, and a failure starts no motion
    Home,  // GoHome: waits at most its time-out (the vendor adds its fixed pauses)
};
struct Step {
    std::string strText;
    StepKind kind = StepKind::Plain;
    double dTimeoutMs = 0.0;
    std::function<int()> fn;
};

// Points and spans of the axis's travel (its software limits as its record holds them): moves and
// positions are drawn as fractions of it, so one draw fits every record's units.
double TravelPoint(OrvAxis& axis, double dFraction);
double TravelSpan(OrvAxis& axis, double dFraction);

// A random operation of the axis interface with random arguments, edges included: drive, faults,
// stops, move modes, profile, moves of every form, jogs, velocity changes, homing, limits,
// positions. GoHome's time-out lies in 0..dMaxHomeTimeoutMs.
Step AxisStep(Random& rnd, OrvAxis& axis, const std::string& strAxis, double dMaxHomeTimeoutMs);
// Lets the virtual time run on by up to 800 ms.
Step AdvanceStep(Random& rnd, orv::VirtualClock& clock);

struct Faults {
    orv::sim::FaultPlans& plans;
    const std::vector<std::string>& functions;
    const std::vector<int64_t>& codes;
    double dProbability = 0.3;
};
// Logs the step, plans its faults, runs it on the virtual clock, logs its result, clears the plans
// (so the checks after it read the hardware) and counts the result.
Timed RunStep(const Step& step, Random& rnd, StepLog& log, const Faults& faults, Tally& tally);

// Whether a cached value agrees with the simulator, read before and after it: a change in between
// (a move ending) proves nothing either way.
inline bool Agrees(bool bBefore, bool bValue, bool bAfter) {
    return bBefore != bAfter || bValue == bBefore;
}

// What the checks of every step need to know of a vendor.
struct VendorRules {
    std::function<bool(int)> isVendorCode;  // a code the simulator can give
    // A call that a refused move may make: a read, and where the vendor's move sets the profile of
    // the following moves before its guards (APS ratio moves), that profile.
    std::function<bool(const orv::sim::JournalEntry&)> keepsHardware;
    std::function<bool(int64_t)> succeeded;                           // a library function's success
    std::function<bool(const orv::sim::JournalEntry&)> startsMotion;  // a call that starts motion
    int64_t nMoveSlackMs = 50;  // calls before a move's wait and its last poll
    int64_t nHomeSlackMs = 50;  // the same for GoHome, fixed pauses included
    double dHomeBoundMs = 0.0;  // GoHome's own bound without a time-out
};
// The checks of every step: the result is 0, a named code or the vendor's; a wait ends by its
// time-out; a move refused with a code of the library's own reaches no hardware, and a move that
// fails without waiting started no motion. The journal holds the step's calls alone.
bool CheckStep(Checker& check, const Step& step, const Timed& timed, const orv::sim::CallJournal& journal,
               const VendorRules& rules);

// Moving (IsMoving and the status flag) and the drive (the status flag after IsServoOn) agree with
// the simulator, read around them; the status is copied out by GetAxisStatus.
bool CheckMovingAndDrive(Checker& check, const std::string& strAxis, OrvAxis& axis,
                         const std::function<bool()>& simMoving, const std::function<bool()>& simDrive);

// Random faults for one step: with some probability a few plans, each on a function of the list,
// failing the next 1..3 or 11..13 calls (the GTS retry rule repeats up to 11) or the k-th call, with
// a code of the list. Returns their description for the step log ("" when none).
std::string PlanFaults(Random& rnd, orv::sim::FaultPlans& faults, const std::vector<std::string>& functions,
                       const std::vector<int64_t>& codes, double dProbability);

// The first journal entry that changed the hardware: not kept by the predicate, not failed by a
// plan, and succeeded (by the vendor's rule). Empty when there is none.
std::string FirstHardwareChange(const orv::sim::CallJournal& journal,
                                const std::function<bool(const orv::sim::JournalEntry&)>& keepsHardware,
                                const std::function<bool(int64_t)>& succeeded);
// One seeded sequence of a vendor: Derived::Step() runs and checks one step on the World, which is
// built fresh from the random source, so a seed replays alone.
template <class Derived, class World>
class Sequence {
public:
    Sequence(uint64_t nSeed, Tally& tally) : m_rnd(nSeed), m_log(nSeed), m_check(m_log), m_tally(tally) {}

    void Run(int nSteps) {
        World world(m_rnd);
        m_pWorld = &world;
        ++m_tally.nSequences;
        for (int i = 0; i < nSteps && !m_check.Failed(); ++i) static_cast<Derived*>(this)->Step();
        m_pWorld = nullptr;
    }

protected:
    Random m_rnd;
    StepLog m_log;
    Checker m_check;
    Tally& m_tally;
    World* m_pWorld = nullptr;
};

// The seeds of one shard, each a SequenceType run to its end or its first failure, then the tally.
template <class SequenceType>
void RunShard(const std::string& strVendor, int nShard, const SoakPlan& plan) {
    Tally tally;
    for (uint64_t nSeed : SeedsOfShard(nShard, plan)) {
        SequenceType(nSeed, tally).Run(plan.nSteps);
        if (::testing::Test::HasFailure()) break;
    }
    std::cout << tally.Summary(strVendor, nShard) << std::endl;
}

}  // namespace soak
