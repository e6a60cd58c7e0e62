/*
 * Durations are held as float seconds and converted to and from frames and fields at one line rate
 * shared by all instances, two fields to a frame. CSecFramesParsed builds a duration key by key:
 * parseInput gathers up to three numbers, '=' lets complete() turn them into mSeconds, and key 27
 * drops the entry. Its display shows the open entry, or the stored duration when there is none.
 * Conversions read the current rate, so after a change the same seconds give other frame counts.
 */
#include "runtime/SecFrames.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

std::atomic<CSecFrames::LineRate> CSecFrames::mLineRate{60};

namespace {

// Toward zero into a long; values beyond the range stop at its ends and NaN
// gives 0 (a float-to-integer conversion of those would be undefined).
long truncToLong(double v) {
    if (std::isnan(v)) {
        return 0;
    }
    constexpr double kLimit = 9223372036854775808.0;  // 2^63, exact in a double
    // The largest long has no exact double and would round up to 2^63, so the test uses that value
    // and includes equality.
    if (v >= kLimit) {
        return std::numeric_limits<long>::max();
    }
    if (v <= -kLimit) {
        return std::numeric_limits<long>::min();
    }
    return static_cast<long>(v);
}

// Half away from zero.
long roundToLong(double v) {
    return truncToLong(v < 0 ? v - 0.5 : v + 0.5);
}

}  // namespace

// Summed in double, so doubling a large frame count cannot wrap. At rate 60, 1 second, 15 frames
// and 1 field give 1 + 31/60 seconds.
CSecFrames::CSecFrames(unsigned long seconds, unsigned long frames, unsigned long fields) {
    const double total = 2.0 * static_cast<double>(frames) + static_cast<double>(fields);
    mSeconds =
        static_cast<float>(seconds) + static_cast<float>(total) / static_cast<float>(getLineRate());
}

void CSecFrames::setLineRate(LineRate rate) {
    // The rate is a divisor in the conversions, so zero is refused and the old rate stays.
    if (rate > 0) {
        mLineRate.store(rate, std::memory_order_relaxed);
    }
}

void CSecFrames::setDurationInFields(long fields) {
    mSeconds = static_cast<float>(fields) / static_cast<float>(getLineRate());
}

void CSecFrames::setDurationInFrames(long frames) {
    mSeconds = 2.0f * static_cast<float>(frames) / static_cast<float>(getLineRate());
}

// Rounded because the float product may land just beside a whole number: 100 fields stored at rate
// 60 must read back as 100, not 99.
long CSecFrames::getDurationInFields() const {
    const float fields = mSeconds * static_cast<float>(getLineRate());
    return roundToLong(fields);
}

// An odd field rounds up to a frame: 3 fields are 1.5 frames and give 2.
long CSecFrames::getDurationInFrames() const {
    const float frames = mSeconds * static_cast<float>(getLineRate()) / 2.0f;
    return roundToLong(frames);
}

// Returns the number of bytes used: 4, or 0 with the duration unchanged for null, infinity or NaN.
// The float is stored high byte first, so 3F C0 00 00 reads as 1.5 seconds.
int CSecFrames::setCPLEncodedDuration(const unsigned char* p) {
    if (p == nullptr) {
        return 0;
    }
    const uint32_t bits = (static_cast<uint32_t>(p[0]) << 24) |
                          (static_cast<uint32_t>(p[1]) << 16) | (static_cast<uint32_t>(p[2]) << 8) |
                          static_cast<uint32_t>(p[3]);
    const float seconds = std::bit_cast<float>(bits);
    if (!std::isfinite(seconds)) {
        return 0;
    }
    mSeconds = seconds;
    return 4;
}

// At rate 60, 2.75 seconds are 165 fields; less 120 for the whole seconds, 45 remain, which are 22
// frames and an odd field, shown as "2:22f".
std::string& CSecFrames::display(std::string& out) const {
    if (!std::isfinite(mSeconds)) {
        out = std::isnan(mSeconds) ? "nan" : (mSeconds < 0 ? "-inf" : "inf");
        return out;
    }
    const LineRate rate = getLineRate();
    const double magnitude = std::fabs(static_cast<double>(mSeconds));
    const long whole = truncToLong(magnitude);
    // Remaining fields after the whole seconds; far beyond any real
    // duration the float has no fields left to show.
    const double fields = std::floor(
        static_cast<double>(static_cast<float>(magnitude) * static_cast<float>(rate)) + 0.5);
    double rest = fields - static_cast<double>(rate) * std::trunc(magnitude);
    // The float product can overflow to infinity for huge durations; this test catches that before
    // the conversion to long.
    if (!(rest >= 0.0) || rest >= 2.0 * rate) {
        rest = 0.0;
    }
    const long restFields = static_cast<long>(rest);
    char text[48];
    std::snprintf(text, sizeof text, "%s%ld:%02ld%s", mSeconds < 0 ? "-" : "", whole,
                  restFields / 2, (restFields % 2) != 0 ? "f" : "");
    out = text;
    return out;
}

