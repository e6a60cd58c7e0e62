/*
 * Keeps a recorded macro as a list of raw command buffers and moves that list to and from a text
 * file. parseMacroFile fills the list and the name fields; translateMacroFile then decodes the
 * commands of an older macro, replaces source numbers and has putCommand store the result in
 * place. mMacroVersion steers both the name split and the translation, so it must be set before
 * unpackMacroName runs. New file contents go to a temporary through writeBeside and reach their
 * final name through renameInto. CMacroStatus and CMacroDelaySync keep their own state and touch
 * neither the list nor the file.
 */
#include "macros/MacroBase.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <system_error>

#include "config/SourceAliases.h"
#include "ids/DeviceID.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "platform/FileSync.h"
#include "platform/Path.h"
#include "runtime/ReportLine.h"
#include "runtime/SecFrames.h"
#include "suites/SuiteSourceRemapping.h"

const char* CMacroStatus::getMacroStatusStr(int status) {
    static const char* const kNames[] = {"kMacroStop", "kMacroPlay", "kMacroRecord", "kMacroLoad",
                                         "kMacroSave"};
    return status >= 0 && status <= 4 ? kNames[status] : "???";
}

eMacroStatus CMacroStatus::getMacroStatus(int surface) const {
    return surface == 0 || surface == 1 ? mStatus[surface] : kMacroStop;
}

// Play and save may overlap on one surface, but mStatus can show just one of them. mPlaying and
// mSaving remember both, so that whichever ends first hands the status back to the other.
bool CMacroStatus::setMacroStatus(int request, int surface, bool& busy) {
    busy = false;
    if (surface != 0 && surface != 1)
        return false;
    const eMacroStatus current = mStatus[surface];
    // Asked of both surfaces: a recording or load on surface 1 also refuses play and save on
    // surface 0, whereas a play on surface 1 does not. Record and load are stricter and need both
    // surfaces stopped.
    const bool recordOrLoad = isMacroRecording() || isMacroLoading();
    switch (request) {
        case kMacroStop:
            mStatus[surface] = kMacroStop;
            return true;
        case kMacroPlay:
            if (recordOrLoad || (current != kMacroStop && current != kMacroSave))
                break;
            mPlaying[surface] = true;
            mStatus[surface] = kMacroPlay;
            return true;
        case kMacroRecord:
        case kMacroLoad:
            if (!isMacroStopped())
                break;
            mStatus[surface] = static_cast<eMacroStatus>(request);
            return true;
        case kMacroSave:
            if (recordOrLoad || (current != kMacroStop && current != kMacroPlay))
                break;
            mSaving[surface] = true;
            mStatus[surface] = kMacroSave;
            return true;
        case kMacroSaveDone:
            mSaving[surface] = false;
            // Play, then save, then save done on surface 0 runs through kMacroPlay and kMacroSave
            // back to kMacroPlay, because mPlaying is still set. Had play done come first, the
            // status would have stayed kMacroSave until the save ended.
            mStatus[surface] = mPlaying[surface] ? kMacroPlay : kMacroStop;
            return true;
        case kMacroPlayDone:
            mPlaying[surface] = false;
            mStatus[surface] = mSaving[surface] ? kMacroSave : kMacroStop;
            return true;
        default:
            return false;
    }
    // Reached only by the breaks above. An unknown request or surface has returned false with busy
    // clear, which lets a caller tell an invalid request from a refused one.
    busy = true;
    return false;
}

// The buffer has its full size from the start, filled with zeros, so parseMacroFile can store
// bytes by index. A negative size counts as 0.
CMacroCommand::CMacroCommand(eIOCOpType op, short cpid, int size)
    : mOpType(op), mControlPointID(cpid), mBuffer(size > 0 ? size : 0) {}

CMacroCommand::CMacroCommand(eIOCOpType op, int size, const unsigned char* bytes)
    : mOpType(op), mControlPointID(0) {
    if (size > 0 && bytes != nullptr)
        mBuffer.assign(bytes, bytes + size);
}

