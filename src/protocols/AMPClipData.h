// The clip record of an AMP server's clip, as both AMP drivers read it from
// a clip-data reply, with its text form for the logs.
#pragma once

#include <cstdint>
#include <string>

#include "protocols/ClipData.h"
#include "runtime/TimeCode.h"

class CAMPClipData : public CClipData {
public:
    CAMPClipData();
    CAMPClipData(const char* name, unsigned long duration, unsigned char compression,
                 unsigned char videoFormat, unsigned char videoTracks, unsigned char audioTracks,
                 unsigned char ancillaryTracks, unsigned char timecodeTracks, bool readyToPlay,
                 bool underConstruction, bool readOnly, bool locked, bool dropFrame,
                 unsigned long spare);
    CAMPClipData(const CAMPClipData& o);
    CAMPClipData& operator=(const CAMPClipData& o);
    CAMPClipData& operator=(const CClipData& o) override;
    // The record of a clip-data reply (8A 13, at least 34 bytes); an empty
    // record for any other reply.
    static CAMPClipData fromReply(const char* name, const uint8_t* reply, std::size_t length);
    // A zero timecode in the form of a duration of the video format (25
    // non-drop or 30 drop), and one in the form of the clip's own timecode.
    static CTimeCode durationTimecode(unsigned char videoFormat);
    CTimeCode startTimecode() const;
    void doStreamOut(std::ostream& os) const override;

    void setCreationDate(uint64_t fileTime) { mCreationDate = fileTime; }
    void setModifyDate(uint64_t fileTime) { mModifyDate = fileTime; }
    uint64_t getCreationDate() const { return mCreationDate; }
    uint64_t getModifyDate() const { return mModifyDate; }
    const std::string& getClipName() const { return mClipName; }
    unsigned long getClipDuration() const { return mDuration; }
    bool isDropFrame() const { return mDropFrame; }
    int getFrameRate() const { return getFrameRate(mVideoFormat); }
    static int getFrameRate(unsigned char videoFormat);
    const char* compressionType() const;
    const char* videoFormat() const;
    unsigned char compressionCode() const { return mCompression; }
    unsigned char videoFormatCode() const { return mVideoFormat; }
    bool isReadyToPlay() const { return mReadyToPlay; }
    bool isLocked() const { return mLocked; }

    // A file time as "07-Mar-2014 03:05:08 PM", through its DOS date form.
    static std::string dateToString(uint64_t fileTime);

    static const char* const mVideoFormats[8];

private:
    std::string mClipName;
    uint64_t mCreationDate;
    uint64_t mModifyDate;
    unsigned long mDuration;
    unsigned char mCompression;
    unsigned char mVideoFormat;
    unsigned char mVideoTracks;
    unsigned char mAudioTracks;
    unsigned char mAncillaryTracks;
    unsigned char mTimecodeTracks;
    bool mReadyToPlay;
    bool mUnderConstruction;
    bool mReadOnly;
    bool mLocked;
    bool mDropFrame;
    unsigned long mSpare;
};
