// A suite's image store input bus (aux 96) as its channels' record inputs
// see it: the source they record, whose settings each input saves and
// loads as its own. The bus answers its dirty state once; it is kept here
// until a save has run.
#pragma once

#include <atomic>

#include "api/cpi/FrameChangeFlags.h"
#include "config/LogicalImageStoreIF.h"

class CFrFeatureAuxVVKBus;

class CImageStoreInputBus : public CImageStoreBusIF {
public:
    // The reader: the frame's change flag this bus takes before an update.
    CImageStoreInputBus(CFrFeatureAuxVVKBus& bus, EFrameChangeReader reader)
        : mBus(bus), mReader(reader) {}

    void setVideoKeyMode(bool on) override;
    void setSourceAliasSuite(SuiteIDType suite) override;
    bool isDirty() const override;
    void clearDirty() override { mDirty.store(false); }
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;
    bool isFillShaped() const override;
    // Each channel's input asks once a field; the bus is updated only after a
    // store since its last update (what the update reads is parameters) or
    // a new suite for its aliases.
    void update() override;
    unsigned long long updatesLeftOut() const { return mLeftOut; }

private:
    CFrFeatureAuxVVKBus& mBus;
    const EFrameChangeReader mReader;
    mutable std::atomic<bool> mDirty{false};
    std::atomic<bool> mUpdated{false};
    unsigned long long mLeftOut = 0;  // the field thread's
};
