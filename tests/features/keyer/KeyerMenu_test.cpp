// The keyer's console pages: the feature tests reach the source-memory page,
// whose learn and delete take the panel's path and whose listings show the
// memory as it stands.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <future>
#include <string>
#include <utility>
#include <vector>

#include "features/keyer/FrFeatureKeyStore.h"
#include "features/keyer/FrFeatureKeyer.h"
#include "features/keyer/FrFeatureVideoProc.h"
#include "features/keyer/KeyerColourUnits.h"
#include "ids/DeviceID.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"
#include "runtime/ScriptedMenuReplies.h"

namespace keyer_menu_test {

namespace {

using K = CFrFeatureKeyer;

CDeviceID keyerDid() {
    return CDeviceID(kLogicalME1, static_cast<KeyerIDType>(0), static_cast<eEMemLevel>(0));
}

struct Keyer {
    Keyer() : k(keyerDid(), kSuite1, nullptr, kLogicalME1, static_cast<KeyerIDType>(0)) {
        k.physicalAcquired(static_cast<ePhysicalMEId>(0));
    }
    void select(unsigned short source) {
        CPISetData data(static_cast<PIDType>(CFrFeatureKeyerBusGrp::kPIDBusSourceFillFront),
                        keyerDid().getID(), kCpl2Absolute, false);
        data.setFieldAccurate(true);
        data.setVal(source);
        k.setAbs(data);
    }
    CFrFeatureKeyer k;
};

}  // namespace

TEST(KeyerMenu, TheSourceMemoryPageLearnsListsAndDeletes) {
    Keyer keyer;
    keyer.select(12);
    test_menu::ScriptedReplies menu({"4",           // feature tests: source memory
                                     "4",           // learn
                                     "1",           // list
                                     "7",           // CPL list
                                     "2",  "12",    // show slot 12
                                     "3",           // bus memory
                                     "6",  "1",     // delete all
                                     "7",           // CPL list again
                                     "2",  "900",   // a slot outside the memory
                                     "x",           // leave the page
                                     "3",  "x",     // the box generator's page
                                     "x"});
    EXPECT_TRUE(keyer.k.featureTests(&menu));
    const std::string& out = menu.mOut;
    auto after = [&](const std::string& text, size_t from = 0) {
        const size_t at = out.find(text, from);
        EXPECT_NE(at, std::string::npos) << text << "\n" << out;
        return at == std::string::npos ? from : at;
    };
    after("\nFeature Tests  CFrFeatureKeyer \n");
    after(" [1] DPM TEKeyer          [2] Effects Send        \n"
          " [3] Box Gen              [4] Source Memory Tests \n [x]   Exit\n");
    size_t at = after("\nSource Memory Tests  CFrFeatureKeyer \n");
    at = after(" mSrcMemStateKeyer: kContainsBusMem\nmSrcMemStateVpRgb: kContainsBusMem\n", at);
    // The learn went through the keyer's event and shows on the next page.
    at = after(" mSrcMemStateKeyer: kContainsSrcMem\nmSrcMemStateVpRgb: kContainsSrcMem\n", at);
    at = after(" mSrcMemoryOn =  On \nKeyer State Source Memory In Use: kSMSrcMemInUse\n  12 ", at);
    at = after("\nVidProc/RGB Source Memory  In Use: kSMSrcMemInUse\n  12 \nKeyStores:\n  ", at);
    at = after("LID: kLIDSrcMemLearned[40] DID:0x", at);
    at = after("  Src ID: 12 Learned in array in list  \n", at);
    at = after("Source Memory Keyer State:\nmKeyerMode:   kKeyerModeFixedLinKey\n", at);
    at = after("mFillWashState: \n mSource: kMatteGenWashSourceKeyerWipe", at);
    at = after("Source Memory VidProc-RGB:\nmRGBColorCorrectorState: \n", at);
    at = after("Bus Memory Keyer State:\nmKeyerMode:   ", at);
    at = after("\nBus Memory VidProc-RGB State:\nmRGBColorCorrectorState: \n", at);
    at = after("  [1] All;\n  [2] current only to Defaults;\n", at);
    // Deleted but still listed, as not learned, until the list is purged.
    at = after("  Src ID: 12 busMem in array in list  \n", at);
    at = after("900 is out of range\n", at);
    after("\nFeature Tests CFrFBoxGen \n", at);
    EXPECT_FALSE(keyer.k.isSrcMemoryOn());
    EXPECT_FALSE(keyer.k.hasKeyerStateMemory(12));
}

// Entry 2 is the keyer's effects send's own page, and leaving it comes back
// to the keyer's.
TEST(KeyerMenu, EntryTwoIsTheEffectsSendsPage) {
    Keyer keyer;
    test_menu::ScriptedReplies menu({"2", "1", "x", "x"});
    EXPECT_TRUE(keyer.k.featureTests(&menu));
    const std::string& out = menu.mOut;
    const size_t page = out.find("\nFeature Tests  CFrFEffectsSend \n");
    ASSERT_NE(page, std::string::npos) << out;
    const size_t info = out.find("CFrFEffectsSend ME1 Keyer 1 Curr TEChan None \n", page);
    ASSERT_NE(info, std::string::npos) << out;
    EXPECT_NE(out.find("\nFeature Tests  CFrFeatureKeyer \n", info), std::string::npos) << out;
}

// A recall from the page brings the keyer up to date, as a panel's does: a
// recalled video processor marks the bus uncalibrated.
TEST(KeyerMenu, ARecallFromThePageUpdatesTheKeyer) {
    Keyer keyer;
    keyer.select(12);
    VideoProcParams& video = keyer.k.getColourUnits().videoProc().params();
    video.mPosterizeEnable = true;
    test_menu::ScriptedReplies learn({"4", "x"});
    EXPECT_TRUE(keyer.k.debugSourceMemory(&learn));
    ASSERT_TRUE(keyer.k.hasKeyerStateMemory(12));
    video.mPosterizeEnable = false;
    keyer.k.update();
    ASSERT_FALSE(keyer.k.isBusUncalibrated());

    test_menu::ScriptedReplies recall({"5", "12", "x"});
    EXPECT_TRUE(keyer.k.debugSourceMemory(&recall));
    EXPECT_TRUE(video.mPosterizeEnable.getBoolVal());
    EXPECT_TRUE(keyer.k.isBusUncalibrated());
}

// The page writes its listings after letting go of the source memory: the
// field's look at it, on another thread, never waits for the console.
TEST(KeyerMenu, TheListingsAreWrittenWithoutHoldingTheSourceMemory) {
    Keyer keyer;
    keyer.select(12);
    struct FieldWhileWriting : test_menu::ScriptedReplies {
        FieldWhileWriting(CFrFeatureKeyer& k, std::deque<std::string> replies)
            : ScriptedReplies(std::move(replies)), keyer(k) {}
        bool writeString(char const* text) override {
            fields.push_back(
                std::async(std::launch::async, [this] { keyer.checkSrcMemChanges(); }));
            // A bound on the other thread, never a timing under test; a
            // stalled field finishes once the page lets go.
            if (fields.back().wait_for(std::chrono::seconds(20)) != std::future_status::ready)
                ++stalled;
            return ScriptedReplies::writeString(text);
        }
        CFrFeatureKeyer& keyer;
        std::vector<std::future<void>> fields;
        int stalled = 0;
    };
    FieldWhileWriting menu(keyer.k, {"4", "1", "2", "12", "3", "7", "x"});
    EXPECT_TRUE(keyer.k.debugSourceMemory(&menu));
    EXPECT_EQ(menu.stalled, 0);
    EXPECT_NE(menu.mOut.find("Bus Memory Keyer State:\n"), std::string::npos) << menu.mOut;
}

TEST(KeyerMenu, KeyStoreSelectionsNameTheirSlots) {
    EXPECT_EQ(K::translateKeyStoreSelectToSrcMemIndex(1), 810);
    EXPECT_EQ(K::translateKeyStoreSelectToSrcMemIndex(6), 815);
    EXPECT_EQ(K::translateKeyStoreSelectToSrcMemIndex(7), 740);
    EXPECT_EQ(K::translateKeyStoreSelectToSrcMemIndex(0), 740);
    EXPECT_STREQ(K::getSrcMeminUseStr(K::getSrcMeminUse(2)), "kSMSKeyStorePage1Frame");
    EXPECT_STREQ(K::getSrcMeminUseStr(42), "???");
    Keyer keyer;
    keyer.select(12);
    EXPECT_FALSE(keyer.k.isCutSource_a_KeystoreSource());
    EXPECT_FALSE(keyer.k.isFillSource_a_KeystoreSource());
}

// A key store page learnt as the cut is listed under the key store's name
// for its selection.
TEST(KeyerMenu, TheListingNamesAKeyStoreSlotByItsSelection) {
    Keyer keyer;
    keyer.select(12);
    CPISetData page(static_cast<PIDType>(CFrFeatureKeyStore::kPIDLoadCut), keyerDid().getID(),
                    kCpl2Absolute, false);
    page.setVal(static_cast<short>(3));
    keyer.k.hcKeyStore()->setAbs(page);
    ASSERT_EQ(keyer.k.getCurrentCutID(), 812);
    keyer.k.learnSrcMem();
    test_menu::ScriptedReplies menu({"1", "x"});
    EXPECT_TRUE(keyer.k.debugSourceMemory(&menu));
    const size_t listed = menu.mOut.find("\nKeyer State Source Memory In Use: ");
    ASSERT_NE(listed, std::string::npos) << menu.mOut;
    EXPECT_EQ(menu.mOut.find("\n  \n  KeyStorePage1Frame  \n", listed),
              menu.mOut.find('\n', listed + 1))
        << menu.mOut;
}

TEST(KeyerMenu, TheListingsSayWhatIsMissing) {
    Keyer keyer;
    test_menu::ScriptedReplies menu({"7", "2", "5", "x"});
    EXPECT_TRUE(keyer.k.debugSourceMemory(&menu));
    EXPECT_NE(menu.mOut.find("  None Found\n"), std::string::npos) << menu.mOut;
    EXPECT_NE(menu.mOut.find("Source Memory Keyer State:is Empty\n"
                             "Source Memory VidProc-RGB:is Empty\n"),
              std::string::npos)
        << menu.mOut;
    test_menu::ScriptedReplies none({});
    EXPECT_FALSE(keyer.k.showSourceMemoryCPLList(&none, 0, true));
    EXPECT_NE(none.mOut.find("0 is out of range\n"), std::string::npos);
    EXPECT_TRUE(keyer.k.showDiffsWithBusMem(&none, 5));
}

}  // namespace keyer_menu_test
