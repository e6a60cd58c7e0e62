#include "config/ReferenceTimingOffsets.h"

#include <cmath>

#include "frame/api/vorquillaBoards/VideoReference.h"

namespace {

const char* const kVerticalMutex = "VerticalOffsetMutex";
const char* const kHorizontalMutex = "HorizontalOffsetMutex";
const char* const kPixelMutex = "HOffsetPixelMutex";

// Within +-limit.
short clampSymmetric(short v, short limit) {
    if (v > limit)
        return limit;
    if (v < -limit)
        return static_cast<short>(-limit);
    return v;
}

// The working limit of a horizontal offset: the largest offset less one.
short pixelLimit(eFrameVideoMode mode) {
    return static_cast<short>(CVideoReference::getMaxHorizOffset(mode) - 1);
}

}  // namespace

namespace refoffset {

short toPixels(float microSecs, float t) {
    if (!(t > 0.0f) || std::isnan(microSecs))
        return 0;
    float q = microSecs / t;
    q = q >= 0.0f ? q + 0.5f : q - 0.5f;
    // Held while still a float: a count past the 16-bit range would wrap.
    if (q > 32767.0f)
        return 32767;
    if (q < -32767.0f)
        return -32767;
    return static_cast<short>(q);
}

unsigned short hRegister(short pixels, unsigned short maxOffset) {
    if (pixels <= 0)
        return static_cast<unsigned short>(-pixels);
    if (pixels == 1)
        return static_cast<unsigned short>(maxOffset - 1);
    return static_cast<unsigned short>(maxOffset + 1 - pixels);
}

unsigned short vRegister(short v, bool hPositive, short maxLines) {
    int lines = v + (hPositive ? 1 : 0);
    if (lines <= 0)
        return static_cast<unsigned short>(-lines);
    if (lines > maxLines)
        lines = maxLines;
    return static_cast<unsigned short>(maxLines - lines + 1);
}

void CObserverList::add(Orbelin::Interface::ObserverIF* observer) {
    if (observer)
        mObservers.push_back(observer);
}

void CObserverList::notify() const {
    for (Orbelin::Interface::ObserverIF* o : mObservers)
        o->update();
}

}  // namespace refoffset

// ---- the locked int16 sets -------------------------------------------------

CLockedInt16Param::CLockedInt16Param(unsigned short pid, eCPLWritability w, short d, short min,
                                     short max, const char* mutexName)
    : CParamInt16(pid, w, d, min, max, ""), mMutex(false, mutexName) {}

template <class F>
short CLockedInt16Param::lockedSet(F set) {
    short result;
    short value;
    {
        // Only the thread holding the lock can find the flag set.
        CSyncLock guard(mMutex);
        if (mSetting)
            return set();
        const short previous = this->value();
        mSetting = true;
        result = set();
        mSetting = false;
        whileLocked(previous);
        value = this->value();
    }
    afterUnlock(value);
    return result;
}

short CLockedInt16Param::setAbs(CPISetData& msg) {
    return lockedSet([&] { return CParamInt16::setAbs(msg); });
}

short CLockedInt16Param::setRel(CPISetData& msg) {
    return lockedSet([&] { return CParamInt16::setRel(msg); });
}

short CLockedInt16Param::setDetent(CPISetData& msg) {
    return lockedSet([&] { return CParamInt16::setDetent(msg); });
}

short CLockedInt16Param::setToFactoryDefault(CPISetData& msg) {
    return lockedSet([&] { return CParamInt16::setToFactoryDefault(msg); });
}

short CLockedInt16Param::setToggle(CPISetData& msg) {
    return lockedSet([&] { return CParamInt16::setToggle(msg); });
}

void CLockedInt16Param::getValue(CPISetData& msg) const {
    CSyncLock guard(mMutex);
    CParamInt16::getValue(msg);
}

// ---- vertical --------------------------------------------------------------

CParamReferenceVerticalOffset::CParamReferenceVerticalOffset(unsigned short pid, short d, short min,
                                                             short max)
    : CParamReferenceVerticalOffset(pid, kCPLWritable, d, min, max) {}

CParamReferenceVerticalOffset::CParamReferenceVerticalOffset(unsigned short pid, eCPLWritability w,
                                                             short d, short min, short max)
    : CLockedInt16Param(pid, w, d, min, max, kVerticalMutex), mHOffsetPositive(false) {}

CParamReferenceVerticalOffset::~CParamReferenceVerticalOffset() {
    mObservers.clear();
}

CParamReferenceVerticalOffset& CParamReferenceVerticalOffset::operator=(short v) {
    CSyncLock guard(mMutex);
    const short previous = value();
    CParamInt16::operator=(v);
    testReferenceVerticalOffsetValue(previous);
    return *this;
}

