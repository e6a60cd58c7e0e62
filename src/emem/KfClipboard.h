// The keyframe clipboard: register 1002 of every sublevel. Copy and cut put
// one keyframe with the working values into it, paste inserts its keyframes
// into a register. An operation object carries the learn sub-operation that
// the sublevel's parameters run afterwards; its creation object tells each
// parameter which cells to write.
#pragma once

#include <list>
#include <map>

#include "emem/EMemParams.h"

class CKeyframeTimeline;
class CKfPendingKf;
class CRealKeyframe;

// New keyframes that take the values of other keyframes' cells.
class CKfExplicitCreation : public CKfCreation {
public:
    CKfExplicitCreation() = default;
    // The items go with destroyCopyKfs.
    ~CKfExplicitCreation() override = default;
    CKfExplicitCreation(const CKfExplicitCreation&) = delete;
    CKfExplicitCreation& operator=(const CKfExplicitCreation&) = delete;

    // The creation owns the item from now on.
    void addItem(CKfCreateItem* item) { mItems.push_back(item); }
    void createCopyKfs(CCopyParamIF& p) const override;
    void destroyCopyKfs() override;
    size_t size() const { return mItems.size(); }

private:
    std::list<CKfCreateItem*> mItems;
};

class CKfCopyKfOpBase {
public:
    CKfCopyKfOpBase();
    CKfCopyKfOpBase(const CKfCopyKfOpBase& o) = default;
    virtual ~CKfCopyKfOpBase() = default;

    virtual CKfCopyKfOpBase* getClone() const { return new CKfCopyKfOpBase(*this); }
    virtual long performOp(CKeyframeTimeline&, CEMemSnapTime, float, float,
                           const std::map<float, CKfPendingKf*>&, bool) {
        return 0;
    }
    virtual bool interpolateIsNeeded() const { return false; }

    const CKfCellID& getCurrentReg() const { return mOp.getCurrentReg(); }
    void setCurrentReg(const CKfCellID& c) { mOp.setCurrentReg(c); }
    const CKfCellID& getDestReg() const { return mOp.getDestReg(); }
    CKfLearnSubOp& getSubOp() { return mOp; }

protected:
    // The clipboard keyframe for a copy or cut at t: 0, or -1 with nothing
    // left behind.
    long createClipboardKf(CKeyframeTimeline& timeline, CEMemSnapTime t);

    CKfLearnSubOp mOp;
};

class CKfClipboardCopy : public CKfCopyKfOpBase {
public:
    CKfClipboardCopy(const CKfCellID& source, const CKfCellID& clipboard);
    CKfCopyKfOpBase* getClone() const override { return new CKfClipboardCopy(*this); }
    long performOp(CKeyframeTimeline& timeline, CEMemSnapTime t, float offset, float,
                   const std::map<float, CKfPendingKf*>& pending, bool) override;
};

class CKfClipboardCut : public CKfCopyKfOpBase {
public:
    CKfClipboardCut(const CKfCellID& source, const CKfCellID& clipboard);
    CKfCopyKfOpBase* getClone() const override { return new CKfClipboardCut(*this); }
    long performOp(CKeyframeTimeline& timeline, CEMemSnapTime t, float offset, float,
                   const std::map<float, CKfPendingKf*>& pending, bool) override;
    bool interpolateIsNeeded() const override { return true; }
};

class CKfClipboardPaste : public CKfCopyKfOpBase {
public:
    CKfClipboardPaste(const CKfCellID& clipboard, const CKfCellID& target);
    CKfCopyKfOpBase* getClone() const override { return new CKfClipboardPaste(*this); }
    long performOp(CKeyframeTimeline& timeline, CEMemSnapTime t, float offset, float,
                   const std::map<float, CKfPendingKf*>& pending, bool) override;
    bool interpolateIsNeeded() const override { return true; }
};

// Nothing creates one; it does nothing.
class CKfClipboardDelete : public CKfCopyKfOpBase {
public:
    explicit CKfClipboardDelete(const CKfCellID& target);
    bool interpolateIsNeeded() const override { return true; }
};
