// The system options: panel sets and what a video mode change brings about,
// the messages to the dependent features, the file section through text and
// the start-up application of the mode.
#include "config/SystemOptions.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "api/cpi/ObjMap.h"
#include "config/FileSaveFlagIF.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "fileops/xml/FileOpsFlags.h"
#include "fileops/xml/FileHeaderInfoXML.h"
#include "fileops/xml/FileOpsSystemInfo.h"
#include "fileops/xml/FileTypes.h"
#include "fileops/xml/XmlNode.h"
#include "fileops/xml/XmlTestDoc.h"
#include "frame/api/vorquillaBoards/FiSyncGen.h"
#include "frame/api/vorquillaBoards/SyncGenServicesVorquilla.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "panellink/CPISetData.h"

namespace system_options_test {

namespace {

// Drives a CSystemOptions with panel sets sent through an object map and with the text of its file
// section, then checks its getters, the video reference and the messages a recording agent caught.
// Options built on the fixture's map answer set(); those built on a null map get their values from
// loadText() or keep their defaults. The agents, the sync generator's line rate, the file
// classification and the start-up choice are shared by the whole process, so SetUp, TearDown and
// single tests put them back. Several tests save from one options object in an inner scope and
// load into a second one.
eFrameVideoMode M(int m) {
    return static_cast<eFrameVideoMode>(m);
}

// The options are built with this device and the sets are addressed to it, so both must use the
// same ID for a set to arrive.
CDeviceID configDID() {
    return CDeviceID(static_cast<eSystemConfig>(0), static_cast<SuiteIDType>(0));
}

struct Delivery {
    int suite;  // -1 plain delivery
    uint32_t did;
    eIOCOpType op;
    // Filled for two operations only: 1 or 0 for the aspect flag, the PID for a keyer float. Other
    // messages leave it 0.
    unsigned short value1;
};

// Records what the options send; every delivery succeeds.
class RecordingAgent : public CAgent {
public:
    RecordingAgent() : CAgent(nullptr) {}
    using CAgent::deliver;
    int deliver(CFrameMsg& msg) const override { return record(-1, msg); }
    int deliver(SuiteIDType suite, CFrameMsg& msg, CtrlSurfaceIndex) const override {
        return record(static_cast<int>(suite), msg);
    }
    size_t count(eIOCOpType op) const {
        size_t n = 0;
        for (const Delivery& d : mSent)
            n += d.op == op ? 1 : 0;
        return n;
    }
    // Mutable because the deliver() overrides are const and still have to append here.
    mutable std::vector<Delivery> mSent;

private:
    int record(int suite, CFrameMsg& msg) const {
        unsigned short v = 0;
        // The variable's type picks the getParamVal1 overload, so the bool parameter and the
        // unsigned short one each need their own.
        bool b = false;
        if (msg.getOperationType() == kIOCOpSetVideoAspectRatio)
            v = msg.getParamVal1(b) ? 1 : 0;
        else if (msg.getOperationType() == kIOCOpSetKeyerFloatPID)
            msg.getParamVal1(v);
        mSent.push_back(
            {suite, static_cast<uint32_t>(msg.getTargetDID().getID()), msg.getOperationType(), v});
        return kIOCSuccess;
    }
};

class CountingSaveFlag : public CFileSaveFlagIF {
public:
    // Counts the marks instead of keeping a flag, so a test can tell whether a later step marked
    // the data again.
    void dataHasChanged() override { ++mCount; }
    bool hasDataChanged() const override { return mCount != 0; }
    int mCount = 0;
};

class SystemOptionsTest : public testing::Test {
protected:
    void SetUp() override {
        CFiSyncGen::instance();
        // The line rate outlives a test, and some tests leave 0x083 or 0x086 behind. 0x400 is the
        // rate that belongs to mode 8, the mode new options hold.
        CSyncGenServicesVorquilla().setSyncGenDefaults(0x400);
        CFeatureBase::setUpAgents(&mAgent, &mAgent, &mAgent);
        mMap.createMutex("SystemOptionsTestMap");
    }
    // The pointers set in SetUp are static and point into this fixture, so they must be cleared
    // before mAgent is destroyed.
    void TearDown() override { CFeatureBase::setUpAgents(nullptr, nullptr, nullptr); }

