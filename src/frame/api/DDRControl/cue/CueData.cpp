/*
 * Panel sets, machine reports and register recalls all meet in one working set of parameters,
 * which a learn copies into a sparse map of registers and a recall plays back through the same set
 * paths a panel uses. Marks are held twice, in frames and in fields, and a mark set updates both
 * under one mutex before panels and machine are told. Folder and clip sets go the other way round:
 * the machine is asked first, and the parameter changes when it reports back. Gang membership is
 * not held here for the working state but read from the machine at each call. The machine is
 * looked up anew whenever it is needed and may be null, so each path must cope without it.
 */
#include "frame/api/DDRControl/cue/CueData.h"

#include "api/cpi/ObjMap.h"
#include "core/Agent.h"
#include "frame/api/DDRControl/cue/Cue.h"
#include "frame/api/DDRControl/logicaldevice/LogicalMachineSuiteMgr.h"
#include "frame/api/DDRControl/logicaldevice/LogicalSrcMachine.h"
#include "frame/api/DDRControl/logicaldevice/MachineLists.h"
#include "frame/api/DDRControl/physicaldevice/PhysicalSrcMachine.h"
#include "frame/mainframe/api/SysManage/DebugEventOut.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"
#include "runtime/ReportLine.h"

namespace {
const char* const kCueDataPosition = "frame/api/DDRControl/logicaldevice/CueData";
const char* cueDataFlag(bool on) {
    return on ? "True" : "False";
}
}  // namespace

// Panel changes of a machine's cue state, when their debug events are on.
#define cueDataDebug(code, severity, ...)                                           \
    do {                                                                            \
        if (dbout && dbout->isEnabled(code, severity))                              \
            dbout->report(code, severity, kCueDataPosition, __LINE__, __VA_ARGS__); \
    } while (0)

// Every member of Stored has to be compared here: store() erases an entry that equals a default
// one, so a member left out would be lost whenever it was the only one set.
bool CCueData::Stored::operator==(const Stored& o) const {
    return select == o.select && loop == o.loop && bounce == o.bounce && dropFrame == o.dropFrame &&
           gangEnable == o.gangEnable && timecodeMode == o.timecodeMode &&
           markInFields == o.markInFields && markOutFields == o.markOutFields &&
           folder == o.folder && clip == o.clip && primary == o.primary;
}

CCueData::CCueData(CDeviceID machineDID, ObjMap* map, SuiteIDType suite, CCue& cue)
    : CFeature(machineDID, suite, "CueData",
               std::to_string(CLogicalSrcMachine::getMachineID(machineDID)), kSurfaceA),
      mCue(cue),
      mpObjMap(map),
      mMachine(CLogicalSrcMachine::getMachineID(machineDID)),
      mSelect(kPIDCueSelectID, 0, 0, 0xFFFF, "CueSelectID"),
      mLoop(kPIDExtDevLoop, false, "ExtDevLoop"),
      mBounce(kPIDBounceMode, false, "BounceMode"),
      mMarkInStatus(kPIDMarkInStatus, 0, 0, 2, "MarkInStatus"),
      mMarkIn(kPIDMarkInPoint, 0, 0, 0xFFFFFFFFul, "MarkInPoint"),
      mMarkInFields(kPIDMarkInPointFields, 0, 0, 0xFFFFFFFFul, "MarkInPointFields"),
      mMarkOut(kPIDMarkOutPoint, 0, 0, 0xFFFFFFFFul, "MarkOutPoint"),
      mMarkOutFields(kPIDMarkOutPointFields, 0, 0, 0xFFFFFFFFul, "MarkOutPointFields"),
      mClip(kPIDLoadedClipName, " ", "LoadedClipName"),
      mFolder(kPIDCurrentFolder, " ", "CurrentFolder"),
      mRegs(map, this) {
    mClassName = "CCueData";
    // The gang membership and enable stay the machine's own parameters: it
    // keeps the gang they drive.
    for (CParam* p : {static_cast<CParam*>(&mSelect), static_cast<CParam*>(&mLoop),
                      static_cast<CParam*>(&mBounce), static_cast<CParam*>(&mMarkIn),
                      static_cast<CParam*>(&mMarkInFields), static_cast<CParam*>(&mMarkOut),
                      static_cast<CParam*>(&mMarkOutFields), static_cast<CParam*>(&mClip),
                      static_cast<CParam*>(&mFolder)})
        mRegs.feature(machineDID, *p);
    mRegs.direct(machineDID, mMarkInStatus);
}

