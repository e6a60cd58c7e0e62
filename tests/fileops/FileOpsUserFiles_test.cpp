// Macro, keyer source memory, user transition and remote aux files: each
// saved and loaded through owners the test stands in for (the macros through
// the real macro manager), and each load's failure reported.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "api/cpi/ParamList.h"
#include "fileops/FileOpsFrameIF.h"
#include "fileops/FileOpsTestSupport.h"
#include "fileops/SuiteStatusIOCServices.h"
#include "fileops/TaggedText.h"
#include "fileops/xml/FileHeaderInfoXML.h"
#include "macros/FrFeatureMacroMgr.h"
#include "macros/MacroList.h"
#include "platform/FileSync.h"

namespace file_ops_user_files_test {

namespace {

using namespace fops_test;

// Lowercase digits, without a prefix or leading zeros: 0x1F gives "1f". Eight digits and the
// terminator fit in the buffer.
std::string hex(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(v));
    return text;
}

// This raw number is the key into the test's maps and sets. deliverMsg compares it with the ID of
// a message's target, so it must come from the same kind of CDeviceID the manager addresses,
// memory level 0 included.
uint32_t keyerDID(int me, int k) {
    return CDeviceID(static_cast<eLogicalMEId>(me), static_cast<KeyerIDType>(k),
                     static_cast<eEMemLevel>(0))
        .getID();
}
// Differs from keyerDID only in the type of the second argument, which selects another CDeviceID
// constructor. Without the cast to eMEPartitionType the ID would not be that of a partition.
uint32_t partitionDID(int me, int p) {
    return CDeviceID(static_cast<eLogicalMEId>(me), static_cast<eMEPartitionType>(p),
                     static_cast<eEMemLevel>(0))
        .getID();
}
uint32_t panelDID(int panel) {
    return CDeviceID(static_cast<eRemAuxPanelDevice>(panel)).getID();
}
// The same arguments build the ID that UserFileOps gives its macros member. They must stay equal,
// or macro messages would miss the branch for the macro manager in deliverMsg.
uint32_t macroMgrDID() {
    return CDeviceID(static_cast<eMacroMgr>(0), static_cast<eEMemLevel>(0)).getID();
}

// A macro in the form the macro list stores it, which has no "#END" line. A save adds that line
// and a load takes it off again, so tests compare the stored file with this text and the user file
// with a longer one.
const char* const kMacro = "#MACRO:V3\nM005\t\t\n8 3 0 7c 1f\n";

// Owners by device: keyers write into their own section, partitions and
// panels into the shared root, the macro manager is the real one.
class UserFileOps : public CFileOpsManager {
public:
    // With the default null frame the manager has nobody to ask about eDPMs or panels. Tests that
    // need those answers build a second manager with a FakeFrame.
    explicit UserFileOps(ObjMap* map, CFileOpsFrameIF* frame = nullptr)
        : CFileOpsManager(CDeviceID(static_cast<unsigned long>(0x05000000)), map, frame, false),
          macros(CDeviceID(static_cast<eMacroMgr>(0), static_cast<eEMemLevel>(0)), kSuite1, nullptr,
                 nullptr, nullptr) {}
    using CFileOpsManager::hasRemoteAuxAssignment;
    using CFileOpsManager::isEDPMAcquired;
    using CFileOpsManager::setCurrentJob;

