// A frame disk root of its own for one test: a fresh temporary directory
// that VFRAME_DISK points at, removed with the object.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

class TempFrameDisk {
public:
    explicit TempFrameDisk(const char* prefix) {
        std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
        if (::mkdtemp(pattern.data()))
            mRoot = pattern;
        ::setenv("VFRAME_DISK", mRoot.c_str(), 1);
    }
    ~TempFrameDisk() {
        if (!mRoot.empty())
            std::filesystem::remove_all(mRoot);
    }
    TempFrameDisk(const TempFrameDisk&) = delete;
    TempFrameDisk& operator=(const TempFrameDisk&) = delete;

    bool ok() const { return !mRoot.empty(); }
    const std::filesystem::path& root() const { return mRoot; }

private:
    std::filesystem::path mRoot;
};
