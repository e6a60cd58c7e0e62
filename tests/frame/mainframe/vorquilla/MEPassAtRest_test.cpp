// An M/E's pass left out at rest writes what the full pass writes. One
// script of inputs, each applied to M/Es at rest and followed by fields of
// rest, runs twice on a frame started in a process of its own (forked
// before any frame starts) on an empty disk of its own, from a field of the
// same parity: once as the frame runs, with the passes at rest
// left out, the keyers' readings and the outputs' aux buses kept, once with
// every M/E's pass in full every field and nothing of those kept. Every field's
// register images (FNV-1a digests, as the field digest test takes them)
// must be the same in both, and the first run must have left passes out
// and taken transition states from the last reading.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

#include "BusyFieldScript.h"
#include "OwnNetwork.h"
#include "RegisterDigest.h"
#include "config/MappedOutput.h"
#include "frame/api/HardwareSupport/FPGA_IOServices.h"
#include "frame/api/vorquillaBoards/FiSyncGen.h"
#include "frame/api/vorquillaHAL/HalCalc.h"
#include "frame/api/vorquillaHAL/HalEfxSend.h"
#include "frame/api/vorquillaHAL/WipeServices.h"
#include "frame/mainframe/vorquilla/FrameStartUp.h"
#include "features/me/HalMEReadings.h"
#include "frame/mainframe/vorquilla/vframe.h"
#include "runtime/FieldTimer.h"
#include "runtime/Fieldinterrupt.h"
#include "system/MainFrame.h"
#include "system/SysResourceMgr.h"

