// A suite's image store input bus (aux 96) as its channels' record inputs
// see it: the source they record, whose settings each input saves and
// loads as its own. The bus answers its dirty state once; it is kept here
// until a save has run.
#pragma once

#include <atomic>

#include "config/LogicalImageStoreIF.h"

class CFrFeatureAuxVVKBus;

class CImageStoreInputBus : public CImageStoreBusIF {
public:
    explicit CImageStoreInputBus(CFrFeatureAuxVVKBus& bus) : mBus(bus) {}

    void setVideoKeyMode(bool on) override;
    void setSourceAliasSuite(SuiteIDType suite) override;
    bool isDirty() const override;
    void clearDirty() override { mDirty.store(false); }
    void doSave(XMLNode& node) override;
    void doLoad(XMLNode& node) override;
    bool isFillShaped() const override;
    void update() override;

private:
    CFrFeatureAuxVVKBus& mBus;
    mutable std::atomic<bool> mDirty{false};
};
