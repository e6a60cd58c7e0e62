// Panel file requests: the FileOps task takes the requests the suite
// routers queued and turns each into file jobs. A panel's full name is
// taken as it is, any other inside the user area; none leaves the frame disk.
#include <cctype>
#include <cstdio>

#include "api/cpi/ParamList.h"
#include "core/CPLSuiteRouterFileIO.h"
#include "core/FrameMsg.h"
#include "fileops/FileOpsJob.h"
#include "fileops/FileOpsManager.h"
#include "fileops/SysPaths.h"
#include "fileops/xml/FileTypes.h"
#include "ids/SuiteID.h"
#include "panellink/CPIFileData.h"
#include "platform/Path.h"
#include "runtime/DeltaTime.h"
#include "runtime/ReportLine.h"

namespace {

// The largest signed 64-bit value; it is the time given with each disk status text in these
// functions.
constexpr long long kNoTimeout = 0x7FFFFFFFFFFFFFFFll;
// Compared with the request's device id, not with a register number. A request that matches must
// also name register kUserDefaultRegister, or checkRegisterRange refuses it.
constexpr unsigned long kUserDefaultDevice = 1001;
constexpr short kDequeueAction = 1;

// Both ends are inclusive. The steps of a family must join without a gap, or a whole-set load
// would leave old registers between them.
struct ClearStep {
    long first;
    long last;
};

// One register file family: how its jobs are addressed and named, what a
// load clears, and its console texts.
struct RegisterFamily {
    // Key for familyOf, and the value that picks the status setter in addRegisterFileJobs.
    eFileTypes type;
    // A function, so that the id is built when a request is handled and not while the table is
    // initialised.
    uint32_t (*device)();
    // The bounds are inclusive. The queue loop leaves them out because of the macro flag; it does
    // not test for the 0.
    VFile firstVFile;  // 0: no bound
    VFile lastVFile;
    // Compared with the request's own register before the offset is added. An R-Mem request for
    // 90-120 passes checkRegisterRange, but its loop ends after register 99.
    long lastRegister;  // a suite's last register with a file
    // Picks getDirectoryOfEMemName with the first register instead of getDirectoryOfFileName. A
    // user default request takes the latter in either case.
    bool pathIsDirectory;
    // Gets the register, a string that already holds the directory (or the user default path), and
    // the extension. The string is changed in place into the file's name.
    void (*fileName)(long, std::string&, const char*);
    const char* extension;
    const ClearStep* clearSteps;
    // At most 4: the progress text after step i is kSteps[i], and there are three of those for the
    // gaps between the steps.
    int numClearSteps;
    bool userDefault;         // answers device 1001 requests
    bool savesUserDefault;    // register 1001 saved without the emptiness test
    bool abortAfterClearing;  // abort questions between and after the clear steps
    // Selects the macro calls for clearing and for the emptiness test, and skips the VFile bounds
    // and the loaded mark.
    bool macro;
    const char* createError;
    // Printed with the directory in quotes right behind it, so the text has to end where a path
    // can follow.
    const char* findError;
    // Verbose traces: range refused, directory not created, whole set
    // cleared, part cleared, load directory missing, nothing queued.
    const char* traceRange;
    const char* traceCreate;
    const char* traceWhole;
    // An unfinished line: the register numbers and the newline are added when it is printed.
    const char* tracePart;
    const char* traceMissing;
    const char* traceIdle;
};

uint32_t ememDevice() {
    return CDeviceID(static_cast<eEMemLevel>(1)).getID();
}
// The id is built with kSuite1 whatever suite asked; the requesting suite travels in the job
// through setSuite.
uint32_t rmemDevice() {
    return CDeviceID(static_cast<eRouterIDType>(0), kSuite1, static_cast<eEMemLevel>(0)).getID();
}
uint32_t cueDevice() {
    return CDeviceID(static_cast<eCueObjectType>(0), kSuite1, static_cast<eEMemLevel>(0)).getID();
}
uint32_t macroDevice() {
    return CDeviceID(static_cast<eMacroMgr>(0), static_cast<eEMemLevel>(0)).getID();
}

// Four steps give three places between them for a progress text and an abort question: after
// registers 250, 500 and 750.
constexpr ClearStep kQuarterSteps[] = {{0, 250}, {251, 500}, {501, 750}, {751, 999}};
constexpr ClearStep kRmemSteps[] = {{0, 99}};
constexpr ClearStep kAllSteps[] = {{0, 999}};

// The entries are in the member order of RegisterFamily. A new family also needs its own case in
// the report lambda of addRegisterFileJobs, whose default sets the macro status.
const RegisterFamily kRegisterFamilies[] = {
    {kFileTypeEmem,
     ememDevice,
     1,
     2000,
     999,
     true,
     CFileOpsManager::createEMemFileName,
     ".tmr",
     kQuarterSteps,
     4,
     true,
     true,
     true,
     false,
     "ERROR: CFileOpsManager::addUserFileJobs() Unable to create EMem directory",
     "ERROR: CFileOpsManager::addUserFileJobs() Unable to find EMem directory:\n   ",
     "   EMem save/load kDiskExitedWithError - registers out of range\n",
     "   EMem save kDiskExitedWithError -  Unable to create EMem directory\n",
     "   Clear All EMem Registers before load\n",
     "   Clear EMem Range of Registers from ",
     "   EMem load kDiskExitedWithError\n",
     "   EMem load kDiskIdle\n"},
    {kFileTypeEdpm,
     ememDevice,
     2001,
     4000,
     999,
     false,
     CFileOpsManager::createEdpmFileName,
     ".tmi",
     kQuarterSteps,
     4,
     true,
     false,
     true,
     false,
     "ERROR: CFileOpsManager::addUserFileJobs() Unable to create Edpm directory",
     "ERROR: CFileOpsManager::addUserFileJobs() Unable to find Edpm directory",
     "   Edpm save/load kDiskExitedWithError - checkRegisterRange()\n",
     "   Edpm save kDiskExitedWithError \n",
     "   Clear All EDPM Registers before load\n",
     "   Clear EDPM Range of Registers from ",
     "   Edpm load kDiskExitedWithError \n",
     "   Edpm save/load kDiskIdle \n"},
    {kFileTypeRmem,
     rmemDevice,
     4090,
     4289,
     99,
     false,
     CFileOpsManager::createRMemFileName,
     ".tmy",
     kRmemSteps,
     1,
     false,
     false,
     false,
     false,
     "ERROR: CFileOpsManager::addUserFileJobs() Unable to create R-Mem directory",
     "ERROR: CFileOpsManager::addUserFileJobs() Unable to find R-Mem directory",
     "   RMem save/load kDiskExitedWithError - checkRegisterRange()\n",
     "   RMem save kDiskExitedWithError\n",
     "   Clear All R-MEM Registers before load\n",
     "   Clear R-MEM Range of Registers from ",
     "   RMem save/load kDiskExitedWithError\n",
     "   RMem save/load kDiskIdle\n"},
    {kFileTypeCueMem,
     cueDevice,
     4290,
     6289,
     999,
     false,
     CFileOpsManager::createCMemFileName,
     ".tmb",
     kAllSteps,
     1,
     false,
     false,
     false,
     false,
     "ERROR: CFileOpsManager::addUserFileJobs() Unable to create Cue-Mem directory",
     "ERROR: CFileOpsManager::addUserFileJobs() Unable to find Cue-Mem directory:\n   ",
     "   CMem save/load kDiskExitedWithError - checkRegisterRange()\n",
     "   CMem save kDiskExitedWithError\n",
     "   Clear Cue-MEM Registers before load\n",
     "   Clear Cue-MEM Range of Registers from ",
     "   CMem save kDiskExitedWithError\n",
     "   CMem save/load kDiskIdle\n"},
    {kFileTypeMacro,
     macroDevice,
     0,
     0,
     999,
     false,
     CFileOpsManager::createMacroFileName,
     ".tmg",
     kAllSteps,
     1,
     false,
     false,
     false,
     true,
     "ERROR: CFileOpsManager::addUserFileJobs() Unable to create Macro directory",
     "ERROR: CFileOpsManager::addUserFileJobs() Unable to find Macro directory:\n   ",
     "   Macro save/load kDiskExitedWithError - checkRegisterRange()\n",
     "   Macro save kDiskExitedWithError\n",
     "   Clear All Macros Registers before load\n",
     "   Clear Macro Range of Registers from ",
     "   Macro load kDiskExitedWithError\n",
     "   Macro load/save kDiskIdle\n"},
};

// Null means that the type has no register files, which addUserFileJobs uses to choose the route.
// addRegisterFileJobs uses the result without a test, so it may be called only for a type in the
// table.
const RegisterFamily* familyOf(int type) {
    for (const RegisterFamily& f : kRegisterFamilies)
        if (f.type == type)
            return &f;
    return nullptr;
}

// The single-file types and the owner their job goes to.
struct SingleFile {
    eFileTypes type;
    // Takes the request because the event list job belongs to the device named there; the other
    // entries ignore it.
    unsigned long (*device)(const CPIFileData&);
};
const SingleFile kSingleFiles[] = {
    {kFileTypeSystemConfig,
     [](const CPIFileData&) { return CDeviceID(static_cast<eSystemConfig>(0), kSuite1).getID(); }},
    {kFileTypeSuiteProfile,
     [](const CPIFileData&) { return CDeviceID(static_cast<eSuitePref>(0)).getID(); }},
    {kFileTypeKeyerSrcMem, [](const CPIFileData&) { return 0ul; }},
    {kFileTypeExtDevEventList, [](const CPIFileData& r) { return r.getDevice(); }},
    {kFileTypePanelProfile,
     [](const CPIFileData&) { return CDeviceID(static_cast<eCtrlSurface>(0)).getID(); }},
    {kFileTypeSourceRules,
     [](const CPIFileData&) { return CDeviceID(static_cast<eSourceRulesObjectType>(0)).getID(); }},
    {kFileTypeCacheMgr,
     [](const CPIFileData&) { return CDeviceID(static_cast<eImageManager>(0)).getID(); }},
    {kFileTypeSourceTable,
     [](const CPIFileData&) {
         return CDeviceID(static_cast<eBusLinkingLevel>(0), static_cast<eEMemLevel>(0)).getID();
     }},
};

// Index of the last dot of the path's last component; npos when none.
size_t extensionDot(const std::string& path) {
    const size_t sep = path.find_last_of('\\');
    const size_t dot = path.find_last_of('.');
    // A dot in a folder name is no extension: in "D:\a.b\file" the last dot is at 4 and the last
    // separator at 6, so the result is npos.
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep))
        return std::string::npos;
    return dot;
}

}  // namespace

