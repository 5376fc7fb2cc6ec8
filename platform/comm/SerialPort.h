#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// A serial port opened by its COM port number, with the Windows serial calls one method each, so
// that a caller's sequence of calls and the result code of each step read as they do on Windows:
//
//     orv::comm::SerialPort port;
//     if (!port.open(nPort)) return ErrSerialPortOpen;             // CreateFileA
//     orv::comm::SerialSettings settings;
//     if (!port.getState(settings)) { port.close(); return ErrSerialGetState; }
//     settings.baudRate = nBaud;                                   // other fields stay as read
//     if (!port.setupQueues(1024, 1024)) ...                       // SetupComm
//     if (!port.setState(settings)) ...                            // SetCommState
//     if (!port.setTimeouts(timeouts)) ...                         // SetCommTimeouts
//     if (!port.purge(orv::comm::PurgeAll)) ...                    // PurgeComm
//     size_t nSent = 0;
//     if (!port.write(strText, nSent) || nSent != strText.size()) ...   // WriteFile
//     port.close();                                                // CloseHandle
//
// Every method returns true on success (the Windows BOOL); after a failure lastError() gives the
// system's code (errno on Linux, GetLastError on Windows, or an injected fault's code). An
// object is used from one thread at a time; the destructor closes a port left open.
//
// Linux: the port number resolves to a device (resolveSerialDevice); the open takes an exclusive
// flock on it, as the Windows open shares nothing, so a port that another program holds fails at
// the open. The port is raw (no line editing, no newline translation) as a Windows port is. Write
// time-outs are kept as SetCommTimeouts gives them; read time-outs are kept for a read that no
// caller needs yet. A setState that the device takes only in part (a rate or frame it does not
// support) puts the previous state back and fails.
namespace orv::comm {

enum class Parity : uint8_t { None = 0, Odd = 1, Even = 2 };           // NOPARITY, ODDPARITY, EVENPARITY
enum class StopBits : uint8_t { One = 0, OnePointFive = 1, Two = 2 };  // as the DCB counts them

// The fields of the port's state (the DCB) that callers set; the rest of the device's state stays
// as getState read it.
struct SerialSettings {
    uint32_t baudRate = 0;
    uint8_t byteSize = 8;
    Parity parity = Parity::None;
    StopBits stopBits = StopBits::One;
};

// COMMTIMEOUTS, in milliseconds. A write's total time-out is
// writeTotalMultiplier * bytes + writeTotalConstant; both 0 means a write waits until it is done.
struct SerialTimeouts {
    uint32_t readIntervalTimeout = 0;
    uint32_t readTotalMultiplier = 0;
    uint32_t readTotalConstant = 0;
    uint32_t writeTotalMultiplier = 0;
    uint32_t writeTotalConstant = 0;
};

// PurgeComm flags, with the Windows values.
enum : uint32_t {
    PurgeTxAbort = 0x1,
    PurgeRxAbort = 0x2,
    PurgeTxClear = 0x4,
    PurgeRxClear = 0x8,
    PurgeAll = PurgeTxAbort | PurgeRxAbort | PurgeTxClear | PurgeRxClear,
};

// The Windows name of COM port n, "\\.\COM<n>": the name a log line shows on every platform.
std::string serialPortName(int portNumber);

// The device that COM port n opens: Linux "/dev/ttyS<n-1>", Windows the port's name. A number of 0
// or below never resolves (there is no COM0), whatever resolver is installed.
std::optional<std::string> resolveSerialDevice(int portNumber);

// Replaces the default mapping for ports 1 and up (tests point a port at a pseudo-terminal);
// an empty function restores the default.
using SerialDeviceResolver = std::function<std::optional<std::string>(int portNumber)>;
void setSerialDeviceResolver(SerialDeviceResolver resolver);

class SerialPort {
public:
    SerialPort();
    // Closes the port if the caller did not.
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // CreateFileA: read and write access, shared with nobody, the device must exist. Fails on a
    // port that is already open in this object.
    bool open(int portNumber);
    bool isOpen() const;
    int portNumber() const { return m_portNumber; }

    // GetCommState / SetCommState. setState applies `settings` over the state getState last read
    // (or the device's current state), then checks that the device took them: a baud rate the
    // port does not support fails here.
    bool getState(SerialSettings& settings);
    bool setState(const SerialSettings& settings);
    // SetupComm: input and output queue sizes in bytes, both above 0.
    bool setupQueues(uint32_t inputBytes, uint32_t outputBytes);
    // SetCommTimeouts.
    bool setTimeouts(const SerialTimeouts& timeouts);
    // PurgeComm: `flags` from the Purge* values.
    bool purge(uint32_t flags);
    // WriteFile: sends `bytes`; `written` is the count that went out. A write whose total
    // time-out runs out returns true with fewer bytes written than asked.
    bool write(std::string_view bytes, size_t& written);
    // CloseHandle. A port that is not open gives false.
    bool close();

    int64_t lastError() const { return m_lastError; }

    struct Native;  // the platform's handle and state (SerialNative.h)
    struct NativeDeleter {
        void operator()(Native* native) const;
    };

private:
    std::unique_ptr<Native, NativeDeleter> m_native;
    int m_portNumber = 0;
    int64_t m_lastError = 0;
};

}  // namespace orv::comm
