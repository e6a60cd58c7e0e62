/*
 * Tests the map that records which sublevels are included in one level, both as working values and
 * as values stored for each register. The DefineMap fixture builds such a map for level 3 and
 * attaches a Recorder, which shows the definition requests that panel sets cause. Tests change the
 * working values directly or through a panel set, copy them into a register with learn, bring them
 * back with recallRegister, and pass registers through XML text with save and load. Learning and
 * recalling also move the current register, so the order of calls decides what later checks see.
 */
#include "emem/EMemLevelMappedSublevels.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "fileops/xml/XmlNode.h"
#include "KfLevelRigDoc.h"
#include "panellink/CPISetData.h"
#include "runtime/menutree.h"

namespace e_mem_level_mapped_sublevels_test {

namespace {

// Casting from int lets the tables hold plain numbers, including types such as 209 and 255 that
// the lookups must refuse.
eEMemSublevelType T(int v) {
    return static_cast<eEMemSublevelType>(v);
}
eEMemLevels L(int v) {
    return static_cast<eEMemLevels>(v);
}
SuiteIDType Suite(int v) {
    return static_cast<SuiteIDType>(v);
}

// Names one flag. Most rows count their IDs from 0, but types 3 and 4 start at 1, so the ID alone
// does not give a position in its row.
struct Sub {
    int type;
    unsigned short id;
};

// Every definable sublevel with a flag, with the tag it is saved under.
struct Tagged {
    int type;
    unsigned short id;
    const char* tag;
};

// Lists each flag the map should own, for the sweep over a fresh map. The first seven rows give 96
// + 32 + 24 + 20 + 42 + 2 + 2 = 218, the thirteen single types make 231, type 11 makes 235 and the
// six paired types make 247. The first test compares that total with kIncludeFlagCount, so a new
// flag needs an entry here too.
std::vector<Sub> allSublevels() {
    std::vector<Sub> out;
    auto row = [&](int type, int first, int count) {
        for (int i = 0; i < count; ++i)
            out.push_back({type, static_cast<unsigned short>(first + i)});
    };
    row(0, 0, 96);
    row(1, 0, 32);
    row(2, 0, 24);
    // IDs run from 1 to 20 here and from 1 to 42 in the next row, so ID 0 is not a flag of either
    // type.
    row(3, 1, 20);
    row(4, 1, 42);
    row(5, 0, 2);
    row(6, 0, 2);
    for (int t : {7, 8, 9, 10, 12, 13, 14, 128, 144, 160, 176, 192, 208})
        row(t, 0, 1);
    row(11, 0, 4);
    for (int t : {136, 152, 168, 184, 200, 217})
        row(t, 0, 2);
    return out;
}

// The arguments of one updateSublevelDefinitions call, kept by value so that a test can examine
// them after the call has returned.
struct Request {
    uint32_t map;
    uint32_t sublevel;
    bool include;
    uint32_t reg;
    int suite;
};

// Stands in for the receiver of definition requests. It changes nothing in the map and only keeps
// the requests in order of arrival, so the size of mRequests tells how many were sent.
class Recorder : public CSublevelDefinitionIF {
public:
    void updateSublevelDefinitions(const CDeviceID& map, uint32_t sublevel, bool include,
                                   const CEMemRegisterID& reg, SuiteIDType suite) override {
        mRequests.push_back(
            {static_cast<uint32_t>(map.getID()), sublevel, include, reg.getRegister(), suite});
    }
    std::vector<Request> mRequests;
};

// A document addressing register reg, keyframe 0.
typedef CRigDoc Doc;

// Owns the map under test and everything it points to. The helpers address flags by type and ID
// and registers by plain number, so that the tests read as tables of numbers.
class DefineMap : public testing::Test {
protected:
    static constexpr int kLevel = 3;

    // The target is set in the constructor body, when mMap and mRecorder both exist already.
    DefineMap() { mMap->setDefinitionTarget(&mRecorder); }

