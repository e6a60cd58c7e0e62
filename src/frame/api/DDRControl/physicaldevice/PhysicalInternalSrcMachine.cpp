/*
 * Connects a channel inside the frame to the machine framework and keeps the machine's
 * configuration informed about it. attach() makes the channel the front end and writes type,
 * protocol and alias name to the configuration; newSourceMachine() then ties the channel to the
 * holding logical machine, and releaseProtocol() unties it. The name is sent again on each
 * acquisition, because it comes from the alias table of the suite that holds the machine. The
 * configuration writes all go through one agent call and report their own failures.
 */
#include "frame/api/DDRControl/physicaldevice/PhysicalInternalSrcMachine.h"

#include "api/cpi/AppObj.h"
#include "config/SourceAliases.h"
#include "config/SrcMachineConfig.h"
#include "core/Agent.h"
#include "frame/api/DDRControl/logicaldevice/LogicalSrcMachine.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"
#include "runtime/ReportLine.h"
#include "suites/AcquisitionManager.h"

namespace {

constexpr const char* kFeatureName = "PhysicalSrcMachine";
// The system's own suite, where the machine configurations answer.
constexpr auto kConfigSuite = static_cast<SuiteIDType>(3);
constexpr int kExternalMachineKind = 8;

// Names the configuration of a machine by its number; the type, protocol and name sends all
// address it this way.
CDeviceID configDID(unsigned short machine) {
    return CDeviceID(static_cast<eExternalDeviceType>(kExternalMachineKind),
                     CInstanceID(machine));
}

}  // namespace

CPhysicalInternalSrcMachine::CPhysicalInternalSrcMachine(unsigned short machine, ObjMap* map)
    : CPhysicalSrcMachine(machine, map) {}

CPhysicalInternalSrcMachine::~CPhysicalInternalSrcMachine() {
    // The channel is not deleted, only told that its owner is gone, so it keeps no pointer to a
    // destroyed machine.
    if (CImageStoreEngineChannelIF* channel = mpChannel.exchange(nullptr))
        channel->setOwner(nullptr);
}

void CPhysicalInternalSrcMachine::engineChannelGone(const CImageStoreEngineChannelIF* engine) {
    CImageStoreEngineChannelIF* expected = const_cast<CImageStoreEngineChannelIF*>(engine);
    // A channel attached in the meantime differs from the one that went and stays in place.
    mpChannel.compare_exchange_strong(expected, nullptr);
}

bool CPhysicalInternalSrcMachine::acquireResource(const CDeviceID& logical, SuiteIDType suite) {
    const bool taken = CPhysicalSrcMachine::acquireResource(logical, suite);
    // Comes after the acquisition because configSuite() reads the suite that the acquisition
    // assigns. The name is sent even if the machine was not taken, and its result does not change
    // the answer.
    updateConfigName();
    return taken;
}

int CPhysicalInternalSrcMachine::attach(short machineControlType,
                                        CImageStoreEngineChannelIF* channel) {
    if (channel) {
        CImageStoreEngineChannelIF* old = mpChannel.exchange(channel);
        // Attaching the present channel again must not disown it, so only a different old channel
        // loses its owner.
        if (old && old != channel)
            old->setOwner(nullptr);
        channel->setOwner(this);
        channel->close();
        if (CAcquisitionManager* acquisitions = CAcquisitionManager::getInstance())
            acquisitions->setAcquirability(getDevice(), true);
    }
    // The chain stops at the first failed send. The failure shows only in the report line of that
    // send, since the answer is 0 either way.
    if (sendTypeToConfig(machineControlType) == kIOCSuccess &&
        sendProtocolTypeToConfig(machine_protocol::kImageStore) == kIOCSuccess)
        updateConfigName();
    return 0;
}