bool CMacroCommand::operator==(const CMacroCommand& other) const {
    return mOpType == other.mOpType && mControlPointID == other.mControlPointID &&
           mBuffer == other.mBuffer;
}

namespace {

// Suite 2 with surface 1 gives "syncMacroPlayDelay2surfB". Any other suite is named 1 and any
// other surface A.
std::string delayEventName(SuiteIDType suite, CtrlSurfaceIndex surface) {
    return std::string("syncMacroPlayDelay") + (suite == kSuite2 ? "2" : "1") + "surf" +
           (static_cast<int>(surface) == 1 ? "B" : "A");
}

}  // namespace

CMacroDelaySync::CMacroDelaySync(SuiteIDType suite, CtrlSurfaceIndex surface)
    : mDelayEvent(true, false, delayEventName(suite, surface).c_str()) {}

bool CMacroDelaySync::blockWaitingForDelay(long fields) {
    // Stored ahead of the range check, so a delay below one field also replaces whatever was left
    // of an earlier count.
    mDelayFieldsLeft.store(fields);
    if (fields < 1)
        return false;
    // The full delay is added before the wait begins, so the sum holds the fields asked for, even
    // when setEvent ends the wait early.
    mAccumMacroDelays += fields;
    mDelayEvent.lock(-1);
    return true;
}

// Takes one field off the count per call, and signals only in the call that takes it from 1 to 0:
// a delay of 3 wakes the waiter in the third call. Calls with no delay running leave the count and
// the event alone.
void CMacroDelaySync::processDelay() {
    long left = mDelayFieldsLeft.load();
    // A failed exchange loads the current count into left and the loop tests it again, so a count
    // replaced meanwhile by blockWaitingForDelay is not overwritten with a stale one. After a
    // successful exchange left still holds the value before the decrement, which is why the test
    // below compares with 1 and not 0.
    while (left > 0 && !mDelayFieldsLeft.compare_exchange_weak(left, left - 1)) {
    }
    if (left == 1)
        mDelayEvent.setEvent();
}

long CMacroBase::getDelayInFields(int count, int unit) {
    CSecFrames duration;
    switch (unit) {
        case kMacroDelayFields:
            duration.setDurationInFields(count);
            break;
        case kMacroDelayFrames:
            duration.setDurationInFrames(count);
            break;
        case kMacroDelayTenths:
            // A count of 15 is passed on as about 1.5 seconds; the conversion to fields is left to
            // CSecFrames, as for the other units.
            duration.setDurationInSeconds(static_cast<float>(count) * 0.1f);
            break;
        default:
            return 0;
    }
    return duration.getDurationInFields();
}

bool CMacroBase::isStoredOpType(long op) {
    return op == kIOCOpTypeSetParamVal || op == kIOCOpTypeSetListVal ||
           op == kIOCOpTypeGetSubscribeEventRef || op == kIOCOpTypeEnjoyEvent;
}

