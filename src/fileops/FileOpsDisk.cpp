// File names, directories, the dump folder and the drain of the file
// operations manager.
#include <cstdio>
#include <limits>

#include "fileops/FileOpsManager.h"
#include "fileops/SysPaths.h"
#include "platform/Path.h"
#include "runtime/ReportLine.h"

namespace {

std::string padded(long value, int width) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*ld", width, value);
    return buf;
}

}  // namespace

// --- File names ---

void CFileOpsManager::createEMemFileName(long reg, std::string& path, const char* extension) {
    const char* ext = extension ? extension : "";
    if (reg == kUserDefaultRegister) {
        // The path is a whole file name: its extension (after a dot in the
        // last component only, not in a folder's name) becomes ".tmd".
        const size_t sep = path.find_last_of("\\/");
        const size_t dot = path.find_last_of('.');
        if (dot != std::string::npos && (sep == std::string::npos || dot > sep) && dot <= 256)
            path.erase(dot);
        path += ".tmd";
        return;
    }
    path += WIN_PATH_DELIM;
    path += "EMEM" + padded(reg, 3) + ext;
}

void CFileOpsManager::createMacroFileName(long reg, std::string& path, const char* extension) {
    if (reg < 0 || reg > 998)
        return;
    if (path.empty() || path.back() != '\\')
        path += WIN_PATH_DELIM;
    path += "macro" + padded(reg + 1, 3) + (extension ? extension : "");
}

void CFileOpsManager::createEdpmFileName(long reg, std::string& path, const char* extension) {
    path += WIN_PATH_DELIM;
    path += "EDPM" + padded(reg, 3) + (extension ? extension : "");
}

void CFileOpsManager::createRMemFileName(long reg, std::string& path, const char* extension) {
    path += WIN_PATH_DELIM;
    path += "RMEM" + padded(reg, 2) + (extension ? extension : "");
}

void CFileOpsManager::createCMemFileName(long reg, std::string& path, const char* extension) {
    path += WIN_PATH_DELIM;
    path += "CMEM" + padded(reg, 3) + (extension ? extension : "");
}

std::string CFileOpsManager::getDirectoryOfFileName(const std::string& path) {
    const size_t sep = path.find_last_of('\\');
    if (sep == std::string::npos)
        return gFileSystemRoot;
    return path.substr(0, sep);
}

std::string CFileOpsManager::getDirectoryOfEMemName(long reg, const std::string& path) {
    return reg == kUserDefaultRegister ? getDirectoryOfFileName(path) : path;
}

// --- Directories ---
// Every path is absolute in the frame's own form, so nothing here changes
// the process's current directory (one for all threads); the frame root is
// only checked to be there.

bool CFileOpsManager::setFrameDirectoryToRoot() {
    if (plat::directoryExists(gFileSystemRoot))
        return true;
    reportLine(kReportError,
               "ERROR: CFileOpsManager::setFrameDirectoryToRoot did not set frame to root.\n");
    return false;
}

bool CFileOpsManager::createDirectoryLevel(const std::string& dir) {
    if (plat::directoryExists(dir))
        return true;
    const uint32_t err = plat::createDirectory(dir);
    if (err == plat::kErrorSuccess || err == plat::kErrorAlreadyExists) {
        if (plat::directoryExists(dir))
            return true;
        // Something that is not a directory is in the way.
        reportLine(kReportError, "Save Emem error #%u creating directory : Path : %s\n",
                   static_cast<unsigned>(plat::kErrorAlreadyExists), dir.c_str());
        return false;
    }
    reportLine(kReportError, "Save Emem error #%u creating directory : Path : %s\n",
               static_cast<unsigned>(err), dir.c_str());
    return false;
}

bool CFileOpsManager::createDirectoryPath(const std::string& dir) {
    // Each level from the left. The drive ("C:") is no level to make, but a
    // drive other than C: is a folder of the frame disk that may be missing.
    size_t pos = dir.find('\\');
    if (pos != std::string::npos && pos == 2 && dir[1] == ':') {
        if (!createDirectoryLevel(dir.substr(0, 3)))
            return false;
        pos = dir.find('\\', pos + 1);
    }
    for (; pos != std::string::npos; pos = dir.find('\\', pos + 1)) {
        const std::string level = dir.substr(0, pos);
        if (level.empty())
            continue;
        if (!createDirectoryLevel(level))
            return false;
    }
    if (!dir.empty() && dir.back() == '\\')
        return true;
    return createDirectoryLevel(dir);
}

bool CFileOpsManager::createDirectoryIfAbsent(const std::string& dir) {
    const bool ok = createDirectoryPath(dir);
    setFrameDirectoryToRoot();
    return ok;
}

bool CFileOpsManager::isDirectoryThere(const std::string& dir) {
    return plat::directoryExists(dir);
}

