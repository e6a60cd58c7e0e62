// The master E-MEM's diagnostics: what its event history records of panel
// events, file operation clears and register file operations, and its test
// menu's history and semaphores pages, which never wait for a command.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <future>
#include <string>
#include <thread>

#include "MasterRig.h"
#include "core/FrameMsg.h"
#include "emem/DebugEventHistory.h"
#include "runtime/ScriptedMenuReplies.h"

namespace master_e_mem_console_test {

namespace {

using namespace master_rig;

using ScriptedMenu = test_menu::ScriptedReplies;

class MasterConsoleTest : public MasterRig {
protected:
    std::string history() {
        std::string out;
        mMaster.getEventHistory()->getEventHistoryStr(out, static_cast<eEMemPortals>(6), false);
        return out;
    }
    static size_t count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
};

TEST_F(MasterConsoleTest, PanelEventsFileClearsAndRegisterFilesAreRecorded) {
    mMaster.diskLoadParam() = 0;
    send(94, {5, 7});  // a panel's clear of registers 5 to 7
    CFrameMsg clear;
    clear.setOperationType(kIOCOpClearRegister);
    clear.setParamVal1(8l);
    clear.setParamVal2(9l);
    EXPECT_EQ(mMaster.processMsg(clear), kIOCSuccess);
    // A save and a load that find no document still count as done.
    for (eIOCOpType type : {kIOCOpTypeNVSave, kIOCOpTypeNVLoad}) {
        CFrameMsg msg;
        msg.setOperationType(type);
        EXPECT_EQ(mMaster.processMsg(msg), kIOCSuccess);
    }
    const std::string out = history();
    EXPECT_EQ(count(out, " Event:ClearReg Complete!\n"), 2u) << out;
    for (const char* file :
         {" Event:Save EMem File Complete!\n", " Event:Save EMem File Done Complete!\n",
          " Event:Load EMem File Complete!\n", " Event:Load EMem File Done Complete!\n"})
        EXPECT_EQ(count(out, file), 1u) << file << out;
    EXPECT_NE(out.find("Last Event ClearReg is  Complete\n"
                       "Last File I/O EventLoad EMem File is  Complete\n"),
              std::string::npos)
        << out;
}

TEST_F(MasterConsoleTest, TheMenuPrintsTheHistoryAndTheSemaphoresWithoutWaiting) {
    mMaster.diskLoadParam() = 0;
    send(94, {1, 1});
    ScriptedMenu menu({"4", "4?", "5", "x"});
    EXPECT_TRUE(mMaster.featureTests(&menu));
    EXPECT_NE(menu.mOut.find("\nMaster EMem Tests --"), std::string::npos) << menu.mOut;
    EXPECT_NE(menu.mOut.find(" Master Portal:\n ["), std::string::npos) << menu.mOut;
    EXPECT_NE(menu.mOut.find("]  Event:ClearReg"), std::string::npos) << menu.mOut;
    EXPECT_NE(menu.mOut.find("option(s): l = Print Local EMem history too\n"), std::string::npos);
    EXPECT_NE(menu.mOut.find(" mpCmdMutex: unlocked is ready to process next command\n"
                             " mpWaitForSync:"),
              std::string::npos)
        << menu.mOut;

    // A command holds the mutex on another thread: the page says so at
    // once, and the command goes on undisturbed.
    std::promise<void> taken;
    std::promise<void> release;
    std::future<void> go = release.get_future();
    std::thread command([&] {
        mMaster.takeCmdMutex();
        taken.set_value();
        go.wait();
        mMaster.releaseCmdMutex();
    });
    taken.get_future().wait();
    ScriptedMenu busy({"5", "x"});
    EXPECT_TRUE(mMaster.featureTests(&busy));
    release.set_value();
    command.join();
    EXPECT_NE(busy.mOut.find(" mpCmdMutex: locked is Busy Processing a command and will not "
                             "receive another until done\n"),
              std::string::npos)
        << busy.mOut;
    // Given back: the next command takes it.
    send(94, {2, 2});
    EXPECT_EQ(count(history(), "Event:ClearReg"), 2u) << history();
}

}  // namespace

}  // namespace master_e_mem_console_test
