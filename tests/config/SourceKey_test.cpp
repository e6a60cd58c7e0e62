// The key and video crosspoint settings of the engineering sources.
#include "config/SourceKey.h"

#include <gtest/gtest.h>

#include "config/ConfigTestSupport.h"

namespace source_key_test {

using namespace config_test;

namespace {

using SourceKeyTest = ConfigFixture;

TEST_F(SourceKeyTest, InternalCrosspointsAreReadOnlyOverTheWholeRange) {
    CParamUInt16& black = source(304).getSourceVideo().getInputParam();
    // Source 304 sits on crosspoint 193, just above the 192 that limits an ordinary source such as
    // 10. Its parameter is read-only and has the wider maximum of 288, so that its own value is in
    // range.
    EXPECT_EQ(black.hcGetVal(), 193);
    EXPECT_EQ(black.getCPLWritability(), kCPLReadOnly);
    EXPECT_EQ(black.getMax(), 288);
    CParamUInt16& ten = source(10).getSourceVideo().getInputParam();
    EXPECT_EQ(ten.getCPLWritability(), kCPLWritable);
    EXPECT_EQ(ten.getMax(), 192);
    // A value without a name of its own gets a fallback text, so callers can print whatever they
    // hold.
    EXPECT_STREQ(CSourceKey::getKeyTypeName(static_cast<eSourceKeyType>(3)), "Unknown");
    EXPECT_STREQ(CSourceKey::getKeyTypeName(kSourceLum), "kSourceLum");
}

TEST_F(SourceKeyTest, SetsAnswerSuccessAndRefreshTheListItem) {
    const CDeviceID did = sourceDID(15);
    EXPECT_EQ(set(kPIDSourceKeyType, did, static_cast<short>(kSourceLum)), kCPLSetSuccess);
    EXPECT_EQ(source(15).getListItem()->getKeyType(), kSourceLum);
    // Wraps round.
    EXPECT_EQ(set(kPIDSourceKeyType, did, static_cast<short>(1), true), kCPLSetSuccess);
    // The last argument makes the set relative: one step up from kSourceLum runs past the end and
    // lands on kSourceNone.
    EXPECT_EQ(source(15).getSourceKey().getKeyType(), kSourceNone);
    // Constrained, still success.
    EXPECT_EQ(set(kPIDSourceKeyFixedLinearClipHi, did, 1.5f), kCPLSetSuccess);
    // 1.5 is pulled down to the upper limit of 1.08. The answer does not tell the caller, who has
    // to read the value back.
    EXPECT_FLOAT_EQ(source(15).getSourceKey().getFixedLinearClipHi(), 1.08f);
    EXPECT_FLOAT_EQ(source(15).getListItem()->getClipHi(), 1.08f);
    EXPECT_EQ(set(kPIDSourceVideoInput, did, static_cast<unsigned short>(99)), kCPLSetSuccess);
    EXPECT_EQ(source(15).fillCrosspoint(nullptr), 99);
    EXPECT_EQ(source(15).getListItem()->getVideoXpt(), 99);
    // A read-only crosspoint is refused by the parameter; the answer stays.
    EXPECT_EQ(set(kPIDSourceVideoInput, sourceDID(304), static_cast<unsigned short>(5)),
              kCPLSetSuccess);
    // The success answer is no proof of a change: the 5 was dropped and the crosspoint is still
    // 193.
    EXPECT_EQ(source(304).fillCrosspoint(nullptr), 193);
}

TEST_F(SourceKeyTest, KeyTimingIsNotSavedAndStartsAtZero) {
    // Not zero, so a timing that slipped into the saved text would show up after the load.
    source(16).getSourceKey().setKeyTiming(7);
    // This setting is saved, and finding it again in the fresh configuration proves that the load
    // really reached source 16.
    source(16).getSourceKey().setSourceKeyType(kSourceChroma);
    const std::string text = saveText(*mConfig);
    EXPECT_EQ(text.find("SourceKeyTiming"), std::string::npos);
    CFileOpsFlags flags;
    CSystemConfig fresh(configDID(), nullptr, flags);
    ASSERT_TRUE(loadText(fresh, text));
    EXPECT_EQ(fresh.getSystemSource(16).getSourceKey().getKeyTiming(), 0);
    EXPECT_EQ(fresh.getSystemSource(16).getSourceKey().getKeyType(), kSourceChroma);
}

}  // namespace

}  // namespace source_key_test
