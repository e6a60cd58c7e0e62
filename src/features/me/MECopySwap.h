// An M/E's part in copy/swap: the M/E copy (actions 26 and 27, section
// tagged "ME") and the reentry question of an M/E copy (action 2), which
// the M/E answers with whether the other M/E re-enters it.
#pragma once

#include <functional>

#include "fileops/CopySwapServer.h"
#include "ids/IdTypes.h"

class XMLNode;

// What the M/E writes into, reads from and recalls of its copy/swap element.
class CMECopySwapPartsIF {
public:
    virtual ~CMECopySwapPartsIF() = default;
    virtual void copySwapSave(XMLNode& node) = 0;
    virtual void copySwapLoad(XMLNode& node) = 0;
    virtual void copySwapRecall() = 0;
    virtual bool isReentryConflict(eLogicalMEId other) = 0;
};

class CMECopySwap : public CCopySwapServer {
public:
    static constexpr short kActionReentryQuestion = 2;
    using ReentryQuery = std::function<bool(eLogicalMEId other)>;

    // Without a query no M/E re-enters this one.
    explicit CMECopySwap(ReentryQuery reentry = nullptr);
    explicit CMECopySwap(CMECopySwapPartsIF& parts);
    bool serve(CFrameMsg& msg) override;
    void doCopySwapSave(XMLNode& node) override;
    void doCopySwapLoad(XMLNode& node) override;
    void doCopySwapRecall() override;

private:
    ReentryQuery mReentry;
    CMECopySwapPartsIF* mpParts = nullptr;
};
