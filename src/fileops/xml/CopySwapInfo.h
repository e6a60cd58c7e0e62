// The copy/swap request: what a copy/swap feature hands to the object that
// serves one side of a copy, swap, paste or undo.
#pragma once

#include <cstdint>

// Which side of the request an object serves.
enum eCopySwapEntity : int {
    kCopySwapSource = 0,
    kCopySwapDestination = 1,
};

// The custom frame-message actions that carry a request, by kind: capture
// (the object writes its settings), then load (it reads them back).
enum eCopySwapOpAction : uint16_t {
    kKeyerCopySwapSave = 20,
    kKeyerCopySwapLoad = 21,
    kWipeCopySwapSave = 22,
    kWipeCopySwapLoad = 23,
    kSourceMemCopySwapSave = 24,
    kSourceMemCopySwapLoad = 25,
    kMECopySwapSave = 26,
    kMECopySwapLoad = 27,
    kMatteCopySwapSave = 28,
    kMatteCopySwapLoad = 29,
    kTimelineCopySwapSave = 30,
    kTimelineCopySwapLoad = 31,
};

class CopySwapInfo {
public:
    enum eAction : uint32_t {
        kActionUndo = 0,
        kActionCopy = 1,
        kActionSwap = 2,
        kActionPaste = 3,
        kActionNotSet = 5,
    };

    CopySwapInfo() : CopySwapInfo(kCopySwapSource) {}
    explicit CopySwapInfo(eCopySwapEntity entity) : mEntity(entity) {}
    // A copy is a new request: it keeps everything but the action.
    CopySwapInfo(const CopySwapInfo& o)
        : mEntity(o.mEntity),
          mKind(o.mKind),
          mSide(o.mSide),
          mOpAction(o.mOpAction),
          mSelection(o.mSelection),
          mAction(kActionNotSet) {}
    CopySwapInfo& operator=(const CopySwapInfo&) = default;

    // Everything but the entity back to a fresh request.
    void clear() {
        mKind = 0;
        mSide = 0;
        mOpAction = 0;
        mSelection = 0;
        mAction = kActionNotSet;
    }

    eCopySwapEntity getEntity() const { return mEntity; }
    void setEntity(eCopySwapEntity e) { mEntity = e; }
    uint16_t getKind() const { return mKind; }
    void setKind(uint16_t v) { mKind = v; }
    uint16_t getSide() const { return mSide; }
    void setSide(uint16_t v) { mSide = v; }
    uint16_t getOpAction() const { return mOpAction; }
    void setOpAction(uint16_t v) { mOpAction = v; }
    uint32_t getSelection() const { return mSelection; }
    void setSelection(uint32_t v) { mSelection = v; }
    uint32_t getAction() const { return mAction; }
    void setAction(uint32_t v) { mAction = v; }

private:
    eCopySwapEntity mEntity;
    uint16_t mKind = 0;
    uint16_t mSide = 0;
    uint16_t mOpAction = 0;
    uint32_t mSelection = 0;
    uint32_t mAction = kActionNotSet;
};
