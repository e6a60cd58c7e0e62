/*
 * Holds the frame-wide state that panels read and that the boards, the resource pools and the
 * panels' own reports write. A panel's read or set is first looked up in getTargetObjPtr, or in
 * getTargetListObjPtr for lists; an ID those two do not know goes on to the container's own map.
 * An absolute set is also offered to applyControlPointReport, which files what a panel tells about
 * itself in the control-point list. Board status records update the board list first and then the
 * physical resource lists, from which the M/E flags and counts are worked out. The lists are
 * shared between threads and are walked and changed under CParamListLock, while the login values
 * exist once per control point.
 */
#include "suites/FrFeatureSysState.h"
#include "ids/SuiteID.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "api/cpi/CPIDParamRegistry.h"
#include "core/Agent.h"
#include "core/FrameStatus.h"
#include "frame/api/vorquillaBoards/FiSyncGen.h"
#include "frame/api/vorquillaBoards/IPConfig.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "frame/api/vorquillaHAL/ChassisInfoServices.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "panellink/CpiSetList.h"
#include "panellink/ListItemsA.h"
#include "runtime/ConsolePage.h"
#include "runtime/ReportLine.h"
#include "runtime/menutree.h"
#include "suites/FrameBuild.h"

namespace {

// The one event ID that enjoyEvent acts on; other events sent to this feature are dropped there
// without a report.
const unsigned short kEIDResetMainCPU = 307;
// Compared with did >> 24 in getTargetObjPtr, so it is the top byte of a 32-bit device ID. 47 is
// 0x2F: 0x2F000003 is of this kind, 0x30000003 is not.
const unsigned kDIDCpuTypeKind = 47;

unsigned short pid(PIDType p) {
    return static_cast<unsigned short>(p);
}

// The bytes of a network-order address, read as a host value.
unsigned long netToHost(unsigned long ip) {
    // Cut to 32 bits first, since unsigned long can be wider and the copy below must take exactly
    // the four address bytes.
    uint32_t v = static_cast<uint32_t>(ip);
    unsigned char b[4];
    std::memcpy(b, &v, sizeof b);
    // Built from the bytes as they lie in memory, so the result is the same on either byte order:
    // bytes 1, 2, 3, 4 give 0x01020304. Each byte is widened before its shift, because b[0] << 24
    // done as an int would overflow for values of 128 and up.
    return (static_cast<unsigned long>(b[0]) << 24) | (static_cast<unsigned long>(b[1]) << 16) |
           (static_cast<unsigned long>(b[2]) << 8) | static_cast<unsigned long>(b[3]);
}

// Picks the manager that the per-control-point login parameters are built on. They are constructed
// with the returned reference, so a manager passed in has to outlive the feature.
CCPIDMgrIF& chooseCPIDMgr(CCPIDMgrIF* given) {
    if (given)
        return *given;
    // Without a resource manager the values still need a home.
    static CCPIDParamRegistry spare;
    // A function static, built at the first call that comes without a manager; features created
    // that way share this one registry.
    return spare;
}

// Runs fn on the control point's own value; false when it has none (never
// the container's spare value, so a control point that is not connected
// reads and writes nothing).
template <class C, class F>
bool withValue(const C& container, short cpid, F&& fn) {
    bool found = false;
    // The const_cast lets const getters such as isEICLoggedOn use the same walk as the setters;
    // their callbacks only read the value. The walk is not cut short at a match, so fn would run
    // again for a second instance with the same ID.
    const_cast<C&>(container).forEachInstance([&](short id, auto& p) {
        if (id == cpid) {
            fn(p);
            found = true;
        }
    });
    return found;
}

using console::say;

// Answers "x", the exit choice, when there is no menu or the read fails. The endless loop in
// featureTests then ends instead of spinning on a console that gives no input.
std::string ask(CMenuCallbacks* menu, const char* prompt) {
    if (!menu)
        return std::string("x");
    char text[64];
    std::snprintf(text, sizeof text, "%s", prompt);
    char reply[16] = {0};
    // Offers 15 of the 16 zeroed bytes, so the last one stays zero and the reply is still
    // terminated when the input fills the rest.
    if (!menu->getString(text, reply, sizeof reply - 1))
        return std::string("x");
    return std::string(reply);
}

}  // namespace

// ==== CVersionInformation

CVersionInformation::CVersionInformation(CDeviceID did, const std::string& date,
                                         const std::string& time, const std::string& version)
    : CFeature(did, "VersionInfo", ""),
      mDateStamp(pid(kPIDDateStamp), kCPLWritable, date, ""),
      mTimeStamp(pid(kPIDTimeStamp), kCPLWritable, time, ""),
      mVersionNumber(pid(kPIDVersionNumber), kCPLWritable, version, "") {
    mClassName = "CVersionInformation";
}

CVersionInformation::~CVersionInformation() {}

// Takes version, date, time, whereas the constructor takes date, time, version. All of them are
// strings, so a swapped call compiles and shows up only as wrong texts on the panels.
void CVersionInformation::setStillStoreVersion(const std::string& version, const std::string& date,
                                               const std::string& time) {
    mVersionNumber = version;
    mDateStamp = date;
    mTimeStamp = time;
}

eIOCReturnType CVersionInformation::processMsg(CFrameMsg& msg) {
    return processCommonMsgs(msg);
}

// ==== CLoginID

CLoginID::CLoginID() : mIPNumber(0) {
    // Each construction reads the stored password again and writes it to the one copy shared by
    // all login records. A text given to setLoginPassword therefore lasts only until the next
    // CLoginID is built.
    std::string stored;
    CChassisInfoServices chassis;
    // A failed read resets the shared password, so a value from an earlier record does not live
    // on.
    if (chassis.getEICPassword(stored))
        getEICLoginPassword() = stored;
    else
        getEICLoginPassword() = std::string();
}

// One password for the whole program, not one per control point. Being a function static, it is
// built on first use and so is ready whenever a CLoginID is constructed; setLoginPassword writes
// through the same reference.
CParamString& CLoginID::getEICLoginPassword() {
    static CParamString password(pid(kPIDEICPassword), kCPLReadOnly, "", "");
    return password;
}

// ==== CFrFeatureSysState: construction

