/*
 * Simulates an IO card and the digital and analog points that sit on it. A point turns its record
 * into a port or channel number and asks the card, which first makes the scripted call and touches
 * its stored values only if that succeeds. A scripted failure therefore leaves both the stored
 * word and the caller's variable as they were. The card's mutex covers single accesses only; a bit
 * or group write is a read followed by a write, so it goes through the port helpers of the IO
 * bases, which tie the two together by port key.
 */
#include "tests/support/fakes/FakeIO.h"

#include <thread>

namespace orv::fake {

namespace {

constexpr int kFakeVendor = 99;

// The bit index is left out on purpose of the key: points on the same card, slave and port must
// get equal keys to share one lock. The key comes from the record, not from the FakeIOCard object.
orv::IOPortKey KeyOf(const IOData& record) {
    return orv::IOPortKey{kFakeVendor, record.CardIndex, record.SlaveIndex, record.Port};
}

}  // namespace

FakeIOCard::FakeIOCard(std::shared_ptr<CallJournal> pJournal) : m_script(std::move(pJournal)) {}

// The test-side setters and getters go straight to the maps without a scripted call, so they leave
// no journal entry and cannot be failed or blocked.
void FakeIOCard::SetInputWord(int nPort, uint32_t nWord) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_inputs[nPort] = nWord;
}

void FakeIOCard::SetOutputWord(int nPort, uint32_t nWord) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_outputs[nPort] = nWord;
}

// A port that was never written reads 0, the same answer ReadOutputs gives.
uint32_t FakeIOCard::OutputWord(int nPort) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_outputs.find(nPort);
    return it != m_outputs.end() ? it->second : 0u;
}

void FakeIOCard::SetAnalogIn(int nChannel, double dValue) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_analogIn[nChannel] = dValue;
}

double FakeIOCard::AnalogOut(int nChannel) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_analogOut.find(nChannel);
    return it != m_analogOut.end() ? it->second : 0.0;
}

int FakeIOCard::ReadInputs(int nPort, uint32_t& nWord) {
    if (int nRet = m_script.Call("ReadInputs", std::to_string(nPort))) return nRet;
    std::lock_guard<std::mutex> lock(m_mutex);
    // operator[] inserts a 0 for an unknown port, so even this read changes the map and needs the
    // lock.
    nWord = m_inputs[nPort];
    return 0;
}

int FakeIOCard::ReadOutputs(int nPort, uint32_t& nWord) {
    if (int nRet = m_script.Call("ReadOutputs", std::to_string(nPort))) return nRet;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        nWord = m_outputs[nPort];
    }
    // Runs after the inner scope has dropped the mutex. If it were still held, no other thread
    // could reach the port during the yield and nothing would interleave.
    if (m_bContention) std::this_thread::yield();
    return 0;
}

int FakeIOCard::WriteOutputs(int nPort, uint32_t nWord) {
    if (int nRet = m_script.Call("WriteOutputs", std::to_string(nPort))) return nRet;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_outputs[nPort] = nWord;
    return 0;
}

int FakeIOCard::ReadAnalogIn(int nChannel, double& dValue) {
    if (int nRet = m_script.Call("ReadAnalogIn", std::to_string(nChannel))) return nRet;
    std::lock_guard<std::mutex> lock(m_mutex);
    dValue = m_analogIn[nChannel];
    return 0;
}

int FakeIOCard::ReadAnalogOut(int nChannel, double& dValue) {
    if (int nRet = m_script.Call("ReadAnalogOut", std::to_string(nChannel))) return nRet;
    std::lock_guard<std::mutex> lock(m_mutex);
    dValue = m_analogOut[nChannel];
    return 0;
}

int FakeIOCard::WriteAnalogOut(int nChannel, double dValue) {
    if (int nRet = m_script.Call("WriteAnalogOut", std::to_string(nChannel))) return nRet;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_analogOut[nChannel] = dValue;
    return 0;
}

