/*
 * Runs the record side of an image store channel: it starts recordings, files the result under a
 * chosen image number and clamps the fence position. Events and parameter sets arrive from panels;
 * record() turns them into a frame limit, obtains an image from the manager and starts the
 * channel. keepEvent() later checks the request and calls keep(), which files the image and arms a
 * countdown that doFieldRateProcessing() runs down before showing the image. The recorded image is
 * shared state between these steps: an ID of 0 means nothing is recorded, and the next recording
 * must then ask the manager for a new image. The manager and the bus can both be absent, so they
 * are tested before use.
 */
#include "frame/api/DDRControl/logicaldevice/LogicalImageStoreInput.h"

#include <algorithm>
#include <cstring>

#include "config/LogicalImageStoreIF.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "fileops/xml/XmlNode.h"
#include "frame/api/DDRControl/logicaldevice/LogicalImageStoreChannel.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "runtime/ReportLine.h"

namespace {

constexpr short kPanelSeconds = 10;
constexpr unsigned long kMaxImageID = 9999;
// Highest number that recoverRecordImageFrames() leaves alone: image 8999 stays, image 9000 may be
// deleted.
constexpr unsigned long kLastKeptID = 8999;

// Fence position limits: vertical SD, vertical HD, horizontal SD (low,
// high), horizontal HD (low, high), for fence sizes 1 to 3.
struct FenceLimits {
    // Vertical travel is symmetric, so one value serves both ends; horizontal travel is not, so
    // low and high are kept apart.
    float vertSD, vertHD, horizSDLow, horizSDHigh, horizHDLow, horizHDHigh;
};
constexpr FenceLimits kFenceLimits[] = {
    {2.0f, 6.0f, -2.625f, 2.8f, -10.5f, 10.5f},
    {2.4f, 7.2f, -3.2f, 3.5f, -12.8f, 13.0f},
    {1.5f, 4.5f, -2.0f, 2.2f, -8.0f, 8.0f},
};

// Sizes 1 to 3 index the table from 0. The fence parameter also allows 0 and 4, which have no row
// and give null, so callers must test the result.
const FenceLimits* fenceLimits(short fence) {
    return fence >= 1 && fence <= 3 ? &kFenceLimits[fence - 1] : nullptr;
}

// Big-endian read of four bytes, so 00 00 01 2C gives 300. The caller must have checked that four
// bytes are there.
unsigned long be32(const unsigned char* p) {
    return (static_cast<unsigned long>(p[0]) << 24) | (static_cast<unsigned long>(p[1]) << 16) |
           (static_cast<unsigned long>(p[2]) << 8) | p[3];
}

eFrameVideoMode selectedMode() {
    return CVideoReference::getFrameVideoMode();
}

}  // namespace

