// The order in which a keyer hands each E-MEM operation to its parts, and
// which parts it leaves out by incarnation, source hold and key mode. Every
// part is a recording double; the keyer's own parameters stay real.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "KeyerTestDoc.h"
#include "emem/EMemSublevel.h"
#include "features/keyer/FrFeatureKeyer.h"
#include "features/keyer/KeyerColourUnits.h"
#include "ids/DeviceID.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"

namespace keyer_emem_chain_test {

namespace {

using P = eKeyerEMemPart;
using Names = std::vector<std::string>;

// Indexed by eKeyerEMemPart, so the names must stand in the order of the enum. Two swapped names
// would still compile and would log one part under the other's name.
constexpr const char* kPartNames[] = {
    "KeyerPG",  "SetupPG",    "OpacityPG",   "BusGroup",    "KeyStore",      "EfxSend",
    "BLine",    "Chroma",     "FillMatte",   "PttnMatte",   "BLineMatte",    "FillWash",
    "PttnWash", "Box",        "ForceMask",   "InhibitMask", "PresetPattern", "KeyRamp",
    "VidProc",  "RGB",        "SimpleWipe1", "SimpleWipe2"};
// Catches a part added to or dropped from the enum, but not a wrong order.
static_assert(std::size(kPartNames) == static_cast<size_t>(P::kCount));

// Logs the same name whichever operation is called, so a test has to clear the log between two
// operations to know which of them it reads.
class CRecordingPart : public CEMemRegOpsIF {
public:
    CRecordingPart(Names& log, const char* name) : mLog(log), mName(name) {}
    void interpolate(CInterpParams&) override { mLog.push_back(mName); }
    void learnRegister(CKfLearnSubOp&) override { mLog.push_back(mName); }
    void recallRegister(const CKfCellID&) override { mLog.push_back(mName); }
    void xferRegister(const CEMemRegisterID&, const CEMemRegisterID&) override {
        mLog.push_back(mName);
    }
    void undoRegister(const CKfCellID&) override { mLog.push_back(mName); }
    void undoCWB() override { mLog.push_back(mName); }
    void clearWorkBuffer(eClearWorkBuffer) override { mLog.push_back(mName); }

private:
    // Shared by the parts of one keyer, which makes the order of names the order of calls across
    // parts. The log must outlive them.
    Names& mLog;
    std::string mName;
};

// A suite keyer of ME1 whose parts all record; its simple wipes live on
// their own sublevel, so they take no part.
struct RecordedKeyer {
    explicit RecordedKeyer(eKeyerIncarnation incarnation = kFullKeyer)
        : k(CDeviceID(kLogicalME1, static_cast<KeyerIDType>(0), static_cast<eEMemLevel>(0)),
            kSuite1, nullptr, kLogicalME1, static_cast<KeyerIDType>(0)) {
        // Set while the real parts are still in place, so nothing this change triggers can reach
        // the log.
        k.setKeyerIncarnation(incarnation);
        for (int i = 0; i < static_cast<int>(P::kCount); ++i)
            parts.emplace_back(log, kPartNames[i]);
        // A loop of its own, because emplace_back may move the parts while the vector grows. Their
        // addresses hold only once the last one is in.
        for (int i = 0; i < static_cast<int>(P::kCount); ++i)
            k.replaceEMemPart(static_cast<P>(i), &parts[i]);
    }
    // Learns the keyer's own parameters into cell (the parts record it).
    void learn(const CKfCellID& cell) {
        // A failed ASSERT leaves only this helper; the calling test would carry on.
        ASSERT_NE(k.getEMemObject(), nullptr);
        k.getEMemObject()->addPage(cell);
        CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, cell, true, false, CKfCellID::mUnspecified);
        k.learnRegister(op);
        // The learn passes through the recording parts as well, so their names are dropped to
        // leave the log empty for the operation under test.
        log.clear();
    }
    void set(unsigned short pid, float v) {
        CPISetData s(static_cast<PIDType>(pid), k.getDevice().getID(), kCpl2Absolute, false);
        s.setFieldAccurate(true);
        s.setVal(v);
        k.setAbs(s);
    }
    // Goes in through setAbs as a panel set would, with the mode carried as a short.
    void setMode(eKeyerMode mode) {
        CPISetData s(static_cast<PIDType>(CFrFeatureKeyer::kPIDKeyerMode), k.getDevice().getID(),
                     kCpl2Absolute, false);
        s.setVal(static_cast<short>(mode));
        k.setAbs(s);
    }

