// The Ethernet remote aux panels' control. Not listening yet.
#pragma once

class CAgent;
class CSystemConfig;

class CKRemoteAuxCtrl {
public:
    CKRemoteAuxCtrl(CAgent* agent, CSystemConfig* config);
    void activate() { mActive = true; }
    bool isActive() const { return mActive; }

private:
    CAgent* mpAgent;
    CSystemConfig* mpConfig;
    bool mActive;
};
