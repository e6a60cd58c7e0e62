/*
 * Binds the outputs of an image store channel to the suite and drives what the E-MEM output shows
 * and plays. The plain output turns channel and output type into output numbers and enters them in
 * the suite's source table while the suite holds the channel. The E-MEM output adds the displayed
 * image, the crop, position and colour values, and a set of transport switches that registers can
 * store. Panel sets mostly change these values; doParamRun, reached from a recall or a keyframe
 * change, turns the switches into channel commands. Image changes go through loadDisplay, which
 * holds mMutex so that a recall and a status change do not mix.
 */
#include "frame/api/DDRControl/logicaldevice/LogicalImageStoreOutput.h"

#include <cstdio>

#include "config/LogicalImageStoreIF.h"
#include "config/SystemConfig.h"
#include "config/SystemOptions.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "core/ServiceRegistry.h"
#include "emem/EMemSublevel.h"
#include "emem/EMemSublevelKfs.h"
#include "emem/MasterEMem.h"
#include "fileops/xml/XmlNode.h"
#include "frame/api/DDRControl/logicaldevice/LogicalImageStoreChannel.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "runtime/ReportLine.h"

namespace {

// Highest image number that mDisplayImageID and mEMemImageID accept. It has four digits, so it
// fits the four-digit clip name loadDisplay sends.
constexpr unsigned long kMaxImage = 9999;
constexpr unsigned short kEEWaitMs = 10;

// Event numbers this output takes. The order of the values matters: enjoyEvent passes everything
// below kEIDStillStoreFirst to the channel, and isEventEnjoyable accepts the whole range from
// there to kEIDStillStoreProductionAperture.
enum : unsigned short {
    kEIDStop = 3,
    kEIDCue = 71,
    kEIDSetMarkIn = 72,
    kEIDReverseJog = 79,
    kEIDForwardJog = 80,
    kEIDSetMarkOut = 128,
    kEIDReversePlay = 129,
    kEIDPlay = 132,
    kEIDGoToBegin = 137,
    kEIDGoToEnd = 138,
    kEIDStillStoreFirst = 1260,
    kEIDStillStoreResetPosition = 1267,
    kEIDStillStoreCleanAperture = 1268,
    kEIDStillStoreProductionAperture = 1269,
};

// Crop extents (x, y) by line standard: 525 and 625 by aspect, 720, 1080.
struct Aperture {
    // Each value is used with both signs, so an x of 16.271187 crops from -16.271187 on the left
    // to +16.271187 on the right.
    float x43, y43, x169, y169;
};
// Indexed by the number selectedLineStandard returns, so the rows must keep that order. The last
// two rows hold the same pair for both aspects, so the aspect setting changes nothing there. The
// largest entries, 16.695652 and 9.230770, stay inside the 17 and 10 limits of the crop
// parameters; a larger entry needs wider limits too.
constexpr Aperture kApertures[] = {
    {4.067797f, 3.0375f, 16.271187f, 9.1125f},
    {4.173913f, 3.053004f, 16.695652f, 9.159011f},
    {16.410257f, 9.230770f, 16.410257f, 9.230770f},
    {16.271187f, 9.152542f, 16.271187f, 9.152542f},
};

// Rebuilds the output's ID with the same channel and output type but with level 1, whatever level
// the given ID had.
CDeviceID sublevelDID(const CDeviceID& did) {
    eImageStoreChannelType ch{};
    eImageStoreOutputType type{};
    eEMemLevel level{};
    did.decode(ch, type, level);
    return CDeviceID(ch, type, static_cast<eEMemLevel>(1));
}

}  // namespace

// ---- The plain output ---------------------------------------------------------------

CLogicalImageStoreOutput::CLogicalImageStoreOutput(CDeviceID did, ObjMap*, SuiteIDType suite,
                                                   CLogicalImageStoreChannel& channel)
    : CFeatureBase(did, suite, kSurfaceA), mChannel(channel) {
    // The type and channel are decoded once and kept, because the output numbers are computed from
    // them on every assign and release.
    mClassName = "CLogicalImageStoreEMemOutput";
    eImageStoreChannelType ch{};
    eImageStoreOutputType type{};
    eEMemLevel level{};
    did.decode(ch, type, level);
    mChannelType = static_cast<int>(ch);
    mOutputType = static_cast<int>(type);
}

// Numbers outputs in pairs per channel: type 1 gets the odd number and any other type the even
// one, so channel 3 has outputs 5 and 6 and channel 10 has 19 and 20. A channel outside 1 to 10
// gives 0, which callers take as no output.
unsigned short CLogicalImageStoreOutput::getOutputNumber(int channel, int outputType) {
    if (channel < 1 || channel > 10)
        return 0;
    return static_cast<unsigned short>(outputType == 1 ? 2 * channel - 1 : 2 * channel);
}

// The number as the suite sees it, from the logical channel in this output's ID.
unsigned short CLogicalImageStoreOutput::getLogicalSSOutputID() const {
    return getOutputNumber(mChannelType, mOutputType);
}

// Same numbering, but from the engine channel currently behind the logical one. With logical
// channel 2 on physical channel 5, output type 1 is logical output 3 and physical output 9. The
// result follows the channel's assignment, so it can differ from one call to the next.
unsigned short CLogicalImageStoreOutput::getPhysicalSSOutputType() const {
    return getOutputNumber(mChannel.getPhysicalChannelNumber(), mOutputType);
}

// While the suite holds the channel its source table's row of this output
// shows the physical output of the engine channel behind it.
void CLogicalImageStoreOutput::suiteAssign() {
    // mUnassigned makes a repeated assign do nothing; only a release or an IOCReadySet message
    // opens the way for the next one.
    if (!mUnassigned)
        return;
    // With no physical channel in range the table is left alone, yet the output still counts as
    // assigned.
    const unsigned short physical = getPhysicalSSOutputType();
    if (physical != 0)
        if (auto* table = CServiceRegistry::instance().find<CImageStoreSourceTableIF>())
            table->assignOutput(getFeatureSuiteID(), getLogicalSSOutputID(), physical);
    mUnassigned = false;
}

// Frees the table entry by physical number, which is computed anew here. The channel must
// therefore still have the engine channel it had at the assign, or a different entry, or none, is
// released.
void CLogicalImageStoreOutput::suiteRelease() {
    if (mUnassigned)
        return;
    const unsigned short physical = getPhysicalSSOutputType();
    if (physical != 0)
        if (auto* table = CServiceRegistry::instance().find<CImageStoreSourceTableIF>())
            table->releaseOutput(physical);
    mUnassigned = true;
}

