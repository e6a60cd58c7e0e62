// CPIFileData: a panel's request to load (token 2) or save (token 7) a file,
// and the frame's own description of a file request. Body: file type(2)
// flags(2) DID(4) IP address(4) levels(4) register begin(2) end(2)
// offset(2) file name with its zero byte. The flags come first among the
// fields but after the file type on the wire.
#pragma once

#include <cstdint>
#include <string>

#include "ids/DeviceID.h"
#include "panellink/CpiMessage.h"

class CPIFileData : public CCpiMessage {
public:
    // How the request's files are grouped; -1 none.
    enum eFileBundleType : int {};

    static constexpr unsigned long kFixedBodySize = 22;
    static constexpr unsigned long kMaxFileNameLength = 511;

    explicit CPIFileData(eCpl2TokenType token);
    CPIFileData(const CPIFileData& other);
    CPIFileData& operator=(const CPIFileData& other);
    ~CPIFileData() override;

    // Refuses (0, error line) a body shorter than its fixed 22 bytes. A name
    // without its zero byte inside the body, or longer than 511 characters,
    // is refused with a line and the request goes on without a name.
    unsigned long streamDataIn(unsigned char* p, unsigned long len) override;
    // 0 (nothing written) when the body does not fit size.
    unsigned long streamDataOut(unsigned char* p, unsigned long size) override;
    unsigned long getDataSize() const override { return mFileName.size() + kFixedBodySize + 1; }
    void getIocContentStr(std::string& text) override;

    unsigned long getDevice() const { return mDevice.getID(); }
    void setDevice(unsigned long device) { mDevice.setID(device); }
    unsigned short getFlags() const { return mFlags; }
    void setFlags(unsigned short flags) { mFlags = flags; }
    short getFileType() const { return mFileType; }
    void setFileType(short type) { mFileType = type; }
    unsigned long getIPAddr() const { return mIPAddr; }
    void setIPAddr(unsigned long addr) { mIPAddr = static_cast<uint32_t>(addr); }
    unsigned long getLevels() const { return mLevels; }
    void setLevels(unsigned long levels) { mLevels = static_cast<uint32_t>(levels); }
    unsigned short getRegBegin() const { return mRegBegin; }
    void setRegBegin(unsigned short reg) { mRegBegin = reg; }
    unsigned short getRegEnd() const { return mRegEnd; }
    void setRegEnd(unsigned short reg) { mRegEnd = reg; }
    short getRegOffset() const { return mRegOffset; }
    void setRegOffset(short offset) { mRegOffset = offset; }
    SuiteIDType getSuiteID() const { return mFileSuiteID; }
    void setSuiteID(SuiteIDType suite) { mFileSuiteID = suite; }
    CtrlSurfaceIndex getSurfaceIndex() const { return mSurfaceIndex; }
    void setSurfaceIndex(CtrlSurfaceIndex index) { mSurfaceIndex = index; }
    bool isFileOverwriteAllowed() const { return mFileOverwriteAllowed; }
    void setFileOverwriteAllowed(bool on) { mFileOverwriteAllowed = on; }
    eFileBundleType getFileBundleType() const { return mFileBundleType; }
    void setFileBundleType(eFileBundleType type) { mFileBundleType = type; }
    bool getIsSave() const { return getMsgToken() == kCpl2Save; }
    void setIsSave(bool save) { setMsgToken(save ? kCpl2Save : kCpl2Load); }
    const std::string& getFileName() const { return mFileName; }
    void setFileName(std::string const& name) { mFileName = name; }
    // False (with a console line) for a null name.
    bool setFileName(const char* name);

protected:
    void copyFields(const CPIFileData& other);

    CCPLDeviceID mDevice;
    unsigned short mFlags;
    short mFileType;
    uint32_t mIPAddr;
    uint32_t mLevels;
    unsigned short mRegBegin;
    unsigned short mRegEnd;
    short mRegOffset;
    std::string mFileName;
    bool mFileOverwriteAllowed;
    SuiteIDType mFileSuiteID;
    CtrlSurfaceIndex mSurfaceIndex;
    eFileBundleType mFileBundleType;
};
