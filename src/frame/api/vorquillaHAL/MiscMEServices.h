// Per physical M/E: its time-zone delay and its viewer.
#pragma once

#include "ids/PhysicalMEId.h"

enum eMeViewerMode : int;

class CMiscMEServices {
public:
    explicit CMiscMEServices(ePhysicalMEId me) : mME(me) {}
    // Gives the M/E's timing delay to its video processors.
    void transferTimeZone(ePhysicalMEId) {}
    void enableMeViewer(bool) {}
    void setMeViewerMode(eMeViewerMode) {}

private:
    ePhysicalMEId mME;
};
