/*
 * Carries an event between its wire body, its log text and its XML element, with the extra data
 * held in a heap buffer that each object owns alone. On the wire, streamDataIn and streamDataOut
 * handle the 8 fixed bytes and whatever follows them, and the base class puts the header in front.
 * In XML, CpiEventDataXML moves the ID and device through two element members and leaves the extra
 * data to CDataBufferXML. The buffer pointer and its size change together: a null pointer goes
 * with size 0, and the code that copies, streams and saves relies on that.
 */
#include "panellink/CpiEventData.h"
#include "ids/SuiteID.h"

#include <cstdio>
#include <cstring>

#include "api/cpi/ParamXml.h"
#include "api/cpi/SysCPLIF.h"
#include "fileops/xml/XmlNode.h"
#include "runtime/ReportLine.h"

namespace {
// One row of the lookup table. getEIDStr takes the first row that matches, so a second row with
// the same ID would never be found.
struct EidName {
    int eid;
    const char* name;
};

// Names as panels and logs know them, some with their historical quirks.
const EidName kEidNames[] = {
    {0, "kEIDNullEvent"},
    {2, "kEIDRun"},
    {3, "kEIDStop"},
    {4, "kEIDRewind"},
    {12, "kEIDFastForward"},
    {16, "kEIDClearWorkingBuffer"},
    {42, "kEIDRebootApp"},
    {43, "kEIDRebootBoot"},
    {44, "kEIDOnlineApp"},
    {45, "kEIDOnlineBoot"},
    {62, "kEIDClearAllSelectAssignments"},
    {63, "kEIDDelegate"},
    {64, "kEIDLearn"},
    {65, "kEIDRecall"},
    {66, "kEIDMenu"},
    {67, "kEIDPerformAutoTrans"},
    {68, "kEIDPerformCut"},
    {69, "kEIDFadeToBlack"},
    {70, "kEIDAllstop"},
    {71, "kEIDCue"},
    {72, "kEIDSetMarkIn"},
    {73, "kEIDGetNextPage"},
    {74, "kEIDGetPreviousPage"},
    {76, "kEIDAutoPlay"},
    {77, "kEIDSetDelegate"},
    {78, "kEIDFindDeviceList"},
    {79, "kEIDReverseJog"},
    {80, "kEIDForwardJog"},
    {81, "kEIDGangCancel"},
    {84, "kEIDPstblk"},
    {85, "kEIDAddLink"},
    {86, "kEIDRemoveLink"},
    {87, "kEIDGetReg"},
    {88, "kkEIDPutReg"},
    {89, "kkEIDRegisterLock"},
    {90, "kkEIDRegUndo"},
    {92, "kkEIDCancelSeq"},
    {93, "kEIDCancelEffDis"},
    {94, "kEIDClearRegister"},
    {95, "kEIDClearRegSeq"},
    {97, "kEIDNextAvailEMemReg"},
    {100, "kEIDCreateList"},
    {101, "kEIDModifyList"},
    {102, "kEIDDestroyList"},
    {103, "kEIDUpdateList"},
    {104, "kEIDAddDevToPanelGang"},
    {105, "kEIDExtDevClearAllEvents"},
    {106, "kEIDExtDevClearAllDevices"},
    {107, "kEIDSetCursorTime"},
    {108, "kEIDInsertKf"},
    {109, "kEIDModModAll"},
    {110, "kEIDDelete"},
    {111, "kEIDEffectDuration"},
    {112, "kEIDKeyframeTime"},
    {113, "kEIDStartTime"},
    {114, "kEIDClipboard"},
    {115, "kEIDMark"},
    {116, "kEIDRestoreWorkBuffer"},
    {117, "kEIDExtDevEnableAll"},
    {118, "kEIDTake"},
    {119, "kEIDDeleteClip"},
    {120, "kEIDLock"},
    {121, "kEIDVariablePlay"},
    {122, "kEIDPresetClip"},
    {123, "kEIDProgramClip"},
    {124, "kEIDInsertDelay"},
    {125, "kEIDInsertAttach"},
    {126, "kEIDBusSourceSelect"},
    {128, "kEIDSetMarkOut"},
    {129, "kEIDReversePlay"},
    {130, "kEIDShuttlePlay"},
    {131, "kEIDDcmGangFinish"},
    {132, "kEIDPlay"},
    {133, "kEIDRecord"},
    {135, "kEIDSaveCurrentWipeToUserWipe"},
    {136, "kEIDLoadUserWipeToCurrentWipe"},
    {137, "kEIDGoToBegin"},
    {138, "kEIDGoToEnd "},
    {140, "kEIDExtDevDefaultSrcMap"},
    {141, "kEIDExtDevUnitySrcMap"},
    {142, "kEIDPBus2ManualRecall"},
    {143, "kEIDPBus2ManualLearn"},
    {144, "kEIDSinglePlay"},
    {145, "kEIDSingleStop"},
    {146, "kEIDSingleCue"},
    {147, "kEIDGangPlay"},
    {148, "kEIDGangCue"},
    {149, "kEIDMultiGangToggle"},
    {150, "kEIDMultiGangCancel"},
    {155, "kEIDSaveCurrentMatteToUserMatte"},
    {156, "kEIDLoadUserMatteToCurrentMatte"},
    {158, "kEIDExtDevRefreshLists"},
    {159, "kEIDEjectClip"},
    {160, "kEIDExtDevEnable"},
    {301, "kEIDRemove"},
    {302, "kEIDReplace"},
    {303, "kEIDCancel"},
    {306, "kEIDActivateAlarm"},
    {307, "kEIDResetFrame"},
    {325, "kEIDCopySwap"},
    {600, "kEIDDeleteNVFiles"},
    {700, "kEIDLogTimestamp"},
    {1101, "kEIDButtonDown"},
    {1102, "kEIDButtonUp"},
    {1103, "kEIDButtonHeld"},
    {1110, "kEIDRecallSystemConfig "},
    {1111, "kEIDStoreSystemConfig "},
    {1112, "kEIDRecallNetworkConfig"},
    {1113, "kEIDStoreNetworkConfig"},
    {1114, "kEIDRecallTMGSysConfig"},
    {1115, "kEIDRecallTMGLanverra"},
    {1120, "kEIDRunDiagIdle "},
    {1121, "kEIDRunDiagAllLed"},
    {1122, "kEIDRunDiagWalkLed"},
    {1123, "kEIDRunDiagSetNetDefaults"},
    {1124, "kEIDRunDiagSetPanelConfigDefaults"},
    {1125, "kEIDRunDiagDispMACAddr"},
    {1126, "kEIDRunDiagDispIPAddr"},
    {1127, "kEIDRunDiagDispIPMask"},
    {1128, "kEIDRunDiagDispIPGateway"},
    {1150, "kEIDLoadAppFile"},
    {1151, "kEIDLoadDefaultTable"},
    {1152, "kEIDSaveDefaultTable"},
    {1170, "kEIDOnlinePoll"},
    {1200, "kEIDSuiteAssignResource"},
    {1201, "kEIDSuiteReleaseResource"},
    {1202, "kEIDSuiteSetChromaPoolSize"},
    {1203, "kEIDSuiteReleaseResourcesAll"},
    {1204, "kEIDSuiteAcquireDesired"},
    {1205, "kEIDSuiteSetTEPoolSize"},
    {1206, "kEIDLogin"},
    {1207, "kEIDPasswordChange"},
    {1208, "kEIDSuiteAssignEICResource "},
    {1209, "kEIDSuiteReleaseEICResource"},
    {1210, "kEIDLogout"},
    {1211, "kEIDSuiteReleaseUndesired"},
    {1212, "kEIDSuiteResourceAllocate"},
    {1213, "kEIDSuiteSetEDPMPoolSize"},
    {1230, "kEIDRGBColorCorrectorSetDefault"},
    {1240, "kEIDSetPriSecDelegation"},
    {1250, "kEIDStillStoreStop"},
    {1251, "kEIDStillStoreCapture"},
    {1252, "kEIDStillStoreLoop"},
    {1254, "kEIDStillStoreKeep"},
    {1260, "kEIDStillStoreGotoHead"},
    {1261, "kEIDStillStoreReverse"},
    {1262, "kEIDStillStorePause"},
    {1263, "kEIDStillStorePlay"},
    {1264, "kEIDStillStoreGotoTail"},
    {1265, "kEIDStillStoreAdvance"},
    {1266, "kEIDStillStoreRescind"},
    {1267, "kEIDStillStoreResetPosition"},
    {1268, "kEIDStillStoreCleanAperture"},
    {1269, "kEIDStillStoreProductionAperture"},
    {1271, "kEIDStillStoreMove"},
    {1272, "kEIDStillStoreSwap"},
    {1273, "kEIDStillStoreJoin"},
    {1274, "kEIDStillStoreMarry"},
    {1275, "kEIDStillStoreTrimLeft"},
    {1276, "kEIDStillStoreTrimRight"},
    {1277, "kEIDStillStorePair"},
    {1278, "kEIDStillStoreUnpair"},
    {1279, "kEIDStillStoreReserve"},
    {1280, "kEIDStillStoreVKoffset"},
    {1281, "kEIDStillStoreVKadjust"},
    {1290, "kEIDStillStoreDumpJobs"},
    {1291, "kEIDStillStoreDumpMetadata"},
    {1292, "kEIDStillStoreRestore"},
    {1293, "kEIDStillStoreArchive"},
    {1294, "kEIDStillStoreAutoBackup"},
    {1295, "kEIDStillStoreAutoRestore"},
    {1300, "kEIDBusLinkingChangeLink"},
    {1301, "kEIDSubstitutionTableName"},
};
}  // namespace

