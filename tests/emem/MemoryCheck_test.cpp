#include "emem/MemoryCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "api/cpi/CPIDParamRegistry.h"
#include "core/Agent.h"
#include "emem/EMemParams.h"
#include "emem/KfTree.h"
#include "RecordingReports.h"
#include "runtime/PelagorReportFacility.h"
#include "runtime/ReportTestDisk.h"
#include "suites/FrFeatureSysState.h"

namespace memory_check_test {

namespace {

const CDeviceID kDid(static_cast<eSystemComponents>(1), static_cast<SuiteIDType>(0),
                     static_cast<eCopySwapObjID>(0));

constexpr uint64_t kGB = 1000ull * 1000 * 1000;

uint64_t gPlatform = 0;
uint64_t platformFigure() {
    return gPlatform;
}

class MemoryCheckTest : public testing::Test {
protected:
    void SetUp() override {
        mSavedReports = gpReportFacility;
        gpReportFacility = &mReports;
        CMemoryCheck::setHeapSource(&platformFigure);
    }
    void TearDown() override {
        gpReportFacility = mSavedReports;
        CMemoryCheck::setHeapSource(nullptr);
    }
    // The platform figure that leaves the given share of usage available.
    static uint64_t platformFor(double share, uint64_t usage) {
        return static_cast<uint64_t>(share * static_cast<double>(usage)) + CMemoryCheck::mReserve -
               CMemoryCheck::getFreePoolBytes();
    }
    static CAgent::StatusMessage lastStatus() {
        return CAgent::getInstance()->getLastStatusMessage();
    }

