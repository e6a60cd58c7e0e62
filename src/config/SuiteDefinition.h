// One node definition: the network address of a control panel and the suite
// and control surface a panel at that address operates.
#pragma once

#include "api/cpi/ParamTypes.h"
#include "core/SetOpFeature.h"

class ObjMap;
class CSystemConfig;

class CSuiteDefinition : public CSetOpFeature {
public:
    static constexpr int kNumNodes = 16;

    CSuiteDefinition(CDeviceID did, ObjMap* map, CSystemConfig* config);
    ~CSuiteDefinition() override;

    // The address is held as a socket address field: network byte order.
    CParamUInt32& getNodeIPAddress() { return mAddress; }
    CParamUInt16& getSuiteNumber() { return mSuite; }
    CParamUInt16& getCtrlSurfaceNumber() { return mSurface; }
    const CParamUInt32& getNodeIPAddress() const { return mAddress; }
    const CParamUInt16& getSuiteNumber() const { return mSuite; }
    const CParamUInt16& getCtrlSurfaceNumber() const { return mSurface; }

    short setDetent(CPISetData& msg) override;
    short setToggle(CPISetData& msg) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    short applySetOp(CPISetData& msg, SetOp op) override;

    CParamUInt32 mAddress;
    CParamString mName;
    CParamUInt16 mSuite;
    CParamUInt16 mSurface;
    CParamUInt16 mStartPort;
    CParamUInt16 mEndPort;
    ObjMap* mpMap;
    CSystemConfig* mpConfig;
};
