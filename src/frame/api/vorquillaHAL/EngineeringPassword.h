// The engineering (EIC) login password of the frame. It is a setting, not a
// built-in: its first value comes from the environment variable
// VFRAME_EIC_PASSWORD (empty when the variable is unset, which keeps the
// frame's historical empty password). A password change replaces it for the
// life of the process. The password is never printed or logged.
#pragma once

#include <string>

namespace eic_password {

// The environment variable that holds the starting password.
extern const char* const kEnvVariable;

// The current password; always there (true).
bool get(std::string& out);
void set(const std::string& text);
// True when text is the current password. The comparison takes the same
// time wherever the texts first differ.
bool verify(const std::string& text);
// Forgets a changed password and reads the setting again (tests).
void reloadFromSetting();

}  // namespace eic_password
