// The system configuration's answers to the file operations: the dirty poll,
// the save and load of its three NV files, and a round trip through the
// file operations manager on a temporary frame disk.
#include "config/SystemConfig.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "api/cpi/ParamList.h"
#include "config/ConfigTestSupport.h"
#include "config/SourceAliases.h"
#include "config/Sources.h"
#include "fileops/FileOpsTestSupport.h"
#include "fileops/xml/FileHeaderInfoXML.h"
#include "fileops/xml/FileOpsFlags.h"
#include "fileops/xml/FileTypes.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "panellink/CpiSetList.h"
#include "runtime/ScriptedMenuReplies.h"

namespace system_config_test {

using namespace fops_test;

namespace {

using config_test::configDID;
using config_test::loadText;
using config_test::saveText;
using config_test::stream;

// What one dirty poll answered: the message's return code, and the two marks, kept apart because
// the settings and the persistent nodes are saved to different files.
struct Dirty {
    eIOCReturnType result;
    bool settings;
    bool nodes;
};

// Sends the configuration the same dirty test message the file operations use. The answers come
// back in the message's own parameters: the settings mark in value 1, which held false on the way
// in, and the nodes mark in value 2. Asking clears both marks, so a test that needs both must read
// them from one returned Dirty; a second call would report what changed since the first.
Dirty poll(CSystemConfig& config) {
    CFrameMsg msg;
    msg.setOperationType(kIOCOpTypeTestNVDirtyFlag);
    msg.setParamVal1(false);
    Dirty d{config.processMsg(msg), false, false};
    EXPECT_TRUE(msg.isOperationSuccess());
    msg.getParamVal1(d.settings);
    msg.getParamVal2(d.nodes);
    return d;
}

class SystemConfigTest : public testing::Test {
protected:
    // Before the configuration fills its lists.
    bool mRecords = (config_test::registerListRecords(), true);
    // Declared ahead of mConfig because members are built in declaration order and the
    // configuration is handed this object in its constructor.
    CFileOpsFlags mFlags;
    CSystemConfig mConfig{configDID(), nullptr, mFlags};
};

// A configuration that has not been saved reports both files as changed, which is what makes the
// first poll after a start write them. After that a setter marks just the file that holds its
// value: the gateway enable touches the settings and leaves the nodes clean.
TEST_F(SystemConfigTest, NeverSavedCountsAsChangedAndThePollClearsBoth) {
    Dirty d = poll(mConfig);
    EXPECT_EQ(d.result, kIOCSuccess);
    EXPECT_TRUE(d.settings);
    EXPECT_TRUE(d.nodes);
    d = poll(mConfig);
    EXPECT_FALSE(d.settings);
    EXPECT_FALSE(d.nodes);

    mConfig.setZamcomEnable(true);
    d = poll(mConfig);
    EXPECT_TRUE(d.settings);
    EXPECT_FALSE(d.nodes);
    // The same value again is no change.
    mConfig.setZamcomEnable(true);
    EXPECT_FALSE(poll(mConfig).settings);
}

// The camera-control gateway hears the address before the enable, on every
// load, and each alone when a panel sets it.
TEST_F(SystemConfigTest, TheGatewaySettingsAreNoticedOnLoadAndOnASet) {
    mConfig.setZamcomEnable(true);
    const std::string text = saveText(mConfig);
    CFileOpsFlags flags;
    CSystemConfig fresh(configDID(), nullptr, flags);
    std::vector<std::string> heard;
    auto address = fresh.zamcomAddressNotice().subscribe(
        [&](unsigned long a) { heard.push_back("address " + std::to_string(a)); });
    auto enable = fresh.zamcomEnableNotice().subscribe(
        [&](bool on) { heard.push_back(on ? "enable on" : "enable off"); });
    // The address was not set before the save, yet the load announces it as 0. A listener can thus
    // rely on hearing both values on a load, in the order address, then enable.
    ASSERT_TRUE(loadText(fresh, text));
    EXPECT_EQ(heard, (std::vector<std::string>{"address 0", "enable on"}));

    heard.clear();
    CPISetData set(kPIDZamcomGatewayEnable, 0, kCpl2Absolute, true);
    set.setVal(false);
    // A panel's set takes the setAbs path instead of the load path, so only the parameter that was
    // set is announced and the address stays silent.
    EXPECT_EQ(fresh.setAbs(set), kCPLSetSuccess);
    EXPECT_EQ(heard, (std::vector<std::string>{"enable off"}));
}

TEST_F(SystemConfigTest, SettingsSaveAndLoadWithTheSectionMask) {
    mConfig.setZamcomEnable(true);
    CXmlDoc doc;
    FileHeaderInfoXML header(kFileTypeSystemConfig, doc, true);
    // The last argument is the section mask sent with the save. The configuration shares mFlags
    // with the fixture, so the mask can be read back there after the message has been processed.
    ASSERT_TRUE(stream(mConfig, kIOCOpTypeNVSave, header.getRootNode(), 0x0801));
    EXPECT_EQ(mFlags.getFlags(), 0x0801);
    const std::string text = doc.toString();
    EXPECT_NE(text.find("<SystemCfg ID=\"62000000\""), std::string::npos) << text;
    EXPECT_NE(text.find("ZamcomGatewayEnable"), std::string::npos) << text;
    EXPECT_NE(text.find("true"), std::string::npos) << text;

    struct Case {
        eIOCOpType op;
        bool changedAfter;  // a user file's settings are not on the NV disk
    };
    // The same text is loaded by both operations. After the NV load memory and the NV disk agree,
    // so the settings are clean; after the user load the disk still holds the older settings, so
    // they must stay marked for the next save.
    for (const Case& c : {Case{kIOCOpTypeNVLoad, false}, Case{kIOCOpTypeUserLoad, true}}) {
        SCOPED_TRACE(CFrameMsg::getIOCOpType(c.op));
        CFileOpsFlags flags;
        CSystemConfig fresh(configDID(), nullptr, flags);
        // Makes sure the enable starts off, so that finding it on below can only be the work of
        // the load.
        ASSERT_FALSE(fresh.getZamcomEnable());
        ASSERT_TRUE(loadText(fresh, text, c.op));
        EXPECT_TRUE(fresh.getZamcomEnable());
        const Dirty d = poll(fresh);
        EXPECT_EQ(d.settings, c.changedAfter);
        // Only the persistent nodes' own load says they are on the disk.
        EXPECT_TRUE(d.nodes);
    }

    // The user save writes the same settings.
    EXPECT_EQ(saveText(mConfig, kFileTypeSystemConfig, kIOCOpTypeUserSave), text);
}

// Covers the two file types that share the configuration's message handler with the settings file.
// Saving them must not leak settings into the text, and loading them must neither change a setting
// nor clear the settings mark.
TEST_F(SystemConfigTest, NodesAndRemoteAuxFilesAreTheHeaderAndLeaveTheSettings) {
    mConfig.setZamcomEnable(true);
    for (eFileTypes type : {kFileTypePersistentNodes, kFileTypeRemAuxAssign}) {
        SCOPED_TRACE(gFileTypes.getFileDescription(type));
        const std::string text = saveText(mConfig, type);
        EXPECT_EQ(text.find("ZamcomGatewayEnable"), std::string::npos) << text;
        EXPECT_NE(text.find(gFileTypes.getFileDescription(type)), std::string::npos) << text;

        CFileOpsFlags flags;
        CSystemConfig fresh(configDID(), nullptr, flags);
        // A settings section in one of these files is not the settings.
        const std::string foreign = saveText(mConfig, kFileTypeSystemConfig);
        std::string renamed = foreign;
        // Turns a valid settings document into one of the other type by renaming its root element,
        // opening and closing tag alike, while the settings section inside stays as it was. The
        // trailing space in the first pattern keeps it to a root tag that carries attributes.
        for (const char* from : {"<SystemConfig ", "</SystemConfig>"}) {
            const std::string f = from;
            const size_t at = renamed.find(f);
            ASSERT_NE(at, std::string::npos);
            std::string to = f;
            // The name SystemConfig is 12 characters long. Searching for it inside the tag keeps
            // the leading bracket, or bracket and slash, and whatever follows the name.
            to.replace(to.find("SystemConfig"), 12, gFileTypes.getFileDescription(type));
            renamed.replace(at, f.size(), to);
        }
        // The load itself succeeds: the root matches a known type, and the settings section is
        // passed over without an error.
        ASSERT_TRUE(loadText(fresh, renamed));
        EXPECT_FALSE(fresh.getZamcomEnable());
        const Dirty d = poll(fresh);
        EXPECT_TRUE(d.settings);
        // Loading the persistent nodes file clears the nodes mark, since memory now matches that
        // file. The remote aux file says nothing about the nodes, so their mark stays set.
        EXPECT_EQ(d.nodes, type != kFileTypePersistentNodes);
    }
}

TEST_F(SystemConfigTest, BadRequestsAreRefused) {
    // A value missing from the file's section is its default.
    mConfig.setZamcomEnable(true);
    ASSERT_TRUE(loadText(
        mConfig, "<SystemConfig><SystemCfg ID=\"62000000\" nType=\"obj\"/></SystemConfig>"));
    EXPECT_FALSE(mConfig.getZamcomEnable());

    // A document of another type, or none at all, is not streamed.
    EXPECT_FALSE(loadText(mConfig, "<Emem/>"));
    // These messages carry no document. The two results differ on purpose: processMsg returns
    // kIOCSuccess because the operation is one it handles, while the message's success flag tells
    // that the work was not done. Callers must look at both.
    for (eIOCOpType op : {kIOCOpTypeNVSave, kIOCOpTypeNVLoad}) {
        CFrameMsg msg;
        msg.setOperationType(op);
        EXPECT_EQ(mConfig.processMsg(msg), kIOCSuccess);
        EXPECT_FALSE(msg.isOperationSuccess());
    }
    // Operations it does not own stay unsupported.
    CFrameMsg edpm;
    // For an operation it does not handle the return code itself says so, unlike the failed save
    // and load above.
    edpm.setOperationType(kIOCOpTypeTestEdpmNVDirtyFlag);
    EXPECT_EQ(mConfig.processMsg(edpm), kIOCProcessMsgOpNotSupported);
}

// A file operations manager whose system messages reach the configuration.
class ConfigFileOps : public CFileOpsManager {
public:
    // The base is built without its collaborators, and the overrides below stand in for what the
    // manager would ask of them. The configuration is held by reference and must outlive the
    // manager.
    explicit ConfigFileOps(CSystemConfig& config)
        : CFileOpsManager(CDeviceID(static_cast<unsigned long>(0x05000000)), nullptr, nullptr,
                          false),
          mConfig(config) {}
    // The tasks must stop here and not in the base destructor: by then this class's part is gone,
    // and a task still running could no longer reach deliverMsg or mConfig.
    ~ConfigFileOps() override { stopTasks(); }

protected:
    // Routes the manager's messages without a real system. Custom actions are answered on the
    // spot, messages for the configuration's device go straight into its processMsg on the calling
    // thread, and other targets are reported as unresolved.
    int deliverMsg(CFrameMsg& msg, int, int, bool) override {
        if (msg.getOperationType() == kIOCOpTypeOpActionCustom) {
            // The manager asks whether the file request queues are empty. Answering true tells it
            // there is nothing to wait for.
            if (msg.getOpAction() == kFileRequestQueuesEmptyAction)
                msg.setParamVal1(true);
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        }
        if (msg.getTargetDID().getID() == configDID().getID())
            return mConfig.processMsg(msg);
        return kIOCTargetNotResolved;
    }
    bool iocLinksReady() const override { return true; }
    void startConnectionMonitors() override {}
    void showStatus(const std::string&) override {}
    void recordEvent(int, long) override {}
    bool hasRemoteAuxAssignment(unsigned short) override { return false; }

private:
    CSystemConfig& mConfig;
};

// The file's identity on its disk, or 0 when it cannot be read. Two failed reads would compare
// equal, so use it on a file already known to exist.
ino_t inode(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Plays two starts of the machine on one temporary disk. The first finds no files and writes them
// at its first poll; the second loads them, writes nothing while nothing changes, and then saves a
// change that no setter reported.
TEST(SystemConfigFileOps, FirstPollSavesAndTheNextStartLoadsTheSettings) {
    const fs::path disk = makeDisk("syscfg");
    fs::path sysConfigA;
    fs::path nodesA;
    {
        // The order of these three matters: locals are destroyed in reverse, so the manager stops
        // its tasks while the configuration and the flags still exist.
        CFileOpsFlags flags;
        CSystemConfig config(configDID(), nullptr, flags);
        config.setZamcomEnable(true);
        ConfigFileOps mgr(config);
        sysConfigA = host(disk, mgr.getVFile(4087).getFileNameA());
        nodesA = host(disk, mgr.getVFile(6304).getFileNameA());
        // Nothing on the disk to load: the boot load ends at once.
        mgr.addNVFileLoadJob(4087, false);
        mgr.queueRegisterNVFileJobs();
        runAll(mgr);
        // Saves are enabled once the boot load has ended, but that alone writes nothing. The file
        // appears only after updateNVFlags has polled the configuration and the queued save has
        // run.
        ASSERT_TRUE(mgr.getNonVolatileSavesEnabled());
        EXPECT_FALSE(fs::exists(sysConfigA));

        mgr.updateNVFlags();
        runAll(mgr);
        // Both files appear from one poll because a configuration that was not loaded reports the
        // settings and the nodes as changed.
        ASSERT_TRUE(fs::exists(sysConfigA));
        ASSERT_TRUE(fs::exists(nodesA));
        EXPECT_NE(readText(sysConfigA).find("\"ZamcomGatewayEnable\" datatype=\"Bool\">true<"),
                  std::string::npos)
            << readText(sysConfigA);
        // A first save writes the A copy only.
        EXPECT_FALSE(fs::exists(host(disk, mgr.getVFile(4087).getFileNameB())));
        EXPECT_FALSE(fs::exists(host(disk, mgr.getVFile(4089).getFileNameA())));
    }
    {
        // A new configuration and manager share nothing with the first pair but the disk, so the
        // enable found on below must have come from the file.
        CFileOpsFlags flags;
        CSystemConfig config(configDID(), nullptr, flags);
        ConfigFileOps mgr(config);
        mgr.addNVFileLoadJob(4087, false);
        mgr.addNVFileLoadJob(6304, false);
        mgr.queueRegisterNVFileJobs();
        runAll(mgr);
        EXPECT_TRUE(config.getZamcomEnable());
        EXPECT_TRUE(mgr.getVFile(4087).getNVLoaded());
        EXPECT_TRUE(mgr.getVFile(6304).getNVLoaded());
        // Loaded: unchanged, so the next poll writes nothing.
        const auto before = fs::last_write_time(sysConfigA);
        const std::string text = readText(sysConfigA);
        mgr.updateNVFlags();
        // Each file was loaded by its own job above, so both marks are clear. With only one of
        // them loaded the other would still count as changed.
        EXPECT_FALSE(mgr.getVFile(4087).peekDirty());
        EXPECT_FALSE(mgr.getVFile(6304).peekDirty());
        runAll(mgr);
        EXPECT_EQ(fs::last_write_time(sysConfigA), before);
        // Nor do the polls after it, which look at the whole file: a file
        // written again would be a new one, renamed over the old.
        const ino_t file = inode(sysConfigA);
        // Eight polls are twice the four within which an unreported change is found, so the look
        // at the whole file happens during this loop.
        for (int poll = 0; poll < 8; ++poll) {
            mgr.updateNVFlags();
            runAll(mgr);
        }
        // The text comparison alone would miss a save of identical contents. The inode shows it,
        // because a save renames a new file over the old one.
        EXPECT_EQ(inode(sysConfigA), file);
        EXPECT_EQ(readText(sysConfigA), text);
        // A change nothing reported still reaches the file within four polls.
        config.getSystemSource(12).setEngSourceName("Cam 12");
        for (int poll = 0; poll < 4; ++poll) {
            mgr.updateNVFlags();
            runAll(mgr);
        }
        EXPECT_NE(readText(sysConfigA).find("Cam 12"), std::string::npos);
        EXPECT_FALSE(fs::exists(host(disk, mgr.getVFile(4087).getFileNameB())));
    }
    // With an error code remove_all does not throw, so a failed clean-up cannot fail the test.
    std::error_code ec;
    fs::remove_all(disk, ec);
}

}  // namespace

// ---- the feature's parameters, sources and lists

namespace {

using config_test::ConfigFixture;
using config_test::sourceDID;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class SystemConfigFeature : public ConfigFixture {};

// Sets at least one value in each kind of section, saves both files, loads them into a new
// configuration and compares. Values differ from source to source, so that data loaded into the
// wrong one would show.
TEST_F(SystemConfigFeature, EverySectionComesBackThroughTheFileText) {
    CSystemConfig& c = *mConfig;
    ASSERT_EQ(setText(kPIDImageStoreName, config_test::configDID(), "Store 9"), kCPLSetSuccess);
    ASSERT_EQ(set(kPIDEICLoginRestrictedAccessOn, config_test::configDID(), true), kCPLSetSuccess);
    ASSERT_EQ(set(kPIDZamcomGatewayAddress, config_test::configDID(), 0x0A000001ul),
              kCPLSetSuccess);
    ASSERT_EQ(set(kPIDZamcomGatewayEnable, config_test::configDID(), true), kCPLSetSuccess);
    ASSERT_EQ(set(kPIDClipStoreIPAddress, config_test::configDID(), 0x0A000002ul), kCPLSetSuccess);
    ASSERT_EQ(setText(kPIDSourcesSourceName, sourceDID(3), "Camera three"), kCPLSetSuccess);
    source(3).setShapedVideo(true);
    source(3).getSourceKey().setClipLo(0.125f);
    // Gives source 4 source 5 as its key partner. After the load this shows in two ways: source 4
    // answers as a video/key source, and its cut crosspoint is 5.
    source(4).setVideoKeySourceConfig(5, true);
    source(4).getSourceVideo().setSourceFillR(17);
    ASSERT_EQ(set(kPIDVideoAspect, sourceDID(4), static_cast<short>(2)), kCPLSetSuccess);
    source(6).getSourceInputType().modifySourceType(kSrcInputDVE);
    ASSERT_EQ(set(kPIDSourceChannel, sourceDID(6), static_cast<short>(11)), kCPLSetSuccess);
    source(7).getSourceInputType().modifySourceType(kSrcInputRouter);
    source(7).getSourceInputType().getRouterType().setDestName("DST7");
    // The mode comes first and the scaler second: scaler 4 gets mode 3, and getScalerMode(4) must
    // return 3 after the load.
    c.setScalerMode(3, 4);
    {
        CListItemRtrSrcAndExtDev record;
        record.setRouterSrcName("VTR A");
        record.setExternalDeviceID(12);
        record.setExternalDeviceType(1);
        c.getRouterSourceList()->insert(0, &record);
    }
    ASSERT_EQ(setText(kPIDSuiteName, CDeviceID(static_cast<eSystemConfig>(0), kSuite2), "Two"),
              kCPLSetSuccess);

    const std::string text = config_test::saveText(c);
    const std::string nodes = config_test::saveText(c, kFileTypePersistentNodes);
    // Fixed sources are not in the file; unchanged values are left out.
    EXPECT_EQ(text.find("<Source ID=\"301\""), std::string::npos);
    // Together with the check above this pins the boundary: source 300 is the last one written and
    // 301 the first left out.
    EXPECT_NE(text.find("<Source ID=\"300\""), std::string::npos);
    EXPECT_EQ(text.find("\"PanelName\""), std::string::npos);
    EXPECT_EQ(nodes.find("<Source "), std::string::npos);
    EXPECT_NE(nodes.find("SuiteName_2"), std::string::npos) << nodes;

    CFileOpsFlags flags;
    CSystemConfig fresh(config_test::configDID(), nullptr, flags);
    // Both loads are needed. The sources and settings travel in the first text, the suite names
    // only in the second.
    ASSERT_TRUE(config_test::loadText(fresh, text));
    ASSERT_TRUE(config_test::loadText(fresh, nodes));
    const CSources& s3 = fresh.getSystemSource(3);
    EXPECT_EQ(s3.getEngSourceName(), "Camera three");
    EXPECT_TRUE(s3.isShapedVideo());
    EXPECT_FLOAT_EQ(s3.getSourceKey().getFixedLinearClipLo(), 0.125f);
    EXPECT_TRUE(fresh.isVideoKeySource(static_cast<eSrcID>(4)));
    EXPECT_EQ(fresh.getSystemSource(4).cutCrosspoint(nullptr), 5);
    EXPECT_EQ(fresh.getSystemSource(4).getSourceVideo().getSourceFillR(), 17);
    EXPECT_EQ(fresh.getSystemSource(4).getARCformat(), 2);
    EXPECT_TRUE(fresh.getSystemSource(6).isLogicalSource());
    EXPECT_EQ(fresh.getRouterDestinationName(7), "DST7");
    EXPECT_EQ(fresh.getScalerMode(4), 3u);
    // Both start at 0, so the 12 and 1 expected below can only have been written by the lookup.
    unsigned short id = 0;
    unsigned short type = 0;
    EXPECT_TRUE(fresh.getExtDevIDAndDevTypeforGivenSourceName("VTR A", id, type));
    EXPECT_EQ(id, 12);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(fresh.getSuiteName(kSuite2), "Two");
    EXPECT_TRUE(fresh.getZamcomEnable());
    // The list items follow the loaded sources.
    EXPECT_EQ(fresh.getSystemSource(3).getListItem()->getEngSrcName(), "Camera three");
    // Saved again, the same text.
    EXPECT_EQ(config_test::saveText(fresh), text);
}

TEST_F(SystemConfigFeature, ARouterSourceLoadsWithoutARouterAndKeepsItsType) {
    source(9).getSourceInputType().modifySourceType(kSrcInputRouter);
    source(9).getSourceInputType().getRouterType().setDestName("VT1");
    const std::string text = config_test::saveText(*mConfig);
    // Checks first that the file really holds the router type as 0, so that the load below is
    // tested on a stored type and not on a default.
    ASSERT_NE(text.find("\"SourceInputType\" datatype=\"State\">0<"), std::string::npos) << text;

    CFileOpsFlags flags;
    CSystemConfig fresh(config_test::configDID(), nullptr, flags);
    ASSERT_TRUE(config_test::loadText(fresh, text));
    EXPECT_TRUE(fresh.isSourceConnectedToRouter(9));
    EXPECT_EQ(fresh.getRouterDestinationName(9), "VT1");
    // Loaded again over a router source: its definition is cleared first.
    ASSERT_TRUE(config_test::loadText(fresh, text));
    EXPECT_TRUE(fresh.isSourceConnectedToRouter(9));
}

// A machine that changed suites: the names of the sources of machine or
// router input type among 1 to 300 are taken again at the next refresh,
// no other source's.
TEST_F(SystemConfigFeature, AMachineStateChangeRefreshesOnlyMachineAndRouterSources) {
    CSourceAliases aliases(CDeviceID(CSourceID(0)), kSuite1, nullptr, mFlags);
    source(9).getSourceInputType().modifySourceType(kSrcInputRouter);
    source(12).getSourceInputType().modifySourceType(kSrcInputMachine);
    CSourceAliases::refreshSourceNameList();
    // One source for each case: 9 is a router source, 12 a machine source, 13 neither, and 308 a
    // machine source outside 1 to 300.
    const unsigned short kShown[] = {9, 12, 13, 308};
    {
        // The lock covers only the edits; its block ends before the update and the refresh. The
        // text "old" marks an item, so a name that is no longer "old" was taken again.
        CListLock lock(*aliases.getSourceNameList());
        for (unsigned short n : kShown)
            aliases.getSourceAliasNamesListItems()[n]->setEngSourceName("old");
    }
    mConfig->updateSourceMachineState();
    CSourceAliases::refreshSourceNameList();
    auto shown = [&](unsigned short n) {
        return aliases.getSourceAliasNamesListItems()[n]->getEngSourceName();
    };
    EXPECT_NE(shown(9), "old");
    EXPECT_NE(shown(12), "old");
    EXPECT_EQ(shown(13), "old");
    // An image store source is a machine, but beyond 300.
    EXPECT_EQ(shown(308), "old");
}

// Follows one pool of blocks through loads, panel sets and a change of its size. At each step the
// two suites' blocks and the unacquired ones must add up to the installed total.
TEST_F(SystemConfigFeature, ImageStoreBlocksNeverExceedTheTotal) {
    CSystemConfig& c = *mConfig;
    // A file's acquisitions while the total is still unknown (0).
    const std::string file =
        "<SystemConfig><SystemCfg ID=\"62000000\" nType=\"obj\">"
        "<param name=\"ImageStoreSuite1BlocksAquired\" datatype=\"UInt32\">20</param>"
        "<param name=\"ImageStoreSuite2BlocksAquired\" datatype=\"UInt32\">15</param>"
        "</SystemCfg></SystemConfig>";
    ASSERT_TRUE(config_test::loadText(c, file));
    EXPECT_EQ(c.getImageStoreBlocksUnacquired(), 0u);
    EXPECT_EQ(c.getImageStoreBlocks(kSuite1), 0u);
    EXPECT_EQ(c.getImageStoreBlocks(kSuite2), 0u);
    // With nothing installed, no suite can take a block.
    EXPECT_EQ(set(kPIDImageStoreSuite1BlocksAquired, config_test::configDID(), 4ul),
              kCPLSetSuccess);
    EXPECT_EQ(c.getImageStoreBlocks(kSuite1), 0u);

    c.setImageStoreCacheSize(32);
    // Once the total is known suite 1 holds all 32 and nothing is left over, whatever the file and
    // the panel asked for while it was 0.
    EXPECT_EQ(c.getImageStoreBlocks(kSuite1), 32u);
    EXPECT_EQ(c.getImageStoreBlocksUnacquired(), 0u);
    set(kPIDImageStoreSuite1BlocksAquired, config_test::configDID(), 20ul);
    // Suite 1 drops from 32 to 20, and the 12 it gave up become free for suite 2.
    EXPECT_EQ(c.getImageStoreBlocksUnacquired(), 12u);
    struct Case {
        unsigned long request;
        unsigned long suite2;
        unsigned long unacquired;
    } cases[] = {{13, 0, 12}, {12, 12, 0}};
    // A request above what is free is refused whole, not cut down: 13 with 12 free leaves suite 2
    // at 0. Exactly 12 is granted and leaves nothing free.
    for (const Case& k : cases) {
        set(kPIDImageStoreSuite2BlocksAquired, config_test::configDID(), k.request);
        EXPECT_EQ(c.getImageStoreBlocks(kSuite2), k.suite2) << k.request;
        EXPECT_EQ(c.getImageStoreBlocksUnacquired(), k.unacquired) << k.request;
    }
    set(kPIDImageStoreSuite1BlocksAquired, config_test::configDID(), -40L, true);
    // Suite 1 held 20, so -40 would go below zero. It stops at 0 instead of wrapping round, and 32
    // - 0 - 12 leaves 20 free.
    EXPECT_EQ(c.getImageStoreBlocks(kSuite1), 0u);
    EXPECT_EQ(c.getImageStoreBlocksUnacquired(), 20u);
    // A smaller total later takes back what the suites held over it.
    ASSERT_TRUE(config_test::loadText(c, file));
    // The file asks for 20 + 15 = 35, three more than the total. Only the sum is checked, so how
    // the shortfall is shared between the suites is left open.
    EXPECT_EQ(c.getImageStoreBlocks(kSuite1) + c.getImageStoreBlocks(kSuite2) +
                  c.getImageStoreBlocksUnacquired(),
              32u);
}

TEST_F(SystemConfigFeature, AFailedSaveKeepsTheFileMarkedForSaving) {
    CSystemConfig& c = *mConfig;
    poll(c);  // the first poll takes the never-saved marks
    c.setZamcomEnable(true);
    // This poll reports the change and clears the mark. If the failed save below did not set it
    // again, the change would stay in memory and be lost at the next start.
    const Dirty d = poll(c);
    ASSERT_TRUE(d.settings);
    // The save that poll asked for fails: no document to write into.
    CFrameMsg save;
    save.setOperationType(kIOCOpTypeNVSave);
    EXPECT_EQ(c.processMsg(save), kIOCSuccess);
    EXPECT_FALSE(save.isOperationSuccess());
    EXPECT_TRUE(poll(c).settings);
    // A save that works leaves it clean.
    config_test::saveText(c);
    EXPECT_FALSE(poll(c).settings);
}

TEST_F(SystemConfigFeature, PanelSetsOfTheFeatureParameters) {
    CSystemConfig& c = *mConfig;
    const CDeviceID did = config_test::configDID();
    // Read-only counts answer the error line and stay.
    testing::internal::CaptureStdout();
    set(kPIDNumberOfAuxBuses, did, static_cast<unsigned short>(3));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ERROR:CSystemConfig.setAbs call with device"), std::string::npos) << out;
    // Reads the parameter through the parameter map, as a panel would see it: the attempt to set 3
    // left it at 95.
    EXPECT_EQ(
        static_cast<CParamUInt16*>(mMap.getAppParamObject(kPIDNumberOfAuxBuses, did.getID(), 0))
            ->hcGetVal(),
        95);
    // One suite: every panel operates suite 1 surface A.
    testing::internal::CaptureStdout();
    ASSERT_EQ(set(kPIDSuiteMultisuitesOn, did, false), kCPLSetSuccess);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(c.isMultisuites());
    // The parameter object must follow the configuration's own answer, or panels would show a
    // state the system is not in.
    EXPECT_FALSE(
        static_cast<CParamBool*>(mMap.getAppParamObject(kPIDSuiteMultisuitesOn, did.getID(), 0))
            ->hcGetVal());
    ASSERT_EQ(set(kPIDSuiteMultisuitesOn, did, true), kCPLSetSuccess);
    EXPECT_TRUE(c.isMultisuites());
    // The frame name is what the chassis keeps.
    ASSERT_EQ(setText(kPIDFrameName, did, "A very long frame name"), kCPLSetSuccess);
    // Names are cut to 16 characters: the 22 sent lose their last 6. The frame name and the system
    // name are kept alike.
    EXPECT_EQ(c.getFrameName(), "A very long fram");
    EXPECT_EQ(c.getSystemName(), "A very long fram");
    // Suite names mark the node file.
    poll(c);
    ASSERT_EQ(setText(kPIDSuiteName, CDeviceID(static_cast<eSystemConfig>(0), kSuite1), "One"),
              kCPLSetSuccess);
    const Dirty d = poll(c);
    // The reverse of the gateway enable: a suite name lives in the persistent nodes file, so it
    // must not cause the settings to be saved.
    EXPECT_TRUE(d.nodes);
    EXPECT_FALSE(d.settings);
    EXPECT_EQ(c.getSuiteName(kSuite1), "One");
    // A number that names no configured suite falls back to suite 1's name. Suite 2 was not
    // renamed and still shows its default.
    EXPECT_EQ(c.getSuiteName(static_cast<SuiteIDType>(3)), "One");
    EXPECT_EQ(c.getSuiteName(kSuite2), "Suite2");

    // The network configuration's rename comes as a frame message too.
    CFrameMsg rename;
    rename.setOperationType(kIOCOpTypeSetParamVal);
    rename.setTargetPID(kPIDFrameName);
    rename.setParamVal1(std::string("Net name"));
    EXPECT_EQ(c.processMsg(rename), kIOCSuccess);
    EXPECT_EQ(c.getFrameName(), "Net name");

    // A scaler mode edit replaces the item it names.
    CpiSetList edit(kLIDUInt32Pair, 0, did.getID());
    CListItem* item = edit.getItemHandle();
    ASSERT_NE(item, nullptr);
    // The pair carries the mode, 6, and the extended memory choice, 1, which the checks below read
    // back as true.
    CListItemUInt32Pair mode(6, 1);
    *item = &mode;
    // The edit finds its target by item ID and not by position, so the ID is taken from the item
    // at index 2, which is scaler 2.
    edit.setItemID(c.getScalerModeList()->getItem(2)->getItemID());
    EXPECT_TRUE(c.setListModify(c.getScalerModeList(), edit));
    EXPECT_EQ(c.getScalerMode(2), 6u);
    EXPECT_TRUE(c.getScalerEMemMode(2));
    // Still 32 items: the edit replaced one and added none, which keeps list positions equal to
    // scaler numbers.
    EXPECT_EQ(c.getScalerModeList()->getItemCount(), 32u);

    c.updateLineRate(kRefType625);
    EXPECT_EQ(c.getMaxImageStoreClipLength(), 1884u);
    c.updateLineRate(static_cast<eRefType>(7));
    EXPECT_EQ(c.getMaxImageStoreClipLength(), 379u);
    EXPECT_STREQ(CSystemConfig::getRefTypeStr(static_cast<eRefType>(5)), "REF_1080sF");
}

// Callers pass source numbers unchecked, so each service has to answer a bad one without failing.
// The fallbacks differ from service to service, and code that changes one should not assume that
// the others follow.
TEST_F(SystemConfigFeature, SourceServicesAnswerOutOfRangeNumbersWithTheirFallbacks) {
    CSystemConfig& c = *mConfig;
    // Addresses are compared, not values: a bad number returns the very object of source 304, so a
    // write through that reference would change source 304.
    EXPECT_EQ(&c.getSystemSource(0), &c.getSystemSource(304));
    EXPECT_EQ(&c.getSystemSource(406), &c.getSystemSource(304));
    EXPECT_EQ(c.getEngSourceName(0), "1");
    EXPECT_EQ(c.getSourceInputType(0), 65535);
    EXPECT_FALSE(c.isSourceConnectedToRouter(0));
    EXPECT_EQ(c.toggleGangSelectStatus(406), 0);
    EXPECT_EQ(c.getExternalDeviceSource(0), 1);
    // The 9 is a marker. A refused call returns false and must leave the caller's value as it was.
    float hi = 9;
    float lo = 9;
    EXPECT_FALSE(c.getSourceFixedLinValues(0, hi, lo));
    EXPECT_EQ(hi, 9);
    EXPECT_EQ(c.getKeyType(305), kSourceLum);
    EXPECT_FLOAT_EQ(c.getFixedLinearClipHi(10), 1.0f);
    EXPECT_TRUE(c.isMEOutput(330));
    EXPECT_FALSE(c.isMEOutput(0));
    // The scaler mode list holds its 32 items whatever is asked.
    EXPECT_EQ(c.getScalerModeList()->getItemCount(), 32u);
    // The items run from 0 to 31, so 32 is the first number past the end. The set is dropped, and
    // reading it back gives 0 and not 5.
    c.setScalerMode(5, 32);
    EXPECT_EQ(c.getScalerMode(32), 0u);
    EXPECT_FALSE(c.getScalerEMemMode(-1));
}

}  // namespace

}  // namespace system_config_test

namespace system_config_menu_test {

using config_test::ConfigFixture;

// Adds nothing to the fixture; it gives the menu tests a suite name of their own.
class SystemConfigMenu : public ConfigFixture {};

// The system configuration's menu leads to the peripheral setup's and the
// system options' own menus, and back.
TEST_F(SystemConfigMenu, ItsEntriesOpenThePeripheralSetupAndTheSystemOptions) {
    struct Case {
        const char* selection;
        const char* opens;
    };
    for (const Case c : {Case{"2", "Peripheral Setup Feature Tests\n"},
                         Case{"3", "System Options Feature Tests\n"}}) {
        SCOPED_TRACE(c.selection);
        // The first reply opens the submenu, the first x leaves it and the second x leaves the
        // configuration's own menu. With one x fewer the script would run out before featureTests
        // returned.
        test_menu::ScriptedReplies menu({c.selection, "x", "x"});
        EXPECT_TRUE(mConfig->featureTests(&menu));
        EXPECT_NE(menu.mOut.find(" [2] PeripheralSetup "), std::string::npos) << menu.mOut;
        EXPECT_NE(menu.mOut.find(" [3] System Options "), std::string::npos) << menu.mOut;
        // The heading is printed by the submenu itself, so finding it proves the entry was opened
        // and not merely listed.
        EXPECT_NE(menu.mOut.find(c.opens), std::string::npos) << menu.mOut;
    }
}

}  // namespace system_config_menu_test
