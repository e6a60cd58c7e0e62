// The cue state of one of a suite's 42 logical machines: whether it takes
// part in a cue recall, loop and bounce, its marks, its folder and clip, its
// gang membership and the timecode mode of the learn, for the working state
// and for every cue register. The suite's cue owns one per machine; the
// machine hands panel sets it does not take itself to it.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "api/cpi/ParamTypes.h"
#include "config/ParamRegistrations.h"
#include "core/FeatureBase.h"

class CLogicalSrcMachine;
class CPISetData;
class CCue;

class CCueData : public CFeature {
public:
    static constexpr unsigned short kUnspecifiedRegister = 1023;
    static constexpr unsigned short kGangPrimary = 0xFFFF;
    static constexpr unsigned short kNumMachines = 42;

    // What a register keeps of the machine. Marks in fields; the frames
    // form is the fields shifted right by one.
    struct Stored {
        unsigned short select = 0;
        bool loop = false;
        bool bounce = false;
        bool dropFrame = false;
        bool gangEnable = false;
        short timecodeMode = 0;
        unsigned long markInFields = 0;
        unsigned long markOutFields = 0;
        std::string folder = " ";
        std::string clip = " ";
        unsigned short primary = 0;
        bool operator==(const Stored& o) const;
    };

    CCueData(CDeviceID machineDID, ObjMap* map, SuiteIDType suite, CCue& cue);
    ~CCueData() override;

    unsigned short getDeviceNumber() const { return mMachine; }
    // The owning machine of the suite (null while the suite has none).
    CLogicalSrcMachine* owner() const;

    short setAbs(CPISetData& set) override;
    short setRel(CPISetData& set) override { return setAbs(set); }
    short setToFactoryDefault(CPISetData& set) override;
    bool isEventEnjoyable(EIDType) override { return false; }
    eIOCReturnType processMsg(CFrameMsg& msg) override { return processCommonMsgs(msg); }
    // The register comes from the document the node belongs to.
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

    short setMarkInPoint(CPISetData& set);
    short setMarkInFieldsPoint(CPISetData& set);
    short setMarkOutPoint(CPISetData& set);
    short setMarkOutFieldsPoint(CPISetData& set);
    // The marks, their status, loop and bounce, which an image store
    // channel's output shows too; null for any other.
    CParam* markParam(PIDType pid);
    // Marks, in fields, that come from the machine's own displayed image:
    // kept and shown to the panels, but not handed back to the machine.
    void takeMachineMarkIn(unsigned long fields);
    void takeMachineMarkOut(unsigned long fields);
    unsigned long getMarkInFieldsPoint() const { return mMarkInFields.hcGetVal(); }
    unsigned long getMarkOutFieldsPoint() const { return mMarkOutFields.hcGetVal(); }
    unsigned long getMarkInPoint() const { return mMarkIn.hcGetVal(); }
    unsigned long getMarkOutPoint() const { return mMarkOut.hcGetVal(); }
    short getMarkInStatus() const { return mMarkInStatus.hcGetVal(); }
    // Without notification: a machine whose device stopped answering.
    void setMarkInStatus(short status) { mMarkInStatus = status; }

    // Gang membership: 0 none, 1..42 member of that primary's gang, 65535
    // the primary. The machine keeps the working value and its gang.
    unsigned short getPrimaryGangDevice() const;
    unsigned short getPrimaryGangDevice(unsigned short reg) const;
    bool isGangDevice() const { return getPrimaryGangDevice() != 0; }
    bool isPrimaryGangDevice() const { return getPrimaryGangDevice() == kGangPrimary; }
    // Joins, leaves or keeps a gang; a refused join keeps the old one and
    // answers kCPLSetUnsupported.
    short setPrimaryDevice(unsigned short primary);
    // Written when a panel has set the machine's primary gang device.
    void primaryDeviceSet() const;
    // A panel changed the machine's gang enable: its gang, for the surface
    // the set came from, goes to the cue's active slot.
    void setGangSpec(short cpid, bool enable);
    // The machine's report of its gang status, for the cue's monitors.
    void updateGangStatus(unsigned short status, unsigned short detail);

    unsigned short getSelectID() const { return mSelect.hcGetVal(); }
    void setSelectID(unsigned short v) { mSelect = v; }
    void setSelectEnable(unsigned short reg, bool on);
    void clearSelectEnable(unsigned short reg) { setSelectEnable(reg, false); }
    bool getLoopStatus() const { return mLoop.hcGetVal(); }
    bool getBounceStatus() const { return mBounce.hcGetVal(); }
    // Loop and bounce as the machine has them (its device's report, or a
    // load that drops them): stored, nothing sent to the machine.
    void setLoopStatus(bool on) { mLoop = on; }
    void setBounceStatus(bool on) { mBounce = on; }
    // The working loop to the suite's machine-control panels.
    void updateLoopStatus() const;
    // The mark-in status from the mark-in point, to the panels too.
    void updateMarkInStatus();
    // The marks a load leaves (fields; 0 for none), shown on the panels.
    // The load itself tells the device.
    void resetMarks(unsigned long markInFields, unsigned long markOutFields);
    // The mark-in (fields) and its status as the machine sets them (a load
    // and cue, a mark at the position), shown on the panels; the mark-out
    // stays and the device is not told.
    void resetMarkIn(unsigned long markInFields);
    std::string getCurrentLoadedClip() const { return mClip.hcGetVal(); }
    std::string getCurrentFolder() const { return mFolder.hcGetVal(); }
    // The machine's folder as it reports it; the panels' rows follow.
    void setCurrentFolder(const std::string& name);
    // A machine's report of its clip: kept unless it names the same clip
    // without a new folder.
    void setCurrentLoadedClip(const std::string& name);
    static bool clipNamesAreSame(const std::string& a, const std::string& b);
    bool clipNameIsUpdatable(const std::string& name) const;

    void learnRegister(unsigned short reg, bool link, bool gang);
    // Whether the machine took part.
    bool recallRegister(unsigned short reg, bool link, bool gang);
    void clearRegister(unsigned short reg);
    Stored stored(unsigned short reg) const;
    void store(unsigned short reg, const Stored& s);

private:
    short applyMark(CParam& param, CPISetData& set, bool resetOnDefault);
    // A set of the mark-in or mark-out, in frames or in fields: the other
    // form follows, and the machine and panels hear of it.
    short setMark(CPISetData& set, bool markIn, bool inFields);
    void afterMarkIn(unsigned long frames, unsigned long fields);
    // A set mark, in fields, told to the panels and the machine.
    void markInSet(unsigned long fields);
    void markOutSet(unsigned long fields);
    // The same, told to the panels (and the loaded event) only.
    void showMarkIn();
    void showMarkOut() const;
    short setFolder(CPISetData& set);
    void tellPanels(unsigned kind, unsigned long value) const;

    CCue& mCue;
    ObjMap* mpObjMap;
    unsigned short mMachine;
    CParamUInt16 mSelect;
    CParamBool mLoop;
    CParamBool mBounce;
    CParamState mMarkInStatus;
    CParamUInt32 mMarkIn;
    CParamUInt32 mMarkInFields;
    CParamUInt32 mMarkOut;
    CParamUInt32 mMarkOutFields;
    // A mark's set and the reading back of what it made are one step: the
    // machine's displayed image hands its marks over from other threads.
    std::mutex mMarksMutex;
    CParamString mClip;
    CParamString mFolder;
    bool mDropFrame = false;
    short mTimecodeMode = 0;
    // Only registers ever learnt or loaded are held.
    std::map<unsigned short, Stored> mStored;
    CParamRegistrations mRegs;
};
