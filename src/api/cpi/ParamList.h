// List parameters: ordered collections of list items that panels read,
// subscribe to and edit record by record.
//  CParamListBase  identity (list ID, number, device), owner, change counter,
//                  lock and the index of the items by item ID
//  CParamList      the general list: an ordered sequence owning its items
#pragma once

#include <atomic>
#include <list>
#include <map>
#include <memory>

#include "ids/DeviceID.h"
#include "panellink/ListItem.h"
#include "runtime/SynchronizationObject.h"

class CAppObj;

class CParamListBase {
public:
    CParamListBase(eListIDType listID, unsigned short listNumber, CCPLDeviceID device);
    virtual ~CParamListBase();

    CParamListBase(const CParamListBase&) = delete;
    CParamListBase& operator=(const CParamListBase&) = delete;

    virtual CListItem* getFirst() const = 0;
    virtual CListItem* getNext(CListItem* item) const = 0;
    virtual CListItem* getPrev(CListItem* item) const = 0;
    virtual CListItem* getLast() const = 0;
    virtual CListItem* getItem(unsigned short index) const = 0;
    virtual unsigned long getItemCount() const = 0;
    virtual bool nothingInList() const = 0;
    // The base enters the item into the index (an item without ID gets a
    // fresh one) and answers it; the argument before it is not used here.
    virtual CListItem* insert(unsigned long beforeID, CListItem* item);
    virtual CListItem* insert(unsigned long beforeID, CListItem* item, void (*init)(CListItem*));
    virtual bool modify(unsigned long id, CListItem* source);
    virtual void remove(unsigned long id);
    virtual void clear();

    eListIDType getListID() const { return mListID; }
    unsigned short getListNumber() const { return mListNumber; }
    const CCPLDeviceID& getDeviceObj() const { return mDevice; }
    CAppObj* getOwner() const { return mpOwner; }
    void setOwner(CAppObj* owner) { mpOwner = owner; }

    // ms of all ones waits without limit.
    bool waitForList(unsigned long ms);
    void releaseList();

    void listHasChanged() { ++mChangeCounter; }
    unsigned long getChangeCounter() const { return mChangeCounter.load(); }
    // True when the counter moved since lastCount; lastCount catches up.
    bool isDifferent(unsigned long& lastCount);

    CListItem* getData(unsigned long id) const;
    CListItem* getData(CListItem* item) const { return item; }
    void rebuildHandleMap();

protected:
    std::map<unsigned long, CListItem*> mItemIndex;  // items owned by the derived list
    eListIDType mListID;
    unsigned short mListNumber;
    CCPLDeviceID mDevice;
    CAppObj* mpOwner;
    std::atomic<unsigned long> mChangeCounter;
    CSyncMutex mListLock;
};

// Holds a list's lock, without time limit, until the end of the scope. The
// lock is re-entrant for its holder.
class CParamListLock {
public:
    explicit CParamListLock(CParamListBase& list) : mList(list) { mList.waitForList(~0ul); }
    ~CParamListLock() { mList.releaseList(); }
    CParamListLock(const CParamListLock&) = delete;
    CParamListLock& operator=(const CParamListLock&) = delete;

private:
    CParamListBase& mList;
};

class CParamList : public CParamListBase {
public:
    class CListEntry {
    public:
        explicit CListEntry(CListItem* item) : mpItem(item) {}
        CListItem* getItem() const { return mpItem.get(); }

    private:
        std::unique_ptr<CListItem> mpItem;  // erasing the entry deletes the item
    };
    typedef std::list<CListEntry> Entries;

    CParamList();
    CParamList(eListIDType listID, unsigned short listNumber, CCPLDeviceID device);
    ~CParamList() override;

    CListItem* getFirst() const override;
    CListItem* getNext(CListItem* item) const override;
    CListItem* getPrev(CListItem* item) const override;
    CListItem* getLast() const override;
    CListItem* getItem(unsigned short index) const override;
    unsigned long getItemCount() const override { return mEntries.size(); }
    bool nothingInList() const override { return mEntries.empty(); }

    // A new item of the list's type, placed before beforeID (at the end for
    // 0 or an unknown ID), with a fresh ID and the content of source. Null
    // when the factory has no item type for the list's ID, or when source is
    // a record of another type.
    using CParamListBase::insert;
    CListItem* insert(unsigned long beforeID, CListItem* source) override;
    bool modify(unsigned long id, CListItem* source) override;
    bool modify(CListItem* item);
    void remove(unsigned long id) override;
    void remove(CListItem* item);
    void clear() override;

    Entries::iterator find(CListItem* item);
    Entries::iterator find(unsigned long id);
    Entries::iterator end() { return mEntries.end(); }

private:
    Entries::const_iterator findEntry(const CListItem* item) const;

    Entries mEntries;
};
