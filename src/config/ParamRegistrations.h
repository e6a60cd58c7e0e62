// What a configuration feature entered in an object map, taken out again
// when the feature goes.
#pragma once

#include <utility>
#include <vector>

#include "api/cpi/AppObj.h"
#include "api/cpi/ObjMap.h"
#include "ids/DeviceID.h"

class CParamRegistrations {
public:
    CParamRegistrations(ObjMap* map, CAppObj* owner) : mpMap(map), mpOwner(owner) {}
    ~CParamRegistrations() {
        if (mpMap == nullptr)
            return;
        for (const auto& [pid, did] : mParams)
            mpMap->unregisterAppObjRef(pid, CDeviceID(did));
        for (unsigned long did : mMailboxes)
            mpMap->unregisterMailBoxAppRef(did);
        for (unsigned long did : mEvents)
            mpMap->unregEventObjRef(did);
    }
    CParamRegistrations(const CParamRegistrations&) = delete;
    CParamRegistrations& operator=(const CParamRegistrations&) = delete;

    // The parameter takes panel sets itself.
    void direct(const CDeviceID& did, CParam& p) {
        if (mpMap) {
            mpMap->registerParamRef(did, &p, mpOwner);
            mParams.emplace_back(p.getPID(), did.getID());
        }
    }
    // Panel sets go to the owner's handlers.
    void feature(const CDeviceID& did, CParam& p) {
        if (mpMap) {
            mpMap->registerAppObjRef(did, &p, mpOwner);
            mParams.emplace_back(p.getPID(), did.getID());
        }
    }
    void mailbox(const CDeviceID& did, CMailBoxIF* box) {
        if (mpMap) {
            mpMap->registerMailBoxAppRef(did.getID(), box);
            mMailboxes.push_back(did.getID());
        }
    }
    void events(const CDeviceID& did) {
        if (mpMap) {
            mpMap->regEventObjRef(did.getID(), mpOwner);
            mEvents.push_back(did.getID());
        }
    }

private:
    ObjMap* mpMap;
    CAppObj* mpOwner;
    std::vector<std::pair<unsigned short, unsigned long>> mParams;
    std::vector<unsigned long> mMailboxes;
    std::vector<unsigned long> mEvents;
};
