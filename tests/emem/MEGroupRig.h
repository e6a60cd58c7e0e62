// The local E-MEMs of M/E 1 and the external DPM over the real levels of a
// suite's master E-MEM, and the panel events a panel sends them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "MasterRig.h"
#include "core/FrameMsg.h"
#include "emem/MEGroup.h"
#include "features/me/FrFeatureME.h"
#include "panellink/CpiEventData.h"
#include "suites/PhysicalME.h"

namespace megroup_rig {

using namespace master_rig;

class MEGroupTest : public MasterRig {
protected:
    MEGroupTest()
        : MasterRig(kPortalRegistryFirst),
          mME(CPhysicalME::logicalMEDevice(kLogicalME1), kSuite, &mMap, kLogicalME1),
          mEDPM(CPhysicalME::logicalMEDevice(kLogicalMEeDPM), kSuite, &mMap, kLogicalMEeDPM) {
        // The field task clears it once the registers are loaded.
        mMaster.diskLoadParam() = 0;
    }

    CMEGroup& group() { return *mME.hcGetMEPortal(); }
    CMEGroup& edpm() { return *mEDPM.hcGetMEPortal(); }

    // The frame is ready: the M/E's local E-MEM joins the master's
    // sub-portals.
    void iocReady(CFrFeatureME& me) {
        CFrameMsg msg;
        msg.setOperationType(kIOCOpTypeIOCReadySet);
        me.processMsg(msg);
    }

    // An event on the M/E's device, delivered through the M/E feature.
    short send(CFrFeatureME& me, int eid, const Bytes& data) {
        CpiEventData event(static_cast<unsigned short>(eid), me.getDevice().getID());
        event.setExtraData(data.empty() ? nullptr : data.data(), data.size());
        me.enjoyEvent(event);
        return me.hcGetMEPortal()->getCmdStatus(0);
    }
    // Register in the first byte; the last byte delegates (0 Pri, 1 Sec,
    // 2 both).
    short learn(CFrFeatureME& me, uint32_t reg, unsigned char delegation) {
        return send(me, 64, {static_cast<unsigned char>(reg), 0x00, delegation});
    }
    // The recall's last byte is the register's high byte: delegated to Pri.
    short recall(CFrFeatureME& me, uint32_t reg) {
        return send(me, 65, {0x00, 0x01, 0x02, 0x03, static_cast<unsigned char>(reg), 0x00});
    }
    // Unlike the master rig's, the level is not enabled in the master: the
    // local E-MEMs' enables decide.
    void useLevel(int l, LevelFeature& f) {
        f.mSublevel.join(level(l));
        level(l).getParams().mEMemDiskLoad = 0;
    }
    bool enabled(CMEGroup& g, int l) { return g.getEnables().isEnabled(L(l)); }
    // A feature whose sublevel joins a level; it lives until the field has
    // stopped, so the field never walks a sublevel that is gone.
    LevelFeature& feature(eEMemSublevelType type, unsigned short id,
                          CDeviceID did = CDeviceID(0x34000105u)) {
        mFeatures.emplace_back(new LevelFeature(type, id, did));
        return *mFeatures.back();
    }

    CFrFeatureME mME;
    CFrFeatureME mEDPM;
    std::vector<std::unique_ptr<LevelFeature> > mFeatures;
};

}  // namespace megroup_rig
