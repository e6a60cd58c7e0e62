#include "fileops/FileOpsJob.h"

#include <cstdio>
#include <cstring>

#include "panellink/BodyReader.h"
#include "panellink/CpiMessage.h"
#include "panellink/ListItem.h"

namespace {

// Fixed fields plus the path's zero byte and two trailing bytes that the
// reader skips.
constexpr unsigned long kFixedSize = 35;

void put32(unsigned char*& p, uint32_t v) {
    *p++ = static_cast<unsigned char>(v >> 24);
    *p++ = static_cast<unsigned char>(v >> 16);
    *p++ = static_cast<unsigned char>(v >> 8);
    *p++ = static_cast<unsigned char>(v);
}

void put16(unsigned char*& p, uint16_t v) {
    *p++ = static_cast<unsigned char>(v >> 8);
    *p++ = static_cast<unsigned char>(v);
}

}  // namespace

CFileOpsJob::CFileOpsJob()
    : CListItem(kLIDFileOpsJobs),
      mFileType(kFileTypeNone),
      mRegister(0),
      mSuite(0),
      mAction(kNoAction),
      mJobState(kQueued),
      mDeviceID(0),
      mCPID(0),
      mFlags(0),
      mVFile(0),
      mSurface(0) {}

CFileOpsJob::CFileOpsJob(const CFileOpsJob& other) : CListItem(other) {
    copyFields(other);
}

CFileOpsJob& CFileOpsJob::operator=(const CFileOpsJob& other) {
    if (this != &other) {
        CListItem::operator=(other);
        copyFields(other);
    }
    return *this;
}

void CFileOpsJob::copyFields(const CFileOpsJob& o) {
    mFileType = o.mFileType;
    mRegister = o.mRegister;
    mSuite = o.mSuite;
    mAction = o.mAction;
    mJobState = o.mJobState;
    mPath = o.mPath;
    mDeviceID = o.mDeviceID;
    mCPID = o.mCPID;
    mFlags = o.mFlags;
    mVFile = o.mVFile;
    mSurface = o.mSurface;
}

CListItem& CFileOpsJob::operator=(CListItem* other) {
    if (auto* o = dynamic_cast<CFileOpsJob*>(other)) {
        if (o != this)
            copyFields(*o);
        itemHasChanged(true);
    }
    return *this;
}

CListItem* CFileOpsJob::clone() const {
    return new CFileOpsJob();
}

void CFileOpsJob::setFileType(eFileTypes t) {
    mFileType = t;
    itemHasChanged(false);
}

void CFileOpsJob::setRegister(long r) {
    mRegister = r;
    itemHasChanged(false);
}

void CFileOpsJob::setSuite(int s) {
    mSuite = s;
    itemHasChanged(false);
}

void CFileOpsJob::setAction(int a) {
    mAction = a;
    itemHasChanged(false);
}

void CFileOpsJob::setJobState(int s) {
    mJobState = s;
    itemHasChanged(false);
}

void CFileOpsJob::setPath(const std::string& p) {
    mPath = p;
    itemHasChanged(false);
}

unsigned long CFileOpsJob::getDataSize() const {
    return static_cast<unsigned long>(mPath.size()) + kFixedSize;
}

unsigned long CFileOpsJob::streamDataOut(unsigned char* buffer, unsigned long capacity) {
    const unsigned long size = getDataSize();
    if (buffer == nullptr || capacity < size) {
        std::printf("CFileOpsJob::streamDataOut: output buffer too small!\n");
        return 0;
    }
    unsigned char* p = buffer;
    put32(p, static_cast<uint32_t>(mFileType));
    put32(p, static_cast<uint32_t>(mRegister));
    put32(p, static_cast<uint32_t>(mSuite));
    put32(p, static_cast<uint32_t>(mAction));
    put32(p, static_cast<uint32_t>(mJobState));
    put32(p, mDeviceID);
    put16(p, static_cast<uint16_t>(mCPID));
    put16(p, mFlags);
    put32(p, mVFile);
    std::memcpy(p, mPath.c_str(), mPath.size() + 1);
    p += mPath.size() + 1;
    // The two bytes the reader skips carry nothing, but never stale memory.
    *p++ = 0;
    *p++ = 0;
    return size;
}

unsigned long CFileOpsJob::streamDataIn(unsigned char* data, unsigned long length) {
    if (length == 0)
        return 0;
    CBodyReader r(data, length);
    const long type = r.slong();
    const long reg = r.slong();
    const long suite = r.slong();
    const long action = r.slong();
    const long state = r.slong();
    const unsigned long did = r.ulong();
    const short cpid = r.sword();
    const unsigned short flags = r.uword();
    const unsigned long vfile = r.ulong();
    // The path ends inside the record, and the record holds the two bytes
    // after it: the size answered is never more than was given.
    const std::string path = r.text();
    if (!r.ok() || path.size() + kFixedSize > length) {
        std::printf("CFileOpsJob::streamDataIn: record of %lu bytes is too short\n", length);
        return 0;
    }
    mFileType = static_cast<eFileTypes>(type);
    mRegister = reg;
    mSuite = static_cast<int>(suite);
    mAction = static_cast<int>(action);
    mJobState = static_cast<int>(state);
    mDeviceID = static_cast<uint32_t>(did);
    mCPID = cpid;
    mFlags = flags;
    mVFile = static_cast<uint32_t>(vfile);
    mPath = path;
    itemHasChanged(true);
    return getDataSize();
}