CCueData::~CCueData() = default;

// The pointers lead to members of this object, so they must not be used after it is gone. Callers
// must expect null for any other parameter, the clip and folder included.
CParam* CCueData::markParam(PIDType pid) {
    switch (pid) {
        case kPIDMarkInStatus:
            return &mMarkInStatus;
        case kPIDMarkInPoint:
            return &mMarkIn;
        case kPIDMarkInPointFields:
            return &mMarkInFields;
        case kPIDMarkOutPoint:
            return &mMarkOut;
        case kPIDMarkOutPointFields:
            return &mMarkOutFields;
        case kPIDExtDevLoop:
            return &mLoop;
        case kPIDBounceMode:
            return &mBounce;
        default:
            return nullptr;
    }
}

// Nothing is cached, so a machine that appears or goes later is noticed at the next call. Test the
// result each time.
CLogicalSrcMachine* CCueData::owner() const {
    CLogicalMachineSuiteMgr* mgr = CLogicalMachineSuiteMgr::forSuite(getFeatureSuiteID());
    return mgr ? mgr->getLogicalSrcMachine(mMachine) : nullptr;
}

// ---- panel sets

short CCueData::setAbs(CPISetData& set) {
    CLogicalSrcMachine* machine = owner();
    switch (set.getPID()) {
        case kPIDLoadedClipName:
            // Loaded, not cued; the parameter follows when the machine
            // reports the clip.
            if (machine)
                machine->doLoadWithClipName(set.getVal(std::string()), false, false);
            return kCPLSetSuccess;
        case kPIDCurrentFolder:
            return setFolder(set);
        case kPIDExtDevLoop: {
            const short result = mLoop.setAbs(set);
            // The machine gets the value read back from the parameter, not the one in the set, so
            // both agree whatever setAbs made of the request.
            if (machine)
                machine->setLoop(getLoopStatus());
            // Bounce stands only while loop is on. With both on, switching loop off also stores
            // bounce as false and sends that to the machine.
            if (!getLoopStatus()) {
                mBounce = false;
                if (machine)
                    machine->setBounce(false);
            }
            tellPanels(kStatusLoop, getLoopStatus());
            cueDataDebug(kDbgSrcMachState, kSeverityDebug, "Source device %d loop flag set to %s.",
                         mMachine, cueDataFlag(getLoopStatus()));
            return result;
        }
        case kPIDBounceMode: {
            // A request for bounce without loop is turned into false before it is stored. Whoever
            // wants both must therefore set loop first, as recallRegister does.
            if (!getLoopStatus())
                set.setVal(false);
            const short result = mBounce.setAbs(set);
            if (machine)
                machine->setBounce(getBounceStatus());
            cueDataDebug(kDbgSrcMachState, kSeverityDebug,
                         "Source device %d bounce flag set to %s.", mMachine,
                         cueDataFlag(getBounceStatus()));
            return result;
        }
        case kPIDCueSelectID: {
            const short result = mSelect.setAbs(set);
            const unsigned short select = getSelectID();
            cueDataDebug(kDbgCues, select != 0 ? kSeverityInfo : kSeverityDebug,
                         "Cue device %d select set to %d.", mMachine, static_cast<int>(select));
            return result;
        }
        case kPIDMarkInPoint:
            return setMarkInPoint(set);
        case kPIDMarkInPointFields:
            return setMarkInFieldsPoint(set);
        case kPIDMarkOutPoint:
            return setMarkOutPoint(set);
        case kPIDMarkOutPointFields:
            return setMarkOutFieldsPoint(set);
        default:
            return kCPLSetSuccess;
    }
}

// The command type in the set still decides the outcome in applyMark: a default command zeroes the
// mark-in, but for the mark-out it is answered with kCPLSetUnsupported and nothing changes.
short CCueData::setToFactoryDefault(CPISetData& set) {
    switch (set.getPID()) {
        case kPIDMarkInPoint:
            return setMarkInPoint(set);
        case kPIDMarkOutPoint:
            return setMarkOutPoint(set);
        default:
            return kCPLSetSuccess;
    }
}

