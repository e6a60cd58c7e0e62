/*
 * Checks a collection of separate helpers for bits, bytes, text, times, menus and timers, mostly
 * with tables whose rows sit on both sides of a limit. The tests do not depend on each other.
 * Where a helper reports an error by printing, its stdout is captured, and the menu test takes its
 * entries out again because the menu tree outlives it.
 */
#include "features/transform/FrameUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>

#include "frame/mainframe/vorquilla/vframe.h"
#include "protocols/ClipData.h"
#include "runtime/DeltaTime.h"
#include "runtime/TimeCode.h"

TEST(FrameUtils, TransportStatusBitsAndGangCommands) {
    // Each state has one bit: shuttle 0x20, jog 0x10, variable 0x08 and reverse 0x04, which
    // together make 0x3C. The masks further down have every bit set but the one asked for, so a
    // helper that looked at a neighbouring bit would fail.
    EXPECT_TRUE(isShuttle(0x20));
    EXPECT_TRUE(isJog(0x10));
    EXPECT_FALSE(isVariable(0x10));
    EXPECT_TRUE(isReverse(0x3C) && isVariable(0x3C) && isJog(0x3C) && isShuttle(0x3C));
    EXPECT_FALSE(isReverse(0xFB) || isVariable(0xF7) || isJog(0xEF) || isShuttle(0xDF));

    const int gang[] = {12, 13, 14, 15, 18, 19, 29};
    // Runs past both ends of the list and through its gaps, such as 16 and 17, so that the values
    // which must be refused are tested too.
    for (int e = 0; e <= 40; ++e) {
        const bool want = std::find(std::begin(gang), std::end(gang), e) != std::end(gang);
        EXPECT_EQ(isEventSwitcherGangCommand(static_cast<eMachineCtrlEventID>(e)), want) << e;
    }
}

TEST(FrameUtils, ByteSwaps) {
    unsigned char b2[] = {1, 2}, b4[] = {1, 2, 3, 4}, b8[] = {1, 2, 3, 4, 5, 6, 7, 8};
    Swap16(b2);
    Swap32(b4);
    Swap64(b8);
    const unsigned char w2[] = {2, 1}, w4[] = {4, 3, 2, 1}, w8[] = {8, 7, 6, 5, 4, 3, 2, 1};
    EXPECT_EQ(std::memcmp(b2, w2, 2), 0);
    EXPECT_EQ(std::memcmp(b4, w4, 4), 0);
    EXPECT_EQ(std::memcmp(b8, w8, 8), 0);
    // Exchanges the two bytes that Swap16 had already reversed, which brings the 1 back to the
    // front.
    Swap(&b2[0], &b2[1]);
    EXPECT_EQ(b2[0], 1);
}

TEST(FrameUtils, HexTagsAndCorruptOnes) {
    struct Case {
        const char* text;
        bool ok;
        uint32_t value;
    } cases[] = {
        {"0x1A", true, 26},
        {"1a", true, 26},
        {"0X1a", true, 26},
        {"12345678", true, 0x12345678},
        {"0xffffffff", true, 0xffffffff},
        {"", true, 0},
        {"0x", true, 0},
        {"0x123456789", false, 0},  // nine digits
        {"1G", false, 0},           // would be 16 if G counted as 0
        {"2a3 ", false, 0},
        {"-1", false, 0},
    };
    for (const Case& c : cases) {
        // Starts at 99 so that a corrupt tag must be seen to store 0 and not merely to leave the
        // variable alone.
        uint32_t v = 99;
        EXPECT_EQ(hexStringToUInt32(c.text, v), c.ok) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }

    // The form that returns the value has no way to signal failure except by printing. Matching
    // the whole output also shows that the good tag printed nothing.
    testing::internal::CaptureStdout();
    EXPECT_EQ(hexStringToUInt32("0x1A"), 26u);
    EXPECT_EQ(hexStringToUInt32("1G"), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR: hexStringToUInt32: corrupt hexadecimal tag \"1G\"\n");
}

