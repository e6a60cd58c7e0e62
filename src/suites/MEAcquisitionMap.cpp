#include "suites/MEAcquisitionMap.h"

#include <cstdio>
#include <string>

#include "api/cpi/ObjMap.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "core/ServiceRegistry.h"
#include "ids/PIDType.h"
#include "runtime/ConsolePage.h"
#include "runtime/ReportLine.h"
#include "runtime/menutree.h"
#include "suites/AcquisitionManager.h"
#include "suites/SuiteResourcesIF.h"

CMEAcquisitionMap* CMEAcquisitionMap::mpInstance = nullptr;

namespace {

CDeviceID mapDevice() {
    return CPhysicalME::logicalMEDevice(static_cast<eLogicalMEId>(255));
}

CDeviceID slotDevice(int slot) {
    return CDeviceID(static_cast<ePhysicalMEId>(slot));
}

ePhysicalMEId slotOf(const CDeviceID& physical) {
    if (physical.decodeType() != kDIDPhysicalME)
        return kMESlotNone;
    ePhysicalMEId slot = kMESlotNone;
    physical.decode(slot);
    return slot;
}

}  // namespace

CMEAcquisitionMap* CMEAcquisitionMap::createInstance(ObjMap* map) {
    if (mpInstance == nullptr)
        mpInstance = new CMEAcquisitionMap(map);
    return mpInstance;
}

void CMEAcquisitionMap::destroyInstance() {
    delete mpInstance;
    mpInstance = nullptr;
}

CMEAcquisitionMap::CMEAcquisitionMap(ObjMap* map)
    : CAcquisitionMap(mapDevice(), map, kDIDPhysicalME, "MEAcquisitions", CDeviceID(0ul),
                      CDeviceID(0ul), CDeviceID(0ul), CDeviceID(0ul)),
      mpSlots{} {
    for (int slot = 0; slot < CPhysicalME::kNumSlots; ++slot) {
        const auto id = static_cast<ePhysicalMEId>(slot);
        mpSlots[slot] = new CPhysicalME(slotDevice(slot), id, map,
                                        CPhysicalME::getPhysicalMEIdStr(id), kAcqListSelector1);
        addAcquisitionElement(mpSlots[slot], true);
    }
    if (map)
        map->registerMailBoxAppRef(getDevice().getID(), this);
}

CMEAcquisitionMap::~CMEAcquisitionMap() {
    if (ObjMap* map = getObjMapPtr())
        map->unregisterMailBoxAppRef(getDevice().getID());
    for (CPhysicalME*& slot : mpSlots) {
        removeAcquisitionElement(slot);
        delete slot;
        slot = nullptr;
    }
}

CPhysicalME* CMEAcquisitionMap::getPhysicalME(ePhysicalMEId slot) const {
    return CPhysicalME::isSlot(slot) ? mpSlots[slot] : nullptr;
}

bool CMEAcquisitionMap::getAcquiredLogicalMEID(ePhysicalMEId slot, eLogicalMEId& logical,
                                               SuiteIDType& suite) {
    const CPhysicalME* me = getPhysicalME(slot);
    if (me == nullptr || !me->isAcquired())
        return false;
    logical = CPhysicalME::logicalMEOf(CDeviceID(me->getLogicalDID()));
    suite = me->getAssignedSuiteId();
    return true;
}

void CMEAcquisitionMap::acquireDefaultLogicalMEs() {
    for (int slot = 0; slot < CPhysicalME::kNumSlots; ++slot) {
        const auto id = static_cast<ePhysicalMEId>(slot);
        const SuiteIDType suite = CPhysicalME::defaultSuiteMapping(id);
        const eLogicalMEId logical = CPhysicalME::defaultMEAcquisitionMapping(id);
        if (mpSlots[slot] == nullptr || logical == kLogicalMENone || suite == kSystemSuite)
            continue;
        acquireResource(CPhysicalME::logicalMEDevice(logical), suite, slotDevice(slot));
    }
}

