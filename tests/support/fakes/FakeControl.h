#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sim/CallJournal.h"
#include "platform/sim/FaultPlans.h"

// Scripting tools shared by the fakes of the motion interfaces, on the simulator kit's journal and
// fault plans: a journal of the simulated hardware calls, scripted results per call name, and
// gates at which calls wait until the test releases them.
namespace orv::fake {

// Every simulated hardware call in order, kept by the simulator kit's journal (function, the
// arguments as one text, result, thread); shared, so it outlives the fake that wrote it. The
// short forms below read it as "name args" texts.
struct JournalEntry {
    std::string strCall;  // call name and arguments, e.g. "Stop 1"
    std::thread::id thread;
};

class CallJournal : public orv::sim::CallJournal {
public:
    // "Stop 1": the name, then the arguments when there are any.
    std::vector<std::string> Calls() const;
    std::vector<JournalEntry> Entries() const;
    // Entries whose text starts with strPrefix.
    size_t Count(const std::string& strPrefix) const;
    void Clear() { clear(); }
};

// Calls that reach a closed gate wait there until Release; released gates let everything through.
class Gate {
public:
    void Pass();
    void Release();
    int Entered() const;
    // Waits until at least nCount calls have reached the gate. The real-time bound only keeps a
    // broken test from hanging; no test asserts on time.
    bool WaitEntered(int nCount, std::chrono::milliseconds guard = std::chrono::seconds(20)) const;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_cv;
    bool m_bReleased = false;
    int m_nEntered = 0;
};

// Results and gates by call name, and the journal: the simulated controller of one fake.
class HardwareScript {
public:
    explicit HardwareScript(std::shared_ptr<CallJournal> pJournal);

    // Calls named strCall answer nCode until changed (0: success).
    void SetResult(const std::string& strCall, int nCode);
    // The next nTimes calls named strCall answer nCode, then calls succeed again.
    void FailNext(const std::string& strCall, int nCode, int nTimes);
    void ClearResults();
    // Calls named strCall wait at the returned gate (after their guards, where the vendor call
    // would block) until the test releases it. Unblock releases and forgets the gate.
    std::shared_ptr<Gate> Block(const std::string& strCall);
    void Unblock(const std::string& strCall);

    // One simulated hardware call: scripted result and journal entry, then the gate.
    int Call(const std::string& strCall, const std::string& strArgs = std::string());
    std::shared_ptr<CallJournal> Journal() const { return m_pJournal; }

private:
    std::shared_ptr<CallJournal> m_pJournal;
    orv::sim::FaultPlans m_faults;
    mutable std::mutex m_mutex;
    std::map<std::string, orv::sim::FaultPlans::Id> m_plans;  // the one plan per call name
    std::map<std::string, std::shared_ptr<Gate>> m_gates;
};

}  // namespace orv::fake
