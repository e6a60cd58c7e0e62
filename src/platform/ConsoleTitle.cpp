/*
 * Emits the title sequence through stdio; a null title, or standard output redirected to the
 * capture pipe, gives false.
 */
#include "platform/ConsoleTitle.h"

#include <unistd.h>

#include <cstdio>

namespace plat {

bool setConsoleTitle(const char* title) {
    if (!title || !isatty(STDOUT_FILENO))
        return false;
    std::printf("\033]0;%s\007", title);
    std::fflush(stdout);
    return true;
}

}  // namespace plat
