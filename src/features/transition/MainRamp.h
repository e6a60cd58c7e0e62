// CMainRamp: the main transition ramp of an M/E partition. So far only its
// link to the other partition's ramp (partition sync) and the automatic
// cancel of preview transitions.
#pragma once

#include <atomic>

class CMainRamp {
public:
    CMainRamp() : mpOtherPartition(nullptr), mPvwTransCancel(false) {}

    CMainRamp(const CMainRamp&) = delete;
    CMainRamp& operator=(const CMainRamp&) = delete;

    // Null unlinks.
    void setRampToOtherPartition(CMainRamp* ramp) { mpOtherPartition = ramp; }
    CMainRamp* getRampToOtherPartition() const { return mpOtherPartition.load(); }
    void setPvwTransCancelOn(bool on) { mPvwTransCancel = on; }
    bool isPvwTransCancelOn() const { return mPvwTransCancel.load(); }
    // Whether the background of a side (false: current) is active.
    bool isBackgroundActive(bool next) const { return mBkgdActive[next ? 1 : 0].load(); }
    void setBackgroundActive(bool next, bool on) { mBkgdActive[next ? 1 : 0] = on; }

private:
    std::atomic<CMainRamp*> mpOtherPartition;  // not owned
    std::atomic<bool> mPvwTransCancel;
    std::atomic<bool> mBkgdActive[2] = {false, false};
};