CFrFeatureSysState::CFrFeatureSysState(CDeviceID did, CCPIDMgrIF* cpidMgr)
    : CFeatureBase(did, kSystemSuite, kSurfaceA),
      CResourceContainer(CAgent::getInstance(), kSystemSuite, false, nullptr),
      mCPIDMgr(chooseCPIDMgr(cpidMgr)),
      mVideoFrameRate(pid(kPIDVideoFrameRate), kCPLReadOnly, 60, 24, 60, ""),
      mSystemModel(pid(kPIDSystemModel), kCPLReadOnly, 4, -32768, 32767, ""),
      mIsPhysicalME1Present(pid(kPIDIsPhysicalME1Present), kCPLReadOnly, CBoolean(false), ""),
      mIsPhysicalME2Present(pid(kPIDIsPhysicalME2Present), kCPLReadOnly, CBoolean(false), ""),
      mIsPhysicalME3Present(pid(kPIDIsPhysicalME3Present), kCPLReadOnly, CBoolean(false), ""),
      mIsPhysicalME4Present(pid(kPIDIsPhysicalME4Present), kCPLReadOnly, CBoolean(false), ""),
      mIsPhysicalME5Present(pid(kPIDIsPhysicalME5Present), kCPLReadOnly, CBoolean(false), ""),
      mPhysicalResourceList{{kLIDPhysicalResources, 1, did},
                            {kLIDPhysicalResources, 2, did},
                            {kLIDPhysicalResources, 3, did},
                            {kLIDPhysicalResources, 4, did},
                            {kLIDPhysicalResources, 5, did}},
      mImageStoreMemBlocksInstalled(pid(kPIDImageStoreMemBlocksInstalled), kCPLReadOnly, 0, 0, 8,
                                    ""),
      mTallyRelayBoardStatus{{pid(kPIDTallyRelayBoard1Status), kCPLReadOnly, 0, -32768, 32767, ""},
                             {pid(kPIDTallyRelayBoard2Status), kCPLReadOnly, 0, -32768, 32767, ""},
                             {pid(kPIDTallyRelayBoard3Status), kCPLReadOnly, 0, -32768, 32767, ""},
                             {pid(kPIDTallyRelayBoard4Status), kCPLReadOnly, 0, -32768, 32767, ""}},
      mSystemActiveMEs(pid(kPIDSystemActiveMEs), kCPLReadOnly, 5, 0, 5, ""),
      mIsPhysicalEDPM1Present(pid(kPIDIsPhysicalEDPM1Present), kCPLReadOnly, CBoolean(false), ""),
      mSystemActiveEDPMs(pid(kPIDSystemActiveEDPMs), kCPLReadOnly, 1, 0, 1, ""),
      mLogicalEDPMAcquired{{pid(kPIDLogicalEDPMAcquiredSuite1), kCPLReadOnly, CBoolean(false), ""},
                           {pid(kPIDLogicalEDPMAcquiredSuite2), kCPLReadOnly, CBoolean(false), ""}},
      mMemAvail(pid(kPIDMemAvail), kCPLWritable, 0.0f, 0.0f, 1.0f, ""),
      mIsRefSignalPresent(pid(kPIDIsRefSignalPresent), kCPLReadOnly, CBoolean(false), ""),
      mIsRefSignalLocked(pid(kPIDIsRefSignalLocked), kCPLReadOnly, CBoolean(false), ""),
      mTimeCodeType(pid(kPIDTimeCodeType), kCPLWritable, 0, 0, 65535, ""),
      mVideoImageResolution(pid(kPIDVideoImageResolution), kCPLReadOnly, 2, -32768, 32767, ""),
      mVideoInterlace(pid(kPIDVideoInterlace), kCPLReadOnly, 0, 0, 2, ""),
      mHDPixelRate(pid(kPIDHDPixelRate), kCPLReadOnly, 0, 0, 1, ""),
      mSyncVideoMode(pid(kPIDSyncVideoMode), kCPLReadOnly, 8, 0, 20, ""),
      mSyncMatchedToVideoMode(pid(kPIDSyncMatchedToVideoMode), kCPLReadOnly, CBoolean(false), ""),
      mDiagnosticHorizontalOffset(pid(kPIDDiagnosticHorizontalOffset), kCPLReadOnly, 0.0f, -FLT_MAX,
                                  FLT_MAX, 0.0f, ""),
      mDiagnosticVerticalOffset(pid(kPIDDiagnosticVerticalOffset), kCPLReadOnly, 0, -32768, 32767,
                                ""),
      mDiagnosticTimingAnalyzer(pid(kPIDDiagnosticTimingAnalyzer), kCPLWritable, "", ""),
      mModelName(pid(kPIDModelName), kCPLWritable, "", ""),
      mControlPointList(kLIDPanelConnections, 1, did),
      mFrameBoardStatusList(kLIDFrameBoardStatus, 1, did),
      mAlarmEnableState(pid(kPIDAlarmEnableState), kCPLWritable, 0, 0, 65535, ""),
      mStatusAlarms(pid(kPIDStatusAlarms), kCPLWritable, 0, 0, 65535, ""),
      mAlarmActiveLevels(pid(kPIDAlarmActiveLevels), kCPLWritable, 31, 0, 65535, ""),
      mAcquiredTE{{pid(kPIDSystemStatePoolTEAcquiredSuite1), kCPLReadOnly, 16, 0, 16, ""},
                  {pid(kPIDSystemStatePoolTEAcquiredSuite2), kCPLReadOnly, 0, 0, 16, ""}},
      mAcquiredIDPM{{pid(kPIDSystemStatePoolIDPMAcquiredSuite1), kCPLReadOnly, 0, 0, 16, ""},
                    {pid(kPIDSystemStatePoolIDPMAcquiredSuite2), kCPLReadOnly, 0, 0, 16, ""}},
      mUsedTE{{pid(kPIDSystemStatePoolTEUsedSuite1), kCPLReadOnly, 0, 0, 16, ""},
              {pid(kPIDSystemStatePoolTEUsedSuite2), kCPLReadOnly, 0, 0, 16, ""}},
      mAcquiredEDPM{{pid(kPIDSystemStatePoolEDPMAcquiredSuite1), kCPLReadOnly, 0, 0, 6, ""},
                    {pid(kPIDSystemStatePoolEDPMAcquiredSuite2), kCPLReadOnly, 0, 0, 6, ""}},
      mUsedEDPM{{pid(kPIDSystemStatePoolEDPMUsedSuite1), kCPLReadOnly, 0, 0, 6, ""},
                {pid(kPIDSystemStatePoolEDPMUsedSuite2), kCPLReadOnly, 0, 0, 6, ""}},
      mFreeTE(pid(kPIDSystemStatePoolTEAvail), kCPLReadOnly, 0, 0, 16, ""),
      mEICLoginOn(mCPIDMgr, pid(kPIDEICLoginOn), false),
      mEICLoginFailed(mCPIDMgr, pid(kPIDEICLoginFailed), 0, 0, 5),
      mEICLoginMode(mCPIDMgr, pid(kPIDEICLoginMode), kCPLReadOnly, 6, 0, 9),
      mEICLoginTimeLeft(mCPIDMgr, pid(kPIDEICLoginTimeLeft), 60, 0, 1440),
      mEICLoginTimePerSession(mCPIDMgr, pid(kPIDEICLoginTimePerSession), 60, 0, 1440),
      mpStateMutex(nullptr),
      mpVersionInfo{} {
    // The login state is the resource manager's to decide: a panel that
    // could set it would log itself in without the password.
    mEICLoginOn.setCPLReadOnly();
    mEICLoginFailed.setCPLReadOnly();

    mClassName = "CFrFeatureSysState";
    setContainerName("CFrFeatureSysState");

    // The device ID in the name keeps the mutexes of two features apart. The text is at most 13
    // characters plus 8 hex digits, which fits the 32 bytes; the container's mutex gets the same
    // name with "Map" added.
    char name[32];
    std::snprintf(name, sizeof name, "SysStateMutex%x", static_cast<unsigned>(did.getID()));
    mpStateMutex = new CSyncMutex(false, name);
    createMutex(std::string(name) + "Map");

    // One entry per processor type, stored at the type's own number, which is what getVersionInfo
    // indexes by. Entry 0 is the frame itself and gets the build's texts; the others start without
    // any and are filled later by reports or by setVersionInformation.
    for (int i = 0; i < kNumCpuTypes; ++i) {
        // The ID is made from the processor type, the same form that getTargetObjPtr decodes back
        // into a type when a panel asks for a version.
        CDeviceID entryDid(static_cast<eCpuType>(i));
        if (i == 0) {
            std::printf("The time stamp for Frame Build is : %s\n", gBuildTime);
            std::printf("The Date of compilation for Frame Build is : %s\n", gBuildDate);
            std::printf("The build version for Frame is : %s\n", VersionNumber);
            mpVersionInfo[i] =
                new CVersionInformation(entryDid, gBuildDate, gBuildTime, VersionNumber);
        } else {
            mpVersionInfo[i] = new CVersionInformation(entryDid, "", "", "");
        }
    }
    initializeControlPointList();
    // Creates an item for each slot, marked not present. The presence setters only change existing
    // items, so the items have to be there before the first board report.
    initializePhysicalResourceLists();
}

// The version entries and the state mutex are held by raw pointers and belong to this object, so
// they are freed here by hand.
CFrFeatureSysState::~CFrFeatureSysState() {
    for (CVersionInformation*& entry : mpVersionInfo) {
        delete entry;
        entry = nullptr;
    }
    delete mpStateMutex;
    // Dropped in the body, so the check's destructor runs while the parameters of this feature
    // still exist.
    mpMemoryCheck.reset();
}

// Takes ownership. A check attached earlier is destroyed, and passing null detaches it, after
// which reads of the free memory return the value last set.
void CFrFeatureSysState::attachMemoryCheck(std::unique_ptr<CMemoryCheckIF> check) {
    mpMemoryCheck = std::move(check);
}

// Seeds the list with the frame's own entry. It must keep type 0, because setFrameEnvStatus finds
// the entry to put the power, fan and temperature bits in by that type.
void CFrFeatureSysState::initializeControlPointList() {
    registerListItemPrototype<CListItemControlPointData>();

    CListItemControlPointData item;
    item.setControlPointType(0);
    item.setControlPointName("Frame Facility Interface");
    item.setSWVersion(VersionNumber);
    item.setBuildDate(gBuildDate);
    item.setBuildTimeStamp(gBuildTime);
    CIPConfig ipConfig(0);
    unsigned long address = 0;
    // The address is stored only after a successful read. Since the variable is reused for three
    // queries, storing it without the test could file the IP address again as the gateway or
    // subnet mask.
    if (ipConfig.retrieveIPAddress(&address))
        item.setControlPointIPAddress(address);
    if (ipConfig.retrieveGatewayAddress(&address))
        item.setDefaultGateway(address);
    if (ipConfig.retrieveSubnetMask(&address))
        item.setSubnetMask(address);
    CParamListLock hold(mControlPointList);
    mControlPointList.insert(0, &item);
}

// ==== Panel access

