/*
 * Keeps the macro files of one suite in step with what is held about them in memory: the names
 * list, the commands cached for playing and the status of each macro per surface. mLock serialises
 * the file work. Copy, swap and delete hold a macro's status while they work, then drop cached
 * commands with forget and re-read the name line through updateMacroNamesLocked. Recording runs
 * from fileOpenWrite or fileOpenAppend through fileAppendCommand to macroFinishRun, and playing
 * needs readMacroFile before getCommand. Identifiers count from 0 in the code, while panels and
 * messages show them plus 1.
 */
#include "macros/MacroList.h"

#include <cstdio>
#include <istream>
#include <ostream>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamList.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "fileops/FileOpsManager.h"
#include "fileops/SysPaths.h"
#include "fileops/TaggedText.h"
#include "macros/MacroBase.h"
#include "macros/MacroPlayTask.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "panellink/CpiSetList.h"
#include "panellink/ListItemsB.h"
#include "platform/FileSync.h"
#include "platform/Path.h"
#include "runtime/ReportLine.h"

namespace {

// The tag opens the first line or, failing that, the second.
bool holdsMacroTag(const std::string& body) {
    // compare clips the range to the text, so an empty or short body just fails to match.
    if (body.compare(0, 6, CMacroList::mMagic) == 0)
        return true;
    const std::string::size_type eol = body.find('\n');
    // With the line end as the last byte, eol + 1 equals the size, which compare still accepts as
    // a start position.
    return eol != std::string::npos && body.compare(eol + 1, 6, CMacroList::mMagic) == 0;
}

}  // namespace

CMacroList::CMacroList(SuiteIDType suite, const CAgent* agent) : mSuite(suite), mpAgent(agent) {}

// Without an agent the text goes to the report line only.
void CMacroList::showBusy(const std::string& text) const {
    if (mpAgent)
        mpAgent->setStatusMessage(mSuite, text, kBusyStatusSeconds, kMessagePriority0);
    reportLine(kReportInformation, "%s\n", text.c_str());
}

// Takes no lock, so no other thread may still be using the list. Recordings left open are closed
// here without the sync that macroFinishRun does.
CMacroList::~CMacroList() {
    for (std::FILE*& file : mpRecording)
        if (file) {
            std::fclose(file);
            file = nullptr;
        }
    if (mpMacroNames) {
        // The map holds the list's pointer since initMacroNames, so it has to let go of it before
        // the list is deleted.
        if (mpObjMap)
            mpObjMap->unregisterList(mpMacroNames);
        delete mpMacroNames;
    }
}

// Works once: a later call returns at once, even with another map or device. All entries are made
// before any file is read, because updateMacroNamesLocked skips an identifier that has no entry
// yet.
void CMacroList::initMacroNames(ObjMap* map, CAppObj* owner, CCPLDeviceID device) {
    if (mpMacroNames)
        return;
    registerListItemPrototype<CListItemMacroNames>();
    mpObjMap = map;
    mpMacroNames = new CParamList(kLIDMacroNames, 1, device);
    if (mpObjMap)
        mpObjMap->registerList(mpMacroNames, owner);
    {
        // The list lock ends with this block, before mLock is taken below. Elsewhere the order is
        // mLock first and the list lock inside it, so taking mLock while holding the list could
        // deadlock.
        CParamListLock hold(*mpMacroNames);
        for (int id = 0; id < kNumMacros; ++id) {
            CListItemMacroNames blank;
            // Entries carry the number the panels use: identifier 0 becomes 1 and identifier 998
            // becomes 999. setListModify takes the 1 off again.
            blank.setMacroId(static_cast<unsigned short>(id + 1));
            mpMacroNameItems[id] =
                static_cast<CListItemMacroNames*>(mpMacroNames->insert(0, &blank));
        }
    }
    std::lock_guard<std::mutex> guard(mLock);
    // Blank entries already stand for macros without a file, so only files that exist are read.
    // This is the one caller that sets damaged files aside.
    for (int id = 0; id < kNumMacros; ++id)
        if (plat::fileExists(getPath(id)))
            updateMacroNamesLocked(id, true);
}

void CMacroList::updateMacroNames(int id) {
    if (!isValidMacroID(id))
        return;
    std::lock_guard<std::mutex> guard(mLock);
    updateMacroNamesLocked(id);
}

