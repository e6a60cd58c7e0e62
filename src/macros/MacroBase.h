// CMacroCommand and CMacroBase: the recorded commands that every kind of
// macro holds. CMacro: a macro backed by its macro file ("#MACRO:V3", the
// packed name line, one line per command in hexadecimal).
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "core/FrameMsg.h"
#include "ids/SuiteID.h"
#include "panellink/ListItemEnums.h"
#include "runtime/SynchronizationObject.h"

class CCpiMessage;
class CPISetData;
class CpiEventData;

enum eMacroStatus : int {
    kMacroStop = 0,
    kMacroPlay = 1,
    kMacroRecord = 2,
    kMacroLoad = 3,
    kMacroSave = 4,
    // Requests only, never held.
    kMacroSaveDone = 5,
    kMacroPlayDone = 6,
};

// A macro's status on each of the suite's two control surfaces; the table
// of which changes each status allows is here alone.
class CMacroStatus {
public:
    static const char* getMacroStatusStr(int status);
    eMacroStatus getMacroStatus(int surface) const;
    bool isMacroPlaying() const { return either(kMacroPlay); }
    bool isMacroRecording() const { return either(kMacroRecord); }
    bool isMacroSaving() const { return either(kMacroSave); }
    bool isMacroLoading() const { return either(kMacroLoad); }
    bool isMacroStopped() const { return mStatus[0] == kMacroStop && mStatus[1] == kMacroStop; }
    // False for a surface other than 0 or 1 or a request above 6; busy is
    // set when the macro's state refuses the request.
    bool setMacroStatus(int request, int surface, bool& busy);

private:
    bool either(eMacroStatus s) const { return mStatus[0] == s || mStatus[1] == s; }
    bool mPlaying[2] = {false, false};
    bool mSaving[2] = {false, false};
    eMacroStatus mStatus[2] = {kMacroStop, kMacroStop};
};

// The units of a recorded delay.
enum eMacroDelayUnit : int {
    kMacroDelayFields = 0,
    kMacroDelayFrames = 1,
    kMacroDelayTenths = 2,
};

// A surface's macro delays: the play task waits, the field-rate task counts
// the fields down and wakes it in the field the delay ends.
class CMacroDelaySync {
public:
    CMacroDelaySync(SuiteIDType suite, CtrlSurfaceIndex surface);
    CMacroDelaySync(const CMacroDelaySync&) = delete;
    CMacroDelaySync& operator=(const CMacroDelaySync&) = delete;

    // False at once for fewer than one field; else waits until the count
    // has run out or setEvent ends it early.
    bool blockWaitingForDelay(long fields);
    void processDelay();
    void setEvent() { mDelayEvent.setEvent(); }
    // Waits up to timeout ms; 0 drops a signal left from before.
    bool lock(long timeout) { return mDelayEvent.lock(timeout); }
    long getClearLastAccumMacroDelays() { return mAccumMacroDelays.exchange(0); }
    long getFieldsLeft() const { return mDelayFieldsLeft.load(); }

private:
    CSyncEvent mDelayEvent;
    std::atomic<long> mDelayFieldsLeft{0};
    std::atomic<long> mAccumMacroDelays{0};
};

class CMacroCommand {
public:
    CMacroCommand(eIOCOpType op, short cpid, int size);
    CMacroCommand(eIOCOpType op, int size, const unsigned char* bytes);

    bool operator==(const CMacroCommand& other) const;

    eIOCOpType mOpType;
    short mControlPointID;
    std::vector<unsigned char> mBuffer;
};

class CMacroBase {
public:
    static constexpr int mVersion = 3;
    static constexpr unsigned long mMaxDataSize = 4194304;

    virtual ~CMacroBase() = default;

    // A delay in fields: the count for fields, twice it for frames, tenths
    // of a second at the field rate (rounded half away from zero); 0 for
    // any other unit.
    static long getDelayInFields(int count, int unit);

    // The operation types a macro stores: sets, list sets and events.
    static bool isStoredOpType(long op);
    // Whether a request is kept in a recording: by its operation type, the
    // encoding type of its target and its PID (sets: absolute ones only) or
    // EID.
    static bool isCommandEligibleForRecording(long op, int didType, unsigned pidOrEid,
                                              int setType);

