// The console window's title. A terminal shows it through its title
// sequence; when the standard output is not a terminal nothing is written.
#pragma once

namespace plat {

// True when the title was shown.
bool setConsoleTitle(const char* title);

}  // namespace plat
