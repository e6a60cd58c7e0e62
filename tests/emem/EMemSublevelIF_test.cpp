#include <gtest/gtest.h>

#include <cstring>

#include "emem/EMemSublevel.h"
#include "emem/EMemSublevelIF.h"
#include "InertFeature.h"

namespace e_mem_sublevel_if_test {

namespace {

eEMemSublevelType T(int v) {
    return static_cast<eEMemSublevelType>(v);
}

TEST(EMemSublevelTypeName, NamesByTable) {
    const struct {
        int type;
        const char* name;
    } cases[] = {
        {0, "AUX"},
        {8, "RMEM"},
        {12, "Cue"},
        {13, "XXX"},
        {14, "XXX"},
        {128, "ME1 PartBoundry"},
        {150, "ME2 Key Wipe"},
        {176, "PGM PartBoundry"},
        {192, "ME4 PartBoundry"},
        {199, "ME4 iDPM"},
        {136, "XXX"},
        {207, "XXX"},
        {208, "eDPM PartBoundry"},
        {211, "EDPM1 Transition"},
        {216, "eDPM Wipe"},
        {217, "XXX"},
        {222, "XXX"},
        {255, "???"},
        {300, "XXX"},
        {-1, "XXX"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(CEMemSublevel::getCStr(T(c.type)), c.name) << c.type;
        EXPECT_EQ(CEMemSublevel::getStr(T(c.type)), c.name) << c.type;
    }
}

TEST(EMemSublevelTypeName, ProgramBlockNamesAllBeginWithPgm) {
    for (int offset = 0; offset < 16; ++offset) {
        const char* name = CEMemSublevel::getCStr(meSublevelType(3, offset));
        if (std::strcmp(name, "XXX") != 0)
            EXPECT_EQ(std::strncmp(name, "PGM ", 4), 0) << name;
        else
            EXPECT_GE(offset, 8);
    }
}

class BareFeature : public CInertFeature<CEMemFeatureIF> {
public:
    BareFeature() : CInertFeature(CDeviceID(0x34000105u), "Bare") {}
    CEMemSublevel* getEMemObject() override { return nullptr; }
    eEMemSublevelType getSublevelType() override { return kSublevelAux; }
    unsigned short getSublevelID() override { return 3; }
    void getSublevelName(std::string& n) override { n = "Aux 3"; }
};

TEST(EMemFeatureIF, OptionalSlotsAnswerNeutrally) {
    BareFeature f;
    EXPECT_TRUE(f.isSublevelVisible());
    EXPECT_TRUE(f.isActiveIncarnation());
    EXPECT_EQ(f.computeEMemLevel(), nullptr);
    EXPECT_FALSE(f.areEMemParamsRegistered());
    EXPECT_EQ(f.getEMemFileContext(), kEMemRegisterFileContext);
    EXPECT_EQ(static_cast<int>(f.getHomePortalID()), 6);
    EXPECT_EQ(f.getSection(), "Bare");
}

}  // namespace

}  // namespace e_mem_sublevel_if_test
