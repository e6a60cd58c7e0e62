// The file operations manager's register queries and clears, the panels'
// abort requests, the record of the last request of each file type and the
// manager's console debug menu.
#include "fileops/FileOpsRequests.h"

#include <cctype>
#include <cstdio>
#include <ostream>
#include <sstream>

#include "api/cpi/ParamList.h"
#include "api/cpi/ParamTypes.h"
#include "core/FrameMsg.h"
#include "fileops/FileOpsManager.h"
#include "fileops/MemoryGaugeIF.h"
#include "fileops/xml/FileTypes.h"
#include "platform/Path.h"
#include "runtime/ConsolePage.h"
#include "runtime/DeltaTime.h"
#include "runtime/ReportLine.h"
#include "runtime/menutree.h"

namespace {

// An abort word: the pending flag above the 16-bit file type.
constexpr uint32_t kAbortPending = 0x10000u;
// The idle value of an abort word. constructRequests stores it in every word, and isUserAbort puts
// it back on taking an abort, so one request is acted on once.
constexpr uint32_t kAbortNone = static_cast<uint32_t>(kFileTypeNone);
constexpr int kNumRequestRecords = 20;
// A request for this device is the frame's own, not a panel's.
constexpr unsigned long kOwnRequestDevice = 1001;

// The registers that own NV files, by type; the files of one type and
// suite are consecutive by register from register 0's.
struct RegisterFiles {
    eFileTypes type;
    // The last register that has a file, counted from 0 and inclusive: 99 means one hundred
    // registers.
    long lastRegister;
};
constexpr RegisterFiles kRegisterFiles[] = {
    {kFileTypeEmem, 999},
    {kFileTypeEdpm, 999},
    {kFileTypeRmem, 99},
    {kFileTypeCueMem, 999},
};

// Gives nullptr for a type without an entry, macros among them, and clearRegister takes that as a
// refusal.
const RegisterFiles* registerFilesOf(eFileTypes type) {
    for (const RegisterFiles& r : kRegisterFiles)
        if (r.type == type)
            return &r;
    return nullptr;
}

// The character a menu entry stands for, by file type.
struct DebugLetter {
    char letter;
    eFileTypes type;
};
constexpr DebugLetter kDebugLetters[] = {
    {'0', kFileTypeEmem},         {'1', kFileTypeEdpm},
    {'2', kFileTypeMacro},        {'3', kFileTypeCueMem},
    {'4', kFileTypeSystemConfig}, {'5', kFileTypeSuiteProfile},
    {'6', kFileTypePanelProfile}, {'7', kFileTypeSourceRules},
    {'8', kFileTypeSourceTable},  {'9', kFileTypeExtDevEventList},
};

// Wider than kRegisterFiles: macros count here, because this decides whether a request's register
// range is printed, not whether files can be deleted.
bool isRegisterFileType(int type) {
    return type == kFileTypeEmem || type == kFileTypeRmem || type == kFileTypeMacro ||
           type == kFileTypeCueMem || type == kFileTypeEdpm;
}

const char* onOff(bool on, const char* yes, const char* no) {
    return on ? yes : no;
}

}  // namespace

// Must run before the other methods here: the clears use the timers, recordFileRequest writes the
// records and the debug menu reads both, with no check for null.
void CFileOpsManager::constructRequests() {
    for (std::atomic<uint32_t>& word : mUserAbort)
        word = kAbortNone;
    mpClearRegTimer = std::make_unique<CDeltaTimeLoop>();
    mpDeleteNVTimer = std::make_unique<CDeltaTimeLoop>();
    mpClearRegTimer->begin();
    mpDeleteNVTimer->begin();
    mpRequestRecords = std::make_unique<CPIFileDataDebug[]>(kNumRequestRecords);
}

// --- Register queries and clears ---

namespace {

// A question or clear for a register owner, with the register (or the first
// of a range) as the first value.
void prepareRegisterMsg(CFrameMsg& msg, eIOCOpType op, const CDeviceID& sender, uint32_t target,
                        bool explicitTarget, long first) {
    msg.setOperationType(op);
    msg.setSenderDID(sender);
    msg.setTargetDID(CDeviceID(static_cast<unsigned long>(target)));
    // Callers that take the target from the file table ask for explicit addressing; the two macro
    // callers, which are handed a target, do not.
    msg.setTargetWBDIDexplicit(explicitTarget);
    msg.setParamVal1(first);
}

}  // namespace

