// The wrappers through which an M/E's backgrounds meet E-MEM: the bus pairs
// A/B and C/D (the sublevels of the background transitions) and the
// utility background buses U1 and U2. Each hands every register operation
// to its backgrounds, first then second, and takes them through the M/E's
// acquisition.
#pragma once

#include <memory>

#include "core/FeatureBase.h"
#include "emem/EMemRegOps.h"
#include "emem/EMemSublevelIF.h"

class CFrFeatureBkgd;
class CFrFeatureME;
class CMEEMemSublevel;
class ObjMap;

class CFrFeatureBkgdBusPair : public CFeatureBase,
                              public CEMemRegOpsEach<CFrFeatureBkgdBusPair, CEMemFeatureIF> {
public:
    CFrFeatureBkgdBusPair(CDeviceID did, SuiteIDType suite, CFrFeatureBkgd& first,
                          CFrFeatureBkgd& second, CFrFeatureME& me, ObjMap* map);
    ~CFrFeatureBkgdBusPair() override;

    // 0 A/B, 1 C/D, 2 U1/U2, 3 all, from the first background's number.
    BkgdBusPairIDType getBusPairID() const { return mPairID; }
    CFrFeatureBkgd& first() { return mFirst; }
    CFrFeatureBkgd& second() { return mSecond; }

    void physicalAcquired(ePhysicalMEId slot);
    void physicalReleased(ePhysicalMEId slot);
    // The pair's level follows the partition the M/E gives its first
    // background.
    void updateLevel();
    // On IOC-ready the sublevel joins the suite's E-MEM.
    void joinSuiteEMem();
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    // Names the pair's sublevel and its two backgrounds, once.
    bool featureTests(CMenuCallbacks* menu) override;

    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    CEMemSublevel* getEMemObject() override;
    eEMemSublevelType getSublevelType() override;
    unsigned short getSublevelID() override { return static_cast<unsigned short>(mPairID); }
    void getSublevelName(std::string& name) override;
    // The external DPM's pair is filed with its own registers and shown
    // nowhere.
    bool isSublevelVisible() override;
    eEMemFileContext getEMemFileContext() override;
    void updateSublevelEnable(bool on) override;
    // The transition of the pair's partition runs its background only while
    // the sublevel is enabled.
    void updateTransitionWithEMemSublevelState() override;

private:
    friend class CEMemRegOpsEach<CFrFeatureBkgdBusPair, CEMemFeatureIF>;
    // Every register operation goes to both backgrounds.
    template <class Fn>
    void forEachRegOps(Fn&& fn) {
        fn(mFirst);
        fn(mSecond);
    }

    CFrFeatureBkgd& mFirst;
    CFrFeatureBkgd& mSecond;
    CFrFeatureME& mME;
    ObjMap* mpObjMap;
    BkgdBusPairIDType mPairID;
    std::unique_ptr<CMEEMemSublevel> mpSublevel;
};

class CFrFeatureBkgdBus : public CFeatureBase,
                          public CEMemRegOpsEach<CFrFeatureBkgdBus, CEMemFeatureIF> {
public:
    CFrFeatureBkgdBus(CDeviceID did, SuiteIDType suite, CFrFeatureBkgd& bkgd, CFrFeatureME& me,
                      ObjMap* map);
    ~CFrFeatureBkgdBus() override;

    BkgdIDType getBkgdID() const;
    bool isUtilityBus() const;
    // The sublevel's E-MEM enable and delegation, and its level (none:
    // kNoLevel).
    static constexpr int kNoLevel = 33;
    void updateEMemEnable(bool on);
    bool isEMemEnabled() const;
    void updateEMemDelegation(bool on);
    bool isEMemDelegated() const;
    int getEMemLevelID() const;
    CFrFeatureBkgd& bkgd() { return mBkgd; }

    void physicalAcquired(ePhysicalMEId slot);
    void physicalReleased(ePhysicalMEId slot);
    // A utility bus's level follows the partition of its background.
    void updateLevel();
    void joinSuiteEMem();
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    // The bus's sublevel and background, and the source-select debug log.
    bool featureTests(CMenuCallbacks* menu) override;

    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    CEMemSublevel* getEMemObject() override;
    eEMemSublevelType getSublevelType() override;
    unsigned short getSublevelID() override;
    void getSublevelName(std::string& name) override;
    void updateSublevelEnable(bool on) override;

private:
    friend class CEMemRegOpsEach<CFrFeatureBkgdBus, CEMemFeatureIF>;
    template <class Fn>
    void forEachRegOps(Fn&& fn) {
        fn(mBkgd);
    }

    CFrFeatureBkgd& mBkgd;
    CFrFeatureME& mME;
    ObjMap* mpObjMap;
    std::unique_ptr<CMEEMemSublevel> mpSublevel;
};
