/*
 * Applies a forced duration only over a positive current one, and refreshes the status with the
 * base update first.
 */
#include "emem/EMemEnableLevel.h"

#include <cstdio>

void CEMemEnableLevel::setForcedDuration(float wanted, float current) {
    if (current > 0.0f)
        CEMemLevel::setForcedDuration(wanted, current);
}

// The valid flag is set last, and isEmpty() is asked just when the number read is an E-MEM
// register.
void CEMemEnableLevel::updateStatus() {
    CStatusFieldGate gate(*this);
    CEMemLevel::updateStatus();
    getTimeline().postProjection();
    updateNextAvailableRegister();
    const CEMemRegisterID reg = getRegNum();
    getParams().mCurRegValid = reg.isEMemRegister() && !isEmpty(reg);
}

std::string CEMemEnableLevel::getLevelName() const {
    std::string name;
    CEMemLevel::getLevelName(name);
    return name;
}

void CEMemEnableLevel::displayLevel(CMenuCallbacks* menu, bool showSublevels, bool pause,
                                    unsigned short& line) {
    CEMemLevel::displayLevel(menu, showSublevels, pause, line);
}
