/*
 * Keeps one suite's settings for its PBus2 devices, router source protect levels, machine timecode
 * display and GPI output enables, and applies panel sets, frame messages and file loads to them. A
 * set changes the parameter, passes the value on where another object depends on it, and marks the
 * preference file through the shared save flag. The PBus2 manager owns the logical devices, and
 * each device calls back into it when its physical number changes, so that a number claimed by one
 * device is taken from the others. CSuiteDevicePrefSet owns all of these objects and fixes the
 * order in which they are saved and loaded.
 */
#include "config/SuiteDevicePrefs.h"

#include <string>

#include "api/cpi/ParamXml.h"
#include "config/PBus2DeviceConfig.h"
#include "config/SystemConfig.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "core/ServiceRegistry.h"
#include "fileops/xml/XmlNode.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"
#include "runtime/ReportLine.h"

namespace {

// Preference features answer this action with the value of the target PID.
constexpr short kActionParamValue = 7;
constexpr short kActionProtectLevel = 1;

// A registry that holds no CSystemConfig counts as single-suite, so the device mapping stays
// editable in that case.
bool isMultisuites() {
    const CSystemConfig* config = CServiceRegistry::instance().find<CSystemConfig>();
    return config && config->isMultisuites();
}

// May be null. The mapping code tests it, so the mapping parameters are kept even while no port
// assignment service is registered.
CPBus2PortAssignmentIF* pbusManager() {
    return CServiceRegistry::instance().find<CPBus2PortAssignmentIF>();
}

// Null is allowed because the file argument of the PBus2 manager defaults to null and is handed on
// to its devices.
void mark(CFileSaveFlagIF* file) {
    if (file)
        file->dataHasChanged();
}

// The number is read out of the device ID, so mNumber, the feature's name and the default mapping
// agree with the ID that the manager builds from its loop index.
short profileNumber(const CDeviceID& did) {
    ePBus2DeviceProfileNumberType n{};
    ePBus2Trigger trigger{};
    eEMemLevel level{};
    did.decode(n, trigger, level);
    return static_cast<short>(n);
}

}  // namespace

// ---- PBus2 device profiles

CFrFeaturePBus2DeviceProfile::CFrFeaturePBus2DeviceProfile(CDeviceID did, SuiteIDType suite,
                                                           ObjMap* map,
                                                           CFrFeaturePBus2DeviceProfileMgr* manager,
                                                           CFileSaveFlagIF* file)
    : CFeature(did, suite, "Pbus2Device", std::to_string(profileNumber(did)), kSurfaceA),
      mNumber(profileNumber(did)),
      mEnable(kPIDPBus2DeviceEnable, true, ""),
      mMapped(kPIDPBus2MappedConfigDevice, mNumber, -1, 23, ""),
      mIOCReady(false),
      mpManager(manager),
      mpFile(file),
      mRegs(map, this) {
    mClassName = "CFrFeaturePBus2DeviceProfile";
    mRegs.feature(did, mEnable);
    mRegs.feature(did, mMapped);
    mRegs.mailbox(did, this);
}

// Out-of-range input is clamped: 40 becomes 23 and -9 becomes -1, which stands for no physical
// device. The parameter is stored before the manager is told, and the manager then clears any
// other device with the same number, so the latest claim wins. If device 2 holds 7 and device 5 is
// set to 7, device 2 ends at -1.
void CFrFeaturePBus2DeviceProfile::setMappedDevice(short physical) {
    if (physical < -1)
        physical = -1;
    if (physical > 23)
        physical = 23;
    // The requested number is dropped here and the manager is not called; its mapping method also
    // returns at once with several suites.
    if (isMultisuites()) {
        // Two suites keep every logical device on its own physical one.
        if (mMapped.hcGetVal() != mNumber)
            mMapped = mNumber;
        return;
    }
    // An unchanged number ends here, so the manager and the port assignment hear of real changes
    // only.
    if (physical == mMapped.hcGetVal())
        return;
    mMapped = physical;
    if (mpManager)
        mpManager->setLogicalToPhysicalPBusMapping(mNumber, physical);
}

// In single-suite mode the present value is passed back unchanged, so setMappedDevice returns
// early. With several suites the call puts a differing mapping back to the device's own number.
// From here on doLoad also sends the enable it has read.
void CFrFeaturePBus2DeviceProfile::setIOCReady() {
    mIOCReady = true;
    setMappedDevice(mMapped.hcGetVal());
}

