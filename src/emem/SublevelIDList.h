// The two sublevel lists every E-MEM level publishes to panels: the
// sublevels assigned to it (list 27) and the definable sublevels with their
// define state as the level sees them (list 29). Each list has its own
// re-entrant lock; the ...WithoutWait and find operations expect the caller
// to hold it.
#pragma once

#include <string>

#include "api/cpi/ParamList.h"
#include "emem/EMemSublevelIF.h"
#include "panellink/DefineSublevelState.h"

class CListItemSublevels;
class CListItemDefinableSublevel;

class CSublevelIDList {
public:
    explicit CSublevelIDList(CDeviceID& did);
    ~CSublevelIDList();
    CSublevelIDList(const CSublevelIDList&) = delete;
    CSublevelIDList& operator=(const CSublevelIDList&) = delete;

    CParamList* getList() { return &mList; }

    // position ends at the item found, or at the number of items.
    CListItemSublevels* findSublevelInList(eEMemSublevelType type, unsigned short id,
                                           unsigned short& position) const;
    bool isSublevelInList(eEMemSublevelType type, unsigned short id,
                          unsigned short& position) const;
    // False when the sublevel was already listed.
    bool addSublevelToList(eEMemSublevelType type, unsigned short id);
    bool removeSublevelFromList(eEMemSublevelType type, unsigned short id);
    void clearSublevelsFromList();

    void displaySublevels(int) const;
    void displaySublevel(eEMemSublevelType type, unsigned short id) const;
    void displaySublevel(CListItemSublevels* item) const;

private:
    mutable CParamList mList;
};

class CDefinableSublevelStatusList {
public:
    explicit CDefinableSublevelStatusList(CDeviceID& did);
    virtual ~CDefinableSublevelStatusList();
    CDefinableSublevelStatusList(const CDefinableSublevelStatusList&) = delete;
    CDefinableSublevelStatusList& operator=(const CDefinableSublevelStatusList&) = delete;

    CParamListBase* getList() { return &mList; }

    CListItemDefinableSublevel* findSublevelInList(eEMemSublevelType type, unsigned short id,
                                                   unsigned short& position) const;
    bool isSublevelInList(eEMemSublevelType type, unsigned short id,
                          unsigned short& position) const;
    // States 0-3 set or append the item, 4 removes it; a change is reported
    // in every case. Always false.
    bool updateSublevelListState(eDefineSublevelState state, eEMemSublevelType type,
                                 unsigned short id);
    // Without reporting a change; false when the sublevel has no item.
    bool setSublevelState(eDefineSublevelState state, eEMemSublevelType type, unsigned short id);
    // kUndefinable when the sublevel has no item.
    eDefineSublevelState getSublevelState(eEMemSublevelType type, unsigned short id) const;
    bool addSublevelToList(eEMemSublevelType type, unsigned short id, eDefineSublevelState state);
    bool removeSublevelFromList(eEMemSublevelType type, unsigned short id);
    void clearSublevelsFromList();

    // A rebuild holds the lock across the clear and the appends.
    bool waitForListForever();
    void clearSublevelsFromListWithoutWait();
    bool addSublevelToListWithoutWait(eEMemSublevelType type, unsigned short id,
                                      eDefineSublevelState state);
    void releaseList();

    void getSublevelStr(std::string& out, eEMemSublevelType type, unsigned short id);

private:
    void appendItem(eEMemSublevelType type, unsigned short id, eDefineSublevelState state);

    mutable CParamList mList;
};
