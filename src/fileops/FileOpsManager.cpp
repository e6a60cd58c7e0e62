/*
 * Queues, orders and runs the loads and saves of the frame's NV files and of the users' files, one
 * job at a time. A table of virtual files, filled by initVFiles, ties a number to a file type,
 * suite, register, target device and a pair of names: A is the committed copy, B the newer one
 * being written. processFile is one step of the loop: it takes in user requests, lets getNextJob
 * pick a job into mpCurrentJob, streams the document between disk and owner in a frame message,
 * and closes with setJobCompleted. Until the switcher is fully operational, jobs come from the NV
 * load list alone.
 */
#include "fileops/FileOpsManager.h"
#include "ids/SuiteID.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <map>
#include <new>
#include <set>
#include <sstream>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamList.h"
#include "api/cpi/ParamTypes.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "core/ServiceRegistry.h"
#include "fileops/FileOpsFrameIF.h"
#include "fileops/FileOpsJob.h"
#include "fileops/FileOpsRequests.h"
#include "fileops/FileOpsTask.h"
#include "fileops/SysPaths.h"
#include "fileops/xml/FileHeaderInfoXML.h"
#include "fileops/xml/FileOpsSystemInfo.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "fileops/xml/XmlNode.h"
#include "ids/KfCellID.h"
#include "panellink/CPIFileData.h"
#include "platform/FileSync.h"
#include "platform/Path.h"
#include "runtime/DeltaTime.h"
#include "runtime/MainFrameThreads.h"
#include "runtime/ReportLine.h"
#include "runtime/SynchronizationObject.h"
#include "runtime/menutree.h"

// Claimed by the first manager constructed and cleared by that manager's destructor; further
// managers exist beside it without replacing it.
CFileOpsManager* CFileOpsManager::mpInstance = nullptr;

namespace {

constexpr long kTaskStackSize = 100000;
constexpr long kTaskStartStopMs = 5000;

// Gives null for a null item or a record of another type. Callers that use the result at once rely
// on the two job lists holding file jobs and nothing else.
CFileOpsJob* asJob(CListItem* item) {
    return dynamic_cast<CFileOpsJob*>(item);
}

CDeviceID masterEMemDID() {
    return CDeviceID(static_cast<eEMemLevel>(1));
}

}  // namespace

CFileOpsManager::CFileOpsManager(CDeviceID did, ObjMap* map, CFileOpsFrameIF* frame)
    : CFeatureBase(did), mpFrame(frame), mpMap(map) {
    construct(true);
}

// With makeTasks false no task objects are made, and the manager registers its mail box straight
// away instead of waiting for the file operations task.
CFileOpsManager::CFileOpsManager(CDeviceID did, ObjMap* map, CFileOpsFrameIF* frame, bool makeTasks)
    : CFeatureBase(did), mpFrame(frame), mpMap(map) {
    construct(makeTasks);
}

// Both constructors end here, and the order counts: parameters and lists must exist before the map
// gets their pointers, the paths must be set before the table is built from them, and the tasks
// come after all of these because they are handed this manager. mpMap may be null, in which case
// nothing is registered.
void CFileOpsManager::construct(bool makeTasks) {
    mClassName = "CFileOpsManager";
    // The first search for dirty files starts at entry 4030, which initVFiles gives to the last
    // keyer source file of suite 0 (4001 + 6 * 4 + 5).
    mNVDirtyCursor = 4030;
    mpNVDirtyTask = nullptr;
    mpFileOpsTask = nullptr;
    mConvertedFiles = false;
    mSecondSuiteLogin = false;
    mDrainRequested = false;
    mDrainDone = false;
    mDeleteMacros = false;
    mSavesEnabled = false;
    mFullyOperational = false;
    mNVDirtyStarted = false;
    mForcedLoads = false;
    mTaskPriorityLowered = false;
    mPriorityLowerPending = false;
    mFileOpsTaskStarted = false;
    mRegisterJobsQueued = false;
    mLoadParseFailed = false;
    mSysConfigCounter = 0;
    for (bool& latch : mPanelPrefDirty)
        latch = false;
    mUserTransitionsCounter = 0;
    constructRequests();
    mpUserRequest = std::make_unique<CPIFileData>(kCpl2Load);
    mpRequestCounts = std::make_unique<RequestCounts[]>(kNumRequestCPIDs * kNumFamilies);
    mpDoc = std::make_unique<CXmlDoc>();
    // Two timers for each slot of timerSlot, load at the even index and save at the odd one,
    // followed by extra timers; addNVFileLoadJob uses the first two of those for the file look-up
    // and the list insertion. timerSlot answers 0 to 7, so kNumTypeTimers must be at least 8 to
    // keep the two groups apart.
    mpTimers = std::make_unique<CDeltaTimeLoop[]>(2 * kNumTypeTimers + 3);
    for (int i = 0; i < 2 * kNumTypeTimers + 3; ++i)
        mpTimers[i].begin();

    // The job lists make their records through the list-item factory; the
    // frame registers the prototype, but a manager made without the frame
    // (tools, tests) must not lose its jobs for want of it.
    CFileOpsJob* prototype = new CFileOpsJob();
    // Zero leaves the prototype with the factory; after another answer it still belongs to this
    // function and is deleted here.
    if (CListItemFactory::getInstance()->registerListItem(*prototype) != 0)
        delete prototype;

    const CDeviceID self = getDevice();
    mpSavesEnabledParam = std::make_unique<CParamBool>(kPidNonVolatileSavesEnabled, CBoolean(false),
                                                       "NonVolatileSavesEnabled");
    mpFreeSpaceParam = std::make_unique<CParamUInt32>(kPidFrameCDriveFreeSpace, 0ul, 0ul,
                                                      0xFFFFFFFFul, "FrameCDriveFreeSpace");
    mpMemoryStatusParam = std::make_unique<CParamState>(kPidDiskOperationMemoryStatus, 0, 0, 3,
                                                        "DiskOperationMemoryStatus");
    mpFullyOperationalParam = std::make_unique<CParamBool>(
        kPidSwitcherFullyOperational, CBoolean(false), "SwitcherFullyOperational");
    // Both lists carry the same list ID and differ by number: list 1 takes user jobs and NV saves,
    // list 2 takes NV loads. Keeping the loads apart lets start-up work through them while the
    // other jobs wait.
    mpJobList = std::make_unique<CParamList>(kLIDFileOpsJobs, 1, self);
    mpNVLoadList = std::make_unique<CParamList>(kLIDFileOpsJobs, 2, self);
    if (mpMap) {
        mpMap->registerParamRef(self, mpSavesEnabledParam.get(), this);
        mpMap->registerParamRef(self, mpFreeSpaceParam.get(), this);
        mpMap->registerParamRef(self, mpMemoryStatusParam.get(), this);
        mpMap->registerParamRef(self, mpFullyOperationalParam.get(), this);
        mpMap->registerList(mpJobList.get(), this);
        mpMap->registerList(mpNVLoadList.get(), this);
    }

    // Must come before initVFiles, which builds its folders and file names from these paths.
    gSysPaths.reinitPaths(gFileSystemRoot.c_str());
    initVFiles();

    *mpFreeSpaceParam = static_cast<unsigned long>(getCDriveFreeSpace());

    if (makeTasks) {
        // A failed allocation gives a null pointer here instead of an exception, so the manager
        // can still be constructed without its tasks.
        mpNVDirtyTask = new (std::nothrow)
            CNVDirtyTask(this, "NVDirty", kNVDirtyTaskPriority, 0, kTaskStackSize, 5000,
                         kTaskStartStopMs, kTaskStartStopMs);
        // The file operations task exists only when the dirty task could be
        // made; everything that uses it checks for it.
        if (mpNVDirtyTask) {
            mpNVDirtyStartEvent = std::make_unique<CSignalingEvent>();
            mpFileOpsTask = new (std::nothrow)
                CFileOpsTask(this, "FileOps", kFileOpsTaskPriority, 0, kTaskStackSize,
                             kFileOpsPauseMs, kTaskStartStopMs, kTaskStartStopMs);
            if (mpFileOpsTask)
                mpFileOpsStartEvent = std::make_unique<CSignalingEvent>();
        }
        // When tasks were asked for, the mail box is registered on condition that the file
        // operations task could be made.
        if (mpFileOpsTask && mpMap)
            mpMap->registerMailBoxAppRef(self.getID(), this);
    } else if (mpMap) {
        mpMap->registerMailBoxAppRef(self.getID(), this);
    }
    // The first manager becomes the instance and offers the refusal interface to the registry. A
    // later one notes that it owns neither, so its destructor leaves both in place.
    if (mpInstance == nullptr) {
        mpInstance = this;
        mOwnsInstance = true;
        CServiceRegistry::instance().provide<CFileRequestRefusalIF>(this);
    } else {
        mOwnsInstance = false;
    }
}