namespace {

struct RecordingRule {
    int didType;
    bool listed;  // true: only the PIDs below; false: all but them
    // An initializer_list does not own its elements. The arrays behind these live as long as the
    // namespace-scope table, so a rule should stay an entry of that table.
    std::initializer_list<unsigned> pids;
};

// Targets whose sets are recorded only in part; types not here record
// every PID but those of kAnyOther.
const RecordingRule kRecordingRules[] = {
    {27, false, {4856, 4857, 4873, 4883, 4884, 4886, 4887, 4933}},
    {51, false, {4824, 4825, 4826, 4828, 4829, 4832, 4833, 4843}},
    {64, false, {4512, 4625, 4680, 4713, 4714, 4715, 4717, 4718, 4733, 4734, 4737, 4916, 4918,
                 5039}},
    {98, true, {4695, 4696, 4697, 4698}},
    {117, false, {4195, 4842, 4843}},
    {69, true, {}}, {71, true, {}}, {88, true, {}}, {94, true, {}}, {95, true, {}},
    {99, true, {}}, {104, true, {}}, {119, true, {}}, {124, true, {}}, {126, true, {}},
    {129, true, {}}, {130, true, {}}, {152, true, {}},
};

// Asked only for target types without an entry in kRecordingRules. A type with an entry follows
// that alone: PID 4158 is refused here, yet is recorded for type 27, whose list does not name it.
// All ranges include both ends.
bool notRecordedForAnyOther(unsigned pid) {
    static const unsigned kSingles[] = {0, 4158, 4435, 4535, 4536, 6070, 6072, 6076, 6079};
    for (unsigned p : kSingles)
        if (p == pid)
            return true;
    return (pid >= 4538 && pid <= 4546) || (pid >= 6636 && pid <= 6639) ||
           (pid >= 7050 && pid <= 7061);
}

}  // namespace

// What the numbers in pidOrEid mean depends on op: a PID for sets, an EID for events. The same
// target type can therefore differ between the two: type 119 has no set recorded, but its event
// 124 is.
bool CMacroBase::isCommandEligibleForRecording(long op, int didType, unsigned pidOrEid,
                                               int setType) {
    switch (op) {
        case kIOCOpTypeSetParamVal: {
            if (setType != 0)
                return false;
            for (const RecordingRule& rule : kRecordingRules) {
                if (rule.didType != didType)
                    continue;
                bool named = false;
                for (unsigned p : rule.pids)
                    named = named || p == pidOrEid;
                // The first entry for the type decides. For type 98, PID 4695 is recorded and 4699
                // is not; for type 64, 4512 is not and 4513 is. A listed entry with no PIDs
                // refuses every set to its type.
                return rule.listed ? named : !named;
            }
            return !notRecordedForAnyOther(pidOrEid);
        }
        case kIOCOpTypeSetListVal:
            return didType == 100 || didType == 150;
        case kIOCOpTypeGetSubscribeEventRef:
        case kIOCOpTypeEnjoyEvent:
            if (didType == 0)
                return false;
            if (didType == 119)
                return pidOrEid == 124;
            return pidOrEid != 63 && pidOrEid != 125 && !(pidOrEid >= 1200 && pidOrEid <= 1213);
        default:
            return false;
    }
}

// The alias is cut to 16 bits before the range check. The result 0 means "no translation" to both
// callers, which then leave their message as it was.
eAliasID CMacroBase::translateFixedSourcesToLatest(eAliasID alias, int version) {
    const unsigned short number = static_cast<unsigned short>(alias);
    if (version > CMacro::mVantrelVersion || number >= CSourceAliases::getVantrelSourceAliasMax())
        return static_cast<eAliasID>(0);
    return static_cast<eAliasID>(CSourceAliases::translateVantrelFixSourceToVorquilla(number));
}

namespace {

// The sets whose 16-bit value is a source number.
constexpr PIDType kSourcePIDs[] = {
    kPIDBusSourceFillFront, kPIDBusSourceFillBack, kPIDBusSourceCutFront, kPIDBusSourceCutBack,
    kPIDBusSourceFront,     kPIDBusSourceBack,     kPIDPreview,           kPIDPvwPri,
};

constexpr unsigned short kEIDBusSourceSelect = 126;

}  // namespace

bool CMacroBase::translateToLatestMacroVrs(CPISetData& data, int version) {
    if (version > CMacro::mVantrelVersion)
        return false;
    bool sourceSet = false;
    for (PIDType pid : kSourcePIDs)
        sourceSet = sourceSet || pid == data.getPID();
    // Only a 16-bit value holds a source number; another would be cut.
    const eCPLDataType type = data.getValueType();
    if (!sourceSet || (type != kCplInt16 && type != kCplUInt16))
        return false;
    // The value is handled as unsigned whichever of the two types it has, since a source number
    // indexes upwards from 0; it is handed back below in its own signedness.
    const unsigned short source = data.getVal(static_cast<unsigned short>(0));
    const unsigned short latest = static_cast<unsigned short>(
        translateFixedSourcesToLatest(static_cast<eAliasID>(source), version));
    if (latest == 0)
        return false;
    if (type == kCplInt16)
        data.setVal(static_cast<short>(latest));
    else
        data.setVal(latest);
    return true;
}

