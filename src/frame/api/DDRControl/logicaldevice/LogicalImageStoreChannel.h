// One of a suite's ten image store channels (machines 33 to 42): a logical
// machine whose clip list is the suite's image list, with its record input
// and two outputs. Its transport goes to the engine's channel of the same
// number (machine - 32) while the suite holds the machine; the engine's
// channel status comes back through the same channel.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "config/LogicalImageStoreIF.h"
#include "frame/api/DDRControl/logicaldevice/LogicalImageStoreInput.h"
#include "frame/api/DDRControl/logicaldevice/LogicalImageStoreOutput.h"
#include "frame/api/DDRControl/logicaldevice/LogicalSrcMachine.h"

class CCueData;
class CPhysicalImageStoreMachine;

class CLogicalImageStoreChannel : public CLogicalSrcMachine,
                                  public CLogicalImageStoreChannelIF,
                                  public CImageStoreLogicalChannelIF {
public:
    static constexpr unsigned short kFirstMachine = 33;
    static constexpr unsigned short kLastMachine = 42;
    // Frames a clip may last without a manager to ask.
    static constexpr unsigned long kDefaultMaxClipLength = 379;
    static constexpr unsigned short kAuxBusID = 96;
    static constexpr short kStatusSeconds = 15;

    CLogicalImageStoreChannel(CDeviceID id, ObjMap* map, SuiteIDType suite,
                              eAcqisitionListSelector selector);
    ~CLogicalImageStoreChannel() override;

    // Channel 1 to 10.
    unsigned short getChannel() const {
        return static_cast<unsigned short>(getMachineID() - (kFirstMachine - 1));
    }

    // Joined by the frame.
    void setManagerPtr(CLogicalImageStoreManagerIF* manager) { mpManager = manager; }
    CLogicalImageStoreManagerIF* getManager() const { return mpManager; }
    void setEngineChannel(CImageStoreEngineChannelIF* engine);
    // The engine's channel while the suite holds this machine, else null.
    CImageStoreEngineChannelIF* getEngine() const { return mpBound; }
    void setImageStoreBus(CImageStoreBusIF* bus) { mInput.setBus(bus); }

    CLogicalImageStoreInput& getInput() { return mInput; }
    CLogicalImageStoreEMemOutput& getEMemOutput() { return mEMemOutput; }
    CLogicalImageStoreOutput& getOutput() { return mOutput; }

    // The machine's overrides.
    int open(bool enabled) override;
    void setName(const std::string& name) override;
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    void enjoyEvent(CpiEventData& event) override;
    short setAbs(CPISetData& msg) override;
    // From the engine's thread: kept for the next field pass, which applies
    // it with the rest of the channel's state.
    void updateTransportMode(unsigned short mode) override;
    unsigned short getInputID() const override { return mInput.getInputNumber(); }
    SuiteIDType getSuiteID() const override { return getFeatureSuiteID(); }
    void updateAvailStatus(unsigned short status) override {
        CLogicalSrcMachine::updateAvailStatus(status);
    }
    using CLogicalSrcMachine::updateLoadedClipName;
    void updateLoadedClipName(const std::string& name) override;
    void updateLoopStatus(bool on) override { mLoop = on; }
    void updateBounceStatus(bool on) override { mBounce = on; }
    using CLogicalSrcMachine::updateTimeCode;
    void updateTimeCode(const CTimeCode& tc) override;
    using CLogicalSrcMachine::updateClipList;
    void updateClipList(const std::vector<std::string>& names) override;
    unsigned short getFreezeMode() const override;
    unsigned short getOutputMode() const override;
    void getCurrentLoadedClip(std::string& name) const override { name = getLoadedClipName(); }
    unsigned short getEngineTransportMode() const { return mEngineMode; }
    void engineChannelGone(const CImageStoreEngineChannelIF* engine) override {
        if (mpBound == engine)
            mpBound = nullptr;
        if (mpEngineChannel == engine)
            mpEngineChannel = nullptr;
    }

    // What the logical manager asks.
    bool isPhysicalAcquired() const override { return isPhysicalMachineAcquired(); }
    void updateOpenStatus(bool open) override;
    void updateRecordElements() override { mInput.updateRecordElements(); }
    void updateLoadedImage(unsigned long image) override;
    void updateFreezeMode(unsigned long image) override;
    void insertNameIntoClipList(const std::string& name) override {
        CLogicalSrcMachine::insertNameIntoClipList(name);
    }
    void removeNamefromClipList(const std::string& name) override {
        CLogicalSrcMachine::removeNamefromClipList(name);
    }
    void doFieldRateCalc() override;
    // The manager's input bus goes with it.
    void managerGone(const CLogicalImageStoreManagerIF* manager) override {
        if (mpManager != manager)
            return;
        mpManager = nullptr;
        mInput.setBus(nullptr);
    }

    // E-E goes through the machine-control queue, to the whole gang under
    // a switcher gang; the rest of the transport straight to the engine's
    // channel, each after any E-E queued before it.
    void showEE(unsigned short controlPoint);
    void loadAndCueClip(const char* name, unsigned long fields, bool dropFrame);
    void doLoadOrCueClip();
    void cueToTimeCode(unsigned long fields, bool single);
    void playClip(float speed);
    void stopClip(unsigned short id);
    void record(unsigned long fields);
    void setRecordImageId(unsigned short id);
    void setRecordElements(CImageMetadataItem::eImageComponents components);
    void setRecordEnable(bool on, unsigned short id) {
        CLogicalSrcMachine::setRecordEnable(on, id);
    }
    void loadDisplay(unsigned long image);
    void setLoop(bool loop, bool bounce);
    void setAudioMute(bool on) { mAudioMute = on; }
    bool getAudioMute() const { return mAudioMute.hcGetVal(); }
    // The cue data's marks, loop and bounce show under the E-MEM output too.
    void setCueData(CAppObj* data) override;
    // Does nothing on an image store channel: ejectImage does.
    unsigned short ejectClip(unsigned short x) { return x; }
    void ejectImage();
    // The machine's auto start and off-air advance, then the output's tally.
    void notifyOnAirStatus(bool on) override {
        CLogicalSrcMachine::notifyOnAirStatus(on);
        mEMemOutput.notifyOnAirStatus(on);
    }
    void postQueueProcessing() { mEMemOutput.postQueueProcessing(); }
    void setVideoKeyMode(bool on) { mEMemOutput.setVideoKeyMode(on); }

    // Record lengths: frames, and fields (2 a frame interlaced).
    void setRecordDuration(unsigned long frames);
    void setRecordDurationFields(unsigned long fields) override;
    unsigned long getMaxImageStoreClipLength() const;
    unsigned short getFieldsPerFrame() const;
    unsigned short getPhysicalChannelNumber() const;

    // Marks, in fields.
    void setMarkInTimeCode(unsigned long fields) override;
    void queueMarkOutTimeCode(unsigned long fields) override;
    // The displayed image's marks, kept by the cue data (here without one).
    void setMarkInPoint(unsigned long fields);
    void setMarkOutPoint(unsigned long fields);
    unsigned long getMarkInPoint() const;
    unsigned long getMarkOutPoint() const;

protected:
    void commandQueued(const CMachineCtrlQDescriptor& descriptor) override;
    void runQueuedCommand(const CMachineCtrlQDescriptor& descriptor) override;

private:
    // A command straight to the engine, taken in turn with the queued E-Es:
    // an E-E queued before it and not yet run is applied first, and its
    // queued run then does nothing, so the engine sees them in the order
    // they were asked for.
    class EngineTurn {
    public:
        explicit EngineTurn(CLogicalImageStoreChannel& channel);
        CImageStoreEngineChannelIF* operator->() const { return mpEngine; }
        explicit operator bool() const { return mpEngine != nullptr; }

    private:
        std::lock_guard<std::recursive_mutex> mHold;
        CImageStoreEngineChannelIF* mpEngine;
    };
    // The attached image store machine, or null.
    CPhysicalImageStoreMachine* physicalMachine() const;
    void bindEngine();
    void unbindEngine();
    bool engineReady() const { return mpBound != nullptr && mpBound->isOpen(); }
    void showLimit();
    CCueData* cueData() const;

    ObjMap* mpMap;
    CLogicalImageStoreManagerIF* mpManager = nullptr;
    CImageStoreEngineChannelIF* mpEngineChannel = nullptr;
    CImageStoreEngineChannelIF* mpBound = nullptr;
    CLogicalImageStoreEMemOutput mEMemOutput;
    CLogicalImageStoreOutput mOutput;
    CLogicalImageStoreInput mInput;
    CParamUInt16 mChannelInput;
    CParamUInt16 mAuxBusID;
    CParamBool mAudioMute;
    // Without cue data the displayed image's marks stay here.
    unsigned long mMarkInFields = 0;
    unsigned long mMarkOutFields = 0;
    void applyTransportMode(unsigned short mode);
    unsigned short mEngineMode = 0;
    std::mutex mModesMutex;
    std::vector<unsigned short> mPendingModes;
    // Set after a mode is queued: the field takes the queue's lock only then.
    std::atomic<bool> mModesQueued{false};
    bool mLoop = false;
    bool mBounce = false;
    // E-Es queued for this channel and not yet run, and those already
    // applied ahead of a direct command whose queued runs are to be passed.
    std::recursive_mutex mEngineOrder;
    unsigned mQueuedEE = 0;
    unsigned mEarlyEE = 0;
    CParamRegistrations mChannelRegs;
    // The channel's and its cue data's parameters the E-MEM output shows.
    CParamRegistrations mOutputMirror;
    std::unique_ptr<CParamRegistrations> mpCueMirror;
};