// The caller holds mLock and has checked the identifier, as the arrays are indexed unchecked. The
// name is read from the file itself and not from mCache, so the entry shows what is on the disk.
void CMacroList::updateMacroNamesLocked(int id, bool setAsideDamaged) {
    if (mpMacroNames == nullptr || mpMacroNameItems[id] == nullptr)
        return;
    CMacro macro(id, getPath(id));
    if (!macro.readMacroFile()) {
        // Kept where the NV files that are no use go, so the macro is free
        // and the file can still be looked at.
        if (setAsideDamaged && macro.isDamaged())
            CFileOpsManager::moveCorruptFileToDumpFolder(getPath(id), "damaged macro");
        // A failed read may have filled part of the object; a fresh one gives the entry the texts
        // of a macro without a file.
        macro = CMacro(id, getPath(id));
    }
    CParamListLock hold(*mpMacroNames);
    CListItemMacroNames* item = mpMacroNameItems[id];
    item->setName(macro.getMacroName());
    item->setPanelName(macro.getPanelName());
    item->setComment(macro.getComment());
    mpMacroNames->listHasChanged();
}

std::string CMacroList::getMacroName(int id) const {
    if (!isValidMacroID(id) || mpMacroNameItems[id] == nullptr)
        return std::string();
    CParamListLock hold(*mpMacroNames);
    return mpMacroNameItems[id]->getName();
}

// The result tells whether the list is the names list, not whether the edit worked: a foreign
// item, a number out of range or a failed write also gives true, the last with an error line.
bool CMacroList::setListModify(CParamListBase* list, CpiSetList& msg) {
    if (list == nullptr || list != mpMacroNames)
        return false;
    CListItem* handle = msg.getItemHandle();
    if (handle == nullptr || handle->getListIDType() != kLIDMacroNames)
        return true;
    CListItemMacroNames sent;
    // The assignment takes the values over from the generic item, so the number and the texts can
    // be read with their own types.
    sent = handle;
    const int number = sent.getMacroID();
    if (number < 1 || number > kNumMacros)
        return true;
    const int id = number - 1;
    std::lock_guard<std::mutex> guard(mLock);
    CMacro macro(id, getPath(id));
    // Read before the new name is packed, so that an existing macro and a missing one can be told
    // apart below.
    const bool exists = macro.readMacroFile();
    macro.packageMacroName(sent.getName(), sent.getComment(), sent.getPanelName());
    bool ok = false;
    if (exists) {
        ok = macro.fileSetMacroName();
    } else {
        // A name alone makes the file: header and name line, no commands.
        macro.clearCommandList();
        ok = macro.writeMacroFile();
    }
    if (!ok)
        reportLine(kReportError, "ERROR: CMacroList::setListModify could not name macro %d\n",
                   number);
    forget(id);
    // Done after a failed write too: the entry then shows the name still in the file and not the
    // one the panel sent.
    updateMacroNamesLocked(id);
    return true;
}

// Only surfaces 0 and 1 have a slot; others are ignored. The pointer is kept but not owned, so the
// object must outlive its use here or be replaced by null.
void CMacroList::initMacroSurface(CMacroBusyIF* busy, CtrlSurfaceIndex surface) {
    const int s = static_cast<int>(surface);
    if (s == 0 || s == 1)
        mpBusyIF[s] = busy;
}

std::string CMacroList::getStatusDebugStr(int id) const {
    if (!isValidMacroID(id))
        return std::string();
    std::lock_guard<std::mutex> guard(mLock);
    return " Macro " + std::to_string(id + 1) +
           " SurfA: " + CMacroStatus::getMacroStatusStr(mStatus[id].getMacroStatus(0)) +
           " SurfB: " + CMacroStatus::getMacroStatusStr(mStatus[id].getMacroStatus(1)) + "\n";
}