// Scans the table from the top, so 132 gives "kEIDPlay" and 1, which has no row, gives "?". The
// result points to a string literal: it stays valid for the whole run and must not be freed. Names
// come back exactly as stored, including the trailing space some of them have.
const char* CpiEventData::getEIDStr(EIDType eid) {
    for (const EidName& e : kEidNames) {
        if (e.eid == static_cast<int>(eid))
            return e.name;
    }
    return "?";
}

// The buffer pointer must start as null, because the first setExtraData call deletes whatever it
// points to. ID 0 marks an event that deliver refuses to send.
CpiEventData::CpiEventData()
    : mEID(0), mDevice(CCPLDeviceID::kUndefinedDeviceID), mpExtraData(nullptr), mExtraDataSize(0) {
    setMsgToken(kCpl2Event);
}

// Delegating to the default constructor sets the message token and the null buffer before the ID
// and device are filled in.
CpiEventData::CpiEventData(unsigned short eid, CCPLDeviceID device) : CpiEventData() {
    mEID = eid;
    mDevice = device;
}

CpiEventData::CpiEventData(unsigned short eid, unsigned long device) : CpiEventData() {
    mEID = eid;
    mDevice.setID(device);
}

// The base copy brings the header along, token included, so the token is not set again here. The
// own members still need their empty values first: copyFields frees the old buffer and would
// otherwise delete an uninitialised pointer.
CpiEventData::CpiEventData(const CpiEventData& other)
    : CCpiMessage(other),
      mEID(0),
      mDevice(CCPLDeviceID::kUndefinedDeviceID),
      mpExtraData(nullptr),
      mExtraDataSize(0) {
    copyFields(other);
}

