// The suite side of an edit controller: owns the serial link task, turns
// each message the link accepts into panel-style requests and E-MEM
// commands, and carries them out in order on its own thread through the
// suite's CPL chain, as a panel of the suite would. E-MEM commands run on
// the master E-MEM or on the interpreter's own group of levels, whose
// enables each command chooses.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "api/cpi/ParamTypes.h"
#include "core/FeatureBase.h"
#include "emem/EMemEnables.h"
#include "emem/EMemGroupOfLevels.h"
#include "extctl/EditorProtocol.h"
#include "panellink/SerialConn.h"
#include "runtime/SecFrames.h"
#include "runtime/SynchronizationObject.h"
#include "runtime/Thread.h"

class CCpiMessage;
class CEditorInterpreter;
class CEditorSrcMappingPrefs;
class CFrFeatureMasterEMem;
class CSerialPortParams;
class CSysCPLIF;
class ObjMap;

// What the interpreter needs of its suite's master E-MEM.
class CEditorMasterEMemIF {
public:
    virtual ~CEditorMasterEMemIF() = default;
    // The master as its groups of levels see it.
    virtual CEMemGroupMasterIF* groupMaster() = 0;
    virtual CEMemGroupExternalPortalIF* externalPortal() = 0;
    virtual void takeCmdMutex() = 0;
    virtual void releaseCmdMutex() = 0;
    virtual void recallRegister(const CEMemRegisterID& reg, bool sequence, bool effDis,
                                bool autoRun) = 0;
    virtual void learnRegister(const CEMemRegisterID& reg, bool effDis, const CSecFrames& rate) = 0;
    // Seconds.
    virtual float getTimeCursor() = 0;
    virtual float getEffectDuration() = 0;
};

// The frame's master E-MEM.
class CFrameEditorMaster : public CEditorMasterEMemIF {
public:
    explicit CFrameEditorMaster(CFrFeatureMasterEMem& master) : mMaster(master) {}
    CEMemGroupMasterIF* groupMaster() override;
    CEMemGroupExternalPortalIF* externalPortal() override;
    void takeCmdMutex() override;
    void releaseCmdMutex() override;
    void recallRegister(const CEMemRegisterID& reg, bool sequence, bool effDis,
                        bool autoRun) override;
    void learnRegister(const CEMemRegisterID& reg, bool effDis, const CSecFrames& rate) override;
    float getTimeCursor() override;
    float getEffectDuration() override;

private:
    CFrFeatureMasterEMem& mMaster;
};

// A scheduled command; dispatch answers true when it is finished.
class CEditorCmdBase {
public:
    explicit CEditorCmdBase(CEditorInterpreter& owner) : mOwner(owner) {}
    virtual ~CEditorCmdBase() = default;
    virtual bool dispatch() = 0;
    void setDelayCount(long count) { mDelayCount = count; }
    void decrementDelayCount() {
        if (mDelayCount > 0)
            --mDelayCount;
    }
    bool isDelayed() const { return mDelayCount > 0; }

protected:
    CEditorInterpreter& mOwner;
    int32_t mDelayCount = 0;
};

// The interpreter's own levels: its recall waits, bounded, for the levels
// to carry it out, so the next command does not run before them.
class CEditorLevelsGroup : public CEMemGroupOfLevels {
public:
    CEditorLevelsGroup(CEditorMasterEMemIF* master, CEMemEnables& enables, CDeviceID did,
                       ObjMap* map);
    eEMemCmdStatus recallRegCmd(const CEMemRegisterID& reg, bool sequenceOn, bool effDisOn,
                                bool autoRun, CtrlSurfaceIndex surface, bool reverse) override;
    // False when the levels did not finish the last recall within the bound.
    bool lastRecallCompleted() const { return mLastRecallCompleted; }

private:
    CEditorMasterEMemIF* mpEditorMaster;
    bool mLastRecallCompleted = true;
};

