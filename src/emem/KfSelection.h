// The keyframes a clipboard operation takes besides the one at the time
// cursor: marked keyframes and blocks of them. Each master timeline owns one
// selection; nothing fills it yet, so clipboard operations see it empty.
#pragma once

#include <list>
#include <map>

#include "ids/KfCellID.h"

class CKfPendingKf;

// What the selection's items ask of their timeline; the master timeline
// implements it.
class CKfSelectionTimelineIF {
public:
    virtual ~CKfSelectionTimelineIF() = default;
    virtual void addMarkedItemToList(CEMemSnapTime time,
                                     std::map<float, CKfPendingKf*>& pending) const = 0;
    virtual void addBlockedItemsToList(CEMemSnapTime from, CEMemSnapTime to,
                                       std::map<float, CKfPendingKf*>& pending) const = 0;
};

class CKfSelectionItem {
public:
    virtual ~CKfSelectionItem() = default;
    virtual void addItemToList(const CKfSelectionTimelineIF& timeline,
                               std::map<float, CKfPendingKf*>& pending) const = 0;
};

class CKfMarkItem : public CKfSelectionItem {
public:
    explicit CKfMarkItem(float time) : mTime(time) {}
    void addItemToList(const CKfSelectionTimelineIF& timeline,
                       std::map<float, CKfPendingKf*>& pending) const override;

private:
    float mTime;
};

class CKfBlockItem : public CKfSelectionItem {
public:
    CKfBlockItem(float start, float end) : mStart(start), mEnd(end) {}
    void addItemToList(const CKfSelectionTimelineIF& timeline,
                       std::map<float, CKfPendingKf*>& pending) const override;

private:
    float mStart;
    float mEnd;
};

// The list does not own its items.
class CKfSelection {
public:
    CKfSelection() = default;
    ~CKfSelection() = default;
    CKfSelection(const CKfSelection&) = delete;
    CKfSelection& operator=(const CKfSelection&) = delete;

    void createPendingKfs(const CKfSelectionTimelineIF& timeline,
                          std::map<float, CKfPendingKf*>& pending) const;
    bool isEmpty() const { return mItems.empty(); }

private:
    std::list<CKfSelectionItem*> mItems;
};
