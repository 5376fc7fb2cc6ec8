// Starts the installed library in a working directory without configuration: Init fails, every
// list is empty, the axis manager exists and a name finds nothing. Exit code 0 when so.
#include <cstdio>

#include "source/OrvMotion.h"

int main() {
    OrvMotion motion;
    const bool bInit = motion.Init();
    const bool bOk = !bInit && motion.getAxesObject().empty() && motion.getCardObject().empty() &&
                     motion.getAxisManagerObject() != nullptr && motion.getSingleAxis("X") == nullptr;
    std::printf("orvix-consumer: Init %s, %s\n", bInit ? "true" : "false",
                bOk ? "as expected" : "NOT as expected");
    return bOk ? 0 : 1;
}
