#include "macros/MacroList.h"

#include <cstdio>
#include <istream>
#include <ostream>

#include "fileops/FileOpsManager.h"
#include "fileops/SysPaths.h"
#include "fileops/TaggedText.h"
#include "macros/MacroBase.h"
#include "platform/FileSync.h"
#include "platform/Path.h"

namespace {

// The tag opens the first line or, failing that, the second.
bool holdsMacroTag(const std::string& body) {
    if (body.compare(0, 6, CMacroList::mMagic) == 0)
        return true;
    const std::string::size_type eol = body.find('\n');
    return eol != std::string::npos && body.compare(eol + 1, 6, CMacroList::mMagic) == 0;
}

}  // namespace

CMacroList::CMacroList(SuiteIDType suite) : mSuite(suite) {}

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

bool CMacroList::setMacroStatus(int id, eMacroStatus status, int surface) {
    if (!isValidMacroID(id))
        return false;
    std::lock_guard<std::mutex> guard(mLock);
    bool busy = false;
    return mStatus[id].setMacroStatus(status, surface, busy);
}

eMacroStatus CMacroList::getMacroStatus(int id, int surface) const {
    if (!isValidMacroID(id))
        return kMacroStop;
    std::lock_guard<std::mutex> guard(mLock);
    return mStatus[id].getMacroStatus(surface);
}

bool CMacroList::holdPair(int first, int second, int surface, const char* suffix) {
    bool busy = false;
    const bool okFirst = mStatus[first].setMacroStatus(kMacroRecord, surface, busy);
    const bool okSecond = mStatus[second].setMacroStatus(kMacroRecord, surface, busy);
    if (okFirst && okSecond)
        return true;
    if (okFirst)
        mStatus[first].setMacroStatus(kMacroStop, surface, busy);
    if (okSecond)
        mStatus[second].setMacroStatus(kMacroStop, surface, busy);
    if (!okFirst && !okSecond)
        std::printf(" Macros %d and %d are busy%s\n", first + 1, second + 1, suffix);
    else
        std::printf(" Macro %d is busy%s\n", (okFirst ? second : first) + 1, suffix);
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
    std::lock_guard<std::mutex> guard(mLock);
    const std::string path = getPath(id);
    if (!plat::fileExists(path))
        return false;
    bool busy = false;
    // A record status held already belongs to the operation that called.
    const bool held = mStatus[id].getMacroStatus(surface) == kMacroRecord;
    if (!held && !mStatus[id].setMacroStatus(kMacroRecord, surface, busy)) {
        std::printf("Macro %d is busy, Delete not executed.\n", id + 1);
        return false;
    }
    const uint32_t err = plat::deleteFile(path);
    if (!held)
        mStatus[id].setMacroStatus(kMacroStop, surface, busy);
    if (err != plat::kErrorSuccess) {
        std::printf("ERROR: CMacroList::deleteMacro could not delete %s, error %u\n", path.c_str(),
                    err);
        return false;
    }
    return true;
}

bool CMacroList::copyMacro(int from, int to, int surface) {
    if (!isValidMacroID(from) || !isValidMacroID(to) || from == to)
        return false;
    std::lock_guard<std::mutex> guard(mLock);
    if (!holdPair(from, to, surface, ", Copy not executed."))
        return false;
    CMacro source(from, getPath(from));
    CMacro target(to, getPath(to));
    const bool ok = target.fileCopy(source);
    releasePair(from, to, surface);
    return ok;
}

bool CMacroList::swapMacro(int a, int b, int surface) {
    if (!isValidMacroID(a) || !isValidMacroID(b) || a == b)
        return false;
    std::lock_guard<std::mutex> guard(mLock);
    if (!holdPair(a, b, surface, ", Swap not executed."))
        return false;
    CMacro first(a, getPath(a));
    CMacro second(b, getPath(b));
    const bool ok = first.fileSwap(second);
    releasePair(a, b, surface);
    return ok;
}

bool CMacroList::doSave(std::ostream& stream, int id) {
    if (!isValidMacroID(id) || !stream.good())
        return false;
    std::lock_guard<std::mutex> guard(mLock);
    bool busy = false;
    if (!mStatus[id].setMacroStatus(kMacroSave, 0, busy)) {
        std::printf("Macro %d is busy, Save not executed.\n", id + 1);
        return false;
    }
    std::string body;
    const bool read = plat::readWholeFile(getPath(id), &body);
    mStatus[id].setMacroStatus(kMacroSaveDone, 0, busy);
    if (!read)
        return false;
    stream << body;
    if (!body.empty() && body.back() != '\n')
        stream << '\n';
    stream << kSectionEnd << '\n';
    return stream.good();
}

bool CMacroList::doLoad(std::istream& stream, int id) {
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
        std::printf("ERROR: CMacroList::doLoad macro %d: no \"#END\" within %lu bytes\n", id + 1,
                    static_cast<unsigned long>(limit));
        stream.setstate(std::ios::failbit);
        return false;
    }
    stream.ignore(512, '\n');
    stream >> SectionEnd();
    if (stream.fail()) {
        std::printf("ERROR: CMacroList::doLoad macro %d: the section does not end\n", id + 1);
        return false;
    }
    if (!holdsMacroTag(body)) {
        std::printf("ERROR: CMacroList::doLoad macro %d: not a macro file\n", id + 1);
        stream.setstate(std::ios::failbit);
        return false;
    }
    std::lock_guard<std::mutex> guard(mLock);
    bool busy = false;
    if (!mStatus[id].setMacroStatus(kMacroLoad, 0, busy)) {
        std::printf("Macro %d is busy, Load not executed.\n", id + 1);
        return false;
    }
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
    if (err == plat::kErrorSuccess)
        plat::syncParentDirectory(path);
    if (err != plat::kErrorSuccess) {
        plat::deleteFile(temp);
        std::printf("ERROR: CMacroList::doLoad could not write %s, error %u\n", path.c_str(), err);
        return false;
    }
    return true;
}
