#include "emem/EMemDiskOps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "KfLevelRigDoc.h"
#include "ParamListFeature.h"
#include "api/cpi/VectorF.h"
#include "core/FeatureBase.h"
#include "emem/EMemSublevel.h"
#include "emem/RegParamInterp.h"
#include "fileops/xml/FileOpsSystemInfo.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "fileops/xml/XmlNode.h"

namespace e_mem_disk_ops_test {

namespace {

CVectorQuat aboutZ(double degrees) {
    const double half = degrees * 3.14159265358979323846 / 360.0;
    return CVectorQuat(0.0f, 0.0f, static_cast<float>(std::sin(half)),
                       static_cast<float>(std::cos(half)));
}

bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
bool sameBits(const CVectorQuat& a, const CVectorQuat& b) {
    for (short i = 0; i < 4; ++i)
        if (!sameBits(a[i], b[i]))
            return false;
    return true;
}

// A feature with a path group and three interpolated kinds; its section
// holds its parameters, then its group's section.
class Feature : public CParamListFeature<CEMemRegDiskOpsIF> {
public:
    explicit Feature(unsigned long did = 0x1b00)
        : CParamListFeature(CDeviceID(did), "Keyer"),
          mGroup(CDeviceID(did), SuiteIDType(0), nullptr, 0, -32768, 32767) {
        mX.getTag() = "PosX";
        mGain.getTag() = "Gain";
        mRot.getTag() = "Rotation";
        mParams.add(mGroup);
        mParams.add(mX);
        mParams.add(mGain);
        mParams.add(mRot);
    }
    void doEMemSave(XMLNode& node) override {
        ++mSaves;
        node << mX << mGain << mRot;
        node << static_cast<CEMemRegDiskOpsIF&>(mGroup);
    }
    void doEMemLoad(XMLNode& node) override {
        ++mLoads;
        node >> mX >> mGain >> mRot;
        node >> static_cast<CEMemRegDiskOpsIF&>(mGroup);
    }

    CKfPathGroup mGroup;
    CRegParamInterpScreenUnit mX{mGroup, 4101, 0.0f, -16.0f, 16.0f, 0.25f};
    CDualRegParamInterpFloat mGain{mGroup, 4102, 1.0f, 2.0f, 0.0f, 10.0f, -5.0f, 5.0f};
    CRegParamInterpQuat mRot{mGroup, 4103, kCPLWritable, defaultV4, minV4, maxV4};
    int mSaves = 0;
    int mLoads = 0;
};

class Sublevel : public CEMemFeatureSubLevelOps {
public:
    Sublevel(CFeatureBase& owner, Feature& feature, eEMemFileContext context)
        : CEMemFeatureSubLevelOps(&owner, owner.getDevice()),
          mFeature(feature),
          mContext(context) {}
    void doEMemSave(XMLNode& node) override { node << mFeature; }
    void doEMemLoad(XMLNode& node) override { node >> mFeature; }
    bool isInEMemFileContext(eEMemFileContext c) override { return c == mContext; }

private:
    Feature& mFeature;
    eEMemFileContext mContext;
};

class Level : public CEMemFeatureLevelOps {
public:
    Level(CFeatureBase* owner, CDeviceID did, eEMemFileContext context)
        : CEMemFeatureLevelOps(owner, did), mContext(context) {}
    void doEMemSave(XMLNode&) override { ++mSaves; }
    void doEMemLoad(XMLNode& node) override {
        ++mLoads;
        mLoadedEmpty = node.isEmpty();
    }
    bool isInEMemFileContext(eEMemFileContext c) override { return c == mContext; }