// Ends the tasks in the reverse order of their making. The pointers are cleared at once, so a
// second call deletes null, which does nothing, and isFileOpsTaskRunning answers false from then
// on.
void CFileOpsManager::stopTasks() {
    delete mpFileOpsTask;
    mpFileOpsTask = nullptr;
    delete mpNVDirtyTask;
    mpNVDirtyTask = nullptr;
}

CFileOpsManager::~CFileOpsManager() {
    // The tasks use the manager: they end first.
    stopTasks();
    // The map was given raw pointers to the parameters and lists. They are taken back here, while
    // those objects still exist; the members that own them are destroyed after this body has run.
    if (mpMap) {
        const CDeviceID self = getDevice();
        mpMap->unregisterMailBoxAppRef(self.getID());
        mpMap->unregisterList(mpJobList.get());
        mpMap->unregisterList(mpNVLoadList.get());
        mpMap->unregisterAppObjRef(kPidNonVolatileSavesEnabled, self);
        mpMap->unregisterAppObjRef(kPidFrameCDriveFreeSpace, self);
        mpMap->unregisterAppObjRef(kPidDiskOperationMemoryStatus, self);
        mpMap->unregisterAppObjRef(kPidSwitcherFullyOperational, self);
    }
    if (mOwnsInstance && mpInstance == this) {
        CServiceRegistry::instance().withdraw<CFileRequestRefusalIF>(this);
        mpInstance = nullptr;
    }
}

// True means the edit is refused and has been reported. A null list or one that is not a job list
// gives false, so the edit goes on to the base class. An edit let through could remove or reorder
// jobs behind the selection code.
bool CFileOpsManager::refuseJobListEdit(const CParamListBase* list) const {
    if (list == nullptr || (list != mpJobList.get() && list != mpNVLoadList.get()))
        return false;
    reportLine(
        kReportError,
        "ERROR: CFileOpsManager: job list %u is the frame's own; a panel's edit is refused\n",
        static_cast<unsigned>(list->getListNumber()));
    return true;
}

// A refusal makes the whole expression true before CFeatureBase is called, so the base class does
// not see the edit. The other three overrides work the same way.
bool CFileOpsManager::setListInsert(CParamListBase* list, CpiSetList& msg) {
    return refuseJobListEdit(list) || CFeatureBase::setListInsert(list, msg);
}

bool CFileOpsManager::setListModify(CParamListBase* list, CpiSetList& msg) {
    return refuseJobListEdit(list) || CFeatureBase::setListModify(list, msg);
}

bool CFileOpsManager::setListRemove(CParamListBase* list, CpiSetList& msg) {
    return refuseJobListEdit(list) || CFeatureBase::setListRemove(list, msg);
}

bool CFileOpsManager::setListClear(CParamListBase* list, CpiSetList& msg) {
    return refuseJobListEdit(list) || CFeatureBase::setListClear(list, msg);
}

bool CFileOpsManager::isFileOpsTaskRunning() const {
    return mpFileOpsTask && mpFileOpsTask->isRunning();
}

unsigned long CFileOpsManager::getFrameCDriveFreeSpace() const {
    return mpFreeSpaceParam->getVal();
}

// Job selection tests the plain flag, while the parameter shows the same value outside the
// manager. Both must change together, so the flag should be set through here.
void CFileOpsManager::setSavesEnabledParam(bool on) {
    mSavesEnabled = on;
    *mpSavesEnabledParam = on;
}

void CFileOpsManager::setFullyOperationalParam(bool on) {
    mFullyOperational = on;
    *mpFullyOperationalParam = on;
}

// --- Where the manager meets the frame ---

int CFileOpsManager::deliverMsg(CFrameMsg& msg, int suite, int surface, bool systemWide) {
    // The agent is looked up anew for each message. Without one the answer is
    // kIOCTargetNotResolved, which the streaming methods treat like another failed delivery: the
    // job fails, but an NV file being loaded stays where it is.
    CAgent* agent = CFeatureBase::getSysAgentPtr(kSystemSuite);
    if (agent == nullptr)
        return kIOCTargetNotResolved;
    // Suite and surface play no part in a system-wide message. deliverJobMsg asks for one when the
    // job's suite is 3, a value that must not be used as a suite index.
    if (systemWide)
        return agent->deliver(msg);
    return agent->deliver(static_cast<SuiteIDType>(suite), msg,
                          static_cast<CtrlSurfaceIndex>(surface));
}

// A missing agent counts as not ready, which holds back all NV loads except the two system files.
bool CFileOpsManager::iocLinksReady() const {
    const CAgent* agent = CFeatureBase::getConstAgentPtr(kSystemSuite);
    return agent && agent->isIOCReady();
}

void CFileOpsManager::startConnectionMonitors() {
    if (CAgent* agent = CFeatureBase::getSysAgentPtr(kSystemSuite))
        agent->startConnectionMonitors();
}

void CFileOpsManager::showStatus(const std::string& text) {
    if (CAgent* agent = CFeatureBase::getSysAgentPtr(kSystemSuite))
        agent->setStatusMessage(kBothSuites, text, 0x7fff, kMessagePriority0);
}

void CFileOpsManager::recordEvent(int event, long value) {
    if (CAgent* agent = CFeatureBase::getSysAgentPtr(kSystemSuite))
        agent->recordStartUpDebugEvent(static_cast<eStartupEventIds>(event),
                                       static_cast<int>(value));
}

// The range test comes before the cast, so the 3 of the system-wide files answers false and does
// not reach the frame as a suite.
bool CFileOpsManager::isEDPMAcquired(int suite) const {
    return mpFrame && (suite == 0 || suite == 1) &&
           mpFrame->isEDPMAcquired(static_cast<SuiteIDType>(suite));
}

bool CFileOpsManager::hasRemoteAuxAssignment(unsigned short panel) {
    unsigned short assignment = 0;
    return mpFrame && mpFrame->getRemoteAuxMappingAssignment(assignment, panel);
}

// --- Virtual file table ---

void CFileOpsManager::setVFile(VFile v, eFileTypes type, int suite, long selector,
                               const std::string& dir, const std::string& base, uint32_t target,
                               int surface, uint16_t flags) {
    // v indexes the table unchecked, so the numbers used by initVFiles must stay below kNumVFiles.
    CVFile& f = mVFiles[v];
    f.setFileType(type);
    f.setSuite(suite);
    f.setTargetSelector(selector);
    f.setFileName(dir + WIN_PATH_DELIM + base, true);
    f.setTargetDeviceID(target);
    f.setCntrlSurfaceIndex(surface);
    f.setFlags(flags);
}

