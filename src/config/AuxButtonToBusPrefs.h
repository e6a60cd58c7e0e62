// Which bus each of the 35 aux delegation buttons of one crossbar size and
// delegation section selects (-1 none). Stored, served and saved only.
#pragma once

#include <array>

#include "api/cpi/ParamTypes.h"
#include "core/FeatureBase.h"
#include "ids/IdTypes.h"

class ObjMap;
class CParameterChangeNotificationIF;

class CAuxButtonToBusPrefs : public CFeature {
public:
    static constexpr int kNumButtons = 35;

    // did: CDeviceID(CrossbarTypes, eAuxBusDelegSection).
    CAuxButtonToBusPrefs(CDeviceID did, SuiteIDType suite, CtrlSurfaceIndex surface, ObjMap* map,
                         CParameterChangeNotificationIF& owner);
    ~CAuxButtonToBusPrefs() override;
    CAuxButtonToBusPrefs(const CAuxButtonToBusPrefs&) = delete;
    CAuxButtonToBusPrefs& operator=(const CAuxButtonToBusPrefs&) = delete;

    void initMappingVariables(CrossbarTypes type);
    short getButtonMappingDefault(int button) const;
    short getButton(int button) const;
    CDeviceID buttonDevice(int button) const;

    short setAbs(CPISetData& msg) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    // The layout limits of one crossbar size.
    struct SLimits {
        int lastDirect;
        int first100;
        int last100;
        int first96;
        int last96;
        int select106;
    };

    ObjMap* mpMap;
    CParameterChangeNotificationIF& mOwner;
    SLimits mLimits;
    std::array<CParamState*, kNumButtons> mButtons{};
};
