#include "tests/support/fakes/FakeControl.h"

namespace orv::fake {

void CallJournal::Add(const std::string& strCall) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.push_back({strCall, std::this_thread::get_id()});
}

std::vector<std::string> CallJournal::Calls() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> calls;
    calls.reserve(m_entries.size());
    for (const auto& entry : m_entries) calls.push_back(entry.strCall);
    return calls;
}

std::vector<JournalEntry> CallJournal::Entries() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries;
}

size_t CallJournal::Count(const std::string& strPrefix) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    size_t nCount = 0;
    for (const auto& entry : m_entries) {
        if (entry.strCall.compare(0, strPrefix.size(), strPrefix) == 0) ++nCount;
    }
    return nCount;
}

void CallJournal::Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.clear();
}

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

bool Gate::WaitEntered(int nCount, std::chrono::milliseconds guard) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cv.wait_for(lock, guard, [&] { return m_nEntered >= nCount; });
}

HardwareScript::HardwareScript(std::shared_ptr<CallJournal> pJournal)
    : m_pJournal(pJournal ? std::move(pJournal) : std::make_shared<CallJournal>()) {}

void HardwareScript::SetResult(const std::string& strCall, int nCode) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_plans[strCall] = Plan{nCode, -1};
}

void HardwareScript::FailNext(const std::string& strCall, int nCode, int nTimes) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_plans[strCall] = Plan{nCode, nTimes};
}

void HardwareScript::ClearResults() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_plans.clear();
}

std::shared_ptr<Gate> HardwareScript::Block(const std::string& strCall) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto& pGate = m_gates[strCall];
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
    pGate->Release();
}

int HardwareScript::Call(const std::string& strCall, const std::string& strArgs) {
    m_pJournal->Add(strArgs.empty() ? strCall : strCall + " " + strArgs);
    std::shared_ptr<Gate> pGate;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_gates.find(strCall);
        if (it != m_gates.end()) pGate = it->second;
    }
    if (pGate) pGate->Pass();
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_plans.find(strCall);
    if (it == m_plans.end()) return 0;
    Plan& plan = it->second;
    const int nCode = plan.nCode;
    if (plan.nTimes > 0 && --plan.nTimes == 0) m_plans.erase(it);
    return nCode;
}

}  // namespace orv::fake
