// The master E-MEM's register-file section: what a save writes (and what it
// leaves out), what a load brings back, and the answers the file operations
// manager gets about register files.
#include "emem/MasterEMemFiles.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "KfLevelRigCore.h"
#include "MasterRig.h"
#include "ParamListFeature.h"
#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamXml.h"
#include "core/FeatureBase.h"
#include "core/FrameMsg.h"
#include "emem/EMemSublevelKfs.h"
#include "emem/PortalSublevelList.h"
#include "fileops/xml/FileOpsSystemInfo.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/ListItemsB.h"

namespace master_e_mem_files_test {

namespace {

using namespace master_rig;

// Builds the device ID for index g at level 1. The fixture's sublevels, their section ops and the
// hand-made section headers take their IDs from here, so a header written with getID() in hex
// names a registered sublevel.
CDeviceID bkgdGen(int g) {
    return CDeviceID(static_cast<BkgdGenIDType>(g), static_cast<eEMemLevel>(1));
}

// A sublevel section that counts its loads and tells what the master's
// loading register was while it loaded.
class CountingOps : public CEMemFeatureSubLevelOps {
public:
    CountingOps(CFeatureBase* owner, unsigned long did)
        : CEMemFeatureSubLevelOps(owner, CDeviceID(did)) {}
    void doEMemSave(XMLNode&) override { ++mSaves; }
    // Samples the master's loading register from inside the load, because the master puts it back
    // to 1023 once the load is over and a test could not see it afterwards. If there is no master
    // for the suite, mLoadingSeen keeps its old value.
    void doEMemLoad(XMLNode&) override {
        ++mLoads;
        if (CFrFeatureMasterEMem* m = CFrFeatureMasterEMem::getMaster(kSuite))
            mLoadingSeen = m->getLoadingRegister(kEMemRegisterFileContext).getRegister();
    }
    // Claims the register-file context and no other, so these ops have no part in a save or load
    // of the external DPM's context.
    bool isInEMemFileContext(eEMemFileContext c) override { return c == kEMemRegisterFileContext; }
    int mSaves = 0;
    int mLoads = 0;
    // 0 stands for "no load seen", so a test that checks this should load a register other than 0.
    uint32_t mLoadingSeen = 0;
};

// A sublevel of the master's portal with timelines in the registers given.
class TimelineSublevel : public CPortalSublevelIF {
public:
    // The ops pointer is borrowed: Sublevels owns both objects and declares the ops first, so they
    // are destroyed after the sublevel that points at them.
    TimelineSublevel(uint32_t did, CEMemFeatureSubLevelOps* ops) : mDid(did), mpOps(ops) {}
    uint32_t getDeviceID() const override { return mDid; }
    eEMemPortals getHomePortalID() const override { return static_cast<eEMemPortals>(6); }
    eEMemSublevelType getType() const override { return kSublevelBkgdGen; }
    unsigned short getID() const override { return 0; }
    std::string getDisplayStr() const override { return "timelines"; }
    bool isAssoiciatedWithLevel() const override { return true; }
    // Answers from mTimelines, so a test makes a register count as occupied by putting its number
    // in the set; no keyframes are needed.
    bool hasATimeline(const CEMemRegisterID& reg) const override {
        return mTimelines.count(reg.getRegister()) != 0;
    }
    int getAssocState(SuiteIDType) override { return 1; }
    void updateAssociationState(SuiteIDType) override {}
    bool updateLevelPtr(SuiteIDType) override { return false; }
    int updateDefineEMemSublevelStatus() override { return 0; }
    bool isInEMemFileContext(eEMemFileContext c) override { return c == kEMemRegisterFileContext; }
    // Packs register and kind of clear into one signed number: register 6 cleared for a disk load
    // is recorded as 6, a plain clear of it as -6. Register 0 would lose the distinction, so tests
    // that check mCleared use other registers.
    void clearRegister(const CEMemRegisterID& reg, bool diskLoad) override {
        mCleared.push_back(static_cast<int>(reg.getRegister()) * (diskLoad ? 1 : -1));
    }
    // The two-register form is not recorded, so mCleared tells nothing about calls that come
    // through here.
    void clearRegister(const CEMemRegisterID&, const CEMemRegisterID&) override {}
    void doFieldRateEMemExecution() override {}
    int doEnabledOperation(CSublevelEnables*) override { return 0; }
    int doEnabledProxyOperation(int, int) override { return 0; }
    int doDelegatedOperation(CSublevelEnables*) override { return 0; }
    CEMemFeatureSubLevelOps* getSublevelOps() override { return mpOps; }

