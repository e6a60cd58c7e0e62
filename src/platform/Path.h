// The frame keeps Windows path texts ("C:\V_FRAME\boot1\...") in everything it
// prints and stores; this maps them onto the host's file system. Drive C: is
// the frame disk root (VFRAME_DISK, default ./vframe-disk); any other drive
// X: is the folder X under that root.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plat {

// Error codes of the host's directory services, as the frame reports them.
constexpr uint32_t kErrorSuccess = 0;
constexpr uint32_t kErrorFileNotFound = 2;
constexpr uint32_t kErrorPathNotFound = 3;
constexpr uint32_t kErrorAccessDenied = 5;
constexpr uint32_t kErrorInvalidName = 123;
constexpr uint32_t kErrorAlreadyExists = 183;

// The frame's code of the host errors every file operation answers alike
// (none, a missing path, a refused access, a bad name); none for any other,
// which each operation answers its own way.
std::optional<uint32_t> commonHostError(int err);

// The frame disk root on the host, without a trailing slash.
std::string diskRoot();

// Map a frame path to a host path. Accepts "C:\a\b", "c:/a/b", relative
// texts (taken under the current directory, as the host would) and host
// paths already under the disk root. Refuses (false) a path whose ".." would
// climb out of its drive, and empty input.
bool mapPath(const std::string& framePath, std::string* hostPath);

// Directory services with the host's result codes (0 on success).
uint32_t createDirectory(const std::string& framePath);
uint32_t removeDirectory(const std::string& framePath);
uint32_t deleteFile(const std::string& framePath);
uint32_t moveFile(const std::string& fromFramePath, const std::string& toFramePath);
bool fileExists(const std::string& framePath);
bool directoryExists(const std::string& framePath);

// Names (not paths) of the entries of a directory matching a wildcard
// pattern of * and ? (case-insensitive, as the host's file search).
std::vector<std::string> findFiles(const std::string& frameDirectory, const std::string& pattern);

// Free and total bytes of the volume that holds the path; false on failure.
bool diskSpace(const std::string& framePath, uint64_t* freeBytes, uint64_t* totalBytes);

// The process's current directory in the frame's own form ("C:\...").
std::string currentDirectory();

}  // namespace plat
