/*
 * Turns machine operations into manager requests that carry this channel's number, and passes the
 * manager's notifications on to the attached machine. The channel itself holds little state: the
 * chosen image number, the record duration, the suite and the open flag. Freeze mode, output mode
 * and input are read from the attached machine at each call, so they fall back to 0 when none is
 * attached. An image is chosen by one of the load calls first; play, stop, cue and record then use
 * that number.
 */
#include "imagestore/ImageStoreChannel.h"

#include <algorithm>
#include <cctype>

#include "imagestore/LogicalImageStoreManager.h"
#include "runtime/ReportLine.h"

CImageStoreChannel::CImageStoreChannel(CImageStoreManager& manager, unsigned short channel)
    : mManager(manager), mChannel(channel) {
    mManager.registerChannel(this, channel);
}

// Everyone holding a pointer to this channel is told before it goes. The attached machine is told
// separately only if it is not also linked, so it hears once. engineChannelGone() must not call
// unlink() here, as that would change mLinked under the loop.
CImageStoreChannel::~CImageStoreChannel() {
    if (mpOwner)
        mpOwner->engineChannelGone(this);
    if (mpMachine && std::find(mLinked.begin(), mLinked.end(), mpMachine) == mLinked.end())
        mpMachine->engineChannelGone(this);
    for (CImageStoreLogicalChannelIF* linked : mLinked)
        linked->engineChannelGone(this);
    // The status lookup counts from 0 while registration counts from 1: channel 10 is looked up as
    // 9. The slot is cleared only if it still holds this object, so a successor registered under
    // the same number is kept.
    if (mManager.getChannelStatusIf(static_cast<unsigned short>(mChannel - 1)) == this)
        mManager.registerChannel(nullptr, mChannel);
}

// Null and repeated machines are ignored; a duplicate entry would be told twice when the channel
// goes.
void CImageStoreChannel::link(CImageStoreLogicalChannelIF* machine) {
    if (machine && std::find(mLinked.begin(), mLinked.end(), machine) == mLinked.end())
        mLinked.push_back(machine);
}

void CImageStoreChannel::unlink(CImageStoreLogicalChannelIF* machine) {
    mLinked.erase(std::remove(mLinked.begin(), mLinked.end(), machine), mLinked.end());
}

int CImageStoreChannel::open() {
    mOpen = true;
    return isOpen() ? 1 : 0;
}

void CImageStoreChannel::close() {
    ejectClip(0);
    mOpen = false;
}

int CImageStoreChannel::ejectClip(unsigned short) {
    return mManager.ejectClip(mChannel);
}

unsigned short CImageStoreChannel::getFreezeMode() const {
    return mpMachine ? mpMachine->getFreezeMode() : 0;
}

unsigned short CImageStoreChannel::getOutputMode() const {
    return mpMachine ? mpMachine->getOutputMode() : 0;
}

// Outside E-E a stop holds the current image as a still.
int CImageStoreChannel::stopClip() {
    // With no machine attached the output mode is 0, which is not kOutputEE, so a loaded image is
    // still held. Image 0 means nothing has been loaded, and the request becomes a plain stop.
    if (getOutputMode() != kOutputEE && mImageID >= 1 && mImageID <= kMaxImageID) {
        mManager.setStill(mChannel, mImageID, getFreezeMode());
        return 0;
    }
    return mManager.stopClip(mChannel);
}

int CImageStoreChannel::showEE() {
    return mManager.showEE(mChannel);
}

int CImageStoreChannel::playClip() {
    return mManager.playClip(mChannel, mImageID);
}

int CImageStoreChannel::playClip(float speed) {
    return mManager.playClip(mChannel, mImageID, speed);
}

int CImageStoreChannel::jogForward() {
    return mManager.jogForward(mChannel, getFreezeMode());
}

int CImageStoreChannel::jogReverse() {
    return mManager.jogReverse(mChannel, getFreezeMode());
}

// The image is the one chosen by the last successful load call, for record or for play. The
// duration is stored as well as sent.
int CImageStoreChannel::record(unsigned long duration) {
    setRecordDuration(duration);
    return mManager.recordImage(mChannel, mImageID, mRecordDuration);
}

void CImageStoreChannel::setRecordElements(unsigned long elements) {
    mManager.setRecordElements(mChannel, elements);
}

bool CImageStoreChannel::setFreezeMode(unsigned short mode) {
    return mManager.setFreezeMode(mChannel, mode);
}

int CImageStoreChannel::setLoop(bool on) {
    mManager.setLoop(mChannel, on);
    return 0;
}