CParam* CFrFeatureSysState::getTargetObjPtr(unsigned short p, unsigned long did, short cpid) {
    // The single map from PID to parameter: setParamValue, getParamValue and getAppParamObject
    // start here, and null tells them to try the next holder. A new parameter stays out of the
    // panels' reach through this feature until it has a case here. The device ID matters only for
    // the three version PIDs, the control point only for the login PIDs.
    switch (p) {
        case kPIDVideoFrameRate:
            return &mVideoFrameRate;
        case kPIDSystemModel:
            return &mSystemModel;
        case kPIDIsPhysicalME1Present:
            return &mIsPhysicalME1Present;
        case kPIDIsPhysicalME2Present:
            return &mIsPhysicalME2Present;
        case kPIDIsPhysicalME3Present:
            return &mIsPhysicalME3Present;
        case kPIDIsPhysicalME4Present:
            return &mIsPhysicalME4Present;
        case kPIDIsPhysicalME5Present:
            return &mIsPhysicalME5Present;
        case kPIDImageStoreMemBlocksInstalled:
            return &mImageStoreMemBlocksInstalled;
        case kPIDTallyRelayBoard1Status:
            return &mTallyRelayBoardStatus[0];
        case kPIDTallyRelayBoard2Status:
            return &mTallyRelayBoardStatus[1];
        case kPIDTallyRelayBoard3Status:
            return &mTallyRelayBoardStatus[2];
        case kPIDTallyRelayBoard4Status:
            return &mTallyRelayBoardStatus[3];
        case kPIDSystemActiveMEs:
            return &mSystemActiveMEs;
        case kPIDIsPhysicalEDPM1Present:
            return &mIsPhysicalEDPM1Present;
        case kPIDSystemActiveEDPMs:
            return &mSystemActiveEDPMs;
        case kPIDLogicalEDPMAcquiredSuite1:
            return &mLogicalEDPMAcquired[0];
        case kPIDLogicalEDPMAcquiredSuite2:
            return &mLogicalEDPMAcquired[1];
        case kPIDMemAvail:
            // The free memory is computed afresh at each lookup, not by a timer. A set or a
            // request for the parameter object triggers it as well as a read, since they share
            // this path.
            if (mpMemoryCheck)
                mpMemoryCheck->computeAvailMemory();
            return &mMemAvail;
        case kPIDIsRefSignalPresent:
            return &mIsRefSignalPresent;
        case kPIDIsRefSignalLocked:
            return &mIsRefSignalLocked;
        case kPIDTimeCodeType:
            return &mTimeCodeType;
        case kPIDVideoImageResolution:
            return &mVideoImageResolution;
        case kPIDVideoInterlace:
            return &mVideoInterlace;
        case kPIDHDPixelRate:
            return &mHDPixelRate;
        case kPIDSyncVideoMode:
            return &mSyncVideoMode;
        case kPIDSyncMatchedToVideoMode:
            return &mSyncMatchedToVideoMode;
        case kPIDDiagnosticHorizontalOffset:
            return &mDiagnosticHorizontalOffset;
        case kPIDDiagnosticVerticalOffset:
            return &mDiagnosticVerticalOffset;
        case kPIDDiagnosticTimingAnalyzer:
            return &mDiagnosticTimingAnalyzer;
        case kPIDModelName:
            return &mModelName;
        case kPIDAlarmEnableState:
            return &mAlarmEnableState;
        case kPIDStatusAlarms:
            return &mStatusAlarms;
        case kPIDAlarmActiveLevels:
            return &mAlarmActiveLevels;
        case kPIDSystemStatePoolTEAcquiredSuite1:
            return &mAcquiredTE[0];
        case kPIDSystemStatePoolTEAcquiredSuite2:
            return &mAcquiredTE[1];
        case kPIDSystemStatePoolIDPMAcquiredSuite1:
            return &mAcquiredIDPM[0];
        case kPIDSystemStatePoolIDPMAcquiredSuite2:
            return &mAcquiredIDPM[1];
        case kPIDSystemStatePoolTEUsedSuite1:
            return &mUsedTE[0];
        case kPIDSystemStatePoolTEUsedSuite2:
            return &mUsedTE[1];
        case kPIDSystemStatePoolEDPMAcquiredSuite1:
            return &mAcquiredEDPM[0];
        case kPIDSystemStatePoolEDPMAcquiredSuite2:
            return &mAcquiredEDPM[1];
        case kPIDSystemStatePoolEDPMUsedSuite1:
            return &mUsedEDPM[0];
        case kPIDSystemStatePoolEDPMUsedSuite2:
            return &mUsedEDPM[1];
        case kPIDSystemStatePoolTEAvail:
            return &mFreeTE;
        case kPIDEICLoginOn:
            // The container picks the instance that belongs to cpid, so two panels asking for the
            // same login PID can see different values. The setters further down go through
            // withValue instead and skip a control point that has no instance.
            return mEICLoginOn.getAppParamObject(cpid);
        case kPIDEICLoginFailed:
            return mEICLoginFailed.getAppParamObject(cpid);
        case kPIDEICLoginMode:
            return mEICLoginMode.getAppParamObject(cpid);
        case kPIDEICLoginTimeLeft:
            return mEICLoginTimeLeft.getAppParamObject(cpid);
        case kPIDEICLoginTimePerSession:
            return mEICLoginTimePerSession.getAppParamObject(cpid);
        case kPIDVersionNumber:
        case kPIDTimeStamp:
        case kPIDDateStamp: {
            // Only a processor-type device ID names a version entry; any
            // other (a panel's own, the feature's) reaches none, so a
            // panel's report never overwrites the frame's versions.
            if (did == getDevice().getID() || (did >> 24) != kDIDCpuTypeKind)
                return nullptr;
            eCpuType type;
            CDeviceID(did).decode(type);
            // The type was decoded from an ID that a panel sent, so it may lie outside the table.
            // getVersionInfo checks the range and gives null, and the PID then counts as not held
            // here.
            CVersionInformation* entry = getVersionInfo(type);
            if (!entry)
                return nullptr;
            if (p == kPIDVersionNumber)
                return &entry->getVersionNumber();
            if (p == kPIDTimeStamp)
                return &entry->getVersionTime();
            // The case labels leave only the date stamp at this point.
            return &entry->getVersionDate();
        }
        default:
            // The password (and anything not listed) is not here.
            return nullptr;
    }
}

CParamListBase* CFrFeatureSysState::getTargetListObjPtr(eListIDType lid, unsigned short number,
                                                        unsigned long) {
    // The number counts only for the physical resource lists, which run from 1 while the array
    // runs from 0: list 5 is mPhysicalResourceList[4]. A bad number gives null here, so a panel's
    // request for it falls through instead of reaching some other list.
    switch (lid) {
        case kLIDPanelConnections:
            return &mControlPointList;
        case kLIDFrameBoardStatus:
            return &mFrameBoardStatusList;
        case kLIDPhysicalResources:
            if (number >= 1 && number <= kNumPhysResourceLists)
                return &mPhysicalResourceList[number - 1];
            return nullptr;
        default:
            return nullptr;
    }
}

// Always returns a list: a number out of range yields list 1, the M/E slots, with no error. Code
// that must tell a bad number apart has to check it first, as withResource does.
CParamList& CFrFeatureSysState::getPhysicalResourceList(unsigned short number) {
    if (number < 1 || number > kNumPhysResourceLists)
        number = 1;
    return mPhysicalResourceList[number - 1];
}

// The short form stands for a set from outside on surface A without a log. The long form does not
// look at those three arguments, so both behave alike.
int CFrFeatureSysState::setParamValue(CPISetData& data) {
    return setParamValue(data, false, kSurfaceA, nullptr);
}

// Treats an absolute set as a control point's report about itself: the sender's ID finds the list
// item and the PID picks the field. Returns true when the item was found, or when the still store
// gave its memory size. setParamValue then answers success even if no parameter here has that PID.
bool CFrFeatureSysState::applyControlPointReport(CPISetData& data) {
    const short cpid = data.getControlPointID();
    const unsigned short p = static_cast<unsigned short>(data.getPID());
    // A negative ID names no control point, and removeConnectionFromQuorvaneList refuses it in the
    // same way.
    if (cpid < 0)
        return false;

    // The value must be of the kind the report carries; anything else is
    // not read.
    eCPLDataType want;
    // Lists each PID that can be reported together with the value type it must carry. Other PIDs
    // leave before the list is locked. A new list field needs a case here and in the second switch
    // below, otherwise it is either refused or not written back.
    switch (p) {
        case kPIDNodeIPAddress:
        case kPIDNetworkConfigClientSubnetMask:
        case kPIDNetworkConfigGatewayIPAddr:
        case kPIDImageStoreMemBlocksInstalled:
            want = kCplUInt32;
            break;
        case kPIDPowerSupplyStatus:
        case kPIDCpuID:
        case kPIDCpuVersion:
        case kPIDEffectivePanelClientType:
            want = kCplUInt16;
            break;
        case kPIDFanStatusOk:
        case kPIDPanelControlBoardsOk:
            want = kCplBool;
            break;
        case kPIDVersionNumber:
        case kPIDTimeStamp:
        case kPIDDateStamp:
            want = kCplString;
            break;
        default:
            return false;
    }
    if (!data.valueFits(want))
        return false;

    // The one report that is not a field of a list item, so it is finished before the list is
    // searched. It is accepted from the still store's control point alone. The parameter is also
    // in getTargetObjPtr, so the answer the sender gets comes from that parameter's setAbs.
    if (p == kPIDImageStoreMemBlocksInstalled) {
        if (cpid != kStillStoreCPID)
            return false;
        setInstalledCacheSize(data.getVal(0ul));
        return true;
    }

    bool handled = false;
    // Held to the end of the function, so the item found cannot be removed by another thread
    // before it is modified. setStillStoreVersion is called below with the lock held and takes it
    // again, which relies on the same thread being let in twice.
    CParamListLock hold(mControlPointList);
    CListItemControlPointData* item = nullptr;
    for (CListItem* i = mControlPointList.getFirst(); i; i = mControlPointList.getNext(i)) {
        auto* cp = dynamic_cast<CListItemControlPointData*>(i);
        if (cp && cp->getControlPointId() == cpid) {
            item = cp;
            break;
        }
    }
    if (item) {
        // The field is changed on a copy, and the listed item stays as it was until modify. A
        // report that brings nothing new is dropped simply by leaving writeBack false.
        CListItemControlPointData copy;
        copy = static_cast<CListItem*>(item);
        bool writeBack = true;
        // The status packs the panel's health: bits 0 and 1 the power supplies, bit 2 the fans,
        // bit 3 the control boards. Each report replaces its own bits and keeps the rest of the
        // low byte; with 0x0F stored, a fan failure gives 0x0F & 0xFB = 0x0B. The masks are eight
        // bits wide, so bits above 7 do not survive a health report.
        const unsigned short status = copy.getControlPointStatus();
        switch (p) {
            case kPIDNodeIPAddress:
                copy.setControlPointIPAddress(data.getVal(0ul));
                break;
            case kPIDPowerSupplyStatus: {
                unsigned short v = data.getVal(static_cast<unsigned short>(0)) & 0x3;
                // Compares just the two supply bits. With status 0x0D and a report of 2, the old
                // bits are 1, so the item is written back as 0x0C | 2 = 0x0E; a report of 1 would
                // leave the list untouched.
                writeBack = (status & 0x3) != v;
                copy.setControlPointStatus(static_cast<unsigned short>((status & 0xFC) | v));
                break;
            }
            case kPIDFanStatusOk: {
                bool ok = data.getVal(false);
                // Compares the stored bit, brought down to 0 or 1, with the reported flag, so a
                // panel that repeats its fan state does not modify the list each time.
                writeBack = (((status >> 2) & 1) != 0) != ok;
                copy.setControlPointStatus(
                    static_cast<unsigned short>((status & 0xFB) | (ok ? 0x4 : 0)));
                break;
            }
            case kPIDPanelControlBoardsOk: {
                bool ok = data.getVal(false);
                writeBack = (((status >> 3) & 1) != 0) != ok;
                copy.setControlPointStatus(
                    static_cast<unsigned short>((status & 0xF7) | (ok ? 0x8 : 0)));
                break;
            }
            case kPIDCpuID:
                copy.setCpuBoardID(data.getVal(static_cast<unsigned short>(0)));
                break;
            case kPIDCpuVersion:
                copy.setCpuBoardVersion(data.getVal(static_cast<unsigned short>(0)));
                break;
            case kPIDVersionNumber:
                copy.setSWVersion(data.getVal(std::string()).c_str());
                break;
            case kPIDTimeStamp:
                copy.setBuildTimeStamp(data.getVal(std::string()).c_str());
                break;
            case kPIDDateStamp:
                copy.setBuildDate(data.getVal(std::string()).c_str());
                break;
            case kPIDEffectivePanelClientType:
                // The type decides later which item other methods pick: setStillStoreVersion looks
                // for the still store's type and setFrameEnvStatus for type 0.
                copy.setControlPointType(data.getVal(static_cast<unsigned short>(0)));
                break;
            case kPIDNetworkConfigClientSubnetMask:
                copy.setSubnetMask(data.getVal(0ul));
                break;
            case kPIDNetworkConfigGatewayIPAddr:
                copy.setDefaultGateway(data.getVal(0ul));
                break;
            default:
                writeBack = false;
                break;
        }
        if (writeBack)
            mControlPointList.modify(item->getItemID(), &copy);
        // Counts as handled even when nothing was written back: the report was understood and
        // merely held no news.
        handled = true;
        // The still store's texts belong in the version table too. The copy holds the new text and
        // the two already stored, so the table always receives a matching set of three. The item's
        // type has to be known by then, otherwise the text stays in the list alone.
        if ((p == kPIDVersionNumber || p == kPIDTimeStamp || p == kPIDDateStamp) &&
            copy.getControlPointType() == kStillStoreCPType)
            setStillStoreVersion(copy.getSWVersion(), copy.getBuildDate(),
                                 copy.getBuildTimeStamp());
    }
    return handled;
}