    // A save reads an owner's text through operator[], which also adds an empty entry for an owner
    // that had none. Tests that count entries after a load therefore clear the map first.
    std::map<uint32_t, std::string> data;  // what each owner holds
    // Such an owner is reached and the message returns kIOCSuccess, but its operation is marked as
    // failed. That is a different answer from an M/E in missingMEs, whose keyers cannot be reached
    // at all.
    std::set<uint32_t> refuse;             // owners that answer "not successful"
    // Logical M/E numbers, counted from 0. Only keyer targets are checked against this set, so a
    // partition of a listed M/E still answers.
    std::set<int> missingMEs;              // M/Es that are not there
    std::set<uint32_t> dirty;              // partitions whose transitions changed
    // Filled before any check in deliverMsg, so refused and unresolved targets are listed too. An
    // empty vector therefore proves that no owner was asked.
    std::vector<uint32_t> delivered;
    // Runs parallel to delivered: entry n tells whether message n named its target explicitly.
    std::vector<bool> explicitTargets;  // per delivery
    // User file status and compatibility warnings share this list in the order they were shown.
    std::vector<std::string> texts;
    bool refuseMacro = false;
    CFrFeatureMacroMgr macros;

protected:
    // The order of the checks matters. The target is recorded first, then the macro manager is
    // served, then absent M/Es, dirty queries and refusals are answered, and only what is left
    // reads or writes a document node.
    int deliverMsg(CFrameMsg& msg, int, int, bool) override {
        const uint32_t target = msg.getTargetDID().getID();
        delivered.push_back(target);
        explicitTargets.push_back(msg.getTargetWBDIDexplicit());
        if (target == macroMgrDID()) {
            // Some text goes into the stream before the refusal, so a failing save has partial
            // output in hand. That lets a test show that such output never takes the place of the
            // previous file.
            if (refuseMacro) {
                *msg.getFileStreamOperator() << "half a macro";
                msg.setOperationSuccess(false);
                return kIOCSuccess;
            }
            return macros.processMsg(msg);
        }
        const CDeviceID did = msg.getTargetDID();
        // Only a keyer's ID is decoded here, because the decode call with a KeyerIDType fits no
        // other kind of target.
        if (did.decodeType() == kDIDMEKeyer) {
            eLogicalMEId me;
            KeyerIDType k;
            eEMemLevel level;
            did.decode(me, k, level);
            if (missingMEs.count(static_cast<int>(me)))
                return kIOCTargetNotResolved;
        }
        // The query carries its answer in parameter 1 and needs no document. It is answered ahead
        // of the refusal check, so an owner in refuse can still report whether it is dirty.
        if (msg.getOperationType() == kIOCOpTypeTestNVDirtyFlag) {
            msg.setParamVal1(dirty.count(target) > 0);
            return kIOCSuccess;
        }
        // Returning before the node is touched leaves data without an entry for this owner on a
        // load. Tests rely on that when they count 9 of 10 partitions or 39 of 40 panels.
        if (refuse.count(target)) {
            msg.setOperationSuccess(false);
            return kIOCSuccess;
        }
        XMLNode* node = msg.getXmlNode();
        // Disk status lines and the routers' request queues carry no document.
        if (node == nullptr)
            return kIOCSuccess;
        // A keyer has a section of its own; the others share the root.
        const std::string element = did.decodeType() == kDIDMEKeyer ? "Src" : "V" + hex(target);
        // Owners that share the root are told apart by element name: target 0x1f would use "V1f".
        // The letter is needed because an XML name cannot begin with a digit. Keyers can all use
        // "Src", since their nodes differ.
        const eIOCOpType op = msg.getOperationType();
        // Both kinds of save write the owner's text into the node. Any other operation that gets
        // this far is handled as a load and overwrites what the owner held.
        if (op == kIOCOpTypeUserSave || op == kIOCOpTypeNVSave) {
            SimpleStringXML rec(*node, data[target].c_str(), element.c_str());
            *node << rec;
        } else {
            // The record starts with an empty value, so text found in data afterwards came from
            // the document and not from what the owner held before.
            SimpleStringXML rec(*node, "", element.c_str());
            *node >> rec;
            data[target] = rec.mValue;
        }
        // Success depends on the node having content. After a save it holds at least the element
        // just written, even if the owner's text was empty, while a load from an empty node is
        // reported as failed.
        msg.setOperationSuccess(!node->isEmpty());
        return kIOCSuccess;
    }
    void showUserFileStatus(short, int, const std::string& text) override { texts.push_back(text); }
    void showCompatibilityStatus(short, int, const std::string& text) override {
        texts.push_back(text);
    }
    // Puts all control points in suite 0, matching the suite that the fixture sets in its jobs.
    int suiteOfControlPoint(short) override { return 0; }
    bool iocLinksReady() const override { return true; }
    void showStatus(const std::string&) override {}
    void recordEvent(int, long) override {}
};

// The frame as the file operations see it: every suite holds its eDPM, panel
// 7 alone has a mapping assignment.
class FakeFrame : public CFileOpsFrameIF {
public:
    // Says yes to any suite number, so when the manager answers no for suite 2 or -1, that refusal
    // is its own and not the frame's.
    bool isEDPMAcquired(SuiteIDType) const override { return true; }
    // The assignment is filled in even when the answer is false. Only the returned bool separates
    // panel 7 from the others.
    bool getRemoteAuxMappingAssignment(unsigned short& assignment, unsigned short panel) override {
        assignment = 3;
        return panel == 7;
    }
    void setRemAuxAssignDiskStatus(eDiskStatus status) override { statuses.push_back(status); }
    // The suite is noted before the answer is chosen, so a refused recall appears in recalls as
    // well. 0 means refused and 1 accepted.
    int recallCwbAfterLoadingNV(SuiteIDType suite) override {
        recalls.push_back(static_cast<int>(suite));
        return static_cast<int>(suite) == refusingSuite ? 0 : 1;
    }

    std::vector<eDiskStatus> statuses;
    std::vector<int> recalls;  // suites asked to recall their work buffer
    // The default of -1 matches neither suite 0 nor suite 1, so recalls succeed until a test names
    // a suite here.
    int refusingSuite = -1;  // whose master answers a recall with 0
};

// Gives each test its own disk, object map and manager, the manager without a frame. Tests set
// what the owners hold, make a job current and call a routine directly, and then look at the file,
// at data or at the texts.
class UserFilesTest : public testing::Test {
protected:
    void SetUp() override {
        mDisk = makeDisk("userfiles");
        mMgr = std::make_unique<UserFileOps>(&mMap);
        mUser = gSysPaths.getPath(CSysPaths::kUser);
        CFileOpsManager::createDirectoryIfAbsent(mUser);
    }
    // The manager is destroyed before its disk directory is removed, so nothing of it can still be
    // using the files. Passing an error_code keeps a failed removal from throwing out of TearDown.
    void TearDown() override {
        mMgr.reset();
        std::error_code ec;
        fs::remove_all(mDisk, ec);
    }

