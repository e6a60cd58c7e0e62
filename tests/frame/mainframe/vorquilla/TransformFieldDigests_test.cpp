// Same output, proven, for the transform engines: keyers and backgrounds of
// both suites' first M/Es take TE channels, and every field a script moves
// their transforms (locate, size, crop), lights, shadow, defocus, glow and
// outside border through the suites' routers. A 64-bit FNV-1a of every
// register image (the TE packets live in the M/Es' dual-port RAM images)
// is kept per field in tests/data/frame/transform_field_digests.txt; the
// first field that differs fails the test and names the image.
//
// The script runs on the field-rate thread between two fields from a fixed
// field of the frame's own count, so each set lands on the same field every
// run. VFRAME_WRITE_FIELD_DIGESTS=1 writes the file from this run instead.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "InProcessFrame.h"
#include "OwnNetwork.h"
#include "RegisterDigest.h"
#include "core/CPLSuiteRouter.h"
#include "frame/api/HardwareSupport/FPGA_IOServices.h"
#include "frame/mainframe/vorquilla/FrameStartUp.h"
#include "frame/mainframe/vorquilla/vframe.h"
#include "ids/DeviceID.h"
#include "ids/PIDType.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "runtime/FieldTimer.h"
#include "runtime/Fieldinterrupt.h"
#include "system/ResourceAcquisitions.h"
#include "system/SysResourceMgr.h"

