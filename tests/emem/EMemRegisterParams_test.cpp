/*
 * Checks how register-number parameters and a level's per-register values treat numbers outside
 * their range, whether assigned in code or read from text. An assignment goes to the parameter
 * directly, while loadInto() streams text into one chosen register, and the value is then read
 * back through the index operator. Out-of-range numbers are pulled to a bound, and text that holds
 * no usable value is refused with the old value kept. The load table works on a single register,
 * so its later checks depend on the order of its rows.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "emem/EMemRegisterParams.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"

namespace e_mem_register_params_test {

namespace {

// Reads text into register reg of p as a register file does.
bool loadInto(CRegParamFileIF& p, unsigned short reg, const std::string& text) {
    // The register to fill travels in the info object, not in the text. The result is the
    // parameter's own: false when it refused the text.
    CRegisterParamsSystemInfo info;
    info.setRegisterNumber(CKfCellID(reg, 0));
    std::stringstream s(text);
    return p.streamIn(s, info);
}

}  // namespace

TEST(EMemRegisterParamTest, RegisterNumbersOutsideTheRegistersGiveNoRegister) {
    CParamEMemRegister cur(5007, kCPLReadOnly, 1023, 0, 65535);
    EXPECT_TRUE(cur.getRegister().isUnspecifiedRegister());
    // The parameter keeps the raw number, so 1004 reads back as 1004, but getRegister() turns a
    // number without a register into 1023, the unspecified one. 1003 is the last that passes
    // unchanged.
    const struct {
        unsigned short value;
        uint32_t reg;
    } cases[] = {{0, 0}, {999, 999}, {1003, 1003}, {1023, 1023},
                 {1004, 1023}, {1022, 1023}, {1024, 1023}, {65535, 1023}};
    for (const auto& c : cases) {
        cur = c.value;
        EXPECT_EQ(static_cast<unsigned long>(cur), c.value);
        EXPECT_EQ(cur.getRegister().getRegister(), c.reg) << c.value;
    }

    CRegParamEMemRegister next(0, "Seq_Next_Register", 1023);
    EXPECT_EQ(next.getTag(), "Seq_Next_Register");
    // The file parameter behaves alike: 2000 gives the unspecified register, and a later valid 12
    // is taken normally.
    next = 2000;
    EXPECT_TRUE(next.getRegister().isUnspecifiedRegister());
    next = 12;
    EXPECT_EQ(next.getRegister().getRegister(), 12u);
}

// The level's own per-register values stay in their bounds whether set or
// read from a register file.
TEST(EMemRegisterParamTest, LevelValuesAreClampedOnSetAndOnLoad) {
    CEMemLevelRegParams p;
    EXPECT_EQ(p.mSeqDelay.getTag(), "Seq_Delay");
    EXPECT_EQ(p.mForcedDurScaler.getTag(), "Forced_Dur_Scaler");
    EXPECT_EQ(p.mDissolveRate.getTag(), "Disolve_Rate");
    EXPECT_EQ(p.mSeqNextRegister[CEMemRegisterID(4)], 1023);
    EXPECT_FLOAT_EQ(p.mForcedDurScaler[CEMemRegisterID(4)], 1.0f);

    // Assignments are clamped silently: -5 becomes 0, a huge delay becomes the maximum, a scaler
    // of 0 is raised to its minimum, and 5000 becomes 1023, meaning no next register.
    p.mSeqDelay = -5.0f;
    EXPECT_FLOAT_EQ(p.mSeqDelay.getVal(), 0.0f);
    EXPECT_FLOAT_EQ(p.mSeqDelay.getDurationInSeconds(), 0.0f);
    p.mSeqDelay = 1.0e9f;
    EXPECT_FLOAT_EQ(p.mSeqDelay.getVal(), CEMemLevelRegParams::kSeqDelayMax);
    p.mForcedDurScaler = 0.0f;
    EXPECT_FLOAT_EQ(p.mForcedDurScaler.getVal(), CEMemLevelRegParams::kForcedDurScalerMin);
    p.mSeqNextRegister = 5000;
    EXPECT_EQ(p.mSeqNextRegister.getVal(), 1023);

    // All rows load into register 9, so the last row of each parameter decides what it holds
    // afterwards: the maximum for the scaler and 17 for the next register.
    const struct {
        CRegParamFileIF* param;
        const char* text;
        float stored;
    } loads[] = {
        {&p.mSeqDelay, "-3.5", 0.0f},
        {&p.mSeqDelay, "2.5", 2.5f},
        {&p.mSeqDelay, "1e30", CEMemLevelRegParams::kSeqDelayMax},
        {&p.mForcedDurScaler, "0", CEMemLevelRegParams::kForcedDurScalerMin},
        {&p.mForcedDurScaler, "-1", CEMemLevelRegParams::kForcedDurScalerMin},
        {&p.mForcedDurScaler, "0.5", 0.5f},
        {&p.mForcedDurScaler, "1e20", CEMemLevelRegParams::kForcedDurScalerMax},
        {&p.mSeqNextRegister, "40000", 1023.0f},
        {&p.mSeqNextRegister, "17", 17.0f},
    };
    for (const auto& l : loads) {
        SCOPED_TRACE(l.text);
        // A clamped text still counts as loaded, so even "1e30" has to return true.
        ASSERT_TRUE(loadInto(*l.param, 9, l.text));
        // The table stores each expected value as a float, so the pointer decides which typed
        // parameter is read back; 1023 and 17 are exact as floats.
        if (l.param == &p.mSeqDelay)
            EXPECT_FLOAT_EQ(p.mSeqDelay[CEMemRegisterID(9)], l.stored);
        else if (l.param == &p.mForcedDurScaler)
            EXPECT_FLOAT_EQ(p.mForcedDurScaler[CEMemRegisterID(9)], l.stored);
        else
            EXPECT_EQ(p.mSeqNextRegister[CEMemRegisterID(9)], l.stored);
    }
    // Texts that hold no value of the type are refused and the value kept.
    EXPECT_FALSE(loadInto(p.mForcedDurScaler, 9, "nan"));
    // Still the maximum left by the "1e20" row, so "nan" changed nothing.
    EXPECT_FLOAT_EQ(p.mForcedDurScaler[CEMemRegisterID(9)], CEMemLevelRegParams::kForcedDurScalerMax);
    // "-1" is refused here, while the scaler accepts the same text and clamps it, and 40000 is
    // clamped to 1023. The 17 from the last row stays.
    EXPECT_FALSE(loadInto(p.mSeqNextRegister, 9, "-1"));
    EXPECT_EQ(p.mSeqNextRegister[CEMemRegisterID(9)], 17);
}

}  // namespace e_mem_register_params_test
