/*
 * Keeps a timecode as one signed 32-bit count, of frames when progressive and of fields otherwise,
 * and converts it to and from components, BCD and text. componentsToCount() builds the count and
 * BinaryToHMS() takes it apart; both depend on the rate, the type and the progressive flag, so
 * these must be set before a conversion. Setting from a count and arithmetic reduce to less than a
 * day through Over24HourFlip(), with the sign kept, while setting components goes through store(),
 * which reduces only what 32 bits cannot hold. Parsing text also sets mType.
 */
#include "runtime/TimeCode.h"

#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// Frames in 24 hours.
constexpr long kDropFrameDay = 2589408;  // 24 x 107892

// 24 hours at the nominal rate, as 25 x 86400 = 2160000. Drop-frame at 30 loses two numbers in 54
// minutes of each hour: 108000 - 108 = 107892 frames. A rate not listed gives 0, which callers
// must test before dividing.
long framesPerDay(TCFrameRate rate, TCType type) {
    switch (rate) {
        case kTCFrameRate24:
            return 2073600;
        case kTCFrameRate25:
            return 2160000;
        case kTCFrameRate30:
            return type == kTCDropFrame ? kDropFrameDay : 2592000;
        case kTCFrameRate48:
            return 4147200;
        case kTCFrameRate50:
            return 4320000;
        case kTCFrameRate60:
            return 5184000;
    }
    return 0;
}

long addSaturated(long a, long b) {
    long r;
    // An addition overflows only when both operands have the same sign, so the sign of b tells
    // which end was passed.
    if (__builtin_add_overflow(a, b, &r)) {
        return b > 0 ? std::numeric_limits<long>::max() : std::numeric_limits<long>::min();
    }
    return r;
}

long subSaturated(long a, long b) {
    long r;
    if (__builtin_sub_overflow(a, b, &r)) {
        return b < 0 ? std::numeric_limits<long>::max() : std::numeric_limits<long>::min();
    }
    return r;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isSeparator(char c) {
    return c == ';' || c == ':' || c == ',' || c == '.' || c == ' ' || c == '\t';
}

// Slot of a unit letter (3 hours ... 0 frames), -1 for any other character.
int unitSlot(char c) {
    switch (c) {
        case 'h':
        case 'H':
            return 3;
        case 'm':
        case 'M':
            return 2;
        case 's':
        case 'S':
            return 1;
        case 'f':
        case 'F':
            return 0;
        default:
            return -1;
    }
}

constexpr long kMaxComponent = std::numeric_limits<short>::max();

}  // namespace

CTimeCode::CTimeCode(long count, TCFrameRate rate, TCType type, bool progressive)
    : mTimeCode(0),
      mFrameRate(rate),
      mType(rate == kTCFrameRate30 ? type : kTCNonDropFrame),
      mProgressive(progressive) {
    mTimeCode = static_cast<int32_t>(Over24HourFlip(count, mFrameRate, mType));
}

CTimeCode::CTimeCode(long count, eVideoFrameRate rate, TCType type, bool progressive)
    : CTimeCode(count, static_cast<TCFrameRate>(rate), type, progressive) {}

// A field other than kFieldOne adds one: ten interlaced frames and the second field give 10 x 2 +
// 1 = 21.
CTimeCode::CTimeCode(long frames, FieldType field, eVideoFrameRate rate, TCType type,
                     bool progressive)
    : CTimeCode(addSaturated(FieldsFromFrames(frames, progressive), field != kFieldOne ? 1 : 0),
                rate, type, progressive) {}

CTimeCode::CTimeCode(short h, short m, short s, short f, short field, TCFrameRate rate, TCType type,
                     bool progressive)
    : mTimeCode(0),
      mFrameRate(rate),
      mType(rate == kTCFrameRate30 ? type : kTCNonDropFrame),
      mProgressive(progressive) {
    // The first non-zero component carries the sign of the whole timecode.
    long parts[4] = {h, m, s, f};
    bool negative = false;
    // The parts -1, 30, 0, 0 become minus 1:30:00:00. The loop stops at the first non-zero part,
    // and later parts keep their own sign.
    for (long& p : parts) {
        if (p != 0) {
            if (p < 0) {
                negative = true;
                p = -p;
            }
            break;
        }
    }
    const long count = componentsToCount(parts[0], parts[1], parts[2], parts[3], field);
    store(negative ? -count : count);
}