CLogicalImageStoreInput::CLogicalImageStoreInput(CDeviceID did, ObjMap* map, SuiteIDType suite,
                                                 CImageStoreBusIF* bus,
                                                 CLogicalImageStoreChannel& channel)
    : CFeature(did, suite, "ImageStoreInput", "", kSurfaceA),
      mpObjMap(map),
      mChannel(channel),
      mpBus(nullptr),
      mInputNumber(0),
      mRecordedImage(kRefTypeUnknown, 999),
      mRecordStatus(kPIDImageStoreRecordStatus, kCPLReadOnly, 0, 0, 3, "ImageStoreRecordStatus"),
      mSourceOrientation(kPIDImageStoreSourceOrientation, 0, 0, 1, "ImageStoreSourceOrientation"),
      mRecordEnable(kPIDRecordEnable, false, "RecordEnable"),
      mTimedRecordEnable(kPIDTimedRecordEnable, false, "TimedRecordEnable"),
      mCaptureVideo(kPIDImageStoreCaptureVideo, true, "ImageStoreCaptureVideo"),
      mCaptureKey(kPIDImageStoreCaptureKey, false, "ImageStoreCaptureKey"),
      mCaptureAudio(kPIDImageStoreCaptureAudio, false, "ImageStoreCaptureAudio"),
      mFenceSize(kPIDImageStoreFenceSize, 0, 0, 4, "ImageStoreFenceSize"),
      mPosnVert(kPIDImageStorePosnVert, 0.0f, -10.0f, 10.0f, 0.01f, "ImageStorePosnVert"),
      mPosnHoriz(kPIDImageStorePosnHoriz, 0.0f, -17.0f, 17.0f, 0.01f, "ImageStorePosnHoriz"),
      mRecordedClipLength(kPIDImageStoreRecordedClipLength, kCPLReadOnly, 0, 0, 9999,
                          "ImageStoreRecordedClipLength"),
      mRegs(map, this) {
    mClassName = "CLogicalImageStoreInput";
    eImageStoreChannelType ch{};
    eImageStoreInputType input{};
    eEMemLevel level{};
    did.decode(ch, input, level);
    mInputNumber = static_cast<unsigned short>(input);
    // The bus goes in through setBus() rather than the initializer list, so that its video-key
    // mode is switched on as well.
    setBus(bus);
    // Done in the body because the answer depends on the capture parameters, which must be
    // constructed first.
    mRecordedImage.setImageComponents(getImageComponents());
    // Without an object map the parameters and events stay unregistered, while the mailbox below
    // is registered either way.
    if (map) {
        for (CParam* p :
             {static_cast<CParam*>(&mRecordStatus), static_cast<CParam*>(&mRecordedClipLength)})
            mRegs.direct(did, *p);
        for (CParam* p :
             {static_cast<CParam*>(&mSourceOrientation), static_cast<CParam*>(&mRecordEnable),
              static_cast<CParam*>(&mTimedRecordEnable), static_cast<CParam*>(&mCaptureVideo),
              static_cast<CParam*>(&mCaptureKey), static_cast<CParam*>(&mCaptureAudio),
              static_cast<CParam*>(&mFenceSize), static_cast<CParam*>(&mPosnVert),
              static_cast<CParam*>(&mPosnHoriz)})
            mRegs.feature(did, *p);
        mRegs.events(did);
    }
    mRegs.mailbox(did, this);
}

CLogicalImageStoreInput::~CLogicalImageStoreInput() = default;

// Null is accepted and detaches the bus; the channel passes null when its manager goes away.
void CLogicalImageStoreInput::setBus(CImageStoreBusIF* bus) {
    mpBus = bus;
    if (mpBus)
        mpBus->setVideoKeyMode(true);
}

// Key and audio count only while video capture is on. Video alone gives components 0, audio adds
// up to 1, key to 2, and both together to 3. With video off the answer is 0 whatever the other two
// say.
CImageMetadataItem::eImageComponents CLogicalImageStoreInput::getImageComponents() const {
    if (!mCaptureVideo.hcGetVal())
        return CImageMetadataItem::kImageComponents0;
    const bool key = mCaptureKey.hcGetVal();
    const bool audio = mCaptureAudio.hcGetVal();
    if (key && audio)
        return CImageMetadataItem::kImageComponents3;
    if (key)
        return CImageMetadataItem::kImageComponents2;
    if (audio)
        return CImageMetadataItem::kImageComponents1;
    return CImageMetadataItem::kImageComponents0;
}

unsigned short CLogicalImageStoreInput::getFieldsPerFrame() const {
    return mChannel.getFieldsPerFrame();
}

// The limit is held in frames but the channel records in fields: 150 frames is 300 fields at two
// fields a frame, and 150 at one.
unsigned long CLogicalImageStoreInput::getFieldLimit() const {
    return static_cast<unsigned long>(mFrameLimit) * getFieldsPerFrame();
}

// record() uses the result as a frame count. In a progressive mode the channel's field figure is
// taken for it, otherwise its frame figure.
unsigned long CLogicalImageStoreInput::getRecordDuration() const {
    return isProgressive() ? mChannel.getRecordDurationFields() : mChannel.getRecordDuration();
}

unsigned long CLogicalImageStoreInput::getMaxImageStoreClipLength() const {
    return mChannel.getMaxImageStoreClipLength();
}

bool CLogicalImageStoreInput::getInputModeKeyShaped() const {
    return mpBus && mpBus->isFillShaped();
}