int CFrFeatureSysState::setParamValue(CPISetData& data, bool, CtrlSurfaceIndex, CDebugLogCPL*) {
    CParam* target = getTargetObjPtr(static_cast<unsigned short>(data.getPID()), data.getDevice(),
                                     data.getControlPointID());
    // The report is tried even when a parameter holds the PID, because the list item and the
    // parameter are separate stores. A version number sent for a processor-type device, for
    // example, can update both the sender's list item and the version entry.
    bool reported = false;
    if (data.getSetCmdType() == kCpl2Absolute)
        reported = applyControlPointReport(data);

    if (target) {
        // Preset to unsupported, so a set type that the switch does not know still gives the panel
        // a definite answer.
        short result = kCPLSetUnsupported;
        switch (data.getSetCmdType()) {
            case kCpl2Absolute:
                result = target->setAbs(data);
                break;
            case kCpl2Relative:
                result = target->setRel(data);
                break;
            case kCpl2Detent:
                result = target->setDetent(data);
                break;
            case kCpl2Default:
            case kCpl2TMGDefault:
                result = target->setToFactoryDefault(data);
                break;
            case kCpl2Toggle:
                result = target->setToggle(data);
                break;
            default:
                reportLine(
                    kReportError,
                    "Error: invalid msgToken CmdType in CFrFeatureSysState::setParamValue\n");
                break;
        }
        // Held here: the parameter's own answer (read-only, constrained ...)
        // goes back to the panel, and the request goes no further.
        data.setSetResult(result);
        return kIOCSuccess;
    }
    // No parameter has this PID, but the value went into the control-point list, so the sender is
    // told that it was applied and the request is not passed on.
    if (reported) {
        data.setSetResult(kCPLSetSuccess);
        return kIOCSuccess;
    }
    // Not held by this feature, whatever the set type: the next link (the
    // terminator) reports the miss and tells the panel nothing was applied.
    return setParamInMap(data);
}

int CFrFeatureSysState::getParamValue(CPISetData& data) {
    // The same lookup as for a set, including the recomputation of the free memory. For the login
    // PIDs the result depends on which control point is asking.
    CParam* target = getTargetObjPtr(static_cast<unsigned short>(data.getPID()), data.getDevice(),
                                     data.getControlPointID());
    if (!target)
        return CResourceContainer::getParamValue(data);
    target->getValue(data);
    return 0;
}

CParam* CFrFeatureSysState::getAppParamObject(unsigned short p, unsigned long did, short cpid) {
    // The feature's own parameters come first, and the container is asked only for a PID that has
    // no case here or whose lookup gave null.
    CParam* target = getTargetObjPtr(p, did, cpid);
    return target ? target : CResourceContainer::getAppParamObject(p, did, cpid);
}

CParamListBase* CFrFeatureSysState::getList(eListIDType lid, unsigned short number,
                                            CCPLDeviceID did, short cpid) {
    // The control point plays no part for the lists held here; panels that ask for the same list
    // and number share one object, which is why access to it has to be locked.
    CParamListBase* list = getTargetListObjPtr(lid, number, did.getID());
    return list ? list : CResourceContainer::getList(lid, number, did, cpid);
}

int CFrFeatureSysState::setList(CpiSetList& msg, bool, CtrlSurfaceIndex, CDebugLogCPL*) {
    CParamListBase* list =
        getTargetListObjPtr(msg.getListID(), msg.getListNumber(), msg.getDeviceObj().getID());
    if (!list)
        return setListInMap(msg);
    int result = 0;
    CParamListLock hold(*list);
    // Actions 1 to 4 are insert, modify, remove and clear. A failed insert or modify and an
    // unknown action return -1. Remove and clear have no failure result, so removing an item that
    // is already gone counts as done.
    switch (msg.getAction()) {
        case 1:
            if (!list->insert(msg.getItemID(), msg.getItemHandle()))
                result = -1;
            break;
        case 2:
            if (!list->modify(msg.getItemID(), msg.getItemHandle()))
                result = -1;
            break;
        case 3:
            list->remove(msg.getItemID());
            break;
        case 4:
            list->clear();
            break;
        default:
            result = -1;
            break;
    }
    return result;
}

CAppObj* CFrFeatureSysState::getAppEventObject(unsigned long did, short, bool, CtrlSurfaceIndex) {
    if (did == getDevice().getID())
        return this;
    return mObjMap.getAppEventObject(did);
}

int CFrFeatureSysState::sendEvent(CpiEventData& event, bool, CtrlSurfaceIndex, CDebugLogCPL*) {
    // Returns 1 for an event that was taken and 0 for one that was not. An event for this
    // feature's own device ID counts as taken even when enjoyEvent ignores or refuses it, so it is
    // not offered to the map.
    if (event.getDevice() == getDevice().getID()) {
        enjoyEvent(event);
        return 1;
    }
    return sendEventThruMap(event) == kIOCEventSuccess ? 1 : 0;
}

void CFrFeatureSysState::enjoyEvent(CpiEventData& event) {
    if (event.getEid() != kEIDResetMainCPU)
        return;
    // The login is checked for the control point that sent the event, so a login at one panel does
    // not let another one reset the processor. A control point without a login record or without
    // an instance of the flag counts as logged off.
    const short cpid = event.getControlPointID();
    // Resetting the processor is an engineering operation.
    if (!isEICLoggedOn(cpid)) {
        reportLine(
            kReportError,
            "ERROR: CFrFeatureSysState::enjoyEvent() main processor reset refused: control point "
            "%d has no engineering login\n",
            static_cast<int>(cpid));
        return;
    }
    CChassisInfoServices().resetMainCPU();
}

int CFrFeatureSysState::deliverMail(CFrameMsg& msg, CtrlSurfaceIndex, CDebugLogCPL*) {
    if (msg.getTargetDID().getID() == getDevice().getID())
        return processMsg(msg);
    return deliverToObjMap(msg);
}

// The feature handles the message itself and then passes it to the objects in its map. Its own
// result is dropped, so a message it cannot use still reaches them.
void CFrFeatureSysState::broadcastMail(CFrameMsg& msg, CDebugLogCPL*) {
    processMsg(msg);
    broadcastToObjMap(msg);
}

int CFrFeatureSysState::processMail(CFrameMsg& msg) {
    return processMsg(msg);
}

eIOCReturnType CFrFeatureSysState::processMsg(CFrameMsg& msg) {
    // Registration and the common messages are split off first; just the custom actions reach the
    // switch below.
    if (msg.getOperationType() == kIOCOpTypeRegisterSelf)
        return registerSelf(msg);
    if (msg.getOperationType() != kIOCOpTypeOpActionCustom)
        return processCommonMsgs(msg);
    const short action = msg.getOpAction();
    // Two kinds of number share this switch: 1 and 11 are connection actions, while the other
    // labels are PIDs used as action numbers. A new label must not collide with either kind.
    switch (action) {
        case 11:
        case 1:
            // Action 11 puts the still store on the control-point list and action 1 takes it off.
            // Both are refused for any other control point.
            if (msg.getControlPointID() != kStillStoreCPID) {
                msg.setOperationSuccess(false);
                return kIOCFail;
            }
            if (action == 11) {
                std::string name;
                {
                    // The name comes from the single item of the image store list and stays empty
                    // if that list has none. The inner block releases this list's lock before
                    // addConnectionToQuorvaneList locks the control-point list, so the two are not
                    // held together.
                    CParamList& list = getPhysicalResourceList(5);
                    CParamListLock hold(list);
                    if (auto* item = dynamic_cast<CListItemPhysicalResource*>(list.getFirst()))
                        name = item->getResourceName();
                }
                // The still store is listed with address 0. While the item still has that address,
                // a repeated action 11 finds it by address and name and replaces it instead of
                // adding a second one.
                addConnectionToQuorvaneList(kStillStoreCPID, 0, kSystemSuite, name);
            } else {
                removeConnectionFromQuorvaneList(kStillStoreCPID);
            }
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        // The value updates are answered as handled: a failure here would
        // send the message on to the terminator as undeliverable.
        case kPIDSystemActiveEDPMs: {
            // Preset, because the result of getParamVal1 is not looked at here.
            unsigned long n = 0;
            msg.getParamVal1(n);
            // Changes the panels' value alone; updateEDPMCount also keeps the number in
            // mEDPMsProvided.
            mSystemActiveEDPMs = n;
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        }
        case kPIDLogicalEDPMAcquiredSuite1:
        case kPIDLogicalEDPMAcquiredSuite2: {
            bool on = false;
            msg.getParamVal1(on);
            mLogicalEDPMAcquired[action == kPIDLogicalEDPMAcquiredSuite1 ? 0 : 1] = on;
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        }
        default:
            msg.setOperationSuccess(false);
            return kIOCFail;
    }
}

