/*
 * Drives a box generator through panel sets, aspect changes and its console menu, and checks the
 * four edges, the positioner and the size that follow from them. Sets go through one helper that
 * builds the panel message for the keyer's device, and the edges are read back together. The size
 * is an area scaled by aspect, which the expected numbers rely on throughout.
 */
#include "features/wipe/FrFBoxGen.h"

#include <gtest/gtest.h>

#include "ids/DeviceID.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"
#include "runtime/ScriptedMenuReplies.h"

namespace box_gen_test {

namespace {

CDeviceID keyerDid() {
    return CDeviceID(kLogicalME1, static_cast<KeyerIDType>(0), static_cast<eEMemLevel>(0));
}

void set(CFrFBoxGen& box, unsigned short pid, float v, bool relative = false) {
    CPISetData s(static_cast<PIDType>(pid), keyerDid().getID(),
                 relative ? kCpl2Relative : kCpl2Absolute, false);
    s.setVal(v);
    if (relative)
        box.setRel(s);
    else
        box.setAbs(s);
}

struct Edges {
    float left, right, bottom, top;
};
void expectEdges(const CFrFBoxGen& b, Edges e) {
    EXPECT_FLOAT_EQ(b.hcLeftVal(), e.left);
    EXPECT_FLOAT_EQ(b.hcRightVal(), e.right);
    EXPECT_FLOAT_EQ(b.hcBottomVal(), e.bottom);
    EXPECT_FLOAT_EQ(b.hcTopVal(), e.top);
}

}  // namespace

TEST(FrFBoxGen, EdgesPositionersAndSizeKeepEachOther) {
    CFrFBoxGen box(keyerDid(), SuiteIDType{}, nullptr, nullptr);
    expectEdges(box, {-3, 3, -3, 3});
    // The new box is 6 wide and 6 high, an area of 36; on the 16:9 ranges the area is divided by
    // 576, giving 0.0625.
    EXPECT_FLOAT_EQ(box.getBoxSize(), 36.0f / 576.0f);

    set(box, kPIDBoxGenHorzPositioner, 2.0f);
    expectEdges(box, {-1, 5, -3, 3});
    EXPECT_FLOAT_EQ(box.getBoxSize(), 0.0625f) << "moving leaves the size";
    set(box, kPIDBoxGenHorzPositioner, 0.0f);

    set(box, kPIDMaskGenMaskBoxSize, 5.0f);
    EXPECT_FLOAT_EQ(box.getBoxSize(), 0.0625f) << "an absolute size does nothing";
    set(box, kPIDMaskGenMaskBoxSize, 0.5f, true);
    // A relative size step of 0.5 moves each edge outwards by 0.5, so the sides grow from 6 to 7
    // and the area from 36 to 49.
    expectEdges(box, {-3.5f, 3.5f, -3.5f, 3.5f});
    EXPECT_FLOAT_EQ(box.getBoxSize(), 49.0f / 576.0f);

    set(box, kPIDMaskGenMaskBoxMaskLeft, 2.0f);
    set(box, kPIDMaskGenMaskBoxMaskRight, 3.0f);
    // The positioner follows the edges as their midpoint: (2 + 3) / 2 is 2.5.
    EXPECT_FLOAT_EQ(box.getHorzPositioner(), 2.5f);
}

// The size reads the same for a full-screen box in either aspect, within
// the one range; every aspect change keeps the values in the new ranges.
TEST(FrFBoxGen, AspectChangesRescaleWithinTheRanges) {
    CFrFBoxGen box(keyerDid(), SuiteIDType{}, nullptr, nullptr);
    box.changeAspectRatio(0, 1);
    // Kind 1 rescales by the ratio of the ranges: 64 to 16 horizontally turns -3 into -0.75, and
    // 36 to 12 vertically turns 3 into 1. The area is then 1.5 by 2, and 3 / 48 is again 0.0625.
    EXPECT_FLOAT_EQ(box.hcLeftVal(), -0.75f);
    EXPECT_FLOAT_EQ(box.hcTopVal(), 1.0f);
    EXPECT_FLOAT_EQ(box.getBoxSize(), 0.0625f);

    for (int aspect : {0, 1}) {
        CFrFBoxGen full(keyerDid(), SuiteIDType{}, nullptr, nullptr);
        full.changeAspectRatio(aspect, 2);
        const float h = aspect == 1 ? 64.0f : 16.0f;
        const float v = aspect == 1 ? 36.0f : 12.0f;
        set(full, kPIDMaskGenMaskBoxMaskLeft, -h);
        set(full, kPIDMaskGenMaskBoxMaskRight, h);
        set(full, kPIDMaskGenMaskBoxMaskBottom, -v);
        set(full, kPIDMaskGenMaskBoxMaskTop, v);
        EXPECT_FLOAT_EQ(full.getBoxSize(), CFrFBoxGen::kFullScreenSize) << aspect;
    }

    // A 16:9 box past the 4:3 range is held to it when the aspect changes
    // without rescaling.
    CFrFBoxGen wide(keyerDid(), SuiteIDType{}, nullptr, nullptr);
    set(wide, kPIDMaskGenMaskBoxMaskLeft, -40.0f);
    wide.changeAspectRatio(0, 0);
    // Rescaling would have given -10; the plain clamp gives -16.
    EXPECT_FLOAT_EQ(wide.hcLeftVal(), -16.0f);
    wide.changeAspectRatio(1, 5);
    wide.changeAspectRatio(1, 2);
    // Kind 2 brings back the edges of a new box, whatever the clamp had left.
    expectEdges(wide, {-3, 3, -3, 3});
}

// The console menu shows the edges and the size and redraws after each
// choice until x; without an agent the size steps go nowhere.
TEST(FrFBoxGen, TheMenuShowsTheEdgesAndSize) {
    CFrFBoxGen box(keyerDid(), SuiteIDType{}, nullptr, nullptr);
    test_menu::ScriptedReplies menu({"1", "2", "7", "x"});
    EXPECT_TRUE(box.featureTests(&menu));
    const std::string& out = menu.mOut;
    EXPECT_EQ(out.find("\nFeature Tests CFrFBoxGen \nDevice ID: 0x"), 0u) << out;
    EXPECT_NE(out.find("\n           top= "), std::string::npos) << out;
    EXPECT_NE(out.find("\nleft="), std::string::npos);
    EXPECT_NE(out.find("    right="), std::string::npos);
    EXPECT_NE(out.find("\n         bottom="), std::string::npos);
    EXPECT_NE(out.find("\n         size=  "), std::string::npos);
    EXPECT_NE(out.find(" [1] Inc Box Size   [2] Dec Box Size  \n [x]   Exit\n"), std::string::npos);
    size_t menus = 0;
    for (size_t at = out.find("Feature Tests CFrFBoxGen"); at != std::string::npos;
         at = out.find("Feature Tests CFrFBoxGen", at + 1))
        ++menus;
    // One menu is drawn at the start and one after each of 1, 2 and 7; x ends the loop without
    // another. The 7 is not on the menu, yet it still redraws.
    EXPECT_EQ(menus, 4u);
}

}  // namespace box_gen_test
