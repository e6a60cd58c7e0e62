// A suite's edit-controller preferences: whether an edit controller may act
// on the suite at all, and the map from the controller's source numbers to
// the suite's logical sources. Panels set both; the suite preference file
// carries them.
#pragma once

#include "api/cpi/ParamTypes.h"
#include "config/SrcMapEntries.h"
#include "core/SetOpFeature.h"

class ObjMap;
class CFileSaveFlagIF;
class CParamRegistrations;

class CEditorSrcMappingPrefs : public CSetOpFeature {
public:
    static constexpr int kNumEntries = CSrcMapEntries::kNumEntries;
    static constexpr EIDType kEIDDefaultSrcMap = static_cast<EIDType>(140);
    static constexpr EIDType kEIDUnitySrcMap = static_cast<EIDType>(141);

    // did: the editor's external-device ID; its parameters are registered
    // in map (none: not registered).
    CEditorSrcMappingPrefs(CDeviceID did, SuiteIDType suite, ObjMap* map);
    ~CEditorSrcMappingPrefs() override;
    CEditorSrcMappingPrefs(const CEditorSrcMappingPrefs&) = delete;
    CEditorSrcMappingPrefs& operator=(const CEditorSrcMappingPrefs&) = delete;

    // The file that every change a panel or an event makes marks.
    void setFileSaveFlag(CFileSaveFlagIF* file) { mpFile = file; }

    bool isEditorCtrlEnabled() const { return static_cast<bool>(mEditorIfOn.getVal()); }
    void setEditorCtrlEnabled(bool on) { mEditorIfOn = CBoolean(on); }
    // The logical source of editor source n; 0 (no source) outside the map.
    unsigned short EditorToMeravoxSrcMap(long n) const;
    void restoreDefaultMapping();
    CDeviceID entryDevice(int n) const;

    bool isEventEnjoyable(EIDType eid) override;
    void enjoyEvent(CpiEventData& event) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    short applySetOp(CPISetData& msg, SetOp op) override;
    void markIf(bool changed);

    ObjMap* mpMap;
    CFileSaveFlagIF* mpFile = nullptr;
    CParamBool mEditorIfOn;
    CSrcMapEntries mEntries;
    CParamRegistrations* mpRegs;
};
