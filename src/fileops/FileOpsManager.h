// The file operations manager: runs the frame's file jobs and knows when the
// switcher has become fully operational.
#pragma once

#include <atomic>

class CFileOpsManager {
public:
    static CFileOpsManager* getInstance();

    bool getSwitcherFullyOperational() const { return mSwitcherFullyOperational; }
    // Once the switcher is fully operational: tells the frame.
    void setSwitcherFullyOperational();

private:
    CFileOpsManager() = default;
    std::atomic<bool> mSwitcherFullyOperational{false};
};