// The set's command type picks the operation. An unsupported answer from here means the parameter
// was not touched, and setMark relies on that to stop early.
short CCueData::applyMark(CParam& param, CPISetData& set, bool resetOnDefault) {
    switch (set.getSetCmdType()) {
        case kCpl2Absolute:
            return param.setAbs(set);
        case kCpl2Relative:
            return param.setRel(set);
        case kCpl2Default:
        case kCpl2TMGDefault:
            if (!resetOnDefault)
                return kCPLSetUnsupported;
            // The caller's set is itself rewritten into an absolute set of 0, so after a default
            // it no longer carries its original command type.
            set.setVal(0ul);
            set.setFlags(kCpl2Absolute);
            return param.setAbs(set);
        default:
            return kCPLSetUnsupported;
    }
}

// Takes no lock itself: setMark and takeMachineMarkIn call it while holding mMarksMutex, and a
// std::mutex must not be locked twice by one thread.
void CCueData::afterMarkIn(unsigned long frames, unsigned long fields) {
    mMarkInStatus = static_cast<short>(frames != 0 ? 1 : 0);
    mMarkIn = frames;
    mMarkInFields = fields;
}

short CCueData::setMark(CPISetData& set, bool markIn, bool inFields) {
    // The two flags choose one of four parameters: the one the set writes directly. Its partner in
    // the other unit is derived further down.
    CParamUInt32& param =
        markIn ? (inFields ? mMarkInFields : mMarkIn) : (inFields ? mMarkOutFields : mMarkOut);
    unsigned long value;
    short result;
    {
        // The lock covers the set, the reading back and the partner form, so no other locked
        // writer can slip in between and leave frames and fields of different marks. It ends
        // before panels and machine are called, so their code never runs with it held by this
        // call.
        std::lock_guard<std::mutex> marks(mMarksMutex);
        // A default clears a mark-in; a mark-out has no default.
        result = applyMark(param, set, markIn);
        if (result == kCPLSetUnsupported)
            return result;
        // Read back rather than taken from the set, since a relative set carries only a step and
        // not the resulting mark.
        value = param.hcGetVal();
        // Two fields make a frame. A set of 201 fields gives frame 100 and keeps 201 as the fields
        // form, while a set of 100 frames gives 200 fields; only a set in fields can hold an odd
        // field.
        const unsigned long frames = inFields ? value >> 1 : value;
        const unsigned long fields = inFields ? value : value * 2;
        if (markIn)
            afterMarkIn(frames, fields);
        else if (inFields)
            mMarkOut = frames;
        else
            mMarkOutFields = fields;
    }
    cueDataDebug(kDbgSrcMachState, kSeverityDebug, "Source device %d %s set to %d%s.", mMachine,
                 markIn ? "mark-in" : "mark-out", static_cast<int>(value),
                 inFields ? " fields" : "");
    // Worked out from the local copy, not from the parameters, which another thread may have
    // changed once the lock was released.
    const unsigned long fields = inFields ? value : value * 2;
    if (markIn)
        markInSet(fields);
    else
        markOutSet(fields);
    return result;
}

short CCueData::setMarkInPoint(CPISetData& set) {
    return setMark(set, true, false);
}

short CCueData::setMarkInFieldsPoint(CPISetData& set) {
    return setMark(set, true, true);
}

short CCueData::setMarkOutPoint(CPISetData& set) {
    return setMark(set, false, false);
}

short CCueData::setMarkOutFieldsPoint(CPISetData& set) {
    return setMark(set, false, true);
}

// The kind is cast to eMachineStatusKind without a check, so pass only values of that enumeration.
// Without a suite manager the call does nothing.
void CCueData::tellPanels(unsigned kind, unsigned long value) const {
    if (CLogicalMachineSuiteMgr* mgr = CLogicalMachineSuiteMgr::forSuite(getFeatureSuiteID()))
        mgr->updateMachineStatus(mMachine, static_cast<eMachineStatusKind>(kind), value);
}

// The counterpart to setLoopStatus, which stores the flag without telling anyone: call this
// afterwards when the panels should follow.
void CCueData::updateLoopStatus() const {
    tellPanels(kStatusLoop, getLoopStatus());
}

