// The two outputs of a logical image store channel. The plain output keeps
// the suite's source table pointing at the physical output while the channel
// is held; the first output also chooses the image the channel shows, where
// and how (crop, position, colours, marks, play), switches to E-E during a
// recording, and keeps all of it per E-MEM register and keyframe.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "api/cpi/ParamTypes.h"
#include "config/ParamRegistrations.h"
#include "core/FeatureBase.h"
#include "emem/EMemParams.h"
#include "emem/EMemSublevelIF.h"
#include "emem/RegParamInterp.h"
#include "ids/KfCellID.h"
#include "panellink/ListItemsB.h"
#include "runtime/SynchronizationObject.h"

// Declares a small output base tied to one suite and channel, and a derived output that adds
// display, transport, marks and E-MEM handling. Panel messages enter through setAbs, setRel and
// processMsg, and E-MEM enters through learn, recall, interpolate, save and load; both sides meet
// in the parameter members at the end of the derived class. Plain parameters there hold the live
// state of the output, and register parameters hold what a register or keyframe stores. Callers
// that need several steps on the display to belong together take the output's own lock around
// them.
class CLogicalImageStoreChannel;
class CEMemSublevelRegularKfs;
class CpiEventData;

// The assignment calls and processMsg are virtual because the E-MEM output replaces them; code
// holding a reference to this base reaches the derived behaviour.
class CLogicalImageStoreOutput : public CFeatureBase {
public:
    // The channel is kept by reference, so it must outlive the output and cannot be exchanged
    // later.
    CLogicalImageStoreOutput(CDeviceID did, ObjMap* map, SuiteIDType suite,
                             CLogicalImageStoreChannel& channel);

    // 2c-1 for the first output of channel c (1 to 10), 2c for the second;
    // 0 for any other channel.
    static unsigned short getOutputNumber(int channel, int outputType);
    unsigned short getLogicalSSOutputID() const;
    unsigned short getPhysicalSSOutputType() const;
    bool isUnassigned() const { return mUnassigned; }
    virtual void suiteAssign();
    virtual void suiteRelease();
    eIOCReturnType processMsg(CFrameMsg& msg) override;

protected:
    CLogicalImageStoreChannel& mChannel;
    // Starts at 0, which lies outside the channels 1 to 10 that getOutputNumber numbers. The E-MEM
    // output also uses it as its sublevel ID.
    int mChannelType = 0;
    int mOutputType = 1;
    // True from construction, so an output counts as unassigned before its first suiteAssign.
    bool mUnassigned = true;
};

// Being a CEMemFeatureIF as well as an output, it lets the E-MEM side and the panel side work on
// the same parameters.
class CLogicalImageStoreEMemOutput : public CEMemFeatureIF, public CLogicalImageStoreOutput {
public:
    // One value at a time, not flags. The base type is short because mOutputStatus is set with
    // these values cast to short.
    enum eOutputStatus : short {
        kStatusNormal = 0,
        kStatusEE = 1,
        kStatusNoImage = 2,
        kStatusPaired = 3,
        kStatusMarried = 4,
    };
    static constexpr unsigned short kNoLevel = 33;
    // The values are built from bits: 1 play, 2 stop, 4096 variable speed, 8192 shuttle and 32768
    // reverse. Reverse variable play is 32768 + 4096 + 1 = 36865. To ask whether the output plays,
    // test bit 1; comparing with kModePlay misses the other play modes.
    enum eTransport : unsigned short {
        kModePlay = 1,
        kModeStop = 2,
        kModeVarPlay = 4097,
        kModeShuttlePlay = 8193,
        kModeReversePlay = 32769,
        kModeRevVarPlay = 36865,
        kModeRevShuttlePlay = 40961,
    };

    CLogicalImageStoreEMemOutput(CDeviceID did, ObjMap* map, SuiteIDType suite,
                                 CLogicalImageStoreChannel& channel);
    // Defined outside the header because mpSublevel owns a type that is only forward declared
    // here, and deleting it needs the full definition.
    ~CLogicalImageStoreEMemOutput() override;