// Starts with refused set, so that each early return counts as a refusal and hands back an empty
// string. Only a path that passes all the tests clears it. "/x/y" becomes "C:\x\y", while
// "shows/a" becomes the user path, the delimiter and "shows\a".
std::string CFileOpsManager::modifyUserFileOpsPath(const char* name, bool* refused) {
    if (refused)
        *refused = true;
    if (name == nullptr)
        return std::string();
    std::string path(name);
    for (char& c : path)
        if (c == '/')
            c = '\\';
    // A full name starts at a drive's root ("D:\x", or "\x" on the current
    // drive, C:); the frame disk holds every drive. Anything else is taken
    // under the user area.
    size_t rest = 0;
    // The cast is needed because isalpha is undefined for negative values, which a plain char
    // above 127 may have.
    if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') {
        if (path.size() < 3 || path[2] != '\\')
            return std::string();  // a drive's current folder means nothing here
        // The part test starts behind "D:\", or the drive's own colon would be refused as a stream
        // name.
        rest = 3;
    } else if (!path.empty() && path[0] == '\\') {
        if (path.size() > 1 && path[1] == '\\')
            return std::string();  // another machine's share
        // The drive is put in front before the parts are tested, so "\x" also has its first part
        // at index 3.
        path.insert(0, "C:");
        rest = 3;
    }
    // No name would put the files at the root of a drive, or of the user
    // area; no ".." may climb, and no other ':' names a stream or a device.
    bool named = false;
    // Walks the parts between separators. For the last part end is the path's size, so start
    // becomes size + 1 and the loop stops. An empty path still gets one pass with an empty part,
    // which leaves named false.
    for (size_t start = rest; start <= path.size();) {
        size_t end = path.find('\\', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        // One ".." is enough to refuse, even where it would stay inside: "a\..\b" is turned down
        // at its second part.
        if (part == ".." || part.find(':') != std::string::npos)
            return std::string();
        if (!part.empty() && part != ".")
            named = true;
        start = end + 1;
    }
    // This catches "", "D:\" and ".\.", where no part names anything.
    if (!named)
        return std::string();
    if (refused)
        *refused = false;
    if (rest != 0)
        return path;
    return std::string(gSysPaths.getPath(CSysPaths::kUser)) + WIN_PATH_DELIM + path;
}

