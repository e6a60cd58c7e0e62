// What the video and the key part of an engineering source share: the main
// and the right crosspoint, the registration of the part's parameters, and a
// panel set of any of them.
#pragma once

#include <initializer_list>
#include <vector>

#include "api/cpi/ParamTypes.h"
#include "core/FeatureBase.h"

class CSources;
class ObjMap;

// A crosspoint parameter built for crosspoint xpt: the frame's own signals
// (above the external inputs) are read-only and range over all crosspoints;
// one built with 0 (none) ranges from 0.
CParamUInt16 makeCrosspointParam(unsigned short pid, unsigned short xpt);

class CSourcePart : public CFeature {
public:
    CParamUInt16& getInputParam() { return mInput; }

    // The parameter's own set, then the source's list item refresh. The
    // answer is success, whatever the parameter made of the value; a PID not
    // among the part's changes nothing.
    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;

protected:
    CSourcePart(CDeviceID did, const char* section, CSources* owner, ObjMap* map,
                unsigned short inputPID, unsigned short xpt, unsigned short rightPID,
                unsigned short right);
    ~CSourcePart() override;
    CSourcePart(const CSourcePart&) = delete;
    CSourcePart& operator=(const CSourcePart&) = delete;

    // The part's further parameters, registered until the part goes.
    void addParams(std::initializer_list<CParam*> params);

    CParamUInt16 mInput;
    CParamUInt16 mRight;

private:
    short set(CPISetData& msg, bool relative);

    struct Part {
        CParam* param;
        // Kept for the unregistration: a derived part's own parameters are
        // gone by then.
        unsigned short pid;
    };
    // The two crosspoints first.
    std::vector<Part> mParts;
    unsigned short mSource;
    CSources* mpOwner;
    ObjMap* mpMap;
};
