/*
 * Keeps the configuration record of each IO point and hands it back by value, so changing the
 * returned record does not affect the point. The vendor-neutral part ends there: hardware access
 * is left to the pure virtual operations of the derived classes, which work from the stored
 * record.
 */
#include "MotionFunction/IOPoints.h"

void CDigitInput::SetIOData(const DIOData& data) {
    // Stored without a range check or a lock; the digital bases test the record later through
    // CheckBitRecord or CheckGroupRecord.
    m_IOData = data;
}
DIOData CDigitInput::GetIOData() {
    return m_IOData;
}
std::string CDigitInput::GetAlarmText(int /*code*/) {
    return std::string();
}

void CDigitInputS::SetIOData(const DIOData& data) {
    m_IOData = data;
}
DIOData CDigitInputS::GetIOData() {
    return m_IOData;
}
std::string CDigitInputS::GetAlarmText(int /*code*/) {
    return std::string();
}

void CDigitOutput::SetIOData(const DIOData& data) {
    m_IOData = data;
}
DIOData CDigitOutput::GetIOData() {
    return m_IOData;
}
std::string CDigitOutput::GetAlarmText(int /*code*/) {
    return std::string();
}

void CDigitOutputS::SetIOData(const DIOData& data) {
    m_IOData = data;
}
DIOData CDigitOutputS::GetIOData() {
    return m_IOData;
}
std::string CDigitOutputS::GetAlarmText(int /*code*/) {
    return std::string();
}

void CAnalogInput::SetIOData(const AIOData& data) {
    m_IOData = data;
}
AIOData CAnalogInput::GetIOData() {
    return m_IOData;
}
std::string CAnalogInput::GetAlarmText(int /*code*/) {
    return std::string();
}

void CAnalogOutput::SetIOData(const AIOData& data) {
    m_IOData = data;
}
AIOData CAnalogOutput::GetIOData() {
    return m_IOData;
}
std::string CAnalogOutput::GetAlarmText(int /*code*/) {
    return std::string();
}
