// An M/E's part in copy/swap: the M/E copy (actions 26 and 27, section
// tagged "ME") and the reentry question of an M/E copy (action 2), which
// the M/E answers with whether the other M/E re-enters it.
#pragma once

#include <functional>

#include "fileops/CopySwapServer.h"
#include "ids/IdTypes.h"

class CMECopySwap : public CCopySwapServer {
public:
    static constexpr short kActionReentryQuestion = 2;
    using ReentryQuery = std::function<bool(eLogicalMEId other)>;

    // Without a query no M/E re-enters this one.
    explicit CMECopySwap(ReentryQuery reentry = nullptr);
    bool serve(CFrameMsg& msg) override;

private:
    ReentryQuery mReentry;
};