    RecordingReports mReports;
    CReportFacility* mSavedReports = nullptr;
};

}  // namespace

// The system state holds the one check and shows the fraction it computes.
TEST_F(MemoryCheckTest, ReportsTheFractionToTheSystemState) {
    ReportTestDisk disk;
    CCPIDParamRegistry registry;
    testing::internal::CaptureStdout();
    CFrFeatureSysState state(kDid, &registry);
    testing::internal::GetCapturedStdout();
    state.attachMemoryCheck(std::make_unique<CMemoryCheck>(&state));
    auto* check = dynamic_cast<CMemoryCheck*>(state.getMemoryCheck());
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(CMemoryCheck::getInstance(), check);

    gPlatform = 3 * kGB;
    check->computeCounts();
    EXPECT_EQ(check->getMaxHeapUsage(), 3 * kGB - CMemoryCheck::mReserve);
    EXPECT_FLOAT_EQ(state.getMemAvailable(), 1.0f);

    gPlatform = platformFor(0.5, check->getMaxHeapUsage());
    // Reading the value through the panel path recomputes it first.
    EXPECT_NE(state.getTargetObjPtr(kPIDMemAvail, kDid.getID(), -1), nullptr);
    EXPECT_NEAR(state.getMemAvailable(), 0.5f, 0.001f);
}

// The platform may offer more than 2 or 4 GB: every band is found from the
// true figure, and a large one is no shortage.
TEST_F(MemoryCheckTest, BandsHoldAboveTwoGigabytes) {
    CMemoryCheck check(nullptr);
    gPlatform = 6 * kGB;
    check.computeCounts();
    const uint64_t usage = check.getMaxHeapUsage();
    ASSERT_EQ(usage, 6 * kGB - CMemoryCheck::mReserve);

    struct Case {
        double share;
        const char* status;  // null: no status message
        short seconds;
    };
    const Case cases[] = {
        {0.9, nullptr, 0},  // 5.4 GB available
        {0.5, nullptr, 0},
        {0.0701, nullptr, 0},
        {0.07, "WARNING: Running out of memory", 10},
        {0.0401, "WARNING: Running out of memory", 10},
        {0.04, "WARNING: Critical memory limit", 20},
        {0.01, "WARNING: Critical memory limit", 20},
        {0.0, "ERROR: Out of memory", 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.share);
        gPlatform = platformFor(c.share, usage);
        const unsigned before = lastStatus().count;
        const float fraction = check.computeAvailMemory();
        EXPECT_NEAR(fraction, c.share, 1e-6);
        if (!c.status) {
            EXPECT_EQ(lastStatus().count, before);
            continue;
        }
        EXPECT_EQ(lastStatus().count, before + 1);
        EXPECT_EQ(lastStatus().text, c.status);
        EXPECT_EQ(lastStatus().seconds, c.seconds);
        EXPECT_EQ(lastStatus().suite, 2);
    }
    // Far above the usage figure the fraction stops at 1.
    gPlatform = 40 * kGB;
    EXPECT_EQ(check.computeAvailMemory(), 1.0f);
    uint64_t max = 0;
    EXPECT_GT(check.getAvailMemory(max), 39ll * static_cast<long long>(kGB));
    EXPECT_EQ(max, usage);
}

// A warning goes to the status lines on every check, to the report only
// when the platform figure moved.
TEST_F(MemoryCheckTest, WarningsReportOncePerPlatformFigure) {
    CMemoryCheck check(nullptr);
    gPlatform = 3 * kGB;
    check.computeCounts();
    gPlatform = platformFor(0.03, check.getMaxHeapUsage());
    const unsigned before = lastStatus().count;
    check.computeAvailMemory();
    check.computeAvailMemory();
    EXPECT_EQ(lastStatus().count, before + 2);
    ASSERT_EQ(mReports.mLines.size(), 1u);
    EXPECT_EQ(mReports.mLines[0].level, kReportWarning);
    EXPECT_EQ(mReports.mLines[0].text,
              "WARNING: Critical memory limit; available: " + std::to_string(gPlatform));

    gPlatform += 4096;
    check.computeAvailMemory();
    EXPECT_EQ(mReports.mLines.size(), 2u);

    // Out of memory is reported every time, at the error level.
    gPlatform = 0;
    check.computeAvailMemory();
    check.computeAvailMemory();
    ASSERT_EQ(mReports.mLines.size(), 4u);
    EXPECT_EQ(mReports.mLines[3].level, kReportError);
    EXPECT_EQ(mReports.mLines[3].text, "ERROR: Out of memory");
}

// A platform that offered no more than the reserve at start-up leaves E-MEM
// nothing.
TEST_F(MemoryCheckTest, NoUsageMeansNoMemory) {
    CMemoryCheck check(nullptr);
    gPlatform = CMemoryCheck::mReserve;
    check.computeCounts();
    EXPECT_EQ(check.getMaxHeapUsage(), 0u);
    gPlatform = 8 * kGB;
    EXPECT_EQ(check.computeAvailMemory(), 0.0f);
    EXPECT_EQ(lastStatus().text, "ERROR: Out of memory");
}

// Keyframed parameters count cells by kind; header values keep none. The
// counts are the process's: each is taken against what was there before
// (nothing, in a process of its own).
TEST_F(MemoryCheckTest, CountsCellsByKind) {
    CMemoryCheck check(nullptr);
    auto cells = [&check] {
        uint32_t n = 0;
        for (int k = CMemoryCheck::kCellsNone + 1; k < CMemoryCheck::kCellCountKinds; ++k)
            n += check.getCellCount(static_cast<CMemoryCheck::eCellCount>(k));
        return n;
    };
    const uint32_t floatsBefore = check.getCellCount(CMemoryCheck::kCellsFloat);
    const uint32_t boolsBefore = check.getCellCount(CMemoryCheck::kCellsBool);
    const uint32_t numbersBefore = check.getCellCount(CMemoryCheck::kCellsUInt16);
    const uint32_t headersBefore = check.getParamCount(CMemoryCheck::kCellsNone);
    const uint32_t cellsBefore = cells();
    std::vector<CRegParamFloat*> floats;
    for (int i = 0; i < 80; ++i)
        floats.push_back(new CRegParamFloat(4000, 0.0f, 0.0f, 1.0f));
    CRegParamFloatHdr header(4001, 0.0f, 0.0f, 1.0f);
    CRegParamBoolHdr boolHeader(4002, false);
    gPlatform = 3 * kGB;
    check.computeCounts();
    EXPECT_EQ(check.getCellCount(CMemoryCheck::kCellsFloat), floatsBefore + 80u);
    EXPECT_EQ(check.getParamCount(CMemoryCheck::kCellsNone), headersBefore + 2u);
    EXPECT_EQ(check.getBlockControlCount(), (cellsBefore + 80u) / 8);

    CRegParamBool flag(4003, false);
    CRegParamUInt16 number(4004, 0, 0, 9);
    check.computeCounts();
    EXPECT_EQ(check.getCellCount(CMemoryCheck::kCellsBool), boolsBefore + 1u);
    EXPECT_EQ(check.getCellCount(CMemoryCheck::kCellsUInt16), numbersBefore + 1u);
    EXPECT_EQ(check.getBlockControlCount(), (cellsBefore + 82u) / 8);  // 82 / 8 alone
    EXPECT_EQ(check.getMaxHeapRequest(),
              uint64_t(CRealKeyframe::getChunkSize() + CKfTreeNode::getChunkSize() +
                       CKeyframe::getChunkSize()));
    for (CRegParamFloat* p : floats)
        delete p;
}

// Enough platform memory answers at once; short of it the pools decide,
// in the same units on both sides.
TEST_F(MemoryCheckTest, EnoughHeapForKeyframes) {
    CMemoryCheck check(nullptr);
    check.computeCounts();
    const uint32_t blocksBefore = check.getBlockControlCount();
    std::vector<std::unique_ptr<CRegParamFloat>> floats;
    for (int i = 0; i < 16; ++i)
        floats.push_back(std::make_unique<CRegParamFloat>(4000, 0.0f, 0.0f, 1.0f));
    gPlatform = 5 * kGB;
    check.computeCounts();
    ASSERT_EQ(check.getBlockControlCount(), blocksBefore + 2u);
    EXPECT_TRUE(check.isEnoughHeap(128));

    // Too little platform memory: two keyframe objects per keyframe against
    // the free objects of the pools.
    // The pools first given free objects for a keyframe of every block.
    gPlatform = CMemoryCheck::kMemoryReserve;
    const uint32_t blocks = check.getBlockControlCount();
    std::vector<CRealKeyframe*> kfs;
    std::vector<CKfTreeNode*> nodes;
    for (uint32_t i = 0; i < blocks; ++i) {
        kfs.push_back(new CRealKeyframe());
        nodes.push_back(new CKfTreeNode(nullptr, CKfTreeNode::kKfTypeNone));
    }
    for (CRealKeyframe* k : kfs)
        k->freeKfMemory();
    for (CKfTreeNode* n : nodes)
        delete n;
    const uint32_t freeKfs = CRealKeyframe::getAvail();
    const uint32_t freeNodes = CKfTreeNode::getAvail();
    ASSERT_GE(freeKfs, blocks);
    ASSERT_GE(freeNodes, blocks);
    EXPECT_TRUE(check.isEnoughHeap(1));
    EXPECT_FALSE(check.isEnoughHeap(std::max(freeKfs, freeNodes) / blocks + 1));
}

TEST_F(MemoryCheckTest, DisplaysThePools) {
    CMemoryCheck check(nullptr);
    gPlatform = 3 * kGB;
    testing::internal::CaptureStdout();
    EXPECT_EQ(check.displayMemory(), 3 * kGB);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(
        out.rfind("Heap Avail(3000000000) - Reserved(20000000) = Unreserved Heap(2980000000)\n", 0),
        0u)
        << out;
    EXPECT_NE(out.find("E-Mem:realKf      Aloc("), std::string::npos);
    EXPECT_NE(out.find("E-Mem:kfNode      Aloc("), std::string::npos);
    EXPECT_NE(out.find("E-Mem:ProjNodes   Aloc("), std::string::npos);
}

}  // namespace memory_check_test
