// The E-MEM sublevel a feature embeds: it owns the page store of the
// feature's registered parameters, binds them to it at start-up and hands
// every learn sub-operation to the feature.
#pragma once

#include "emem/EMemParams.h"
#include "emem/EMemSublevelIF.h"
#include "emem/KfStorage.h"

#include <string>

class CEMemSublevel {
public:
    explicit CEMemSublevel(CEMemRegOpsIF& feature) : mFeature(feature) {}
    CEMemSublevel(const CEMemSublevel&) = delete;
    CEMemSublevel& operator=(const CEMemSublevel&) = delete;

    static const char* getCStr(eEMemSublevelType type) { return getEMemSublevelTypeCStr(type); }
    static std::string getStr(eEMemSublevelType type) { return getEMemSublevelTypeCStr(type); }

    // Binds the parameters' storage, fills the user defaults and makes the
    // copy/swap, undo and bad pages.
    void registerParams();
    void learnRegister(CKfLearnSubOp& op) { mFeature.learnRegister(op); }
    void clearRegister(const CEMemRegisterID& reg, bool diskLoad);

    int addPage(const CKfCellID& cell) { return mStorage.addPage(cell); }
    bool deletePage(const CKfCellID& cell) { return mStorage.deletePage(cell); }
    void deleteAllPages(const CEMemRegisterID& reg) { mStorage.deleteAllPages(reg); }
    void copyPages(const CEMemRegisterID& from, const CEMemRegisterID& to) {
        mStorage.copyPages(from, to);
    }
    uint32_t getNumberOfPages(const CEMemRegisterID& reg) const {
        return mStorage.getNumberOfPages(reg);
    }
    CEMemSublevelStorage& getStorage() { return mStorage; }

    // What the sublevel's level decides: the factor between forced and
    // natural keyframe times (1 without a level) and the register it shows
    // (the unspecified one without a level).
    float getForcedDurationScaler() const { return mForcedDurationScaler; }
    void setForcedDurationScaler(float s) { mForcedDurationScaler = s; }
    const CEMemRegisterID& getRegNum() const { return mRegNum; }
    void setRegNum(const CEMemRegisterID& r) { mRegNum = r; }

private:
    CEMemRegOpsIF& mFeature;
    CEMemSublevelStorage mStorage;
    float mForcedDurationScaler = 1.0f;
    CEMemRegisterID mRegNum = CEMemRegisterID::mUnspecified;
};
