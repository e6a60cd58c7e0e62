#include "config/PeripheralSetup.h"

#include <algorithm>

#include "api/cpi/ParamXml.h"
#include "core/Agent.h"
#include "fileops/xml/FileOpsFlags.h"
#include "fileops/xml/FileOpsSystemInfo.h"
#include "fileops/xml/XmlNode.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "runtime/ConsolePage.h"
#include "runtime/ReportLine.h"
#include "runtime/menutree.h"

namespace {

CDeviceID externalDevice(int kind, unsigned short instance) {
    return CDeviceID(static_cast<eExternalDeviceType>(kind), CInstanceID(instance));
}

constexpr int kKindDve = 1;
constexpr int kKindEditor = 2;
constexpr int kKindMidi = 4;
constexpr int kKindRemAux = 7;
constexpr int kKindMachine = 8;
// The local control points of the first and the second suite.
constexpr short kSuite1LocalControlPoint = 2;
constexpr short kSuite2LocalControlPoint = 4;

template <class T>
void saveSection(XMLNode& node, T& feature) {
    node << static_cast<CFileOpsSaveLoadXmlIF&>(feature);
}
template <class T>
void loadSection(XMLNode& node, T& feature) {
    node >> static_cast<CFileOpsSaveLoadXmlIF&>(feature);
}

bool hasChild(XMLNode& node, const char* name) {
    XMLNode child(node);
    return node.getDoc().getChildNode(node, child, name);
}

using console::say;

}  // namespace

CPeripheralSetup::CPeripheralSetup(CDeviceID did, CFileOpsFlags& flags, ObjMap* map,
                                   unsigned short clipStoreInputs)
    : CFeature(did, "PeriSetup", "1"),
      mFlags(flags),
      mClipStoreInputs(clipStoreInputs),
      mRouter(CDeviceID(), map),
      mClipStore(did, map),
      mServerControlEnable(kPIDServerControlEnable, false, ""),
      mNumImageStoreInputs(kPIDNumImageStoreInputs, kCPLReadOnly, 10, 1, 11, ""),
      mNumImageStoreOutputs(kPIDNumImageStoreOutputs, kCPLReadOnly, 10, 0, 11, ""),
      mNumImageStoreAuxVVKBuses(kPIDNumImageStoreAuxVVKBuses, kCPLReadOnly, 2, 0, 3, ""),
      mRegs(map, this) {
    mClassName = "CPeripheralSetup";
    CClipStoreSrcMachineConfig::setInstalledChannels(mClipStoreInputs);
    for (unsigned short i = 0; i < kNumEditors; ++i) {
        mpEditors[i] = std::make_unique<CEditorDevice>(externalDevice(kKindEditor, i), map);
        mpEditors[i]->getFeatureFileOps().setTag(std::to_string(i));
    }
    for (unsigned short i = 0; i < kNumMidi; ++i) {
        mpMidi[i] = std::make_unique<CMidiDevice>(externalDevice(kKindMidi, i), map);
        mpMidi[i]->getFeatureFileOps().setTag(std::to_string(i));
    }
    for (unsigned short i = 0; i < kNumRemAux; ++i) {
        mpRemAux[i] =
            std::make_unique<CRemAuxDevice>(externalDevice(kKindRemAux, i), map, this, i, mFlags);
        mpRemAux[i]->getFeatureFileOps().setTag(std::to_string(i));
    }
    for (unsigned short n = 1; n <= kNumMachines; ++n) {
        const CDeviceID machine = externalDevice(kKindMachine, n);
        if (n >= CSrcMachineConfig::kFirstClipStore && n < CSrcMachineConfig::kFirstImageStore) {
            auto clip = std::make_unique<CClipStoreSrcMachineConfig>(machine, map);
            mClipStore.setChannelConfig(clip->getClipStoreChannelConfig(),
                                        static_cast<unsigned short>(n - 28));
            mpMachines[n - 1] = std::move(clip);
        } else {
            mpMachines[n - 1] = std::make_unique<CSrcMachineConfig>(machine, map);
        }
        mpMachines[n - 1]->getFeatureFileOps().setTag(std::to_string(n));
    }
    for (unsigned short i = 0; i < kNumDves; ++i) {
        mpDves[i] = std::make_unique<CDveDevice>(externalDevice(kKindDve, i), map);
        mpDves[i]->getFeatureFileOps().setTag(std::to_string(i));
    }
    mRegs.events(did);
    mRegs.feature(did, mServerControlEnable);
    mRegs.direct(did, mNumImageStoreInputs);
    mRegs.direct(did, mNumImageStoreOutputs);
    mRegs.direct(did, mNumImageStoreAuxVVKBuses);
}

CPeripheralSetup::~CPeripheralSetup() = default;

CSrcMachineConfig* CPeripheralSetup::getSrcMachine(unsigned short n) const {
    return n >= 1 && n <= kNumMachines ? mpMachines[n - 1].get() : nullptr;
}

CRemAuxDevice* CPeripheralSetup::getRemAuxDeviceByIndex(unsigned short i) const {
    return i < kNumRemAux ? mpRemAux[i].get() : nullptr;
}