// ---- CSecFramesParsed ------------------------------------------------------

int CSecFramesParsed::parseInput(unsigned char key) {
    const bool digit = key >= '0' && key <= '9';
    if (!digit && key != '.' && key != '+' && key != '-' && key != '=' && key != 27) {
        return -1;
    }
    // A sign is taken at any point and the last one counts; numbers already typed are kept, so
    // "12-" becomes -12.
    if (key == '+' || key == '-') {
        mNegative = key == '-';
        if (mState == kIdle) {
            mNumbers[0] = mNumbers[1] = mNumbers[2] = 0;
            mState = kSignGiven;
        }
        return 0;
    }
    if (key == 27) {
        mState = kIdle;
        return 0;
    }
    if (key == '=') {
        // With no number typed, '=' leaves mSeconds alone but still ends the entry.
        if (mState >= kFirstNumber) {
            complete();
        }
        mState = kIdle;
        return 1;
    }
    if (mState == kIdle || mState == kSignGiven) {
        if (mState == kIdle) {
            mNegative = false;
        }
        mNumbers[0] = mNumbers[1] = mNumbers[2] = 0;
        if (digit) {
            mNumbers[0] = key - '0';
            mState = kFirstNumber;
        } else {
            // A leading point leaves the seconds at 0: ".15=" means 15 frames.
            mState = kSecondNumber;
        }
        return 0;
    }
    if (key == '.') {
        if (mState == kFirstNumber) {
            mNumbers[1] = 0;
            mState = kSecondNumber;
        } else if (mState == kSecondNumber) {
            mNumbers[2] = 0;
            mState = kThirdNumber;
        }
        return 0;
    }
    // A digit appended to the number being typed; one that would carry it
    // past 32 bits is refused rather than wrapping the entry.
    unsigned long& n = mNumbers[mState - kFirstNumber];
    const unsigned long next = n * 10 + static_cast<unsigned long>(key - '0');
    if (next > 0xFFFFFFFFul) {
        return -1;
    }
    n = next;
    return 0;
}

// Stops after '=', so "12=34" returns 3 and the caller knows where the rest begins. Keys before a
// refused one stay in the entry.
int CSecFramesParsed::parseInput(const std::string& keys) {
    int consumed = 0;
    for (unsigned char key : keys) {
        const int r = parseInput(key);
        if (r < 0) {
            return -1;
        }
        ++consumed;
        if (r == 1) {
            break;
        }
    }
    return consumed;
}

// Reads from mState how many numbers were typed, so parseInput must go back to idle only after
// this call.
void CSecFramesParsed::complete() {
    const double rate = getLineRate();
    double fields = 0.0;  // fields
    switch (mState) {
        case kFirstNumber:  // frames only
            fields = 2.0 * static_cast<double>(mNumbers[0]);
            break;
        case kSecondNumber:  // seconds and frames
            fields = static_cast<double>(mNumbers[0]) * rate + 2.0 * mNumbers[1];
            break;
        case kThirdNumber:  // seconds, frames and fields
            fields = static_cast<double>(mNumbers[0]) * rate + 2.0 * mNumbers[1] +
                     static_cast<double>(mNumbers[2]);
            break;
        default:
            return;
    }
    const double seconds = fields / rate;
    mSeconds = static_cast<float>(mNegative ? -seconds : seconds);
}

std::string& CSecFramesParsed::display(std::string& out) const {
    if (mState == kIdle) {
        return CSecFrames::display(out);
    }
    char text[48];
    const char* sign = mNegative ? "-" : "";
    switch (mState) {
        case kSecondNumber:
            std::snprintf(text, sizeof text, "%s%lu.%lu", sign, mNumbers[0], mNumbers[1]);
            break;
        // The numbers were cleared with the sign, so a lone '-' shows as "-0.0.0".
        case kSignGiven:
        case kThirdNumber:
            std::snprintf(text, sizeof text, "%s%lu.%lu.%lu", sign, mNumbers[0], mNumbers[1],
                          mNumbers[2]);
            break;
        default:
            std::snprintf(text, sizeof text, "%s%lu", sign, mNumbers[0]);
            break;
    }
    out = text;
    return out;
}