namespace {

// One command line of a macro file, without its line end.
std::string commandLine(eIOCOpType op, const std::vector<unsigned char>& bytes) {
    std::string line;
    char text[24];
    std::snprintf(text, sizeof text, "%x %x", static_cast<unsigned>(op),
                  static_cast<unsigned>(bytes.size()));
    line += text;
    for (unsigned char b : bytes) {
        std::snprintf(text, sizeof text, " %x", b);
        line += text;
    }
    return line;
}

// The offset behind the tag line (the first or second) and the name line.
std::string::size_type headerEnd(const std::string& text) {
    std::string::size_type at = 0;
    if (text.compare(0, 6, CMacroList::mMagic) != 0) {
        at = text.find('\n');
        if (at == std::string::npos)
            return text.size();
        ++at;
    }
    std::string::size_type eol = text.find('\n', at);
    eol = eol == std::string::npos ? text.size() : text.find('\n', eol + 1);
    return eol == std::string::npos ? text.size() : eol + 1;
}

// Frame paths are not host paths, so fopen needs the mapped one. Append mode puts each write at
// the end of the file, and binary mode keeps the line ends as they are.
std::FILE* openForAppend(const std::string& framePath) {
    std::string host;
    if (!plat::mapPath(framePath, &host))
        return nullptr;
    return std::fopen(host.c_str(), "ab");
}

}  // namespace

// The caller holds mLock and has checked the identifier.
bool CMacroList::closeRecording(int id) {
    if (!mpRecording[id])
        return false;
    std::fclose(mpRecording[id]);
    mpRecording[id] = nullptr;
    return true;
}

// Starts a recording with an empty data part. The file is first written with its header and name
// line and then opened for appending, so the commands land behind them. On false no recording is
// open.
bool CMacroList::fileOpenWrite(int id) {
    if (!isValidMacroID(id))
        return false;
    std::lock_guard<std::mutex> guard(mLock);
    // An earlier recording must end before its file is replaced, or its stream would outlive the
    // file it was opened for.
    closeRecording(id);
    forget(id);
    const std::string path = getPath(id);
    // The new file keeps the old one's name; it is whole before it replaces
    // the old one.
    CMacro macro(id, path);
    // A macro without a readable file or name still needs a name line, because headerEnd counts
    // the line behind the tag as header whatever it holds.
    if (!macro.readMacroFile() || macro.getPackedName().empty())
        macro.packageMacroName("", "", "");
    macro.clearCommandList();
    const std::string dir = CFileOpsManager::getDirectoryOfFileName(path);
    if (!dir.empty())
        CFileOpsManager::createDirectoryIfAbsent(dir);
    if (!macro.writeMacroFile())
        return false;
    mpRecording[id] = openForAppend(path);
    // Counts the data part only, without the header just written.
    mRecordedBytes[id] = 0;
    updateMacroNamesLocked(id);
    return mpRecording[id] != nullptr;
}

bool CMacroList::fileOpenAppend(int id) {
    if (!isValidMacroID(id))
        return false;
    std::string text;
    {
        // The lock covers just this block: fileOpenWrite, called below when there is nothing to
        // append to, takes mLock itself, and a std::mutex must not be locked twice by one thread.
        std::lock_guard<std::mutex> guard(mLock);
        if (!plat::readWholeFile(getPath(id), &text) || !holdsMacroTag(text))
            text.clear();
    }
    if (text.empty())
        return fileOpenWrite(id);
    std::lock_guard<std::mutex> guard(mLock);
    closeRecording(id);
    forget(id);
    mpRecording[id] = openForAppend(getPath(id));
    if (mpRecording[id] == nullptr)
        return false;
    // Without a line end the first new command would run into the last one in the file.
    if (text.back() != '\n')
        std::fputc('\n', mpRecording[id]);
    // The count goes on from the data already there, so the size limit holds for the macro as a
    // whole and not for each recording.
    mRecordedBytes[id] = static_cast<unsigned long>(text.size() - headerEnd(text));
    return true;
}

bool CMacroList::isRecordingOpen(int id) const {
    if (!isValidMacroID(id))
        return false;
    std::lock_guard<std::mutex> guard(mLock);
    return mpRecording[id] != nullptr;
}

