#include "config/SystemOptions.h"

#include "frame/api/vorquillaBoards/VideoReference.h"

CSystemOptions::CSystemOptions() : mStartedUp(false) {}

void CSystemOptions::systemStartup() {
    mStartedUp = true;
}

int CSystemOptions::getSelectedVideoMode() const {
    return static_cast<int>(CVideoReference::getFrameVideoMode(
        static_cast<CVideoReference::eHwLineRateCode>(CVideoReference::smlineRate)));
}