// The link task on the editor's serial port.
class CEditorProtocolTask : public CTask, public CPortControllerIF, private CEditorLineIF {
public:
    explicit CEditorProtocolTask(CEditorLinkIF& link);
    ~CEditorProtocolTask() override;

    // Takes the port's serial connection with the parameters; false when
    // the port has none.
    bool open(CSerialPortParams* params, int port);
    // A line of its own in place of a serial port (tests).
    void openLine(CEditorLineIF& line);
    void close();
    bool isOpen() const;
    void portIsShuttingDownForParamUpdate(bool& ok) override;
    void portRestartedAfterParamUpdate() override;
    void run() override;

private:
    int readByte(uint8_t& byte, int timeoutMs) override;
    bool lastErrorWasBreak() override;
    void write(const uint8_t* data, std::size_t size) override;
    // The line and connection in use, taken together under the lock.
    void currentPorts(CSerialConn*& conn, CEditorLineIF*& line) const;
    void setOpen(bool on);

    CEditorProtocol mProtocol;
    CSerialConn* mpConn = nullptr;
    CEditorLineIF* mpLine = nullptr;
    bool mOpen = false;
    mutable CSyncMutex mMutex;
};

class CEditorInterpreter : public CFeatureBase, private CEditorLinkIF {
public:
    static constexpr unsigned short kPidDeviceStatus = 4570;
    static constexpr int kNumLevels = 33;
    // The path of an editor's E-MEM file is this and its name, at most
    // kMaxPath characters.
    static constexpr const char* kEMemFolder = "C:\\EMEM\\";
    static constexpr std::size_t kMaxPath = 249;

    // master, chain and map may be null (nothing is then carried out,
    // published or registered).
    CEditorInterpreter(CEditorMasterEMemIF* master, CDeviceID did, SuiteIDType suite, ObjMap* map,
                       CSysCPLIF* chain);
    // The frame's form: it keeps the master's link and the suite's
    // preferences.
    CEditorInterpreter(std::unique_ptr<CEditorMasterEMemIF> master,
                       std::unique_ptr<CEditorSrcMappingPrefs> prefs, CDeviceID did,
                       SuiteIDType suite, ObjMap* map, CSysCPLIF* chain);
    ~CEditorInterpreter() override;
    CEditorInterpreter(const CEditorInterpreter&) = delete;
    CEditorInterpreter& operator=(const CEditorInterpreter&) = delete;

    void setEnabled(bool on) { mEnabled = on; }
    bool isEnabled() override { return mEnabled.load(); }
    void setSrcMappingPrefs(CEditorSrcMappingPrefs* prefs) { mpSrcMap = prefs; }
    bool isEditorCtrlEnabled() const;
    CSysCPLIF* getSysCPLIF() const { return mpChain; }
    ObjMap* getObjMapPtr() const { return mpMap; }
    CEditorMasterEMemIF* getMasterEMem() const { return mpMaster; }
    CEMemEnables& getEnables() { return mEnables; }
    CEditorLevelsGroup& getGroup() { return mGroup; }
    unsigned short getDeviceStatus() const { return mDeviceStatus.getVal(); }
    CEditorLinkIF& link() { return *this; }

    bool open(CSerialPortParams* params, int port);
    // The link on a line of its own (tests).
    bool openLine(CEditorLineIF& line);
    bool close();
    eIOCReturnType processMsg(CFrameMsg& msg) override;

    // A complete message from the link, count byte first.
    void QueueEditorCmd(const uint8_t* message, unsigned length);
    void FormatEditorCmd(const uint8_t* message, unsigned length);

    void schedule(CCpiMessage* message, long delay);
    void scheduleRecallMaster(uint8_t reg, bool sequence, bool effDis, bool autoRun, long delay);
    void scheduleRecallLevels(uint8_t reg, bool sequence, bool effDis, bool autoRun, long delay);
    void scheduleLearnMaster(uint8_t reg, bool effDis, const CSecFrames& rate, long delay);
    void scheduleLearnLevels(uint8_t reg, bool effDis, const CSecFrames& rate, long delay);
    // One pass over the schedule (the command thread's work).
    void doEditorCmds();
    // The commands not yet carried out.
    std::size_t pendingCommands();