    uint32_t mDid;
    CEMemFeatureSubLevelOps* mpOps;
    std::set<uint32_t> mTimelines;
    std::vector<int> mCleared;
};

// One register file document.
struct RegDoc {
    // Creates the document before fetching its root, then stores the register number in the
    // document's own parameter info. The save and load calls take no register argument: this
    // number decides which register they work on.
    explicit RegDoc(uint32_t reg) : root(doc) {
        std::ostringstream messages;
        doc.createDocument("EMem", messages);
        doc.getRootNode(root);
        doc.getRegisterParamInfo().setRegisterNumber(CKfCellID(static_cast<uint16_t>(reg), 0));
    }
    std::string text() const {
        std::ostringstream out;
        root.print(out);
        return out.str();
    }
    // Must stay declared ahead of root: members are built in declaration order, and root is
    // constructed from doc.
    CXmlDoc doc;
    XMLNode root;
};

// The switcher's sublevel registry lives as long as the process: so do the
// sublevels the tests put in it.
struct Sublevels {
    // The order of the members matters here: owner is built first because the ops keep its
    // address, then the ops because the sublevels keep theirs. The registry is handed plain
    // pointers to the sublevels.
    Sublevels()
        : owner(bkgdGen(0)),
          ops0(&owner, bkgdGen(0).getID()),
          ops1(&owner, bkgdGen(1).getID()),
          sub0(bkgdGen(0).getID(), &ops0),
          sub1(bkgdGen(1).getID(), &ops1) {
        CSublevelRegistry* registry = CSublevelRegistry::createSwitcherRegistry();
        registry->registerSublevel(&sub0, kSuite);
        registry->registerSublevel(&sub1, kSuite);
    }
    // Puts the counters, timelines and clear records back to empty. The objects are shared by the
    // tests of one process, so anything left by an earlier test would otherwise show up in the
    // next one's counts.
    void reset() {
        for (CountingOps* o : {&ops0, &ops1}) {
            o->mSaves = 0;
            o->mLoads = 0;
            o->mLoadingSeen = 0;
        }
        for (TimelineSublevel* t : {&sub0, &sub1}) {
            t->mTimelines.clear();
            t->mCleared.clear();
        }
    }
    // Built on the first call and kept until the process ends, so the sublevels join the registry
    // once however many tests run. The reset is done on each call, which gives each fixture a
    // fresh start.
    static Sublevels& get() {
        static Sublevels s;
        s.reset();
        return s;
    }
    CFeatureBase owner;
    CountingOps ops0;
    CountingOps ops1;
    TimelineSublevel sub0;
    TimelineSublevel sub1;
};

class MasterFilesTest : public MasterRig {
protected:
    // Joins both shared sublevels to this test's own master and sets the global file
    // classification to 0, under which a load leaves the register's dirty flag alone. A test that
    // needs a user file sets the classification to 1 itself.
    MasterFilesTest()
        : MasterRig(kLevelPrefs),
          mSubs(Sublevels::get()),
          mOps0(mSubs.ops0),
          mOps1(mSubs.ops1),
          mSub0(mSubs.sub0),
          mSub1(mSubs.sub1) {
        mMaster.registerSublevelToSuite(static_cast<CPortalSublevelIF*>(&mSub0));
        mMaster.registerSublevelToSuite(static_cast<CPortalSublevelIF*>(&mSub1));
        gFileOpsSystemInfo.setFileClassification(0);
    }
    // Undoes what outlives the test: the classification is global, and the sublevels stay alive
    // after this fixture's master is gone, so they are released from it while it still exists.
    ~MasterFilesTest() override {
        gFileOpsSystemInfo.setFileClassification(0);
        for (TimelineSublevel* t : {&mSub0, &mSub1})
            mMaster.releaseSublevelFromSuite(t->getDeviceID(), nullptr);
    }

