// Whole-program test of the image store: the board opens the simulated
// engine at start-up, and a panel's load job runs through the suite's job
// list to the engine and back into the image cache list.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace image_store_road_test {

using namespace paneltest;
using framesim::FrameSim;

namespace {

constexpr unsigned kListService = 4;
constexpr unsigned kListJobs = 7;
constexpr unsigned kListImages = 20;
constexpr unsigned long kManagerDid = 0x97000000ul;
constexpr unsigned kCachedFields = 6002;
constexpr unsigned kMaxCacheFields = 6008;
constexpr unsigned kUInt16 = 2;

void putFloat(Bytes& b, float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    put32(b, bits);
}
void putText(Bytes& b, const std::string& t) {
    b.insert(b.end(), t.begin(), t.end());
    b.push_back(0);
}

// A panel's load job of an image from a path, as its list record.
Bytes loadJob(unsigned image, const std::string& path) {
    Bytes r;
    put32(r, image);
    put32(r, 0);
    put32(r, 1);  // load
    put32(r, 0);
    put32(r, 0xFFFFFFFFul);
    put32(r, 999);
    put32(r, 0);
    put16(r, 0);
    putText(r, "");
    putFloat(r, 0.0f);
    put32(r, 0);
    putText(r, path);
    putText(r, "Panel");
    putText(r, "");
    return r;
}

// The set-list message inserting a record into a list of the manager.
Bytes insertMsg(unsigned list, const Bytes& record) {
    Bytes body;
    put16(body, list);
    put16(body, 1);
    put32(body, kManagerDid);
    put32(body, 0);
    put16(body, 1);
    put16(body, static_cast<unsigned>(record.size()));
    body.insert(body.end(), record.begin(), record.end());
    return cpi(32, body);
}

// The start of a job record in a state: image, source 0, load, state.
Bytes jobInState(unsigned image, unsigned state) {
    Bytes b;
    put32(b, image);
    put32(b, 0);
    put32(b, 1);
    put32(b, state);
    return b;
}

// The start of a cache entry of an image as the engine's metadata gives it.
Bytes cacheEntry(unsigned image) {
    Bytes b;
    put32(b, image);
    put16(b, 3);
    return b;
}

using FrameSimImageStore = framesim::FrameSimPanelDiskTest;

}  // namespace

TEST_F(FrameSimImageStore, TheBoardOpensTheEngineAndAPanelsLoadJobsRunToTheirEnds) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "ImagePanel"));
    const size_t detected = sim.out().find(">>> Image Store board detected.");
    ASSERT_TRUE(sim.waitFor(">>> Image Store board ready.", 0, 30000)) << sim.out();
    ASSERT_NE(detected, std::string::npos) << sim.out();
    EXPECT_LT(detected, sim.out().find(">>> Image Store board ready.")) << sim.out();

    send(subscribeMsg(kListService, 0x0201, 0x0001,
                      {{kListJobs, 1, kManagerDid}, {kListImages, 1, kManagerDid}}));
    send(insertMsg(kListJobs, loadJob(12, "clips/still12")));
    const size_t accepted = seen(sim, jobInState(12, 202));
    ASSERT_NE(accepted, std::string::npos) << mIssued.hex(0) << sim.out();
    const size_t ok = seen(sim, jobInState(12, 200), accepted, 60000);
    ASSERT_NE(ok, std::string::npos) << mIssued.hex(0) << sim.out();
    EXPECT_NE(seen(sim, cacheEntry(12)), std::string::npos) << mIssued.hex(0) << sim.out();
    // The suite's cache as the engine reports it: a total of 1000 and, the
    // simulated engine spending none of it on a still, none in use.
    send(subscribeMsg(3, 0x0102, 0x0001,
                      {{kCachedFields, 0, kManagerDid}, {kMaxCacheFields, 0, kManagerDid}}));
    EXPECT_NE(seen(sim, issue16(kMaxCacheFields, kManagerDid, kUInt16, 1000)), std::string::npos)
        << mIssued.hex(0) << sim.out();
    EXPECT_NE(seen(sim, issue16(kCachedFields, kManagerDid, kUInt16, 0)), std::string::npos)
        << mIssued.hex(0) << sim.out();

    // Image 5 fails in the engine: the job ends refused with its line.
    send(insertMsg(kListJobs, loadJob(5, "clips/still5")));
    EXPECT_NE(seen(sim, jobInState(5, 400), ok, 60000), std::string::npos)
        << mIssued.hex(0) << sim.out();
    EXPECT_TRUE(
        sim.waitFor("Image Store Suite 1 load image 5 failed because file not found.", 0, 30000))
        << sim.out();

    // The console's command script loads image 12 again, as a console job.
    {
        const std::filesystem::path user =
            std::filesystem::path(mDisk) / "V_FRAME" / "boot1" / "User";
        std::filesystem::create_directories(user);
        std::ofstream script(user / "CommandTest.txt");
        script << "0 Suite LoadImage 0 12 clips/still12 0 0 0 0 0 0 0 0 0\n";
        ASSERT_TRUE(script.good());
    }
    const size_t beforeScript = mIssued.size();
    ASSERT_TRUE(framesim::toTop(sim)) << sim.out();
    ASSERT_TRUE(framesim::selectEntry(sim, "Image Store")) << sim.out();
    ASSERT_TRUE(framesim::selectEntry(sim, "Image Store DPM")) << sim.out();
    ASSERT_TRUE(framesim::selectEntry(sim, "DPM Tests")) << sim.out();
    ASSERT_TRUE(framesim::step(sim, "8", "Enter filename (up to 80 characters):")) << sim.out();
    ASSERT_TRUE(framesim::step(sim, "CommandTest.txt",
                               "Command processing complete.  Exiting Suite Load Test."))
        << sim.out();
    EXPECT_NE(sim.out().find("Suite command::Load, suite 0, image = 12, path = clips/still12"),
              std::string::npos)
        << sim.out();
    EXPECT_NE(seenText(sim, "Console"), std::string::npos) << mIssued.hex(0);
    EXPECT_NE(seen(sim, jobInState(12, 200), beforeScript, 60000), std::string::npos)
        << mIssued.hex(0) << sim.out();
    EXPECT_TRUE(framesim::step(sim, "x", "> ")) << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace image_store_road_test
