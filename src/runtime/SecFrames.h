// Durations set by operators (transition rates, keyframe durations, delays,
// pre-rolls): seconds held as a float, converted to fields and frames at the
// one line rate of the program. A frame is two fields at every line rate.
#pragma once

#include <atomic>
#include <string>

class CSecFrames {
public:
    typedef int LineRate;  // fields per second

    CSecFrames() : mSeconds(0.0f) {}
    CSecFrames(float seconds) : mSeconds(seconds) {}
    CSecFrames(unsigned long seconds, unsigned long frames, unsigned long fields);
    CSecFrames(const CSecFrames&) = default;

    // Rates of zero or below are ignored: every conversion divides by it.
    static void setLineRate(LineRate rate);
    static LineRate getLineRate() { return mLineRate.load(std::memory_order_relaxed); }

    void setDurationInSeconds(float seconds) { mSeconds = seconds; }
    float getDurationInSeconds() const { return mSeconds; }
    void setDurationInFields(long fields);
    void setDurationInFrames(long frames);
    // Rounded half away from zero; a duration beyond the range of long gives
    // the nearest end of the range, one that is not a number gives 0.
    long getDurationInFields() const;
    long getDurationInFrames() const;

    // Four bytes, a big-endian IEEE-754 single of seconds, as panels send
    // them. Returns 4, the bytes consumed; a value that is not a finite
    // number (or no data) is refused with 0 and the duration is unchanged.
    int setCPLEncodedDuration(const unsigned char* p);

    // "[-]S:FF" with a trailing "f" for an odd field left over.
    std::string& display(std::string& out) const;

    CSecFrames& operator=(const CSecFrames&) = default;
    CSecFrames& operator=(float seconds) {
        mSeconds = seconds;
        return *this;
    }
    CSecFrames& operator+=(const CSecFrames& o) {
        mSeconds += o.mSeconds;
        return *this;
    }
    CSecFrames& operator-=(const CSecFrames& o) {
        mSeconds -= o.mSeconds;
        return *this;
    }
    CSecFrames& operator*=(float factor) {
        mSeconds *= factor;
        return *this;
    }
    CSecFrames operator+(const CSecFrames& o) const { return CSecFrames(mSeconds + o.mSeconds); }
    friend CSecFrames operator+(float seconds, const CSecFrames& d) {
        return CSecFrames(seconds + d.mSeconds);
    }
    bool operator>(const CSecFrames& o) const { return mSeconds > o.mSeconds; }
    bool operator<(const CSecFrames& o) const { return mSeconds < o.mSeconds; }

protected:
    float mSeconds;

    // Read by every task, set by the frame from the video reference.
    static std::atomic<LineRate> mLineRate;
};

// Entry of a duration typed key by key: seconds, frames and fields
// separated by points ("=" enters, escape cancels, "+"/"-" set the sign).
class CSecFramesParsed : public CSecFrames {
public:
    enum eEntryState {
        kIdle = 0,
        kSignGiven = 1,
        kFirstNumber = 2,
        kSecondNumber = 3,
        kThirdNumber = 4,
    };

    CSecFramesParsed() = default;
    CSecFramesParsed(float seconds) : CSecFrames(seconds) {}

    // -1 refused key, 1 entry complete, 0 otherwise.
    int parseInput(unsigned char key);
    // -1 at the first refused key; otherwise the keys consumed up to and
    // including the one that completed the entry, or all of them.
    int parseInput(const std::string& keys);

    // The duration when idle, else the entry so far.
    std::string& display(std::string& out) const;

    eEntryState getState() const { return mState; }

private:
    void complete();

    eEntryState mState = kIdle;
    unsigned long mNumbers[3] = {0, 0, 0};
    bool mNegative = false;
};
