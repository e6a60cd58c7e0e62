// The mapped outputs: their out-of-the-box assignment, panel sets and what
// follows from them, the logical source they show and their file section
// through text, alone and as part of the system configuration file.
#include "config/MappedOutput.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "api/cpi/ObjMap.h"
#include "config/SystemConfig.h"
#include "config/SystemOptions.h"
#include "fileops/xml/FileHeaderInfoXML.h"
#include "fileops/xml/FileOpsFlags.h"
#include "fileops/xml/FileTypes.h"
#include "fileops/xml/XmlNode.h"
#include "fileops/xml/XmlTestDoc.h"
#include "frame/api/vorquillaBoards/FiSyncGen.h"
#include "frame/api/vorquillaBoards/SyncGenServicesVorquilla.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"

namespace mapped_output_test {

namespace {

// The same 1-based number that make() gives the output. Sections in the file count from zero:
// output 60 has ID 59 there.
CDeviceID outputDID(unsigned short n) {
    return CDeviceID(CCfgOutputMapID(n));
}

// Records what an output reports and answers with recognisable values, so that a result tells
// which query was used: 33 or 22 for a preview, SrcN for a logical source.
class FakeServices : public CMappedOutputServicesIF {
public:
    void outputMapChanged(unsigned short output) override { mChanged.push_back(output); }
    void settingsChanged() override { ++mSettings; }
    // Keeps the last suite per SetDef. An absent key means that the SetDef heard nothing, which is
    // why the tests clear the map before a set and look at count().
    void setSetDefOutputSuite(int setDef, SuiteIDType suite) override {
        mSetDefSuite[setDef] = static_cast<int>(suite);
    }
    void updateAuxBusClipStoreChannelState() override { ++mClipStore; }
    // Bus and suite share one key, bus * 2 + suite, which is unique while the suite is 0 or 1: bus
    // 9 in suite 1 is key 19. Without an entry, source stays as the caller had it.
    bool auxBusFrontSource(unsigned short bus, SuiteIDType suite,
                           unsigned short& source) const override {
        auto it = mAux.find(bus * 2 + static_cast<int>(suite));
        if (it == mAux.end())
            return false;
        source = it->second;
        return true;
    }
    unsigned short previewSource(SuiteIDType suite) const override {
        return suite == kSuite2 ? 33 : 22;
    }
    std::string logicalSrcName(unsigned short alias, SuiteIDType) const override {
        return "Src" + std::to_string(alias);
    }

    std::vector<unsigned short> mChanged;
    int mSettings = 0;
    int mClipStore = 0;
    std::map<int, int> mSetDefSuite;
    std::map<int, unsigned short> mAux;  // bus * 2 + suite
};

class MappedOutputTest : public testing::Test {
protected:
    void SetUp() override { mMap.createMutex("MappedOutputTestMap"); }

    // The vector owns the output. Growing it moves the pointers and not the outputs, so references
    // from earlier calls stay valid. The services are attached after construction, so the fake
    // hears nothing from the constructor.
    CMappedOutput& make(unsigned short n) {
        mOutputs.emplace_back(CMappedOutput::getNewMappedOutput(outputDID(n), &mMap, n));
        mOutputs.back()->setServices(&mServices);
        return *mOutputs.back();
    }
    // Sends a set through the map and returns the result left in the message. T is deduced from
    // the argument, so callers cast their literals to the parameter's type: short for the origin,
    // unsigned short for the source.
    template <class T>
    short set(unsigned short n, unsigned short pid, T v, eCpl2SetType type = kCpl2Absolute) {
        CPISetData d(static_cast<PIDType>(pid), outputDID(n).getID(), type, true);
        d.setVal(v);
        mMap.setParamValue(d);
        return d.getSetResult();
    }

