// Matte colours: hue, saturation and luminance as the operator gives them,
// turned into legal 10-bit Y, Cb and Cr register values.
#pragma once

// How a matte is kept legal; 3 names no table.
enum eMatteLimiterType : int {
    kMatteLimitDecRgb = 0,
    kMatteLimitUnlimEnvelope = 1,
    kMatteLimitTransRgb = 2,
    kMatteLimitUnlim = 4,
};

constexpr int kMatteLimitTableSize = 720;
constexpr int kMatteLimitStartHue = 0;
extern const float kHueToIndexRatio;

class CMatte {
public:
    CMatte();
    CMatte(eMatteLimiterType type, float hue, float saturation, float luminance);
    CMatte(const CMatte& other) = default;
    CMatte& operator=(const CMatte& other) = default;
    virtual ~CMatte() = default;

    // Stores the values, limiting each to its range.
    void setMatte(float hue, float saturation, float luminance, eMatteLimiterType type);
    bool SetMatteLimitType(eMatteLimiterType type);
    eMatteLimiterType GetMatteLimitType() const { return mLimitType; }
    float getHue() const { return mHue; }
    float getSaturation() const { return mSaturation; }
    float getLuminance() const { return mLuminance; }

    // Video levels for every matte.
    static void SetMatteLimOffsets(int white, int black, int prPbOffset);

    // False leaves the outputs untouched.
    bool getComponents(unsigned short& y, unsigned short& cb, unsigned short& cr, float yOffset,
                       float cOffset) const;
    bool getMatteComponents(unsigned short& y, unsigned short& cb, unsigned short& cr) const;
    bool getMatteComponentsWithoutOffset(unsigned short& y, unsigned short& cb,
                                         unsigned short& cr) const;

    // Luminance, Cr and Cb of the limit table for the hue and mode; null
    // when the mode has no table.
    virtual const double* getMatteLimitTableEntry() const = 0;

protected:
    // Entry index for the hue; -1 when the hue is not a number in range.
    int tableIndex() const;

    float mHue;
    float mSaturation;
    float mLuminance;
    eMatteLimiterType mLimitType;

    static float mWhiteFromBlack;
    static float mBlack;
    static float mPrPbOffset;
};

// Standard-definition colorimetry.
class CBt601Matte : public CMatte {
public:
    using CMatte::CMatte;
    const double* getMatteLimitTableEntry() const override;
};

// High-definition colorimetry.
class CBt709Matte : public CMatte {
public:
    using CMatte::CMatte;
    const double* getMatteLimitTableEntry() const override;
};