bool CLogicalImageStoreInput::isHDSelected() {
    const eRefType lines =
        CVideoReference::videoLineRate(CVideoReference::lineRateFromVideoMode(selectedMode()));
    return lines == kRefType720 || lines == kRefType1080;
}

// Reads the video mode and the capture and fence settings afresh on each call, so the image
// describes the settings in force at that moment. Clearing, recording and keeping each call it for
// that reason.
void CLogicalImageStoreInput::refreshImageFormat() {
    mRecordedImage.setImageComponents(getImageComponents());
    const CVideoReference::eHwLineRateCode code =
        CVideoReference::lineRateFromVideoMode(selectedMode());
    mRecordedImage.setImageLineRate(CVideoReference::videoLineRate(code));
    mRecordedImage.setImageFrameRate(static_cast<int>(CVideoReference::videoFrameRate(code)));
    mRecordedImage.setFenceSize(static_cast<eFenceSize>(mFenceSize.hcGetVal()));
}

// Leaves the image ID alone, so a caller that is finished with the image must zero it separately.
// The length comes from the frame limit as it stands; record() calls this before working out its
// new limit and sets the clip length again afterwards.
void CLogicalImageStoreInput::clearImage() {
    mRecordedImage.setComment(std::string());
    refreshImageFormat();
    const short limit = static_cast<short>(getFieldLimit());
    mRecordedImage.setClipLength(limit);
    mRecordedImage.setMarkIn(1);
    mRecordedImage.setMarkOut(limit);
    mRecordedImage.setMarkThumb(0);
    const int lineRate = static_cast<int>(mRecordedImage.getImageLineRate());
    mRecordedImage.setFreezeMode(lineRate == 2 || lineRate == 4 ? CImageMetadataItem::kFreezeNone
                                                                : CImageMetadataItem::kFreezeMode3);
    mRecordedImage.setState(CImageMetadataItem::kState1);
    mRecordedImage.setKeyShaped(getInputModeKeyShaped() ? 1 : 0);
}

// The report text needs exactly one %d, which receives the suite number counted from 1. The panel
// text is sent as it is, and only if there is an agent to show it.
void CLogicalImageStoreInput::status(const char* report, const char* panel) {
    reportLine(kReportWarning, report, static_cast<int>(getFeatureSuiteID()) + 1);
    if (CAgent* agent = getSysAgentPtr())
        agent->setStatusMessage(getFeatureSuiteID(), panel, kPanelSeconds,
                                static_cast<eMessagePriority>(0));
}

// Returns true only once the channel has been told to record. The length is chosen in frames: one
// frame with record enable off, the set duration when timed, otherwise the longest clip that fits.
// With 100 frames remaining and a maximum of 379, an untimed recording gets 100, while a timed one
// of 150 is refused.
bool CLogicalImageStoreInput::record() {
    if (isRecording())
        return false;
    clearImage();
    CLogicalImageStoreManagerIF* manager = mChannel.getManager();
    if (manager == nullptr)
        return false;
    const unsigned long remaining = manager->getFramesRemaining();
    unsigned long limit = 1;
    if (isRecordEnabled()) {
        // A timed length is not cut to the remaining memory, so it can fail the check below; a
        // duration of 0 still records one frame.
        if (isTimedRecordEnabled())
            limit = std::max<unsigned long>(1, getRecordDuration());
        else
            limit = std::min(getMaxImageStoreClipLength(), remaining);
    }
    if (limit > remaining) {
        status("Warning: Image Store Suite %d record aborted, not enough cache memory.\n",
               "Image Store record aborted, not enough cache memory!");
        return false;
    }
    // Capped before the narrowing cast, since 65536 would otherwise wrap to 0.
    mFrameLimit = static_cast<unsigned short>(std::min<unsigned long>(limit, 0xFFFF));
    // A recording that was not kept is recorded over.
    if (!manager->hasItem(mRecordedImage.getItemID()))
        mRecordedImage.setImageID(0);
    // The manager is asked for a new image only when none is held. If it refuses, the channel has
    // not been touched yet.
    if (mRecordedImage.getImageID() == 0 && !manager->newImage(&mRecordedImage))
        return false;
    refreshImageFormat();
    mRecordedImage.setClipLength(static_cast<short>(getFieldLimit()));
    // The channel gets the image number and the enable before the record command that relies on
    // them. The enable is sent for a single frame too, whatever the input's own record enable
    // says.
    mChannel.setRecordImageId(static_cast<unsigned short>(mRecordedImage.getImageID()));
    mChannel.setRecordEnable(true, 0);
    mChannel.record(getFieldLimit());
    mRecordStatus = static_cast<short>(kRecording);
    // Held in fields and capped at the parameter's maximum of 9999. keep() takes the image's final
    // length and mark out from this value.
    mRecordedClipLength =
        static_cast<unsigned short>(std::min<unsigned long>(getFieldLimit(), 9999));
    return true;
}

