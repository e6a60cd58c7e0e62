#include "frame/api/vorquillaHAL/LEDServices.h"

#include <mutex>

namespace {
std::mutex gPostLock;
bool gPostDisplayUp = false;
char gPostText[5] = "    ";
}  // namespace

CLEDServices::CLEDServices() {
    std::lock_guard<std::mutex> lk(gPostLock);
    if (!gPostDisplayUp) {
        gPostDisplayUp = true;
        gPostText[0] = '\0';
    }
}

void CLEDServices::PostDisplay(const char* text) {
    std::lock_guard<std::mutex> lk(gPostLock);
    int i = 0;
    if (text) {
        for (; i < 4 && text[i] != '\0'; ++i)
            gPostText[i] = text[i];
    }
    gPostText[i] = '\0';
}

std::string CLEDServices::getPostDisplay() {
    std::lock_guard<std::mutex> lk(gPostLock);
    return gPostText;
}

void CLEDServices::setCrashDump(int) {}