// On failure this also flags the request as done with an error, so the caller adds only its own
// status. The offset may be negative, so both shifted ends are tested: 10-20 with offset 985 fails
// because 20 + 985 is 1005, while 100-120 with offset -100 passes as 0-20.
bool CFileOpsManager::checkRegisterRange(short cpid, SuiteIDType suite, int first, int last,
                                         int offset, bool userDefault) {
    // A user default request names that one register and nothing else.
    const bool legal = userDefault ? first == kUserDefaultRegister &&
                                         last == kUserDefaultRegister && offset == 0
                                   : first >= 0 && last <= 999 && first <= last &&
                                         first + offset >= 0 && last + offset <= 999;
    if (legal)
        return true;
    std::printf("E|R-MEM request rejected - illegal range %d-%d Offset: %d\n", first, last, offset);
    flagRequestAsDoneWithError(cpid, suite, "Invalid range in disk request");
    return false;
}

// Takes requests one at a time through a single message that is used again for each delivery. The
// loop ends when no request was taken, when the job list has reached its limit, or when a delivery
// fails.
void CFileOpsManager::processUserRequests() {
    // Nothing queued: no dequeue message through the chain (and its mail log).
    if (!isBootLoadDone() || !userRequestsWaiting())
        return;
    CFrameMsg msg;
    msg.setOpAction(kDequeueAction);
    msg.setTargetDID(
        CDeviceID(static_cast<eSystemComponents>(7), kSuite1, static_cast<eCopySwapObjID>(0)));
    msg.setTargetWBDIDexplicit(true);
    // The message carries the same object that addUserFileJobs reads, so each request must be
    // turned into jobs before the next delivery.
    msg.setCPIFileData(mpUserRequest.get());
    bool taken = true;
    // The limit is tested between requests, not inside one: a request for many registers can take
    // the list past it. Requests still waiting are left for a later call.
    while (taken && mpJobList->getItemCount() < kUserJobLimit) {
        // Reset before each delivery, because the last one left it true. Without this, an answer
        // that does not set it would look like another request.
        msg.setParamVal1(false);
        const int result = deliverMsg(msg, kSystemSuite, 0, true);
        if (result != kIOCSuccess) {
            reportLine(
                kReportError,
                "ERROR:CFileOpsManager::processUserRequests deliver() failed with result %d\n",
                result);
            return;
        }
        taken = false;
        msg.getParamVal1(taken);
        if (taken)
            addUserFileJobs();
    }
}