bool CMEAcquisitionMap::isOkToAcquire(const CDeviceID& logical, const CDeviceID& physical,
                                      SuiteIDType suite) {
    if (CPhysicalME::logicalMEOf(logical) != kLogicalMEeDPM)
        return true;
    if (slotOf(physical) == kPhysicalMEId_ME91)
        return false;
    const CSuiteResourcesIF* mgr = CServiceRegistry::instance().find<CSuiteResourcesIF>();
    return mgr != nullptr && mgr->canEDPMbeAcquired(suite);
}

unsigned long CMEAcquisitionMap::getFirstUnassignedLogicalDeviceID(eAcqisitionListSelector selector,
                                                                   SuiteIDType suite) {
    if (selector != kAcqListSelector1)
        return kNoDevice;
    for (int slot = 0; slot < CPhysicalME::kNumSlots; ++slot) {
        const eLogicalMEId logical =
            CPhysicalME::defaultMEAcquisitionMapping(static_cast<ePhysicalMEId>(slot));
        if (logical == kLogicalMENone)
            continue;
        const unsigned long device = CPhysicalME::logicalMEDevice(logical).getID();
        bool held = false;
        for (const CPhysicalME* me : mpSlots)
            held = held || (me && me->isAcquiredBySuiteAndLogicalDID(suite, device));
        if (!held)
            return device;
    }
    return kNoDevice;
}

void CMEAcquisitionMap::sendEDPMAcquired(SuiteIDType suite, bool acquired) {
    if (suite != kSuite1 && suite != kSuite2)
        return;
    CFrameMsg msg;
    msg.setOpAction(static_cast<short>(suite == kSuite1 ? kPIDLogicalEDPMAcquiredSuite1
                                                        : kPIDLogicalEDPMAcquiredSuite2));
    msg.setControlPointID(1);
    msg.setTargetDID(
        CDeviceID(static_cast<eSystemComponents>(1), kSuite1, static_cast<eCopySwapObjID>(0)));
    msg.setParamVal1(acquired);
    if (CAgent* agent = CAgent::getInstance())
        agent->deliver(msg);
}

void CMEAcquisitionMap::notifyPhysicalAcquired(const CDeviceID& logical, SuiteIDType suite,
                                               unsigned long physical, CAcquisitionState* state) {
    if (CPhysicalME::logicalMEOf(logical) == kLogicalMEeDPM)
        sendEDPMAcquired(suite, state && state->isAcquired());
    CFrameMsg msg;
    msg.setOperationType(kIOCOpTypePhysicalAcquired);
    msg.setTargetDID(logical);
    msg.setSenderDID(getDevice());
    msg.setParamVal1(static_cast<short>(slotOf(CDeviceID(physical))));
    msg.setVoidPtr(state);
    if (!deliverToLogical(msg, suite))
        reportLine(kReportError,
                   "ERROR: assigned logDID failed to deliver in "
                   "CAcquisitionMap::notifyPhysicalAcquired()\n");
}

void CMEAcquisitionMap::notifyPhysicalReleased(const CDeviceID& logical, SuiteIDType suite) {
    if (CPhysicalME::logicalMEOf(logical) == kLogicalMEeDPM)
        sendEDPMAcquired(suite, false);
    CAcquisitionMap::notifyPhysicalReleased(logical, suite);
}

eIOCReturnType CMEAcquisitionMap::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() == kIOCOpTypeIOCReadySet)
        return kIOCFail;
    return processCommonMsgs(msg);
}

// ---- the console menu

namespace {

// The logical M/Es the slot menu offers, by key.
const eLogicalMEId kTestMEs[] = {kLogicalMEPGM, kLogicalME1, kLogicalME2,
                                 kLogicalME3,   kLogicalME4, kLogicalMEeDPM};

}  // namespace

