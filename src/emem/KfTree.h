// Keyframes of an effect and the time-ordered, height-balanced tree that
// holds the keyframes of one register or of a projected timeline. Keyframes
// and nodes are also panel list items with a fixed streamed form.
#pragma once

#include <atomic>
#include <climits>
#include <cstdint>
#include <list>
#include <string>

#include "emem/Enums_fwd.h"
#include "ids/EMemPool.h"
#include "ids/KfCellID.h"
#include "panellink/ListItem.h"

class CDeltaTimeLoop;
class CMenuCallbacks;
class CParamListBase;

enum eKfPauseState : int32_t {
    kKfPauseOff = 0,
    kKfPauseMixed = 1,
    kKfPauseOn = 2,
};

enum eKfStatus : int {
    kNoKfs = 0,
    kBeforeFirstKf = 1,
    kAtFirstKf = 2,
    kBetweenKfs = 3,
    kAtMiddleKf = 4,
    kAtOnlyKf = 5,
    kAtLastKf = 6,
    kAfterLastKf = 7,
};

class CKeyframe : public CListItem, public CEMemPooled<CKeyframe> {
public:
    CKeyframe();
    CKeyframe(CEMemSnapTime t, bool pauseOn);
    CKeyframe(CEMemSnapTime t, CKfCellID& cell, bool pauseOn);
    CKeyframe(const CKeyframe& o);
    ~CKeyframe() override = default;

    CListItem& operator=(CListItem*) override { return *this; }
    CListItem* clone() const override { return nullptr; }
    unsigned long getDataSize() const override { return mSize; }
    unsigned long streamDataIn(unsigned char*, unsigned long) override { return mSize; }
    unsigned long streamDataOut(unsigned char* buffer, unsigned long length) override;
    virtual void setKfNumber(long) {}

    CEMemSnapTime& getTime() { return mTime; }
    const CEMemSnapTime& getTime() const { return mTime; }
    operator CEMemSnapTime() const { return mTime; }
    CKeyframe& operator=(CEMemSnapTime t);
    CKeyframe& operator+=(float seconds);
    void setPause(bool on);
    bool isPauseOn() const { return mPauseState != kKfPauseOff; }
    eKfPauseState getPauseState() const { return mPauseState; }
    void mergePause(const CKeyframe& other);
    bool isSnapActive() const { return mSnapActive; }
    void mergeSnapActive(bool b) { mSnapActive = mSnapActive || b; }
    bool operator==(const CKeyframe& o) const { return mTime == o.mTime; }
    bool operator<(const CKeyframe& o) const { return mTime < o.mTime; }
    CKeyframe operator-(const CKeyframe& o) const;

    static unsigned long mSize;
    static bool mSizeIsComputed;

protected:
    CEMemSnapTime mTime;
    eKfPauseState mPauseState;
    bool mSnapActive;

private:
    void computeSize();
};

// A keyframe of a register's timeline: the cell under which the parameters
// keep its values, and its time without a forced duration.
class CRealKeyframe : public CKeyframe, public CEMemPooled<CRealKeyframe> {
    typedef CEMemPooled<CRealKeyframe> Pool;

public:
    CRealKeyframe();
    CRealKeyframe(CEMemSnapTime natural, float scaler, CKfCellID& cell, bool pauseOn);
    CRealKeyframe(const CRealKeyframe& o);

    // Tree numbers count from 1, cell keyframe numbers from 0.
    void setKfNumber(long n) override { mCell.setKfNumber(static_cast<uint8_t>(n - 1)); }

    static void* operator new(size_t size);
    // Still returns the object to the pool; freeKfMemory is the way.
    static void operator delete(void* p);
    using Pool::getAvail;
    using Pool::getChunkSize;
    using Pool::getNumOfChunks;
    using Pool::getTotalAllocated;
    // Back to the pool when taken from it; a second call does nothing.
    void freeKfMemory();
    bool isInUse() const { return mInUse; }

