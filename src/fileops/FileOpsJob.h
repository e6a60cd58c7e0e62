// One job of the file operations manager: a save or load of one file. It is
// a list record (list type 30), so the job queues are panel-visible lists.
#pragma once

#include <cstdint>
#include <string>

#include "fileops/xml/FileTypes.h"
#include "panellink/ListItem.h"

// The fields say what to move and where: path and type name the document, device, suite and
// surface name its owner, register and flags travel in the message. The manager copies a record
// out of its list before running it, so changes to that copy do not reach the list.
class CFileOpsJob : public CListItem {
public:
    enum FileOpAction : int32_t { kLoad = 0, kSave = 1, kNoAction = 2 };
    enum JobState : int32_t { kQueued = 0, kTaken = 1, kMade = 2 };

    CFileOpsJob();
    CFileOpsJob(const CFileOpsJob& other);
    CFileOpsJob& operator=(const CFileOpsJob& other);
    using CListItem::operator=;
    CListItem& operator=(CListItem* other) override;
    CListItem* clone() const override;
    unsigned long getDataSize() const override;
    unsigned long streamDataIn(unsigned char* data, unsigned long length) override;
    unsigned long streamDataOut(unsigned char* buffer, unsigned long capacity) override;

    // Numbers in the virtual file table start at 1, which leaves 0 to mark a user's file. An NV
    // job must get its number through setVFile before it is queued, or it is classified, written
    // and finished as a user file.
    bool isUserFile() const { return mVFile == 0; }

    eFileTypes getFileType() const { return mFileType; }
    void setFileType(eFileTypes t);
    long getRegister() const { return mRegister; }
    void setRegister(long r);
    int getSuite() const { return mSuite; }
    void setSuite(int s);
    int getAction() const { return mAction; }
    void setAction(int a);
    int getJobState() const { return mJobState; }
    void setJobState(int s);
    const std::string& getPath() const { return mPath; }
    void setPath(const std::string& p);
    uint32_t getDeviceID() const { return mDeviceID; }
    void setDeviceID(uint32_t d) { mDeviceID = d; }
    short getCPID() const { return mCPID; }
    void setCPID(short c) { mCPID = c; }
    uint16_t getFlags() const { return mFlags; }
    void setFlags(uint16_t f) { mFlags = f; }
    uint32_t getVFile() const { return mVFile; }
    void setVFile(uint32_t v) { mVFile = v; }
    int getCntrlSurfaceIndex() const { return mSurface; }
    void setCntrlSurfaceIndex(int s) { mSurface = s; }

private:
    void copyFields(const CFileOpsJob& other);

    eFileTypes mFileType;
    long mRegister;
    // 0 and 1 pick a suite; 3 makes the manager deliver the job's message system-wide.
    int mSuite;
    int mAction;
    int mJobState;
    std::string mPath;
    uint32_t mDeviceID;
    short mCPID;
    uint16_t mFlags;
    uint32_t mVFile;
    int mSurface;
};