// Gives the image its recorded length, with marks from 1 to that length, then has the manager file
// it under imageID. It fails if nothing is recorded, if there is no manager or if the manager
// refuses.
bool CLogicalImageStoreInput::keep(unsigned long imageID, const std::string& description) {
    if (imageID > kMaxImageID)
        return false;
    refreshImageFormat();
    const short length = static_cast<short>(mRecordedClipLength.hcGetVal());
    mRecordedImage.setClipLength(length);
    mRecordedImage.setMarkOut(length);
    mRecordedImage.setMarkIn(1);
    mRecordedImage.setMarkThumb(1);
    if (mRecordedImage.getImageID() == 0)
        return false;
    // Drops any display still waiting from an earlier keep. The image goes first, so a countdown
    // that runs out between these two lines finds 0 and loads nothing.
    mPendingDisplayImage = 0;
    mKeepCountdown = 0;
    CLogicalImageStoreManagerIF* manager = mChannel.getManager();
    if (manager == nullptr)
        return false;
    // The manager must have the final length and marks before it files the image.
    manager->updateImage(&mRecordedImage);
    if (!manager->keepImage(mRecordedImage.getItemID(), imageID, description))
        return false;
    // The image is stored before the countdown is armed, because the field pass looks at the
    // countdown first and would otherwise find no image to load.
    mPendingDisplayImage = imageID;
    mKeepCountdown = kKeepDisplayFields;
    return true;
}

// The event's data is a four-byte big-endian image number, optionally followed by a
// zero-terminated description. The bytes 00 00 00 2A 41 42 00 ask for image 42 with description
// "AB"; four bytes alone leave the description empty.
void CLogicalImageStoreInput::keepEvent(CpiEventData& event) {
    const unsigned long size = event.getExtraDataSize();
    const unsigned char* data = event.getVal(nullptr);
    if (isRecording()) {
        status("Warning: Image Store Suite %d still recording, cannot keep image.\n",
               "Still recording, cannot keep image!");
        return;
    }
    if (data == nullptr || size < 4)
        return;
    const unsigned long id = be32(data);
    // 0 is refused here because it marks an image with no number; keep() itself checks only the
    // upper end.
    if (id < 1 || id > kMaxImageID)
        return;
    std::string description;
    if (size > 4) {
        // The description must end inside the event's data: nothing past
        // it is read.
        const char* text = reinterpret_cast<const char*>(data + 4);
        const void* zero = std::memchr(text, 0, size - 4);
        if (zero == nullptr) {
            reportLine(kReportWarning,
                       "Warning: Image Store Suite %d keep refused, description unterminated.\n",
                       static_cast<int>(getFeatureSuiteID()) + 1);
            return;
        }
        description.assign(text, static_cast<const char*>(zero));
    }
    if (mRecordedImage.getImageID() == 0) {
        status("Warning: Image Store Suite %d keep image when nothing recorded.\n",
               "Keep image when nothing recorded!");
        return;
    }
    // On failure the recording keeps its ID, so the keep can be asked for again.
    if (!keep(id, description))
        return;
    // The recording now belongs to the kept number. Zeroing the ID makes the next record() ask for
    // a new image instead of recording over this one.
    mRecordedImage.setImageID(0);
    clearImage();
}

// Sends what the recorded image holds, not the capture parameters, so a caller that changes a
// parameter must update the image first.
void CLogicalImageStoreInput::updateRecordElements() {
    mChannel.setRecordElements(mRecordedImage.getImageComponents());
}