CTimeCode::CTimeCode(const char* text, TCFrameRate rate, bool progressive)
    : mTimeCode(0), mFrameRate(rate), mType(kTCNonDropFrame), mProgressive(progressive) {
    long count = 0;
    AsciiToBinary(text, count);
    mTimeCode = static_cast<int32_t>(Over24HourFlip(count, mFrameRate, mType));
    // The parser may have set drop-frame from ';' or ','; only rate 30 has it.
    if (mFrameRate != kTCFrameRate30) {
        mType = kTCNonDropFrame;
    }
}

CTimeCode::~CTimeCode() = default;

// ---- Access -----------------------------------------------------------------

void CTimeCode::SetTimeCode(long count) {
    mTimeCode = static_cast<int32_t>(Over24HourFlip(count, mFrameRate, mType));
}

void CTimeCode::SetTimeCode(short h, short m, short s, short f, short field) {
    store(HMSToBinary(h, m, s, f, field));
}

bool CTimeCode::SetTimeCode(const char* text) {
    long count = 0;
    // Refused text changes neither the count nor mType, which the parser writes only on success.
    if (!AsciiToBinary(text, count)) {
        return false;
    }
    store(count);
    return true;
}

void CTimeCode::GetTimeCode(short& h, short& m, short& s, short& f, short& field,
                            bool& negative) const {
    BinaryToHMS(mTimeCode, h, m, s, f, field, negative);
}

void CTimeCode::GetTimeBCD(unsigned char& h, unsigned char& m, unsigned char& s, unsigned char& f,
                           unsigned char& field) const {
    short hh, mm, ss, ff, fi;
    bool negative;
    BinaryToHMS(mTimeCode, hh, mm, ss, ff, fi, negative);
    h = BinaryToBCD(hh);
    m = BinaryToBCD(mm);
    s = BinaryToBCD(ss);
    f = BinaryToBCD(ff);
    field = BinaryToBCD(fi);
}

void CTimeCode::SetTimeBCD(unsigned char h, unsigned char m, unsigned char s, unsigned char f,
                           unsigned char field) {
    store(HMSToBinary(BCDToBinary(h), BCDToBinary(m), BCDToBinary(s), BCDToBinary(f),
                      BCDToBinary(field)));
}

char* CTimeCode::GetTimeCode(char* buf, bool noHours, const char* prefix) const {
    if (buf == nullptr) {
        return buf;
    }
    short h, m, s, f, field;
    bool negative;
    BinaryToHMS(mTimeCode, h, m, s, f, field, negative);
    const char* lead = negative ? "-" : (prefix != nullptr ? prefix : " ");
    // The last separator carries type and field: ';' or ',' for drop-frame, ':' or '.' otherwise,
    // the second of each pair for field 0. AsciiToHMS() reads them the same way, so the two must
    // change together.
    char separator;
    if (isDropFrame()) {
        separator = field != 0 ? ';' : ',';
    } else {
        separator = field != 0 ? ':' : '.';
    }
    const auto u = [](short v) { return static_cast<unsigned>(static_cast<unsigned short>(v)); };
    if (noHours) {
        std::snprintf(buf, kTextSize, "%s%02u:%02u%c%02u", lead, u(m), u(s), separator, u(f));
    } else {
        std::snprintf(buf, kTextSize, "%s%02u:%02u:%02u%c%02u", lead, u(h), u(m), u(s), separator,
                      u(f));
    }
    return buf;
}

long CTimeCode::FieldsFromFrames(long frames, bool progressive) {
    if (progressive) {
        return frames;
    }
    long fields;
    if (__builtin_mul_overflow(frames, 2L, &fields)) {
        return frames > 0 ? std::numeric_limits<long>::max() : std::numeric_limits<long>::min();
    }
    return fields;
}

// ---- Components -------------------------------------------------------------

short CTimeCode::GetHours() const {
    return component(0);
}

short CTimeCode::GetMinutes() const {
    return component(1);
}

