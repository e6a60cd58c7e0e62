// An issue manager's chain over one object map, and panels on null
// connections subscribed to it: the manager's own work without a transport.
#pragma once

#include <memory>
#include <vector>

#include "NullConn.h"
#include "api/cpi/ObjMap.h"
#include "api/cpi/SysCPLIF.h"
#include "panellink/CpiSubscribeMsg.h"
#include "panellink/IssueMgr.h"

class MapChain : public CSysCPLIF {
public:
    explicit MapChain(const char* mutexName) { mMap.createMutex(mutexName); }
    using CSysCPLIF::getAppParamObject;
    CParam* getAppParamObject(unsigned short pid, unsigned long did, short cpid) override {
        return mMap.getAppParamObject(pid, did, cpid);
    }
    ObjMap mMap;
};

// Subscribes panels (control points 10 on) to the parameter records in
// data, has the manager take them, and makes the first, forced issue.
inline std::vector<std::unique_ptr<NullConn>> subscribeNullPanels(CIssueMgr& mgr, int panels,
                                                                  unsigned char* data,
                                                                  long size) {
    std::vector<std::unique_ptr<NullConn>> conns;
    for (int c = 0; c < panels; ++c) {
        conns.push_back(std::make_unique<NullConn>());
        CpiSubscribeMsg sub;
        sub.setServiceID(kCplParamService);
        sub.setRqstID(1);
        sub.setServiceFlag(2);
        sub.setControlPointID(static_cast<short>(10 + c));
        sub.setServiceData(data, size);
        mgr.enterSubscription(conns.back().get(), sub);
    }
    while (mgr.getQueuedCount() > 0)
        mgr.handleQueuedSubscriptions();
    mgr.generateIssues();
    return conns;
}
