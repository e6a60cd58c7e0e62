// The configuration file names of one board kind, with the choice of the
// newest revision found in the frame disk's "FPGA" directory.
#pragma once

#include <string>

class CFpgaFilenames {
public:
    static constexpr int kMaxFiles = 20;

    explicit CFpgaFilenames(int number);
    virtual ~CFpgaFilenames() = default;

    virtual const char* getFpgaFilesListTitle() { return " "; }
    virtual void updateFpgaFilesToLatestVersions();
    // The list slot of a file base name; -1 when the kind does not use it.
    virtual int getFileIndex(std::string&) { return -1; }
    // Offers one file of the FPGA directory (name and base name) to the slots.
    virtual void offerLatestFile(std::string& name, std::string& base);

    bool isFileIndexValid(int index) const { return index >= 0 && index < mNumFiles; }
    const char* getFilename(int index) const;
    bool setFilename(const char* name, int index);
    int getNumFilenames() const { return mNumFiles; }
    const char* const* getConfigFilenameList() const { return mNameList; }
    int updateFilenamesArray();
    int getFileIndexFromFilename(std::string& name);
    bool replaceIfGreater(std::string& name, int index);
    static bool getFileBaseName(std::string& name, std::string& base);
    static bool getFileExt(std::string& name, std::string& ext);
    // True when candidate is a later revision than current: only three-digit
    // decimal revisions count, compared as numbers.
    static bool isNewerRevision(const std::string& candidate, const std::string& current);
    void showFileNames();

private:
    int mNumFiles;
    std::string mSlots[kMaxFiles];
    const char* mNameList[kMaxFiles];
};
