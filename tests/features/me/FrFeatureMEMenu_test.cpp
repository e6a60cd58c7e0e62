// The M/E's console menu reaches its parts: the mode's menu, a partition's
// and through it the main ramp's, a background's; it prints every effects
// send and the keyers' source memories.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "features/me/FrFeatureME.h"
#include "suites/TEAllocator.h"
#include "runtime/ScriptedMenuReplies.h"

namespace fr_feature_me_menu_test {

TEST(FrFeatureMEMenu, TheEntriesReachTheModePartitionMainRampAndBackground) {
    const CDeviceID did(kLogicalME1, static_cast<eEMemLevel>(0), static_cast<eFieldPresent>(0),
                        static_cast<eMEPartitionType>(2));
    CFrFeatureME me(did, kSuite1, nullptr, kLogicalME1);
    // The replies are used in order, and a submenu needs its own "x" before the next entry can be
    // chosen. 27 opens the mode menu; 18 opens partition 1, where 3 goes on to the main ramp, so
    // two "x" replies lead back to the M/E's menu. The last "x" leaves that menu too.
    test_menu::ScriptedReplies menu(
        {"27", "x", "18", "3", "x", "x", "7", "x", "17", "x", "40", "x"});
    EXPECT_TRUE(me.featureTests(&menu));
    const std::string& out = menu.mOut;
    // Position 0 means the menu text has to come before all other output, not just appear
    // somewhere in it.
    EXPECT_EQ(out.find(" Feature Tests\n [ 1] Keyer1   [ 2] Keyer2   [ 3] Keyer3\t [ 4] Keyer4\n"),
              0u)
        << out;
    // These texts are checked for presence only; their order in the output is left open.
    for (const char* shown :
         {" [18] Partition 1   [19] Partition 2\n", " [27] MEMode      [28] Show Effect Send\n",
          " [29] List SrcMem\n [x] Exit\n", " MEMode Feature Tests-Monitoring is ",
          "\nPartition 1 ME Partition Tests\n", "Main Ramp Tests\n", "\nBkgd A  \n",
          "\nCFrFeatureBkgd::featureTests\n", "\nSublevel \n"})
        EXPECT_NE(out.find(shown), std::string::npos) << shown << "\n" << out;
}

TEST(FrFeatureMEMenu, TheEffectsSendsAndSourceMemoriesArePrinted) {
    const CDeviceID did(kLogicalME2, static_cast<eEMemLevel>(0), static_cast<eFieldPresent>(0),
                        static_cast<eMEPartitionType>(2));
    CFrFeatureME me(did, kSuite1, nullptr, kLogicalME2);
    test_menu::ScriptedReplies menu({"28", "29", "x"});
    EXPECT_TRUE(me.featureTests(&menu));
    const std::string& out = menu.mOut;
    EXPECT_EQ(out.find("No Feature Test Yet"), std::string::npos) << out;
    // Six keyers, each with its request, enable and lock, then the six
    // backgrounds, in order.
    size_t at = 0;
    // The search position carries over from one match to the next, through all three loops. Keyer
    // 2's text therefore has to follow keyer 1's, background A's has to follow keyer 6's, and the
    // source memories (reply 29) come after the sends (reply 28).
    for (const char* keyer : {"1", "2", "3", "4", "5", "6"}) {
        // Joining both lines into one search text also requires them to be adjacent, so a send
        // printed apart from its keyer's last state line fails.
        const std::string text = std::string(" mKeyerInternalDPMOn =      false\n") +
                                 "CFrFEffectsSend ME2 Keyer " + keyer + " Curr TEChan None \n\n";
        at = out.find(text, at);
        ASSERT_NE(at, std::string::npos) << text << "\n" << out;
    }
    for (const char* bkgd : {"A", "B", "C", "D", "U1", "U2"}) {
        const std::string text =
            std::string("CFrFEffectsSend ME2 Bkgd ") + bkgd + " Curr TEChan None \n";
        at = out.find(text, at);
        ASSERT_NE(at, std::string::npos) << text << "\n" << out;
    }
    for (const char* keyer : {"1", "2", "3", "4", "5", "6"}) {
        // The text stops before the value, so the test holds whether a source memory is on or off.
        const std::string text = std::string("ME2 Key") + keyer + " mSrcMemoryOn = ";
        at = out.find(text, at);
        ASSERT_NE(at, std::string::npos) << text << "\n" << out;
    }
    test_menu::ScriptedReplies quiet({});
    EXPECT_TRUE(me.debugShowEffectsSendInfo(&quiet));
}

// A half M/E and an ME-90 take no transform-engine channel: they say so and
// ask for no host.
TEST(FrFeatureMEMenu, TheTEChannelRequestIsRefusedWhereNoEffectsSendExists) {
    const std::pair<eMEincarnation, const char*> kRefusing[] = {
        {kHalfME, "kHalfME Does not support Send Effects\n"},
        {kME90HW, "kME90HW Does not support Send Effects\n"}};
    for (const auto& [incarnation, said] : kRefusing) {
        CFrFeatureME me(incarnation);
        test_menu::ScriptedReplies menu({"1"});
        EXPECT_FALSE(me.debugRequestTEChannel(&menu, static_cast<eTEHalChanID>(2)));
        // The whole output is compared, not searched, so any extra text, such as a question about
        // the host, fails here.
        EXPECT_EQ(menu.mOut, said);
    }
}

}  // namespace fr_feature_me_menu_test
