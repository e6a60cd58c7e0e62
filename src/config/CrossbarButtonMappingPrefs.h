// Which logical source each crossbar button of one row kind and size
// selects, on each of the four shift levels. The frame computes the default
// layout, stores what panels set and saves it with the panel preferences.
#pragma once

#include <array>

#include "api/cpi/ParamTypes.h"
#include "core/FeatureBase.h"
#include "ids/IdTypes.h"

class ObjMap;
class CParameterChangeNotificationIF;

class CCrossbarButtonMappingPrefs : public CFeature {
public:
    static constexpr int kNumButtons = 200;
    static constexpr short kMinValue = -4;
    static constexpr short kMaxValue = 809;

    // did: CDeviceID(ButtonMappingIDType, CrossbarTypes).
    CCrossbarButtonMappingPrefs(CDeviceID did, SuiteIDType suite, CtrlSurfaceIndex surface,
                                ObjMap* map, CParameterChangeNotificationIF& owner,
                                CrossbarTypes type);
    ~CCrossbarButtonMappingPrefs() override;
    CCrossbarButtonMappingPrefs(const CCrossbarButtonMappingPrefs&) = delete;
    CCrossbarButtonMappingPrefs& operator=(const CCrossbarButtonMappingPrefs&) = delete;

    // The layout rules.
    static unsigned short getCrossbarButtonCount(CrossbarTypes type);
    static unsigned short getShiftLevel(unsigned short count, unsigned short button);
    static short getMEReEntrySource(int me, int level);
    static bool isSpecialAssignment(CrossbarTypes type, int level, unsigned short position);
    static short getSpecialAssignment(CrossbarTypes type, int level, unsigned short position);
    static short getGeneralButtonAssignment(CrossbarTypes type, int level, unsigned short position);
    static short getDefault(CrossbarTypes type, unsigned short button);
    // The function codes go to the same position on every shift level.
    static bool propagateAcrossAllShiftedLevels(short value) { return value >= -4 && value <= -1; }

    short getButton(unsigned short button) const;
    CDeviceID buttonDevice(unsigned short button) const;

    short setAbs(CPISetData& msg) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    ObjMap* mpMap;
    CParameterChangeNotificationIF& mOwner;
    CrossbarTypes mType;
    unsigned short mCount;
    std::array<CParamInt16*, kNumButtons + 1> mButtons{};
};