bool CFileOpsManager::userRequestsWaiting() const {
    return CFileIORequestQueue::anyQueued();
}

// Asks about an abort first, so an aborted request leaves the list untouched. The list lock covers
// the insertion alone and is released before the change is announced.
void CFileOpsManager::queueUserJob(CFileOpsJob& job) {
    if (isUserAbort(job.getFileType(), job.getCPID(), static_cast<SuiteIDType>(job.getSuite()),
                    kUserAbortBeforeQueue))
        return;
    {
        CParamListLock lock(*mpJobList);
        mpJobList->insert(0, &job);
    }
    mpJobList->listHasChanged();
}

// Settles the path first, then sends the request one of three ways by its type: register families,
// named files whose extension is replaced, or single files that keep the path as it is. A type
// found in none of them is only printed to the console.
void CFileOpsManager::addUserFileJobs() {
    CPIFileData& request = *mpUserRequest;
    const eFileTypes type = static_cast<eFileTypes>(request.getFileType());
    const short cpid = request.getControlPointID();
    const SuiteIDType suite = request.getSuiteID();
    bool refused = false;
    const std::string path = modifyUserFileOpsPath(request.getFileName().c_str(), &refused);
    if (mDebugFileCmds)
        std::printf(
            "CFileOpsManager::addUserFileJobs() mData.getFileName(): \n\"%s\"\n"
            "  converted to  modifiedPath: \n\"%s\"\n",
            request.getFileName().c_str(), path.c_str());
    // Done before the refusal is acted on, so a refused request passes through here too.
    copyUserMsgData(request);
    if (refused) {
        if (request.getFileName().empty())
            reportLine(kReportError,
                       "ERROR: CFileOpsManager::addUserFileJobs() a request without a file name "
                       "is refused\n");
        else
            reportLine(kReportError,
                       "ERROR: CFileOpsManager::addUserFileJobs() path \"%s\" names no file on "
                       "the frame disk\n",
                       request.getFileName().c_str());
        reportRefusedRequest(cpid, suite, type, "Invalid path in disk request");
        return;
    }
    // Asked before a job is made or a file or register is touched, so an abort at this point has
    // nothing to undo.
    if (isUserAbort(type, cpid, suite, kUserAbortBeforeRequest))
        return;

    // One job holds what all routes share. The route taken adds the device, the final path or the
    // register where its type needs them.
    CFileOpsJob job;
    job.setAction(request.getIsSave() ? CFileOpsJob::kSave : CFileOpsJob::kLoad);
    job.setFileType(type);
    job.setCPID(cpid);
    job.setSuite(static_cast<int>(suite));
    job.setCntrlSurfaceIndex(static_cast<int>(request.getSurfaceIndex()));
    job.setFlags(request.getFlags());
    job.setVFile(0);
    job.setPath(path);
    job.setJobState(CFileOpsJob::kMade);

    if (familyOf(type)) {
        addRegisterFileJobs(job, path);
        return;
    }
    if (type == kFileTypeUserTransitions || type == kFileTypeRemAuxAssign) {
        addNamedFileJob(job, path);
        return;
    }
    for (const SingleFile& single : kSingleFiles) {
        if (single.type == type) {
            job.setDeviceID(single.device(request));
            queueUserJob(job);
            return;
        }
    }
    std::printf("File type %s not supported.\n", gFileTypes.getFileDescription(type).c_str());
}

