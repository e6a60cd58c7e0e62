// Whole-program test of panel file requests: a panel saves a named file in
// the user area and loads it back, follows a long register load on its disk
// status line and in the file job list, aborts it, saves and loads files
// by their full names (a drive letter or a leading "\\"), and has the names
// that climb or name no file refused while the frame disk stays as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "fileops/SuiteStatusIOCServices.h"
#include "fileops/xml/FileTypes.h"
#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "ids/DeviceID.h"
#include "ids/PIDType.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace panel_file_requests_test {

namespace fs = std::filesystem;
using namespace paneltest;
using framesim::FrameSim;
using framesim::readText;

namespace {

constexpr unsigned kParamService = 3;
constexpr unsigned kListService = 4;
constexpr unsigned kFileJobList = 30;
constexpr unsigned kStateType = 0;
constexpr unsigned kSaveToken = 7;
constexpr unsigned kLoadToken = 2;

const unsigned long kSuiteStateDid = CSuiteStatusIOCServices::suiteStateDID().getID();
const unsigned long kFileOpsDid =
    CDeviceID(static_cast<eSystemComponents>(5), static_cast<SuiteIDType>(0),
              static_cast<eCopySwapObjID>(0))
        .getID();

// A panel's file request: file type, flags, device, address, levels, the
// register range and offset, the name with its zero byte.
Bytes fileRequest(unsigned token, unsigned type, const std::string& name, unsigned first = 0,
                  unsigned last = 0, unsigned flags = 1) {
    Bytes body;
    put16(body, type);
    put16(body, flags);
    put32(body, 0);
    put32(body, 0);
    put32(body, 0);
    put16(body, first);
    put16(body, last);
    put16(body, 0);
    body.insert(body.end(), name.begin(), name.end());
    body.push_back(0);
    return cpi(token, body);
}

class FrameSimPanelFiles : public framesim::FrameSimDiskTest {
protected:
    fs::path user() const { return fs::path(mDisk) / "V_FRAME" / "user"; }

    uint16_t start(FrameSim& sim, Panel& panel) {
        EXPECT_TRUE(framesim::operational(sim));
        EXPECT_TRUE(sim.waitFor("NON VOLATILE SAVES ENABLED\n", 0, 90000)) << sim.out();
        EXPECT_TRUE(panel.ok());
        const uint16_t port = framesim::connectPanel(panel, sim, "FilePanel");
        if (port == 0)
            return 0;
        EXPECT_TRUE(panel.send(port, subscribeMsg(kParamService, 0x0301, 0x0001,
                                                  {{kPIDDiskStatusMessage, 0, kSuiteStateDid},
                                                   {kPIDEMemDiskStatus, 0, kSuiteStateDid}})));
        return port;
    }

    // Takes the frame's issues until those taken so far hold the text;
    // false after ms.
    bool waitForIssue(FrameSim& sim, Panel& panel, const std::string& text, int ms = 60000,
                      size_t from = 0) {
        return mIssued.seen(panel, text, from, ms, [&] { sim.takeOutput(); }) != std::string::npos;
    }

    // Every file of the frame disk with its contents; the frame's own log
    // grows all the time and is taken by name only.
    std::map<std::string, std::string> wholeDisk() const {
        const fs::path logs = fs::path(mDisk) / "V_FRAME" / "boot1" / "logs";
        std::map<std::string, std::string> files;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(mDisk, ec);
             it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (ec)
                break;
            const bool log = it->path().parent_path() == logs;
            files[it->path().string()] = !it->is_regular_file() ? "<dir>"
                                         : log                  ? "<log>"
                                                                : readText(it->path());
        }
        return files;
    }

    // The files that differ between two pictures of the disk.
    static std::string differences(const std::map<std::string, std::string>& a,
                                   const std::map<std::string, std::string>& b) {
        std::string out;
        for (const auto& [name, text] : a) {
            auto it = b.find(name);
            if (it == b.end())
                out += "gone: " + name + "\n";
            else if (it->second != text)
                out += "changed: " + name + "\n";
        }
        for (const auto& [name, text] : b)
            if (!a.count(name))
                out += "new: " + name + "\n";
        return out;
    }

    IssueLog mIssued;
};

TEST_F(FrameSimPanelFiles, APanelSavesLoadsFollowsAndAbortsItsFiles) {
    FrameSim sim(mDisk);
    Panel panel;
    const uint16_t port = start(sim, panel);
    ASSERT_NE(port, 0) << sim.out();
    ASSERT_TRUE(panel.send(
        port, subscribeMsg(kListService, 0x0302, 0x0001, {{kFileJobList, 1, kFileOpsDid}})));

    // A named file: saved in the user area, then loaded back.
    ASSERT_TRUE(panel.send(port, fileRequest(kSaveToken, kFileTypeSuiteProfile, "Show1.xml")));
    ASSERT_TRUE(waitForIssue(sim, panel, "Suite Config Save Complete")) << sim.out();
    const std::string saved = readText(user() / "Show1.xml");
    EXPECT_NE(saved.find("SuiteProfileSettings"), std::string::npos) << saved;
    ASSERT_TRUE(panel.send(port, fileRequest(kLoadToken, kFileTypeSuiteProfile, "Show1.xml")));
    ASSERT_TRUE(waitForIssue(sim, panel, "Suite Config Load Complete")) << sim.out();
    EXPECT_EQ(readText(user() / "Show1.xml"), saved);

    // A long register load: its jobs in the file job list, its progress on
    // the disk status line, and an abort.
    const fs::path big = user() / "Big";
    fs::create_directories(big);
    const std::string body =
        "<?xml version=\"1.0\"?>\n<EMem>" + std::string(20000, ' ') + "</EMem>\n";
    for (int r = 0; r < 1000; ++r) {
        char name[16];
        std::snprintf(name, sizeof name, "EMEM%03d.tmr", r);
        std::ofstream(big / name) << body;
    }
    ASSERT_TRUE(panel.send(port, fileRequest(kLoadToken, kFileTypeEmem, "Big", 0, 999)));
    ASSERT_TRUE(waitForIssue(sim, panel, "Big\\EMEM")) << sim.out();
    ASSERT_TRUE(waitForIssue(sim, panel, "% done")) << sim.out();
    ASSERT_TRUE(
        panel.send(port, setMsg(kPIDEMemDiskStatus, kStateType, kSuiteStateDid, kDiskAborting)));
    ASSERT_TRUE(waitForIssue(sim, panel, "Emem aborted sucessfully")) << sim.out();
    EXPECT_FALSE(holds(mIssued.bytes(), "E-MEM Load Complete")) << sim.out();
    // The panel's next request runs to its end.
    ASSERT_TRUE(panel.send(port, fileRequest(kLoadToken, kFileTypeEmem, "Big", 0, 2)));
    ASSERT_TRUE(waitForIssue(sim, panel, "E-MEM Load Complete")) << sim.out();
    EXPECT_TRUE(sim.alive());
}

