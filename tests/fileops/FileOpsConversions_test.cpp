// Files of another system or an older version: what the requesting panel
// is told, the register list kept for the log, the skipped acquire-resources
// section of an old system configuration, and which system configuration
// versions have their acquisition state converted.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fileops/FileOpsManager.h"
#include "fileops/FileOpsTestSupport.h"
#include "fileops/TaggedText.h"
#include "fileops/xml/FileHeaderInfoXML.h"
#include "fileops/xml/FileOpsFlags.h"
#include "fileops/xml/FileTypes.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "fileops/xml/XmlNode.h"

namespace file_ops_conversions_test {

using namespace fops_test;

namespace {

// Every job built here carries this control point, and check() expects each warning to name it.
constexpr short kCpid = 3;

// Stands in for the panel and for the receiver of a loaded document: warnings are collected in
// order, and the system configuration is kept as text for the tests to search.
class CompatibilityFileOps : public TestFileOps {
public:
    using CFileOpsManager::setCurrentJob;
    using TestFileOps::TestFileOps;

    std::vector<std::pair<short, std::string>> warnings;
    std::string systemConfigLoaded;

protected:
    // The base version is not called, so a warning goes no further than this list.
    void showCompatibilityStatus(short cpid, int, const std::string& text) override {
        warnings.emplace_back(cpid, text);
    }
    int deliverMsg(CFrameMsg& msg, int suite, int surface, bool wide) override {
        // The job tells which file the message belongs to, as the message is not asked for it. The
        // text is taken before the base handles the message, so it shows the document as it was
        // delivered, after any renaming done on the way. A later message for the same file
        // replaces the text.
        const CFileOpsJob* job = getCurrentJob();
        if (job && job->getVFile() == kSysConfigVFile && msg.getXmlNode())
            systemConfigLoaded = msg.getXmlNode()->getDoc().toString();
        return TestFileOps::deliverMsg(msg, suite, surface, wide);
    }
};

// Builds a load request for suite 0. Only the type and the register differ between the tests; the
// register is what ends up in the list of incompatible names.
CFileOpsJob job(eFileTypes type, long reg) {
    CFileOpsJob j;
    j.setFileType(type);
    j.setAction(CFileOpsJob::kLoad);
    j.setRegister(reg);
    j.setCPID(kCpid);
    j.setSuite(0);
    return j;
}

class FileOpsCompatibilityTest : public ManagerTest<CompatibilityFileOps> {
protected:
    FileOpsCompatibilityTest() : ManagerTest("compat") {}