void CLogicalImageStoreInput::setRecordImageId(unsigned long id) {
    mChannel.setRecordImageId(static_cast<unsigned short>(id));
}

// Gives back the frames of a recording that was not kept. It acts only if the manager still has
// the item and its number is above 8999; the ID is zeroed last because the delete needs it.
void CLogicalImageStoreInput::recoverRecordImageFrames() {
    CLogicalImageStoreManagerIF* manager = mChannel.getManager();
    if (manager == nullptr || !manager->hasItem(mRecordedImage.getItemID()) ||
        mRecordedImage.getImageID() <= kLastKeptID)
        return;
    manager->deleteImage(mRecordedImage.getImageID());
    clearImage();
    mRecordedImage.setImageID(0);
}

// One step per field. A countdown of 3 loads the image on the third pass, and at 0 it stays idle.
// The bus is updated on each pass, whether or not a display is waiting.
void CLogicalImageStoreInput::doFieldRateProcessing() {
    if (mKeepCountdown.load() != 0 && --mKeepCountdown == 0) {
        // Reading and clearing in one step means an image is loaded once only.
        const unsigned long image = mPendingDisplayImage.exchange(0);
        if (image != 0)
            mChannel.loadDisplay(image);
    }
    if (mpBus)
        mpBus->update();
}

void CLogicalImageStoreInput::suiteAssign() {
    if (mpBus)
        mpBus->setSourceAliasSuite(getFeatureSuiteID());
}

// Must name the same events that enjoyEvent() handles itself.
bool CLogicalImageStoreInput::isEventEnjoyable(EIDType eid) {
    return eid == kEIDRecordEnable || eid == kEIDRecordImage || eid == kEIDKeepImage;
}

void CLogicalImageStoreInput::enjoyEvent(CpiEventData& event) {
    switch (static_cast<EIDType>(event.getEid())) {
        case kEIDRecordEnable:
            // Set before record(), which reads it to choose a clip length instead of a single
            // frame. The record-image event below leaves the enable as it is, so it takes one
            // frame when the enable is off.
            mRecordEnable = true;
            record();
            break;
        case kEIDRecordImage:
            record();
            break;
        case kEIDKeepImage:
            keepEvent(event);
            break;
        default:
            CFeature::enjoyEvent(event);
            break;
    }
}

// For fence size 1, a position of 7.5 becomes 6.0 in HD and 2.0 in SD, and -7.5 becomes -6.0 or
// -2.0. A size without limits centres the fence at 0.
float CLogicalImageStoreInput::clampFenceVert(float v, short fence, bool hd) {
    const FenceLimits* l = fenceLimits(fence);
    if (l == nullptr)
        return 0.0f;
    const float top = hd ? l->vertHD : l->vertSD;
    return std::clamp(v, -top, top);
}

// The two ends differ for some sizes: with size 2 in SD, 4.0 becomes 3.5 but -4.0 becomes -3.2.
float CLogicalImageStoreInput::clampFenceHoriz(float v, short fence, bool hd) {
    const FenceLimits* l = fenceLimits(fence);
    if (l == nullptr)
        return 0.0f;
    return hd ? std::clamp(v, l->horizHDLow, l->horizHDHigh)
              : std::clamp(v, l->horizSDLow, l->horizSDHigh);
}

// Both axes are clamped together because a new fence size changes the limits of both. The clamped
// value replaces the old one, so going back to a wider size does not bring the earlier position
// back.
void CLogicalImageStoreInput::clampPositions() {
    const bool hd = isHDSelected();
    mPosnVert = clampFenceVert(mPosnVert.hcGetVal(), mFenceSize.hcGetVal(), hd);
    mPosnHoriz = clampFenceHoriz(mPosnHoriz.hcGetVal(), mFenceSize.hcGetVal(), hd);
}

// Returns 0 even when the set is ignored, as some are while recording.
short CLogicalImageStoreInput::setAbs(CPISetData& msg) {
    applySet(msg, false);
    return 0;
}

short CLogicalImageStoreInput::setRel(CPISetData& msg) {
    applySet(msg, true);
    return 0;
}