// Makes the folders and fills the table. Per suite there are 1000 entries from 1 for
// kFileTypeEmem, 1000 from 2001 for kFileTypeEdpm, 30 from 4001 for keyer source files, 100 from
// 4090 for kFileTypeRmem and 1000 from 4290 for kFileTypeCueMem; single files fill the numbers
// between and after. getVFileIndex, getSuiteAndRegFromVFile and setControlPoint repeat these
// numbers as literals, so a change here must be made there too.
void CFileOpsManager::initVFiles() {
    typedef CSysPaths P;
    // A folder that cannot be made is reported and no more: the table is filled all the same, and
    // the later file operations meet the failure.
    if (!createDirectoryIfAbsent(gSysPaths.getPath(P::kUser)))
        reportLine(kReportError, "Error: Failed to find or create User directory on disk\n");
    if (!createDirectoryIfAbsent(gSysPaths.getPath(P::kNV))) {
        reportLine(kReportError, "Error: Failed to find or create NV directory on disk\n");
    } else {
        // Walks the path enumerators by value, so the NV folders must stay contiguous between
        // kNVSuite1 and kSuite2SrcMem. A path inserted between them gets a folder as well.
        for (int e = P::kNVSuite1; e <= P::kSuite2SrcMem; ++e)
            createDirectoryIfAbsent(gSysPaths.getPath(static_cast<P::ePaths>(e)));
        createDirectoryIfAbsent(gSysPaths.getPath(P::kDumpXFiles));
        createDirectoryIfAbsent(gSysPaths.getPath(P::kWorkMacros));
        createDirectoryIfAbsent(gSysPaths.getPath(P::kNVSrcMem));
        // Work macros do not outlive a restart: their folder is emptied each time the table is
        // built.
        DeleteFolderContents(gSysPaths.getPath(P::kWorkMacros), false);
    }

    const uint32_t emem = masterEMemDID().getID();
    const std::string nv = gSysPaths.getPath(P::kNV);
    for (int s = 0; s < 2; ++s) {
        const std::string ememDir = gSysPaths.getPath(s == 0 ? P::kSuite1Emems : P::kSuite2Emems);
        const std::string edpmDir = gSysPaths.getPath(s == 0 ? P::kSuite1Edpms : P::kSuite2Edpms);
        const std::string rmemDir = gSysPaths.getPath(s == 0 ? P::kSuite1Rmems : P::kSuite2Rmems);
        const std::string cueDir = gSysPaths.getPath(s == 0 ? P::kSuite1Cues : P::kSuite2Cues);
        const std::string srcDir = gSysPaths.getPath(s == 0 ? P::kSuite1SrcMem : P::kSuite2SrcMem);
        for (long r = 0; r < 1000; ++r) {
            std::string name;
            createEMemFileName(r, name, ".nv");
            // Register 5 with s = 1 lands on 1 + 1000 + 5 = 1006. The first character of the
            // generated name is cut off, and setVFile puts its own delimiter between folder and
            // name.
            setVFile(static_cast<VFile>(1 + 1000 * s + r), kFileTypeEmem, s, r, ememDir,
                     name.substr(1), emem);
            name.clear();
            createEdpmFileName(r, name, ".nv");
            setVFile(static_cast<VFile>(2001 + 1000 * s + r), kFileTypeEdpm, s, r, edpmDir,
                     name.substr(1), emem);
            name.clear();
            createCMemFileName(r, name, ".nv");
            // The target ID is built with kSuite1 for both values of s. The suite travels apart
            // from it, in the entry and then in the job, and picks the destination when the
            // message is delivered.
            const uint32_t cue =
                CDeviceID(static_cast<eCueObjectType>(0), kSuite1, static_cast<eEMemLevel>(0))
                    .getID();
            setVFile(static_cast<VFile>(4290 + 1000 * s + r), kFileTypeCueMem, s, r, cueDir,
                     name.substr(1), cue);
        }
        const uint32_t router =
            CDeviceID(static_cast<eRouterIDType>(0), kSuite1, static_cast<eEMemLevel>(0)).getID();
        for (long r = 0; r < 100; ++r) {
            std::string name;
            createRMemFileName(r, name, ".nv");
            setVFile(static_cast<VFile>(4090 + 100 * s + r), kFileTypeRmem, s, r, rmemDir,
                     name.substr(1), router);
        }
        for (int m = 0; m < 5; ++m) {
            for (int k = 0; k < 6; ++k) {
                // Thirty numbers per suite, six for each m: s = 1, m = 2, k = 3 gives 4001 + 30 +
                // 12 + 3 = 4046. The number is also part of the file name, here ESrcM4046.nv, so
                // renumbering these entries would part existing files from their owners.
                const VFile v = static_cast<VFile>(4001 + 30 * s + 6 * m + k);
                const uint32_t keyer =
                    CDeviceID(static_cast<eLogicalMEId>(m), static_cast<KeyerIDType>(k),
                              static_cast<eEMemLevel>(0))
                        .getID();
                setVFile(v, kFileTypeKeyerSrcMem, s, 0, srcDir, "ESrcM" + std::to_string(v) + ".nv",
                         keyer);
            }
        }
        // The two work-buffer files of a suite sit side by side: 4082 and 4083 for s = 0, 4084 and
        // 4085 for s = 1. They use kUserDefaultRegister, which getVFileIndex must test before it
        // does its register arithmetic.
        setVFile(static_cast<VFile>(4082 + 2 * s), kFileTypeEmem, s, kUserDefaultRegister, srcDir,
                 "EMemCwb.nv", emem);
        setVFile(static_cast<VFile>(4083 + 2 * s), kFileTypeEdpm, s, kUserDefaultRegister, srcDir,
                 "EdpmCwb.nv", emem);
    }
    const uint32_t sysConfig = CDeviceID(static_cast<eSystemConfig>(0), kSuite1).getID();
    // Suite 3 marks a file of the whole system; deliverJobMsg turns it into a system-wide
    // delivery.
    setVFile(4087, kFileTypeSystemConfig, 3, 0, nv, "SysConfg.nv", sysConfig);
    setVFile(4088, kFileTypeUserTransitions, 0, 0, nv, "UserTrns.nv", 0);
    setVFile(4089, kFileTypeRemAuxAssign, 0, 0, nv, "RemAux.nv", sysConfig);
    const uint32_t suitePref = CDeviceID(static_cast<eSuitePref>(0)).getID();
    setVFile(6290, kFileTypeSuiteProfile, 0, 0, nv, "SuitePrf.nv", suitePref);
    setVFile(6291, kFileTypeSuiteProfile, 1, 0, nv, "Suit2Prf.nv", suitePref);
    const uint32_t resourceMgr =
        CDeviceID(static_cast<eSystemComponents>(7), kSuite1, static_cast<eCopySwapObjID>(0))
            .getID();
    setVFile(kSuiteAssignVFile, kFileTypeSuiteProfile, 3, 0, nv, "SuitAsgn.nv", resourceMgr);
    const uint32_t surface = CDeviceID(static_cast<eCtrlSurface>(0)).getID();
    // Four panel files, two suites by two control surfaces, with the surface as the last argument.
    // setControlPoint derives a different control point for each of the four.
    setVFile(6296, kFileTypePanelProfile, 0, 0, nv, "PanelPrf.nv", surface, 0);
    setVFile(6297, kFileTypePanelProfile, 0, 0, nv, "Panl2Prf.nv", surface, 1);
    setVFile(6298, kFileTypePanelProfile, 1, 0, nv, "Panl3Prf.nv", surface, 0);
    setVFile(6299, kFileTypePanelProfile, 1, 0, nv, "Panl4Prf.nv", surface, 1);
    const uint32_t rules = CDeviceID(static_cast<eSourceRulesObjectType>(0)).getID();
    setVFile(6300, kFileTypeSourceRules, 0, 0, nv, "SrcRls.nv", rules);
    setVFile(6301, kFileTypeSourceRules, 1, 0, nv, "SrcRls2.nv", rules);
    const uint32_t linking =
        CDeviceID(static_cast<eBusLinkingLevel>(0), static_cast<eEMemLevel>(0)).getID();
    setVFile(6302, kFileTypeSourceTable, 0, 0, nv, "SrcTbl.nv", linking);
    setVFile(6303, kFileTypeSourceTable, 1, 0, nv, "SrcTbl2.nv", linking);
    // The last argument is the flags word, which deliverJobMsg passes to the owner as the
    // message's first parameter.
    setVFile(6304, kFileTypePersistentNodes, 3, 0, nv, "Nodes.nv", sysConfig, 0, 0x8000);
}

// The inverse of getSuiteAndRegFromVFile for the four register types. A suite other than 0 counts
// as the second one. reg is not checked: it must be 0 to 999, or 0 to 99 for kFileTypeRmem, since
// kFileTypeEmem register 1000 of the first suite would give 1001, which is register 0 of the
// second.
VFile CFileOpsManager::getVFileIndex(eFileTypes type, int suite, long reg) {
    const bool first = suite == 0;
    switch (type) {
        case kFileTypeEmem:
            if (reg == kUserDefaultRegister)
                return first ? 4082 : 4084;
            return static_cast<VFile>(reg + (first ? 1 : 1001));
        case kFileTypeEdpm:
            if (reg == kUserDefaultRegister)
                return first ? 4083 : 4085;
            return static_cast<VFile>(reg + (first ? 2001 : 3001));
        case kFileTypeRmem:
            return static_cast<VFile>(reg + (first ? 4090 : 4190));
        case kFileTypeCueMem:
            return static_cast<VFile>(reg + (first ? 4290 : 5290));
        // Macros have no entry in the table, so 0 is their regular answer and nothing is printed.
        case kFileTypeMacro:
            return 0;
        default:
            std::printf("Unsupported file type\n");
            return 0;
    }
}

