// Keyframe lists: a keyframe tree with the values that belong to the whole
// list (the duration after the last keyframe, the first keyframe a delegated
// level contributed), the plain list a timeline keeps per register, and the
// two lists published to panels: the keyframes of the register a sublevel
// shows (CKeyframesList) and the merged keyframes of a level (CKfProjected).
// The published lists change their keyframes under their list parameter's
// lock, the lock under which the panel link walks them.
#pragma once

#include <list>
#include <string>

#include "api/cpi/ParamList.h"
#include "core/FeatureBase.h"
#include "emem/KfTree.h"

class CAgent;
class CMenuCallbacks;
class CStampedTimer;
class ObjMap;

// A keyframe selected on the master timeline, for the clipboard.
class CKfPendingKf {
public:
    CKfPendingKf(float time, float duration) : mTime(time), mDuration(duration) {}
    float mTime;
    float mDuration;
};

class CKeyframesBase {
public:
    CKeyframesBase() : mKfDuration(1.0f), mFirstEditKf(kNoFirstEditKf) {}
    CKeyframesBase(const CKeyframesBase& o);
    CKeyframesBase& operator=(const CKeyframesBase& o);
    virtual ~CKeyframesBase() = default;

    static constexpr float kNoFirstEditKf = 100000.0f;

    virtual long regenKfNumbers();

    // Found 0, not found -1. Times look up at field granularity.
    long lookup(CEMemSnapTime t, long& n) const { return lookup(t.getTime(), n); }
    long lookup(float t, long& n) const;
    long lookup(CEMemSnapTime t, CKeyframe*& k) const { return lookup(t.getTime(), k); }
    long lookup(float t, CKeyframe*& k) const;
    long lookup(CEMemSnapTime t, CKeyframe*& k, long& n) const;
    // The keyframe at or before t and the next one. They are only read:
    // a lookup is no change for the panels.
    long lookup(CEMemSnapTime t, CKeyframe*& before, CKeyframe*& after) const {
        return lookup(t.getTime(), before, after);
    }
    long lookup(float t, CKeyframe*& before, CKeyframe*& after) const;
    long lookup(long n, CEMemSnapTime& t) const;
    long lookup(long n, CKeyframe*& k) const;
    // The keyframe of that very millisecond: two may share a field once
    // moves or scaling brought them together.
    long lookupExact(CEMemSnapTime t, CKeyframe*& k) const;

    long getFirstKf(CKeyframe*& k, long& n) const;
    long getLastKf(CKeyframe*& k, long& n) const;
    bool getFirstSnapKf(CEMemSnapTime t, CKeyframe*& k, long& n) const;
    bool getLastSnapKf(CEMemSnapTime t, CKeyframe*& k, long& n) const;

    // True when the tree took k; false leaves k with the caller (another
    // keyframe already stands in its field).
    bool addKeyframe(CKeyframe& k, bool regen);
    void merge(const CKeyframesBase& other, bool regen, CKfTreeNode::eKfType type);
    void deleteKeyframe(CEMemSnapTime t, bool regen);
    void deleteAll();

    eKfStatus getStatus(CEMemSnapTime t) const { return mTree.getStatus(t); }
    eKfStatus getStatus(float t) const { return mTree.getStatus(t); }
    // The status of t and the keyframes lookup(t, before, after) gives.
    eKfStatus getStatus(float t, CKeyframe*& before, CKeyframe*& after) const {
        CKfTreeNode *b = nullptr, *a = nullptr;
        const eKfStatus s = mTree.getStatus(t, b, a);
        before = b ? b->getKeyframe() : nullptr;
        after = a ? a->getKeyframe() : nullptr;
        return s;
    }

    float getKfDuration(CEMemSnapTime t) const;
    float getKfDuration(const CKeyframe* k, const CKeyframe* next) const;
    void updatePauseInSnapSegment(CEMemSnapTime t, bool pause);