void CMEAcquisitionMap::testSlot(CMenuCallbacks* menu, ePhysicalMEId slot, SuiteIDType suite) {
    menu->writeString(
        " Select an Logical ME:\n [0] PGM Acquire      [1] ME1 Acquire      [2] ME2 Acquire\n"
        " [3] ME3 Acquire      [4] ME4 Acquire      [5] EDPM Acquire\n [ R] Release Current\n");
    const std::string reply = console::reply(menu, "Select", 8, "X");
    const int key = reply.empty() ? -1 : reply[0] - '0';
    CAcquisitionManager* mgr = CAcquisitionManager::getInstance();
    // An acquisition reaches every part of the M/E: like the panels' ones it
    // waits until no field step runs on them.
    if (mgr && !mgr->getResourceMutex(CAcquisitionManager::kResourceMutexWaitMs)) {
        reportLine(kReportError, "ERROR: CMEAcquisitionMap::testSlot() resource mutex timeout\n");
        return;
    }
    const CDeviceID physical(slotDevice(slot));
    if (key >= 0 && key <= 5 && reply.size() == 1) {
        const CDeviceID logical = CPhysicalME::logicalMEDevice(kTestMEs[key]);
        if (mgr)
            mgr->acquireResource(logical, suite, physical);
        else
            acquireResource(logical, suite, physical);
    } else if (const CPhysicalME* me = getPhysicalME(slot);
               me != nullptr && me->getAssignedSuiteId() == suite) {
        const CDeviceID logical(me->getLogicalDID());
        if (mgr)
            mgr->releaseResource(logical, suite);
        else
            releaseResource(logical, suite, physical);
    }
    if (mgr)
        mgr->releaseResourceMutex();
}

bool CMEAcquisitionMap::featureTests(CMenuCallbacks* menu) {
    if (menu == nullptr)
        return false;
    SuiteIDType suite = kSuite1;
    for (;;) {
        std::string text =
            "\nSelect Test, Suite" + std::string(suite == kSuite1 ? "1:" : "2:") + "\n";
        for (int slot = 0; slot < CPhysicalME::kNumSlots; ++slot) {
            const CPhysicalME* me = mpSlots[slot];
            char line[96];
            std::snprintf(line, sizeof line, " [%d] %s%s", slot + 1,
                          CPhysicalME::getPhysicalMEIdStr(static_cast<ePhysicalMEId>(slot)),
                          me && me->isHardwarePresent() ? " Pres   " : " NotPres ");
            text += line;
            SuiteIDType holder = kSystemSuite;
            if (me && me->getLogicalMEId(holder) != kLogicalMENone) {
                std::snprintf(line, sizeof line, "%s Suite%d",
                              CDeviceID::longName(me->getLogicalMEId(holder), false).c_str(),
                              static_cast<int>(holder) + 1);
                text += line;
            }
            text += "\n";
        }
        text += " [A] Toggle Suite: [B] Show Acquisitions  [C] Show Acquired ME List\n [X] Exit\n";
        menu->writeString(text.c_str());
        const std::string reply = console::reply(menu, "Select", 8, "X");
        const char key = reply.empty() ? ' ' : reply[0];
        if (key >= '1' && key <= '9') {
            testSlot(menu, static_cast<ePhysicalMEId>(key - '1'), suite);
        } else if (key == 'A' || key == 'a') {
            suite = suite == kSuite1 ? kSuite2 : kSuite1;
        } else if (key == 'B' || key == 'b') {
            showAcquisitions();
        } else if (key == 'C' || key == 'c') {
            if (CSuiteResourcesIF* mgr = CServiceRegistry::instance().find<CSuiteResourcesIF>())
                mgr->showAcquiredMEList(suite);
            console::reply(menu, "\n<Press Any Key to Cont.", 8, "X");
        } else if (key == 'X' || key == 'x') {
            return true;
        }
    }
}