// Example: 4195 falls in the range from 4190 to 4289, so the suite is 1 and the register 4195 -
// 4190 = 5.
bool CFileOpsManager::getSuiteAndRegFromVFile(VFile v, int& suite, long& reg) {
    struct Range {
        VFile first, last;
        int suite;
    };
    // Both ends are inclusive. The numbers must match the layout made by initVFiles.
    static const Range ranges[] = {{1, 1000, 0},    {1001, 2000, 1}, {2001, 3000, 0},
                                   {3001, 4000, 1}, {4090, 4189, 0}, {4190, 4289, 1},
                                   {4290, 5289, 0}, {5290, 6289, 1}};
    for (const Range& r : ranges) {
        if (v >= r.first && v <= r.last) {
            suite = r.suite;
            reg = v - r.first;
            return true;
        }
    }
    if (v >= 4082 && v <= 4085) {
        suite = v <= 4083 ? 0 : 1;
        reg = kUserDefaultRegister;
        return true;
    }
    // Keyer source files and the single files have no register and end here. The zeros are no
    // answer in themselves, because suite 0, register 0 is also what entry 1 gives; callers must
    // look at the return value.
    suite = 0;
    reg = 0;
    return false;
}

// --- NV file pairs ---

bool CFileOpsManager::fileExists(const std::string& path) {
    return plat::fileExists(path);
}

// B decides: 3 when nameB exists, whether or not nameA does, 1 when nameA stands alone, 0 when
// neither is there. The value 2 is not used.
int CFileOpsManager::getFileExistence(const std::string& nameA, const std::string& nameB) {
    if (fileExists(nameB))
        return 3;
    return fileExists(nameA) ? 1 : 0;
}

// The entries of the NV folders, read once while one thread queues a batch
// of loads: most of the thousands of files of an empty or young disk are
// missing, and each would cost a look-up. A name listed is still checked on
// the disk; only a name missing from its folder's listing is answered here.
class CFileOpsManager::CFolderListings {
public:
    // The folder is listed at the first question about it and the listing is kept as long as the
    // object lives. A file created after that is answered as missing, so the object should last no
    // longer than one batch.
    bool mayExist(const std::string& path) {
        const size_t cut = path.find_last_of("\\/");
        // Without a separator there is no folder to list, so the answer is left to the disk.
        if (cut == std::string::npos)
            return true;
        const std::string folder = path.substr(0, cut);
        auto it = mFolders.find(folder);
        if (it == mFolders.end()) {
            std::vector<std::string> names = plat::findFiles(folder, "*");
            it = mFolders.emplace(folder, std::set<std::string>(names.begin(), names.end())).first;
        }
        return it->second.count(path.substr(cut + 1)) != 0;
    }

private:
    std::map<std::string, std::set<std::string>> mFolders;
};

namespace {
// Null means that no batch is running on this thread and look-ups go to the disk. Being per
// thread, the listings need no lock and do not affect look-ups made by other threads.
thread_local CFileOpsManager::CFolderListings* tFolderListings = nullptr;
}  // namespace

// Scopes may nest: an inner one finds the outer listings, uses them and owns nothing, so the
// folders are not read again.
CFileOpsManager::ListedFolders::ListedFolders() : mpOuter(tFolderListings) {
    if (mpOuter == nullptr) {
        mpOwn = std::make_unique<CFolderListings>();
        tFolderListings = mpOwn.get();
    }
}

// The scope that made the listings clears the pointer before they are destroyed; an inner scope
// leaves it for the outer one. A scope must therefore end on the thread it began on.
CFileOpsManager::ListedFolders::~ListedFolders() {
    if (mpOwn)
        tFolderListings = nullptr;
}

bool CFileOpsManager::nvFileExists(const std::string& path) {
    if (tFolderListings != nullptr && !tFolderListings->mayExist(path))
        return false;
    return fileExists(path);
}

// Returns the path of A, or an empty string when there is nothing to load. This is more than a
// query: a whole B is renamed over A, and a B that does not parse is moved to the dump folder, so
// after the call the disk may look different.
std::string CFileOpsManager::getNVFileToLoad(VFile v) {
    if (v == 0 || v > kLastVFile || !mVFiles[v].isUsed())
        return std::string();
    const std::string a = mVFiles[v].getFileNameA();
    const std::string b = mVFiles[v].getFileNameB();
    if (nvFileExists(b)) {
        // B is the newest copy only when its save got as far as a whole
        // document; a torn B must not replace the committed A.
        if (fileParses(b)) {
            const uint32_t err = plat::moveFile(b, a);
            if (err != plat::kErrorSuccess) {
                reportLine(
                    kReportError,
                    "ERROR: CFileOpsManager::getNVFileToLoad could not rename %s, error %u\n",
                    b.c_str(), err);
                // The newer B could not take A's place, so the older committed copy is loaded, if
                // there is one.
                return fileExists(a) ? a : std::string();
            }
            // A rename changes the folder rather than the file's content, so it is the folder that
            // has to be flushed.
            plat::syncParentDirectory(a);
        } else {
            reportLine(kReportError,
                       "ERROR: CFileOpsManager::getNVFileToLoad %s does not parse; %s is kept\n",
                       b.c_str(), a.c_str());
            moveCorruptFileToDumpFolder(b);
        }
        // Asks the disk directly and not through nvFileExists: a folder listing read before the
        // rename may lack A and would hide the file just put there.
        return fileExists(a) ? a : std::string();
    }
    return nvFileExists(a) ? a : std::string();
}

std::string CFileOpsManager::getNVFileToSave(VFile v) {
    // A number outside the table falls back to entry 0, which stands for no file.
    const std::string b = mVFiles[v < kNumVFiles ? v : 0].getFileNameB();
    // An old B is removed when the save is queued, so that a leftover of an earlier save is not
    // taken for the result of this one.
    if (!b.empty() && fileExists(b))
        plat::deleteFile(b);
    return b;
}

// The last step of an NV save: until the rename succeeds, A still holds the previous committed
// data.
bool CFileOpsManager::renameNVFile(VFile v) {
    const CVFile& f = mVFiles[v < kNumVFiles ? v : 0];
    const std::string a = f.getFileNameA();
    const std::string b = f.getFileNameB();
    // B was flushed when it was written; the rename replaces A in one step,
    // so there is no moment without a committed copy.
    const uint32_t err = plat::moveFile(b, a);
    if (err != plat::kErrorSuccess) {
        reportLine(kReportError,
                   "Error CFileOpsManager::renameNVFile could not rename %s to %s, error %u\n",
                   b.c_str(), a.c_str(), err);
        // A failed rename fails the job, and setJobCompleted then notes the file for another save.
        return false;
    }
    plat::syncParentDirectory(a);
    return true;
}

// --- Queueing ---

// A job for one NV virtual file, described by its table entry.
static CFileOpsJob makeNVJob(const CVFile& f, VFile v, const std::string& path,
                             CFileOpsJob::FileOpAction action) {
    // The control point is left as the job's constructor sets it, because an NV job does not come
    // from a panel. Everything else the later steps need is copied from the entry, so they can
    // work from the job alone.
    CFileOpsJob job;
    job.setPath(path);
    job.setFileType(f.getFileType());
    job.setCntrlSurfaceIndex(f.getCntrlSurfaceIndex());
    job.setVFile(v);
    job.setDeviceID(f.getTargetDeviceID());
    job.setSuite(f.getSuite());
    job.setRegister(f.getTargetSelector());
    job.setAction(action);
    job.setFlags(f.getFlags());
    job.setJobState(CFileOpsJob::kMade);
    return job;
}

// Returns false when there is no file to load. Passing notify as false lets a batch insert many
// jobs and announce the list once at the end.
bool CFileOpsManager::addNVFileLoadJob(VFile v, bool notify) {
    CDeltaTimeLoop& lookup = mpTimers[2 * kNumTypeTimers];
    lookup.start();
    const std::string path = getNVFileToLoad(v);
    lookup.stop();
    if (path.empty()) {
        // A file that is not on the disk counts as loaded, since no job will ever finish for it
        // and nothing should wait.
        if (v < kNumVFiles)
            mVFiles[v].setNVLoaded(true);
        return false;
    }
    CFileOpsJob job = makeNVJob(mVFiles[v < kNumVFiles ? v : 0], v, path, CFileOpsJob::kLoad);
    {
        CDeltaTimeLoop& insertion = mpTimers[2 * kNumTypeTimers + 1];
        CParamListLock lock(*mpNVLoadList);
        // Started after the lock has been taken, so time spent waiting for the list is not
        // measured as insertion time.
        insertion.start();
        mpNVLoadList->insert(0, &job);
        insertion.stop();
    }
    if (notify)
        mpNVLoadList->listHasChanged();
    return true;
}