TEST(FrameUtils, UnsignedShortFromText) {
    unsigned short v = 7;
    from_string(v, " 42xyz");
    EXPECT_EQ(v, 42);
    // Text without a number must keep the old value. A plain stream extraction would store 0 here.
    from_string(v, "none");
    EXPECT_EQ(v, 42);
}

TEST(FrameUtils, FindStringFindsTheLineAndLeavesTheStream) {
    const std::string longLine(2000, 'x');
    const std::string text =
        "[Head]\n" + longLine + "\nkey=1\n[Section]\nlast " + longLine + " [Tail]";
    // Results are the start of the line that holds the text, not of the text itself: [Tail] is
    // found at the offset of "last ".
    const std::streampos section = text.find("[Section]");
    const std::streampos tail = text.find("last ");
    // An offset of 0 means either not found or found in the first line, so [Head] and [Missing]
    // give the same result from the start.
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
        // A search that runs to the end sets the stream's end flag, which has to be cleared before
        // the position can be put back.
        EXPECT_TRUE(is.good()) << c.want;
        EXPECT_EQ(is.tellg(), c.from) << c.want;
    }

    // A stream already at its end finds nothing and can be used again.
    std::istringstream done("a\n");
    std::string line;
    std::getline(done, line);
    // The second read finds nothing and leaves both the end and the fail flag set.
    std::getline(done, line);
    EXPECT_EQ(findString(done, "a"), 0);
    EXPECT_TRUE(done.good());
}

TEST(FrameUtils, FpgaNames) {
    const char* suffixes[] = {"_1",   "_2",    "_3",   "_4",    "_1-2", "_3-4", "_1-4",
                              "_5-8", "_9-12", "_1-6", "_7-12", "_1-8", "_9-16"};
    char name[32];
    // The enum value is the index into the suffixes, 0 to 12. The next value, 13, gives an empty
    // name.
    for (int v = 0; v <= 12; ++v) {
        makeMEFPGAName(name, "TEDSPSharc", static_cast<MEFPGANameSuffixType>(v), sizeof(name));
        EXPECT_EQ(std::string(name), std::string("TEDSPSharc") + suffixes[v]);
    }
    makeMEFPGAName(name, "TEDSPSharc", static_cast<MEFPGANameSuffixType>(13), sizeof(name));
    EXPECT_STREQ(name, "");
    // Ten letters and four of suffix need 15 bytes with the terminator. One byte less gives an
    // empty name, not a shortened one that could be taken for another.
    makeMEFPGAName(name, "TEDSPSharc", kMEFPGASuffix3to4, 14);  // 14 + terminator
    EXPECT_STREQ(name, "");
    makeMEFPGAName(name, "TEDSPSharc", kMEFPGASuffix3to4, 15);
    EXPECT_STREQ(name, "TEDSPSharc_3-4");
}

TEST(FrameUtils, SnapTimesCompareToTheMillisecond) {
    struct Case {
        float time, snap;
        // Both sides are rounded to whole milliseconds first: 1.0004 becomes 1000 and equals 1.0,
        // 1.0006 becomes 1001 and is later, 0.9994 becomes 999 and is earlier.
        bool ge, le;
    } cases[] = {
        {1.0004f, 1.0f, true, true},
        {1.0006f, 1.0f, true, false},
        {0.9994f, 1.0f, false, true},
        {0.0f, 0.0f, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.time >= CEMemSnapTime(c.snap), c.ge) << c.time;
        EXPECT_EQ(c.time <= CEMemSnapTime(c.snap), c.le) << c.time;
    }
    EXPECT_EQ(CEMemSnapTime::round(1.0004f), 1000);
    EXPECT_EQ(CEMemSnapTime::round(1.0006f), 1001);
}

TEST(FrameUtils, TimecodeText) {
    CTimeCode tc(1, 2, 3, 4, 0, kTCFrameRate25, kTCNonDropFrame, false);
    EXPECT_EQ(outTimecode(tc), " 01:02:03.04");
}