// Works on a copy of the extra data and gives the event the whole block back at its old length.
// The length test comes first because the flag is read from bytes[3], so fewer than four bytes
// cannot be handled.
bool CMacroBase::translateToLatestMacroVrs(CpiEventData& event, int version) {
    const unsigned long n = event.getExtraDataSize();
    const unsigned char* extra = event.getVal(nullptr);
    if (event.getEid() != kEIDBusSourceSelect || version > CMacro::mVantrelVersion || n < 4 ||
        extra == nullptr)
        return false;
    // Source number (16 bits), one byte, a flag byte; anything behind stays.
    std::vector<unsigned char> bytes(extra, extra + n);
    // The high byte comes first: 0x01 0x2C is source 300. The write below must keep the same
    // order.
    const unsigned short source = static_cast<unsigned short>((bytes[0] << 8) | bytes[1]);
    const unsigned short latest = static_cast<unsigned short>(
        translateFixedSourcesToLatest(static_cast<eAliasID>(source), version));
    if (latest == 0)
        return false;
    bytes[0] = static_cast<unsigned char>(latest >> 8);
    bytes[1] = static_cast<unsigned char>(latest & 0xFF);
    // Reduces the flag to 0 or 1: a 1 stays, and any other value becomes 0.
    bytes[3] = bytes[3] == 1 ? 1 : 0;
    event.setExtraData(bytes.data(), n);
    return true;
}

bool CMacroBase::putCommand(CCpiMessage* message, unsigned index) {
    if (message == nullptr || index >= mCommands.size())
        return false;
    std::vector<unsigned char>& buffer = mCommands[index].mBuffer;
    const unsigned long size = message->getDataSize();
    // The buffer is never grown here: data of 8 bytes is refused for a command of 6, and a message
    // without data is refused as well.
    if (size == 0 || buffer.size() < size)
        return false;
    return message->streamDataOut(buffer.data(), static_cast<unsigned long>(buffer.size())) != 0;
}

CMacro::CMacro(int id, std::string path) : mMacroID(id), mPath(std::move(path)) {}

