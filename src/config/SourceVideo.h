// The video (fill) crosspoints of one engineering source: the main one the
// buses switch and the right one.
#pragma once

#include "api/cpi/ParamTypes.h"
#include "core/FeatureBase.h"

class CSources;
class ObjMap;

class CSourceVideo : public CFeature {
public:
    CSourceVideo(CDeviceID did, CSources* owner, ObjMap* map, unsigned short xpt,
                 unsigned short right);
    ~CSourceVideo() override;

    unsigned short getSourceFill() const { return mInput.hcGetVal(); }
    unsigned short getSourceFillL() const { return mInput.hcGetVal(); }
    unsigned short getSourceFillR() const { return mRight.hcGetVal(); }
    void setSourceFill(unsigned short xpt) { mInput = xpt; }
    void setSourceFillL(unsigned short xpt) { mInput = xpt; }
    void setSourceFillR(unsigned short xpt) { mRight = xpt; }
    CParamUInt16& getInputParam() { return mInput; }

    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    short set(CPISetData& msg, bool relative);

    CParamUInt16 mInput;
    CParamUInt16 mRight;
    unsigned short mSource;
    CSources* mpOwner;
    ObjMap* mpMap;
};

// A crosspoint parameter built for crosspoint xpt: the frame's own signals
// (above the external inputs) are read-only and range over all crosspoints;
// one built with 0 (none) ranges from 0.
CParamUInt16 makeCrosspointParam(unsigned short pid, unsigned short xpt);
