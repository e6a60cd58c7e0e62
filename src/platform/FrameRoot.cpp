/*
 * Holds the frame disk's root path and creates its directories from the drive downwards, stopping
 * at the first error.
 */
#include "platform/FrameRoot.h"

#include "platform/Path.h"

std::string gFileSystemRoot = "C:\\V_FRAME\\boot1\\";

uint32_t createFileSystemRoot() {
    const std::string& root = gFileSystemRoot;
    // Skip the drive ("C:\"), then create each level in turn.
    size_t pos = root.find_first_of("\\/");
    if (pos == std::string::npos)
        return plat::kErrorPathNotFound;
    // The default root yields C:\V_FRAME, then C:\V_FRAME\boot1; without the final separator the
    // last level would not be created.
    while ((pos = root.find_first_of("\\/", pos + 1)) != std::string::npos) {
        const std::string level = root.substr(0, pos);
        if (plat::directoryExists(level))
            continue;
        const uint32_t err = plat::createDirectory(level);
        // Something else may create the level after the check above.
        if (err != plat::kErrorSuccess && err != plat::kErrorAlreadyExists)
            return err;
    }
    return plat::directoryExists(root) ? plat::kErrorSuccess : plat::kErrorPathNotFound;
}
