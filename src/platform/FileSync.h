// Durable file writes: data that a caller is told is written has reached the
// disk, so a power loss or a killed process leaves either the old or the new
// file, never a torn one behind a completed rename.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

// Creates or truncates the file, writes all of data and flushes it to the
// disk before answering. 0 on success, else the host's error code.
uint32_t writeFileDurably(const std::string& framePath, const std::string& data);

// Flushes the data of an existing file to the disk.
uint32_t syncFile(const std::string& framePath);

// Flushes the directory that holds the path, so that a file created or
// renamed in it survives a power loss.
uint32_t syncParentDirectory(const std::string& framePath);

// Reads the whole file into data; false when it cannot be opened or read.
bool readWholeFile(const std::string& framePath, std::string* data);

}  // namespace plat