    ObjMap mMap;
    FakeServices mServices;
    // Declared last and so destroyed first: the outputs were given pointers to mMap and mServices,
    // which must still exist while they go.
    std::vector<std::unique_ptr<CMappedOutput>> mOutputs;
};

// The frame's services answer an aux bus's front source through the query
// the frame gives them, and no bus answers before it or after it is taken.
TEST(MappedOutputFrameServicesTest, TheAuxFrontSourceIsTheFramesQuery) {
    CMappedOutputFrameServices services(nullptr);
    const SuiteIDType suite = static_cast<SuiteIDType>(1);
    unsigned short source = 7;
    EXPECT_FALSE(services.auxBusFrontSource(2, suite, source));
    EXPECT_EQ(source, 7);
    // The query belongs to the class and not to an object: services, made before this call, uses
    // it from here on. The lambda gives bus * 10 + suite, so bus 2 in suite 1 must come back as
    // 21.
    CMappedOutputFrameServices::setAuxFrontSourceQuery(
        [](unsigned short bus, SuiteIDType s, unsigned short& front) {
            front = static_cast<unsigned short>(bus * 10 + static_cast<int>(s));
            return bus != 3;
        });
    EXPECT_TRUE(services.auxBusFrontSource(2, suite, source));
    EXPECT_EQ(source, 21);
    EXPECT_FALSE(services.auxBusFrontSource(3, suite, source));
    // Class-wide state outlives this test, so the query is taken back here. A null query makes the
    // answer false again, with source untouched.
    CMappedOutputFrameServices::setAuxFrontSourceQuery(nullptr);
    source = 7;
    EXPECT_FALSE(services.auxBusFrontSource(2, suite, source));
    EXPECT_EQ(source, 7);
}

TEST_F(MappedOutputTest, OutOfTheBoxEachOutputCarriesSideAOfItsAuxBus) {
    // Outputs 1 to 96 carry bus n - 1. The four image store outputs share two buses, 96 + (n - 97)
    // / 2: 99 and 100 both give 97, the odd one as side A. They refuse the origin set below, so
    // pairSideA is compared up to output 96 only.
    const struct {
        unsigned short n;
        unsigned short bus;
        bool sideA;
        bool pairSideA;
        const char* name;
    } cases[] = {
        {1, 0, true, true, ""},
        {2, 1, true, false, ""},
        {50, 49, true, false, ""},
        {96, 95, true, false, ""},
        {97, 96, true, true, "ImageStore 1A"},
        {98, 96, false, false, "ImageStore 1B"},
        {99, 97, true, true, "ImageStore 2A"},
        {100, 97, false, false, "ImageStore 2B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        CMappedOutput& o = make(c.n);
        EXPECT_TRUE(o.isRegistered());
        EXPECT_EQ(o.getOrigin(), CMappedOutput::kOriginAuxBus);
        EXPECT_EQ(o.getOriginNumber(), c.bus);
        EXPECT_EQ(o.isSideA(), c.sideA);
        EXPECT_EQ(o.getOutputName(), c.name);
        EXPECT_EQ(o.getSourceAliasNumber(), 701);
        EXPECT_TRUE(o.isAutoTimingOn());
        EXPECT_EQ(o.getShapingMethod(), 2);
        EXPECT_EQ(o.getSuiteNumber(), kSuite1);
        // As a pair, the odd output is side A.
        set(c.n, kPIDOutputOrigin, short(CMappedOutput::kOriginAuxBusPair));
        if (c.n <= 96) {
            EXPECT_EQ(o.isSideA(), c.pairSideA);
        }
    }
}

TEST_F(MappedOutputTest, ImageStoreOutputsRefusePanelsButTheirName) {
    CMappedOutput& o = make(97);
    // A refusal must leave no trace: the origin keeps its value and, as mSettings shows, the file
    // isn't marked. Of the three parameters set here, the name alone is accepted.
    EXPECT_EQ(set(97, kPIDOutputSource, static_cast<unsigned short>(5)), kCPLSetReadOnly);
    EXPECT_EQ(set(97, kPIDOutputOrigin, short(0)), kCPLSetReadOnly);
    EXPECT_EQ(o.getOrigin(), CMappedOutput::kOriginAuxBus);
    EXPECT_EQ(mServices.mSettings, 0);
    EXPECT_EQ(set(97, kPIDOutputName, std::string("Still A")), kCPLSetSuccess);
    EXPECT_EQ(o.getOutputName(), "Still A");
    // A name over its cap is refused and the name kept.
    EXPECT_NE(set(97, kPIDOutputName, std::string(33, 'n')), kCPLSetSuccess);
    EXPECT_EQ(o.getOutputName(), "Still A");
}

TEST_F(MappedOutputTest, SourceIsABusOnlyForMEOutputAliasesOfALogicalSource) {
    CMappedOutput& o = make(5);
    set(5, kPIDOutputOrigin, short(CMappedOutput::kOriginSource));
    EXPECT_TRUE(o.isOutputSourceABus());  // 701 by default
    set(5, kPIDOutputSource, static_cast<unsigned short>(710));
    EXPECT_TRUE(o.isOutputSourceABus());
    set(5, kPIDOutputSource, static_cast<unsigned short>(740));
    EXPECT_FALSE(o.isOutputSourceABus());
    set(5, kPIDOutputSource, static_cast<unsigned short>(739));
    EXPECT_TRUE(o.isOutputSourceABus());
    set(5, kPIDOutputOrigin, short(CMappedOutput::kOriginAuxBus));
    // The alias is still 739 here, a bus by its number; the answer is false because the origin is
    // no longer a source.
    EXPECT_FALSE(o.isOutputSourceABus());
    // Out of range is constrained.
    EXPECT_EQ(set(5, kPIDOutputSource, static_cast<unsigned short>(900)), kCPLSetConstrained);
    EXPECT_EQ(o.getSourceAliasNumber(), 809);
}

TEST_F(MappedOutputTest, EveryAcceptedSetMarksTheMapAndTheFile) {
    make(70);
    // Drops what making the output may have reported, so that the size below counts the two sets
    // alone. mSettings isn't cleared, so its value of 2 also shows that making the output marked
    // nothing.
    mServices.mChanged.clear();
    set(70, kPIDOutputIsSideA, false);
    set(70, kPIDOutputAuxBus, short(3));
    ASSERT_EQ(mServices.mChanged.size(), 2u);
    EXPECT_EQ(mServices.mChanged[0], 70);
    EXPECT_EQ(mServices.mSettings, 2);
    // Only kind and bus changes reach the clip store state.
    EXPECT_EQ(mServices.mClipStore, 1);
    // Parameters that take the set themselves.
    set(70, kPIDOutputShapingMethod, short(1));
    EXPECT_EQ(mOutputs.back()->getShapingMethod(), 1);
}

TEST_F(MappedOutputTest, SuiteOfASetDefOutputReachesItsSetDefByEverySetType) {
    make(24);
    make(25);
    // The suite that a relative or toggle set ends at depends on the one before it, so the
    // SetDef's value is compared with the output's own suite and not with a constant.
    for (eCpl2SetType t : {kCpl2Absolute, kCpl2Relative, kCpl2Toggle}) {
        SCOPED_TRACE(t);
        mServices.mSetDefSuite.clear();
        set(24, kPIDOutputOriginSuite, short(t == kCpl2Absolute ? 1 : 1), t);
        // Asserted before the lookup because operator[] on a missing key would insert a zero,
        // which could pass for a real suite.
        ASSERT_EQ(mServices.mSetDefSuite.count(3), 1u);
        EXPECT_EQ(mServices.mSetDefSuite[3], mOutputs[0]->getSuiteNumber());
    }
    mServices.mSetDefSuite.clear();
    set(25, kPIDOutputOriginSuite, short(1));
    EXPECT_TRUE(mServices.mSetDefSuite.empty());
}

// SetDef features 8 to 31 have no output in the table: each follows the
// output behind its scaler (65 + n); the outputs behind scalers 0 to 7 keep
// out of it.
TEST_F(MappedOutputTest, SetDefsEightToThirtyOneFollowTheOutputBehindTheirScaler) {
    for (unsigned short out : {65, 72, 73, 96})
        make(out);
    struct Case {
        unsigned short output;
        int setDef;  // -1: none
    };
    // The rows are the edges of the rule. Output 72 is behind scaler 7, the last one kept out; 73
    // - 65 gives SetDef 8, the first that follows, and 96 - 65 gives 31, the last.
    for (const Case c : {Case{65, -1}, Case{72, -1}, Case{73, 8}, Case{96, 31}}) {
        SCOPED_TRACE(c.output);
        mServices.mSetDefSuite.clear();
        set(c.output, kPIDOutputOriginSuite, short(1));
        if (c.setDef < 0) {
            EXPECT_TRUE(mServices.mSetDefSuite.empty());
        } else {
            ASSERT_EQ(mServices.mSetDefSuite.count(c.setDef), 1u);
            EXPECT_EQ(mServices.mSetDefSuite[c.setDef], 1);
        }
    }
}

TEST_F(MappedOutputTest, LogicalSourceAndNameFollowTheKind) {
    CMappedOutput& o = make(10);
    // Output 10 starts on aux bus 9, so this entry for bus 9 in suite 1 is the source it shows
    // once its origin suite is 1.
    mServices.mAux[9 * 2 + 1] = 123;
    set(10, kPIDOutputOriginSuite, short(1));
    std::string name;
    EXPECT_EQ(o.getLogicalSrcNum(), 123);
    EXPECT_TRUE(o.getLogicalSrcName(kSuite1, name));
    EXPECT_EQ(name, "Aux10");
    set(10, kPIDOutputAuxBus, short(96));
    EXPECT_EQ(o.getLogicalSrcNum(), 0);  // an image store bus
    set(10, kPIDOutputOrigin, short(CMappedOutput::kOriginSwitchedPreview));
    // 33 is the fake's answer for kSuite2, against 22 for the other, so this shows that the output
    // asks with its own origin suite, set to 1 above.
    EXPECT_EQ(o.getLogicalSrcNum(), 33);
    EXPECT_TRUE(o.getLogicalSrcName(kSuite1, name));
    EXPECT_EQ(name, "Switched Pvw");
    set(10, kPIDOutputOrigin, short(CMappedOutput::kOriginSource));
    set(10, kPIDOutputSource, static_cast<unsigned short>(44));
    EXPECT_EQ(o.getLogicalSrcNum(), 44);
    EXPECT_TRUE(o.getLogicalSrcName(kSuite2, name));
    EXPECT_EQ(name, "Src44");
}

// ---- the outputs in the system configuration file ---------------------------

CDeviceID configDID() {
    return CDeviceID(static_cast<eSystemConfig>(0), static_cast<SuiteIDType>(0));
}

// Drives the configuration with one save or load message. The outcome is read from the message's
// success flag, not from the return value of processMsg(). root is passed by address and must live
// through the call.
bool stream(CSystemConfig& config, eIOCOpType op, XMLNode& root) {
    CFrameMsg msg;
    msg.setOperationType(op);
    msg.setParamVal1(static_cast<unsigned short>(0));
    msg.setXmlNode(&root);
    config.processMsg(msg);
    return msg.isOperationSuccess();
}

std::string saveText(CSystemConfig& config) {
    CXmlDoc doc;
    FileHeaderInfoXML header(kFileTypeSystemConfig, doc, true);
    EXPECT_TRUE(stream(config, kIOCOpTypeNVSave, header.getRootNode()));
    return doc.toString();
}

void loadText(CSystemConfig& config, const std::string& text) {
    xmltest::withFileRoot(text,
                          [&](XMLNode& root) { EXPECT_TRUE(stream(config, kIOCOpTypeNVLoad, root)); });
}

class SystemConfigOutputsTest : public testing::Test {
protected:
    void SetUp() override {
        CFiSyncGen::instance();
        CSyncGenServicesVorquilla().setSyncGenDefaults(0x400);
        mMap.createMutex("SystemConfigOutputsTestMap");
    }
    // Takes a full device ID, so that one helper reaches the configuration's own parameters and
    // its outputs. The set result isn't reported; the tests look at the loaded values or the dirty
    // mark instead.
    template <class T>
    void set(CDeviceID did, unsigned short pid, T v) {
        CPISetData d(static_cast<PIDType>(pid), did.getID(), kCpl2Absolute, true);
        d.setVal(v);
        mMap.setParamValue(d);
    }
    ObjMap mMap;
    CFileOpsFlags mFlags;
};

// The configuration's text with the options' and outputs' sections moved
// after its section, under the root, as files were written before.
std::string withMembersUnderTheRoot(std::string text) {
    std::string moved;
    for (const std::string name : {"SysOptions", "MappedOutput"}) {
        // The search starts at the beginning again after each cut and ends when the name is gone.
        // The space after the name keeps a longer element name that begins the same way from
        // matching.
        for (size_t at; (at = text.find("<" + name + " ")) != std::string::npos;) {
            const std::string close = "</" + name + ">";
            const size_t end = text.find(close, at);
            if (end == std::string::npos)
                return std::string();
            moved += text.substr(at, end + close.size() - at);
            text.erase(at, end + close.size() - at);
        }
    }
    const size_t after = text.find("</SystemCfg>");
    if (after == std::string::npos)
        return std::string();
    text.insert(after + std::string("</SystemCfg>").size(), moved);
    return text;
}

TEST_F(SystemConfigOutputsTest, OptionsAndOutputsComeBackFromTheFileText) {
    std::string text;
    {
        CSystemConfig config(configDID(), &mMap, mFlags);
        set(configDID(), kPIDFrameVideoMode, short(5));
        set(configDID(), kPIDVideoFieldDominance, short(3));
        set(outputDID(1), kPIDOutputOrigin, short(CMappedOutput::kOriginSource));
        set(outputDID(1), kPIDOutputSource, static_cast<unsigned short>(712));
        set(outputDID(1), kPIDOutputName, std::string("PGM"));
        set(outputDID(60), kPIDOutputOrigin, short(CMappedOutput::kOriginAuxBusPair));
        set(outputDID(60), kPIDOutputAuxBusPair, short(7));
        set(outputDID(60), kPIDOutputIsSideAOfPair, true);
        set(outputDID(96), kPIDOutputAutoTimingOn, false);
        text = saveText(config);
    }
    EXPECT_EQ(text.find("ImageStore 1A"), std::string::npos) << text;
    // Both kinds of section are inside the configuration's own.
    const size_t begin = text.find("<SystemCfg ");
    const size_t end = text.find("</SystemCfg>");
    // Section IDs count from zero: 0, 59 and 95 are outputs 1, 60 and 96, the ones changed above.
    for (const char* section : {"<SysOptions ID=\"1\"", "<MappedOutput ID=\"0\"",
                                "<MappedOutput ID=\"59\"", "<MappedOutput ID=\"95\""}) {
        const size_t at = text.find(section);
        EXPECT_TRUE(at != std::string::npos && at > begin && at < end) << section << "\n" << text;
    }
    const std::string old = withMembersUnderTheRoot(text);
    ASSERT_FALSE(old.empty()) << text;
    ASSERT_GT(old.find("<SysOptions "), old.find("</SystemCfg>")) << old;

    // Written as today, and as files written before still are.
    const std::string* files[] = {&text, &old};
    for (const std::string* file : files) {
        SCOPED_TRACE(file == &text ? "inside" : "under the root");
        // A new map and configuration per file begin at the defaults, so that nothing carries over
        // from the saving configuration or from the round before.
        ObjMap map;
        map.createMutex("SystemConfigOutputsTestMap2");
        CSystemConfig config(configDID(), &map, mFlags);
        loadText(config, *file);
        EXPECT_EQ(config.getSystemOptions()->getSelectedVideoMode(), 5);
        EXPECT_EQ(config.getSystemOptions()->getFieldDominance(), 3);
        CMappedOutput* one = config.getMappedOutput(1);
        ASSERT_NE(one, nullptr);
        EXPECT_TRUE(one->isOutputSource());
        EXPECT_EQ(one->getSourceAliasNumber(), 712);
        EXPECT_TRUE(one->isOutputSourceABus());
        EXPECT_EQ(one->getOutputName(), "PGM");
        CMappedOutput* sixty = config.getMappedOutput(60);
        EXPECT_TRUE(sixty->isOutputAuxBusPair());
        EXPECT_EQ(sixty->getOriginNumber(), 7);
        // As a pair, output 60 would be side B by default, since it's even, so true here comes
        // from the file.
        EXPECT_TRUE(sixty->isSideA());
        EXPECT_FALSE(config.getMappedOutput(96)->isAutoTimingOn());
        EXPECT_EQ(config.getMappedOutput(98)->getOutputName(), "ImageStore 1B");
        EXPECT_EQ(config.getMappedOutput(0), nullptr);
        EXPECT_EQ(config.getMappedOutput(101), nullptr);
    }
}

// Asking for the mark also takes it away: a second call without a change in between answers false.
// The parameter is preset to false, so a message that came back untouched would read as not dirty.
bool settingsDirty(CSystemConfig& config) {
    CFrameMsg msg;
    msg.setOperationType(kIOCOpTypeTestNVDirtyFlag);
    msg.setParamVal1(false);
    config.processMsg(msg);
    bool dirty = false;
    msg.getParamVal1(dirty);
    return dirty;
}

TEST_F(SystemConfigOutputsTest, ASectionThatCannotBeWrittenKeepsTheConfigurationChanged) {
    CSystemConfig config(configDID(), &mMap, mFlags);
    settingsDirty(config);
    ASSERT_FALSE(settingsDirty(config));
    // A document without a root takes no section.
    CXmlDoc doc;
    XMLNode nowhere(doc);
    EXPECT_FALSE(config.doMappedOutputsSave(nowhere));
    EXPECT_TRUE(settingsDirty(config));
    // A panel change marks it too.
    set(outputDID(3), kPIDOutputAuxBus, short(9));
    EXPECT_TRUE(settingsDirty(config));
    EXPECT_FALSE(settingsDirty(config));
}

TEST_F(SystemConfigOutputsTest, FirstModelFilesResetOutputs49To96) {
    std::string text;
    {
        CSystemConfig config(configDID(), &mMap, mFlags);
        // 48 lies just below the range that is reset, and 49 and 96 are its ends. Each gets a
        // source as origin and a name, so that a reset of either would show.
        for (unsigned short n : {48, 49, 96}) {
            set(outputDID(n), kPIDOutputOrigin, short(CMappedOutput::kOriginSource));
            set(outputDID(n), kPIDOutputName, std::string("Out") + std::to_string(n));
        }
        text = saveText(config);
    }
    size_t at;
    // Renames the system type throughout the text, which makes it a first model's file. The loop
    // ends because the new name doesn't contain the old one; 9 is the old name's length.
    while ((at = text.find("VORQUILLA")) != std::string::npos)
        text.replace(at, 9, "VANTREL");
    ObjMap map;
    map.createMutex("SystemConfigOutputsTestMap3");
    CSystemConfig config(configDID(), &map, mFlags);
    loadText(config, text);
    EXPECT_TRUE(config.getMappedOutput(48)->isOutputSource());
    for (unsigned short n : {49, 96}) {
        SCOPED_TRACE(n);
        CMappedOutput* o = config.getMappedOutput(n);
        EXPECT_TRUE(o->isOutputAuxBus());
        // The origin returns to the output's default bus, n - 1, so 48 for output 49 and 95 for
        // output 96, while the name from the file is kept.
        EXPECT_EQ(o->getOriginNumber(), n - 1);
        EXPECT_EQ(o->getOutputName(), "Out" + std::to_string(n));
    }
}

}  // namespace

}  // namespace mapped_output_test