void CParamReferenceVerticalOffset::updateOffsetValue(short) {
    CSyncLock guard(mMutex);
    testReferenceVerticalOffsetValue(value());
}

void CParamReferenceVerticalOffset::setHOffsetCopy(short pixels) {
    mHOffsetPositive = pixels > 0;
    CSyncLock guard(mMutex);
    testReferenceVerticalOffsetValue(value());
}

void CParamReferenceVerticalOffset::setHOffsetCopy(float microSecs) {
    mHOffsetPositive = microSecs > 0.0f;
    CSyncLock guard(mMutex);
    testReferenceVerticalOffsetValue(value());
}

void CParamReferenceVerticalOffset::testReferenceVerticalOffsetValue(short) {
    CVideoReference ref;
    const short lines = ref.getMaxVertOffset();
    const short v = clampSymmetric(value(), lines);
    if (v != value())
        setValWithoutConstraint(v);
    ref.setVOffset(refoffset::vRegister(v, mHOffsetPositive, lines));
}

void CParamReferenceVerticalOffset::addObserver(Orbelin::Interface::ObserverIF* observer) {
    mObservers.add(observer);
}

void CParamReferenceVerticalOffset::deleteObservers() {
    mObservers.clear();
}

void CParamReferenceVerticalOffset::notifyObservers() {
    mObservers.notify();
}

// ---- horizontal, both kinds ------------------------------------------------------

CHorizontalOffsetParam::CHorizontalOffsetParam(unsigned short pid, eCPLWritability w, float d,
                                               float min, float max)
    : CParamFloat(pid, w, d, min, max, 0.0f, ""), mMutex(false, kHorizontalMutex) {}

template <class F>
short CHorizontalOffsetParam::lockedSet(F set, bool notify) {
    short result;
    {
        CSyncLock guard(mMutex);
        if (mSetting)
            return set();
        mSetting = true;
        result = set();
        mSetting = false;
        whileLocked();
    }
    afterUnlock();
    if (notify)
        notifyObservers();
    return result;
}

short CHorizontalOffsetParam::setAbs(CPISetData& msg) {
    return lockedSet([&] { return CParamFloat::setAbs(msg); }, true);
}

short CHorizontalOffsetParam::setRel(CPISetData& msg) {
    return lockedSet([&] { return CParamFloat::setRel(msg); }, true);
}

short CHorizontalOffsetParam::setToFactoryDefault(CPISetData& msg) {
    return lockedSet([&] { return CParamFloat::setToFactoryDefault(msg); }, true);
}

short CHorizontalOffsetParam::setDetent(CPISetData& msg) {
    return lockedSet([&] { return CParamFloat::setDetent(msg); }, false);
}

short CHorizontalOffsetParam::setToggle(CPISetData& msg) {
    return lockedSet([&] { return CParamFloat::setToggle(msg); }, false);
}

void CHorizontalOffsetParam::getValue(CPISetData& msg) const {
    CSyncLock guard(mMutex);
    CParamFloat::getValue(msg);
}

// ---- horizontal of a bus ------------------------------------------------------

CParamReferenceHorizontalOffset::CParamReferenceHorizontalOffset(
    CParamReferenceVerticalOffset* vertical, unsigned short pid, float d, float min, float max)
    : CParamReferenceHorizontalOffset(vertical, pid, kCPLWritable, d, min, max) {}

CParamReferenceHorizontalOffset::CParamReferenceHorizontalOffset(
    CParamReferenceVerticalOffset* vertical, unsigned short pid, eCPLWritability w, float d,
    float min, float max)
    : CHorizontalOffsetParam(pid, w, d, min, max), mpVertical(vertical) {
    if (mpVertical)
        mpVertical->setHOffsetCopy(d);
}

CParamReferenceHorizontalOffset& CParamReferenceHorizontalOffset::operator=(float v) {
    CSyncLock guard(mMutex);
    CParamFloat::operator=(v);
    testReferenceHorizontalOffsetValue();
    return *this;
}

void CParamReferenceHorizontalOffset::updateOffsetValue(float) {
    CSyncLock guard(mMutex);
    testReferenceHorizontalOffsetValue();
}

void CParamReferenceHorizontalOffset::testReferenceHorizontalOffsetValue() {
    const eFrameVideoMode mode = CVideoReference::getFrameVideoMode();
    if (!CVideoReference::isVideoStandardValid(mode))
        return;
    const float t = CVideoReference::microSecPerPixel(mode);
    const short p = clampSymmetric(refoffset::toPixels(value(), t), pixelLimit(mode));
    CVideoReference().setHOffset(refoffset::hRegister(p, CVideoReference::getMaxHorizOffset(mode)));
    // The value the hardware realises.
    setValWithoutConstraint(static_cast<float>(p) * t);
    if (mpVertical)
        mpVertical->setHOffsetCopy(value());
}