    // Display. A load by number never waits for the display lock.
    void loadDisplay(unsigned long id, bool keepMarks, unsigned short cuePoint, bool useCuePoint);
    void loadDisplay(const CImageMetadataItem* record, bool keepMarks, unsigned short cuePoint,
                     bool useCuePoint);
    void unloadDisplay(bool eject);
    // The argument's type alone picks the overload: an unsigned long unloads by image number, a
    // bool takes the eject form. A plain int such as 5 fits both equally well and does not
    // compile.
    void unloadDisplay(unsigned long id);
    void setDisplayMode(unsigned long id, unsigned short position);
    void playEEMonitor();
    void postQueueProcessing();
    void setMarkIn(unsigned long mark);
    void setMarkOut(unsigned long mark);
    void setLoop(bool loop, bool bounce);
    void setVideoKeyMode(bool on);
    void setKeyOffset(short offset);
    short getKeyOffset() const { return mKeyOffset; }
    short getFreezeMode() const { return mFreeze.getVal(); }
    void setFreezeMode(CImageMetadataItem::eFreezeMode mode) { mFreeze = static_cast<short>(mode); }
    void setTransportMode(unsigned short mode) { mTransportMode = mode; }
    unsigned short getTransportMode() const { return mTransportMode.hcGetVal(); }
    void notifyOnAirStatus(bool on) { mSourceOnAir = on; }
    short currentState() const { return mOutputStatus.hcGetVal(); }
    unsigned long getDisplayImageId() const { return mDisplayImageID.hcGetVal(); }
    unsigned long getEMemImageId() const { return mEMemImageID.getVal(); }
    const CImageMetadataItem* getActiveImage() const;
    // Overwrites whatever status was there, married or E-E included; the earlier one is not kept
    // here.
    void setPaired() { mOutputStatus = static_cast<short>(kStatusPaired); }
    void setMarried() { mOutputStatus = static_cast<short>(kStatusMarried); }
    void clearPaired();
    void clearMarried();
    // The still store panels' transport: modes and the position only.
    void pause() { mTransportMode = kModeStop; }
    void play(float speed);
    void shuttle(float speed);
    void go_to(float position);
    // Relative to the current position: at 20 with a delta of -3 it asks go_to for 17.
    void jog(float delta) { go_to(mPosition.hcGetVal() + delta); }
    // The cast drops the fraction, so position 12.9 marks frame 12. The position has to fit a
    // short.
    void markIn() { mMarkBegin = static_cast<short>(mPosition.hcGetVal()); }
    void markOut() { mMarkEnd = static_cast<short>(mPosition.hcGetVal()); }
    void loopOn() { updateLoopStatus(); }
    void loopOff() { updateLoopStatus(); }
    float getPosition() const { return mPosition.hcGetVal(); }
    static short limitMark(short value, short length);
    void resetPosition();
    void cleanAperture();
    void productionAperture();
    // Lets a caller hold the display mutex across several calls. Check the result: unlock belongs
    // only to a lock that was granted.
    bool lock(unsigned long ms) { return mMutex.lock(ms); }
    void unlock() { mMutex.unlock(); }
    void suiteAssign() override;
    void suiteRelease() override;
    // The crop extent (x, y) of a line standard and aspect setting.
    static void apertureOf(int lineStandard, bool wide, float& x, float& y);
    static void cleanApertureOf(int lineStandard, bool wide, float& x, float& y);

    float getCropRight() const { return mCropRight.getVal(); }
    float getCropLeft() const { return mCropLeft.getVal(); }
    float getCropTop() const { return mCropTop.getVal(); }
    float getCropBottom() const { return mCropBottom.getVal(); }
    float getPosnVert() const { return mPosnVert.getVal(); }
    float getPosnHoriz() const { return mPosnHoriz.getVal(); }
    short getMaskY() const { return mMaskY.getVal(); }
    unsigned long getCuePoint() const { return mCuePoint.getVal(); }
    bool getLoad() const { return mLoad.getBoolVal(); }
    bool getCue() const { return mCue.getBoolVal(); }
    short getShuttleRate() const { return mShuttleRate.getVal(); }
    short getMarkBegin() const { return mMarkBegin.getVal(); }
    short getMarkEnd() const { return mMarkEnd.getVal(); }
    bool getLoopEnable() const { return mLoopEnable.getBoolVal(); }
    bool getBounceMode() const { return mBounceMode.getBoolVal(); }
    unsigned short getAssignedLevel() const { return mAssignedLevel.hcGetVal(); }

    // Panels.
    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;
    bool isEventEnjoyable(EIDType eid) override;
    void enjoyEvent(CpiEventData& event) override;
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    ObjMap* getObjMapPtr() const { return mpObjMap; }

