// CPhysicalME: one of the frame's nine physical M/E slots as a resource the
// suites acquire. It also records which logical M/E feature of the holding
// suite now runs on it, and the slot's partition fills and cuts.
#pragma once

#include <string>

#include "ids/FrameDimensions.h"
#include "ids/PhysicalMEId.h"
#include "suites/AcquisitionState.h"
#include "suites/LogicalMEIF.h"

class CFrFeatureME;
class CSyncMutex;



class CPhysicalME : public CAcquisitionState {
public:
    static constexpr int kNumSlots = kNumPhysicalMEs;
    static constexpr int kNumPartitions = kNumPartitionsPerME;

    CPhysicalME(CDeviceID did, ePhysicalMEId slot, ObjMap* map, const std::string& name,
                eAcqisitionListSelector selector);
    ~CPhysicalME() override;

    ePhysicalMEId getPhysicalMEID() const { return mSlot; }
    // The feature (null: none) and what the slot asks of it; the caller,
    // which knows the feature, gives both.
    template <class ME>
    bool setLogicalME(ME* me) {
        return setLogicalME(me, static_cast<const CLogicalMEIF*>(me));
    }
    bool setLogicalME(CFrFeatureME* me, const CLogicalMEIF* view);
    CFrFeatureME* getLogicalME() const;
    // -1 without a feature; suite gets the holding suite in both cases.
    eLogicalMEId getLogicalMEId(SuiteIDType& suite) const;
    // getLogicalME and getLogicalMEId of one moment, under one lock.
    CFrFeatureME* getLogicalME(eLogicalMEId& logical, SuiteIDType& suite) const;
    eMEincarnation getMeIncarnation() const;
    unsigned long getFillSrc(int partition) const;
    unsigned long getCutXpt(int partition) const;
    void setHardwarePresent(bool present) { mHardwarePresent = present; }
    // The slots are taken as present whatever the boards reported.
    bool isHardwarePresent() const { return true; }
    bool wasHardwareReported() const { return mHardwarePresent; }

    static bool isSlot(int slot) { return slot >= 0 && slot < kNumSlots; }
    static const char* getPhysicalMEIdStr(ePhysicalMEId slot);
    static eLogicalMEId defaultMEAcquisitionMapping(ePhysicalMEId slot);
    static ePhysicalMEId defaultMEAcquisitionMapping(eLogicalMEId logical, SuiteIDType suite);
    // The default suite of a slot: suite 1 for every slot of the frame.
    static SuiteIDType defaultSuiteMapping(ePhysicalMEId slot);
    // The M/E device of a logical M/E, and back.
    static CDeviceID logicalMEDevice(eLogicalMEId logical);
    static eLogicalMEId logicalMEOf(const CDeviceID& device);

private:
    void initFillCut();
    const CLogicalMEIF* getLogicalView() const;

    ePhysicalMEId mSlot;
    CFrFeatureME* mpLogicalME;
    const CLogicalMEIF* mpLogicalView;
    CSyncMutex* mpMutex;
    bool mHardwarePresent;
    unsigned long mFillSrc[kNumPartitions];
    unsigned long mCutXpt[kNumPartitions];
};
