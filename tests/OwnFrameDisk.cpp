// Every test process gets a frame disk of its own, so tests that run side by
// side never see the settings files another one saved. A test that sets
// VFRAME_DISK itself still chooses its own.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace {

struct OwnFrameDisk {
    OwnFrameDisk() {
        if (::getenv("VFRAME_DISK") != nullptr)
            return;
        std::string name =
            (std::filesystem::temp_directory_path() / "vframe-test-XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr)
            return;
        mRoot = name;
        ::setenv("VFRAME_DISK", mRoot.c_str(), 1);
    }
    ~OwnFrameDisk() {
        if (mRoot.empty())
            return;
        std::error_code ec;
        std::filesystem::remove_all(mRoot, ec);
    }
    std::string mRoot;
};

const OwnFrameDisk gOwnFrameDisk;

}  // namespace
