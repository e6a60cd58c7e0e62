// The per-field calculation of hardware settings from the switcher state.
#pragma once

#include "frame/api/vorquillaBoards/VideoReference.h"

class cHal;
class CSysResourceMgr;

class CHalCalc {
public:
    static CHalCalc* createSingleton(CSysResourceMgr* resourceMgr, cHal* hal);
    static CHalCalc* getSingleton() { return mpSingleton; }

    void setVideoReference(VidSyncStatus_tag status) { mVideoStatus = status; }
    const VidSyncStatus_tag& getVideoReference() const { return mVideoStatus; }
    // The hardware calculation of one field: so far the aux buses, one per
    // suite.
    void halCalcEveryField();

private:
    CHalCalc(CSysResourceMgr* resourceMgr, cHal* hal);
    CSysResourceMgr* mpResourceMgr;
    cHal* mpHal;
    VidSyncStatus_tag mVideoStatus;
    static CHalCalc* mpSingleton;
};
