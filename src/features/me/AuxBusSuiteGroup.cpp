/*
 * Owns the aux buses of one suite and passes field ticks, file operations and messages on to them.
 * Each field tick moves a round-robin index by one bus and may skip that bus's update when no
 * store has happened since its last one. The dirty state joins the group's own flag with a bit in
 * each bus, and reading it clears both. Saves, loads and the dirty test arrive through processMsg.
 */
#include "features/me/AuxBusSuiteGroup.h"

#include <string>

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "features/me/FrFeatureAuxVVKBus.h"
#include "fileops/xml/XmlNode.h"
#include "ids/SuiteID.h"

CAuxBusSuiteGroup::CAuxBusSuiteGroup(CDeviceID did, SuiteIDType suite, ObjMap* map)
    : CFeature(did, suite, "AuxBusSuiteGroup", "", kSurfaceA),
      mpBus{},
      mNVDirty(false),
      mNextBus(0) {
    mClassName = "CAuxBusSuiteGroup";
    // The index becomes the bus's ID, always at level 0. The group owns these objects and deletes
    // them in its destructor.
    for (int i = 0; i < kNumAuxBuses; ++i)
        mpBus[i] = new CFrFeatureAuxVVKBus(
            CDeviceID(static_cast<AuxVideoVideoKeyBusIDType>(i), static_cast<eEMemLevel>(0)), map,
            suite, true);
    if (map)
        map->registerMailBoxAppRef(did.getID(), this);
}

CAuxBusSuiteGroup::~CAuxBusSuiteGroup() {
    for (CFrFeatureAuxVVKBus*& bus : mpBus) {
        delete bus;
        bus = nullptr;
    }
}

void CAuxBusSuiteGroup::AuxBusFieldCalc(uint64_t storeFields) {
    if (mNextBus >= kNumAuxBuses)
        mNextBus = 0;
    // The turn advances even when the update is skipped, so each bus keeps its place in the cycle.
    const int bus = mNextBus++;
    // If bus 5 was updated at count 7 and the count is still 7 on its next turn, it is skipped; at
    // 8 it is updated. Zero means no count and always updates, as does a bus's first nonzero
    // count, because the seen counts start at zero.
    if (storeFields != 0 && mStoreFieldsSeen[bus] == storeFields) {
        ++mFieldCalcsLeftOut;
        return;
    }
    mStoreFieldsSeen[bus] = storeFields;
    mpBus[bus]->update();
}

bool CAuxBusSuiteGroup::isSrcMemAuxBusDirty() {
    bool dirty = mNVDirty;
    mNVDirty = false;
    // The bus call stands left of || so that each bit is reset even once dirty is true.
    for (CFrFeatureAuxVVKBus* bus : mpBus)
        dirty = bus->testAndResetDirtyBit() || dirty;
    return dirty;
}

void CAuxBusSuiteGroup::setIOCReady() {
    for (CFrFeatureAuxVVKBus* bus : mpBus) {
        // A fresh message for each bus keeps anything one bus writes into it from reaching the
        // next.
        CFrameMsg msg;
        msg.setOperationType(kIOCOpTypeIOCReadySet);
        msg.setParamVal1(true);
        msg.setParamVal2(static_cast<short>(getFeatureSuiteID()));
        msg.setParamVal3(0l);
        bus->processMsg(msg);
    }
}

void CAuxBusSuiteGroup::doSave(XMLNode& node) {
    for (int i = 0; i < kNumAuxBuses; ++i) {
        // The tag is the bus index, "0" to "95". doLoad sets the same tags, which is how saved
        // entries find their bus again.
        mpBus[i]->getFeatureFileOps().setTag(std::to_string(i));
        node << *mpBus[i];
    }
}

void CAuxBusSuiteGroup::doLoad(XMLNode& node) {
    for (int i = 0; i < kNumAuxBuses; ++i) {
        mpBus[i]->getFeatureFileOps().setTag(std::to_string(i));
        node >> *mpBus[i];
    }
}

eIOCReturnType CAuxBusSuiteGroup::processMsg(CFrameMsg& msg) {
    XMLNode* node = msg.getXmlNode();
    switch (msg.getOperationType()) {
        case kIOCOpTypeRegisterSelf:
            return registerSelf(msg);
        case kIOCOpTypeOpActionCustom:
            if (msg.getOpAction() != kActionTestNVDirty)
                return kIOCFail;
            msg.setParamVal1(isSrcMemAuxBusDirty());
            return kIOCSuccess;
        case kIOCOpTypeNVSave:
        case kIOCOpTypeUserSave:
        case kIOCOpTypeNVLoad:
        case kIOCOpTypeUserLoad: {
            const eIOCOpType op = msg.getOperationType();
            const bool save = op == kIOCOpTypeNVSave || op == kIOCOpTypeUserSave;
            // A message without a document has nothing to write or read.
            if (node == nullptr || node->isEmpty()) {
                // The message counts as handled, so the return is success; the failure shows only
                // in the operation flag.
                msg.setOperationSuccess(false);
                return kIOCSuccess;
            }
            if (save)
                doSave(*node);
            else
                doLoad(*node);
            msg.setOperationSuccess(true);
            // A non-volatile save leaves nothing pending, so the flag and the bus bits are
            // cleared. A user load brings in values the non-volatile store does not hold yet, so
            // it marks the group dirty.
            if (op == kIOCOpTypeNVSave)
                markNVNotDirty();
            else if (op == kIOCOpTypeUserLoad)
                markNVDirty();
            return kIOCSuccess;
        }
        case kIOCOpSourceMemOnOff: {
            bool on = false;
            msg.getParamVal1(on);
            return kIOCSuccess;
        }
        default:
            return processCommonMsgs(msg);
    }
}
