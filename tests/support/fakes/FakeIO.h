#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "MotionFunction/IOPointBases.h"
#include "MotionFunction/ResultCodes.h"
#include "tests/support/fakes/FakeControl.h"

namespace orv::fake {

// The IO words of one simulated card: input and output port words by port number, analog
// channels by channel. Hardware call names: "ReadInputs", "ReadOutputs", "WriteOutputs",
// "ReadAnalogIn", "ReadAnalogOut", "WriteAnalogOut".
class FakeIOCard {
public:
    explicit FakeIOCard(std::shared_ptr<CallJournal> pJournal = nullptr);

    HardwareScript& Script() { return m_script; }
    std::shared_ptr<CallJournal> Journal() const { return m_script.Journal(); }

    void SetInputWord(int nPort, uint32_t nWord);
    void SetOutputWord(int nPort, uint32_t nWord);
    uint32_t OutputWord(int nPort) const;
    void SetAnalogIn(int nChannel, double dValue);
    double AnalogOut(int nChannel) const;
    // Yields between a port read and the caller's next step, so unguarded read-modify-writes of one
    // port interleave and lose bits.
    void SetContention(bool bOn) { m_bContention = bOn; }

    int ReadInputs(int nPort, uint32_t& nWord);
    int ReadOutputs(int nPort, uint32_t& nWord);
    int WriteOutputs(int nPort, uint32_t nWord);
    int ReadAnalogIn(int nChannel, double& dValue);
    int ReadAnalogOut(int nChannel, double& dValue);
    int WriteAnalogOut(int nChannel, double dValue);

private:
    HardwareScript m_script;
    bool m_bContention = false;
    mutable std::mutex m_mutex;
    std::map<int, uint32_t> m_inputs;
    std::map<int, uint32_t> m_outputs;
    std::map<int, double> m_analogIn;
    std::map<int, double> m_analogOut;
};

// IO points on a FakeIOCard, built from the helpers of the IO bases: record checks with code 1,
// level sense, group masks, read-modify-writes under the port's registry lock. External points
// make no card access (GetDOBit still reads the card).
class FakeDigitInput : public CDigitInputBase {
public:
    explicit FakeDigitInput(std::shared_ptr<FakeIOCard> pCard) : m_pCard(std::move(pCard)) {}
    int GetDIBit(bool& level) override;

private:
    std::shared_ptr<FakeIOCard> m_pCard;
};

class FakeDigitInputS : public CDigitInputSBase {
public:
    explicit FakeDigitInputS(std::shared_ptr<FakeIOCard> pCard) : m_pCard(std::move(pCard)) {}
    int GetDIBits(unsigned short& value) override;

private:
    std::shared_ptr<FakeIOCard> m_pCard;
};

class FakeDigitOutput : public CDigitOutputBase {
public:
    explicit FakeDigitOutput(std::shared_ptr<FakeIOCard> pCard) : m_pCard(std::move(pCard)) {}
    int SetDOBit(bool level) override;
    int GetDOBit(bool& level) override;

private:
    std::shared_ptr<FakeIOCard> m_pCard;
};

class FakeDigitOutputS : public CDigitOutputSBase {
public:
    explicit FakeDigitOutputS(std::shared_ptr<FakeIOCard> pCard) : m_pCard(std::move(pCard)) {}
    int SetDOBits(unsigned short value) override;
    int GetDOBits(unsigned short& value) override;

private:
    std::shared_ptr<FakeIOCard> m_pCard;
};

class FakeAnalogInput : public CAnalogInput {
public:
    explicit FakeAnalogInput(std::shared_ptr<FakeIOCard> pCard) : m_pCard(std::move(pCard)) {}
    int GetAIValue(short& value) override;

private:
    std::shared_ptr<FakeIOCard> m_pCard;
};

class FakeAnalogOutput : public CAnalogOutput {
public:
    explicit FakeAnalogOutput(std::shared_ptr<FakeIOCard> pCard) : m_pCard(std::move(pCard)) {}
    int GetAOValue(short& value) override;
    int SetAOValue(short value) override;

private:
    std::shared_ptr<FakeIOCard> m_pCard;
};

}  // namespace orv::fake