    // Register and target matter for macro jobs, which name one register of one owner. The
    // document types leave both at 0, because their routines go through the owners themselves.
    CFileOpsJob job(eFileTypes type, int action, const std::string& name, long reg = 0,
                    uint32_t target = 0) {
        CFileOpsJob j;
        j.setFileType(type);
        j.setAction(action);
        j.setPath(mUser + "\\" + name);
        j.setRegister(reg);
        j.setDeviceID(target);
        j.setSuite(0);
        j.setCPID(2);
        j.setVFile(0);
        return j;
    }
    // Jobs carry the frame's own backslash paths, while the test reads and writes on the host.
    // This turns the name used in a job into the matching host path below mDisk.
    fs::path file(const std::string& name) { return host(mDisk, mUser + "\\" + name); }
    // "trans.xml" saved from ten partitions that each hold "t<M/E><partition>",
    // whose data is then forgotten.
    void saveTenPartitions() {
        // The text tells where it belongs: "t41" is M/E 4, partition 1. A value loaded into the
        // wrong partition would therefore show.
        for (int me = 0; me < 5; ++me)
            for (int p = 0; p < 2; ++p)
                mMgr->data[partitionDID(me, p)] = "t" + std::to_string(me) + std::to_string(p);
        mMgr->setCurrentJob(job(kFileTypeUserTransitions, CFileOpsJob::kSave, "trans.xml"));
        // A failed ASSERT only leaves this helper, not the test that called it. Callers wrap the
        // call in ASSERT_NO_FATAL_FAILURE so that they stop as well.
        ASSERT_TRUE(mMgr->saveUserTransitions());
        mMgr->data.clear();
    }
    // Reads the file in which the macro manager keeps this register, not the user file a job
    // names. It shows what a load really stored.
    std::string macroFile(int id) {
        std::string text;
        plat::readWholeFile(mMgr->macros.getMacroList().getPath(id), &text);
        return text;
    }
    // Puts a macro into a register by writing the macro list's own file, so a save can be tested
    // without first depending on a load. The directory has to exist before the file is written.
    void storeMacro(int id, const std::string& text) {
        const std::string path = mMgr->macros.getMacroList().getPath(id);
        ASSERT_TRUE(CFileOpsManager::createDirectoryIfAbsent(
            CFileOpsManager::getDirectoryOfFileName(path)));
        ASSERT_EQ(plat::writeFileDurably(path, text), 0u);
    }

