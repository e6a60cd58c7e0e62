// The six copy/swap features of a suite, one per kind of object. One setup
// serves them all; each kind's row says which messages it sends and which
// actions it serves, and the M/E, source-memory and timeline kinds add their
// own checks through the hooks below.
#pragma once

#include "fileops/FrFeatureCopySwap.h"

struct SCopySwapKind {
    CFrFeatureCopySwap::eObject mObject;
    uint16_t mCapture;
    uint16_t mLoad;
    bool mSwaps;
    bool mPastes;
    // A swap loads each side with the other side's request.
    bool mSwapCrossesRequests;
    // The undo always restores the destination and leaves the undo kind.
    bool mUndoKeepsKind;
};

class CFrFeatureCopySwapKind : public CFrFeatureCopySwap {
public:
    CFrFeatureCopySwapKind(const SCopySwapKind& kind, CCopySwapHostIF& host, ObjMap* map,
                           SuiteIDType suite);
    void setupCopySwap(short cpid) override;

    // The refusal texts of requests a kind does not serve.
    static const char* const kNothingToUndo;
    static const char* const kSwapRefused;
    static const char* const kPasteRefused;
    static const char* const kNothingToPaste;
    static const char* const kUnknownAction;

protected:
    // False (and the refusal shown) when the copy is not to run.
    virtual bool checkCopy(short) { return true; }
    virtual void prepareSourceCapture(XMLNode&) {}
    virtual void prepareDestCapture(XMLNode&) {}
    virtual void beforeCopyLoad() {}
    // The copy loads what the last capture left in the documents.
    virtual bool reusesCapture() const { return false; }
    virtual bool hasConflicts(CDeviceID, CDeviceID, short, CCopySwapServices&) { return false; }
    virtual void copied() {}
    virtual void swapped() {}
    // Busy 2, the text for 10 s, nothing left for the field.
    void refuse(short cpid, const char* text);

    const SCopySwapKind& mKind;

private:
    void copy(short cpid, CCopySwapServices& services);
    void swap(short cpid, CCopySwapServices& services);
    void paste(short cpid, CCopySwapServices& services);
    void undo(short cpid, CCopySwapServices& services);
    bool capture(short cpid, CCopySwapServices& services, bool source, const char* failText);
    CCopySwapSaveLoadIF* load(short cpid, CCopySwapServices& services, bool fromSource,
                              CDeviceID target, CopySwapInfo& request);
    void setActions(uint32_t action);
    // A failure once a document was started anew: what it held for the undo
    // is gone.
    void failAfterCapture(short cpid, const char* text);
    void remember(int undoKind);

    // The objects and requests of the last copy, swap or paste: what an
    // undo puts back.
    CDeviceID mUndoSourceDID;
    CDeviceID mUndoDestDID;
    CopySwapInfo mUndoSourceRequest;
    CopySwapInfo mUndoDestRequest;
};

class CFrFeatureMECopySwap : public CFrFeatureCopySwapKind {
public:
    CFrFeatureMECopySwap(CDeviceID did, CCopySwapHostIF& host, ObjMap* map, SuiteIDType suite);
    // The logical M/E of a device ID of an M/E with E-MEM level (type 2) or
    // with partition and level (type 3); -1 for any other.
    static int getEncodedME(CDeviceID did);

protected:
    bool hasConflicts(CDeviceID a, CDeviceID b, short cpid, CCopySwapServices& services) override;
};

class CFrFeatureKEYERCopySwap : public CFrFeatureCopySwapKind {
public:
    CFrFeatureKEYERCopySwap(CDeviceID did, CCopySwapHostIF& host, ObjMap* map, SuiteIDType suite);
};

class CFrFeatureMatteCopySwap : public CFrFeatureCopySwapKind {
public:
    CFrFeatureMatteCopySwap(CDeviceID did, CCopySwapHostIF& host, ObjMap* map, SuiteIDType suite);
};

class CFrFeatureWipeCopySwap : public CFrFeatureCopySwapKind {
public:
    CFrFeatureWipeCopySwap(CDeviceID did, CCopySwapHostIF& host, ObjMap* map, SuiteIDType suite);
};

class CFrFeatureSourceMemCopySwap : public CFrFeatureCopySwapKind {
public:
    CFrFeatureSourceMemCopySwap(CDeviceID did, CCopySwapHostIF& host, ObjMap* map,
                                SuiteIDType suite);
    // Completes only requests whose completion flag is set; nothing is
    // recalled.
    void doCopySwap() override;
    bool checkForValidSrcDstID() const { return true; }
    int getLastWasSwap() const { return mLastWasSwap; }

protected:
    bool reusesCapture() const override;
    void copied() override { mLastWasSwap = 0; }
    void swapped() override { mLastWasSwap = 1; }

private:
    int mLastWasSwap;
};

// Copies one E-MEM register of a timeline into another: the selections
// name the registers, user registers 0 to 999 only.
class CFrFeatureTimelineCopySwap : public CFrFeatureCopySwapKind {
public:
    static constexpr uint32_t kLastUserRegister = 999;
    static const char* const kBadRegister;

    CFrFeatureTimelineCopySwap(CDeviceID did, CCopySwapHostIF& host, ObjMap* map,
                               SuiteIDType suite);

protected:
    bool checkCopy(short cpid) override;
    void prepareSourceCapture(XMLNode& root) override;
    void prepareDestCapture(XMLNode& root) override;
    void beforeCopyLoad() override;

private:
    uint16_t sourceRegister() const;
    uint16_t destRegister() const;
    void setRegister(XMLNode& root, uint16_t reg, int retask);
};
