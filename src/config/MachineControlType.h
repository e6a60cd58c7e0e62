// The machine control settings of one engineering source: the kind of
// machine that feeds it and which physical machine (1 to 42). The machine
// pools of both suites learn which machine feeds which source.
#pragma once

#include "api/cpi/ParamTypes.h"
#include "config/SourceTypes.h"
#include "core/FeatureBase.h"

class CSources;
class ObjMap;

class CMachineControlType : public CFeature {
public:
    CMachineControlType(CDeviceID did, ObjMap* map, CSources* owner);
    ~CMachineControlType() override;

    eMachineControl getMachineControlType() const {
        return static_cast<eMachineControl>(mControl.hcGetVal());
    }
    void setMachineControlType(eMachineControl type) { mControl = static_cast<short>(type); }
    void setDeviceType(unsigned short type) { mControl = static_cast<short>(type); }
    unsigned short getSolvexID() const { return mMachineID.hcGetVal(); }
    void setSolvexID(unsigned short id) { mMachineID = id; }
    // The machine when its kind is one the pools drive; else 0.
    unsigned short getDeviceID() const;
    // Tells both suites' pools that the machine feeds the source (0: none).
    void setSourceID(unsigned short machineID, unsigned short source);
    void setSrcDeviceStatus(const char* text) { mStatus = std::string(text ? text : ""); }
    std::string getSrcDeviceStatus() const { return mStatus.hcGetVal(); }
    void resetSourceInputTypeToDirect();

    short setAbs(CPISetData& msg) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    CParamState mControl;
    CParamUInt16 mMachineID;
    CParamString mStatus;
    CSources* mpOwner;
    ObjMap* mpMap;
    unsigned short mSource;
};