    fs::path mDisk;
    ObjMap mMap;
    FakeFrame mFrame;
    // Declared after the map and the frame it points to, so it is destroyed before either of them.
    std::unique_ptr<UserFileOps> mMgr;
    std::string mUser;
};

// --- Macros ---

TEST_F(UserFilesTest, AMacroIsSavedAsTaggedTextAndLoadedBack) {
    // Registers count from 0 and the file names used here from 1: register 4 goes with macro005,
    // just as register 7 goes with macro008 below.
    storeMacro(4, kMacro);
    mMgr->setCurrentJob(job(kFileTypeMacro, CFileOpsJob::kSave, "macro005.tmg", 4, macroMgrDID()));
    ASSERT_TRUE(mMgr->processMacroSave());
    // The whole file is compared: header with system name and type, section line, the stored text
    // unchanged between the markers, and the "#END" line that the stored form lacks.
    EXPECT_EQ(readText(file("macro005.tmg")),
              std::string("HEADER\tVORQUILLA\tMacro\n1\nSECTION\tMACRO\t\"1\"\n1\n<BEGIN>\n") +
                  kMacro + "#END\n<END>\n");
    // The same name with a "t" added must not be left beside the finished file.
    EXPECT_FALSE(fs::exists(file("macro005.tmgt")));

    // The register is emptied first. Otherwise the comparison after the load would pass on the
    // macro stored at the start.
    mMgr->macros.getMacroList().deleteMacro(4);
    mMgr->setCurrentJob(job(kFileTypeMacro, CFileOpsJob::kLoad, "macro005.tmg", 4, macroMgrDID()));
    ASSERT_TRUE(mMgr->processMacroLoad());
    EXPECT_EQ(macroFile(4), kMacro);
}

TEST_F(UserFilesTest, SavingAnEmptyMacroRegisterRemovesItsFile) {
    writeText(file("macro008.tmg"), "an old file");
    // Nothing was stored in register 7, so there is no macro to write. The save still counts as
    // successful, and the old file has to go because it would otherwise pass for the register's
    // content.
    mMgr->setCurrentJob(job(kFileTypeMacro, CFileOpsJob::kSave, "macro008.tmg", 7, macroMgrDID()));
    EXPECT_TRUE(mMgr->processMacroSave());
    EXPECT_FALSE(fs::exists(file("macro008.tmg")));
}

TEST_F(UserFilesTest, AMacroSaveThatFailsLeavesThePreviousFile) {
    storeMacro(4, kMacro);
    writeText(file("macro005.tmg"), "the previous file");
    // The owner writes "half a macro" and then refuses. Both the old file and the absence of a
    // leftover "macro005.tmgt" are checked, since the partial text must end up in neither.
    mMgr->refuseMacro = true;
    mMgr->setCurrentJob(job(kFileTypeMacro, CFileOpsJob::kSave, "macro005.tmg", 4, macroMgrDID()));
    EXPECT_FALSE(mMgr->processMacroSave());
    EXPECT_EQ(readText(file("macro005.tmg")), "the previous file");
    EXPECT_FALSE(fs::exists(file("macro005.tmgt")));
}

TEST_F(UserFilesTest, MacroFilesThatCannotBeLoadedAreReported) {
    // The register holds a macro before any case runs, so each failed load can be shown to have
    // left it alone.
    storeMacro(2, kMacro);
    struct Case {
        const char* what;
        const char* text;  // null: no file
    };
    // The cases fail further and further into the format: no file, an incomplete header, another
    // format, a good header with nothing after it, and a macro that starts but has neither "#END"
    // nor "<END>".
    const std::vector<Case> cases = {
        {"no file", nullptr},
        {"header cut short", "HEADER\tVORQUILLA\n"},
        {"not tagged text", "<?xml version=\"1.0\"?>\n<Macro/>\n"},
        {"header without a section", "HEADER\tVORQUILLA\tMacro\n1\n"},
        {"section not ended",
         "HEADER\tVORQUILLA\tMacro\n1\nSECTION\tMACRO\t\"1\"\n1\n<BEGIN>\n#MACRO:V3\nX\n"},
    };
    for (const Case& c : cases) {
        // Removing the file in each round keeps the text of one case from reaching the next, and
        // gives the case with a null text a name that does not exist.
        fs::remove(file("macro003.tmg"));
        if (c.text)
            writeText(file("macro003.tmg"), c.text);
        mMgr->setCurrentJob(
            job(kFileTypeMacro, CFileOpsJob::kLoad, "macro003.tmg", 2, macroMgrDID()));
        EXPECT_FALSE(mMgr->processMacroLoad()) << c.what;
        EXPECT_EQ(macroFile(2), kMacro) << c.what;
    }
}

TEST_F(UserFilesTest, AMacroOfAnotherSystemLoadsWithAWarning) {
    writeText(file("macro001.tmg"),
              "HEADER\tOTHERSYS\tMacro\n1\nSECTION\tMACRO\t\"1\"\n1\n<BEGIN>\n#MACRO:V2\nN\n#END\n"
              "<END>\n");
    mMgr->setCurrentJob(job(kFileTypeMacro, CFileOpsJob::kLoad, "macro001.tmg", 0, macroMgrDID()));
    EXPECT_TRUE(mMgr->processMacroLoad());
    // The body is kept as it came, "#MACRO:V2" line included, and loses only the "#END" line. The
    // foreign system name causes a warning but no change to the text.
    EXPECT_EQ(macroFile(0), "#MACRO:V2\nN\n");
    // Exactly one text is expected, so the warning is not repeated and a macro load shows nothing
    // else through these two hooks.
    ASSERT_EQ(mMgr->texts.size(), 1u);
    EXPECT_EQ(mMgr->texts[0],
              "OTHERSYS Macros are being loaded. There may be incompatibilities. Check log for "
              "file list.");
}

TEST_F(UserFilesTest, UserFileJobsRunThroughTheJobLoop) {
    // The NV file jobs run first, and the test goes on only once the manager reports that it is
    // fully operational.
    mMgr->queueRegisterNVFileJobs();
    runAll(*mMgr);
    ASSERT_TRUE(mMgr->getSwitcherFullyOperational());
    storeMacro(4, kMacro);
    // One owner per document gets a recognisable text; the others save empty ones. Finding that
    // text in the right file shows that the job loop picked the routine for each file type.
    mMgr->data[partitionDID(1, 1)] = "t11";
    mMgr->data[panelDID(3)] = "p3";
    mMgr->data[keyerDID(0, 5)] = "k05";
    std::vector<CFileOpsJob> jobs = {
        job(kFileTypeMacro, CFileOpsJob::kSave, "m.tmg", 4, macroMgrDID()),
        job(kFileTypeUserTransitions, CFileOpsJob::kSave, "t.xml"),
        job(kFileTypeRemAuxAssign, CFileOpsJob::kSave, "r.xml"),
        job(kFileTypeKeyerSrcMem, CFileOpsJob::kSave, "k.xml"),
    };
    for (CFileOpsJob& j : jobs)
        mMgr->getJobList()->insert(0, &j);
    EXPECT_EQ(runAll(*mMgr), 4);
    EXPECT_NE(readText(file("m.tmg")).find("#MACRO:V3"), std::string::npos);
    EXPECT_NE(readText(file("t.xml")).find("t11"), std::string::npos);
    EXPECT_NE(readText(file("r.xml")).find("p3"), std::string::npos);
    EXPECT_NE(readText(file("k.xml")).find("k05"), std::string::npos);
}

// --- Keyer source memory ---

TEST_F(UserFilesTest, KeyerSourceMemoryOfEveryKeyerIsOneFile) {
    for (int me = 0; me < 5; ++me)
        for (int k = 0; k < 6; ++k)
            mMgr->data[keyerDID(me, k)] = "src" + std::to_string(me) + std::to_string(k);
    // An M/E that cannot be reached is left out and the save still succeeds. A keyer that can be
    // reached but refuses makes the whole save fail, as the next test shows.
    mMgr->missingMEs = {2};
    mMgr->setCurrentJob(job(kFileTypeKeyerSrcMem, CFileOpsJob::kSave, "keys.xml"));
    ASSERT_TRUE(mMgr->processKeyerSourceMemUserSave());
    const std::string text = readText(file("keys.xml"));
    EXPECT_NE(text.find("src13"), std::string::npos);
    EXPECT_EQ(text.find("src20"), std::string::npos);  // M/E 2 is not there
    EXPECT_NE(text.find("src45"), std::string::npos);
    auto shown = [&](const char* t) {
        return std::find(mMgr->texts.begin(), mMgr->texts.end(), t) != mMgr->texts.end();
    };
    // Keys count from 1 in these texts: with keyers 0 to 5, Key6 is the last one.
    EXPECT_TRUE(shown("Saving M/E2 Key3"));
    EXPECT_TRUE(shown("Saving Pgm/Pst Key6"));
    EXPECT_TRUE(shown("Writing Source Memory File to Disk"));

    // Loaded back into cleared keyers, each keyer gets its own section.
    mMgr->data.clear();
    // M/E 2 can answer again, so if the load asked it, an entry would appear in data. The count of
    // 0 below shows that an M/E without a section in the file is not asked.
    mMgr->missingMEs.clear();
    mMgr->texts.clear();
    mMgr->setCurrentJob(job(kFileTypeKeyerSrcMem, CFileOpsJob::kLoad, "keys.xml"));
    ASSERT_TRUE(mMgr->processKeyerSourceMemUserLoad());
    EXPECT_EQ(mMgr->data[keyerDID(1, 3)], "src13");
    EXPECT_EQ(mMgr->data[keyerDID(4, 5)], "src45");
    EXPECT_EQ(mMgr->data.count(keyerDID(2, 0)), 0u);
    EXPECT_TRUE(shown("Validating Source Memory File"));
    EXPECT_TRUE(shown("Loading M/E1 Key1"));
    EXPECT_TRUE(shown("Loading Pgm/Pst Key2"));
}

TEST_F(UserFilesTest, AKeyerThatRefusesItsSaveWritesNoFile) {
    writeText(file("keys.xml"), "previous");
    // One refusal out of thirty keyers is enough: the old file stays as it was instead of being
    // replaced by an incomplete document.
    mMgr->refuse = {keyerDID(1, 2)};
    mMgr->setCurrentJob(job(kFileTypeKeyerSrcMem, CFileOpsJob::kSave, "keys.xml"));
    EXPECT_FALSE(mMgr->processKeyerSourceMemUserSave());
    EXPECT_EQ(readText(file("keys.xml")), "previous");
}

TEST_F(UserFilesTest, AKeyerThatRefusesItsLoadFailsTheLoadAndTheOthersStillLoad) {
    mMgr->data[keyerDID(0, 0)] = "a";
    mMgr->data[keyerDID(3, 4)] = "b";
    mMgr->setCurrentJob(job(kFileTypeKeyerSrcMem, CFileOpsJob::kSave, "keys.xml"));
    ASSERT_TRUE(mMgr->processKeyerSourceMemUserSave());
    mMgr->data.clear();
    // Set only after the save, which would fail too if a keyer refused. The refusing keyer is on
    // M/E 0 and the checked one on M/E 3, so the load has to carry on after a failure and still
    // return false.
    mMgr->refuse = {keyerDID(0, 0)};
    mMgr->setCurrentJob(job(kFileTypeKeyerSrcMem, CFileOpsJob::kLoad, "keys.xml"));
    EXPECT_FALSE(mMgr->processKeyerSourceMemUserLoad());
    EXPECT_EQ(mMgr->data[keyerDID(3, 4)], "b");
}

TEST_F(UserFilesTest, KeyerSourceMemoryFilesThatLoadNothing) {
    struct Case {
        const char* what;
        std::string text;
        bool ok;
    };
    // A document of the right type without any M/E is a success that loads nothing. The Emem case
    // holds a valid partition ID, so its root name is the reason to refuse it, while "zz" cannot
    // be read as a hexadecimal ID.
    const std::vector<Case> cases = {
        {"no M/E in the file", fileWithValue("KeyerSrcMem", "x"), true},
        {"a file of another type",
         "<?xml version=\"1.0\"?>\n<Emem><MixEffects ID=\"" +
             hex(CDeviceID(static_cast<eLogicalMEId>(0), static_cast<eEMemLevel>(0),
                           static_cast<eFieldPresent>(0), static_cast<eMEPartitionType>(2))
                     .getID()) +
             "\" nType=\"obj\"/></Emem>\n",
         false},
        {"an M/E ID that is no M/E",
         "<?xml version=\"1.0\"?>\n<KeyerSrcMem><MixEffects ID=\"zz\"/></KeyerSrcMem>\n", false},
        {"not XML", "<KeyerSrcMem", false},
    };
    for (const Case& c : cases) {
        writeText(file("k.xml"), c.text);
        // Cleared in each round, so the check below speaks for this case alone. No keyer may be
        // asked even when the load succeeds.
        mMgr->delivered.clear();
        mMgr->setCurrentJob(job(kFileTypeKeyerSrcMem, CFileOpsJob::kLoad, "k.xml"));
        EXPECT_EQ(mMgr->processKeyerSourceMemUserLoad(), c.ok) << c.what;
        EXPECT_TRUE(mMgr->delivered.empty()) << c.what;
    }
}

// --- User transitions ---

TEST_F(UserFilesTest, UserTransitionsOfTenPartitionsSaveAndLoad) {
    ASSERT_NO_FATAL_FAILURE(saveTenPartitions());
    mMgr->setCurrentJob(job(kFileTypeUserTransitions, CFileOpsJob::kLoad, "trans.xml"));
    ASSERT_TRUE(mMgr->loadUserTransitions());
    EXPECT_EQ(mMgr->data[partitionDID(4, 1)], "t41");
    EXPECT_EQ(mMgr->data[partitionDID(0, 0)], "t00");
}

TEST_F(UserFilesTest, APartitionThatRefusesItsLoadFailsItButTheOtherNineLoad) {
    ASSERT_NO_FATAL_FAILURE(saveTenPartitions());
    // M/E 1, partition 0 lies neither first nor last, so nine loaded partitions mean that those
    // before and after it were both served.
    mMgr->refuse = {partitionDID(1, 0)};
    mMgr->setCurrentJob(job(kFileTypeUserTransitions, CFileOpsJob::kLoad, "trans.xml"));
    EXPECT_FALSE(mMgr->loadUserTransitions());
    // Counted before the lookup below, because operator[] would add an entry for a partition that
    // had not been loaded.
    EXPECT_EQ(mMgr->data.size(), 9u);
    EXPECT_EQ(mMgr->data[partitionDID(4, 1)], "t41");
}

TEST_F(UserFilesTest, UserTransitionFailures) {
    // A save that a partition refuses writes nothing.
    writeText(file("trans.xml"), "previous");
    mMgr->refuse = {partitionDID(2, 1)};
    mMgr->setCurrentJob(job(kFileTypeUserTransitions, CFileOpsJob::kSave, "trans.xml"));
    EXPECT_FALSE(mMgr->saveUserTransitions());
    EXPECT_EQ(readText(file("trans.xml")), "previous");
    // A file of another type is not loaded.
    mMgr->refuse.clear();
    // The refusals are lifted before this part, so the failure can only come from the file's root
    // name.
    writeText(file("other.xml"), fileWithValue("SourceRules", "x"));
    mMgr->delivered.clear();
    mMgr->setCurrentJob(job(kFileTypeUserTransitions, CFileOpsJob::kLoad, "other.xml"));
    EXPECT_FALSE(mMgr->loadUserTransitions());
    EXPECT_TRUE(mMgr->delivered.empty());
}

TEST_F(UserFilesTest, TheDirtyTestAsksTwentyPartitionsAndMarksTheFile) {
    // The result says that the question could be asked, not that something changed: it is true
    // both times. Whether a transition changed is found only in the dirty flag of the virtual
    // file.
    EXPECT_TRUE(mMgr->testNVDirtyUserTransitions());
    EXPECT_EQ(mMgr->delivered.size(), 20u);
    EXPECT_FALSE(mMgr->getVFile(CFileOpsManager::kUserTransitionsVFile).getDirty());
    // One changed partition out of the twenty is enough to mark the file.
    mMgr->dirty = {partitionDID(3, 1)};
    EXPECT_TRUE(mMgr->testNVDirtyUserTransitions());
    EXPECT_TRUE(mMgr->getVFile(CFileOpsManager::kUserTransitionsVFile).getDirty());
}

// --- Remote aux assignments ---

TEST_F(UserFilesTest, RemoteAuxAssignmentsOfFortyPanelsSaveAndLoad) {
    for (int panel = 0; panel < 40; ++panel)
        mMgr->data[panelDID(panel)] = "p" + std::to_string(panel);
    mMgr->setCurrentJob(job(kFileTypeRemAuxAssign, CFileOpsJob::kSave, "aux.xml"));
    ASSERT_TRUE(mMgr->streamDataForSaveForRemAux());
    // Emptied between save and load, so the 40 entries counted below must all come from the file.
    mMgr->data.clear();
    mMgr->setCurrentJob(job(kFileTypeRemAuxAssign, CFileOpsJob::kLoad, "aux.xml"));
    ASSERT_TRUE(mMgr->streamDataForLoadForRemAux());
    EXPECT_EQ(mMgr->data.size(), 40u);
    EXPECT_EQ(mMgr->data[panelDID(39)], "p39");
}

TEST_F(UserFilesTest, RemoteAuxFailuresAreReported) {
    for (int panel = 0; panel < 40; ++panel)
        mMgr->data[panelDID(panel)] = "p" + std::to_string(panel);
    mMgr->setCurrentJob(job(kFileTypeRemAuxAssign, CFileOpsJob::kSave, "aux.xml"));
    ASSERT_TRUE(mMgr->streamDataForSaveForRemAux());
    const std::string saved = readText(file("aux.xml"));

    // A panel that refuses its save: nothing written.
    mMgr->refuse = {panelDID(7)};
    EXPECT_FALSE(mMgr->streamDataForSaveForRemAux());
    EXPECT_EQ(readText(file("aux.xml")), saved);

    // A panel that refuses its load fails the load; the rest load.
    mMgr->data.clear();
    mMgr->setCurrentJob(job(kFileTypeRemAuxAssign, CFileOpsJob::kLoad, "aux.xml"));
    EXPECT_FALSE(mMgr->streamDataForLoadForRemAux());
    EXPECT_EQ(mMgr->data.size(), 39u);

    // Another type of file is not loaded.
    mMgr->refuse.clear();
    writeText(file("other.xml"), fileWithValue("UserTransitions", "x"));
    mMgr->delivered.clear();
    mMgr->setCurrentJob(job(kFileTypeRemAuxAssign, CFileOpsJob::kLoad, "other.xml"));
    EXPECT_FALSE(mMgr->streamDataForLoadForRemAux());
    EXPECT_TRUE(mMgr->delivered.empty());
}

// A remote aux job's status reaches the frame's assignment, and what the
// start-up asks (a suite's eDPM, a panel's assignment) is the frame's answer;
// without a frame every answer is no.
TEST_F(UserFilesTest, TheFrameHearsRemoteAuxStatusAndAnswersForEDPMAndPanels) {
    // Assigning the new manager directly would build it while the old one still exists. Resetting
    // first keeps two managers from holding the same object map at once.
    mMgr.reset();
    mMgr = std::make_unique<UserFileOps>(&mMap, &mFrame);
    mMgr->setCurrentJob(job(kFileTypeRemAuxAssign, CFileOpsJob::kLoad, "aux.xml"));
    mMgr->setStatus(kDiskLoading);
    mMgr->setStatus(kDiskExitedWithError);
    // The status now belongs to a job of another type, so kDiskIdle must not reach the frame. The
    // frame therefore hears two of the three statuses.
    mMgr->setCurrentJob(job(kFileTypeUserTransitions, CFileOpsJob::kLoad, "trans.xml"));
    mMgr->setStatus(kDiskIdle);
    EXPECT_EQ(mFrame.statuses, (std::vector<eDiskStatus>{kDiskLoading, kDiskExitedWithError}));
    EXPECT_TRUE(mMgr->isEDPMAcquired(0));
    EXPECT_TRUE(mMgr->isEDPMAcquired(1));
    EXPECT_FALSE(mMgr->isEDPMAcquired(2));
    EXPECT_FALSE(mMgr->isEDPMAcquired(-1));
    EXPECT_TRUE(mMgr->hasRemoteAuxAssignment(7));
    EXPECT_FALSE(mMgr->hasRemoteAuxAssignment(8));

    mMgr.reset();
    mMgr = std::make_unique<UserFileOps>(&mMap);
    mMgr->setCurrentJob(job(kFileTypeRemAuxAssign, CFileOpsJob::kLoad, "aux.xml"));
    mMgr->setStatus(kDiskIdle);
    // Still the two statuses from the first half: a manager without a frame reports to nobody, and
    // setting a status must work all the same.
    EXPECT_EQ(mFrame.statuses.size(), 2u);
    EXPECT_FALSE(mMgr->isEDPMAcquired(1));
    EXPECT_FALSE(mMgr->hasRemoteAuxAssignment(7));
}

// Each suite's E-MEM work-buffer file, once loaded, has that suite's master
// recall its work buffer; the eDPM's work-buffer file does not. A refused
// recall is reported.
TEST_F(UserFilesTest, AnEMemWorkBufferFileLoadHasItsSuitesMasterRecallTheWorkBuffer) {
    mMgr.reset();
    mMgr = std::make_unique<UserFileOps>(&mMap, &mFrame);
    const std::string emem =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\n"
        "<Emem xmlns=\"urn:vframe-settings:VORQUILLA:nv:V6.0.3\">\n<V0>x</V0>\n</Emem>\n";
    const std::string edpm =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\n"
        "<Edpm xmlns=\"urn:vframe-settings:VORQUILLA:nv:V6.0.3\">\n<V0>x</V0>\n</Edpm>\n";
    // 4083 gets the eDPM document and the other two an E-MEM one. Three loads thus lead to two
    // recalls, one for suite 0 and one for suite 1.
    for (VFile v : {VFile(4082), VFile(4083), VFile(4084)}) {
        // The name comes from the manager's own table, so the file lies where the load job will
        // look for it.
        const fs::path path = host(mDisk, mMgr->getVFile(v).getFileNameA());
        fs::create_directories(path.parent_path());
        ASSERT_EQ(plat::writeFileDurably(path.string(), v == 4083 ? edpm : emem), 0u) << path;
    }
    for (VFile v : {VFile(4082), VFile(4083), VFile(4084)})
        ASSERT_TRUE(mMgr->addNVFileLoadJob(v, false));
    // Suite 0 accepts its recall and suite 1 refuses, so one run covers both outcomes.
    mFrame.refusingSuite = 1;
    testing::internal::CaptureStdout();
    runAll(*mMgr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(mFrame.recalls, (std::vector<int>{0, 1}));
    // The second search starts one character past the first hit. Finding nothing there proves that
    // the error is printed once, for the refusing suite only.
    const size_t error = out.find("Error recalling CWB after load.\n");
    ASSERT_NE(error, std::string::npos) << out;
    EXPECT_EQ(out.find("Error recalling CWB after load.", error + 1), std::string::npos) << out;
}

TEST_F(UserFilesTest, RemoteAuxLoadsNameTheirPanelsExplicitlyAndSavesDoNot) {
    mMgr->setCurrentJob(job(kFileTypeRemAuxAssign, CFileOpsJob::kSave, "aux.xml"));
    ASSERT_TRUE(mMgr->streamDataForSaveForRemAux());
    // The vector's length is checked along with its values: 40 messages, none naming its panel
    // explicitly. The panels hold no text here, which does not make the save fail.
    EXPECT_EQ(mMgr->explicitTargets, std::vector<bool>(40, false));
    mMgr->explicitTargets.clear();
    mMgr->setCurrentJob(job(kFileTypeRemAuxAssign, CFileOpsJob::kLoad, "aux.xml"));
    ASSERT_TRUE(mMgr->streamDataForLoadForRemAux());
    EXPECT_EQ(mMgr->explicitTargets, std::vector<bool>(40, true));
}

// The document loads refuse a missing file and a file of another type, each
// tracing its own routine, and ask no owner.
TEST_F(UserFilesTest, DocumentLoadsTraceAMissingFileAndAnotherType) {
    // The load routine is a member pointer so that one loop can run all three. The names must
    // match the console text letter for letter, including the differing spellings kFileType and
    // kFiletype.
    struct Case {
        eFileTypes type;
        bool (CFileOpsManager::*load)();
        const char* routine;
        const char* typeName;
        const char* otherRoot;
    };
    const Case cases[] = {
        {kFileTypeKeyerSrcMem, &CFileOpsManager::processKeyerSourceMemUserLoad,
         "processKeyerSourceMemUserLoad", "kFileTypeKeyerSrcMem", "UserTransitions"},
        {kFileTypeUserTransitions, &CFileOpsManager::loadUserTransitions, "loadUserTransitions",
         "kFiletypeUserTransitions", "KeyerSrcMem"},
        {kFileTypeRemAuxAssign, &CFileOpsManager::streamDataForLoadForRemAux,
         "streamDataForLoadForRemAux", "kFiletypeRemoteAuxAssign", "KeyerSrcMem"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routine);
        const std::string prefix = std::string("ERROR CFileOpsManager::") + c.routine + "() ";
        const CFileOpsJob missing = job(c.type, CFileOpsJob::kLoad, "missing.xml");
        mMgr->setCurrentJob(missing);
        testing::internal::CaptureStdout();
        EXPECT_FALSE((mMgr.get()->*c.load)());
        // Reading the captured output also ends the capture, so the second half of the loop has to
        // start a new one.
        EXPECT_NE(testing::internal::GetCapturedStdout().find(
                      prefix + "failed to open file " + missing.getPath() + "\n"),
                  std::string::npos);

        writeText(file("other.xml"), fileWithValue(c.otherRoot, "x"));
        const CFileOpsJob other = job(c.type, CFileOpsJob::kLoad, "other.xml");
        mMgr->setCurrentJob(other);
        testing::internal::CaptureStdout();
        EXPECT_FALSE((mMgr.get()->*c.load)());
        EXPECT_NE(testing::internal::GetCapturedStdout().find(prefix + "file not " + c.typeName +
                                                              ". filename " + other.getPath() +
                                                              "\n"),
                  std::string::npos);
    }
    EXPECT_TRUE(mMgr->delivered.empty());
}

// The fixture makes no job current, so each routine is called with none. They must return false
// before asking any owner.
TEST_F(UserFilesTest, EveryRoutineFailsWithoutAJob) {
    EXPECT_FALSE(mMgr->processMacroSave());
    EXPECT_FALSE(mMgr->processMacroLoad());
    EXPECT_FALSE(mMgr->processKeyerSourceMemUserSave());
    EXPECT_FALSE(mMgr->processKeyerSourceMemUserLoad());
    EXPECT_FALSE(mMgr->saveUserTransitions());
    EXPECT_FALSE(mMgr->loadUserTransitions());
    EXPECT_FALSE(mMgr->streamDataForSaveForRemAux());
    EXPECT_FALSE(mMgr->streamDataForLoadForRemAux());
    EXPECT_TRUE(mMgr->delivered.empty());
}

}  // namespace

}  // namespace file_ops_user_files_test
