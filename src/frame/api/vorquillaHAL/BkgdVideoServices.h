// The video services of one background. Until its register images exist it
// takes its settings and writes nothing.
#pragma once

#include "ids/PhysicalMEId.h"

struct VidSyncStatus_tag;

class CBkgdVideoServices {
public:
    CBkgdVideoServices(ePhysicalMEId, unsigned short) {}
    void setVideoRef(const VidSyncStatus_tag&) {}
};