// ---- the frame's horizontal offset in microseconds -------------------------------

CParamHorizontalOffsetUsecWrapper::CParamHorizontalOffsetUsecWrapper(unsigned short pid, float d,
                                                                     float min, float max)
    : CHorizontalOffsetParam(pid, kCPLWritable, d, min, max),
      mMode(kVideoModeUndefined),
      mpPixels(nullptr) {}

void CParamHorizontalOffsetUsecWrapper::setFrameVideoMode(eFrameVideoMode mode) {
    CSyncLock guard(mMutex);
    mMode = mode;
}

eFrameVideoMode CParamHorizontalOffsetUsecWrapper::getFrameVideoMode() const {
    CSyncLock guard(mMutex);
    return mMode;
}

CParamHorizontalOffsetUsecWrapper& CParamHorizontalOffsetUsecWrapper::operator=(float v) {
    {
        CSyncLock guard(mMutex);
        CParamFloat::operator=(v);
    }
    setRefHorizontalOffsetValue();
    return *this;
}

void CParamHorizontalOffsetUsecWrapper::updateOffsetValue(float) {
    setRefHorizontalOffsetValue();
}

short CParamHorizontalOffsetUsecWrapper::convertHOffsetToPixels(float microSecs) const {
    const eFrameVideoMode mode = getFrameVideoMode();
    if (!CVideoReference::isVideoStandardValid(mode))
        return 0;
    return refoffset::toPixels(microSecs, CVideoReference::microSecPerPixel(mode));
}

float CParamHorizontalOffsetUsecWrapper::convertHOffsetToMicroSecs(short pixels) const {
    const eFrameVideoMode mode = getFrameVideoMode();
    if (!CVideoReference::isVideoStandardValid(mode))
        return 0.0f;
    return static_cast<float>(pixels) * CVideoReference::microSecPerPixel(mode);
}

void CParamHorizontalOffsetUsecWrapper::setRefHorizontalOffsetValue() {
    float microSecs;
    {
        CSyncLock guard(mMutex);
        microSecs = value();
    }
    if (mpPixels)
        mpPixels->updateOffsetPixels(convertHOffsetToPixels(microSecs));
}

float CParamHorizontalOffsetUsecWrapper::updateOffsetMicroSecs(unsigned short pixels) {
    CSyncLock guard(mMutex);
    setValWithoutConstraint(convertHOffsetToMicroSecs(static_cast<short>(pixels)));
    return value();
}

// ---- the frame's horizontal offset in pixels --------------------------------------

CParamRefHorizontalOffsetPixel::CParamRefHorizontalOffsetPixel(
    CParamReferenceVerticalOffset* vertical, CParamHorizontalOffsetUsecWrapper* microSecs,
    unsigned short pid, short d, short min, short max)
    : CLockedInt16Param(pid, kCPLWritable, d, min, max, kPixelMutex),
      mpVertical(vertical),
      mMode(kVideoModeUndefined) {
    if (microSecs)
        microSecs->setHOffsetPixelParam(this);
    if (mpVertical)
        mpVertical->setHOffsetCopy(static_cast<short>(value()));
}

void CParamRefHorizontalOffsetPixel::setFrameVideoMode(eFrameVideoMode mode) {
    CSyncLock guard(mMutex);
    mMode = mode;
}

CParamRefHorizontalOffsetPixel& CParamRefHorizontalOffsetPixel::operator=(short v) {
    lockedSet([&] {
        CParamInt16::operator=(v);
        return static_cast<short>(kCPLSetSuccess);
    });
    return *this;
}

short CParamRefHorizontalOffsetPixel::updateOffsetPixels(short pixels) {
    eFrameVideoMode mode;
    short current;
    {
        CSyncLock guard(mMutex);
        mode = mMode;
        current = value();
    }
    if (!CVideoReference::isVideoStandardValid(mode)) {
        if (mpVertical)
            mpVertical->setHOffsetCopy(current);
        return current;
    }
    const short p = clampSymmetric(pixels, pixelLimit(mode));
    CVideoReference().setHOffset(refoffset::hRegister(p, CVideoReference::getMaxHorizOffset(mode)));
    {
        CSyncLock guard(mMutex);
        setValWithoutConstraint(p);
    }
    if (mpVertical)
        mpVertical->setHOffsetCopy(p);
    return p;
}