CRemAuxDevice* CPeripheralSetup::getRemAuxDeviceByAddress(unsigned short address) const {
    for (const auto& device : mpRemAux)
        if (device->isConfigured() && device->getIFType() == 0 &&
            device->getAddress() == static_cast<short>(address))
            return device.get();
    return nullptr;
}

CRemAuxDevice* CPeripheralSetup::getRemAuxDeviceByIPAddress(const std::string& ip) const {
    for (const auto& device : mpRemAux)
        if (device->isConfigured() && device->getIFType() == 1 && device->getIPAddress() == ip)
            return device.get();
    return nullptr;
}

CDveDevice* CPeripheralSetup::getDve(unsigned short i) const {
    return i < kNumDves ? mpDves[i].get() : nullptr;
}

CEditorDevice* CPeripheralSetup::getEditor(unsigned short i) const {
    return i < kNumEditors ? mpEditors[i].get() : nullptr;
}

CMidiDevice* CPeripheralSetup::getMidi(unsigned short i) const {
    return i < kNumMidi ? mpMidi[i].get() : nullptr;
}

// ---- clip store services

unsigned short CPeripheralSetup::installedLastMachine() const {
    return static_cast<unsigned short>(std::min<int>(kNumExternalMachines + mClipStoreInputs,
                                                     CSrcMachineConfig::kFirstImageStore - 1));
}

void CPeripheralSetup::setupClipStoreChannels(unsigned long ipAddress, bool fromNVFile) {
    if (mClipStoreInputs == 0)
        return;
    const bool was = CSrcMachineConfig::setIsNVFile(fromNVFile);
    auto set = [](CSrcMachineConfig& m, PIDType pid, auto value) {
        CPISetData msg(pid, m.getDevice().getID(), kCpl2Absolute, true);
        msg.setVal(value);
        m.setAbs(msg);
    };
    for (unsigned short n = CSrcMachineConfig::kFirstClipStore; n <= installedLastMachine(); ++n) {
        CSrcMachineConfig& m = *mpMachines[n - 1];
        const short mode = m.getTimecodeMode();
        // An emptied name sets the machine up anew.
        set(m, kPIDDeviceName, std::string());
        if (ipAddress == 0)
            continue;
        set(m, kPIDVtrIfProtocol, static_cast<short>(6));
        set(m, kPIDSerialPortTimecodeMode, mode);
        set(m, kPIDMachineControl, static_cast<short>(3));
        set(m, kPIDDeviceName, "CS-" + std::to_string(n - kNumExternalMachines));
        set(m, kPIDOmnibusDeviceIPAddress, ipAddress);
    }
    CSrcMachineConfig::setIsNVFile(was);
}

void CPeripheralSetup::setClipStoreEnables(bool enable) {
    for (short cp : {kSuite1LocalControlPoint, kSuite2LocalControlPoint})
        setMachineEnables(enable, cp, CSrcMachineConfig::kFirstClipStore, installedLastMachine());
}

void CPeripheralSetup::setMachineEnables(bool enable, short controlPoint, unsigned short first,
                                         unsigned short last) {
    for (unsigned short n = first; n <= last; ++n)
        mpMachines[n - 1]->setEnable(enable, controlPoint);
}

void CPeripheralSetup::updateLineRate(eRefType ref) {
    for (unsigned short n = CSrcMachineConfig::kFirstClipStore; n <= installedLastMachine(); ++n)
        mpMachines[n - 1]->updateLineRate(ref);
}

void CPeripheralSetup::notifySystemIOCReady() {
    for (auto& editor : mpEditors)
        editor->notifySystemIOCReady();
    for (auto& dve : mpDves)
        dve->notifySystemIOCReady();
    setClipStoreEnables(getClipStoreEnable());
}

// ---- panel sets and events

short CPeripheralSetup::setAbs(CPISetData& msg) {
    if (msg.getPID() != kPIDServerControlEnable)
        return kCPLSetSuccess;
    short result = kCPLSetSuccess;
    if (mClipStoreInputs == 2 || mClipStoreInputs == 4) {
        mServerControlEnable.setAbs(msg);
    } else {
        // No channels to switch: the panel hears that the enable stays off.
        if (msg.getVal(false))
            result = CSrcMachineConfig::kEnableRefused;
        mServerControlEnable = false;
    }
    setClipStoreEnables(getClipStoreEnable());
    return result;
}

bool CPeripheralSetup::isEventEnjoyable(EIDType eid) {
    return eid == kEIDExtDevEnableAll || eid == kEIDExtDevRefreshLists || eid == kEIDExtDevEnable;
}

void CPeripheralSetup::forwardRefresh(CpiEventData& event, unsigned short machine) {
    CAgent* agent = getSysAgentPtr();
    if (agent == nullptr)
        return;
    CpiEventData forwarded(event);
    forwarded.setDevice(CDeviceID(static_cast<eSrcMachineObjectType>(2), CInstanceID(machine),
                                  static_cast<eEMemLevel>(0))
                            .getID());
    agent->sendEvent(forwarded, agent->getSuiteID(event.getControlPointID()), kSurfaceA);
}