// Replaces the extension by ".tma", so "D:\shows\a.xyz" becomes "D:\shows\a.tma"; a name without
// one just gets it added. The directory is created for a save but must already exist for a load.
void CFileOpsManager::addNamedFileJob(CFileOpsJob& job, const std::string& path) {
    const CPIFileData& request = *mpUserRequest;
    const short cpid = job.getCPID();
    const SuiteIDType suite = static_cast<SuiteIDType>(job.getSuite());
    const std::string directory = getDirectoryOfFileName(path);
    std::string named = path;
    const size_t dot = extensionDot(named);
    // An extension that starts past index 256 is kept, and ".tma" goes behind it.
    if (dot != std::string::npos && dot <= 256)
        named.erase(dot);
    named += ".tma";
    if (request.getIsSave()) {
        if (!createDirectoryIfAbsent(directory)) {
            reportLine(kReportError,
                       "ERROR: CFileOpsManager::addUserFileJobs: Unable to create %s directory\n",
                       directory.c_str());
            setDiskStatusMessage(cpid, suite, directory + " can't be created.", kNoTimeout);
            return;
        }
        // Only user transitions ask for permission to overwrite. Without it the present file stays
        // as it is and the request ends with no job and no status text.
        if (job.getFileType() == kFileTypeUserTransitions && !request.isFileOverwriteAllowed() &&
            fileExists(named))
            return;
    } else {
        if (!isDirectoryThere(directory)) {
            reportLine(kReportError,
                       "ERROR: CFileOpsManager::addUserFileJobs: Unable to find %s directory\n",
                       directory.c_str());
            setDiskStatusMessage(cpid, suite, directory + " does not exist.", kNoTimeout);
            return;
        }
        // With the directory there but the file absent, a load ends quietly; the status text is
        // for an absent directory.
        if (!fileExists(named))
            return;
    }
    job.setPath(named);
    queueUserJob(job);
}

