// The frame disk tree. Paths keep the system's own form ("C:\V_FRAME\...");
// the platform layer maps them onto the host when files are opened.
#pragma once

#include <cstdint>
#include <string>

#include "platform/FrameRoot.h"

#define WIN_PATH_DELIM "\\"

class CSysPaths {
public:
    enum ePaths : int {
        kNV = 0,
        kUser = 1,
        kNVSuite1 = 2,
        kNVSuite2 = 3,
        kSuite1Emems = 4,
        kSuite2Emems = 5,
        kSuite1Edpms = 6,
        kSuite2Edpms = 7,
        kSuite1Cues = 8,
        kSuite2Cues = 9,
        kSuite1Rmems = 10,
        kSuite2Rmems = 11,
        kSuite1Macros = 12,
        kSuite2Macros = 13,
        kSuite1SrcMem = 14,
        kSuite2SrcMem = 15,
        kNVSrcMem = 16,
        kDumpXFiles = 17,
        kWorkMacros = 18,
        kUserMMSTemp = 19,
        kFrameRoot = 20,
        kNumPaths = 21,
    };

    static const char* const sBootDirName;  // "boot"

    CSysPaths();
    void reinitPaths(const char* root);
    // Empty text for a value outside the table.
    const char* getPath(ePaths which) const;
    const std::string& getRoot() const { return mRoot; }
    const std::string& getTop() const { return mTop; }

private:
    void setRootPath();
    void initPaths();

    std::string mRoot;
    std::string mTop;
    std::string mPaths[kNumPaths];
};

extern CSysPaths gSysPaths;