namespace me_pass_at_rest_test {

namespace {

constexpr unsigned long kStartField = 80;
// Fields from one input to the next: enough for a pass to come to rest
// again and be left out for a while.
constexpr long kStep = 16;

void digestImage(const CFPGA_IOServices::FPGAImageType& image, void* context) {
    auto* out = static_cast<std::string*>(context);
    char line[160];
    std::snprintf(line, sizeof line, " %s:%016llx", image.name.c_str(),
                  static_cast<unsigned long long>(
                      registerDigest(reinterpret_cast<const uint8_t*>(image.memory),
                                     image.memory ? image.allocatedSize : 0)));
    *out += line;
}

using busyfield::event;
using busyfield::keyerOf;
using busyfield::partitionOf;
using busyfield::set;

unsigned long wipeOf(eLogicalMEId me, int g) {
    return CDeviceID(me, static_cast<WipeGenIDType>(g), static_cast<eEMemLevel>(0)).getID();
}

// Preview set 2m + p of logical M/E m and partition p; set 10 is the
// switched preview's.
unsigned long previewSet(int set) {
    if (set == 10)
        return CDeviceID(static_cast<eSystemComponents>(2), kSuite1, static_cast<eCopySwapObjID>(0))
            .getID();
    return CDeviceID(static_cast<eLogicalMEId>(set / 2), static_cast<eMEPartitionType>(set % 2),
                     static_cast<eEMemLevel>(0))
        .getID();
}

unsigned long auxBusOf(int aux) {
    return CDeviceID(static_cast<AuxVideoVideoKeyBusIDType>(aux), static_cast<eEMemLevel>(0))
        .getID();
}

unsigned long generatorColour(int g, int c) {
    return CDeviceID(static_cast<BkgdGenIDType>(g), static_cast<eBkgdGenMatteGen>(0),
                     static_cast<ColorIDType>(c))
        .getID();
}

constexpr const char* kOutputImages = "Out,ScalerAuxIO_";

// A complex wipe's rotation on, in `mode`, with that mode's value.
void rotate(CCPLSuiteRouter& r, unsigned long wipe, short mode, PIDType value, float v) {
    set(r, kSuite1, kPIDWipeRotationOn, wipe, true, kCplBool);
    set(r, kSuite1, kPIDWipeRotationMode, wipe, mode, kCplState);
    set(r, kSuite1, value, wipe, v, kCplFloat);
}

// The inputs, one each kStep fields from field kStep on, on suite 1's M/Es
// (every other M/E stays at rest throughout).
struct Input {
    const char* what;
    void (*apply)(CCPLSuiteRouter& router, CHalCalc& hal);
    // The images (name prefixes, comma-separated) its words reach within
    // its step (checked: an input that moved nothing would test nothing).
    const char* reaches = nullptr;
};
const Input kInputs[] = {
    {"the busy script's first field (keys cut on air, a rate, a send)",
     [](CCPLSuiteRouter&, CHalCalc&) { busyfield::runField(0); }},
    {"a keyer's position",
     [](CCPLSuiteRouter& r, CHalCalc&) {
         set(r, kSuite1, kPIDKeyHorzPosition, keyerOf(kLogicalME1, 0), 1.25f, kCplFloat);
     }},
    {"a keyer's opacity",
     [](CCPLSuiteRouter& r, CHalCalc&) {
         set(r, kSuite1, kPIDKeyerOpacity, keyerOf(kLogicalME2, 1), 0.6f, kCplFloat);
     }},
    {"a keyer's clip",
     [](CCPLSuiteRouter& r, CHalCalc&) {
         set(r, kSuite1, kPIDKeyerClipLo, keyerOf(kLogicalME3, 0), 0.4f, kCplFloat);
     }},
    {"a complex wipe's position",
     [](CCPLSuiteRouter& r, CHalCalc&) {
         set(r, kSuite1, kPIDWipePositionerHoriz, wipeOf(kLogicalME1, 0), 1.5f, kCplFloat);
     }},
    // At rest only a running rotation's generator is written again; every
    // other generator's modulation steps.
    {"a complex wipe's modulation",
     [](CCPLSuiteRouter& r, CHalCalc&) {
         const unsigned long w = wipeOf(kLogicalME1, 0);
         set(r, kSuite1, kPIDWipeModulationOn, w, true, kCplBool);
         set(r, kSuite1, kPIDWipeModulationType, w, static_cast<short>(3), kCplState);
         set(r, kSuite1, kPIDWipeModulationHorzAmplitude, w, 0.3f, kCplFloat);
         set(r, kSuite1, kPIDWipeModulationVertAmplitude, w, 0.2f, kCplFloat);
     }},
    {"a complex wipe's running rotation",
     [](CCPLSuiteRouter& r, CHalCalc&) {
         rotate(r, wipeOf(kLogicalME1, 1), 1, kPIDWipeRotationSpeed, 7.5f);
     }},
    {"a complex wipe's fixed rotation",
     [](CCPLSuiteRouter& r, CHalCalc&) {
         rotate(r, wipeOf(kLogicalME2, 0), 0, kPIDWipeRotationAngle, 0.25f);
     }},
    {"a transition's type",
     [](CCPLSuiteRouter& r, CHalCalc&) {
         set(r, kSuite1, kPIDTransitionType, partitionOf(kLogicalME2),
             static_cast<short>(busyfield::kWipeTransition1), kCplState);
     }},
    {"a transition's start",
     [](CCPLSuiteRouter& r, CHalCalc&) {
         event(r, kSuite1, busyfield::kEventAutoTrans, partitionOf(kLogicalME2));
     }},
    {"a key's effects send",
     [](CCPLSuiteRouter& r, CHalCalc&) {
         set(r, kSuite1, kPIDInternalEfxSendOn, keyerOf(kLogicalME3, 1), true, kCplBool);
     }},
    // Not parameters: the sends made again, the delay switch, the reference.
    {"every send made again",
     [](CCPLSuiteRouter&, CHalCalc& hal) {
         for (int me = 0; me < kNumPhysicalMEIds; ++me)
             for (int k = 0; k < kNumKeyersPerME; ++k)
                 hal.halCalcEfxSendReTrigger(static_cast<ePhysicalMEId>(me),
                                             static_cast<KeyerIDType>(k));
     }},
    {"the send delay switch",
     [](CCPLSuiteRouter& r, CHalCalc&) {
         CHalEfxSendCalc::mDebugEfxSendDelayEnabled = !CHalEfxSendCalc::mDebugEfxSendDelayEnabled;
         set(r, kSuite1, kPIDInternalEfxSendOn, keyerOf(kLogicalME2, 0), true, kCplBool);
     }},
    {"the reference given again",
     [](CCPLSuiteRouter&, CHalCalc& hal) { hal.setVideoReference(hal.getVideoReference()); }},
    {"a key cut off air",
     [](CCPLSuiteRouter& r, CHalCalc&) {
         event(r, kSuite1, busyfield::kEventCut, keyerOf(kLogicalME1, 0));
     }},
    // A background's reading, answered as standing under its take.
    {"a background's video processing",
     [](CCPLSuiteRouter& r, CHalCalc&) {
         const unsigned long a =
             CDeviceID(kLogicalME1, static_cast<BkgdIDType>(0), static_cast<eEMemLevel>(0)).getID();
         set(r, kSuite1, kPIDVideoProcLumaGain, a, 1.5f, kCplFloat);
         set(r, kSuite1, kPIDVideoProcEnable, a, true, kCplBool);
     },
     "ME-A1_VorqMeVP1,ME-A2_VorqMeVP1,ME-B1_VorqMeVP1,ME-B2_VorqMeVP1,ME-91_VorqMeVP1,"
     "ME-C1_VorqMeVP1,ME-C2_VorqMeVP1,ME-D1_VorqMeVP1,ME-D2_VorqMeVP1"},
    // The outputs' readings, left unread on a field with no store: an aux
    // bus's video processing, and the safe title of an output put on the
    // switched preview.
    {"an aux bus's video processing",
     [](CCPLSuiteRouter& r, CHalCalc&) {
         const unsigned long aux = auxBusOf(0);
         set(r, kSuite1, kPIDVideoProcLumaGain, aux, 1.5f, kCplFloat);
         set(r, kSuite1, kPIDVideoProcEnable, aux, true, kCplBool);
     },
     kOutputImages},
    {"an output put on the processed aux bus",
     [](CCPLSuiteRouter& r, CHalCalc&) {
         const unsigned long output = CDeviceID(CCfgOutputMapID(3)).getID();
         set(r, kSuite1, kPIDOutputOrigin, output, static_cast<short>(CMappedOutput::kOriginAuxBus),
             kCplState);
         set(r, kSuite1, kPIDOutputAuxBus, output, static_cast<short>(0), kCplState);
     },
     kOutputImages},
    {"an output on the switched preview",
     [](CCPLSuiteRouter& r, CHalCalc&) {
         set(r, kSuite1, kPIDOutputOrigin, CDeviceID(CCfgOutputMapID(1)).getID(),
             static_cast<short>(CMappedOutput::kOriginSwitchedPreview), kCplState);
     }},
    {"the preview sets' safe titles",
     [](CCPLSuiteRouter& r, CHalCalc&) {
         for (unsigned long prefs : {previewSet(0), previewSet(10)}) {
             set(r, kSuite1, kPIDSafeTitleOn, prefs, true, kCplBool);
             set(r, kSuite1, kPIDSafeAreaLeft, prefs, -0.3f, kCplFloat);
         }
     },
     kOutputImages},
    {"the output on a source of its own",
     [](CCPLSuiteRouter& r, CHalCalc&) {
         set(r, kSuite1, kPIDOutputOrigin, CDeviceID(CCfgOutputMapID(1)).getID(),
             static_cast<short>(CMappedOutput::kOriginSource), kCplState);
     }},
    // Back on its unchanged aux bus, whose kept reading stands: the
    // output's last answer was the source's, so it is read again.
    {"the output back on its aux bus",
     [](CCPLSuiteRouter& r, CHalCalc&) {
         set(r, kSuite1, kPIDOutputOrigin, CDeviceID(CCfgOutputMapID(1)).getID(),
             static_cast<short>(CMappedOutput::kOriginAuxBus), kCplState);
     },
     kOutputImages},
    // The background generators' words, kept while their readings stand.
    {"a background generator's matte",
     [](CCPLSuiteRouter& r, CHalCalc&) {
         set(r, kSuite1, kPIDMatteColorHue, generatorColour(0, 0), 120.0f, kCplFloat);
     },
     "BackgroundGenImage"},
    {"the generators' default image",
     [](CCPLSuiteRouter&, CHalCalc&) { CFiSyncGen::instance()->setDefaults(0); }},
};
constexpr long kFields = kStep * (static_cast<long>(std::size(kInputs)) + 2);

// Records every image once a field on the field-rate thread, and applies
// the inputs between two fields, at the same field of the frame's own count
// every run.
class Recorder {
public:
    Recorder() { mTimer.start(1, true, &Recorder::tick, this, nullptr); }
    ~Recorder() { mTimer.cancel(); }