    // The master's section of a document, or an empty node.
    XMLNode section(RegDoc& d) {
        // The header is given a name and an ID to look for; the extraction below fills mNode if
        // the root holds such a section. If not, the node stays empty, which tests use as proof
        // that nothing was written.
        SectionHeaderXML s(d.root, "MasterEmemLevel", "35000001");
        d.root >> s;
        return s.mNode;
    }
    // Counts the matches by searching again one character past the last hit, so overlapping
    // matches count too: "aa" in "aaa" is found at 0 and at 1 and gives 2.
    static size_t occurrences(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
    static bool has(const std::string& text, const std::string& what) {
        return text.find(what) != std::string::npos;
    }
    // Builds a request as the file operations would send it. Success starts as true, so a failed
    // operation has to clear it, and the second value starts as a long, so a bool tag found there
    // later shows that the handler put its own answer in.
    CFrameMsg fileMsg(eIOCOpType type, RegDoc* d) {
        CFrameMsg msg;
        msg.setOperationType(type);
        msg.setParamVal1(static_cast<unsigned short>(0));
        msg.setParamVal2(static_cast<long>(0));
        msg.setXmlNode(d ? &d->root : nullptr);
        msg.setOperationSuccess(true);
        return msg;
    }

    Sublevels& mSubs;
    CountingOps& mOps0;
    CountingOps& mOps1;
    TimelineSublevel& mSub0;
    TimelineSublevel& mSub1;
};

// The elements a register's header can hold. An element is written when its value differs from the
// default; Empty_Bits follows the master's own data and not a value set by name, so tests treat it
// apart.
const char* const kHeaderElements[] = {"Seq_Next_Register",
                                       "Seq_Delay",
                                       "Efx_Disolve_On",
                                       "Disolve_Rate",
                                       "Reg_Locked",
                                       "CurRegName",
                                       "RegComment",
                                       "EMemModeLearnedInRegister",
                                       "SeqLrn",
                                       "Empty_Bits"};

TEST_F(MasterFilesTest, ASectionOfDefaultsHasItsHeaderAndNoHeaderElements) {
    RegDoc d(12);
    // Nothing has been set in register 12, so its header values are all defaults and the section
    // should come out without them. The section itself must still be there, or a load could not
    // tell this register from a file with no master data.
    ASSERT_TRUE(saveMasterEMemSection(d.root, mMaster, kEMemRegisterFileContext));
    XMLNode s = section(d);
    ASSERT_FALSE(s.isEmpty()) << d.text();
    EXPECT_EQ(s.getAttribute("nType"), "MEL");
    const std::string text = d.text();
    for (const char* name : kHeaderElements)
        EXPECT_FALSE(has(text, name)) << name << "\n" << text;
    // The sublevels wrote their sections into it.
    EXPECT_EQ(mOps0.mSaves, 1);
}

TEST_F(MasterFilesTest, HeaderValuesComeBackAndDefaultsReturnWhenMissing) {
    // Each value set below differs from its default, for instance a delay of 2.5 against 0 and a
    // next register of 9 against 1023; a value left at its default would not reach the file and
    // would prove nothing.
    const CEMemRegisterID reg(7);
    mMaster.regNameParam()[reg] = std::string("OPENER");
    mMaster.regCommentParam()[reg] = std::string("FIRST CUE");
    mMaster.seqDelayParam()[reg] = 2.5f;
    mMaster.nextRegisterParam()[reg] = static_cast<unsigned short>(9);
    mMaster.effDisLearnedParam()[reg] = CBoolean(true);
    mMaster.effDisRateParam()[reg] = 3.0f;
    mMaster.regLockParam()[reg] = CBoolean(true);
    mMaster.modeLearnedParam()[reg] = static_cast<short>(1);
    mMaster.seqLearnedParam()[reg] = CBoolean(true);
    RegDoc d(7);
    ASSERT_TRUE(saveMasterEMemSection(d.root, mMaster, kEMemRegisterFileContext));
    const std::string text = d.text();
    for (const char* name : kHeaderElements) {
        if (std::string(name) == "Empty_Bits")
            continue;
        // The quotes are part of the search, so a name has to match as a whole attribute value and
        // not as a piece of a longer one.
        EXPECT_TRUE(has(text, std::string("\"") + name + "\"")) << name << "\n" << text;
    }
    // The register holds no master data of its own: its empty flag is the
    // default and is not written.
    EXPECT_FALSE(has(text, "Empty_Bits")) << text;

    // Another register loads from the same section and gets every value.
    d.doc.getRegisterParamInfo().setRegisterNumber(CKfCellID(8, 0));
    // The section itself names no register: changing the number in the document is enough to bring
    // what register 7 saved into register 8.
    ASSERT_TRUE(loadMasterEMemSection(d.root, mMaster, kEMemRegisterFileContext));
    const CEMemRegisterID other(8);
    EXPECT_EQ(static_cast<std::string>(mMaster.regNameParam()[other]), "OPENER");
    EXPECT_EQ(static_cast<std::string>(mMaster.regCommentParam()[other]), "FIRST CUE");
    EXPECT_FLOAT_EQ(mMaster.seqDelayParam()[other], 2.5f);
    EXPECT_EQ(mMaster.nextRegisterParam()[other], 9);
    EXPECT_TRUE(static_cast<bool>(mMaster.effDisLearnedParam()[other]));
    EXPECT_FLOAT_EQ(mMaster.effDisRateParam()[other], 3.0f);
    EXPECT_TRUE(static_cast<bool>(mMaster.regLockParam()[other]));
    EXPECT_EQ(mMaster.modeLearnedParam()[other], 1);
    EXPECT_TRUE(static_cast<bool>(mMaster.seqLearnedParam()[other]));
    EXPECT_TRUE(mMaster.isMasterRegEmpty(other));
    // The names list shows the register's name and comment.
    CListItemEMEMNames* item = mMaster.getNameItem(other);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getName(), "OPENER");
    EXPECT_EQ(item->getComment(), "FIRST CUE");

