/*
 * Checks the HAL from creation to deletion: the singleton's lifetime, the gating of the field
 * cycle by halInit, relay countdowns, field parity, the text reports and the test point strobes.
 * Tests that need the full HAL get it from makeHal and delete it at the end, because creation
 * succeeds only while no CMainHal instance exists. Each fixture carries its own image registry, so
 * start-up finds no DMA control and has to carry on without it.
 */
#include "frame/api/vorquillaHAL/MainHal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/FieldRateTask.h"
#include "frame/api/HardwareSupport/EmptyImageRegistry.h"
#include "frame/api/vorquillaBoards/SyncGenServicesVorquilla.h"
#include "runtime/DeltaTime.h"

namespace main_hal_test {

namespace {

// Creation prints to stdout, which is captured to keep the test log readable. The caller owns the
// returned object and must delete it, or the next makeHal in the process fails its createInstance
// check.
CMainHal* makeHal() {
    testing::internal::CaptureStdout();
    EXPECT_TRUE(CMainHal::createInstance(kHalRef1080i));
    testing::internal::GetCapturedStdout();
    return static_cast<CMainHal*>(CMainHal::getInstance());
}

// The HAL's start-up registers with the register-image registry: each test
// has a registry of its own, without the DMA control a chassis made earlier
// in the process leaves there.
class MainHal : public testing::Test {
    EmptyImageRegistry mRegistry;
};

TEST_F(MainHal, CreatedOnceForItsReferenceType) {
    CMainHal* hal = makeHal();
    ASSERT_NE(hal, nullptr);
    EXPECT_EQ(hal->getRefType(), kHalRef1080i);
    EXPECT_EQ(hal->getFrameRate(), kFrameRate60);
    // A second creation is refused even for another reference type, and the first instance stays
    // in place.
    EXPECT_FALSE(CMainHal::createInstance(kHalRef625));
    EXPECT_EQ(CMainHal::getInstance(), hal);
    // cHal keeps an instance of its own, apart from CMainHal's: this creation succeeds while hal
    // is alive, and only the repeat is refused.
    EXPECT_TRUE(cHal::createInstance(kHalRef625));
    EXPECT_FALSE(cHal::createInstance(kHalRef625));
    cHal plain(kHalRef625);
    EXPECT_EQ(plain.getFrameRate(), kFrameRate50);
    cHal byDefault;
    EXPECT_EQ(byDefault.getRefType(), kHalRef720);
    EXPECT_TRUE(hal->isReadyForLoad());
    EXPECT_FALSE(cFpgaStatus().isReadyForLoad());
    // Deletion clears the instance pointer, which is what lets a later test create the HAL afresh.
    delete hal;
    EXPECT_EQ(CMainHal::getInstance(), nullptr);
}

TEST_F(MainHal, TheCycleWaitsForHalInit) {
    CMainHal* hal = makeHal();
    // The timer is global and may already have counted in earlier tests, so the checks compare
    // against this starting count, not zero.
    uint32_t before = gFRHalCalcTimer01.count();
    hal->halCalc();
    EXPECT_EQ(gFRHalCalcTimer01.count(), before);
    testing::internal::CaptureStdout();
    EXPECT_EQ(hal->halInit(), 1);
    std::string out = testing::internal::GetCapturedStdout();
    // No DMA control in this frame: both are reported, start-up goes on.
    EXPECT_NE(out.find("CMainHal::halInit(): Could not get DMA ISR address"), std::string::npos);
    EXPECT_NE(out.find("CMainHal::halInit: Image Transfer callback could not be set"),
              std::string::npos);
    hal->halCalc();
    EXPECT_EQ(gFRHalCalcTimer01.count(), before + 1);
    hal->halDump();
    hal->halDump();
    EXPECT_EQ(hal->getDumpCount(), 2u);
    delete hal;
}

TEST_F(MainHal, GPITriggersCountDownInFields) {
    CMainHal* hal = makeHal();
    hal->halInit();
    auto closedCount = [&] {
        int n = 0;
        for (int r = 0; r < kNumGPIOutRelays; ++r)
            n += hal->gpiRelayState(r);
        return n;
    };
    // A trigger only arms the relays; gpiOutput drives them. With 3 fields, the first call closes
    // all 40, the next two hold them, and the fourth opens them. Each sample is taken before its
    // call, hence the leading 0 in seen.
    hal->gpiTrigger(kGPIOutAll, 3);
    std::vector<int> seen;
    for (int call = 0; call < 5; ++call) {
        seen.push_back(closedCount());
        hal->gpiOutput();
    }
    seen.push_back(closedCount());
    // States as the next call drives them: closed on calls 2 to 4, open on 5.
    EXPECT_EQ(seen, (std::vector<int>{0, 40, 40, 40, 0, 0}));

    // A count of 1 keeps a single relay closed from one gpiOutput to the next, and no other relay
    // moves.
    hal->gpiTrigger(static_cast<eGPIOutType>(7), 1);
    hal->gpiOutput();
    EXPECT_EQ(hal->gpiRelayState(7), 1);
    EXPECT_EQ(closedCount(), 1);
    hal->gpiOutput();
    EXPECT_EQ(closedCount(), 0);

    // Relay numbers outside the range, above or below, are ignored: nothing closes on the
    // following call.
    hal->gpiTrigger(static_cast<eGPIOutType>(41), 5);
    hal->gpiTrigger(static_cast<eGPIOutType>(-1), 5);
    hal->gpiOutput();
    EXPECT_EQ(closedCount(), 0);
    hal->setActivityLEDs(0xffff, 0);
    EXPECT_EQ(hal->GetCurrGPIInput(), 0u);
    delete hal;
}

TEST_F(MainHal, FieldParityQueriesAgree) {
    CMainHal* hal = makeHal();
    for (uint16_t code : {uint16_t(0x4A1), uint16_t(0x400)}) {
        CSyncGenServicesVorquilla().setSyncGenDefaults(code);
        for (int field = 0; field < 3; ++field) {
            // The two query families are crossed: isField1 goes with isCurrentField2 and isField2
            // with isCurrentField1. Code that mixes them must keep this swap in mind.
            EXPECT_EQ(hal->isField1(), hal->isCurrentField2());
            EXPECT_EQ(hal->isField2(), hal->isCurrentField1());
            EXPECT_NE(hal->isField1(), hal->isField2());
            EXPECT_EQ(hal->isOddField(), hal->isField1());
            CVideoReference::updateAlternatingField();
        }
    }
    delete hal;
}

TEST_F(MainHal, InterruptStatisticsLineByLine) {
    CMainHal* hal = makeHal();
    std::vector<std::string> lines;
    char buf[128];
    int line = 0;
    while (line >= 0) {
        // The line number is a cursor that the call moves on, and -1 means there was no line to
        // give. It has to be tested again before storing, since the ninth call ends the loop
        // without text.
        hal->intCountsInfoGet(&line, buf, sizeof buf);
        if (line >= 0)
            lines.push_back(buf);
    }
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "IRQ: 0\n");
    EXPECT_EQ(lines[1], "isrRunCount:        0\n");
    EXPECT_EQ(lines[7], "   runCount:        0, skipCount:        0    DMA 1 Completion\n");
    // Starting straight at the first index past the end gives -1 and also empties the buffer, so
    // no stale line remains.
    line = 8;
    hal->intCountsInfoGet(&line, buf, sizeof buf);
    EXPECT_EQ(line, -1);
    EXPECT_STREQ(buf, "");
    // A null cursor has no result to check; the call just has to return.
    hal->intCountsInfoGet(nullptr, buf, sizeof buf);

