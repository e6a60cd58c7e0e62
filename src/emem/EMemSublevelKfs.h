// The keyframed sublevel: a sublevel that keeps a keyframe timeline per
// register for its feature and whose command handlers edit that timeline
// before the feature's values, and the "EmemSublevel" section every
// sublevel writes into a register file for the register being saved.
#pragma once

#include <string>

#include "core/FeatureBase.h"
#include "emem/EMemDiskOps.h"
#include "emem/EMemSublevel.h"
#include "emem/EMemSublevelIF.h"
#include "emem/KeyframeTimeline.h"

class CAgent;
class CSynchronizationObject;
class ObjMap;
class XMLNode;

// What a sublevel needs of its level while it loads a register, beside
// CEMemSublevelLevelIF: the level's command mutex, which the loader lets go
// between keyframes so that the field task and panels are not held up by a
// long file. A level that does not implement it is simply not released.
class CEMemSublevelCmdMutexIF {
public:
    virtual ~CEMemSublevelCmdMutexIF() = default;
    virtual CSynchronizationObject* getCmdMutex() = 0;
};

// The register-file section of a sublevel, plain form: the user default
// register holds only the feature's section; any other register a
// "RegEmpty" flag and, when it holds data, the feature's section.
class CEMemSublevelSection : public CEMemFeatureSubLevelOps {
public:
    static constexpr const char* kRegEmpty = "RegEmpty";

    // owner: the feature base whose device ID must be valid for a save.
    CEMemSublevelSection(CFeatureBase* owner, CDeviceID did, CEMemSublevel& sublevel,
                         CEMemRegDiskOpsIF& feature, CEMemFeatureIF* featureIF);

    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    bool isInEMemFileContext(eEMemFileContext context) override;

protected:
    // The register's contents below the section, other than the user default.
    virtual void saveRegister(XMLNode& node, const CEMemRegisterID& r);
    virtual void loadRegister(XMLNode& node, const CEMemRegisterID& r);
    // "RegEmpty": missing, without text or not "false" means empty.
    static bool readRegEmpty(XMLNode& node);
    static void writeRegHoldsData(XMLNode& node);
    // The command mutex of the sublevel's level, when it offers one.
    CSynchronizationObject* levelCmdMutex() const;

    CEMemSublevel& mSublevel;
    CEMemRegDiskOpsIF& mFeatureOps;
    CEMemFeatureIF* mpFeatureIF;
};

class CEMemSublevelKfs : public CEMemSublevel, public CFeatureBase, public CEMemSublevelSection {
public:
    // The timeline limit; a file asking for more keyframes is refused.
    static constexpr long kMaxKeyframes = CKeyframeTimeline::kMaxKfsPerRegister;
    static constexpr const char* kKeyframeCount = "KeyframeCount";
    static constexpr const char* kKeyframe = "Keyframe";
    static constexpr const char* kKeyframeDuration = "KeyframeDuration";
    static constexpr const char* kKeyframePause = "KeyframePause";

    // agent: the system agent, which also serves the timeline; map: the
    // object map the timeline's published list registers in.
    CEMemSublevelKfs(CEMemFeatureIF& feature, CDeviceID did, SuiteIDType suite, ObjMap* map,
                     CAgent* agent);
    // A feature that is only its registered parameters and their section.
    CEMemSublevelKfs(CEMemRegDiskOpsIF& feature, CDeviceID did, SuiteIDType suite, ObjMap* map,
                     CAgent* agent);
    ~CEMemSublevelKfs() override;

    using CEMemSublevel::clearRegister;
    using CEMemSublevel::learnRegister;

    void setRecallOnEmptyTimeline(bool on) { mRecallOnEmptyTimeline = on; }
    bool isRecallOnEmptyTimeline() const { return mRecallOnEmptyTimeline; }

    CKeyframeTimeline& timeline() { return mTimeline; }
    const CKeyframeTimeline& timeline() const { return mTimeline; }
    float getFirstKfTime(const CEMemRegisterID& r) const { return mTimeline.getFirstKfTime(r); }
    float getFirstKfTime() const { return mTimeline.getFirstKfTime(getRegNum()); }
    float getLastKfTime() const { return 0.0f; }
    bool isTimelineEmpty() const { return mTimeline.isEmpty(); }

