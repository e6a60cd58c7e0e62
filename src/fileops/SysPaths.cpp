#include "fileops/SysPaths.h"

#include <cctype>

#include "platform/Path.h"

CSysPaths gSysPaths;

const char* const CSysPaths::sBootDirName = "boot";

CSysPaths::CSysPaths() {
    reinitPaths("C:\\");
}

void CSysPaths::reinitPaths(const char* root) {
    mRoot = root ? root : "";
    initPaths();
}

const char* CSysPaths::getPath(ePaths which) const {
    if (which < 0 || which >= kNumPaths)
        return "";
    return mPaths[which].c_str();
}

namespace {

// "boot" or "boot" followed by digits only: the frame's boot folder. A
// folder that merely contains the letters ("reboot", "bootleg") is not one.
bool isBootComponent(const std::string& name) {
    const std::string boot = CSysPaths::sBootDirName;
    if (name.size() < boot.size() || name.compare(0, boot.size(), boot) != 0)
        return false;
    for (size_t i = boot.size(); i < name.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

}  // namespace

void CSysPaths::setRootPath() {
    // Top: the root up to the first path component that is the boot folder.
    mTop.clear();
    size_t start = 0;
    while (start <= mRoot.size()) {
        size_t end = mRoot.find_first_of("\\/", start);
        if (end == std::string::npos)
            end = mRoot.size();
        if (isBootComponent(mRoot.substr(start, end - start))) {
            mTop = mRoot.substr(0, start);
            return;
        }
        start = end + 1;
    }
}

void CSysPaths::initPaths() {
    setRootPath();
    const std::string d = WIN_PATH_DELIM;
    mPaths[kNV] = mRoot + "NV";
    mPaths[kUser] = mTop + "user";
    mPaths[kNVSuite1] = mRoot + "NV" + d + "suite1";
    mPaths[kNVSuite2] = mRoot + "NV" + d + "suite2";
    mPaths[kSuite1Emems] = mPaths[kNVSuite1] + d + "emems";
    mPaths[kSuite2Emems] = mPaths[kNVSuite2] + d + "emems";
    mPaths[kSuite1Edpms] = mPaths[kNVSuite1] + d + "edpms";
    mPaths[kSuite2Edpms] = mPaths[kNVSuite2] + d + "edpms";
    mPaths[kSuite1Cues] = mPaths[kNVSuite1] + d + "cues";
    mPaths[kSuite2Cues] = mPaths[kNVSuite2] + d + "cues";
    mPaths[kSuite1Rmems] = mPaths[kNVSuite1] + d + "rmems";
    mPaths[kSuite2Rmems] = mPaths[kNVSuite2] + d + "rmems";
    mPaths[kSuite1Macros] = mPaths[kNVSuite1] + d + "macros";
    mPaths[kSuite2Macros] = mPaths[kNVSuite2] + d + "macros";
    mPaths[kSuite1SrcMem] = mPaths[kNVSuite1] + d + "srcmem";
    mPaths[kSuite2SrcMem] = mPaths[kNVSuite2] + d + "srcmem";
    mPaths[kNVSrcMem] = mRoot + "NV" + d + "srcmem";
    mPaths[kDumpXFiles] = mRoot + "DUMP" + d + "XFiles";
    mPaths[kWorkMacros] = mRoot + "WRKMCRO";
    mPaths[kUserMMSTemp] = mPaths[kUser] + d + "MMSTemp";
    mPaths[kFrameRoot] = gFileSystemRoot;
}
