/*
 * Runs the simulated engine against two plain byte arrays that take the place of the host's
 * dual-port registers. The host side writes a command's fields and changes its count; a pass
 * copies those bytes in, works on them, beats and copies the answers out, and the test then reads
 * the answers at their offsets. Counts and status bits carry from pass to pass, so the order of
 * passes within a test matters.
 */
#include "imagestore/IseDualPortSim.h"

#include <gtest/gtest.h>

namespace ise_dual_port_sim_test {

using namespace IseHostDpRam;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

struct SimBench {
    alignas(4) uint8_t hostOut[kHostOutSize] = {};
    alignas(4) uint8_t hostIn[kHostInSize] = {};
    // The simulator receives the addresses of these pointers, so they are members and stay valid
    // as long as it does.
    uint8_t* outPtr = hostOut;
    uint8_t* inPtr = hostIn;
    CIseDualPortSim sim;
    SimBench() {
        sim.setHostOutDpRamPtr(&outPtr);
        sim.setHostInDpRamPtr(&inPtr);
    }
    // One engine pass. The heartbeat must precede the last copy, or hostIn would show it a pass
    // late.
    void pass() {
        sim.copyHostOutHwRegToLocal();
        sim.processWorkbuffer();
        sim.sendHeartbeat();
        sim.copyLocalToHostInHwReg();
    }
    void config(uint8_t partition1) {
        hostOut[out::kCachePartition1] = partition1;
        // A changed count marks the configuration as new; nextCount keeps it away from zero, the
        // value of a cleared host side.
        put32(hostOut + out::kConfigCount, nextCount(get32(hostOut + out::kConfigCount)));
    }
};

TEST(IseDualPortSim, DefaultsAndPartitions) {
    SimBench b;
    b.pass();
    // The engine beats before it has any configuration.
    EXPECT_EQ(get32(b.hostIn + in::kIseHeartbeat), 1u);
    EXPECT_EQ(get32(b.hostIn + in::kStatusCount), 1u);
    EXPECT_EQ(get32(b.hostIn + in::kStatusFlags), kFlagRestart | kFlagReady);
    EXPECT_EQ(getText(b.hostIn + in::kAppVersion, 12), "VIseBoardSim");
    EXPECT_EQ(getText(b.hostIn + in::kAppDate, 12), "");
    put32(b.hostOut, 77);
    b.config(4);
    b.pass();
    EXPECT_TRUE(b.sim.isHostReady());
    // Capacity follows the partition byte: 4 gives 2000 frames here and 1 gives 500 below.
    EXPECT_EQ(get16(b.hostIn + in::kFrameCapacity), 2000);
    EXPECT_EQ(get16(b.hostIn + in::kFrameRemaining), 2000);
    EXPECT_EQ(get32(b.hostIn + in::kHostReturnedHeartbeat), 77u);
    EXPECT_EQ(get32(b.hostIn + in::kIseHeartbeat), 2u);
    // The first configuration drops the restart flag and leaves ready set.
    EXPECT_EQ(get32(b.hostIn + in::kStatusFlags), kFlagReady);
    b.config(1);
    b.pass();
    EXPECT_EQ(get16(b.hostIn + in::kFrameCapacity), 500);
    EXPECT_EQ(get16(b.hostIn + in::kFrameRemaining), 500);
    // A new configuration and a new suite command in one pass: one count.
    const uint32_t count = get32(b.hostIn + in::kStatusCount);
    b.config(2);
    put32(b.hostOut + out::kSuiteSlot, 1);
    CaptureStdout();
    b.pass();
    EXPECT_EQ(GetCapturedStdout(), "Received suite NOP command.\n");
    EXPECT_EQ(get32(b.hostIn + in::kStatusCount), count + 1);
}

TEST(IseDualPortSim, PlayVariableIsNeverTaken) {
    SimBench b;
    b.pass();
    uint8_t* slot = b.hostOut + out::kChannelSlot;
    slot[4] = PlayVariable;
    // The code sits at byte 4, behind the count. A refused command is not acknowledged, so the
    // received count stays 0 and the next pass refuses it again.
    put32(slot, 1);
    for (int i = 0; i < 2; ++i) {
        CaptureStdout();
        b.pass();
        EXPECT_NE(GetCapturedStdout().find("Received invalid channel command.\n"),
                  std::string::npos);
    }
    EXPECT_EQ(get32(b.hostIn + in::kChannelBlock + in::kChRecvCmdCount), 0u);
    slot[4] = Still;
    put32(slot, 2);
    b.pass();
    // Count 2 is taken although 1 was not acknowledged.
    EXPECT_EQ(get32(b.hostIn + in::kChannelBlock + in::kChRecvCmdCount), 2u);
}

TEST(IseDualPortSim, ClearedHostSideBringsTheDefaultsBack) {
    SimBench b;
    put32(b.hostOut, 5);
    b.config(4);
    b.pass();
    ASSERT_TRUE(b.sim.isHostReady());
    const uint32_t beat = get32(b.hostIn + in::kIseHeartbeat);
    std::memset(b.hostOut, 0, sizeof b.hostOut);
    CaptureStdout();
    b.pass();
    GetCapturedStdout();
    EXPECT_FALSE(b.sim.isHostReady());
    EXPECT_EQ(get32(b.hostIn + in::kStatusCount), 1u);
    EXPECT_EQ(get32(b.hostIn + in::kStatusFlags), kFlagRestart | kFlagReady);
    // The protocol starts again; the engine's heartbeat runs on.
    EXPECT_EQ(get32(b.hostIn + in::kHostReturnedHeartbeat), 0u);
    EXPECT_EQ(get32(b.hostIn + in::kIseHeartbeat), beat + 1);
    EXPECT_EQ(get16(b.hostIn + in::kFrameCapacity), 1000);
}

}  // namespace ise_dual_port_sim_test