    static CDeviceID mapDid() { return CDeviceID(L(kLevel), T(0), 0); }
    // Builds the device ID under which a panel addresses one flag: the map's own level combined
    // with the flag's type and ID.
    static CDeviceID flagDid(int type, unsigned short id) {
        return CDeviceID(L(kLevel), T(type), id);
    }
    // Gives the flag object itself. Indexing it with a CEMemRegisterID reaches the value stored
    // for that register, while isIncluded on the map reads the working value.
    CRegParamBoolHdr& flag(int type, unsigned short id) {
        eEMemSublevelType t = T(type);
        CRegParamBoolHdr* f = mMap->getDefinableSublevelEnable(t, id);
        EXPECT_NE(f, nullptr) << type << "/" << id;
        return *f;
    }
    // Reads the stored value of a register, which can differ from the working value until the
    // register is learnt or recalled.
    bool stored(int type, unsigned short id, unsigned short reg) {
        return static_cast<bool>(flag(type, id)[CEMemRegisterID(reg)]);
    }
    // A set bit means that the register holds no included sublevel and is free for use.
    bool emptyIn(unsigned short reg) { return mMap->getAvailableRegisters().test(reg); }
    // Stores the working values into a register at keyframe 0, which also makes it the current
    // register.
    void learn(unsigned short reg) {
        CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, CKfCellID(reg, 0), false, false,
                         CKfCellID::mUnspecified);
        // The tests learn with header data switched on, as the include flags are stored as header
        // values of the register.
        op.setLearnHeaderDataOn(true);
        mMap->learnRegister(op);
    }
    // Sends one set request through the map, as a panel would, and returns the map's answer. The
    // kind is both written into the message and used to choose the entry point, so the two agree;
    // a kind not named in the switch goes to setRel.
    short panel(int type, unsigned short id, eCpl2SetType kind, bool value) {
        CPISetData set(kPIDEMemLevel, flagDid(type, id).getID(), kind, true);
        set.setVal(value);
        switch (kind) {
            case kCpl2Absolute:
                return mMap->setAbs(set);
            case kCpl2Toggle:
                return mMap->setToggle(set);
            case kCpl2Default:
                return mMap->setToFactoryDefault(set);
            default:
                return mMap->setRel(set);
        }
    }
    // Writes one register of mMap to XML text. The document carries the register number, and the
    // cast selects the interface that the stream operator works on.
    std::string save(unsigned short reg) {
        Doc out(reg);
        out.root << static_cast<CEMemRegDiskOpsIF&>(*mMap);
        return out.doc.toString();
    }
    // Reads text into the given register of any map, so that what one map saved can be loaded by
    // another.
    void load(CEMemLevelMappedSublevels& into, unsigned short reg, const std::string& text) {
        Doc in(reg, text);
        in.root >> static_cast<CEMemRegDiskOpsIF&>(into);
    }
    // Makes a second map with the same device IDs. It registers in mOtherObjects, because in
    // mObjects its flags would meet those of mMap under the same IDs.
    std::unique_ptr<CEMemLevelMappedSublevels> freshMap() {
        return std::make_unique<CEMemLevelMappedSublevels>(mapDid(), Suite(0), L(kLevel),
                                                           &mOtherObjects);
    }

    ObjMap mObjects;
    ObjMap mOtherObjects;
    Recorder mRecorder;
    // Declared last on purpose: members are destroyed in reverse order, so the map goes first,
    // while the object map and the recorder it points to still exist.
    std::unique_ptr<CEMemLevelMappedSublevels> mMap =
        std::make_unique<CEMemLevelMappedSublevels>(mapDid(), Suite(0), L(kLevel), &mObjects);
};

}  // namespace

TEST_F(DefineMap, FreshMapIncludesNothingAnywhere) {
    const std::vector<Sub> subs = allSublevels();
    ASSERT_EQ(subs.size(), static_cast<size_t>(CEMemLevelMappedSublevels::kIncludeFlagCount));
    for (const Sub& s : subs) {
        EXPECT_FALSE(mMap->isIncluded(T(s.type), s.id)) << s.type << "/" << s.id;
        // Panels find each flag under its own device ID.
        EXPECT_EQ(mObjects.getAppParamObject(kPIDEMemLevel, flagDid(s.type, s.id).getID(), 0),
                  mMap->getSublevelParam(T(s.type), s.id))
            << s.type << "/" << s.id;
        // The comparison above would also hold if both lookups gave null, so this check is what
        // proves that the flag exists.
        ASSERT_NE(mMap->getSublevelParam(T(s.type), s.id), nullptr) << s.type << "/" << s.id;
        for (unsigned short reg : {0, 500, 999, 1001})
            EXPECT_FALSE(stored(s.type, s.id, reg));
    }
    // Registers above 999 have an empty bit as well, so the sweep goes on to 1003.
    for (unsigned reg = 0; reg < 1004; ++reg)
        ASSERT_TRUE(emptyIn(reg)) << reg;
    EXPECT_TRUE(mMap->getCurrentReg().isUnspecifiedRegister());
    EXPECT_EQ(mMap->getClassName(), "CEMemLevelMappedSublevels");
    EXPECT_EQ(mMap->getSection(), "MappedSublevels");
}