    CFrFeatureKeyer k;
    Names log;
    std::vector<CRecordingPart> parts;
};

// These three lead the expected log of every operation but a clear of the work buffer, where the
// bus group comes before them.
const Names kPathGroups = {"KeyerPG", "SetupPG", "OpacityPG"};

// Joins the lists in the order given. An empty list adds nothing, which the plain interpolation
// case relies on.
Names join(std::initializer_list<Names> lists) {
    Names out;
    for (const Names& l : lists)
        out.insert(out.end(), l.begin(), l.end());
    return out;
}

}  // namespace

// Learn, transfer and undo of a register: the path groups, then the
// generator chain in one order; an eDPM channel leaves its effects send out.
TEST(KeyerEMemChain, LearnTransferAndUndoWalkTheGeneratorChain) {
    const Names chain = {"BusGroup",   "KeyStore",  "EfxSend",     "BLine",         "Chroma",
                         "FillMatte",  "PttnMatte", "BLineMatte",  "FillWash",      "PttnWash",
                         "Box",        "ForceMask", "InhibitMask", "PresetPattern", "KeyRamp",
                         "VidProc",    "RGB"};
    Names noSend = chain;
    // Index 2 is EfxSend, after BusGroup and KeyStore. A change to the head of the chain has to
    // move this index too.
    noSend.erase(noSend.begin() + 2);
    struct Case {
        eKeyerIncarnation incarnation;
        // Refers to chain or noSend, which both outlive the loop.
        const Names& expected;
    };
    for (const Case& c : {Case{kFullKeyer, chain}, Case{kSimpleKeyer, chain},
                          Case{kEDPMChannel, noSend}}) {
        SCOPED_TRACE(static_cast<int>(c.incarnation));
        RecordedKeyer r(c.incarnation);
        const CKfCellID cell(5, 0);
        // Learns by hand instead of through r.learn, which would clear the very log that is
        // checked here.
        r.k.getEMemObject()->addPage(cell);
        CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, cell, true, false, CKfCellID::mUnspecified);
        r.k.learnRegister(op);
        EXPECT_EQ(r.log, join({kPathGroups, c.expected}));
        r.log.clear();
        r.k.xferRegister(cell.getRegister(), CKfCellID::mCopySwapReg.getRegister());
        EXPECT_EQ(r.log, join({kPathGroups, c.expected}));
        r.log.clear();
        r.k.undoRegister(cell);
        EXPECT_EQ(r.log, join({kPathGroups, c.expected}));
    }
}