// False means only an invalid identifier. A request that is not recordable, has no data, meets no
// open recording or fails to be written gives true, so recording does not disturb the request
// itself.
bool CMacroList::fileAppendCommand(int id, const CFrameMsg& msg) {
    if (!isValidMacroID(id))
        return false;
    const eIOCOpType op = msg.getOperationType();
    const int didType = static_cast<int>(msg.getTargetDID().decodeType());
    CCpiMessage* message = nullptr;
    // Stays 0 for list requests, which pass neither key nor set type to the eligibility check.
    unsigned key = 0;
    int setType = 0;
    switch (op) {
        case kIOCOpTypeSetParamVal:
            if (CPISetData* data = msg.getCPIData()) {
                message = data;
                key = data->getPID();
                setType = data->getSetCmdType();
            }
            break;
        case kIOCOpTypeSetListVal:
            message = msg.getCPIListData();
            break;
        case kIOCOpTypeGetSubscribeEventRef:
        case kIOCOpTypeEnjoyEvent:
            if (CpiEventData* event = msg.getCPIEvent()) {
                message = event;
                key = event->getEid();
            }
            break;
        default:
            break;
    }
    if (message == nullptr || !CMacroBase::isCommandEligibleForRecording(op, didType, key, setType))
        return true;
    const unsigned long size = message->getDataSize();
    if (size == 0)
        return true;
    std::vector<unsigned char> bytes(size);
    // The message is turned into text before mLock is taken, so the lock covers the write alone.
    if (message->streamDataOut(bytes.data(), size) == 0)
        return true;
    const std::string line = commandLine(op, bytes) + "\n";
    std::lock_guard<std::mutex> guard(mLock);
    std::FILE* file = mpRecording[id];
    // The size is tested before the line is added, so the last line goes in whole and may end past
    // the limit: at 4194303 bytes one more line is taken, at 4194304 none.
    if (file == nullptr || mRecordedBytes[id] >= mMaxDataSize)
        return true;
    forget(id);
    // Flushed line by line, so that code reading the file by its path during the recording finds
    // the commands so far and not a part held in the stream's buffer.
    if (std::fwrite(line.data(), 1, line.size(), file) != line.size() || std::fflush(file) != 0) {
        reportLine(kReportError, "ERROR: CMacroList could not record into macro %d\n", id + 1);
        return true;
    }
    mRecordedBytes[id] += static_cast<unsigned long>(line.size());
    return true;
}

bool CMacroList::macroFinishRun(int id) {
    if (!isValidMacroID(id))
        return false;
    std::lock_guard<std::mutex> guard(mLock);
    // The stream is closed first so that its buffer has reached the file when it is synced.
    // Without an open recording nothing happens and the result is still true.
    if (closeRecording(id))
        plat::syncFile(getPath(id));
    return true;
}

// The target keeps the record status it must already have, while the source is taken for recording
// only for the length of the copy. If both statuses are right but no recording is open, the result
// is false without a busy text.
bool CMacroList::appendMacro(int to, int from, int surface) {
    if (!isValidMacroID(to) || !isValidMacroID(from) || to == from)
        return false;
    std::string busyText;
    bool ok = false;
    {
        std::lock_guard<std::mutex> guard(mLock);
        bool busy = false;
        const bool okTo = mStatus[to].getMacroStatus(surface) == kMacroRecord;
        const bool okFrom = mStatus[from].setMacroStatus(kMacroRecord, surface, busy);
        if (okTo && okFrom && mpRecording[to]) {
            std::string text;
            if (plat::readWholeFile(getPath(from), &text) && holdsMacroTag(text)) {
                // Only the data lines are taken; the source's tag and name lines would be stray
                // lines in the middle of the target.
                std::string body = text.substr(headerEnd(text));
                if (!body.empty() && body.back() != '\n')
                    body.push_back('\n');
                // The source goes in whole or not at all: unlike single commands, a body that
                // would reach the limit is refused before anything is written.
                if (mRecordedBytes[to] + body.size() < mMaxDataSize &&
                    std::fwrite(body.data(), 1, body.size(), mpRecording[to]) == body.size() &&
                    std::fflush(mpRecording[to]) == 0) {
                    mRecordedBytes[to] += static_cast<unsigned long>(body.size());
                    forget(to);
                    ok = true;
                }
            }
        } else if (!okTo && !okFrom) {
            busyText = " Macros " + std::to_string(to + 1) + " and " + std::to_string(from + 1) +
                       " are busy, Append not executed.";
        } else if (!okTo || !okFrom) {
            busyText = " Macro " + std::to_string((okTo ? from : to) + 1) +
                       " is busy, Append not executed.";
        }
        // Given back only if it was taken above; otherwise the stop would end whatever keeps the
        // source busy.
        if (okFrom)
            mStatus[from].setMacroStatus(kMacroStop, surface, busy);
    }
    if (!busyText.empty())
        showBusy(busyText);
    return ok;
}

