// Whole-program tests of a timeline copy/swap: a panel learns two registers
// with different effects on one level, copies the first into the second
// through the timeline copy/swap feature, finds the copy on recall, undoes
// it, and sees a malformed request refused; a copy takes only the sublevels
// whose copy-delegate switch is on, and a register the copy fills recalls.
#include <gtest/gtest.h>

#include <string>

#include "fileops/SuiteStatusIOCServices.h"
#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "frame/mainframe/vorquilla/MasterEMemRecords.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace copy_swap_road_test {

using namespace paneltest;
using namespace masteremem;
using framesim::FrameSim;

namespace {

constexpr unsigned kCopySwapBusy = 4810;
constexpr unsigned kClipboardNotEmpty = 5909;
constexpr unsigned kStatusMessage = 4536;
constexpr unsigned kKeyframeCount = 5919;
constexpr unsigned kEffectDuration = 5905;
constexpr unsigned kEIDCopySwap = 325;
constexpr unsigned kEIDInsertKf = 108;
constexpr unsigned kCopyDelegate = 5927;
constexpr int kLevel = 13;
// The macro manager's sublevel, the one sublevel of level 13.
constexpr unsigned long kMacroSublevelDid = 0x77001000u;

unsigned long timelineCopySwapDid() {
    return CDeviceID(static_cast<eSystemComponents>(3), static_cast<eCopySwapObjID>(6)).getID();
}

// The 25 bytes of a copy/swap event from register src to register dst of
// one level.
Bytes copySwapData(unsigned action, unsigned src, unsigned dst) {
    Bytes b = {0, static_cast<unsigned char>(action)};
    put16(b, 0);
    put16(b, 0);
    put16(b, 0);
    put32(b, levelDid(kLevel));
    put32(b, levelDid(kLevel));
    put32(b, src);
    put32(b, dst);
    b.push_back(1);
    return b;
}

class FrameSimCopySwap : public framesim::FrameSimPanelDiskTest {
protected:
    // The value bytes of the last issue of pid on did from `from` on.
    Bytes lastValue(unsigned pid, unsigned long did, size_t from) {
        Bytes head;
        put16(head, pid);
        put16(head, 0);
        put32(head, did);
        Bytes value;
        for (size_t at = mIssued.find(head, from); at != std::string::npos;
             at = mIssued.find(head, at + 1)) {
            if (at + 12 > mIssued.size())
                break;
            const size_t size = mIssued[at + 8] << 8 | mIssued[at + 9];
            if (at + 12 + size > mIssued.size())
                break;
            value.assign(mIssued.bytes().begin() + static_cast<long>(at + 12),
                         mIssued.bytes().begin() + static_cast<long>(at + 12 + size));
        }
        return value;
    }

    // A recall of the register; once the level shows the keyframe count
    // expected, its effect duration. Parameters are issued when they change,
    // so the wait is for the value, not for an issue behind the mark.
    Bytes recall(FrameSim& sim, unsigned reg, unsigned keyframes) {
        const size_t mark = mIssued.size();
        send(recallMsg(reg));
        EXPECT_NE(seen(sim, stateIssue(kEMemCmdStatus, 0), mark), std::string::npos)
            << mIssued.hex(mark) << sim.out();
        const Bytes expected = {0, static_cast<unsigned char>(keyframes)};
        EXPECT_TRUE(
            served(sim, [&] { return lastValue(kKeyframeCount, masterDid(), 0) == expected; }))
            << reg << ": " << mIssued.hex(mark);
        return lastValue(kEffectDuration, masterDid(), 0);
    }

    // Connected, subscribed and level 13 enabled.
    void start(FrameSim& sim, const char* name) {
        ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, name));
        send(subscribeMsg(3, 0x0102, 0x0001,
                          {{kEMemCmdStatus, 0, masterDid()},
                           {kEMemDiskLoad, 0, masterDid()},
                           {kEmemEnableGroup, 0, levelDid(kLevel)},
                           {kKeyframeCount, 0, masterDid()},
                           {kEffectDuration, 0, masterDid()},
                           {kCopySwapBusy, 0, timelineCopySwapDid()},
                           {kClipboardNotEmpty, 0, timelineCopySwapDid()},
                           {kCopyDelegate, 0, kMacroSublevelDid},
                           {kStatusMessage, 0, CSuiteStatusIOCServices::suiteStateDID().getID()}}));
        ASSERT_NE(seen(sim, stateIssue(kEMemDiskLoad, 0), 0, framesim::kStartUpMs),
                  std::string::npos)
            << mIssued.hex(0) << sim.out();
        const size_t mark = mIssued.size();
        send(setBoolMsg(kEmemEnableGroup, levelDid(kLevel), true));
        ASSERT_NE(seen(sim, enableIssue(kLevel, true), mark), std::string::npos) << sim.out();
    }

    void delegateForCopy(FrameSim& sim, bool on) {
        const size_t mark = mIssued.size();
        send(setBoolMsg(kCopyDelegate, kMacroSublevelDid, on));
        ASSERT_NE(seen(sim, boolIssue(kCopyDelegate, kMacroSublevelDid, on), mark),
                  std::string::npos)
            << mIssued.hex(mark) << sim.out();
    }

    // Register 5 holds two keyframes, register 7 one; their durations.
    void learnFiveAndSeven(FrameSim& sim, Bytes& duration5, Bytes& duration7) {
        ASSERT_NO_FATAL_FAILURE(learn(sim, 5));
        const size_t mark = mIssued.size();
        send(eventMsg(masterDid(), kEIDInsertKf, {1}));
        ASSERT_NE(seen(sim, stateIssue(kEMemCmdStatus, 0), mark), std::string::npos)
            << mIssued.hex(mark) << sim.out();
        ASSERT_NO_FATAL_FAILURE(learn(sim, 7));
        duration5 = recall(sim, 5, 2);
        duration7 = recall(sim, 7, 1);
        ASSERT_FALSE(HasFailure()) << sim.out();
        ASSERT_NE(duration5, duration7) << mIssued.hex(0);
    }

    void copy(FrameSim& sim, unsigned src, unsigned dst) {
        const size_t mark = mIssued.size();
        send(eventMsg(timelineCopySwapDid(), kEIDCopySwap, copySwapData(1, src, dst)));
        ASSERT_NE(seenText(sim, "Copy Complete", mark), std::string::npos)
            << mIssued.hex(mark) << sim.out();
    }

    void learn(FrameSim& sim, unsigned reg) {
        const size_t mark = mIssued.size();
        send(learnMsg(reg));
        ASSERT_NE(seen(sim, stateIssue(kEMemCmdStatus, 0), mark), std::string::npos)
            << mIssued.hex(mark) << sim.out();
    }
};

