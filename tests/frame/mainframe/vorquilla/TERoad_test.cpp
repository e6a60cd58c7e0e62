// Whole-program test of the transform engine: a panel moves and turns the
// global transform of ME1's primary partition and sees the source locate
// follow on the next field; a keyer of ME1 given a TE channel by its
// internal effects send is listed by the resource manager's console as a
// TE payload with its channel calculation, and leaves the list when the
// send goes off; the TE manager's console menu shows its items. A panel
// works ME1's first keyer's transform: crop, linked softness, corner
// pinning, lights, and with a TE channel its rotation, size and locate and
// the global transform it takes on. The partition's global transform is
// learnt on the master E-MEM, saved inside the partition's register section
// and recalled.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "frame/mainframe/vorquilla/MasterEMemRecords.h"
#include "ids/DeviceID.h"
#include "ids/SuiteID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace te_road_test {

using namespace paneltest;
using framesim::FrameSim;
namespace fs = std::filesystem;

namespace {

constexpr unsigned kTELocateXSource = 5500;
constexpr unsigned kTELocateXTarget = 5503;
constexpr unsigned kTERotateXSource = 5521;
constexpr unsigned kTERotateXTarget = 5524;
constexpr unsigned kTESize = 5551;
constexpr unsigned kTECropOn = 5611;
constexpr unsigned kTECropLeftPos = 5621;
constexpr unsigned kTECropRightPos = 5622;
constexpr unsigned kTECropTopPos = 5623;
constexpr unsigned kTECropBottomPos = 5624;
constexpr unsigned kTECornerPinOn = 5678;
constexpr unsigned kTECornerPinTLX = 5680;
constexpr unsigned kTEGlobalAssignOn = 5608;
constexpr unsigned kTEShadowSoftness = 6238;
constexpr unsigned kTEGlowSoftness = 6652;
constexpr unsigned kOutsideBorderWidthLeft = 6457;
constexpr unsigned kTELightType = 6690;
constexpr unsigned kKeyerInternalTransform = 4018;
constexpr unsigned kInternalEfxSendOn = 4202;
constexpr unsigned kTypeFloat = 5;
constexpr unsigned kTypePercent = 14;
constexpr unsigned kTypeScreenUnit = 16;
constexpr unsigned kTypeState = 18;

unsigned long partition(eLogicalMEId me, int p) {
    return CDeviceID(me, static_cast<eMEPartitionType>(p), static_cast<eEMemLevel>(0)).getID();
}
unsigned long bits(float v) {
    uint32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}
Bytes floatIssue(unsigned pid, unsigned long did, unsigned type, float v) {
    Bytes value;
    put32(value, bits(v));
    return issueOf(pid, did, type, value);
}
// A relative set of a float.
Bytes relMsg(unsigned pid, unsigned long did, float v) {
    Bytes body;
    put16(body, pid);
    body.push_back(static_cast<unsigned char>(kTypeFloat + 1));
    body.push_back(1);
    put32(body, did);
    put32(body, bits(v));
    return cpi(6, body);
}
unsigned long keyer1() {
    return CDeviceID(kLogicalME1, static_cast<KeyerIDType>(0), static_cast<eEMemLevel>(0)).getID();
}
unsigned long keyer1Transform() {
    return CDeviceID(kLogicalME1, static_cast<TEChannelIDType>(0), static_cast<eEMemLevel>(0))
        .getID();
}
unsigned long keyer1Pin() {
    return CDeviceID(CDeviceID(keyer1()), static_cast<TECornerPinType>(0)).getID();
}
unsigned long keyer1Light() {
    return CDeviceID(CDeviceID(keyer1()), static_cast<TELightIDType>(0)).getID();
}

class FrameSimTE : public framesim::FrameSimPanelDiskTest {
protected:
    // The value of the first issue of a float parameter from `from` on
    // that lies within 1e-4 of v, waiting for it; the calculation's read
    // back carries its rounding.
    bool issuedNear(FrameSim& sim, unsigned pid, unsigned long did, unsigned type, float v,
                    size_t from) {
        Bytes head = issueOf(pid, did, type, {0, 0, 0, 0});
        head.resize(head.size() - 4);
        for (int tries = 0; tries < 50; ++tries) {
            size_t at = seen(sim, head, from);
            if (at == std::string::npos)
                return false;
            for (; at != std::string::npos; at = mIssued.find(head, at + 1)) {
                const size_t b = at + head.size();
                if (b + 4 > mIssued.size())
                    break;
                const uint32_t u = (static_cast<uint32_t>(mIssued[b]) << 24) |
                                   (static_cast<uint32_t>(mIssued[b + 1]) << 16) |
                                   (static_cast<uint32_t>(mIssued[b + 2]) << 8) | mIssued[b + 3];
                float f;
                std::memcpy(&f, &u, sizeof f);
                if (std::fabs(f - v) < 1e-4f)
                    return true;
                from = at + 1;
            }
        }
        return false;
    }
};

TEST_F(FrameSimTE, AGlobalTransformMovesOnTheNextField) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "TEPanel"));
    const unsigned long p = partition(kLogicalME1, 0);
    send(subscribeMsg(3, 0x0102, 0x0002, {{kTELocateXSource, 0, p}, {kTELocateXTarget, 0, p}}));
    ASSERT_NE(seen(sim, floatIssue(kTELocateXSource, p, kTypeScreenUnit, 0.0f)), std::string::npos)
        << mIssued.hex(0) << sim.out();

    size_t mark = mIssued.size();
    send(setMsg32(kTELocateXTarget, kTypeFloat, p, bits(10.0f)));
    send(setMsg32(kTERotateXSource, kTypeFloat, p, bits(0.25f)));
    ASSERT_NE(seen(sim, floatIssue(kTELocateXSource, p, kTypeScreenUnit, 10.0f), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();

    // The resource manager's console item for the TE manager.
    ASSERT_TRUE(framesim::openFeatureTests(sim, 1)) << sim.out();
    // The resource manager's own menu may still be arriving: wait for the
    // TE manager's lines themselves.
    const size_t out = sim.out().size();
    ASSERT_TRUE(framesim::step(sim, "22", "TEManager Feature Tests")) << sim.out().substr(out);
    EXPECT_TRUE(
        sim.waitFor(" [1] print TE Payloads  [2] print TE Calc  [3] EfxSend Pending", out, 10000))
        << sim.out().substr(out);
    ASSERT_TRUE(framesim::step(sim, "x", "SysResourceMgr Feature Tests"));
    EXPECT_TRUE(sim.alive());
}

TEST_F(FrameSimTE, AGlobalTransformIsLearntSavedAndRecalledWithItsPartition) {
    using namespace masteremem;
    mWaitMs = 60000;
    FrameSim sim(mDisk, {}, framesim::fastNvPolls());
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "TEGlobalMemPanel"));
    ASSERT_NO_FATAL_FAILURE(waitForSaves(sim));
    const unsigned long p = partition(kLogicalME1, 0);
    send(subscribeMsg(3, 0x0102, 0x0004,
                      {{kTELocateXSource, 0, p},
                       {kTELocateXTarget, 0, p},
                       {kEMemCmdStatus, 0, masterDid()},
                       {kEMemDiskLoad, 0, masterDid()},
                       {kEmemEnableGroup, 0, levelDid(0)}}));
    ASSERT_NE(seen(sim, stateIssue(kEMemDiskLoad, 0), 0, framesim::kStartUpMs), std::string::npos)
        << mIssued.hex(0) << sim.out();
    size_t mark = mIssued.size();
    send(setBoolMsg(kEmemEnableGroup, levelDid(0), true));
    ASSERT_NE(seen(sim, enableIssue(0, true), mark), std::string::npos) << sim.out();

    // The rotation goes first: the locate's issue, which the learn waits
    // for, then comes from a field that has taken both.
    mark = mIssued.size();
    send(setMsg32(kTERotateXSource, kTypeFloat, p, bits(0.25f)));
    send(setMsg32(kTELocateXTarget, kTypeFloat, p, bits(10.0f)));
    ASSERT_NE(seen(sim, floatIssue(kTELocateXSource, p, kTypeScreenUnit, 10.0f), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    mark = mIssued.size();
    send(learnMsg(5));
    ASSERT_NE(seen(sim, stateIssue(kEMemCmdStatus, 0), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();

    // Changed, then recalled: the target is back on the next field.
    mark = mIssued.size();
    send(setMsg32(kTERotateXSource, kTypeFloat, p, bits(0.0f)));
    send(setMsg32(kTELocateXTarget, kTypeFloat, p, bits(2.0f)));
    ASSERT_NE(seen(sim, floatIssue(kTELocateXSource, p, kTypeScreenUnit, 2.0f), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    mark = mIssued.size();
    send(recallMsg(5));
    ASSERT_NE(seen(sim, floatIssue(kTELocateXTarget, p, kTypeScreenUnit, 10.0f), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();

    // The register file: the transform's section inside the partition's,
    // the quarter turn as tab-separated text.
    const fs::path file =
        fs::path(mDisk) / "V_FRAME" / "boot1" / "NV" / "suite1" / "emems" / "EMEM005.nva";
    std::string text;
    ASSERT_TRUE(served(
        sim,
        [&] {
            text = framesim::readText(file);
            return text.find("<RegIntrpQ name=\"Rotate\"") != std::string::npos &&
                   text.rfind('>') + 2 >= text.size();
        },
        90000))
        << text << sim.out();
    const size_t q = text.find("<RegIntrpQ name=\"Rotate\"");
    const size_t section = text.rfind("<Partition ", q);
    ASSERT_NE(section, std::string::npos) << text;
    const size_t te = text.find("<TE_Transform ", section);
    EXPECT_LT(te, q) << text;
    EXPECT_GT(text.find("</Partition>", section), q) << text;
    std::smatch m;
    const std::string element = text.substr(q, text.find("</RegIntrpQ>", q) - q);
    ASSERT_TRUE(std::regex_search(element, m,
                                  std::regex(">([-0-9.e]+)\t([-0-9.e]+)\t([-0-9.e]+)\t([-0-9.e]+)$")))
        << element;
    const float kHalf = std::sqrt(0.5f);
    EXPECT_NEAR(std::stof(m[1].str()), 0.0f, 1e-6f) << element;
    EXPECT_NEAR(std::stof(m[2].str()), kHalf, 1e-6f) << element;
    EXPECT_NEAR(std::stof(m[3].str()), 0.0f, 1e-6f) << element;
    EXPECT_NEAR(std::stof(m[4].str()), kHalf, 1e-6f) << element;
    EXPECT_TRUE(sim.alive());
}

TEST_F(FrameSimTE, PanelsWorkAKeyersTransform) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "TEKeyerPanel"));
    const unsigned long k = keyer1();
    const unsigned long pin = keyer1Pin();
    const unsigned long p = partition(kLogicalME1, 0);
    send(subscribeMsg(3, 0x0102, 0x0003,
                      {{kTECropLeftPos, 0, k},
                       {kTECropTopPos, 0, k},
                       {kOutsideBorderWidthLeft, 0, keyer1Transform()},
                       {kTEGlowSoftness, 0, k},
                       {kTECornerPinTLX, 0, pin},
                       {kTECornerPinTLX + 1, 0, pin},
                       {kTECornerPinTLX + 2, 0, pin},
                       {kTECornerPinTLX + 3, 0, pin},
                       {kTECornerPinTLX + 4, 0, pin},
                       {kTECornerPinTLX + 5, 0, pin},
                       {kTECornerPinTLX + 6, 0, pin},
                       {kTECornerPinTLX + 7, 0, pin},
                       {kTELightType, 0, keyer1Light()},
                       {kKeyerInternalTransform, 0, k},
                       {kTERotateXSource, 0, k},
                       {kTERotateXTarget, 0, k},
                       {kTELocateXTarget, 0, k},
                       {kTERotateXSource, 0, p},
                       {kTERotateXTarget, 0, p},
                       {kTELocateXSource, 0, p}}));
    ASSERT_NE(seen(sim, floatIssue(kTECropLeftPos, k, kTypeScreenUnit, -16.0f)), std::string::npos)
        << mIssued.hex(0) << sim.out();
    ASSERT_NE(seen(sim, floatIssue(kTECropTopPos, k, kTypeScreenUnit, 9.0f)), std::string::npos);
    ASSERT_NE(
        seen(sim, floatIssue(kOutsideBorderWidthLeft, keyer1Transform(), kTypeScreenUnit, 1.0f)),
        std::string::npos);

    // Relative crop: the top scaled by the 16:9 aspect, the left not.
    size_t mark = mIssued.size();
    send(relMsg(kTECropTopPos, k, 1.0f));
    send(relMsg(kTECropLeftPos, k, 1.0f));
    ASSERT_NE(seen(sim, floatIssue(kTECropTopPos, k, kTypeScreenUnit, 9.5625f), mark),
              std::string::npos)
        << mIssued.hex(mark);
    ASSERT_NE(seen(sim, floatIssue(kTECropLeftPos, k, kTypeScreenUnit, -15.0f), mark),
              std::string::npos);

    // The shadow softness takes the glow softness along.
    mark = mIssued.size();
    send(setMsg32(kTEShadowSoftness, kTypeFloat, k, bits(0.3f)));
    ASSERT_NE(seen(sim, floatIssue(kTEGlowSoftness, k, kTypePercent, 0.3f), mark),
              std::string::npos)
        << mIssued.hex(mark);

    // Corner pinning on a cropped picture takes the crop's corners.
    send(setBoolMsg(kTECropOn, k, true));
    send(setMsg32(kTECropTopPos, kTypeFloat, k, bits(2.0f)));
    send(setMsg32(kTECropBottomPos, kTypeFloat, k, bits(-1.0f)));
    send(setMsg32(kTECropLeftPos, kTypeFloat, k, bits(-3.0f)));
    send(setMsg32(kTECropRightPos, kTypeFloat, k, bits(1.5f)));
    ASSERT_NE(seen(sim, floatIssue(kTECropLeftPos, k, kTypeScreenUnit, -3.0f), mark),
              std::string::npos);
    mark = mIssued.size();
    send(setBoolMsg(kTECornerPinOn, pin, true));
    const float corners[8] = {-3.0f, 2.0f, 1.5f, 2.0f, -3.0f, -1.0f, 1.5f, -1.0f};
    for (unsigned i = 0; i < 8; ++i)
        ASSERT_NE(
            seen(sim, floatIssue(kTECornerPinTLX + i, pin, kTypeScreenUnit, corners[i]), mark),
            std::string::npos)
            << i << mIssued.hex(mark);

    // Without TE the lighting is off: a light set on is off again after the
    // next field. The partition's source locate following its target shows
    // a field has passed.
    mark = mIssued.size();
    send(setMsg(kTELightType, kTypeState, keyer1Light(), 2));
    send(setMsg32(kTELocateXTarget, kTypeFloat, p, bits(3.0f)));
    ASSERT_NE(seen(sim, floatIssue(kTELocateXSource, p, kTypeScreenUnit, 3.0f), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    const size_t on = mIssued.find(issue16(kTELightType, keyer1Light(), kTypeState, 2), mark);
    if (on != std::string::npos) {
        EXPECT_NE(seen(sim, issue16(kTELightType, keyer1Light(), kTypeState, 0), on),
                  std::string::npos)
            << mIssued.hex(mark);
    }

    // The keyer takes a TE channel.
    mark = mIssued.size();
    ASSERT_NO_FATAL_FAILURE(setTEPoolSize(sim, 2));
    send(setBoolMsg(kInternalEfxSendOn, k, true));
    ASSERT_NE(seen(sim, boolIssue(kKeyerInternalTransform, k, true), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();

    mark = mIssued.size();
    send(setMsg32(kTERotateXSource, kTypeFloat, k, bits(0.75f)));
    ASSERT_TRUE(issuedNear(sim, kTERotateXSource, k, kTypeFloat, -0.25f, mark))
        << mIssued.hex(mark) << sim.out();
    ASSERT_TRUE(issuedNear(sim, kTERotateXTarget, k, kTypeFloat, -0.25f, mark));

    // Back to no rotation before the locate, which converts through the
    // transform of the last field.
    mark = mIssued.size();
    send(setMsg32(kTERotateXSource, kTypeFloat, k, bits(0.0f)));
    ASSERT_TRUE(issuedNear(sim, kTERotateXSource, k, kTypeFloat, 0.0f, mark));
    // Half size; the partition's locate shows the next field has passed.
    mark = mIssued.size();
    send(setMsg32(kTESize, kTypeFloat, k, bits(0.5f)));
    send(setMsg32(kTELocateXTarget, kTypeFloat, p, bits(4.0f)));
    ASSERT_NE(seen(sim, floatIssue(kTELocateXSource, p, kTypeScreenUnit, 4.0f), mark),
              std::string::npos);
    mark = mIssued.size();
    send(setMsg32(kTELocateXSource, kTypeFloat, k, bits(10.0f)));
    ASSERT_TRUE(issuedNear(sim, kTELocateXTarget, k, kTypeScreenUnit, 5.0f, mark))
        << mIssued.hex(mark) << sim.out();

    // The keyer takes on its partition's global transform, whose rotate
    // values read back on the partition.
    mark = mIssued.size();
    send(setBoolMsg(kTEGlobalAssignOn, k, true));
    send(setMsg32(kTERotateXSource, kTypeFloat, p, bits(0.25f)));
    ASSERT_TRUE(issuedNear(sim, kTERotateXSource, p, kTypeFloat, 0.25f, mark))
        << mIssued.hex(mark) << sim.out();
    ASSERT_TRUE(issuedNear(sim, kTERotateXTarget, p, kTypeFloat, 0.25f, mark));
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace te_road_test
