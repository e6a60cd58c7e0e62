// A suite's edit-controller preferences: whether an edit controller may act
// on the suite at all, and the map from the controller's source numbers to
// the suite's logical sources.
#pragma once

#include <cstdint>

#include "api/cpi/ParamTypes.h"
#include "core/FeatureBase.h"

class ObjMap;

class CEditorSrcMappingPrefs : public CFeatureBase {
public:
    static constexpr int kNumEntries = 810;

    // did: the editor's external-device ID; the enable is registered under
    // it in map (none: not registered).
    CEditorSrcMappingPrefs(CDeviceID did, SuiteIDType suite, ObjMap* map);
    ~CEditorSrcMappingPrefs() override;

    bool isEditorCtrlEnabled() const { return static_cast<bool>(mEditorIfOn.getVal()); }
    void setEditorCtrlEnabled(bool on) { mEditorIfOn = CBoolean(on); }
    // The logical source of editor source n; 0 (no source) outside the map.
    unsigned short EditorToMeravoxSrcMap(long n) const;
    void restoreDefaultMapping();

private:
    ObjMap* mpMap;
    CParamBool mEditorIfOn;
    uint16_t mEntries[kNumEntries];
};
