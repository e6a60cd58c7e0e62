// A keyer's internal effects send: the request takes a TE channel and one
// internal DPM of the suite, the lock keeps the DPM while the request is
// off, the keyer's release gives it back, and a keyer without an effects
// send never takes one.
#include "features/keyer/KeyerEfxSend.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "features/keyer/FrFeatureKeyer.h"
#include "features/me/EfxSendFakes.h"
#include "ids/DeviceID.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"

namespace keyer_efx_send_test {

namespace {

using efxfakes::FakeEfxResources;
using K = CFrFeatureKeyer;

constexpr const char* kAllInUse = "All the acquired DPMs are in use";

CDeviceID keyerDid(int k) {
    return CDeviceID(kLogicalME1, static_cast<KeyerIDType>(k), static_cast<eEMemLevel>(0));
}

struct Keyer {
    explicit Keyer(int k)
        : k(keyerDid(k), kSuite1, nullptr, kLogicalME1, static_cast<KeyerIDType>(k)) {
        this->k.physicalAcquired(kPhysicalMEId_MEA1);
    }
    void set(unsigned short pid, bool on) {
        CPISetData data(static_cast<PIDType>(pid), k.getDevice().getID(), kCpl2Absolute, false);
        data.setVal(on);
        k.setAbs(data);
    }
    void request(bool on) { set(K::kPIDInternalEfxSendOn, on); }
    void lock(bool on) { set(K::kPIDInternaDPMLockOn, on); }
    bool enabled() { return k.getEfxSend().isTEEnabled(); }
    CFrFeatureKeyer k;
};

}  // namespace

TEST(KeyerEfxSend, TheRequestTheLockAndTheSuitesPool) {
    FakeEfxResources res(16, 1, 8);
    Keyer one(0);
    one.request(true);
    EXPECT_TRUE(one.enabled());
    EXPECT_EQ(res.used(kSuite1), 1);

    // The pool is used up: the next keyer's request falls back off.
    Keyer two(1);
    two.request(true);
    EXPECT_FALSE(two.enabled());
    EXPECT_TRUE(res.saw(kAllInUse));

    // Request off while locked keeps the DPM; the lock off gives it back once.
    one.lock(true);
    one.request(false);
    EXPECT_FALSE(one.enabled());
    EXPECT_EQ(res.used(kSuite1), 1);
    const int releases = res.releases;
    one.lock(false);
    EXPECT_EQ(res.used(kSuite1), 0);
    EXPECT_EQ(res.releases, releases + 1);
    one.lock(false);
    EXPECT_EQ(res.releases, releases + 1);

    // Turning off asks the allocator for nothing, least of all "any" (17).
    const size_t asked = res.wanted.size();
    one.request(true);
    one.request(false);
    EXPECT_EQ(std::count(res.wanted.begin() + static_cast<long>(asked), res.wanted.end(),
                         static_cast<int>(kTEHalChanNone)),
              res.wanted.size() > asked ? 1 : 0)
        << "only the turn on may ask for any channel";

    // The keyer's release gives back what it holds.
    one.request(true);
    one.lock(true);
    ASSERT_EQ(res.used(kSuite1), 1);
    one.k.physicalReleased();
    EXPECT_EQ(res.used(kSuite1), 0);
    EXPECT_FALSE(one.enabled());
}

TEST(KeyerEfxSend, ASimpleKeyerNeverSends) {
    FakeEfxResources res;
    Keyer simple(0);
    simple.k.setKeyerIncarnation(kSimpleKeyer);
    simple.request(true);
    EXPECT_FALSE(simple.enabled());
    EXPECT_EQ(res.used(kSuite1), 0);
}

}  // namespace keyer_efx_send_test