// Writes the stored enable through to the PBus2 device by frame message, addressed by the logical
// number. Callers must store the new value first, because it is read back from the parameter.
// Without a system agent nothing is sent and the parameter keeps its value.
void CFrFeaturePBus2DeviceProfile::sendDeviceEnabledVal() {
    CAgent* agent = getSysAgentPtr();
    if (agent == nullptr)
        return;
    CFrameMsg msg;
    msg.setOpAction(kActionDeviceEnable);
    msg.setTargetWBDIDexplicit(true);
    msg.setTargetDID(CDeviceID(static_cast<ePBus2NumberType>(mNumber), static_cast<eEMemLevel>(0)));
    msg.setParamVal1(isEnabled());
    const int result = agent->deliver(getFeatureSuiteID(), msg, kSurfaceA);
    // Results 1 and 2 count as delivered. Any other result is reported, and the stored enable is
    // not rolled back.
    if (result != 1 && result != 2)
        reportLine(kReportError,
                   "ERROR: write thru to CFrFeaturePBus2 failed in "
                   "CFrFeaturePBus2DeviceProfile::sendDeviceEnabledVal(). ..continuing\n");
}

// Lets a set method mark the file and return in one statement. The result is passed through
// untouched and does not influence the mark.
short CFrFeaturePBus2DeviceProfile::marked(short result) {
    mark(mpFile);
    return result;
}

short CFrFeaturePBus2DeviceProfile::setAbs(CPISetData& msg) {
    if (msg.getPID() == kPIDPBus2DeviceEnable) {
        mEnable = msg.getVal(false);
        sendDeviceEnabledVal();
    } else if (msg.getPID() == kPIDPBus2MappedConfigDevice) {
        // Goes through setMappedDevice instead of writing mMapped, for the clamp and for taking
        // the number away from its former holder.
        setMappedDevice(msg.getVal(short(0)));
    }
    return marked(kCPLSetSuccess);
}

short CFrFeaturePBus2DeviceProfile::setRel(CPISetData& msg) {
    if (msg.getPID() == kPIDPBus2DeviceEnable) {
        mEnable.setRel(msg);
        sendDeviceEnabledVal();
    }
    return marked(kCPLSetSuccess);
}

short CFrFeaturePBus2DeviceProfile::setDetent(CPISetData&) {
    return marked(kCPLSetSuccess);
}

// The defaults are enabled and the device's own number. In single-suite mode a reset of device 5
// therefore claims physical 5 again, and another device that held it drops to -1.
short CFrFeaturePBus2DeviceProfile::setToFactoryDefault(CPISetData& msg) {
    if (msg.getPID() == kPIDPBus2DeviceEnable) {
        mEnable = true;
        sendDeviceEnabledVal();
    } else if (msg.getPID() == kPIDPBus2MappedConfigDevice) {
        setMappedDevice(mNumber);
    }
    return marked(kCPLSetSuccess);
}

short CFrFeaturePBus2DeviceProfile::setToggle(CPISetData&) {
    return marked(kCPLSetSuccess);
}

eIOCReturnType CFrFeaturePBus2DeviceProfile::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() != kIOCOpTypeOpActionCustom)
        return processCommonMsgs(msg);
    // The enable is the one value that can be asked for by message; it is written into the message
    // itself. A request for the mapping falls through to kIOCFail.
    if (msg.getOpAction() == kActionParamValue &&
        msg.getTargetPID() == static_cast<short>(kPIDPBus2DeviceEnable)) {
        msg.setParamVal1(isEnabled());
        return kIOCSuccess;
    }
    return kIOCFail;
}

void CFrFeaturePBus2DeviceProfile::doSave(XMLNode& node) {
    node << mEnable << mMapped;
}

// Writes the mapping straight into the parameter and leaves the manager out, because devices later
// in the file still hold their old numbers at this point. The manager settles duplicates once all
// are read. With several suites the file's mapping is not read at all.
void CFrFeaturePBus2DeviceProfile::doLoad(XMLNode& node) {
    node >> mEnable;
    if (isMultisuites())
        mMapped = mNumber;
    else
        node >> mMapped;
    // Until setIOCReady has run, a loaded enable is stored but not sent.
    if (mIOCReady)
        sendDeviceEnabledVal();
}

