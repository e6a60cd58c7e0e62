// The file operations manager: knows every non-volatile (NV) file of the
// frame as a numbered virtual file, runs every save and load as a job on its
// own task ("FileOps"), hands the XML document to the owning feature in a
// frame message, loads the NV files at start-up in their order and writes
// back the files whose owners report a change ("NVDirty").
//
// An NV file is a pair on disk: A the committed copy, B the copy being
// written. A save writes B, flushes it to the disk and only then renames it
// over A, so a killed process or a power loss leaves the old or the new copy.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/FeatureBase.h"
#include "core/FileRequestRefusalIF.h"
#include "fileops/SuiteStatusIOCServices.h"
#include "fileops/VFile.h"
#include "fileops/xml/FileOpsFlags.h"
#include "fileops/xml/FileTypes.h"

class ObjMap;
class CFileOpsFrameIF;
class CFileOpsJob;
class CParamList;
class CParamBool;
class CParamUInt32;
class CParamState;
class CXmlDoc;
class XMLNode;
class CSignalingEvent;
class CFileOpsTask;
class CNVDirtyTask;
class CDeltaTimeLoop;
class CMenuCallbacks;
class CPIFileData;
class CPIFileDataDebug;
class FileHeaderInfo;
class FileHeaderInfoXML;

enum MemoryCheckResult : int {
    NoOperationsPermitted = 0,
    SavesPermitted = 1,
    LoadPermitted = 2,
    AnyOperationPermitted = 3,
};

// Where in a request the abort test is made: before the request is taken
// up, before a job is queued, after a step of the request, and when the
// next job is about to be taken from the queue. The last two take the
// control point's queued jobs of the type off the queue.
enum eUserAbortState : int {
    kUserAbortBeforeRequest = 0,
    kUserAbortBeforeQueue = 1,
    kUserAbortAfterStep = 2,
    kUserAbortBeforeJob = 3,
};

enum eStartUpTransition : int {
    kStartUpNone = 0,
    kStartUpSuite1Login = 1,
    kStartUpSuite2Login = 2,
    kStartUpPulse = 3,
    kStartUpPulseEnd = 4,
    kStartUpFullyOperational = 5,
};

class CFileOpsManager : public CFeatureBase, public CFileRequestRefusalIF {
public:
    // Custom actions to the resource manager.
    static constexpr short kSysConfigLoadedAction = 125;
    static constexpr short kReconfigureAfterSysConfigAction = 126;
    static constexpr short kFileRequestQueuesEmptyAction = 2;

    static constexpr int kNumVFiles = 6306;
    static constexpr VFile kLastVFile = 6304;
    static constexpr VFile kSysConfigVFile = 4087;
    static constexpr VFile kNodesVFile = 6304;
    // The suites' shares of the frame: DPM pools and acquisitions.
    static constexpr VFile kSuiteAssignVFile = 6292;
    static constexpr long kUserDefaultRegister = 1001;
    static constexpr long kPriorityRegLoad1 = 100;
    static constexpr long kPriorityRegLoad2 = 200;
    static constexpr long kNVDirtyPollMs = 30000;
    // The dirty poll interval: kNVDirtyPollMs, or VFRAME_NV_POLL_MS
    // (milliseconds, 10 to 30000) when set, so tests need not wait 30 s.
    static long getNVDirtyPollMs();
    static constexpr long kFileOpsPauseMs = 100;

    static constexpr unsigned short kPidNonVolatileSavesEnabled = 6085;
    static constexpr unsigned short kPidFrameCDriveFreeSpace = 6086;
    static constexpr unsigned short kPidSwitcherFullyOperational = 6087;
    static constexpr unsigned short kPidDiskOperationMemoryStatus = 6091;

    CFileOpsManager(CDeviceID did, ObjMap* map, CFileOpsFrameIF* frame);
    ~CFileOpsManager() override;

    // The manager of the running frame; null before the system container
    // made it.
    static CFileOpsManager* getInstance() { return mpInstance; }

