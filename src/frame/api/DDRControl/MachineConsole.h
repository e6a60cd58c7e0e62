// The text I/O of the machine consoles (a machine's and a panel manager's).
#pragma once

#include <string>

#include "runtime/ConsolePage.h"

class CMenuCallbacks;

namespace machine_console {

inline constexpr void (&print)(CMenuCallbacks*, const std::string&) = console::say;
// Up to four characters; "x" once the console has gone, so menus end.
std::string reply(CMenuCallbacks* menu, const std::string& prompt);

}  // namespace machine_console
