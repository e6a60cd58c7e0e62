#include "config/SystemOptions.h"

CSystemOptions::CSystemOptions() : mStartedUp(false) {}

void CSystemOptions::systemStartup() {
    mStartedUp = true;
}
