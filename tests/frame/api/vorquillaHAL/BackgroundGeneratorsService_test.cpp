/*
 * Checks the words the background generator service writes into two kinds of register image: one
 * shared by both generators for mattes and wash, and one per generator for test signals. The
 * fixture selects a line standard and fills the images with a marker, so a test can tell written
 * words from untouched ones. The static conversions are also checked alone, against tables. The
 * last test runs the whole path: fake resources supply readings, CHalCalc performs a field pass,
 * and the results are read back from the images.
 */
#include "frame/api/vorquillaHAL/BackgroundGeneratorsService.h"

#include <gtest/gtest.h>

#include <cstring>

#include "frame/api/vorquillaBoards/FiSyncGen.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "frame/api/vorquillaHAL/HalBkgdGenIF.h"
#include "frame/api/vorquillaHAL/HalCalc.h"
#include "frame/api/vorquillaHAL/Matte.h"

namespace bkgd_gens_service_test {

namespace {

using Svc = CBackgroundGeneratorsService;

void makeImagesOnce() {
    // The static local runs the lambda once per process, however many suites ask for it. The
    // capture swallows what createImage() prints.
    static const bool made = [] {
        testing::internal::CaptureStdout();
        CFiSyncGen::createImage();
        testing::internal::GetCapturedStdout();
        return true;
    }();
    (void)made;
}

// setVideoMode() is static, so the chosen standard is shared by all service objects and outlasts a
// test. That is why SetUp() selects 1080 again each time.
void standard(eRefType ref, int mode = 8) {
    VidSyncStatus_tag s{};
    s.refType = ref;
    s.scanType = 1;
    s.frameVideoMode = static_cast<eFrameVideoMode>(mode);
    Svc::setVideoMode(s);
}

// Afterwards 0xEEEE in a word means "not written". On a null base the assertion leaves this helper
// before memset() is reached.
void clear(const CImageWords& image) {
    ASSERT_NE(image.base, nullptr);
    std::memset(image.base, 0xEE, image.size);
}

class BkgdGensService : public testing::Test {
protected:
    static void SetUpTestSuite() { makeImagesOnce(); }
    void SetUp() override {
        standard(kRefType1080);
        clear(mSvc.bkgdGenImage());
        clear(mSvc.testGenImage(0));
        clear(mSvc.testGenImage(1));
    }
    // Offsets are in bytes within one generator's block; generator 1's block begins kGen1Base
    // bytes into the shared image.
    uint16_t gen(int g, unsigned at) const {
        return mSvc.bkgdGenImage().get16((g == 1 ? Svc::kGen1Base : 0) + at);
    }
    Svc mSvc;
};

TEST_F(BkgdGensService, OpensTheSyncGeneratorImages) {
    EXPECT_EQ(mSvc.bkgdGenImage().size, 96u);
    // 22 bytes are the 11 words of one test signal record.
    EXPECT_EQ(mSvc.testGenImage(0).size, 22u);
    EXPECT_EQ(mSvc.testGenImage(1).size, 22u);
    EXPECT_NE(mSvc.testGenImage(0).base, mSvc.testGenImage(1).base);
}

// A matte's three words lie 2 bytes apart: Y, Cb, Cr. With black, Y is 64 and both colour
// differences are 512, the zero points of 10-bit video, which shows that the offsets are included.
TEST_F(BkgdGensService, MattesWithOffsetsForGeneratorsZeroAndOneOnly) {
    CBt709Matte red(kMatteLimitUnlim, 0.0f, 1.0f, 0.5f);
    CBt709Matte black(kMatteLimitUnlim, 0.0f, 0.0f, 0.0f);
    unsigned short y = 0, cb = 0, cr = 0;
    ASSERT_TRUE(red.getMatteComponents(y, cb, cr));
    mSvc.setMattes(static_cast<BkgdGenIDType>(1), &red, &black);
    EXPECT_EQ(gen(1, Svc::kMatte1), y);
    EXPECT_EQ(gen(1, Svc::kMatte1 + 2), cb);
    EXPECT_EQ(gen(1, Svc::kMatte1 + 4), cr);
    EXPECT_EQ(gen(1, Svc::kMatte2), 64);  // black with its offsets
    EXPECT_EQ(gen(1, Svc::kMatte2 + 2), 512);
    EXPECT_EQ(gen(1, Svc::kMatte2 + 4), 512);
    EXPECT_EQ(gen(0, Svc::kMatte1), 0xEEEE);

    // The whole image is compared, so an id of 2 or -1 must not reach either block. The wash
    // setter behaves differently: there, id 2 lands in generator 0's block.
    const std::vector<uint8_t> before(mSvc.bkgdGenImage().base, mSvc.bkgdGenImage().base + 96);
    mSvc.setMattes(static_cast<BkgdGenIDType>(2), &red, &red);
    mSvc.setMattes(static_cast<BkgdGenIDType>(-1), &red, &red);
    EXPECT_EQ(0, std::memcmp(before.data(), mSvc.bkgdGenImage().base, 96));
}

TEST_F(BkgdGensService, WashWords) {
    Svc::WashControlsType w;
    w.clip = 1.0f;
    w.gain = 0.5f;
    w.rotation = 90.0f;
    w.mixRatio = 0.2f;
    // 179 does not fit a signed byte and becomes 179 - 256 = -77, which is 0xFFB3 when extended to
    // 16 bits.
    w.textureSource = 179;  // a signed byte
    w.hStretch = 6;
    w.vMode = 3;
    w.lengthA = 5;
    w.filterMode = 1;
    mSvc.setBkgdGenWash(static_cast<BkgdGenIDType>(1), w);
    // Clip words run from -16384 for 0.0 to 16384 for 1.0, so the 0.75 used in the pass test gives
    // 8192.
    EXPECT_EQ(gen(1, Svc::kWashClip), 16384);
    EXPECT_EQ(gen(1, Svc::kWashGain), 0x5400);
    EXPECT_EQ(gen(1, Svc::kWashCos), 0);
    EXPECT_EQ(gen(1, Svc::kWashSin), static_cast<uint16_t>(-16383));
    EXPECT_EQ(gen(1, Svc::kTextureSource), 0xFFB3);
    EXPECT_EQ(gen(1, Svc::kTextureHStretch), 6);
    EXPECT_EQ(gen(1, Svc::kTextureVMode), 3);
    EXPECT_EQ(gen(1, Svc::kTextureLengthA), 5);
    EXPECT_EQ(gen(1, Svc::kTextureFilterMode), 1);
    EXPECT_EQ(gen(1, Svc::kTextureMix), 25);
    // The start and increment words are not among the controls; they follow from the 1080 standard
    // set in SetUp().
    EXPECT_EQ(gen(1, Svc::kWashXStart), static_cast<uint16_t>(-15360));
    EXPECT_EQ(gen(1, Svc::kWashYIncr), static_cast<uint16_t>(-16));
    EXPECT_EQ(gen(0, Svc::kWashClip), 0xEEEE);

    // Any generator other than 1 writes generator 0's block.
    Svc::WashControlsType zero;
    mSvc.setBkgdGenWash(static_cast<BkgdGenIDType>(2), zero);
    EXPECT_EQ(gen(0, Svc::kWashClip), static_cast<uint16_t>(-16384));
    EXPECT_EQ(gen(0, Svc::kWashCos), 16384);
    EXPECT_EQ(gen(0, Svc::kWashSin), 0);
    EXPECT_EQ(gen(0, Svc::kWashGain), 0xA400);  // gain 0: a = 1
}

// The top four bits are an exponent that grows as the gain falls: 0 for 1.0, 5 for 0.5, 10 for
// 0.0. The rest is a mantissa starting at 0x400. -0.55 sits at 15.5, giving exponent 15 and a
// mantissa halfway up, 0xF600. Beyond the range the word stays at an end value, 0xF7FF for weak
// gains and 0x0400 for strong ones, so a neighbouring gain never jumps to the opposite extreme.
TEST_F(BkgdGensService, WashGainExponentIsHeldToFourBits) {
    struct Case {
        float gain;
        uint16_t word;
    } const cases[] = {
        {1.0f, 0x0400},   {0.5f, 0x5400},  {0.0f, 0xA400},
        {-0.55f, 0xF600}, {-0.6f, 0xF7FF},  // exponent 16 would wrap
        {-1.0f, 0xF7FF},  {2.0f, 0x0400},   // exponent -10 would set every high bit
        {1.05f, 0x0400},                    // a little above 1 would take a stray mantissa
    };
    for (const Case& c : cases)
        EXPECT_EQ(Svc::washGainWord(c.gain), c.word) << c.gain;
}

// Start and increment belong together and must change together. For 1080, -15360 + 960 * 16 = 0,
// so the ramp crosses zero in the middle of a 1920-sample line; for 720, 640 * 24 gives the same
// 15360. An unknown standard gets the 720 values.
TEST_F(BkgdGensService, WashConstantsByLineStandard) {
    struct Case {
        eRefType ref;
        short xInit, xIncr, yInit, yIncr;
    } const cases[] = {
        {kRefType525, -15120, 42, 8540, -35},     {kRefType625, -15120, 42, 8640, -30},
        {kRefType1080, -15360, 16, 8640, -16},    {kRefType720, -15360, 24, 8640, -24},
        {kRefTypeUnknown, -15360, 24, 8640, -24},
    };
    for (const Case& c : cases) {
        standard(c.ref);
        short xi = 0, xn = 0, yi = 0, yn = 0;
        Svc::setXYIncrementValues(&xi, &xn, &yi, &yn);
        EXPECT_EQ(xi, c.xInit) << c.ref;
        EXPECT_EQ(xn, c.xIncr) << c.ref;
        EXPECT_EQ(yi, c.yInit) << c.ref;
        EXPECT_EQ(yn, c.yIncr) << c.ref;
    }
}

TEST_F(BkgdGensService, TestSignalRecords) {
    using R = std::vector<uint16_t>;
    // Each row is a complete record, so a change to one table entry shows up as a whole-vector
    // mismatch. The 1080 rows cover modes 16, 19 and 8 because the mode, and not just the
    // standard, takes part in the choice. Signal 14 yields the same record as signal 0.
    struct Case {
        eRefType ref;
        int mode;
        int signal;
        R words;
    } const cases[] = {
        {kRefType525, 0, 0, {1, 0, 0x148, 0x170, 0x170, 0, 1, 2, 2, 0, 0x107}},
        {kRefType625, 1, 7, {1, 0, 0x120, 0x120, 0x120, 10, 11, 11, 11, 0, 0x139}},
        {kRefType625, 1, 9, {1, 0, 0, 0, 0, 3, 3, 3, 3, 0, 0x139}},
        {kRefType1080, 16, 8, {0, 0, 0x276, 0x2D0, 0x32A, 0, 1, 2, 3, 0, 0}},          // p A
        {kRefType1080, 19, 0, {0, 0, 0x2D3, 0x32A, 0x32A, 12, 13, 14, 14, 0, 0x233}},  // p B
        {kRefType1080, 8, 9, {0, 0, 0, 0, 0, 15, 15, 15, 15, 0, 0x233}},               // i
        {kRefType720, 5, 8, {0, 0, 0x1A4, 0x1E0, 0x21C, 0, 1, 2, 3, 0, 0}},
        {kRefType720, 5, 3, {0, 0, 0, 0, 0, 6, 6, 6, 6, 0, 0}},
        {kRefType720, 5, 14, {0, 0, 0x1E2, 0x21C, 0x21C, 12, 13, 14, 14, 0, 0}},  // as 0
    };
    for (const Case& c : cases) {
        const uint16_t* r = Svc::testSignalRecord(c.ref, c.mode, c.signal);
        EXPECT_EQ(R(r, r + Svc::kTestSignalWords), c.words) << c.ref << " " << c.signal;
    }
}

TEST_F(BkgdGensService, TestPatternGoesToTheSelectedGenerators) {
    auto record = [&](int g) {
        std::vector<uint16_t> w;
        // get16() takes a byte offset, hence 2 * i for word i.
        for (unsigned i = 0; i < Svc::kTestSignalWords; ++i)
            w.push_back(mSvc.testGenImage(g).get16(2 * i));
        return w;
    };
    const uint16_t* r2 = Svc::testSignalRecord(kRefType1080, 8, 2);
    const uint16_t* r4 = Svc::testSignalRecord(kRefType1080, 8, 4);
    const std::vector<uint16_t> two(r2, r2 + 11), four(r4, r4 + 11);
    // The second argument is 5 here and 0 below, yet signal 2 must give the same record both
    // times.
    mSvc.setTestPattern(2, 5, Svc::kTestGen2);
    EXPECT_EQ(record(1), two);
    EXPECT_EQ(record(0)[0], 0xEEEE);
    // Writing generator 0 must leave the record just written to generator 1 as it was.
    mSvc.setTestPattern(4, 0, Svc::kTestGen1);
    EXPECT_EQ(record(0), four);
    EXPECT_EQ(record(1), two);
    mSvc.setTestPattern(2, 0, 7);  // any other select: both
    EXPECT_EQ(record(0), two);
    EXPECT_EQ(record(1), two);
}

// The pass's generator steps, over fake resources.
struct GenOptions : CHalSystemOptionsIF {
    unsigned short hcGetVideoSettingsAspectRatioVal() const override { return 1; }
    short hcGetMatteGenLimitVal() const override { return kMatteLimitUnlim; }
    bool hcGetVideoSettingsAncDataOnVal() const override { return false; }
    // The upper halves differ between the generators and the lower is the same for both, so the
    // records checked later show that each generator got its own upper signal.
    void hcGetTestSignalHalves(int g, int& upper, int& lower) const override {
        upper = g == 0 ? 3 : 9;
        lower = 11;
    }
};

struct GenResources : CHalCalcResourcesIF {
    GenOptions options;
    bool acquired[2] = {false, true};
    HalBkgdGenReading reading;
    CHalSystemOptionsIF* getSystemOptions() override { return &options; }
    // Returns false without touching r when the generator is not acquired. Otherwise it copies the
    // current reading, so a test can alter reading between passes.
    bool readBkgdGen(int g, HalBkgdGenReading& r) override {
        if (!acquired[g])
            return false;
        r = reading;
        return true;
    }
};

TEST_F(BkgdGensService, APassWritesTheAcquiredGeneratorsAndBothTestSignals) {
    auto* res = new GenResources();
    res->reading.hue[0] = 120.0f;
    res->reading.saturation[0] = 0.5f;
    res->reading.brightness[0] = 0.5f;
    res->reading.hue[1] = 240.0f;
    res->reading.saturation[1] = 1.0f;
    res->reading.brightness[1] = 0.25f;
    res->reading.washOn = false;
    res->reading.washClip = 0.75f;
    res->reading.washGain = 0.5f;
    res->reading.rotationOn = false;
    res->reading.rotationAngle = 0.25f;
    res->reading.textureOn = false;
    res->reading.textureSource = 179;
    res->reading.mixRatio = 0.5f;
    testing::internal::CaptureStdout();
    // CHalCalc takes ownership of the resources; the raw pointer res stays usable only while calc
    // lives.
    CHalCalc calc(std::unique_ptr<CHalCalcResourcesIF>(res), nullptr);
    const CBackgroundGeneratorsService& svc = *calc.bkgdGens();
    // Filled after calc is built, so that any 0xEEEE found later says something about the pass and
    // not about construction.
    clear(svc.bkgdGenImage());
    clear(svc.testGenImage(0));
    clear(svc.testGenImage(1));
    calc.halCalcEveryField();

    // Generator 0 is not acquired: its block keeps what it had.
    EXPECT_EQ(svc.bkgdGenImage().get16(Svc::kMatte1), 0xEEEE);
    EXPECT_EQ(svc.bkgdGenImage().get16(Svc::kWashGain), 0xEEEE);
    auto g1 = [&](unsigned at) { return svc.bkgdGenImage().get16(Svc::kGen1Base + at); };
    CBt709Matte base(kMatteLimitUnlim, 120.0f, 0.5f, 0.5f);
    unsigned short y = 0, cb = 0, cr = 0;
    ASSERT_TRUE(base.getMatteComponents(y, cb, cr));
    // Wash off: the second matte is the first.
    for (unsigned at : {Svc::kMatte1, Svc::kMatte2}) {
        EXPECT_EQ(g1(at), y);
        EXPECT_EQ(g1(at + 2), cb);
        EXPECT_EQ(g1(at + 4), cr);
    }
    EXPECT_EQ(g1(Svc::kWashClip), 8192);
    EXPECT_EQ(g1(Svc::kWashGain), 0x5400);
    // Rotation and texture off send zeros.
    EXPECT_EQ(g1(Svc::kWashCos), 16384);
    EXPECT_EQ(g1(Svc::kWashSin), 0);
    EXPECT_EQ(g1(Svc::kTextureSource), 0);
    EXPECT_EQ(g1(Svc::kTextureMix), 0);
    // Each generator's upper half of its own test signal.
    EXPECT_EQ(svc.testGenImage(0).get16(2 * 5), 6);   // signal 3
    EXPECT_EQ(svc.testGenImage(1).get16(2 * 5), 15);  // signal 9, high definition

    // Only the switches change. The second matte, the angle and the texture source were in the
    // reading all along, so the new words show that the first pass held them back.
    res->reading.washOn = true;
    res->reading.rotationOn = true;
    res->reading.textureOn = true;
    calc.halCalcEveryField();
    testing::internal::GetCapturedStdout();
    CBt709Matte wash(kMatteLimitUnlim, 240.0f, 1.0f, 0.25f);
    ASSERT_TRUE(wash.getMatteComponents(y, cb, cr));
    EXPECT_EQ(g1(Svc::kMatte2), y);
    EXPECT_EQ(g1(Svc::kMatte2 + 2), cb);
    EXPECT_EQ(g1(Svc::kMatte2 + 4), cr);
    EXPECT_EQ(g1(Svc::kWashCos), 0);  // a quarter turn: 90 degrees
    EXPECT_EQ(g1(Svc::kWashSin), static_cast<uint16_t>(-16383));
    EXPECT_EQ(g1(Svc::kTextureSource), 0xFFB3);
    EXPECT_EQ(g1(Svc::kTextureMix), 64);
}

}  // namespace

}  // namespace bkgd_gens_service_test
