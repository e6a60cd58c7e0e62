// The serving side of a copy/swap: an object answers the capture and load
// messages of its operation actions by writing or reading its CopySwap
// section under the message's node, and hands back itself as the request's
// load target. Its parts write their parameters inside that section; the
// next field's recall goes to the owner's recall.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "fileops/xml/CopySwapSaveLoadIF.h"
#include "fileops/xml/FileOpsSaveLoadXmlIF.h"

class CFrameMsg;

// Answers a copy/swap capture (even action) or load (odd) by writing or
// reading the owner's section under the message's node (`section`, or with
// null the owner's file-ops section, holding `tag`), and hands back the
// owner as the load target. Without a node or a request the message fails.
// With `keepRequest` the owner keeps the request for its own save and load.
void answerCopySwap(CFrameMsg& msg, CCopySwapSaveLoadIF& owner, const char* section,
                    const std::string& tag, bool keepRequest);

class CCopySwapServer : public CCopySwapSaveLoadIF {
public:
    CCopySwapServer(const std::string& section, const std::string& tag,
                    std::initializer_list<uint16_t> actions);
    CCopySwapServer(const CCopySwapServer&) = delete;
    CCopySwapServer& operator=(const CCopySwapServer&) = delete;

    void addPart(CCopySwapSaveLoadBaseIF& part) { mParts.push_back(&part); }
    void setRecall(std::function<void()> recall) { mRecall = std::move(recall); }
    bool servesAction(short action) const;
    // True when the message is a capture or load of the server's actions;
    // it is then answered. Any other message is left alone.
    virtual bool serve(CFrameMsg& msg);

    void doCopySwapSave(XMLNode& node) override;
    void doCopySwapLoad(XMLNode& node) override;
    void doCopySwapRecall() override;
    const std::string& getTag() const { return mTag; }

private:
    CFeatureFileOps mFileOps;
    std::string mTag;
    std::vector<uint16_t> mActions;
    std::vector<CCopySwapSaveLoadBaseIF*> mParts;
    std::function<void()> mRecall;
};