// Derives the status again from the stored mark-in, which also undoes a status forced through
// setMarkInStatus.
void CCueData::updateMarkInStatus() {
    mMarkInStatus = static_cast<short>(getMarkInPoint() != 0 ? 1 : 0);
    tellPanels(kStatusMarkInStatus, static_cast<unsigned long>(getMarkInStatus()));
}

// Unlike showMarkIn, this leaves the mark of the loaded event alone; only the parameters and the
// panels change.
void CCueData::resetMarkIn(unsigned long markInFields) {
    {
        std::lock_guard<std::mutex> marks(mMarksMutex);
        mMarkIn = markInFields >> 1;
        mMarkInFields = markInFields;
        mMarkInStatus = static_cast<short>(markInFields != 0 ? 1 : 0);
    }
    tellPanels(kStatusMarkInPoint, getMarkInPoint());
    tellPanels(kStatusMarkInStatus, static_cast<unsigned long>(getMarkInStatus()));
}

// The marks are taken in two separately locked steps, mark-in first. Both use the paths that do
// not send the mark to the machine, so a load does not set off further mark commands.
void CCueData::resetMarks(unsigned long markInFields, unsigned long markOutFields) {
    resetMarkIn(markInFields);
    takeMachineMarkOut(markOutFields);
}

// Shares showMarkIn with the panel path but not markInSet. Going through markInSet would send the
// machine's own mark back to it.
void CCueData::takeMachineMarkIn(unsigned long fields) {
    {
        std::lock_guard<std::mutex> marks(mMarksMutex);
        afterMarkIn(fields >> 1, fields);
    }
    showMarkIn();
}

void CCueData::takeMachineMarkOut(unsigned long fields) {
    {
        std::lock_guard<std::mutex> marks(mMarksMutex);
        mMarkOutFields = fields;
        mMarkOut = fields >> 1;
    }
    showMarkOut();
}

// The machine gets the mark the set made, even if another thread has
// written the parameter since.
void CCueData::markInSet(unsigned long fields) {
    showMarkIn();
    if (CLogicalSrcMachine* machine = owner())
        machine->setMarkInTimeCode(fields);
}

void CCueData::markOutSet(unsigned long fields) {
    showMarkOut();
    if (CLogicalSrcMachine* machine = owner())
        machine->queueMarkOutTimeCode(fields);
}

void CCueData::showMarkIn() {
    // The event the machine has loaded keeps the mark too.
    if (CLogicalSrcMachine* machine = owner(); machine && machine->isEventListActive()) {
        // The list stays locked from the change to the notice, and the notice is given only if
        // setEventMarkIn reports success. The event receives the mark in frames, not fields.
        CParamList& events = machine->getEventList();
        CParamListLock lock(events);
        if (MachineLists::setEventMarkIn(events, machine->getLoadedEventIndex(), getMarkInPoint()))
            events.listHasChanged();
    }
    tellPanels(kStatusMarkInPoint, getMarkInPoint());
    tellPanels(kStatusMarkInStatus, static_cast<unsigned long>(getMarkInStatus()));
}

void CCueData::showMarkOut() const {
    tellPanels(kStatusMarkOutPoint, getMarkOutPoint());
}

// The machine loads the folder; the parameter follows when it reports the
// folder (setCurrentFolder). A new one has its clips and folders listed again.
short CCueData::setFolder(CPISetData& set) {
    // The load is requested even for the folder already current; only the fresh listing of clips
    // and folders depends on the name being different.
    const std::string name = set.getVal(std::string());
    if (CLogicalSrcMachine* machine = owner()) {
        machine->loadCurrentFolder(name);
        if (name != getCurrentFolder())
            machine->queueRefreshClipListAndFolderList();
    }
    return kCPLSetSuccess;
}

// Sends nothing to the machine, so a report cannot turn into another load request. The panel
// managers of each surface are told directly, as the name does not fit the numeric status that
// tellPanels carries.
void CCueData::setCurrentFolder(const std::string& name) {
    mFolder = name;
    cueDataDebug(kDbgSrcMachState, kSeverityDebug, "Source device %d folder set to %s.", mMachine,
                 name.c_str());
    if (CLogicalMachineSuiteMgr* mgr = CLogicalMachineSuiteMgr::forSuite(getFeatureSuiteID()))
        for (int surface = 0; surface < kNumSurfaces; ++surface)
            if (CMachineControlPanelManager* panels = mgr->getPanelManager(surface))
                panels->updateCurrentFolder(mMachine, name);
}

