// An M/E partition (primary or secondary): its main ramp, its program-output
// key enables and the per-field flags the M/E mode keeps for an E-MEM
// driven transition. Panel sets of the next-transition elements reach the
// partition.
#pragma once

#include <array>
#include <memory>

#include "api/cpi/AppObj.h"
#include "core/IOCMailBox.h"
#include "emem/EMemParams.h"
#include "emem/EMemSublevelIF.h"
#include "features/transition/PGMOutput.h"
#include "ids/DeviceID.h"

class CMainRamp;
class CMEEMemSublevel;
class ObjMap;
class CCPIDMgrIF;
class CTransitionMEIF;

// Which keys may reach one program output (MEPgmOutKeyEnables, 4471).
class CMEPgmOutKeyEnableList {
public:
    static constexpr unsigned short kAllKeys = 63;

    // map null registers nothing.
    CMEPgmOutKeyEnableList(CDeviceID did, eLogicalMEId me, int partition, int output, ObjMap* map);
    ~CMEPgmOutKeyEnableList();
    CMEPgmOutKeyEnableList(const CMEPgmOutKeyEnableList&) = delete;
    CMEPgmOutKeyEnableList& operator=(const CMEPgmOutKeyEnableList&) = delete;

    // The external DPM's partition 1 starts with keys 1-4 on outputs 0 and
    // 1 and none on 2 and 3.
    static unsigned short factoryDefault(eLogicalMEId me, int partition, int output);
    bool isEnabled(int key) const { return key >= 0 && key < 6 && (mKeys.getVal() >> key) & 1u; }
    unsigned short getKeyListValue() const { return mKeys.getVal(); }
    CRegParamUInt16& getKeyList() { return mKeys; }

private:
    CDeviceID mDevice;
    ObjMap* mpMap;
    CRegParamUInt16 mKeys;
};

// Its mailbox takes the file operations of the ramp's user transitions. It
// is the transition's E-MEM sublevel: every register operation goes to the
// main ramp.
class CFrFeaturePartition : public CAppObj, public CIOCMailBox, public CEMemFeatureIF {
public:
    // A partition around a ramp it does not own (the hardware calculation's
    // tests).
    explicit CFrFeaturePartition(CMainRamp* ramp = nullptr);
    CFrFeaturePartition(CDeviceID did, SuiteIDType suite, ObjMap* map, CTransitionMEIF* me,
                        CCPIDMgrIF* mgr);
    ~CFrFeaturePartition() override;

    CDeviceID getDevice() const { return mDevice; }
    CMainRamp* getMainRamp() const { return mpMainRamp; }
    // The keyers are shared between the partitions as in normal mode.
    virtual bool isAllocationNormal() const { return true; }
    bool isKeyEnabledOnPgmOutput(int key, int output) const;
    CMEPgmOutKeyEnableList* getKeyEnables(int output) const {
        return output >= 0 && output < kNumPGMOutputsPerME ? mKeyEnables[output].get() : nullptr;
    }

    // TransitionElements (4434) from a panel.
    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;
    short setToggle(CPISetData& msg) override;
    eIOCReturnType processMsg(CFrameMsg& msg) override;

    void interpolate(CInterpParams& p) override;
    void learnRegister(CKfLearnSubOp& op) override;
    void recallRegister(const CKfCellID& cell) override;
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) override;
    void undoRegister(const CKfCellID& cell) override;
    void undoCWB() override;
    void clearWorkBuffer(eClearWorkBuffer mode) override;
    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    CEMemSublevel* getEMemObject() override;
    eEMemSublevelType getSublevelType() override;
    unsigned short getSublevelID() override { return static_cast<unsigned short>(mPartition); }
    void getSublevelName(std::string& name) override { name = "Transition"; }
    // With the M/E's physical M/E the sublevel takes part in the suite's
    // E-MEM; it joins the suite's master on IOC-ready.
    void suiteAssign(SuiteIDType suite);
    void suiteRelease(SuiteIDType suite);

    // The transition's per-field E-MEM flags.
    bool mEMemInterpolating = false;
    bool mNextBkgdIsCurrent = false;
    bool mBkgdTransPending = false;
    bool mRampOffSOT = false;

private:
    CDeviceID mDevice;
    CTransitionMEIF* mpME = nullptr;
    ObjMap* mpMap = nullptr;
    eLogicalMEId mME = kLogicalMENone;
    int mPartition = 0;
    std::unique_ptr<CMainRamp> mpOwnRamp;
    std::unique_ptr<CMEEMemSublevel> mpSublevel;
    CMainRamp* mpMainRamp;
    std::array<std::unique_ptr<CMEPgmOutKeyEnableList>, kNumPGMOutputsPerME> mKeyEnables;
};