    bool waitDone() {
        std::unique_lock<std::mutex> lk(mLock);
        return mCame.wait_for(lk, std::chrono::seconds(120),
                              [&] { return mFields.size() >= static_cast<size_t>(kFields); });
    }
    std::vector<std::string> fields() {
        std::lock_guard<std::mutex> lk(mLock);
        return mFields;
    }
    unsigned long long kept() const { return mKept; }
    unsigned long long states() const { return mStates; }

private:
    static void tick(void* self, void*) {
        auto* r = static_cast<Recorder*>(self);
        CHalCalc* hal = CHalCalc::getInstance();
        CSysResourceMgr* mgr = CSysResourceMgr::mpSysRscMgr;
        CCPLSuiteRouter* router = mgr ? mgr->getSuiteRouter(kSuite1) : nullptr;
        if (!hal || !router)
            return;
        if (!r->mStarted) {
            if (!isScriptStartField(CFieldInterrupt::getFieldCount(), kStartField))
                return;
            r->mStarted = true;
            r->mKeptAtStart = hal->mePassesKeptTotal();
            r->mStatesAtStart = hal->transitionStatesKeptTotal();
            for (int me = 0; me < kNumPhysicalMEIds; ++me)
                if (CWipeServices* wipe = hal->wipe(static_cast<ePhysicalMEId>(me)))
                    wipe->restartModulation();
            return;
        }
        std::string field;
        CFPGA_IOServices::forEachImage(&digestImage, &field);
        size_t n;
        {
            std::lock_guard<std::mutex> lk(r->mLock);
            if (r->mFields.size() >= static_cast<size_t>(kFields))
                return;
            r->mFields.push_back(std::move(field));
            n = r->mFields.size();
            r->mKept = hal->mePassesKeptTotal() - r->mKeptAtStart;
            r->mStates = hal->transitionStatesKeptTotal() - r->mStatesAtStart;
        }
        const long f = static_cast<long>(n);
        if (f % kStep == 0 && f / kStep >= 1 && f / kStep <= static_cast<long>(std::size(kInputs)))
            kInputs[f / kStep - 1].apply(*router, *hal);
        r->mCame.notify_all();
    }