short CTimeCode::GetSeconds() const {
    return component(2);
}

short CTimeCode::GetFrames() const {
    return component(3);
}

short CTimeCode::GetFieldID() const {
    return component(4);
}

void CTimeCode::SetHours(short h) {
    setComponent(0, h);
}
void CTimeCode::SetMinutes(short m) {
    setComponent(1, m);
}
void CTimeCode::SetSeconds(short s) {
    setComponent(2, s);
}
void CTimeCode::SetFrames(short f) {
    setComponent(3, f);
}
void CTimeCode::SetFieldID(short field) {
    setComponent(4, field);
}

// Components are those of the magnitude; the getters built on this do not show the sign.
short CTimeCode::component(int index) const {
    short c[5];
    bool negative;
    BinaryToHMS(mTimeCode, c[0], c[1], c[2], c[3], c[4], negative);
    return c[index];
}

// Rebuilds the whole count, so a value out of range carries over: at non-drop zero, 75 seconds
// reads back as 1 minute 15. The sign is put back afterwards, because the components hold the
// magnitude.
void CTimeCode::setComponent(int index, short value) {
    short c[5];
    bool negative;
    BinaryToHMS(mTimeCode, c[0], c[1], c[2], c[3], c[4], negative);
    c[index] = value;
    const long count = HMSToBinary(c[0], c[1], c[2], c[3], c[4]);
    store(negative ? -count : count);
}

void CTimeCode::store(long count) {
    // Times over a day are kept while they fit, such as 25 hours; beyond 32 bits the reduction
    // comes first, so the cast loses nothing.
    if (count < std::numeric_limits<int32_t>::min() ||
        count > std::numeric_limits<int32_t>::max()) {
        count = Over24HourFlip(count, mFrameRate, mType);
    }
    mTimeCode = static_cast<int32_t>(count);
}

// ---- Conversions ------------------------------------------------------------

long CTimeCode::componentsToCount(long h, long m, long s, long f, long field) const {
    long frames;
    if (isDropFrame()) {
        // Frame numbers 0 and 1 are skipped at every minute but each tenth.
        frames = 107892 * h + 1798 * m + 2 * (m / 10) + 30 * s + f;
    } else {
        frames = ((h * 60 + m) * 60 + s) * static_cast<long>(mFrameRate) + f;
    }
    return mProgressive ? frames : frames * 2 + field;
}

long CTimeCode::HMSToBinary(short h, short m, short s, short f, short field) const {
    return componentsToCount(h, m, s, f, field);
}

void CTimeCode::BinaryToHMS(long count, short& h, short& m, short& s, short& f, short& field,
                            bool& negative) const {
    negative = count < 0;
    // The magnitude of any long, without negating the most negative one.
    const unsigned long magnitude =
        negative ? 0ul - static_cast<unsigned long>(count) : static_cast<unsigned long>(count);
    // The lowest bit is the field. A progressive count has no fields: the bit is then the frame's
    // parity, which componentsToCount() ignores.
    field = (magnitude & 1u) != 0 ? 1 : 0;
    unsigned long n = magnitude / static_cast<unsigned long>(FieldsPerFrame());
    if (isDropFrame()) {
        const unsigned long hours = n / 107892;
        n -= 107892 * hours;
        unsigned long minutes = 0;
        // Ten minutes of drop-frame are always 17982 frames, so they come off first; what is left
        // is below that.
        while (n > 17981) {
            minutes += 10;
            n -= 17982;
        }
        // The first minute of the ten has 1800 frames, the others 1798. Taking 1798 off leaves at
        // least 2, which skips numbers 0 and 1: 1800 gives minute 1 with n = 2, shown as
        // 00:01:00;02, while 1799 stays in minute 0.
        while (n >= 1800) {
            minutes += 1;
            n -= 1798;
        }
        h = static_cast<short>(hours);
        m = static_cast<short>(minutes);
        s = static_cast<short>(n / 30);
        f = static_cast<short>(n % 30);
        return;
    }
    if (mFrameRate <= 0) {
        // No rate to divide by.
        h = m = s = f = 0;
        return;
    }
    const unsigned long rate = static_cast<unsigned long>(mFrameRate);
    h = static_cast<short>(n / (3600 * rate));
    m = static_cast<short>((n % (3600 * rate)) / (60 * rate));
    s = static_cast<short>((n % (60 * rate)) / rate);
    f = static_cast<short>(n % rate);
}

