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
