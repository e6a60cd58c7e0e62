#include "panellink/CPIFileData.h"
#include "ids/SuiteID.h"
#include "runtime/ReportLine.h"

#include <cstdio>
#include <cstring>

CPIFileData::CPIFileData(eCpl2TokenType token)
    : mDevice(0),
      mFlags(0),
      mFileType(0),
      mIPAddr(0),
      mLevels(0),
      mRegBegin(0),
      mRegEnd(99),
      mRegOffset(0),
      mFileOverwriteAllowed(true),
      mFileSuiteID(kSuite1),
      mSurfaceIndex(kSurfaceA),
      mFileBundleType(static_cast<eFileBundleType>(-1)) {
    setMsgToken(token);
}

CPIFileData::CPIFileData(const CPIFileData& other)
    : CCpiMessage(other), mDevice(CCPLDeviceID::kUndefinedDeviceID) {
    copyFields(other);
}

CPIFileData& CPIFileData::operator=(const CPIFileData& other) {
    if (this != &other) {
        CCpiMessage::operator=(other);
        copyFields(other);
    }
    return *this;
}

CPIFileData::~CPIFileData() {}

void CPIFileData::copyFields(const CPIFileData& other) {
    mDevice = other.mDevice;
    mFlags = other.mFlags;
    mFileType = other.mFileType;
    mIPAddr = other.mIPAddr;
    mLevels = other.mLevels;
    mRegBegin = other.mRegBegin;
    mRegEnd = other.mRegEnd;
    mRegOffset = other.mRegOffset;
    mFileName = other.mFileName;
    mFileOverwriteAllowed = other.mFileOverwriteAllowed;
    mFileSuiteID = other.mFileSuiteID;
    mSurfaceIndex = other.mSurfaceIndex;
    mFileBundleType = other.mFileBundleType;
}

bool CPIFileData::setFileName(const char* name) {
    if (name == nullptr) {
        reportLine(kReportError, "Error: CPIFileData::setFileName called with NULL char ptr\n");
        return false;
    }
    mFileName = name;
    return true;
}

unsigned long CPIFileData::streamDataIn(unsigned char* p, unsigned long len) {
    if (p == nullptr || len < kFixedBodySize) {
        reportLine(kReportError,
                   "ERROR: CPIFileData::streamDataIn(): %lu bytes, short of a file request body\n",
                   len);
        return 0;
    }
    const unsigned char* q = p;
    mFileType = ExtractInt16(q);
    mFlags = ExtractUInt16(q);
    mDevice.setID(ExtractUInt32(q));
    mIPAddr = static_cast<uint32_t>(ExtractUInt32(q));
    mLevels = static_cast<uint32_t>(ExtractUInt32(q));
    mRegBegin = ExtractUInt16(q);
    mRegEnd = ExtractUInt16(q);
    mRegOffset = ExtractInt16(q);
    mFileName.clear();
    // The zero byte is looked for only inside the body, and only as far as
    // a name may reach.
    unsigned long room = len - kFixedBodySize;
    if (room > kMaxFileNameLength + 1) {
        room = kMaxFileNameLength + 1;
    }
    const void* end = memchr(q, 0, room);
    if (end == nullptr) {
        reportLine(kReportError, "ERROR: File name too long in CPIFileData::streamDataIn\n");
    } else {
        mFileName.assign(reinterpret_cast<const char*>(q),
                         static_cast<const unsigned char*>(end) - q);
    }
    return getDataSize();
}

unsigned long CPIFileData::streamDataOut(unsigned char* p, unsigned long size) {
    if (p == nullptr || size < getDataSize()) {
        return 0;
    }
    unsigned char* q = p;
    AppendWord(q, mFileType);
    AppendWord(q, static_cast<short>(mFlags));
    AppendLong(q, static_cast<long>(mDevice.getID()));
    AppendLong(q, static_cast<long>(mIPAddr));
    AppendLong(q, static_cast<long>(mLevels));
    AppendWord(q, static_cast<short>(mRegBegin));
    AppendWord(q, static_cast<short>(mRegEnd));
    AppendWord(q, mRegOffset);
    memcpy(q, mFileName.data(), mFileName.size());
    q[mFileName.size()] = 0;
    return getDataSize();
}

void CPIFileData::getIocContentStr(std::string& text) {
    char buf[200];
    snprintf(buf, sizeof buf,
             "FileData mDevice:0x%lx Flags:0x%x IPAddr:0x%lx Levels:0x%lx RegBegin:%u RegEnd:%u "
             "RegOffset:%d\n  FileType:%d mFileName:",
             mDevice.getID(), static_cast<unsigned>(mFlags), static_cast<unsigned long>(mIPAddr),
             static_cast<unsigned long>(mLevels), static_cast<unsigned>(mRegBegin),
             static_cast<unsigned>(mRegEnd), static_cast<int>(mRegOffset),
             static_cast<int>(mFileType));
    text = buf;
    text += mFileName;
}