CFrFeaturePBus2DeviceProfileMgr::CFrFeaturePBus2DeviceProfileMgr(ObjMap* map, SuiteIDType suite,
                                                                 CFileSaveFlagIF* file)
    : CFeature(CDeviceID(0ul), suite, "Pbus2ProfileMgr", "1", kSurfaceA) {
    mClassName = "CFrFeaturePBus2DeviceProfileMgr";
    // The loop index is the number coded in the device ID, the place in the array and the file
    // tag, so all three must stay equal.
    for (int n = 0; n < kNumProfiles; ++n) {
        const CDeviceID did(static_cast<ePBus2DeviceProfileNumberType>(n),
                            static_cast<ePBus2Trigger>(0), static_cast<eEMemLevel>(0));
        mpProfiles[n] = std::make_unique<CFrFeaturePBus2DeviceProfile>(did, suite, map, this, file);
        mpProfiles[n]->getFeatureFileOps().setTag(std::to_string(n));
    }
}

CFrFeaturePBus2DeviceProfileMgr::~CFrFeaturePBus2DeviceProfileMgr() = default;

CFrFeaturePBus2DeviceProfile* CFrFeaturePBus2DeviceProfileMgr::getProfile(int logical) const {
    return logical >= 0 && logical < kNumProfiles ? mpProfiles[logical].get() : nullptr;
}

// Takes the physical number away from its former holder and reports that release before it reports
// the new claim. The caller has already stored the number in the claiming device, which is why the
// search passes over logical itself.
void CFrFeaturePBus2DeviceProfileMgr::setLogicalToPhysicalPBusMapping(int logical, int physical) {
    if (isMultisuites())
        return;
    CPBus2PortAssignmentIF* manager = pbusManager();
    // Several devices may be unmapped at once, so -1 is not searched for.
    if (physical != -1)
        for (int i = 0; i < kNumProfiles; ++i)
            if (i != logical && mpProfiles[i]->getMappedPhysicalPBus() == physical) {
                if (manager)
                    manager->pbusMappingChange(i, -1);
                // Sets the device to -1 and comes back into this method through setMappedDevice.
                // The search is skipped for -1, so the recursion goes one level deep.
                mpProfiles[i]->removePhysicalPBusMapping();
            }
    if (manager)
        manager->pbusMappingChange(logical, physical);
}

// Runs from the lowest device up, so the lowest one keeps a number that the file holds twice. With
// devices 3 and 5 both on 7, the step for 3 puts 5 to -1, and the step for 5 then reports -1.
void CFrFeaturePBus2DeviceProfileMgr::setAllMappingsAfterFileLoad() {
    for (int n = 0; n < kNumProfiles; ++n)
        setLogicalToPhysicalPBusMapping(n, mpProfiles[n]->getMappedPhysicalPBus());
}

int CFrFeaturePBus2DeviceProfileMgr::getLogicalPBus(int physical) const {
    // The test has to reject -1 before the search, or the first unmapped device would be returned
    // as its holder.
    if (physical < 0 || physical >= kNumProfiles)
        return -1;
    for (int n = 0; n < kNumProfiles; ++n)
        if (mpProfiles[n]->getMappedPhysicalPBus() == physical)
            return n;
    return -1;
}

int CFrFeaturePBus2DeviceProfileMgr::getPhysicalPBus(int logical) const {
    return logical >= 0 && logical < kNumProfiles ? mpProfiles[logical]->getMappedPhysicalPBus()
                                                  : -1;
}

void CFrFeaturePBus2DeviceProfileMgr::setIOCReady() {
    for (auto& profile : mpProfiles)
        profile->setIOCReady();
}

void CFrFeaturePBus2DeviceProfileMgr::doSave(XMLNode& node) {
    for (auto& profile : mpProfiles)
        node << static_cast<CFileOpsSaveLoadXmlIF&>(*profile);
}

void CFrFeaturePBus2DeviceProfileMgr::doLoad(XMLNode& node) {
    for (auto& profile : mpProfiles)
        node >> static_cast<CFileOpsSaveLoadXmlIF&>(*profile);
    // Settled after the last device is read; doing it device by device would compare new numbers
    // with those from before the load.
    if (!isMultisuites())
        setAllMappingsAfterFileLoad();
}

// ---- router suite preferences

