// The system configuration's answers to the file operations: the dirty poll,
// the save and load of its three NV files, and a round trip through the
// file operations manager on a temporary frame disk.
#include "config/SystemConfig.h"

#include <gtest/gtest.h>

#include <memory>

#include "fileops/xml/FileHeaderInfoXML.h"
#include "fileops/FileOpsFlags.h"
#include "fileops/FileOpsTestSupport.h"
#include "fileops/xml/FileTypes.h"

using namespace fops_test;

namespace {

CDeviceID configDID() {
    return CDeviceID(static_cast<eSystemConfig>(0), static_cast<SuiteIDType>(0));
}

struct Dirty {
    eIOCReturnType result;
    bool settings;
    bool nodes;
};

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

// Streams a document of the type through the operation; the success mark.
bool stream(CSystemConfig& config, eIOCOpType op, XMLNode& root, unsigned short flags = 0) {
    CFrameMsg msg;
    msg.setOperationType(op);
    msg.setParamVal1(flags);
    msg.setXmlNode(&root);
    EXPECT_EQ(config.processMsg(msg), kIOCSuccess);
    return msg.isOperationSuccess();
}

// A saved document's text, parsed back for loading.
std::string saveText(CSystemConfig& config, eFileTypes type, eIOCOpType op = kIOCOpTypeNVSave) {
    CXmlDoc doc;
    FileHeaderInfoXML header(type, doc, true);
    EXPECT_TRUE(stream(config, op, header.getRootNode()));
    return doc.toString();
}

bool loadText(CSystemConfig& config, const std::string& text, eIOCOpType op = kIOCOpTypeNVLoad) {
    CXmlDoc doc;
    std::ostringstream messages;
    EXPECT_TRUE(doc.parseDocument(text, messages)) << messages.str();
    XMLNode root(doc);
    EXPECT_TRUE(doc.getRootNode(root));
    return stream(config, op, root);
}

class SystemConfigTest : public testing::Test {
protected:
    CFileOpsFlags mFlags;
    CSystemConfig mConfig{configDID(), nullptr, mFlags};
};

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

TEST_F(SystemConfigTest, SettingsSaveAndLoadWithTheSectionMask) {
    mConfig.setZamcomEnable(true);
    CXmlDoc doc;
    FileHeaderInfoXML header(kFileTypeSystemConfig, doc, true);
    ASSERT_TRUE(stream(mConfig, kIOCOpTypeNVSave, header.getRootNode(), 0x0801));
    EXPECT_EQ(mFlags.getFlags(), 0x0801);
    const std::string text = doc.toString();
    EXPECT_NE(text.find("<SystemSettings"), std::string::npos) << text;
    EXPECT_NE(text.find("ZamcomEnable"), std::string::npos) << text;
    EXPECT_NE(text.find("true"), std::string::npos) << text;

    struct Case {
        eIOCOpType op;
        bool changedAfter;  // a user file's settings are not on the NV disk
    };
    for (const Case& c : {Case{kIOCOpTypeNVLoad, false}, Case{kIOCOpTypeUserLoad, true}}) {
        SCOPED_TRACE(CFrameMsg::getIOCOpType(c.op));
        CFileOpsFlags flags;
        CSystemConfig fresh(configDID(), nullptr, flags);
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

TEST_F(SystemConfigTest, NodesAndRemoteAuxFilesAreTheHeaderAndLeaveTheSettings) {
    mConfig.setZamcomEnable(true);
    for (eFileTypes type : {kFileTypePersistentNodes, kFileTypeRemAuxAssign}) {
        SCOPED_TRACE(gFileTypes.getFileDescription(type));
        const std::string text = saveText(mConfig, type);
        EXPECT_EQ(text.find("ZamcomEnable"), std::string::npos) << text;
        EXPECT_NE(text.find(gFileTypes.getFileDescription(type)), std::string::npos) << text;

        CFileOpsFlags flags;
        CSystemConfig fresh(configDID(), nullptr, flags);
        // A settings section in one of these files is not the settings.
        const std::string foreign = saveText(mConfig, kFileTypeSystemConfig);
        std::string renamed = foreign;
        for (const char* from : {"<SystemConfig ", "</SystemConfig>"}) {
            const std::string f = from;
            const size_t at = renamed.find(f);
            ASSERT_NE(at, std::string::npos);
            std::string to = f;
            to.replace(to.find("SystemConfig"), 12, gFileTypes.getFileDescription(type));
            renamed.replace(at, f.size(), to);
        }
        ASSERT_TRUE(loadText(fresh, renamed));
        EXPECT_FALSE(fresh.getZamcomEnable());
        const Dirty d = poll(fresh);
        EXPECT_TRUE(d.settings);
        EXPECT_EQ(d.nodes, type != kFileTypePersistentNodes);
    }
}

TEST_F(SystemConfigTest, BadRequestsAreRefused) {
    // A file whose settings section lacks the value keeps what is set.
    mConfig.setZamcomEnable(true);
    ASSERT_TRUE(
        loadText(mConfig, "<SystemConfig><SystemSettings ID=\"0\" nType=\"obj\"/></SystemConfig>"));
    EXPECT_TRUE(mConfig.getZamcomEnable());

    // A document of another type, or none at all, is not streamed.
    EXPECT_FALSE(loadText(mConfig, "<Emem/>"));
    for (eIOCOpType op : {kIOCOpTypeNVSave, kIOCOpTypeNVLoad}) {
        CFrameMsg msg;
        msg.setOperationType(op);
        EXPECT_EQ(mConfig.processMsg(msg), kIOCSuccess);
        EXPECT_FALSE(msg.isOperationSuccess());
    }
    // Operations it does not own stay unsupported.
    CFrameMsg edpm;
    edpm.setOperationType(kIOCOpTypeTestEdpmNVDirtyFlag);
    EXPECT_EQ(mConfig.processMsg(edpm), kIOCProcessMsgOpNotSupported);
}

// A file operations manager whose system messages reach the configuration.
class ConfigFileOps : public CFileOpsManager {
public:
    explicit ConfigFileOps(CSystemConfig& config)
        : CFileOpsManager(CDeviceID(static_cast<unsigned long>(0x05000000)), nullptr, nullptr,
                          false),
          mConfig(config) {}
    ~ConfigFileOps() override { stopTasks(); }

protected:
    int deliverMsg(CFrameMsg& msg, int, int, bool) override {
        if (msg.getOperationType() == kIOCOpTypeOpActionCustom) {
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

TEST(SystemConfigFileOps, FirstPollSavesAndTheNextStartLoadsTheSettings) {
    const fs::path disk = makeDisk("syscfg");
    fs::path sysConfigA;
    fs::path nodesA;
    {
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
        ASSERT_TRUE(mgr.getNonVolatileSavesEnabled());
        EXPECT_FALSE(fs::exists(sysConfigA));

        mgr.updateNVFlags();
        runAll(mgr);
        ASSERT_TRUE(fs::exists(sysConfigA));
        ASSERT_TRUE(fs::exists(nodesA));
        EXPECT_NE(readText(sysConfigA).find("ZamcomEnable>true<"), std::string::npos)
            << readText(sysConfigA);
        EXPECT_FALSE(fs::exists(host(disk, mgr.getVFile(4087).getFileNameB())));
        EXPECT_FALSE(fs::exists(host(disk, mgr.getVFile(4089).getFileNameA())));
    }
    {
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
        mgr.updateNVFlags();
        EXPECT_FALSE(mgr.getVFile(4087).peekDirty());
        EXPECT_FALSE(mgr.getVFile(6304).peekDirty());
        runAll(mgr);
        EXPECT_EQ(fs::last_write_time(sysConfigA), before);
    }
    std::error_code ec;
    fs::remove_all(disk, ec);
}

}  // namespace