    void setKfDuration(float d) { mKfDuration = d; }
    float getKfDuration() const { return mKfDuration; }
    const CEMemSnapTime& getFirstEditKf() const { return mFirstEditKf; }
    CKfTreeNode::eKfType getType(CEMemSnapTime t) const { return mTree.getType(t); }
    bool isEmpty() const { return mTree.isEmpty(); }
    void getKfList(std::list<CKeyframe*>& out) const { mTree.getKfList(out); }
    bool setAllKfDurations(float d, float scaler) { return mTree.setAllKfDurations(d, scaler); }
    // This list's keyframes into the other's tree (plain keyframes).
    void copy(CKeyframesBase& other) const { mTree.copy(other.mTree); }
    // This list takes the other's tree, which is left empty.
    bool move(CKeyframesBase& other) { return mTree.move(other.mTree); }
    // This list becomes a copy of the other's keyframes for register reg.
    bool clone(CKeyframesBase& other, const CEMemRegisterID& reg) {
        return mTree.clone(other.mTree, reg);
    }
    void getTimelineStr(std::string& out) const { mTree.getTimelineStr(out); }
    CKfTree& getTree() { return mTree; }
    const CKfTree& getTree() const { return mTree; }

    static constexpr int kDebugTimers = 8;
    static CStampedTimer& debugTimer(int i);
    static void clearDebugTimers();
    static void displayDebugTimers(CMenuCallbacks* menu);
    static short mDebugNumberOfKfs;
    static long mDebugBadIters;
    static long mDebugBadNodes;

protected:
    void emptied();

    CKfTree mTree;
    float mKfDuration;
    CEMemSnapTime mFirstEditKf;
};

// The keyframes of one register of a sublevel.
class CKeyframes : public CKeyframesBase {
public:
    CKeyframes() = default;
    CKeyframes(const CKeyframes& o) = default;
    CKeyframes& operator=(const CKeyframes& o) = default;

    bool moveKeyframes(CEMemSnapTime t, float delta, float scaler) {
        return mTree.moveKeyframes(t, delta, scaler);
    }
    bool updateForcedTimes(float scaler) { return mTree.updateForcedTimes(scaler); }
    bool updateForcedTimes() { return mTree.updateForcedTimes(); }
    void setPause(bool on) { mTree.setPause(on); }
};

// A keyframe tree walked as a panel list. Items are keyframes (CKfsList) or
// tree nodes (CKfsListMasterKf).
class CKfsListBase : public CParamListBase {
public:
    CKfsListBase(CKfTree* tree, eListIDType listID, unsigned short listNumber, CCPLDeviceID device)
        : CParamListBase(listID, listNumber, device), mpTree(tree) {}

    void setTimelineTree(CKfTree& tree) { mpTree = &tree; }
    CKfTree* getTimelineTree() const { return mpTree; }

    CListItem* getFirst() const override;
    CListItem* getNext(CListItem* item) const override;
    CListItem* getPrev(CListItem* item) const override;
    CListItem* getLast() const override;
    CListItem* getItem(unsigned short) const override { return nullptr; }
    // The number of the last node: right only after a renumbering.
    unsigned long getItemCount() const override;
    bool nothingInList() const override { return !mpTree || mpTree->isEmpty(); }

    virtual CListItem* getListItem(CKfTreeNode& node) const = 0;
    virtual CKeyframe* getKeyframePtr(CListItem* item) const = 0;
    // The index of items by ID, rebuilt from the tree.
    virtual void rebuildHandleMap() { CParamListBase::rebuildHandleMap(); }

    static constexpr int kDebugTimers = 8;
    static CStampedTimer& debugTimer(int i);
    static void clearDebugTimers();
    static void displayDebugTimers(CMenuCallbacks* menu);
    static long mDebugDupTimes;

protected:
    // The tree's nodes at and after the item's keyframe; false with no tree
    // or no keyframe.
    bool lookupItem(CListItem* item, CKfTreeNode*& node, CKfTreeNode*& after) const;

    CKfTree* mpTree;
};

class CKfsList : public CKfsListBase {
public:
    using CKfsListBase::CKfsListBase;
    CListItem* getListItem(CKfTreeNode& node) const override { return node.getKeyframe(); }
    CKeyframe* getKeyframePtr(CListItem* item) const override {
        return static_cast<CKeyframe*>(item);
    }
    void rebuildHandleMap() override;
};

class CKfsListMasterKf : public CKfsListBase {
public:
    using CKfsListBase::CKfsListBase;
    CListItem* getListItem(CKfTreeNode& node) const override { return &node; }
    CKeyframe* getKeyframePtr(CListItem* item) const override {
        return item ? static_cast<CKfTreeNode*>(item)->getKeyframe() : nullptr;
    }
};