namespace ise_dual_port_sim_test {

// A record shows the record bit for its length in passes, then stop, each
// change with its own status count; a cue holds its image as a still and an
// eject clears it.
TEST(IseDualPortSim, AChannelRecordsForItsLengthThenStops) {
    SimBench b;
    b.pass();
    uint8_t* slot = b.hostOut + out::kChannelSlot + kSlotSize * 2;
    const uint8_t* block = b.hostIn + in::kChannelBlock + kSlotSize * 2;
    slot[4] = Record;
    // Offset 0x06 carries the image and 0x26 the length, here 2 passes.
    put16(slot + 0x06, 9999);
    put16(slot + 0x26, 2);
    put32(slot, 1);
    b.pass();
    EXPECT_EQ(get32(block + in::kChStatusBits), CIseDualPortSim::kChBitRecord);
    EXPECT_EQ(get16(block + in::kChImageId), 9999);
    // Taken on the first recording pass. The second pass still records, the third turns to stop
    // and adds 1, and the fourth changes nothing, so the count holds.
    const uint32_t count = get32(block + in::kChStatusCount);
    b.pass();
    EXPECT_EQ(get32(block + in::kChStatusBits), CIseDualPortSim::kChBitRecord);
    b.pass();
    EXPECT_EQ(get32(block + in::kChStatusBits), CIseDualPortSim::kChBitStop);
    EXPECT_EQ(get32(block + in::kChStatusCount), count + 1);
    b.pass();
    EXPECT_EQ(get32(block + in::kChStatusCount), count + 1);

    slot[4] = GoToTimecode;
    // For this command the field at 0x06 is the image to cue, and the block reports it back as 25.
    put16(slot + 0x06, 25);
    put32(slot, 2);
    b.pass();
    EXPECT_EQ(get32(block + in::kChStatusBits), CIseDualPortSim::kChBitStill);
    EXPECT_EQ(get16(block + in::kChImageId), 25);
    slot[4] = Eject;
    put32(slot, 3);
    b.pass();
    EXPECT_EQ(get32(block + in::kChStatusBits), CIseDualPortSim::kChBitEject);
    EXPECT_EQ(get16(block + in::kChImageId), 0);
}

}  // namespace ise_dual_port_sim_test