// IOCReadySet puts the output back to unassigned, so the next suiteAssign enters it in the source
// table again. The E-MEM output calls this for that message and then adds its own steps.
eIOCReturnType CLogicalImageStoreOutput::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() == kIOCOpTypeIOCReadySet) {
        mUnassigned = true;
        return static_cast<eIOCReturnType>(0);
    }
    return processCommonMsgs(msg);
}

// ---- The E-MEM output ----------------------------------------------------------------

CLogicalImageStoreEMemOutput::CLogicalImageStoreEMemOutput(CDeviceID did, ObjMap* map,
                                                           SuiteIDType suite,
                                                           CLogicalImageStoreChannel& channel)
    : CEMemFeatureIF(did, "ISOutput"),
      CLogicalImageStoreOutput(did, map, suite, channel),
      mpObjMap(map),
      mMutex(false, nullptr),
      mLastKfCell(CKfCellID::mUnspecified),
      mDisplayed(kRefTypeUnknown, 999),
      mAssignedLevel(kPIDExtDevAssignedEMemLevelID, kCPLReadOnly, kNoLevel, 0, 65535,
                     "ExtDevAssignedEMemLevelID"),
      mPlay(kPIDExtDevPlay, false, "ExtDevPlay"),
      mArchiveCycleCount(kPIDImageStoreArchiveCycleCount, kCPLReadOnly, -1, -1, 999,
                         "ImageStoreArchiveCycleCount"),
      mOutputStatus(kPIDImageStoreOutputStatus, 0, 0, 4, "ImageStoreOutputStatus"),
      mMute(kPIDImageStoreMute, false, "ImageStoreMute"),
      mSourceOnAir(kPIDSourceOnAir, kCPLReadOnly, false, "SourceOnAir"),
      mMonitorDelay(kPIDImageStoreMonitorDelay, 0, 0, 9999, "ImageStoreMonitorDelay"),
      mDisplayImageID(kPIDImageStoreDisplayImageID, 0ul, 0ul, kMaxImage,
                      "ImageStoreDisplayImageID"),
      mSourcesShaped(kPIDSourcesShaped, false, "SourcesShaped"),
      mTransportMode(kPIDDeviceTransportMode, kCPLReadOnly, 0, 0, 49153, "DeviceTransportMode"),
      mPosition(kPIDImageStorePosition, 1.0f, 1.0f, 9999.0f, 1.0f, "ImageStorePosition"),
      mEMemImageID(kPIDImageStoreEMemImageID, 0ul, 0ul, kMaxImage),
      mFreeze(0, kCPLReadOnly, 3, 0, 3, "EmemFreeze"),
      mVideoKeyMode(kPIDImageStoreVideoKeyMode, true),
      mCropRight(kPIDImageStoreCropRight, kCPLWritable, 0.0f, -17.0f, 17.0f, "CropRight"),
      mCropLeft(kPIDImageStoreCropLeft, kCPLWritable, 0.0f, -17.0f, 17.0f, "CropLeft"),
      mCropTop(kPIDImageStoreCropTop, kCPLWritable, 0.0f, -10.0f, 10.0f, "CropTop"),
      mCropBottom(kPIDImageStoreCropBottom, kCPLWritable, 0.0f, -10.0f, 10.0f, "CropBottom"),
      mPosnVert(kPIDImageStorePosnVert, kCPLWritable, 0.0f, -20.0f, 20.0f, "PosnVert"),
      mPosnHoriz(kPIDImageStorePosnHoriz, kCPLWritable, 0.0f, -35.0f, 35.0f, "PosnHoriz"),
      mMaskY(kPIDImageStoreMaskY, 64, 64, 940, "MaskY"),
      mMaskCb(kPIDImageStoreMaskCb, 512, 64, 960, "MaskCb"),
      mMaskCr(kPIDImageStoreMaskCr, 512, 64, 960, "MaskCr"),
      mKeyY(kPIDImageStoreKeyY, 940, 64, 940, "KeyY"),
      mKeyCb(kPIDImageStoreKeyCb, 512, 64, 960, "KeyCb"),
      mKeyCr(kPIDImageStoreKeyCr, 512, 64, 960, "KeyCr"),
      mUnloadedY(kPIDImageStoreUnloadedY, 128, 64, 940, "UnloadedY"),
      mUnloadedCb(kPIDImageStoreUnloadedCb, 640, 64, 960, "UnloadedCb"),
      mUnloadedCr(kPIDImageStoreUnloadedCr, 512, 64, 960, "UnloadedCr"),
      mMarkBegin(0, kCPLReadOnly, 0, 0, 9999, "MarkBegin"),
      mMarkEnd(0, kCPLReadOnly, 0, 0, 9999, "MarkEnd"),
      mLoopFrom(0, kCPLReadOnly, 0, 0, 9999, "LoopFrom"),
      mLoopTo(0, kCPLReadOnly, 0, 0, 9999, "LoopTo"),
      mLoopCount(0, kCPLReadOnly, 0, -1, 9999, "LoopCount"),
      mCuePoint(kPIDExtDevEMemCuePoint, 0ul, 0ul, 4294967295ul),
      mLoad(kPIDExtDevLoad, false),
      mStop(kPIDExtDevStop, false),
      mShuttleRate(kPIDExtDevShuttleRate, 0, -32768, 32767),
      mCue(kPIDExtDevCue, false),
      mGoToBegin(kPIDDevEMemGoToBegin, false),
      mGoToEnd(kPIDDevEMemGoToEnd, false),
      mLoopEnable(kPIDExtDevEMemLoopEnable, false),
      mLoopDisable(kPIDExtDevEMemLoopDisable, false),
      mBounceMode(kPIDExtDevEMemBounceMode, false),
      mRegs(map, this) {
    // The sublevel is built first because updateLevelAssignment reads the level from it. It is
    // given this object by reference and is owned here, so it does not outlive the output.
    mpSublevel = std::make_unique<CEMemSublevelRegularKfs>(
        *this, sublevelDID(did), suite, map, getSysAgentPtr(suite),
        &CFrFeatureMasterEMem::getAssignServices());
    mpSublevel->registerParams();
    // Only the sublevel of suite 0 starts out as acquired.
    mpSublevel->setSublevelAcquired(suite == static_cast<SuiteIDType>(0));
    updateLevelAssignment();
    float x = 0.0f;
    float y = 0.0f;
    // The crop parameters are constructed with 0; their real start values depend on the line
    // standard and aspect, so they are set here together with the factory defaults.
    apertureOf(selectedLineStandard(), isWideAspect(), x, y);
    setCropDefaults(x, y, true);
    mRegs.direct(did, mAssignedLevel);
    mRegs.direct(did, mCuePoint);
    // Parameters registered under the feature ID. The E-MEM image number, freeze mode, marks, loop
    // points and unloaded colours are not in this list; they travel with the registers through
    // forEachRegParam.
    for (CParam* p :
         {static_cast<CParam*>(&mPlay),           static_cast<CParam*>(&mArchiveCycleCount),
          static_cast<CParam*>(&mOutputStatus),   static_cast<CParam*>(&mMute),
          static_cast<CParam*>(&mSourceOnAir),    static_cast<CParam*>(&mMonitorDelay),
          static_cast<CParam*>(&mDisplayImageID), static_cast<CParam*>(&mVideoKeyMode),
          static_cast<CParam*>(&mCropRight),      static_cast<CParam*>(&mCropLeft),
          static_cast<CParam*>(&mCropTop),        static_cast<CParam*>(&mCropBottom),
          static_cast<CParam*>(&mMaskY),          static_cast<CParam*>(&mMaskCb),
          static_cast<CParam*>(&mMaskCr),         static_cast<CParam*>(&mKeyY),
          static_cast<CParam*>(&mKeyCb),          static_cast<CParam*>(&mKeyCr),
          static_cast<CParam*>(&mPosnVert),       static_cast<CParam*>(&mPosnHoriz),
          static_cast<CParam*>(&mSourcesShaped),  static_cast<CParam*>(&mTransportMode),
          static_cast<CParam*>(&mPosition),       static_cast<CParam*>(&mLoad),
          static_cast<CParam*>(&mStop),           static_cast<CParam*>(&mCue),
          static_cast<CParam*>(&mGoToBegin),      static_cast<CParam*>(&mGoToEnd),
          static_cast<CParam*>(&mLoopEnable),     static_cast<CParam*>(&mLoopDisable),
          static_cast<CParam*>(&mBounceMode),     static_cast<CParam*>(&mShuttleRate)})
        mRegs.feature(did, *p);
    mRegs.events(did);
    mRegs.mailbox(did, this);
    sendClipName("* NO STILL *");
}