TEST_F(DefineMap, FlagsCarryTheirFileTags) {
    // For types whose IDs start at 0 the number in the tag is one higher, so type 0 ID 4 is saved
    // as Aux_5. Types 3 and 4 start at 1 and use the ID as it is. Both IDs of type 152 give the
    // same tag, which is why loading has to tell them apart by position.
    const Tagged cases[] = {
        {0, 4, "EMemLevel_Aux_5"},      {1, 31, "EMemLevel_Gpi_32"},
        {2, 0, "EMemLevel_PBus2_1"},    {3, 1, "EMemLevel_SS_1"},
        {4, 42, "EMemLevel_Solvex_42"}, {5, 1, "EMemLevel_Bkgd_2"},
        {6, 0, "EMemLevel_Dve_1"},      {7, 0, "EMemLevel_Macro"},
        {8, 0, "EMemLevel_Rmem"},       {9, 0, "EMemLevel_Match_Def_1"},
        {10, 0, "EMemLevel_Set_Def_1"}, {11, 3, "EMemLevel_Trig_4"},
        {12, 0, "EMemLevel_Cue"},       {13, 0, "EMemLevel_CAM_0"},
        {14, 0, "EMemLevel_BUSLNK_0"},  {176, 0, "EMemLevel_ME4"},
        {192, 0, "EMemLevel_ME5"},      {208, 0, "EMemLevel_Dpm"},
        {152, 0, "EMemLevel_ME2X"},     {152, 1, "EMemLevel_ME2X"},
        {200, 1, "EMemLevel_ME5X"},     {217, 0, "EMemLevel_DpmX"},
    };
    for (const Tagged& c : cases)
        EXPECT_EQ(flag(c.type, c.id).getTag(), c.tag) << c.type << "/" << c.id;
}

TEST_F(DefineMap, DirectLookupsKeepToEachRow) {
    // Covers both ends of several rows. Types 7, 8, 12, 144 and 208 have one flag and find it with
    // any ID tried here, such as 9 for type 7, whereas types 9 and 13 refuse ID 1.
    const struct {
        int type;
        unsigned short id;
        bool found;
    } cases[] = {
        {4, 0, false},   {3, 21, false},  {3, 0, false}, {136, 2, false}, {9, 1, false},
        {0, 96, false},  {11, 4, false},  {11, 3, true}, {6, 1, true},    {6, 2, false},
        {7, 9, true},    {8, 3, true},    {12, 1, true}, {144, 3, true},  {208, 7, true},
        {209, 0, false}, {255, 0, false}, {14, 0, true}, {13, 1, false},
    };
    for (const auto& c : cases) {
        eEMemSublevelType type = T(c.type);
        unsigned short id = c.id;
        EXPECT_EQ(mMap->getDefinableSublevelEnable(type, id) != nullptr, c.found)
            << c.type << "/" << c.id;
    }
    // A sublevel ID too wide for a define device ID never finds another
    // sublevel's flag (AUX ID 132 would fold onto AUX ID 4).
    ASSERT_TRUE(mMap->includeSublevel(T(0), 4, true));
    EXPECT_TRUE(mMap->isIncluded(T(0), 4));
    // ID 132 is 4 + 128. With ID 4 included, a lookup that lost the upper bit would answer true
    // here, and the exclude that follows would switch ID 4 off.
    EXPECT_FALSE(mMap->isIncluded(T(0), 132));
    EXPECT_FALSE(mMap->includeSublevel(T(0), 132, false));
    EXPECT_TRUE(mMap->isIncluded(T(0), 4));

    eEMemSublevelType type = T(0);
    unsigned short id = 0;
    // Decoding writes the type and ID through its last two arguments. It must return both parts of
    // the pair, since ID 1 here is a different flag from ID 0.
    EXPECT_TRUE(mMap->decodeSublevelDID(flagDid(152, 1), type, id));
    EXPECT_EQ(type, 152);
    EXPECT_EQ(id, 1);
    EXPECT_FALSE(mMap->decodeSublevelDID(CDeviceID(0x1b00ul), type, id));
    EXPECT_FALSE(mMap->includeSublevel(CDeviceID(0x1b00ul), true));
    EXPECT_TRUE(mMap->includeSublevel(CDeviceID(L(9), T(1), 2), true));  // its own level is used
    EXPECT_TRUE(mMap->isIncluded(T(1), 2));
    EXPECT_TRUE(mRecorder.mRequests.empty());  // the level's own tools send no request
}

