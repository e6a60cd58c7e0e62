#include "frame/api/vorquillaHAL/EngineeringPassword.h"

#include <cstdlib>
#include <mutex>

namespace eic_password {

const char* const kEnvVariable = "VFRAME_EIC_PASSWORD";

namespace {

std::mutex gLock;
bool gLoaded = false;
std::string gPassword;

std::string fromSetting() {
    const char* env = std::getenv(kEnvVariable);
    return env ? std::string(env) : std::string();
}

// Caller holds gLock.
const std::string& current() {
    if (!gLoaded) {
        gPassword = fromSetting();
        gLoaded = true;
    }
    return gPassword;
}

}  // namespace

bool get(std::string& out) {
    std::lock_guard<std::mutex> lock(gLock);
    out = current();
    return true;
}

void set(const std::string& text) {
    std::lock_guard<std::mutex> lock(gLock);
    gPassword = text;
    gLoaded = true;
}

bool verify(const std::string& text) {
    std::string stored;
    get(stored);
    // Every byte of the longer text is looked at, so the time does not tell
    // how much of a guess was right.
    size_t n = stored.size() > text.size() ? stored.size() : text.size();
    unsigned diff = stored.size() == text.size() ? 0u : 1u;
    for (size_t i = 0; i < n; ++i) {
        unsigned char a = i < stored.size() ? static_cast<unsigned char>(stored[i]) : 0;
        unsigned char b = i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
        diff |= static_cast<unsigned>(a ^ b);
    }
    return diff == 0;
}

void reloadFromSetting() {
    std::lock_guard<std::mutex> lock(gLock);
    gPassword = fromSetting();
    gLoaded = true;
}

}  // namespace eic_password
