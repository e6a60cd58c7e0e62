/*
 * Streams a temporary clip and expects exactly the text its doStreamOut() override writes.
 */
#include "protocols/ClipData.h"

#include <gtest/gtest.h>

#include <sstream>

namespace clip_data_text_test {

namespace {

class CTextClip : public CClipData {
public:
    // Taking the base type, this isn't CTextClip's copy assignment; it copies nothing.
    CClipData& operator=(const CClipData&) override { return *this; }
    void doStreamOut(std::ostream& os) const override { os << "clip 'A'"; }
};

}  // namespace

TEST(ClipData, ClipText) {
    std::ostringstream os;
    os << CTextClip();
    EXPECT_EQ(os.str(), "clip 'A'");
}

}  // namespace clip_data_text_test