// ==== Pool counters

bool CFrFeatureSysState::suiteIndex(SuiteIDType suite, int& index) const {
    // Suites 0 and 1 serve directly as array indexes for the pool counters. For any other suite
    // the index is left unset, so a caller may use it only after a true result.
    int s = static_cast<int>(suite);
    if (s != 0 && s != 1)
        return false;
    index = s;
    return true;
}

void CFrFeatureSysState::setAcquiredTE(SuiteIDType suite, unsigned short n) {
    int i;
    // A bad suite number is reported and dropped, since using it as an index would write outside
    // the two-element array.
    if (!suiteIndex(suite, i)) {
        reportLine(kReportError,
                   "CFrFeatureSysState::setAcquiredTE called with invalid suite number %d\n",
                   static_cast<int>(suite));
        return;
    }
    mAcquiredTE[i] = n;
}

void CFrFeatureSysState::setUsedTE(SuiteIDType suite, unsigned short n) {
    int i;
    if (!suiteIndex(suite, i)) {
        reportLine(kReportError,
                   "CFrFeatureSysState::setUsedTE called with invalid suite number %d\n",
                   static_cast<int>(suite));
        return;
    }
    mUsedTE[i] = n;
}

void CFrFeatureSysState::setUsedEDPM(SuiteIDType suite, unsigned short n) {
    int i;
    if (!suiteIndex(suite, i)) {
        reportLine(kReportError,
                   "CFrFeatureSysState::setUsedEDPM called with invalid suite number %d\n",
                   static_cast<int>(suite));
        return;
    }
    mUsedEDPM[i] = n;
}

void CFrFeatureSysState::setAcquiredIDPM(SuiteIDType suite, unsigned short n) {
    int i;
    // An invalid suite is skipped without the report line that setAcquiredTE, setUsedTE and
    // setUsedEDPM print; setAcquiredEDPM does the same.
    if (suiteIndex(suite, i))
        mAcquiredIDPM[i] = n;
}

void CFrFeatureSysState::setAcquiredEDPM(SuiteIDType suite, unsigned short n) {
    int i;
    if (suiteIndex(suite, i))
        mAcquiredEDPM[i] = n;
}

void CFrFeatureSysState::setFreeTE(unsigned short n) {
    mFreeTE = n;
}

unsigned short CFrFeatureSysState::getAcquiredTECount(SuiteIDType suite) const {
    int i;
    // An invalid suite reads as 0, which a caller cannot tell from a suite that has acquired
    // nothing.
    return suiteIndex(suite, i) ? mAcquiredTE[i].getVal() : 0;
}

unsigned short CFrFeatureSysState::getAcquiredIDPMCount(SuiteIDType suite) const {
    int i;
    return suiteIndex(suite, i) ? mAcquiredIDPM[i].getVal() : 0;
}

unsigned short CFrFeatureSysState::getAcquiredEDPMCount(SuiteIDType suite) const {
    int i;
    return suiteIndex(suite, i) ? mAcquiredEDPM[i].getVal() : 0;
}

bool CFrFeatureSysState::isEDPMAcquired(SuiteIDType suite) const {
    int i;
    return suiteIndex(suite, i) ? static_cast<bool>(mLogicalEDPMAcquired[i]) : false;
}

void CFrFeatureSysState::updateEDPMCount(unsigned long n) {
    // Kept in a plain member besides the panel parameter. A kPIDSystemActiveEDPMs message or
    // setPhysicalEDPMPresence can change the parameter afterwards, but neither touches this copy.
    mEDPMsProvided = static_cast<unsigned>(n);
    mSystemActiveEDPMs = n;
}

// ==== Model and versions

void CFrFeatureSysState::setSystemModel(short model) {
    mSystemModel = model;
}

short CFrFeatureSysState::getSystemModel() const {
    return mSystemModel.getVal();
}

std::string CFrFeatureSysState::getSystemModelName() const {
    // The returned string is built before the lock is released at the end of the function, so a
    // setModelName on another thread cannot change the text while it is being copied.
    CParamStringLock lock;
    return mModelName.hcGetVal();
}

void CFrFeatureSysState::setModelName(const std::string& name) {
    mModelName = name;
}

CVersionInformation* CFrFeatureSysState::getVersionInfo(eCpuType type) const {
    int i = static_cast<int>(type);
    // The constructor fills every entry, so null comes back only for a type outside the table.
    if (i < 0 || i >= kNumCpuTypes)
        return nullptr;
    return mpVersionInfo[i];
}

void CFrFeatureSysState::setStillStoreVersion(const std::string& version, const std::string& date,
                                              const std::string& time) {
    {
        // The block ends this lock before the version entry is written, except when the caller
        // holds the lock as well, as applyControlPointReport does.
        CParamListLock hold(mControlPointList);
        for (CListItem* i = mControlPointList.getFirst(); i; i = mControlPointList.getNext(i)) {
            auto* cp = dynamic_cast<CListItemControlPointData*>(i);
            if (cp && cp->getControlPointType() == kStillStoreCPType) {
                CListItemControlPointData copy;
                copy = static_cast<CListItem*>(cp);
                copy.setBuildDate(date.c_str());
                copy.setBuildTimeStamp(time.c_str());
                copy.setSWVersion(version.c_str());
                mControlPointList.modify(cp->getItemID(), &copy);
                // Only the first item of the still store's type gets the texts. Leaving right
                // after modify also means that the walk does not go on from an item the list has
                // just changed.
                break;
            }
        }
    }
    if (mpVersionInfo[kStillStoreCpuType])
        mpVersionInfo[kStillStoreCpuType]->setStillStoreVersion(version, date, time);
}

void CFrFeatureSysState::setVersionInformation(eCpuType type, PIDType p, const std::string& text) {
    // The entry is null for a type outside the table, and the text is then dropped silently. A PID
    // that is not one of the three version PIDs is reported instead.
    CVersionInformation* entry = getVersionInfo(type);
    switch (p) {
        case kPIDVersionNumber:
            if (entry)
                entry->setVersionNumber(text);
            break;
        case kPIDTimeStamp:
            if (entry)
                entry->setVersionTime(text);
            break;
        case kPIDDateStamp:
            if (entry)
                entry->setVersionDate(text);
            break;
        default:
            reportLine(kReportError,
                       "ERROR:CFrFeatureSysState::setVersionInformation incorrect PID for version "
                       "information\n");
            break;
    }
}

void CFrFeatureSysState::setInstalledCacheSize(unsigned long blocks) {
    // The parameter was built with limits 0 and 8, so the size is a number of blocks, not bytes.
    mImageStoreMemBlocksInstalled = blocks;
}

// ==== Memory, diagnostics, alarms

void CFrFeatureSysState::setMemAvailable(float x) {
    float current = mMemAvail.getVal();
    // Changes of up to 0.002 are dropped, so small swings in memory use do not keep updating the
    // panels. The test is negated on purpose of its effect on NaN: comparisons with NaN are false,
    // so such a value returns here and does not reach the integer cast below.
    if (!(std::fabs(x - current) > 0.002f))
        return;
    // Rounds to three decimals: 0.74962 becomes 749.62, plus 0.5 is 750.12, cut to 750 and stored
    // as 0.75. Adding 0.5 rounds correctly for values from 0 up, which fits the parameter's range
    // of 0 to 1.
    mMemAvail = static_cast<float>(static_cast<int>(x * 1000.0f + 0.5f)) / 1000.0f;
}

float CFrFeatureSysState::getMemAvailable() const {
    return mMemAvail.getVal();
}

void CFrFeatureSysState::computeMemoryCounts() {
    // Does nothing until attachMemoryCheck has supplied a check.
    if (mpMemoryCheck)
        mpMemoryCheck->computeCounts();
}

void CFrFeatureSysState::setDiagnosticTimingAnalyzer(const std::string& text) {
    mDiagnosticTimingAnalyzer = text;
}

void CFrFeatureSysState::setDiagnosticVerticalOffset(short lines) {
    mDiagnosticVerticalOffset = lines;
}

void CFrFeatureSysState::setDiagnosticHorizontalOffset(float offset) {
    mDiagnosticHorizontalOffset = offset;
}

void CFrFeatureSysState::setAlarmActiveLevels(unsigned short levels) {
    mAlarmActiveLevels = levels;
}

// ==== Control-point list

void CFrFeatureSysState::addConnectionToQuorvaneList(short cpid, unsigned long ip, SuiteIDType,
                                                     const std::string& name) {
    CListItemControlPointData item;
    // The address arrives in network byte order and is stored as a host value, the form that the
    // search below compares with. addRemAuxPanel stores its address just as it is given.
    item.setControlPointIPAddress(netToHost(ip));
    item.setControlPointName(name.c_str());
    item.setControlPointId(cpid);
    CParamListLock hold(mControlPointList);
    // A panel that connects again replaces its old item. The match is on address and name, not on
    // the ID, because the ID may differ this time; two panels that share an address but not a name
    // both stay. The new item starts afresh, so versions and health have to be reported again.
    for (CListItem* i = mControlPointList.getFirst(); i; i = mControlPointList.getNext(i)) {
        auto* cp = dynamic_cast<CListItemControlPointData*>(i);
        if (cp && cp->getControlPointIPAddress() == item.getControlPointIPAddress() &&
            cp->getControlPointName() == name) {
            mControlPointList.remove(cp->getItemID());
            // The walk must end here, since the item it stands on has just been removed.
            break;
        }
    }
    mControlPointList.insert(0, &item);
}

void CFrFeatureSysState::removeConnectionFromQuorvaneList(short cpid) {
    if (cpid < 0)
        return;
    CParamListLock hold(mControlPointList);
    for (CListItem* i = mControlPointList.getFirst(); i; i = mControlPointList.getNext(i)) {
        auto* cp = dynamic_cast<CListItemControlPointData*>(i);
        if (cp && cp->getControlPointId() == cpid) {
            // The first item with this ID goes and the search stops, as the removed item can no
            // longer lead to the next.
            mControlPointList.remove(cp->getItemID());
            break;
        }
    }
}