TEST_F(DefineMap, PanelChangeSendsOneDefinitionRequest) {
    // Makes 12 the current register, which is the register number the request has to carry.
    mMap->recallRegister(CKfCellID(12, 0));
    testing::internal::CaptureStdout();
    EXPECT_EQ(panel(0, 4, kCpl2Absolute, true), kCPLSetSuccess);
    const std::string trace = testing::internal::GetCapturedStdout();
    // Searching backwards from position 0 can only match at the start, so this tests the prefix
    // without searching the rest of the trace.
    EXPECT_EQ(trace.rfind("DEFINE EMEM: setAbs()LevelID: PGM/PST Pri Sublevel:", 0), 0u) << trace;
    EXPECT_NE(trace.find(" 4  = included\n"), std::string::npos) << trace;
    ASSERT_EQ(mRecorder.mRequests.size(), 1u);
    const Request& r = mRecorder.mRequests[0];
    EXPECT_EQ(r.map, mapDid().getID());
    EXPECT_EQ(r.sublevel, flagDid(0, 4).getID());
    EXPECT_TRUE(r.include);
    EXPECT_EQ(r.reg, 12u);
    EXPECT_EQ(r.suite, 0);
    EXPECT_TRUE(mMap->isIncluded(T(0), 4));

    // The same value again changes nothing and asks for nothing.
    testing::internal::CaptureStdout();
    EXPECT_EQ(panel(0, 4, kCpl2Absolute, true), kCPLSetSuccess);
    EXPECT_EQ(mRecorder.mRequests.size(), 1u);
    // Every kind of request that changes the flag asks once.
    mMap->recallRegister(CKfCellID(13, 0));
    // Register 13 was never learnt, so recalling it switched the flag off. This call switches it
    // on again without a request, so that the next panel set to false is a real change.
    mMap->includeSublevel(T(0), 4, true);
    EXPECT_EQ(panel(0, 4, kCpl2Absolute, false), kCPLSetSuccess);
    EXPECT_EQ(panel(0, 4, kCpl2Absolute, true), kCPLSetSuccess);
    EXPECT_EQ(panel(0, 4, kCpl2Default, true), kCPLSetSuccess);
    // The default is excluded, and the set before this one already restored it, so the repeat must
    // send nothing.
    EXPECT_EQ(panel(0, 4, kCpl2Default, true), kCPLSetSuccess);
    // The flags take no toggle or relative set: the panel is told so.
    EXPECT_EQ(panel(0, 4, kCpl2Toggle, true), kCPLSetUnsupported);
    EXPECT_EQ(panel(0, 4, kCpl2Relative, true), kCPLSetUnsupported);
    testing::internal::GetCapturedStdout();
    // One request came from register 12 and three from register 13: off, on, and back to the
    // default. The repeated default and the two unsupported kinds add none.
    ASSERT_EQ(mRecorder.mRequests.size(), 4u);
    EXPECT_FALSE(mRecorder.mRequests[1].include);
    EXPECT_TRUE(mRecorder.mRequests[2].include);
    EXPECT_FALSE(mRecorder.mRequests[3].include);
    EXPECT_EQ(mRecorder.mRequests[3].reg, 13u);
    EXPECT_FALSE(mMap->isIncluded(T(0), 4));
}

