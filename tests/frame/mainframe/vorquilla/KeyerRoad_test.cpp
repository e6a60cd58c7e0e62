// Whole-program test of the keyers: a panel sets ME1 keyer 1's clip, gain,
// shaping, mode, key store and bus sources and reads back what took, sees
// values that are no number refused, and reads the keyers' incarnations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "frame/mainframe/vorquilla/FrameSimProcess.h"
#include "ids/DeviceID.h"
#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace keyer_road_test {

using namespace paneltest;
using framesim::FrameSim;

namespace {

constexpr unsigned kPIDKeyerAvatar = 4012;
constexpr unsigned kPIDKeyerMode = 4020;
constexpr unsigned kPIDKeyerForceShaping = 4021;
constexpr unsigned kPIDKeyerSuperAdd = 4025;
constexpr unsigned kPIDKeyerClipLo = 4028;
constexpr unsigned kPIDKeyerClipHi = 4029;
constexpr unsigned kPIDKeyerGain = 4030;
constexpr unsigned kPIDKeyerOffset = 4031;
constexpr unsigned kPIDKeyStoreLoadFill = 4090;
constexpr unsigned kPIDBusSourceFillFront = 4154;
constexpr unsigned kPIDBusSourceCutFront = 4156;
constexpr unsigned kTypeUInt16 = 2;
constexpr unsigned kTypeBool = 4;
constexpr unsigned kTypeFloat = 5;
constexpr unsigned kTypePercent = 14;
constexpr unsigned kTypeSPercent = 17;
constexpr unsigned kTypeState = 18;
constexpr unsigned kPGMLogicalME = 3;  // the program M/E, on slot ME-CT

unsigned long keyer(unsigned logical, unsigned k) {
    return CDeviceID(static_cast<eLogicalMEId>(logical), static_cast<KeyerIDType>(k),
                     static_cast<eEMemLevel>(0))
        .getID();
}
unsigned long keyer1() {
    return keyer(0, 0);
}

unsigned long bitsOf(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

Bytes floatIssue(unsigned pid, unsigned type, float v) {
    Bytes value;
    put32(value, bitsOf(v));
    return issueOf(pid, keyer1(), type, value);
}

// The head of a 4-byte issue of the keyer's parameter, before its value.
Bytes floatHead(unsigned pid, unsigned type) {
    Bytes b = issueOf(pid, keyer1(), type, {0, 0, 0, 0});
    b.resize(b.size() - 4);
    return b;
}

// A boolean travels as one byte.
Bytes setBool(unsigned pid, bool on) {
    Bytes body;
    put16(body, pid);
    body.push_back(static_cast<unsigned char>(kTypeBool + 1));
    body.push_back(0);
    put32(body, keyer1());
    body.push_back(on ? 1 : 0);
    return cpi(6, body);
}

// Panels send every float kind as a plain float.
Bytes setFloat(unsigned pid, float v) {
    return setMsg32(pid, kTypeFloat, keyer1(), bitsOf(v));
}

class FrameSimKeyer : public framesim::FrameSimPanelDiskTest {
protected:
    // The value of the last issue of a float parameter from `from` on,
    // waiting for the first; NaN when none came.
    float issuedFloat(FrameSim& sim, unsigned pid, unsigned type, size_t from) {
        const Bytes head = floatHead(pid, type);
        size_t at = seen(sim, head, from);
        if (at == std::string::npos)
            return std::numeric_limits<float>::quiet_NaN();
        for (size_t next = mIssued.find(head, at + 1); next != std::string::npos;
             next = mIssued.find(head, next + 1))
            at = next;
        const size_t v = at + head.size();
        const uint32_t bits = (static_cast<uint32_t>(mIssued[v]) << 24) |
                              (static_cast<uint32_t>(mIssued[v + 1]) << 16) |
                              (static_cast<uint32_t>(mIssued[v + 2]) << 8) | mIssued[v + 3];
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
};

TEST_F(FrameSimKeyer, APanelSetsAKeyAndReadsItBack) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "KeyerPanel"));
    send(subscribeMsg(3, 0x0102, 0x0002,
                      {{kPIDKeyerClipLo, 0, keyer1()},
                       {kPIDKeyerClipHi, 0, keyer1()},
                       {kPIDKeyerGain, 0, keyer1()},
                       {kPIDKeyerOffset, 0, keyer1()},
                       {kPIDKeyerMode, 0, keyer1()},
                       {kPIDKeyerForceShaping, 0, keyer1()},
                       {kPIDKeyerSuperAdd, 0, keyer1()},
                       {kPIDKeyStoreLoadFill, 0, keyer1()},
                       {kPIDBusSourceFillFront, 0, keyer1()},
                       {kPIDBusSourceCutFront, 0, keyer1()}}));
    ASSERT_NE(seen(sim, floatIssue(kPIDKeyerClipHi, kTypeSPercent, 1.0f)), std::string::npos)
        << mIssued.hex(0) << sim.out();
    ASSERT_NE(seen(sim, issue16(kPIDBusSourceCutFront, keyer1(), kTypeUInt16, 740)),
              std::string::npos);

