// The borderline services of one keyer. Its hardware has no register
// image yet: it keeps what the calculation last gave it (mattes as their
// components, fill sources, geometry and opacity) and writes nothing.
#pragma once

#include "frame/api/vorquillaHAL/Matte.h"
#include "ids/PhysicalMEId.h"

class CBorderlineServices {
public:
    enum eBLineMode : int {
        kBLineOff = 0,
        kBLineBorderline = 1,
        kBLineShadow = 2,
        kBLineExtrude = 3,
        kBLineOutline = 4,
    };
    // A matte as given: its hue, saturation and luminance.
    struct MatteValues {
        float hue = 0.0f, saturation = 0.0f, luminance = 0.0f;
    };

    CBorderlineServices(ePhysicalMEId me, unsigned short keyer) : mME(me), mKeyer(keyer) {}

    void setBorderlineMatte1(const CMatte* matte) { keep(mMatte[0], matte); }
    void setBorderlineMatte2(const CMatte* matte) { keep(mMatte[1], matte); }
    void setBorderlineFill1Source(int source) { mFillSource[0] = source; }
    void setBorderlineFill2Source(int source) { mFillSource[1] = source; }
    void setBorderlineOff() { setBorderline(0.0f, 0.0f, kBLineOff); }
    void setBorderline(float x, float y, eBLineMode mode) {
        mX = x;
        mY = y;
        mMode = mode;
    }
    void setBorderlineOpacity(float opacity) { mOpacity = opacity; }

    ePhysicalMEId getME() const { return mME; }
    unsigned short getKeyer() const { return mKeyer; }
    const MatteValues& matte(int n) const { return mMatte[n == 1 ? 1 : 0]; }
    int fillSource(int n) const { return mFillSource[n == 1 ? 1 : 0]; }
    float x() const { return mX; }
    float y() const { return mY; }
    eBLineMode mode() const { return mMode; }
    float opacity() const { return mOpacity; }

private:
    static void keep(MatteValues& v, const CMatte* matte) {
        v = matte ? MatteValues{matte->getHue(), matte->getSaturation(), matte->getLuminance()}
                  : MatteValues{};
    }

    ePhysicalMEId mME;
    unsigned short mKeyer;
    MatteValues mMatte[2];
    int mFillSource[2] = {};
    float mX = 0.0f, mY = 0.0f;
    eBLineMode mMode = kBLineOff;
    float mOpacity = 0.0f;
};
