/*
 * Opens and names a suite's external machines and its clip store channels. The configured protocol
 * decides whether open() opens the physical machine and whether recording is allowed. Clip store
 * channels reuse that path and add their own numbering, fixed name and on-line report, which
 * follows the status held by the base machine.
 */
#include "frame/api/DDRControl/logicaldevice/LogicalExternalSrcMachine.h"

#include <cstdio>

#include "config/SrcMachineConfig.h"
#include "frame/api/DDRControl/physicaldevice/MachineManager.h"
#include "frame/api/DDRControl/physicaldevice/PhysicalSrcMachine.h"
#include "runtime/ReportLine.h"

namespace {

std::string externalClassName(const char* kind, unsigned short machine) {
    char text[48];
    std::snprintf(text, sizeof text, "%s_%02u", kind, static_cast<unsigned>(machine));
    return text;
}

}  // namespace

CLogicalExternalSrcMachine::CLogicalExternalSrcMachine(CDeviceID id, ObjMap* map, SuiteIDType suite,
                                                       eAcqisitionListSelector selector)
    : CLogicalSrcMachine(id, map, suite, selector) {
    // A derived constructor runs after this one, so CLogicalClipStoreChannel replaces this name
    // with its own.
    mClassName = externalClassName("CLogicalExternalSrcMachine", getMachineID());
}

int CLogicalExternalSrcMachine::open(bool openEthernet) {
    // The base is given false whatever the caller asked for; openEthernet matters only in the
    // kAmpEthernet case below.
    if (CLogicalSrcMachine::open(false) != 0)
        return -1;
    using namespace machine_protocol;
    const CSrcMachineConfig* config = getConfig();
    // Without a configuration the protocol becomes kSolvex, which has no case below, so the call
    // reports an error and returns -1.
    const short protocol = config ? config->getProtocol() : static_cast<short>(kSolvex);
    switch (protocol) {
        case kAmpSerial:
            setRecordCapable(true);
            getPhysicalMachine()->open();
            return 0;
        case kVdcpSerial:
        case kBvw:
        case kOdetics:
        case kVdcpEthernet:
            getPhysicalMachine()->open();
            return 0;
        case kAmpEthernet:
            setRecordCapable(true);
            // Returns 0 even when the open is left out, so success here does not mean that the
            // physical machine was opened.
            if (openEthernet)
                getPhysicalMachine()->open();
            return 0;
        default:
            reportLine(kReportError, "%s: %u Does not know which protocol is in use \n",
                       getClassName().c_str(), static_cast<unsigned>(getMachineID()));
            return -1;
    }
}

CLogicalClipStoreChannel::CLogicalClipStoreChannel(CDeviceID id, ObjMap* map, SuiteIDType suite,
                                                   eAcqisitionListSelector selector)
    : CLogicalExternalSrcMachine(id, map, suite, selector) {
    mClassName = externalClassName("CLogicalClipStoreChannel", getMachineID());
}

unsigned short CLogicalClipStoreChannel::getClipStoreChannel() const {
    const CPhysicalSrcMachine* physical = getPhysicalMachine();
    if (physical == nullptr || physical->getMachineID() < kFirstMachine)
        return 0;
    // Numbered from the physical machine, not the logical one: physical machine 31 gives 31 - 28 =
    // 3.
    return static_cast<unsigned short>(physical->getMachineID() - (kFirstMachine - 1));
}

void CLogicalClipStoreChannel::updateAvailStatus(unsigned short status) {
    CLogicalSrcMachine::updateAvailStatus(status);
    // The base takes the status first, and the report then uses getDeviceStatus() rather than the
    // argument. While detached, the channel number passed is 0.
    if (CMachineManager* manager = CMachineManager::instance())
        manager->setClipStoreChannelOnLineStatus(getClipStoreChannel(), getDeviceStatus() == 3);
}

void CLogicalClipStoreChannel::setName(const std::string& name) {
    if (name.empty()) {
        CLogicalSrcMachine::setName(name);
        return;
    }
    char text[8];
    // The caller's text is dropped and the number comes from the logical machine, so machine 30
    // shows "CS-2" even while detached.
    std::snprintf(text, sizeof text, "CS-%1u",
                  static_cast<unsigned>(getMachineID() - (kFirstMachine - 1)));
    CLogicalSrcMachine::setName(text);
}