// Fills the cache that getCommand reads from. A failed read leaves the cache empty, so the next
// call tries the file again.
bool CMacroList::readMacroFile(int id, int& version) {
    if (!isValidMacroID(id))
        return false;
    std::lock_guard<std::mutex> guard(mLock);
    if (!mCache[id]) {
        auto macro = std::make_unique<CMacro>(id, getPath(id));
        if (!macro->readMacroFile())
            return false;
        mCache[id] = std::move(macro);
    }
    version = mCache[id]->getMacroVersion();
    return true;
}

bool CMacroList::isTranslationNeeded(int id) const {
    if (!isValidMacroID(id))
        return false;
    std::lock_guard<std::mutex> guard(mLock);
    if (mCache[id])
        return mCache[id]->getMacroVersion() < CMacroBase::mVersion;
    // The method is const and leaves the cache alone, so a macro not held for play is read into a
    // local object each time.
    CMacro macro(id, getPath(id));
    return macro.readMacroFile() && macro.getMacroVersion() < CMacroBase::mVersion;
}

// Never reads the file: without an earlier readMacroFile, or after forget, it gives false just as
// for an index past the last command.
bool CMacroList::getCommand(int id, unsigned index, CMacroCommand& out) const {
    if (!isValidMacroID(id))
        return false;
    std::lock_guard<std::mutex> guard(mLock);
    const CMacroCommand* command = mCache[id] ? mCache[id]->getMacroCmd(index) : nullptr;
    if (command == nullptr)
        return false;
    // Copied out under the lock, since the cached macro may be dropped as soon as the lock is
    // released.
    out = *command;
    return true;
}

void CMacroList::clearCommandList(int id) {
    if (!isValidMacroID(id))
        return;
    std::lock_guard<std::mutex> guard(mLock);
    forget(id);
}

// Takes no lock, so methods that already hold mLock can call it.
std::string CMacroList::getPath(int id) const {
    if (!isValidMacroID(id))
        return std::string();
    std::string path =
        gSysPaths.getPath(mSuite == kSuite2 ? CSysPaths::kSuite2Macros : CSysPaths::kSuite1Macros);
    CFileOpsManager::createMacroFileName(id, path, ".nva");
    return path;
}

bool CMacroList::macroExists(int id) const {
    if (!isValidMacroID(id))
        return false;
    std::lock_guard<std::mutex> guard(mLock);
    return plat::fileExists(getPath(id));
}

// A refusal for a busy macro is told to the asking surface alone; any other outcome clears the
// busy state on both. The surfaces are called with mLock held, so they must not call back into a
// method that takes it.
bool CMacroList::setMacroStatus(int id, eMacroStatus status, int surface, eMacroStatus* result) {
    if (!isValidMacroID(id) || (surface != 0 && surface != 1))
        return false;
    std::lock_guard<std::mutex> guard(mLock);
    bool busy = false;
    const bool ok = mStatus[id].setMacroStatus(status, surface, busy);
    // Filled in after a refusal too, and then gives the status the surface still has.
    if (result)
        *result = mStatus[id].getMacroStatus(surface);
    if (!ok && busy) {
        if (mpBusyIF[surface])
            mpBusyIF[surface]->setBusyState(static_cast<unsigned short>(id));
    } else {
        for (CMacroBusyIF* busyIF : mpBusyIF)
            if (busyIF)
                busyIF->clearBusyState();
    }
    return ok;
}

eMacroStatus CMacroList::getMacroStatus(int id, int surface) const {
    if (!isValidMacroID(id))
        return kMacroStop;
    std::lock_guard<std::mutex> guard(mLock);
    return mStatus[id].getMacroStatus(surface);
}

// The caller holds mLock and, on true, must call releasePair. On false nothing stays taken, and
// the caller shows busyText once the lock is released.
bool CMacroList::holdPair(int first, int second, int surface, const char* suffix,
                          std::string& busyText) {
    bool busy = false;
    const bool okFirst = mStatus[first].setMacroStatus(kMacroRecord, surface, busy);
    const bool okSecond = mStatus[second].setMacroStatus(kMacroRecord, surface, busy);
    if (okFirst && okSecond)
        return true;
    // Taking only one of the two would leave it busy with nobody to release it.
    if (okFirst)
        mStatus[first].setMacroStatus(kMacroStop, surface, busy);
    if (okSecond)
        mStatus[second].setMacroStatus(kMacroStop, surface, busy);
    if (!okFirst && !okSecond)
        busyText = " Macros " + std::to_string(first + 1) + " and " + std::to_string(second + 1) +
                   " are busy" + suffix;
    else
        busyText = " Macro " + std::to_string((okFirst ? second : first) + 1) + " is busy" + suffix;
    return false;
}

