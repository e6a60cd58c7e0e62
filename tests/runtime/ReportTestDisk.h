// A frame disk of its own for a test: VFRAME_DISK points at a fresh
// temporary folder holding the frame root C:\V_FRAME\boot1\, and at the
// disk it pointed at before once the test is done.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

class ReportTestDisk {
public:
    ReportTestDisk() {
        namespace fs = std::filesystem;
        std::string name =
            "vframe-report-" + std::to_string(::getpid()) + "-" +
            std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
        mRoot = fs::temp_directory_path() / name;
        fs::create_directories(mRoot / "V_FRAME" / "boot1");
        if (const char* before = ::getenv("VFRAME_DISK")) {
            mHadDisk = true;
            mDiskBefore = before;
        }
        ::setenv("VFRAME_DISK", mRoot.c_str(), 1);
    }
    ~ReportTestDisk() {
        if (mHadDisk)
            ::setenv("VFRAME_DISK", mDiskBefore.c_str(), 1);
        else
            ::unsetenv("VFRAME_DISK");
        std::error_code ec;
        std::filesystem::remove_all(mRoot, ec);
    }
    ReportTestDisk(const ReportTestDisk&) = delete;
    ReportTestDisk& operator=(const ReportTestDisk&) = delete;
    std::filesystem::path boot() const { return mRoot / "V_FRAME" / "boot1"; }
    std::filesystem::path logs() const { return boot() / "logs"; }
    std::filesystem::path root() const { return mRoot; }

    static std::string read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void write(const std::filesystem::path& p, const std::string& text) {
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out << text;
    }

    // Polls a condition that another thread makes true, up to a deadline.
    template <class F>
    static bool waitFor(F cond, int ms = 30000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!cond()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

private:
    std::filesystem::path mRoot;
    bool mHadDisk = false;
    std::string mDiskBefore;
};