CSourceMachine* CPhysicalInternalSrcMachine::newSourceMachine() {
    // Cleared first, so that each early return leaves the machine unable to record. It is set
    // again only once a holder is attached to the channel.
    setRecordCapable(false);
    CImageStoreEngineChannelIF* channel = mpChannel.load();
    if (channel == nullptr || !isAcquired())
        return nullptr;
    const unsigned short machine =
        CLogicalSrcMachine::getMachineID(CDeviceID(getLogicalDID()));
    if (machine < 1 || machine > CSrcMachineConfig::kNumMachines)
        return nullptr;
    // The holder must also implement the image store channel interface. The cast gives null if it
    // does not or if there is no holder, and the channel's attachment then stays as it was.
    if (auto* holder = dynamic_cast<CImageStoreLogicalChannelIF*>(getHolder())) {
        channel->attach(holder);
        setRecordCapable(true);
    }
    return nullptr;
}

void CPhysicalInternalSrcMachine::releaseProtocol() {
    // The base version is not called: this class builds no protocol front end and binds no sink,
    // so there is nothing there to release.
    if (CImageStoreEngineChannelIF* channel = mpChannel.load())
        channel->attach(nullptr);
    setRecordCapable(false);
}

SuiteIDType CPhysicalInternalSrcMachine::configSuite() const {
    const SuiteIDType suite = getAssignedSuiteId();
    return isAcquiredSuite(suite) ? suite : kSuite1;
}

bool CPhysicalInternalSrcMachine::getConfigName(SuiteIDType suite, std::string& name) const {
    const CSourceAliases* aliases = CSourceAliases::getSourceAliasInstance(suite);
    // Without an alias table the caller's string is left untouched, which keeps a missing table
    // apart from an empty name.
    if (aliases == nullptr)
        return false;
    name = aliases->getSrcName(getInternalSrcID());
    return true;
}

int CPhysicalInternalSrcMachine::updateConfigName() {
    std::string name;
    if (!getConfigName(configSuite(), name))
        return kIOCSuccess;
    return sendNameToConfig(name);
}

int CPhysicalInternalSrcMachine::sendToConfig(CPISetData& data) {
    CAgent* agent = getSysAgentPtr();
    // A missing agent answers an error code, so the callers report it like a refused set.
    return agent ? agent->setParamValue(data, kConfigSuite, kSurfaceA) : kIOCTargetNotResolved;
}

int CPhysicalInternalSrcMachine::sendTypeToConfig(short type) {
    CPISetData data(kPIDMachineControl, configDID(getMachineID()).getID(), kCpl2Absolute, true);
    data.setVal(type);
    const int result = sendToConfig(data);
    if (result != kIOCSuccess)
        reportLine(kReportError, "ERROR %s:: failed to notify Src Machine type (%d) - \n",
                   kFeatureName, static_cast<int>(type));
    return result;
}

int CPhysicalInternalSrcMachine::sendProtocolTypeToConfig(short protocol) {
    CPISetData data(kPIDVtrIfProtocol, configDID(getMachineID()).getID(), kCpl2Absolute, true);
    data.setVal(protocol);
    const int result = sendToConfig(data);
    if (result != kIOCSuccess)
        reportLine(kReportError, "ERROR %s:: failed to notify protocol type (%d) - \n",
                   kFeatureName, static_cast<int>(protocol));
    return result;
}

int CPhysicalInternalSrcMachine::sendNameToConfig(const std::string& name) {
    CPISetData data(kPIDDeviceName, configDID(getMachineID()).getID(), kCpl2Absolute, true);
    data.setVal(name);
    const int result = sendToConfig(data);
    // The failure is reported and also returned, so updateConfigName() passes it on to its caller.
    if (result != kIOCSuccess)
        reportLine(kReportError,
                   "ERROR CFrFeatureSrcMachinePool:: failed to notify logicalInternalSrcMachine "
                   "(%s) - %u\n",
                   name.c_str(), static_cast<unsigned>(getMachineID()));
    return result;
}