// For an external point the word stays 0 and the card is not asked, so the level is what
// BitFromPort makes of a 0 word.
int FakeDigitInput::GetDIBit(bool& level) {
    if (int nRet = CheckBitRecord(ErrGeneric)) return nRet;
    uint32_t nWord = 0;
    if (!m_IOData.External) {
        if (int nRet = m_pCard->ReadInputs(m_IOData.Port, nWord)) return nRet;
    }
    level = BitFromPort(nWord);
    return 0;
}

int FakeDigitInputS::GetDIBits(unsigned short& value) {
    if (int nRet = CheckGroupRecord(ErrGeneric)) return nRet;
    uint32_t nWord = 0;
    if (!m_IOData.External) {
        if (int nRet = m_pCard->ReadInputs(m_IOData.Port, nWord)) return nRet;
    }
    value = GroupFromPort(nWord);
    return 0;
}

// The write has to pass through WritePortBit, because the card stores whole words. If two points
// on one port, bits 0 and 1, both read 0 and then wrote 1 and 2 on their own, the port would end
// at 2 or 1 instead of 3. An external point reports success without a card call.
int FakeDigitOutput::SetDOBit(bool level) {
    if (int nRet = CheckBitRecord(ErrGeneric)) return nRet;
    if (m_IOData.External) return 0;
    const int nPort = m_IOData.Port;
    return WritePortBit(
        KeyOf(m_IOData), level, [&](uint32_t& nWord) { return m_pCard->ReadOutputs(nPort, nWord); },
        [&](uint32_t nWord) { return m_pCard->WriteOutputs(nPort, nWord); });
}

int FakeDigitOutput::GetDOBit(bool& level) {
    if (int nRet = CheckBitRecord(ErrGeneric)) return nRet;
    uint32_t nWord = 0;
    if (int nRet = m_pCard->ReadOutputs(m_IOData.Port, nWord)) return nRet;
    level = BitFromPort(nWord);
    return 0;
}

// Same path as SetDOBit, with the group's bits replaced in the port word; the key is built the
// same way, so groups and single bits of one port exclude each other.
int FakeDigitOutputS::SetDOBits(unsigned short value) {
    if (int nRet = CheckGroupRecord(ErrGeneric)) return nRet;
    if (m_IOData.External) return 0;
    const int nPort = m_IOData.Port;
    return WritePortGroup(
        KeyOf(m_IOData), value, [&](uint32_t& nWord) { return m_pCard->ReadOutputs(nPort, nWord); },
        [&](uint32_t nWord) { return m_pCard->WriteOutputs(nPort, nWord); });
}

int FakeDigitOutputS::GetDOBits(unsigned short& value) {
    if (int nRet = CheckGroupRecord(ErrGeneric)) return nRet;
    uint32_t nWord = 0;
    if (!m_IOData.External) {
        if (int nRet = m_pCard->ReadOutputs(m_IOData.Port, nWord)) return nRet;
    }
    value = GroupFromPort(nWord);
    return 0;
}

// An external point returns 0 and leaves value untouched, so the caller has to set it beforehand.
// Analog points address the card by IOIndexInCard, not by Port.
int FakeAnalogInput::GetAIValue(short& value) {
    if (m_IOData.External) return 0;
    double dValue = 0.0;
    if (int nRet = m_pCard->ReadAnalogIn(m_IOData.IOIndexInCard, dValue)) return nRet;
    value = orv::iobits::TruncateToShort(dValue);
    return 0;
}

// Reads back what WriteAnalogOut stored, or 0 for a channel that was never written.
int FakeAnalogOutput::GetAOValue(short& value) {
    if (m_IOData.External) return 0;
    double dValue = 0.0;
    if (int nRet = m_pCard->ReadAnalogOut(m_IOData.IOIndexInCard, dValue)) return nRet;
    value = orv::iobits::TruncateToShort(dValue);
    return 0;
}

int FakeAnalogOutput::SetAOValue(short value) {
    if (m_IOData.External) return 0;
    return m_pCard->WriteAnalogOut(m_IOData.IOIndexInCard, value);
}

}  // namespace orv::fake