CpiEventData& CpiEventData::operator=(const CpiEventData& other) {
    if (this != &other) {
        CCpiMessage::operator=(other);
        copyFields(other);
    }
    return *this;
}

// Frees only this object's own bytes, since copying an event duplicates the extra data instead of
// sharing it.
CpiEventData::~CpiEventData() {
    delete[] mpExtraData;
}

// Copies this class's fields only; both callers copy the base part first. The extra data is
// duplicated, so either event can be changed or destroyed without touching the other.
void CpiEventData::copyFields(const CpiEventData& other) {
    mEID = other.mEID;
    mDevice = other.mDevice;
    setExtraData(other.mpExtraData, other.mExtraDataSize);
}

// The source may lie inside the current buffer, because replaceBytes makes the copy before it
// frees the old bytes. Null data leaves the event with no extra data, whatever n says.
void CpiEventData::setExtraData(const unsigned char* data, unsigned long n) {
    replaceBytes(mpExtraData, mExtraDataSize, data, n, 0);
}

// Everything after the fixed part becomes extra data: a body of 12 bytes leaves 4, a body of 8
// leaves none and drops what the event held before. The answer then equals len and is never 0,
// which is how streamMsgIn tells an accepted body from a refused one.
unsigned long CpiEventData::streamDataIn(unsigned char* p, unsigned long len) {
    if (p == nullptr || len < kFixedBodySize) {
        reportLine(kReportError,
                   "ERROR: CpiEventData::streamDataIn(): %lu bytes, short of an event body\n", len);
        return 0;
    }
    const unsigned char* q = p;
    mEID = ExtractUInt16(q);
    // The value is dropped, but the read is needed to move q on to the device ID at offset 4.
    ExtractUInt16(q);  // reserved
    mDevice.setID(ExtractUInt32(q));
    setExtraData(p + kFixedBodySize, len - kFixedBodySize);
    return getDataSize();
}

// The size is tested before the first write, so a buffer that is too small stays untouched. With 4
// bytes of extra data the body takes 8 + 4 = 12 bytes.
unsigned long CpiEventData::streamDataOut(unsigned char* p, unsigned long size) {
    if (p == nullptr || size < getDataSize()) {
        return 0;
    }
    unsigned char* q = p;
    AppendWord(q, static_cast<short>(mEID));
    AppendWord(q, 0);
    AppendLong(q, static_cast<long>(mDevice.getID()));
    // Without extra data the pointer is null, and memcpy must not be given a null pointer even for
    // a length of 0.
    if (mExtraDataSize > 0) {
        memcpy(q, mpExtraData, mExtraDataSize);
    }
    return getDataSize();
}

// True only when sendEvent answers exactly 1. The base class's dispatch turns this result into 0
// or -1.
bool CpiEventData::deliver(CSysCPLIF* link) {
    if (mEID == 0 || link == nullptr) {
        return false;
    }
    return link->sendEvent(*this, true, getSuiteID(), kSurfaceA) == 1;
}