// The drive mapping puts a full name on the frame disk: D: is its folder
// "D", a leading separator its root (drive C:).
TEST_F(FrameSimPanelFiles, FullNamesAreSavedAndLoadedWhereTheirDriveIs) {
    FrameSim sim(mDisk);
    Panel panel;
    const uint16_t port = start(sim, panel);
    ASSERT_NE(port, 0) << sim.out();
    const struct {
        const char* name;
        fs::path file;
    } cases[] = {
        {"D:\\x\\show.abc", fs::path(mDisk) / "D" / "x" / "show.abc"},
        {"\\Shows\\show.abc", fs::path(mDisk) / "Shows" / "show.abc"},
    };
    for (const auto& c : cases) {
        fs::create_directories(c.file.parent_path());
        size_t mark = mIssued.bytes().size();
        ASSERT_TRUE(panel.send(port, fileRequest(kSaveToken, kFileTypeSuiteProfile, c.name)));
        // The texts' own end: no " with error" behind them.
        ASSERT_TRUE(
            waitForIssue(sim, panel, std::string("Suite Config Save Complete") + '\0', 60000, mark))
            << c.name << "\n"
            << sim.out();
        const std::string saved = readText(c.file);
        EXPECT_NE(saved.find("SuiteProfileSettings"), std::string::npos) << c.name << saved;
        mark = mIssued.bytes().size();
        ASSERT_TRUE(panel.send(port, fileRequest(kLoadToken, kFileTypeSuiteProfile, c.name)));
        ASSERT_TRUE(
            waitForIssue(sim, panel, std::string("Suite Config Load Complete") + '\0', 60000, mark))
            << c.name << "\n"
            << sim.out();
        EXPECT_EQ(readText(c.file), saved);
    }
    EXPECT_FALSE(fs::exists(user() / "x")) << sim.out();
    EXPECT_TRUE(sim.alive());
}

TEST_F(FrameSimPanelFiles, NamesThatClimbOrNameNoFileAreRefusedAndTheDiskStaysAsItWas) {
    FrameSim sim(mDisk);
    Panel panel;
    const uint16_t port = start(sim, panel);
    ASSERT_NE(port, 0) << sim.out();
    // A register file outside the user area that an empty register's save
    // would delete.
    const fs::path bait = fs::path(mDisk) / "V_FRAME" / "boot1" / "EMEM000.tmr";
    std::ofstream(bait) << "keep";
    // The frame writes its own files at start-up: wait until it is done.
    auto before = wholeDisk();
    for (int i = 0; i < 30; ++i) {
        sim.waitFor("\x01", sim.out().size(), 1000);
        auto now = wholeDisk();
        if (now == before)
            break;
        before = now;
    }
    struct Case {
        unsigned type;
        const char* name;
    };
    const Case cases[] = {
        {kFileTypeSuiteProfile, "..\\boot1\\NV\\Evil.xml"},
        {kFileTypeSuiteProfile, "C:\\V_FRAME\\..\\..\\Evil.xml"},
        {kFileTypeSuiteProfile, "\\\\host\\Evil.xml"},
        {kFileTypePanelProfile, "D:Evil.xml"},
        {kFileTypeEmem, "C:\\"},
        {kFileTypeEmem, "..\\boot1"},
        {kFileTypeEmem, "Shows/../../boot1"},
    };
    for (const Case& c : cases)
        ASSERT_TRUE(panel.send(port, fileRequest(kSaveToken, c.type, c.name, 0, 5)));
    ASSERT_TRUE(waitForIssue(sim, panel, "Invalid path in disk request")) << sim.out();
    // Requests run in order: once a good one is done, every refusal is.
    ASSERT_TRUE(panel.send(port, fileRequest(kSaveToken, kFileTypeSuiteProfile, "Good.xml")));
    ASSERT_TRUE(waitForIssue(sim, panel, "Suite Config Save Complete")) << sim.out();
    auto after = wholeDisk();
    for (auto it = after.begin(); it != after.end();) {
        const std::string name = fs::path(it->first).filename().string();
        it = name.rfind("Good.", 0) == 0 ? after.erase(it) : std::next(it);
    }
    EXPECT_EQ(differences(before, after), "");
    EXPECT_EQ(readText(bait), "keep");
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace panel_file_requests_test