CRouterSuitePreference::CRouterSuitePreference(unsigned short source, SuiteIDType suite,
                                               ObjMap* map, CFileSaveFlagIF* file)
    : CFeature(
          CDeviceID(static_cast<eSuitePref>(0), static_cast<eRouterIDType>(0), CSourceID(source)),
          suite, "RtrSuitePrefs", std::to_string(source - 1), kSurfaceA),
      mSource(source),
      mLevel(kPIDRouterTypeRouterLevel, 0, 0, 2, ""),
      mpFile(file),
      mRegs(map, this) {
    mClassName = "CRouterSuitePreference";
    mRegs.feature(getDevice(), mLevel);
    mRegs.mailbox(getDevice(), this);
}

// Reads the level from the parameter, so it must run after the store. The message is addressed by
// the source number within this suite. A delivery result of 0 is reported and the stored level
// stays.
void CRouterSuitePreference::notifyChangeOfProtectLevel() {
    CAgent* agent = getSysAgentPtr();
    if (agent == nullptr)
        return;
    CFrameMsg msg;
    msg.setOpAction(kActionProtectLevel);
    msg.setTargetWBDIDexplicit(true);
    msg.setTargetDID(CDeviceID(static_cast<eRouterIDType>(0), CSourceID(mSource)));
    msg.setParamVal1(getProtectLevel());
    if (agent->deliver(getFeatureSuiteID(), msg, kSurfaceA) == 0)
        reportLine(kReportError,
                   "CRouterSource ERROR in redirecting notify change of protect level to a router "
                   "source\n");
}

short CRouterSuitePreference::setAbs(CPISetData& msg) {
    if (msg.getPID() == kPIDRouterTypeRouterLevel) {
        mLevel.setAbs(msg);
        notifyChangeOfProtectLevel();
        mark(mpFile);
    }
    return kCPLSetSuccess;
}

eIOCReturnType CRouterSuitePreference::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() != kIOCOpTypeOpActionCustom)
        return processCommonMsgs(msg);
    // Only the value request is served among the custom actions; the level goes back in the same
    // message.
    if (msg.getOpAction() != kActionParamValue)
        return kIOCFail;
    if (msg.getTargetPID() == static_cast<short>(kPIDRouterTypeRouterLevel))
        msg.setParamVal1(getProtectLevel());
    return kIOCSuccess;
}

void CRouterSuitePreference::doSave(XMLNode& node) {
    node << mLevel;
}

// A loaded level is passed on to the source just as a panel set is, but the file is not marked.
void CRouterSuitePreference::doLoad(XMLNode& node) {
    node >> mLevel;
    notifyChangeOfProtectLevel();
}

// ---- machine suite preference

CMachineSuitePreference::CMachineSuitePreference(SuiteIDType suite, ObjMap* map,
                                                 CFileSaveFlagIF* file)
    : CFeature(CDeviceID(static_cast<eSuitePref>(0), static_cast<eMachineControlObjectType>(4)),
               suite, "MachineSuitePrefs", "", kSurfaceA),
      mProgressive(kPIDProgressiveTimecodeDisplayMode, false, ""),
      mpFile(file),
      mRegs(map, this) {
    mClassName = "CMachineSuitePreference";
    char tag[16];
    // The file tag is the device ID in hex; snprintf limits it to the 15 characters that fit.
    std::snprintf(tag, sizeof tag, "%lx", getDevice().getID());
    getFeatureFileOps().setTag(tag);
    mRegs.feature(getDevice(), mProgressive);
}

short CMachineSuitePreference::setAbs(CPISetData& msg) {
    if (msg.getPID() == kPIDProgressiveTimecodeDisplayMode) {
        mProgressive.setAbs(msg);
        mark(mpFile);
    }
    return kCPLSetSuccess;
}

void CMachineSuitePreference::doSave(XMLNode& node) {
    node << mProgressive;
}

void CMachineSuitePreference::doLoad(XMLNode& node) {
    node >> mProgressive;
}

// ---- GPI output enables

