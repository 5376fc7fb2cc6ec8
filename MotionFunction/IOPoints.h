#pragma once

#include <string>

#include "DB/ConfigData.h"
#include "MotionFunction/OrvixExport.h"

// The six IO point interfaces: one input or output bit, a group of IOLength consecutive bits of
// one port read or written as one value, one analog input or output channel. Each vendor derives
// one class per kind, the digital ones through the bases of IOPointBases.h, which hold the rules
// every vendor follows. The order of the virtual operations is part of the host interface.
class ORVIX_API CDigitInput {
public:
    CDigitInput() = default;
    CDigitInput(const CDigitInput&) = delete;
    CDigitInput& operator=(const CDigitInput&) = delete;

    virtual ~CDigitInput() = default;
    virtual void SetIOData(const DIOData& data) final;
    virtual int GetDIBit(bool& level) = 0;
    virtual DIOData GetIOData() final;
    virtual std::string GetAlarmText(int code) final;

protected:
    DIOData m_IOData;
};

class ORVIX_API CDigitInputS {
public:
    CDigitInputS() = default;
    CDigitInputS(const CDigitInputS&) = delete;
    CDigitInputS& operator=(const CDigitInputS&) = delete;

    virtual ~CDigitInputS() = default;
    virtual void SetIOData(const DIOData& data) final;
    virtual int GetDIBits(unsigned short& value) = 0;
    virtual DIOData GetIOData() final;
    virtual std::string GetAlarmText(int code) final;

protected:
    DIOData m_IOData;
};

class ORVIX_API CDigitOutput {
public:
    CDigitOutput() = default;
    CDigitOutput(const CDigitOutput&) = delete;
    CDigitOutput& operator=(const CDigitOutput&) = delete;

    virtual ~CDigitOutput() = default;
    virtual void SetIOData(const DIOData& data) final;
    virtual int SetDOBit(bool level) = 0;
    virtual int GetDOBit(bool& level) = 0;
    virtual DIOData GetIOData() final;
    virtual std::string GetAlarmText(int code) final;

protected:
    DIOData m_IOData;
};

class ORVIX_API CDigitOutputS {
public:
    CDigitOutputS() = default;
    CDigitOutputS(const CDigitOutputS&) = delete;
    CDigitOutputS& operator=(const CDigitOutputS&) = delete;

    virtual ~CDigitOutputS() = default;
    virtual void SetIOData(const DIOData& data) final;
    virtual int SetDOBits(unsigned short value) = 0;
    virtual int GetDOBits(unsigned short& value) = 0;
    virtual DIOData GetIOData() final;
    virtual std::string GetAlarmText(int code) final;

protected:
    DIOData m_IOData;
};

class ORVIX_API CAnalogInput {
public:
    CAnalogInput() = default;
    CAnalogInput(const CAnalogInput&) = delete;
    CAnalogInput& operator=(const CAnalogInput&) = delete;

    virtual ~CAnalogInput() = default;
    virtual void SetIOData(const AIOData& data) final;
    virtual int GetAIValue(short& value) = 0;
    virtual AIOData GetIOData() final;
    virtual std::string GetAlarmText(int code) final;

protected:
    AIOData m_IOData;
};

class ORVIX_API CAnalogOutput {
public:
    CAnalogOutput() = default;
    CAnalogOutput(const CAnalogOutput&) = delete;
    CAnalogOutput& operator=(const CAnalogOutput&) = delete;

    virtual ~CAnalogOutput() = default;
    virtual void SetIOData(const AIOData& data) final;
    virtual int GetAOValue(short& value) = 0;
    virtual int SetAOValue(short value) = 0;
    virtual AIOData GetIOData() final;
    virtual std::string GetAlarmText(int code) final;

protected:
    AIOData m_IOData;
};