// The panel learns what the flag's handler really answered.
TEST_F(DefineMap, PanelRequestAnswersTheHandlersResult) {
    CRegParamBoolHdr& aux = flag(0, 7);
    // A read-only flag refuses the set, which gives a handler result other than success to compare
    // with.
    aux.setCPLReadOnly();
    CPISetData probe(kPIDEMemLevel, flagDid(0, 7).getID(), kCpl2Absolute, true);
    probe.setVal(true);
    testing::internal::CaptureStdout();
    // The flag is asked directly first, and then the same set goes through the map. Both answers
    // must match, and the refused set must neither change the flag nor send a request.
    const short handler = aux.setAbs(probe);
    const short viaMap = panel(0, 7, kCpl2Absolute, true);
    testing::internal::GetCapturedStdout();
    ASSERT_NE(handler, kCPLSetSuccess);
    EXPECT_EQ(viaMap, handler);
    EXPECT_FALSE(mMap->isIncluded(T(0), 7));
    EXPECT_TRUE(mRecorder.mRequests.empty());

    // A request for no flag of this map.
    CPISetData other(kPIDEMemLevel, CDeviceID(L(kLevel), T(6), 9).getID(), kCpl2Absolute, true);
    other.setVal(true);
    EXPECT_EQ(mMap->setAbs(other), -1);
    CPISetData foreign(kPIDEMemLevel, 0x1b00ul, kCpl2Absolute, true);
    foreign.setVal(true);
    EXPECT_EQ(mMap->setToggle(foreign), -1);
}

TEST_F(DefineMap, LearnMarksTheRegisterEmptyOrNot) {
    testing::internal::CaptureStdout();
    mMap->includeSublevel(T(1), 0, true);  // GPI 1
    learn(7);
    // Only the included flag is stored as true; its neighbours stay off in the register.
    EXPECT_FALSE(static_cast<bool>(flag(0, 0)[CEMemRegisterID(7)]));
    EXPECT_TRUE(stored(1, 0, 7));
    EXPECT_FALSE(emptyIn(7));
    EXPECT_EQ(mMap->getCurrentReg().getRegister(), 7u);

    // Learning again with nothing included overwrites the register, and its empty bit comes back.
    mMap->excludeSublevel(T(1), 0);
    learn(7);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(stored(1, 0, 7));
    EXPECT_TRUE(emptyIn(7));

    // Recall brings a register's map back into the working values.
    mMap->includeSublevel(T(208), 0, true);
    learn(8);
    // The working value is switched off first, so that only the recall of register 8 can switch it
    // on again.
    mMap->excludeSublevel(T(208), 0);
    mMap->recallRegister(CKfCellID(8, 0));
    EXPECT_TRUE(mMap->isIncluded(T(208), 0));
    // Register 7 was last learnt with nothing included, so recalling it must also switch flags off
    // and not merely add to the working values.
    mMap->recallRegister(CKfCellID(7, 0));
    EXPECT_FALSE(mMap->isIncluded(T(208), 0));
    EXPECT_EQ(mMap->getCurrentReg().getRegister(), 7u);
}

TEST_F(DefineMap, ClearingOneRegisterAndAWrappingRange) {
    testing::internal::CaptureStdout();
    mMap->includeSublevel(T(0), 3, true);
    mMap->includeSublevel(T(11), 2, true);  // a trigger: no index, still stored
    // Register 500 is learnt last and so becomes the current one. It also lies outside the range
    // cleared below.
    for (unsigned short reg : {7, 998, 999, 0, 1, 500})
        learn(reg);
    testing::internal::GetCapturedStdout();

    mMap->clearRegister(CEMemRegisterID(7), false);
    EXPECT_FALSE(stored(0, 3, 7));
    EXPECT_FALSE(stored(11, 2, 7));
    EXPECT_TRUE(emptyIn(7));
    // The current register was 500 before, so clearing one register moves the current register to
    // it.
    EXPECT_EQ(mMap->getCurrentReg().getRegister(), 7u);

    // The first number is higher than the last, so the range runs 998, 999, 0, 1. The flags in 500
    // must survive, and the current register ends at 1, the last one cleared.
    mMap->clearRegister(CEMemRegisterID(998), CEMemRegisterID(1));
    for (unsigned short reg : {998, 999, 0, 1}) {
        EXPECT_FALSE(stored(0, 3, reg)) << reg;
        EXPECT_TRUE(emptyIn(reg)) << reg;
    }
    EXPECT_TRUE(stored(0, 3, 500));
    EXPECT_FALSE(emptyIn(500));
    EXPECT_EQ(mMap->getCurrentReg().getRegister(), 1u);
}