    // The warnings of one file loaded by the test's control point.
    std::vector<std::string> check(eFileTypes type, int system, unsigned short version,
                                   long reg = 0) {
        // Only the warnings are cleared here. The manager's request counts stay, so a second call
        // for the same type and control point can rightly return an empty list.
        mMgr->warnings.clear();
        mMgr->setCurrentJob(job(type, reg));
        // True is expected even for a file of another system: the check warns, but the load goes
        // on.
        EXPECT_TRUE(mMgr->checkFileCompatibility(system, version));
        std::vector<std::string> texts;
        for (const auto& [cpid, text] : mMgr->warnings) {
            EXPECT_EQ(cpid, kCpid);
            texts.push_back(text);
        }
        return texts;
    }
};

TEST_F(FileOpsCompatibilityTest, EachFileTypeOfAnotherSystemWarnsWithItsOwnText) {
    using Texts = std::vector<std::string>;
    struct Case {
        eFileTypes type;
        int system;
        Texts texts;
    };
    const std::string tail =
        " are being loaded. There may be incompatibilities. Check log for file list.";
    // An empty list means that no warning is expected. System 2 is silent for both types tried
    // with it, while EMEMs of system 0 warn just like those of system 1. The types with the shared
    // tail point to the log for the list of files; the others name a single file. The last row is
    // a type that stays silent even for system 1.
    const Case cases[] = {
        {kFileTypeEmem, 1, {"Vantrel EMEMs" + tail}},
        {kFileTypeEmem, 0, {"Vantrel EMEMs" + tail}},
        {kFileTypeEmem, 2, {}},
        {kFileTypeRmem, 1, {"Vantrel RMEMs" + tail}},
        {kFileTypeCueMem, 1, {"Vantrel Cues" + tail}},
        {kFileTypeEdpm, 1, {"Vantrel EDPMs" + tail}},
        {kFileTypeSuiteProfile,
         1,
         {"Vantrel Suite Profile is being loaded. There may be incompatibilities."}},
        {kFileTypePanelProfile,
         1,
         {"Vantrel Panel Preference is being loaded. There may be incompatibilities."}},
        {kFileTypeExtDevEventList,
         1,
         {"Vantrel file is being loaded. There may be incompatibilities."}},
        {kFileTypeCacheMgr, 1, {"Vantrel file is being loaded. There may be incompatibilities."}},
        {kFileTypeSourceRules,
         1,
         {"Vantrel Source Rules is being loaded. There may be incompatibilities."}},
        {kFileTypeSourceTable,
         1,
         {"Vantrel Source Tables is being loaded. There may be incompatibilities."}},
        {kFileTypeSourceTable, 2, {}},
        {kFileTypeKeyerSrcMem, 1, {}},
    };
    // Several rows share a type. If the counts were not reset, the second EMEM row would find its
    // request already warned and return nothing.
    for (const Case& c : cases) {
        // Each case is a request of its own.
        if (CFileOpsManager::RequestCounts* counts = mMgr->getRequestCounts(c.type, kCpid))
            *counts = CFileOpsManager::RequestCounts();
        EXPECT_EQ(check(c.type, c.system, 3), c.texts) << c.type << " system " << c.system;
    }
}

TEST_F(FileOpsCompatibilityTest, LaterRegistersOfARequestOnlyJoinTheLogList) {
    // Three registers of one request: register 4 gives the warning and marks the request
    // incompatible, then 9 and 12 only add their names, which makes "4,9,12". The change from
    // version 2 to 3 at the last one does not start a new warning.
    EXPECT_EQ(check(kFileTypeEmem, 1, 2, 4).size(), 1u);
    EXPECT_TRUE(check(kFileTypeEmem, 1, 2, 9).empty());
    EXPECT_TRUE(check(kFileTypeEmem, 1, 3, 12).empty());
    const CFileOpsManager::RequestCounts* counts = mMgr->getRequestCounts(kFileTypeEmem, kCpid);
    ASSERT_NE(counts, nullptr);
    EXPECT_TRUE(counts->incompatible);
    EXPECT_EQ(counts->incompatibleNames, "4,9,12");

    // Macros name the system they came from, once per request as well.
    FileHeaderInfo header;
    header.mSystemName = "OTHERSYS";
    // Register 3 warns and register 5 does not, yet both are listed as "3,5". The warnings are
    // cleared on each pass, so the 0 counts the second register alone.
    for (long reg : {3L, 5L}) {
        mMgr->warnings.clear();
        mMgr->setCurrentJob(job(kFileTypeMacro, reg));
        EXPECT_TRUE(mMgr->checkMacroFileCompatibility(header));
        EXPECT_EQ(mMgr->warnings.size(), reg == 3 ? 1u : 0u);
    }
    EXPECT_EQ(mMgr->getRequestCounts(kFileTypeMacro, kCpid)->incompatibleNames, "3,5");
}

TEST_F(FileOpsCompatibilityTest, AnOldSystemConfigurationSkipsItsAcquireResources) {
    struct Case {
        int system;
        unsigned short version;
        const char* text;
        bool skipped;
    };
    // A null text means that no warning is expected. Version 4 of system 1 loses the section, and
    // version 5 of the same system keeps it and gets the general warning. Version 4 from system 2
    // or 0 gives neither, so both the system and the version decide.
    const Case cases[] = {
        {1, 4, "Vantrel/Dusmoor Acquire Resources is not compatible with V-Frame.", true},
        {1, 5, "Vantrel config file is being loaded. There may be incompatibilities.", false},
        {2, 4, nullptr, false},
        {0, 4, nullptr, false},
    };
    for (const Case& c : cases) {
        mMgr->warnings.clear();
        // A new job for each row, because the skip is recorded in the job's flags; with a reused
        // job the first row's skip would show in the rows after it.
        mMgr->setCurrentJob(job(kFileTypeSystemConfig, 0));
        EXPECT_TRUE(mMgr->checkFileCompatibility(c.system, c.version));
        ASSERT_EQ(mMgr->warnings.size(), c.text ? 1u : 0u) << c.system << " " << c.version;
        if (c.text) {
            EXPECT_EQ(mMgr->warnings[0].second, c.text);
        }
        // loadSection(0x800) answers false when the job's flags leave that section out, hence the
        // negation before comparing with skipped.
        EXPECT_EQ(!CFileOpsFlags(mMgr->getCurrentJob()->getFlags()).loadSection(0x800), c.skipped);
    }
}

// This system's configuration files of version 5.0 and older renamed the
// acquired M/E entries; 5.1 already has today's names.
TEST_F(FileOpsCompatibilityTest, OnlyVersion5_0SystemConfigurationsRenameTheirAcquiredMEs) {
    // The two passes load the same content and differ only in the version within the namespace, so
    // a different result can only come from that version.
    for (const auto& [version, converted] :
         std::vector<std::pair<std::string, bool>>{{"V5.0.0", true}, {"V5.1.0", false}}) {
        const std::string root = gFileTypes.getFileDescription(kFileTypeSystemConfig);
        const std::string text =
            "<?xml version=\"1.0\"?>\n<" + root + " xmlns=\"" + CFileNamespace::mpNamespacePrefix +
            "VORQUILLA:nv:" + version +
            "\"><SystemCfg><SuiteAcquisitionState><Item ID=\"163\"><AcquiredME ID=\"0\" "
            "nType=\"obj\"><Value>1</Value></AcquiredME></Item></SuiteAcquisitionState>"
            "</SystemCfg></" +
            root + ">\n";
        writeText(a(CFileOpsManager::kSysConfigVFile), text);
        // A fresh manager: a loaded file is not loaded again.
        mMgr.reset();
        // The reset above ends the old manager before this one is built on the same map.
        // Assignment alone would build the new one while the old one still existed.
        mMgr = std::make_unique<CompatibilityFileOps>(&mMap);
        ASSERT_TRUE(mMgr->addNVFileLoadJob(CFileOpsManager::kSysConfigVFile, false));
        runAll(*mMgr);
        const std::string& loaded = mMgr->systemConfigLoaded;
        // Checked first, and fatal, so that a failure below is about the entry's name and not
        // about a document that never arrived.
        ASSERT_NE(loaded.find("Item ID=\"163\""), std::string::npos) << version << loaded;
        // The ID stays 0 while the element changes its name: V5.0.0 delivers PhysicalME, and
        // V5.1.0 still delivers AcquiredME. The second check makes sure that the old name is
        // replaced, not kept beside the new one.
        EXPECT_EQ(loaded.find("<PhysicalME ID=\"0\"") != std::string::npos, converted) << loaded;
        EXPECT_EQ(loaded.find("<AcquiredME") != std::string::npos, !converted) << loaded;
    }
}

}  // namespace

}  // namespace file_ops_conversions_test