long CTimeCode::dayLength(TCFrameRate rate, TCType type) const {
    return framesPerDay(rate, type) * FieldsPerFrame();
}

// A day and five units become 5, their negative -5; exactly a day becomes 0.
long CTimeCode::Over24HourFlip(long count, TCFrameRate rate, TCType type) const {
    const long day = dayLength(rate, type);
    if (day == 0) {
        return 0;
    }
    return count % day;  // takes the sign of the count
}

long CTimeCode::Under24HourFlip(long count, TCFrameRate rate, TCType type) const {
    const long day = dayLength(rate, type);
    if (day == 0 || count >= 0) {
        return count;
    }
    // -1 becomes the last unit of the day; an exact multiple of the day stays 0 instead of
    // becoming a full day. Counts of zero or more were passed through above, unreduced.
    const long r = count % day;
    return r < 0 ? r + day : r;
}

unsigned char CTimeCode::BinaryToBCD(short v) const {
    if (v >= 100) {
        v = 99;
    } else if (v < 0) {
        v = 0;
    }
    return static_cast<unsigned char>((v / 10) * 16 + v % 10);
}

short CTimeCode::BCDToBinary(unsigned char b) const {
    return static_cast<short>((b / 16) * 10 + b % 16);
}

// Accepts either fields parted by separators or a single number with a unit letter. On refusal the
// outputs are all zero and mType is untouched; on success mType follows the text, drop-frame if it
// has a ';' or ',' anywhere.
bool CTimeCode::AsciiToHMS(const char* text, short& h, short& m, short& s, short& f, short& field,
                           bool& negative) {
    h = m = s = f = field = 0;
    negative = false;
    if (text == nullptr || text[0] == '\0') {
        return false;
    }
    static const char kValid[] = "-0123456789;:,. \thmsfHMSF";
    const long length = static_cast<long>(std::strlen(text));
    long unitPos = -1;
    long separatorPos = -1;
    bool dropFrame = false;
    for (long i = 0; i < length; ++i) {
        const char c = text[i];
        if (std::strchr(kValid, c) == nullptr) {
            return false;
        }
        if (unitPos < 0 && unitSlot(c) >= 0) {
            unitPos = i;
        }
        if (separatorPos < 0 && isSeparator(c)) {
            separatorPos = i;
        }
        if (c == ';' || c == ',') {
            dropFrame = true;
        }
    }
    // A unit letter ends the text, or is followed by one final separator.
    if (unitPos >= 0) {
        // '90s' and '90s.' pass, while '1h30m' and '12:30s' do not, since only one number may go
        // with a unit.
        if (separatorPos < 0) {
            if (unitPos != length - 1) {
                return false;
            }
        } else if (unitPos != length - 2 || separatorPos != length - 1) {
            return false;
        }
    }
    const TCType type = dropFrame ? kTCDropFrame : kTCNonDropFrame;

    // A trailing separator after a number is not an empty field.
    long n = length;
    {
        // '12:' is 12 frames, but '12::' keeps both separators and reads as 12 minutes, its
        // seconds and frames empty.
        const char last = text[n - 1];
        if (!isDigit(last) && unitSlot(last) < 0 &&
            (n == 1 || isDigit(text[n - 2]) || unitSlot(text[n - 2]) >= 0)) {
            --n;
        }
    }

    // Fields are read from the right: frames, seconds, minutes, hours.
    long slots[4] = {0, 0, 0, 0};
    int slot = 0;
    // Looked at here because the loop can end with four fields filled before it reaches the
    // leading minus.
    bool neg = text[0] == '-';
    bool previousDigit = false;
    long i = n - 1;
    while (i >= 0 && slot < 4) {
        const char c = text[i];
        if (isDigit(c)) {
            // A field normally takes at most two digits, so '123456' without separators splits
            // into 12 minutes, 34 seconds and 56 frames.
            long value = c - '0';
            --i;
            if (i >= 0 && isDigit(text[i])) {
                value += 10 * (text[i] - '0');
                --i;
                // Frame counts of 100 and more, when the text is only the count.
                if (slot == 0 && i >= 0 && isDigit(text[i]) &&
                    (i == 0 || (i == 1 && text[0] == '-'))) {
                    // '250' is 250 frames and '300' is 300, but '345' falls through to 3 seconds
                    // and 45 frames.
                    const char third = text[i];
                    if (third == '1' || third == '2' || (third == '3' && value == 0)) {
                        value += 100 * (third - '0');
                        --i;
                    }
                }
            }
            slots[slot++] = value;
            previousDigit = true;
            continue;
        }
        const int unit = unitSlot(c);
        if (unit >= 0) {
            long value = 0;
            long scale = 1;
            for (long j = i - 1; j >= 0; --j) {
                if (text[j] == '-') {
                    neg = true;
                    continue;
                }
                const long digit = isDigit(text[j]) ? text[j] - '0' : 0;
                // From the sixth digit on, only leading zeros are accepted: '000090s' is 90
                // seconds, while a non-zero digit there is refused before scale can grow further.
                if (scale > kMaxComponent) {
                    if (digit != 0) {
                        return false;  // too big for a component
                    }
                    continue;
                }
                value += digit * scale;
                scale *= 10;
            }
            if (value > kMaxComponent) {
                return false;
            }
            slots[unit] = value;
            break;
        }
        // A minus between fields also negates the whole, and parts them like a separator.
        if (c == '-') {
            neg = true;
        }
        if (!previousDigit || i == n - 1) {
            ++slot;  // two separators in a row leave a field empty
        }
        previousDigit = false;
        --i;
    }

    // The separator before the frames tells the field; short texts have
    // none and are in field one like any text without '.' or ','.
    short fieldId = 1;
    // With two-digit frames this is the character before them: '01:00:00.10' is field 0,
    // '01:00:00:10' field 1.
    if (n >= 3) {
        const char c = text[n - 3];
        if ((c == '.' && type == kTCNonDropFrame) || (c == ',' && type == kTCDropFrame)) {
            fieldId = 0;
        }
    }

    // Must be set before returning, because AsciiToBinary() then counts the components with this
    // type.
    mType = type;
    h = static_cast<short>(slots[3]);
    m = static_cast<short>(slots[2]);
    s = static_cast<short>(slots[1]);
    f = static_cast<short>(slots[0]);
    field = fieldId;
    negative = neg;
    return true;
}