    int mSaves = 0;
    int mLoads = 0;
    bool mLoadedEmpty = false;

private:
    eEMemFileContext mContext;
};

// A document addressing one register keyframe.
typedef CRigDoc Doc;

class RegisterFile : public ::testing::Test {
protected:
    RegisterFile() : mSublevel(mFeature.mParams) {}
    void SetUp() override {
        gFileOpsSystemInfo.setFileClassification(CFileOpsSystemInfo::kNVFile);
        mSublevel.registerParams();
        for (uint8_t k = 0; k < 2; ++k)
            ASSERT_EQ(mSublevel.addPage(CKfCellID(5, k)), 0);
    }
    CFeatureBase mOwner{CDeviceID(0x1b00)};
    Feature mFeature;
    CEMemSublevel mSublevel;
};

}  // namespace

// The register file as a panel would find it on disk: the sublevel's
// section, the feature's inside it, the parameters' elements and the path
// group's section with its curve path's inside. Floats carry every digit
// that tells them apart; values at their factory defaults are left out.
TEST_F(RegisterFile, GoldenSectionsWrittenByteForByteAndReadBack) {
    const CKfCellID cell(5, 1);
    mFeature.mX[cell] = 0.1f;
    mFeature.mGain[cell] = 1.0f / 3.0f;
    mFeature.mRot[cell] = CVectorQuat(0.0f, 0.0f, 0.6f, 0.8f);
    mFeature.mGroup.mPathType[cell] = kKfPathLinear;
    mFeature.mGroup.mCurvePath.mTension[cell] = -2.5e-7f;

    Sublevel sublevel(mOwner, mFeature, kEMemRegisterFileContext);
    Doc out(cell);
    out.root << sublevel;
    const std::string golden =
        "<Regs>"
        "<EmemSublevel ID=\"1b00\" nType=\"ESL\">"
        "<Keyer ID=\"1b00\" nType=\"obj\">"
        "<RegIntrp name=\"PosX\" datatype=\"ScreenUnit\">0.100000001</RegIntrp>"
        "<DRegIntrp name=\"Gain\" datatype=\"Float\">0.333333343</DRegIntrp>"
        "<RegIntrpQ name=\"Rotation\" datatype=\"Undefined\">0\t0\t0.600000024\t0.800000012"
        "</RegIntrpQ>"
        "<KF_PathGrp ID=\"1b00\" nType=\"obj\">"
        "<RegParam name=\"PathType\" datatype=\"State\">1</RegParam>"
        "<CurvePath ID=\"1b00\" nType=\"obj\">"
        "<RegParam name=\"PathTension\" datatype=\"Float\">-2.49999999e-07</RegParam>"
        "</CurvePath>"
        "</KF_PathGrp>"
        "</Keyer>"
        "</EmemSublevel>"
        "</Regs>";
    EXPECT_EQ(out.doc.toString(), golden);

    // Read back into another feature: every value bit for bit.
    Feature back;
    CEMemSublevel backLevel(back.mParams);
    backLevel.registerParams();
    ASSERT_EQ(backLevel.addPage(CKfCellID(5, 0)), 0);
    ASSERT_EQ(backLevel.addPage(cell), 0);
    back.mX[cell] = 7.0f;
    Doc in(cell, golden);
    SectionHeaderXML section(in.root, "EmemSublevel", "1b00");
    in.root >> section;
    ASSERT_FALSE(section.mNode.isEmpty());
    Sublevel backSub(mOwner, back, kEMemRegisterFileContext);
    section.mNode >> backSub;
    EXPECT_TRUE(sameBits(back.mX[cell], 0.1f));
    EXPECT_TRUE(sameBits(back.mGain[cell], 1.0f / 3.0f));
    EXPECT_TRUE(sameBits(back.mRot[cell], CVectorQuat(0.0f, 0.0f, 0.6f, 0.8f)));
    EXPECT_EQ(back.mGroup.mPathType[cell], kKfPathLinear);
    EXPECT_TRUE(sameBits(back.mGroup.mCurvePath.mTension[cell], -2.5e-7f));
    EXPECT_EQ(back.mGroup.mCurvePath.mBias[cell], 0.0f);
}

// A table of awkward floats comes back bit for bit through the element text.
TEST_F(RegisterFile, FloatsComeBackBitForBit) {
    const CKfCellID cell(5, 0);
    const float values[] = {0.1f,   1.0f / 3.0f, 16.0f / 6000.0f + 1.0f, -1.17549435e-38f, 3.4e+38f,
                            1e-45f, 15.999999f};
    for (float v : values) {
        mFeature.mX.setMin(std::numeric_limits<float>::lowest());
        mFeature.mX.setMax(std::numeric_limits<float>::max());
        mFeature.mX[cell] = v;
        Doc out(cell);
        out.root << mFeature.mX;
        const std::string text = out.doc.toString();
        mFeature.mX[cell] = 5.0f;
        Doc in(cell, text);
        in.root >> mFeature.mX;
        EXPECT_TRUE(sameBits(mFeature.mX[cell], v)) << text;
    }
}

// A parameter that follows a path now was stepped when older files were
// written: their "RegParam" element still loads into it, and the element
// of its own kind wins when a file has both.
TEST_F(RegisterFile, AnInterpolatedParameterReadsTheSteppedElementOfOlderFiles) {
    const CKfCellID cell(5, 1);
    Doc old(cell, "<Regs><RegParam name=\"PosX\" datatype=\"ScreenUnit\">0.25</RegParam></Regs>");
    old.root >> mFeature.mX;
    EXPECT_FLOAT_EQ(mFeature.mX[cell], 0.25f);
    Doc both(cell,
             "<Regs><RegParam name=\"PosX\" datatype=\"ScreenUnit\">0.25</RegParam>"
             "<RegIntrp name=\"PosX\" datatype=\"ScreenUnit\">0.5</RegIntrp></Regs>");
    both.root >> mFeature.mX;
    EXPECT_FLOAT_EQ(mFeature.mX[cell], 0.5f);
    Doc none(cell, "<Regs/>");
    none.root >> mFeature.mX;
    EXPECT_FLOAT_EQ(mFeature.mX[cell], 0.0f);
}

// A rotation element read into a cell is normalised, and one that is
// missing defaults the addressed cell, not the live rotation.
TEST_F(RegisterFile, RotationsLoadNormalisedAndAMissingOneKeepsTheLiveRotation) {
    const CKfCellID cell(5, 1);
    mFeature.mRot = aboutZ(30.0);
    const CVectorQuat live = mFeature.mRot.getVal();
    mFeature.mRot[cell] = aboutZ(60.0);
    Doc missing(cell, "<Regs/>");
    missing.root >> mFeature.mRot;
    EXPECT_EQ(mFeature.mRot.getVal(), live);
    EXPECT_EQ(mFeature.mRot[cell], CVectorQuat());

    Doc stretched(cell,
                  "<Regs><RegIntrpQ name=\"Rotation\" datatype=\"Undefined\">0 0 2 0"
                  "</RegIntrpQ></Regs>");
    stretched.root >> mFeature.mRot;
    EXPECT_EQ(mFeature.mRot[cell], CVectorQuat(0.0f, 0.0f, 1.0f, 0.0f));
    EXPECT_EQ(mFeature.mRot.getVal(), live);

    // The working value (copy/swap) is set through its constrained setter.
    Doc cwb(cell,
            "<Regs><RegIntrpQ name=\"Rotation\" datatype=\"Undefined\">0 3 0 4"
            "</RegIntrpQ></Regs>");
    cwb.doc.getRegisterParamInfo().setUseCWB(true);
    cwb.root >> mFeature.mRot;
    EXPECT_FLOAT_EQ(mFeature.mRot.getVal()[1], 0.6f);
    EXPECT_FLOAT_EQ(mFeature.mRot.getVal()[3], 0.8f);

    // Always written, even at its factory value.
    mFeature.mRot[cell] = CVectorQuat();
    Doc out(cell);
    out.root << mFeature.mRot;
    EXPECT_NE(out.doc.toString().find("<RegIntrpQ name=\"Rotation\" datatype=\"Undefined\">"
                                      "0\t0\t0\t1</RegIntrpQ>"),
              std::string::npos)
        << out.doc.toString();
}

// The user-default register of a two-set parameter carries both user
// defaults; reading them holds each to its own range.
TEST_F(RegisterFile, DualUserDefaultsTravelTogetherAndAreRangeChecked) {
    const CKfCellID defaults = CKfCellID::mUserDefaultReg;
    Doc empty(defaults);
    empty.root << mFeature.mGain;
    EXPECT_EQ(empty.doc.toString(), "<Regs/>");  // both at their factory defaults

    mFeature.mGain.setUserDefault1(2.5f);
    Doc out(defaults);
    out.root << mFeature.mGain;
    EXPECT_EQ(out.doc.toString(),
              "<Regs><DRegIntrp name=\"Gain\" datatype=\"Float\">2.5\t2</DRegIntrp></Regs>");

    const struct {
        const char* text;
        float first;
        float second;
        const char* console;
    } cases[] = {
        {"4 -3", 4.0f, -3.0f, ""},
        {"11 -3", 1.0f, -3.0f, "PID 4102 Outranger 11->1\n"},
        {"4 6", 4.0f, 2.0f, "PID 4102 Outranger 6->2\n"},
    };
    for (const auto& c : cases) {
        Doc in(defaults, std::string("<Regs><DRegIntrp name=\"Gain\" datatype=\"Float\">") +
                             c.text + "</DRegIntrp></Regs>");
        testing::internal::CaptureStdout();
        in.root >> mFeature.mGain;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.console) << c.text;
        EXPECT_EQ(mFeature.mGain.getUserDefault1(), c.first) << c.text;
        EXPECT_EQ(mFeature.mGain.getUserDefault2(), c.second) << c.text;
    }
    // A missing element in that register gives both factory defaults back.
    Doc none(defaults, "<Regs/>");
    none.root >> mFeature.mGain;
    EXPECT_EQ(mFeature.mGain.getUserDefault1(), 1.0f);
    EXPECT_EQ(mFeature.mGain.getUserDefault2(), 2.0f);
}