    // Callers write short(2) or 1.5f because a plain int converts equally well to short and to
    // float, which would make the call ambiguous.
    short set(unsigned short pid, short v, eCpl2SetType type = kCpl2Absolute) {
        CPISetData d(static_cast<PIDType>(pid), configDID().getID(), type, true);
        d.setVal(v);
        mMap.setParamValue(d);
        // The map writes its verdict into the set data itself, so the result is read from the same
        // object after the call.
        return d.getSetResult();
    }
    short set(unsigned short pid, float v, eCpl2SetType type = kCpl2Absolute) {
        CPISetData d(static_cast<PIDType>(pid), configDID().getID(), type, true);
        d.setVal(v);
        mMap.setParamValue(d);
        return d.getSetResult();
    }

    // The section written into a fresh system configuration document, as text.
    std::string saveText(CSystemOptions& options) {
        return xmltest::sectionText(options, kFileTypeSystemConfig);
    }
    void loadText(CSystemOptions& options, const std::string& text) {
        xmltest::loadSection(options, text);
    }

    RecordingAgent mAgent;
    ObjMap mMap;
    // The options see later changes: one test sets a flag here after building its options and
    // before loading.
    CFileOpsFlags mFlags;
    CountingSaveFlag mSaveFlag;
};

TEST_F(SystemOptionsTest, ConstructionHoldsTheDefaults) {
    CSystemOptions o(mSaveFlag, configDID(), &mMap, mFlags);
    EXPECT_EQ(o.getSelectedVideoMode(), 8);
    EXPECT_TRUE(o.isHighDefinition());
    EXPECT_EQ(o.hcGetVideoSettingsAspectRatioVal(), 1);
    EXPECT_EQ(o.getVideoFrameRate(), 30);
    EXPECT_EQ(o.getFieldDominance(), 1);
    EXPECT_TRUE(o.hcGetVideoSettingsAncDataOnVal());
    CPISetData get(kPIDNumberOfTestGenerators, configDID().getID(), kCpl2Absolute, true);
    mMap.getParamValue(get);
    // The argument's type picks the value type to read, here unsigned short.
    EXPECT_EQ(get.getVal(static_cast<unsigned short>(0)), 2);
    // Taking the defaults must announce nothing to the dependent features.
    EXPECT_EQ(mAgent.mSent.size(), 0u);
    // Read-only values refuse panel sets.
    EXPECT_EQ(set(kPIDNumberOfTestPatterns, short(3)), kCPLSetReadOnly);
    EXPECT_EQ(set(kPIDVideoFrameRate, short(25)), kCPLSetReadOnly);
}

TEST_F(SystemOptionsTest, ModeTableGivesRateAndReferenceType) {
    // Modes -1 and 21 lie outside the known ones and must yield 999 and -1.
    const struct {
        int mode;
        unsigned short rate;
        int refType;
    } cases[] = {{0, 30, 0},  {3, 25, 1},  {4, 50, 2},  {6, 60, 2},    {7, 25, 3},   {10, 24, 5},
                 {14, 30, 5}, {15, 50, 4}, {20, 60, 4}, {21, 999, -1}, {-1, 999, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(CSystemOptions::frameRateOfMode(c.mode), c.rate) << c.mode;
        EXPECT_EQ(CSystemOptions::convertFrameVideoMode(M(c.mode)), c.refType) << c.mode;
    }
}

TEST_F(SystemOptionsTest, ModeChangeReachesTheVideoReferenceAndAllThatFollows) {
    CSystemOptions o(mSaveFlag, configDID(), &mMap, mFlags);
    // New options hold mode 8, so 2 is a real change and sets off everything checked below.
    EXPECT_EQ(set(kPIDFrameVideoMode, short(2)), kCPLSetSuccess);
    EXPECT_EQ(o.getSelectedVideoMode(), 2);
    EXPECT_EQ(CVideoReference::getFrameVideoMode(), 2);
    // A newly made CVideoReference reports the new rate, so the rate is not kept per object.
    EXPECT_EQ(CVideoReference().systemLineRateGet(), 0x086);
    EXPECT_EQ(o.getDefinition(), 0);
    EXPECT_EQ(o.getVideoAspect(), 0);
    EXPECT_EQ(o.getVideoFrameRate(), 25);
    EXPECT_EQ(o.getLineRateRequested(), 1);
    EXPECT_GT(mSaveFlag.mCount, 0);
    // Aspect announced once, kind 1, to 12 M/Es, 32 + 32 scaler features.
    EXPECT_EQ(mAgent.count(kIOCOpSetVideoAspectRatio), 76u);
    // The recorder stores the message's bool as 1 or 0, so aspect 0 is sent as true.
    EXPECT_EQ(mAgent.mSent.front().value1, 1);  // 4:3 flag

    // Emptied so that the next check sees only what the repeated set sends. A mode equal to the
    // current one succeeds without a message.
    mAgent.mSent.clear();
    EXPECT_EQ(set(kPIDFrameVideoMode, short(2)), kCPLSetSuccess);
    EXPECT_TRUE(mAgent.mSent.empty());
    // Other set types answer success and change nothing.
    for (eCpl2SetType t : {kCpl2Relative, kCpl2Detent, kCpl2Default, kCpl2Toggle}) {
        // Both values differ from the current mode 2 and aspect 0, so an accepted set would show
        // in the two checks after the loop.
        EXPECT_EQ(set(kPIDFrameVideoMode, short(1), t), kCPLSetSuccess);
        EXPECT_EQ(set(kPIDVideoAspect, short(1), t), kCPLSetSuccess);
    }
    EXPECT_EQ(o.getSelectedVideoMode(), 2);
    EXPECT_EQ(o.getVideoAspect(), 0);
}

TEST_F(SystemOptionsTest, HighDefinitionForcesWideAspect) {
    CSystemOptions o(mSaveFlag, configDID(), &mMap, mFlags);
    set(kPIDVideoAspect, short(0));
    EXPECT_EQ(o.getVideoAspect(), 0);
    EXPECT_EQ(mAgent.count(kIOCOpSetVideoAspectRatio), 76u);
    set(kPIDDefinition, short(1));
    // The options were already in high definition, yet setting it again pulls the aspect from 0
    // back to 1. That is a change, so a second round of 76 messages makes 152.
    EXPECT_EQ(o.getVideoAspect(), 1);
    EXPECT_EQ(mAgent.count(kIOCOpSetVideoAspectRatio), 152u);
    set(kPIDDefinition, short(0));
    // Leaving high definition does not bring back the earlier aspect 0. As the aspect stays 1,
    // nothing more is sent.
    EXPECT_EQ(o.getVideoAspect(), 1);
    EXPECT_EQ(mAgent.count(kIOCOpSetVideoAspectRatio), 152u);
}

TEST_F(SystemOptionsTest, CropGoesToTheKeyersOfBothSuitesConstrained) {
    CSystemOptions o(mSaveFlag, configDID(), &mMap, mFlags);
    // 100 is beyond the limit, but the set still reports success; the value is cut down instead of
    // refused.
    EXPECT_EQ(set(kPIDTEProductionCropLeftPos, 100.0f), kCPLSetSuccess);
    // Ten messages are five targets times two suites. This is an ASSERT because the lines below
    // index into the list.
    ASSERT_EQ(mAgent.count(kIOCOpSetKeyerFloatPID), 10u);
    // M/E by M/E, suite 0 then suite 1.
    EXPECT_EQ(mAgent.mSent[0].suite, 0);
    EXPECT_EQ(mAgent.mSent[1].suite, 1);
    EXPECT_EQ(mAgent.mSent[0].did, mAgent.mSent[1].did);
    // The recorded value is the PID of the changed crop side, not the crop itself.
    EXPECT_EQ(mAgent.mSent[0].value1, kPIDTEProductionCropLeftPos);
    CPISetData get(kPIDTEProductionCropLeftPos, configDID().getID(), kCpl2Absolute, true);
    mMap.getParamValue(get);
    // The stored value is the limit, not the 100 that was asked for.
    EXPECT_FLOAT_EQ(get.getVal(0.0f), 4.3177967f);
}

TEST_F(SystemOptionsTest, SectionRoundTripsThroughText) {
    std::string text;
    {
        CSystemOptions o(mSaveFlag, configDID(), &mMap, mFlags);
        set(kPIDFrameVideoMode, short(2));
        set(kPIDTestPatternTopSignal, short(5));
        set(kPIDTestPattern2BottomSignal, short(11));
        set(kPIDReferenceInput, short(2));
        set(kPIDReferenceHorizontalOffset, 1.5f);
        set(kPIDReferenceVerticalOffset, short(-7));
        set(kPIDReferenceInputNumber, short(12));
        set(kPIDForcedVideoScan, short(2));
        set(kPIDVideoMatteGenLimiter, short(3));
        set(kPIDVideoFieldDominance, short(2));
        set(kPIDTEProductionCropTopPos16by9, 8.5f);
        text = saveText(o);
    }
    EXPECT_NE(text.find("SysOptions"), std::string::npos) << text;
    // The horizontal offset was set to 1.5, yet the section must not contain an element with this
    // pixel name.
    EXPECT_EQ(text.find("ReferenceHorizontalOffsetPixel"), std::string::npos) << text;

    // Loaded as a user file, since a non-volatile load takes the definition from the running line
    // rate. The classification is global, so it is put back right after the load.
    gFileOpsSystemInfo.setFileClassification(CFileOpsSystemInfo::kUserFile);
    // With no map this object cannot have seen the sets above, so values other than the defaults
    // must come from the text.
    CSystemOptions o(mSaveFlag, configDID(), nullptr, mFlags);
    loadText(o, text);
    gFileOpsSystemInfo.setFileClassification(CFileOpsSystemInfo::kNVFile);
    EXPECT_EQ(o.getSelectedVideoMode(), 2);
    EXPECT_EQ(o.getDefinition(), 0);
    EXPECT_EQ(o.getVideoAspect(), 0);
    EXPECT_FLOAT_EQ(o.getHorizontalOffsetMicroSecs(), 1.5f);
    // A negative offset must keep its sign through the text.
    EXPECT_EQ(o.getVerticalOffset(), -7);
    EXPECT_EQ(o.getReferenceInputNumber(), 12);
    // The forced scan value 2 reads back as film SF.
    EXPECT_TRUE(o.isFilmSF());
    EXPECT_EQ(o.hcGetMatteGenLimitVal(), 3);
    EXPECT_EQ(o.getFieldDominance(), 2);
    eTestPatternTestSignal upper, lower;
    o.getTestPatternHalves(upper, lower);
    // Only the top half of the first pattern and the bottom half of the second were set, so only
    // those halves are checked.
    EXPECT_EQ(upper, 5);
    o.getTestPattern2Halves(upper, lower);
    EXPECT_EQ(lower, 11);
}

TEST_F(SystemOptionsTest, NonVolatileLoadTakesTheDefinitionOfTheRunningLineRate) {
    std::string text;
    {
        CSystemOptions o(mSaveFlag, configDID(), &mMap, mFlags);
        set(kPIDFrameVideoMode, short(2));
        text = saveText(o);
    }
    // The file says 625 standard definition; the hardware runs 1080i.
    CSyncGenServicesVorquilla().setSyncGenDefaults(0x400);
    CSystemOptions o(mSaveFlag, configDID(), nullptr, mFlags);
    loadText(o, text);
    // The file's mode is applied, which moves the line rate, and the
    // definition follows the line rate the video reference then reports.
    EXPECT_EQ(o.getSelectedVideoMode(), 2);
    EXPECT_EQ(o.getDefinition(), 0);

    // With the video settings skipped only the test signals are read.
    CSystemOptions skipped(mSaveFlag, configDID(), nullptr, mFlags);
    // Set after the options were built, so the flag has to be looked at during the load.
    mFlags.setFlags(CSystemOptions::kLoadSkipVideoSettings);
    loadText(skipped, text);
    // Still the constructor's default 8, although the file says 2 and the first load has already
    // put the frame in mode 2.
    EXPECT_EQ(skipped.getSelectedVideoMode(), 8);
}

TEST_F(SystemOptionsTest, StartUpAppliesTheLoadedModeOnceOrTakesTheRunningOne) {
    // Nothing loaded: the options take the mode the frame runs.
    CSyncGenServicesVorquilla().setSyncGenDefaults(0x086);
    {
        CSystemOptions o(mSaveFlag, configDID(), &mMap, mFlags);
        // With no file loaded, the default 8 gives way to mode 2, which belongs to the running
        // rate 0x086, and the aspect follows it.
        o.systemStartup();
        EXPECT_EQ(o.getSelectedVideoMode(), 2);
        EXPECT_EQ(o.getVideoAspect(), 0);
        EXPECT_EQ(CVideoReference::getFrameVideoMode(), 2);
        EXPECT_EQ(CVideoReference().systemLineRateGet(), 0x086);
    }
    // A loaded default mode is applied although it did not change.
    std::string text;
    {
        CSystemOptions saved(mSaveFlag, configDID(), nullptr, mFlags);
        text = saveText(saved);
    }
    CSystemOptions o(mSaveFlag, configDID(), &mMap, mFlags);
    loadText(o, text);
    // The file's mode 8 equals the default, so loading it changes nothing and the frame keeps its
    // rate. Only systemStartup() moves it to 0x400.
    EXPECT_EQ(CVideoReference().systemLineRateGet(), 0x086);
    // Drops the messages of the steps above, so the count below covers the start-up alone.
    mAgent.mSent.clear();
    o.systemStartup();
    EXPECT_EQ(CVideoReference::getFrameVideoMode(), 8);
    EXPECT_EQ(CVideoReference().systemLineRateGet(), 0x400);
    // The start-up announcement, kind 2.
    EXPECT_EQ(mAgent.count(kIOCOpSetVideoAspectRatio), 76u);
}

TEST_F(SystemOptionsTest, AModeChosenAtStartWinsOverTheStoredOne) {
    std::string text;
    {
        CSystemOptions o(mSaveFlag, configDID(), &mMap, mFlags);
        set(kPIDFrameVideoMode, short(2));
        text = saveText(o);
    }
    // Must come after the save, because setting mode 2 moved the rate to 0x086.
    CSyncGenServicesVorquilla().setSyncGenDefaults(0x083);  // chosen: 525
    // Set before the load, which must then leave the line rate at 0x083 instead of applying the
    // file's mode 2.
    CSystemOptions::setStartUpModeChosen(true);
    CSystemOptions o(mSaveFlag, configDID(), nullptr, mFlags);
    loadText(o, text);
    EXPECT_EQ(CVideoReference().systemLineRateGet(), 0x083);
    // Taken after the load, so only marks made by systemStartup() can satisfy the last check.
    const int marks = mSaveFlag.mCount;
    o.systemStartup();
    // The choice is static and would otherwise carry over into later tests.
    CSystemOptions::setStartUpModeChosen(false);
    // 0x083 belongs to mode 0, which replaces the mode 2 read from the file.
    EXPECT_EQ(o.getSelectedVideoMode(), 0);
    EXPECT_EQ(CVideoReference().systemLineRateGet(), 0x083);
    // The configuration is written again with the mode that runs.
    EXPECT_GT(mSaveFlag.mCount, marks);
}

TEST_F(SystemOptionsTest, OldFilesKeepTheMode) {
    std::string text;
    {
        CSystemOptions o(mSaveFlag, configDID(), &mMap, mFlags);
        set(kPIDFrameVideoMode, short(2));
        text = saveText(o);
    }
    const size_t at = text.find("V6.0.3");
    // Stops here if the version is not found, because replace() at npos would throw.
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, 6, "V4.0.3");
    CSystemOptions o(mSaveFlag, configDID(), nullptr, mFlags);
    loadText(o, text);
    // With the older version in its header, the file's mode 2 is ignored and the default 8 stays.
    EXPECT_EQ(o.getSelectedVideoMode(), 8);
}

}  // namespace

}  // namespace system_options_test
