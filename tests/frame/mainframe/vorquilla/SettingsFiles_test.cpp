// Whole-program test of settings files the frame cannot use: files the
// system configuration refuses are kept in the dump folder before its
// defaults are written, and a directory where a settings file belongs is
// reported once while the dirty polls go on.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"

namespace settings_files_test {

namespace fs = std::filesystem;
using framesim::FrameSim;
using framesim::readText;

namespace {

void writeText(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class FrameSimSettingsFiles : public framesim::FrameSimDiskTest {
protected:
    fs::path nv(const char* name) const {
        return fs::path(mDisk) / "V_FRAME" / "boot1" / "NV" / name;
    }
    fs::path dumped(const char* name) const {
        return fs::path(mDisk) / "V_FRAME" / "boot1" / "DUMP" / "XFiles" / name;
    }
    // Changes the system configuration's file behind the frame's back and
    // waits until the frame has written it again: its save, at least every
    // fourth dirty poll, writes what differs from the file. Each call spans
    // at least one poll.
    bool waitForAPoll(FrameSim& sim) {
        const fs::path file = nv("SysConfg.nva");
        const std::string marker = "<!-- changed on the disk -->\n";
        const std::string text = readText(file);
        if (text.empty())
            return false;
        // Renamed into place, so the frame never reads half of it.
        const fs::path marked = fs::path(mDisk) / "marked.nva";
        writeText(marked, text + marker);
        std::error_code ec;
        fs::rename(marked, file, ec);
        return !ec && waitUntil(sim, [&] {
            const std::string now = readText(file);
            return !now.empty() && now.find(marker) == std::string::npos;
        });
    }
    // Waits, keeping the output drained, until done answers true.
    template <class Done>
    static bool waitUntil(FrameSim& sim, Done done, int seconds = 30) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            sim.waitFor("\x01", sim.out().size(), 50);
        }
        return true;
    }
};

TEST_F(FrameSimSettingsFiles, RefusedFilesAreKeptAndADirectoryInTheWayIsReportedOnce) {
    const std::string wrongRoot =
        "<?xml version=\"1.0\"?>\n<NotTheSettings><Value>1</Value>"
        "</NotTheSettings>\n";
    const std::string entities =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [<!ENTITY lol \"lol\">"
        "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
        "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">]>\n"
        "<lolz>&lol3;</lolz>\n";
    fs::create_directories(nv(""));
    writeText(nv("SysConfg.nva"), wrongRoot);
    writeText(nv("Nodes.nva"), entities);
    fs::create_directories(nv("SuitePrf.nva") / "in-the-way");

    FrameSim sim(mDisk, {}, framesim::fastNvPolls());
    ASSERT_TRUE(framesim::operational(sim));
    ASSERT_TRUE(framesim::savesEnabled(sim));
    // Neither document is of its file's type: neither reaches its owner.
    EXPECT_EQ(count(sim.out(), "SysConfg.nva holds a \"NotTheSettings\" document"), 1u)
        << sim.out();
    EXPECT_EQ(count(sim.out(), "Nodes.nva holds a \"lolz\" document"), 1u) << sim.out();
    EXPECT_EQ(count(sim.out(), "data streaming error"), 0u) << sim.out();

    // The refused files are in the dump folder as they were; the defaults
    // take their places.
    EXPECT_EQ(readText(dumped("SysConfg.nva")), wrongRoot) << sim.out();
    EXPECT_EQ(readText(dumped("Nodes.nva")), entities) << sim.out();
    ASSERT_TRUE(waitUntil(sim, [&] {
        const std::string text = readText(nv("SysConfg.nva"));
        return !text.empty() && text != wrongRoot;
    })) << sim.out();

    // The suite preferences are tried at every poll; a few polls later the
    // directory was still reported once.
    ASSERT_TRUE(waitUntil(sim, [&] { return count(sim.out(), "is a directory") > 0; }))
        << sim.out();
    for (int poll = 0; poll < 4; ++poll)
        ASSERT_TRUE(waitForAPoll(sim)) << sim.out();
    const std::string place = "SuitePrf.nva is a directory";
    EXPECT_EQ(count(sim.out(), place), 1u) << sim.out();
    EXPECT_EQ(count(sim.out(), "is a directory"), 1u) << sim.out();
    EXPECT_EQ(count(sim.out(), "could not rename"), 0u) << sim.out();
    EXPECT_FALSE(fs::exists(nv("SuitePrf.nvb")));
    EXPECT_TRUE(fs::is_directory(nv("SuitePrf.nva") / "in-the-way"));

    // Once the directory is gone the next polls write the file.
    fs::remove_all(nv("SuitePrf.nva"));
    EXPECT_TRUE(waitUntil(sim, [&] { return fs::is_regular_file(nv("SuitePrf.nva")); }))
        << sim.out();
    EXPECT_FALSE(fs::exists(nv("SuitePrf.nvb")));
    EXPECT_TRUE(sim.alive());
}

// A suite preference file of another type is kept in the dump folder and
// reported, like every NV file, before the suite's defaults are written.
TEST_F(FrameSimSettingsFiles, AWrongRootSuitePreferenceFileIsKeptAndReported) {
    const std::string wrongRoot =
        "<?xml version=\"1.0\"?>\n<PersistentNodes><Value>1</Value></PersistentNodes>\n";
    fs::create_directories(nv(""));
    writeText(nv("SuitePrf.nva"), wrongRoot);

    FrameSim sim(mDisk, {}, framesim::fastNvPolls());
    ASSERT_TRUE(framesim::operational(sim));
    ASSERT_TRUE(framesim::savesEnabled(sim));
    EXPECT_EQ(count(sim.out(), "SuitePrf.nva holds a \"PersistentNodes\" document, not "
                               "\"SuiteProfile\""),
              1u)
        << sim.out();
    EXPECT_EQ(count(sim.out(), "moved refused file"), 1u) << sim.out();
    EXPECT_EQ(readText(dumped("SuitePrf.nva")), wrongRoot) << sim.out();
    ASSERT_TRUE(waitUntil(sim, [&] {
        return readText(nv("SuitePrf.nva")).find("<SuiteProfile") != std::string::npos;
    })) << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace settings_files_test
