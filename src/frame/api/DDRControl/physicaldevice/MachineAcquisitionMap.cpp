/*
 * Connects the physical machines to the suites that acquire them. Requests arrive as messages at
 * the mailbox opened in the constructor; processMsg unpacks them and passes acquire and release on
 * to the base class. Once a machine is acquired, notifyPhysicalAcquired hands its configuration to
 * the logical machine that holds it. performDefaultAssignments makes that same notification itself
 * for each machine it resets to an acquired state. The map works on pointers to machines it does
 * not own, so they must be removed from it before they are destroyed.
 */
#include "frame/api/DDRControl/physicaldevice/MachineAcquisitionMap.h"

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "frame/api/DDRControl/logicaldevice/LogicalSrcMachine.h"
#include "config/SrcMachineConfig.h"
#include "frame/api/DDRControl/physicaldevice/PhysicalImageStoreMachine.h"
#include "panellink/ListItemsA.h"

namespace {

CDeviceID mapDID() {
    return CDeviceID(static_cast<eSrcMachineObjectType>(0), CInstanceID(0),
                     static_cast<eEMemLevel>(0));
}

constexpr short kActionAcquire = 12;
constexpr short kActionRelease = 13;
constexpr short kActionAttachInternal = 11;

}  // namespace

CMachineAcquisitionMap::CMachineAcquisitionMap(ObjMap* map)
    : CAcquisitionMap(mapDID(), map, kDIDMachine, "MachineAcquisitions", CDeviceID(0ul),
                      CDeviceID(0ul), CDeviceID(0ul), CDeviceID(0ul)) {
    // Both list item types are registered before the mailbox below opens the map to messages.
    registerListItemPrototype<CListItemSuiteAssign>();
    registerListItemPrototype<CListItemUInt32Pair>();
    if (map)
        map->registerMailBoxAppRef(getDevice().getID(), this);
}

// The mailbox holds a plain pointer to this map, so the entry has to go before the map does.
CMachineAcquisitionMap::~CMachineAcquisitionMap() {
    if (ObjMap* map = getObjMapPtr())
        map->unregisterMailBoxAppRef(getDevice().getID());
}

bool CMachineAcquisitionMap::addMachineElement(CPhysicalSrcMachine* machine) {
    return addAcquisitionElement(machine, true);
}

// The downcast relies on addMachineElement, which takes nothing but physical machines. A null from
// the lookup stays null through both casts.
CPhysicalSrcMachine* CMachineAcquisitionMap::getPhysicalObjectPtr(const CDeviceID& physical) const {
    return static_cast<CPhysicalSrcMachine*>(
        const_cast<CAcquisitionState*>(getResourceObjectPtr(physical)));
}

void CMachineAcquisitionMap::performDefaultAssignments() {
    for (const auto& [physical, state] : getStates()) {
        if (state == nullptr)
            continue;
        // The reset has to come first, because the information item, the suite and the logical ID
        // below must be those of the new assignment.
        state->setToDefault();
        updateAcquisitionInfoItem(*state);
        const SuiteIDType suite = state->getAssignedSuiteId();
        if (state->getLogicalDID() != kNoDevice && CAcquisitionState::isAcquiredSuite(suite))
            notifyPhysicalAcquired(CDeviceID(state->getLogicalDID()), suite, physical, state);
    }
    // The lists are forced out once, after the loop, so they carry the defaults of all the
    // machines and not a half-finished set.
    for (eAcqisitionListSelector selector :
         {kAcqListSelector1, kAcqListSelector2, kAcqListSelector3})
        forceIssueOfAcquisitionsList(selector);
}

void CMachineAcquisitionMap::notifyPhysicalAcquired(const CDeviceID& logical, SuiteIDType suite,
                                                    unsigned long physical,
                                                    CAcquisitionState* state) {
    // The base class goes first, and the holder is looked up only afterwards. A machine without a
    // configuration or a holder stops there, and no logical machine is updated.
    CAcquisitionMap::notifyPhysicalAcquired(logical, suite, physical, state);
    auto* machine = static_cast<CPhysicalSrcMachine*>(state);
    if (machine == nullptr || !machine->isAcquired() || !machine->isConfigured())
        return;
    if (CLogicalSrcMachine* holder = machine->getHolder())
        holder->update(const_cast<CSrcMachineConfig*>(machine->getConfig()), false);
}

eIOCReturnType CMachineAcquisitionMap::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() != kIOCOpTypeOpActionCustom)
        return processCommonMsgs(msg);
    unsigned short suite = 0;
    unsigned long logical = 0;
    unsigned long physical = 0;
    switch (msg.getOpAction()) {
        // Both actions carry the same three parameters in the same order: suite, logical device,
        // physical device.
        case kActionAcquire:
        case kActionRelease:
            msg.getParamVal1(suite);
            msg.getParamVal2(logical);
            msg.getParamVal3(physical);
            if (msg.getOpAction() == kActionAcquire)
                acquireResource(CDeviceID(logical), static_cast<SuiteIDType>(suite),
                                CDeviceID(physical));
            else
                releaseResource(CDeviceID(logical), static_cast<SuiteIDType>(suite),
                                CDeviceID(physical));
            // Success says that the message was taken; it does not report how the acquire or
            // release turned out.
            return kIOCSuccess;
        case kActionAttachInternal:
            return attachInternal(msg);
        default:
            return kIOCProcessMsgOpNotSupported;
    }
}

// An image store channel (type 5) becomes the front end of machine channel + 32.
eIOCReturnType CMachineAcquisitionMap::attachInternal(CFrameMsg& msg) {
    short type = 0;
    unsigned long channel = 0;
    msg.getParamVal2(type);
    msg.getParamVal3(channel);
    // Channel 1 gives machine 33 and channel 10 gives 42, the last. Channel 0 gives 32 and channel
    // 11 gives 43, and both are refused below, before the number is narrowed to 16 bits.
    const unsigned long machine = channel + (CSrcMachineConfig::kFirstImageStore - 1ul);
    if (type != CPhysicalInternalSrcMachine::kTypeImageStoreOutput ||
        machine < CSrcMachineConfig::kFirstImageStore || machine > CSrcMachineConfig::kNumMachines)
        return kIOCFail;
    // The dynamic cast yields null both for a machine that is not in the map and for one that is
    // no image store machine, so one test covers both.
    auto* physical = dynamic_cast<CPhysicalImageStoreMachine*>(getPhysicalObjectPtr(
        CPhysicalSrcMachine::physicalDID(static_cast<unsigned short>(machine))));
    if (physical == nullptr)
        return kIOCFail;
    // The engine travels as an untyped pointer, so the sender must have stored exactly a
    // CImageStoreEngineChannelIF pointer; the cast cannot check it.
    auto* engine = static_cast<CImageStoreEngineChannelIF*>(msg.getVoidPtr());
    return physical->attach(type, engine) == 0 ? kIOCSuccess : kIOCFail;
}