// The master and the level are both told to drop the sublevel while it still exists; the
// unique_ptr frees it only after this body has run. A suite without a master skips the first step.
CLogicalImageStoreEMemOutput::~CLogicalImageStoreEMemOutput() {
    if (CFrFeatureMasterEMem* master = CFrFeatureMasterEMem::getMaster(getFeatureSuiteID()))
        master->unregisterSublevelFromSuite(mpSublevel.get());
    mpSublevel->unregisterFromLevel();
}

// The one list of what an E-MEM register holds, used by learn, recall, transfer, undo, save and
// load. A new register parameter belongs here, but interpolate and clearWorkBuffer keep lists of
// their own and need it added separately. The order is also the order in which doEMemSave writes
// and doEMemLoad reads, so moving an entry changes the file order.
template <class F>
void CLogicalImageStoreEMemOutput::forEachRegParam(F f) {
    f(mEMemImageID);
    f(mFreeze);
    f(mVideoKeyMode);
    f(mCropRight);
    f(mCropLeft);
    f(mCropTop);
    f(mCropBottom);
    f(mPosnVert);
    f(mPosnHoriz);
    f(mMaskY);
    f(mMaskCb);
    f(mMaskCr);
    f(mKeyY);
    f(mKeyCb);
    f(mKeyCr);
    f(mUnloadedY);
    f(mUnloadedCb);
    f(mUnloadedCr);
    f(mMarkBegin);
    f(mMarkEnd);
    f(mLoopFrom);
    f(mLoopTo);
    f(mLoopCount);
    f(mCuePoint);
    f(mLoad);
    f(mStop);
    f(mShuttleRate);
    f(mCue);
    f(mGoToBegin);
    f(mGoToEnd);
    f(mLoopEnable);
    f(mLoopDisable);
    f(mBounceMode);
}

// A line standard outside 0 to 3 uses the last row, so an unknown video mode still gets a usable
// crop.
void CLogicalImageStoreEMemOutput::apertureOf(int lineStandard, bool wide, float& x, float& y) {
    const Aperture& a = kApertures[lineStandard >= 0 && lineStandard <= 3 ? lineStandard : 3];
    x = wide ? a.x169 : a.x43;
    y = wide ? a.y169 : a.y43;
}

// Clean aperture in whole units: 16 by 9 for line standards 2 and 3 or for a wide aspect, 4 by 3
// otherwise. Standard 0 with a 4x3 aspect gives 4 and 3, against 4.067797 and 3.0375 from
// apertureOf.
void CLogicalImageStoreEMemOutput::cleanApertureOf(int lineStandard, bool wide, float& x,
                                                   float& y) {
    const bool hd = lineStandard == 2 || lineStandard == 3;
    x = hd || wide ? 16.0f : 4.0f;
    y = hd || wide ? 9.0f : 3.0f;
}

// Reads the aspect from the system agent of suite 3, whichever suite this output belongs to. If
// the agent, its configuration or its options are not there, the answer is wide.
bool CLogicalImageStoreEMemOutput::isWideAspect() {
    CAgent* agent = getSysAgentPtr(static_cast<SuiteIDType>(3));
    CSystemConfig* config = agent ? agent->getSysConfigPtr() : nullptr;
    CSystemOptions* options = config ? config->getSystemOptions() : nullptr;
    return options == nullptr || options->getVideoAspect() != kVideoAspect4x3;
}

int CLogicalImageStoreEMemOutput::selectedLineStandard() {
    return static_cast<int>(CVideoReference::videoLineRate(
        CVideoReference::lineRateFromVideoMode(CVideoReference::getFrameVideoMode())));
}

// Left and bottom are the negatives of right and top, so x and y must be passed as positive
// extents. Without factoryToo only the defaults move and the current crops stay as the operator
// set them; with it the factory defaults and the current values change too.
void CLogicalImageStoreEMemOutput::setCropDefaults(float x, float y, bool factoryToo) {
    mCropRight.setDefault(x);
    mCropLeft.setDefault(-x);
    mCropTop.setDefault(y);
    mCropBottom.setDefault(-y);
    if (factoryToo) {
        mCropRight.setFactoryDefault(x);
        mCropLeft.setFactoryDefault(-x);
        mCropTop.setFactoryDefault(y);
        mCropBottom.setFactoryDefault(-y);
        mCropRight = x;
        mCropLeft = -x;
        mCropTop = y;
        mCropBottom = -y;
    }
}

// Shows kNoLevel while the sublevel has no level. The value is a snapshot, so this must be called
// again after the level changes.
void CLogicalImageStoreEMemOutput::updateLevelAssignment() {
    CEMemSublevelLevelIF* level = mpSublevel ? mpSublevel->getEMemLevelPtr() : nullptr;
    mAssignedLevel = static_cast<unsigned short>(level ? level->getLevelID() : kNoLevel);
}

// ---- Display ------------------------------------------------------------------------

