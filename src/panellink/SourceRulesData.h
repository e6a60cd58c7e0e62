// One rule set of the source rules: six 2-bit rules, one per keyer of an M/E,
// keyer k in bits 2k and 2k+1 of a 16-bit value (bits 12-15 zero). A rule of
// 0 drops the keyer's key, 1 adds it, 2 is no rule. This packed value is also
// the stored and transmitted form.
#pragma once

struct SourceRulesData {
    static constexpr int kKeyers = 6;
    static constexpr unsigned short kAllNoRule = 0x0AAA;

    SourceRulesData() : mRules(kAllNoRule) {}
    explicit SourceRulesData(unsigned short packed) : mRules(packed & 0x0FFF) {}

    unsigned short getPacked() const { return mRules; }
    // 2 (no rule) for a keyer outside 0 to 5.
    unsigned short getRule(int keyer) const {
        if (keyer < 0 || keyer >= kKeyers)
            return 2;
        return static_cast<unsigned short>((mRules >> (2 * keyer)) & 3);
    }
    void setRule(int keyer, unsigned short rule) {
        if (keyer < 0 || keyer >= kKeyers)
            return;
        const int shift = 2 * keyer;
        mRules = static_cast<unsigned short>((mRules & ~(3u << shift)) | ((rule & 3u) << shift));
    }

    unsigned short mRules;
};