// Unlike the load, this queues a job in all cases and returns true. The job's path is B; A changes
// only when renameNVFile runs after the document has been written and flushed.
bool CFileOpsManager::addNVFileSaveJob(VFile v, bool notify) {
    const std::string path = getNVFileToSave(v);
    CFileOpsJob job = makeNVJob(mVFiles[v < kNumVFiles ? v : 0], v, path, CFileOpsJob::kSave);
    {
        CParamListLock lock(*mpJobList);
        mpJobList->insert(0, &job);
    }
    if (notify)
        mpJobList->listHasChanged();
    return true;
}

void CFileOpsManager::addToQueue(std::deque<VFile>& queue, std::mutex& lock, VFile v) {
    std::lock_guard<std::mutex> guard(lock);
    queue.push_back(v);
}

namespace {

// The oldest request of a priority queue; false when there is none.
bool takeFromQueue(std::deque<VFile>& queue, std::mutex& lock, VFile& v) {
    std::lock_guard<std::mutex> guard(lock);
    if (queue.empty())
        return false;
    v = queue.front();
    queue.pop_front();
    return true;
}

// Moves a copy of item in front of the list's first item.
void moveToFront(CParamList& list, CListItem* item) {
    // Works by inserting a copy ahead of the head and then removing the original, so the item
    // pointer must not be used after this returns. An empty list, or an item already in front, is
    // left alone.
    CListItem* first = list.getFirst();
    if (item == nullptr || first == nullptr || item == first)
        return;
    CFileOpsJob copy(*asJob(item));
    list.insert(first->getItemID(), &copy);
    list.remove(item);
}

// Moves the first job behind the list's head that matches in front of it.
// The caller holds the list.
template <typename Match>
bool moveMatchToFront(CParamList& list, Match matches) {
    // The head itself is not tested, so a match already in front gives false just as no match
    // does. A caller that needs to know must look at the head first, as moveCorrectJobTypeToFront
    // does.
    CListItem* first = list.getFirst();
    for (CListItem* it = first ? list.getNext(first) : nullptr; it; it = list.getNext(it)) {
        if (matches(asJob(it))) {
            moveToFront(list, it);
            return true;
        }
    }
    return false;
}

// Removes, from item on, every job of the panel's request of that type.
// The caller holds the list.
void removeRequestJobs(CParamList& list, CListItem* item, eFileTypes type, int cpid) {
    while (item) {
        // The successor is read first, because item may be gone from the list by the end of this
        // pass.
        CListItem* next = list.getNext(item);
        CFileOpsJob* job = asJob(item);
        // NV jobs carry no control point of their own: a panel's abort never
        // takes the frame's own saves away.
        if (job->isUserFile() && job->getFileType() == type && job->getCPID() == cpid)
            list.remove(item);
        item = next;
    }
}

}  // namespace

bool CFileOpsManager::moveNVFileLoadToFrontOfJobList(VFile v) {
    // With fewer than two jobs there is nothing to reorder.
    if (mpNVLoadList->getItemCount() < 2)
        return false;
    CParamListLock lock(*mpNVLoadList);
    return moveMatchToFront(*mpNVLoadList,
                            [v](const CFileOpsJob* job) { return job && job->getVFile() == v; });
}

bool CFileOpsManager::moveUserFileLoadToFrontOfJobList(VFile v) {
    if (mpJobList->getItemCount() < 2 || v >= kNumVFiles)
        return false;
    // User jobs have virtual file number 0 and cannot be found by v. The entry serves as a
    // description instead: a load with the same type, register and suite is the one meant.
    const CVFile& f = mVFiles[v];
    CParamListLock lock(*mpJobList);
    return moveMatchToFront(*mpJobList, [&f](const CFileOpsJob* job) {
        return job && job->getAction() == CFileOpsJob::kLoad &&
               job->getFileType() == f.getFileType() &&
               job->getRegister() == f.getTargetSelector() && job->getSuite() == f.getSuite();
    });
}

// True means that the head of the list is a job the memory check permits, so getNextJob can take
// it without looking at its action. When all operations are allowed the order stays as it is.
bool CFileOpsManager::moveCorrectJobTypeToFront(MemoryCheckResult check) {
    if (mpJobList->nothingInList())
        return false;
    if (check == AnyOperationPermitted)
        return true;
    if (check == NoOperationsPermitted)
        return false;
    // Both combined results have returned by now, so exactly one kind of operation is allowed
    // here.
    const int wanted = check == SavesPermitted ? CFileOpsJob::kSave : CFileOpsJob::kLoad;
    CParamListLock lock(*mpJobList);
    CListItem* first = mpJobList->getFirst();
    if (first && asJob(first)->getAction() == wanted)
        return true;
    // Reached when the head is of the wrong kind, which makes a false from the search mean that no
    // permitted job is waiting.
    if (!moveMatchToFront(*mpJobList,
                          [wanted](const CFileOpsJob* job) { return job->getAction() == wanted; }))
        return false;
    mpJobList->listHasChanged();
    return true;
}

void CFileOpsManager::clearUserFileOperation(eFileTypes type, short cpid) {
    CParamListLock lock(*mpJobList);
    CListItem* first = mpJobList->getFirst();
    if (first == nullptr)
        return;
    // The jobs behind the head go first, while the head is still in the list and can supply its
    // successor. The head is judged last, by the same three tests.
    removeRequestJobs(*mpJobList, mpJobList->getNext(first), type, cpid);
    CFileOpsJob* job = asJob(first);
    if (job->isUserFile() && job->getFileType() == type && job->getCPID() == cpid)
        mpJobList->remove(first);
}

// Answers AnyOperationPermitted on each call and publishes that value. processFile hands the
// answer to job selection, and streamDataForSave asks again just before it writes.
MemoryCheckResult CFileOpsManager::performMemoryCheck() {
    *mpMemoryStatusParam = static_cast<short>(AnyOperationPermitted);
    return AnyOperationPermitted;
}

// --- Job selection ---

bool CFileOpsManager::getNextJob(MemoryCheckResult check) {
    // A job left from before must not survive into this call: mpCurrentJob is null whenever the
    // method returns false.
    mpCurrentJob.reset();
    if (check == NoOperationsPermitted)
        return false;
    // Start-up phase. The call that finds no load to run while saves are enabled declares the
    // switcher operational and still returns false, so jobs in mpJobList are first considered on
    // the next call.
    if (!mFullyOperational) {
        if (!getNextNVLoadJob(check) && mSavesEnabled) {
            std::printf("getNextJob: Switcher not fully operational\n");
            setSwitcherFullyOperational();
        }
        return mpCurrentJob != nullptr;
    }
    // With no queued job, the remaining NV loads get their turn while saves are off. Once saves
    // are on, a dirty file is looked for instead; getNextNVDirtyJob queues its save in mpJobList,
    // so the code below finds and takes it in this same call.
    if (mpJobList->nothingInList()) {
        if (!mSavesEnabled)
            return getNextNVLoadJob(check);
        if (!getNextNVDirtyJob(check))
            return false;
    } else if (check & LoadPermitted) {
        VFile v;
        // Requests come out oldest first and each found job goes to the very front, so the latest
        // request wins: 5 and then 7 leaves 7 ahead of 5.
        while (takeFromQueue(mUserPriorityQueue, mUserQueueLock, v))
            moveUserFileLoadToFrontOfJobList(v);
    }
    if (!moveCorrectJobTypeToFront(check))
        return false;
    CParamListLock lock(*mpJobList);
    CListItem* first = mpJobList->getFirst();
    // The list was unlocked after the reordering above, so another thread may have emptied it in
    // the meantime.
    if (first == nullptr)
        return false;
    CFileOpsJob* job = asJob(first);
    // The panel gave this request up: none of its jobs of that type run.
    if (job->isUserFile() &&
        isUserAbort(job->getFileType(), job->getCPID(), static_cast<SuiteIDType>(job->getSuite()),
                    kUserAbortBeforeJob)) {
        mpJobList->listHasChanged();
        return false;
    }
    // Copied before the record is removed, since the rest of the work runs on the copy and without
    // the list lock.
    mpCurrentJob = std::make_unique<CFileOpsJob>(*job);
    mpJobList->remove(first);
    mpJobList->listHasChanged();
    mpCurrentJob->setJobState(CFileOpsJob::kTaken);
    return true;
}

