// What feeds one engineering source, with the settings of every kind of
// feed: router, DVE, machine and camera. Changing the type ties the source
// to, or releases it from, the router and the machine pools.
#pragma once

#include <string>

#include "api/cpi/ParamTypes.h"
#include "config/CameraType.h"
#include "config/DveType.h"
#include "config/MachineControlType.h"
#include "config/RouterType.h"
#include "config/SourceTypes.h"
#include "core/FeatureBase.h"

class CSources;
class ObjMap;

class CSourceInputType : public CFeature {
public:
    CSourceInputType(CDeviceID did, ObjMap* map, CSources* owner);
    ~CSourceInputType() override;

    eSourceInput getSourceType() const { return static_cast<eSourceInput>(mType.hcGetVal()); }
    void setSourceType(eSourceInput type) { mType = static_cast<short>(type); }
    void setTypeChangeMark(CParamChangeMark* mark) { mType.setChangeMark(mark); }
    bool isRouterType() const { return getSourceType() == kSrcInputRouter; }
    bool isMachineType() const { return getSourceType() == kSrcInputMachine; }
    bool isMEOutput() const { return getSourceType() == kSrcInputMEOutput; }
    bool isEDPMOutput() const { return getSourceType() == kSrcInputEDPMOutput; }
    bool isCameraType() const { return getSourceType() == kSrcInputCamera; }
    bool isLogicalSource() const;
    static bool isFixedSource(unsigned short source) { return srcnum::isFixed(source); }

    CRouterType& getRouterType() { return mRouter; }
    const CRouterType& getRouterType() const { return mRouter; }
    CDveType& getDveType() { return mDve; }
    const CDveType& getDveType() const { return mDve; }
    CMachineControlType& getMachineControlType() { return mMachine; }
    const CMachineControlType& getMachineControlType() const { return mMachine; }
    CMachineControlType* getMachineControlTypePtr() { return &mMachine; }
    CCameraType& getCameraType() { return mCamera; }
    const CCameraType& getCameraType() const { return mCamera; }
    unsigned short getCameraID() const { return isCameraType() ? mCamera.getCameraID() : 0; }
    void setCameraID(unsigned short id);

    void modifySourceType(eSourceInput newType);
    void determineRouterAndExtDevRelation(const std::string& name, unsigned short machineID,
                                          unsigned short deviceType, bool connected);

    short setAbs(CPISetData& msg) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    // The machine feeding the source while the pools should count it: a
    // machine source, or a router source with a device behind the router.
    unsigned short poolMachine() const;

    CParamState mType;
    unsigned short mSource;
    CRouterType mRouter;
    CDveType mDve;
    CMachineControlType mMachine;
    CCameraType mCamera;
    CSources* mpOwner;
    ObjMap* mpMap;
};