void CFrFeatureSysState::addRemAuxPanel(unsigned short panelType, unsigned short destinationType,
                                        unsigned long ip, const std::string& name, short index) {
    CListItemControlPointData item;
    item.setControlPointIPAddress(ip);
    item.setControlPointName(name.c_str());
    // Panels of this kind are numbered from 100 up: index 3 gets control point ID 103.
    item.setControlPointId(static_cast<short>(index + 100));
    // Packs three values into 16 bits: the panel type from bit 12, the destination type in bits 8
    // to 11 and the control-point type below. Panel type 2 with destination 5 gives 0x2500 |
    // kRemAuxCPType. The destination is masked so that it cannot spill into the panel type, and a
    // panel type above 15 loses its upper bits in the cast.
    item.setControlPointType(static_cast<unsigned short>(
        (panelType << 12) | ((destinationType & 0xF) << 8) | kRemAuxCPType));
    CParamListLock hold(mControlPointList);
    // There is no search for an earlier item as in addConnectionToQuorvaneList, so a panel is to
    // be added once.
    mControlPointList.insert(0, &item);
}

// ==== Login state

void CFrFeatureSysState::setIPNumber(short cpid, unsigned long ip, eAccessMapID mode) {
    // This check protects the index into mLoginRecords. withValue separately checks that the
    // control point has an instance of the parameter, so for one that passes only the first test
    // the address is kept and the mode is not.
    if (!validLoginRecord(cpid))
        return;
    mLoginRecords[cpid].setIPNumber(ip);
    withValue(mEICLoginMode, cpid, [mode](CParamState& p) { p = static_cast<short>(mode); });
}

unsigned long CFrFeatureSysState::getIPNumber(short cpid) const {
    return validLoginRecord(cpid) ? mLoginRecords[cpid].getIPNumber() : 0;
}

void CFrFeatureSysState::setLoginOn(short cpid, bool on) {
    if (!validLoginRecord(cpid))
        return;
    withValue(mEICLoginOn, cpid, [on](CParamBool& p) { p = on; });
    // Logging off clears the flag first, then sets the failure code to 5, the highest value that
    // parameter was built for, and cancels the timer, which would otherwise run on for a session
    // that has ended. Logging on leaves both the code and the timer alone.
    if (!on) {
        withValue(mEICLoginFailed, cpid,
                  [](CParamUInt16& p) { p = static_cast<unsigned short>(5); });
        mLoginRecords[cpid].getLoginTimer().cancel();
    }
}

bool CFrFeatureSysState::isEICLoggedOn(short cpid) const {
    if (!validLoginRecord(cpid))
        return false;
    // Stays false when the control point has no instance of the flag. enjoyEvent depends on this
    // to refuse a processor reset from a control point that is not connected.
    bool on = false;
    withValue(mEICLoginOn, cpid, [&on](CParamBool& p) { on = static_cast<bool>(p); });
    return on;
}

void CFrFeatureSysState::setLoginFailed(short cpid, unsigned short code) {
    if (!validLoginRecord(cpid))
        return;
    withValue(mEICLoginFailed, cpid, [code](CParamUInt16& p) { p = code; });
}

unsigned short CFrFeatureSysState::getLoginFailed(short cpid) const {
    // A control point without a valid record or without an instance reads as code 0, the same as
    // the parameter's starting value.
    unsigned short code = 0;
    if (validLoginRecord(cpid))
        withValue(mEICLoginFailed, cpid, [&code](CParamUInt16& p) { code = p.getVal(); });
    return code;
}

void CFrFeatureSysState::setLoginMode(short cpid, eAccessMapID mode) {
    if (!validLoginRecord(cpid))
        return;
    withValue(mEICLoginMode, cpid, [mode](CParamState& p) { p = static_cast<short>(mode); });
}

eAccessMapID CFrFeatureSysState::getLoginMode(short cpid) const {
    // Mode 0 is the answer for an unknown control point, although the parameter itself starts at
    // 6. A result of 0 therefore does not prove that the control point is known.
    short mode = 0;
    if (validLoginRecord(cpid))
        withValue(mEICLoginMode, cpid, [&mode](CParamState& p) { mode = p.getVal(); });
    return static_cast<eAccessMapID>(mode);
}

void CFrFeatureSysState::setLoginPassword(const std::string& text) {
    CLoginID::getEICLoginPassword() = text;
}

// ==== Debug menu

void CFrFeatureSysState::debugGetDPMPoolStr(SuiteIDType suite, std::string& text) const {
    int i;
    if (!suiteIndex(suite, i)) {
        text += " Invalid SuiteId: " + std::to_string(static_cast<int>(suite));
        return;
    }
    const char* s = i == 0 ? "1" : "2";
    char buf[64];
    std::snprintf(buf, sizeof buf, "  Suite%s PIDS  DID:0x%x", s,
                  static_cast<unsigned>(getDevice().getID()));
    // The text is appended, so whatever the caller had already collected in the string is kept.
    text += buf;
    // Each label ends with an opened "(pid ", and the lambda adds the number, the closing bracket
    // and the value, as in "(pid 812)=4".
    auto field = [&text](const std::string& label, const CParamUInt16& p) {
        text += label + std::to_string(p.getPID()) + ")=" + std::to_string(p.getVal());
    };
    field(std::string("\n   total  mAcquiredTESuite") + s + "(pid ", mAcquiredTE[i]);
    field(std::string("\n    iDPM acquired, mAcquiredIDPMSuite") + s + "(pid ", mAcquiredIDPM[i]);
    field(std::string("   iDPM used, mUsedTESuite") + s + "(pid ", mUsedTE[i]);
    field(std::string("\n    eDPM acquired, mAcquiredEDPMSuite") + s + "(pid ", mAcquiredEDPM[i]);
    field(std::string("   eDPM used,  mUsedEDPMSuite") + s + "(pid ", mUsedEDPM[i]);
}

bool CFrFeatureSysState::featureTests(CMenuCallbacks* menu) {
    return featureTests(menu, kSuite1);
}

bool CFrFeatureSysState::featureTests(CMenuCallbacks* menu, SuiteIDType suite) {
    static const char* const kListHeadings[] = {
        "mPhysicalResourceMEList", "mPhysicalResourceImageStoreList", "mPhysicalResourceInputList",
        "mPhysicalResourceOutputList", "mPhysicalResourceModularIOList"};
    // Menu entries 3 to 7 against the list numbers 1 (M/E), 5 (image
    // store), 2 (inputs), 3 (outputs), 4 (modular I/O).
    static const unsigned short kListNumbers[] = {1, 5, 2, 3, 4};
    // Any suite other than 1 starts the menu with the first suite shown.
    int shown = static_cast<int>(suite) == 1 ? 1 : 0;
    for (;;) {
        say(menu, std::string("\nFeature Tests  CFrFeatureSysState ") +
                      (shown == 0 ? "Suite1" : "Suite2") + "\n");
        say(menu, "[1] Toggle SuiteID\n");
        say(menu, "[2] Show DPM Pools\n");
        say(menu, "[3] Show Phys Rsrc ME\n");
        say(menu, "[4] Show Phys Rsrc Image Store\n");
        say(menu, "[5] Show Phys Rsrc Input\n");
        say(menu, "[6] Show Phys Rsrc Output\n");
        say(menu, "[7] Show Phys Rsrc ModIO\n");
        say(menu, "[x]   Exit\n");
        std::string reply = ask(menu, "Select");
        if (reply.empty() || reply[0] == 'x' || reply[0] == 'X')
            return true;
        // Text that is not a number becomes 0, which matches no entry, so the menu is simply
        // printed again.
        int choice = std::atoi(reply.c_str());
        if (choice == 1) {
            shown = shown == 0 ? 1 : 0;
        } else if (choice == 2) {
            std::string text;
            debugGetDPMPoolStr(static_cast<SuiteIDType>(shown), text);
            say(menu, text + "\n");
        } else if (choice >= 3 && choice <= 7) {
            // Choices 3 to 7 index both tables from 0, so the two must stay in step: choice 4 is
            // index 1, the image store heading with list number 5.
            say(menu, std::string(kListHeadings[choice - 3]) + "\n");
            CParamList& list = getPhysicalResourceList(kListNumbers[choice - 3]);
            // Held while the items are printed, so board updates to this list wait until the
            // console has taken the lines.
            CParamListLock hold(list);
            for (CListItem* i = list.getFirst(); i; i = list.getNext(i)) {
                if (auto* r = dynamic_cast<CListItemPhysicalResource*>(i)) {
                    std::string line;
                    r->getDebugStr(line);
                    say(menu, line + "\n");
                }
            }
        }
    }
}

// ==== Physical resources, board and frame status

namespace {

// The list numbers run from 1 without a gap. initializePhysicalResourceLists loops from the first
// to the last, and kListSizes is read at the number minus one.
constexpr unsigned short kMEList = 1;
constexpr unsigned short kInputList = 2;
constexpr unsigned short kOutputList = 3;
constexpr unsigned short kModularList = 4;
constexpr unsigned short kImageStoreList = 5;
// One size per list in list-number order. withResource checks indexes against it, so a list that
// grows must be changed here as well.
constexpr int kListSizes[] = {CFrFeatureSysState::kNumMESlots, kNumPrimaryInputBoards,
                              kNumPrimaryOutputBoards, kNumModularIOBoards, 1};
// In slot-number order, with ME-CT at index 4 between the B and C pairs. kPairOfSlot uses the same
// order, so the two have to change together.
const char* const kMESlotNames[] = {"ME-A1", "ME-A2", "ME-B1", "ME-B2", "ME-CT",
                                    "ME-C1", "ME-C2", "ME-D1", "ME-D2"};
// The one board state that setFrameBoardStatus takes as present; each other value counts as not
// configured.
constexpr boardStateNum kBoardConfigured = 3;
// The presence flag of each M/E slot pair (A1 and A2 share the first).
constexpr int kPairOfSlot[CFrFeatureSysState::kNumMESlots] = {0, 0, 1, 1, 4, 2, 2, 3, 3};

const char* const kModelNames[] = {"Vantrel", "Dusmoor", "Vantrel V-FRAME", "Dusmoor V-FRAME"};
constexpr short kFirstNamedModel = 4;

std::string modelName(short model) {
    // Models 4 to 7 have a name: model 5 gives index 1, the second name. Any other number falls
    // outside the table and gets the general word.
    const int i = model - kFirstNamedModel;
    return i >= 0 && i < 4 ? kModelNames[i] : "Switcher";
}

}  // namespace

