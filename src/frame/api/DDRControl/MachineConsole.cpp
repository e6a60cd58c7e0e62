/*
 * Turns a failed console read into an ordinary answer, so callers need no separate error path.
 */
#include "frame/api/DDRControl/MachineConsole.h"

#include <cstdio>

#include "runtime/menutree.h"

namespace machine_console {

std::string reply(CMenuCallbacks* menu, const std::string& prompt) {
    std::string answer;
    return console::ask(menu, prompt.c_str(), answer, 5) ? answer : "x";
}

}  // namespace machine_console
