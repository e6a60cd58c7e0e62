#include "frame/api/vorquillaBoards/FPGAName.h"

#include <gtest/gtest.h>

#include <string>

namespace fpga_name_test {

TEST(FPGAName, FpgaNames) {
    const char* suffixes[] = {"_1",   "_2",    "_3",   "_4",    "_1-2", "_3-4", "_1-4",
                              "_5-8", "_9-12", "_1-6", "_7-12", "_1-8", "_9-16"};
    char name[32];
    for (int v = 0; v <= 12; ++v) {
        makeMEFPGAName(name, "TEDSPSharc", static_cast<MEFPGANameSuffixType>(v), sizeof(name));
        EXPECT_EQ(std::string(name), std::string("TEDSPSharc") + suffixes[v]);
    }
    makeMEFPGAName(name, "TEDSPSharc", static_cast<MEFPGANameSuffixType>(13), sizeof(name));
    EXPECT_STREQ(name, "");
    makeMEFPGAName(name, "TEDSPSharc", kMEFPGASuffix3to4, 14);  // 14 + terminator
    EXPECT_STREQ(name, "");
    makeMEFPGAName(name, "TEDSPSharc", kMEFPGASuffix3to4, 15);
    EXPECT_STREQ(name, "TEDSPSharc_3-4");
}

}  // namespace fpga_name_test
