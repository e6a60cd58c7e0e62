// A keyer's part in copy/swap: it serves every kind whose settings it holds
// a share of (keyer 20 and 21, wipe 22 and 23, source memory 24 and 25, its
// part of an M/E copy 26 and 27, matte 28 and 29), in one section. Every
// keyer writes and reads the same section name and tag, so what one keyer
// wrote loads into any other; the keyer writes its parts (its transform as
// "TEKeyer", its resizer as "Resizer") inside. A matte request for the
// transform's shadow or glow colour carries that colour alone
// ("MattesBaseObj", "Mattes").
#pragma once

#include <cstdint>

#include "fileops/CopySwapServer.h"
#include "fileops/xml/CopySwapInfo.h"

class CFrFeatureTEKeyerTransform;
class CFrFeatureResizer;

class CKeyerCopySwap : public CCopySwapServer {
public:
    static constexpr const char* kSection = "Keyer";
    explicit CKeyerCopySwap(const std::string& tag = kSection);

    void setTransformParts(CFrFeatureTEKeyerTransform* transform, CFrFeatureResizer* resizer);
    // The message's action and the request's mode (1 copy, 2 swap, 0 undo,
    // 5 not set), kept before the request is handed on: the copy the parts
    // get carries no mode.
    bool serve(CFrameMsg& msg) override;
    uint16_t servedAction() const { return mServedAction; }
    uint32_t servedMode() const { return mServedMode; }
    // An M/E copy streams the keyer's element itself, with no message.
    void setServed(uint16_t action, uint32_t mode) {
        mServedAction = action;
        mServedMode = mode;
    }
    void doCopySwapSave(XMLNode& node) override;
    void doCopySwapLoad(XMLNode& node) override;
    void doCopySwapRecall() override;

private:
    // A matte request for the transform's shadow (0x10) or glow (0x20).
    bool isTransformMatte() const;

    CFrFeatureTEKeyerTransform* mpTransform = nullptr;
    CFrFeatureResizer* mpResizer = nullptr;
    // The request is for the transform's mattes, which it serves itself.
    bool mTransformMatte = false;
    uint16_t mServedAction = 0;
    uint32_t mServedMode = CopySwapInfo::kActionNotSet;
};
