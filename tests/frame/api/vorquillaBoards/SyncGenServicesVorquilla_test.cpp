/*
 * Checks the sync generator services against simulated registers that are reached through static
 * functions, so their contents outlive any one service object and each test loads what it is about
 * to read. Writes to the system line rate, the offsets and the reference select go through only
 * while the sync generator object exists and has updates on. Loading the defaults bypasses that
 * gate.
 */
#include "frame/api/vorquillaBoards/SyncGenServicesVorquilla.h"

#include <gtest/gtest.h>

#include "frame/api/vorquillaBoards/FiSyncGen.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "frame/api/vorquillaHAL/ChassisInfoServices.h"

namespace sync_gen_services_vorquilla_test {

namespace {

typedef CSyncGenServicesVorquilla S;

TEST(SyncGenServices, GatedWritesWaitForTheSyncGeneratorObject) {
    // Starts the test with no sync generator object, which the refused writes below depend on.
    CFiSyncGen::ScopedFreshInstance fresh;
    S sg;
    // Loads the system and the reference line rate with the same code, so a later difference shows
    // which of them a write moved.
    sg.setSyncGenDefaults(0x0483);
    S::simSetReg(S::kRefSelectReg, 0x0203);
    ASSERT_FALSE(CFiSyncGen::FPGAUpdatesEnabled());
    EXPECT_FALSE(sg.sysLineRateWrite(0x400));
    EXPECT_FALSE(sg.hOffsetSet(5));
    EXPECT_FALSE(sg.vOffsetSet(6));
    EXPECT_FALSE(sg.referenceSelectSet(1));
    S::eHwLineRateCode code = 0;
    // Starts at 1 so that reading back 0 proves the getter wrote to it.
    uint16_t v = 1;
    EXPECT_TRUE(sg.sysLineRateRead(code));
    EXPECT_EQ(code, 0x0483);
    sg.hOffsetGet(v);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(S::simGetReg(S::kRefSelectReg), 0x0203);

    // Creating the object is enough to turn updates on.
    CFiSyncGen::instance();
    EXPECT_TRUE(sg.sysLineRateWrite(0x400));
    sg.sysLineRateRead(code);
    EXPECT_EQ(code, 0x400);
    // The write above changed the system rate only; the reference rate still holds the default.
    sg.refLineRateRead(code);
    EXPECT_EQ(code, 0x0483);
    EXPECT_TRUE(sg.hOffsetSet(5));
    EXPECT_TRUE(sg.vOffsetSet(6));
    sg.hOffsetGet(v);
    EXPECT_EQ(v, 5);
    sg.vOffsetGet(v);
    EXPECT_EQ(v, 6);
    // Selecting 1 clears bit 0 and selecting 0 sets it, while the other bits stay: 0x0203 becomes
    // 0x0202 and then 0x0203 again.
    sg.referenceSelectSet(1);
    EXPECT_EQ(S::simGetReg(S::kRefSelectReg), 0x0202);
    sg.referenceSelectSet(0);
    EXPECT_EQ(S::simGetReg(S::kRefSelectReg), 0x0203);
    // The object still exists, but the gate is closed again.
    CFiSyncGen::instance()->disableUpdates();
    EXPECT_FALSE(sg.sysLineRateWrite(0x083));
    // The defaults are not gated.
    sg.setSyncGenDefaults(0x083);
    sg.sysLineRateRead(code);
    EXPECT_EQ(code, 0x083);
    // Loading defaults also clears the offset and the reference select register.
    sg.hOffsetGet(v);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(S::simGetReg(S::kRefSelectReg), 0);
}

TEST(SyncGenServices, DefaultsComeFromTheStoredLineRate) {
    S sg;
    S::eHwLineRateCode code = 0;
    // With no stored rate the defaults fall back to 1024, which is 0x400.
    CVideoReference::smlineRate = -1;  // nothing stored
    sg.setSyncGenDefaults();
    sg.sysLineRateRead(code);
    EXPECT_EQ(code, 1024);

    CChassisInfoServices info;
    info.setLineRateDetected(0x0483);
    sg.setSyncGenDefaults();
    sg.sysLineRateRead(code);
    EXPECT_EQ(code, 0x0483);
    sg.refLineRateRead(code);
    EXPECT_EQ(code, 0x0483);

    // A stored zero is reported on stdout and replaced by 1024, both in the register and in the
    // store, as the read at the end shows.
    info.setLineRateDetected(0);
    testing::internal::CaptureStdout();
    sg.setSyncGenDefaults();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "CSyncGenServicesVorquilla::setSyncGenDefaults() : eeprom linerate = 0x0\n");
    sg.sysLineRateRead(code);
    EXPECT_EQ(code, 1024);
    unsigned short stored = 0;
    ASSERT_TRUE(info.getLineRateDetected(stored));
    EXPECT_EQ(stored, 1024);
}

TEST(SyncGenServices, ReferenceStatusAndAnalyzerBits) {
    S sg;
    // 0x3 reads as present and locked but not aligned. 0x6 drops bit 0 and adds bit 2, so present
    // turns false and locked and aligned turns true.
    S::simSetReg(S::kRefStatusReg, 0x3);
    EXPECT_TRUE(sg.refIsPresent());
    EXPECT_TRUE(sg.refIsLocked());
    EXPECT_FALSE(sg.refIsLockedAndAligned());
    S::simSetReg(S::kRefStatusReg, 0x6);
    EXPECT_FALSE(sg.refIsPresent());
    EXPECT_TRUE(sg.refIsLockedAndAligned());
    sg.setSyncGenDefaults(0x086);
    EXPECT_TRUE(sg.refIsSD());
    sg.setSyncGenDefaults(0x400);
    EXPECT_FALSE(sg.refIsSD());
    EXPECT_TRUE(S::isReferenceSelectDigital(0x201));
    EXPECT_TRUE(S::isDigitalReferenceRate1080pB(0x200));
    EXPECT_FALSE(S::isDigitalReferenceRate1080pB(0x1));

    // The two analyzer values differ in 0x1000, which decides HD, and in the low bits, which come
    // back as the line rate: 0 here, 0x400 in the second.
    S::simSetAnalyzer(0xB000, 12, -3);
    EXPECT_TRUE(sg.analyzerSourceIsPresent());
    EXPECT_TRUE(sg.analyzerSourceIsHD());
    EXPECT_EQ(sg.analyzerSourceLineRate(), 0);
    EXPECT_EQ(sg.getAnalyzerHoffset(), 12);
    EXPECT_EQ(sg.getAnalyzerVoffset(), -3);
    S::simSetAnalyzer(0xA000 | 0x400, 0, 0);
    EXPECT_TRUE(sg.analyzerSourceIsPresent());
    EXPECT_FALSE(sg.analyzerSourceIsHD());
    EXPECT_EQ(sg.analyzerSourceLineRate(), 0x400);
    EXPECT_EQ(S::videoModeFromLineRate(0x400), 8);
    // Mode 30 is past the last mode and gives 2047 instead of a real code.
    EXPECT_EQ(S::lineRateFromVideoMode(static_cast<eFrameVideoMode>(30)), 2047);
}

}  // namespace

}  // namespace sync_gen_services_vorquilla_test
