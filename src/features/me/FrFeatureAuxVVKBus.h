// One aux bus (video and video key) of a suite: the source it selects for
// one of the frame's aux outputs, recalculated once every 96 fields by its
// suite's aux bus group, and saved and loaded as a tagged section.
#pragma once

#include <atomic>

#include "core/FeatureBase.h"

class ObjMap;

class CFrFeatureAuxVVKBus : public CFeature {
public:
    static constexpr const char* kSection = "AuxVVKBus";

    CFrFeatureAuxVVKBus(CDeviceID did, ObjMap* map, SuiteIDType suite, bool registered);
    ~CFrFeatureAuxVVKBus() override;

    // One mutex for every aux bus of both suites.
    static void lockAuxBusMutex();
    static void unlockAuxBusMutex();

    // The per-field recalculation.
    void update();
    unsigned long getUpdateCount() const { return mUpdates.load(); }
    void refresh() {}
    void setAuxBus(unsigned short videoSource, unsigned short keySource, unsigned short transType,
                   unsigned short rate, bool fieldAccurate);
    unsigned short getVideoSource() const { return mVideoSource.load(); }
    unsigned short getKeySource() const { return mKeySource.load(); }
    // The source the bus shows (its video side).
    unsigned short getSourceFront() const { return mVideoSource.load(); }
    // True when the bus changed since the last call.
    bool testAndResetDirtyBit() { return mDirty.exchange(false); }

    eIOCReturnType processMsg(CFrameMsg& msg) override;
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;

private:
    std::atomic<unsigned short> mVideoSource;
    std::atomic<unsigned short> mKeySource;
    std::atomic<unsigned long> mUpdates;
    std::atomic<bool> mDirty;
    std::atomic<bool> mIOCReady;
};

XMLNode& operator<<(XMLNode& node, CFrFeatureAuxVVKBus& bus);
XMLNode& operator>>(XMLNode& node, CFrFeatureAuxVVKBus& bus);