namespace {

std::string tabsToSpaces(std::string text) {
    for (char& c : text)
        if (c == '\t')
            c = ' ';
    return text;
}

// A line end inside a name would end the name line early.
std::string lineEndsToSpaces(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

}  // namespace

// The parameters are copies because translateMacroFile passes this object's own name fields, which
// unpackMacroName clears before filling them again.
void CMacro::packageMacroName(std::string name, std::string comment, std::string panelName) {
    name = lineEndsToSpaces(tabsToSpaces(std::move(name)));
    if (name.empty()) {
        char text[16];
        // Macro numbers are shown from 1, so ID 6 without a name becomes "M007".
        std::snprintf(text, sizeof text, "M%03d", mMacroID + 1);
        name = text;
    }
    mPackedName = name + "\t" + lineEndsToSpaces(tabsToSpaces(std::move(comment))) + "\t" +
                  lineEndsToSpaces(tabsToSpaces(std::move(panelName)));
    if (mPackedName.size() > kMaxPackedName)
        mPackedName.resize(kMaxPackedName);
    // The line just built is separated by tabs, so the version has to change before it is
    // unpacked. Unpacking it again makes the name fields match what the cut to 255 characters
    // left.
    mMacroVersion = mVersion;
    unpackMacroName();
}

// In version 1, "Intro#Wide shot" gives the name "Intro" and the comment "Wide shot", with no
// panel name. Versions 2 and 3 take the comment and panel name only if both tabs are present;
// otherwise the text before the first tab, or the whole line, is the name. Any other version
// leaves all three fields empty.
void CMacro::unpackMacroName() {
    mMacroName.clear();
    mComment.clear();
    mPanelName.clear();
    if (mMacroVersion == 1) {
        const std::string::size_type hash = mPackedName.find('#');
        mMacroName = mPackedName.substr(0, hash);
        if (hash != std::string::npos)
            mComment = mPackedName.substr(hash + 1);
        return;
    }
    if (mMacroVersion != 2 && mMacroVersion != 3)
        return;
    const std::string::size_type t1 = mPackedName.find('\t');
    mMacroName = mPackedName.substr(0, t1);
    if (t1 == std::string::npos)
        return;
    const std::string::size_type t2 = mPackedName.find('\t', t1 + 1);
    if (t2 == std::string::npos)
        return;
    mComment = mPackedName.substr(t1 + 1, t2 - t1 - 1);
    mPanelName = mPackedName.substr(t2 + 1);
}

// A command of type 3 with the bytes 0x0A and 0xFF becomes the line "3 2 a ff". The control point
// ID is not written, so commands read back have 0 there. The tag carries mVersion whatever
// mMacroVersion holds, so commands of an older macro must be translated before they are written.
std::string CMacro::formatMacroFile() const {
    std::string out;
    char text[32];
    std::snprintf(text, sizeof text, "%s:V%d\n", mMagic, mVersion);
    out += text;
    out += mPackedName.substr(0, kMaxPackedName);
    out += '\n';
    for (const CMacroCommand& command : mCommands) {
        std::snprintf(text, sizeof text, "%x %x", static_cast<unsigned>(command.mOpType),
                      static_cast<unsigned>(command.mBuffer.size()));
        out += text;
        for (unsigned char b : command.mBuffer) {
            std::snprintf(text, sizeof text, " %x", b);
            out += text;
        }
        out += '\n';
    }
    return out;
}

// The tag may be on the first or second line. Without it the function returns before changing any
// member, so the old name, version and commands remain.
bool CMacro::parseMacroFile(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    std::string first;
    if (!std::getline(in, first))
        return false;
    std::string tagLine = first;
    if (tagLine.compare(0, 6, mMagic) != 0) {
        if (!std::getline(in, tagLine) || tagLine.compare(0, 6, mMagic) != 0)
            return false;
    }
    // In "#MACRO:V3" the digit is at index 8. A tag line too short to hold one is taken as the
    // current version, and only a single digit is read.
    mMacroVersion = tagLine.size() > 8 ? tagLine[8] - '0' : mVersion;
    // The whole name line goes, however long: none of it is a command.
    std::string name;
    std::getline(in, name);
    const std::string::size_type cr = name.find('\r');
    if (cr != std::string::npos)
        name.resize(cr);
    if (name.size() > kMaxPackedName)
        name.resize(kMaxPackedName);
    mPackedName = name;
    unpackMacroName();
    mCommands.clear();
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        unsigned long op = 0;
        unsigned long count = 0;
        // The count is checked before the buffer is made, so a damaged line cannot ask for a huge
        // one. The hex setting lasts for the whole line and covers the bytes read below.
        if (!(fields >> std::hex >> op >> count) || !isStoredOpType(static_cast<long>(op)) ||
            count < 1 || count > kMaxCommandBytes)
            continue;
        CMacroCommand command(static_cast<eIOCOpType>(op), 0, static_cast<int>(count));
        bool whole = true;
        for (unsigned long i = 0; i < count; ++i) {
            unsigned long b = 0;
            if (!(fields >> b)) {
                whole = false;
                break;
            }
            command.mBuffer[i] = static_cast<unsigned char>(b & 0xFF);
        }
        // A line with fewer bytes than its count is dropped whole: "3 3 a ff" is lost, while "3 2
        // a ff" is kept. Bytes past the count are ignored.
        if (whole)
            mCommands.push_back(std::move(command));
    }
    return true;
}