const CImageMetadataItem* CLogicalImageStoreEMemOutput::getActiveImage() const {
    const short s = mOutputStatus.hcGetVal();
    if (s == kStatusNormal || s == kStatusPaired || (s == kStatusEE && mEECountdown > 0))
        return mDisplayed.getImageID() != 0 ? &mDisplayed : nullptr;
    return nullptr;
}

// Fetches the image by number under mMutex and hands a copy to the record overload, so later
// changes in the manager do not touch what is loaded here. Number 0, a missing manager or an image
// the manager does not have all end in unloadDisplay(id). keepMarks and the cue point are passed
// through.
void CLogicalImageStoreEMemOutput::loadDisplay(unsigned long id, bool keepMarks,
                                               unsigned short cuePoint, bool useCuePoint) {
    // A recall or a panel's load waits out a redisplay rather than being lost.
    if (!mMutex.lock(-1)) {
        reportLine(kReportError,
                   "Error: Image Store Suite %d display image %lu aborted, failed to get mutex.\n",
                   static_cast<int>(getFeatureSuiteID()) + 1, id);
        return;
    }
    CLogicalImageStoreManagerIF* manager = mChannel.getManager();
    CImageMetadataItem record(kRefTypeUnknown, 999);
    if (id != 0 && manager && manager->copyImage(id, record)) {
        mDisplayImageID = id;
        mEMemImageID = id;
        mTransportMode = 2;
        loadDisplay(&record, keepMarks, cuePoint, useCuePoint);
        mTransportMode = 2;
        // A mark in of 0 is shown as position 1, the lowest position this output reports; a mark
        // in of 25 is shown as 25.
        mPosition = static_cast<float>(record.getMarkIn() < 1 ? 1 : record.getMarkIn());
        char text[24];
        std::snprintf(text, sizeof text, "%04lu", id);
        sendClipName(text);
        updateLoopStatus();
    } else {
        unloadDisplay(id);
    }
    mMutex.unlock();
}

// Takes no lock itself: loadDisplay by number and redisplay both hold mMutex when they call it.
// With keepMarks the marks in the work values win over those of the record, which is how a
// recalled register plays its own part of a clip. Freeze mode, shaped flag and loop values come
// from the record in either case.
void CLogicalImageStoreEMemOutput::loadDisplay(const CImageMetadataItem* record, bool keepMarks,
                                               unsigned short cuePoint, bool useCuePoint) {
    if (record == nullptr) {
        unloadDisplay(true);
        return;
    }
    mFreeze = static_cast<short>(record->getFreezeMode());
    mSourcesShaped = record->getKeyShaped() != 0;
    if (!keepMarks) {
        mMarkBegin = record->getMarkIn();
        mMarkEnd = record->getMarkOut();
        // A still that is loaded outside a register run turns the load switch on, so a register
        // learned afterwards loads the image again when recalled.
        if (record->isStill())
            mLoad = true;
    }
    mLoopFrom = record->getLoopFrom();
    mLoopTo = record->getLoopTo();
    mLoopCount = record->getLoopCount();
    // redisplay passes mDisplayed itself, and then there is nothing to copy.
    if (record != &mDisplayed)
        mDisplayed = *record;
    const unsigned long number = mDisplayed.getImageID();
    mDisplayImageID = number;
    mEMemImageID = number;
    const bool clip = mDisplayed.isMovie();
    // Stills are cued with both marks at 0. For a clip with marks 50 and 200 the channel is cued
    // to 50, unless the caller gives a cue point, which then replaces the mark in for the cue but
    // not for the marks.
    const unsigned long markIn = clip ? static_cast<unsigned long>(mMarkBegin.getVal()) : 0;
    const unsigned long markOut = clip ? static_cast<unsigned long>(mMarkEnd.getVal()) : 0;
    const unsigned long cue = useCuePoint ? cuePoint : markIn;
    if (number != 0) {
        char name[24];
        std::snprintf(name, sizeof name, "%lu", number);
        // The marks follow the load, so they are set on the clip that has just been named to the
        // channel.
        mChannel.loadAndCueClip(name, cue, false);
        mChannel.setMarkInPoint(markIn);
        mChannel.setMarkOutPoint(markOut);
    }
}

// Empties the display and leaves image number 0 in mDisplayed, the value the other methods test
// for nothing displayed. The position falls back to the work value of the mark in, which is not
// cleared here. With eject false the channel keeps its image.
void CLogicalImageStoreEMemOutput::unloadDisplay(bool eject) {
    mTransportMode = 2;
    mPosition = static_cast<float>(mMarkBegin.getVal() < 1 ? 1 : mMarkBegin.getVal());
    mDisplayImageID = 0ul;
    mEMemImageID = 0ul;
    mLoad = false;
    mDisplayed.clearAllData();
    mDisplayed.setImageID(0);
    if (eject)
        mChannel.ejectImage();
    sendClipName("* NO STILL *");
}

// The argument type picks the overload: a bool says whether to eject, an unsigned long is an image
// number. The number has to be put back after the unload, which clears it. mDisplayed stays empty,
// so doParamRun stops before its transport commands.
void CLogicalImageStoreEMemOutput::unloadDisplay(unsigned long id) {
    unloadDisplay(true);
    // The number stays, so the image shows once the manager has it.
    mDisplayImageID = id;
    mEMemImageID = id;
}

// Leaves EE status for a given image and does nothing in any other status. The position is applied
// after the load because the load sets it from the mark in; position 0 keeps that value. Image 0
// clears the display instead.
void CLogicalImageStoreEMemOutput::setDisplayMode(unsigned long id, unsigned short position) {
    if (mOutputStatus.hcGetVal() != kStatusEE)
        return;
    if (id != 0)
        loadDisplay(id, false, 0, false);
    else
        unloadDisplay(true);
    if (position != 0)
        mPosition = static_cast<float>(position);
    mOutputStatus = static_cast<short>(kStatusNormal);
}

// Shows EE and clears the reported image numbers but leaves mDisplayed as it is. That lets
// redisplay bring the same image back when the status leaves EE.
void CLogicalImageStoreEMemOutput::playEEMonitor() {
    mChannel.showEE(0);
    mTransportMode = 2;
    mPosition = static_cast<float>(mMarkBegin.getVal() < 1 ? 1 : mMarkBegin.getVal());
    mDisplayImageID = 0ul;
    mEMemImageID = 0ul;
    sendClipName("* NO STILL *");
}

void CLogicalImageStoreEMemOutput::postQueueProcessing() {
    if (mOutputStatus.hcGetVal() != kStatusEE)
        return;
    // Only the thread that takes the count from 1 to 0 starts the monitor.
    short n = mEECountdown.load();
    // A failed exchange reloads n and tries again, while a successful one leaves the old count in
    // n. So n is 1 here for exactly one thread, and a count already at 0 skips the loop and starts
    // nothing.
    while (n > 0 && !mEECountdown.compare_exchange_weak(n, static_cast<short>(n - 1))) {
    }
    if (n == 1)
        playEEMonitor();
}

