// Same output, proven: a scripted field sequence runs on a frame started in
// a child process of the test, and for every field a 64-bit FNV-1a digest of every
// register image, the wipe images included (the transform engines' packets
// live in their M/E's dual-port RAM image), is compared with the digests kept in
// tests/data/frame/field_digests.txt. The first field that differs fails
// the test and names the image.
//
// The script (BusyFieldScript.h) runs on the field-rate thread between two
// fields, from a field of the frame's own count on, so each of its sets and
// events takes effect at the same field every run; no other thread drives
// the frame. VFRAME_WRITE_FIELD_DIGESTS=1 writes the file from this run
// instead of comparing (after a change that is meant to change the output).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BusyFieldScript.h"
#include "InProcessFrame.h"
#include "OwnNetwork.h"
#include "RegisterDigest.h"
#include "api/cpi/ParamChangeMark.h"
#include "frame/api/HardwareSupport/FPGA_IOServices.h"
#include "frame/api/vorquillaHAL/HalCalc.h"
#include "frame/api/vorquillaHAL/WipeServices.h"
#include "frame/mainframe/vorquilla/FrameStartUp.h"
#include "frame/mainframe/vorquilla/vframe.h"
#include "runtime/FieldTimer.h"
#include "runtime/Fieldinterrupt.h"
#include "system/SysResourceMgr.h"

namespace field_digests_test {

namespace {

constexpr int kFields = 60;
// The frame's field at which the script and the recording start: well
// after it is fully operational, so that start-up's last work has settled.
constexpr unsigned long kStartField = 80;
const char* const kDigestFile = VFRAME_TEST_DATA_DIR "/frame/field_digests.txt";

struct Digest {
    std::string image;
    uint64_t value;
};
typedef std::vector<Digest> FieldDigests;

void digestImage(const CFPGA_IOServices::FPGAImageType& image, void* context) {
    auto* out = static_cast<FieldDigests*>(context);
    out->push_back({image.name, registerDigest(reinterpret_cast<const uint8_t*>(image.memory),
                                               image.memory ? image.allocatedSize : 0)});
}

// The wipe generators' modulation phases run on from the first field each
// M/E was calculated, a point that follows start-up's timing: they start
// again with the script.
void restartModulation() {
    CHalCalc* hal = CHalCalc::getInstance();
    if (!hal)
        return;
    for (int me = 0; me < kNumPhysicalMEIds; ++me)
        if (CWipeServices* wipe = hal->wipe(static_cast<ePhysicalMEId>(me)))
            wipe->restartModulation();
}

// Digests every image once a field, on the field-rate thread between its
// fields.
class DigestRecorder {
public:
    DigestRecorder() { mTimer.start(1, true, &DigestRecorder::tick, this, nullptr); }
    ~DigestRecorder() { mTimer.cancel(); }

    // Waits until field n has been recorded; false on a hang.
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
        // The script starts at a fixed field of the frame's own count, so
        // that what moves on its own every field is at the same point.
        if (!r->mStarted) {
            if (!isScriptStartField(CFieldInterrupt::getFieldCount(), kStartField))
                return;
            r->mStarted = true;
            restartModulation();
            busyfield::runField(0);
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
        // Between two fields on the field thread, so the sequence's events
        // take effect at the same field every run.
        busyfield::runField(static_cast<long>(n));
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

// The kept file as (field, image, digest) lines.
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

// The images only one of the two holds, as " +name" (seen only) and
// " -name" (kept only).
std::string imagesApart(const FieldDigests& kept, const FieldDigests& seen) {
    std::multiset<std::string> k, s;
    for (const Digest& d : kept)
        k.insert(d.image);
    for (const Digest& d : seen)
        s.insert(d.image);
    std::vector<std::string> added, missing;
    std::set_difference(s.begin(), s.end(), k.begin(), k.end(), std::back_inserter(added));
    std::set_difference(k.begin(), k.end(), s.begin(), s.end(), std::back_inserter(missing));
    std::string text;
    for (const std::string& name : added)
        text += " +" + name;
    for (const std::string& name : missing)
        text += " -" + name;
    return text;
}

// The frame makes its images in the order a frame alone makes them: it runs
// in a child process of its own (inChildProcess), stopped before the child
// leaves.
void recordAndCompare() {
    testnet::ownNetwork();  // the frame binds its fixed ports
    makeMissingFpgaFiles();
    CSysResourceMgr::setPanelPorts(0, 0);  // never the frame's own ports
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
    // Each kept record's parameters carry their owner's mark only.
    EXPECT_EQ(CParamChangeMark::replacedMarks(), 0u);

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
        ASSERT_EQ(kept[f].size(), seen[f].size())
            << "field " << f << ": the images differ:" << imagesApart(kept[f], seen[f]);
        for (size_t i = 0; i < seen[f].size(); ++i) {
            ASSERT_EQ(kept[f][i].image, seen[f][i].image) << "field " << f;
            ASSERT_EQ(kept[f][i].value, seen[f][i].value)
                << "field " << f << " differs first in image \"" << seen[f][i].image << "\"";
        }
    }
}

}  // namespace

TEST(FieldDigests, EveryFieldWritesTheKeptRegisterImages) {
    inprocessframe::inChildProcess(&recordAndCompare);
}

}  // namespace field_digests_test
