// Whole-program test of a background's transform and resizer and of a
// partition's global resizer in E-MEM: ME1 background A's crop and its
// resizer, and the size of ME1 partition 0's global resizer, are learnt
// into register 5 on ME1's level, changed and recalled; the register file
// holds their sections. An M/E copy of ME1 onto ME2 carries background A's
// resizer.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "fileops/SuiteStatusIOCServices.h"
#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "frame/mainframe/vorquilla/MEListRecords.h"
#include "frame/mainframe/vorquilla/MasterEMemRecords.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace bkgd_transform_mem_road_test {

namespace fs = std::filesystem;
using namespace paneltest;
using namespace masteremem;
using framesim::FrameSim;
using framesim::readText;

namespace {

constexpr unsigned kTECropOn = 5611;
constexpr unsigned kTECropTopPos = 5623;
constexpr unsigned kResizerOn = 6444;
constexpr unsigned kResizerSize = 6447;
constexpr unsigned kTypeFloat = 5;
// The crop's top is issued in this type although it is set as a plain float; the resizer's size is
// issued as the float it was set as.
constexpr unsigned kTypeScreenUnit = 16;
constexpr int kME1Level = 0;
constexpr unsigned kEIDCopySwap = 325;
constexpr unsigned kStatusMessage = 4536;
constexpr unsigned long kMECopySwap = 0x01001003;

// me counts from zero, so bkgdA(1) is background A of ME2, the target of the copy test. The panel
// reaches both the crop and the resizer through this one device, while the register file names
// them by transformA() and resizerA().
unsigned long bkgdA(int me = 0) {
    return CDeviceID(static_cast<eLogicalMEId>(me), static_cast<BkgdIDType>(0),
                     static_cast<eEMemLevel>(0))
        .getID();
}
// An M/E copy (action 1) from one M/E's device to another's.
Bytes meCopy(int from, int to) {
    // The fields must be appended in this order: two bytes, three 16-bit zeros, the source device,
    // the target device, two 32-bit zeros and a closing byte, 25 bytes in all. Source comes before
    // target, so swapping the arguments would copy the other way.
    Bytes b = {0, 1};
    put16(b, 0);
    put16(b, 0);
    put16(b, 0);
    put32(b, melists::meDevice(from));
    put32(b, melists::meDevice(to));
    put32(b, 0);
    put32(b, 0);
    b.push_back(1);
    return b;
}
// Background A's transform takes TE channel 6.
unsigned long transformA() {
    return CDeviceID(kLogicalME1, static_cast<TEChannelIDType>(6), static_cast<eEMemLevel>(0))
        .getID();
}
// The device a panel uses to set and watch the global resizer's size. The saved section carries
// globalResizer0() instead, so the two are not interchangeable.
unsigned long partition0() {
    return CDeviceID(kLogicalME1, static_cast<eMEPartitionType>(0), static_cast<eEMemLevel>(0))
        .getID();
}
// Resizer type 3 on a partition, where resizerA() has type 2 on a background.
unsigned long globalResizer0() {
    return CDeviceID(kLogicalME1, static_cast<eMEPartitionType>(0), static_cast<eResizerType>(3),
                     static_cast<eEMemLevel>(0))
        .getID();
}
unsigned long resizerA() {
    return CDeviceID(kLogicalME1, static_cast<BkgdIDType>(0), static_cast<eResizerType>(2),
                     static_cast<eEMemLevel>(0))
        .getID();
}
// Gives lower-case digits with no prefix and no leading zeros, because the result is compared as
// text with the ID attributes in the register file: 0x3E000052 becomes "3e000052".
std::string hex(unsigned long v) {
    char text[16];
    std::snprintf(text, sizeof text, "%lx", v);
    return text;
}
Bytes setFloat(unsigned pid, unsigned long did, float v) {
    uint32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return setMsg32(pid, kTypeFloat, did, b);
}
// The type is a parameter because the crop's top and the resizer's size are issued in different
// ones. The value is compared as raw bits, without tolerance.
Bytes floatIssue(unsigned pid, unsigned long did, unsigned type, float v) {
    uint32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    Bytes value;
    put32(value, b);
    return issueOf(pid, did, type, value);
}

// What one learn has to carry: crop and top belong to the background's transform, resizer and size
// to its resizer.
struct Look {
    bool crop;
    float top;
    bool resizer;
    float size;
};
// The two looks differ in all four fields, so a recall that left out any one of them would be
// noticed. The numbers are exact in binary, which suits the bitwise comparison.
constexpr Look kLearnt = {true, 2.0f, true, 0.5f};
constexpr Look kChanged = {false, 1.0f, false, 0.75f};

class FrameSimBkgdTransformMem : public framesim::FrameSimPanelDiskTest {
protected:
    // One minute, set in the constructor so that it holds before a test body starts.
    FrameSimBkgdTransformMem() { mWaitMs = 60000; }
    // The number in the name is the register, padded to three digits, so it must follow the 5
    // given to learnMsg and recallMsg.
    fs::path registerFile() const {
        return fs::path(mDisk) / "V_FRAME" / "boot1" / "NV" / "suite1" / "emems" / "EMEM005.nva";
    }
    // Run it before any learn: besides subscribing, it waits until the disk load state is 0 and
    // then enables ME1's level. A failed ASSERT only leaves this function, so callers need
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    void subscribe(FrameSim& sim) {
        send(subscribeMsg(3, 0x0102, 0x0001,
                          {{kTECropOn, 0, bkgdA()},
                           {kTECropTopPos, 0, bkgdA()},
                           {kResizerOn, 0, bkgdA()},
                           {kResizerSize, 0, bkgdA()},
                           {kResizerSize, 0, partition0()},
                           {kResizerSize, 0, bkgdA(1)},
                           {kStatusMessage, 0, CSuiteStatusIOCServices::suiteStateDID().getID()},
                           {kEMemCmdStatus, 0, masterDid()},
                           {kEMemDiskLoad, 0, masterDid()},
                           {kEmemEnableGroup, 0, levelDid(kME1Level)}}));
        // Searched from offset 0 because the state may be issued as soon as the subscription is
        // taken; the enable below gets a fresh mark, as only the answer to its own message counts.
        ASSERT_NE(seen(sim, stateIssue(kEMemDiskLoad, 0), 0, framesim::kStartUpMs),
                  std::string::npos)
            << mIssued.hex(0) << sim.out();
        const size_t mark = mIssued.size();
        send(setBoolMsg(kEmemEnableGroup, levelDid(kME1Level), true));
        ASSERT_NE(seen(sim, enableIssue(kME1Level, true), mark), std::string::npos) << sim.out();
    }
    void setLook(FrameSim& sim, const Look& l) {
        // Taken before the opposite states go out, because the top is sent only in the first half
        // and expectLook must still find its issue from this mark.
        const size_t mark = mIssued.size();
        // Each switch goes through its other state, so it issues whatever
        // it held before; the second set waits for the top's issue, which
        // shows the first was taken in an earlier field.
        send(setBoolMsg(kTECropOn, bkgdA(), !l.crop));
        send(setBoolMsg(kResizerOn, bkgdA(), !l.resizer));
        send(setFloat(kTECropTopPos, bkgdA(), l.top));
        ASSERT_NE(seen(sim, floatIssue(kTECropTopPos, bkgdA(), kTypeScreenUnit, l.top), mark),
                  std::string::npos)
            << mIssued.hex(mark) << sim.out();
        // For kLearnt the crop and the resizer have just been sent as false and now go to true, so
        // both leave a new issue after the mark.
        send(setBoolMsg(kTECropOn, bkgdA(), l.crop));
        send(setBoolMsg(kResizerOn, bkgdA(), l.resizer));
        send(setFloat(kResizerSize, bkgdA(), l.size));
        ASSERT_NO_FATAL_FAILURE(expectLook(sim, l, mark));
    }
    // Searches for each value from the same mark, so their order does not matter. The checks are
    // EXPECTs: all four are reported, and a mismatch fails the test without ending it.
    void expectLook(FrameSim& sim, const Look& l, size_t mark) {
        EXPECT_NE(seen(sim, boolIssue(kTECropOn, bkgdA(), l.crop), mark), std::string::npos)
            << mIssued.hex(mark) << sim.out();
        EXPECT_NE(seen(sim, floatIssue(kTECropTopPos, bkgdA(), kTypeScreenUnit, l.top), mark),
                  std::string::npos)
            << mIssued.hex(mark);
        EXPECT_NE(seen(sim, boolIssue(kResizerOn, bkgdA(), l.resizer), mark), std::string::npos)
            << mIssued.hex(mark);
        EXPECT_NE(seen(sim, floatIssue(kResizerSize, bkgdA(), kTypeFloat, l.size), mark),
                  std::string::npos)
            << mIssued.hex(mark);
    }
};

TEST_F(FrameSimBkgdTransformMem, ABackgroundsTransformAndResizerAreLearntSavedAndRecalled) {
    // The two tests that read the register file start the simulator with fastNvPolls(); the copy
    // test reads no file and does without.
    FrameSim sim(mDisk, {}, framesim::fastNvPolls());
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "BkgdTransformPanel"));
    ASSERT_NO_FATAL_FAILURE(waitForSaves(sim));
    ASSERT_NO_FATAL_FAILURE(subscribe(sim));
    ASSERT_NO_FATAL_FAILURE(setLook(sim, kLearnt));
    // The mark is renewed before each command, so a status 0 issued earlier cannot pass for the
    // end of this learn.
    size_t mark = mIssued.size();
    send(learnMsg(5));
    ASSERT_NE(seen(sim, stateIssue(kEMemCmdStatus, 0), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    // Moves all four values away from the register's contents; otherwise the recall would have
    // nothing to restore.
    ASSERT_NO_FATAL_FAILURE(setLook(sim, kChanged));
    // Without a new mark the issues of the first setLook would already satisfy the check for
    // kLearnt, even if the recall did nothing.
    mark = mIssued.size();
    send(recallMsg(5));
    ASSERT_NO_FATAL_FAILURE(expectLook(sim, kLearnt, mark));

    std::string text;
    // The closing quote is part of the search text, so an ID that merely begins with the same
    // digits does not match.
    const std::string te = "<TE_Transform ID=\"" + hex(transformA()) + "\"";
    const std::string resizer = "<resizer ID=\"" + hex(resizerA()) + "\"";
    ASSERT_TRUE(served(
        sim,
        [&] {
            // The file is read afresh on every try, as it may be absent or half written at first.
            // It counts as whole when its last '>' is the final character or the one before it,
            // which leaves room for one newline: in 100 characters, position 98 or 99 passes and
            // 97 does not.
            text = readText(registerFile());
            return text.find(te) != std::string::npos &&
                   text.find(resizer) != std::string::npos && text.rfind('>') + 2 >= text.size();
        },
        90000))
        << text << sim.out();
    // The wait above has already found te, so at is a valid position. Cutting the text at the
    // closing tag keeps a parameter of some other transform from satisfying the checks below.
    const size_t at = text.find(te);
    const std::string section = text.substr(at, text.find("</TE_Transform>", at) - at);
    // The switch and the position are stored under different element names. Only their presence is
    // checked here; the values were proved by the recall.
    EXPECT_NE(section.find("<RegParam name=\"TECropOn\""), std::string::npos) << section;
    EXPECT_NE(section.find("<DRegIntrp name=\"TECropTopPos\""), std::string::npos) << section;
    EXPECT_EQ(sim.out().find("runtime error"), std::string::npos) << sim.out();
    EXPECT_TRUE(sim.alive());
}

TEST_F(FrameSimBkgdTransformMem, APartitionsGlobalResizerIsLearntSavedAndRecalled) {
    FrameSim sim(mDisk, {}, framesim::fastNvPolls());
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "GlobalResizerPanel"));
    ASSERT_NO_FATAL_FAILURE(waitForSaves(sim));
    ASSERT_NO_FATAL_FAILURE(subscribe(sim));
    size_t mark = mIssued.size();
    // Set on the partition, not on the resizer's own device; the issue comes back under the same
    // partition ID.
    send(setFloat(kResizerSize, partition0(), 0.5f));
    ASSERT_NE(seen(sim, floatIssue(kResizerSize, partition0(), kTypeFloat, 0.5f), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    mark = mIssued.size();
    send(learnMsg(5));
    ASSERT_NE(seen(sim, stateIssue(kEMemCmdStatus, 0), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    mark = mIssued.size();
    // Takes the size off the learnt 0.5, and waits for it, so that the 0.5 seen after the recall
    // can only be a new issue.
    send(setFloat(kResizerSize, partition0(), 0.75f));
    ASSERT_NE(seen(sim, floatIssue(kResizerSize, partition0(), kTypeFloat, 0.75f), mark),
              std::string::npos)
        << mIssued.hex(mark);
    mark = mIssued.size();
    send(recallMsg(5));
    EXPECT_NE(seen(sim, floatIssue(kResizerSize, partition0(), kTypeFloat, 0.5f), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();

    std::string text;
    // The file is searched by the resizer's own ID, as partition0() is only the address the panel
    // uses.
    const std::string section = "<resizer ID=\"" + hex(globalResizer0()) + "\"";
    ASSERT_TRUE(served(
        sim,
        [&] {
            text = readText(registerFile());
            // As in the test above, the section alone is not enough: the text must also end in a
            // tag, or the file may still be on its way to disk.
            return text.find(section) != std::string::npos && text.rfind('>') + 2 >= text.size();
        },
        90000))
        << text << sim.out();
    EXPECT_TRUE(sim.alive());
}

TEST_F(FrameSimBkgdTransformMem, AnMECopyCarriesABackgroundsResizer) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "BkgdResizerCopyPanel"));
    ASSERT_NO_FATAL_FAILURE(subscribe(sim));
    size_t mark = mIssued.size();
    // Waiting for this issue makes sure ME1 holds 0.5 before the copy is asked for.
    send(setFloat(kResizerSize, bkgdA(), 0.5f));
    ASSERT_NE(seen(sim, floatIssue(kResizerSize, bkgdA(), kTypeFloat, 0.5f), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    mark = mIssued.size();
    // From index 0 to index 1, that is ME1 onto ME2. The completion text arrives through the
    // status message that subscribe() asked for on the suite state device.
    send(eventMsg(kMECopySwap, kEIDCopySwap, meCopy(0, 1)));
    ASSERT_NE(seenText(sim, "Copy Complete", mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    // Uses the mark from before the copy, not one after the completion text, so ME2's new size may
    // be issued on either side of that text.
    EXPECT_NE(seen(sim, floatIssue(kResizerSize, bkgdA(1), kTypeFloat, 0.5f), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    EXPECT_EQ(sim.out().find("runtime error"), std::string::npos) << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace bkgd_transform_mem_road_test
