#include "MotionFunction/LogLine.h"

#include <cstdarg>
#include <cstdio>

#include "platform/clog/LogStream.h"

namespace orv {

void WriteLogLine(int nLevel, const char* szFile, int nLine, int nCode, const char* szFormat, ...) {
    char szText[1024];
    szText[0] = '\0';
    if (szFormat != nullptr) {
        va_list args;
        va_start(args, szFormat);
        std::vsnprintf(szText, sizeof szText, szFormat, args);
        va_end(args);
    }
    const char* szSource = szFile != nullptr ? szFile : "";
    {
        LogStream stream(nLevel, szSource, nLine, "", false);
        stream << "ErrorId(" << nCode << ") " << szText;
    }
    std::printf("%s(%d) - %s\n", szSource, nLine, szText);
    std::fflush(stdout);
}

}  // namespace orv
