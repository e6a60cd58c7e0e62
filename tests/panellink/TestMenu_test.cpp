/*
 * Runs console menus on scripted answers, checking the key dispatch of runTestChoice and the
 * display toggle of the connections console. ScriptedMenu feeds one answer per prompt and gathers
 * all output in one string, which the second test searches.
 */
#include "panellink/TestMenu.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "panellink/CPLConnection.h"
#include "runtime/menutree.h"

namespace test_menu_test {

namespace {

struct ScriptedMenu : CMenuCallbacks {
    explicit ScriptedMenu(std::vector<std::string> a) : answers(std::move(a)) {}
    bool writeString(char const* text) override {
        shown += text;
        return true;
    }
    // Running out of answers acts as the end of input, so a menu loop can't hang waiting for more.
    bool getString(char*, char* buffer, unsigned short size) override {
        if (next >= answers.size())
            return false;
        std::snprintf(buffer, size, "%s", answers[next++].c_str());
        return true;
    }
    std::vector<std::string> answers;
    size_t next = 0;
    std::string shown;
};

TEST(TestMenu, AKeyRunsItsActionWithTheRestAndTheExitKeysOrNoInputLeave) {
    std::vector<std::string> ran;
    const auto choose = [&ran](ScriptedMenu& menu) {
        return runTestChoice(menu, {{'1', [&ran](const char* rest) { ran.push_back(rest); }},
                                    {'2', [&ran](const char*) { ran.push_back("two"); }}});
    };
    ScriptedMenu menu({"1abc", "9", "2", "x", "X"});
    EXPECT_TRUE(choose(menu));
    EXPECT_TRUE(choose(menu));  // an unknown key does nothing
    EXPECT_TRUE(choose(menu));
    EXPECT_FALSE(choose(menu));
    EXPECT_FALSE(choose(menu));
    EXPECT_FALSE(choose(menu));  // the input has ended
    EXPECT_EQ(ran, (std::vector<std::string>{"abc", "two"}));
}

TEST(TestMenu, TheConnectionsConsoleTogglesItsMenuWithEitherCase) {
    const std::string item = "[1] Show Connections";
    // True if the item comes before the next toggle line. When this printing lacks it, find gives
    // npos or a place in a later printing, both beyond that line.
    const auto shows = [&item](const std::string& text, size_t from) {
        return text.find(item, from) < text.find("[T] Tog Display Menu", from);
    };
    ScriptedMenu first({"x"});
    EXPECT_TRUE(CCPLConnection::featureTests(first));
    // The display setting outlasts a call, so its present state is taken as the baseline and not
    // assumed.
    const bool shown = shows(first.shown, 0);

    for (const char* key : {"T", "t"}) {
        ScriptedMenu menu({key, "x"});
        EXPECT_TRUE(CCPLConnection::featureTests(menu));
        const size_t second =
            menu.shown.find("CPLConnections Tests", menu.shown.find("CPLConnections Tests") + 1);
        ASSERT_NE(second, std::string::npos);
        // If the item is shown at first, "T" gives shown then hidden, and "t" hidden then shown,
        // which restores the setting.
        EXPECT_EQ(shows(menu.shown, 0), key[0] == 'T' ? shown : !shown) << key;
        EXPECT_EQ(shows(menu.shown, second), key[0] == 'T' ? !shown : shown) << key;
    }
}

}  // namespace

}  // namespace test_menu_test
