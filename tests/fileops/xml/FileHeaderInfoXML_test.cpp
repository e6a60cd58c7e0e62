#include "fileops/xml/FileHeaderInfoXML.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "fileops/xml/FileOpsSaveLoadXmlIF.h"
#include "fileops/xml/FileOpsSystemInfo.h"
#include "fileops/xml/FileTypes.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "runtime/ReportTestDisk.h"

namespace file_header_info_xml_test {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

const char* const kGolden = VFRAME_TEST_DATA_DIR "/fileops/SystemConfig_golden.xml";
const char* const kPath = "C:\\V_FRAME\\boot1\\SysConfg.xml";

// What the golden file holds, written through the records; an empty section
// that the write drops goes along.
void writeSystemConfig(XMLNode& root) {
    CXmlDoc& doc = root.getDoc();
    SectionHeaderXML cfg(root, "SysConfig", "0");
    root << cfg;
    ParamXML name(cfg.mNode, "FrameName", "String", "Studio B\xe9ta & <1>");
    ParamXML gain(cfg.mNode, "Say \"hi\"", "Float", "1.5");
    cfg.mNode << name << gain;
    ListObjectXML sources(cfg.mNode, "Sources", static_cast<unsigned short>(2));
    cfg.mNode << sources;
    const char* aliases[] = {"Cam\xe9ra 1", "VTR"};
    for (unsigned long i = 0; i < 2; ++i) {
        ListItemXML item(sources.mNode, i);
        sources.mNode << item;
        SimpleStringXML alias(item.mNode, aliases[i], "Alias");
        item.mNode << alias;
    }
    ListObjectXML named(cfg.mNode, "Sources", "B");
    cfg.mNode << named;
    SimpleListItemStringXML still(named.mNode, "Name", 7, "Still \xff");
    named.mNode << still;
    EXPECT_TRUE(still.mDone);
    SectionHeaderXML empty(cfg.mNode, "Unused", "9");
    cfg.mNode << empty;
    SectionHeaderXML inputs(cfg.mNode, "Inputs", "1");
    cfg.mNode << inputs;
    ParamXML count(inputs.mNode, "Count", "UInt16", "24");
    inputs.mNode << count;
    EXPECT_TRUE(doc.addCommentNode(root, " saved by the test "));
}

TEST(FileHeaderInfoXML, WritesTheGoldenFileByteForByte) {
    ReportTestDisk disk;
    CXmlDoc doc;
    FileHeaderInfoXML header(kFileTypeSystemConfig, doc, true);
    ASSERT_FALSE(header.getRootNode().isEmpty());
    EXPECT_EQ(header.getRootName(), "SystemConfig");
    writeSystemConfig(header.getRootNode());
    ASSERT_TRUE(header.writeFile(kPath));
    EXPECT_FALSE(doc.hasRoot());
    EXPECT_EQ(ReportTestDisk::read(disk.boot() / "SysConfg.xml"), ReportTestDisk::read(kGolden));
}

TEST(FileHeaderInfoXML, MatchesOnlyAFileWithTheBytesItWouldWrite) {
    ReportTestDisk disk;
    const std::filesystem::path file = disk.boot() / "SysConfg.xml";
    CXmlDoc doc;
    FileHeaderInfoXML header(kFileTypeSystemConfig, doc, true);
    writeSystemConfig(header.getRootNode());
    EXPECT_FALSE(header.matchesFile(kPath));  // no file there
    std::filesystem::copy_file(kGolden, file);
    EXPECT_TRUE(header.matchesFile(kPath));
    std::string text = ReportTestDisk::read(kGolden);
    text.back() = ' ';
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    EXPECT_FALSE(header.matchesFile(kPath));
    // Comparing leaves the document to be written as ever.
    ASSERT_TRUE(header.writeFile(kPath));
    EXPECT_EQ(ReportTestDisk::read(file), ReportTestDisk::read(kGolden));
}

TEST(FileHeaderInfoXML, ReloadsTheGoldenFileAndWritesItBackUnchanged) {
    ReportTestDisk disk;
    std::filesystem::copy_file(kGolden, disk.boot() / "SysConfg.xml");
    CXmlDoc doc;
    {
        FileHeaderInfoXML header(kPath, doc, false);
        XMLNode& root = header.getRootNode();
        ASSERT_FALSE(root.isEmpty()) << header.getErrorText();
        EXPECT_EQ(header.getFileType(), kFileTypeSystemConfig);
        EXPECT_EQ(header.getRootName(), "SystemConfig");
        EXPECT_EQ(header.getNamespace(), "urn:vframe-settings:VORQUILLA:nv:V6.0.3");
        root.extractFileNamespace();
        EXPECT_EQ(root.getSystemType(), kFileSystemVorquilla);
        EXPECT_EQ(root.getMajorVersion(), 6);
        EXPECT_EQ(root.getPatchVersion(), 3);

        SectionHeaderXML cfg(root, "SysConfig", "0");
        root >> cfg;
        ASSERT_FALSE(cfg.mNode.isEmpty());
        ParamXML name(cfg.mNode, "FrameName", "");
        ParamXML gain(cfg.mNode, "Say \"hi\"", "");
        cfg.mNode >> name >> gain;
        EXPECT_EQ(name.mValue, "Studio B\xe9ta & <1>");
        EXPECT_EQ(gain.mValue, "1.5");

        ListObjectXML sources(cfg.mNode, "Sources");
        cfg.mNode >> sources;
        ASSERT_FALSE(sources.mNode.isEmpty());
        EXPECT_EQ(sources.getCount(), 2);
        const char* aliases[] = {"Cam\xe9ra 1", "VTR"};
        for (unsigned long i = 0; i < sources.getCount(); ++i) {
            ListItemXML item(sources.mNode, i);
            sources.mNode >> item;
            ASSERT_FALSE(item.mNode.isEmpty()) << i;
            SimpleStringXML alias(item.mNode, "", "Alias");
            item.mNode >> alias;
            EXPECT_EQ(alias.mValue, aliases[i]);
        }
        ListObjectXML named(cfg.mNode, "Sources", "B");
        cfg.mNode >> named;
        ASSERT_FALSE(named.mNode.isEmpty());
        EXPECT_EQ(named.getCount(), 0);
        SimpleListItemStringXML still(named.mNode, "Name", 7, "");
        named.mNode >> still;
        EXPECT_EQ(still.mValue, "Still \xff");
        SectionHeaderXML unused(cfg.mNode, "Unused", "9");
        cfg.mNode >> unused;
        EXPECT_TRUE(unused.mNode.isEmpty());  // dropped by the write

        EXPECT_TRUE(header.writeFile(kPath));
    }
    // the same bytes, but for the comment, which reading drops
    std::string expected = ReportTestDisk::read(kGolden);
    const std::string comment = "<!-- saved by the test -->\n";
    ASSERT_NE(expected.find(comment), std::string::npos);
    expected.erase(expected.find(comment), comment.size());
    EXPECT_EQ(ReportTestDisk::read(disk.boot() / "SysConfg.xml"), expected);
}

TEST(FileHeaderInfoXML, ListsAndSectionsAreFoundByTheirIdentity) {
    CXmlDoc doc;
    std::ostringstream messages;
    ASSERT_TRUE(doc.createDocument("T", messages));
    XMLNode root(doc);
    ASSERT_TRUE(doc.getRootNode(root));
    ListObjectXML plain(root, "L");
    ListObjectXML first(root, "M", "1", 3);
    ListObjectXML second(root, "M", "2", 4);
    root << plain << first << second;
    SectionHeaderXML sec(root, "S", "5", "custom");
    root << sec;
    EXPECT_EQ(doc.toString(),
              "<T><List Name=\"L\"/><List Name=\"M\" Count=\"3\" ID=\"1\"/>"
              "<List Name=\"M\" Count=\"4\" ID=\"2\"/><S ID=\"5\" nType=\"custom\"/></T>");

    ListObjectXML readPlain(root, "L", static_cast<unsigned short>(9));
    root >> readPlain;
    EXPECT_FALSE(readPlain.mNode.isEmpty());
    EXPECT_EQ(readPlain.getCount(), 0);
    ListObjectXML byId(root, "M", "2");
    root >> byId;
    EXPECT_EQ(byId.getCount(), 4);
    EXPECT_EQ(byId.mCountStr, "4");
    ListObjectXML byName(root, "M");
    root >> byName;
    EXPECT_EQ(byName.getCount(), 3);  // always the first
    ListObjectXML noSuchId(root, "L", "1", 7);
    root >> noSuchId;
    EXPECT_TRUE(noSuchId.mNode.isEmpty());
    EXPECT_EQ(noSuchId.getCount(), 7);  // unchanged

    SectionHeaderXML found(root, "S", "5");  // the node type plays no part
    root >> found;
    EXPECT_FALSE(found.mNode.isEmpty());
    SectionHeaderXML otherId(root, "S", "6");
    root >> otherId;
    EXPECT_TRUE(otherId.mNode.isEmpty());

    CXmlDoc counts;
    ASSERT_TRUE(counts.parseDocument(
        "<T><List Name=\"a\" Count=\"\"/><List Name=\"b\" Count=\"0\"/><List Name=\"c\" "
        "Count=\"65535\"/></T>",
        messages));
    XMLNode r(counts);
    ASSERT_TRUE(counts.getRootNode(r));
    for (auto [name, expected] : {std::pair{"a", 0}, {"b", 0}, {"c", 65535}}) {
        ListObjectXML l(r, name, static_cast<unsigned short>(5));
        r >> l;
        EXPECT_EQ(l.getCount(), expected) << name;
    }

    ListItemXML item(root, 1);
    item.setIndex(12);
    EXPECT_EQ(item.mIndexStr, "12");
}

TEST(FileHeaderInfoXML, RefusedWritesPrintTheirLinesAndTheSaveGoesOn) {
    CXmlDoc doc;
    XMLNode empty(doc);
    SectionHeaderXML sec(empty, "S", "1");
    ListObjectXML list(empty, "L", "X");
    ListItemXML item(empty, 4);
    ParamXML param(empty, "P", "Int16", "1");
    SimpleStringXML simple(empty, "v", "Tag");
    SimpleListItemStringXML listString(empty, "Name", 3, "v");
    SimpleXML<int> value(empty, 3, "V");
    CaptureStdout();
    empty << sec << list << item << param << simple << listString << value;
    EXPECT_EQ(GetCapturedStdout(),
              "error writing section - S, tag - 1\n"
              "error writing List - L, ID - X\n"
              "error writing listNode - 4\n"
              "error writing paramNode - P\n"
              "error writing SimpleStringXML - Tag\n"
              "error writing SimpleParamStringXML - Name Index: 3\n"
              "error writing SimpleParamXML - V\n");
    EXPECT_FALSE(simple.mDone);
    EXPECT_FALSE(listString.mDone);

    // readers on an empty node find nothing; the string readers give empty text
    empty >> sec >> list >> item >> param >> simple >> listString;
    EXPECT_TRUE(sec.mNode.isEmpty());
    EXPECT_EQ(simple.mValue, "");
    EXPECT_TRUE(simple.mDone);
    EXPECT_EQ(listString.mValue, "");
    EXPECT_TRUE(listString.mDone);
}

class Feature : public CFileOpsSaveLoadXmlIF {
public:
    Feature() : CFileOpsSaveLoadXmlIF("Keyer", "0x8000102") {}
    void doSave(XMLNode& node) override {
        ParamXML p(node, "Gain", "Float", mGain);
        node << p;
    }
    void doLoad(XMLNode& node) override {
        ++mLoads;
        mLoadedEmpty = node.isEmpty();
        ParamXML p(node, "Gain", "");
        node >> p;
        mGain = p.mNode.isEmpty() ? "default" : p.mValue;
    }
    std::string mGain = "2.5";
    int mLoads = 0;
    bool mLoadedEmpty = false;
};

TEST(FileHeaderInfoXML, FeaturesSaveIntoTheirSectionAndLoadByFileKind) {
    CXmlDoc doc;
    std::ostringstream messages;
    ASSERT_TRUE(doc.createDocument("T", messages));
    XMLNode root(doc);
    ASSERT_TRUE(doc.getRootNode(root));
    Feature saved;
    root << saved;
    EXPECT_EQ(doc.toString(),
              "<T><Keyer ID=\"0x8000102\" nType=\"obj\">"
              "<param name=\"Gain\" datatype=\"Float\">2.5</param></Keyer></T>");

    for (int kind : {CFileOpsSystemInfo::kNVFile, CFileOpsSystemInfo::kUserFile}) {
        gFileOpsSystemInfo.setFileClassification(kind);
        Feature present;
        present.mGain = "0";
        root >> present;
        EXPECT_EQ(present.mLoads, 1);
        EXPECT_EQ(present.mGain, "2.5");

        Feature other;
        other.getFeatureFileOps().setTag("0x8000103");
        root >> other;
        Feature onEmpty;
        XMLNode empty(doc);
        empty >> onEmpty;
        if (kind == CFileOpsSystemInfo::kUserFile) {
            // a user file sets a feature it does not hold to its defaults
            EXPECT_EQ(other.mLoads, 1);
            EXPECT_TRUE(other.mLoadedEmpty);
            EXPECT_EQ(other.mGain, "default");
            EXPECT_EQ(onEmpty.mLoads, 1);
            EXPECT_TRUE(onEmpty.mLoadedEmpty);
        } else {
            EXPECT_EQ(other.mLoads, 0);
            EXPECT_EQ(other.mGain, "2.5");
            EXPECT_EQ(onEmpty.mLoads, 0);
        }
    }
    gFileOpsSystemInfo.setFileClassification(CFileOpsSystemInfo::kNVFile);
}

TEST(FileHeaderInfoXML, CloseOnDestroyDiscardsAnUnwrittenDocument) {
    CXmlDoc doc;
    {
        FileHeaderInfoXML header(kFileTypeEmem, doc, true);
        EXPECT_EQ(header.getFileType(), kFileTypeEmem);
        EXPECT_TRUE(doc.hasRoot());
        std::string ns;
        ASSERT_TRUE(header.getRootNode().getAttribute("xmlns", ns));
        EXPECT_EQ(ns, std::string(CFileNamespace::mpNamespacePrefix) + "VORQUILLA:nv:V6.0.3");
    }
    EXPECT_FALSE(doc.hasRoot());
    { FileHeaderInfoXML header(kFileTypeMacro, doc, false); }
    EXPECT_TRUE(doc.hasRoot());
    std::ostringstream messages;
    XMLNode root(doc);
    ASSERT_TRUE(doc.getRootNode(root));
    EXPECT_EQ(doc.toString().rfind("<Macro xmlns=", 0), 0u);
}

TEST(FileHeaderInfoXML, FailuresAreReportedWithTheCollectedMessages) {
    ReportTestDisk disk;
    CXmlDoc doc;
    CaptureStdout();
    {
        FileHeaderInfoXML header(kFileTypeNone, doc, true);
        EXPECT_TRUE(header.getRootNode().isEmpty());
    }
    EXPECT_EQ(GetCapturedStdout(), "Cannot set root name: \n\n");

    CaptureStdout();
    {
        FileHeaderInfoXML header("C:\\V_FRAME\\boot1\\missing.xml", doc, true);
        EXPECT_TRUE(header.getRootNode().isEmpty());
        EXPECT_EQ(header.getFileType(), kFileTypeNone);
        EXPECT_EQ(header.getErrorText(),
                  "Could not load/parse file C:\\V_FRAME\\boot1\\missing.xml . Error= File was "
                  "not found\n");
    }
    EXPECT_EQ(GetCapturedStdout(),
              "Could not load/parse file C:\\V_FRAME\\boot1\\missing.xml . Error= File was not "
              "found\n\n");

    // a root name that is no file type gives type 0
    ReportTestDisk::write(disk.boot() / "odd.xml", "<Odd/>");
    {
        FileHeaderInfoXML header("C:\\V_FRAME\\boot1\\odd.xml", doc, true);
        EXPECT_FALSE(header.getRootNode().isEmpty());
        EXPECT_EQ(header.getFileType(), kFileTypeSystemConfig);
        EXPECT_EQ(header.getNamespace(), "");
    }

    FileHeaderInfoXML header(kFileTypeSuiteProfile, doc, true);
    CaptureStdout();
    EXPECT_FALSE(header.writeFile("C:\\no\\such\\dir\\x.xml"));
    EXPECT_EQ(GetCapturedStdout(), "Could not save file C:\\no\\such\\dir\\x.xml\n");
    EXPECT_TRUE(doc.hasRoot());
}

}  // namespace

}  // namespace file_header_info_xml_test