namespace transform_field_digests_test {

namespace {

constexpr int kFields = 48;
constexpr unsigned long kStartField = 80;
const char* const kDigestFile = VFRAME_TEST_DATA_DIR "/frame/transform_field_digests.txt";

// Transform, keyer and resource PIDs and events the script uses.
constexpr unsigned short kLocateXTarget = 5503;
constexpr unsigned short kLocateYTarget = 5504;
constexpr unsigned short kRotateZSource = 5523;
constexpr unsigned short kSize = 5551;
constexpr unsigned short kCropOn = 5611;
constexpr unsigned short kCropLeftPos = 5621;
constexpr unsigned short kShadowOn = 6220;
constexpr unsigned short kShadowOpacity = 6221;
constexpr unsigned short kGlowMode = 6650;
constexpr unsigned short kGlowWidth = 6651;
constexpr unsigned short kDefocusVideoMode = 6660;
constexpr unsigned short kDefocusVideoAmount = 6661;
constexpr unsigned short kBorderMode = 6456;
constexpr unsigned short kBorderWidthLeft = 6457;
constexpr unsigned short kBorderHue = 6466;
constexpr unsigned short kLightShadIntensity = 6699;
constexpr unsigned short kLightType = 6690;
constexpr unsigned short kSplitsMode = 6390;
constexpr unsigned short kSplitsAllSeparation = 6392;
constexpr unsigned short kWarpMode = 6271;
constexpr unsigned short kKeyerMode = 4020;
constexpr unsigned short kInternalEfxSendOn = 4202;
constexpr unsigned short kEventCut = 68;

constexpr eLogicalMEId kMEs[] = {kLogicalME1, kLogicalME2};

struct Digest {
    std::string image;
    uint64_t value;
};
typedef std::vector<Digest> FieldDigests;

// The wipe generators' images move every field from a point of start-up
// that follows its timing: left out.
bool followsStartUpTiming(const std::string& name) {
    return name.find("MxrWipe") != std::string::npos || name.find("VPwipe") != std::string::npos;
}

void digestImage(const CFPGA_IOServices::FPGAImageType& image, void* context) {
    if (followsStartUpTiming(image.name))
        return;
    auto* out = static_cast<FieldDigests*>(context);
    out->push_back({image.name, registerDigest(reinterpret_cast<const uint8_t*>(image.memory),
                                               image.memory ? image.allocatedSize : 0)});
}

unsigned long keyerDid(eLogicalMEId me, int k) {
    return CDeviceID(me, static_cast<KeyerIDType>(k), static_cast<eEMemLevel>(0)).getID();
}
unsigned long bkgdDid(eLogicalMEId me, int b) {
    return CDeviceID(me, static_cast<BkgdIDType>(b), static_cast<eEMemLevel>(0)).getID();
}
unsigned long transformDid(eLogicalMEId me, int channel) {
    return CDeviceID(me, static_cast<TEChannelIDType>(channel), static_cast<eEMemLevel>(0)).getID();
}
unsigned long lightDid(unsigned long owner, int light) {
    return CDeviceID(CDeviceID(owner), static_cast<TELightIDType>(light)).getID();
}
template <typename T>
void set(CCPLSuiteRouter& router, SuiteIDType suite, unsigned short pid, unsigned long did, T v,
         eCPLDataType type) {
    CPISetData data(static_cast<PIDType>(pid), did, kCpl2Absolute, true);
    data.setVal(v);
    data.setValueType(type);
    router.setParamValue(data, true, suite, kSurfaceA);
}

void event(CCPLSuiteRouter& router, SuiteIDType suite, unsigned short eid, unsigned long did) {
    CpiEventData e(eid, did);
    router.sendEvent(e, true, suite, kSurfaceA);
}

// What the script does at field n (0 is its first field).
void runField(long n) {
    CSysResourceMgr* mgr = CSysResourceMgr::mpSysRscMgr;
    if (!mgr)
        return;
    for (SuiteIDType suite : {kSuite1, kSuite2}) {
        CCPLSuiteRouter* router = mgr->getSuiteRouter(suite);
        if (!router)
            continue;
        // The suite's internal DPM share, as a panel's pool-size event
        // sets it, here on the field thread so it lands on this field.
        if (n == 0)
            mgr->getAcquisitions().setTEPoolSize(suite, 4);
        for (eLogicalMEId me : kMEs) {
            const unsigned long k1 = keyerDid(me, 0);
            const unsigned long k2 = keyerDid(me, 1);
            const unsigned long bg = bkgdDid(me, 0);
            if (n == 0) {
                for (unsigned long k : {k1, k2}) {
                    event(*router, suite, kEventCut, k);
                    set(*router, suite, kKeyerMode, k, static_cast<short>(1), kCplState);
                    set(*router, suite, kInternalEfxSendOn, k, true, kCplBool);
                }
            }
            const float t = static_cast<float>(n);
            // Moves every field: the keyers' and the background's geometry.
            set(*router, suite, kLocateXTarget, k1, 0.25f * t, kCplFloat);
            set(*router, suite, kLocateYTarget, k2, -0.125f * t, kCplFloat);
            set(*router, suite, kRotateZSource, k1, 0.01f * t, kCplFloat);
            set(*router, suite, kSize, k2, 1.0f - 0.01f * t, kCplFloat);
            set(*router, suite, kLocateXTarget, bg, 0.1f * t, kCplFloat);
            // Now and then: crop, lights, shadow, defocus, glow, splits,
            // warps and the outside border, then long stretches of nothing.
            switch (n % 16) {
                case 2:
                    set(*router, suite, kCropOn, k1, true, kCplBool);
                    set(*router, suite, kCropLeftPos, k1, -2.0f - 0.01f * t, kCplScreenUnit);
                    break;
                case 4:
                    set(*router, suite, kLightType, lightDid(k1, 0),
                        static_cast<short>((n / 16) % 3), kCplState);
                    set(*router, suite, kLightShadIntensity, k1, 0.5f + 0.01f * t, kCplPercent);
                    break;
                case 6:
                    set(*router, suite, kShadowOn, k2, (n / 16) % 2 == 0, kCplBool);
                    set(*router, suite, kShadowOpacity, k2, 0.25f + 0.005f * t, kCplPercent);
                    break;
                case 8:
                    set(*router, suite, kDefocusVideoMode, k1, static_cast<short>((n / 16) % 4),
                        kCplState);
                    set(*router, suite, kDefocusVideoAmount, k1, 0.5f, kCplPercent);
                    set(*router, suite, kGlowMode, k2, static_cast<short>(1 + (n / 16) % 3),
                        kCplState);
                    set(*router, suite, kGlowWidth, k2, 0.1f + 0.005f * t, kCplPercent);
                    break;
                case 10:
                    set(*router, suite, kBorderMode, transformDid(me, 0),
                        static_cast<short>(1 + (n / 16) % 2), kCplState);
                    set(*router, suite, kBorderWidthLeft, transformDid(me, 0), 0.5f + 0.01f * t,
                        kCplScreenUnit);
                    set(*router, suite, kBorderHue, transformDid(me, 1), 10.0f * t, kCplDegree);
                    break;
                case 12:
                    set(*router, suite, kSplitsMode, k2, (n / 16) % 2 == 0, kCplBool);
                    set(*router, suite, kSplitsAllSeparation, k2, 0.5f, kCplScreenUnit);
                    set(*router, suite, kWarpMode, k1, static_cast<short>((n / 16) % 6), kCplState);
                    break;
                default:
                    break;
            }
        }
    }
}

class DigestRecorder {
public:
    DigestRecorder() { mTimer.start(1, true, &DigestRecorder::tick, this, nullptr); }
    ~DigestRecorder() { mTimer.cancel(); }