void CPeripheralSetup::enjoyEvent(CpiEventData& event) {
    const unsigned char* data = event.getVal(static_cast<char*>(nullptr));
    const unsigned long size = data ? event.getExtraDataSize() : 0;
    const unsigned eid = event.getEid();
    switch (eid) {
        case kEIDExtDevEnable: {
            if (size < 2) {
                reportLine(kReportError,
                           "ERROR:CPeripheralSetup::enjoyEvent() EID=%u needs a machine and an "
                           "enable byte, got %lu.\n",
                           eid, size);
                return;
            }
            const unsigned machine = data[0];
            if (machine < 1 || machine > kNumMachines) {
                reportLine(kReportError,
                           "ERROR:CPeripheralSetup::enjoyEvent() EID=%u machine %u is not 1 to "
                           "%u.\n",
                           eid, machine, static_cast<unsigned>(kNumMachines));
                return;
            }
            mpMachines[machine - 1]->setEnable(data[1] != 0, event.getControlPointID());
            return;
        }
        case kEIDExtDevEnableAll:
            if (size < 1) {
                reportLine(kReportError,
                           "ERROR:CPeripheralSetup::enjoyEvent() EID=%u needs an enable byte.\n",
                           eid);
                return;
            }
            setMachineEnables(data[0] != 0, event.getControlPointID(), 1, kNumExternalMachines);
            return;
        case kEIDExtDevRefreshLists: {
            if (size < 2) {
                reportLine(kReportError,
                           "ERROR:CPeripheralSetup::enjoyEvent() EID=%u needs a 16-bit word.\n",
                           eid);
                return;
            }
            const unsigned short word = static_cast<unsigned short>((data[0] << 8) | data[1]);
            if (word == kRefreshClipStore) {
                for (unsigned short n = CSrcMachineConfig::kFirstClipStore;
                     mClipStoreInputs > 0 && n <= installedLastMachine(); ++n)
                    forwardRefresh(event, n);
            } else if (word >= 1 && word <= kNumMachines) {
                forwardRefresh(event, word);
            }
            return;
        }
        default:
            reportLine(kReportError, "ERROR:CPeripheralSetup::enjoyEvent() EID=%u not supported.\n",
                       eid);
    }
}

bool CPeripheralSetup::featureTests(CMenuCallbacks* menu) {
    for (;;) {
        say(menu, "Peripheral Setup Feature Tests\n");
        featureInfo(menu);
        say(menu, " [1]  Clip Store Config ");
        say(menu, "\n");
        say(menu, " [  x] Exit\n");
        char buffer[16] = {};
        char prompt[] = "Select";
        if (menu == nullptr || !menu->getString(prompt, buffer, sizeof buffer) ||
            buffer[0] == 'x' || buffer[0] == 'X')
            return true;
        if (buffer[0] == '1')
            mClipStore.featureTests(menu);
    }
}

// ---- file

void CPeripheralSetup::doSave(XMLNode& node) {
    mRouter.getFeatureFileOps().setTag("1");
    saveSection(node, mRouter);
    for (auto& device : mpRemAux)
        saveSection(node, *device);
    for (auto& device : mpMidi)
        saveSection(node, *device);
    for (auto& device : mpDves)
        saveSection(node, *device);
    for (auto& device : mpEditors)
        saveSection(node, *device);
    for (auto& device : mpMachines)
        saveSection(node, *device);
    node << mServerControlEnable;
    mClipStore.getFeatureFileOps().setTag("1");
    saveSection(node, mClipStore);
}

void CPeripheralSetup::doLoad(XMLNode& node) {
    const bool user = gFileOpsSystemInfo.isUserFile();
    auto present = [&](const char* section) { return user || hasChild(node, section); };
    if (mFlags.loadSection(256)) {
        mRouter.getFeatureFileOps().setTag("1");
        loadSection(node, mRouter);
    }
    if (present("RemAuxIF"))
        for (auto& device : mpRemAux)
            loadSection(node, *device);
    if (mFlags.loadSection(16)) {
        if (present("MidiIF"))
            for (auto& device : mpMidi)
                loadSection(node, *device);
        if (present("DveIF"))
            for (auto& device : mpDves)
                loadSection(node, *device);
        for (auto& device : mpEditors)
            loadSection(node, *device);
        if (present("SrcMachineIF"))
            for (unsigned short n = 1; n <= kNumMachines; ++n)
                if (n < CSrcMachineConfig::kFirstClipStore ||
                    n >= CSrcMachineConfig::kFirstImageStore)
                    loadSection(node, *mpMachines[n - 1]);
    }
    if (mFlags.loadSection(1024)) {
        for (unsigned short n = CSrcMachineConfig::kFirstClipStore;
             n < CSrcMachineConfig::kFirstImageStore; ++n)
            loadSection(node, *mpMachines[n - 1]);
        mClipStore.getFeatureFileOps().setTag("1");
        loadSection(node, mClipStore);
        if (mClipStoreInputs > 0)
            node >> mServerControlEnable;
        else
            mServerControlEnable = false;
    }
}