    CFieldTimer mTimer;
    std::mutex mLock;
    std::condition_variable mCame;
    std::vector<std::string> mFields;
    bool mStarted = false;  // the field thread's
    unsigned long long mKeptAtStart = 0;
    unsigned long long mStatesAtStart = 0;
    std::atomic<unsigned long long> mKept{0};
    std::atomic<unsigned long long> mStates{0};
};

// In the forked child: starts the frame on its own empty disk, runs the
// script and writes one line a field, then the count of passes left out;
// exits 0 when all went. A disk shared by the two runs would start the
// second from what the first saved.
[[noreturn]] void runFrame(bool keep, const std::string& disk, const std::string& path) {
    if (disk.empty() || ::setenv("VFRAME_DISK", disk.c_str(), 1) != 0)
        std::_Exit(6);
    testnet::ownNetwork();
    makeMissingFpgaFiles();
    CSysResourceMgr::setPanelPorts(0, 0);
    readSimVideoModeSettings();
    CVirtualFrame* frame = CVirtualFrame::create();
    if (!frame || !frame->startControlProc())
        std::_Exit(2);
    frame->startTheApplication(false);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    while (!frame->isFullyOperational() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!frame->isFullyOperational() || !CHalCalc::getInstance())
        std::_Exit(3);
    CHalCalc::getInstance()->setMEPassKept(keep);
    CHalMEReadings::setKeepingWholeKeyerReadings(keep);
    CMainFrame::setKeepingOutputAuxBuses(keep);
    Recorder recorder;
    if (!recorder.waitDone())
        std::_Exit(4);
    std::ofstream out(path);
    for (const std::string& f : recorder.fields())
        out << f << '\n';
    out << "kept " << recorder.kept() << '\n';
    out << "states " << recorder.states() << '\n';
    out.close();
    std::fflush(nullptr);
    std::_Exit(out ? 0 : 5);
}

// An empty folder for a run's frame disk; empty when none could be made.
std::string freshDisk() {
    std::string name = testing::TempDir() + "me_pass_disk_XXXXXX";
    return ::mkdtemp(name.data()) ? name : std::string();
}

std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The digests of a field's line of the images named with one of the
// prefixes (the wipes' modulation moves others every field).
std::string imagesOf(const std::string& field, const std::string& prefixes) {
    std::vector<std::string> names;
    for (size_t at = 0; at <= prefixes.size();) {
        const size_t comma = std::min(prefixes.find(',', at), prefixes.size());
        names.push_back(prefixes.substr(at, comma - at));
        at = comma + 1;
    }
    std::string out;
    size_t at = 0;
    while ((at = field.find(' ', at)) != std::string::npos) {
        const size_t end = field.find(' ', at + 1);
        const std::string image =
            field.substr(at + 1, end == std::string::npos ? end : end - at - 1);
        for (const std::string& name : names)
            if (image.rfind(name, 0) == 0)
                out += " " + image;
        at = end;
    }
    return out;
}

}  // namespace

TEST(MEPassAtRest, EveryInputAtRestWritesWhatTheFullPassWrites) {
    GTEST_FLAG_SET(death_test_style, "fast");
    // The process's id in the names: another run of the suite on the same
    // host shares the temporary folder.
    const std::string dir = testing::TempDir() + "me_pass_" + std::to_string(::getpid()) + "_";
    const std::string kept = dir + "kept.txt";
    const std::string full = dir + "full.txt";
    std::remove(kept.c_str());
    std::remove(full.c_str());
    const std::string keptDisk = freshDisk(), fullDisk = freshDisk();
    EXPECT_EXIT(runFrame(true, keptDisk, kept), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(runFrame(false, fullDisk, full), testing::ExitedWithCode(0), "");
    const std::vector<std::string> a = readLines(kept), b = readLines(full);
    std::remove(kept.c_str());
    std::remove(full.c_str());
    std::error_code ignored;
    for (const std::string& disk : {keptDisk, fullDisk})
        if (!disk.empty())
            std::filesystem::remove_all(disk, ignored);
    ASSERT_EQ(a.size(), static_cast<size_t>(kFields) + 2);
    ASSERT_EQ(b.size(), a.size());
    // The run that keeps left passes out and kept states; the other none.
    EXPECT_NE(a[kFields], "kept 0");
    EXPECT_EQ(b[kFields], "kept 0");
    EXPECT_NE(a[kFields + 1], "states 0");
    EXPECT_EQ(b[kFields + 1], "states 0");
    for (size_t i = 0; i < std::size(kInputs); ++i)
        if (const char* reaches = kInputs[i].reaches) {
            EXPECT_NE(imagesOf(a[(i + 1) * kStep - 1], reaches),
                      imagesOf(a[(i + 2) * kStep - 1], reaches))
                << kInputs[i].what;
        }
    for (size_t f = 0; f < static_cast<size_t>(kFields); ++f) {
        const long input = static_cast<long>(f) / kStep - 1;
        ASSERT_EQ(a[f], b[f]) << "field " << f << ", after "
                              << (input >= 0 && input < static_cast<long>(std::size(kInputs))
                                      ? kInputs[input].what
                                      : "no input");
    }
}

}  // namespace me_pass_at_rest_test
