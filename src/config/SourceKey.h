// The key (cut) settings of one engineering source: its crosspoints, the
// key type, the key timing and the fixed linear clip levels.
#pragma once

#include "config/SourcePart.h"
#include "config/SourceTypes.h"

// Adds four key parameters to the two crosspoints of CSourcePart. Panel sets for all six go
// through the base class's setAbs and setRel, so there is no override here.
class CSourceKey : public CSourcePart {
public:
    CSourceKey(CDeviceID did, CSources* owner, ObjMap* map, unsigned short xpt,
               unsigned short right);

    unsigned short getSourceCut() const { return mInput.hcGetVal(); }
    // The left crosspoint is the main one: this reads the same mInput as getSourceCut, and setting
    // either changes both.
    unsigned short getSourceCutL() const { return mInput.hcGetVal(); }
    unsigned short getSourceCutR() const { return mRight.hcGetVal(); }
    void setSourceCut(unsigned short xpt) { mInput = xpt; }
    void setSourceCutL(unsigned short xpt) { mInput = xpt; }
    void setSourceCutR(unsigned short xpt) { mRight = xpt; }
    eSourceKeyType getKeyType() const { return static_cast<eSourceKeyType>(mType.hcGetVal()); }
    void setSourceKeyType(eSourceKeyType type) { mType = static_cast<short>(type); }
    void setKeyTypeChangeMark(CParamChangeMark* mark) { mType.setChangeMark(mark); }
    // Both clip levels share one mark, so whoever checks it learns that a clip changed but not
    // which.
    void setClipsChangeMark(CParamChangeMark* mark) {
        mClipHi.setChangeMark(mark);
        mClipLo.setChangeMark(mark);
    }
    unsigned short getKeyTiming() const { return mTiming.hcGetVal(); }
    void setKeyTiming(unsigned short timing) { mTiming = timing; }
    float getFixedLinearClipHi() const { return mClipHi.hcGetVal(); }
    float getFixedLinearClipLo() const { return mClipLo.hcGetVal(); }
    void setClipHi(float v) { mClipHi = v; }
    void setClipLo(float v) { mClipLo = v; }
    static const char* getKeyTypeName(eSourceKeyType type);
    void displayInfo() const;

    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    CParamState mType;
    CParamUInt16 mTiming;
    // The ranges given at construction, 0.8 to 1.08 here and -0.08 to 0.2 for mClipLo, do not
    // overlap, which keeps the high clip above the low one within them.
    CParamPercent mClipHi;
    CParamPercent mClipLo;
};