namespace {

// A failed write removes its temporary again, so no partial one is left to be renamed.
bool writeBeside(const std::string& temp, const std::string& text) {
    const uint32_t err = plat::writeFileDurably(temp, text);
    if (err != plat::kErrorSuccess) {
        plat::deleteFile(temp);
        reportLine(kReportError, "ERROR: CMacro could not write %s, error %u\n", temp.c_str(), err);
        return false;
    }
    return true;
}

bool renameInto(const std::string& temp, const std::string& path) {
    const uint32_t err = plat::moveFile(temp, path);
    if (err != plat::kErrorSuccess) {
        plat::deleteFile(temp);
        reportLine(kReportError, "ERROR: CMacro could not replace %s, error %u\n", path.c_str(),
                   err);
        return false;
    }
    // The rename is an entry in the directory, not in the file, so the directory has to be synced
    // for it to last through a power loss.
    plat::syncParentDirectory(path);
    return true;
}

}  // namespace

bool CMacro::writeMacroFile() const {
    // The last character of the path is replaced by X, which keeps the temporary in the same
    // directory as its target. Paths of different macros must therefore differ before their last
    // character.
    const std::string temp = mPath.substr(0, mPath.size() - 1) + "X";
    return writeBeside(temp, formatMacroFile()) && renameInto(temp, mPath);
}

bool CMacro::readMacroFile() {
    mDamaged = false;
    std::string host;
    std::error_code ec;
    const std::uintmax_t size =
        plat::mapPath(mPath, &host) ? std::filesystem::file_size(host, ec) : 0;
    // The size is checked before anything is loaded into memory. ec has to be tested first,
    // because file_size returns the largest possible value on an error; a missing file thus goes
    // on to the read below and is not marked as damaged.
    if (!ec && size > kMaxFileSize) {
        mDamaged = true;
        reportLine(kReportError,
                   "ERROR: macro file %s holds %ju bytes, more than a macro can (%lu); not read\n",
                   mPath.c_str(), size, kMaxFileSize);
        return false;
    }
    std::string text;
    if (!plat::readWholeFile(mPath, &text))
        return false;
    if (parseMacroFile(text))
        return true;
    mDamaged = true;
    reportLine(kReportError, "ERROR: macro file %s is no macro file (no \"%s\" tag)\n",
               mPath.c_str(), mMagic);
    return false;
}

bool CMacro::fileSwap(CMacro& other) {
    // Two objects with the same path would use one file and one temporary, so they are refused
    // like a swap with itself.
    if (&other == this || other.mPath == mPath)
        return false;
    std::string mine;
    std::string theirs;
    const bool haveMine = plat::readWholeFile(mPath, &mine);
    const bool haveTheirs = plat::readWholeFile(other.mPath, &theirs);
    if (!haveMine && !haveTheirs)
        return false;
    const std::string tempMine = mPath.substr(0, mPath.size() - 1) + "X";
    const std::string tempTheirs = other.mPath.substr(0, other.mPath.size() - 1) + "X";
    // Both new files are whole on the disk before either old one goes.
    if (haveTheirs && !writeBeside(tempMine, theirs))
        return false;
    if (haveMine && !writeBeside(tempTheirs, mine)) {
        plat::deleteFile(tempMine);
        return false;
    }
    // Files arrive before any goes: cut short, a swap leaves a macro twice
    // rather than none.
    bool ok = true;
    if (haveTheirs)
        ok = renameInto(tempMine, mPath) && ok;
    if (haveMine)
        ok = renameInto(tempTheirs, other.mPath) && ok;
    if (!haveTheirs)
        plat::deleteFile(mPath);
    if (!haveMine)
        plat::deleteFile(other.mPath);
    // The lists held in memory no longer belong to the files. Once they are empty,
    // translateMacroFile reads the file again instead of working on the old commands.
    mCommands.clear();
    other.mCommands.clear();
    return ok;
}