TEST_F(DefineMap, TransferCopiesFlagsAndTheEmptyBit) {
    testing::internal::CaptureStdout();
    mMap->includeSublevel(T(0), 0, true);
    learn(3);
    // Register 9 was empty until now, so its flag and its cleared empty bit can only come from
    // register 3.
    mMap->xferRegister(CEMemRegisterID(3), CEMemRegisterID(9));
    const std::string trace = testing::internal::GetCapturedStdout();
    EXPECT_NE(trace.find("DEFINE_EMEM: PGM/PST Pri xferRegister 3to 9\n"), std::string::npos)
        << trace;
    EXPECT_TRUE(stored(0, 0, 9));
    EXPECT_FALSE(static_cast<bool>(flag(7, 0)[CEMemRegisterID(9)]));
    EXPECT_FALSE(emptyIn(9));

    testing::internal::CaptureStdout();
    mMap->undoRegister(CKfCellID(9, 0));
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(emptyIn(9));
}

TEST_F(DefineMap, NothingIncludedSavesAnEmptySection) {
    // Register 5 holds no included sublevel, so only the section element with its ID is written
    // and no RegHdr elements at all.
    const std::string text = save(5);
    EXPECT_EQ(text.find("RegHdr"), std::string::npos) << text;
    EXPECT_NE(text.find("<MappedSublevels ID=\"" + mMap->getLogicalIDTag() + "\""),
              std::string::npos)
        << text;

    auto back = freshMap();
    back->includeSublevel(T(2), 1, true);
    learn(5);  // on the first map only
    // A fresh map has this bit set already. Resetting it first means that the load itself has to
    // mark the register as empty.
    back->getAvailableRegisters().reset(5);
    load(*back, 5, text);
    EXPECT_TRUE(back->getAvailableRegisters().test(5));
    EXPECT_TRUE(back->isIncluded(T(2), 1));  // loading leaves the working values
}

// Both flags of an M/E's level proxies share one tag: each partition keeps
// its own value through a save and a load.
TEST_F(DefineMap, BothPartitionProxiesSurviveSaveAndLoad) {
    const struct {
        bool p0;
        bool p1;
    } cases[] = {{true, false}, {false, true}, {true, true}};
    // Each pass loads into register 20 of the same map, so a value left from the pass before must
    // be overwritten: the second case has to switch partition 0 off again.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.p0) + std::to_string(c.p1));
        auto source = freshMap();
        testing::internal::CaptureStdout();
        source->includeSublevel(T(152), 0, c.p0);
        source->includeSublevel(T(152), 1, c.p1);
        source->includeSublevel(T(0), 4, true);
        source->includeSublevel(T(11), 1, true);
        CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, CKfCellID(20, 0), false, false,
                         CKfCellID::mUnspecified);
        op.setLearnHeaderDataOn(true);
        source->learnRegister(op);
        testing::internal::GetCapturedStdout();
        Doc out(20);
        out.root << static_cast<CEMemRegDiskOpsIF&>(*source);
        const std::string text = out.doc.toString();
        // The source map is gone before the load, so the values can come from the text alone.
        source.reset();

        load(*mMap, 20, text);
        EXPECT_EQ(stored(152, 0, 20), c.p0) << text;
        EXPECT_EQ(stored(152, 1, 20), c.p1) << text;
        EXPECT_FALSE(stored(136, 0, 20));
        EXPECT_FALSE(stored(168, 1, 20));
        EXPECT_TRUE(stored(0, 4, 20));
        EXPECT_TRUE(stored(11, 1, 20));
        EXPECT_FALSE(emptyIn(20));
        mMap->recallRegister(CKfCellID(20, 0));
        EXPECT_EQ(mMap->isIncluded(T(152), 1), c.p1);
    }
}

