#include "fileops/StreamSearch.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace stream_search_test {

TEST(StreamSearch, FindStringFindsTheLineAndLeavesTheStream) {
    const std::string longLine(2000, 'x');
    const std::string text =
        "[Head]\n" + longLine + "\nkey=1\n[Section]\nlast " + longLine + " [Tail]";
    const std::streampos section = text.find("[Section]");
    const std::streampos tail = text.find("last ");
    struct Case {
        std::streampos from;
        const char* want;
        std::streampos at;
    } cases[] = {
        {0, "[Head]", 0},                 // the current line holds it
        {0, "[Section]", section},        // past a 2,000 character line
        {0, "[Tail]", tail},              // a long last line with no line end
        {section, "[Section]", section},  //
        {section, "[Head]", 0},           // before the start: not found
        {0, "[Missing]", 0},              //
        {tail, "[Section]", 0},           //
    };
    for (const Case& c : cases) {
        std::istringstream is(text);
        is.seekg(c.from);
        EXPECT_EQ(findString(is, c.want), c.at) << c.want;
        EXPECT_TRUE(is.good()) << c.want;
        EXPECT_EQ(is.tellg(), c.from) << c.want;
    }

    // A stream already at its end finds nothing and can be used again.
    std::istringstream done("a\n");
    std::string line;
    std::getline(done, line);
    std::getline(done, line);
    EXPECT_EQ(findString(done, "a"), 0);
    EXPECT_TRUE(done.good());
}

}  // namespace stream_search_test