// True needs two things: the message was routed, and its receiver marked the operation as a
// success. Each failure has its own report, with the caller's name in what. The answer comes back
// in msg, so callers read their values from it after a true result.
bool CFileOpsManager::deliverRegisterMsg(CFrameMsg& msg, int suite, const char* what) {
    const unsigned target = static_cast<unsigned>(msg.getTargetDID().getID());
    const int result = deliverMsg(msg, suite, 0, false);
    if (result != kIOCSuccess) {
        reportLine(kReportError, "Error CFileOpsManager::%s IOC error = %d; targetDID = %u\n", what,
                   result, target);
        return false;
    }
    if (!msg.isOperationSuccess()) {
        reportLine(kReportError, "Error CFileOpsManager::%s not answered; targetDID = %u\n", what,
                   target);
        return false;
    }
    return true;
}

bool CFileOpsManager::askRegisterEmpty(CFrameMsg& msg, int suite, const char* what) {
    // Preset to not empty, so an owner that reports success without setting the value does not
    // make the register look empty. This matters because setDirtyFile deletes the files of a
    // register reported empty.
    msg.setParamVal2(false);
    // Unrouted or unanswered, the register counts as holding something.
    if (!deliverRegisterMsg(msg, suite, what))
        return false;
    bool empty = false;
    msg.getParamVal2(empty);
    return empty;
}

bool CFileOpsManager::isRegisterEmpty(VFile v, long reg, int suite) {
    // An index outside the table also answers not empty, the answer on which nothing is deleted.
    if (v >= kNumVFiles)
        return false;
    const CVFile& f = mVFiles[v];
    CFrameMsg msg;
    prepareRegisterMsg(
        msg, f.getFileType() == kFileTypeEdpm ? kIOCOpIsEdpmRegisterEmpty : kIOCOpIsRegisterEmpty,
        getDevice(), f.getTargetDeviceID(), true, reg);
    return askRegisterEmpty(msg, suite, "isRegisterEmpty");
}

bool CFileOpsManager::isMacroRegisterEmpty(uint32_t target, long reg, int suite) {
    CFrameMsg msg;
    prepareRegisterMsg(msg, kIOCOpIsRegisterEmpty, getDevice(), target, false, reg);
    return askRegisterEmpty(msg, suite, "isMacroRegisterEmpty");
}

// Works in two stages: the owner clears its registers first, and their NV files are deleted after
// it has confirmed. A refused range, an undelivered message or a failed answer returns false with
// the files still on disk.
bool CFileOpsManager::clearRegister(eFileTypes type, long first, long last, int suite) {
    const RegisterFiles* files = registerFilesOf(type);
    if (files == nullptr) {
        reportLine(kReportError,
                   "Error CFileOpsManager::clearRegister file type %d has no registers\n",
                   static_cast<int>(type));
        return false;
    }
    // Both ends are inclusive, so first equal to last clears one register.
    if (first < 0 || last < first) {
        reportLine(kReportError,
                   "Error CFileOpsManager::clearRegister no registers from %ld to %ld\n", first,
                   last);
        return false;
    }
    // Register 0's file names the owner; the walk below starts from it.
    const VFile base = getVFileIndex(type, suite, 0);
    CFrameMsg msg;
    prepareRegisterMsg(msg, type == kFileTypeEdpm ? kIOCOpClearRegisterEdpm : kIOCOpClearRegister,
                       getDevice(), mVFiles[base].getTargetDeviceID(), true, first);
    // In a clear the second value carries the end of the range; in a query the same slot carries
    // the answer.
    msg.setParamVal2(last);
    std::printf("clearRegs  startRegNum:%ld to  endRegNum:%ld\n", first, last);
    // Covers the owner's clearing alone and is stopped before the result is looked at, so failed
    // clears are timed too.
    mpClearRegTimer->start();
    const bool cleared = deliverRegisterMsg(msg, suite, "clearRegister");
    mpClearRegTimer->stop();
    if (!cleared)
        return false;
    // Only registers that own files have any to delete: the walk never
    // leaves the type's and suite's files.
    const long end = last < files->lastRegister ? last : files->lastRegister;
    mpDeleteNVTimer->start();
    for (long r = first; r <= end; ++r) {
        const CVFile& f = mVFiles[base + r];
        // A register's data can lie under two names, and leaving either one would keep a file for
        // a cleared register.
        for (const std::string& name : {f.getFileNameA(), f.getFileNameB()})
            if (fileExists(name))
                plat::deleteFile(name);
    }
    mpDeleteNVTimer->stop();
    return true;
}