    void setNaturalTime(CEMemSnapTime t) { mNaturalTime = t; }
    const CEMemSnapTime& getNaturalTime() const { return mNaturalTime; }
    void computeForcedTime(float scaler);
    void computeForcedTime();
    void computeNaturalTime(float scaler);
    CKfCellID& getCellID() { return mCell; }
    const CKfCellID& getCellID() const { return mCell; }

private:
    void markIfPooled();

    CKfCellID mCell;
    CEMemSnapTime mNaturalTime;
    bool mInUse;
};

class CKfTreeNode : public CListItem, public CEMemPooled<CKfTreeNode> {
public:
    enum eKfType : int32_t {
        kKfTypeNone = 0,
        kKfTypeLevel = 1,
        kKfTypeDelegated = 2,
        kKfTypeBoth = 3,
    };

    // The node owns the keyframe.
    CKfTreeNode(CKeyframe* kf, eKfType type);
    CKfTreeNode(CKeyframe* kf, long number, eKfType type);
    CKfTreeNode(CKeyframe* kf, CKfTreeNode* left, CKfTreeNode* right, eKfType type);
    ~CKfTreeNode() override;
    CKfTreeNode(const CKfTreeNode&) = delete;
    // Takes a copy of the other's keyframe and its number; links stay.
    CKfTreeNode& operator=(const CKfTreeNode& o);

    CListItem& operator=(CListItem*) override { return *this; }
    CListItem* clone() const override { return nullptr; }
    unsigned long getDataSize() const override { return mSize; }
    unsigned long streamDataIn(unsigned char*, unsigned long) override { return mSize; }
    unsigned long streamDataOut(unsigned char* buffer, unsigned long length) override;
    bool isDifferent(unsigned long& counter) override;

    void setKfNumber(long n);
    void setTime(CEMemSnapTime t) { *mpKeyframe = t; }
    void setType(eKfType type);
    CKfTreeNode& operator+=(float seconds);
    CKeyframe* getKeyframe() const { return mpKeyframe; }
    long getKfNumber() const { return mKfNumber; }
    const CEMemSnapTime& getTime() const { return mpKeyframe->getTime(); }
    eKfType getType() const { return mType; }
    int32_t getBalance() const { return mBalance; }
    CKfTreeNode* getLeft() const { return mpLeft; }
    CKfTreeNode* getRight() const { return mpRight; }
    long getTimelineStr(std::string& out) const;
    void mergeType(eKfType type);
    // Deletes both subtrees, not the node itself.
    void release();

    static unsigned long mSize;
    static bool mSizeIsComputed;

private:
    friend class CKfTree;
    friend struct CKfTreeAvl;

    CKeyframe* mpKeyframe;
    int32_t mKfNumber;
    eKfType mType;
    int32_t mBalance;
    CKfTreeNode* mpLeft;
    CKfTreeNode* mpRight;
    unsigned long mNodeSnapshot;
    unsigned long mKfSnapshot;
};

class CKfTree;

// What one field's status lookup keeps for the next: the segment its time
// fell in (two neighbouring nodes, either may be none) and the fields of its
// ends, while the tree's stamp and the line rate stand. A time strictly
// inside the segment has the segment's status; a time on an end or outside
// it is searched again.
struct CKfSegmentHint {
    const CKfTree* mpTree = nullptr;
    uint64_t mStamp = 0;  // 0: nothing kept
    // The last stamp any tree took when the segment was last found to
    // stand: while no tree took one since, the tree is not read at all.
    uint64_t mAnyStamp = 0;
    int mLineRate = 0;
    CKfTreeNode* mpLo = nullptr;
    CKfTreeNode* mpHi = nullptr;
    long mLoField = LONG_MIN;
    long mHiField = LONG_MAX;
};