    bool waitField(size_t n) {
        std::unique_lock<std::mutex> lk(mLock);
        return mCame.wait_for(lk, std::chrono::seconds(30), [&] { return mFields.size() > n; });
    }
    std::vector<FieldDigests> fields() {
        std::lock_guard<std::mutex> lk(mLock);
        return mFields;
    }

private:
    static void tick(void* self, void*) {
        auto* r = static_cast<DigestRecorder*>(self);
        if (!r->mStarted) {
            if (!isScriptStartField(CFieldInterrupt::getFieldCount(), kStartField))
                return;
            r->mStarted = true;
            runField(0);
            return;
        }
        FieldDigests field;
        CFPGA_IOServices::forEachImage(&digestImage, &field);
        size_t n;
        {
            std::lock_guard<std::mutex> lk(r->mLock);
            r->mFields.push_back(std::move(field));
            n = r->mFields.size();
        }
        runField(static_cast<long>(n));
        r->mCame.notify_all();
    }

    CFieldTimer mTimer;
    std::mutex mLock;
    std::condition_variable mCame;
    std::vector<FieldDigests> mFields;
    bool mStarted = false;  // touched by the field thread only
};

std::string render(const std::vector<FieldDigests>& fields) {
    std::ostringstream out;
    for (size_t f = 0; f < fields.size(); ++f)
        for (const Digest& d : fields[f]) {
            char hex[17];
            std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(d.value));
            out << f << ' ' << d.image << ' ' << hex << '\n';
        }
    return out.str();
}

bool readKept(std::vector<FieldDigests>& fields) {
    std::ifstream in(kDigestFile);
    if (!in)
        return false;
    size_t f;
    std::string image, hex;
    while (in >> f >> image >> hex) {
        if (fields.size() <= f)
            fields.resize(f + 1);
        fields[f].push_back({image, std::strtoull(hex.c_str(), nullptr, 16)});
    }
    return true;
}

// The frame runs in a child process of its own (inChildProcess), stopped
// before the child leaves.
void recordAndCompare() {
    testnet::ownNetwork();
    makeMissingFpgaFiles();
    CSysResourceMgr::setPanelPorts(0, 0);
    readSimVideoModeSettings();
    inprocessframe::StopAtEnd stop;
    CVirtualFrame* frame = CVirtualFrame::create();
    inprocessframe::startedFrame() = frame;
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->startControlProc());
    frame->startTheApplication(false);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    while (!frame->isFullyOperational() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(frame->isFullyOperational());

    DigestRecorder recorder;
    ASSERT_TRUE(recorder.waitField(kFields - 1));
    std::vector<FieldDigests> seen = recorder.fields();
    ASSERT_GE(seen.size(), static_cast<size_t>(kFields));
    seen.resize(kFields);

    if (std::getenv("VFRAME_WRITE_FIELD_DIGESTS")) {
        std::ofstream out(kDigestFile);
        out << render(seen);
        ASSERT_TRUE(out.good()) << kDigestFile;
        return;
    }
    std::vector<FieldDigests> kept;
    ASSERT_TRUE(readKept(kept)) << "no " << kDigestFile;
    ASSERT_EQ(kept.size(), seen.size());
    for (size_t f = 0; f < seen.size(); ++f) {
        ASSERT_EQ(kept[f].size(), seen[f].size()) << "field " << f << ": the images differ";
        for (size_t i = 0; i < seen[f].size(); ++i) {
            ASSERT_EQ(kept[f][i].image, seen[f][i].image) << "field " << f;
            ASSERT_EQ(kept[f][i].value, seen[f][i].value)
                << "field " << f << " differs first in image \"" << seen[f][i].image << "\"";
        }
    }
}

}  // namespace

TEST(TransformFieldDigests, MovingTransformsWriteTheKeptRegisterImages) {
    inprocessframe::inChildProcess(&recordAndCompare);
}

}  // namespace transform_field_digests_test