// A register file without the feature's section leaves the feature alone;
// a user file or a timeline copy hands it an empty node, so its parameters
// take their defaults.
TEST_F(RegisterFile, MissingSectionsAndDefaults) {
    const CKfCellID cell(5, 0);
    for (bool userFile : {false, true}) {
        mFeature.mX[cell] = 3.0f;
        gFileOpsSystemInfo.setFileClassification(userFile ? CFileOpsSystemInfo::kUserFile
                                                          : CFileOpsSystemInfo::kNVFile);
        Doc in(cell, "<Regs><Other ID=\"1b00\" nType=\"obj\"/></Regs>");
        const int loads = mFeature.mLoads;
        in.root >> static_cast<CEMemRegDiskOpsIF&>(mFeature);
        EXPECT_EQ(mFeature.mLoads - loads, userFile ? 1 : 0);
        EXPECT_EQ(mFeature.mX[cell], userFile ? 0.0f : 3.0f);
    }
    gFileOpsSystemInfo.setFileClassification(CFileOpsSystemInfo::kNVFile);
}

// A timeline copy to another M/E writes the target's identifier; the target
// finds the section under its own tag.
TEST(EMemSections, RetaskedTagOnSaveOwnTagOnLoad) {
    const unsigned long me1 = 0x02000000ul;  // an M/E identifier of ME1
    const unsigned long me2 = 0x02000001ul;
    Feature source(me1);
    Feature target(me2);
    CEMemSublevel sourceLevel(source.mParams);
    CEMemSublevel targetLevel(target.mParams);
    sourceLevel.registerParams();
    targetLevel.registerParams();
    ASSERT_EQ(sourceLevel.addPage(CKfCellID(5, 0)), 0);
    ASSERT_EQ(targetLevel.addPage(CKfCellID(5, 0)), 0);
    Doc out(CKfCellID(5, 0));
    out.doc.getRegisterParamInfo().setRetaskDIDType(CRegisterParamsSystemInfo::kRetaskME);
    ASSERT_TRUE(out.doc.getRegisterParamInfo().setMEID(eEMemLevels(1)));
    out.root << static_cast<CEMemRegDiskOpsIF&>(source);
    EXPECT_NE(out.doc.toString().find("<Keyer ID=\"2000001\" nType=\"obj\">"), std::string::npos)
        << out.doc.toString();
    Doc in(CKfCellID(5, 0), out.doc.toString());
    in.root >> static_cast<CEMemRegDiskOpsIF&>(target);
    EXPECT_EQ(target.mLoads, 1);
}

