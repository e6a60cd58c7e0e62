// A suite's profile: its preferences and the services they configure.
#pragma once

#include "ids/IdTypes.h"

enum eAspectRatioChange : int;

class CSuiteProfile {
public:
    virtual ~CSuiteProfile() {}
    // Brings the aux transition services up to date with the preferences.
    virtual void updateAuxTransServices() {}
    // A logical M/E of the suite was acquired or released.
    virtual void notifyMEAssignChange(eLogicalMEId, bool) {}
    virtual void setAllAsDesired() {}
    // The engineering source behind a configurable logical source (up to
    // 700); 0 while none is configured.
    virtual int getEngSource(int /*logical*/) const { return 0; }
    // The frame's aspect changed (true 4:3), for the preview overlays.
    virtual void setAspectRatio(bool /*is4x3*/, eAspectRatioChange) {}
};
