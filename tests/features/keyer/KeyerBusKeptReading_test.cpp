// The output map keeps a keyer's bus group's reading while the groups'
// count stands: every store of what the crosspoints read moves it, so the
// kept answers are what the group answers when asked.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "config/ConfigTestSupport.h"
#include "config/SourceKey.h"
#include "config/Sources.h"
#include "config/SuiteProfile.h"
#include "config/SystemConfig.h"
#include "config/XptMap.h"
#include "core/ServiceRegistry.h"
#include "features/keyer/FrFeatureChromaKeyer.h"
#include "features/keyer/FrFeatureKeyer.h"
#include "features/keyer/FrFeatureKeyerBusGrp.h"
#include "features/keyer/KeyerColourUnits.h"
#include "features/keyer/KeyerTestDoc.h"
#include "features/me/MEFakes.h"
#include "fileops/xml/FileOpsFlags.h"
#include "ids/DeviceID.h"
#include "panellink/CPISetData.h"

namespace keyer_bus_kept_reading_test {

namespace {

using G = CFrFeatureKeyerBusGrp;
using K = CFrFeatureKeyer;

CDeviceID keyerDid(int keyer) {
    return CDeviceID(kLogicalME2, static_cast<KeyerIDType>(keyer), static_cast<eEMemLevel>(0));
}

// The remapping and the source table the crosspoints are looked up in.
struct Tables {
    // Returns a value so that it can run as a member initialiser, which puts the registration
    // ahead of every other member's construction.
    static bool registered() {
        config_test::registerListRecords();
        return true;
    }
    // By the time this body runs the config is fully built, so the registry is given a complete
    // object. The destructor body withdraws it before the members are destroyed, so the registry
    // never keeps a pointer to a dead config.
    Tables() { CServiceRegistry::instance().provide(&config); }
    ~Tables() { CServiceRegistry::instance().withdraw(&config); }
    // Members initialise in the order they are declared, so this must stay first: the list records
    // are then registered before the config below is constructed.
    bool ready = registered();
    mefakes::FakeMEResources resources;
    // Has to stand above the config, whose constructor takes it.
    CFileOpsFlags flags;
    CSystemConfig config{CDeviceID(static_cast<eSystemConfig>(0), static_cast<SuiteIDType>(0)),
                         nullptr, flags};
};

// A keyer acquired into a slot, so its group takes source sets.
struct AcquiredKeyer {
    // Only the keyer's bus group is acquired here, not the keyer as a whole. The profile is handed
    // over by address and is declared before the keyer, so it is built earlier and destroyed later
    // than the keyer that uses it.
    explicit AcquiredKeyer(int n)
        : n(n), keyer(keyerDid(n), kSuite1, nullptr, kLogicalME2, static_cast<KeyerIDType>(n)) {
        grp().physicalAcquired(static_cast<ePhysicalMEId>(0), &profile);
    }
    ~AcquiredKeyer() { grp().physicalReleased(); }
    G& grp() { return *keyer.hcCurrentBus(); }
    // Goes straight to the group, so the result comes back from the call itself; values set
    // through the keyer use set() below.
    short source(unsigned short pid, unsigned short value) {
        CPISetData set(static_cast<PIDType>(pid), keyerDid(n).getID(), kCpl2Absolute, false);
        set.setVal(value);
        set.setFieldAccurate(true);
        return grp().setAbs(set);
    }
    // The template keeps the caller's type, so a float, bool or short reaches setVal as what it
    // is. The result is asked of the keyer afterwards through getLastSetResult().
    template <class V>
    short set(unsigned short pid, V value) {
        CPISetData s(static_cast<PIDType>(pid), keyerDid(n).getID(), kCpl2Absolute, false);
        s.setVal(value);
        s.setFieldAccurate(true);
        keyer.setAbs(s);
        return keyer.getLastSetResult();
    }
    int n;
    CSuiteProfile profile{nullptr, nullptr, CDeviceID(), kSuite1};
    K keyer;
};

}  // namespace

// After each change the map's answers are compared with the answers asked directly of the groups.
// The rows build on each other, so their order matters: "back selected" shows a change only
// because "fill back" has already put another source there.
TEST(KeyerBusKeptReading, TheOutputMapKeepsItsReadingUntilAStoreMovesIt) {
    Tables tables;
    CSystemConfig& config = tables.config;
    const mefakes::FakeMEResources& resources = tables.resources;
    // Luminance-keyed sources whose cut is apart from their fill, and plain
    // ones, all apart from each other.
    std::vector<unsigned short> keyed, plain, seen;
    for (unsigned short alias = 1; alias <= G::kLastSource; ++alias) {
        const unsigned short eng = resources.eng(alias);
        // Aliases that give 0 are passed over, as is a source whose fill crosspoint is 0.
        if (eng == 0)
            continue;
        const CSources& s = config.getSystemSource(eng);
        const unsigned short fill = s.fillCrosspoint(&config), cut = s.cutCrosspoint(&config);
        // A source is picked only if neither of its crosspoints was taken before, so going from
        // one picked source to another must alter an answer. With 10 and 11 already seen, a source
        // with fill 11 is left out.
        bool apart = fill != 0;
        for (unsigned short x : seen)
            apart = apart && x != fill && x != cut;
        if (!apart)
            continue;
        // The cut must differ from the fill, or a row that changes only the cut side could not be
        // told from one that changes nothing.
        if (config.getKeyType(eng) == kSourceLum && cut != fill && cut != 0 && keyed.size() < 3) {
            keyed.push_back(alias);
            seen.push_back(fill);
            seen.push_back(cut);
        } else if (config.getKeyType(eng) == kSourceNone && plain.size() < 3) {
            plain.push_back(alias);
            seen.push_back(fill);
        }
    }
    // The rows index these lists directly, up to keyed[2] and plain[1], so too few sources must
    // end the test here.
    ASSERT_EQ(keyed.size(), 3u);
    ASSERT_EQ(plain.size(), 3u);

    // An optional stores the keyer inside itself, so the last row can destroy it and build another
    // at the same address.
    std::optional<AcquiredKeyer> a;
    a.emplace(1);
    AcquiredKeyer b(2);
    // Gives the second keyer a known source, so its later row, which selects plain[1], is a real
    // change.
    ASSERT_EQ(b.source(G::kPIDBusSourceFillFront, plain[0]), kCPLSetSuccess);
    mefakes::FillCutRoutes routes;
    // Entries 1 and 2 lead to the first keyer's group and 3 and 4 to the second's, so a change on
    // either keyer can be seen.
    routes.bus = {{1, &a->grp()}, {2, &a->grp()}, {3, &b.grp()}, {4, &b.grp()}};
    CXptMap::configure(routes, &config);

    // The copy/swap document holds the fresh group's sources.
    CKeyerTestDoc out;
    out.doc.getRegisterParamInfo().setUseCWB(true);
    // Has to run before any row, while the group still has its first sources. The load row brings
    // these back after the others have replaced them.
    a->grp().doCopySwapSave(out.root);
    CKeyerTestDoc in(out.text());
    in.doc.getRegisterParamInfo().setUseCWB(true);
    // A panel's set of a source's key type.
    const auto keyType = [&](unsigned short alias, eSourceKeyType type) {
        CSourceKey& key = config.getSystemSource(resources.eng(alias)).getSourceKey();
        CPISetData s(static_cast<PIDType>(kPIDSourceKeyType), key.getDevice().getID(),
                     kCpl2Absolute, false);
        s.setVal(static_cast<short>(type));
        EXPECT_EQ(key.setAbs(s), kCPLSetSuccess);
        // Checks that the config already reports the new type, since the rows rely on it and not
        // only on the set being accepted.
        EXPECT_EQ(config.getKeyType(resources.eng(alias)), type);
    };
    // Shaping off lets super add on.
    constexpr short kShapingOff = 1;
    struct Row {
        const char* what;
        std::function<void()> change;
        bool shows = true;  // false: the change is on a side no output shows
    } rows[] = {
        {"fill front", [&] { EXPECT_EQ(a->source(G::kPIDBusSourceFillFront, keyed[0]), kCPLSetSuccess); }},
        {"cut front", [&] { EXPECT_EQ(a->source(G::kPIDBusSourceCutFront, keyed[1]), kCPLSetSuccess); }},
        {"cut source's key type by panel set", [&] { keyType(keyed[1], kSourceNone); }},
        {"cut source's key type back", [&] { keyType(keyed[1], kSourceLum); }},
        {"fill back",
         [&] { EXPECT_EQ(a->source(G::kPIDBusSourceFillBack, keyed[2]), kCPLSetSuccess); }, false},
        {"back selected", [&] { a->grp().setBackVisible(true); }},
        {"front selected", [&] { a->grp().setBackVisible(false); }},
        {"super add on",
         [&] {
             EXPECT_EQ(a->set(kPIDKeyerForceShaping, kShapingOff), kCPLSetSuccess);
             EXPECT_EQ(a->set(kPIDKeyerSuperAdd, true), kCPLSetSuccess);
         }},
        {"super add off", [&] { EXPECT_EQ(a->set(kPIDKeyerSuperAdd, false), kCPLSetSuccess); }},
        {"video key on", [&] { EXPECT_EQ(a->set(kPIDKeyerVideoKey, true), kCPLSetSuccess); }},
        {"video key off", [&] { EXPECT_EQ(a->set(kPIDKeyerVideoKey, false), kCPLSetSuccess); }},
        {"chroma mode",
         [&] { EXPECT_EQ(a->set(kPIDKeyerMode, static_cast<short>(kKeyerModeChromaKey)), kCPLSetSuccess); }},
        {"chroma setup cursor on",
         [&] {
             CPISetData s(static_cast<PIDType>(kPIDCKAutoSetupCursorOn), keyerDid(1).getID(),
                          kCpl2Absolute, false);
             s.setVal(true);
             EXPECT_EQ(a->keyer.getColourUnits().chromaKeyer().setAbs(s), kCPLSetSuccess);
         }},
        {"second keyer's fill", [&] { EXPECT_EQ(b.source(G::kPIDBusSourceFillFront, plain[1]), kCPLSetSuccess); }},
        {"source table's key crosspoint",
         [&] {
             // One above the present cut crosspoint is sure to differ from it: a cut at 7 becomes
             // 8.
             const unsigned short eng = resources.eng(keyed[1]);
             config.setVideoKeySourceConfig(
                 eng, static_cast<unsigned short>(config.getSystemSource(eng).cutCrosspoint(&config) + 1),
                 true);
         }},
        {"copy/swap loaded", [&] { a->grp().doCopySwapLoad(in.root); }},
        {"keyer made again in its place",
         [&] {
             a.reset();
             a.emplace(1);
         }},
    };
    // Asks the map once before any change, so the first row already meets a kept reading that
    // could be stale. The comparison that ends each row does the same for the next.
    EXPECT_EQ(routes.mapped(), routes.asked(&config));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Taken from the groups and not from the map, so it tells whether the row had an effect
        // whatever the map has kept.
        const std::vector<unsigned short> before = routes.asked(&config);
        row.change();
        // A row without effect would pass the comparison below even with a stale map, so each
        // visible change has to prove itself first.
        if (row.shows) {
            EXPECT_NE(routes.asked(&config), before) << "the row changes nothing";
        }
        EXPECT_EQ(routes.mapped(), routes.asked(&config));
    }
    // The map was given the address of local routes and of the local config, so it must let go of
    // both before they are destroyed.
    CXptMap::configure(nullptr, nullptr);
}

