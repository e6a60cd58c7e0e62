// The text I/O of the machine consoles (a machine's and a panel manager's).
#pragma once

#include <string>

class CMenuCallbacks;

namespace machine_console {

void print(CMenuCallbacks* menu, const std::string& text);
// Up to four characters; "x" once the console has gone, so menus end.
std::string reply(CMenuCallbacks* menu, const std::string& prompt);

}  // namespace machine_console
