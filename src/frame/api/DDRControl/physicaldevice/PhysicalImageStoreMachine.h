// Machines 33 to 42, the image store channels 1 to 10: internal machines
// that describe themselves to their configuration when the frame is ready,
// and whose configuration always carries the alias name of their channel's
// first output.
#pragma once

#include "frame/api/DDRControl/physicaldevice/PhysicalInternalSrcMachine.h"

class CPhysicalImageStoreMachine : public CPhysicalInternalSrcMachine {
public:
    // Machine 33 to 42.
    CPhysicalImageStoreMachine(unsigned short machine, ObjMap* map);

    eIOCReturnType processMsg(CFrameMsg& msg) override;
    // 747, 749, ... 765 for machines 33 to 42.
    unsigned short getInternalSrcID() const override;
    // 1 to 10.
    unsigned short getImageStoreChannel() const;
};
