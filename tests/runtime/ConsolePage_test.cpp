#include "runtime/ConsolePage.h"

#include <gtest/gtest.h>

#include <string>

#include "ScriptedMenuReplies.h"

namespace {

using test_menu::ScriptedReplies;

TEST(ConsolePage, ChoiceAnswersNumbersLettersAndExit) {
    const struct {
        const char* reply;
        const char* letters;
        int answer;
    } cases[] =
        {
            {"12", "", 12},       {"3abc", "", 3}, {"ab", "", 0},    {"", "", 0},
            {"x", "", 'x'},       {"X", "", 'x'},  {"xyz", "", 'x'}, {"T", "t", 't'},
            {"t", "t", 't'},      {"T", "", 0},    {"q", "tq", 'q'}, {"7", "t", 7},
            {"123456", "", 1234},  // the reply is cut to what the prompt's size holds
        };
    for (const auto& c : cases) {
        ScriptedReplies menu({c.reply});
        EXPECT_EQ(console::choice(&menu, "Select", c.letters), c.answer)
            << "'" << c.reply << "' letters '" << c.letters << "'";
    }
}

TEST(ConsolePage, NoConsoleOrEndedInputReadsAsExit) {
    ScriptedReplies ended({});
    EXPECT_EQ(console::choice(&ended, "Select"), console::kExit);
    EXPECT_EQ(console::choice(nullptr, "Select"), console::kExit);
    std::string reply = "kept";
    EXPECT_FALSE(console::ask(&ended, "Name", reply));
    EXPECT_FALSE(console::ask(nullptr, "Name", reply));
    EXPECT_EQ(reply, "kept");
}

TEST(ConsolePage, PageWritesItsTextThenReadsTheChoice) {
    ScriptedReplies menu({"2"});
    const std::string text = "\nHeading\n [1] One   [2] Two\n [x] Exit\n";
    EXPECT_EQ(console::page(&menu, text, "Select"), 2);
    EXPECT_EQ(menu.mOut, text);
    // With the input ended the page is still shown once, and leaves.
    EXPECT_EQ(console::page(&menu, text, "Select"), console::kExit);
    EXPECT_EQ(menu.mOut, text + text);
    console::say(nullptr, "nowhere");  // no menu: nothing, no crash
    console::say(menu, "!");
    EXPECT_EQ(menu.mOut, text + text + "!");
}

TEST(ConsolePage, AskGivesTheReplyUpToItsSize) {
    ScriptedReplies menu({"abcdefgh", "ab"});
    std::string reply;
    ASSERT_TRUE(console::ask(&menu, "Name", reply, 5));
    EXPECT_EQ(reply, "abcd");
    ASSERT_TRUE(console::ask(&menu, "Name", reply));
    EXPECT_EQ(reply, "ab");
}

}  // namespace