void CCueData::setGangSpec(short cpid, bool enable) {
    // The gang map lives in the machine, so without one there is nothing to hand to the cue and
    // the call ends silently.
    const CLogicalSrcMachine* machine = owner();
    if (machine == nullptr)
        return;
    mCue.setGangSpec(mMachine, machine->getGangMap(), mCue.surfaceOf(cpid), enable);
    cueDataDebug(kDbgSrcMachState, kSeverityDebug, "Source device %d gang enable flag set to %s.",
                 mMachine, cueDataFlag(enable));
}

void CCueData::updateGangStatus(unsigned short status, unsigned short detail) {
    mCue.updateGangStatus(mMachine, status, detail);
}

// ---- gang membership, through the machine's own gang

unsigned short CCueData::getPrimaryGangDevice() const {
    // A result of 0 stands both for a machine in no gang and for no machine at all.
    const CLogicalSrcMachine* machine = owner();
    return machine ? machine->getPrimaryGangDevice() : 0;
}

unsigned short CCueData::getPrimaryGangDevice(unsigned short reg) const {
    // Registers run from 0 to 999; any higher number, such as kUnspecifiedRegister (1023), means
    // the working state. Register 12 answers from its stored copy, or 0 if it holds nothing.
    if (reg >= 1000)
        return getPrimaryGangDevice();
    return stored(reg).primary;
}

short CCueData::setPrimaryDevice(unsigned short primary) {
    CLogicalSrcMachine* machine = owner();
    // The old value decides what a 0 means. From a member of gang 5 it leaves the gang; from a
    // primary (65535) it changes nothing and still answers success.
    const unsigned short old = getPrimaryGangDevice();
    if (machine == nullptr || primary == old)
        return kCPLSetSuccess;
    // Only 1 to 42 can be joined. The primary role, 65535, can be neither given nor taken away
    // here, which is why recallRegister handles it separately through checkGangConflict.
    const bool join = primary >= 1 && primary <= kNumMachines;
    const bool leave = primary == 0 && old >= 1 && old <= kNumMachines;
    if (!join && !leave)
        return kCPLSetSuccess;
    return machine->setPrimaryGangDevice(primary) ? kCPLSetSuccess : kCPLSetUnsupported;
}

void CCueData::primaryDeviceSet() const {
    cueDataDebug(kDbgSrcMachState, kSeverityDebug,
                 "Source device %d primary gang device set to %d.", mMachine,
                 static_cast<int>(getPrimaryGangDevice()));
}

// ---- selection and clip names

void CCueData::setSelectEnable(unsigned short reg, bool on) {
    // The value 1023 addresses the working state and must be tested before the range check, which
    // would otherwise discard it with the other numbers from 1000 up.
    if (reg == kUnspecifiedRegister) {
        mSelect = static_cast<unsigned short>(on ? 1 : 0);
        return;
    }
    if (reg >= 1000)
        return;
    // A copy is changed and stored back whole, so the other stored values survive. If clearing the
    // select leaves only defaults, store() drops the entry.
    Stored s = stored(reg);
    s.select = static_cast<unsigned short>(on ? 1 : 0);
    store(reg, s);
}

namespace {
// Splits at the first slash only: "News/Open" gives folder "News" and clip "Open", while "a/b/c"
// gives "a" and "b/c". Without a slash the folder comes back empty. Pass null when the folder is
// not wanted.
std::string cueClipPart(const std::string& name, std::string* folder) {
    const std::string::size_type slash = name.find('/');
    if (slash == std::string::npos) {
        if (folder)
            folder->clear();
        return name;
    }
    if (folder)
        *folder = name.substr(0, slash);
    return name.substr(slash + 1);
}
}  // namespace

// A name without a folder matches that clip in any folder: "Open" equals "News/Open" and also
// "Sport/Open", yet those two differ from each other. Because of this the comparison cannot serve
// as a key or sort order.
bool CCueData::clipNamesAreSame(const std::string& a, const std::string& b) {
    if (a == b)
        return true;
    std::string fa;
    std::string fb;
    if (cueClipPart(a, &fa) != cueClipPart(b, &fb))
        return false;
    // The full names differ and the clip parts agree by now, so two folders that are both given
    // must be different ones.
    return fa.empty() || fb.empty();
}

