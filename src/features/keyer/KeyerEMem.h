// A keyer's E-MEM sublevel and the feature side it calls: every register
// operation goes to the keyer, which hands it to its parts in its own order.
// The sublevel runs under the level of the keyer's level assignment.
#pragma once

#include <string>

#include "emem/EMemRegOps.h"
#include "emem/EMemSublevelIF.h"
#include "features/me/MEEMemSublevel.h"

class CFrFeatureKeyer;

class CKeyerEMem : public CEMemRegOpsEach<CKeyerEMem, CEMemFeatureIF> {
public:
    static constexpr const char* kSection = "Keyer";

    CKeyerEMem(CFrFeatureKeyer& keyer, CDeviceID did, SuiteIDType suite, ObjMap* map);
    ~CKeyerEMem() override;
    CKeyerEMem(const CKeyerEMem&) = delete;
    CKeyerEMem& operator=(const CKeyerEMem&) = delete;

    // The sublevel type, id and name of keyer k on logical M/E me.
    static eEMemSublevelType sublevelType(eLogicalMEId me, KeyerIDType k);
    static std::string sublevelName(eLogicalMEId me, KeyerIDType k);

    CMEEMemSublevel& sublevel() { return mSublevel; }

    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    CEMemSublevel* getEMemObject() override { return &mSublevel; }
    eEMemSublevelType getSublevelType() override;
    unsigned short getSublevelID() override;
    void getSublevelName(std::string& name) override;
    bool isSublevelVisible() override { return getSublevelType() != kSublevelEdpmSimpleKeyer; }
    eEMemFileContext getEMemFileContext() override;
    // The transition of the keyer's partition runs its key only while the
    // sublevel is enabled.
    void updateTransitionWithEMemSublevelState() override;

private:
    friend class CEMemRegOpsEach<CKeyerEMem, CEMemFeatureIF>;
    template <class Fn>
    void forEachRegOps(Fn&& fn) {
        fn(mKeyer);
    }

    CFrFeatureKeyer& mKeyer;
    CMEEMemSublevel mSublevel;
};
