// The suite profile: its defaults, the key and background chains as panels
// set them, the release event, the non-volatile mark (every accepted change
// sets it, only a written save clears it) and the suite preference section.
#include "config/SuiteProfile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "api/cpi/ParamList.h"
#include "config/SuiteChainCtrlIF.h"
#include "config/SuiteProfileTestSupport.h"
#include "panellink/CpiEventData.h"
#include "panellink/CpiSetList.h"

namespace suite_profile_test {

using namespace profile_test;

namespace {

// Drives the profile by the routes its users take: panel sets and the release event through the
// object map, and save, load, poll and custom action messages straight into it. Results are read
// back through the getters, the chain lists, a recorder standing in for the suite's chains, and
// the saved text. Much of it turns on the non-volatile mark, which the fixture clears before each
// test so that a mark seen later comes from the test's own steps. A poll leaves the mark alone, so
// tests clear it themselves, by a save or directly, before checking the next change.
eLogicalMEId me(int m) {
    return static_cast<eLogicalMEId>(m);
}

// M/E and keyer count from zero here, while the saved file counts from one: keyerDID(0, 0) is
// stored as MEKeyChain_1k1. The ID is wrapped as a profile device ID, the form in which these
// tests set key chains.
CDeviceID keyerDID(int m, int k) {
    return wrapped(CDeviceID(me(m), static_cast<KeyerIDType>(k), static_cast<eEMemLevel>(0)));
}

// Left unwrapped on purpose: the background chain is set with both the plain and the wrapped form,
// so callers add wrapped() where they want the latter.
CDeviceID plainMeDID(int m) {
    return CDeviceID(me(m), static_cast<eEMemLevel>(0), static_cast<eFieldPresent>(0),
                     static_cast<eMEPartitionType>(2));
}

// Both numbers count from zero, so maskDID(1, 3) appears in the file as ME_2_Output_4.
CDeviceID maskDID(int m, int o) {
    return CDeviceID(me(m), static_cast<eMEPGMOutputType>(o));
}

class SuiteProfileTest : public ProfileFixture {
protected:
    // The chains (1 to 15) whose list item holds the keyer.
    std::vector<int> chainsOf(int m, int k) const {
        // Collects each match instead of stopping at the first, so comparing with {7} proves both
        // that the keyer joined chain 7 and that it left chain 4.
        std::vector<int> out;
        CParamList* list = mProfile->getKeyChainList();
        // The chain number is the item's position in the list, counted from 1, not an ID read from
        // the item. It holds only while the list is complete and in chain order.
        int c = 1;
        for (CListItem* it = list->getFirst(); it; it = list->getNext(it), ++c)
            if (static_cast<CListItemKeyChain*>(it)->getMEKeyerState(me(m),
                                                                     static_cast<KeyerIDType>(k)))
                out.push_back(c);
        return out;
    }
    // Sends the release event to the profile through the map. The first data byte is the M/E and
    // the second a mask of what to clear, so {3, 1} clears the background chain of M/E 3. Without
    // data the key chains of all M/Es are cleared and the backgrounds stay.
    void release(const std::vector<unsigned char>& data) {
        CpiEventData event(1201, profileDID().getID());
        event.setExtraData(data.data(), data.size());
        ASSERT_EQ(mMap.sendEnjoyEvent(event), 0);
    }
};

TEST_F(SuiteProfileTest, AFreshProfile) {
    for (int m = 0; m < CSuiteProfile::kNumMEs; ++m) {
        for (int k = 0; k < CSuiteProfile::kNumKeyers; ++k)
            EXPECT_EQ(mProfile->getKeyChain(m, k), 0);
        EXPECT_EQ(mProfile->getBkdChain(m), 0);
        EXPECT_FALSE(mProfile->getPartitionSync(m));
        for (int o = 0; o < CSuiteProfile::kNumOutputs; ++o)
            EXPECT_EQ(mProfile->getKeyMask(m, o), 15);
    }
    EXPECT_EQ(mProfile->getKeyChainList()->getItemCount(), 15u);
    EXPECT_EQ(mProfile->getBkdChainList()->getItemCount(), 2u);
    EXPECT_EQ(mProfile->getMuViewerInputList()->getItemCount(), 14u);
    EXPECT_TRUE(chainsOf(1, 2).empty());
    EXPECT_TRUE(mProfile->isEnforceReentryRulesEnabled());
    // Not on the disk until saved or loaded.
    CSuiteProfile unsaved(nullptr, nullptr, profileDID(), kSuite2);
    EXPECT_TRUE(unsaved.isNVDirty());
    // The text comes from a suite 1 profile and goes into a suite 2 one. A successful non-volatile
    // load clears the mark, since profile and file then agree.
    ASSERT_TRUE(loadText(unsaved, saveText(*mProfile)));
    EXPECT_FALSE(unsaved.isNVDirty());
    EXPECT_FALSE(mProfile->isIOCReady());
    mProfile->setIOCReady();
    EXPECT_TRUE(mProfile->isIOCReady());
}

// The fixed M/E preview sources select their partitions' overlay sets.
TEST_F(SuiteProfileTest, FixedPreviewSourcesSelectTheirPreviewSets) {
    struct Case {
        unsigned short alias;
        int set;  // -1 none
    } const cases[] = {{705, 0}, {713, 3}, {726, 8}, {727, 9}, {733, 6},
                       {734, 7}, {701, -1}, {736, -1}, {0, -1}};
    // Compares pointers, so the lookup must return the profile's own set and not an equal copy.
    // Aliases with no set, such as 701, 736 and 0, must give null.
    for (const Case& c : cases)
        EXPECT_EQ(mProfile->hcGetPvwPrefs(c.alias),
                  c.set < 0 ? nullptr : mProfile->getPreviewPrefs(c.set))
            << c.alias;
}

TEST_F(SuiteProfileTest, AKeyerMovesBetweenKeyChains) {
    ASSERT_EQ(set(kPIDMEKeyChain, keyerDID(1, 2), static_cast<short>(4)), kCPLSetSuccess);
    EXPECT_EQ(mProfile->getKeyChain(1, 2), 4);
    EXPECT_EQ(chainsOf(1, 2), std::vector<int>{4});
    ASSERT_EQ(set(kPIDMEKeyChain, keyerDID(1, 2), static_cast<short>(7)), kCPLSetSuccess);
    EXPECT_EQ(chainsOf(1, 2), std::vector<int>{7});
    // Chain 0 means no chain: the keyer leaves 7 and joins nothing, so no list item may still hold
    // it.
    ASSERT_EQ(set(kPIDMEKeyChain, keyerDID(1, 2), static_cast<short>(0)), kCPLSetSuccess);
    EXPECT_TRUE(chainsOf(1, 2).empty());
    // The background chain answers the plain M/E ID too.
    ASSERT_EQ(set(kPIDMEBkdChain, plainMeDID(3), static_cast<short>(2)), kCPLSetSuccess);
    ASSERT_EQ(set(kPIDMEPartitionSync, wrapped(plainMeDID(4)), true), kCPLSetSuccess);
    EXPECT_EQ(mProfile->getBkdChain(3), 2);
    EXPECT_TRUE(mProfile->getPartitionSync(4));
    // The list has two background chains, so the last item is chain 2, the one M/E 3 was just
    // given.
    EXPECT_TRUE(static_cast<CListItemBkdChain*>(mProfile->getBkdChainList()->getLast())
                    ->getChainState(me(3)));
}

// The suite's transition chains as the profile tells them, one text a call.
class RecordingChains : public CSuiteChainCtrlIF {
public:
    void setKeyChainCtrl(eLogicalMEId m, KeyerIDType k, eKeyChainID chain) override {
        told.push_back("key " + std::to_string(m) + " " + std::to_string(k) + " " +
                       std::to_string(chain));
    }
    void setBkdChainCtrl(eLogicalMEId m, eBkdChainID chain) override {
        told.push_back("bkd " + std::to_string(m) + " " + std::to_string(chain));
    }
    void setMEPartitionSync(eLogicalMEId m, bool on) override {
        told.push_back("sync " + std::to_string(m) + " " + std::to_string(on));
    }
    std::vector<std::string> told;
};

// Repeats the fixture with a recorder in place of the null chain interface. The recorder is a
// member of this class, and TearDown resets the profile before members are destroyed, so the
// profile's pointer to it stays valid for the profile's whole life.
class SuiteProfileChainsTest : public SuiteProfileTest {
protected:
    void SetUp() override {
        SuiteProfileTest::SetUp();
        // Destroys the first profile before the second is built. Assignment alone would construct
        // the new one while the old one still existed on the same map.
        mProfile.reset();
        mProfile = std::make_unique<CSuiteProfile>(&mChains, &mMap, profileDID(), kSuite1);
        // Forgets anything told during construction, so tests compare just the calls their own
        // sets cause. The mark of this replacement profile is not cleared, unlike that of the base
        // fixture's.
        mChains.told.clear();
    }
    RecordingChains mChains;
};

// A keyer leaves its old key chain before it joins the new one, and so does
// an M/E's background; the partition sync follows each set.
TEST_F(SuiteProfileChainsTest, TheSuitesChainsHearEachMove) {
    ASSERT_EQ(set(kPIDMEKeyChain, keyerDID(1, 2), static_cast<short>(4)), kCPLSetSuccess);
    ASSERT_EQ(set(kPIDMEKeyChain, keyerDID(1, 2), static_cast<short>(7)), kCPLSetSuccess);
    ASSERT_EQ(set(kPIDMEKeyChain, keyerDID(1, 2), static_cast<short>(0)), kCPLSetSuccess);
    ASSERT_EQ(set(kPIDMEBkdChain, plainMeDID(3), static_cast<short>(2)), kCPLSetSuccess);
    ASSERT_EQ(set(kPIDMEBkdChain, plainMeDID(3), static_cast<short>(1)), kCPLSetSuccess);
    ASSERT_EQ(set(kPIDMEPartitionSync, wrapped(plainMeDID(4)), true), kCPLSetSuccess);
    // Going from 4 to 7 gives two calls, 0 and then 7. The first set, from no chain, and the last,
    // to no chain, give one each. The background moves the same way: 2, then 0 and 1.
    EXPECT_EQ(mChains.told,
              (std::vector<std::string>{"key 1 2 4", "key 1 2 0", "key 1 2 7", "key 1 2 0",
                                        "bkd 3 2", "bkd 3 0", "bkd 3 1", "sync 4 1"}));
}

TEST_F(SuiteProfileTest, TheReleaseEventClearsChainsByTargetAndMask) {
    // Each M/E gets a different key chain, m + 1, so M/E 3 sits in chain 4, while all backgrounds
    // share chain 1. A release that hit the wrong M/E would therefore show up.
    for (int m = 0; m < 5; ++m) {
        ASSERT_EQ(set(kPIDMEKeyChain, keyerDID(m, 0), static_cast<short>(m + 1)), kCPLSetSuccess);
        ASSERT_EQ(set(kPIDMEBkdChain, wrapped(plainMeDID(m)), static_cast<short>(1)),
                  kCPLSetSuccess);
    }
    ASSERT_TRUE(poll());
    // Called for its side effect: the written save clears the mark left by the sets, so the final
    // poll tells about the releases alone.
    saveText(*mProfile);
    // M/E 3's background chain only.
    release({3, 1});
    EXPECT_EQ(mProfile->getBkdChain(3), 0);
    EXPECT_EQ(mProfile->getKeyChain(3, 0), 4);
    EXPECT_EQ(mProfile->getBkdChain(2), 1);
    // No data: the key chains of every M/E.
    release({});
    for (int m = 0; m < 5; ++m) {
        EXPECT_EQ(mProfile->getKeyChain(m, 0), 0);
        EXPECT_TRUE(chainsOf(m, 0).empty());
    }
    EXPECT_EQ(mProfile->getBkdChain(0), 1);
    // Releasing chains changes them without setting the mark, unlike a panel's set to chain 0.
    EXPECT_FALSE(poll());
}

TEST_F(SuiteProfileTest, EveryAcceptedChangeMarksTheFile) {
    const CDeviceID did = profileDID();
    struct Case {
        const char* what;
        std::function<short()> change;
    };
    // The cases run in this order on one profile, and some build on earlier ones: the default set
    // for the key mask has something to undo because the case before it changed 15 to 9.
    const Case cases[] = {
        {"resolution", [&] { return set(kPIDVideoImageResolution, did, static_cast<short>(4)); }},
        {"E-MEM mode", [&] { return set(kPIDEmemMode, did, static_cast<short>(1)); }},
        {"multi-viewer mode, relative",
         [&] { return set(kPIDMultiViewerMode, did, static_cast<short>(-1), kCpl2Relative); }},
        {"fade to black rate", [&] { return set(kPIDTransitionFadeToBlackRate, did, 2.5f); }},
        {"re-entry rules", [&] { return set(kPIDEnforceReentryRules, did, false); }},
        {"tally enable", [&] { return set(kPIDMultiViewerTallyEnable, did, true); }},
        {"key mask",
         [&] {
             return set(kPIDMEProgramOutputKeyMask, maskDID(2, 3), static_cast<unsigned short>(9));
         }},
        {"key mask default",
         [&] {
             // The 0 passed here is not the new mask. A default set restores the profile's own
             // default, which the check after the loop expects to be 15.
             return set(kPIDMEProgramOutputKeyMask, maskDID(2, 3), static_cast<unsigned short>(0),
                        kCpl2Default);
         }},
        {"key chain", [&] { return set(kPIDMEKeyChain, keyerDID(0, 5), static_cast<short>(3)); }},
        {"level group",
         [&] { return set(kPIDEMemLevel, wrapped(auxDID(4)), static_cast<short>(2)); }},
        {"chain list remove",
         [&] {
             // Takes the ID of the last item when the case runs, not when the table is built, so
             // it names an item that is in the list at that moment.
             CpiSetList msg(kLIDKeyChainList, 1, did.getID());
             msg.setItemID(mProfile->getKeyChainList()->getLast()->getItemID());
             return static_cast<short>(
                 mProfile->setListRemove(mProfile->getKeyChainList(), msg) ? 0 : -1);
         }},
        {"chain list clear",
         [&] {
             CpiSetList msg(kLIDBkdChainList, 1, did.getID());
             return static_cast<short>(
                 mProfile->setListClear(mProfile->getBkdChainList(), msg) ? 0 : -1);
         }},
        {"a feature's mark by message",
         [&] {
             CFrameMsg msg;
             // The message keeps its default operation type, which processMsg treats as a custom
             // action, so the action number alone selects what is done.
             msg.setOpAction(CSuiteProfile::kActionSetNVDirty);
             mProfile->processMsg(msg);
             return static_cast<short>(0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(poll());
        // The comparison also lets through a constrained result, which still counts as accepted.
        EXPECT_LE(c.change(), kCPLSetConstrained);
        EXPECT_TRUE(poll());
        // Needed between cases, because poll() does not clear the mark and the next case asserts
        // that it starts clear.
        mProfile->setNVDirty(false);
    }
    EXPECT_EQ(mProfile->getKeyMask(2, 3), 15);
    EXPECT_NE(saveText(*mProfile).find("\"TransitionFadeToBlackRate\" datatype=\"Float\">2.5<"),
              std::string::npos);

    // A refused set marks nothing: a value of another type, a read-only
    // association.
    EXPECT_EQ(set(kPIDVideoImageResolution, did, 1.0f), kCPLSetUnsupported);
    EXPECT_FALSE(poll());
}

TEST_F(SuiteProfileTest, ApplyingThroughTheMapNeverReentersTheOwner) {
    // The map hands the set to the profile, which applies it to the
    // registered parameter: a set that came back to the owner would recurse
    // without end.
    CPISetData msg(static_cast<PIDType>(kPIDVideoImageResolution), profileDID().getID(),
                   kCpl2Absolute, true);
    msg.setVal(static_cast<short>(5));
    // Confirms that the map names the profile as owner of this parameter; otherwise the direct
    // call below would not exercise the loop described above.
    EXPECT_EQ(mMap.getControllingObject(kPIDVideoImageResolution, profileDID().getID(), 0),
              mProfile.get());
    // Calls the owner directly instead of going through the map. Endless recursion would exhaust
    // the stack and end the test program, not fail this comparison.
    EXPECT_EQ(mProfile->setAbs(msg), kCPLSetSuccess);
    const std::string text = saveText(*mProfile);
    EXPECT_NE(text.find("\"VideoImageResolution\" datatype=\"State\">5<"), std::string::npos)
        << text;
}

TEST_F(SuiteProfileTest, OnlyAWrittenSaveClearsTheMark) {
    ASSERT_EQ(set(kPIDEmemMode, profileDID(), static_cast<short>(1)), kCPLSetSuccess);
    // The poll reports the mark and leaves it ...
    ASSERT_TRUE(poll());
    ASSERT_TRUE(poll());
    // ... a save without a document keeps it ...
    EXPECT_FALSE(stream(*mProfile, kIOCOpTypeNVSave, nullptr));
    EXPECT_TRUE(mProfile->isNVDirty());
    // ... and only a written save clears it.
    saveText(*mProfile);
    EXPECT_FALSE(mProfile->isNVDirty());
    EXPECT_FALSE(poll());
    // A save for another kind of target is not the profile's.
    CFrameMsg other;
    other.setOperationType(kIOCOpTypeNVSave);
    other.setTargetDID(CDeviceID(CSourceID(1)));
    // Set again because the written save above cleared it. The profile answers kIOCSuccess to the
    // foreign save, so only the surviving mark shows that it wrote nothing.
    mProfile->setNVDirty(true);
    EXPECT_EQ(mProfile->processMsg(other), kIOCSuccess);
    EXPECT_TRUE(mProfile->isNVDirty());
}

TEST_F(SuiteProfileTest, AFreshSectionHoldsOnlyItsFrame) {
    const std::string text = saveText(*mProfile);
    EXPECT_NE(text.find("<SuiteProfileSettings ID=\"1\" nType=\"obj\""), std::string::npos) << text;
    // Parameters still at their defaults are left out, so a fresh profile writes no param element,
    // just empty sections.
    EXPECT_EQ(text.find("<param"), std::string::npos) << text;
    for (const char* section : {"KeyChains", "BkdChains", "PartitionSync", "KeyMasks"})
        EXPECT_NE(text.find(std::string("<") + section + " ID=\"1\" nType=\"obj\"/>"),
                  std::string::npos)
            << section;
    // Multi-viewer inputs are the exception: they are written even when untouched, up to the last
    // of the 14.
    EXPECT_NE(text.find("<MuVuInput ID=\"14\""), std::string::npos);
    EXPECT_NE(text.find("<inputID>14</inputID>"), std::string::npos) << text;
}

TEST_F(SuiteProfileTest, TheSectionComesBackAndAUserLoadSkipsWhatItsMaskSays) {
    ASSERT_EQ(set(kPIDTransitionFadeToBlackRate, profileDID(), 1.5f), kCPLSetSuccess);
    ASSERT_EQ(set(kPIDEmemMode, profileDID(), static_cast<short>(1)), kCPLSetSuccess);
    ASSERT_EQ(set(kPIDEnforceReentryRules, profileDID(), false), kCPLSetSuccess);
    ASSERT_EQ(set(kPIDMEKeyChain, keyerDID(0, 0), static_cast<short>(2)), kCPLSetSuccess);
    ASSERT_EQ(set(kPIDMEBkdChain, wrapped(plainMeDID(4)), static_cast<short>(2)), kCPLSetSuccess);
    ASSERT_EQ(set(kPIDMEPartitionSync, wrapped(plainMeDID(1)), true), kCPLSetSuccess);
    ASSERT_EQ(set(kPIDMEProgramOutputKeyMask, maskDID(1, 3), static_cast<unsigned short>(6)),
              kCPLSetSuccess);
    ASSERT_EQ(set(kPIDMultiViewerMode, profileDID(), static_cast<short>(2)), kCPLSetSuccess);
    ASSERT_EQ(set(kPIDEMemLevel, wrapped(auxDID(0)), static_cast<short>(34)), kCPLSetSuccess);
    // Changes the list item directly, not by a set through the map, and the save must still pick
    // it up.
    static_cast<CListItemMuViewerInput*>(mProfile->getMuViewerInputList()->getFirst())
        ->setAuxBusID(12);
    // Not part of the file.
    ASSERT_EQ(set(kPIDSuiteDesiredChromaCount, profileDID(), static_cast<short>(3)),
              kCPLSetSuccess);
    const std::string text = saveText(*mProfile);
    EXPECT_NE(text.find("\"TransitionFadeToBlackRate\" datatype=\"Float\">1.5<"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\"MEKeyChain_1k1\" datatype=\"State\">2<"), std::string::npos);
    EXPECT_NE(text.find("\"MEProgramOutputKeyMask_ME_2_Output_4\" datatype=\"UInt16\">6<"),
              std::string::npos);
    EXPECT_EQ(text.find("SuiteDesiredChromaCount"), std::string::npos);

    {
        // Has neither chains nor a map, so loading it cannot disturb the fixture's profile, which
        // supplied the text.
        CSuiteProfile fresh(nullptr, nullptr, profileDID(), kSuite2);
        ASSERT_TRUE(loadText(fresh, text));
        EXPECT_FALSE(fresh.isNVDirty());
        EXPECT_EQ(fresh.getKeyChain(0, 0), 2);
        EXPECT_EQ(fresh.getBkdChain(4), 2);
        EXPECT_TRUE(fresh.getPartitionSync(1));
        EXPECT_EQ(fresh.getKeyMask(1, 3), 6);
        EXPECT_FALSE(fresh.isEnforceReentryRulesEnabled());
        EXPECT_EQ(fresh.getEMemLevelGroups().getLevelID(auxDID(0)), 34);
        EXPECT_EQ(static_cast<CListItemMuViewerInput*>(fresh.getMuViewerInputList()->getFirst())
                      ->getAuxBusID(),
                  12);
        // The chain list follows the loaded chains.
        EXPECT_TRUE(static_cast<CListItemKeyChain*>(
                        fresh.getKeyChainList()->getNext(fresh.getKeyChainList()->getFirst()))
                        ->getMEKeyerState(me(0), static_cast<KeyerIDType>(0)));
        // Saving the loaded profile must reproduce the text exactly, although it belongs to the
        // other suite. A value lost in loading, or written in another order, would show here even
        // without a check of its own.
        EXPECT_EQ(saveText(fresh), text);
    }
    // A user load skipping chains (0x100), E-MEM (0x2) and re-entry rules (0x20).
    CSuiteProfile fresh(nullptr, nullptr, profileDID(), kSuite1);
    // 0x0122 is 0x100 + 0x20 + 0x2. The values behind those bits keep their defaults although the
    // text holds others, while the key mask and the fade rate, not covered by them, are loaded.
    ASSERT_TRUE(loadText(fresh, text, kIOCOpTypeUserLoad, 0x0122));
    // Unlike the non-volatile load above, a user load leaves the mark set, so the loaded values
    // still count as unsaved.
    EXPECT_TRUE(fresh.isNVDirty());
    EXPECT_EQ(fresh.getKeyChain(0, 0), 0);
    EXPECT_EQ(fresh.getBkdChain(4), 0);
    // Partition sync has no bit of its own here; it is skipped together with the key and
    // background chains.
    EXPECT_FALSE(fresh.getPartitionSync(1));
    EXPECT_TRUE(fresh.isEnforceReentryRulesEnabled());
    // 15 is the level this bus has without a set; the text holds 34, so reading 15 proves that the
    // E-MEM part was skipped.
    EXPECT_EQ(fresh.getEMemLevelGroups().getLevelID(auxDID(0)), 15);
    EXPECT_EQ(fresh.getKeyMask(1, 3), 6);
    EXPECT_NE(saveText(fresh).find("\"TransitionFadeToBlackRate\" datatype=\"Float\">1.5<"),
              std::string::npos);
}

TEST_F(SuiteProfileTest, UnknownActionsAreReportedAndAnswerNothing) {
    CFrameMsg msg;
    // 42 is not an action the profile knows. It must print the number, return 0 and leave the
    // message without success, so the sender can tell that nothing was done.
    msg.setOpAction(42);
    testing::internal::CaptureStdout();
    EXPECT_EQ(mProfile->processMsg(msg), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "ERROR: CSuiteProfile::processMsg() custom action called with un-supported "
                  "optype '42'."),
              std::string::npos);
    EXPECT_FALSE(msg.isOperationSuccess());
}

}  // namespace

}  // namespace suite_profile_test
