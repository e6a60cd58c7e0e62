// The video (fill) crosspoints of one engineering source: the main one the
// buses switch and the right one.
#pragma once

#include "config/SourcePart.h"

class CSourceVideo : public CSourcePart {
public:
    CSourceVideo(CDeviceID did, CSources* owner, ObjMap* map, unsigned short xpt,
                 unsigned short right);

    unsigned short getSourceFill() const { return mInput.hcGetVal(); }
    unsigned short getSourceFillL() const { return mInput.hcGetVal(); }
    unsigned short getSourceFillR() const { return mRight.hcGetVal(); }
    void setSourceFill(unsigned short xpt) { mInput = xpt; }
    void setSourceFillL(unsigned short xpt) { mInput = xpt; }
    void setSourceFillR(unsigned short xpt) { mRight = xpt; }

    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;
};
