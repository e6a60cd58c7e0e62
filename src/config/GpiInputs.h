// A suite's GPI inputs: 32 inputs, each configured from the panels with one
// action (select a source, recall an E-MEM register, run the effect, cut or
// auto transition, play a macro). The field task only queues the mask of the
// newly closed inputs; the suite's "GPIInCmd" thread carries the actions out
// as panel requests, through the small host interface below (the agent, the
// master E-MEM and the macro manager sit above this library).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>

#include "api/cpi/ParamTypes.h"
#include "core/SetOpFeature.h"
#include "runtime/SynchronizationObject.h"
#include "runtime/Thread.h"

class ObjMap;
class CFileSaveFlagIF;
class CParamRegistrations;
class CPISetData;
class CpiEventData;

// What an input asks of its suite.
class CGpiActionsIF {
public:
    static constexpr int kNumLevels = 33;
    using Levels = std::array<bool, kNumLevels>;

    virtual ~CGpiActionsIF() = default;
    // A set or event as the suite's control surface A sends it.
    virtual short setParam(CPISetData& msg) = 0;
    virtual void sendEvent(CpiEventData& event) = 0;
    // BackSourceSelected of an aux bus; false when it cannot be read.
    virtual bool isBackSourceSelected(unsigned long auxDevice) = 0;

    // False when the suite has no master E-MEM: recalls and runs do nothing.
    virtual bool hasMasterEMem() const = 0;
    // "EMEMCmdMutex", held across each recall and run.
    virtual void takeEMemCmdMutex() = 0;
    virtual void releaseEMemCmdMutex() = 0;
    // The master's own recall and run, control surface B.
    virtual void masterRecall(unsigned short reg, bool autoRun) = 0;
    virtual void masterRunEffect() = 0;
    // Starts a recall on input gpi's own levels; groupComplete tells when
    // every enabled level has carried it out; waitForSync waits at most ms
    // for the master's fields with the command mutex released.
    virtual void groupRecall(int gpi, unsigned short reg, const Levels& levels, bool autoRun) = 0;
    virtual bool groupComplete(int gpi) = 0;
    virtual void waitForSync(long ms) = 0;

    virtual void playMacro(int number, short cpid) = 0;
};

class CGpiInput : public CSetOpFeature {
public:
    enum eAction : short {
        kActionNone = 0,
        kActionSelectSource = 1,
        kActionRecall = 2,
        kActionTransition = 3,
        kActionMacro = 6,
        kActionRunEffect = 8,
    };
    static constexpr unsigned long kMasterBit = 0x4000;
    // A recall whose levels never finish frees the thread after this many
    // waits of one field (a few seconds, where a recall needs a field or two).
    static constexpr int kGroupWaits = 200;
    static constexpr long kGroupWaitMs = 16;

    // host may be null (the input then acts on nothing).
    CGpiInput(int gpi, SuiteIDType suite, ObjMap* map, CGpiActionsIF* host, CFileSaveFlagIF* file);
    ~CGpiInput() override;
    CGpiInput(const CGpiInput&) = delete;
    CGpiInput& operator=(const CGpiInput&) = delete;

    void trigger();
    // The level of each bit of RegEnabledLevels (-1: bit 14, the master).
    static int levelOfBit(int bit);
    static CGpiActionsIF::Levels levelsOf(unsigned long mask);
    short getControlPointID() const { return mCpid; }
    int getGpiNumber() const { return mGpi; }
    // False when the last recall's levels did not finish within the bound.
    bool lastRecallCompleted() const { return mLastRecallCompleted; }

    short setDetent(CPISetData& msg) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    short applySetOp(CPISetData& msg, SetOp op) override;
    void selectSource();
    void recall();
    void runEffect();
    void transition();
    void playMacro();
    short dispatch(unsigned long device, unsigned short pid, unsigned short source);

    int mGpi;
    short mCpid;
    ObjMap* mpMap;
    CGpiActionsIF* mpHost;
    CFileSaveFlagIF* mpFile;
    bool mLastRecallCompleted = true;
    CParamState mAction;
    CParamString mTriggerName;
    CParamBool mEnable;
    CParamUInt32 mSelectSourceResource;
    CParamUInt32 mSelectSourceInput;
    CParamUInt32 mTriggerTransResource;
    CParamState mTriggerTransAction;
    CParamUInt16 mRecallEmemRegister;
    CParamUInt32 mRegEnabledLevels;
    CParamUInt32 mRegEnabledLevelsEDPM;
    CParamBool mRecallEmemAutoRunOn;
    CParamUInt16 mRecallMacroRegister;
    CParamRegistrations* mpRegs;
};

class CGpiInputs;

class CGPIInCmdThread : public CThread {
public:
    CGPIInCmdThread(CGpiInputs& owner, const std::string& eventName);
    ~CGPIInCmdThread() override;
    void run() override;
    void setEvent() { mEvent.setEvent(); }

protected:
    void requestEnd() override;

private:
    CGpiInputs& mOwner;
    CSyncEvent mEvent;
    std::atomic<bool> mEnd{false};
};

class CGpiInputs : public CFeature {
public:
    static constexpr int kNumInputs = 32;
    static constexpr size_t kQueueLimit = 20;

    // startThread false: masks wait in the queue until procGPIInCmds (tests).
    CGpiInputs(std::unique_ptr<CGpiActionsIF> host, CDeviceID did, SuiteIDType suite, ObjMap* map,
               CFileSaveFlagIF* file, bool startThread = true);
    ~CGpiInputs() override;
    CGpiInputs(const CGpiInputs&) = delete;
    CGpiInputs& operator=(const CGpiInputs&) = delete;

    // From the field task: inputs 0 to 31 of the newly closed inputs. A mask
    // with none of them queues nothing; a full queue drops it.
    void queueGPIInCmds(unsigned long long mask);
    // Runs the queued masks in order; the thread's work.
    void procGPIInCmds();
    size_t queuedCount() const;
    CGpiInput* getInput(int gpi) const;

    // The 32 inputs' sections directly under node.
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    std::unique_ptr<CGpiActionsIF> mpHost;
    std::array<CGpiInput*, kNumInputs> mpInputs{};
    std::deque<unsigned long long> mQueue;
    mutable CSyncMutex mMutex;
    std::unique_ptr<CGPIInCmdThread> mpThread;
};