TEST_F(FrameSimCopySwap, APanelCopiesATimelineRegisterAndUndoesTheCopy) {
    ASSERT_EQ(timelineCopySwapDid(), 0x01006003u);
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(start(sim, "CopySwapPanel"));
    ASSERT_NO_FATAL_FAILURE(delegateForCopy(sim, true));
    Bytes duration5, duration7;
    ASSERT_NO_FATAL_FAILURE(learnFiveAndSeven(sim, duration5, duration7));

    // The copy: busy, then complete on the next field.
    size_t mark = mIssued.size();
    send(eventMsg(timelineCopySwapDid(), kEIDCopySwap, copySwapData(1, 5, 7)));
    const size_t complete =
        seen(sim, issue16(kCopySwapBusy, timelineCopySwapDid(), kStateType, 3), mark);
    ASSERT_NE(complete, std::string::npos) << mIssued.hex(mark) << sim.out();
    // The panel sees busy 1 only when an issue pass falls between the setup
    // and the next field; when it does, before the 3.
    const size_t busy =
        mIssued.find(issue16(kCopySwapBusy, timelineCopySwapDid(), kStateType, 1), mark);
    if (busy != std::string::npos) {
        EXPECT_LT(busy, complete);
    }
    ASSERT_NE(seen(sim, boolIssue(kClipboardNotEmpty, timelineCopySwapDid(), true), mark),
              std::string::npos)
        << mIssued.hex(mark);
    ASSERT_NE(seenText(sim, "Copy Complete", mark), std::string::npos) << mIssued.hex(mark);

    // Register 7 has register 5's effect.
    EXPECT_EQ(recall(sim, 7, 2), duration5);

    // The undo gives register 7 back.
    mark = mIssued.size();
    send(eventMsg(timelineCopySwapDid(), kEIDCopySwap, copySwapData(0, 5, 7)));
    ASSERT_NE(seenText(sim, "Undo Complete", mark), std::string::npos) << mIssued.hex(mark);
    EXPECT_EQ(recall(sim, 7, 1), duration7);

    // 24 bytes: refused, and nothing changes.
    mark = mIssued.size();
    const size_t out = sim.out().size();
    Bytes shortData = copySwapData(1, 5, 7);
    shortData.pop_back();
    send(eventMsg(timelineCopySwapDid(), kEIDCopySwap, shortData));
    ASSERT_NE(seenText(sim, "Command format error, CopySwap failed", mark), std::string::npos)
        << mIssued.hex(mark);
    EXPECT_TRUE(
        sim.waitFor("CopySwap: bad command format: data byte count is incorrect (24)!", out, 10000))
        << sim.out();
    EXPECT_EQ(recall(sim, 7, 1), duration7);
    EXPECT_EQ(sim.out().find("runtime error"), std::string::npos) << sim.out();
    EXPECT_TRUE(sim.alive());
}

// The copy takes the sublevels whose copy-delegate switch is on, as a panel
// sets it at the sublevel: off, the macro sublevel's timeline stays out of
// the copy; on, it goes, and a register the copy fills recalls it.
TEST_F(FrameSimCopySwap, ACopyTakesOnlyTheSublevelsDelegatedForCopy) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(start(sim, "CopyDelegatePanel"));
    // Off from the factory: the subscription shows it.
    ASSERT_NE(seen(sim, boolIssue(kCopyDelegate, kMacroSublevelDid, false), 0), std::string::npos)
        << mIssued.hex(0);
    Bytes duration5, duration7;
    ASSERT_NO_FATAL_FAILURE(learnFiveAndSeven(sim, duration5, duration7));

    ASSERT_NO_FATAL_FAILURE(copy(sim, 5, 7));
    EXPECT_EQ(recall(sim, 7, 1), duration7);

    ASSERT_NO_FATAL_FAILURE(delegateForCopy(sim, true));
    ASSERT_NO_FATAL_FAILURE(copy(sim, 5, 7));
    EXPECT_EQ(recall(sim, 7, 2), duration5);
    // Register 6 held nothing: the copy alone fills it.
    ASSERT_NO_FATAL_FAILURE(copy(sim, 5, 6));
    EXPECT_EQ(recall(sim, 6, 2), duration5);
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace copy_swap_road_test
