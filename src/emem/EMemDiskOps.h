// How levels, sublevels and E-MEM features take part in register files (and
// copy/swap and external DPM files): each owns one section element, found by
// its name and its device ID in hexadecimal, and fills or reads it in its own
// doEMemSave / doEMemLoad.
#pragma once

#include <string>

#include "emem/EMemParams.h"
#include "fileops/xml/FileOpsSaveLoadXmlIF.h"
#include "ids/DeviceID.h"

class XMLNode;
class CFeatureBase;

// The kind of file being saved or loaded.
enum eEMemFileContext : int {
    kEMemRegisterFileContext = 0,
    kEMemCopySwapFileContext = 1,
    kEMemEDPMFileContext = 2,
};
const char* getEMemFileContextStr(eEMemFileContext context);

class CEMemDiskOpsIF {
public:
    CEMemDiskOpsIF(CDeviceID did, const std::string& section)
        : mFileOps(section, ""), mLogicalID(did) {}
    virtual ~CEMemDiskOpsIF() = default;
    virtual void doEMemSave(XMLNode& node) = 0;
    virtual void doEMemLoad(XMLNode& node) = 0;

    CFeatureFileOps& getFeatureFileOps() { return mFileOps; }
    const std::string& getSection() const { return mFileOps.getSection(); }
    unsigned long getWBID() const { return mLogicalID.getID(); }
    unsigned long getLogID() const { return mLogicalID.getID(); }
    // Lower-case hexadecimal without prefix or leading zeros.
    std::string getLogicalIDTag() const;
    // Like sub-objects under one device ID get distinct tags this way.
    void setTagAsNumeric(unsigned long n) { mLogicalID.setID(n); }

private:
    CFeatureFileOps mFileOps;
    CDeviceID mLogicalID;
};

class CEMemRegDiskOpsIF : public CEMemRegOpsIF, public CEMemDiskOpsIF {
public:
    CEMemRegDiskOpsIF(CDeviceID did, const std::string& section) : CEMemDiskOpsIF(did, section) {}
};

class CEMemFeatureDiskOpsIF : public CEMemDiskOpsIF {
public:
    CEMemFeatureDiskOpsIF(CFeatureBase* owner, CDeviceID did, const std::string& section)
        : CEMemDiskOpsIF(did, section), mpOwner(owner) {}
    virtual bool isInEMemFileContext(eEMemFileContext context) = 0;

    // These look at the owner's device ID; the tag is the object's own.
    bool deviceIsValid() const;
    void getLogicalDeviceID(CDeviceID& did) const;

private:
    CFeatureBase* mpOwner;
};

class CEMemFeatureLevelOps : public CEMemFeatureDiskOpsIF {
public:
    static const char* const SectionName;  // "EmemLevel"
    CEMemFeatureLevelOps(CFeatureBase* owner, CDeviceID did)
        : CEMemFeatureDiskOpsIF(owner, did, SectionName) {}
};

class CEMemFeatureSubLevelOps : public CEMemFeatureDiskOpsIF {
public:
    static const char* const SectionName;  // "EmemSublevel"
    CEMemFeatureSubLevelOps(CFeatureBase* owner, CDeviceID did)
        : CEMemFeatureDiskOpsIF(owner, did, SectionName) {}
};

// The external DPM forms of a level and a sublevel.
class CEMemEdpmLevelWrapper {
public:
    explicit CEMemEdpmLevelWrapper(CEMemFeatureLevelOps* level) : mpObj(level) {}
    virtual ~CEMemEdpmLevelWrapper() = default;
    CEMemFeatureLevelOps* getWrappedObj() const { return mpObj; }

private:
    CEMemFeatureLevelOps* mpObj;
};

class CEMemEdpmSublevelWrapper {
public:
    explicit CEMemEdpmSublevelWrapper(CEMemFeatureSubLevelOps* sublevel) : mpObj(sublevel) {}
    virtual ~CEMemEdpmSublevelWrapper() = default;
    CEMemFeatureSubLevelOps* getWrappedObj() const { return mpObj; }

private:
    CEMemFeatureSubLevelOps* mpObj;
};

// Each returns the parent node.
XMLNode& operator<<(XMLNode& parent, CEMemRegDiskOpsIF& obj);
XMLNode& operator>>(XMLNode& parent, CEMemRegDiskOpsIF& obj);
XMLNode& operator<<(XMLNode& parent, CEMemFeatureLevelOps& level);
XMLNode& operator>>(XMLNode& parent, CEMemFeatureLevelOps& level);
XMLNode& operator<<(XMLNode& parent, CEMemEdpmLevelWrapper& level);
XMLNode& operator>>(XMLNode& parent, CEMemEdpmLevelWrapper& level);
XMLNode& operator<<(XMLNode& parent, CEMemFeatureSubLevelOps& sublevel);
// The node is the sublevel's own section, already chosen by the caller.
XMLNode& operator>>(XMLNode& node, CEMemFeatureSubLevelOps& sublevel);
XMLNode& operator<<(XMLNode& parent, CEMemEdpmSublevelWrapper& sublevel);
XMLNode& operator>>(XMLNode& node, CEMemEdpmSublevelWrapper& sublevel);