int CImageStoreChannel::setBounce(bool on) {
    mManager.setBounce(mChannel, on);
    return 0;
}

void CImageStoreChannel::setInput(unsigned long input) {
    mManager.setInput(mChannel, input);
}

int CImageStoreChannel::nopTest() {
    mManager.nopTest(mChannel);
    return 0;
}

int CImageStoreChannel::cueToTimeCode(unsigned long fields) {
    mManager.setGoToTime(mChannel, fields, mImageID, getFreezeMode());
    return 0;
}

// The mark is sent before the cue: 120 fields gives a mark-in request at 120, then a go-to-time
// request for the same position.
int CImageStoreChannel::cueToTimeCodeMarkIn(unsigned long fields) {
    setMarkInTimeCode(fields);
    return cueToTimeCode(fields);
}

int CImageStoreChannel::setMarkInTimeCode(unsigned long fields) {
    mManager.setMarkIn(mChannel, fields);
    return 0;
}

int CImageStoreChannel::setMarkOutTimeCode(unsigned long fields) {
    mManager.setMarkOut(mChannel, fields);
    return 0;
}

// Returns 0 for a refusal, which is never a valid image. Leading spaces and zeros are accepted, so
// " 0042" gives 42. For "65537" the value passes 6553 and is refused at the fifth digit; checking
// at each digit keeps it at 99999 or less, so long input cannot overflow.
unsigned long CImageStoreChannel::readImageName(const char* name) {
    if (name == nullptr)
        return 0;
    // The whole number is read before the range check: "65537" is not
    // image 1.
    const char* p = name;
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    unsigned long value = 0;
    bool digits = false;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        digits = true;
        value = value * 10 + static_cast<unsigned long>(*p - '0');
        if (value > kMaxImageID)
            return 0;
        ++p;
    }
    return digits ? value : 0;
}

int CImageStoreChannel::loadAndCueClip(const char* name, unsigned long fields, bool) {
    const unsigned long id = readImageName(name);
    if (id == 0) {
        reportLine(kReportError, "ERROR: image ID out of range.\n");
        return -1;
    }
    // The range check above makes this narrowing lossless.
    mImageID = static_cast<unsigned short>(id);
    mManager.setGoToTime(mChannel, fields, mImageID, getFreezeMode());
    return 0;
}

// Only chooses the image; nothing is sent to the manager until record().
int CImageStoreChannel::loadAndCueClipForRecord(const char* name, unsigned long) {
    const unsigned long id = readImageName(name);
    if (id == 0) {
        reportLine(kReportError, "ERROR: Record image ID out of range.\n");
        return -1;
    }
    mImageID = static_cast<unsigned short>(id);
    return 0;
}

unsigned long CImageStoreChannel::getCurrentTimeCode() const {
    return mManager.getCurrentTimeCode(mChannel);
}

void CImageStoreChannel::refreshStatus() {
    mManager.refreshStatus(mSuite, mChannel);
}

void CImageStoreChannel::refreshClipList() {
    const int suite = static_cast<int>(mSuite);
    // A channel starts with suite 3, so it has no clip list to deliver until setSuite() gives it 0
    // or 1. The test uses the channel's own suite, not the machine's as getSuiteID() does.
    if ((suite != 0 && suite != 1) || mpMachine == nullptr)
        return;
    if (CLogicalImageStoreManager* logical = mManager.getLogicalManager(mSuite))
        mpMachine->updateClipList(logical->getClipList());
}

void CImageStoreChannel::notifyAvailStatusChange(unsigned short status) {
    if (mpMachine)
        mpMachine->updateAvailStatus(status);
}

void CImageStoreChannel::notifyTransportModeChange(unsigned short mode) {
    if (mpMachine)
        mpMachine->updateTransportMode(mode);
}

void CImageStoreChannel::notifyLoadedClipNameChange(const char* name) {
    if (mpMachine)
        mpMachine->updateLoadedClipName(name ? name : "");
}

void CImageStoreChannel::notifyLoopStatusChange(bool on) {
    if (mpMachine)
        mpMachine->updateLoopStatus(on);
}

void CImageStoreChannel::notifyBounceStatusChange(bool on) {
    if (mpMachine)
        mpMachine->updateBounceStatus(on);
}

void CImageStoreChannel::notifyTimeCodeChange(CTimeCode tc) {
    if (mpMachine)
        mpMachine->updateTimeCode(tc);
}

unsigned short CImageStoreChannel::getInputID() const {
    return mpMachine ? mpMachine->getInputID() : 0;
}

SuiteIDType CImageStoreChannel::getSuiteID() const {
    return mpMachine ? mpMachine->getSuiteID() : mSuite;
}
