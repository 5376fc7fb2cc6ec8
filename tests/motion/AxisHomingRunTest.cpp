/*
 * Checks the bookkeeping of a homing run one step at a time, without running a real search. Each
 * table row stages a complete home state on a fake axis, performs one step of HomingRun or of the
 * axis itself, and compares the whole state and the return code with what is expected. The state
 * is spread over two axis records, which HomingRunAxis gathers into one HomeState value. The rows
 * share a single axis, which works because staging overwrites all the fields that are compared.
 */
#include <functional>
#include <ostream>

#include "tests/motion/AxisFixture.h"

// The home state through the named steps of a homing run. Every case starts from a state whose
// fields hold what its step does not write, so a row shows both what the step writes and what it
// leaves as it stands.
namespace {

// HomeRunning, HomeDone, HomeFailed, HomeResult and Homed, set by name.
struct HomeState {
    bool bRunning = false;
    bool bDone = false;
    bool bFailed = false;
    int nResult = 0;
    bool bHomed = false;

    // The named setters only ever raise a field and return the same object, so a row can chain
    // them; a field that is not named keeps false or 0. The reference may point to the temporary
    // from Home(), so the chain has to be copied within the same expression, as the rows do.
    HomeState& Running() {
        bRunning = true;
        return *this;
    }
    HomeState& Done() {
        bDone = true;
        return *this;
    }
    HomeState& Failed() {
        bFailed = true;
        return *this;
    }
    HomeState& Result(int n) {
        nResult = n;
        return *this;
    }
    HomeState& Homed() {
        bHomed = true;
        return *this;
    }

    // Compares all five fields, so a step that touches a field it should leave alone fails its row
    // just like one that misses a write.
    bool operator==(const HomeState& o) const {
        return bRunning == o.bRunning && bDone == o.bDone && bFailed == o.bFailed && nResult == o.nResult &&
               bHomed == o.bHomed;
    }
};

// Prints the flags that are set and always the result code, so a failed row shows both states in
// readable form.
std::ostream& operator<<(std::ostream& os, const HomeState& s) {
    return os << (s.bRunning ? "Running " : "") << (s.bDone ? "Done " : "") << (s.bFailed ? "Failed " : "")
              << "Result " << s.nResult << (s.bHomed ? " Homed" : "");
}

// The empty state from which each row is built: no flag set, result 0.
HomeState Home() {
    return {};
}

// Makes the run type and two completion calls of AxisBase public for the table, and adds a way to
// write and read the complete home state.
class HomingRunAxis : public orv::fake::FakeAxis {
public:
    using HomingRun = AxisBase::HomingRun;
    using AxisBase::CompleteHomingInProgress;
    using AxisBase::MarkHomeDone;