// Takes the next NV load into mpCurrentJob. It also notices the end of the start-up loads: when
// the list is empty on entry, saves may be enabled, and the call still returns false.
bool CFileOpsManager::getNextNVLoadJob(MemoryCheckResult check) {
    mpCurrentJob.reset();
    if (!(check & LoadPermitted))
        return false;
    if (!mpNVLoadList->nothingInList()) {
        if (mForcedLoads) {
            VFile v;
            while (takeFromQueue(mNVPriorityQueue, mQueueLock, v))
                moveNVFileLoadToFrontOfJobList(v);
        }
        CParamListLock lock(*mpNVLoadList);
        const bool ready = iocLinksReady();
        // Repeats only to drop jobs whose file is already loaded, such as a second job for the
        // same number. It stops at the first job taken, at an empty list, or at a head that has to
        // wait for the links. A waiting head is not passed over, so the two system files must
        // stand ahead of the others to load early.
        for (;;) {
            CListItem* first = mpNVLoadList->getFirst();
            if (first == nullptr)
                break;
            CFileOpsJob* job = asJob(first);
            const VFile v = static_cast<VFile>(job->getVFile());
            if (v < kNumVFiles && mVFiles[v].getNVLoaded()) {
                mpNVLoadList->remove(first);
                continue;
            }
            // Until the IOC links are ready only the two system files load.
            if (!ready && v != kSysConfigVFile && v != kNodesVFile)
                break;
            mpCurrentJob = std::make_unique<CFileOpsJob>(*job);
            mpCurrentJob->setJobState(CFileOpsJob::kTaken);
            mpNVLoadList->remove(first);
            break;
        }
        // Announced even when no job was taken, because finished entries may have been dropped on
        // the way.
        mpNVLoadList->listHasChanged();
        return mpCurrentJob != nullptr;
    }
    // An empty list means that loading is over only after the register jobs have been queued;
    // before that it may simply not be filled yet. Saves enabled too early could write owners'
    // defaults over files still to be loaded.
    if (mRegisterJobsQueued && !mSavesEnabled)
        enableNVSaves();
    return false;
}

void CFileOpsManager::enableNVSaves() {
    const char* text = "NON VOLATILE SAVES ENABLED";
    std::printf("%s\n", text);
    std::fflush(stdout);
    showStatus(text);
    // Set before the dirty task is started, so the task begins with saves already enabled. The
    // flag also keeps getNextNVLoadJob from coming here again.
    setSavesEnabledParam(true);
    recordEvent(18, CAgent::kUnspecifiedEventInstance);
    startNVDirtyTask();
}

// Searches the table in a circle for one dirty file and queues its save. The cursor is kept
// between calls, so the search goes on where the last one stopped.
bool CFileOpsManager::getNextNVDirtyJob(MemoryCheckResult check) {
    if (!(check & SavesPermitted))
        return false;
    // A mark is counted after its flag is set: a count read before the
    // walk covers only flags the walk will see.
    const unsigned long marks = mDirtyMarks.load();
    if (marks == 0)
        return false;
    // Entry 0 is no file. The cursor can hold 0 after a hit on the last entry, because kLastVFile
    // + 1 wraps to 0, and is corrected here; inside the loop v gets the same correction.
    if (mNVDirtyCursor == 0)
        mNVDirtyCursor = 1;
    const VFile start = mNVDirtyCursor;
    VFile v = start;
    do {
        if (mVFiles[v].getDirty()) {
            // The next search begins behind this file, so one that is marked again and again
            // cannot keep the others from being saved.
            mNVDirtyCursor = static_cast<VFile>((v + 1) % (kLastVFile + 1));
            addNVFileSaveJob(v, true);
            return true;
        }
        v = static_cast<VFile>((v + 1) % (kLastVFile + 1));
        if (v == 0)
            v = 1;
    } while (v != start);
    // Reached after a full circle without a hit. Subtracting what was read, instead of storing
    // zero, keeps marks made during the walk: with 3 read and one added meanwhile, 4 - 3 leaves 1
    // and the next call walks again.
    mDirtyMarks.fetch_sub(marks);
    return false;
}

// --- The job loop ---

bool CFileOpsManager::processFile() {
    // A requested drain ends all job work: from then on each call returns false here. The deletion
    // and the message are skipped once mDrainDone is set.
    if (mDrainRequested) {
        if (!mDrainDone) {
            deleteNVFiles();
            if (mpFileOpsTask)
                mpFileOpsTask->localStop();
            const char* text = "NV RAM has been drained.";
            std::printf("%s\n", text);
            showStatus(text);
        }
        return false;
    }
    // Done before a job is picked, so that jobs queued for a new request can be chosen in this
    // same pass.
    processUserRequests();
    if (!getNextJob(performMemoryCheck()))
        return false;
    bool result = false;
    // Whatever a file step throws ends here as a failed job, so that the completion below still
    // runs and the loop goes on with the next one.
    try {
        const int action = mpCurrentJob->getAction();
        if (action == CFileOpsJob::kLoad) {
            result = processFileLoad();
        } else if (action == CFileOpsJob::kSave) {
            result = processFileSave();
        } else {
            reportLine(kReportError, "[L4] Error while processing file: Incorrect Action.\n");
        }
    } catch (const char* text) {
        // printf must not be given a null pointer for %s, hence the empty text.
        std::printf("Exception while processing file: %s\n", text ? text : "");
        result = false;
    } catch (...) {
        std::printf("Exception while processing file.\n");
        result = false;
    }
    // Runs for good, failed and thrown jobs alike, and releases mpCurrentJob. The true that
    // follows says that a job was used up, not that it succeeded.
    setJobCompleted(result);
    return true;
}

namespace {

// Background source memories and user remote aux files are not handled yet.
bool jobTypeSupported(int type) {
    // A new file type must have a value below kFileTypeNone to pass this test.
    return type >= 0 && type < kFileTypeNone && type != kFileTypeBkgdSrcMem &&
           type != kFileTypeUserRemAux;
}

}  // namespace

bool CFileOpsManager::processFileSave() {
    if (!mpCurrentJob)
        return false;
    // The classification is shared global state, so it is set again for each job before its step
    // runs: 1 for a user file, 0 for an NV file.
    gFileOpsSystemInfo.setFileClassification(mpCurrentJob->isUserFile() ? 1 : 0);
    const int type = mpCurrentJob->getFileType();
    if (!jobTypeSupported(type)) {
        reportLine(kReportError,
                   "ERROR: CFileOpsManager::processFileSave()  VFile filetype not supported\n");
        return false;
    }
    return runFileStep(type, true);
}

bool CFileOpsManager::processFileLoad() {
    if (!mpCurrentJob)
        return false;
    gFileOpsSystemInfo.setFileClassification(mpCurrentJob->isUserFile() ? 1 : 0);
    const int type = mpCurrentJob->getFileType();
    if (!jobTypeSupported(type)) {
        reportLine(kReportError,
                   "Error: CFileOpsManager::processFileLoad called unsupported file type = %d\n",
                   type);
        return false;
    }
    // The system configuration has effects beyond its own data. After the NV load the switcher is
    // run whatever the result, so a bad file does not hold up the start; after a user load the
    // frame is reconfigured on success alone.
    if (type == kFileTypeSystemConfig) {
        const bool ok = streamDataForLoad();
        if (!mpCurrentJob->isUserFile())
            runSwitcher();
        else if (ok)
            ReconfigureFrameAfterSysConfigLoad();
        return ok;
    }
    if ((type == kFileTypeEmem || type == kFileTypeEdpm) && !mpCurrentJob->isUserFile())
        recordEvent(type == kFileTypeEmem ? 13 : 14, mpCurrentJob->getRegister());
    return runFileStep(type, false);
}