    short getDiskStatus(short pid);
    float getTimeCursor();
    // The M/E (-1 none) and partition an effects address names.
    static void getMEPartition(int address, int& me, int& partition);
    // A name the editor sent, as the path of its E-MEM file; empty when the
    // name could leave the E-MEM folder or the path is too long.
    static std::string editorFilePath(const std::string& name);

private:
    class CCmdThread : public CThread {
    public:
        CCmdThread(CEditorInterpreter& owner, const std::string& eventName);
        ~CCmdThread() override;
        void signal() { mEvent.setEvent(); }
        void run() override;

    protected:
        void requestEnd() override;

    private:
        CEditorInterpreter& mOwner;
        CSyncEvent mEvent;
        std::atomic<bool> mStop{false};
    };

    // CEditorLinkIF, for the link task.
    void setConnectedState(eEditorStateType state) override;
    unsigned short getTimeCursorFields() override;
    unsigned short getDiskStatus(uint8_t address) override;
    void queueEditorCmd(const uint8_t* message, unsigned length) override {
        QueueEditorCmd(message, length);
    }
    std::string getSoftwareVersion() override;

    void scheduleCmdBase(CEditorCmdBase* cmd, long delay);
    void scheduleSet(unsigned short pid, const CDeviceID& did, unsigned short value);
    void scheduleSetBool(unsigned short pid, const CDeviceID& did, bool value);
    void scheduleSetFloat(unsigned short pid, const CDeviceID& did, float value);
    void scheduleEvent(unsigned short eid, const CDeviceID& did, const uint8_t* extra = nullptr,
                       unsigned long size = 0);
    // The value of a parameter of the suite read at once; false when the
    // read gives none.
    bool readParam(unsigned short pid, const CDeviceID& did, unsigned short& value);

    void FormatTimelineCmd(const uint8_t* m, unsigned n);
    void FormatLoadSaveCmd(const uint8_t* m, unsigned n);
    void FormatSourceCmd(const uint8_t* m, unsigned n);
    void FormatPushbuttonCmd(const uint8_t* m, unsigned n);
    void FormatWipePatternCmd(const uint8_t* m, unsigned n);
    void FormatTransitionModeCmd(const uint8_t* m, unsigned n);
    void FormatTransitionRateCmd(const uint8_t* m, unsigned n);
    void FormatEMemCmd(const uint8_t* m, unsigned n);
    void FormatPreviewBusCmd(const uint8_t* m, unsigned n);
    void FormatSplitKeyCmd(const uint8_t* m, unsigned n);
    void FormatAllstopCmd(const uint8_t* m, unsigned n);
    void scheduleTransitionTYPE(int me, int partition, unsigned short type);
    void scheduleTransitionMODE(int me, int partition, unsigned short elements);
    void setTransitionMODE(int me, int partition, unsigned short bits, bool set);
    void ControlEnableGroup(uint8_t command, int level);
    void enableLevels(std::span<const int> levels);

    std::unique_ptr<CEditorMasterEMemIF> mpOwnMaster;
    std::unique_ptr<CEditorSrcMappingPrefs> mpOwnSrcMap;
    CEditorMasterEMemIF* mpMaster;
    ObjMap* mpMap;
    CSysCPLIF* mpChain;
    CEMemEnables mEnables;
    std::vector<std::unique_ptr<CEnableSimpleBool> > mLevelEnables;
    CEditorLevelsGroup mGroup;
    std::atomic<bool> mEnabled{false};
    CEditorSrcMappingPrefs* mpSrcMap = nullptr;
    CParamUInt16 mDeviceStatus;
    short mLocalCPID;
    std::list<std::unique_ptr<CEditorCmdBase> > mSchedule;
    CSyncMutex mScheduleMutex;
    std::unique_ptr<CCmdThread> mpCmdThread;
    std::unique_ptr<CEditorProtocolTask> mpProtocol;
};