// Loads the held image again after a status change. Unlike a load by number it waits only for a
// limited time, then reports and gives up, leaving the display as the other thread sets it.
void CLogicalImageStoreEMemOutput::redisplay() {
    if (!mMutex.lock(kEEWaitMs)) {
        reportLine(kReportError,
                   "Error: Image Store Suite %d state change, display image %lu aborted, failed "
                   "to get mutex.\n",
                   static_cast<int>(getFeatureSuiteID()) + 1, mDisplayed.getImageID());
        return;
    }
    if (mDisplayed.getImageID() != 0)
        loadDisplay(&mDisplayed, false, 0, false);
    mMutex.unlock();
}

// The message is applied first and the resulting status decides. EE stops the clip and sets the
// countdown to 1, so the monitor itself starts in the next postQueueProcessing rather than here.
// Any other status except no image loads the held image again.
void CLogicalImageStoreEMemOutput::setStatus(CPISetData& msg) {
    mOutputStatus.setAbs(msg);
    const short s = mOutputStatus.hcGetVal();
    if (s == kStatusEE) {
        mEECountdown = 1;
        mChannel.stopClip(0);
        sendClipName("      ");
    } else if (s != kStatusNoImage) {
        redisplay();
    }
}

// Returns to normal only from paired, so a status set in the meantime, such as EE, is not
// overwritten. clearMarried does the same for married.
void CLogicalImageStoreEMemOutput::clearPaired() {
    if (mOutputStatus.hcGetVal() == kStatusPaired)
        mOutputStatus = static_cast<short>(kStatusNormal);
}

void CLogicalImageStoreEMemOutput::clearMarried() {
    if (mOutputStatus.hcGetVal() == kStatusMarried)
        mOutputStatus = static_cast<short>(kStatusNormal);
}

// Sets the reported transport mode only; it sends nothing to the channel. Speed is in percent: 100
// and -100 are plain play and reverse play, 50 is variable play, -50 reverse variable play, and 0
// counts as forward variable play. The comparison is exact, so normal speed has to arrive as
// exactly 100.
void CLogicalImageStoreEMemOutput::play(float speed) {
    if (speed == 100.0f)
        mTransportMode = kModePlay;
    else if (speed == -100.0f)
        mTransportMode = kModeReversePlay;
    else
        mTransportMode = speed >= 0.0f ? kModeVarPlay : kModeRevVarPlay;
}

void CLogicalImageStoreEMemOutput::shuttle(float speed) {
    mTransportMode = speed < 0.0f ? kModeRevShuttlePlay : kModeShuttlePlay;
}

// With an active image the position is held to its clip, so 300 in a clip of 250 becomes 250.
// Without one the position is taken as given.
void CLogicalImageStoreEMemOutput::go_to(float position) {
    mTransportMode = kModeStop;
    if (const CImageMetadataItem* active = getActiveImage())
        position = static_cast<float>(
            limitMark(static_cast<short>(position), active->getClipLength()));
    mPosition = position;
}

// Holds a value between 0 and the clip length, both included. The upper limit is tested first.
short CLogicalImageStoreEMemOutput::limitMark(short value, short length) {
    if (value > length)
        return length;
    if (value < 0)
        return 0;
    return value;
}

// The mark is changed in a copy and handed back with updateImage, so the manager's record is not
// edited in place. The work value is zeroed first and stays 0 when no image is displayed or the
// manager does not have it. Otherwise it is read back from the copy, so it shows what the record
// took.
void CLogicalImageStoreEMemOutput::setMarkIn(unsigned long mark) {
    mMarkBegin = 0;
    CLogicalImageStoreManagerIF* manager = mChannel.getManager();
    CImageMetadataItem copy(kRefTypeUnknown, 999);
    if (mDisplayed.getImageID() != 0 && manager &&
        manager->copyImage(mDisplayed.getImageID(), copy)) {
        copy.setMarkIn(static_cast<short>(mark));
        mMarkBegin = copy.getMarkIn();
        manager->updateImage(&copy);
    }
}

void CLogicalImageStoreEMemOutput::setMarkOut(unsigned long mark) {
    mMarkEnd = 0;
    CLogicalImageStoreManagerIF* manager = mChannel.getManager();
    CImageMetadataItem copy(kRefTypeUnknown, 999);
    if (mDisplayed.getImageID() != 0 && manager &&
        manager->copyImage(mDisplayed.getImageID(), copy)) {
        copy.setMarkOut(static_cast<short>(mark));
        mMarkEnd = copy.getMarkOut();
        manager->updateImage(&copy);
    }
}

void CLogicalImageStoreEMemOutput::setLoop(bool loop, bool bounce) {
    mChannel.setLoop(loop, bounce);
}

void CLogicalImageStoreEMemOutput::setVideoKeyMode(bool on) {
    mTransportMode = 2;
    mVideoKeyMode = on;
}

// Scan type 1 allows only even offsets. Clearing the lowest bit rounds down for both signs: 5
// becomes 4 and -3 becomes -4.
void CLogicalImageStoreEMemOutput::setKeyOffset(short offset) {
    if (CVideoReference::convertToScanType(CVideoReference::getFrameVideoMode()) == 1)
        offset = static_cast<short>(offset & ~1);
    mKeyOffset = offset;
}

void CLogicalImageStoreEMemOutput::resetPosition() {
    mPosnVert = 0.0f;
    mPosnHoriz = 0.0f;
}

// Sets the current crops only; defaults and factory defaults stay, so a later clear does not
// return to these values.
void CLogicalImageStoreEMemOutput::cleanAperture() {
    float x = 0.0f;
    float y = 0.0f;
    cleanApertureOf(selectedLineStandard(), isWideAspect(), x, y);
    mCropRight = x;
    mCropLeft = -x;
    mCropTop = y;
    mCropBottom = -y;
}

void CLogicalImageStoreEMemOutput::productionAperture() {
    float x = 0.0f;
    float y = 0.0f;
    apertureOf(selectedLineStandard(), isWideAspect(), x, y);
    mCropRight = x;
    mCropLeft = -x;
    mCropTop = y;
    mCropBottom = -y;
}

// The guard is needed here as well as in the base class, because the sublevel must not be assigned
// twice. The base call comes last since it clears mUnassigned.
void CLogicalImageStoreEMemOutput::suiteAssign() {
    if (!mUnassigned)
        return;
    mpSublevel->suiteAssign(getFeatureSuiteID());
    CLogicalImageStoreOutput::suiteAssign();
}

