// The panel E-MEM command parser: decodes a panel's E-MEM event (learn,
// recall, get, put, link, lock, clear, run ...), checks the registers it
// names against its owner's state and calls one register command of the
// owner, reporting the outcome as an eEMemCmdStatus. A level and a group of
// levels derive from it and supply the commands and the state.
//
// Every event form has one layout (the table in the .cpp); an event whose
// data is shorter than the form it selects is refused before anything is
// read, and a two-byte register number that names no register is refused,
// never taken as another register.
#pragma once

#include <cstdint>

#include "api/cpi/AppObj.h"
#include "emem/EMemRegCmdIF.h"
#include "ids/EIDType.h"
#include "runtime/DeltaTime.h"

class CpiEventData;
class CMenuCallbacks;

class CEMemCPLRegParser : public CEMemRegCmdIF,
                          public CEMemRegParserOwnerIF,
                          public virtual CPrintRegistryIF {
public:
    // Bounds and default of a register's dissolve rate, in seconds.
    static constexpr float kDissolveRateMin = 1.1920929e-07f;
    static constexpr float kDissolveRateDefault = 1.0f;
    static constexpr float kDissolveRateMax = 1800.0f;

    // The phases of a clear-register command: 0 to 3 are timed by the
    // owners' clearRegCmd, 4 is spare, 5 times the whole command here.
    static constexpr int kClearRegTimers = 6;
    static constexpr int kClearRegTotalTimer = 5;

    // The panel events of E-MEM registers.
    enum : int {
        kEIDRun = 2,
        kEIDStop = 3,
        kEIDRewind = 4,
        kEIDClearWorkingBuffer = 16,
        kEIDLearn = 64,
        kEIDRecall = 65,
        kEIDAllstop = 70,
        kEIDAddLink = 85,
        kEIDRemoveLink = 86,
        kEIDGetReg = 87,
        kEIDPutReg = 88,
        kEIDRegisterLock = 89,
        kEIDRegUndo = 90,
        kEIDCancelSeq = 92,
        kEIDCancelEffDis = 93,
        kEIDClearRegister = 94,
        kEIDClearRegSeq = 95,
        kEIDRestoreWorkBuffer = 116,
    };

    CEMemCPLRegParser();
    ~CEMemCPLRegParser() override;

    // Handles one event; status is 0 unless the event is refused. True
    // always.
    bool localEnjoyEvent(CpiEventData& event, eEMemCmdStatus& status);
    bool isEventEnjoyable(EIDType eid) override;

    // A short name per event for the portals' event histories. A number
    // without a name is written into a buffer of the calling thread, valid
    // until its next such call.
    static const char* getEventStr(EIDType eid);

    // Prints the phases of the last clear-register command.
    void displayLastClearRegTiming(CMenuCallbacks* io);

    // The E-MEM error texts go to the console only while "E-MEM Messages" is
    // on.
    static void printErrors(const char* text);

    bool mEventTrace;
    CStampedTimer mClearRegTimer[kClearRegTimers];

protected:
    // Room for n more keyframes, and the text both suites' panels show when
    // there is none; tests put their own in.
    virtual bool isEnoughHeap(uint32_t n);
    virtual void showPanelStatusMessage(const char* text);

private:
    struct SEventData;
    struct SEventRow;
    static const SEventRow kEventRows[];
    static const SEventRow* findEventRow(int eid);

    bool isNVEMemLoading(eEMemCmdStatus& status) const;
    bool isWorkingTimelineEmpty(eEMemCmdStatus& status) const;
    bool unpackEMemRegisterID(CEMemRegisterID& reg, SEventData& in, const char* name,
                              eEMemCmdStatus& status) const;
    // Read a register and check it is specified and a user register.
    bool unpackValidRegister(CEMemRegisterID& reg, SEventData& in, const char* name,
                             eEMemCmdStatus& status) const;
    bool unpackDuration(CSecFrames& out, SEventData& in, eEMemCmdStatus& status) const;
    // The first and last registers of a range, both valid, once the NV load
    // is done.
    bool unpackRegisterRange(CEMemRegisterID& first, CEMemRegisterID& last, SEventData& in,
                             eEMemCmdStatus& status) const;
    // The register a learn or put writes: '.' takes a free one (the group's
    // next free register, or a search when searchFree), and it must be an
    // unlocked user register.
    bool unpackTargetRegister(CEMemRegisterID& reg, SEventData& in, bool searchFree,
                              eEMemCmdStatus& status);
    bool isNoCurrentRegister(const CEMemRegisterID& current, eEMemCmdStatus& status) const;
    bool isRegisterUnspecified(const CEMemRegisterID& reg, eEMemCmdStatus& status) const;
    bool isEMemRegister(const CEMemRegisterID& reg, eEMemCmdStatus& status) const;
    bool isRegisterEmpty(const CEMemRegisterID& reg, const char* text,
                         eEMemCmdStatus& status) const;
    bool isRegisterLocked(const CEMemRegisterID& reg, eEMemCmdStatus& status) const;
    bool isKeyframeRoomMissing(uint32_t n, const char* command, eEMemCmdStatus& status);

    void doClearWorkBuffer(SEventData& in, eEMemCmdStatus& status);
    void doLearn(SEventData& in, eEMemCmdStatus& status);
    void doRecall(SEventData& in, CtrlSurfaceIndex surface, eEMemCmdStatus& status);
    void doAddLink(SEventData& in, eEMemCmdStatus& status);
    void doRemoveLink(SEventData& in, eEMemCmdStatus& status);
    void doGetRegister(SEventData& in, eEMemCmdStatus& status);
    void doPutRegister(SEventData& in, eEMemCmdStatus& status);
    void doRegisterLock(SEventData& in, eEMemCmdStatus& status);
    void doClearRegister(SEventData& in, eEMemCmdStatus& status);
    void doClearRegSeq(SEventData& in, eEMemCmdStatus& status);
    void doRestoreWorkBuffer(eEMemCmdStatus& status);
};