    // A file without the master's section brings the defaults back.
    RegDoc none(8);
    // A missing section is not a failure. The load returns true and sets the header values to
    // their defaults, so nothing of the register's former content remains.
    ASSERT_TRUE(loadMasterEMemSection(none.root, mMaster, kEMemRegisterFileContext));
    EXPECT_EQ(static_cast<std::string>(mMaster.regNameParam()[other]), "");
    EXPECT_FLOAT_EQ(mMaster.seqDelayParam()[other], 0.0f);
    // 1023 is the value for "no register"; the loading register reads the same when no load is
    // running.
    EXPECT_EQ(mMaster.nextRegisterParam()[other], 1023);
    EXPECT_FALSE(static_cast<bool>(mMaster.regLockParam()[other]));
    EXPECT_FLOAT_EQ(mMaster.effDisRateParam()[other], 1.0f);
    // This is the item fetched before the second load: the list entry follows the register's name
    // and need not be fetched again.
    EXPECT_EQ(item->getName(), "");
}

TEST_F(MasterFilesTest, AMasterRegisterThatHoldsDataWritesItsEmptyFlagAsFalse) {
    RegDoc d(4);
    SectionHeaderXML s(d.root, "MasterEmemLevel", "35000001", "MEL");
    // The header has to go into the root first, because s.mNode is the node the element below is
    // added to.
    d.root << s;
    ParamXML inner(s.mNode, "Empty_Bits", "Bool", "false");
    s.mNode << inner;
    ASSERT_TRUE(loadMasterEMemSection(d.root, mMaster, kEMemRegisterFileContext));
    // The false in the file becomes the register's state, and the save below writes it again
    // because it differs from the default, which is true.
    EXPECT_FALSE(mMaster.isMasterRegEmpty(CEMemRegisterID(4)));
    RegDoc out(4);
    ASSERT_TRUE(saveMasterEMemSection(out.root, mMaster, kEMemRegisterFileContext));
    EXPECT_TRUE(has(out.text(), "Empty_Bits")) << out.text();
}

TEST_F(MasterFilesTest, TheUserDefaultRegisterWritesNoHeaderElements) {
    // Register 1001 is the user default register. Its name and delay are set to values that any
    // other register would write, so their absence from the text comes from the register's number
    // and not from defaults.
    const CEMemRegisterID reg(1001);
    mMaster.regNameParam()[reg] = std::string("DEFAULT");
    mMaster.seqDelayParam()[reg] = 4.0f;
    // One level enable is inverted below, because an enable at its default is left out of the
    // file. Inverting the value it has makes it a changed one whatever the default is.
    CEnableGrpParamBool* enable = mMaster.getLevelEnableParam(static_cast<eEMemLevels>(13));
    ASSERT_NE(enable, nullptr);
    (*enable)[reg] = CBoolean(!static_cast<bool>((*enable)[reg]));
    RegDoc d(1001);
    ASSERT_TRUE(saveMasterEMemSection(d.root, mMaster, kEMemRegisterFileContext));
    const std::string text = d.text();
    EXPECT_FALSE(has(text, "CurRegName")) << text;
    EXPECT_FALSE(has(text, "Seq_Delay")) << text;
    // The enables, the sublevels and the levels still go in.
    EXPECT_TRUE(has(text, enable->getTag())) << text;
    EXPECT_EQ(mOps0.mSaves, 1);
}

TEST_F(MasterFilesTest, EveryOtherEnableHasItsOwnNameAndTheEdpmFilesHoldEveryEdpmEnable) {
    std::set<std::string> tags;
    std::set<int> edpmTypes;
    size_t edpmEnables = 0;
    size_t count = 0;
    // Walks over each sublevel enable of the master. The names are what a file has to identify an
    // enable by, so two enables with one name would be mixed up on a load unless their order
    // settles it.
    for (auto& e : mMaster.getSublevelEnables()->walk()) {
        auto* p = dynamic_cast<CEnableGrpParamBool*>(e.second);
        ASSERT_NE(p, nullptr);
        ++count;
        unsigned short id = 0;
        // Splits the map key into type and ID. For type 212 the name uses the ID less 3, so ID 4
        // gives DPM_K_1 and ID 5 gives DPM_K_2. These stay out of the set of tags, since the type
        // 213 enables put the same names in.
        const int type = CEMemEnables::translateKey(e.first, id);
        // The eDPM simple keyers' two enables take the first two keyers'
        // names; the files tell them apart by order.
        if (type == 212)
            EXPECT_EQ(p->getTag(), "EmemEnableGroup_DPM_K_" + std::to_string(id - 3));
        else
            EXPECT_TRUE(tags.insert(p->getTag()).second) << "twice: " << p->getTag();
        // Types 208 to 223 form the eDPM part. The types found are collected apart from the count,
        // because one type can have several enables.
        if (type >= 208 && type < 224) {
            edpmTypes.insert(type);
            ++edpmEnables;
        }
    }
    EXPECT_EQ(count, mMaster.getNumberOfSublevelEnables());
    // Some numbers in the range have no enable, 209 and 214 among them. An enable type added to or
    // dropped from the range has to be entered in this list as well.
    EXPECT_EQ(edpmTypes, (std::set<int>{208, 210, 211, 212, 213, 215, 216, 217, 218, 220, 222}));

    // Every one of them written as changed, then counted in the eDPM part.
    const CEMemRegisterID reg(3);
    // Each enable is inverted for register 3, as the save leaves defaults out. The returned count
    // can then be compared with the full number of eDPM enables.
    for (auto& e : mMaster.getSublevelEnables()->walk()) {
        auto* p = dynamic_cast<CEnableGrpParamBool*>(e.second);
        (*p)[reg] = CBoolean(!static_cast<bool>((*p)[reg]));
    }
    RegDoc d(3);
    EXPECT_EQ(mMaster.doEMemSaveEdpmEnables(d.root, reg), static_cast<int>(edpmEnables));
    const std::string text = d.text();
    // The closing quote is added to each name for the search, so that a number such as 1 does not
    // match the start of 10.
    for (const char* name : {"_DPM_W_1", "_DPM_X_2", "_DPM_K_1", "_DPM_K_2", "_DPM_DW_6",
                             "_DPM_2DDPMK_1", "_DPM_2DPMGL_2", "_DPM_K_6", "_DPM_iDPM_6"})
        EXPECT_TRUE(has(text, std::string("EmemEnableGroup") + name + "\"")) << name;
    // The simple keyers' enables share the first two keyers' names.
    for (const char* name : {"EmemEnableGroup_DPM_K_1\"", "EmemEnableGroup_DPM_K_2\""})
        EXPECT_EQ(occurrences(text, name), 2u) << name;
    // The DPM_SK_ names are accepted by a load but not produced by a save.
    EXPECT_FALSE(has(text, "_DPM_SK_")) << text;
    EXPECT_FALSE(has(text, "_Aux_1\"")) << text;
    // The load gives back the number of enables it took from the file. Reaching the full count
    // shows that the two elements of a shared name were each given to an enable of their own.
    EXPECT_EQ(mMaster.doEMemLoadEdpmEnables(d.root, reg), static_cast<int>(edpmEnables));
}

// The eDPM simple keyer enables (type 212, IDs 4 and 5) are written as
// "DPM_K_1" and "DPM_K_2", ahead of the first two keyer enables (type 213)
// of the same names, and load by that order; files of the interim form
// named the simple keyers "DPM_SK_" and load as well.
TEST_F(MasterFilesTest, TheEdpmSimpleKeyerEnablesShareTheKeyersNames) {
    CSublevelEnables& enables = *mMaster.getSublevelEnables();
    const auto param = [&](int type, unsigned short id) {
        return enables.getEnableParam(static_cast<eEMemSublevelType>(type), id);
    };
    // The order is the same as in the expected[] array below; the check pairs the two by index.
    CEnableGrpParamBool* const watched[] = {param(212, 4), param(212, 5), param(213, 0),
                                            param(213, 1)};
    for (CEnableGrpParamBool* p : watched)
        ASSERT_NE(p, nullptr);
    const CEMemRegisterID reg(3);
    struct Element {
        const char* name;
        const char* value;
    };
    // In the first case the first DPM_K_1 (false) goes to 212/4 and the second (true) to 213/0;
    // likewise DPM_K_2 gives true to 212/5 and false to 213/1. With a single DPM_K_1, its false
    // goes to both 212/4 and 213/0, and the two enables of the missing DPM_K_2 return to true.
    // With interim names each enable has its own element, so DPM_K_1 reaches 213/0 alone.
    const struct {
        const char* what;
        std::vector<Element> elements;
        bool expected[4];  // 212/4, 212/5, 213/0, 213/1
    } cases[] = {
        {"shared, both written",
         {{"DPM_K_1", "false"}, {"DPM_K_2", "true"}, {"DPM_K_1", "true"}, {"DPM_K_2", "false"}},
         {false, true, true, false}},
        {"shared, a single one", {{"DPM_K_1", "false"}}, {false, true, false, true}},
        {"interim names",
         {{"DPM_SK_1", "true"}, {"DPM_SK_2", "false"}, {"DPM_K_1", "false"}},
         {true, false, false, true}},
        {"none", {}, {true, true, true, true}},
    };
    // The same elements go through both load paths, since each has to settle the shared names by
    // itself. One is given the register, the other takes it from the document, so the document is
    // made for register 3 too.
    for (bool edpmFile : {false, true}) {
        for (const auto& c : cases) {
            // All four start as false, the opposite of their default. An enable with no element in
            // the file must therefore be set to true by the load; one that was merely skipped
            // would stay false and fail.
            for (CEnableGrpParamBool* p : watched)
                (*p)[reg] = CBoolean(false);
            RegDoc d(3);
            for (const Element& e : c.elements) {
                ParamXML record("RegHdr", d.root, std::string("EmemEnableGroup_") + e.name,
                                cplTypeFileName(kCplBool), e.value);
                d.root << record;
            }
            if (edpmFile)
                mMaster.doEMemLoadEdpmEnables(d.root, reg);
            else
                mMaster.doEMemLoadMasterEnables(d.root);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(static_cast<bool>((*watched[i])[reg]), c.expected[i])
                    << c.what << (edpmFile ? " (eDPM file)" : "") << ", enable " << i;
        }
    }

    // One of a name at its default beside the other off, either way round:
    // the file holds both elements, and each comes back as it was.
    for (const bool keyerOff : {true, false}) {
        // All four go to their default, true, and then one of the DPM_K_1 pair goes off: 213/0
        // when keyerOff is true, 212/4 when it is false.
        for (CEnableGrpParamBool* p : watched)
            (*p)[reg] = CBoolean(true);
        (*param(keyerOff ? 213 : 212, keyerOff ? 0 : 4))[reg] = CBoolean(false);
        RegDoc d(3);
        mMaster.doEMemSaveMasterEnables(d.root);
        // The enable still at its default is written too. With one element the load would give the
        // false to both enables, so a pair is written whole if either one has changed. Both
        // DPM_K_2 enables are at their default, so that pair is left out.
        EXPECT_EQ(occurrences(d.text(), "EmemEnableGroup_DPM_K_1\""), 2u) << d.text();
        EXPECT_FALSE(has(d.text(), "EmemEnableGroup_DPM_K_2\"")) << d.text();
        (*param(212, 4))[reg] = CBoolean(keyerOff);
        (*param(213, 0))[reg] = CBoolean(!keyerOff);
        // Both enables were just set to the opposite of what was saved, so the values checked
        // below can have come from nowhere but the file.
        mMaster.doEMemLoadMasterEnables(d.root);
        EXPECT_EQ(static_cast<bool>((*param(212, 4))[reg]), keyerOff) << keyerOff;
        EXPECT_EQ(static_cast<bool>((*param(213, 0))[reg]), !keyerOff) << keyerOff;
    }
}

// A sublevel that joined the suite through the master, as the macro
// manager's does, is in no portal's list: its register data still goes
// into the register file and comes back from it.
TEST_F(MasterFilesTest, TheSublevelsThatJoinedThroughTheMasterAreSavedAndLoaded) {
    const CDeviceID did(static_cast<eMacroMgr>(0), static_cast<short>(0),
                        static_cast<eEMemLevel>(1));
    ObjMap map;
    CRigAgent agent;
    CValueFeature<CEMemRegDiskOpsIF> feature(did, "TestFx");
    CEMemSublevelKfs sublevel(feature, did, kSuite, &map, &agent);
    // The parameters are registered before the sublevel joins the suite, and the feature's value
    // is set before the keyframe is added, as that value is what the keyframe takes into register
    // 5.
    sublevel.registerParams();
    ASSERT_TRUE(mMaster.registerSublevelToSuite(&sublevel));
    feature.mValue = 7.0f;
    CEMemSublevelAddKfCmd add;
    add.mCell = CKfCellID(5, 0);
    add.mTime = CEMemSnapTime(0.0f);
    ASSERT_EQ(sublevel.addKf(add), 0);
    ASSERT_TRUE(mMaster.anySublevelHasATimeline(R(5)));

    RegDoc d(5);
    ASSERT_TRUE(saveMasterEMemSection(d.root, mMaster, kEMemRegisterFileContext));
    // Sections carry the device ID in hex without a prefix, so the search text is formatted in the
    // same way.
    char tag[16];
    std::snprintf(tag, sizeof tag, "%lx", did.getID());
    EXPECT_TRUE(has(d.text(), std::string("EmemSublevel ID=\"") + tag + "\"")) << d.text();

    // Empties the register between save and load. Without this, the timeline found after the load
    // could be the one that was there all along.
    sublevel.clearRegister(R(5), false);
    ASSERT_FALSE(mMaster.anySublevelHasATimeline(R(5)));
    const std::string out = captured(
        [&] { EXPECT_TRUE(loadMasterEMemSection(d.root, mMaster, kEMemRegisterFileContext)); });
    EXPECT_FALSE(has(out, "not supported")) << out;
    EXPECT_TRUE(mMaster.anySublevelHasATimeline(R(5)));
    std::list<CKeyframe*> kfs;
    sublevel.timeline().getKfList(R(5), kfs);
    // One keyframe was added, so one must come back; a load that added to the old content or read
    // the section twice would give more. Its cell ID is then used to look up the stored value of
    // 7.
    ASSERT_EQ(kfs.size(), 1u);
    EXPECT_FLOAT_EQ(feature.mValue[static_cast<CRealKeyframe*>(kfs.front())->getCellID()], 7.0f);

    // A file without its section leaves the register empty.
    RegDoc without(5);
    // The master's section is present but holds no sublevel sections, so the master is loaded
    // while this sublevel finds nothing for itself.
    SectionHeaderXML s(without.root, "MasterEmemLevel", "35000001", "MEL");
    without.root << s;
    ASSERT_TRUE(loadMasterEMemSection(without.root, mMaster, kEMemRegisterFileContext));
    EXPECT_FALSE(mMaster.anySublevelHasATimeline(R(5)));
    // The sublevel is local to this test and the master belongs to the fixture, which is destroyed
    // later. It has to leave the suite here, or the master would keep a pointer to a dead object.
    mMaster.unregisterSublevelFromSuite(&sublevel);
}

TEST_F(MasterFilesTest, ABadSublevelIDIsReportedAndSkippedAndTheOthersLoad) {
    RegDoc d(5);
    SectionHeaderXML s(d.root, "MasterEmemLevel", "35000001", "MEL");
    d.root << s;
    char good0[16], good1[16];
    std::snprintf(good0, sizeof good0, "%lx", bkgdGen(0).getID());
    std::snprintf(good1, sizeof good1, "%lx", bkgdGen(1).getID());
    // The unusable IDs stand between two good ones, so the load of the last section shows that the
    // loop goes on after a bad entry. Indexes count from 0, which is why the message for ffffffff
    // reports section 1.
    for (const char* id :
         {static_cast<const char*>(good0), "ffffffff", "", static_cast<const char*>(good1)}) {
        SectionHeaderXML sub(s.mNode, "EmemSublevel", id, "ESL");
        s.mNode << sub;
    }
    testing::internal::CaptureStdout();
    ASSERT_TRUE(loadMasterEMemSection(d.root, mMaster, kEMemRegisterFileContext));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(has(out, "sectionIndex: 1 !wbDeviceID.isValid(): 0xffffffff LogDID : 0xffffffff\n"))
        << out;
    EXPECT_EQ(mOps0.mLoads, 1);
    EXPECT_EQ(mOps1.mLoads, 1);
    // While it loaded the register was the loading one; after it, none.
    EXPECT_EQ(mOps0.mLoadingSeen, 5u);
    EXPECT_EQ(mMaster.getLoadingRegister(kEMemRegisterFileContext).getRegister(), 1023u);
    EXPECT_EQ(mMaster.getLoadingRegister(kEMemEDPMFileContext).getRegister(), 1023u);
    EXPECT_FALSE(mMaster.isEMemRegLoading(CEMemRegisterID(5), kEMemRegisterFileContext));
    // Cleared for the load, and both loaded: no second clear.
    EXPECT_EQ(mSub0.mCleared, (std::vector<int>{5}));
}

TEST_F(MasterFilesTest, ASublevelWithoutASectionIsClearedAfterTheLoad) {
    RegDoc d(6);
    ASSERT_TRUE(loadMasterEMemSection(d.root, mMaster, kEMemRegisterFileContext));
    // The first entry is the clear for the disk load, done before any section is read. The second,
    // negative one is a plain clear that follows because the file had no section for this
    // sublevel; one that did load gets the first clear alone.
    EXPECT_EQ(mSub0.mCleared, (std::vector<int>{6, -6}));
}

TEST_F(MasterFilesTest, AUserFileLoadMarksTheRegisterDirtyAnNVLoadDoesNot) {
    RegDoc d(12);
    ASSERT_TRUE(loadMasterEMemSection(d.root, mMaster, kEMemRegisterFileContext));
    EXPECT_FALSE(mMaster.isRegDirty(CEMemRegisterID(12)));
    // From here the same document counts as a user file. The first load left the flag down, so the
    // dirty flag seen after the second comes from the classification and not from the content.
    gFileOpsSystemInfo.setFileClassification(1);
    ASSERT_TRUE(loadMasterEMemSection(d.root, mMaster, kEMemRegisterFileContext));
    EXPECT_TRUE(mMaster.isRegDirty(CEMemRegisterID(12)));
}

TEST_F(MasterFilesTest, NVSavesOfEmptyRegistersAreRefusedWithValueTwo) {
    // Register 5 now holds a timeline and register 6 does not, which is how the master tells an
    // occupied register from an empty one here.
    mSub0.mTimelines = {5};
    struct Case {
        uint32_t reg;
        eIOCOpType type;
        bool written;
    };
    // An empty register is refused for the NV save alone: register 6 is written when the user asks
    // for it. Register 1001 has no timeline either, yet its NV save goes through.
    const Case cases[] = {
        {5, kIOCOpTypeNVSave, true},
        {6, kIOCOpTypeNVSave, false},
        {1001, kIOCOpTypeNVSave, true},
        {6, kIOCOpTypeUserSave, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.reg << " " << c.type);
        RegDoc d(c.reg);
        CFrameMsg msg = fileMsg(c.type, &d);
        testing::internal::CaptureStdout();
        // The return value says that the message was handled, not that a file was written. The
        // outcome is in the message's success flag, so a caller has to read both.
        EXPECT_EQ(mMaster.processMsg(msg), kIOCSuccess);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(msg.isOperationSuccess(), c.written);
        EXPECT_EQ(section(d).isEmpty(), !c.written);
        if (!c.written) {
            EXPECT_EQ(out, "Not Saved, EMem reg:6 is Empty\n");
            bool empty = false;
            // The message was sent with a long in its second value. The tag must be checked before
            // the value is read: a bool here is the handler's "register is empty" answer, which
            // sets this refusal apart from other failures.
            ASSERT_EQ(msg.getParamVal2Tag(), CFrameMsg::kTagBool);
            msg.getParamVal2(empty);
            EXPECT_TRUE(empty);
        }
    }
}

TEST_F(MasterFilesTest, LoadsAndSavesReportTheirFailures) {
    // No document to read or write.
    for (eIOCOpType type :
         {kIOCOpTypeNVSave, kIOCOpTypeUserSave, kIOCOpTypeNVLoad, kIOCOpTypeUserLoad}) {
        // A null node stands for a missing document. Each of the four operations has to notice it
        // and clear the success flag, while still reporting the message itself as handled.
        CFrameMsg msg = fileMsg(type, nullptr);
        EXPECT_EQ(mMaster.processMsg(msg), kIOCSuccess) << type;
        EXPECT_FALSE(msg.isOperationSuccess()) << type;
    }
    // A section that cannot be added.
    RegDoc d(5);
    mSub0.mTimelines = {5};
    // A node that belongs to the document but was not set to its root, so there is no place to add
    // a section. Unlike the null node above, it gets past the first test and fails at the write.
    XMLNode nowhere(d.doc);
    CFrameMsg msg = fileMsg(kIOCOpTypeUserSave, nullptr);
    msg.setXmlNode(&nowhere);
    testing::internal::CaptureStdout();
    EXPECT_EQ(mMaster.processMsg(msg), kIOCSuccess);
    EXPECT_TRUE(has(testing::internal::GetCapturedStdout(),
                    "error writing section - MasterEmemLevel 35000001"));
    EXPECT_FALSE(msg.isOperationSuccess());
    // A load that works says so.
    CFrameMsg load = fileMsg(kIOCOpTypeNVLoad, &d);
    EXPECT_EQ(mMaster.processMsg(load), kIOCSuccess);
    EXPECT_TRUE(load.isOperationSuccess());
}

// A file that parses but holds what cannot be used: every usable value
// still loads, the file is refused (the file operations name it and keep a
// non-volatile one aside) and the register is marked to be written anew.
TEST_F(MasterFilesTest, AFileWithUnusableValuesLoadsTheRestAndIsRefused) {
    // Strings are stored with their own double quotes, so the text without them is unusable as a
    // RegComment, just as "banana" is as a number. The last case is the control: the same steps
    // with a good value must not refuse the file.
    const struct {
        const char* what;
        const char* name;
        const char* value;
        bool refused;
    } cases[] = {
        {"unreadable header value", "Seq_Delay", "banana", true},
        {"unreadable name", "RegComment", "no quotes", true},
        {"usable values", "Seq_Delay", "2.5", false},
    };
    for (const auto& c : cases) {
        RegDoc d(8);
        SectionHeaderXML s(d.root, "MasterEmemLevel", "35000001", "MEL");
        d.root << s;
        ParamXML bad("RegHdr", s.mNode, c.name, cplTypeFileName(kCplFloat), c.value);
        // A comment is a string element and needs another element name and type than the float
        // built above, so that the missing quotes are its one defect.
        if (std::string(c.name) == "RegComment")
            bad = ParamXML("RegHdrStr", s.mNode, c.name, cplTypeFileName(kCplString), c.value);
        s.mNode << bad;
        // The name is added after the bad element, so it arrives as KEPT only if the load carries
        // on past what it could not use.
        ParamXML name("RegHdrStr", s.mNode, "CurRegName", cplTypeFileName(kCplString),
                      "\"KEPT\"");
        s.mNode << name;
        // Lowered first, so that a raised flag after the load is the work of this load. The NV
        // load of a good file leaves it down, which the last case shows.
        mMaster.setRegDirty(R(8), false);
        CFrameMsg msg = fileMsg(kIOCOpTypeNVLoad, &d);
        const std::string out = captured([&] { EXPECT_EQ(mMaster.processMsg(msg), kIOCSuccess); });
        EXPECT_EQ(msg.isOperationSuccess(), !c.refused) << c.what << "\n" << out;
        EXPECT_EQ(has(out, "ERROR: E-MEM register 8 of suite 1: 1 value(s) of its register file "
                           "could not be used; the file is refused"),
                  c.refused)
            << c.what << "\n" << out;
        EXPECT_EQ(mMaster.isRegDirty(R(8)), c.refused) << c.what;
        EXPECT_EQ(static_cast<std::string>(mMaster.regNameParam()[R(8)]), "KEPT") << c.what;
    }
}

TEST_F(MasterFilesTest, WithoutTheExternalDPMItsFilesAreRefusedAndItsRegistersEmpty) {
    for (eIOCOpType type : {kIOCOpTypeEdpmEMemSave, kIOCOpTypeNVEdpmEMemSave,
                            kIOCOpTypeEdpmEMemLoad, kIOCOpTypeNVEdpmEMemLoad}) {
        RegDoc d(5);
        // The second value goes out as a long and must come back as one. A bool there would be
        // read as "this register is empty", as in the NV save, which is a different answer from
        // "not owned by this suite".
        CFrameMsg msg = fileMsg(type, &d);
        testing::internal::CaptureStdout();
        EXPECT_EQ(mMaster.processMsg(msg), kIOCSuccess);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "EDPM not owned by this suite\n");
        EXPECT_FALSE(msg.isOperationSuccess());
        // Not "empty": the file layer keeps the external DPM's file.
        EXPECT_EQ(msg.getParamVal2Tag(), CFrameMsg::kTagLong);
        EXPECT_TRUE(section(d).isEmpty());
    }
    // The load itself in context 2 does nothing and succeeds.
    RegDoc d(5);
    EXPECT_TRUE(mMaster.doEMemLoadContext(d.root, kEMemEDPMFileContext));
    // No clear was recorded, so the register-file data of register 5 is untouched by a load in the
    // external DPM's context.
    EXPECT_TRUE(mSub0.mCleared.empty());