    // --- Job loop (FileOps task) ---
    // One step: true when a job was taken and finished.
    bool processFile();
    bool addNVFileLoadJob(VFile v, bool notify);
    bool addNVFileSaveJob(VFile v, bool notify);
    void forceFileLoad(eFileTypes type, int suite, long reg);
    void forceStillStoreInputNVLoad(int) {}
    bool moveNVFileLoadToFrontOfJobList(VFile v);
    bool moveUserFileLoadToFrontOfJobList(VFile v);
    bool moveCorrectJobTypeToFront(MemoryCheckResult check);
    void clearUserFileOperation(eFileTypes type, short cpid);
    MemoryCheckResult performMemoryCheck();
    void setJobCompleted(bool ok);

    // --- Virtual files ---
    CVFile& getVFile(VFile v) { return mVFiles[v < kNumVFiles ? v : 0]; }
    // The file to load (B taken over A when B parses); empty when none.
    std::string getNVFileToLoad(VFile v);
    std::string getNVFileToSave(VFile v);
    // Commits a written B: flushes it and renames it over A.
    bool renameNVFile(VFile v);
    static int getFileExistence(const std::string& nameA, const std::string& nameB);
    static bool fileExists(const std::string& path);
    // While one is alive on a thread, that thread's NV file look-ups read
    // each folder once (see FileOpsManager.cpp).
    class CFolderListings;
    class ListedFolders {
    public:
        ListedFolders();
        ~ListedFolders();
        ListedFolders(const ListedFolders&) = delete;
        ListedFolders& operator=(const ListedFolders&) = delete;

    private:
        CFolderListings* mpOuter;
        std::unique_ptr<CFolderListings> mpOwn;
    };
    static bool nvFileExists(const std::string& path);
    static VFile getVFileIndex(eFileTypes type, int suite, long reg);
    static bool getSuiteAndRegFromVFile(VFile v, int& suite, long& reg);

    // --- Start-up loading and dirty tracking ---
    int setStartUpState(int transition);
    void startNVLoadingCriticalJobs();
    void queueSecondNVFileSet();
    void queueRegisterNVFileJobs();
    // Ends the FileOps task's pause between passes early.
    void wakeFileOpsTask();
    void setSwitcherFullyOperational();
    void runSwitcher();
    void ReconfigureFrameAfterSysConfigLoad();
    void lowerTaskPriority();
    void startNVDirtyTask();
    void updateNVFlags();
    void setDirtyFile(unsigned v);
    void setDirtyFileIfDirty(VFile v, bool flag, short n);
    // Marks the files whose save failed dirty again (each dirty poll).
    void retryFailedSaves();
    void markVFileDirty(VFile v) {
        mVFiles[v].setDirty(true);
        mDirtyMarks.fetch_add(1);
    }

    bool isBootLoadDone() const { return mRegisterJobsQueued && mSavesEnabled; }
    bool isNVLoadOfEMemsDone() const { return isBootLoadDone(); }
    bool isDoneDrainingNV() const { return mDrainDone; }
    bool getSwitcherFullyOperational() const { return mFullyOperational; }
    bool getNonVolatileSavesEnabled() const { return mSavesEnabled; }
    unsigned long getFrameCDriveFreeSpace() const;

    // --- File names (append to path in place) ---
    static void createEMemFileName(long reg, std::string& path, const char* extension);
    static void createMacroFileName(long reg, std::string& path, const char* extension);
    static void createEdpmFileName(long reg, std::string& path, const char* extension);
    static void createRMemFileName(long reg, std::string& path, const char* extension);
    static void createCMemFileName(long reg, std::string& path, const char* extension);
    static std::string getDirectoryOfFileName(const std::string& path);
    static std::string getDirectoryOfEMemName(long reg, const std::string& path);

    // --- Directories ---
    static bool createDirectoryIfAbsent(const std::string& dir);
    static bool createDirectoryPath(const std::string& dir);
    static bool createDirectoryLevel(const std::string& dir);
    static bool setFrameDirectoryToRoot();
    static bool isDirectoryThere(const std::string& dir);
    void DeleteFolderContents(const std::string& dir, bool recursive);
    // Keeps a file that cannot be used in the dump folder; what says why
    // in the report ("corrupt", "refused").
    static bool moveCorruptFileToDumpFolder(const std::string& path, const char* what = "corrupt");
    // Free bytes of drive C:, saturated at the 32-bit maximum.
    static uint32_t getCDriveFreeSpace();

    // --- Drain ---
    void deleteNV(unsigned short mask);
    void deleteNVFiles();
    void deleteNVFileGroup(unsigned short bit);
    static bool getGroupIndicies(unsigned short bit, VFile& first, VFile& last);
    void deleteMacroFiles();

