/*
 * Builds the states of the frame's GPI relays, enters them in an acquisition map with their
 * default owners, and answers which relay a suite's logical output drives. The manager owns both
 * the states and the map, which holds plain pointers to them. Lookups go through the states, so
 * they follow the present assignment rather than the default one. The console functions reach the
 * manager through spInstance and do nothing when there is none.
 */
#include "extctl/GpiOutputManager.h"

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "ids/PIDType.h"

CGpiOutputManager* CGpiOutputManager::spInstance = nullptr;

CGpiOutputAcquisitionMap::CGpiOutputAcquisitionMap(ObjMap* map)
    : CAcquisitionMap(CDeviceID(static_cast<eGpiOutputDeviceType>(3), static_cast<eGPIOutType>(0)),
                      map, static_cast<EncodingType>(kEncodingType), "GpiOutAcquisitions",
                      CDeviceID(0ul), CDeviceID(0ul), CDeviceID(0ul), CDeviceID(0ul)) {}

void CGpiOutputAcquisitionMap::announceAcquisitions() {
    // Repeats the acquired notice for relays that are held at this moment; empty entries and free
    // relays are skipped.
    for (const auto& [physical, state] : getStates())
        if (state && state->isAcquired())
            notifyPhysicalAcquired(CDeviceID(state->getLogicalDID()), state->getAssignedSuiteId(),
                                   physical, state);
}

eIOCReturnType CGpiOutputAcquisitionMap::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() == kIOCOpTypeIOCReadySet)
        return kIOCFail;
    return processCommonMsgs(msg);
}

CDeviceID CGpiOutputManager::physicalID(int physical) {
    return CDeviceID(static_cast<eGpiOutputDeviceType>(4), static_cast<eGPIOutType>(physical));
}

// The ID carries no suite, so logical output 3 of both suites has the same one and lookups must
// give the suite too.
CDeviceID CGpiOutputManager::logicalID(int logical) {
    return CDeviceID(static_cast<eGPIOutType>(logical), static_cast<eEMemLevel>(0));
}

CGpiOutputManager::CGpiOutputManager(ObjMap* map)
    : CFeatureBase(CDeviceID(static_cast<eGpiOutputDeviceType>(6), static_cast<eGPIOutType>(0))),
      mpMap(map),
      mPhysicalCount(kPIDGpiOutPhysicalCount, kCPLReadOnly, kNumPhysical, 0, 65535, ""),
      mpAcquisitions(std::make_unique<CGpiOutputAcquisitionMap>(map)) {
    mClassName = "CGpiOutputManager";
    for (int p = 0; p < kNumPhysical; ++p) {
        // Relay 35 falls past the first 32, so it goes to kSuite2 as logical output 35 - 32 = 3.
        const bool first = p < kSuite1Outputs;
        mpOutputs[p] = std::make_unique<CAcquisitionState>(
            physicalID(p), map, "GpiPhysOutput", kAcqListSelector1, first ? kSuite1 : kSuite2,
            logicalID(first ? p : p - kSuite1Outputs).getID());
        mpAcquisitions->addAcquisitionElement(mpOutputs[p].get(), true);
    }
    if (mpMap) {
        mpMap->registerParamRef(getDevice(), &mPhysicalCount, this);
        mpMap->registerMailBoxAppRef(getDevice().getID(), this);
    }
    spInstance = this;
}

CGpiOutputManager::~CGpiOutputManager() {
    // A manager created later may have taken the pointer over; it is cleared only if it still
    // names this one.
    if (spInstance == this)
        spInstance = nullptr;
    if (mpMap) {
        mpMap->unregisterMailBoxAppRef(getDevice().getID());
        mpMap->unregisterAppObjRef(kPIDGpiOutPhysicalCount, getDevice());
    }
    // The outputs are declared after the map and so die before it; removing them first keeps the
    // map from holding pointers to destroyed states.
    for (auto& output : mpOutputs)
        mpAcquisitions->removeAcquisitionElement(output.get());
}

eIOCReturnType CGpiOutputManager::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() == kIOCOpTypeIOCReadySet)
        return kIOCSuccess;
    return processCommonMsgs(msg);
}

// With the default assignment, kSuite2 and logical output 3 give relay 35.
int CGpiOutputManager::physicalFor(SuiteIDType suite, int logical) const {
    const unsigned long wanted = logicalID(logical).getID();
    for (int p = 0; p < kNumPhysical; ++p)
        if (mpOutputs[p]->isAcquiredBySuiteAndLogicalDID(suite, wanted))
            return p;
    return -1;
}

extern "C" void showGpiOutAcquisitions() {
    if (CGpiOutputManager* manager = CGpiOutputManager::instance())
        manager->showAcquisitions();
}

extern "C" void showGpiOutAcquisitionList(int list) {
    if (CGpiOutputManager* manager = CGpiOutputManager::instance())
        manager->showAcquisitionList(static_cast<unsigned short>(list));
}
