#include "fileops/CopySwapServer.h"

#include <algorithm>

#include "core/FrameMsg.h"
#include "fileops/xml/CopySwapRecords.h"

CCopySwapServer::CCopySwapServer(const std::string& section, const std::string& tag,
                                 std::initializer_list<uint16_t> actions)
    : mFileOps(section, tag), mTag(tag), mActions(actions) {
    setCopySwapFileOpsInfo(mFileOps);
}

bool CCopySwapServer::servesAction(short action) const {
    return std::find(mActions.begin(), mActions.end(), static_cast<uint16_t>(action)) !=
           mActions.end();
}

// The capture actions are even, the loads odd.
bool CCopySwapServer::serve(CFrameMsg& msg) {
    if (msg.getOperationType() != kIOCOpTypeOpActionCustom || !servesAction(msg.getOpAction()))
        return false;
    XMLNode* node = msg.getXmlNode();
    const CopySwapInfo* request = msg.getCopySwapInfo();
    if (!node || !request) {
        msg.setOperationSuccess(false);
        return true;
    }
    CopySwap record(*this, mTag, *request);
    if (msg.getOpAction() % 2 == 0)
        *node << record;
    else
        *node >> record;
    msg.setVoidPtr(static_cast<CCopySwapSaveLoadIF*>(this));
    msg.setOperationSuccess(true);
    return true;
}

void CCopySwapServer::doCopySwapSave(XMLNode& node) {
    for (CCopySwapSaveLoadBaseIF* part : mParts) {
        CopySwapParamsOnly params(*part);
        node << params;
    }
}

void CCopySwapServer::doCopySwapLoad(XMLNode& node) {
    for (CCopySwapSaveLoadBaseIF* part : mParts) {
        CopySwapParamsOnly params(*part);
        node >> params;
    }
}

void CCopySwapServer::doCopySwapRecall() {
    if (mRecall)
        mRecall();
}