// The groups' count moves with the keyer's mode and video key, which the
// crosspoints read, and stands through the keyer's other values, which a
// running effect moves every field.
TEST(KeyerBusKeptReading, TheGroupsCountStandsThroughTheKeyersValuesNoCrosspointReads) {
    Tables tables;
    AcquiredKeyer a(1);
    struct Row {
        const char* what;
        std::function<void()> change;
        bool moves;
    } rows[] = {
        {"opacity", [&] { EXPECT_EQ(a.set(kPIDKeyerOpacity, 0.25f), kCPLSetSuccess); }, false},
        {"clip", [&] { EXPECT_EQ(a.set(kPIDKeyerClipLo, 0.4f), kCPLSetSuccess); }, false},
        {"gain", [&] { EXPECT_EQ(a.set(kPIDKeyerGain, 2.0f), kCPLSetSuccess); }, false},
        {"offset", [&] { EXPECT_EQ(a.set(kPIDKeyerOffset, 0.75f), kCPLSetSuccess); }, false},
        {"video key", [&] { EXPECT_EQ(a.set(kPIDKeyerVideoKey, true), kCPLSetSuccess); }, true},
        {"mode",
         [&] { EXPECT_EQ(a.set(kPIDKeyerMode, static_cast<short>(kKeyerModeChromaKey)), kCPLSetSuccess); },
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The count is static, not held by one group. Only one keyer exists in this test, and only
        // whether the count moved is compared, not by how much.
        const uint32_t before = G::readingCount();
        row.change();
        EXPECT_EQ(G::readingCount() != before, row.moves);
    }
}

}  // namespace keyer_bus_kept_reading_test