    // --- Panel file requests (FileOpsUserRequests.cpp) and disk status
    // (FileOpsDiskStatus.cpp) ---
    static constexpr unsigned long kUserJobLimit = 200;
    // Takes the panels' queued requests while the job list has room.
    void processUserRequests();
    // Turns the request in the request record into jobs.
    void addUserFileJobs();
    // Registers 0 to 999 within the offset; a user default request only
    // register 1001 without an offset.
    bool checkRegisterRange(short cpid, SuiteIDType suite, int first, int last, int offset,
                            bool userDefault = false);
    void copyUserMsgData(CPIFileData& request) { recordFileRequest(request); }
    // The request's path: a full name ("D:\x\show", "\x\show" on drive C:)
    // as it is, any other inside the user area. Empty and refused for a name
    // with "..", a ':' past its drive, a drive without its root, a share
    // ("\\host"), or no name past a drive's root.
    static std::string modifyUserFileOpsPath(const char* name, bool* refused = nullptr);
    CPIFileData& getUserRequest() { return *mpUserRequest; }

    void setEMemStatus(short cpid, SuiteIDType suite, bool save, eDiskStatus status);
    void setEdpmStatus(short cpid, SuiteIDType suite, bool save, eDiskStatus status);
    void setMacroStatus(short cpid, SuiteIDType suite, bool save, eDiskStatus status);
    void setRMemStatus(short cpid, SuiteIDType suite, bool save, eDiskStatus status);
    void setCMemStatus(short cpid, SuiteIDType suite, bool save, eDiskStatus status);
    static std::string setMemStatus(unsigned short percent, bool save, eDiskStatus status);
    void setDiskStatus(short cpid, SuiteIDType suite, eDiskStatus status,
                       CSuiteStatusIOCServices::eDiskStatusOpAction action);
    void setStatus(eDiskStatus status);
    void setRemAuxAssignDiskStatus(eDiskStatus status);
    static void setFileClassification(VFile v);
    void setDiskStatusMessage(short cpid, SuiteIDType suite, const std::string& text,
                              long long seconds);
    void flagRequestAsDoneWithError(short cpid, SuiteIDType suite, const std::string& text);
    // A request refused before any job: disk status 1 for its type (when
    // the type has one) and the text on the panel's disk status line.
    void reportRefusedRequest(short cpid, SuiteIDType suite, int type,
                              const std::string& text) override;
    // The panel's bookkeeping of its latest request of a register family.
    struct RequestCounts {
        uint16_t queued = 0;
        uint16_t finished = 0;
        bool incompatible = false;
        bool converted = false;
        std::string incompatibleNames;
    };
    // Null for a control point outside 0 to 100 or a type of no family.
    RequestCounts* getRequestCounts(eFileTypes type, short cpid);

    eIOCReturnType processMsg(CFrameMsg& msg) override;
    // The job lists are the frame's own account of its jobs: panels read
    // them, and every edit they send is refused.
    bool setListInsert(CParamListBase* list, CpiSetList& msg) override;
    bool setListModify(CParamListBase* list, CpiSetList& msg) override;
    bool setListRemove(CParamListBase* list, CpiSetList& msg) override;
    bool setListClear(CParamListBase* list, CpiSetList& msg) override;
    ObjMap* getObjMapPtr() const { return mpMap; }
    static const char* getMemoryCheckName(MemoryCheckResult r);