    void clearRegister(const CEMemRegisterID& r, bool diskLoad) override;
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) override;
    void createProxyTimeline(const CEMemRegisterID& r) override;
    void moveKeyframes(CEMemSnapTime t, float delta) { mTimeline.moveKeyframes(t, delta); }
    void setStartTime(CEMemSnapTime t, bool relative) { mTimeline.setStartTime(t, relative); }
    void changeRegister(const CEMemRegisterID& r) { mTimeline.changeRegister(r); }
    void changeRegisterForRecall(const CEMemRegisterID& r) { mTimeline.changeRegisterForRecall(r); }
    void publishTimelineChanges() { mTimeline.publishTimelineChanges(); }

    eIOCReturnType processMsg(CFrameMsg& msg) override;

    void interpolateTick(CEMemSublevelInterpolateCmd& c) override;
    void learnRegister(CEMemSublevelLearnRegCmd& c) override;
    void recallRegister(CEMemSublevelRecallRegCmd& c) override;
    void recallRegisterTick(CEMemSublevelRecallRegCmd& c) override;
    int addKf(CEMemSublevelAddKfCmd& c) override;
    int modifyKf(CEMemSublevelModKfCmd& c) override;
    void deleteKf(CEMemSublevelDelKfCmd& c) override;
    void deleteAllKfs(CEMemSublevelDelAllKfsCmd& c) override;
    int doClipboardOp(CEMemSublevelClipboardCmd& c) override;

protected:
    void saveRegister(XMLNode& node, const CEMemRegisterID& r) override;
    void loadRegister(XMLNode& node, const CEMemRegisterID& r) override;

private:
    // The cell of the register's keyframe the timeline shows, when it has one.
    bool currentCell(const CKfCellID& cell, CKfCellID& out) const;
    void revert(const CKfCellID& cell);
    // After the timeline took an add or a modify (result -1: refused, the
    // cell reverted): the learn, and the register followed and not empty.
    int learnEdit(CKfLearnSubOp& op, long result, const CKfCellID& cell);
    void reportAdjusted(const CEMemRegisterID& r);
    void registerSwitches(ObjMap* map);

    CEMemRegDiskOpsIF& mFeature;
    CEMemFeatureIF* mpFeature;
    CAgent* mpAgent;
    CKeyframeTimeline mTimeline;
    bool mRecallOnEmptyTimeline = false;
    ObjMap* mpSwitchMap = nullptr;
};

// A keyframed sublevel whose level the suite's preferences give.
class CEMemSublevelRegularKfs : public CEMemSublevelKfs {
public:
    CEMemSublevelRegularKfs(CEMemFeatureIF& feature, CDeviceID did, SuiteIDType suite, ObjMap* map,
                            CAgent* agent, CSublevelAssignServicesIF* services)
        : CEMemSublevelKfs(feature, did, suite, map, agent), mAssign(did, agent, services) {}
    CSublevelAssign* getAssignObject() override { return &mAssign; }

private:
    CSublevelAssignRegular mAssign;
};

// A keyframed sublevel that goes wherever its parent feature's sublevel goes.
class CEMemSublevelImplicitKfs : public CEMemSublevelKfs {
public:
    CEMemSublevelImplicitKfs(CEMemFeatureIF& feature, CDeviceID did, SuiteIDType suite, ObjMap* map,
                             CAgent* agent, CSublevelAssign& parent)
        : CEMemSublevelKfs(feature, did, suite, map, agent), mAssign(parent, did, agent) {}
    CSublevelAssign* getAssignObject() override { return &mAssign; }

private:
    CSublevelImplicit mAssign;
};

// A keyframed sublevel whose feature computes its level: the feature's
// sublevel class answers getAutoLevelPtr.
class CEMemSublevelExplicitKfs : public CEMemSublevelKfs {
public:
    CEMemSublevelExplicitKfs(CEMemFeatureIF& feature, CDeviceID did, SuiteIDType suite, ObjMap* map,
                             CAgent* agent)
        : CEMemSublevelKfs(feature, did, suite, map, agent), mAssign(*this, did, agent) {}
    CSublevelAssign* getAssignObject() override { return &mAssign; }
    virtual CEMemSublevelLevelIF* getAutoLevelPtr() { return nullptr; }

private:
    class Assign : public CSublevelExplicit {
    public:
        Assign(CEMemSublevelExplicitKfs& owner, CDeviceID did, const CAgent* agent)
            : CSublevelExplicit(did, agent), mOwner(owner) {}
        CEMemSublevelLevelIF* getAutoLevelPtr() override { return mOwner.getAutoLevelPtr(); }

    private:
        CEMemSublevelExplicitKfs& mOwner;
    };
    Assign mAssign;
};