bool CMacro::fileCopy(CMacro& source) {
    if (&source == this || source.mPath == mPath)
        return false;
    mCommands.clear();
    std::string text;
    if (!plat::readWholeFile(source.mPath, &text) || text.empty()) {
        plat::deleteFile(mPath);
        return true;
    }
    const std::string temp = mPath.substr(0, mPath.size() - 1) + "X";
    return writeBeside(temp, text) && renameInto(temp, mPath);
}

// Uses the packed name held in memory, so packageMacroName has to run first. The command lines are
// carried over as text without being parsed, and a line ahead of the tag is dropped.
bool CMacro::fileSetMacroName() {
    std::string text;
    if (!plat::readWholeFile(mPath, &text))
        return false;
    // Behind the tag line (the first or second) and the name line.
    std::string::size_type at = 0;
    if (text.compare(0, 6, mMagic) != 0) {
        at = text.find('\n');
        if (at == std::string::npos || text.compare(at + 1, 6, mMagic) != 0)
            return false;
        ++at;
    }
    // First finds the end of the tag line, then that of the name line. For "#MACRO:V3", "Old" and
    // "3 1 a" on three lines, the ends are at 9 and 13, and the text kept starts at 14.
    std::string::size_type rest = text.find('\n', at);
    rest = rest == std::string::npos ? text.size() : text.find('\n', rest + 1);
    rest = rest == std::string::npos ? text.size() : rest + 1;
    char header[32];
    std::snprintf(header, sizeof header, "%s:V%d\n", mMagic, mVersion);
    const std::string renamed =
        header + mPackedName.substr(0, kMaxPackedName) + "\n" + text.substr(rest);
    const std::string temp = mPath.substr(0, mPath.size() - 1) + "X";
    if (!writeBeside(temp, renamed) || !renameInto(temp, mPath))
        return false;
    mMacroVersion = mVersion;
    return true;
}

bool CMacro::translateMacroFile() {
    if (!hasCommandList() && !readMacroFile())
        return false;
    // Saved because packageMacroName below changes mMacroVersion, while the test for version 1
    // needs the number the macro came with.
    const int version = mMacroVersion;
    bool changed = false;
    for (unsigned index = 0; index < mCommands.size(); ++index) {
        const CMacroCommand& command = mCommands[index];
        // The message is decoded from a copy, as putCommand writes into the command's own buffer.
        // List sets have no branch here and stay as they are, as do commands that cannot be
        // decoded or that target the macro manager.
        std::vector<unsigned char> bytes = command.mBuffer;
        const unsigned long n = static_cast<unsigned long>(bytes.size());
        if (command.mOpType == kIOCOpTypeSetParamVal) {
            CPISetData data;
            if (data.streamDataIn(bytes.data(), n) == 0 ||
                CDeviceID(data.getDevice()).decodeType() == kDIDMacroMgr)
                continue;
            if (translateToLatestMacroVrs(data, version) && putCommand(&data, index))
                changed = true;
        } else if (command.mOpType == kIOCOpTypeGetSubscribeEventRef ||
                   command.mOpType == kIOCOpTypeEnjoyEvent) {
            CpiEventData event;
            if (event.streamDataIn(bytes.data(), n) == 0 ||
                CDeviceID(event.getDevice()).decodeType() == kDIDMacroMgr)
                continue;
            if (translateToLatestMacroVrs(event, version) && putCommand(&event, index))
                changed = true;
        }
    }
    // With nothing replaced, the version stays as it was. After a change it becomes 3, which keeps
    // a second call from translating numbers that are already new.
    if (!changed)
        return false;
    // A version 1 name line separates name and comment by "#": rewritten as
    // version 3 it would be read as one name.
    if (version == 1)
        packageMacroName(mMacroName, mComment, mPanelName);
    mMacroVersion = mVersion;
    return true;
}