// Macros have no entry in kRegisterFiles, so this tells the owner and deletes no files itself.
bool CFileOpsManager::clearMacroRegister(uint32_t target, long first, long last, int suite) {
    CFrameMsg msg;
    prepareRegisterMsg(msg, kIOCOpClearRegister, getDevice(), target, false, first);
    msg.setParamVal2(last);
    return deliverRegisterMsg(msg, suite, "clearMacroRegister");
}

// --- User aborts ---

void CFileOpsManager::requestUserAbort(unsigned short type, short cpid) {
    if (cpid < 0 || cpid > 100)
        return;
    // There is one word per panel, so a newer request replaces an older one not yet taken. Type 5
    // is stored as 0x10005: flag and type go in one atomic store, so a reader cannot see one
    // without the other.
    mUserAbort[cpid].store(kAbortPending | type);
}

// Answers and consumes at once: a true result has emptied the panel's word, and the next call is
// false until the panel asks again. The caller must therefore act on it.
bool CFileOpsManager::isUserAbort(eFileTypes type, short cpid, SuiteIDType suite,
                                  eUserAbortState state) {
    if (cpid < 0 || cpid > 100)
        return false;
    if (state < kUserAbortBeforeRequest || state > kUserAbortBeforeJob)
        return false;
    uint32_t word = mUserAbort[cpid].load();
    // The type is cut to the 16 bits that requestUserAbort stores, so both sides build the same
    // word.
    const uint32_t wanted = kAbortPending | static_cast<uint16_t>(type);
    // An abort asked for another type is that type's: it stays pending.
    if (word != wanted)
        return false;
    // Taken in one step: an abort the panel asks for meanwhile stays.
    if (!mUserAbort[cpid].compare_exchange_strong(word, kAbortNone))
        return false;
    // In these two states the panel's file operation is cleared as well; in the others just the
    // status is set.
    if (state == kUserAbortAfterStep || state == kUserAbortBeforeJob)
        clearUserFileOperation(type, cpid);
    setStatusOnAbort(type, cpid, suite);
    return true;
}

// --- Last request of each type ---

void CFileOpsManager::recordFileRequest(const CPIFileData& request) {
    const int type = request.getFileType();
    if (type < 0 || type >= kNumRequestRecords || request.getDevice() == kOwnRequestDevice)
        return;
    std::lock_guard<std::mutex> guard(mRequestRecordsLock);
    // This picks the assignment from CPIFileData, which leaves the count alone; the next line then
    // adds one. The count is 16 bits wide and goes from 65535 back to 0.
    mpRequestRecords[type] = request;
    mpRequestRecords[type].incrementInstance();
}

eFileTypes CFileOpsManager::getFileType(char c) {
    for (const DebugLetter& d : kDebugLetters)
        if (d.letter == c)
            return d.type;
    // Reached for characters outside the table. The menu passes digits alone, and all ten have an
    // entry.
    return kFileTypeUserProfile;
}

// Divides at most twice: 512 gives 512 (bytes), 1536 gives 1.5 (Kb), and 1048576 becomes 1024 and
// then 1 (Mb). There is no larger unit, so 5368709120 reads 5120 (Mb).
std::string CFileOpsManager::getSizeString(float bytes) {
    std::ostringstream out;
    if (bytes < 1024) {
        out << bytes << " (bytes)";
        return out.str();
    }
    float value = bytes / 1024;
    const char* unit = " (Kb)";
    if (value >= 1024) {
        value /= 1024;
        unit = " (Mb)";
    }
    out << value << unit;
    return out.str();
}

