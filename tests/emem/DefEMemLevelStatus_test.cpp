#include "emem/DefEMemLevelStatus.h"

#include <gtest/gtest.h>

#include <string>

TEST(DefEMemSublevelStatusTest, NamesEachStateAndUnknownCodes) {
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {0, "Defined & Delegated"},
        {1, "Defined & Undelegated"},
        {2, "Defined In Other"},
        {3, "Definable"},
        {4, "Undefinable"},
        {5, "unknown"},
        {-1, "unknown"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::string(CDefEMemSublevelStatus::getCStrStatus(
                      static_cast<eDefineSublevelState>(c.code))),
                  c.text)
            << c.code;
    }
}