    // Macros of version 2 or lower hold the first switcher model's source
    // numbers. The fixed source of this frame for such an alias; 0 for a
    // newer macro, an alias past the old range or one without counterpart.
    static eAliasID translateFixedSourcesToLatest(eAliasID alias, int version);
    // A bus source set or source select event of an old macro gets this
    // frame's source number; true when the message changed.
    static bool translateToLatestMacroVrs(CPISetData& data, int version);
    static bool translateToLatestMacroVrs(CpiEventData& event, int version);

    // The message's data over the bytes of the command at index; false for
    // no message, no command there or a command too small for the data.
    // The command keeps its size.
    bool putCommand(CCpiMessage* message, unsigned index);

    void clearCommandList() { mCommands.clear(); }
    void appendCommand(const CMacroCommand& command) { mCommands.push_back(command); }
    unsigned numberOfCommands() const { return static_cast<unsigned>(mCommands.size()); }
    const CMacroCommand* getMacroCmd(unsigned index) const {
        return index < mCommands.size() ? &mCommands[index] : nullptr;
    }
    bool hasCommandList() const { return !mCommands.empty(); }
    const std::string& getMacroName() const { return mMacroName; }
    int getMacroVersion() const { return mMacroVersion; }

protected:
    std::string mMacroName;
    int mMacroVersion = mVersion;
    std::vector<CMacroCommand> mCommands;
};

class CMacro : public CMacroBase {
public:
    // The packed name line is at most this long: longer lines are cut when
    // packed and skipped whole when read, never read as commands.
    static constexpr std::string::size_type kMaxPackedName = 255;
    static constexpr const char* mMagic = "#MACRO";
    // Macros written by the first switcher model.
    static constexpr int mVantrelVersion = 2;
    // A command line carries at most this many bytes.
    static constexpr unsigned long kMaxCommandBytes = 0x10000;
    // The largest file a macro can be: a recording stops growing once its
    // data part reaches mMaxDataSize, so the one command line that got it
    // there ("op count" and three characters a byte) is the most it passes
    // that by; the tag line, a line before it and the name line get 4 KiB
    // each. A larger file is no macro and is not read.
    static constexpr unsigned long kMaxFileSize =
        mMaxDataSize + (24 + 3 * kMaxCommandBytes + 1) + 3 * 4096;

    CMacro(int id, std::string path);

    int getMacroID() const { return mMacroID; }
    const std::string& getPath() const { return mPath; }
    const std::string& getPackedName() const { return mPackedName; }
    const std::string& getComment() const { return mComment; }
    const std::string& getPanelName() const { return mPanelName; }

    // Name, comment and panel name joined by tabs (their own tabs become
    // spaces); an empty name is "M" and the macro number.
    void packageMacroName(std::string name, std::string comment, std::string panelName);
    void unpackMacroName();

    // The file's text, and its reading back. Parsing keeps every command
    // line of types 3, 4, 7 and 8 with 1 to 65536 bytes and skips others.
    std::string formatMacroFile() const;
    bool parseMacroFile(const std::string& text);

    // The whole file is written beside the macro's file and renamed over
    // it, so a write cut short leaves the old macro.
    bool writeMacroFile() const;
    // False for a missing or unreadable file, and, with an error line
    // naming it, for a file that is there and is no macro (too large, or
    // without the tag): isDamaged tells that case.
    bool readMacroFile();
    bool isDamaged() const { return mDamaged; }
    // Both files are written whole under temporary names before either is
    // renamed into place.
    bool fileSwap(CMacro& other);
    // This macro's file becomes a copy of the source's; an empty source
    // deletes it.
    bool fileCopy(CMacro& source);
    // Rewrites the header and name lines with the current packed name and
    // keeps the command lines.
    bool fileSetMacroName();

    // Brings the commands of an old macro to this frame's source numbers
    // (reading the file first when no commands are held); true, and version
    // 3, when anything changed. refreshMacroNVFile then rewrites the file.
    bool translateMacroFile();
    bool refreshMacroNVFile() const { return writeMacroFile(); }

private:
    int mMacroID;
    std::string mPath;
    std::string mPackedName;
    std::string mComment;
    std::string mPanelName;
    bool mDamaged = false;
};
