// The mixer services of one M/E: layer stacks, key mixes, ancillary data and mattes. Until its
// register images exist it takes its settings and writes nothing.
#pragma once

#include "frame/api/vorquillaHAL/MEBusSelector.h"
#include "ids/PhysicalMEId.h"

struct VidSyncStatus_tag;

class CMixerServices {
public:
    explicit CMixerServices(ePhysicalMEId me) : mME(me) {}
    void setVideoRef(const VidSyncStatus_tag&) {}
    void selectAncillaryData(unsigned short, bool, eMEBusSelector) {}
    ePhysicalMEId getME() const { return mME; }

private:
    ePhysicalMEId mME;
};
