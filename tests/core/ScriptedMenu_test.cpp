/*
 * Checks that scripted replies respect the size the caller passes in.
 */
#include "ScriptedMenu.h"

#include <gtest/gtest.h>

namespace scripted_menu_test {

namespace {

TEST(ScriptedMenu, AReplyThatFillsTheBufferIsCutToLeaveItsEnd) {
    ScriptedMenu menu;
    menu.mReplies = {"abcd", "ab"};
    char buffer[6] = {'-', '-', '-', '-', '-', '-'};
    // "abcd" has four letters and the size is 4, so "abc" plus its terminator fill indexes 0 to 3.
    ASSERT_TRUE(menu.getString(const_cast<char*>("p"), buffer, 4));
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(buffer[4], '-');
    ASSERT_TRUE(menu.getString(const_cast<char*>("q"), buffer, 4));
    EXPECT_STREQ(buffer, "ab");
    EXPECT_EQ(menu.mPrompts, "p|q|");
}

}  // namespace

}  // namespace scripted_menu_test