// Fills the lists with one item per slot. Later updates reach an item only by its list number and
// index, so nothing is added to these lists when a board is plugged in.
void CFrFeatureSysState::initializePhysicalResourceLists() {
    registerListItemPrototype<CListItemPhysicalResource>();
    registerListItemPrototype<CListItemFrameBoardData>();
    for (unsigned short list = kMEList; list <= kImageStoreList; ++list) {
        CParamList& items = getPhysicalResourceList(list);
        CParamListLock hold(items);
        for (int i = 0; i < kListSizes[list - 1]; ++i) {
            CListItemPhysicalResource item;
            // The resource ID is the slot's index in its list, equal to the number of the board in
            // its enum.
            item.setResourceID(static_cast<unsigned short>(i));
            item.setResourceState(kBoardNotPresent);
            switch (list) {
                case kMEList:
                    item.setResourceName(kMESlotNames[i]);
                    break;
                case kInputList:
                    item.setResourceName(
                        CVorquillaChassis::slotName(static_cast<ePrimaryInputBoard>(i)));
                    break;
                case kOutputList:
                    item.setResourceName(
                        CVorquillaChassis::slotName(static_cast<ePrimaryOutputBoard>(i)));
                    break;
                case kModularList:
                    item.setResourceName(
                        CVorquillaChassis::slotName(static_cast<eModularIOBoard>(i)));
                    break;
                default:
                    item.setResourceName(
                        CVorquillaChassis::slotName(static_cast<eImageStoreBoardResourceID>(0)));
                    break;
            }
            // Items go in by rising index, and withResource later asks getItem for them with the
            // same index, so the order of this loop has to be kept.
            items.insert(0, &item);
        }
    }
}

// The common path for reading and changing a resource item: it checks the position, locks the list
// and runs fn on the item. fn returns true when it has changed the item, and the list is then
// marked as changed; the getters return false. The result says whether the item was found, not
// whether it changed.
template <class Fn>
bool CFrFeatureSysState::withResource(unsigned short list, int index, Fn&& fn) {
    // The list number is tested before it is used in kListSizes, and before
    // getPhysicalResourceList, which would quietly turn a bad number into list 1.
    if (list < kMEList || list > kImageStoreList || index < 0 || index >= kListSizes[list - 1])
        return false;
    CParamList& items = getPhysicalResourceList(list);
    CParamListLock hold(items);
    auto* item =
        dynamic_cast<CListItemPhysicalResource*>(items.getItem(static_cast<unsigned short>(index)));
    if (item) {
        if (fn(*item))
            items.listHasChanged();
    }
    return item != nullptr;
}

bool CFrFeatureSysState::setResourceState(unsigned short list, int index,
                                          ePhysicalResourceState state) {
    // Marks the list as changed even when the state is the same as before, because the callback
    // does not compare.
    return withResource(list, index, [state](CListItemPhysicalResource& item) {
        item.setResourceState(static_cast<unsigned short>(state));
        return true;
    });
}

bool CFrFeatureSysState::setResourceDevice(unsigned short list, int index, unsigned long device) {
    return withResource(list, index, [device](CListItemPhysicalResource& item) {
        item.setDeviceID(device);
        return true;
    });
}

std::string CFrFeatureSysState::resourceName(unsigned short list, int index) {
    // Copied out while the list is locked; stays empty when the list or index does not exist.
    std::string name;
    withResource(list, index, [&name](CListItemPhysicalResource& item) {
        name = item.getResourceName();
        return false;
    });
    return name;
}

ePhysicalResourceState CFrFeatureSysState::resourceState(unsigned short list, int index) {
    // This is the answer for an item that does not exist. The board counters look for particular
    // states, so such a slot is not counted.
    ePhysicalResourceState state = kBoardIsUnknown;
    withResource(list, index, [&state](CListItemPhysicalResource& item) {
        state = item.getResourceState();
        return false;
    });
    return state;
}

// Creates the four accessors for one board enum and ties that enum to its list number. An input
// board ID can then not end up in the output list, as the overload is chosen by type. The enum's
// value is used as the index, and withResource rejects one that is out of range.
#define VFRAME_SYSSTATE_RESOURCE_OPS(Type, list)                                               \
    bool CFrFeatureSysState::setPhysicalResourceDevice(Type id, unsigned long device) {        \
        return setResourceDevice(list, id, device);                                            \
    }                                                                                          \
    bool CFrFeatureSysState::setPhysicalResourceState(Type id, ePhysicalResourceState state) { \
        return setResourceState(list, id, state);                                              \
    }                                                                                          \
    std::string CFrFeatureSysState::getPhysicalResourceName(Type id) {                         \
        return resourceName(list, id);                                                         \
    }                                                                                          \
    ePhysicalResourceState CFrFeatureSysState::getPhysicalResourceState(Type id) {             \
        return resourceState(list, id);                                                        \
    }
VFRAME_SYSSTATE_RESOURCE_OPS(ePhysicalMEId, kMEList)
VFRAME_SYSSTATE_RESOURCE_OPS(ePrimaryInputBoard, kInputList)
VFRAME_SYSSTATE_RESOURCE_OPS(ePrimaryOutputBoard, kOutputList)
VFRAME_SYSSTATE_RESOURCE_OPS(eModularIOBoard, kModularList)
#undef VFRAME_SYSSTATE_RESOURCE_OPS

// The image store list has one item, whatever the id.
bool CFrFeatureSysState::setPhysicalResourceDevice(eImageStoreBoardResourceID,
                                                   unsigned long device) {
    // The ID is not looked at: the list was filled with a single item, so index 0 is the image
    // store.
    return setResourceDevice(kImageStoreList, 0, device);
}
bool CFrFeatureSysState::setPhysicalResourceState(eImageStoreBoardResourceID,
                                                  ePhysicalResourceState state) {
    return setResourceState(kImageStoreList, 0, state);
}
std::string CFrFeatureSysState::getPhysicalResourceName(eImageStoreBoardResourceID) {
    return resourceName(kImageStoreList, 0);
}
ePhysicalResourceState CFrFeatureSysState::getPhysicalResourceState(eImageStoreBoardResourceID) {
    return resourceState(kImageStoreList, 0);
}

bool CFrFeatureSysState::setPhysicalMEPresence(ePhysicalMEId slot, bool present) {
    const int s = static_cast<int>(slot);
    // Tested before the slot is used in kPairOfSlot. A bad slot is reported, but the result is
    // still true, so the return value does not tell whether anything was stored.
    if (s < 0 || s >= kNumMESlots) {
        reportLine(kReportError,
                   "CFrFeatureSysState::setPhysicalMEPresence called with invalid phyMEId %d\n", s);
        return true;
    }
    CParamBool* const pairFlag[] = {&mIsPhysicalME1Present, &mIsPhysicalME2Present,
                                    &mIsPhysicalME3Present, &mIsPhysicalME4Present,
                                    &mIsPhysicalME5Present};
    ePhysicalResourceState state;
    // The present argument has no effect for this slot; mControllerBoardMEEnabled alone decides
    // whether the controller board's M/E counts.
    if (s == kControllerMESlot) {
        mIsPhysicalME5Present = mControllerBoardMEEnabled;
        state = mControllerBoardMEEnabled ? kBoardIsController : kBoardNotPresent;
        setResourceState(kMEList, s, state);
    } else {
        CChassisInfoServices chassis;
        // The chassis is asked only for a board that is present. An IOX board occupies the slot
        // without being an M/E, so it neither raises the pair's flag nor the M/E count.
        const bool iox = present && chassis.isIOXConfigured(slot);
        state = iox ? kBoardIsIOX : (present ? kBoardIsME : kBoardNotPresent);
        // Must be stored before the total is taken below, since getTotalMEcount reads the states
        // back from the list.
        setResourceState(kMEList, s, state);
        // A pair's flag is true while either slot of it holds an M/E: the
        // last report of one slot must not hide the other.
        const int partner = (s == 0 || s == 2 || s == 5 || s == 7) ? s + 1 : s - 1;
        // Slots 0, 2, 5 and 7 open a pair and look one ahead; the second slot of a pair looks one
        // back. If ME-C1 (slot 5) goes away while ME-C2 (slot 6) still holds an M/E, the partner
        // test keeps mIsPhysicalME3Present true.
        const bool pair = state == kBoardIsME || resourceState(kMEList, partner) == kBoardIsME;
        *pairFlag[kPairOfSlot[s]] = pair;
    }
    // Taken after the states and flags have been updated, and written only when it differs, so a
    // repeated report does not set the parameter again.
    const unsigned total = getTotalMEcount();
    if (mSystemActiveMEs.getVal() != total)
        mSystemActiveMEs = total;
    return true;
}

bool CFrFeatureSysState::setPhysicalEDPMPresence(ePhysicalMEId slot, bool present) {
    const int s = static_cast<int>(slot);
    if (s < 0 || s >= kNumMESlots) {
        reportLine(kReportError,
                   "CFrFeatureSysState::setPhysicalEDPMPresence called with invalid physMEID %d\n",
                   s);
        return present;
    }
    // Writes the same slot item as setPhysicalMEPresence, so the later call decides what the slot
    // holds. An absent M/E reported after an EDPM marks the slot empty.
    setResourceState(kMEList, s, present ? kBoardIsEDPM : kBoardNotPresent);
    if (mSystemActiveEDPMs.getVal() != getEDPMcount())
        mSystemActiveEDPMs = getEDPMcount();
    return present;
}

