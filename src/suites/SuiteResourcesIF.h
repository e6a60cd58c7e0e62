// What the acquisition manager and the M/E acquisition map ask of the frame
// around an acquisition: the suite's assign status, the recomputation that
// follows a change, the cameras and transform engines of a whole suite, the
// eDPM's availability, the resource mutex the field steps share, and the
// console's acquired M/E list. The resource manager provides it.
#pragma once

#include "ids/IdTypes.h"
#include "suites/Enums_fwd.h"

class CDeviceID;

class CSuiteResourcesIF {
public:
    virtual ~CSuiteResourcesIF() = default;

    virtual int setSuiteAssignEventStatus(eSuiteAssignEventStatus status, SuiteIDType suite) = 0;
    virtual void recomputeLevelAssignments(SuiteIDType suite) = 0;
    virtual bool checkMEReentries(bool, bool) = 0;
    virtual void acquisitionChangeNotify(const CDeviceID& did, SuiteIDType suite,
                                         bool acquired) = 0;
    virtual void acquisitionChangeNotify(EncodingType type, SuiteIDType suite, bool acquired) = 0;
    virtual void acquireCamerasAndTransformEngines(SuiteIDType suite) = 0;
    virtual void releaseCamerasAndTransformEngines(SuiteIDType suite) = 0;
    virtual bool canEDPMbeAcquired(SuiteIDType suite) const = 0;
    // True when taken within ms.
    virtual bool getResourceMutex(unsigned long ms) = 0;
    virtual void releaseResourceMutex() = 0;
    virtual void showAcquiredMEList(SuiteIDType suite) const = 0;
};
