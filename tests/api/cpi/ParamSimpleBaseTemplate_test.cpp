/*
 * Checks parameters that hold a bool or a text, without a numeric range, and change counts that
 * follow a shared tick counter. Such a parameter keeps its construction value and its factory
 * default apart, and the various reset calls go back to one or the other. Set calls take a panel
 * message and answer with a result code, or with a printed line when they refuse. The switch for
 * those lines is global and outlasts a test, so a test that depends on it sets it first.
 */
#include "api/cpi/ParamSimpleBaseTemplate.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "api/cpi/ParamTypes.h"
#include "panellink/CPISetData.h"
#include "runtime/CplDisplaySwitches.h"

namespace param_simple_base_template_test {

namespace {
constexpr unsigned short kPid = kPIDKeyerOpacity;

// A message with a set type but no value, enough for calls that take the new value from the
// parameter itself.
CPISetData bare(eCpl2SetType type) {
    return CPISetData(static_cast<PIDType>(kPid), 0x102, type, true);
}
}  // namespace

TEST(CParamSimpleBaseTemplate, DefaultsAndFactoryDefault) {
    // Here init is the construction value and dflt the factory default. setToDefault and
    // setToFileOpsDefault return to the first, setDetent to the second.
    CParamSimpleTemplate<std::string> t(kPid, kCPLWritable, std::string("init"),
                                        std::string("dflt"), "");
    EXPECT_EQ(t.hcGetVal(), "init");
    EXPECT_EQ(t.getFactoryDefault(), "dflt");
    EXPECT_TRUE(t.valueIsFactoryDefault());  // against the construction value
    t.setFactoryDefault("moved");            // a plain store, not collapsed to the empty range
    EXPECT_EQ(t.getFactoryDefault(), "moved");
    t = std::string("x");
    t.setToDefault();
    EXPECT_EQ(t.hcGetVal(), "init");
    t = std::string("x");
    t.setToFileOpsDefault();
    EXPECT_EQ(t.hcGetVal(), "init");

    gCPIDisplayErrors = false;
    auto m = bare(kCpl2Detent);
    EXPECT_EQ(t.setDetent(m), kCPLSetSuccess);
    EXPECT_EQ(t.hcGetVal(), "moved");
    // There is no range a text could break, so any text counts as legal and comes back as it is.
    EXPECT_EQ(t.legalOrDefault("anything"), "anything");

    // The two flags are the factory defaults of selection 1 and selection 2; set2Selected picks
    // which of them a reset uses. The method called decides what happens, so the detent message m
    // also serves setToFactoryDefault.
    CDualParamSimpleTemplate<CBoolean> d(kPid, kCPLWritable, kbFALSE, kbTRUE, "");
    d.set2Selected(true);
    EXPECT_EQ(d.setDetent(m), kCPLSetSuccess);
    EXPECT_EQ(d.hcGetVal(), kbTRUE);
    d.set2Selected(false);
    EXPECT_EQ(d.setToFactoryDefault(m), kCPLSetSuccess);
    EXPECT_EQ(d.hcGetVal(), kbFALSE);
}

TEST(CParamSimpleBaseTemplate, RefusalLines) {
    gCPIDisplayErrors = true;
    CParamBool rw(kPid, kbFALSE, "");
    CParamBool ro(kPid, kCPLReadOnly, kbFALSE, "");
    auto m = bare(kCpl2Relative);
    testing::internal::CaptureStdout();
    // On the writable parameter the operation itself is refused. On the read-only one the check
    // for writing comes first, so the same calls print a different line.
    rw.setRel(m);
    rw.setToggle(m);
    ro.setRel(m);
    ro.setToggle(m);
    ro.setToFactoryDefault(m);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "setRel inappropriate for simple CParam classes (bool, string)\n"
              "setToggle not implemented\n"
              "tried to setRel to non writable parameter\n"
              "tried to setToggle to non writable parameter\n"
              "tried to setToFactoryDefault to non writable parameter\n");
}

