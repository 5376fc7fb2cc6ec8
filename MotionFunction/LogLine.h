#pragma once

// The system's one log form, used by the facade's start-up, the ACS axis and the APS start-up:
// the text is formatted with snprintf into a 1024-byte buffer (longer texts are cut), written
// through LogStream(level, file, line, "", false) as "ErrorId(" code ") " and the text, then
// echoed to standard output as "<file>(<line>) - <text>\n".
//
// Text from outside (names from the configuration) is always an argument, never the format:
//     ORVIX_LOG_LINE(1, nRet, "ACSAxis Fail to Servo On %s", strName.c_str());

#if defined(__GNUC__)
#define ORVIX_PRINTF_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define ORVIX_PRINTF_FORMAT(fmt, args)
#endif

namespace orv {

void WriteLogLine(int nLevel, const char* szFile, int nLine, int nCode, const char* szFormat, ...)
    ORVIX_PRINTF_FORMAT(5, 6);

}  // namespace orv

#define ORVIX_LOG_LINE(level, code, ...) ::orv::WriteLogLine((level), __FILE__, __LINE__, (code), __VA_ARGS__)