// The order matters: the range is checked before the counts are reset, a load finds its directory
// and at least one file before it clears registers, and the clearing comes before the load jobs
// are queued. The other order could wipe what a job had just loaded.
void CFileOpsManager::addRegisterFileJobs(CFileOpsJob& job, const std::string& path) {
    const CPIFileData& request = *mpUserRequest;
    const RegisterFamily& f = *familyOf(job.getFileType());
    const eFileTypes type = f.type;
    const short cpid = job.getCPID();
    const SuiteIDType suite = static_cast<SuiteIDType>(job.getSuite());
    const bool save = request.getIsSave();
    // Without flags a load clears the whole family, not only the range asked for: loading E-Mem
    // 1-10 this way clears 0-999.
    const bool wholeSet = request.getFlags() == 0;
    const bool userDefault = f.userDefault && request.getDevice() == kUserDefaultDevice;
    const long first = request.getRegBegin();
    const long last = request.getRegEnd();
    const long offset = request.getRegOffset();
    // The type comes from the family table, so the default case is reached by macros alone.
    auto report = [&](eDiskStatus status) {
        switch (type) {
            case kFileTypeEmem:
                setEMemStatus(cpid, suite, save, status);
                break;
            case kFileTypeEdpm:
                setEdpmStatus(cpid, suite, save, status);
                break;
            case kFileTypeRmem:
                setRMemStatus(cpid, suite, save, status);
                break;
            case kFileTypeCueMem:
                setCMemStatus(cpid, suite, save, status);
                break;
            default:
                setMacroStatus(cpid, suite, save, status);
                break;
        }
    };
    auto trace = [this](const char* text) {
        if (mDebugFileCmds)
            std::printf("%s", text);
    };

    if (!checkRegisterRange(cpid, suite, static_cast<int>(first), static_cast<int>(last),
                            static_cast<int>(offset), userDefault)) {
        trace(f.traceRange);
        report(kDiskExitedWithError);
        return;
    }
    // May be null for a control point; the local count below then decides alone how the request
    // ends.
    RequestCounts* counts = getRequestCounts(type, cpid);
    if (counts)
        *counts = RequestCounts();
    // Counted here too: a control point without bookkeeping still gets
    // its jobs run.
    unsigned queued = 0;
    job.setDeviceID(f.device());
    if (type == kFileTypeEdpm || type == kFileTypeMacro)
        job.setSuite(static_cast<int>(suite));
    // The index belongs to register first without the offset. The queue loop advances it together
    // with r, so the two must stay in step.
    VFile v = getVFileIndex(type, static_cast<int>(suite), first);
    // The user default register is a whole file name of its own.
    const std::string directory = f.pathIsDirectory && !userDefault
                                      ? getDirectoryOfEMemName(first, path)
                                      : getDirectoryOfFileName(path);

    if (save) {
        if (!createDirectoryIfAbsent(directory)) {
            reportLine(kReportError, "%s\n", f.createError);
            trace(f.traceCreate);
            setDiskStatusMessage(cpid, suite, directory + " can't be created.", kNoTimeout);
            report(kDiskExitedWithError);
            return;
        }
    } else if (!userDefault) {
        // What a load would fill is checked before anything is cleared: a
        // wrong directory or a range without files leaves the registers.
        if (path.empty() || !isDirectoryThere(directory)) {
            if (path.empty()) {
                if (f.macro)
                    trace(" Macro Directory Blank\n   ");
                return;
            }
            reportLine(kReportError, "%s\"%s\"\n", f.findError, directory.c_str());
            trace(f.traceMissing);
            setDiskStatusMessage(cpid, suite, directory + " does not exist.", kNoTimeout);
            report(kDiskExitedWithError);
            return;
        }
        bool anyFile = false;
        // Tries the same names that the load loop builds later, with the offset left out, since a
        // load applies it to the register and not to the file. It stops at the first file found.
        for (long r = first; r <= last && !anyFile; ++r) {
            std::string name = directory;
            f.fileName(r, name, f.extension);
            anyFile = fileExists(name);
        }
        if (anyFile) {
            setDiskStatusMessage(cpid, suite, "Clearing Registers", kNoTimeout);
            mpClearRegTimer->start();
            bool aborted = false;
            auto clear = [&](long from, long to) {
                if (f.macro)
                    clearMacroRegister(f.device(), from, to, static_cast<int>(suite));
                else
                    clearRegister(type, from, to, static_cast<int>(suite));
            };
            if (wholeSet) {
                trace(f.traceWhole);
                static const char* const kSteps[] = {"Clearing Registers 25% Complete",
                                                     "Clearing Registers 50% Complete",
                                                     "Clearing Registers 75% Complete"};
                // After each step but the last a progress text is shown and, where the family
                // allows it, an abort is asked for. An E-Mem load shows 25, 50 and 75%; a family
                // with one step goes straight to the text for completion.
                for (int i = 0; i < f.numClearSteps && !aborted; ++i) {
                    clear(f.clearSteps[i].first, f.clearSteps[i].last);
                    if (i + 1 < f.numClearSteps) {
                        setDiskStatusMessage(cpid, suite, kSteps[i], kNoTimeout);
                        aborted = f.abortAfterClearing &&
                                  isUserAbort(type, cpid, suite, kUserAbortBeforeQueue);
                    }
                }
            } else {
                if (mDebugFileCmds)
                    std::printf("%s%ld to %ld\n", f.tracePart, first + offset, last + offset);
                // The offset is added because a load writes to the shifted registers: files 10-20
                // with offset 100 clear 110-120.
                clear(first + offset, last + offset);
            }
            // Stopped before the abort is looked at, so that the timer does not run on after an
            // early return.
            mpClearRegTimer->stop();
            if (aborted)
                return;
            setDiskStatusMessage(cpid, suite, "Clearing Registers Complete", kNoTimeout);
            if (f.abortAfterClearing && isUserAbort(type, cpid, suite, kUserAbortBeforeQueue))
                return;
        }
    }

    {
        // Held over the whole loop, file tests included, so that others who take this lock see
        // none of the request's jobs or the complete set.
        CParamListLock lock(*mpJobList);
        for (long r = first; r <= last; ++r) {
            // The files of both suites are one range: a register past the
            // suite's last would reach the other suite's files.
            if (!f.macro && !userDefault &&
                (v < f.firstVFile || v > f.lastVFile || r > f.lastRegister))
                break;
            // The offset moves the target of the transfer. With offset 100, a save writes register
            // 5 to file 105, and a load reads file 5 into register 105.
            const long fileReg = save ? r + offset : r;
            const long jobReg = save ? r : r + offset;
            std::string name = userDefault ? path : directory;
            f.fileName(fileReg, name, f.extension);
            job.setPath(name);
            job.setRegister(jobReg);
            if (save) {
                // This job is not added to queued, so the userDefault branch further down has to
                // announce the list change for it.
                if (f.savesUserDefault && r == kUserDefaultRegister) {
                    mpJobList->insert(0, &job);
                } else if (f.macro
                               ? isMacroRegisterEmpty(f.device(), jobReg, static_cast<int>(suite))
                               : isRegisterEmpty(v, jobReg, static_cast<int>(suite))) {
                    // Saving an empty register removes its old file at once, without a job. If the
                    // file stayed, a later load would bring the old content back.
                    if (fileExists(name))
                        plat::deleteFile(name);
                } else {
                    mpJobList->insert(0, &job);
                    ++queued;
                }
            } else {
                if (fileExists(name)) {
                    mpJobList->insert(0, &job);
                    ++queued;
                }
                // Marked whether or not a file was found. The test against kNumVFiles protects the
                // array index, since a user default request skips the family's bounds above.
                if (!f.macro && v < kNumVFiles)
                    mVFiles[v].setNVLoaded(true);
            }
            ++v;
        }
        // Stored while the list is still locked, so whoever takes a job under this lock already
        // finds the total. The range check allows at most 1000 registers, which fits 16 bits.
        if (counts)
            counts->queued = static_cast<uint16_t>(queued);
    }
    if (isUserAbort(type, cpid, suite, kUserAbortAfterStep))
        return;
    if (queued > 0) {
        mpJobList->listHasChanged();
        return;
    }
    if (userDefault) {
        // The user default register's jobs are the suite profile's.
        mpJobList->listHasChanged();
        return;
    }
    trace(f.traceIdle);
    // Nothing was queued, so no job will ever raise finished. Setting both to 1 makes the counts
    // agree as for a request that is done.
    if (counts) {
        counts->queued = 1;
        counts->finished = 1;
    }
    report(kDiskIdle);
}
