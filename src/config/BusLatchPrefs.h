// How a panel latches its source selection on one bus, and what a double
// click on a crossbar source does there. Stored, served and saved only.
#pragma once

#include "api/cpi/ParamTypes.h"
#include "core/FeatureBase.h"
#include "fileops/xml/FileOpsFlags.h"

class ObjMap;
class CParameterChangeNotificationIF;

class CBusLatchPrefs : public CFeature {
public:
    // Load-section bits of the owner's mask that skip one parameter.
    static constexpr uint16_t kSkipDoubleClick = 16;
    static constexpr uint16_t kSkipLatchMode = 32;

    CBusLatchPrefs(CDeviceID did, SuiteIDType suite, CtrlSurfaceIndex surface, ObjMap* map,
                   CFileOpsFlags& flags, CParameterChangeNotificationIF& owner);
    ~CBusLatchPrefs() override;
    CBusLatchPrefs(const CBusLatchPrefs&) = delete;
    CBusLatchPrefs& operator=(const CBusLatchPrefs&) = delete;

    short getLatchMode() const { return mLatchMode.hcGetVal(); }
    short getDoubleClickAction() const { return mDoubleClick.hcGetVal(); }

    short setAbs(CPISetData& msg) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    ObjMap* mpMap;
    CFileOpsFlags& mFlags;
    CParameterChangeNotificationIF& mOwner;
    CParamState mLatchMode;
    CParamState mDoubleClick;
};