// Releases in the order of the assign and then ejects the image, so the next suite to hold the
// channel does not start with this one's picture.
void CLogicalImageStoreEMemOutput::suiteRelease() {
    if (mUnassigned)
        return;
    mpSublevel->suiteRelease(getFeatureSuiteID());
    CLogicalImageStoreOutput::suiteRelease();
    unloadDisplay(true);
}

// ---- Panels -------------------------------------------------------------------------

short CLogicalImageStoreEMemOutput::setAbs(CPISetData& msg) {
    // The load, cue, play, stop, shuttle, go-to and loop cases only keep the switches consistent
    // with each other; the channel acts on them when doParamRun runs. Display image, output
    // status, mute and the forwarded parameters take effect at once.
    switch (static_cast<unsigned short>(msg.getPID())) {
        case kPIDExtDevLoad:
            mLoad.setAbs(msg);
            // Load cannot be switched on while nothing is displayed.
            if (mLoad.getBoolVal() && mDisplayed.getImageID() == 0)
                mLoad = false;
            break;
        case kPIDExtDevCue: {
            const bool before = mCue.getBoolVal();
            mCue.setAbs(msg);
            if (mCue.getBoolVal()) {
                mGoToBegin = false;
                mGoToEnd = false;
                // Only the change from off to on takes the channel's mark in as cue point. Setting
                // cue again while it is on keeps a point the operator has entered since; switching
                // it off clears the point.
                if (!before)
                    mCuePoint = mChannel.getMarkInPoint();
            } else {
                mCuePoint = 0ul;
            }
            break;
        }
        case kPIDExtDevPlay:
            mPlay.setAbs(msg);
            if (mPlay.hcGetVal()) {
                mStop = false;
                mGoToBegin = false;
                mGoToEnd = false;
                // Play without a rate means normal speed, 100 percent. A rate that is already set,
                // such as -50, is kept. Play off zeroes the rate, because doParamRun derives mPlay
                // from it.
                if (mShuttleRate.getVal() == 0)
                    mShuttleRate = 100;
            } else {
                mShuttleRate = 0;
            }
            break;
        case kPIDExtDevStop:
            mStop.setAbs(msg);
            if (mStop.getBoolVal()) {
                mPlay = false;
                mGoToBegin = false;
                mGoToEnd = false;
                mShuttleRate = 0;
            }
            break;
        case kPIDExtDevShuttleRate:
            mShuttleRate.setAbs(msg);
            // A rate other than 0 implies play and cancels stop and both go-to switches. Rate 0
            // leaves the other switches as they are.
            if (mShuttleRate.getVal() != 0) {
                mPlay = true;
                mStop = false;
                mGoToBegin = false;
                mGoToEnd = false;
            }
            break;
        case kPIDDevEMemGoToBegin:
        case kPIDDevEMemGoToEnd: {
            // Both go-to switches share this code: self is the one being set and the other is
            // switched off. Switching one on also cancels play, stop, cue, the rate and the cue
            // point, so a run has a single target.
            const bool begin = msg.getPID() == kPIDDevEMemGoToBegin;
            CRegParamBool& self = begin ? mGoToBegin : mGoToEnd;
            self.setAbs(msg);
            if (self.getBoolVal()) {
                mPlay = false;
                mStop = false;
                (begin ? mGoToEnd : mGoToBegin) = false;
                mCue = false;
                mShuttleRate = 0;
                mCuePoint = 0ul;
            }
            break;
        }
        case kPIDExtDevEMemLoopEnable:
            mLoopEnable.setAbs(msg);
            if (mLoopEnable.getBoolVal())
                mLoopDisable = false;
            else
                mBounceMode = false;
            break;
        case kPIDExtDevEMemLoopDisable:
            mLoopDisable.setAbs(msg);
            if (mLoopDisable.getBoolVal()) {
                mLoopEnable = false;
                mBounceMode = false;
            }
            break;
        case kPIDExtDevEMemBounceMode:
            mBounceMode.setAbs(msg);
            // Bounce needs the loop switch, so it is dropped again when loop is off. Panels must
            // set loop before bounce.
            if (!mLoopEnable.getBoolVal())
                mBounceMode = false;
            break;
        case kPIDImageStoreDisplayImageID: {
            unsigned long value = 0;
            value = msg.getVal(value);
            // Status becomes normal before the load, so the new image counts as active for
            // getActiveImage and an EE status does not hide it.
            mOutputStatus = static_cast<short>(kStatusNormal);
            loadDisplay(value, false, 0, false);
            break;
        }
        case kPIDImageStoreOutputStatus:
            setStatus(msg);
            break;
        case kPIDImageStorePosition:
            // Without an active image the position is left unchanged. Otherwise the message is
            // applied and the result held to the clip length, so 300 in a clip of 250 ends at 250.
            if (const CImageMetadataItem* active = getActiveImage()) {
                mPosition.setAbs(msg);
                mPosition = static_cast<float>(
                    limitMark(static_cast<short>(mPosition.hcGetVal()), active->getClipLength()));
            }
            break;
        case kPIDImageStoreMute:
            mMute.setAbs(msg);
            mChannel.setAudioMute(mMute.hcGetVal());
            break;
        // The channel's parameters shown here go where they live.
        case kPIDExtDevAudioMuteEnable:
            // The channel owns this mute; mMute is read back from it, so both panel parameters
            // show the same state.
            mChannel.setAudioMute(msg.getVal(false));
            mMute = mChannel.getAudioMute();
            break;
        case kPIDAutoStartStatus:
        case kPIDCurrTimeCode:
        case kPIDVariablePlaySpeed:
        case kPIDVariablePlaySpeedStatus:
        case kPIDCurrentFieldTimeCode:
            mChannel.setAbs(msg);
            break;
        case kPIDMarkInPoint:
        case kPIDExtDevLoop:
        case kPIDMarkOutPoint:
        case kPIDBounceMode:
        case kPIDMarkInPointFields:
        case kPIDMarkOutPointFields:
            // The cue data can be absent, and then the set has no effect.
            if (CAppObj* cue = mChannel.getCueData())
                cue->setAbs(msg);
            break;
        case kPIDImageStoreVideoKeyMode:
            mVideoKeyMode.setAbs(msg);
            break;
        case kPIDImageStoreCropRight:
            mCropRight.setAbs(msg);
            break;
        case kPIDImageStoreCropLeft:
            mCropLeft.setAbs(msg);
            break;
        case kPIDImageStoreCropTop:
            mCropTop.setAbs(msg);
            break;
        case kPIDImageStoreCropBottom:
            mCropBottom.setAbs(msg);
            break;
        case kPIDImageStorePosnVert:
            mPosnVert.setAbs(msg);
            break;
        case kPIDImageStorePosnHoriz:
            mPosnHoriz.setAbs(msg);
            break;
        case kPIDImageStoreMaskY:
            mMaskY.setAbs(msg);
            break;
        case kPIDImageStoreMaskCb:
            mMaskCb.setAbs(msg);
            break;
        case kPIDImageStoreMaskCr:
            mMaskCr.setAbs(msg);
            break;
        case kPIDImageStoreKeyY:
            mKeyY.setAbs(msg);
            break;
        case kPIDImageStoreKeyCb:
            mKeyCb.setAbs(msg);
            break;
        case kPIDImageStoreKeyCr:
            mKeyCr.setAbs(msg);
            break;
        case kPIDImageStoreMonitorDelay:
            mMonitorDelay.setAbs(msg);
            break;
        case kPIDExtDevEMemCuePoint:
            mCuePoint.setAbs(msg);
            break;
        default:
            break;
    }
    return 0;
}

