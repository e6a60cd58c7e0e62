// An aspect-ratio converter channel as a bus holds it: the logical source
// that carries the converter's output and how many buses use it. The
// suite profile hands channels out and takes them back.
#pragma once

class CArcChannel {
public:
    explicit CArcChannel(unsigned short output) : mOutput(output) {}

    unsigned short getOutputSrcID() const { return mOutput; }
    unsigned short getCenterSrcID() const { return mCenter; }
    void setCenterSrcID(unsigned short source) { mCenter = source; }
    int getUseCount() const { return mUses; }
    void addUse() { ++mUses; }
    void dropUse() {
        if (mUses > 0)
            --mUses;
    }

private:
    unsigned short mOutput;
    unsigned short mCenter = 0;
    int mUses = 0;
};
