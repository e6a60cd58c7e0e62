// The source map of one external DVE device of a suite: which logical
// source each of the device's source numbers stands for, and back; the
// device's interface switch, its control of aux buses and its DVE type.
#pragma once

#include "api/cpi/ParamTypes.h"
#include "config/SrcMapEntries.h"
#include "core/SetOpFeature.h"

class ObjMap;
class CFileSaveFlagIF;
class CParamRegistrations;

class CExtDPMSrcMappingPrefs : public CSetOpFeature {
public:
    static constexpr int kNumEntries = CSrcMapEntries::kNumEntries;

    // did: CDeviceID(eExternalDeviceType 1, device number). file: marked for
    // every change a panel or an event makes (may be null).
    CExtDPMSrcMappingPrefs(CDeviceID did, SuiteIDType suite, ObjMap* map, CFileSaveFlagIF* file);
    ~CExtDPMSrcMappingPrefs() override;
    CExtDPMSrcMappingPrefs(const CExtDPMSrcMappingPrefs&) = delete;
    CExtDPMSrcMappingPrefs& operator=(const CExtDPMSrcMappingPrefs&) = delete;

    bool isDveIfOn() const { return mDveIfOn; }
    bool isControllingAuxBuses() const { return mControllingAux; }
    // The logical source of DVE source n; 0 outside 0 to 809.
    unsigned short DveToMeravoxSrcMap(long n) const;
    // The DVE source of logical source s, by DVE type; 0 when none.
    unsigned short MeravoxToDveSrcMap(long s) const;
    // The lowest entry 1 to 809 that holds s; 0 when none.
    unsigned short getDveSource(long s) const;
    void setDveType(int type) { mDveType = type; }
    int getDveType() const { return mDveType; }
    // The device's own default map is not known to the frame: the entries
    // stay as they are.
    void restoreDefaultMapping() {}
    CDeviceID entryDevice(int n) const;

    bool isEventEnjoyable(EIDType eid) override;
    void enjoyEvent(CpiEventData& event) override;
    short setAbs(CPISetData& msg) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    // The interface switch takes absolute sets only; the entries and the
    // aux-bus control every kind.
    short applySetOp(CPISetData& msg, SetOp op) override;

    ObjMap* mpMap;
    CFileSaveFlagIF* mpFile;
    CParamBool mDveIfOn;
    CParamBool mControllingAux;
    CSrcMapEntries mEntries;
    int mDveType = 2;
    CParamRegistrations* mpRegs;
};
