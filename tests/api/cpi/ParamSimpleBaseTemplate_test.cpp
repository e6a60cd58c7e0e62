#include "api/cpi/ParamSimpleBaseTemplate.h"

#include <gtest/gtest.h>

#include <thread>

#include "api/cpi/ParamTypes.h"
#include "panellink/CPISetData.h"
#include "runtime/CplDisplaySwitches.h"

namespace param_simple_base_template_test {

namespace {
constexpr unsigned short kPid = kPIDKeyerOpacity;

CPISetData bare(eCpl2SetType type) {
    return CPISetData(static_cast<PIDType>(kPid), 0x102, type, true);
}
}  // namespace

TEST(CParamSimpleBaseTemplate, DefaultsAndFactoryDefault) {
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
    EXPECT_EQ(t.legalOrDefault("anything"), "anything");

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
    EXPECT_EQ(copy.getCPLChangeCount(), src.getCPLChangeCount());
    EXPECT_EQ(copy.getSetCount(), src.getSetCount());
    copy.setToFileOpsDefault();
    EXPECT_EQ(copy.hcGetVal(), "base");

    CParamString dst(kPIDKeyerGain, std::string("other"), "");
    dst = src;  // takes everything and stores the value once more
    EXPECT_EQ(dst.getPID(), kPid);
    EXPECT_EQ(dst.hcGetVal(), "now");
    EXPECT_EQ(dst.getSetCount(), src.getSetCount() + 1);
}

TEST(CParamSimpleBaseTemplate, TextGetsAndSetsUnderTheTextMutex) {
    CParamString s(kPid, std::string(), "");
    auto set = bare(kCpl2Absolute);
    std::thread writer([&s] {
        for (int i = 0; i < 2000; ++i) {
            s = std::string(i % 2 ? "odd-valued text" : "even");
        }
    });
    for (int i = 0; i < 2000; ++i) {
        CPISetData out;
        s.getValue(out);
        const std::string v = out.getVal(std::string());
        EXPECT_TRUE(v.empty() || v == "even" || v == "odd-valued text") << v;
    }
    writer.join();
}

}  // namespace param_simple_base_template_test
