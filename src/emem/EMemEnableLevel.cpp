#include "emem/EMemEnableLevel.h"

void CEMemEnableLevel::setForcedDuration(float wanted, float current) {
    if (current > 0.0f)
        CEMemLevel::setForcedDuration(wanted, current);
}

void CEMemEnableLevel::updateStatus() {
    CEMemLevel::updateStatus();
    getTimeline().postProjection();
    updateNextAvailableRegister();
    const CEMemRegisterID reg = getRegNum();
    getParams().mCurRegValid = reg.isEMemRegister() && !isEmpty(reg);
}