short CLogicalImageStoreEMemOutput::setRel(CPISetData& msg) {
    switch (static_cast<unsigned short>(msg.getPID())) {
        case kPIDImageStorePosition: {
            short delta = 0;
            delta = msg.getVal(delta);
            // A panel's step reaches 32767: held to the clip before it is a short.
            if (const CImageMetadataItem* active = getActiveImage()) {
                const long length = active->getClipLength();
                // The sum is built as a long. From position 10 a step of 32767 gives 32777, too
                // large for a short, and in a clip of 250 it becomes 250 before the cast. A step
                // of -32768 gives -32758, which still fits and which limitMark raises to 0.
                long target = static_cast<long>(mPosition.hcGetVal()) + delta;
                if (target > length)
                    target = length;
                mPosition = static_cast<float>(limitMark(static_cast<short>(target), length));
            }
            break;
        }
        case kPIDImageStoreCropRight:
            mCropRight.setRel(msg);
            break;
        case kPIDImageStoreCropLeft:
            mCropLeft.setRel(msg);
            break;
        case kPIDImageStoreCropTop:
            mCropTop.setRel(msg);
            break;
        case kPIDImageStoreCropBottom:
            mCropBottom.setRel(msg);
            break;
        case kPIDImageStorePosnVert:
            mPosnVert.setRel(msg);
            break;
        case kPIDImageStorePosnHoriz:
            mPosnHoriz.setRel(msg);
            break;
        case kPIDImageStoreMaskY:
            mMaskY.setRel(msg);
            break;
        case kPIDImageStoreMaskCb:
            mMaskCb.setRel(msg);
            break;
        case kPIDImageStoreMaskCr:
            mMaskCr.setRel(msg);
            break;
        case kPIDImageStoreKeyY:
            mKeyY.setRel(msg);
            break;
        case kPIDImageStoreKeyCb:
            mKeyCb.setRel(msg);
            break;
        case kPIDImageStoreKeyCr:
            mKeyCr.setRel(msg);
            break;
        default:
            break;
    }
    return 0;
}

// Accepts the listed transport events, which enjoyEvent forwards to the channel, and the range
// 1260 to 1269.
bool CLogicalImageStoreEMemOutput::isEventEnjoyable(EIDType eid) {
    switch (static_cast<unsigned short>(eid)) {
        case kEIDStop:
        case kEIDCue:
        case kEIDSetMarkIn:
        case kEIDReverseJog:
        case kEIDForwardJog:
        case kEIDSetMarkOut:
        case kEIDReversePlay:
        case kEIDPlay:
        case kEIDGoToBegin:
        case kEIDGoToEnd:
            return true;
        default:
            return static_cast<unsigned short>(eid) >= kEIDStillStoreFirst &&
                   static_cast<unsigned short>(eid) <= kEIDStillStoreProductionAperture;
    }
}

void CLogicalImageStoreEMemOutput::enjoyEvent(CpiEventData& event) {
    switch (event.getEid()) {
        case kEIDStillStoreResetPosition:
            resetPosition();
            break;
        case kEIDStillStoreCleanAperture:
            // Both aperture events also centre the picture, since a crop set for the full frame
            // would not match a shifted position.
            cleanAperture();
            resetPosition();
            break;
        case kEIDStillStoreProductionAperture:
            productionAperture();
            resetPosition();
            break;
        default:
            // Events from 1260 on belong to this output and are not forwarded, including those
            // without a case above.
            if (event.getEid() < kEIDStillStoreFirst)
                mChannel.enjoyEvent(event);
            break;
    }
}

eIOCReturnType CLogicalImageStoreEMemOutput::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() != kIOCOpTypeIOCReadySet)
        return processCommonMsgs(msg);
    // The base class first marks the output unassigned, then the sublevel handles the message, and
    // only then is it registered with the suite's master. A refused registration is reported but
    // does not change the result, which is the sublevel's.
    CLogicalImageStoreOutput::processMsg(msg);
    const eIOCReturnType result = mpSublevel->processMsg(msg);
    if (!CFrFeatureMasterEMem::registerSublevel(*mpSublevel, getFeatureSuiteID()))
        reportLine(kReportError,
                   "Image store channel %d: the suite's E-MEM did not take its "
                   "sublevel\n",
                   mChannelType);
    return result;
}

// ---- E-MEM ----------------------------------------------------------------------------

void CLogicalImageStoreEMemOutput::doParamRun() {
    // mPlay is not stored in registers, so it is derived from the rate.
    mPlay = mShuttleRate.getVal() != 0;
    if (mEMemImageID.getVal() == 0)
        mLoad = false;
    const unsigned long image = mEMemImageID.getVal();
    const unsigned short cue = static_cast<unsigned short>(mCuePoint.getVal());
    // Loads pass keepMarks, so the marks recalled from the register replace those of the image.
    // Load with cue starts at the cue point, load alone at the mark in. Cue alone moves within the
    // image already displayed.
    if (mCue.getBoolVal() && mLoad.getBoolVal())
        loadDisplay(image, true, cue, true);
    else if (mLoad.getBoolVal())
        loadDisplay(image, true, 0, false);
    else if (mCue.getBoolVal() && mDisplayed.getImageID() != 0)
        mChannel.cueToTimeCode(cue, false);
    // Tested after the load, because a load of an image the manager does not have empties the
    // display and leaves nothing to move or play.
    if (mDisplayed.getImageID() == 0)
        return;
    if (mGoToBegin.getBoolVal())
        mChannel.cueToTimeCode(0, false);
    if (mGoToEnd.getBoolVal())
        mChannel.cueToTimeCode(4294967295ul, false);
    if (mLoopEnable.getBoolVal())
        setLoop(true, mBounceMode.getBoolVal());
    else if (mLoopDisable.getBoolVal())
        setLoop(false, false);
    const short rate = mShuttleRate.getVal();
    // The rate is in percent and playClip takes a factor: 100 becomes 1.0 and -50 becomes -0.5.
    if (rate != 0)
        mChannel.playClip(rate / 100.0f);
    // Stop comes last, so a register that holds both a rate and stop ends stopped.
    if (mStop.getBoolVal())
        mChannel.stopClip(0);
}