TEST(CParamSimpleBaseTemplate, CopiesAndAssignment) {
    CParamString src(kPid, std::string("base"), "Tag");
    src = std::string("now");
    CParamString copy(src);
    EXPECT_EQ(copy.hcGetVal(), "now");
    EXPECT_EQ(copy.getTag(), "Tag");
    // A copy takes over the counts along with the value, so it does not look newly changed beside
    // its source.
    EXPECT_EQ(copy.getCPLChangeCount(), src.getCPLChangeCount());
    EXPECT_EQ(copy.getSetCount(), src.getSetCount());
    // The construction value was copied as well, so the copy can fall back from now to base.
    copy.setToFileOpsDefault();
    EXPECT_EQ(copy.hcGetVal(), "base");

    CParamString dst(kPIDKeyerGain, std::string("other"), "");
    dst = src;  // takes everything and stores the value once more
    EXPECT_EQ(dst.getPID(), kPid);
    EXPECT_EQ(dst.hcGetVal(), "now");
    // The source's count is taken over first and the extra store then adds one.
    EXPECT_EQ(dst.getSetCount(), src.getSetCount() + 1);
}

TEST(CParamSimpleBaseTemplate, TextGetsAndSetsUnderTheTextMutex) {
    CParamString s(kPid, std::string(), "");
    auto set = bare(kCpl2Absolute);
    std::thread writer([&s] {
        for (int i = 0; i < 2000; ++i) {
            // The two texts differ in length, so a read that overlapped a write could show a
            // mixture of them.
            s = std::string(i % 2 ? "odd-valued text" : "even");
        }
    });
    for (int i = 0; i < 2000; ++i) {
        CPISetData out;
        s.getValue(out);
        const std::string v = out.getVal(std::string());
        // Empty is allowed because the reader may get there before the first write.
        EXPECT_TRUE(v.empty() || v == "even" || v == "odd-valued text") << v;
    }
    // The writer refers to s, so it must have ended before s goes out of scope.
    writer.join();
}

// A value riding a keeper's ticks reads what a value counted at every tick
// reads, through every other write of its count, a copy, getting off and
// on again, and the ticks wrapping.
TEST(PanelTicks, ARidingCountReadsAsOneCountedAtEveryTick) {
    const uint16_t n = newPanelTicks();
    ASSERT_NE(n, CParamIdentity::kNoTicks);
    std::atomic<uint16_t>& ticks = panelTicks(n);
    // Close enough to the 16-bit top to wrap early: a round moves the ticks six times, so 65530
    // becomes 0 at the end of the first round and the later rounds run past the wrap.
    ticks.store(65530);
    CParamBool riding(kPid, kbFALSE, "");
    CParamBool counted(kPid, kbFALSE, "");
    riding.getOnTicks(n);
    const struct {
        const char* step;
        std::function<void(CParamBool&, bool ridden)> apply;
    } steps[] = {
        {"a tick",
         [&](CParamBool& b, bool ridden) {
             // The riding parameter is not touched at all: moving the shared counter must be
             // enough to raise its count. The other one is counted by hand as the yardstick.
             if (ridden)
                 ticks.store(static_cast<uint16_t>(ticks.load() + 1));
             else
                 b.countChange();
         }},
        {"a new value", [](CParamBool& b, bool) { b = !static_cast<bool>(b.getVal()); }},
        {"an equal value", [](CParamBool& b, bool) { b = b.getVal(); }},
        {"a count", [](CParamBool& b, bool) { b.countChange(); }},
        {"off and on again",
         [n](CParamBool& b, bool ridden) {
             // Getting off and on must leave the count as it reads, so the counted parameter has
             // nothing to do in this step.
             if (ridden) {
                 b.leaveTicks();
                 b.getOnTicks(n);
             }
         }},
    };
    for (int round = 0; round < 4; ++round) {
        for (const auto& s : steps) {
            SCOPED_TRACE(std::string(s.step) + ", round " + std::to_string(round));
            s.apply(riding, true);
            s.apply(counted, false);
            ASSERT_EQ(riding.getCPLChangeCount(), counted.getCPLChangeCount());
            // Copied while its source rides. It takes the count as read at this moment and keeps
            // it, so after the next tick it is one behind.
            CParamBool copy(riding);
            EXPECT_EQ(copy.getCPLChangeCount(), counted.getCPLChangeCount());
            ticks.store(static_cast<uint16_t>(ticks.load() + 1));
            counted.countChange();
            EXPECT_EQ(copy.getCPLChangeCount() + 1, counted.getCPLChangeCount())
                << "a copy rides nothing";
            ASSERT_EQ(riding.getCPLChangeCount(), counted.getCPLChangeCount());
        }
    }
    // Off the ticks the count must keep its last reading. The tick below is therefore not counted
    // on the other parameter either.
    riding.leaveTicks();
    ticks.store(static_cast<uint16_t>(ticks.load() + 1));
    EXPECT_EQ(riding.getCPLChangeCount(), counted.getCPLChangeCount()) << "off the ticks";
}

}  // namespace param_simple_base_template_test