void CFileOpsManager::printCPIFileData(const CPIFileDataDebug& record, std::ostream& out) {
    const eFileTypes type = static_cast<eFileTypes>(record.getFileType());
    const std::string description = gFileTypes.getFileDescription(type);
    // An empty path marks a record that no request has filled, so the remaining fields are not
    // printed.
    if (record.getFileName().empty()) {
        out << description << " not used yet.\n";
        return;
    }
    out << description << "\n";
    out << "Instance: " << record.getInstance() << "\n";
    out << "Path: " << record.getFileName() << "\n";
    out << "Flags: " << record.getFlags() << "\n";
    out << "Operation: " << (record.getIsSave() ? "SAVE" : "LOAD") << "\n";
    // std::hex stays set on a stream, so it is switched back at once; otherwise the register
    // numbers below would print in hexadecimal.
    out << "Device: " << std::hex << record.getDevice() << std::dec << "\n";
    if (isRegisterFileType(type))
        out << "Start reg: " << record.getRegBegin() << " End reg: " << record.getRegEnd()
            << " Offset: " << record.getRegOffset() << "\n";
}

// --- Debug menu ---

namespace {

// The first character of the answer to "Select Test"; ' ' for an empty one,
// 'x' when the menu gave none (the menu then ends).
char askTest(CMenuCallbacks* menu) {
    const int key = console::key(menu, "Select Test", 6);
    // A space matches no entry: the main menu is shown again, and the file menu reports an
    // incorrect entry.
    return key == 0 ? ' ' : static_cast<char>(key);
}

void writeTimerTotals(std::ostream& out, const char* name, CDeltaTimeLoop& timer) {
    out << name << "Total " << timer.displayTotal() << " mS, " << timer << "\n";
}

}  // namespace

// Returns true when the user leaves and false when there is no menu to talk to. The header is
// rebuilt on each round, so a toggle shows its new state at once.
bool CFileOpsManager::featureTests(CMenuCallbacks* menu) {
    if (menu == nullptr)
        return false;
    for (;;) {
        std::ostringstream out;
        // The two NV flags are stored in the negative, so a set flag prints Disabled; the debug
        // flag is the other way round.
        out << "\nFileOpsManager "
            << "   NV= " << onOff(mNVDisabled, "Disabled", "Enabled")
            << "     EMem NV= " << onOff(mEMemNVDisabled, "Disabled", "Enabled")
            << "  Debug File Cmds:" << onOff(mDebugFileCmds, "Enabled", "Disabled") << "\n";
        out << " [1] Disk space\t[2] Available Memory\n"
            << " [3] Toggle NV\t\t[4] Toggle EMem NV\n"
            << " [5] User File Info[6] clear Reg Times\n"
            << " [7] FileOps Manager Info\n"
            << " [d] Debug File Cmds\n"
            << " [x] Exit\n";
        menu->writeString(out.str().c_str());
        const char key = askTest(menu);
        // Stays empty for the toggles and for the entries that write to the menu themselves;
        // nothing is then written after the switch.
        std::ostringstream answer;
        switch (key) {
            case 0:
            case 'x':
            case 'X':
                return true;
            case '1':
                answer << "Disk space "
                       << getSizeString(static_cast<float>(getFrameCDriveFreeSpace()))
                       << " | Largest file " << 18 << " (Mb)\n";
                break;
            case '2': {
                CMemoryGaugeIF* gauge = CMemoryGaugeIF::getGauge();
                const float fraction = gauge ? gauge->measureAvailFraction() : 0.0f;
                answer << "Available Memory " << fraction * 100 << "%%\n";
                break;
            }
            case '3':
                mNVDisabled = !mNVDisabled;
                break;
            case '4':
                mEMemNVDisabled = !mEMemNVDisabled;
                break;
            case '5':
                runUserFileInfoMenu(menu);
                break;
            case '6':
                answer << "The fields are reset after stats are displayed.\n";
                // The totals are turned into text before begin() resets the timers; in the other
                // order the menu would show the cleared values.
                writeTimerTotals(answer, "Clearing Registers: ", *mpClearRegTimer);
                writeTimerTotals(answer, "Deleting NV Files: ", *mpDeleteNVTimer);
                mpClearRegTimer->begin();
                mpDeleteNVTimer->begin();
                break;
            case '7':
                showManagerInfo(menu);
                break;
            case 'd':
            case 'D':
                mDebugFileCmds = !mDebugFileCmds;
                break;
            default:
                break;
        }
        if (!answer.str().empty())
            menu->writeString(answer.str().c_str());
    }
}

