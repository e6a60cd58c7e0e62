// SMPTE timecode of the machine-control and image-store code: a signed count
// of fields (of frames when progressive) with the frame rate, the counting
// type and the progressive flag. Drop-frame counting exists only at 30.
#pragma once

#include "runtime/VideoFrameRate.h"

#include <cstddef>
#include <cstdint>

enum TCFrameRate : int {
    kTCFrameRate24 = 24,
    kTCFrameRate25 = 25,
    kTCFrameRate30 = 30,
    kTCFrameRate48 = 48,
    kTCFrameRate50 = 50,
    kTCFrameRate60 = 60,
};

enum TCType : int {
    kTCNonDropFrame = 0,
    kTCDropFrame = 1,
};

// 0 field one, any other value field two.
enum FieldType : int {
    kFieldOne = 0,
    kFieldTwo = 1,
};

class CTimeCode {
public:
    // Room a text buffer needs for GetTimeCode(char*, ...); longer texts
    // (a long prefix) are cut to fit.
    static constexpr std::size_t kTextSize = 32;

    CTimeCode(long count, TCFrameRate rate, TCType type, bool progressive);
    CTimeCode(long count, eVideoFrameRate rate, TCType type, bool progressive);
    CTimeCode(long frames, FieldType field, eVideoFrameRate rate, TCType type, bool progressive);
    CTimeCode(short h, short m, short s, short f, short field, TCFrameRate rate, TCType type,
              bool progressive);
    // Text that is not a timecode gives a count of 0.
    CTimeCode(const char* text, TCFrameRate rate, bool progressive);
    CTimeCode(const CTimeCode& other) = default;
    CTimeCode(const CTimeCode& other, bool) : CTimeCode(other) {}
    CTimeCode& operator=(const CTimeCode& other) = default;
    virtual ~CTimeCode();

    long GetTimeCode() const { return mTimeCode; }
    void SetTimeCode(long count);
    // So that SetTimeCode(0) is a count, not a null text.
    void SetTimeCode(int count) { SetTimeCode(static_cast<long>(count)); }
    void SetTimeCode(short h, short m, short s, short f, short field);
    // The count of the text (no wrap; the type follows the text). Text that
    // is not a timecode leaves the timecode as it was and gives false.
    bool SetTimeCode(const char* text);
    void GetTimeCode(short& h, short& m, short& s, short& f, short& field, bool& negative) const;
    void GetTimeBCD(unsigned char& h, unsigned char& m, unsigned char& s, unsigned char& f,
                    unsigned char& field) const;
    void SetTimeBCD(unsigned char h, unsigned char m, unsigned char s, unsigned char f,
                    unsigned char field);
    // Writes the text into buf (kTextSize characters) and returns buf.
    char* GetTimeCode(char* buf, bool noHours, const char* prefix) const;

    TCFrameRate GetFrameRate() const { return mFrameRate; }
    void SetFrameRate(TCFrameRate rate) { mFrameRate = rate; }
    TCType GetType() const { return mType; }
    void SetType(TCType type) { mType = type; }
    bool isProgressive() const { return mProgressive; }
    int FieldsPerFrame() const { return mProgressive ? 1 : 2; }
    static long FieldsFromFrames(long frames, bool progressive);
    long GetFrameCount() const { return mProgressive ? mTimeCode : mTimeCode / 2; }

    short GetHours() const;
    short GetMinutes() const;
    short GetSeconds() const;
    short GetFrames() const;
    short GetFieldID() const;
    // Replace one component; a timecode before zero stays before zero.
    void SetHours(short h);
    void SetMinutes(short m);
    void SetSeconds(short s);
    void SetFrames(short f);
    void SetFieldID(short field);

    // Components to a count (not range-checked, no wrap). A progressive
    // timecode counts frames, so the field is not added.
    long HMSToBinary(short h, short m, short s, short f, short field) const;
    void BinaryToHMS(long count, short& h, short& m, short& s, short& f, short& field,
                     bool& negative) const;
    // The count within one day, keeping its sign; 0 for a rate outside the
    // table of day lengths.
    long Over24HourFlip(long count, TCFrameRate rate, TCType type) const;
    // Whole days added until the count is not negative; a rate outside the
    // table leaves it unchanged.
    long Under24HourFlip(long count, TCFrameRate rate, TCType type) const;
    unsigned char BinaryToBCD(short v) const;
    short BCDToBinary(unsigned char b) const;
    // Both set the type from the text (drop frame with ';' or ','); false,
    // with every output 0, for text that is not a timecode.
    bool AsciiToHMS(const char* text, short& h, short& m, short& s, short& f, short& field,
                    bool& negative);
    bool AsciiToBinary(const char* text, long& count);

    CTimeCode& operator+=(const CTimeCode& o) { return *this += o.GetTimeCode(); }
    CTimeCode& operator+=(long count);
    CTimeCode& operator-=(const CTimeCode& o) { return *this -= o.GetTimeCode(); }
    // The difference keeps its sign within one day (a timecode before zero).
    CTimeCode& operator-=(long count);
    CTimeCode operator+(const CTimeCode& o) const;
    CTimeCode operator+(long count) const;
    CTimeCode operator-(const CTimeCode& o) const;
    CTimeCode operator-(long count) const;

    bool operator==(const CTimeCode& o) const {
        return mTimeCode == o.mTimeCode && mType == o.mType && mFrameRate == o.mFrameRate &&
               mProgressive == o.mProgressive;
    }
    bool operator!=(const CTimeCode& o) const { return !(*this == o); }
    bool operator>(const CTimeCode& o) const { return mTimeCode > o.mTimeCode; }
    bool operator<(const CTimeCode& o) const { return mTimeCode < o.mTimeCode; }
    bool operator<=(const CTimeCode& o) const { return mTimeCode <= o.mTimeCode; }
    bool operator>=(const CTimeCode& o) const { return mTimeCode >= o.mTimeCode; }

private:
    bool isDropFrame() const { return mType == kTCDropFrame && mFrameRate == kTCFrameRate30; }
    // Fields (frames when progressive) in 24 hours; 0 outside the table.
    long dayLength(TCFrameRate rate, TCType type) const;
    // Stores a count that was not wrapped; one beyond 32 bits is wrapped at
    // 24 hours instead of being cut.
    void store(long count);
    // Components by index: hours, minutes, seconds, frames, field.
    short component(int index) const;
    void setComponent(int index, short value);
    long componentsToCount(long h, long m, long s, long f, long field) const;

    int32_t mTimeCode;
    TCFrameRate mFrameRate;
    TCType mType;
    bool mProgressive;
};
