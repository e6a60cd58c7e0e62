#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "api/cpi/ObjMap.h"
#include "features/transition/KeyChainCtrl.h"
#include "features/transition/KeyRamp.h"
#include "features/transition/MEMode.h"
#include "features/transition/METransitions.h"
#include "features/transition/MainRamp.h"
#include "features/transition/TransitionTestRig.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"

namespace steady_key_step_test {

using transition_rig::FakeFrame;
using transition_rig::FakeME;

namespace {

// A panel's absolute set of one of a key ramp's registered values.
template <typename T>
void panelSet(ObjMap& map, CDeviceID did, unsigned short pid, T value) {
    CParam* p = map.getAppParamObject(pid, did.getID(), 0);
    ASSERT_NE(p, nullptr) << "PID " << pid;
    CPISetData m(static_cast<PIDType>(pid), did.getID(), kCpl2Absolute, true);
    m.setVal(value);
    p->setAbs(m);
}

uint32_t bits(float v) {
    uint32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// An M/E whose key ramps panels reach through the map.
struct Rig {
    Rig()
        : transitions(CDeviceID(0x02000000ul), kLogicalME1, SuiteIDType{}, nullptr, me, nullptr,
                      nullptr) {
        for (int k = 0; k < kNumKeyersPerME; ++k)
            me.keys[k] = std::make_unique<CKeyRamp>(
                CDeviceID(kLogicalME1, static_cast<KeyerIDType>(k), static_cast<eEMemLevel>(0)),
                SuiteIDType{}, &map, kLogicalME1, static_cast<KeyerIDType>(k));
    }
    ~Rig() {
        for (auto& k : me.keys)
            k->setKeyChain(nullptr);
    }
    CKeyRamp& key(int k) { return *me.keys[k]; }
    CMainRamp& ramp(int p = 0) { return transitions.getMainRamp(p); }
    void field(bool keeping) {
        CMENormalMode::setKeepingSteadyKeys(keeping);
        transitions.clearPendingMainCut(1);
        transitions.doTransitions();
        transitions.doOutputStacks();
        CMENormalMode::setKeepingSteadyKeys(true);
    }
    bool event(unsigned short eid, unsigned long did, int action = -1) {
        CpiEventData e(eid, did);
        if (action >= 0) {
            const unsigned char byte = static_cast<unsigned char>(action);
            e.setExtraData(&byte, 1);
        }
        return transitions.handleEvent(e);
    }
    unsigned long partition() { return transitions.getPartition(0).getDevice().getID(); }
    // Everything of each key that the field's step reads or writes, and the
    // ramp it answers to (0, 1 for partition 1's, 2 none, 3 another).
    std::string state() {
        std::ostringstream s;
        for (int k = 0; k < kNumKeyersPerME; ++k) {
            CKeyRamp& r = key(k);
            const CMainRamp* m = r.getMainRamp();
            s << k << ": ramp " << bits(r.hcRamp()) << " on " << r.isKeyOn(true) << r.isKeyOn(false)
              << " rate " << bits(r.getEffectiveRate().getVal()) << "/"
              << bits(r.getEffectiveRate().getDurationInSeconds()) << " cut "
              << static_cast<bool>(r.getKeyCutStateParam().getVal()) << " air "
              << r.getKeyAirState() << " chain " << r.getKeyChainParam() << " activity "
              << r.getActivity().getState() << " mix " << r.getKeyMixSM().getKeyMixState()
              << " selected " << r.isKeySelected() << " follows " << r.isFollowingLeadMainRamp()
              << " lead " << r.isChainLead() << " main "
              << (m == &ramp(0)   ? 0
                  : m == &ramp(1) ? 1
                  : m == nullptr  ? 2
                                  : 3)
              << " show " << r.hcIsShowKeyOn() << " layered " << r.hcIsLayeredModeOn() << "\n";
        }
        s << "main ramp " << bits(ramp().hcRamp()) << " flip-flops " << me.flipFlops[0] << "\n";
        return s.str();
    }

    FakeFrame frame;
    ObjMap map;  // outlives the keys, which leave it
    FakeME me;
    CMETransitions transitions;
    CKeyChainCtrl chain{1};
};

}  // namespace

// The normal mode leaves a steady key's step out while the key's step mark
// stays clear. After each change below (a panel's set of each value the
// field restores, the key-on, both rates and a rate's length alone, the
// selection, key cuts and mixes, a main transition taking a key along, an
// all-stop, preset black, a chain, the auto setup, a mode switch)
// and for some fields after it, every key is as in a twin whose every key
// steps each field; after fields without a change no key is marked, so the
// step is left out.
TEST(SteadyKeyStep, EveryChangeGivesWhatAStepOfEveryFieldGives) {
    Rig whole, kept;
    struct Row {
        const char* name;
        std::function<void(Rig&)> change;
        bool quiet = false;  // leaves every key steady and unmarked
    };
    auto did = [](Rig& r, int k) { return r.key(k).getDevice(); };
    const Row rows[] = {
        {"nothing", [](Rig&) {}, true},
        {"a panel's set of a key's ramp",
         [&](Rig& r) { panelSet(r.map, did(r, 1), kPIDMainRamp, 0.5f); }},
        {"a panel's set of its cut state",
         [&](Rig& r) { panelSet(r.map, did(r, 1), kPIDKeyCutState, true); }},
        {"a panel's set of its effective rate",
         [&](Rig& r) { panelSet(r.map, did(r, 2), kPIDEffectiveAutoTransRate, 3.0f); }},
        {"a panel's set of its chain",
         [&](Rig& r) { panelSet(r.map, did(r, 2), kPIDMEKeyChain, static_cast<short>(4)); }},
        {"nothing again", [](Rig&) {}, true},
        {"a panel's set of its mix rate",
         [&](Rig& r) { panelSet(r.map, did(r, 3), kPIDAutoTransitionRate, 0.1f); }},
        {"the mix rate's length alone",
         [](Rig& r) { r.key(3).getKeyMixRate().setDurationInFields(45); }},
        {"a key on", [](Rig& r) { r.key(0).setKeyOn(true); }},
        {"a key in the next transition", [](Rig& r) { r.ramp().keyNextAdd(4); }},
        {"nothing once more", [](Rig&) {}, true},
        {"a key cut", [&](Rig& r) { r.event(kEIDPerformCut, did(r, 5).getID()); }},
        {"a key mix",
         [&](Rig& r) {
             r.key(5).getKeyMixRate() = 4.0f / 60.0f;
             r.event(kEIDPerformAutoTrans, did(r, 5).getID());
         }},
        {"a main transition taking key 4 along",
         [](Rig& r) {
             r.ramp().getAutoTransRate() = 3.0f / 60.0f;
             r.event(kEIDPerformAutoTrans, r.partition());
         }},
        {"a main cut", [](Rig& r) { r.event(kEIDPerformCut, r.partition()); }},
        {"the auto setup on", [](Rig& r) { r.key(2).setChromaKeyAutoSetupOn(true); }},
        {"and off", [](Rig& r) { r.key(2).setChromaKeyAutoSetupOn(false); }},
        {"an all-stop", [](Rig& r) { r.event(kEIDAllstop, r.partition()); }},
        {"after the all-stop", [](Rig&) {}, true},
        {"preset black",
         [](Rig& r) {
             r.event(kEIDPstblk, r.partition());
             r.event(kEIDPerformCut, r.partition());
         }},
        {"out of black", [](Rig& r) { r.event(kEIDPerformCut, r.partition()); }},
        {"a mode switch to split and back",
         [&](Rig& r) {
             r.me.mode = 3;
             r.ramp(1).keyNextAdd(1);
             r.me.resource[1] = 1;
             r.field(&r == &kept);
             r.field(&r == &kept);
             r.me.mode = 0;
         }},
        {"key 4 in the next transition again", [](Rig& r) { r.ramp().keyNextAdd(4); }},
        {"a changed selection", [](Rig& r) { r.key(4).selectionChanged(); }},
        {"a chain", [](Rig& r) { r.key(4).setKeyChain(&r.chain); }},
        {"out of the chain", [](Rig& r) { r.key(4).setKeyChain(nullptr); }},
        {"at rest", [](Rig&) {}, true},
    };
    for (Rig* r : {&whole, &kept})
        r->field(r == &kept);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.change(whole);
        row.change(kept);
        for (int f = 0; f < 8; ++f) {
            SCOPED_TRACE(testing::Message() << "field " << f);
            whole.field(false);
            kept.field(true);
            ASSERT_EQ(kept.state(), whole.state());
        }
        if (row.quiet) {
            for (int k = 0; k < kNumKeyersPerME; ++k)
                EXPECT_FALSE(kept.key(k).isStepMarked()) << k;
        }
    }
}

}  // namespace steady_key_step_test