void CFileOpsManager::runUserFileInfoMenu(CMenuCallbacks* menu) {
    for (;;) {
        menu->writeString(
            " [0] EMEM       [1] eDPM \n [2] Macros     [3] Cues \n [4] SysConfig  [5] Suite "
            "Prefs\n [6] Panel Pref [7] Src Rules\n [8] Src Table  [9] Event List\n [x] Exit\n");
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values other than EOF, and a plain char can be negative.
        const char key = static_cast<char>(std::tolower(static_cast<unsigned char>(askTest(menu))));
        if (key == 0 || key == 'x')
            return;
        std::ostringstream out;
        if (std::isdigit(static_cast<unsigned char>(key))) {
            CPIFileDataDebug record;
            {
                // Held for the copy alone. Printing and waiting on the menu happen outside the
                // lock, so a slow console does not hold up recordFileRequest.
                std::lock_guard<std::mutex> guard(mRequestRecordsLock);
                record = mpRequestRecords[getFileType(key)];
            }
            // A record never filled names its type all the same.
            if (record.getFileName().empty())
                record.setFileType(static_cast<short>(getFileType(key)));
            printCPIFileData(record, out);
        } else {
            out << " Incorrect entry\n";
        }
        menu->writeString(out.str().c_str());
    }
}

void CFileOpsManager::showManagerInfo(CMenuCallbacks* menu) {
    std::ostringstream out;
    out << "Switcher Fully Operational = " << onOff(mFullyOperational, "true", "false") << "\n"
        << "Free Space = " << getSizeString(static_cast<float>(getFrameCDriveFreeSpace())) << "\n"
        << "NV Loaded = " << onOff(mSavesEnabled, "true", "false") << "\n"
        << "Disk Op Memory Status = "
        << getMemoryCheckName(static_cast<MemoryCheckResult>(mpMemoryStatusParam->getVal()))
        << "\n";
    menu->writeString(out.str().c_str());
    showTimingTable(menu);
}

// The save and load times by file type, and the lookups of the NV loads.
void CFileOpsManager::showTimingTable(CMenuCallbacks* menu) {
    // The order matters: entry i names the timers at 2 * i and 2 * i + 1 of mpTimers, and
    // kNumTypeTimers must not exceed the length of this list. kFileTypeNone stands for the row
    // shown as others.
    static const int types[] = {kFileTypeSystemConfig, kFileTypeEmem,         kFileTypeSuiteProfile,
                                kFileTypeMacro,        kFileTypePanelProfile, kFileTypeCueMem,
                                kFileTypeEdpm,         kFileTypeNone};
    char line[200];
    std::snprintf(line, sizeof line, " jobs: %lu  NV loads: %lu\n", mpJobList->getItemCount(),
                  mpNVLoadList->getItemCount());
    menu->writeString(line);
    menu->writeString(" type            op    count   min ms   avg ms   max ms\n");
    for (int i = 0; i < kNumTypeTimers; ++i) {
        for (int save = 0; save < 2; ++save) {
            // Loads sit at even indexes and saves at odd ones: kFileTypeMacro is entry 3, so its
            // loads are timer 6 and its saves timer 7.
            CDeltaTimeLoop& t = mpTimers[2 * i + save];
            const std::string name =
                types[i] == kFileTypeNone
                    ? std::string("others")
                    : gFileTypes.getFileDescription(static_cast<eFileTypes>(types[i]));
            std::snprintf(line, sizeof line, " %-15s %-5s %5u %8.2f %8.2f %8.2f\n", name.c_str(),
                          save ? "save" : "load", t.count(), t.mSecsMin(), t.mSecsAvg(),
                          t.mSecsMax());
            menu->writeString(line);
        }
    }
    const char* extra[] = {"name lookup", "list insert", "existence"};
    for (int i = 0; i < 3; ++i) {
        // The lookup timers follow the type pairs, so mpTimers needs at least 2 * kNumTypeTimers +
        // 3 entries.
        CDeltaTimeLoop& t = mpTimers[2 * kNumTypeTimers + i];
        // The 21 columns equal the 15 for the type, one space and the 5 for the operation above,
        // which keeps the figures aligned.
        std::snprintf(line, sizeof line, " %-21s %5u %8.2f %8.2f %8.2f\n", extra[i], t.count(),
                      t.mSecsMin(), t.mSecsAvg(), t.mSecsMax());
        menu->writeString(line);
    }
}