// A user recall follows the sources unless the register holds them; the
// copy/swap register always does, and leaves its mattes, washes and pattern
// to the copy's own options.
TEST(KeyerEMemChain, RecallFollowsTheSourcesUnlessHeldAndSkipsByIncarnation) {
    // A simple keyer recalls only the first two of these, VidProc and RGB, and leaves out the
    // other five.
    const Names lookFull = {"VidProc", "RGB",      "BLine",     "Chroma",
                            "Box",     "ForceMask", "InhibitMask"};
    // A recall takes each wash before its matte, while the learn chain has the mattes first.
    const Names mattes = {"FillWash", "FillMatte", "PttnWash", "PttnMatte", "BLineMatte"};
    {
        RecordedKeyer r;
        r.learn(CKfCellID(5, 0));
        r.k.recallRegister(CKfCellID(5, 0));
        // The two source parts are split here: the bus group comes before the look, the key store
        // only after the mattes. A learn takes them one right after the other.
        EXPECT_EQ(r.log, join({kPathGroups, {"BusGroup"}, lookFull, {"PresetPattern"}, mattes,
                               {"KeyStore", "KeyRamp", "EfxSend"}}));
    }
    {
        RecordedKeyer r;
        // Comes before the learn so that register 6 stores the hold. Switched on afterwards, it
        // would not be part of what the recall brings back.
        r.k.setSourceHold(true);
        r.learn(CKfCellID(6, 0));
        // Copies register 6, hold included, so the two recalls below differ only in the register
        // they name.
        r.k.xferRegister(CKfCellID(6, 0).getRegister(), CKfCellID::mCopySwapReg.getRegister());
        r.log.clear();
        r.k.recallRegister(CKfCellID(6, 0));
        EXPECT_EQ(r.log, join({kPathGroups, lookFull, {"PresetPattern"}, mattes,
                               {"KeyRamp", "EfxSend"}}))
            << "a held user recall keeps the bus group and key store";
        r.log.clear();
        r.k.recallRegister(CKfCellID::mCopySwapReg);
        EXPECT_EQ(r.log, join({kPathGroups, {"BusGroup"}, lookFull,
                               {"KeyStore", "KeyRamp", "EfxSend"}}))
            << "the copy/swap register takes the sources whatever the hold";
    }
    {
        RecordedKeyer r(kSimpleKeyer);
        r.learn(CKfCellID(5, 0));
        r.k.recallRegister(CKfCellID(5, 0));
        // Against a full keyer, five look parts, the preset pattern and the effects send are gone,
        // but the mattes and washes stay.
        EXPECT_EQ(r.log, join({kPathGroups, {"BusGroup", "VidProc", "RGB"}, mattes,
                               {"KeyStore", "KeyRamp"}}));
    }
    {
        RecordedKeyer r(kEDPMChannel);
        r.learn(CKfCellID(5, 0));
        r.k.recallRegister(CKfCellID(5, 0));
        // Differs from the full keyer's recall in one name only, the EfxSend missing at the end.
        EXPECT_EQ(r.log, join({kPathGroups, {"BusGroup"}, lookFull, {"PresetPattern"}, mattes,
                               {"KeyStore", "KeyRamp"}}));
    }
}