// A file with one element for the tag gives it to partition 0; a missing
// element or section gives the default; an unreadable one keeps the value.
TEST_F(DefineMap, ProxyElementsAreReadByPosition) {
    const std::string one =
        "<Regs><MappedSublevels ID=\"" + mMap->getLogicalIDTag() +
        "\" nType=\"obj\"><RegHdr name=\"EMemLevel_ME2X\" datatype=\"Bool\">true</RegHdr>"
        "<RegHdr name=\"EMemLevel_DfMT\" datatype=\"Bool\">false</RegHdr></MappedSublevels></Regs>";
    // The single ME2X element goes to ID 0, while ID 1 gets the default, off. The DfMT element is
    // false, so the register counts as not empty.
    load(*mMap, 30, one);
    EXPECT_TRUE(stored(152, 0, 30));
    EXPECT_FALSE(stored(152, 1, 30));
    EXPECT_FALSE(emptyIn(30));

    const std::string bad =
        "<Regs><MappedSublevels ID=\"" + mMap->getLogicalIDTag() +
        "\" nType=\"obj\"><RegHdr name=\"EMemLevel_ME2X\" datatype=\"Bool\">false</RegHdr>"
        "<RegHdr name=\"EMemLevel_ME2X\" datatype=\"Bool\">maybe</RegHdr></MappedSublevels></Regs>";
    // Set beforehand so that keeping the value can be told from falling back to the default, which
    // is off.
    flag(152, 1)[CEMemRegisterID(30)] = true;
    testing::internal::CaptureStdout();
    load(*mMap, 30, bad);
    const std::string err = testing::internal::GetCapturedStdout();
    EXPECT_NE(err.find("ERROR: RegHdr \"EMemLevel_ME2X\""), std::string::npos) << err;
    EXPECT_FALSE(stored(152, 0, 30));
    EXPECT_TRUE(stored(152, 1, 30));
    // This text has no DfMT element, so the empty bit takes its default, set, although one flag of
    // the pair is still on.
    EXPECT_TRUE(emptyIn(30));

    load(*mMap, 30,
         "<Regs><MappedSublevels ID=\"" + mMap->getLogicalIDTag() + "\" nType=\"obj\"/></Regs>");
    // With no elements in the section, the value that survived the unreadable text is now replaced
    // by the default.
    EXPECT_FALSE(stored(152, 1, 30));
    EXPECT_TRUE(emptyIn(30));
}

TEST_F(DefineMap, ListingShowsTheIndexedFlagsThreeToALine) {
    testing::internal::CaptureStdout();
    mMap->displayAllSublevels(0);
    const std::string all = testing::internal::GetCapturedStdout();
    size_t lines = 0;
    for (char c : all)
        lines += c == '\n';
    // One heading, then 242 entries at three to a line: 80 full lines and a last one with two
    // entries, 82 lines in all.
    EXPECT_EQ(lines, 1u + 242u / 3u + 1u) << all;
    EXPECT_EQ(all.rfind("PGM/PST Pri Total Sublevels: 242\n", 0), 0u) << all;

    std::string entry;
    ASSERT_TRUE(mMap->getSublevelDisplayStr(69, entry, 0));
    char want[64];
    // The listing counts from 1, so index 69, which is type 0 ID 0, is shown as number 70.
    std::snprintf(want, sizeof want, "%5d%12s %3u  excluded", 70, getEMemSublevelTypeCStr(T(0)),
                  0u);
    EXPECT_EQ(entry, want);
    EXPECT_FALSE(mMap->getSublevelDisplayStr(242, entry, 0));
    EXPECT_FALSE(mMap->getSublevelDisplayStr(69, entry, 1));

    eEMemSublevelType type = T(0);
    unsigned short id = 0;
    // The order of the index differs from the numeric order of the types: type 8 comes first and
    // type 14 last, at 241. Past the end the lookup returns null and sets the type to
    // kSublevelNoRole.
    EXPECT_EQ(mMap->getIndexedSublevel(0, type, id), &flag(8, 0));
    EXPECT_EQ(mMap->getIndexedSublevel(227, type, id), &flag(192, 0));
    EXPECT_EQ(mMap->getIndexedSublevel(229, type, id), &flag(136, 1));
    EXPECT_EQ(type, 136);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(mMap->getIndexedSublevel(241, type, id), &flag(14, 0));
    EXPECT_EQ(mMap->getIndexedSublevel(242, type, id), nullptr);
    EXPECT_EQ(type, kSublevelNoRole);

    testing::internal::CaptureStdout();
    mMap->includeSublevel(T(13), 0, true);
    mMap->includeSublevel(T(11), 0, true);  // not listed
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(mMap->indexedSublevelIncluded(240, type, id));
    testing::internal::CaptureStdout();
    mMap->displayIncludedSublevels();
    CEMemLevelMappedSublevels::displayIncludedSublevels(nullptr, true);
    const std::string included = testing::internal::GetCapturedStdout();
    std::snprintf(want, sizeof want, "%5d%12s %3u  included\n", 241, getEMemSublevelTypeCStr(T(13)),
                  0u);
    // The heading still gives the total of 242 and not the number of included sublevels. Index 240
    // is printed as 241, the included trigger does not appear, and the call with a null map prints
    // nothing.
    EXPECT_EQ(included, std::string("PGM/PST Pri Total Sublevels: 242\n") + want);
}

