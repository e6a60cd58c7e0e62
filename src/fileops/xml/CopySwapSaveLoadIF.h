// How an object takes part in a copy/swap: it writes its settings under a
// node of the capture document, reads them back from the load document and,
// on the next field, recalls what it loaded. A server answers the capture
// and load messages with a pointer to its CCopySwapSaveLoadIF.
#pragma once

#include "fileops/xml/CopySwapInfo.h"

class XMLNode;
class CFeatureFileOps;

class CCopySwapSaveLoadIF {
public:
    virtual ~CCopySwapSaveLoadIF() = default;
    virtual void doCopySwapSave(XMLNode& node) = 0;
    virtual void doCopySwapLoad(XMLNode& node) = 0;
    virtual void doCopySwapRecall() {}

    const CopySwapInfo& getCopySwapInfo() const { return mCopySwapInfo; }
    void setCopySwapInfo(const CopySwapInfo& info) { mCopySwapInfo = info; }
    // The section record of the object's copy/swap section; null until set.
    CFeatureFileOps* getCopySwapFileOpsInfo() const { return mpCopySwapFileOps; }
    void setCopySwapFileOpsInfo(CFeatureFileOps& ops) { mpCopySwapFileOps = &ops; }

private:
    CFeatureFileOps* mpCopySwapFileOps = nullptr;
    CopySwapInfo mCopySwapInfo;
};

// A part that writes its parameters straight into its owner's section.
class CCopySwapSaveLoadBaseIF {
public:
    virtual ~CCopySwapSaveLoadBaseIF() = default;
    virtual void doCopySwapSave(XMLNode& node) = 0;
    virtual void doCopySwapLoad(XMLNode& node) = 0;
};