// The types with a save and a load of their own; every other file streams
// its data.
bool CFileOpsManager::runFileStep(int type, bool save) {
    switch (type) {
        // Only the user's keyer source files have a save and load of their own; the NV ones leave
        // the switch and stream like the rest.
        case kFileTypeKeyerSrcMem:
            if (mpCurrentJob->isUserFile())
                return save ? processKeyerSourceMemUserSave() : processKeyerSourceMemUserLoad();
            break;
        case kFileTypeUserTransitions:
            return save ? saveUserTransitions() : loadUserTransitions();
        case kFileTypeRemAuxAssign:
            return save ? streamDataForSaveForRemAux() : streamDataForLoadForRemAux();
        case kFileTypeMacro:
            return save ? processMacroSave() : processMacroLoad();
        default:
            break;
    }
    return save ? streamDataForSave() : streamDataForLoad();
}

void CFileOpsManager::setControlPoint(CFrameMsg& msg, bool save) const {
    // For the listed table entries the value follows 2 + 2 * suite + surface, with surface 0 for
    // files that have none: 6299 is suite 1, surface 1, which gives 5, and 6301 is suite 1, which
    // gives 4. Entries not listed keep what the message was constructed with.
    switch (mpCurrentJob->getVFile()) {
        case 6296:
        case 6300:
            msg.setControlPointID(2);
            break;
        case 6297:
            msg.setControlPointID(3);
            break;
        case 6291:
        case 6298:
        case 6301:
            msg.setControlPointID(4);
            break;
        case 6299:
            msg.setControlPointID(5);
            break;
        case 0: {
            // A user file has no table entry to tell its place, so the file type decides, and for
            // saves alone.
            const int type = mpCurrentJob->getFileType();
            if (save && (type == kFileTypeSuiteProfile || type == kFileTypeExtDevEventList ||
                         type == kFileTypePanelProfile || type == kFileTypeSourceRules))
                msg.setControlPointID(4);
            break;
        }
        default:
            break;
    }
}

int CFileOpsManager::deliverJobMsg(CFrameMsg& msg, const CFileOpsJob& job, bool save,
                                   XMLNode& root) {
    // The operation type answers three questions at once: save or load, user or NV, and
    // kFileTypeEdpm or another type. The return value is the result of the delivery; whether the
    // owner itself succeeded has to be read from msg afterwards.
    const bool edpm = job.getFileType() == kFileTypeEdpm;
    if (save && job.isUserFile())
        msg.setOperationType(edpm ? kIOCOpTypeEdpmEMemSave : kIOCOpTypeUserSave);
    else if (save)
        msg.setOperationType(edpm ? kIOCOpTypeNVEdpmEMemSave : kIOCOpTypeNVSave);
    else if (job.isUserFile())
        msg.setOperationType(edpm ? kIOCOpTypeEdpmEMemLoad : kIOCOpTypeUserLoad);
    else
        msg.setOperationType(edpm ? kIOCOpTypeNVEdpmEMemLoad : kIOCOpTypeNVLoad);
    msg.setParamVal1(static_cast<unsigned short>(job.getFlags()));
    msg.setParamVal2(static_cast<long>(job.getRegister()));
    msg.setSenderDID(getDevice());
    msg.setTargetDID(CDeviceID(static_cast<unsigned long>(job.getDeviceID())));
    setControlPoint(msg, save);
    // The owner fills this tree on a save and reads it on a load, so the tree must stay alive
    // until the delivery returns.
    msg.setXmlNode(&root);

    CDeltaTimeLoop& timer = typeTimer(job.getFileType(), save);
    timer.start();
    const int result =
        deliverMsg(msg, job.getSuite(), job.getCntrlSurfaceIndex(), job.getSuite() == 3);
    timer.stop();
    return result;
}

// Lets the owner fill a document, then writes, flushes and, for an NV file, renames it. Failures
// before the rename leave A untouched. A user file is written straight to its own path, without a
// second copy.
bool CFileOpsManager::streamDataForSave() {
    CFileOpsJob& job = *mpCurrentJob;
    mpDoc->getRegisterParamInfo().setRegisterNumber(
        CKfCellID(static_cast<uint16_t>(job.getRegister()), 0));
    FileHeaderInfoXML header(job.getFileType(), *mpDoc, true);
    XMLNode& root = header.getRootNode();
    if (root.isEmpty())
        return false;

    CFrameMsg msg;
    const int result = deliverJobMsg(msg, job, true, root);
    if (result != kIOCSuccess) {
        reportLine(kReportError,
                   "Error CFileOpsManager::streamDataForSave IOC error = %d; path = %s\n", result,
                   job.getPath().c_str());
        return false;
    }
    if (!msg.isOperationSuccess()) {
        bool empty = false;
        // deliverJobMsg put the register into this parameter as a long, so a bool tag shows that
        // the owner has replaced it. True says that the owner has nothing to keep, and its NV
        // files are then deleted instead of bringing old data back at the next start.
        if (msg.getParamVal2Tag() == CFrameMsg::kTagBool)
            msg.getParamVal2(empty);
        if (empty && !job.isUserFile())
            return removeNVFileOfEmptyOwner(static_cast<VFile>(job.getVFile()));
        reportLine(kReportError,
                   "Error CFileOpsManager::streamDataForSave data streaming error, DeviceID = %x\n",
                   static_cast<unsigned>(job.getDeviceID()));
        return false;
    }
    if (!(performMemoryCheck() & SavesPermitted))
        return false;
    if (!job.isUserFile() && isNVPlaceTaken(static_cast<VFile>(job.getVFile())))
        return false;
    // Counts as a successful save without touching the disk. Nothing is left to rename, because
    // the old B was deleted when the job was queued.
    if (isNVFileUnchanged(header, job))
        return true;
    if (!header.writeFile(job.getPath()))
        return false;
    // On the disk before anything refers to it: only a flushed B replaces A.
    const uint32_t err = plat::syncFile(job.getPath());
    if (err != plat::kErrorSuccess) {
        reportLine(kReportError,
                   "Error CFileOpsManager::streamDataForSave could not flush %s, error %u\n",
                   job.getPath().c_str(), err);
        return false;
    }
    if (!job.isUserFile())
        return renameNVFile(static_cast<VFile>(job.getVFile()));
    return true;
}

bool CFileOpsManager::isNVFileUnchanged(FileHeaderInfoXML& header, const CFileOpsJob& job) {
    const VFile v = static_cast<VFile>(job.getVFile());
    // Compared with A, the committed copy. User files and numbers outside the table count as
    // changed and are written.
    return !job.isUserFile() && v != 0 && v < kNumVFiles &&
           header.matchesFile(mVFiles[v].getFileNameA());
}

bool CFileOpsManager::removeNVFileOfEmptyOwner(VFile v) {
    if (v == 0 || v >= kNumVFiles)
        return false;
    bool ok = true;
    // Both names have to go: a B left alone would be renamed to A by the next getNVFileToLoad.
    for (const std::string& name : {mVFiles[v].getFileNameB(), mVFiles[v].getFileNameA()}) {
        if (name.empty() || !fileExists(name))
            continue;
        const uint32_t err = plat::deleteFile(name);
        if (err != plat::kErrorSuccess) {
            reportLine(kReportError,
                       "Error CFileOpsManager::streamDataForSave could not delete %s, error %u\n",
                       name.c_str(), err);
            // The other name is still tried. The false returned at the end fails the save, so the
            // file comes up again later.
            ok = false;
        }
    }
    if (ok)
        plat::syncParentDirectory(mVFiles[v].getFileNameA());
    return ok;
}

bool CFileOpsManager::fileParses(const std::string& path) {
    // A document of its own, so that checking a file does not disturb mpDoc, which the current job
    // works in.
    CXmlDoc doc;
    FileHeaderInfoXML header(path.c_str(), doc, true);
    return !header.getRootNode().isEmpty();
}

// True when a directory stands where A or B should be, which would make the write or the rename
// fail. mBlockedSaves remembers the files already reported.
bool CFileOpsManager::isNVPlaceTaken(VFile v) {
    if (v >= kNumVFiles)
        return false;
    const auto reported = std::find(mBlockedSaves.begin(), mBlockedSaves.end(), v);
    for (const std::string& name : {mVFiles[v].getFileNameA(), mVFiles[v].getFileNameB()}) {
        if (name.empty() || !plat::directoryExists(name))
            continue;
        // Each dirty poll tries again; only the first try is reported.
        if (reported == mBlockedSaves.end()) {
            reportLine(
                kReportError,
                "ERROR: CFileOpsManager::streamDataForSave %s is a directory; the file is not "
                "saved while it is there\n",
                name.c_str());
            // Adding to the container can invalidate the iterator found above; it is not used
            // again, since the method returns right after this.
            mBlockedSaves.push_back(v);
        }
        return true;
    }
    // The place is free again, so the file is forgotten and a later blockage gets a report of its
    // own.
    if (reported != mBlockedSaves.end())
        mBlockedSaves.erase(reported);
    return false;
}