TEST(EMemSections, LevelsAndSublevelsByContext) {
    CFeatureBase owner(CDeviceID(0x1b00));
    Level level(&owner, CDeviceID(0x1b00), kEMemRegisterFileContext);
    Level edpm(&owner, CDeviceID(0x1c00), kEMemEDPMFileContext);
    CEMemEdpmLevelWrapper wrappedLevel(&level);
    CEMemEdpmLevelWrapper wrappedEdpm(&edpm);
    Doc out(CKfCellID(5, 0));
    out.root << level << edpm << wrappedLevel << wrappedEdpm;
    EXPECT_EQ(out.doc.toString(),
              "<Regs><EmemLevel ID=\"1b00\" nType=\"EL\"/><EmemLevel ID=\"1c00\" nType=\"EL\"/>"
              "</Regs>");
    EXPECT_EQ(level.mSaves, 1);
    EXPECT_EQ(edpm.mSaves, 1);

    // A level section that is missing still loads, from an empty node.
    Doc in(CKfCellID(5, 0), "<Regs/>");
    in.root >> level;
    EXPECT_EQ(level.mLoads, 1);
    EXPECT_TRUE(level.mLoadedEmpty);

    // An owner without a valid identifier is skipped with its line.
    CFeatureBase nobody{CDeviceID()};
    Level orphan(&nobody, CDeviceID(0x1d00), kEMemRegisterFileContext);
    testing::internal::CaptureStdout();
    out.root << orphan;
    in.root >> orphan;
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "saving CEMemFeatureLevelOps. Logical Device ID for '1d00' does not exist.\n"
              "loading CEMemFeatureLevelOps. Logical Device ID for '1d00' does not exist.\n");
    EXPECT_EQ(orphan.mSaves + orphan.mLoads, 0);

    // A document without a root: the section writer and the level say so.
    CXmlDoc bare;
    XMLNode nowhere(bare);
    testing::internal::CaptureStdout();
    nowhere << level;
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "error writing section - EmemLevel, tag - 1b00\n"
              "Problem writing 'EmemLevel: DID 1b00\n");
}

TEST(EMemSections, NamesOfRegistersAndContexts) {
    bool found = false;
    EXPECT_STREQ(CEMemRegOpsIF::getEMemRegStr(1001, found), "kUserDefaultReg");
    EXPECT_TRUE(found);
    EXPECT_STREQ(CEMemRegOpsIF::getEMemRegStr(1004, found), "kLastEntry");
    EXPECT_TRUE(found);
    EXPECT_STREQ(CEMemRegOpsIF::getEMemRegStr(999, found), "");
    EXPECT_FALSE(found);
    EXPECT_STREQ(getEMemFileContextStr(kEMemCopySwapFileContext), "Copy/Swap");
    EXPECT_STREQ(getEMemFileContextStr(eEMemFileContext(3)), "NotFound");
    CFeatureBase owner(CDeviceID(0x1b00));
    Level level(&owner, CDeviceID(0x1b00), kEMemRegisterFileContext);
    level.setTagAsNumeric(2);
    EXPECT_EQ(level.getLogicalIDTag(), "2");
    EXPECT_EQ(CEMemRegOpsIF::kRegisterStorageSize, 1004u);
}

}  // namespace e_mem_disk_ops_test
