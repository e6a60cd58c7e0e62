#include "frame/api/DDRControl/MachineConsole.h"

#include <cstdio>

#include "runtime/menutree.h"

namespace machine_console {

std::string reply(CMenuCallbacks* menu, const std::string& prompt) {
    char question[64];
    std::snprintf(question, sizeof question, "%s", prompt.c_str());
    char buffer[8] = {0};
    if (!menu->getString(question, buffer, 5))
        return "x";
    buffer[sizeof buffer - 1] = '\0';
    return buffer;
}

}  // namespace machine_console
