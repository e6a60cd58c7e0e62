#include "netsvc/PrintRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "api/cpi/AppObj.h"
#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamTypes.h"
#include "ids/DeviceID.h"
#include "ids/PIDType.h"
#include "ids/SuiteID.h"
#include "platform/Path.h"

namespace print_registry_test {

namespace fs = std::filesystem;

class Owner : public CAppObj {
public:
    explicit Owner(const char* name) { mClassName = name; }
    bool isEventEnjoyable(EIDType eid) override { return eid == 2; }
};

std::string read(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class PrintRegistryTest : public testing::Test {
protected:
    void SetUp() override {
        std::string host;
        ASSERT_TRUE(plat::mapPath("C:\\work\\pelagor_swsrc", &host));
        mRoot = host;
        std::error_code ec;
        fs::remove_all(mRoot, ec);
        fs::create_directories(mRoot / "Util" / "PIDExpress" / "XmlDocs");
        fs::create_directories(mRoot / "frame" / "mainframe" / "vorquilla");
        PrintRegistry::getPrintRegistry()->mWorkingDirectory =
            "C:\\work\\pelagor_swsrc\\frame\\mainframe";
    }
    // The registry outlives the maps of a test.
    void TearDown() override {
        ObjMap::theRegistryPidMap.clear();
        ObjMap::theRegistryEidMap.clear();
    }
    void writeDoc(const char* name, const std::string& text) {
        std::ofstream(mRoot / "Util" / "PIDExpress" / "XmlDocs" / name) << text;
    }
    std::string errors() { return read(mRoot / "Util" / "PIDExpress" / "PrintRegistryErrors.txt"); }
    fs::path output() { return mRoot / "frame" / "mainframe" / "vorquilla" / "Registry.xml"; }

    fs::path mRoot;
};

TEST_F(PrintRegistryTest, ExportsClassesParametersDeviceIdsAndEvents) {
    const CDeviceID first(static_cast<eSystemConfig>(0), kSuite1);
    const CDeviceID second(static_cast<eSystemConfig>(0), kSuite2);
    ASSERT_EQ(first.enumName(), second.enumName());
    writeDoc("CanonicalStructure.xml",
             "<Root><Kinds><Level name=\"" + first.enumName() + "\"/></Kinds></Root>");
    writeDoc("PID.xml",
             "<PIDs><kPIDStartPort><macroSupport>Yes</macroSupport><classname>CParamUInt16"
             "</classname><SubType></SubType><displayName>Start port</displayName>"
             "<Description>First port</Description></kPIDStartPort>"
             "<kPIDEndPort><macroSupport>Yes</macroSupport><classname>CParamFloat</classname>"
             "<SubType>eBoolOnOff</SubType><displayName>End</displayName></kPIDEndPort>"
             "<kPIDFrameName><macroSupport>No</macroSupport></kPIDFrameName></PIDs>");
    writeDoc("VorquillaEnums.xml", "<Enums><Enum name=\"eBoolOnOff\"><Off/></Enum></Enums>");
    writeDoc("EID.xml",
             "<Events><Event number=\"2\" bytesInBuffer=\"0\"/>"
             "<Event number=\"7\" bytesInBuffer=\"0\"/></Events>");

    Owner owner("CFrFeatureMixEffect");
    CParamUInt16 portA(kPIDStartPort, 0, 0, 0, "");
    CParamUInt16 portB(kPIDStartPort, 0, 0, 0, "");
    CParamFloat end(kPIDEndPort, 0.5f, 0.0f, 1000000.0f, 0.1f, "");
    CParamString name(kPIDFrameName, "x", "");
    ObjMap map;
    map.setPrintRegistry(true);
    map.registerParamRef(first, &portA, &owner);
    map.registerParamRef(second, &portB, &owner);
    map.registerParamRef(first, &end, &owner);
    map.registerParamRef(first, &name, &owner);
    map.regEventObjRef(first.getID(), &owner);

    PrintRegistry::getPrintRegistry()->writeOutRegistryXmlFile();
    const std::string xml = read(output());
    ASSERT_FALSE(xml.empty()) << errors();
    EXPECT_NE(xml.find("title=\"Auto-generated CPL documentation.\""), std::string::npos);
    EXPECT_NE(xml.find("version=\"V6.0.3\""), std::string::npos);
    EXPECT_NE(xml.find("<Group displayName=\"Mix Effect\" name=\"CFrFeatureMixEffect\">"),
              std::string::npos)
        << xml;
    auto count = [&xml](const std::string& what) {
        size_t n = 0;
        for (size_t at = xml.find(what); at != std::string::npos; at = xml.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("name=\"kPIDStartPort\""), 1u);
    EXPECT_EQ(count("<DeviceID "), 2u);
    EXPECT_EQ(count("kPIDFrameName"), 0u);
    EXPECT_NE(xml.find("datatypeName=\"UInt16\""), std::string::npos);
    EXPECT_NE(xml.find("<Description>First port</Description>"), std::string::npos);
    // 1e+06 has no place in a max attribute; the enumeration comes along.
    EXPECT_NE(xml.find("name=\"kPIDEndPort\" number=\"4499\" datatype=\"5\" datatypeName=\"Float\" "
                       "wrap=\"false\" default=\"0.5\" min=\"0\">"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<Enum name=\"eBoolOnOff\">"), std::string::npos);
    EXPECT_EQ(count("<Event number=\"2\""), 1u);
    EXPECT_EQ(count("<Event number=\"7\""), 0u);
    const std::string log = errors();
    EXPECT_NE(log.find("Warning: PID 4498-kPIDStartPort, DID 0x"), std::string::npos) << log;
    EXPECT_NE(log.find(", min == max: 0\n"), std::string::npos) << log;
    EXPECT_NE(log.find("wrote out 4 Parameters."), std::string::npos) << log;
}

TEST_F(PrintRegistryTest, AMissingDocumentStopsBeforeAnyOutput) {
    writeDoc("CanonicalStructure.xml", "<Root/>");
    PrintRegistry::getPrintRegistry()->writeOutRegistryXmlFile();
    EXPECT_FALSE(fs::exists(output()));
    EXPECT_NE(errors().find(
                  "File not found: C:\\work\\pelagor_swsrc\\Util\\PIDExpress\\XmlDocs\\PID.xml"),
              std::string::npos)
        << errors();
}

TEST(PrintRegistryNames, ReadableClassNamesAndRoot) {
    EXPECT_EQ(PrintRegistry::fixClassName("CFrFeatureMixEffect"), "Mix Effect");
    EXPECT_EQ(PrintRegistry::putSpacesInName("ABCdef"), "AB Cdef");
    EXPECT_EQ(PrintRegistry::fixClassName("CPBus2DeviceManager"), "PBus Device Manager");
    EXPECT_EQ(PrintRegistry::fixClassName("CGpiOutputManager"), "GPI Output Manager");
    EXPECT_EQ(PrintRegistry::fixClassName("CEMemKfSrc"), "E-MEM Keyframe Source");
    EXPECT_STREQ(PrintRegistry::nameOfType(20), "ByteArray");
    EXPECT_STREQ(PrintRegistry::nameOfType(21), "NotFound-Expand-typeName-in-PrintRegistry");
    EXPECT_TRUE(PrintRegistry::isRealSubtype(3, "UInt32_Timecode"));
    EXPECT_FALSE(PrintRegistry::hasEnumeration(5, "DualParam"));
    EXPECT_TRUE(PrintRegistry::hasEnumeration(5, "eBoolOnOff"));
}

}  // namespace print_registry_test