    // Homed lives in the axis status and the other four fields in the home status, so two updates
    // are needed. Writing every field, also the false ones, is what clears the traces of the
    // previous row.
    void Stage(const HomeState& s) {
        UpdateHome([&](AxisHomeStatus& home) {
            home.HomeRunning = s.bRunning;
            home.HomeDone = s.bDone;
            home.HomeFailed = s.bFailed;
            home.HomeResult = s.nResult;
        });
        UpdateStatus([&](AxisStatus& status) { status.Homed = s.bHomed; });
    }
    HomeState Seen() const {
        const AxisHomeStatus home = HomeSnapshot();
        // Aggregate initialisation goes by position, so this order must match the declaration
        // order in HomeState. Three of the first values are bools, and swapping them would compile
        // without a word.
        return HomeState{home.HomeRunning, home.HomeDone, home.HomeFailed, home.HomeResult,
                         StatusSnapshot().Homed};
    }
};

using HomingRun = HomingRunAxis::HomingRun;
using Opening = HomingRun::Opening;
using HomedFlag = HomingRun::HomedFlag;
using Search = HomingRun::Search;

constexpr int kOldResult = 7;  // a code left from an earlier run
// Differs from kOldResult and from 0, so a row can tell a written code from a kept or a cleared
// one.
constexpr int kCode = 42;

// A step that opens a run and returns with no ending.
std::function<int(HomingRunAxis&)> Open(Opening eOpening, HomedFlag eHomed) {
    // The enums are captured by value because the lambda outlives the call to Open. The run is
    // destroyed on return without Succeed, Fail or End, so the row also shows that its destructor
    // adds no ending of its own.
    return [=](HomingRunAxis& a) {
        HomingRun run(a, eOpening, eHomed);
        return 0;
    };
}

TEST(HomingRun, EachStepWritesItsFieldsAndLeavesTheRest) {
    // A row's step gets the axis after before has been staged; after is the complete expected
    // state, not just the changes.
    struct Case {
        const char* name;
        HomeState before;
        std::function<int(HomingRunAxis&)> step;
        HomeState after;
        int nReturn;
    };
    // Rows that test a later step open the run with ByProcedure, which one of the rows shows to
    // write nothing. What changes in them is therefore the work of the step alone.
    const Case cases[] = {
        {"Running opening, Homed untouched (GTS)", Home().Done().Failed().Result(kOldResult).Homed(),
         Open(Opening::Running, HomedFlag::Untouched), Home().Running().Result(kOldResult).Homed(), 0},
        {"Running opening, Homed follows", Home().Done().Failed().Result(kOldResult).Homed(),
         Open(Opening::Running, HomedFlag::Follows), Home().Running().Result(kOldResult), 0},
        {"Failed opening, Homed follows (ACS)", Home().Running().Done().Result(kOldResult).Homed(),
         Open(Opening::Failed, HomedFlag::Follows), Home().Failed().Result(kOldResult), 0},
        {"NotRunning opening clears HomeRunning alone (APS procedures)",
         Home().Running().Done().Failed().Result(kOldResult).Homed(),
         Open(Opening::NotRunning, HomedFlag::Follows), Home().Done().Failed().Result(kOldResult).Homed(), 0},
        {"ByProcedure opening writes nothing (APS GoHome)",
         Home().Running().Done().Failed().Result(kOldResult).Homed(),
         Open(Opening::ByProcedure, HomedFlag::Follows),
         Home().Running().Done().Failed().Result(kOldResult).Homed(), 0},
        {"MarkRunning sets HomeRunning alone, not Homed", Home().Done().Failed().Result(kOldResult),
         [](HomingRunAxis& a) {
             HomingRun(a, Opening::ByProcedure, HomedFlag::Follows).MarkRunning();
             return 0;
         },
         Home().Running().Done().Failed().Result(kOldResult), 0},
        {"LeaveRunning: running, nothing else, HomeResult 0 (APS without a wait)",
         Home().Done().Failed().Result(kOldResult).Homed(),
         [](HomingRunAxis& a) {
             // Unlike MarkRunning above, this wipes what the earlier run left: Done, Failed and
             // the old result go, and so does Homed.
             HomingRun(a, Opening::ByProcedure, HomedFlag::Follows).LeaveRunning();
             return 0;
         },
         Home().Running(), 0},
        {"Succeed, Homed follows", Home().Running().Failed().Result(kOldResult),
         [](HomingRunAxis& a) { return HomingRun(a, Opening::ByProcedure, HomedFlag::Follows).Succeed(); },
         Home().Done().Homed(), 0},
        {"Succeed, Homed untouched", Home().Running().Failed().Result(kOldResult),
         [](HomingRunAxis& a) { return HomingRun(a, Opening::ByProcedure, HomedFlag::Untouched).Succeed(); },
         Home().Done(), 0},
        {"Fail, the search ended", Home().Running().Done().Result(kOldResult).Homed(),
         [](HomingRunAxis& a) { return HomingRun(a, Opening::ByProcedure, HomedFlag::Follows).Fail(kCode); },
         Home().Failed().Result(kCode), kCode},
        {"Fail, the search may go on (APS: the stop was refused)", Home().Done().Result(kOldResult).Homed(),
         [](HomingRunAxis& a) {
             // The staged state is not running, so the row proves that MayGoOn raises HomeRunning
             // rather than just leaving it as it was. Running and Failed then stand side by side,
             // unlike after a plain Fail.
             return HomingRun(a, Opening::ByProcedure, HomedFlag::Follows).Fail(kCode, Search::MayGoOn);
         },
         Home().Running().Failed().Result(kCode), kCode},
        {"Fail with 0, Homed untouched (GTS procedure 5)", Home().Running().Done().Result(kOldResult).Homed(),
         [](HomingRunAxis& a) { return HomingRun(a, Opening::ByProcedure, HomedFlag::Untouched).Fail(0); },
         Home().Failed().Homed(), 0},
        {"End with 0 succeeds", Home().Running().Failed().Result(kOldResult),
         [](HomingRunAxis& a) { return HomingRun(a, Opening::ByProcedure, HomedFlag::Untouched).End(0); },
         Home().Done(), 0},
        {"End with a code fails", Home().Running().Done().Result(kOldResult),
         [](HomingRunAxis& a) { return HomingRun(a, Opening::ByProcedure, HomedFlag::Untouched).End(kCode); },
         Home().Failed().Result(kCode), kCode},
        {"MarkHomeDone sets HomeDone alone (GTS start-up, ACS buffer procedures)",
         Home().Running().Failed().Result(kOldResult),
         [](HomingRunAxis& a) {
             // No run object is involved. HomeRunning stays up and Homed stays down, so HomeDone
             // alone does not mean that the axis counts as homed.
             a.MarkHomeDone();
             return 0;
         },
         Home().Running().Done().Failed().Result(kOldResult), 0},
        {"An arrival completes a run in progress, with Homed", Home().Running().Failed().Result(kOldResult),
         [](HomingRunAxis& a) { return a.CompleteHomingInProgress() ? 1 : 0; }, Home().Done().Homed(), 1},
        {"An arrival without a run in progress writes nothing", Home().Failed().Result(kOldResult),
         [](HomingRunAxis& a) { return a.CompleteHomingInProgress() ? 1 : 0; },
         Home().Failed().Result(kOldResult), 0},
    };
    orv::ScopedVirtualClock clock;
    ServoAxisData record = MakeServoRecord();
    HomingRunAxis axis;
    // Init comes before the first Stage, so nothing it sets can end up in a staged state.
    ASSERT_EQ(axis.Init(&record, nullptr), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        axis.Stage(c.before);
        // The code has to be checked along with the state: Fail(0) returns 0 although it sets
        // HomeFailed, so a return of 0 alone does not prove success.
        EXPECT_EQ(c.step(axis), c.nReturn);
        EXPECT_EQ(axis.Seen(), c.after);
    }
}

}  // namespace