// Interpolation takes only the generators the key uses: the mode picks the
// chroma keyer or the preset pattern, the matte fill and the border kind
// their mattes, a matte's wash its wash generator.
TEST(KeyerEMemChain, InterpolationTakesTheGeneratorsTheKeyUses) {
    struct Case {
        const char* name;
        eKeyerMode mode;
        bool matteFill;
        bool fillWash;
        short borderType;
        // Holds just the names that vary by case; the fixed ones around them are added where the
        // log is compared.
        Names expected;
    };
    // Each row after the first changes one setting of the plain row, so an extra name can be
    // traced to that setting. The fill wash row shows that a wash follows its own switch: matte
    // fill is off and FillMatte stays out, yet FillWash is taken.
    const Case cases[] = {
        {"plain", kKeyerModeFixedLinKey, false, false, 0, {}},
        {"chroma", kKeyerModeChromaKey, false, false, 0, {"Chroma"}},
        {"pattern, border off", kKeyerModePstPttn, false, false, 0, {"PresetPattern"}},
        {"matte fill", kKeyerModeFixedLinKey, true, false, 0, {"FillMatte"}},
        {"fill wash without matte fill", kKeyerModeFixedLinKey, false, true, 0, {"FillWash"}},
        {"border", kKeyerModeFixedLinKey, false, false, 1, {"BLineMatte"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordedKeyer r;
        r.setMode(c.mode);
        r.k.hcSetKeyerMatteFillOnVal(c.matteFill);
        // Matte 0 is the fill matte, as the FillWash row shows. The getter's result is assigned
        // to, so this writes the parameter directly without a panel set.
        r.k.hcGenerators().matte(0).hcGetWashOn() = c.fillWash;
        r.k.hcGenerators().borderline().setBorderlineType(c.borderType);
        // Both keyframes are learned after the settings are made, so the two ends of the run agree
        // on mode, fill and border.
        r.learn(CKfCellID(5, 0));
        r.learn(CKfCellID(5, 1));
        CInterpParams p;
        // The run from keyframe 0 to keyframe 1 of register 5 is set up before the coefficients
        // are worked out for 0.5.
        p.initEffRun(CKfCellID(5, 0), CKfCellID(5, 1));
        p.computeCoefs(0.5f);
        r.k.interpolate(p);
        // The case's names belong between InhibitMask and Box. BLine is expected even with border
        // type 0; only BLineMatte depends on the type.
        const Names expected =
            join({kPathGroups, {"BusGroup", "BLine", "ForceMask", "InhibitMask"}, c.expected,
                  {"Box", "VidProc", "RGB", "KeyStore", "EfxSend", "KeyRamp"}});
        EXPECT_EQ(r.log, expected);
        r.log.clear();
        // The same p is used again, so this flag alone empties the log. Even the path groups are
        // skipped.
        p.mNoInterp = true;
        r.k.interpolate(p);
        EXPECT_TRUE(r.log.empty()) << "no keyframe to interpolate: nothing";
    }
}

// The work buffer's undo takes every part; a clear takes the key's parts by
// mode, and an eDPM channel cuts its key on instead of clearing its ramp.
TEST(KeyerEMemChain, UndoAndClearOfTheWorkBuffer) {
    {
        RecordedKeyer r;
        r.k.undoCWB();
        // The order is that of a register's undo, except that EfxSend moves from third in the
        // chain to the end. The two simple wipes do not appear.
        EXPECT_EQ(r.log, join({kPathGroups,
                               {"BusGroup", "KeyStore", "BLine", "Chroma", "FillMatte",
                                "PttnMatte", "BLineMatte", "FillWash", "PttnWash", "Box",
                                "ForceMask", "InhibitMask", "PresetPattern", "KeyRamp", "VidProc",
                                "RGB", "EfxSend"}}));
    }
    // The parts that a keyer clear takes and an all-levels clear leaves out, between the path
    // groups and VidProc.
    const Names keyParts = {"KeyStore",  "BLine",     "Chroma",   "FillMatte",
                            "PttnMatte", "BLineMatte", "FillWash", "PttnWash",
                            "Box",       "ForceMask", "InhibitMask", "PresetPattern"};
    {
        RecordedKeyer r;
        r.k.clearWorkBuffer(kClearWBKeyer);
        EXPECT_EQ(r.log, join({{"BusGroup"}, kPathGroups, keyParts,
                               {"VidProc", "RGB", "KeyRamp", "EfxSend"}}));
    }
    {
        RecordedKeyer r;
        r.k.clearWorkBuffer(kClearWBAllLevels);
        EXPECT_EQ(r.log,
                  join({{"BusGroup"}, kPathGroups, {"VidProc", "RGB", "KeyRamp", "EfxSend"}}))
            << "all levels leave the key's parts alone";
    }
    {
        RecordedKeyer r(kEDPMChannel);
        r.k.clearWorkBuffer(kClearWBAllLevels);
        // Besides the key's parts, KeyRamp and EfxSend are missing here, compared with the full
        // keyer above.
        EXPECT_EQ(r.log, join({{"BusGroup"}, kPathGroups, {"VidProc", "RGB"}}));
        EXPECT_TRUE(r.k.isShowKeyOn()) << "a channel's key is cut on and shown";
    }
}

// SourceHold and the foreground/background mode go by the clear's mode, as
// the key parameters do by theirs.
TEST(KeyerEMemChain, TheClearsModeDecidesWhichKeyParametersReset) {
    struct Case {
        eClearWorkBuffer mode;
        bool holdCleared;
        bool gainCleared;
    };
    // The four modes cover all four combinations of the two flags, so neither reset can pass by
    // merely following the other.
    for (const Case& c : {Case{kClearWBAllLevels, true, false},
                          Case{kClearWBSrcMemAllLevels, false, true},
                          Case{kClearWBKeyer, true, true}, Case{kClearWBSrcMem, false, false}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        RecordedKeyer r;
        r.learn(CKfCellID(5, 0));
        // 0.5 is clearly apart from 1.0, the gain that a clear restores.
        r.set(CFrFeatureKeyer::kPIDKeyerGain, 0.5f);
        r.k.setSourceHold(true);
        r.k.clearWorkBuffer(c.mode);
        // Compares two bools, so a gain that must survive is checked too: after kClearWBAllLevels
        // it is still 0.5, 0.5 == 1.0 is false, and gainCleared is false.
        EXPECT_EQ(r.k.hcKeyerGainVal() == 1.0f, c.gainCleared);
        // The getter is the hold turned round: it is true once the hold has been cleared.
        EXPECT_EQ(r.k.isSourceChangeNotHeld(), c.holdCleared);
    }
}

// The keyer path group sums up its sixteen groups: differing types give 4,
// the hold is on only when every group holds; the M/E hears each change
// once.
TEST(KeyerEMemChain, ThePathGroupSummaryTellsTheMEOfEachChange) {
    // A plain keyer without recording doubles, since the real path groups are under test.
    CFrFeatureKeyer k(CDeviceID(kLogicalME1, static_cast<KeyerIDType>(2), static_cast<eEMemLevel>(0)),
                      kSuite1, nullptr, kLogicalME1, static_cast<KeyerIDType>(2));
    int typeCalls = 0;
    int holdCalls = 0;
    // The listener gets true for a change of the hold and false for a change of the path type, so
    // each kind has its own counter.
    k.setPathSummaryListener([&](bool hold) { ++(hold ? holdCalls : typeCalls); });
    std::array<CKfPathGroup*, CFrFeatureKeyer::kNumPathGroupEntries> table{};
    for (int e = 0; e < CFrFeatureKeyer::kNumPathGroupEntries; ++e) {
        table[e] = k.pathGroupEntry(e);
        ASSERT_NE(table[e], nullptr) << e;
        EXPECT_TRUE(k.ownsPathGroup(table[e]->getDevice())) << e;
        // Compares each entry with those before it, so no group can fill two places in the table
        // and be counted twice.
        for (int o = 0; o < e; ++o)
            EXPECT_NE(table[o], table[e]) << o << " and " << e;
    }
    EXPECT_EQ(table[0], &k.getSetupPathGroup());
    EXPECT_EQ(table[2], &k.getOpacityPathGroup());
    EXPECT_EQ(table[13], &k.getColourUnits().chromaKeyer().getPathGroup());
    EXPECT_EQ(table[14], &k.getColourUnits().videoProc().getPathGroup());
    EXPECT_FALSE(k.ownsPathGroup(k.getPathGroup()->getDevice())) << "the summary is no entry";

    const eKfPathType start = table[0]->getPathType();
    // The argument picks what is summed up: false the path types, true the holds. The groups still
    // agree here, so the summary keeps the common type and nobody is told.
    k.updatePathGroupChanges(false);
    EXPECT_EQ(k.getPathGroup()->getPathType(), start);
    EXPECT_EQ(typeCalls, 0);

    // One differing group of the sixteen is enough to turn the summary into 4.
    table[9]->setPathType(kKfPathLinear);
    k.updatePathGroupChanges(false);
    EXPECT_EQ(static_cast<int>(k.getPathGroup()->getPathType()), 4);
    EXPECT_EQ(typeCalls, 1);
    k.updatePathGroupChanges(false);
    EXPECT_EQ(typeCalls, 1) << "no change, nobody told";
    // With the groups alike again the summary returns to the common type, which counts as a second
    // change.
    table[9]->setPathType(start);
    k.updatePathGroupChanges(false);
    EXPECT_EQ(k.getPathGroup()->getPathType(), start);
    EXPECT_EQ(typeCalls, 2);

    // Stops one short: entries 0 to 14 hold and entry 15 does not, so the summary must stay off
    // and the listener silent.
    for (int e = 0; e < CFrFeatureKeyer::kNumPathGroupEntries - 1; ++e)
        table[e]->setPathOnHold(true);
    k.updatePathGroupChanges(true);
    EXPECT_FALSE(k.getPathGroup()->isHoldOn()) << "one group does not hold";
    EXPECT_EQ(holdCalls, 0);
    table[15]->setPathOnHold(true);
    k.updatePathGroupChanges(true);
    EXPECT_TRUE(k.getPathGroup()->isHoldOn());
    EXPECT_EQ(holdCalls, 1);
}

// A register file carries the key store, the three path groups, the
// borderline and box of a full keyer; a simple keyer's file has no
// borderline, box or effects send.
TEST(KeyerEMemChain, ARegisterFileCarriesTheKeyStoreAndThePathGroups) {
    const auto make = [](eKeyerIncarnation incarnation) {
        auto k = std::make_unique<CFrFeatureKeyer>(
            CDeviceID(kLogicalME1, static_cast<KeyerIDType>(1), static_cast<eEMemLevel>(0)), kSuite1,
            nullptr, kLogicalME1, static_cast<KeyerIDType>(1));
        k->setKeyerIncarnation(incarnation);
        return k;
    };
    auto from = make(kFullKeyer);
    // Linear here and auto on the box make the path types differ, while the opacity group carries
    // the hold. The load below is checked for the setup type, the opacity hold and the summary.
    from->getSetupPathGroup().setPathType(kKfPathLinear);
    from->getOpacityPathGroup().setPathOnHold(true);
    from->hcGenerators().box().getPathGroup().setPathType(kKfPathAuto);
    // Brings the summary up to date before the save, so that the file carries the 4 expected after
    // the load.
    from->updatePathGroupChanges(false);
    CKeyerTestDoc out;
    // No register is learned in this test: the save has to draw on the work buffer, where the
    // settings above were made.
    out.doc.getRegisterParamInfo().setUseCWB(true);
    from->doEMemSave(out.root);
    const std::string text = out.text();
    for (const char* section : {"KeyStore", "KF_PathGrp", "BLine", "BoxGen", "EffectSend"})
        EXPECT_NE(text.find(section), std::string::npos) << section << "\n" << text;

    auto to = make(kFullKeyer);
    {
        CKeyerTestDoc in(text);
        // The flag belongs to the document, so this new one needs it as well.
        in.doc.getRegisterParamInfo().setUseCWB(true);
        to->doEMemLoad(in.root);
    }
    EXPECT_EQ(to->getSetupPathGroup().getPathType(), kKfPathLinear);
    EXPECT_TRUE(to->getOpacityPathGroup().isHoldOn());
    // Nothing in this test calls updatePathGroupChanges on this keyer, so the 4 comes out of the
    // load itself.
    EXPECT_EQ(static_cast<int>(to->getPathGroup()->getPathType()), 4)
        << "the summary comes back as saved";

    auto simple = make(kSimpleKeyer);
    CKeyerTestDoc simpleOut;
    simpleOut.doc.getRegisterParamInfo().setUseCWB(true);
    simple->doEMemSave(simpleOut.root);
    const std::string simpleText = simpleOut.text();
    // Checked first, because an empty file would pass the absence checks below.
    EXPECT_NE(simpleText.find("KeyStore"), std::string::npos) << simpleText;
    for (const char* section : {"BoxGen", "EffectSend", "ChromaKeyer"})
        EXPECT_EQ(simpleText.find(section), std::string::npos) << section << "\n" << simpleText;
}

}  // namespace keyer_emem_chain_test