void CMacroList::releasePair(int first, int second, int surface) {
    bool busy = false;
    mStatus[first].setMacroStatus(kMacroStop, surface, busy);
    mStatus[second].setMacroStatus(kMacroStop, surface, busy);
}

bool CMacroList::deleteMacro(int id, int surface) {
    if (!isValidMacroID(id))
        return false;
    // A unique_lock, because the refusal must release mLock before showBusy is called.
    std::unique_lock<std::mutex> guard(mLock);
    const std::string path = getPath(id);
    if (!plat::fileExists(path))
        return false;
    bool busy = false;
    // A record status held already belongs to the operation that called.
    const bool held = mStatus[id].getMacroStatus(surface) == kMacroRecord;
    if (!held && !mStatus[id].setMacroStatus(kMacroRecord, surface, busy)) {
        guard.unlock();
        showBusy("Macro " + std::to_string(id + 1) + " is busy, Delete not executed.");
        return false;
    }
    const uint32_t err = plat::deleteFile(path);
    forget(id);
    // The name is read again whether or not the file went: a deleted macro gets empty texts, one
    // that could not be deleted keeps its name.
    updateMacroNamesLocked(id);
    if (!held)
        mStatus[id].setMacroStatus(kMacroStop, surface, busy);
    if (err != plat::kErrorSuccess) {
        reportLine(kReportError, "ERROR: CMacroList::deleteMacro could not delete %s, error %u\n",
                   path.c_str(), err);
        return false;
    }
    return true;
}

bool CMacroList::copyMacro(int from, int to, int surface) {
    if (!isValidMacroID(from) || !isValidMacroID(to) || from == to)
        return false;
    std::string busyText;
    {
        std::lock_guard<std::mutex> guard(mLock);
        if (holdPair(from, to, surface, ", Copy not executed.", busyText)) {
            CMacro source(from, getPath(from));
            CMacro target(to, getPath(to));
            const bool ok = target.fileCopy(source);
            // Dropped even when the copy failed, since the target file may have changed. The
            // source file is only read, so its cached commands stay valid.
            forget(to);
            updateMacroNamesLocked(to);
            releasePair(from, to, surface);
            return ok;
        }
    }
    showBusy(busyText);
    return false;
}

bool CMacroList::swapMacro(int a, int b, int surface) {
    if (!isValidMacroID(a) || !isValidMacroID(b) || a == b)
        return false;
    std::string busyText;
    {
        std::lock_guard<std::mutex> guard(mLock);
        if (holdPair(a, b, surface, ", Swap not executed.", busyText)) {
            CMacro first(a, getPath(a));
            CMacro second(b, getPath(b));
            const bool ok = first.fileSwap(second);
            // Both files change places, so the cached commands and names of both identifiers are
            // out of date.
            forget(a);
            forget(b);
            updateMacroNamesLocked(a);
            updateMacroNamesLocked(b);
            releasePair(a, b, surface);
            return ok;
        }
    }
    showBusy(busyText);
    return false;
}

// refusedBusy is only ever set to true, so the caller has to clear it beforehand.
bool CMacroList::doSave(std::ostream& stream, int id, bool* refusedBusy) {
    if (!isValidMacroID(id) || !stream.good())
        return false;
    std::lock_guard<std::mutex> guard(mLock);
    bool busy = false;
    if (!mStatus[id].setMacroStatus(kMacroSave, 0, busy)) {
        std::printf("Macro %d is busy, Save not executed.\n", id + 1);
        if (refusedBusy)
            *refusedBusy = true;
        return false;
    }
    std::string body;
    const bool read = plat::readWholeFile(getPath(id), &body);
    // The save status covers just the reading; the stream gets the copy in memory and cannot hold
    // the macro busy.
    mStatus[id].setMacroStatus(kMacroSaveDone, 0, busy);
    if (!read)
        return false;
    stream << body;
    // doLoad finds "#END" only at the start of a line, so a last line without an end must get one.
    if (!body.empty() && body.back() != '\n')
        stream << '\n';
    stream << kSectionEnd << '\n';
    return stream.good();
}