    // E-MEM.
    void doParamRun();
    void interpolate(CInterpParams& p) override;
    void learnRegister(CKfLearnSubOp& op) override;
    void recallRegister(const CKfCellID& cell) override;
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) override;
    void undoRegister(const CKfCellID& cell) override;
    void undoCWB() override;
    void clearWorkBuffer(eClearWorkBuffer mode) override;
    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    CEMemSublevel* getEMemObject() override;
    eEMemSublevelType getSublevelType() override { return static_cast<eEMemSublevelType>(3); }
    unsigned short getSublevelID() override { return static_cast<unsigned short>(mChannelType); }
    // Channel 3 gives "ISChannel 3", the same number that getSublevelID returns.
    void getSublevelName(std::string& name) override {
        name = "ISChannel " + std::to_string(mChannelType);
    }
    void updateLevelAssignment() override;

    // Hooks kept for the still store panels; they show nothing here.
    void sendClipName(const char*) {}
    void updateLoopStatus() {}
    void refreshStatus() {}

private:
    void setStatus(CPISetData& msg);
    void setCropDefaults(float x, float y, bool factoryToo);
    static bool isWideAspect();
    static int selectedLineStandard();
    void redisplay();
    void afterImageUndo(unsigned long before);
    // Every per-register parameter in file order.
    template <class F>
    void forEachRegParam(F f);

    ObjMap* mpObjMap;
    CSyncMutex mMutex;
    CKfCellID mLastKfCell;
    // Held by value, so the output has an item of its own and not a pointer into someone else's
    // record.
    CImageMetadataItem mDisplayed;
    // Set by panel, record-job and field threads; counted down by the field's.
    std::atomic<short> mEECountdown{0};
    // A plain member, unlike the crop, mask and mark values below, which are register parameters.
    short mKeyOffset = 0;

    CParamUInt16 mAssignedLevel;
    CParamBool mPlay;
    CParamInt16 mArchiveCycleCount;
    CParamState mOutputStatus;
    CParamBool mMute;
    CParamBool mSourceOnAir;
    CParamUInt16 mMonitorDelay;
    // The image on display, kept apart from mEMemImageID, the image a register holds. A change to
    // one does not by itself change the other.
    CParamUInt32 mDisplayImageID;
    CParamBool mSourcesShaped;
    CParamUInt16 mTransportMode;
    CParamFloat mPosition;

    // The register parameters start here. A parameter added to this group has to be added to
    // forEachRegParam too, at the place that keeps the file order.
    CRegParamUInt32 mEMemImageID;
    CRegParamInt16 mFreeze;
    CRegParamBool mVideoKeyMode;
    // The four crops and two positions are the interpolating kind; the colours, marks and flags
    // that follow are plain register parameters.
    CRegParamInterpFloat mCropRight;
    CRegParamInterpFloat mCropLeft;
    CRegParamInterpFloat mCropTop;
    CRegParamInterpFloat mCropBottom;
    CRegParamInterpFloat mPosnVert;
    CRegParamInterpFloat mPosnHoriz;
    CRegParamInt16 mMaskY;
    CRegParamInt16 mMaskCb;
    CRegParamInt16 mMaskCr;
    CRegParamInt16 mKeyY;
    CRegParamInt16 mKeyCb;
    CRegParamInt16 mKeyCr;
    CRegParamInt16 mUnloadedY;
    CRegParamInt16 mUnloadedCb;
    CRegParamInt16 mUnloadedCr;
    CRegParamInt16 mMarkBegin;
    CRegParamInt16 mMarkEnd;
    CRegParamInt16 mLoopFrom;
    CRegParamInt16 mLoopTo;
    CRegParamInt16 mLoopCount;
    CRegParamUInt32 mCuePoint;
    CRegParamBool mLoad;
    CRegParamBool mStop;
    CRegParamInt16 mShuttleRate;
    CRegParamBool mCue;
    CRegParamBool mGoToBegin;
    CRegParamBool mGoToEnd;
    CRegParamBool mLoopEnable;
    CRegParamBool mLoopDisable;
    CRegParamBool mBounceMode;

    std::unique_ptr<CEMemSublevelRegularKfs> mpSublevel;
    // Declared last and therefore destroyed first, while the sublevel and the parameters above
    // still exist.
    CParamRegistrations mRegs;
};
