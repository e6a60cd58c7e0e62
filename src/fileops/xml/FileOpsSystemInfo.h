// Whether the file being saved or loaded right now is a user file (1) or a
// non-volatile file (0). Set by the file operations task before each job and
// read by the features that stream the file.
#pragma once

#include <atomic>

class CFileOpsSystemInfo {
public:
    enum eFileClassification : int { kNVFile = 0, kUserFile = 1 };

    void setFileClassification(int classification) { mClassification = classification; }
    int getFileClassification() const { return mClassification; }
    bool isUserFile() const { return mClassification == kUserFile; }

private:
    std::atomic<int> mClassification{kNVFile};
};

extern CFileOpsSystemInfo gFileOpsSystemInfo;