CGpiOutputs::CGpiOutputs(unsigned short output, SuiteIDType suite, ObjMap* map,
                         CFileSaveFlagIF* file)
    : CMarkingFeature(
          CDeviceID(static_cast<eGpiOutputDeviceType>(5), static_cast<eGPIOutType>(output)), suite,
          "GpiOutput", std::to_string(output), map, file, eMark::kEvery, -1),
      mEnable(kPIDGpiOutEnable, true, "") {
    mClassName = "CGpiOutputs";
    // One parameter is registered under the plain ID and under its suite-profile form, so a set
    // may address it either way.
    mRegs.feature(getDevice(), mEnable);
    mRegs.feature(CDeviceID(CSuiteProfileDeviceID(getDevice())), mEnable);
    mRegs.mailbox(getDevice(), this);
}

// The enable is this feature's one parameter, and any other PID yields null.
CParam* CGpiOutputs::paramFor(const CPISetData& msg) {
    return msg.getPID() == kPIDGpiOutEnable ? &mEnable : nullptr;
}

eIOCReturnType CGpiOutputs::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() == kIOCOpTypeOpActionCustom)
        return kIOCFail;
    return processCommonMsgs(msg);
}

void CGpiOutputs::doSave(XMLNode& node) {
    node << mEnable;
}

void CGpiOutputs::doLoad(XMLNode& node) {
    node >> mEnable;
}

// ---- the set

CSuiteDevicePrefSet::CSuiteDevicePrefSet(ObjMap* map, SuiteIDType suite, CFileSaveFlagIF* file)
    : mPBus2(map, suite, file), mMachine(suite, map, file) {
    // Sources count from 1 and the array from 0, so source 300 lies at index 299.
    for (unsigned short s = 1; s <= CRouterSuitePreference::kNumSources; ++s)
        mpRouters[s - 1] = std::make_unique<CRouterSuitePreference>(s, suite, map, file);
    for (unsigned short n = 0; n < CGpiOutputs::kNumOutputs; ++n)
        mpGpi[n] = std::make_unique<CGpiOutputs>(n, suite, map, file);
}

CSuiteDevicePrefSet::~CSuiteDevicePrefSet() = default;

CRouterSuitePreference* CSuiteDevicePrefSet::getRouterPreference(unsigned short source) const {
    // Source 0 fails the first test, which keeps source - 1 from going below the array.
    return source >= 1 && source <= CRouterSuitePreference::kNumSources
               ? mpRouters[source - 1].get()
               : nullptr;
}

CGpiOutputs* CSuiteDevicePrefSet::getGpiOutput(unsigned short output) const {
    return output < CGpiOutputs::kNumOutputs ? mpGpi[output].get() : nullptr;
}

void CSuiteDevicePrefSet::doSave(XMLNode& node) {
    node << static_cast<CFileOpsSaveLoadXmlIF&>(mPBus2);
    for (unsigned short s = 0; s < CRouterSuitePreference::kNumSources; ++s) {
        // The tag is the array index, so source 1 is filed under 0. doLoad sets the same tags, and
        // the two must be changed together or saved sections are no longer found.
        mpRouters[s]->getFeatureFileOps().setTag(std::to_string(s));
        node << static_cast<CFileOpsSaveLoadXmlIF&>(*mpRouters[s]);
    }
    node << static_cast<CFileOpsSaveLoadXmlIF&>(mMachine);
    for (unsigned short n = 0; n < CGpiOutputs::kNumOutputs; ++n) {
        mpGpi[n]->getFeatureFileOps().setTag(std::to_string(n));
        node << static_cast<CFileOpsSaveLoadXmlIF&>(*mpGpi[n]);
    }
}

// Reads in the order doSave writes. The load acts outside the set while it is still running: the
// PBus2 part settles its mappings, and each router preference notifies its source as soon as it is
// read.
void CSuiteDevicePrefSet::doLoad(XMLNode& node) {
    node >> static_cast<CFileOpsSaveLoadXmlIF&>(mPBus2);
    for (unsigned short s = 0; s < CRouterSuitePreference::kNumSources; ++s) {
        mpRouters[s]->getFeatureFileOps().setTag(std::to_string(s));
        node >> static_cast<CFileOpsSaveLoadXmlIF&>(*mpRouters[s]);
    }
    node >> static_cast<CFileOpsSaveLoadXmlIF&>(mMachine);
    for (unsigned short n = 0; n < CGpiOutputs::kNumOutputs; ++n) {
        mpGpi[n]->getFeatureFileOps().setTag(std::to_string(n));
        node >> static_cast<CFileOpsSaveLoadXmlIF&>(*mpGpi[n]);
    }
}
