// The keyframe timeline of a sublevel: the keyframes of every register slot
// (one list each), the published keyframes of the register the sublevel
// shows, and the keyframe edits that keep the sublevel's pages in step with
// the keyframes, so that keyframe k of a register always has its page. Each
// edit fills the learn sub-operation the registered parameters run next.
// It takes no lock of its own; the edits of one sublevel run one at a time
// under the suite's "EMEMCmdMutex".
#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/FeatureBase.h"
#include "emem/EMemParams.h"
#include "emem/Keyframes.h"
#include "emem/SublevelStand.h"

class CAgent;
class CEMemSublevel;
class CKfCopyKfOpBase;
class CMenuCallbacks;
class CStampedTimer;
class ObjMap;

class CKeyframeTimeline : public CFeatureBase {
public:
    static constexpr uint32_t kRegisterLists = CEMemRegisterID::kLastEntry;
    static constexpr uint32_t kMaxKfsPerRegister = 128;

    CKeyframeTimeline(CEMemSublevel& sublevel, CDeviceID did, CAgent* agent, ObjMap* map);
    ~CKeyframeTimeline() override;
    CKeyframeTimeline(const CKeyframeTimeline&) = delete;
    CKeyframeTimeline& operator=(const CKeyframeTimeline&) = delete;

    eIOCReturnType processMsg(CFrameMsg& msg) override;

    // Edits: 0 done, -1 refused (nothing changed).
    long addKf(CKfLearnSubOp& op, CEMemSnapTime t, eKfPauseState pause, float moveBy,
               float kfDuration);
    long modifyKf(CKfLearnSubOp& op, CEMemSnapTime t, eKfPauseState pause, bool,
                  bool modifyKfDuration, float kfDuration);
    void deleteKf(CKfLearnSubOp& op, CEMemSnapTime t, float closeBy);
    void deleteAllKfs(const CEMemRegisterID& r);
    long doClipboardOp(CKfCopyKfOpBase& op, CEMemSnapTime t, float offset, float second,
                       const std::map<float, CKfPendingKf*>& pending, bool flag);
    void moveKeyframes(CEMemSnapTime t, float delta);
    void setStartTime(CEMemSnapTime t, bool relative);
    void xfer(const CEMemRegisterID& src, const CEMemRegisterID& dst);
    void updateForcedDuration(float scaler);
    void updateForcedDuration(const CEMemRegisterID& r, float scaler);
    void setNaturalDuration();
    void setPause(bool on);
    void setPause(CEMemSnapTime t, bool on);

    void changeRegister(const CEMemRegisterID& r);
    void changeRegisterForRecall(const CEMemRegisterID& r);
    void publishTimelineChanges();

    CKfCellID getCellID() const;
    CKfCellID getCellID(CKeyframe*& k) const;
    long getCellID(long reg, long n, CKfCellID*& cell);
    float getDuration(const CEMemRegisterID& r) const;
    float getFirstKfTime(const CEMemRegisterID& r) const;
    long getLastKf(long reg, CKeyframe*& k, long& n) const;
    long lookup(long reg, long n, CKeyframe*& k) const;
    bool isEmpty() const { return mPublished.isEmpty(); }
    bool isEmpty(const CEMemRegisterID& r) const { return list(r).isEmpty(); }
    void getKfList(const CEMemRegisterID& r, std::list<CKeyframe*>& out) const {
        list(r).getKfList(out);
    }
    long getKeyframeNum(const CEMemRegisterID& r, CEMemSnapTime& t);
    bool calcPauseState(CEMemSnapTime t, eKfPauseState s) const;
    bool getPauseState(CEMemSnapTime t) const;
    CKeyframes& getProjections() const { return *mPublished.getKeyframes(); }
    void getDerivKfs(float t, CKfLearnSubOp& op) const;
    void calcInterpParams(CInterpParams& ip) const;
    // The segment the last calcInterpParams kept, while its search keeps it
    // for the fields strictly inside; false when it keeps none.
    bool keptSegment(CSublevelStand::CSegment& s) const;
    // Asks for the lines calcInterpParams starts from; changes no value.
    void prefetchInterpLines() const;
    bool isEnoughHeap() const;
    bool isDelegated() const { return true; }
    void getTimelineStr(const CEMemRegisterID& r, std::string& out) const;

    // The pieces the clipboard operations work on.
    CKeyframes& getRegisterList(const CEMemRegisterID& r) { return list(r); }
    CKeyframesList& getPublishedList() { return mPublished; }
    CEMemSublevel& getSublevel() { return mSublevel; }
    // The sublevel's forced-duration scaler, 1 when it gives 0.
    float getScaler() const;
    static CKfCellID* cellOf(CKeyframe* k);

    static constexpr int kTimers = 11;
    static CStampedTimer& timer(int i);
    static CStampedTimer& timer2(int i);
    static void clearDebugTimers();
    static void displayDebugTimers(CMenuCallbacks* menu);
    static void displayDebugTimers2(CMenuCallbacks* menu);

private:
    CKeyframes& list(const CEMemRegisterID& r);
    const CKeyframes& list(const CEMemRegisterID& r) const;
    void saveKfDuration(CKeyframes& l, CEMemSnapTime t, float d);
    static CKfLearnSubOp::eKfPosition positionOf(eKfStatus s);

    // What calcInterpParams keeps from one field to the next: the segment
    // of the shown keyframes its time fell in, and the two keyframes' cells
    // and times as read when the field came to them, while the tree's stamp
    // stands. Two lines, read every field of every running sublevel.
    struct alignas(64) CKeptSegment {
        CKfSegmentHint mHint;
        uint64_t mStamp = 0;  // 0: nothing kept
        // mpFrom null: the two ends had no cells; the next field reads them
        // again.
        const CKfTreeNode* mpFrom = nullptr;
        const CKfTreeNode* mpTo = nullptr;
        CKfCellID mFromCell;
        CKfCellID mToCell;
        float mFromTime = 0.0f;
        float mToTime = 0.0f;
    };

    CKeyframesList mPublished;
    mutable CKeptSegment mKept;
    // A register's list is made when first asked for to change: most
    // registers of most sublevels never hold a keyframe.
    std::unique_ptr<std::unique_ptr<CKeyframes>[]> mpLists;
    // What registers without a slot read: always empty.
    CKeyframes mNoList;
    // What a register whose list was never made reads.
    const CKeyframes mUnmade;
    CEMemSublevel& mSublevel;
    ObjMap* mpMap;
};