bool CFrFeatureSysState::setPhysicalInputBoardPresence(ePrimaryInputBoard board, bool present) {
    // The enum value is the index in the input list. One outside the list is dropped by
    // withResource, and the result is true either way; the output and modular setters work alike.
    setResourceState(kInputList, board, present ? kBoardIsInput : kBoardNotPresent);
    return true;
}

bool CFrFeatureSysState::setPhysicalOutputBoardPresence(ePrimaryOutputBoard board, bool present) {
    setResourceState(kOutputList, board, present ? kBoardIsOutput : kBoardNotPresent);
    return true;
}

bool CFrFeatureSysState::setPhysicalModularBoardPresence(eModularIOBoard board, bool present) {
    setResourceState(kModularList, board, present ? kBoardIsModular : kBoardNotPresent);
    return true;
}

bool CFrFeatureSysState::setPhysicalImageStoreBoardPresence(eImageStoreBoardResourceID,
                                                            bool present) {
    setResourceState(kImageStoreList, 0, present ? kBoardIsImageStore : kBoardNotPresent);
    return true;
}

unsigned CFrFeatureSysState::getModularBoardCount() {
    unsigned n = 0;
    for (int i = 0; i < kNumModularIOBoards; ++i)
        n += resourceState(kModularList, i) == kBoardIsModular ? 1 : 0;
    return n;
}

// Counts slots in state kBoardIsME, so IOX and EDPM boards do not count. The controller's slot is
// left out because getTotalMEcount adds it through its own flag.
unsigned CFrFeatureSysState::getFullMEcount() {
    unsigned n = 0;
    for (int i = 0; i < kNumMESlots; ++i) {
        if (i != kControllerMESlot && resourceState(kMEList, i) == kBoardIsME)
            ++n;
    }
    return n;
}

unsigned CFrFeatureSysState::getTotalMEcount() {
    // Relies on mIsPhysicalME5Present being current, which is why setPhysicalMEPresence sets that
    // flag before it asks for the total.
    return getFullMEcount() + (mIsPhysicalME5Present ? 1 : 0);
}

void CFrFeatureSysState::setModelName() {
    const std::string name = modelName(mSystemModel.getVal());
    // Uses the controller setting itself and not the presence flag, so the name counts that M/E
    // even before setPhysicalMEPresence has copied the setting. The name is not renewed by the
    // presence setters here, so this has to run after a model or board change.
    const unsigned mes = getFullMEcount() + (mControllerBoardMEEnabled ? 1 : 0);
    // With three full M/Es and the controller's enabled, the text ends in " - 4M/E".
    setModelName(name + " - " + std::to_string(mes) + "M/E");
    // The network agent's tag ("\x96" is the frame's en dash).
    std::string tag = name + " " + std::to_string(mes) +
                      (ControllerBoardMiscStatus::frameSizeIsLarge() ? "L" : "C") +
                      " \x96 Processor Frame";
    mModelTagNotice.publish(tag);
}

void CFrFeatureSysState::sendBoardLine(const std::string& text, long seconds, int priority) {
    // Without an agent the line goes to the console alone. The seconds are narrowed to short, so
    // they must stay below 32768.
    if (CAgent* agent = CAgent::getInstance())
        agent->setStatusMessage(kBothSuites, text, static_cast<short>(seconds),
                                static_cast<eMessagePriority>(priority));
    std::printf("%s\n", text.c_str());
}

void CFrFeatureSysState::setFrameBoardStatus(const FrameBoardStatus_tag* records) {
    // Null is ignored. Otherwise the pointer must lead to kNumBoardSlots records in slot order,
    // because record j is compared with the j-th item of the list.
    if (!records)
        return;
    // Presence changes of the boards a status change names, after the pass.
    struct Presence {
        int slot;
        bool present;
    };
    // Gathered under the board list's lock and acted on after it is released, since the presence
    // setters lock the resource lists and the messages go out to the suites and the console.
    std::vector<Presence> presence;
    // The flag is true for a change to a slot already in the list and false for a slot's first
    // report. The last loop reads it as "later" and picks the display time by it.
    std::vector<std::pair<std::string, bool>> lines;  // text, configured now
    {
        CParamList& list = mFrameBoardStatusList;
        CParamListLock hold(list);
        // Runs beside j. On the first report the list is empty, so entry stays null and each slot
        // takes the insert branch; on later reports it moves on by one item per record.
        CListItem* entry = list.getFirst();
        for (int j = 0; j < kNumBoardSlots; ++j) {
            const FrameBoardStatus_tag& r = records[j];
            // The name may be null, and a std::string must not be built from a null pointer.
            const std::string type = r.boardName ? r.boardName : "";
            auto* item = dynamic_cast<CListItemFrameBoardData*>(entry);
            if (item) {
                bool changed = false;
                if (item->getBoardID() != r.boardID) {
                    item->setBoardID(r.boardID);
                    changed = true;
                }
                if (item->getBoardVersion() != r.boardVersion) {
                    item->setBoardVersion(r.boardVersion);
                    changed = true;
                }
                if (item->isBoardPowerStatusOk() != (r.powerOK != 0)) {
                    item->setBoardPowerStatus(r.powerOK != 0);
                    changed = true;
                }
                const boardStateNum status = static_cast<boardStateNum>(r.status);
                if (item->getBoardStatus() != status) {
                    item->setBoardStatus(status);
                    changed = true;
                    if (status == kBoardConfigured) {
                        presence.push_back({j, true});
                        lines.emplace_back(type + " board is configured!", true);
                    } else {
                        lines.emplace_back(type + " board is no longer configured!", true);
                    }
                }
                // One modify for the whole record, and none when the fields are as before, so a
                // repeated report leaves the list alone.
                if (changed)
                    list.modify(item);
                entry = list.getNext(entry);
            } else {
                CListItemFrameBoardData fresh;
                fresh.setBoardID(r.boardID);
                fresh.setBoardVersion(r.boardVersion);
                fresh.setBoardType(r.boardName);
                fresh.setSlotLocation(r.slotName);
                fresh.setBoardStatus(static_cast<boardStateNum>(r.status));
                fresh.setBoardPowerStatus(r.powerOK != 0);
                list.insert(0, &fresh);
                // The first report passes on every slot, configured or not, so the resource lists
                // start out from what the records say. The text below is made only for configured
                // boards, which spares the panels a line for each empty slot.
                presence.push_back({j, r.status == kBoardConfigured});
                if (r.status == kBoardConfigured)
                    lines.emplace_back(type + " board is configured", false);
            }
        }
    }
    for (const Presence& p : presence) {
        ePrimaryInputBoard in;
        ePrimaryOutputBoard out;
        eModularIOBoard mod;
        // The overloads serve as the test and the conversion at once: the board ID is used only
        // after a true result. A slot that belongs to none of the three kinds changes no resource
        // list.
        if (CVorquillaChassis::slotIdToBoardId(p.slot, in))
            setPhysicalInputBoardPresence(in, p.present);
        else if (CVorquillaChassis::slotIdToBoardId(p.slot, out))
            setPhysicalOutputBoardPresence(out, p.present);
        else if (CVorquillaChassis::slotIdToBoardId(p.slot, mod))
            setPhysicalModularBoardPresence(mod, p.present);
    }
    // A later change is shown for two minutes and marked; the first report
    // for half a minute.
    for (const auto& [text, later] : lines)
        sendBoardLine(text, later ? 120 : 30, later ? 1 : 0);
}

void CFrFeatureSysState::setFrameEnvStatus(const FrameEnvStatus_tag& status) {
    // Up to six status bits, then the fan and the temperature flags.
    const unsigned short word = static_cast<unsigned short>(
        (status.powerSupplies & 0x3F) | (status.fansNormal << 6) | (status.temperatureNormal << 7));
    // Supplies 0x03 with both flags at 1 make the word 0x03 | 0x40 | 0x80 = 0xC3. The layout is
    // not the one of a panel's health report, where the fans are bit 2.
    CParamList& list = mControlPointList;
    CParamListLock hold(list);
    for (CListItem* i = list.getFirst(); i; i = list.getNext(i)) {
        auto* item = dynamic_cast<CListItemControlPointData*>(i);
        // Type 0 is the type the constructor gave to the frame's own entry.
        if (!item || item->getControlPointType() != 0)
            continue;
        // Environment reports that bring the same word leave the list unmodified.
        if (item->getControlPointStatus() != word) {
            item->setControlPointStatus(word);
            list.modify(item);
        }
        // Only the first item of type 0 is updated; the frame's entry went into the list in the
        // constructor, ahead of any connection.
        break;
    }
}

void CFrFeatureSysState::setFrameAlarmStatus(const FrameAlarmStatus_tag& status) {
    // The record's low half is the enable state, its high half the alarms.
    mAlarmEnableState = status.alarm1;
    mStatusAlarms = status.alarm2;
}

void CFrFeatureSysState::setVidSyncStatus(const VidSyncStatus_tag& status) {
    mIsRefSignalPresent = status.refPresent;
    mIsRefSignalLocked = status.refLocked;
    mVideoImageResolution = static_cast<short>(status.refType);
    mVideoInterlace = static_cast<short>(status.scanType);
    mVideoFrameRate = static_cast<short>(status.frameRate);
    mHDPixelRate = static_cast<short>(status.pixelClock);
    mTimeCodeType = static_cast<unsigned short>(status.timeCodeType);
    mSyncVideoMode = static_cast<short>(status.frameVideoMode);
    mSyncMatchedToVideoMode = true;
}

void CFrFeatureSysState::setTallyRelayBoardStatus(eTallyRelayBoard board, int state) {
    const int b = static_cast<int>(board);
    // The boards count from 1 and the array from 0, so board 4 goes to element 3. A number outside
    // the four boards is dropped without a report.
    if (b < kTallyRelayBoard1 || b > kTallyRelayBoard4)
        return;
    mTallyRelayBoardStatus[b - 1] = static_cast<short>(state);
}