void CFileOpsManager::nodeDataLoaded() {
    // The exchange lets the first caller alone start the monitors. One job can come here twice:
    // once after delivery and again from setJobCompleted when its owner refused the node data.
    if (!mNodeDataLoaded.exchange(true))
        startConnectionMonitors();
}

bool CFileOpsManager::streamDataForLoad() {
    CFileOpsJob& job = *mpCurrentJob;
    // Both flags are verdicts for setJobCompleted: the first marks a file that can be read but not
    // parsed, the second one of the wrong type or refused by its owner. With neither set, a failed
    // load leaves the file in place.
    mLoadParseFailed = false;
    mLoadRefused = false;
    FileHeaderInfoXML header(job.getPath().c_str(), *mpDoc, true);
    XMLNode& root = header.getRootNode();
    if (root.isEmpty()) {
        // Corrupt only when it is there to be read and does not parse.
        std::string text;
        mLoadParseFailed = plat::readWholeFile(job.getPath(), &text);
        return false;
    }
    // A document of another type is not given to the owner: it would read
    // what it finds and save its own file over the one it was given.
    const std::string expected = gFileTypes.getFileDescription(job.getFileType());
    if (!job.isUserFile() && header.getRootName() != expected) {
        reportLine(kReportError,
                   "ERROR: CFileOpsManager::streamDataForLoad %s holds a \"%s\" document, not "
                   "\"%s\"\n",
                   job.getPath().c_str(), header.getRootName().c_str(), expected.c_str());
        mLoadRefused = true;
        return false;
    }
    // Owners convert by the system type and version the file was written by.
    root.extractFileNamespace();
    convertLoadedFile(root);
    // Register owners read the register from the document, as they write it.
    mpDoc->getRegisterParamInfo().setRegisterNumber(
        CKfCellID(static_cast<uint16_t>(job.getRegister()), 0));
    CFrameMsg msg;
    const int result = deliverJobMsg(msg, job, false, root);
    // Runs after the delivery whatever the owner answered. A user's node file starts the monitors
    // each time it is loaded, the NV file only through the one-time latch.
    if (job.getFileType() == kFileTypePersistentNodes) {
        if (job.isUserFile())
            startConnectionMonitors();
        else
            nodeDataLoaded();
    }
    // The E-MEM work-buffer files: the master brings its work buffer to
    // what was just loaded, whatever the delivery answered.
    if ((job.getVFile() == 4082 || job.getVFile() == 4084) && mpFrame &&
        mpFrame->recallCwbAfterLoadingNV(static_cast<SuiteIDType>(job.getSuite())) != kIOCSuccess)
        reportLine(kReportError, "Error recalling CWB after load.\n");
    if (result == kIOCSuccess && msg.isOperationSuccess())
        return true;
    if (result == kIOCSuccess) {
        mLoadRefused = true;
        reportLine(kReportError,
                   "Error CFileOpsManager::streamDataForLoad data streaming error, path = %s\n",
                   job.getPath().c_str());
    } else
        reportLine(kReportError,
                   "Error CFileOpsManager::streamDataForLoad IOC error = %d; path = %s\n", result,
                   job.getPath().c_str());
    return false;
}

void CFileOpsManager::setJobCompleted(bool ok) {
    if (!mpCurrentJob)
        return;
    // A reference into mpCurrentJob, so the reset at the end must stay the last use of the job.
    const CFileOpsJob& job = *mpCurrentJob;
    const VFile v = static_cast<VFile>(job.getVFile());
    const bool load = job.getAction() == CFileOpsJob::kLoad;
    bool fileMoved = false;
    // An NV file that does not parse, or that its owner refused, is taken
    // out of the way before the owner's defaults are saved over it; one
    // whose owner could not be reached, and every user file, stay where
    // they are, and nothing is deleted for a failed job.
    if (!ok && load && !job.isUserFile() && (mLoadParseFailed || mLoadRefused))
        fileMoved =
            moveCorruptFileToDumpFolder(job.getPath(), mLoadParseFailed ? "corrupt" : "refused");
    if (!job.isUserFile() && v < kNumVFiles) {
        CVFile& f = mVFiles[v];
        if (ok) {
            if (load)
                f.getDirty();
            // Set after a save too: a load still waiting for the same file is then dropped by
            // getNextNVLoadJob.
            f.setNVLoaded(true);
        } else if (load) {
            if (!f.getNVLoaded()) {
                // With the corrupt copy gone a retry finds what was written
                // since, or nothing; a copy that stays is not tried again.
                if (fileMoved)
                    addNVFileLoadJob(v, false);
                else
                    f.setNVLoaded(true);
            }
            // Set aside with the defaults standing, the node data counts as
            // loaded: the panel ports need not wait for it.
            if (v == kNodesVFile && f.getNVLoaded())
                nodeDataLoaded();
        } else {
            // The data is still unsaved: the next dirty poll marks the file
            // again (not at once, which would retry a refusing owner in a
            // tight loop).
            std::lock_guard<std::mutex> guard(mFailedSavesLock);
            mFailedSaves.push_back(v);
        }
    }
    // The status reports on user files; a failed NV job does not change it.
    if (job.isUserFile())
        setStatus(ok ? kDiskIdle : kDiskExitedWithError);
    // Cleared together with the job, so that a load which does not pass through streamDataForLoad
    // cannot inherit the verdict on an earlier file.
    mLoadParseFailed = false;
    mLoadRefused = false;
    mpCurrentJob.reset();
}

// --- Messages ---

eIOCReturnType CFileOpsManager::processMsg(CFrameMsg& msg) {
    switch (msg.getOperationType()) {
        case kIOCOpTypeRegisterSelf:
            return registerSelf(msg);
        case kIOCOpTypeUserAbortFileOp: {
            // An abort names a file type and a control point, the same pair that job selection
            // checks before it runs a user job. The answer is success whether or not such a job
            // exists.
            unsigned short type = 0;
            short cpid = 0;
            msg.getParamVal1(type);
            msg.getParamVal2(cpid);
            requestUserAbort(type, cpid);
            return kIOCSuccess;
        }
        default:
            return processCommonMsgs(msg);
    }
}

// --- Timing and the debug menu ---

namespace {

// The timer slot of a file type: its own for the types timed apart, the
// shared one for the rest.
int timerSlot(int fileType) {
    // The position in this array is the slot number. kFileTypeEmem is slot 1, so typeTimer uses
    // index 2 for its loads and 3 for its saves; types not listed share slot 7 with indexes 14 and
    // 15. Adding a type means changing the loop bound and the shared slot as well, and checking
    // kNumTypeTimers.
    static const int timed[] = {kFileTypeSystemConfig, kFileTypeEmem,         kFileTypeSuiteProfile,
                                kFileTypeMacro,        kFileTypePanelProfile, kFileTypeCueMem,
                                kFileTypeEdpm};
    for (int i = 0; i < 7; ++i)
        if (timed[i] == fileType)
            return i;
    return 7;
}

}  // namespace

CDeltaTimeLoop& CFileOpsManager::typeTimer(int fileType, bool save) {
    return mpTimers[2 * timerSlot(fileType) + (save ? 1 : 0)];
}

CDeltaTimeLoop& CFileOpsManager::getLoadTimer(VFile v) {
    // A number outside the table uses entry 0 instead of reading past the end.
    return typeTimer(mVFiles[v < kNumVFiles ? v : 0].getFileType(), false);
}

CDeltaTimeLoop& CFileOpsManager::getSaveTimer(VFile v) {
    return typeTimer(mVFiles[v < kNumVFiles ? v : 0].getFileType(), true);
}

const char* CFileOpsManager::getMemoryCheckName(MemoryCheckResult r) {
    switch (r) {
        case NoOperationsPermitted:
            return "NoOperationsPermitted";
        case SavesPermitted:
            return "SavesPermitted";
        case LoadPermitted:
            return "LoadPermitted";
        case AnyOperationPermitted:
            return "AnyOperationPermitted";
    }
    // Reached for a value that is none of the enumerators; it is named like the most restrictive
    // one.
    return "NoOperationsPermitted";
}