class CKfTree {
public:
    CKfTree() : mpRoot(nullptr), mStamp(nextStamp()) {}
    ~CKfTree();
    CKfTree(const CKfTree& o);
    CKfTree& operator=(const CKfTree& o);

    // The tree takes k unless a keyframe already stands in its field; then
    // the caller keeps it. Returns whether the check had to move a keyframe.
    bool add(CKeyframe& k, CKfTreeNode::eKfType type);
    bool remove(CKeyframe& k);
    void deleteAllValues();
    bool lookup(CKeyframe& k, CKfTreeNode*& node) const;
    // The node of that very millisecond, not another in its field.
    bool lookupExact(CEMemSnapTime t, CKfTreeNode*& node) const;
    bool lookupKf(float t, CKfTreeNode*& atOrBefore, CKfTreeNode*& after) const;
    bool lookupKf(CEMemSnapTime t, CKfTreeNode*& atOrBefore, CKfTreeNode*& after) const;
    bool lookupKf(long n, CKfTreeNode*& node) const;
    bool getFirstKf(CKfTreeNode*& node) const;
    bool getLastKf(CKfTreeNode*& node) const;
    eKfStatus getStatus(CEMemSnapTime t) const;
    eKfStatus getStatus(float t) const;
    // getStatus and lookupKf of one time in one walk.
    eKfStatus getStatus(float t, CKfTreeNode*& atOrBefore, CKfTreeNode*& after) const;
    // The same answer, from the hint's segment when t lies strictly inside
    // it; the hint is the caller's, one per caller that walks a time.
    eKfStatus getStatus(float t, CKfTreeNode*& atOrBefore, CKfTreeNode*& after,
                        CKfSegmentHint& hint) const;
    long regenKfNumbers();
    bool moveKeyframes(CEMemSnapTime t, float delta);
    bool moveKeyframes(CEMemSnapTime t, float delta, float scaler);
    bool setAllKfDurations(float duration, float scaler);
    bool updateForcedTimes(float scaler);
    bool updateForcedTimes();
    void setPause(bool on);
    void setType(CKfTreeNode::eKfType type);
    CKfTreeNode::eKfType getType(CEMemSnapTime t) const;
    CKfTreeNode::eKfType getType(long n) const;
    bool merge(const CKfTree& other, CKfTreeNode::eKfType type);
    bool move(CKfTree& other);
    bool clone(CKfTree& source, const CEMemRegisterID& reg);
    void copy(CKfTree& target) const;
    void getKfList(std::list<CKeyframe*>& out) const;
    long rebuildCplParamList(CParamListBase* list) const;
    CKfTreeNode* getFirstSnapKf(CEMemSnapTime t) const;
    CKfTreeNode* getNextSnapKf(CEMemSnapTime t, CKfTreeNode*& node) const;
    CKfTreeNode* getLastSnapKf(CEMemSnapTime t) const;
    void getTimelineStr(std::string& out) const;
    bool performConsistencyCheck();

    bool isEmpty() const { return mpRoot == nullptr; }
    CKfTreeNode* rootPtr() const { return mpRoot; }
    // Taken afresh from one process-wide count by every change of the
    // nodes, their order, times or numbers, so no two states of any trees
    // share one: what a reader kept of a tree stands while its stamp does.
    uint64_t getStamp() const { return mStamp.load(std::memory_order_relaxed); }
    // The last stamp any tree took.
    static uint64_t getAnyStamp();

    // Timers for tree operations; nothing times them yet.
    static constexpr int kDebugTimers = 8;
    static CDeltaTimeLoop* getDebugTimer(int i);
    static void clearDebugTimers();
    // On the console when no menu is given.
    static void displayDebugTimers(CMenuCallbacks* menu);

private:
    static uint64_t nextStamp();
    void noteEdit() { mStamp.store(nextStamp(), std::memory_order_relaxed); }

    CKfTreeNode* mpRoot;
    std::atomic<uint64_t> mStamp;
};
