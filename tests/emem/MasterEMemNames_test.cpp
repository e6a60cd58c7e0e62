// The master's own feature file: the suite's level names, written into and
// read from the suite profile's settings.
#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>

#include "api/cpi/ObjMap.h"
#include "config/SuiteProfileTestSupport.h"
#include "emem/EMemLevel.h"
#include "emem/EMemLevelParams.h"
#include "emem/MasterEMem.h"
#include "fileops/xml/FileOpsSystemInfo.h"
#include "fileops/xml/XmlNode.h"

namespace master_e_mem_names_test {

namespace {

const SuiteIDType kSuite0 = static_cast<SuiteIDType>(0);
constexpr unsigned short kSkipEMem = 0x0002;

struct Doc {
    Doc() : root(doc) {
        std::ostringstream messages;
        doc.createDocument("Names", messages);
        doc.getRootNode(root);
    }
    explicit Doc(const std::string& text) : root(doc) {
        std::ostringstream messages;
        EXPECT_TRUE(doc.parseDocument(text, messages)) << messages.str();
        doc.getRootNode(root);
    }
    CXmlDoc doc;
    XMLNode root;
};

class MasterNamesTest : public testing::Test {
protected:
    explicit MasterNamesTest(CSuiteProfile* profile = nullptr)
        : mMaster(CFrFeatureMasterEMem::masterDeviceID(), kSuite0, &mMap, profile) {
        gFileOpsSystemInfo.setFileClassification(0);
    }

    CEMemLevelParams& params(int level) {
        CEMemLevel* l = mMaster.getLevelObject(static_cast<eEMemLevels>(level));
        EXPECT_NE(l, nullptr);
        return l->getParams();
    }
    std::string name(int level) { return params(level).mName.getVal(); }
    std::string mnemonic(int level) { return params(level).mMnemonic.getVal(); }

    ObjMap mMap;
    CFrFeatureMasterEMem mMaster;
};

TEST_F(MasterNamesTest, ASavedLevelNameComesBackOnLoad) {
    params(3).mName = std::string("Wide shot");
    params(3).mMnemonic = std::string("WS");
    const std::string otherName = name(7);

    Doc out;
    mMaster.doSave(out.root);
    const std::string text = out.doc.toString();
    EXPECT_NE(text.find("EmemLevelNamesList"), std::string::npos) << text;
    EXPECT_NE(text.find("Wide shot"), std::string::npos) << text;

    params(3).mName = std::string("changed");
    params(3).mMnemonic = std::string("CH");
    Doc in(text);
    mMaster.doLoad(in.root);
    EXPECT_EQ(name(3), "Wide shot");
    EXPECT_EQ(mnemonic(3), "WS");
    EXPECT_EQ(name(7), otherName);
}

TEST_F(MasterNamesTest, AMissingListIsAFileErrorAndTheNamesStay) {
    params(3).mName = std::string("Kept");
    Doc empty("<Names/>");
    testing::internal::CaptureStdout();
    mMaster.doLoad(empty.root);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Missing expected list"), std::string::npos) << out;
    EXPECT_NE(out.find(" CFrFeatureMasterEMem list EmemLevelNamesList"), std::string::npos) << out;
    EXPECT_EQ(name(3), "Kept");
}

// The suite profile carries the names in its settings: they come back with
// a load, and a user load that skips the E-MEM data leaves them alone.
// The profile's list records; the master may have given some already.
struct ProfileRecords {
    ProfileRecords() {
        for (CListItem* item : std::initializer_list<CListItem*>{
                 new CListItemKeyChain(), new CListItemBkdChain(), new CListItemMuViewerInput(),
                 new CListItemUInt32Pair()})
            if (CListItemFactory::getInstance()->registerListItem(*item) == 1)
                delete item;
    }
};

// Built before the master, which joins the profile's section as it is made.
struct ProfileHolder {
    ProfileRecords mRecords;
    CSuiteProfile mProfile{nullptr, nullptr, profile_test::profileDID(), kSuite0};
};

class ProfileNamesTest : private ProfileHolder, public MasterNamesTest {
protected:
    ProfileNamesTest() : MasterNamesTest(&mProfile) {}
    using ProfileHolder::mProfile;
};

TEST_F(ProfileNamesTest, TheSuiteProfileSavesAndLoadsTheLevelNames) {
    params(3).mName = std::string("Wide shot");
    const std::string text = profile_test::saveText(mProfile);
    const size_t names = text.find("EmemLevelNamesList");
    ASSERT_NE(names, std::string::npos) << text;
    // Before the level groups, as the file has them.
    EXPECT_LT(names, text.find("EmemLevelGroups")) << text;

    params(3).mName = std::string("changed");
    EXPECT_TRUE(profile_test::loadText(mProfile, text, kIOCOpTypeUserLoad, kSkipEMem));
    EXPECT_EQ(name(3), "changed");
    EXPECT_TRUE(profile_test::loadText(mProfile, text, kIOCOpTypeUserLoad, 0));
    EXPECT_EQ(name(3), "Wide shot");
}

}  // namespace

}  // namespace master_e_mem_names_test
