// The 96 aux buses of one suite: made, saved and loaded together, with one
// non-volatile dirty state, and recalculated one bus per field so that each
// bus is updated once every 96 fields.
#pragma once

#include <cstdint>

#include "core/FeatureBase.h"
#include "ids/FrameDimensions.h"

class CFrFeatureAuxVVKBus;
class ObjMap;

class CAuxBusSuiteGroup : public CFeature {
public:
    static constexpr int kNumAuxBuses = ::kNumAuxBuses;
    // The custom action of the non-volatile dirty test.
    static constexpr short kActionTestNVDirty = 120;

    CAuxBusSuiteGroup(CDeviceID did, SuiteIDType suite, ObjMap* map);
    ~CAuxBusSuiteGroup() override;
    CAuxBusSuiteGroup(const CAuxBusSuiteGroup&) = delete;
    CAuxBusSuiteGroup& operator=(const CAuxBusSuiteGroup&) = delete;

    // The caller keeps i within 0 to 95.
    CFrFeatureAuxVVKBus* getAuxVVKBus(short i) { return mpBus[i]; }
    const CFrFeatureAuxVVKBus* getConstAuxVVKBus(short i) const { return mpBus[i]; }

    // Once per field: the next bus in turn. Given the caller's count of
    // fields that found a store, a bus whose last update saw the
    // same count is left as that update made it: what it reads (the
    // processing switches, the near source and its alias's adjustment) is
    // parameters. Without a count every bus is updated.
    void AuxBusFieldCalc(uint64_t storeFields = 0);
    unsigned long long fieldCalcsLeftOut() const { return mFieldCalcsLeftOut; }
    // Test and reset: every bus is asked, even after a true answer.
    bool isSrcMemAuxBusDirty();
    void markNVNotDirty() { isSrcMemAuxBusDirty(); }
    void markNVDirty() { mNVDirty = true; }
    void setIOCReady();

    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;
    eIOCReturnType processMsg(CFrameMsg& msg) override;

private:
    CFrFeatureAuxVVKBus* mpBus[kNumAuxBuses];
    bool mNVDirty;
    int mNextBus;
    // The field thread's: the store count each bus's last update saw.
    uint64_t mStoreFieldsSeen[kNumAuxBuses] = {};
    unsigned long long mFieldCalcsLeftOut = 0;
};