// The keyframes of the register a sublevel shows, published as list
// kLIDKFData number 1. It works on the keyframes it is pointed at; its own
// tree stays empty.
class CKeyframesList : public CKeyframes, public CFeatureBase {
public:
    static constexpr uint32_t kUnregisteredDevice = 0xFFFFFFFFu;

    CKeyframesList(CDeviceID did, CAgent* agent, ObjMap* map);
    ~CKeyframesList() override;
    CKeyframesList(const CKeyframesList&) = delete;
    CKeyframesList& operator=(const CKeyframesList&) = delete;

    // No lock, no notice: the caller republishes.
    CKeyframesList& operator=(CKeyframes* k);
    CKeyframes* getKeyframes() const { return mpCurrent; }
    // Where the published pointer lies, for a walk asking ahead for it.
    const void* publishedLine() const { return &mpCurrent; }
    CKeyframesList* operator->() { return this; }

    bool addKeyframe(CKeyframe& k, bool regen);
    void merge(const CKeyframesBase& other, bool regen, CKfTreeNode::eKfType type);
    void deleteKeyframe(CEMemSnapTime t, bool regen);
    void deleteAll();
    bool move(CKeyframesBase& other);
    bool clone(CKeyframesBase& other, const CEMemRegisterID& reg);
    void copy(CKeyframesBase& other);
    long regenKfNumbers() override;
    void rebuildSubscriptionList();
    bool setAllKfDurations(float d, float scaler);
    bool moveKeyframes(CEMemSnapTime t, float delta, float scaler);
    void setPause(bool on);
    // Number of the keyframe at or before t: 0 before the first, -1 empty.
    long getKfNum(CEMemSnapTime t);
    void forceListChange() { mList.listHasChanged(); }

    long getFirstKf(CKeyframe*& k, long& n) const { return mpCurrent->getFirstKf(k, n); }
    long getLastKf(CKeyframe*& k, long& n) const { return mpCurrent->getLastKf(k, n); }
    long lookup(CEMemSnapTime t, CKeyframe*& k) const { return mpCurrent->lookup(t, k); }
    long lookup(CEMemSnapTime t, CKeyframe*& k, long& n) const {
        return mpCurrent->lookup(t, k, n);
    }
    long lookup(CEMemSnapTime t, CKeyframe*& b, CKeyframe*& a) const {
        return mpCurrent->lookup(t, b, a);
    }
    long lookup(float t, CKeyframe*& b, CKeyframe*& a) const { return mpCurrent->lookup(t, b, a); }
    long lookup(long n, CKeyframe*& k) const { return mpCurrent->lookup(n, k); }
    long lookupExact(CEMemSnapTime t, CKeyframe*& k) const { return mpCurrent->lookupExact(t, k); }
    bool isEmpty() const { return mpCurrent->isEmpty(); }
    eKfStatus getStatus(CEMemSnapTime t) const { return mpCurrent->getStatus(t); }
    eKfStatus getStatus(float t) const { return mpCurrent->getStatus(t); }
    CKfsList& getPublishedList() { return mList; }

private:
    class ListLock;

    CKeyframes* mpCurrent;
    CKfsList mList;
    ObjMap* mpMap;
    bool mRegistered;
};

// The merged keyframes of a level or of the master timeline, published
// over its own tree; the items are the tree nodes.
class CKfProjected : public CKeyframesBase, public CFeatureBase {
public:
    CKfProjected(eListIDType listID, unsigned short listNumber, CDeviceID did, CAgent* agent,
                 ObjMap* map);
    ~CKfProjected() override;
    CKfProjected(const CKfProjected&) = delete;
    CKfProjected& operator=(const CKfProjected&) = delete;

    bool addKeyframe(CKeyframe& k, bool regen);
    void merge(const CKeyframesBase& other, bool regen, CKfTreeNode::eKfType type);
    void deleteKeyframe(CEMemSnapTime t, bool regen);
    void deleteAll();
    bool move(CKeyframesBase& other);
    bool clone(CKeyframesBase& other, const CEMemRegisterID& reg);
    void copy(CKeyframesBase& other);
    long regenKfNumbers() override;
    CKfsListMasterKf& getPublishedList() { return mList; }

private:
    CKfsListMasterKf mList;
    ObjMap* mpMap;
};
