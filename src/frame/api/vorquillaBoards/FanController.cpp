#include "frame/api/vorquillaBoards/FanController.h"

#include <cstdio>

CFanController* CFanController::instanceGet() {
    static CFanController* sInstance = new CFanController();
    return sInstance;
}

bool CFanController::fanBoardSpeedOverriddenSet(bool overridden) {
    bool previous = mSpeedOverridden;
    mSpeedOverridden = overridden;
    return previous;
}

bool CFanController::stateDisplayLineGet(unsigned& line, unsigned char* text, unsigned size) {
    if (line > 0 || !text || size == 0)
        return false;
    std::snprintf(reinterpret_cast<char*>(text), size, "Fan controller state %d",
                  static_cast<int>(mState));
    ++line;
    return true;
}