namespace {

// Offers the two shapes of callback a menu can bind: a member that returns nothing, and a static
// function that gets the menu's own argument and returns a bool. Each leaves a different trace, so
// the test can tell which one ran.
class CMenuOwner {
public:
    void hit(void* arg) { mArg = arg; }
    static bool staticHit(CMenuCallbacks&, void* arg) {
        *static_cast<int*>(arg) += 1;
        return true;
    }
    void* mArg = nullptr;
};

class CTextClip : public CClipData {
public:
    CClipData& operator=(const CClipData&) override { return *this; }
    void doStreamOut(std::ostream& os) const override { os << "clip 'A'"; }
};

}  // namespace

TEST(FrameUtils, DebugMenusBindAndAdd) {
    CMenuOwner owner;
    CMenuCallback_T<CMenuOwner> member, stat;
    int arg = 0;
    addDebugMenu<CMenuOwner>(CMenuTree::kBranchHead, "", "Owner Member", member, &owner,
                             &CMenuOwner::hit, &arg);
    addDebugMenu<CMenuOwner>(CMenuTree::kBranchHead, "P", "Owner Static", stat,
                             &CMenuOwner::staticHit, &arg);
    CMenuCallbacks io;
    // The member returns nothing, so the wrapper itself supplies the true.
    EXPECT_TRUE(member.notify(io));
    EXPECT_EQ(owner.mArg, &arg);
    EXPECT_TRUE(stat.notify(io));
    EXPECT_EQ(arg, 1);

    // Both entries are in the tree: a second one of the same label is refused.
    testing::internal::CaptureStdout();
    addDebugMenu<CMenuOwner>(CMenuTree::kBranchHead, "", "Owner Member", member, &owner,
                             &CMenuOwner::hit, &arg);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("CMenuTree::addMenu: "),
              std::string::npos);
    // The entries refer to callbacks that live on this function's stack, so they must leave the
    // tree before it returns.
    EXPECT_TRUE(CVirtualFrame::deleteMenuNode(CMenuTree::kBranchHead, "Owner Member"));
    EXPECT_TRUE(CVirtualFrame::deleteMenuNode(CMenuTree::kBranchHead, "Owner Static"));
}

TEST(FrameUtils, TimerWrappersAndClipText) {
    // Null timers are accepted by both kinds of wrapper. The casts are there to give the null
    // pointer a timer type.
    START_DEBUG_TIMER(static_cast<CStampedTimer*>(nullptr), "none");
    STOP_DEBUG_TIMER(static_cast<CStampedTimer*>(nullptr));
    START_DEBUG_TIMER(static_cast<CDeltaTimeLoop*>(nullptr));
    STOP_DEBUG_TIMER(static_cast<CDeltaTimeLoop*>(nullptr));

    CStampedTimer stamped;
    EMEM_TIMING_START_TIMER(&stamped, "recall");
    EXPECT_TRUE(stamped.isRunning());
    EXPECT_STREQ(stamped.descrpition(), "recall");
    EMEM_TIMING_STOP_TIMER(&stamped);
    EXPECT_FALSE(stamped.isRunning());
    EXPECT_TRUE(stamped.isValid());

    CDeltaTimeLoop loop;
    FILE_OPS_TIMING_START_TIMER(&loop);
    FILE_OPS_TIMING_STOP_TIMER(&loop);
    FILE_OPS_TIMING_START_TIMER_DETAIL(&loop);
    FILE_OPS_TIMING_STOP_TIMER_DETAIL(&loop);
    // Two start and stop pairs ran on this loop but only one was counted, so the plain and the
    // detail wrappers are not both active here.
    EXPECT_EQ(loop.count(), 1u);

    std::ostringstream os;
    // Streaming goes through the virtual doStreamOut, so the derived clip's text appears although
    // the operator knows only the base class.
    os << CTextClip();
    EXPECT_EQ(os.str(), "clip 'A'");
}