void CFileOpsManager::DeleteFolderContents(const std::string& dir, bool recursive) {
    if (!plat::directoryExists(dir))
        return;
    const bool hasSep = !dir.empty() && (dir.back() == '\\' || dir.back() == '/');
    for (const std::string& name : plat::findFiles(dir, "*")) {
        if (name == "." || name == "..")
            continue;
        const std::string full = dir + (hasSep ? "" : WIN_PATH_DELIM) + name;
        if (plat::directoryExists(full)) {
            if (recursive) {
                DeleteFolderContents(full, true);
                plat::removeDirectory(full);
            }
            continue;
        }
        const uint32_t err = plat::deleteFile(full);
        if (err != plat::kErrorSuccess)
            reportLine(kReportError, "ERROR: %u Failed Deleting file %s\n",
                       static_cast<unsigned>(err), full.c_str());
    }
    setFrameDirectoryToRoot();
}

bool CFileOpsManager::moveCorruptFileToDumpFolder(const std::string& path, const char* what) {
    const size_t sep = path.find_last_of('\\');
    if (sep == std::string::npos)
        return false;
    const std::string dump = gSysPaths.getPath(CSysPaths::kDumpXFiles);
    createDirectoryIfAbsent(dump);
    // An earlier corrupt copy of the same name is kept too.
    std::string target = dump + path.substr(sep);
    for (int n = 1; fileExists(target) && n < 1000; ++n)
        target = dump + path.substr(sep) + "." + std::to_string(n);
    const uint32_t err = plat::moveFile(path, target);
    if (err != plat::kErrorSuccess) {
        // The file stays where it is: a failed move never costs the file.
        reportLine(kReportError, "ERROR: CFileOpsManager could not move %s to %s, error %u\n",
                   path.c_str(), target.c_str(), static_cast<unsigned>(err));
        return false;
    }
    std::printf("CFileOpsManager: moved %s file %s to %s\n", what, path.c_str(), target.c_str());
    return true;
}

uint32_t CFileOpsManager::getCDriveFreeSpace() {
    uint64_t freeBytes = 0;
    if (!plat::diskSpace("C:\\", &freeBytes, nullptr))
        return 0;
    // The panel parameter is 32 bits: more than it holds shows as its
    // largest value, not as the remainder.
    const uint64_t max = std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(freeBytes > max ? max : freeBytes);
}

// --- Drain ---

void CFileOpsManager::deleteNV(unsigned short mask) {
    mDrainDone = false;
    mDeleteMask.setFlags(mask);
    mDrainRequested = true;
}

bool CFileOpsManager::getGroupIndicies(unsigned short bit, VFile& first, VFile& last) {
    struct Group {
        unsigned short bit;
        VFile first, last;
    };
    static const Group groups[] = {{0x001, 4087, 4089}, {0x002, 6296, 6299}, {0x004, 6290, 6295},
                                   {0x008, 4001, 4086}, {0x010, 1, 2000},    {0x020, 2001, 4000},
                                   {0x040, 4290, 6289}, {0x080, 4090, 4289}, {0x200, 6300, 6301},
                                   {0x800, 6302, 6303}};
    for (const Group& g : groups) {
        if (g.bit == bit) {
            first = g.first;
            last = g.last;
            return true;
        }
    }
    return false;
}

void CFileOpsManager::deleteNVFileGroup(unsigned short bit) {
    VFile first = 0, last = 0;
    if (!getGroupIndicies(bit, first, last))
        return;
    for (unsigned v = first; v <= last; ++v) {
        const CVFile& f = mVFiles[v];
        if (!f.isUsed())
            continue;
        if (fileExists(f.getFileNameA()))
            plat::deleteFile(f.getFileNameA());
        if (fileExists(f.getFileNameB()))
            plat::deleteFile(f.getFileNameB());
    }
}

void CFileOpsManager::deleteMacroFiles() {
    for (long r = 0; r <= 998; ++r) {
        for (CSysPaths::ePaths e : {CSysPaths::kSuite1Macros, CSysPaths::kSuite2Macros}) {
            std::string name = gSysPaths.getPath(e);
            createMacroFileName(r, name, ".nva");
            if (fileExists(name))
                plat::deleteFile(name);
        }
    }
}

void CFileOpsManager::deleteNVFiles() {
    mDrainDone = false;
    for (unsigned bit = 0x001; bit <= 0x800; bit <<= 1) {
        if (!mDeleteMask.deleteFiles(static_cast<uint16_t>(bit)))
            continue;
        if (bit == 0x100)
            mDeleteMacros = true;
        deleteNVFileGroup(static_cast<unsigned short>(bit));
    }
    if (mDeleteMacros)
        deleteMacroFiles();
    DeleteFolderContents(gSysPaths.getPath(CSysPaths::kUserMMSTemp), true);
    mDrainDone = true;
}