void CpiEventData::getIocContentStr(std::string& text) {
    // Even a five-digit ID and a device ID of 16 hex digits make only 40 characters, so the text
    // fits with room to spare.
    char buf[96];
    snprintf(buf, sizeof buf, " (%u) paramDID:0x%lx\n   ", static_cast<unsigned>(mEID),
             mDevice.getID());
    // The base version overwrites the string it is given, so its text is collected separately and
    // added last. Event 132 gives " EID:kEIDPlay (132) paramDID:0x...", then a line break and the
    // base text.
    std::string base;
    CCpiMessage::getIocContentStr(base);
    text = " EID:";
    text += getEIDStr(static_cast<EIDType>(mEID));
    text += buf;
    text += base;
}

// Byte buffers in XML

CDataBufferXML::CDataBufferXML() : mDataSize(0, "DataSize") {}

CDataBufferXML::~CDataBufferXML() {}

// Writes the size first and then one element per byte with the index in its tag: the bytes 0x0A
// 0xFF become DataSize 2, Data0 10 and Data1 255. Null data leaves the node as it was, without
// even a DataSize.
void CDataBufferXML::doSave(XMLNode& node, unsigned char* data, unsigned long size) {
    if (data == nullptr) {
        return;
    }
    mDataSize = size;
    node << mDataSize;
    char tag[32];
    for (unsigned long i = 0; i < size; ++i) {
        snprintf(tag, sizeof tag, "Data%lu", i);
        CAdtTemplate<unsigned short> byte(0, tag);
        byte = data[i];
        node << byte;
    }
}

// The size is checked before anything is allocated, so a bad DataSize cannot ask for a huge
// buffer. Whenever the result is null, size is 0, and the caller can rely on the pair. A buffer
// that is returned comes from new[] and needs delete[].
unsigned char* CDataBufferXML::doLoad(XMLNode& node, unsigned long& size) {
    node >> mDataSize;
    size = mDataSize.hcGetVal();
    if (size == 0) {
        return nullptr;
    }
    // A message body never exceeds 16 bits; a larger size is no buffer of ours.
    if (size > 0xFFFF) {
        reportLine(kReportError, "ERROR: CDataBufferXML::doLoad(): DataSize %lu is too large\n",
                   size);
        size = 0;
        return nullptr;
    }
    unsigned char* data = new unsigned char[size];
    char tag[32];
    for (unsigned long i = 0; i < size; ++i) {
        snprintf(tag, sizeof tag, "Data%lu", i);
        // The tag is given at construction, so each index gets an element object of its own.
        CAdtTemplate<unsigned short> byte(0, tag);
        node >> byte;
        // Only the low 8 bits survive the cast: an element holding 258 would load as 2.
        data[i] = static_cast<unsigned char>(byte.hcGetVal());
    }
    return data;
}

// The event in XML

CpiEventDataXML::CpiEventDataXML(unsigned short eid, unsigned long device, std::string const& name)
    : CpiEventData(eid, device),
      CFileOpsSaveLoadXmlIF("CpiEvent", name),
      mEIDValue(0, "EID"),
      mDIDValue(CCPLDeviceID::kUndefinedDeviceID, "DID") {}

// Makes an empty event for doLoad to fill. Until an ID is loaded or set it stays at 0, and deliver
// answers false.
CpiEventDataXML::CpiEventDataXML(std::string const& name)
    : CpiEventDataXML(0, CCPLDeviceID::kUndefinedDeviceID, name) {}

// The element members are not kept in step with the event while it changes, so they are refreshed
// here just before they are written.
void CpiEventDataXML::doSave(XMLNode& node) {
    mEIDValue = mEID;
    mDIDValue = mDevice.getID();
    node << mEIDValue;
    node << mDIDValue;
    mExtraDataXML.doSave(node, mpExtraData, mExtraDataSize);
}

// Reverses doSave, reading ID, device and extra data in the order they were written.
void CpiEventDataXML::doLoad(XMLNode& node) {
    node >> mEIDValue;
    node >> mDIDValue;
    mEID = mEIDValue.hcGetVal();
    mDevice.setID(mDIDValue.hcGetVal());
    // The old buffer is freed and the fields are emptied before the load. If the allocation in
    // there throws, the destructor finds null and does not free the same bytes twice.
    delete[] mpExtraData;
    mpExtraData = nullptr;
    mExtraDataSize = 0;
    unsigned long size = 0;
    // The event takes over the returned buffer directly, so no second copy through setExtraData is
    // needed.
    unsigned char* data = mExtraDataXML.doLoad(node, size);
    mpExtraData = data;
    mExtraDataSize = data ? size : 0;
}
