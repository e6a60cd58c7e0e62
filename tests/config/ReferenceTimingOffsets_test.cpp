// The reference timing offsets: microseconds to pixels for the video modes,
// the register values written to the sync generator, the clamps of each
// standard and the observers.
#include "config/ReferenceTimingOffsets.h"

#include <gtest/gtest.h>

#include "frame/api/vorquillaBoards/FiSyncGen.h"
#include "frame/api/vorquillaBoards/SyncGenServicesVorquilla.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "panellink/CPISetData.h"

namespace reference_timing_offsets_test {

namespace {

typedef CSyncGenServicesVorquilla SG;

eFrameVideoMode M(int m) {
    return static_cast<eFrameVideoMode>(m);
}

uint16_t hReg() {
    return SG::simGetReg(SG::kHOffsetReg);
}
uint16_t vReg() {
    return SG::simGetReg(SG::kVOffsetReg);
}

// The sync generator running the line rate of the mode, with the video
// reference holding that mode.
void runMode(int mode) {
    CFiSyncGen::instance();
    CVideoReference ref;
    SG().setSyncGenDefaults(CVideoReference::lineRateFromVideoMode(M(mode)));
    ref.setFrameVideoMode(M(mode));
}

class CountingObserver : public Orbelin::Interface::ObserverIF {
public:
    void update() override { ++mCount; }
    int mCount = 0;
};

CPISetData setOf(unsigned short pid, eCpl2SetType type, float v) {
    CPISetData d(static_cast<PIDType>(pid), 0, type, true);
    d.setVal(v);
    return d;
}
CPISetData setOf(unsigned short pid, eCpl2SetType type, short v) {
    CPISetData d(static_cast<PIDType>(pid), 0, type, true);
    d.setVal(v);
    return d;
}

// The frame's own pair and pixel view, as the system options build them.
struct FrameOffsets {
    CParamReferenceVerticalOffset vertical{kPIDReferenceVerticalOffset, 0, -1124, 1124};
    CParamHorizontalOffsetUsecWrapper micro{kPIDReferenceHorizontalOffset, 0.0f, -2749.0f, 2749.0f};
    CParamRefHorizontalOffsetPixel pixels{&vertical, &micro, kPIDReferenceHorizontalOffsetPixel,
                                          0,         -3000,  3000};
    void setMode(int mode) {
        micro.setFrameVideoMode(M(mode));
        pixels.setFrameVideoMode(M(mode));
    }
};

TEST(ReferenceTimingOffsets, MicroSecondsBecomePixelsAndRegistersForEachMode) {
    struct Case {
        int mode;
        float us;
        short pixels;  // after the clamp to the line
        uint16_t hReg;
    };
    // M is 857 (525), 863 (625), 1979 (720p 50), 2199 (1080i 59.94),
    // 2749 (1080sF 24), 4399 (1080p level B 59.94).
    const Case cases[] = {
        {8, 1.0f, 74, 2126},  {8, -1.0f, -74, 74},  {8, 100.0f, 2198, 2},     {8, 0.0f, 0, 0},
        {0, 1.0f, 13, 845},   {2, -2.0f, -27, 27},  {4, 1.0f, 74, 1906},      {11, 1.0f, 74, 2676},
        {19, 1.0f, 74, 4326}, {2, 2749.0f, 862, 2}, {0, -2749.0f, -856, 856},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " us " << c.us);
        runMode(c.mode);
        FrameOffsets o;
        o.setMode(c.mode);
        o.micro = c.us;
        EXPECT_EQ(o.pixels.getVal(), c.pixels);
        EXPECT_EQ(hReg(), c.hReg);
        // The microsecond value keeps what was set, clamped or not.
        EXPECT_FLOAT_EQ(o.micro.getVal(), c.us);
        // Back from pixels with the same pixel duration.
        EXPECT_NEAR(o.micro.convertHOffsetToMicroSecs(c.pixels),
                    c.pixels * CVideoReference::microSecPerPixel(M(c.mode)), 1e-4);
    }
}

TEST(ReferenceTimingOffsets, RoundingIsHalfAwayFromZero) {
    EXPECT_EQ(refoffset::toPixels(2.5f, 1.0f), 3);
    EXPECT_EQ(refoffset::toPixels(-2.5f, 1.0f), -3);
    EXPECT_EQ(refoffset::toPixels(2.4f, 1.0f), 2);
    EXPECT_EQ(refoffset::toPixels(1.0f, 0.0f), 0);
    // Far past the 16-bit range the count is held, not wrapped.
    EXPECT_EQ(refoffset::toPixels(1e9f, 0.01f), 32767);
    EXPECT_EQ(refoffset::toPixels(-1e9f, 0.01f), -32767);
}

TEST(ReferenceTimingOffsets, OneAndTwoPixelsProgramTheSameRegister) {
    EXPECT_EQ(refoffset::hRegister(1, 2199), 2198);
    EXPECT_EQ(refoffset::hRegister(2, 2199), 2198);
    EXPECT_EQ(refoffset::hRegister(-5, 2199), 5);
}

TEST(ReferenceTimingOffsets, VerticalOffsetClampsToTheStandardAndFollowsTheHorizontalSign) {
    struct Case {
        int mode;
        short set;
        bool hPositive;
        short stored;
        uint16_t reg;
    };
    const Case cases[] = {
        {2, 700, false, 624, 1}, {2, 700, true, 624, 1}, {2, -5, false, -5, 5},
        {2, -5, true, -5, 4},    {5, 1, false, 1, 749},  {5, 1000, false, 749, 1},
        {8, 0, true, 0, 1124},   {8, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " set " << c.set);
        runMode(c.mode);
        CParamReferenceVerticalOffset v(kPIDReferenceVerticalOffset, 0, -1124, 1124);
        v.setHOffsetCopy(static_cast<short>(c.hPositive ? 1 : 0));
        v = c.set;
        EXPECT_EQ(v.getVal(), c.stored);
        EXPECT_EQ(vReg(), c.reg);
    }
}

TEST(ReferenceTimingOffsets, PixelOffsetClampsToTheLineAndNeedsAMode) {
    runMode(4);
    FrameOffsets o;
    SG::simSetReg(SG::kHOffsetReg, 0x1234);
    // No mode yet: the set value is kept and nothing is written.
    CPISetData set = setOf(kPIDReferenceHorizontalOffsetPixel, kCpl2Absolute, short(-3000));
    o.pixels.setAbs(set);
    EXPECT_EQ(o.pixels.getVal(), -3000);
    EXPECT_EQ(hReg(), 0x1234);
    o.setMode(4);
    o.pixels.setAbs(set);
    EXPECT_EQ(o.pixels.getVal(), -1978);
    EXPECT_EQ(hReg(), 1978);
    // A pixel set is undone by the next reapply of the microsecond value.
    o.micro.updateOffsetValue(0.0f);
    EXPECT_EQ(o.pixels.getVal(), 0);
    EXPECT_EQ(hReg(), 0);
}

TEST(ReferenceTimingOffsets, BusOffsetKeepsWhatTheHardwareRealisesAndTellsItsObservers) {
    runMode(8);
    CParamReferenceVerticalOffset v(kPIDReferenceVerticalOffset, 0, -1124, 1124);
    CParamReferenceHorizontalOffset h(&v, kPIDReferenceHorizontalOffset, 0.0f, -2749.0f, 2749.0f);
    CountingObserver hObserver, vObserver;
    h.addObserver(&hObserver);
    v.addObserver(&vObserver);

    CPISetData abs = setOf(kPIDReferenceHorizontalOffset, kCpl2Absolute, 100.0f);
    h.setAbs(abs);
    EXPECT_EQ(hReg(), 2);
    EXPECT_NEAR(h.getVal(), 2198 * CVideoReference::microSecPerPixel(M(8)), 1e-3);
    // Positive horizontal offset: the vertical register moves one line.
    EXPECT_EQ(vReg(), 1124);
    EXPECT_EQ(hObserver.mCount, 1);

    CPISetData detent = setOf(kPIDReferenceHorizontalOffset, kCpl2Detent, 0.0f);
    h.setDetent(detent);
    EXPECT_EQ(hObserver.mCount, 1);

    CPISetData vset = setOf(kPIDReferenceVerticalOffset, kCpl2Detent, short(0));
    v.setDetent(vset);
    EXPECT_EQ(vObserver.mCount, 1);
    h.deleteObservers();
    h.setAbs(abs);
    EXPECT_EQ(hObserver.mCount, 1);
}

}  // namespace

}  // namespace reference_timing_offsets_test
