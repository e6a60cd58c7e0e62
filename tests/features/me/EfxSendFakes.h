// What the effects-send tests put in the frame's place: a real floating
// channel allocator with the channels a test installs and real DPM pools,
// with the wanted channels and status texts recorded.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "core/ServiceRegistry.h"
#include "features/me/BkgdEfxSend.h"
#include "features/me/FrFeatureBkgd.h"
#include "ids/PIDType.h"
#include "features/me/EfxSendResourcesIF.h"
#include "panellink/CPISetData.h"
#include "suites/PermissionPool.h"
#include "suites/TEAllocator.h"

namespace efxfakes {

// Code under test can reach this object by pointer or through the service registry, where it is
// entered for its lifetime. Channel and DPM calls pass to the real allocator and pools, so their
// rules decide the results; the fake records on the way.
class FakeEfxResources : public CEfxSendResourcesIF {
public:
    // channels installed; each suite's share of internal DPMs.
    explicit FakeEfxResources(int channels = kNumTEHalChans, short suite1DPMs = 8,
                              short suite2DPMs = 8)
        : pools("EfxSendTestPools", 16) {
        // Channels from the count upwards are not marked installed: with 4, channels 0 to 3 are;
        // with 0, none is, and a request finds nothing to take.
        for (int c = 0; c < channels; ++c)
            allocator.setTEChannelStatus(static_cast<eTEHalChanID>(c), kTeChanInstalled);
        pools.assignSuite(kSuite1, suite1DPMs, 0);
        pools.assignSuite(kSuite2, suite2DPMs, 0);
        // Comes last, once the channels and shares are set up, so a lookup finds a ready object.
        CServiceRegistry::instance().provide<CEfxSendResourcesIF>(this);
    }
    ~FakeEfxResources() override {
        // Done before the pools and allocator are destroyed, so no later lookup finds them gone.
        CServiceRegistry::instance().withdraw<CEfxSendResourcesIF>(this);
    }
    FakeEfxResources(const FakeEfxResources&) = delete;
    FakeEfxResources& operator=(const FakeEfxResources&) = delete;

    eTEHalChanID allocateTE(eTEHalChanID wanted, SuiteIDType suite, eLogicalMEId me,
                            eMEBusIDType bus) override {
        {
            std::lock_guard<std::mutex> guard(lock);
            // Noted before the allocator answers, so refused requests count too. The lock ends
            // with this block, leaving the allocator to run without it.
            this->wanted.push_back(static_cast<int>(wanted));
        }
        return allocator.allocateTE(wanted, suite, me, bus);
    }
    void releaseTEAllocation(SuiteIDType suite, eLogicalMEId me, eMEBusIDType bus) override {
        allocator.releaseTEAllocation(suite, me, bus);
    }
    void forwardEffectsSendOnNotification(bool on, eTEHalChanID channel) override {
        allocator.recieveEffectsSendOnNotification(on, channel);
    }
    bool lockTEChan(bool on, eTEHalChanID channel) override {
        return allocator.lockTEChan(on, channel);
    }
    bool iDPMrequest(SuiteIDType suite) override { return pools.useOneMoreIDpm(suite, false); }
    void iDPMrelease(SuiteIDType suite) override {
        // Internal and external releases share this count.
        ++releases;
        pools.useOneLessIDpm(suite);
    }
    bool eDPMrequest(SuiteIDType suite) override { return pools.useOneMoreEDpm(suite, false); }
    void eDPMrelease(SuiteIDType suite) override {
        ++releases;
        pools.useOneLessEDpm(suite);
    }
    bool showStatusMessage(SuiteIDType, const std::string& text) override {
        std::lock_guard<std::mutex> guard(lock);
        messages.push_back(text);
        return true;
    }

    int used(SuiteIDType suite) const { return pools.getIDPMsUsed(suite); }
    int usedExternal(SuiteIDType suite) const { return pools.getEDPMsUsed(suite); }
    bool saw(const std::string& text) const {
        std::lock_guard<std::mutex> guard(lock);
        // The whole text must match, not a part of it.
        for (const std::string& m : messages)
            if (m == text)
                return true;
        return false;
    }
    // Whether the channel is held by the requester.
    bool heldBy(int channel, SuiteIDType suite, eLogicalMEId me, eMEBusIDType bus) const {
        // Channels count from 0 here while the bus values count from 1: internal bus 3 is channel
        // 2. Both tests must pass, so a free entry does not count as held.
        const CTEStateTableEntry& e = allocator.entry(static_cast<eTEHalChanID>(channel));
        return e.isAllocated() && e.isAllocatedBy(suite, me, bus);
    }

    CFloatingTEAllocator allocator;
    CPermissionDPMPools pools;
    mutable std::mutex lock;
    std::vector<int> wanted;
    std::vector<std::string> messages;
    int releases = 0;
};

// A panel's request of a background's send, on or off.
inline short requestSend(CFrFeatureBkgd& b, bool on) {
    // The set carries the background's own device ID but goes straight to its send's setAbs, whose
    // result code is returned.
    CPISetData set(static_cast<PIDType>(CBkgdEfxSend::kPIDInternalEfxSendOn),
                   b.getDevice().getID(), kCpl2Absolute, false);
    set.setVal(on);
    return b.getEfxSend().setAbs(set);
}

}  // namespace efxfakes