    // --- Register queries and clears, user aborts, request records and the
    // debug menu (FileOpsRequests.cpp) ---
    // Asks the register's owner; false (not empty) when it cannot be asked.
    bool isRegisterEmpty(VFile v, long reg, int suite);
    bool isMacroRegisterEmpty(uint32_t target, long reg, int suite);
    // Clears registers first to last of the type and, only when the owner
    // cleared them, deletes their NV files; a range beyond the type's
    // registers deletes only the files the type has.
    bool clearRegister(eFileTypes type, long first, long last, int suite);
    bool clearMacroRegister(uint32_t target, long first, long last, int suite);
    // True when the control point asked to abort its requests of this type;
    // an abort asked for another type stays pending for that type.
    bool isUserAbort(eFileTypes type, short cpid, SuiteIDType suite, eUserAbortState state);
    // Reports an aborted request on the panel's disk status.
    void setStatusOnAbort(eFileTypes type, short cpid, SuiteIDType suite);
    // The abort request of a panel (any thread).
    void requestUserAbort(unsigned short type, short cpid);
    // Keeps a panel's request as the last one of its type, for the menu.
    void recordFileRequest(const CPIFileData& request);
    static eFileTypes getFileType(char c);
    static std::string getSizeString(float bytes);
    static void printCPIFileData(const CPIFileDataDebug& record, std::ostream& out);
    bool featureTests(CMenuCallbacks* menu) override;
    using CFeatureBase::featureInfo;
    bool featureInfo() { return true; }
    // The debug menu's switches; the last makes file jobs tell their steps.
    bool isNVDisabled() const { return mNVDisabled; }
    bool isEMemNVDisabled() const { return mEMemNVDisabled; }
    bool isDebugFileCmds() const { return mDebugFileCmds; }
    CDeltaTimeLoop& getClearRegTimer() { return *mpClearRegTimer; }
    CDeltaTimeLoop& getDeleteNVTimer() { return *mpDeleteNVTimer; }

    // Timing of saves and loads, by the file type of the entry.
    CDeltaTimeLoop& getLoadTimer(VFile v);
    CDeltaTimeLoop& getSaveTimer(VFile v);

    // For the debug menu and tests.
    CParamList* getJobList() const { return mpJobList.get(); }
    CParamList* getNVLoadList() const { return mpNVLoadList.get(); }
    const CFileOpsJob* getCurrentJob() const { return mpCurrentJob.get(); }
    VFile getNVDirtyCursor() const { return mNVDirtyCursor; }
    bool isFileOpsTaskRunning() const;
    // Ends and destroys both tasks (before what they use goes); a derived
    // class whose overrides the tasks call stops them in its destructor.
    void stopTasks();
    bool isTaskPriorityLowered() const { return mTaskPriorityLowered; }
    void setConvertedFiles(bool on) { mConvertedFiles = on; }

protected:
    // Where the manager meets the rest of the frame; tests replace these.
    // A message to the owner of a file: systemWide for the system's files
    // (suite 3), else delivered to the suite and control surface.
    virtual int deliverMsg(CFrameMsg& msg, int suite, int surface, bool systemWide);
    // Whether a panel's request waits in the routers' file queues.
    virtual bool userRequestsWaiting() const;
    virtual bool iocLinksReady() const;
    virtual void startConnectionMonitors();
    virtual void showStatus(const std::string& text);
    virtual void recordEvent(int event, long value);
    virtual bool isEDPMAcquired(int suite) const;
    // Whether the resource manager names a mapping assignment for the
    // remote aux panel.
    virtual bool hasRemoteAuxAssignment(unsigned short panel);

    // Without the tasks, tests drive processFile themselves.
    CFileOpsManager(CDeviceID did, ObjMap* map, CFileOpsFrameIF* frame, bool makeTasks);

private:
    void construct(bool makeTasks);
    // True, with an error line, for either job list.
    bool refuseJobListEdit(const CParamListBase* list) const;
    void initVFiles();
    void setVFile(VFile v, eFileTypes type, int suite, long selector, const std::string& dir,
                  const std::string& base, uint32_t target, int surface = 0, uint16_t flags = 0);
    bool getNextJob(MemoryCheckResult check);
    bool getNextNVLoadJob(MemoryCheckResult check);
    bool getNextNVDirtyJob(MemoryCheckResult check);
    void enableNVSaves();
    bool processFileSave();
    bool processFileLoad();
    bool runFileStep(int type, bool save);
    // The job's load or save message to its owner, delivered and timed;
    // the delivery's result.
    int deliverJobMsg(CFrameMsg& msg, const CFileOpsJob& job, bool save, XMLNode& root);
    bool streamDataForSave();
    // An owner that refused a save with value 2 true has nothing to keep:
    // the NV file's A and B go, so no old copy comes back at the next
    // start. False when one of them could not be deleted.
    bool removeNVFileOfEmptyOwner(VFile v);
    // An NV job whose committed copy already holds what would be written:
    // nothing is written.
    bool isNVFileUnchanged(FileHeaderInfoXML& header, const CFileOpsJob& job);
    bool streamDataForLoad();
    // Whether a file on disk parses as an XML document.
    static bool fileParses(const std::string& path);
    // Whether a directory stands where the NV file's A or B belongs;
    // reported once until the place is free again.
    bool isNVPlaceTaken(VFile v);
    // The node data counts as loaded: the panel ports open, once.
    void nodeDataLoaded();
    void setControlPoint(CFrameMsg& msg, bool save) const;
    void queueRange(VFile first, VFile last);
    void addToQueue(std::deque<VFile>& queue, std::mutex& lock, VFile v);
    bool deliverTest(CFrameMsg& msg, int suite, int surface, bool systemWide, bool* second);
    void setSavesEnabledParam(bool on);
    void setFullyOperationalParam(bool on);

