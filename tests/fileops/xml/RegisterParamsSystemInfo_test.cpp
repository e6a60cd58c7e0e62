#include "fileops/xml/RegisterParamsSystemInfo.h"

#include <gtest/gtest.h>

#include <string>

#include "ids/KfCellID.h"
#include "fileops/xml/FileHeaderInfoXML.h"
#include "ids/DeviceID.h"

namespace register_params_system_info_test {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

std::string ns(const std::string& system, const std::string& version) {
    return std::string(CFileNamespace::mpNamespacePrefix) + system + ":nv:" + version;
}

TEST(FileNamespace, ParseTable) {
    struct Case {
        std::string text;
        bool parsed;
        int system;
        unsigned short major, minor, patch;
        const char* suffix;
        const char* version;
    };
    const Case cases[] = {
        {ns("VORQUILLA", "V6.0.3"), true, 2, 6, 0, 3, "", "6.0.3"},
        {ns("VANTREL", "V6.0.3"), true, 1, 6, 0, 3, "", "6.0.3"},
        {ns("OTHER", "V6.0.3"), true, 0, 6, 0, 3, "", "6.0.3"},
        {ns("VORQUILLA", "V6.1.2b"), true, 2, 6, 1, 2, "b", "6.1.2b"},
        {ns("VORQUILLA", "V12.34.56rc1"), true, 2, 12, 34, 56, "rc1", "12.34.56rc1"},
        {ns("VORQUILLA", "V6.1."), true, 2, 6, 1, 0, "", "6.1."},
        {ns("VORQUILLA", "Vx.y.z"), true, 2, 0, 0, 0, "z", "x.y.z"},
        // one dot: not parsed, but the major number is taken
        {ns("VORQUILLA", "V6.1"), false, 2, 6, 0, 0, "", "6.1"},
        {ns("VORQUILLA", "V6"), false, 2, 0, 0, 0, "", "6"},
        // no version marker, no prefix, nothing
        {std::string(CFileNamespace::mpNamespacePrefix) + "VORQUILLA:V6.0.3", false, 0, 0, 0, 0, "",
         ""},
        {"urn:elsewhere:VORQUILLA:nv:V6.0.3", false, 0, 0, 0, 0, "", ""},
        {"", false, 0, 0, 0, 0, "", ""},
    };
    for (const Case& c : cases) {
        CFileNamespace n;
        CaptureStdout();
        EXPECT_EQ(n.setNamespace(c.text), c.parsed) << c.text;
        const std::string printed = GetCapturedStdout();
        EXPECT_EQ(printed.find("ERROR: failed File Version Parse:") == 0, !c.parsed) << c.text;
        EXPECT_EQ(n.getNamespaceStr(), c.text);
        EXPECT_EQ(static_cast<int>(n.getSystemType()), c.system) << c.text;
        EXPECT_EQ(n.getMajorVersion(), c.major) << c.text;
        EXPECT_EQ(n.getMinorVersion(), c.minor) << c.text;
        EXPECT_EQ(n.getPatchVersion(), c.patch) << c.text;
        EXPECT_EQ(n.getVersionSuffix(), c.suffix) << c.text;
        EXPECT_EQ(n.getVersionStr(), c.version) << c.text;
    }
}

TEST(FileNamespace, FailedParseReportsTheNumbersAsTheyStand) {
    CFileNamespace n;
    CaptureStdout();
    EXPECT_FALSE(n.setNamespace(ns("VORQUILLA", "V6.1")));
    EXPECT_EQ(GetCapturedStdout(), "ERROR: failed File Version Parse:6.0.0\n");
    // a later good namespace replaces it
    EXPECT_TRUE(n.setNamespace(ns("VANTREL", "V5.2.1")));
    EXPECT_EQ(n.getSystemType(), kFileSystemVantrel);
    EXPECT_EQ(n.getMinorVersion(), 2);
}

TEST(FileNamespace, TheWrittenNamespaceParsesToThisSystemAndVersion) {
    CFileNamespace n;
    EXPECT_TRUE(n.setNamespace(std::string(CFileNamespace::mpNamespacePrefix) +
                               FileHeaderInfoXML::mpSystemName +
                               ":nv:" + FileHeaderInfoXML::FrameVersion()));
    EXPECT_EQ(n.getSystemType(), kFileSystemVorquilla);
    EXPECT_EQ(n.getVersionStr(), "6.0.3");
}

TEST(BuildVersion, ASuffixStaysUntilAnotherReplacesIt) {
    CBuildVersion v;
    EXPECT_TRUE(v.setVersionStr("6.1.2b"));
    EXPECT_TRUE(v.setVersionStr("6.1.3"));
    EXPECT_EQ(v.getPatchVersion(), 3);
    EXPECT_EQ(v.getVersionSuffix(), "b");
    EXPECT_TRUE(v.setVersionStr("6.1.4c"));
    EXPECT_EQ(v.getVersionSuffix(), "c");
}

TEST(RegisterParamsSystemInfo, FreshContext) {
    CRegisterParamsSystemInfo info;
    EXPECT_EQ(info.getRegisterNumber(), CKfCellID());
    EXPECT_FALSE(info.isUseCWB());
    EXPECT_FALSE(info.retaskDID());
    EXPECT_FALSE(info.isTimelineCopy());
    EXPECT_EQ(static_cast<int>(info.getTargetME()), 5);
    EXPECT_EQ(static_cast<int>(info.getTargetKeyer()), 6);
    EXPECT_EQ(info.getSystemType(), kFileSystemUnknown);
    EXPECT_EQ(info.getMajorVersion(), 0);
    std::string text = "x";
    EXPECT_TRUE(info.getFileNamespace(text));
    EXPECT_EQ(text, "");
}

TEST(RegisterParamsSystemInfo, KeyframesCountFromOneInFiles) {
    CRegisterParamsSystemInfo info;
    info.setRegisterNumber(CKfCellID(12, 7));
    EXPECT_EQ(info.getRegisterNumber(), CKfCellID(12, 7));
    EXPECT_FALSE(info.isFirstKeyframe());
    info.setKeyframe(3);
    EXPECT_EQ(info.getRegisterNumber().getKfNumber(), 2);
    EXPECT_EQ(info.getRegisterNumber().getRegister().getRegister(), 12u);
    info.setKeyframe(1);
    EXPECT_TRUE(info.isFirstKeyframe());
    info.setKeyframe(5);
    info.setKeyframe(0);
    EXPECT_EQ(info.getRegisterNumber().getKfNumber(), 0);
    EXPECT_TRUE(info.isFirstKeyframe());
}

TEST(RegisterParamsSystemInfo, TargetMEFromLevel) {
    const int targets[6] = {0, 1, 2, 3, 4, 10};
    for (int i = 0; i < 6; ++i) {
        for (int level : {i, 25 + i}) {
            CRegisterParamsSystemInfo info;
            EXPECT_TRUE(info.setMEID(static_cast<eEMemLevels>(level)));
            EXPECT_EQ(static_cast<int>(info.getTargetME()), targets[i]) << level;
        }
    }
    CRegisterParamsSystemInfo info;
    ASSERT_TRUE(info.setMEID(static_cast<eEMemLevels>(30)));
    for (int level : {6, 24, 31, -1}) {
        CaptureStdout();
        EXPECT_FALSE(info.setMEID(static_cast<eEMemLevels>(level)));
        EXPECT_EQ(GetCapturedStdout(), "Incorrect level specified in timeline copy: eEMemLevels " +
                                           std::to_string(level) + "\n");
        EXPECT_EQ(static_cast<int>(info.getTargetME()), 10);
    }
}

unsigned long keyerDid(eLogicalMEId me, int keyer, int level) {
    return CDeviceID(me, static_cast<KeyerIDType>(keyer), static_cast<eEMemLevel>(level)).getID();
}

TEST(RegisterParamsSystemInfo, RetaskMovesIdentifiersToTheTarget) {
    CRegisterParamsSystemInfo info;
    const unsigned long keyer = keyerDid(kLogicalME1, 2, 1);
    EXPECT_EQ(info.retaskDID(keyer), keyer);  // no retasking yet

    ASSERT_TRUE(info.setMEID(static_cast<eEMemLevels>(2)));  // ME3
    info.setRetaskDIDType(CRegisterParamsSystemInfo::kRetaskME);
    EXPECT_TRUE(info.retaskDID());
    EXPECT_TRUE(info.isTimelineCopy());
    EXPECT_EQ(info.retaskDID(keyer), keyerDid(kLogicalME3, 2, 1));

    const unsigned long bkgd =
        CDeviceID(kLogicalME1, static_cast<BkgdIDType>(1), static_cast<ePathGroupTE>(3)).getID();
    EXPECT_EQ(
        info.retaskDID(bkgd),
        CDeviceID(kLogicalME3, static_cast<BkgdIDType>(1), static_cast<ePathGroupTE>(3)).getID());

    // an M/E identifier keeps its level and loses its partition
    const unsigned long me =
        CDeviceID(kLogicalME1, static_cast<eEMemLevel>(2), static_cast<eFieldPresent>(1),
                  static_cast<eMEPartitionType>(1))
            .getID();
    EXPECT_EQ(info.retaskDID(me),
              CDeviceID(kLogicalME3, static_cast<eEMemLevel>(2), static_cast<eFieldPresent>(0),
                        static_cast<eMEPartitionType>(0))
                  .getID());

    // not M/E-specific: unchanged, silently
    CaptureStdout();
    const unsigned long zero = 0;
    const unsigned long kind255 = 0xFF123456ul;
    EXPECT_EQ(info.retaskDID(zero), zero);
    EXPECT_EQ(info.retaskDID(kind255), kind255);
    EXPECT_EQ(GetCapturedStdout(), "");

    // retasking the keyer too: to the target keyer, initially 6
    info.setRetaskDIDType(CRegisterParamsSystemInfo::kRetaskMEKeyer);
    EXPECT_EQ(info.retaskDID(keyer), keyerDid(kLogicalME3, 6, 1));
    const unsigned long transform =
        CDeviceID(kLogicalME1, static_cast<TEChannelIDType>(2), static_cast<eEMemLevel>(1)).getID();
    EXPECT_EQ(info.retaskDID(transform), transform);  // keyer 6 is out of its bounds
    info.setTargetKeyer(static_cast<KeyerIDType>(4));
    EXPECT_EQ(info.retaskDID(transform),
              CDeviceID(kLogicalME3, static_cast<TEChannelIDType>(4), static_cast<eEMemLevel>(1))
                  .getID());
    EXPECT_EQ(info.retaskDID(keyer), keyerDid(kLogicalME3, 4, 1));
}

TEST(RegisterParamsSystemInfo, UnknownKindsAreReportedAndKept) {
    const unsigned long system = 0x01000203ul;  // kDIDSystem
    for (auto type :
         {CRegisterParamsSystemInfo::kRetaskME, CRegisterParamsSystemInfo::kRetaskMEKeyer}) {
        CRegisterParamsSystemInfo info;
        info.setRetaskDIDType(type);
        CaptureStdout();
        EXPECT_EQ(info.retaskDID(system), system);
        EXPECT_EQ(GetCapturedStdout(),
                  "Encode type = 1 not found in CRegisterParamsSystemInfo::retaskDID.\n");
    }
    CRegisterParamsSystemInfo info;
    info.setRetaskDIDType(CRegisterParamsSystemInfo::kRetaskME);
    CaptureStdout();
    info.retaskDID(static_cast<unsigned long>(kDIDTransEngChannel) << 24);
    char expected[80];
    snprintf(expected, sizeof expected,
             "Encode type = %x not found in CRegisterParamsSystemInfo::retaskDID.\n",
             static_cast<unsigned>(kDIDTransEngChannel));
    EXPECT_EQ(GetCapturedStdout(), expected);
}

TEST(RegisterParamsSystemInfo, DocumentForwardsTheNamespace) {
    CXmlDoc doc;
    EXPECT_EQ(doc.getSystemType(), kFileSystemUnknown);
    std::ostringstream messages;
    ASSERT_TRUE(doc.parseDocument("<Emem xmlns=\"" + ns("VANTREL", "V5.1.0") + "\"/>", messages));
    XMLNode root(doc);
    ASSERT_TRUE(doc.getRootNode(root));
    root.extractFileNamespace();
    EXPECT_EQ(root.getSystemType(), kFileSystemVantrel);
    EXPECT_EQ(root.getMajorVersion(), 5);
    EXPECT_EQ(doc.getMinorVersion(), 1);
    EXPECT_EQ(doc.getFileVersionStr(), "5.1.0");
    std::string text;
    EXPECT_TRUE(root.getFileNamespace(text));
    EXPECT_EQ(text, ns("VANTREL", "V5.1.0"));
    EXPECT_EQ(&doc.getRegisterParamInfo(), &root.getDoc().getRegisterParamInfo());

    // the context outlives a close; the namespace is replaced by the next file
    doc.getRegisterParamInfo().setUseCWB(true);
    doc.closeDocument();
    EXPECT_TRUE(doc.getRegisterParamInfo().isUseCWB());
    EXPECT_EQ(doc.getSystemType(), kFileSystemVantrel);
    ASSERT_TRUE(doc.parseDocument("<Emem/>", messages));
    ASSERT_TRUE(doc.getRootNode(root));
    CaptureStdout();
    root.extractFileNamespace();  // no namespace at all
    EXPECT_EQ(GetCapturedStdout().rfind("ERROR: failed File Version Parse:", 0), 0u);
    // not the previous file's system: this one names none
    EXPECT_EQ(doc.getSystemType(), kFileSystemUnknown);
    EXPECT_EQ(doc.getMajorVersion(), 0);
    text = "x";
    doc.getFileNamespace(text);
    EXPECT_EQ(text, "");
}

}  // namespace

}  // namespace register_params_system_info_test
