/*
 * Creates one set of maps for each panel, owns them for its own lifetime and delivers a pointer to
 * each set through the system agent. The constructor also registers the pool as a mailbox with the
 * object map, and the destructor takes that registration back before the map sets are destroyed.
 */
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/RemAuxMappingPool.h"

#include <new>

#include "api/cpi/ObjMap.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "ids/SuiteID.h"
#include "runtime/ReportLine.h"

CRemAuxMappingPool::CRemAuxMappingPool(CDeviceID did, ObjMap* map)
    : CFeatureBase(did, kSystemSuite, kSurfaceA), mpMap(map), mConnects(0) {
    for (unsigned short p = 0; p < kNumPanels; ++p) {
        mpMaps[p].reset(new (std::nothrow)
                            CRemAuxMaps(CDeviceID(static_cast<eRemAuxPanelDevice>(p)), map));
        // A failed nothrow allocation leaves a null slot, which getMaps then returns for that
        // panel.
        if (!mpMaps[p])
            reportLine(kReportError, "Error: new failed on CRemAuxMappingPool::mpButtMaps[ %u]\n",
                       static_cast<unsigned>(p));
    }
    if (mpMap)
        mpMap->registerMailBoxAppRef(did.getID(), this);
}

CRemAuxMappingPool::~CRemAuxMappingPool() {
    if (mpMap)
        mpMap->unregisterMailBoxAppRef(getDevice().getID());
}

CRemAuxMaps* CRemAuxMappingPool::getMaps(unsigned short panel) const {
    return panel < kNumPanels ? mpMaps[panel].get() : nullptr;
}

void CRemAuxMappingPool::connectMaps() {
    ++mConnects;
    CAgent* agent = getSysAgentPtr();
    if (agent == nullptr)
        return;
    CFrameMsg msg;
    msg.setOpAction(0);
    msg.setTargetWBDIDexplicit(true);
    for (unsigned short p = 0; p < kNumPanels; ++p) {
        // Only the raw pointer travels: the pool keeps ownership, so a receiver must not free it
        // or use it after the pool is gone.
        msg.setVoidPtr(mpMaps[p].get());
        msg.setTargetDID(CDeviceID(static_cast<eExternalDeviceType>(7), CInstanceID(p)));
        if (agent->deliver(msg) != kIOCSuccess)
            reportLine(kReportError, "CRemAuxMappingPool::connectMaps() failed to deliver msg.\n");
    }
}