// Collects and checks the whole section before it touches the macro's file. Bad input also sets
// the stream's failbit, while a busy macro or a failed write gives false and leaves the stream
// readable. As in doSave, refusedBusy is never cleared.
bool CMacroList::doLoad(std::istream& stream, int id, bool* refusedBusy) {
    if (!isValidMacroID(id) || !stream.good())
        return false;
    // Two header lines of at most 99 characters each, then the data.
    const std::string::size_type limit = mMaxDataSize + 200;
    const std::string end = kSectionEnd;
    // Only a line that begins with "#END" behind the name line ends the
    // body: a name or comment may hold the text itself.
    std::string body;
    bool ended = false;
    std::string::size_type lineStart = 0;
    int line = 0;
    int nameLine = 1;
    bool tagFirst = false;
    for (int c = stream.get(); c != std::char_traits<char>::eof(); c = stream.get()) {
        body.push_back(static_cast<char>(c));
        if (line > nameLine && body.size() - lineStart == end.size() &&
            body.compare(lineStart, end.size(), end) == 0) {
            // Cuts the marker off again, leaving the file's own bytes.
            body.resize(lineStart);
            ended = true;
            break;
        }
        if (c == '\n') {
            const bool tag = body.compare(lineStart, 6, CMacroList::mMagic) == 0;
            if (line == 0)
                tagFirst = tag;
            else if (line == 1 && !tagFirst && tag)
                nameLine = 2;
            ++line;
            lineStart = body.size();
        }
        if (body.size() > limit)
            break;
    }
    if (!ended) {
        reportLine(kReportError,
                   "ERROR: CMacroList::doLoad macro %d: no \"#END\" within %lu bytes\n", id + 1,
                   static_cast<unsigned long>(limit));
        stream.setstate(std::ios::failbit);
        return false;
    }
    // Skips what is left of the "#END" line, so that the section end is read from the start of the
    // next one.
    stream.ignore(512, '\n');
    stream >> SectionEnd();
    if (stream.fail()) {
        reportLine(kReportError, "ERROR: CMacroList::doLoad macro %d: the section does not end\n",
                   id + 1);
        return false;
    }
    if (!holdsMacroTag(body)) {
        reportLine(kReportError, "ERROR: CMacroList::doLoad macro %d: not a macro file\n", id + 1);
        stream.setstate(std::ios::failbit);
        return false;
    }
    std::lock_guard<std::mutex> guard(mLock);
    bool busy = false;
    if (!mStatus[id].setMacroStatus(kMacroLoad, 0, busy)) {
        std::printf("Macro %d is busy, Load not executed.\n", id + 1);
        if (refusedBusy)
            *refusedBusy = true;
        return false;
    }
    // The load status serves as a test for a busy macro; mLock stays held to the end and keeps the
    // other locking methods away while the file is replaced.
    mStatus[id].setMacroStatus(kMacroStop, 0, busy);
    const std::string path = getPath(id);
    const std::string dir = CFileOpsManager::getDirectoryOfFileName(path);
    if (!dir.empty())
        CFileOpsManager::createDirectoryIfAbsent(dir);
    // The old file stays until the new one is whole on the disk.
    const std::string temp = path + "t";
    uint32_t err = plat::writeFileDurably(temp, body);
    if (err == plat::kErrorSuccess)
        err = plat::moveFile(temp, path);
    // The move is an entry in the directory, so the directory is synced as well; otherwise a power
    // loss could bring the old file back.
    if (err == plat::kErrorSuccess)
        plat::syncParentDirectory(path);
    if (err != plat::kErrorSuccess) {
        // Removes what a failed write or move may have left under the temporary name.
        plat::deleteFile(temp);
        reportLine(kReportError, "ERROR: CMacroList::doLoad could not write %s, error %u\n",
                   path.c_str(), err);
        return false;
    }
    CMacro macro(id, path);
    // A macro of the current version skips the translation. If the translated form cannot be
    // written, only an error line follows: the file as loaded is in place and the load counts as
    // done.
    if (macro.readMacroFile() && macro.getMacroVersion() < CMacroBase::mVersion &&
        macro.translateMacroFile() && !macro.refreshMacroNVFile())
        reportLine(kReportError,
                   "ERROR: CMacroList::doLoad macro %d: the translated macro was not written\n",
                   id + 1);
    forget(id);
    updateMacroNamesLocked(id);
    return true;
}
