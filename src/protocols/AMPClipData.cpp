/*
 * Holds the record of one clip and turns it from reply bytes into fields and from fields into log
 * text. fromReply checks the reply, reads its numbers at fixed offsets and fills a record through
 * the long constructor, then adds the two dates through setters. The duration is counted in
 * fields, using a timecode form that durationTimecode picks from the video format; doStreamOut
 * builds the same form again to print it. An empty record has an empty name and zeros, which is
 * how callers recognise that nothing was read.
 */
#include "protocols/AMPClipData.h"

#include <cstdio>
#include <ostream>

#include "platform/Time.h"
#include "runtime/TimeCode.h"

namespace {

// Indexed by the compression code, 0 to 6. compressionType and doStreamOut both test against 6, so
// a longer table needs both limits raised.
const char* const kCompressionTypes[] = {"MPEG-1", "MPEG-2", "D10",      "DV 25",
                                         "DV 50",  "DVCAM",  "MPEG-2 HD"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

const char* yesNo(bool b) {
    return b ? "Yes" : "No";
}

}  // namespace

// Names for codes 0 to 7, while getFrameRate knows codes up to 32; a higher code therefore has a
// rate but no name here.
const char* const CAMPClipData::mVideoFormats[8] = {
    "NTSC", "PAL", "720/59.94p", "720/60p", "1080/23.98i", "1080/24i", "1080/25 1-to-1", "Unknow"};

CAMPClipData::CAMPClipData()
    : CAMPClipData("", 0, 0, 0, 0, 0, 0, 0, false, false, false, false, false, 0) {}

// A null name becomes an empty one. The dates are not parameters: they start at 0 until the
// setters are called.
CAMPClipData::CAMPClipData(const char* name, unsigned long duration, unsigned char compression,
                           unsigned char videoFormat, unsigned char videoTracks,
                           unsigned char audioTracks, unsigned char ancillaryTracks,
                           unsigned char timecodeTracks, bool readyToPlay, bool underConstruction,
                           bool readOnly, bool locked, bool dropFrame, unsigned long spare)
    : mClipName(name ? name : ""),
      mCreationDate(0),
      mModifyDate(0),
      mDuration(duration),
      mCompression(compression),
      mVideoFormat(videoFormat),
      mVideoTracks(videoTracks),
      mAudioTracks(audioTracks),
      mAncillaryTracks(ancillaryTracks),
      mTimecodeTracks(timecodeTracks),
      mReadyToPlay(readyToPlay),
      mUnderConstruction(underConstruction),
      mReadOnly(readOnly),
      mLocked(locked),
      mDropFrame(dropFrame),
      mSpare(spare) {}

// The fields are copied by the assignment operator, so a field added to the class must be added
// there or copies will lose it.
CAMPClipData::CAMPClipData(const CAMPClipData& o) : CClipData() {
    *this = o;
}

CAMPClipData& CAMPClipData::operator=(const CAMPClipData& o) {
    if (this == &o)
        return *this;
    mClipName = o.mClipName;
    mCreationDate = o.mCreationDate;
    mModifyDate = o.mModifyDate;
    mDuration = o.mDuration;
    mCompression = o.mCompression;
    mVideoFormat = o.mVideoFormat;
    mVideoTracks = o.mVideoTracks;
    mAudioTracks = o.mAudioTracks;
    mAncillaryTracks = o.mAncillaryTracks;
    mTimecodeTracks = o.mTimecodeTracks;
    mReadyToPlay = o.mReadyToPlay;
    mUnderConstruction = o.mUnderConstruction;
    mReadOnly = o.mReadOnly;
    mLocked = o.mLocked;
    mDropFrame = o.mDropFrame;
    mSpare = o.mSpare;
    return *this;
}

// Assigns through the base type. An object that is not a CAMPClipData leaves this record as it
// was, without an error.
CAMPClipData& CAMPClipData::operator=(const CClipData& o) {
    if (const auto* amp = dynamic_cast<const CAMPClipData*>(&o))
        *this = *amp;
    return *this;
}

// The offsets count from the reply's first header byte. The last item, the flag word, fills bytes
// 30 to 33, hence the minimum of 34. The length is tested first, so b[0] is not read from an empty
// reply.
CAMPClipData CAMPClipData::fromReply(const char* name, const uint8_t* b, std::size_t length) {
    if (length < 34 || b[0] != 0x8A)
        return CAMPClipData();
    // Big-endian: 00 00 01 02 gives 258. The casts come before the shifts because a byte promoted
    // to signed int could overflow at 24 bits.
    auto be32 = [b](std::size_t i) {
        return static_cast<uint32_t>(b[i]) << 24 | static_cast<uint32_t>(b[i + 1]) << 16 |
               static_cast<uint32_t>(b[i + 2]) << 8 | b[i + 3];
    };
    // The form must be chosen before the digits are set, as the field count depends on it: 10
    // seconds at 25 frames are 250 frames, or 500 fields. The masks strip the bits above the BCD
    // digits.
    CTimeCode d = durationTimecode(b[25]);
    d.SetTimeBCD(b[23] & 0x3F, b[22] & 0x7F, b[21] & 0x7F, b[20] & 0x3F, 0);
    const uint32_t flags = be32(30);
    const long fields = d.GetTimeCode();
    // A count that is not positive becomes 0, since a negative long would turn into a huge
    // unsigned duration. The flags are single bits: a word of 0x11 means ready to play and drop
    // frame.
    CAMPClipData data(name, fields > 0 ? static_cast<unsigned long>(fields) : 0, b[24], b[25],
                      b[26], b[27], b[28], b[29], flags & 1, flags & 2, flags & 4, flags & 8,
                      flags & 16, 0);
    // High word first. The cast to 64 bits is needed before the shift by 32.
    data.setCreationDate(static_cast<uint64_t>(be32(4)) << 32 | be32(8));
    data.setModifyDate(static_cast<uint64_t>(be32(12)) << 32 | be32(16));
    return data;
}

CTimeCode CAMPClipData::durationTimecode(unsigned char videoFormat) {
    const bool at25 = getFrameRate(videoFormat) == 25;
    return CTimeCode(0L, at25 ? kTCFrameRate25 : kTCFrameRate30,
                     at25 ? kTCNonDropFrame : kTCDropFrame, false);
}

// Drop-frame counting is applied at 30 frames only; a clip flagged as drop frame at 24 or 25 still
// gets a non-drop timecode.
CTimeCode CAMPClipData::startTimecode() const {
    const int rate = getFrameRate();
    return CTimeCode(0L,
                     rate == 25   ? kTCFrameRate25
                     : rate == 24 ? kTCFrameRate24
                                  : kTCFrameRate30,
                     mDropFrame && rate == 30 ? kTCDropFrame : kTCNonDropFrame, false);
}

// Rates are nominal whole numbers, and codes not listed, including the 0 of an empty record, count
// as 30.
int CAMPClipData::getFrameRate(unsigned char videoFormat) {
    switch (videoFormat) {
        case 1:
        case 6:
        case 9:
        case 14:
        case 19:
        case 20:
        case 23:
        case 26:
        case 28:
        case 30:
        case 32:
            return 25;
        case 4:
        case 5:
            return 24;
        default:
            return 30;
    }
}

const char* CAMPClipData::compressionType() const {
    return mCompression <= 6 ? kCompressionTypes[mCompression] : "Unknown";
}

const char* CAMPClipData::videoFormat() const {
    return mVideoFormat <= 7 ? mVideoFormats[mVideoFormat] : "Unknown";
}

// Packs the time into DOS date and time words and unpacks them again, so odd seconds round down:
// 15:05:09 stores 9 / 2 = 4 and prints as 03:05:08 PM. An unset date of 0 lies in 1601 and gives
// the error text.
std::string CAMPClipData::dateToString(uint64_t fileTime) {
    plat::SystemTime st{};
    plat::fileTimeToSystemTime(fileTime, &st);
    // The DOS form holds 1980 to 2107 only.
    if (st.year < 1980 || st.year > 2107)
        return "Error: 87";
    const unsigned date = static_cast<unsigned>((st.year - 1980) << 9 | st.month << 5 | st.day);
    const unsigned time = static_cast<unsigned>(st.hour << 11 | st.minute << 5 | st.second / 2);
    unsigned day = date & 0x1F, month = (date >> 5) & 0x0F, year = (date >> 9) + 1980;
    unsigned hour = time >> 11, minute = (time >> 5) & 0x3F, second = (time & 0x1F) * 2;
    // Four bits can hold 0 and 13 to 15, which would index outside kMonths.
    if (month < 1 || month > 12)
        month = 1;
    // Taken before the hour is reduced: 15 becomes 3 PM, 12 stays 12 PM and 0 prints as 00 AM.
    const bool pm = hour >= 12;
    if (hour > 12)
        hour -= 12;
    char text[48];
    std::snprintf(text, sizeof text, "%02u-%s-%u %02u:%02u:%02u %s", day, kMonths[month - 1], year,
                  hour, minute, second, pm ? "PM" : "AM");
    return text;
}

void CAMPClipData::doStreamOut(std::ostream& os) const {
    CTimeCode duration = durationTimecode(mVideoFormat);
    // mDuration is in fields, the unit GetTimeCode returned in fromReply, so the printed digits
    // match those of the reply.
    duration.SetTimeCode(static_cast<long>(mDuration));
    char tc[CTimeCode::kTextSize];
    os << "Clipname:                   " << mClipName << "\n";
    os << " - Creation Date:           " << dateToString(mCreationDate) << "\n";
    os << " - Modify Date:             " << dateToString(mModifyDate) << "\n";
    os << " - Duration:               " << duration.GetTimeCode(tc, false, "") << "\n";
    os << " - Compression Type:        ";
    // A code without a name is printed as a number, unlike in compressionType. The cast keeps the
    // stream from writing the byte as a character.
    if (mCompression <= 6)
        os << kCompressionTypes[mCompression];
    else
        os << static_cast<unsigned>(mCompression);
    os << "\n - Video Format:            ";
    if (mVideoFormat <= 7)
        os << mVideoFormats[mVideoFormat];
    else
        os << static_cast<unsigned>(mVideoFormat);
    os << "\n - Number Video Tracks:     " << static_cast<unsigned>(mVideoTracks) << "\n";
    os << " - Number Audio Tracks:     " << static_cast<unsigned>(mAudioTracks) << "\n";
    os << " - Number Ancillary Tracks: " << static_cast<unsigned>(mAncillaryTracks) << "\n";
    os << " - Number Time-code Tracks: " << static_cast<unsigned>(mTimecodeTracks) << "\n";
    os << " - Ready To Play:           " << yesNo(mReadyToPlay) << "\n";
    os << " - Under Construction:      " << yesNo(mUnderConstruction) << "\n";
    os << " - Read Only:               " << yesNo(mReadOnly) << "\n";
    os << " - Locked:                  " << yesNo(mLocked) << "\n";
    os << " - Drop Frame:              " << yesNo(mDropFrame) << "\n";
}