// The same clip is taken again only if it adds a folder. With "Open" current, "News/Open" replaces
// it; with "News/Open" current, a report of plain "Open" is ignored and the known folder is kept.
bool CCueData::clipNameIsUpdatable(const std::string& name) const {
    const std::string current = getCurrentLoadedClip();
    if (!clipNamesAreSame(name, current))
        return true;
    return name.find('/') != std::string::npos && current.find('/') == std::string::npos;
}

void CCueData::setCurrentLoadedClip(const std::string& name) {
    if (!clipNameIsUpdatable(name))
        return;
    mClip = name;
    cueDataDebug(kDbgSrcMachState, kSeverityDebug, "Source device %d clip-name set to %s.",
                 mMachine, name.c_str());
}

// ---- registers

CCueData::Stored CCueData::stored(unsigned short reg) const {
    // Returns a copy, with defaults for a register that holds nothing, so callers need no check
    // but cannot tell an empty register from one that was never learnt.
    const auto it = mStored.find(reg);
    return it == mStored.end() ? Stored() : it->second;
}

void CCueData::store(unsigned short reg, const Stored& s) {
    // Defaults are stored by absence. Since stored() answers a missing entry with the same
    // defaults, erasing it loses nothing and keeps the map small.
    if (s == Stored())
        mStored.erase(reg);
    else
        mStored[reg] = s;
}

// The working state is first brought up to date from the machine and then copied, so a learn can
// change the working clip, marks and timecode mode as well as the register.
void CCueData::learnRegister(unsigned short reg, bool, bool gang) {
    if (reg >= 1000)
        return;
    CLogicalSrcMachine* machine = owner();
    // The machine's own reports count where the panel set no mark or clip.
    if (machine) {
        mTimecodeMode = static_cast<short>(machine->getTimeCodeMode());
        mDropFrame = machine->isTimeCodeTypeDropFrame();
        const std::string clip = machine->getLoadedClipName();
        // An empty or all-blank name means no useful report, and must not overwrite the clip
        // already known.
        if (!clip.empty() && clip.find_first_not_of(' ') != std::string::npos)
            setCurrentLoadedClip(clip);
        // The machine reports marks in fields, so 201 becomes frame 100. A working mark that is
        // not 0 wins over the report.
        if (getMarkInFieldsPoint() == 0 && machine->getMarkIn() != 0)
            afterMarkIn(machine->getMarkIn() >> 1, machine->getMarkIn());
        if (getMarkOutFieldsPoint() == 0 && machine->getMarkOut() != 0) {
            mMarkOutFields = machine->getMarkOut();
            mMarkOut = machine->getMarkOut() >> 1;
        }
    } else {
        mTimecodeMode = 0;
        mDropFrame = false;
    }
    // The register is replaced as a whole. A learn without gang leaves primary at 0 and the gang
    // enable off, and so drops any gang learnt there before.
    Stored s;
    s.select = getSelectID();
    s.loop = getLoopStatus();
    s.bounce = getBounceStatus();
    s.markInFields = getMarkInFieldsPoint();
    s.markOutFields = getMarkOutFieldsPoint();
    s.folder = getCurrentFolder();
    s.clip = getCurrentLoadedClip();
    s.timecodeMode = mTimecodeMode;
    s.dropFrame = mDropFrame;
    if (gang && machine) {
        s.primary = machine->getPrimaryGangDevice();
        s.gangEnable = machine->isGangEnabled();
    }
    store(reg, s);
}

