// The record input of one logical image store channel: what panels set up
// for a recording (capture, still or clip, timed, fence and position), the
// record into a temporary image of the suite's cache, and the keep that gives
// the recording the operator's image ID.
#pragma once

#include <atomic>
#include <string>

#include "api/cpi/ParamTypes.h"
#include "config/ParamRegistrations.h"
#include "core/FeatureBase.h"
#include "panellink/ListItemsB.h"

class CLogicalImageStoreChannel;
class CImageStoreBusIF;
class CpiEventData;

class CLogicalImageStoreInput : public CFeature {
public:
    enum eRecordStatus : short { kRecordIdle = 0, kRecording = 3 };
    static constexpr EIDType kEIDRecordEnable = static_cast<EIDType>(133);
    static constexpr EIDType kEIDRecordImage = static_cast<EIDType>(1251);
    static constexpr EIDType kEIDKeepImage = static_cast<EIDType>(1254);
    // Fields from a keep until the channel shows the kept image.
    static constexpr unsigned short kKeepDisplayFields = 3;

    CLogicalImageStoreInput(CDeviceID did, ObjMap* map, SuiteIDType suite, CImageStoreBusIF* bus,
                            CLogicalImageStoreChannel& channel);
    ~CLogicalImageStoreInput() override;

    // A parameter of the channel that panels reach at the input too.
    void registerChannelParam(CParam& p) { mRegs.feature(getDevice(), p); }
    // The suite's image store bus, once the frame gives it.
    void setBus(CImageStoreBusIF* bus);

    bool isRecording() const { return mRecordStatus.hcGetVal() == kRecording; }
    bool isRecordEnabled() const { return mRecordEnable.hcGetVal(); }
    bool isTimedRecordEnabled() const { return mTimedRecordEnable.hcGetVal(); }
    short getFenceSize() const { return mFenceSize.hcGetVal(); }
    short getRecordStatus() const { return mRecordStatus.hcGetVal(); }
    unsigned short getRecordedClipLength() const { return mRecordedClipLength.hcGetVal(); }
    float getPosnVert() const { return mPosnVert.hcGetVal(); }
    float getPosnHoriz() const { return mPosnHoriz.hcGetVal(); }
    bool getCaptureVideo() const { return mCaptureVideo.hcGetVal(); }
    CImageMetadataItem::eImageComponents getImageComponents() const;
    unsigned short getFieldsPerFrame() const;
    bool isProgressive() const { return getFieldsPerFrame() == 1; }
    unsigned long getFieldLimit() const;
    unsigned long getRecordDuration() const;
    unsigned long getMaxImageStoreClipLength() const;
    bool getInputModeKeyShaped() const;
    unsigned short getInputNumber() const { return mInputNumber; }
    const CImageMetadataItem& getRecordedImage() const { return mRecordedImage; }
    unsigned short getKeepCountdown() const { return mKeepCountdown.load(); }

    void setRecordEnable(bool on) { mRecordEnable = on; }
    void setTimedRecordEnable(bool on) { mTimedRecordEnable = on; }
    void setRecordStatus(eRecordStatus status) { mRecordStatus = static_cast<short>(status); }
    void updateRecordElements();
    void setRecordImageId(unsigned long id);
    void recoverRecordImageFrames();
    void doFieldRateProcessing();
    void suiteAssign();
    void suiteRelease() {}

    void clearImage();
    // The record event's work; false when nothing was recorded.
    bool record();
    // false when the image was not kept.
    bool keep(unsigned long imageID, const std::string& description);

    bool isEventEnjoyable(EIDType eid) override;
    void enjoyEvent(CpiEventData& event) override;
    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;
    ObjMap* getObjMapPtr() const { return mpObjMap; }

    // Fence position limits by fence size (1 to 3) and line standard; other
    // sizes hold the position at 0.
    static float clampFenceVert(float v, short fence, bool hd);
    static float clampFenceHoriz(float v, short fence, bool hd);

private:
    void applySet(CPISetData& msg, bool relative);
    void keepEvent(CpiEventData& event);
    void clampPositions();
    void refreshImageFormat();
    static bool isHDSelected();
    void status(const char* report, const char* panel);

    ObjMap* mpObjMap;
    CLogicalImageStoreChannel& mChannel;
    CImageStoreBusIF* mpBus;
    bool mLoaded = false;
    unsigned short mFrameLimit = 0;
    // Set by a panel's keep, counted down by the field pass.
    std::atomic<unsigned short> mKeepCountdown{0};
    std::atomic<unsigned long> mPendingDisplayImage{0};
    unsigned short mInputNumber;
    CImageMetadataItem mRecordedImage;

    CParamState mRecordStatus;
    CParamState mSourceOrientation;
    CParamBool mRecordEnable;
    CParamBool mTimedRecordEnable;
    CParamBool mCaptureVideo;
    CParamBool mCaptureKey;
    CParamBool mCaptureAudio;
    CParamState mFenceSize;
    CParamFloat mPosnVert;
    CParamFloat mPosnHoriz;
    CParamUInt16 mRecordedClipLength;
    CParamRegistrations mRegs;
};