TEST_F(DefineMap, MessagesAndConsoleTests) {
    CFrameMsg ready;
    ready.setOperationType(kIOCOpTypeIOCReadySet);
    EXPECT_EQ(mMap->processMsg(ready), kIOCSuccess);

    testing::internal::CaptureStdout();
    EXPECT_TRUE(CEMemLevelMappedSublevels::unitTestEMemLevelMappedSublevel(mMap.get(), 1));
    EXPECT_TRUE(CEMemLevelMappedSublevels::unitTestEMemLevelMappedSublevel(mMap.get(), 0));
    // The expected text covers both calls together, so the list of tests is printed only once.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "CEMemLevelMappedSublevels Unit Tests:\n"
              "  1. Print Device Ids Test\n"
              "  2. Index Sublevels Test\n"
              "  0. Print Test Selections\n");
    // Without a callback object to write to, no lines are produced and the count is 0.
    EXPECT_EQ(mMap->displayLastRecallTiming(nullptr), 0);
}

TEST_F(DefineMap, DestroyingTheMapRemovesItsFlagsFromTheObjectMap) {
    // Taken before the map is destroyed, so the same ID can be looked up before and afterwards.
    const unsigned long aux = flagDid(0, 0).getID();
    ASSERT_NE(mObjects.getAppParamObject(kPIDEMemLevel, aux, 0), nullptr);
    // The object map hands out the mailbox interface, so the map's pointer is converted to that
    // base before the comparison.
    EXPECT_EQ(mObjects.getMailBoxAppObject(mapDid().getID()), static_cast<CMailBoxIF*>(mMap.get()));
    mMap.reset();
    EXPECT_EQ(mObjects.getAppParamObject(kPIDEMemLevel, aux, 0), nullptr);
    EXPECT_EQ(mObjects.getMailBoxAppObject(mapDid().getID()), nullptr);
}

// The section as a register file holds it: flags in pass order, a level
// proxy pair written together, the empty-map flag last.
TEST_F(DefineMap, SectionWrittenInPassOrder) {
    testing::internal::CaptureStdout();
    mMap->includeSublevel(T(0), 4, true);
    mMap->includeSublevel(T(6), 1, true);
    mMap->includeSublevel(T(152), 1, true);
    // The flags were included in the order Aux, Dve, ME2X, but Dve is written first, so the order
    // of the calls has no effect on the file. Excluded flags are left out, except the first of the
    // ME2X pair: its false must be written, or the true after it would be read as partition 0.
    learn(5);
    testing::internal::GetCapturedStdout();
    const std::string tag = mMap->getLogicalIDTag();
    EXPECT_EQ(tag, "85030001");
    EXPECT_EQ(save(5), "<Regs><MappedSublevels ID=\"" + tag +
                           "\" nType=\"obj\">"
                           "<RegHdr name=\"EMemLevel_Dve_2\" datatype=\"Bool\">true</RegHdr>"
                           "<RegHdr name=\"EMemLevel_Aux_5\" datatype=\"Bool\">true</RegHdr>"
                           "<RegHdr name=\"EMemLevel_ME2X\" datatype=\"Bool\">false</RegHdr>"
                           "<RegHdr name=\"EMemLevel_ME2X\" datatype=\"Bool\">true</RegHdr>"
                           "<RegHdr name=\"EMemLevel_DfMT\" datatype=\"Bool\">false</RegHdr>"
                           "</MappedSublevels></Regs>");
}

namespace {

// Collects the lines written to the menu, so that a test can count them and check how each one
// starts.
class Lines : public CMenuCallbacks {
public:
    bool writeString(char const* text) override {
        mLines.push_back(text);
        return true;
    }
    std::vector<std::string> mLines;
};

}  // namespace

TEST_F(DefineMap, RecallTimingGivesThreeLines) {
    mMap->recallRegister(CKfCellID(4, 0));
    Lines lines;
    // The return value is the number of lines written. Only their beginnings are compared, because
    // the measured times change from run to run.
    EXPECT_EQ(mMap->displayLastRecallTiming(&lines), 3);
    ASSERT_EQ(lines.mLines.size(), 3u);
    EXPECT_EQ(lines.mLines[0].rfind("      DEV Recall: ", 0), 0u);
    EXPECT_EQ(lines.mLines[1].rfind("      AUX Recall: ", 0), 0u);
    EXPECT_EQ(lines.mLines[2].rfind("   Recall PGM/PST Pri Sublevel: ", 0), 0u);
}

}  // namespace e_mem_level_mapped_sublevels_test
