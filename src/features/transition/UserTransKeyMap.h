// CUserTransitionKeyMap: one of a main ramp's six user transitions: which
// special transition it stands for (fade through matte, FAM or NAM) and
// their points. Each pair of points keeps point 1 not above point 2.
#pragma once

#include <atomic>

#include "api/cpi/AppObj.h"
#include "api/cpi/ParamTypes.h"
#include "fileops/xml/FileOpsSaveLoadXmlIF.h"
#include "ids/DeviceID.h"

class ObjMap;
class CMainRamp;

// In files it is a "UserTrans" section named by its device ID in hex.
class CUserTransitionKeyMap : public CAppObj, public CFileOpsSaveLoadXmlIF {
public:
    static constexpr short kFadeThruMatte = 100;
    static constexpr short kFAM = 101;
    static constexpr short kNAM = 102;
    static constexpr const char* kNAMRefusedText = "NAM not supported in this release";
    static constexpr long long kNAMRefusedSeconds = 10;

    // ramp may be null (no ramp to update); map may be null.
    CUserTransitionKeyMap(CMainRamp* ramp, int id, CDeviceID did, SuiteIDType suite, ObjMap* map);
    ~CUserTransitionKeyMap() override;
    CUserTransitionKeyMap(const CUserTransitionKeyMap&) = delete;
    CUserTransitionKeyMap& operator=(const CUserTransitionKeyMap&) = delete;

    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;

    short getTransitionType() const { return mType.getVal(); }
    float getTransitionPoint1() const { return mPt1.getVal(); }
    float getTransitionPoint2() const { return mPt2.getVal(); }
    bool getFadeThruMatteFullBkgd() const { return mFullBkgd; }
    float getFAMTransitionPoint1() const { return mFAM1.getVal(); }
    float getFAMTransitionPoint2() const { return mFAM2.getVal(); }
    float getNAMTransitionPoint1() const { return mNAM1.getVal(); }
    float getNAMTransitionPoint2() const { return mNAM2.getVal(); }
    float getNAMTransitionSoftness() const { return mNAMSoftness.getVal(); }
    void setTransitionPoint1(float v) { mPt1 = v; }
    void setTransitionPoint2(float v) { mPt2 = v; }
    void setFadeThruMatteFullBkgd(bool v) { mFullBkgd = v; }
    void setFAMTransitionPoint1(float v) { mFAM1 = v; }
    void setFAMTransitionPoint2(float v) { mFAM2 = v; }
    void setNAMTransitionPoint1(float v) { mNAM1 = v; }
    void setNAMTransitionPoint2(float v) { mNAM2 = v; }
    void setNAMTransitionSoftness(float v) { mNAMSoftness = v; }
    // Answers whether a panel changed a value since the last test, and
    // clears it.
    bool testNVDirty();
    // The non-volatile save reads the flag and clears it once it saved.
    bool isNVDirty() const { return mNVDirty.load(); }
    void clearNVDirty() { mNVDirty = false; }
    void setNVDirty() { mNVDirty = true; }

    // The nine values in their order; a value at its default is not written
    // and reads back as the default.
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    short applySet(CPISetData& msg, bool relative);

    CMainRamp* mpMainRamp;
    int mID;
    CDeviceID mDevice;
    SuiteIDType mSuite;
    ObjMap* mpMap;
    std::atomic<bool> mNVDirty{false};
    CParamState mType;
    CParamFloat mPt1;
    CParamFloat mPt2;
    CParamBool mFullBkgd;
    CParamFloat mFAM1;
    CParamFloat mFAM2;
    CParamFloat mNAM1;
    CParamFloat mNAM2;
    CParamPercent mNAMSoftness;
};
