#include "MotionFunction/LogLine.h"

#include <cstdarg>
#include <cstdio>

#include "platform/clog/LogStream.h"

namespace orv {

// NOLINTNEXTLINE(cert-dcl50-cpp) // printf-style for the back-ends' messages, cut to one buffer
void WriteLogLine(int nLevel, const char* szFile, int nLine, int nCode, const char* szFormat, ...) {
    char szText[1024];
    szText[0] = '\0';
    if (szFormat != nullptr) {
        va_list args;
        va_start(args, szFormat);
        (void)std::vsnprintf(szText, sizeof szText, szFormat, args);  // a longer line is cut
        va_end(args);
    }
    const char* szSource = szFile != nullptr ? szFile : "";
    {
        LogStream stream(nLevel, szSource, nLine, "", false);
        stream << "ErrorId(" << nCode << ") " << szText;
    }
    std::printf("%s(%d) - %s\n", szSource, nLine, szText);
    (void)std::fflush(stdout);  // a log that cannot be flushed leaves the caller nothing to do
}

}  // namespace orv