    static CFileOpsManager* mpInstance;

    VFile mNVDirtyCursor;
    // Dirty marks set since the last scan that found no dirty file: the
    // job loop walks the whole table only when one may be there.
    std::atomic<unsigned long> mDirtyMarks{0};
    CNVDirtyTask* mpNVDirtyTask;
    std::unique_ptr<CSignalingEvent> mpNVDirtyStartEvent;
    CVFile mVFiles[kNumVFiles];
    CFileOpsFrameIF* mpFrame;
    CFileOpsTask* mpFileOpsTask;
    std::unique_ptr<CSignalingEvent> mpFileOpsStartEvent;
    std::atomic<bool> mConvertedFiles;
    std::atomic<bool> mSecondSuiteLogin;
    std::atomic<bool> mDrainRequested;
    std::atomic<bool> mDrainDone;
    std::atomic<bool> mDeleteMacros;
    CFileOpsFlags mDeleteMask;
    std::mutex mQueueLock;
    std::deque<VFile> mNVPriorityQueue;
    std::mutex mUserQueueLock;
    std::deque<VFile> mUserPriorityQueue;
    std::unique_ptr<CParamBool> mpSavesEnabledParam;
    std::unique_ptr<CParamBool> mpFullyOperationalParam;
    std::unique_ptr<CParamUInt32> mpFreeSpaceParam;
    std::unique_ptr<CParamState> mpMemoryStatusParam;
    std::atomic<bool> mSavesEnabled;
    std::atomic<bool> mFullyOperational;
    std::atomic<bool> mNVDirtyStarted;
    std::unique_ptr<CParamList> mpJobList;
    std::unique_ptr<CParamList> mpNVLoadList;
    std::unique_ptr<CFileOpsJob> mpCurrentJob;
    std::atomic<bool> mForcedLoads;
    std::atomic<bool> mTaskPriorityLowered;
    std::atomic<bool> mPriorityLowerPending;
    // Set once the starter has seen the FileOps task confirm its start: the
    // task's thread handle is complete from then on.
    std::atomic<bool> mFileOpsTaskStarted;
    std::unique_ptr<CXmlDoc> mpDoc;
    std::atomic<bool> mRegisterJobsQueued;
    ObjMap* mpMap;
    bool mOwnsInstance;
    // Why the current load failed: a file that does not parse is corrupt;
    // one the owner was handed and refused cannot be used either.
    bool mLoadParseFailed;
    bool mLoadRefused = false;
    std::atomic<bool> mNodeDataLoaded{false};
    // The NV files a directory keeps from being saved, reported already
    // (FileOps task only).
    std::vector<VFile> mBlockedSaves;
    // Load and save timers of file types 0, 2, 3, 13, 14, 15, 17 and one
    // pair for the rest; then the name, insertion and existence timers.
    static constexpr int kNumTypeTimers = 8;
    std::unique_ptr<CDeltaTimeLoop[]> mpTimers;
    CDeltaTimeLoop& typeTimer(int fileType, bool save);
    std::mutex mFailedSavesLock;
    std::vector<VFile> mFailedSaves;

    // Poll state of updateNVFlags (NVDirty task only).
    unsigned short mSysConfigCounter;
    bool mPanelPrefDirty[4];
    unsigned short mUserTransitionsCounter;

