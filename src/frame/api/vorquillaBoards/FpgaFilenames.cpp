/*
 * Holds file names in numbered slots and raises them to the highest revision found on disk.
 * updateFpgaFilesToLatestVersions() splits each directory entry into base name and extension, asks
 * getFileIndex() for the slot and replaces the slot's name if the entry's revision is greater. The
 * name list is an array of pointers into the slots, rebuilt at the end.
 */
#include "frame/api/vorquillaBoards/FpgaFilenames.h"

#include <cctype>
#include <cstdio>

#include "platform/FrameRoot.h"
#include "platform/Path.h"

namespace {
// The revision of a file name, or -1 when its extension is not three digits.
int revisionOf(const std::string& name) {
    std::string ext;
    if (!CFpgaFilenames::getFileExt(const_cast<std::string&>(name), ext) || ext.size() != 3)
        return -1;
    // Leading zeros do not matter: "012" gives 12.
    int value = 0;
    for (char c : ext) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}
}  // namespace

CFpgaFilenames::CFpgaFilenames(int number) : mNumFiles(number < 0 ? 0 : number) {
    if (mNumFiles > kMaxFiles)
        mNumFiles = kMaxFiles;
    for (const char*& entry : mNameList)
        entry = nullptr;
}

const char* CFpgaFilenames::getFilename(int index) const {
    return isFileIndexValid(index) ? mSlots[index].c_str() : nullptr;
}

bool CFpgaFilenames::setFilename(const char* name, int index) {
    if (!isFileIndexValid(index) || !name)
        return false;
    mSlots[index] = name;
    return true;
}

int CFpgaFilenames::updateFilenamesArray() {
    // The list points into the slot strings, and assigning to a slot can move its text. After a
    // slot change this has to run before the list is used again.
    for (int i = 0; i < kMaxFiles; ++i)
        mNameList[i] = i < mNumFiles ? mSlots[i].c_str() : nullptr;
    return mNumFiles;
}

int CFpgaFilenames::getFileIndexFromFilename(std::string& name) {
    int index = getFileIndex(name);
    return isFileIndexValid(index) ? index : -1;
}

bool CFpgaFilenames::getFileBaseName(std::string& name, std::string& base) {
    // The first dot splits the name, so "a.b.012" has the base "a" and the extension "b.012",
    // which counts as no revision.
    std::string::size_type dot = name.find('.');
    if (dot == std::string::npos || dot == 0)
        return false;
    base = name.substr(0, dot);
    return true;
}

bool CFpgaFilenames::getFileExt(std::string& name, std::string& ext) {
    std::string::size_type dot = name.find('.');
    if (dot == std::string::npos || dot + 1 >= name.size())
        return false;
    ext = name.substr(dot + 1);
    return true;
}

bool CFpgaFilenames::isNewerRevision(const std::string& candidate, const std::string& current) {
    int next = revisionOf(candidate);
    if (next < 0)
        return false;
    // A current name without a valid revision counts as -1, so even "000" replaces it. Equal
    // revisions keep the current file.
    return next > revisionOf(current);
}

bool CFpgaFilenames::replaceIfGreater(std::string& name, int index) {
    if (!isFileIndexValid(index) || !isNewerRevision(name, mSlots[index]))
        return false;
    mSlots[index] = name;
    std::printf("%d replaced with %s\n", index, name.c_str());
    return true;
}

void CFpgaFilenames::offerLatestFile(std::string& name, std::string& base) {
    int index = getFileIndexFromFilename(base);
    if (index >= 0)
        replaceIfGreater(name, index);
}

void CFpgaFilenames::updateFpgaFilesToLatestVersions() {
    std::string directory = gFileSystemRoot + "FPGA";
    std::printf("%s\n", directory.c_str());
    if (plat::directoryExists(directory)) {
        // entry is a copy because the helpers take non-const references.
        for (std::string entry : plat::findFiles(directory, "*")) {
            std::string base;
            std::string ext;
            if (!getFileBaseName(entry, base) || !getFileExt(entry, ext))
                continue;
            offerLatestFile(entry, base);
        }
    }
    // Runs even when the directory is missing, so names set earlier still reach the list.
    updateFilenamesArray();
}

void CFpgaFilenames::showFileNames() {
    std::printf("%s FPGA FileNames() Num:%d\n", getFpgaFilesListTitle(), mNumFiles);
    for (int i = 0; i < mNumFiles; ++i) {
        if (mNameList[i])
            std::printf("   %d %s\n", i, mNameList[i]);
    }
}
