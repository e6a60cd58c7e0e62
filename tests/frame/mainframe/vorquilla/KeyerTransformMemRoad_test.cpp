// Whole-program test of a keyer's transform and resizer in E-MEM: ME1
// keyer 1's crop and light and its resizer are learnt into register 5 on
// ME1's level, changed and recalled; the register file holds the
// transform's and the resizer's sections and loads back after a restart;
// a keyer copy gives keyer 2 the crop, and a shadow-matte copy carries the
// shadow colour alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "frame/mainframe/vorquilla/MasterEMemRecords.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace keyer_transform_mem_road_test {

namespace fs = std::filesystem;
using namespace paneltest;
using namespace masteremem;
using framesim::FrameSim;
using framesim::readText;

namespace {

constexpr unsigned kTECropOn = 5611;
constexpr unsigned kTECropTopPos = 5623;
constexpr unsigned kTEShadowOpacity = 6221;
constexpr unsigned kTEShadowHue = 6235;
constexpr unsigned kTELightType = 6690;
constexpr unsigned kResizerOn = 6444;
constexpr unsigned kResizerSize = 6447;
// One parameter number serves two borders. Sent to the keyer's ID it sets the resizer's border,
// and sent to the transform's ID it sets the transform's own, so the device ID alone tells them
// apart.
constexpr unsigned kOutsideBorderWidthLeft = 6457;
constexpr unsigned kEIDCopySwap = 325;
constexpr unsigned kKeyerInternalTransform = 4018;
constexpr unsigned kInternalEfxSendOn = 4202;
// Sets go out as plain float whatever the parameter. The issues that come back carry the
// parameter's own type, such as screen unit for the crop and borders, so an expected issue must
// name that type. The resizer's size comes back as plain float too.
constexpr unsigned kTypeFloat = 5;
constexpr unsigned kTypeDegree = 12;
constexpr unsigned kTypePercent = 14;
constexpr unsigned kTypeScreenUnit = 16;
constexpr unsigned kTypeState = 18;
constexpr int kME1Level = 0;

// The index counts from zero: keyer(0) is keyer 1 and keyer(1) is keyer 2.
unsigned long keyer(int k) {
    return CDeviceID(kLogicalME1, static_cast<KeyerIDType>(k), static_cast<eEMemLevel>(0)).getID();
}
// The cast to the channel type picks another CDeviceID constructor than keyer() does, so the same
// index addresses the transform instead of the keyer.
unsigned long transform(int k) {
    return CDeviceID(kLogicalME1, static_cast<TEChannelIDType>(k), static_cast<eEMemLevel>(0))
        .getID();
}
// The light's ID is built on the keyer's ID, not on transform(0).
unsigned long light1() {
    return CDeviceID(CDeviceID(keyer(0)), static_cast<TELightIDType>(0)).getID();
}
// Plain hex without prefix or padding, the form in which the register file's ID attributes are
// searched.
std::string hex(unsigned long v) {
    char text[16];
    std::snprintf(text, sizeof text, "%lx", v);
    return text;
}
// Copies the float's representation rather than converting its value, so 2.0f gives 0x40000000.
uint32_t bits(float v) {
    uint32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}
Bytes setFloat(unsigned pid, unsigned long did, float v) {
    return setMsg32(pid, kTypeFloat, did, bits(v));
}
// The value is part of the bytes searched for, so a match needs the float to come back bit for
// bit; there is no tolerance.
Bytes floatIssue(unsigned pid, unsigned long did, unsigned type, float v) {
    Bytes value;
    put32(value, bits(v));
    return issueOf(pid, did, type, value);
}
unsigned long copySwapDid(int object) {
    return CDeviceID(static_cast<eSystemComponents>(3), static_cast<eCopySwapObjID>(object))
        .getID();
}
// A copy of one object onto another (action 1), with its kind word.
Bytes copyData(unsigned kind, unsigned long from, unsigned long to) {
    // The body is 25 bytes: action, kind and two zero words of 16 bits, then source, target and
    // two zero words of 32 bits, then a single byte 1. The source goes before the target; swapping
    // them would turn the copy round.
    Bytes b = {0, 1};
    put16(b, kind);
    put16(b, 0);
    put16(b, 0);
    put32(b, from);
    put32(b, to);
    put32(b, 0);
    put32(b, 0);
    b.push_back(1);
    return b;
}

// The values the test learns, and the ones it changes them to.
struct Look {
    bool crop;
    float top;
    unsigned light;
    bool resizer;
    float size, resizerBorder, teBorder;
};
// The two looks differ in every field, so a recall of one over the other has to change each value.
// Keep them different when editing. The two borders also differ within a look, which shows up a
// mix-up between resizer and transform.
constexpr Look kLearnt = {true, 2.0f, 1, true, 0.5f, 2.0f, 3.0f};
constexpr Look kChanged = {false, 1.0f, 2, false, 0.75f, 0.5f, 0.6f};

class FrameSimKeyerTransformMem : public framesim::FrameSimPanelDiskTest {
protected:
    FrameSimKeyerTransformMem() { mWaitMs = 60000; }
    // The file's number is that of the register learnt, 5. It lies under mDisk, which both
    // simulator runs use, so it outlives the first process.
    fs::path registerFile() const {
        return fs::path(mDisk) / "V_FRAME" / "boot1" / "NV" / "suite1" / "emems" / "EMEM005.nva";
    }
    // Must run before setLook, as the later checks read the issues of these parameters. Besides
    // subscribing, it brings the frame into the state the test needs: disk load at rest, ME1's
    // level enabled and a transform channel held by keyer 1.
    void subscribe(FrameSim& sim) {
        send(subscribeMsg(3, 0x0102, 0x0001,
                          {{kTECropOn, 0, keyer(0)},
                           {kTECropTopPos, 0, keyer(0)},
                           {kTELightType, 0, light1()},
                           {kResizerOn, 0, keyer(0)},
                           {kResizerSize, 0, keyer(0)},
                           {kOutsideBorderWidthLeft, 0, keyer(0)},
                           {kOutsideBorderWidthLeft, 0, transform(0)},
                           {kTECropTopPos, 0, keyer(1)},
                           {kTEShadowHue, 0, keyer(1)},
                           {kTEShadowOpacity, 0, keyer(1)},
                           {kKeyerInternalTransform, 0, keyer(0)},
                           {kEMemCmdStatus, 0, masterDid()},
                           {kEMemDiskLoad, 0, masterDid()},
                           {kEmemEnableGroup, 0, levelDid(kME1Level)}}));
        // Searches from the start of the capture, since the status may have been issued before
        // this line is reached, and allows the longer start-up time.
        ASSERT_NE(seen(sim, stateIssue(kEMemDiskLoad, 0), 0, framesim::kStartUpMs),
                  std::string::npos)
            << mIssued.hex(0) << sim.out();
        const size_t mark = mIssued.size();
        send(setBoolMsg(kEmemEnableGroup, levelDid(kME1Level), true));
        ASSERT_NE(seen(sim, enableIssue(kME1Level, true), mark), std::string::npos) << sim.out();
        // The keyer's transform takes a channel: its lights stay as set.
        ASSERT_NO_FATAL_FAILURE(setTEPoolSize(sim, 2));
        // The send is confirmed through another parameter, the keyer's internal transform turning
        // true. The pool is sized first so that there is a channel to take, and the wait keeps the
        // look from being set too early.
        send(setBoolMsg(kInternalEfxSendOn, keyer(0), true));
        ASSERT_NE(seen(sim, boolIssue(kKeyerInternalTransform, keyer(0), true), mark),
                  std::string::npos)
            << mIssued.hex(mark) << sim.out();
    }
    void setLook(FrameSim& sim, const Look& l) {
        const size_t mark = mIssued.size();
        // Each switch goes through its other state, so it issues whatever
        // it held before. Two sets taken in one field change nothing, so the
        // second waits for the top's issue, which shows the first was taken.
        send(setBoolMsg(kTECropOn, keyer(0), !l.crop));
        send(setBoolMsg(kResizerOn, keyer(0), !l.resizer));
        send(setFloat(kTECropTopPos, keyer(0), l.top));
        ASSERT_NE(seen(sim, floatIssue(kTECropTopPos, keyer(0), kTypeScreenUnit, l.top), mark),
                  std::string::npos)
            << mIssued.hex(mark) << sim.out();
        send(setBoolMsg(kTECropOn, keyer(0), l.crop));
        send(setMsg(kTELightType, kTypeState, light1(), l.light));
        send(setBoolMsg(kResizerOn, keyer(0), l.resizer));
        send(setFloat(kResizerSize, keyer(0), l.size));
        send(setFloat(kOutsideBorderWidthLeft, keyer(0), l.resizerBorder));
        send(setFloat(kOutsideBorderWidthLeft, transform(0), l.teBorder));
        ASSERT_NO_FATAL_FAILURE(expectLook(sim, l, mark));
    }
    // Each search starts at the same mark, so the issues may come in any order. The caller must
    // take the mark before the action that causes them, or an older issue of the same value would
    // satisfy the check. A missing value is reported and the remaining ones are still checked.
    void expectLook(FrameSim& sim, const Look& l, size_t mark) {
        EXPECT_NE(seen(sim, boolIssue(kTECropOn, keyer(0), l.crop), mark), std::string::npos)
            << mIssued.hex(mark) << sim.out();
        EXPECT_NE(seen(sim, floatIssue(kTECropTopPos, keyer(0), kTypeScreenUnit, l.top), mark),
                  std::string::npos)
            << mIssued.hex(mark);
        EXPECT_NE(seen(sim, issue16(kTELightType, light1(), kTypeState, l.light), mark),
                  std::string::npos)
            << mIssued.hex(mark);
        EXPECT_NE(seen(sim, boolIssue(kResizerOn, keyer(0), l.resizer), mark), std::string::npos)
            << mIssued.hex(mark);
        EXPECT_NE(seen(sim, floatIssue(kResizerSize, keyer(0), kTypeFloat, l.size), mark),
                  std::string::npos)
            << mIssued.hex(mark);
        EXPECT_NE(
            seen(sim,
                 floatIssue(kOutsideBorderWidthLeft, keyer(0), kTypeScreenUnit, l.resizerBorder),
                 mark),
            std::string::npos)
            << mIssued.hex(mark);
        EXPECT_NE(
            seen(sim,
                 floatIssue(kOutsideBorderWidthLeft, transform(0), kTypeScreenUnit, l.teBorder),
                 mark),
            std::string::npos)
            << mIssued.hex(mark);
    }
};

// The inner block is the first run, which learns, recalls and reads the register file. The second
// run starts on the same disk without learning anything, so what it recalls can only come from
// that file.
TEST_F(FrameSimKeyerTransformMem, ATransformAndResizerAreLearntSavedRecalledAndCopied) {
    {
        FrameSim sim(mDisk, {}, framesim::fastNvPolls());
        ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "KeyerTransformPanel"));
        ASSERT_NO_FATAL_FAILURE(waitForSaves(sim));
        ASSERT_NO_FATAL_FAILURE(subscribe(sim));
        ASSERT_NO_FATAL_FAILURE(setLook(sim, kLearnt));
        size_t mark = mIssued.size();
        // The status is awaited before the look is changed, so that the changes cannot fall into a
        // learn still under way.
        send(learnMsg(5));
        ASSERT_NE(seen(sim, stateIssue(kEMemCmdStatus, 0), mark), std::string::npos)
            << mIssued.hex(mark) << sim.out();
        ASSERT_NO_FATAL_FAILURE(setLook(sim, kChanged));
        // Taken after the changed look has settled, so the learnt values found from here on come
        // from the recall and not from the first setLook.
        mark = mIssued.size();
        send(recallMsg(5));
        ASSERT_NO_FATAL_FAILURE(expectLook(sim, kLearnt, mark));

