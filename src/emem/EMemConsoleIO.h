// The E-MEM debug consoles' exchange with their menu: text to the menu, or
// to stdout without one, and single keys read from it.
#pragma once

#include <string>

#include "runtime/ConsolePage.h"
#include "runtime/menutree.h"

namespace emem_console {

inline constexpr void (&say)(CMenuCallbacks*, const std::string&) = console::sayOrStdout;

// One key; 0 when none can be read (no callbacks, or the menu went away).
inline char askKey(CMenuCallbacks* menu, const char* prompt) {
    return console::keyPress(menu, prompt);
}

// Up to size - 1 characters; empty when none can be read.
inline std::string askText(CMenuCallbacks* menu, const char* prompt, unsigned short size) {
    // One named result, so it is returned in place (a copy here draws a
    // false overflow warning from the optimizer).
    std::string text;
    if (size < 2 || size > 32)
        return text;
    text = console::reply(menu, prompt, size, "");
    if (text.size() > size - 1u)
        text.resize(size - 1u);
    return text;
}

}  // namespace emem_console