    // Clip low runs into clip high and stops the spacing below it.
    size_t mark = mIssued.size();
    send(setFloat(kPIDKeyerClipHi, 0.9f));
    ASSERT_NE(seen(sim, floatIssue(kPIDKeyerClipHi, kTypeSPercent, 0.9f), mark), std::string::npos)
        << mIssued.hex(mark) << sim.out();
    mark = mIssued.size();
    send(setFloat(kPIDKeyerClipLo, 0.9f));
    EXPECT_NEAR(issuedFloat(sim, kPIDKeyerClipLo, kTypeSPercent, mark), 0.8975f, 1e-6);
    EXPECT_NEAR(issuedFloat(sim, kPIDKeyerGain, kTypePercent, mark), 0.0025f, 1e-6);
    EXPECT_NEAR(issuedFloat(sim, kPIDKeyerOffset, kTypeSPercent, mark), 0.89875f, 1e-6);

    // Values that are no number are refused: nothing new of clip or gain
    // comes before the next change's issue.
    mark = mIssued.size();
    send(setMsg32(kPIDKeyerClipLo, kTypeFloat, keyer1(), 0x7FC00000ul));
    send(setMsg32(kPIDKeyerClipHi, kTypeFloat, keyer1(), 0x7F800000ul));
    send(setMsg32(kPIDKeyerGain, kTypeFloat, keyer1(), 0xFF800000ul));
    send(setMsg(kPIDKeyerForceShaping, kTypeState, keyer1(), 2));
    const size_t shaped = seen(sim, issue16(kPIDKeyerForceShaping, keyer1(), kTypeState, 2), mark);
    ASSERT_NE(shaped, std::string::npos) << mIssued.hex(mark);
    for (unsigned pid : {kPIDKeyerClipLo, kPIDKeyerClipHi})
        EXPECT_EQ(mIssued.find(floatHead(pid, kTypeSPercent), mark), std::string::npos) << pid;
    EXPECT_EQ(mIssued.find(floatHead(kPIDKeyerGain, kTypePercent), mark), std::string::npos);

    // Super add only while shaping is off (1); a mode change clears it.
    mark = mIssued.size();
    send(setBool(kPIDKeyerSuperAdd, true));
    send(setMsg(kPIDKeyerForceShaping, kTypeState, keyer1(), 1));
    ASSERT_NE(seen(sim, issue16(kPIDKeyerForceShaping, keyer1(), kTypeState, 1), mark),
              std::string::npos);
    EXPECT_EQ(mIssued.find(boolIssue(kPIDKeyerSuperAdd, keyer1(), true), mark), std::string::npos);
    send(setBool(kPIDKeyerSuperAdd, true));
    ASSERT_NE(seen(sim, boolIssue(kPIDKeyerSuperAdd, keyer1(), true), mark), std::string::npos)
        << mIssued.hex(mark);
    mark = mIssued.size();
    send(setMsg(kPIDKeyerMode, kTypeState, keyer1(), 2));
    ASSERT_NE(seen(sim, issue16(kPIDKeyerMode, keyer1(), kTypeState, 2), mark), std::string::npos);
    EXPECT_NE(seen(sim, boolIssue(kPIDKeyerSuperAdd, keyer1(), false), mark), std::string::npos);
    EXPECT_NE(seen(sim, issue16(kPIDKeyerForceShaping, keyer1(), kTypeState, 0), mark),
              std::string::npos);

    // The key store's fill select comes round: 8 reads 1, 0 reads 7.
    mark = mIssued.size();
    send(setMsg(kPIDKeyStoreLoadFill, kTypeState, keyer1(), 8));
    ASSERT_NE(seen(sim, issue16(kPIDKeyStoreLoadFill, keyer1(), kTypeState, 1), mark),
              std::string::npos)
        << mIssued.hex(mark);
    mark = mIssued.size();
    send(setMsg(kPIDKeyStoreLoadFill, kTypeState, keyer1(), 0));
    ASSERT_NE(seen(sim, issue16(kPIDKeyStoreLoadFill, keyer1(), kTypeState, 7), mark),
              std::string::npos);

    // Without source memory the cut follows the fill, in the same field.
    mark = mIssued.size();
    send(setMsg(kPIDBusSourceFillFront, kTypeUInt16, keyer1(), 12));
    ASSERT_NE(seen(sim, issue16(kPIDBusSourceFillFront, keyer1(), kTypeUInt16, 12), mark),
              std::string::npos)
        << mIssued.hex(mark) << sim.out();
    EXPECT_NE(seen(sim, issue16(kPIDBusSourceCutFront, keyer1(), kTypeUInt16, 12), mark),
              std::string::npos);
    EXPECT_TRUE(sim.alive());
}

TEST_F(FrameSimKeyer, KeyersShowTheIncarnationOfTheirMEsHardware) {
    FrameSim sim(mDisk);
    ASSERT_NO_FATAL_FAILURE(startAndConnect(sim, "KeyerAvatarPanel"));
    std::vector<Entry> items;
    for (unsigned k = 0; k < 6; ++k) {
        items.push_back({kPIDKeyerAvatar, 0, keyer(0, k)});
        items.push_back({kPIDKeyerAvatar, 0, keyer(kPGMLogicalME, k)});
    }
    send(subscribeMsg(3, 0x0102, 0x0002, items));
    for (unsigned k = 0; k < 6; ++k) {
        EXPECT_NE(seen(sim, issue16(kPIDKeyerAvatar, keyer(0, k), kTypeState, 0)),
                  std::string::npos)
            << k << mIssued.hex(0);
        EXPECT_NE(seen(sim, issue16(kPIDKeyerAvatar, keyer(kPGMLogicalME, k), kTypeState, 3)),
                  std::string::npos)
            << k << mIssued.hex(0);
    }
    EXPECT_TRUE(sim.alive());
}

}  // namespace

}  // namespace keyer_road_test
