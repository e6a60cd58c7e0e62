// The timing offsets against the reference: a vertical offset in lines, a
// horizontal one in microseconds (and, for the frame's own offset, a second
// view in pixels). Each converts with the pixel duration of the video mode,
// keeps inside what the standard allows and writes the sync generator's
// offset registers. Objects of one kind share one named lock; the only
// nesting is horizontal before vertical.
#pragma once

#include <vector>

#include "api/cpi/ParamTypes.h"
#include "frame/api/vorquillaBoards/Enums_fwd.h"
#include "runtime/Observer.h"
#include "runtime/SynchronizationObject.h"

namespace refoffset {

// Microseconds to pixels with the pixel duration t, rounded half away from
// zero and held to the 16-bit range; 0 without a duration.
short toPixels(float microSecs, float t);
// The horizontal register value of a pixel offset already within the line;
// maxOffset is the samples per line less one.
unsigned short hRegister(short pixels, unsigned short maxOffset);
// The vertical register value of offset v (within +-maxLines) for the
// standard's lines per frame less one; one line later when the horizontal
// offset is positive.
unsigned short vRegister(short v, bool hPositive, short maxLines);

// The observers of an offset, told in the order they registered.
class CObserverList {
public:
    void add(Orbelin::Interface::ObserverIF* observer);
    void clear() { mObservers.clear(); }
    void notify() const;

private:
    std::vector<Orbelin::Interface::ObserverIF*> mObservers;
};

}  // namespace refoffset

// What the vertical offset and the pixel offset share: the panel sets under
// the offset's own lock, then a hook with the lock still held (given the value
// before the set) and one once it is released (given the value after).
class CLockedInt16Param : public CParamInt16 {
public:
    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;
    short setDetent(CPISetData& msg) override;
    short setToFactoryDefault(CPISetData& msg) override;
    short setToggle(CPISetData& msg) override;
    void getValue(CPISetData& msg) const override;

protected:
    CLockedInt16Param(unsigned short pid, eCPLWritability w, short d, short min, short max,
                      const char* mutexName);

    virtual void whileLocked(short) {}
    virtual void afterUnlock(short) {}
    template <class F>
    short lockedSet(F set);

    mutable CSyncMutex mMutex;

private:
    // A base set that calls another set type runs that one plainly.
    bool mSetting = false;
};

class CParamReferenceVerticalOffset : public CLockedInt16Param,
                                      public Orbelin::Interface::ObservableIF {
public:
    CParamReferenceVerticalOffset(unsigned short pid, short d, short min, short max);
    CParamReferenceVerticalOffset(unsigned short pid, eCPLWritability w, short d, short min,
                                  short max);
    ~CParamReferenceVerticalOffset() override;

    CParamReferenceVerticalOffset& operator=(short v);

    // Clamps and programs the register again.
    void updateOffsetValue(short);
    // The sign of the tied horizontal offset, then the register again.
    void setHOffsetCopy(short pixels);
    void setHOffsetCopy(float microSecs);
    bool isHOffsetPositive() const { return mHOffsetPositive; }
    // Run with the lock held.
    void testReferenceVerticalOffsetValue(short previous);

    void addObserver(Orbelin::Interface::ObserverIF* observer) override;
    void deleteObservers() override;
    void notifyObservers() override;

private:
    void whileLocked(short previous) override { testReferenceVerticalOffsetValue(previous); }
    void afterUnlock(short) override { notifyObservers(); }

    bool mHOffsetPositive;
    refoffset::CObserverList mObservers;
};

// What both horizontal offsets in microseconds share: the panel sets under
// the "HorizontalOffsetMutex" lock, and the observers, which every set but a
// detent or toggle tells.
class CHorizontalOffsetParam : public CParamFloat {
public:
    CHorizontalOffsetParam(unsigned short pid, eCPLWritability w, float d, float min, float max);

    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;
    short setDetent(CPISetData& msg) override;
    short setToFactoryDefault(CPISetData& msg) override;
    short setToggle(CPISetData& msg) override;
    void getValue(CPISetData& msg) const override;

    void addObserver(Orbelin::Interface::ObserverIF* observer) { mObservers.add(observer); }
    void deleteObservers() { mObservers.clear(); }
    void notifyObservers() { mObservers.notify(); }

protected:
    // After the base set: with the lock still held, then once it is released.
    virtual void whileLocked() {}
    virtual void afterUnlock() {}

    mutable CSyncMutex mMutex;

private:
    template <class F>
    short lockedSet(F set, bool notify);
    // A base set that calls another set type runs that one plainly.
    bool mSetting = false;
    refoffset::CObserverList mObservers;
};

// The horizontal offset of a background, keyer or aux bus: it converts with
// the mode the video reference holds now and keeps the offset the hardware
// realises.
class CParamReferenceHorizontalOffset : public CHorizontalOffsetParam {
public:
    CParamReferenceHorizontalOffset(CParamReferenceVerticalOffset* vertical, unsigned short pid,
                                    float d, float min, float max);
    CParamReferenceHorizontalOffset(CParamReferenceVerticalOffset* vertical, unsigned short pid,
                                    eCPLWritability w, float d, float min, float max);

    CParamReferenceHorizontalOffset& operator=(float v);
    void updateOffsetValue(float);
    // Run with the lock held.
    void testReferenceHorizontalOffsetValue();

private:
    void whileLocked() override { testReferenceHorizontalOffsetValue(); }

    CParamReferenceVerticalOffset* mpVertical;
};

class CParamRefHorizontalOffsetPixel;

// The frame's horizontal reference offset in microseconds, the value that is
// saved; the pixel offset follows it.
class CParamHorizontalOffsetUsecWrapper : public CHorizontalOffsetParam {
public:
    CParamHorizontalOffsetUsecWrapper(unsigned short pid, float d, float min, float max);

    void setHOffsetPixelParam(CParamRefHorizontalOffsetPixel* pixels) { mpPixels = pixels; }
    void setFrameVideoMode(eFrameVideoMode mode);
    eFrameVideoMode getFrameVideoMode() const;

    CParamHorizontalOffsetUsecWrapper& operator=(float v);
    void updateOffsetValue(float);

    // 0 while no mode is known.
    short convertHOffsetToPixels(float microSecs) const;
    float convertHOffsetToMicroSecs(short pixels) const;
    void setRefHorizontalOffsetValue();
    float updateOffsetMicroSecs(unsigned short pixels);

private:
    void afterUnlock() override { setRefHorizontalOffsetValue(); }

    eFrameVideoMode mMode;
    CParamRefHorizontalOffsetPixel* mpPixels;
};

// The frame's horizontal reference offset in pixels: a second view of the
// microsecond offset, programmed at once, not saved.
class CParamRefHorizontalOffsetPixel : public CLockedInt16Param {
public:
    CParamRefHorizontalOffsetPixel(CParamReferenceVerticalOffset* vertical,
                                   CParamHorizontalOffsetUsecWrapper* microSecs, unsigned short pid,
                                   short d, short min, short max);

    void setFrameVideoMode(eFrameVideoMode mode);

    CParamRefHorizontalOffsetPixel& operator=(short v);

    short setReferenceHOffsetPixels(short pixels) { return updateOffsetPixels(pixels); }
    // Clamps to the line and programs the register; the value applied.
    short updateOffsetPixels(short pixels);

private:
    void afterUnlock(short value) override { setReferenceHOffsetPixels(value); }

    CParamReferenceVerticalOffset* mpVertical;
    eFrameVideoMode mMode;
};
