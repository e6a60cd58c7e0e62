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

void answerCopySwap(CFrameMsg& msg, CCopySwapSaveLoadIF& owner, const char* section,
                    const std::string& tag, bool keepRequest) {
    XMLNode* node = msg.getXmlNode();
    const CopySwapInfo* request = msg.getCopySwapInfo();
    if (node == nullptr || request == nullptr) {
        msg.setOperationSuccess(false);
        return;
    }
    if (keepRequest)
        owner.setCopySwapInfo(*request);
    CopySwap record = section ? CopySwap(owner, section, tag, *request)
                              : CopySwap(owner, tag, *request);
    if (msg.getOpAction() % 2 == 0)
        *node << record;
    else
        *node >> record;
    msg.setVoidPtr(&owner);
    msg.setOperationSuccess(true);
}

// The capture actions are even, the loads odd.
bool CCopySwapServer::serve(CFrameMsg& msg) {
    if (msg.getOperationType() != kIOCOpTypeOpActionCustom || !servesAction(msg.getOpAction()))
        return false;
    answerCopySwap(msg, *this, nullptr, mTag, false);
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