    // --- Requests (FileOpsRequests.cpp) ---
    void constructRequests();
    // Delivers a register message to its owner in the suite: true when it
    // was routed and answered, else false with an error line naming what.
    bool deliverRegisterMsg(CFrameMsg& msg, int suite, const char* what);
    bool askRegisterEmpty(CFrameMsg& msg, int suite, const char* what);
    void runUserFileInfoMenu(CMenuCallbacks* menu);
    void showManagerInfo(CMenuCallbacks* menu);
    void showTimingTable(CMenuCallbacks* menu);
    // One word per control point 0 to 100: the pending flag (bit 16) and
    // the file type asked for, changed in one step by the panel's thread
    // and the FileOps task.
    std::atomic<uint32_t> mUserAbort[101];
    std::unique_ptr<CDeltaTimeLoop> mpClearRegTimer;
    std::unique_ptr<CDeltaTimeLoop> mpDeleteNVTimer;
    std::unique_ptr<CPIFileDataDebug[]> mpRequestRecords;
    std::mutex mRequestRecordsLock;
    std::atomic<bool> mNVDisabled{false};
    std::atomic<bool> mEMemNVDisabled{false};
    std::atomic<bool> mDebugFileCmds{false};

    // --- Panel file requests and disk status ---
    static constexpr int kNumRequestCPIDs = 101;
    static constexpr int kNumFamilies = 5;
    void setFamilyStatus(int family, short cpid, SuiteIDType suite, bool save, eDiskStatus status);
    void addRegisterFileJobs(CFileOpsJob& job, const std::string& path);
    void addNamedFileJob(CFileOpsJob& job, const std::string& path);
    void queueUserJob(CFileOpsJob& job);
    std::unique_ptr<CPIFileData> mpUserRequest;
    std::unique_ptr<RequestCounts[]> mpRequestCounts;

    friend class CFileOpsTask;

public:
    // --- Macro, keyer source memory, user transition and remote aux files
    // (FileOpsUserFiles.cpp): jobs with more than one owner or in tagged
    // text. Each runs the current job (false at once without one); a save
    // that fails while collecting writes nothing, a load reports every
    // owner that refused it.
    static constexpr VFile kUserTransitionsVFile = 4088;
    static constexpr short kRemAuxControlPoint = 6;
    static constexpr int kNumRemAuxPanels = 40;
    bool processMacroSave();
    bool processMacroLoad();
    bool processKeyerSourceMemUserSave();
    bool processKeyerSourceMemUserLoad();
    bool saveUserTransitions();
    bool loadUserTransitions();
    bool streamDataForSaveForRemAux();
    bool streamDataForLoadForRemAux();
    // Asks the 20 partitions of both suites and marks the user transitions
    // file when one changed; true when the last question was delivered.
    bool testNVDirtyUserTransitions();
    // Warns when a macro file comes from another system; loads it anyway.
    bool checkMacroFileCompatibility(const FileHeaderInfo& header);

    // --- Files of other systems and older versions (FileOpsConversions.cpp) ---
    static bool fileIsFromADifferentSystem(int fileSystemType);
    // Warns the requesting panel of a file of another system, keeps the
    // register numbers for the log and, for an old system configuration,
    // skips its acquire-resources section. Always true: the file loads.
    bool checkFileCompatibility(int fileSystemType, unsigned short majorVersion);
    // The checks and conversions of the loaded document before its owner
    // reads it (the current job, the manager's document).
    void convertLoadedFile(XMLNode& root);
    static bool openFileForLoad(const std::string& path, std::fstream& stream);
    static bool openFileForSave(const std::string& path, std::fstream& stream, bool);

protected:
    // The disk status line of the requesting control point.
    virtual void showUserFileStatus(short cpid, int suite, const std::string& text);
    // The status line of the requesting control point.
    virtual void showCompatibilityStatus(short cpid, int suite, const std::string& text);
    void warnCompatibility(short cpid, int suite, const std::string& text);
    virtual int suiteOfControlPoint(short cpid);
    // Tests run one routine on a job of their own.
    void setCurrentJob(const CFileOpsJob& job);

private:
    bool writeUserFileDocument(FileHeaderInfoXML& header, const CFileOpsJob& job);
    // A loaded document that opened and is of the type; else false, traced
    // as the routine's failure.
    bool openUserFileDocument(FileHeaderInfoXML& header, const std::string& path, eFileTypes type,
                              const char* routine, const char* typeName);
    // One remote aux panel's save or load of the document; false only when
    // the panel took the message and failed it.
    bool streamRemAuxPanel(int panel, bool load, bool userFile, XMLNode& root);
};
