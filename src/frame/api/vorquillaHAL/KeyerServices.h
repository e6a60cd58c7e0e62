// The services of one keyer. Until its register images exist it
// takes its settings and writes nothing.
#pragma once

#include "ids/PhysicalMEId.h"

struct VidSyncStatus_tag;

class CKeyerServices {
public:
    CKeyerServices(ePhysicalMEId, unsigned short) {}
    void setVideoRef(const VidSyncStatus_tag&) {}
};
