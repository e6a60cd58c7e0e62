// The context a frame XML document carries for whoever writes or reads it:
// which system and software version wrote the file (its root namespace), the
// E-MEM register and keyframe being saved or loaded, and how device
// identifiers are moved to another M/E or keyer when a timeline is copied.
#pragma once

#include "fileops/xml/Enums_fwd.h"
#include "ids/IdTypes.h"

#include <string>

class CKfCellID;

// Which system wrote a file.
enum fileSystemType : int {
    kFileSystemUnknown = 0,
    kFileSystemVantrel = 1,    // the first switcher model's frame
    kFileSystemVorquilla = 2,  // this frame platform
};

// A version text "major.minor.patch[suffix]".
class CBuildVersion {
public:
    bool setVersionStr(const std::string& text);
    const std::string& getVersionStr() const { return mVersionStr; }
    unsigned short getMajorVersion();
    unsigned short getMinorVersion();
    unsigned short getPatchVersion();
    const std::string& getVersionSuffix();
    bool isParsed() const { return mParsed; }

private:
    bool parse();

    bool mParsed = false;
    std::string mVersionStr;
    unsigned short mMajor = 0;
    unsigned short mMinor = 0;
    unsigned short mPatch = 0;
    std::string mSuffix;
};

// A root namespace: prefix, system name, ":nv:", "V" and the version.
class CFileNamespace {
public:
    // The prefix in front of the system name, used for writing and parsing.
    static const char* const mpNamespacePrefix;
    static const char* const mpVersionMarker;  // ":nv:V"

    bool setNamespace(const std::string& text);
    const std::string& getNamespaceStr() const { return mNamespace; }
    std::string getVersionStr();
    unsigned short getMajorVersion();
    unsigned short getMinorVersion();
    unsigned short getPatchVersion();
    std::string getVersionSuffix();
    fileSystemType getSystemType();
    void setSystemType(const std::string& systemName);

private:
    bool parse();

    bool mParsed = false;
    std::string mNamespace;
    CBuildVersion mVersion;
    fileSystemType mSystemType = kFileSystemUnknown;
};

class CRegisterParamsSystemInfo {
public:
    enum RetaskDIDType : int {
        kRetaskNone = 0,
        kRetaskME = 1,       // the M/E only
        kRetaskMEKeyer = 2,  // the M/E and the keyer
    };

    CRegisterParamsSystemInfo();
    ~CRegisterParamsSystemInfo();
    CRegisterParamsSystemInfo(const CRegisterParamsSystemInfo&) = delete;
    CRegisterParamsSystemInfo& operator=(const CRegisterParamsSystemInfo&) = delete;

    void setRegisterNumber(const CKfCellID& cell);
    CKfCellID& getRegisterNumber() { return *mpRegisterNumber; }
    // Files count keyframes from 1, cells from 0.
    void setKeyframe(unsigned char keyframe);
    bool isFirstKeyframe() const;

    // Target M/E of a timeline copy from an E-MEM level; false (target kept)
    // for a level that is no M/E's.
    bool setMEID(eEMemLevels level);
    eLogicalMEId getTargetME() const { return mTargetME; }
    KeyerIDType getTargetKeyer() const { return mTargetKeyer; }
    void setTargetKeyer(KeyerIDType keyer) { mTargetKeyer = keyer; }

    void setRetaskDIDType(RetaskDIDType type) {
        mRetaskType = type;
        mTimelineCopy = true;
    }
    RetaskDIDType getRetaskDIDType() const { return mRetaskType; }
    bool retaskDID() const { return mRetaskType != kRetaskNone; }
    bool isTimelineCopy() const { return mTimelineCopy; }
    // The identifier moved to the target M/E (and keyer), when its kind has one.
    unsigned long retaskDID(unsigned long did) const;

    void setUseCWB(bool on) { mUseCWB = on; }
    bool isUseCWB() const { return mUseCWB; }

    bool getFileNamespace(std::string& out) const {
        out = mNamespace.getNamespaceStr();
        return true;
    }
    bool setFileNamespace(const std::string& text) { return mNamespace.setNamespace(text); }
    std::string getFileVersionStr() { return mNamespace.getVersionStr(); }
    unsigned short getMajorVersion() { return mNamespace.getMajorVersion(); }
    unsigned short getMinorVersion() { return mNamespace.getMinorVersion(); }
    unsigned short getPatchVersion() { return mNamespace.getPatchVersion(); }
    fileSystemType getSystemType() { return mNamespace.getSystemType(); }

    // What the readers of the document found unusable in it (each one
    // reported where it was found); the owner of the file decides.
    void noteFileFault() { ++mFileFaults; }
    unsigned long getFileFaults() const { return mFileFaults; }
    void clearFileFaults() { mFileFaults = 0; }

private:
    CKfCellID* mpRegisterNumber;
    bool mUseCWB;
    RetaskDIDType mRetaskType;
    bool mTimelineCopy;
    eLogicalMEId mTargetME;
    KeyerIDType mTargetKeyer;
    CFileNamespace mNamespace;
    unsigned long mFileFaults = 0;
};
