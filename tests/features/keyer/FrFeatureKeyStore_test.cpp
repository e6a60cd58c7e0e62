/*
 * Plays the hardware field against a key store and checks what its fill and cut sides show. The
 * store holds one freeze request per side; grabField reads it, clears it, marks the page as
 * grabbed and asks for it to be shown, and the tests read the selections back. A new store works
 * through page 1 and then page 2 while live stays selected, so two grabs have to pass before a
 * request changes what is shown. setLoad takes the other way in, a panel set by PID.
 */
#include "features/keyer/FrFeatureKeyStore.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ids/DeviceID.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"

namespace fr_feature_key_store_test {

namespace {

using KS = CFrFeatureKeyStore;

CDeviceID keyerDid() {
    return CDeviceID(kLogicalME1, static_cast<KeyerIDType>(0), static_cast<eEMemLevel>(0));
}

short setLoad(KS& store, unsigned short pid, short value) {
    CPISetData set(static_cast<PIDType>(pid), keyerDid().getID(), kCpl2Absolute, false);
    set.setVal(value);
    return store.setAbs(set);
}

// One field of the hardware calculation: the grab of a pending request
// succeeds and the grabbed page is shown.
void grabField(KS& store) {
    const eKeyStoreFreezeRequest fill = store.hcKeyStoreFreezeFill();
    if (fill == kKeyStoreFreezeFillPage1 || fill == kKeyStoreFreezeFillPage2) {
        // The request is cleared before the page is marked and shown. After the first start-up
        // grab a request for page 2 stands when this helper returns, and a clear placed last could
        // wipe it.
        store.hcSetKeyStoreFreezeFill(kKeyStoreFreezeNone);
        const bool one = fill == kKeyStoreFreezeFillPage1;
        (store.*(one ? &KS::hcSetKeyStorePage1Fill : &KS::hcSetKeyStorePage2Fill))(true);
        store.showSelectFill(one ? KeyStorePage1Frame : KeyStorePage2Frame);
    }
    const eKeyStoreFreezeRequest cut = store.hcKeyStoreFreezeCut();
    if (cut == kKeyStoreFreezeCutPage1 || cut == kKeyStoreFreezeCutPage2) {
        store.hcSetKeyStoreFreezeCut(kKeyStoreFreezeNone);
        const bool one = cut == kKeyStoreFreezeCutPage1;
        (store.*(one ? &KS::hcSetKeyStorePage1Cut : &KS::hcSetKeyStorePage2Cut))(true);
        if (one)
            store.hcSetPage1CutWithKey(true);
        else
            store.hcSetPage2CutWithKey(true);
        store.showSelectCut(one ? KeyStorePage1Frame : KeyStorePage2Frame);
    }
}

}  // namespace

TEST(FrFeatureKeyStore, StartUpGrabsBothPagesWhileTheKeyerShowsLive) {
    KS store(keyerDid(), kSuite1, nullptr, nullptr);
    EXPECT_EQ(store.hcKeyStoreFreezeFill(), kKeyStoreFreezeFillPage1);
    EXPECT_EQ(store.hcKeyStoreFreezeCut(), kKeyStoreFreezeCutPage1);
    grabField(store);
    EXPECT_EQ(store.hcKeyStoreSelectFill(), KeyStoreLive);
    EXPECT_EQ(store.hcKeyStoreFreezeFill(), kKeyStoreFreezeFillPage2);
    EXPECT_EQ(store.hcKeyStoreFreezeCut(), kKeyStoreFreezeCutPage2);
    // Until the second cut grab the cut-with-key values stay false.
    EXPECT_FALSE(store.hcPage1CutWithKey());
    grabField(store);
    EXPECT_EQ(store.hcKeyStoreFreezeFill(), kKeyStoreFreezeNone);
    EXPECT_EQ(store.hcKeyStoreFreezeCut(), kKeyStoreFreezeNone);
    EXPECT_EQ(store.hcKeyStoreSelectFill(), KeyStoreLive);
    EXPECT_EQ(store.hcKeyStoreSelectCut(), KeyStoreLive);
    EXPECT_FALSE(store.hcPage2CutWithKey());
    // Counting from one PID to the other relies on the valid flags of both pages, fill and cut,
    // having consecutive numbers.
    for (unsigned short pid = KS::kPIDPage1FillValid; pid <= KS::kPIDPage2CutValid; ++pid)
        EXPECT_TRUE(store.isPageValid(pid)) << pid;
    EXPECT_FALSE(store.isFillPageInUse());

    // From now on a request grabs the page and shows it.
    store.hcSetKeyStoreFreezeFill(kKeyStoreFreezeFillPage2);
    store.hcSetKeyStoreFreezeCut(kKeyStoreFreezeCutPage1);
    grabField(store);
    EXPECT_EQ(store.hcKeyStoreSelectFill(), KeyStorePage2Frame);
    EXPECT_EQ(store.hcKeyStoreSelectCut(), KeyStorePage1Frame);
    EXPECT_TRUE(store.isFillPageInUse());
    EXPECT_TRUE(store.hcPage1CutWithKey());
}

TEST(FrFeatureKeyStore, SelectsComeRoundAndOtherPIDsAreRefused) {
    KS store(keyerDid(), kSuite1, nullptr, nullptr);
    struct Row {
        short set;
        unsigned short reads;
    };
    // Selections run in a cycle of 1 to 7, with whole sevens added or taken: 8 gives 1, 15 gives
    // 1, 0 gives 7 and -1 gives 6. The rows share one store, so each also replaces the selection
    // before it.
    for (const Row& r : {Row{8, 1}, Row{0, 7}, Row{3, 3}, Row{7, 7}, Row{15, 1}, Row{-1, 6}}) {
        EXPECT_EQ(setLoad(store, KS::kPIDLoadFill, r.set), kCPLSetSuccess);
        EXPECT_EQ(store.hcKeyStoreSelectFill(), r.reads) << r.set;
        EXPECT_EQ(store.isFillPageInUse(), r.reads != KeyStoreLive) << r.set;
        setLoad(store, KS::kPIDLoadCut, r.set);
        EXPECT_EQ(store.hcKeyStoreSelectCut(), r.reads) << r.set;
    }
    const unsigned short before = store.hcKeyStoreSelectFill();
    // The save PID is answered with success although nothing changes, so the result alone proves
    // nothing; the save value and the selection are read back as well.
    EXPECT_EQ(setLoad(store, KS::kPIDSaveFill, 2), kCPLSetSuccess);
    EXPECT_EQ(store.getSaveFill(), 0);
    EXPECT_EQ(store.hcKeyStoreSelectFill(), before);

    EXPECT_STREQ(KS::getKeyStoreSelectStr(KeyStoreNone), "KeyStoreNone       ");
    EXPECT_STREQ(KS::getKeyStoreSelectStr(KeyStorePage1Frame), "KeyStorePage1Frame ");
    EXPECT_EQ(std::strlen(KS::getKeyStoreSelectStr(KeyStoreLive)), 19u);
    // A value past the names gives a short text, so the fixed width of 19 characters holds for the
    // names but not here.
    EXPECT_STREQ(KS::getKeyStoreSelectStr(static_cast<eKeyStoreSelect>(8)), "???");
}

}  // namespace fr_feature_key_store_test