    line = 0;
    hal->imageTransferTimingInfoGet(line, buf, sizeof buf);
    EXPECT_STREQ(buf, "Image Transfer: timings not gathered\n");
    EXPECT_EQ(line, 1);
    hal->imageTransferTimingInfoGet(line, buf, sizeof buf);
    EXPECT_EQ(line, -1);
    EXPECT_EQ(hal->intIDToIrq(static_cast<InterruptID>(9)), 0);
    delete hal;

    CInterruptServices pic;
    EXPECT_EQ(pic.getEnableBase(), pic.getStatusBase());
    EXPECT_EQ(pic.getCommandBase(), pic.getStatusBase());
    EXPECT_EQ(pic.getN_UARTs(), 8);
}

TEST_F(MainHal, BaseStrobesDriveTheirTestPointBits) {
    // Stands in for the hardware: it supplies the switch value the strobes start from and records
    // each word they write.
    struct Probe : cHal {
        unsigned short switchValue = 0x0ff0;
        std::vector<unsigned short> written;
        unsigned short readRotarySwitch() override { return switchValue; }
        void writeTestPoint(unsigned short v) override { written.push_back(v); }
    } probe;
    // Strobe n drives bit n + 9 on top of the current switch value, not of the last word written.
    // High 3 gives 0x1ff0, high 6 then gives 0x8ff0 with the earlier bit gone, and low 4 on 0xffff
    // gives 0xdfff. Strobes 2 and 7 write nothing, so five calls leave three words.
    probe.diagStrobeHigh(3);
    probe.diagStrobeHigh(6);
    probe.switchValue = 0xffff;
    probe.diagStrobeLow(4);
    probe.diagStrobeHigh(2);
    probe.diagStrobeLow(7);
    EXPECT_EQ(probe.written, (std::vector<unsigned short>{0x1ff0, 0x8ff0, 0xdfff}));
}

}  // namespace

}  // namespace main_hal_test