// One set, absolute or relative; the record settings take absolute sets only.
void CLogicalImageStoreInput::applySet(CPISetData& msg, bool relative) {
    // Generic because the parameters it serves have different types.
    auto set = [&](auto& param) {
        if (relative)
            param.setRel(msg);
        else
            param.setAbs(msg);
    };
    switch (static_cast<unsigned short>(msg.getPID())) {
        // The channel holds the record lengths, so these sets are passed on to it.
        case kPIDRecordDuration:
        case kPIDImageStoreClipLength:
        case kPIDRecordDurationFields:
            if (!relative)
                mChannel.setAbs(msg);
            break;
        case kPIDTimedRecordEnable:
            if (!relative)
                mTimedRecordEnable.setAbs(msg);
            break;
        case kPIDRecordEnable:
            if (!relative)
                mRecordEnable.setAbs(msg);
            break;
        case kPIDImageStorePosnHoriz:
            set(mPosnHoriz);
            clampPositions();
            break;
        case kPIDImageStorePosnVert:
            set(mPosnVert);
            clampPositions();
            break;
        case kPIDImageStoreFenceSize:
            // Fence size, like the capture settings and source orientation below, is fixed while a
            // recording runs.
            if (isRecording())
                break;
            set(mFenceSize);
            clampPositions();
            break;
        case kPIDImageStoreCaptureVideo:
            if (isRecording())
                break;
            // The value sent is not looked at: a set of this parameter turns video capture on.
            mCaptureVideo = true;
            // The image must take the new components first, since updateRecordElements() sends the
            // image's copy to the channel.
            mRecordedImage.setImageComponents(getImageComponents());
            updateRecordElements();
            break;
        case kPIDImageStoreCaptureKey:
            if (isRecording())
                break;
            set(mCaptureKey);
            mRecordedImage.setImageComponents(getImageComponents());
            updateRecordElements();
            break;
        case kPIDImageStoreCaptureAudio:
            if (!isRecording())
                set(mCaptureAudio);
            break;
        case kPIDImageStoreSourceOrientation:
            if (!relative && !isRecording())
                mSourceOrientation.setAbs(msg);
            break;
        default:
            break;
    }
}

// Only the bus settings are written; the input's own parameters are not part of the save.
void CLogicalImageStoreInput::doSave(XMLNode& node) {
    if (mpBus)
        mpBus->doSave(node);
}

void CLogicalImageStoreInput::doLoad(XMLNode& node) {
    if (mpBus)
        mpBus->doLoad(node);
}

// Handles saving and loading and hands other messages to the common handler. A missing XML node is
// reported through the success flag, while the return value stays kIOCSuccess.
eIOCReturnType CLogicalImageStoreInput::processMsg(CFrameMsg& msg) {
    switch (msg.getOperationType()) {
        case kIOCOpTypeTestNVDirtyFlag: {
            // The bus stays dirty until its save has run: a save that never
            // comes loses nothing.
            const bool dirty = mLoaded || (mpBus && mpBus->isDirty());
            msg.setParamVal1(dirty);
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        }
        case kIOCOpTypeNVSave:
        case kIOCOpTypeUserSave: {
            XMLNode* node = msg.getXmlNode();
            if (node)
                doSave(*node);
            // Only a non-volatile save that had a node clears the dirty state; a user save goes
            // elsewhere and leaves the non-volatile copy still to be written.
            if (msg.getOperationType() == kIOCOpTypeNVSave && node) {
                if (mpBus)
                    mpBus->clearDirty();
                mLoaded = false;
            }
            msg.setOperationSuccess(node != nullptr);
            return kIOCSuccess;
        }
        case kIOCOpTypeNVLoad:
        case kIOCOpTypeUserLoad: {
            XMLNode* node = msg.getXmlNode();
            if (node)
                doLoad(*node);
            msg.setOperationSuccess(node != nullptr);
            // Settings from a user load are not yet in non-volatile memory, so the next dirty test
            // must answer yes. After a non-volatile load the flag is left as it was.
            if (msg.getOperationType() == kIOCOpTypeUserLoad)
                mLoaded = true;
            return kIOCSuccess;
        }
        default:
            return processCommonMsgs(msg);
    }
}