void CLogicalImageStoreEMemOutput::interpolate(CInterpParams& p) {
    if (p.mNoInterp)
        return;
    mEMemImageID.interpolate(p);
    mFreeze.interpolate(p);
    mVideoKeyMode.interpolate(p);
    mCropRight.interpolate(p);
    mCropLeft.interpolate(p);
    mCropTop.interpolate(p);
    mCropBottom.interpolate(p);
    mPosnVert.interpolate(p);
    mPosnHoriz.interpolate(p);
    // The colours keep the values they had when the run started.
    mMarkBegin.interpolate(p);
    mMarkEnd.interpolate(p);
    mLoopFrom.interpolate(p);
    mLoopTo.interpolate(p);
    mLoopCount.interpolate(p);
    mCuePoint.interpolate(p);
    mLoad.interpolate(p);
    mStop.interpolate(p);
    mShuttleRate.interpolate(p);
    mCue.interpolate(p);
    mGoToBegin.interpolate(p);
    mGoToEnd.interpolate(p);
    mLoopEnable.interpolate(p);
    mLoopDisable.interpolate(p);
    mBounceMode.interpolate(p);
    // The switches are commands, so they run once per keyframe and not on every pass; repeating
    // them would cue and start the clip again each time. They also run when mEffDis and mEffDisEnd
    // are both set, even if the cell is the same.
    if (!(p.mCurrentKf == mLastKfCell) || (p.mEffDis && p.mEffDisEnd)) {
        mLastKfCell = p.mCurrentKf;
        doParamRun();
    }
}

void CLogicalImageStoreEMemOutput::learnRegister(CKfLearnSubOp& op) {
    forEachRegParam([&](auto& param) { param.learnRegister(op); });
    // Remembering the learned cell keeps the next interpolate from treating it as a new keyframe
    // and restarting the clip.
    mLastKfCell = op.getCurrentReg();
}

void CLogicalImageStoreEMemOutput::recallRegister(const CKfCellID& cell) {
    // The image and its video/key mode before the freeze mode, then the rest
    // in file order.
    mEMemImageID.recallRegister(cell);
    mVideoKeyMode.recallRegister(cell);
    mFreeze.recallRegister(cell);
    forEachRegParam([&](auto& param) {
        const void* p = &param;
        // Skips the three parameters recalled above by comparing addresses, which works although
        // the parameters have different types.
        if (p != &mEMemImageID && p != &mVideoKeyMode && p != &mFreeze)
            param.recallRegister(cell);
    });
    // Runs only after every parameter is recalled, since it combines image, marks, cue point and
    // rate. The cell is then noted so that interpolate does not run the same commands again.
    doParamRun();
    mLastKfCell = cell;
}

void CLogicalImageStoreEMemOutput::xferRegister(const CEMemRegisterID& from,
                                                const CEMemRegisterID& to) {
    forEachRegParam([&](auto& param) { param.xferRegister(from, to); });
}

// Loads the display only if the undo or clear changed the image number. Going from 12 back to 7
// loads 7; staying at 12 leaves a running clip undisturbed.
void CLogicalImageStoreEMemOutput::afterImageUndo(unsigned long before) {
    const unsigned long now = mEMemImageID.getVal();
    if (now != before)
        loadDisplay(now, false, 0, false);
}

void CLogicalImageStoreEMemOutput::undoRegister(const CKfCellID& cell) {
    const unsigned long before = mEMemImageID.getVal();
    // The image goes first because its load overwrites marks, loop values and freeze mode from the
    // record. Undoing the other parameters afterwards puts their own earlier values in place; the
    // reverse order would lose them. undoCWB follows the same order.
    mEMemImageID.undoRegister(cell);
    afterImageUndo(before);
    forEachRegParam([&](auto& param) {
        if (static_cast<void*>(&param) != static_cast<void*>(&mEMemImageID))
            param.undoRegister(cell);
    });
}

void CLogicalImageStoreEMemOutput::undoCWB() {
    const unsigned long before = mEMemImageID.getVal();
    mEMemImageID.undoCWB();
    afterImageUndo(before);
    forEachRegParam([&](auto& param) {
        if (static_cast<void*>(&param) != static_cast<void*>(&mEMemImageID))
            param.undoCWB();
    });
}

void CLogicalImageStoreEMemOutput::clearWorkBuffer(eClearWorkBuffer mode) {
    if (!isMEWideClear(mode))
        return;
    const unsigned long before = mEMemImageID.getVal();
    mEMemImageID.clearWorkBuffer(mode);
    afterImageUndo(before);
    mFreeze.clearWorkBuffer(mode);
    float x = 0.0f;
    float y = 0.0f;
    apertureOf(selectedLineStandard(), isWideAspect(), x, y);
    // The defaults are refreshed before the crops are cleared, so the clear works with those of
    // the current line standard and aspect. Factory defaults stay untouched.
    setCropDefaults(x, y, false);
    for (auto* p : {&mCropRight, &mCropLeft, &mCropTop, &mCropBottom, &mPosnVert, &mPosnHoriz})
        p->clearWorkBuffer(mode);
    for (auto* p : {&mMaskY, &mMaskCb, &mMaskCr, &mKeyY, &mKeyCb, &mKeyCr, &mUnloadedY,
                    &mUnloadedCb, &mUnloadedCr})
        p->clearWorkBuffer(mode);
    mCuePoint.clearWorkBuffer(mode);
    mLoad.clearWorkBuffer(mode);
    mStop.clearWorkBuffer(mode);
    mShuttleRate.clearWorkBuffer(mode);
    for (auto* p : {&mCue, &mGoToBegin, &mGoToEnd, &mLoopEnable, &mLoopDisable, &mBounceMode})
        p->clearWorkBuffer(mode);
}

void CLogicalImageStoreEMemOutput::doEMemSave(XMLNode& node) {
    forEachRegParam([&](auto& param) { node << param; });
}

void CLogicalImageStoreEMemOutput::doEMemLoad(XMLNode& node) {
    forEachRegParam([&](auto& param) { node >> param; });
    // The file has no play switch, so it is set from the loaded rate. Loading a file only fills
    // the work values; no image is loaded and the channel gets no command.
    mPlay = mShuttleRate.getVal() != 0;
}

// The output keeps ownership, so the pointer is valid only as long as the output exists and must
// not be deleted.
CEMemSublevel* CLogicalImageStoreEMemOutput::getEMemObject() {
    return mpSublevel.get();
}
