// CVFile: one entry of the file operations manager's table of non-volatile
// files, numbered by VFile. Each file lives on disk as a pair: A the
// committed copy, B the copy being written.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "fileops/xml/FileTypes.h"

typedef uint16_t VFile;

class CVFile {
public:
    CVFile() = default;
    CVFile(const CVFile&) = delete;
    CVFile& operator=(const CVFile&) = delete;

    // With paired set, A is name + "a", B name + "b" and T name + "t";
    // without, A is the name and B and T stay as they were.
    void setFileName(const std::string& name, bool paired);
    std::string getFileNameA() const { return mNameA; }
    std::string getFileNameB() const { return mNameB; }
    std::string getFileNameT() const { return mNameT; }
    bool isPaired() const { return mPaired; }

    // Answers the flag and clears it in one step, so that a flag set while
    // the scan runs is not lost.
    bool getDirty() { return mDirty.exchange(false); }
    bool peekDirty() const { return mDirty.load(); }
    void setDirty(bool on) { mDirty = on; }
    bool getNVLoaded() const { return mNVLoaded.load(); }
    void setNVLoaded(bool on) { mNVLoaded = on; }

    eFileTypes getFileType() const { return mFileType; }
    void setFileType(eFileTypes t) { mFileType = t; }
    int getSuite() const { return mSuite; }
    void setSuite(int suite) { mSuite = suite; }
    long getTargetSelector() const { return mTargetSelector; }
    void setTargetSelector(long s) { mTargetSelector = s; }
    uint32_t getTargetDeviceID() const { return mTargetDeviceID; }
    void setTargetDeviceID(uint32_t did) { mTargetDeviceID = did; }
    int getCntrlSurfaceIndex() const { return mSurface; }
    void setCntrlSurfaceIndex(int s) { mSurface = s; }
    uint16_t getFlags() const { return mFlags; }
    void setFlags(uint16_t f) { mFlags = f; }
    // An entry the table fills; the unused numbers stay empty.
    bool isUsed() const { return !mNameA.empty(); }

private:
    std::atomic<bool> mDirty{false};
    eFileTypes mFileType = kFileTypeSystemConfig;
    std::atomic<bool> mNVLoaded{false};
    int mSuite = 0;
    std::string mNameA;
    std::string mNameB;
    std::string mNameT;
    bool mPaired = false;
    long mTargetSelector = 0;
    uint32_t mTargetDeviceID = 0;
    int mSurface = 0;
    uint16_t mFlags = 0;
};
