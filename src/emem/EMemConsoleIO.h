// The E-MEM debug consoles' exchange with their menu: text to the menu, or
// to stdout without one, and single keys read from it.
#pragma once

#include <cstdio>
#include <string>

#include "runtime/ConsolePage.h"
#include "runtime/menutree.h"

namespace emem_console {

inline constexpr void (&say)(CMenuCallbacks*, const std::string&) = console::sayOrStdout;

// One key; 0 when none can be read (no callbacks, or the menu went away).
inline char askKey(CMenuCallbacks* menu, const char* prompt) {
    if (menu == nullptr)
        return 0;
    char text[32];
    std::snprintf(text, sizeof text, "%s", prompt);
    char reply[4] = {0};
    if (!menu->getChar(text, reply, 2))
        return 0;
    return reply[0];
}

// Up to size - 1 characters; empty when none can be read.
inline std::string askText(CMenuCallbacks* menu, const char* prompt, unsigned short size) {
    if (menu == nullptr || size < 2 || size > 32)
        return std::string();
    char text[32];
    std::snprintf(text, sizeof text, "%s", prompt);
    char reply[32] = {0};
    if (!menu->getString(text, reply, size))
        return std::string();
    reply[size - 1] = '\0';
    return reply;
}

}  // namespace emem_console