        std::string text;
        const std::string section = "<TE_Transform ID=\"" + hex(transform(0)) + "\"";
        // The file is reread until it holds both sections and ends in a closing bracket, with at
        // most one character after it. For 100 characters the last bracket must be at 98 or 99; at
        // 97 the text counts as cut short and is read again.
        ASSERT_TRUE(served(
            sim,
            [&] {
                text = readText(registerFile());
                return text.find(section) != std::string::npos &&
                       text.find("<resizer ") != std::string::npos &&
                       text.rfind('>') + 2 >= text.size();
            },
            90000))
            << text << sim.out();
        // Cuts out the transform's section alone, so that a match elsewhere in the file cannot
        // satisfy the checks below.
        const size_t at = text.find(section);
        const std::string te = text.substr(at, text.find("</TE_Transform>", at) - at);
        EXPECT_NE(te.find("<RegParam name=\"TECropOn\""), std::string::npos) << te;
        EXPECT_NE(te.find("<DRegIntrp name=\"TECropTopPos\""), std::string::npos) << te;
        EXPECT_NE(te.find("<MatteColor "), std::string::npos) << te;
        EXPECT_NE(te.find("<TE_CornerPin "), std::string::npos) << te;
        size_t lights = 0;
        for (size_t l = te.find("<TE_Light "); l != std::string::npos;
             l = te.find("<TE_Light ", l + 1))
            ++lights;
        EXPECT_EQ(lights, 4u) << te;
        // The kinds have gaps, and their group IDs are built on the keyer's ID although the groups
        // are stored inside the transform's section.
        for (int kind : {3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 19}) {
            const unsigned long group =
                CDeviceID(CDeviceID(keyer(0)), static_cast<ePathGroupMEKeyer>(kind)).getID();
            EXPECT_NE(te.find("<KF_PathGrp ID=\"" + hex(group) + "\""), std::string::npos)
                << kind << te;
        }
        // The parameters in their fixed order: the crop before the lights.
        EXPECT_LT(te.find("TECropOn"), te.find("<TE_Light "));
        // The file names the resizer by an ID of its own, with a resizer type added, while panels
        // reach its parameters through the keyer's plain ID.
        const unsigned long resizer =
            CDeviceID(kLogicalME1, static_cast<KeyerIDType>(0), static_cast<eResizerType>(1),
                      static_cast<eEMemLevel>(0))
                .getID();
        EXPECT_NE(text.find("<resizer ID=\"" + hex(resizer) + "\""), std::string::npos) << text;
        EXPECT_NE(text.find("name=\"ResizerSize\""), std::string::npos) << text;
        EXPECT_TRUE(sim.alive());
        // The process is killed only once the complete file has been read from disk, so the second
        // run has it to load.
        sim.kill();
    }
    newPanel();
    FrameSim sim(mDisk, {}, framesim::fastNvPolls());
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "KeyerTransformPanelAgain"));
    ASSERT_NO_FATAL_FAILURE(waitForSaves(sim));
    ASSERT_NO_FATAL_FAILURE(subscribe(sim));
    // Moves every value away from the learnt look first, so that the recall has something to
    // change and issue.
    ASSERT_NO_FATAL_FAILURE(setLook(sim, kChanged));
    size_t mark = mIssued.size();
    send(recallMsg(5));
    ASSERT_NO_FATAL_FAILURE(expectLook(sim, kLearnt, mark));

    // Keyer 1 onto keyer 2 with the transform option (0x4): the crop goes
    // along.
    mark = mIssued.size();
    send(eventMsg(copySwapDid(2), kEIDCopySwap, copyData(0x4, keyer(0), keyer(1))));
    EXPECT_NE(seen(sim, floatIssue(kTECropTopPos, keyer(1), kTypeScreenUnit, 2.0f), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    sim.takeOutput(3000);
    ASSERT_TRUE(sim.alive()) << sim.out();

    // The shadow matte (copy action, shadow colour, recall) carries the
    // colour and nothing else: keyer 2 keeps its opacity and its crop.
    send(setFloat(kTEShadowHue, keyer(0), 100.0f));
    send(setFloat(kTEShadowOpacity, keyer(0), 0.1f));
    send(setFloat(kTECropTopPos, keyer(1), 1.5f));
    ASSERT_NE(seen(sim, floatIssue(kTECropTopPos, keyer(1), kTypeScreenUnit, 1.5f), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    // Moves past the first copy's issue of 2.0 for keyer 2's crop top, which would otherwise fail
    // the absence check below.
    mark = mIssued.size();
    send(eventMsg(copySwapDid(3), kEIDCopySwap, copyData(0x211, keyer(0), keyer(1))));
    EXPECT_NE(seen(sim, floatIssue(kTEShadowHue, keyer(1), kTypeDegree, 100.0f), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    // The hue's issue has been waited for above, so the two absence checks search what has been
    // captured by then without waiting.
    EXPECT_EQ(mIssued.find(floatIssue(kTEShadowOpacity, keyer(1), kTypePercent, 0.1f), mark),
              std::string::npos);
    EXPECT_EQ(mIssued.find(floatIssue(kTECropTopPos, keyer(1), kTypeScreenUnit, 2.0f), mark),
              std::string::npos);
    // This is the wording the undefined behaviour sanitizer prints, so a build with it fails here
    // even if the process lived on.
    EXPECT_EQ(sim.out().find("runtime error"), std::string::npos) << sim.out();
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace keyer_transform_mem_road_test
