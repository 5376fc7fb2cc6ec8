/*
 * Scripts the answers of a simulated controller and records what it was asked. A fake sends its
 * hardware calls through HardwareScript::Call, which takes the result from the fault plans, writes
 * the journal entry and then waits at the gate set for that name, if there is one. The test,
 * usually on another thread, sets results and gates and reads the journal back as "name args"
 * texts. One mutex covers the plan and gate maps, and it is not held while a call waits at a gate,
 * so a test can still script and unblock in the meantime.
 */
#include "tests/support/fakes/FakeControl.h"

namespace orv::fake {

namespace {

// Call packs the arguments into a single text, so the first element holds them all.
std::string EntryText(const orv::sim::JournalEntry& entry) {
    if (entry.args.empty()) return entry.function;
    return entry.function + " " + entry.args.front();
}

}  // namespace

std::vector<std::string> CallJournal::Calls() const {
    std::vector<std::string> calls;
    for (const auto& entry : entries()) calls.push_back(EntryText(entry));
    return calls;
}

std::vector<JournalEntry> CallJournal::Entries() const {
    std::vector<JournalEntry> result;
    for (const auto& entry : entries()) result.push_back({EntryText(entry), entry.thread});
    return result;
}

// A plain prefix match: "Stop" counts "Stop" and "Stop 1", but "Stop 1" also counts "Stop 10", and
// an empty prefix counts all entries.
size_t CallJournal::Count(const std::string& strPrefix) const {
    size_t nCount = 0;
    for (const auto& entry : entries()) {
        if (EntryText(entry).compare(0, strPrefix.size(), strPrefix) == 0) ++nCount;
    }
    return nCount;
}

// The count goes up before the wait, so WaitEntered sees a call that is still held. Waiting gives
// up the mutex, which lets Release and further callers in; once m_bReleased is set, later calls
// pass without stopping.
void Gate::Pass() {
    std::unique_lock<std::mutex> lock(m_mutex);
    ++m_nEntered;
    m_cv.notify_all();
    m_cv.wait(lock, [this] { return m_bReleased; });
}

void Gate::Release() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bReleased = true;
    m_cv.notify_all();
}

int Gate::Entered() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nEntered;
}

// Returns false when the guard time runs out with fewer than nCount calls entered.
bool Gate::WaitEntered(int nCount, std::chrono::milliseconds guard) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cv.wait_for(lock, guard, [&] { return m_nEntered >= nCount; });
}

HardwareScript::HardwareScript(std::shared_ptr<CallJournal> pJournal)
    : m_pJournal(pJournal ? std::move(pJournal) : std::make_shared<CallJournal>()) {}

// The old plan goes first, so two plans never compete for one name. SetResult("Stop", 7) followed
// by SetResult("Stop", 0) leaves no plan, and the call succeeds again.
void HardwareScript::SetResult(const std::string& strCall, int nCode) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_plans.find(strCall);
    if (it != m_plans.end()) {
        m_faults.remove(it->second);
        m_plans.erase(it);
    }
    if (nCode != 0) m_plans[strCall] = m_faults.failAlways(strCall, nCode);
}

void HardwareScript::FailNext(const std::string& strCall, int nCode, int nTimes) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_plans.find(strCall);
    if (it != m_plans.end()) m_faults.remove(it->second);
    // failNext takes the count before the code, the reverse of this method's parameters.
    m_plans[strCall] = m_faults.failNext(strCall, nTimes, nCode);
}

void HardwareScript::ClearResults() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults.clear();
    m_plans.clear();
}

std::shared_ptr<Gate> HardwareScript::Block(const std::string& strCall) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto& pGate = m_gates[strCall];
    // Blocking a name again installs a new closed gate; calls held at the earlier gate still need
    // a Release on that one.
    pGate = std::make_shared<Gate>();
    return pGate;
}

void HardwareScript::Unblock(const std::string& strCall) {
    std::shared_ptr<Gate> pGate;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_gates.find(strCall);
        if (it == m_gates.end()) return;
        pGate = it->second;
        m_gates.erase(it);
    }
    // Released after the map lock is dropped; the local pointer keeps the gate alive once its map
    // entry is gone.
    pGate->Release();
}

// Journalled on entry, before the gate, so a test sees a call that is held there; its result is
// decided then too.
int HardwareScript::Call(const std::string& strCall, const std::string& strArgs) {
    const std::optional<int64_t> fault = m_faults.check(strCall);
    const int nCode = fault ? static_cast<int>(*fault) : 0;
    std::vector<std::string> args;
    if (!strArgs.empty()) args.push_back(strArgs);
    m_pJournal->record(strCall, std::move(args), nCode, 0, fault.has_value());
    std::shared_ptr<Gate> pGate;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_gates.find(strCall);
        // Only the pointer is copied under the lock. Waiting with the lock held would keep Unblock
        // from ever reaching the gate.
        if (it != m_gates.end()) pGate = it->second;
    }
    if (pGate) pGate->Pass();
    return nCode;
}

}  // namespace orv::fake