    CFrameMsg empty;
    empty.setOperationType(kIOCOpIsEdpmRegisterEmpty);
    empty.setParamVal1(5l);
    // Register 5 is occupied in the main portal, yet the answer for the external DPM must still be
    // "empty": the two are judged separately. The variable starts as false, so a true has to come
    // from the handler.
    mSub0.mTimelines = {5};
    EXPECT_EQ(mMaster.processMsg(empty), kIOCSuccess);
    bool answer = false;
    empty.getParamVal2(answer);
    EXPECT_TRUE(answer);
}

TEST_F(MasterFilesTest, DirtyTestsEmptinessAndClears) {
    mMaster.setRegDirty(CEMemRegisterID(5), true);
    // The same question is asked twice. The first answer is true and takes the flag down in
    // passing, so the second is false; a caller that drops the first answer cannot get it again.
    for (bool expected : {true, false}) {
        CFrameMsg msg;
        msg.setOperationType(kIOCOpTypeTestNVDirtyFlag);
        msg.setParamVal1(false);
        msg.setParamVal2(5l);
        EXPECT_EQ(mMaster.processMsg(msg), kIOCSuccess);
        EXPECT_TRUE(msg.isOperationSuccess());
        // Starts as the opposite of the expected answer, so the check fails if the message hands
        // back nothing.
        bool dirty = !expected;
        msg.getParamVal1(dirty);
        EXPECT_EQ(dirty, expected);
    }
    mSub0.mTimelines = {5};
    // Register 5 has the timeline and register 6 has none, so the expected answers are false and
    // true.
    for (long reg : {5l, 6l}) {
        CFrameMsg msg;
        msg.setOperationType(kIOCOpIsRegisterEmpty);
        msg.setParamVal1(reg);
        EXPECT_EQ(mMaster.processMsg(msg), kIOCSuccess);
        bool empty = false;
        msg.getParamVal2(empty);
        EXPECT_EQ(empty, reg != 5);
    }
    // A clear of no registers at all does nothing and still answers.
    CFrameMsg clear;
    clear.setOperationType(kIOCOpClearRegister);
    // Both ends lie past the last register, so the range has nothing left in it once it is held to
    // the registers that exist. This is still a success.
    clear.setParamVal1(2000l);
    clear.setParamVal2(3000l);
    EXPECT_EQ(mMaster.processMsg(clear), kIOCSuccess);
    EXPECT_TRUE(clear.isOperationSuccess());
}

}  // namespace

}  // namespace master_e_mem_files_test