bool CTimeCode::AsciiToBinary(const char* text, long& count) {
    short h, m, s, f, field;
    bool negative;
    count = 0;
    if (!AsciiToHMS(text, h, m, s, f, field, negative)) {
        return false;
    }
    const long value = HMSToBinary(h, m, s, f, field);
    count = negative ? -value : value;
    return true;
}

// ---- Arithmetic -------------------------------------------------------------

CTimeCode& CTimeCode::operator+=(long count) {
    // Saturation comes before the reduction, so an extreme count cannot overflow the sum; the
    // result is below a day and fits 32 bits.
    mTimeCode =
        static_cast<int32_t>(Over24HourFlip(addSaturated(mTimeCode, count), mFrameRate, mType));
    return *this;
}

// The sign is kept: 5 minus 8 is -3, not a time before midnight, which Under24HourFlip() would
// give.
CTimeCode& CTimeCode::operator-=(long count) {
    mTimeCode =
        static_cast<int32_t>(Over24HourFlip(subSaturated(mTimeCode, count), mFrameRate, mType));
    return *this;
}

// The result starts as a copy of the left operand, so it has that one's rate, type and progressive
// flag.
CTimeCode CTimeCode::operator+(const CTimeCode& o) const {
    CTimeCode r(*this);
    r += o;
    return r;
}

CTimeCode CTimeCode::operator+(long count) const {
    CTimeCode r(*this);
    r += count;
    return r;
}

CTimeCode CTimeCode::operator-(const CTimeCode& o) const {
    CTimeCode r(*this);
    r -= o;
    return r;
}

CTimeCode CTimeCode::operator-(long count) const {
    CTimeCode r(*this);
    r -= count;
    return r;
}