bool CCueData::recallRegister(unsigned short reg, bool, bool gang) {
    if (reg >= 1000)
        return false;
    // Noted before anything is changed, so that the register's folder is compared with the one in
    // force when the recall began.
    const std::string noted = getCurrentFolder();
    const Stored s = stored(reg);
    // Set ahead of the test below, so a machine that takes no part still ends up with the
    // register's select.
    mSelect = s.select;
    // With gang on, an unselected machine goes on as well. With gang off it stops here, its marks,
    // clip and gang untouched.
    if (s.select == 0 && !gang)
        return false;
    mTimecodeMode = s.timecodeMode;
    mDropFrame = s.dropFrame;
    {
        // The marks go through the normal setters, so both forms, the panels and the machine
        // follow. This has to come before the load, which cues to the mark-in. A register without
        // marks sets them to 0.
        CPISetData in(kPIDMarkInPointFields, getDevice().getID(), kCpl2Absolute, true);
        in.setVal(s.markInFields);
        setMarkInFieldsPoint(in);
        CPISetData out(kPIDMarkOutPointFields, getDevice().getID(), kCpl2Absolute, true);
        out.setVal(s.markOutFields);
        setMarkOutFieldsPoint(out);
    }
    CLogicalSrcMachine* machine = owner();
    // True when exactly one of the two holds. A selected machine loads with gang off and an
    // unselected one with gang on, so calling this once each way loads the clip a single time.
    if (gang != (s.select != 0)) {
        if (s.folder != noted) {
            CPISetData folder(kPIDCurrentFolder, getDevice().getID(), kCpl2Absolute, true);
            folder.setVal(s.folder);
            setFolder(folder);
        }
        if (machine) {
            // Loaded and cued to the mark-in just set (a tape only cues,
            // a machine set to record prepares the clip), then the
            // mark-out is sent: a device drops its marks with a load.
            machine->doLoadWithClipName(s.clip, true, s.dropFrame);
            if (s.markOutFields != 0)
                machine->setMarkOutTimeCode(s.markOutFields);
            // A differing timecode mode matters only if the register holds a mark, as marks are
            // positions in that timecode. The mismatch is reported, but the recall carries on.
            const unsigned short mode = machine->getTimeCodeMode();
            if (static_cast<unsigned short>(s.timecodeMode) != mode &&
                (s.markInFields != 0 || s.markOutFields != 0)) {
                const std::string text = "Src Machine " + std::to_string(mMachine) +
                                         " Cue Recall Timecode Mode Mismatch (" +
                                         CLogicalSrcMachine::timeCodeModeName(
                                             static_cast<unsigned short>(s.timecodeMode)) +
                                         ")";
                // The status message needs an agent; the report line below is written with or
                // without one.
                if (CAgent* agent = getSysAgentPtr())
                    agent->setStatusMessage(static_cast<SuiteIDType>(2), text, 10,
                                            kMessagePriority0);
                reportLine(kReportWarning, "Warning: %s\n", text.c_str());
            }
        }
    }
    {
        // Loop has to come first, because a bounce set while loop is off is stored as false. For a
        // register with both on, the reverse order would lose the bounce if loop had been off.
        CPISetData loop(kPIDExtDevLoop, getDevice().getID(), kCpl2Absolute, true);
        loop.setVal(s.loop);
        setAbs(loop);
        CPISetData bounce(kPIDBounceMode, getDevice().getID(), kCpl2Absolute, true);
        bounce.setVal(s.bounce);
        setAbs(bounce);
    }
    // A primary lets its present gang go: the register's members join it
    // again in the gang pass, and no other machine stays with it.
    if (gang) {
        if (s.primary == kGangPrimary) {
            if (machine)
                machine->checkGangConflict();
        } else {
            // Joins the stored primary's gang, or leaves the present one if the register holds 0.
            // A refused join leaves the old membership in place, and the recall still counts as
            // taken part.
            setPrimaryDevice(s.primary);
        }
        // Compared only after the membership has been dealt with, so the test sees the enable as
        // that step left it. An equal value causes no update.
        if (machine && machine->isGangEnabled() != s.gangEnable)
            machine->updateGangEnable(s.gangEnable);
    } else if (isPrimaryGangDevice()) {
        // A recall without gang dissolves old ties: a primary goes through checkGangConflict,
        // since setPrimaryDevice(0) has no effect on one.
        if (machine)
            machine->checkGangConflict();
    } else {
        // A member leaves its gang; for a machine in no gang the old value is already 0 and
        // nothing happens.
        setPrimaryDevice(0);
    }
    return true;
}

// The working state stays as it is, and clearing an empty register does nothing. Later reads get
// defaults, so a recall without gang then sets the select to 0 and ends there.
void CCueData::clearRegister(unsigned short reg) {
    mStored.erase(reg);
}
