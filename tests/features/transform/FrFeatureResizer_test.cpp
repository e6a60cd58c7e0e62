// The resizer feature, its records and its E-MEM sublevel wrapper.
#include "features/transform/FrFeatureResizer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <sstream>
#include <string>

#include "core/FrameMsg.h"
#include "emem/EMemSublevel.h"
#include "emem/EMemSublevelKfs.h"
#include "emem/SublevelAssign.h"
#include "features/transform/FrFeatureTEKeyerTransform.h"
#include "features/transform/GlobalResizer.h"
#include "features/transform/ResizerEMemSublevelWrapper.h"
#include "features/transform/ResizerMgr.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "fileops/xml/XmlNode.h"
#include "ids/SuiteID.h"

namespace fr_feature_resizer_test {

using namespace rsz;

namespace {

// The keyer number is cast without a range check, so a test can also build an ID for a keyer the
// M/E does not have, as TypesIdsAndContexts does with keyer 9.
CDeviceID keyerDID(eLogicalMEId me, int k) {
    return CDeviceID(me, static_cast<KeyerIDType>(k), static_cast<eEMemLevel>(0));
}

struct Owner : CKeyerTEenabledIF {
    bool isTEEnabled() override { return false; }
    short levelAssignVal() const override { return level; }
    short level = 0;
};

// A keyer's resizer with its wrapper, so it keeps registers.
struct Resizer {
    // The resizer and its wrapper get separate device IDs: r takes the keyer's own, the wrapper
    // the one resizerDeviceID derives from it. Both carry the same suite.
    explicit Resizer(eLogicalMEId me = kLogicalME1, int k = 0)
        : did(keyerDID(me, k)),
          assign(did, nullptr),
          r(did, kSuite1, nullptr, &owner),
          wrapper(CResizerEMemSublevelWrapper::resizerDeviceID(did), kSuite1, nullptr, r,
                  CResizerEMemSublevelWrapper::kKeyerResizer, assign) {}
    // The page has to exist before the learn can store into it. A failed ASSERT leaves this helper
    // alone, not the calling test, which then runs on with the register unlearnt.
    void learn(const CKfCellID& cell) {
        ASSERT_EQ(wrapper.getEMemObject()->addPage(cell), 0);
        CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, cell, true, false, CKfCellID::mUnspecified);
        wrapper.learnRegister(op);
    }
    // Reads and writes go through the float accessors whatever a parameter's own type is, so a
    // switch such as ResizerOn is set with 1 and compared with 0 or 1.
    float f(unsigned short pid) const { return r.params().f(pid); }
    void set(unsigned short pid, float v) { r.params().setF(pid, v); }
    // Members are built in the order they stand here, whatever the initializer list says: assign
    // and r need did, r takes the owner's address, and wrapper takes r and assign. Moving one
    // above what it uses would hand over an unbuilt object. Destruction runs backwards, so the
    // wrapper goes before the resizer it refers to.
    CDeviceID did;
    Owner owner;
    CSublevelExplicit assign;
    CFrFeatureResizer r;
    CResizerEMemSublevelWrapper wrapper;
};

}  // namespace

TEST(FrFeatureResizer, StartsOffAtItsDefaultsIn16x9) {
    Resizer z;
    EXPECT_FALSE(z.r.isResizerEnabled());
    EXPECT_EQ(z.f(ResizerXPosition), 0);
    EXPECT_EQ(z.f(ResizerZPosition), 1);
    EXPECT_EQ(z.f(ResizerSize), 1);
    EXPECT_EQ(z.f(OutsideBorderMode), 0);
    EXPECT_EQ(z.f(ResizerCropLeft), -16);
    EXPECT_EQ(z.f(ResizerCropTop), 9);
    EXPECT_EQ(z.f(OutsideBorderWidthLeft), 1);
    // The first argument picks the aspect, 0 for 4:3 and 1 for 16:9; kind 2 puts that aspect's
    // defaults in place. Crop left goes from -16 to -4, and the left border from 1 to 0.35, which
    // is no plain quarter of the old value.
    z.r.changeAspectRatio(0, 2);
    EXPECT_EQ(z.f(ResizerCropLeft), -4);
    EXPECT_EQ(z.f(ResizerCropBottom), -3);
    EXPECT_FLOAT_EQ(z.f(OutsideBorderWidthLeft), 0.35f);
}

TEST(FrFeatureResizer, AspectChangesLeaveEveryDualInRange) {
    Resizer z;
    z.r.changeAspectRatio(0, 2);
    // Kind 1 carries the values over to the other aspect: crop left goes from -4 to -16, a factor
    // of 4, and crop top from 3 to 9, a factor of 3. The next call takes the same way back, and
    // crop top is allowed 1e-5 there because a third has no exact float.
    z.r.changeAspectRatio(1, 1);
    EXPECT_FLOAT_EQ(z.f(ResizerCropLeft), -16);
    EXPECT_FLOAT_EQ(z.f(ResizerCropTop), 9);
    z.r.changeAspectRatio(0, 1);
    EXPECT_FLOAT_EQ(z.f(ResizerCropLeft), -4);
    EXPECT_NEAR(z.f(ResizerCropTop), 3, 1e-5);
    // Kind 0 and an illegal kind keep the values but re-constrain them: a
    // 16:9 border of 10 is no 4:3 border.
    for (int kind : {0, 3}) {
        // Each round starts again from the 16:9 defaults, so 10 and 30 are stored under the 16:9
        // limits and the second kind does not inherit what the first one constrained.
        z.r.changeAspectRatio(1, 2);
        z.set(OutsideBorderWidthLeft, 10);
        z.set(LeftEdgePin, 30);
        // Both streams are captured, so the check does not depend on which of them the message
        // goes to. Each capture has to be fetched before the next round starts another, since
        // gtest allows one per stream at a time.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        z.r.changeAspectRatio(0, kind);
        const std::string out =
            testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        EXPECT_LE(z.f(OutsideBorderWidthLeft), 4) << kind;
        EXPECT_LE(z.f(LeftEdgePin), 8) << kind;
        // Comparing the search result with kind == 3 checks both ways: the illegal kind must
        // report itself and kind 0 must stay silent.
        EXPECT_EQ(out.find("illegal aspect ratio change type '3'!") != std::string::npos, kind == 3)
            << out;
    }
}

TEST(FrFeatureResizer, TheRecordsFollowTheParametersWhileOn) {
    Resizer z;
    z.set(ResizerXPosition, 2);
    // A write while the resizer is off leaves the position out: the parameter holds 2 and the
    // record's x stays 0.
    z.r.writeValsToFrills();
    EXPECT_FALSE(z.r.getResizerFrills()->mResizerOn);
    EXPECT_EQ(z.r.getResizerTransformInfo()->mLocation.x, 0);
    // The enable reaches the record by itself, before any writeValsToFrills; the values wait for
    // the write further down.
    EXPECT_TRUE(z.r.setResizerEnabled(true));
    EXPECT_TRUE(z.r.getResizerFrills()->mResizerOn);
    // One size feeds two axes: 2 must arrive in the scale's x and y while z stays 1.
    z.set(ResizerSize, 2);
    z.owner.level = 1;
    z.r.writeValsToFrills();
    const CTETransformInfo& t = *z.r.getResizerTransformInfo();
    EXPECT_EQ(t.mLocation.x, 2);
    EXPECT_EQ(t.mScale.x, 2);
    EXPECT_EQ(t.mScale.y, 2);
    EXPECT_EQ(t.mScale.z, 1);
    EXPECT_FALSE(z.r.getResizerFrills()->mUsePrimaryGlobal);
    // A background's resizer is built with a null owner, so there is no level to ask for. Its
    // record uses the primary global, where the keyer's at level 1 does not.
    CFrFeatureResizer bkgd(
        CDeviceID(kLogicalME1, static_cast<BkgdIDType>(0), static_cast<eEMemLevel>(0)), kSuite1,
        nullptr, nullptr);
    bkgd.setResizerEnabled(true);
    bkgd.writeValsToFrills();
    EXPECT_TRUE(bkgd.getResizerFrills()->mUsePrimaryGlobal);
    // Releasing the physical side switches the resizer off, although it was on until here.
    z.r.physicalReleased();
    EXPECT_FALSE(z.r.isResizerEnabled());
}

// A partition's global resizer writes its transform record again only
// after one of its parameters moved; each kind of change gives the record a
// write every field gives.
TEST(GlobalResizer, ThePartitionsRecordIsWrittenOnlyAfterAParameterMoved) {
    CGlobalResizer g(
        CDeviceID(kLogicalME1, static_cast<eMEPartitionType>(0), static_cast<eEMemLevel>(0)),
        kSuite1, nullptr);
    CFrFeatureResizer& r = g.resizer();
    // A writable reference to the live record, so the test can plant a value in it and see whether
    // the next fieldCalc writes over it.
    CTETransformInfo& t = *r.getResizerTransformInfo();
    // The rows run in order on one resizer and build on each other. The depth comes last, after
    // the resetting aspect change, so that its 1.5 is still there for the final check.
    const struct {
        const char* change;
        std::function<void()> run;
    } changes[] = {
        {"the position", [&] { r.params().setF(ResizerXPosition, 0.25f); }},
        {"the size", [&] { r.params().setF(ResizerSize, 0.5f); }},
        {"the aspect", [&] { r.params().setF(ResizerAspectY, 0.75f); }},
        {"an aspect change that resets", [&] { g.changeAspectRatio(0, 2); }},
        {"the depth", [&] { r.params().setF(ResizerZPosition, 1.5f); }},
    };
    // Settles the record before the loop. Without this call the first round's "nothing moved"
    // check would meet a write still due and lose its 42.
    g.fieldCalc();
    for (const auto& c : changes) {
        // No row sets the y position directly, so 42 is a mark that survives exactly as long as
        // the record is not written.
        t.mLocation.y = 42;
        g.fieldCalc();
        EXPECT_FLOAT_EQ(t.mLocation.y, 42)
            << "before " << c.change << ": written with nothing moved";
        c.run();
        g.fieldCalc();
        // Expected values are read from the parameters, not spelled out, because an aspect change
        // can move several at once. The y check also proves that the whole record was written: it
        // must have replaced the 42, though the row moved another field.
        const CTEParamSet& p = r.params();
        EXPECT_FLOAT_EQ(t.mLocation.x, p.f(ResizerXPosition)) << c.change;
        EXPECT_FLOAT_EQ(t.mLocation.y, p.f(ResizerYPosition)) << c.change;
        EXPECT_FLOAT_EQ(t.mLocation.z, p.f(ResizerZPosition)) << c.change;
        EXPECT_FLOAT_EQ(t.mScale.x, p.f(ResizerSize)) << c.change;
        EXPECT_FLOAT_EQ(t.mAspectScale.y, p.f(ResizerAspectY)) << c.change;
        EXPECT_FLOAT_EQ(t.mAspectScale.z, p.f(ResizerAspectRatio)) << c.change;
    }
    EXPECT_FLOAT_EQ(t.mLocation.z, 1.5f);
}

// The resizer manager keeps its pass while no slot was written, no record
// moved and the reference and max stand: over a table of changes of every
// input (each through its writer), the kept manager gives field by field the
// records of a twin that computes every pass, into a buffer left dirty.
TEST(ResizerMgrKeptPass, EveryChangeOfWhatThePassReadsGivesWhatAPassOfEverythingGives) {
    // The video state is handed to halCalc by pointer and read through read(). Rows change v
    // behind the managers' backs, so the kept manager has to notice a new aspect or reference by
    // itself.
    struct Video : CResizerMgr::VideoIF {
        CResizerMgr::Video read() const override { return v; }
        CResizerMgr::Video v;
    } video;
    // The false turns keeping off for the twin, which makes it the yardstick: it computes every
    // pass from the same records the kept manager reads.
    CResizerMgr kept, twin(false);
    Resizer k0(kLogicalME1, 0), k1(kLogicalME1, 1);
    CFrFeatureResizer bkgd(
        CDeviceID(kLogicalME1, static_cast<BkgdIDType>(1), static_cast<eEMemLevel>(0)), kSuite1,
        nullptr, nullptr);
    CGlobalResizer g0(
        CDeviceID(kLogicalME1, static_cast<eMEPartitionType>(0), static_cast<eEMemLevel>(0)),
        kSuite1, nullptr);
    CGlobalResizer g1(
        CDeviceID(kLogicalME1, static_cast<eMEPartitionType>(1), static_cast<eEMemLevel>(0)),
        kSuite1, nullptr);
    const ePhysicalMEId me = kPhysicalMEId_MEA1;
    // Both managers are given the same payload with the same record pointers, so any difference in
    // their output comes from the keeping and not from the input.
    auto both = [&](CResizerPayload p) {
        ASSERT_TRUE(kept.registerResizerPayload(&p));
        ASSERT_TRUE(twin.registerResizerPayload(&p));
    };
    auto keyer = [&](Resizer& z, int k) {
        CResizerPayload p;
        p.mPhysMEId = me;
        p.mResizerKind = CResizerPayload::kKeyer;
        p.mKeyerId = k;
        p.mpTransInfo = z.r.getResizerTransformInfo();
        p.mpFrills = z.r.getResizerFrills();
        both(p);
    };
    // A global payload names a partition and fills the primary transform pointer, where a keyer or
    // background payload gives a transform and a frills pointer.
    auto global = [&](CGlobalResizer& g, int partition) {
        CResizerPayload p;
        p.mPhysMEId = me;
        p.mResizerKind = CResizerPayload::kGlobal;
        p.mPartitionId = partition;
        p.mpPrimaryTransInfo = g.resizer().getResizerTransformInfo();
        both(p);
    };
    auto release = [&](int kind, int number) {
        kept.unregisterResizerPayload(me, kind, number);
        twin.unregisterResizerPayload(me, kind, number);
    };
    // Crop limits arrive as a frame message carrying the PID and the value, so these rows test the
    // message path and not a direct parameter store.
    auto crop = [](CFrFeatureResizer& r, unsigned short pid, float v) {
        CFrameMsg msg;
        msg.setOperationType(kIOCOpSetKeyerFloatPID);
        msg.setParamVal1(pid);
        msg.setParamVal2(v);
        r.processMsg(msg);
    };
    for (Resizer* z : {&k0, &k1}) {
        z->r.setResizerEnabled(true);
        z->r.params().setB(UseGlobal, true);
        z->r.writeValsToFrills();
    }
    // Set after the loop has written k1's record. The first write of k1 that can see level 1 is
    // the one in the row "a keyer's position".
    k1.owner.level = 1;
    // Captured by reference, so a row can change how many records both managers are asked for. It
    // must not exceed 8, the size of the got and want buffers.
    int max = 8;
    // The rows are cumulative and their order matters: a global or background is taken before its
    // own changes, and a keyer is released before it is taken again. A row moved elsewhere would
    // test another state.
    const struct {
        const char* change;
        std::function<void()> run;
    } changes[] = {
        {"nothing", [] {}},
        {"a keyer's size", [&] { k0.set(ResizerSize, 0.5f), k0.r.writeValsToFrills(); }},
        {"a keyer's position", [&] { k1.set(ResizerXPosition, 1.5f), k1.r.writeValsToFrills(); }},
        {"a keyer's border",
         [&] {
             k1.r.params().setS(OutsideBorderMode, 1);
             k1.set(OutsideBorderColorHue, 120.0f);
             k1.set(OutsideBorderColorSaturation, 1.0f);
             k1.set(OutsideBorderColorBrightness, 0.5f);
             k1.set(OutsideBorderOpacity, 0.5f);
             k1.r.writeValsToFrills();
         }},
        {"a keyer's crop",
         [&] {
             k0.r.params().setB(ResizerCropOn, true);
             k0.set(ResizerCropLeft, -2.0f);
             k0.r.writeValsToFrills();
         }},
        {"a keyer switched off by its enable", [&] { k0.r.setResizerEnabled(false); }},
        {"a keyer switched on by its enable", [&] { k0.r.setResizerEnabled(true); }},
        {"a keyer switched off by its parameter",
         [&] { k1.r.params().setB(ResizerOn, false), k1.r.writeValsToFrills(); }},
        {"a keyer switched on by its parameter",
         [&] { k1.r.params().setB(ResizerOn, true), k1.r.writeValsToFrills(); }},
        {"a global record taken", [&] { global(g0, 0); }},
        {"the global's position",
         [&] { g0.resizer().params().setF(ResizerXPosition, 0.25f), g0.fieldCalc(); }},
        {"the second global taken", [&] { global(g1, 1); }},
        {"the second global's size",
         [&] { g1.resizer().params().setF(ResizerSize, 0.5f), g1.fieldCalc(); }},
        {"a background taken",
         [&] {
             // The background is registered while still off, so the managers meet it first as an
             // off record and then, in the next row, as one that switches on.
             CResizerPayload p;
             p.mPhysMEId = me;
             p.mResizerKind = CResizerPayload::kBkgd;
             p.mBkgdId = 1;
             p.mpTransInfo = bkgd.getResizerTransformInfo();
             p.mpFrills = bkgd.getResizerFrills();
             both(p);
         }},
        {"the background switched on", [&] { bkgd.setResizerEnabled(true); }},
        {"a production crop limit", [&] { crop(bkgd, 5638, 12.5f); }},
        {"a 4:3 production crop limit", [&] { crop(bkgd, 5629, -3.5f); }},
        {"the reference's aspect", [&] { video.v.aspect = 0; }},
        {"the detected reference", [&] { video.v.detected = kRefType525; }},
        {"the system's reference", [&] { video.v.system = kRefType525; }},
        {"a keyer released", [&] { release(CResizerPayload::kKeyer, 0); }},
        {"fewer records asked", [&] { max = 1; }},
        {"more records asked", [&] { max = 8; }},
        {"the second global released", [&] { release(CResizerPayload::kGlobal, 1); }},
        {"the keyer taken again", [&] { keyer(k0, 0); }},
        {"nothing again", [] {}},
    };
    keyer(k0, 0);
    keyer(k1, 1);
    for (const auto& c : changes) {
        c.run();
        // The second field repeats the pass with nothing moved, which is where the kept manager
        // may reuse its result. It still has to fill a buffer it has not seen before.
        for (int field = 0; field < 2; ++field) {
            CResizerLL got[8], want[8];
            // The buffer is filled with values that a pass has to replace. If the kept manager
            // skipped a member because nothing moved, the leftover would differ from the twin's
            // record below.
            for (CResizerLL& r : got) {
                r.mME = kPhysicalMEId_MEA2;
                r.mOn = true;
                r.mCrop[1] = 99.0f;
                r.mBorderColour[3] = 7;
            }
            // Quiet: an invalid reference's line is another test's.
            testing::internal::CaptureStdout();
            testing::internal::CaptureStderr();
            const int n = kept.halCalc(got, max, &video);
            const int m = twin.halCalc(want, max, &video);
            testing::internal::GetCapturedStdout();
            testing::internal::GetCapturedStderr();
            // Stops the test on unequal counts, since the loop below takes n as the length of both
            // results. Slots past n are not compared and may still hold the planted values.
            ASSERT_EQ(n, m) << c.change;
            for (int i = 0; i < n; ++i) {
                const CResizerLL &a = got[i], &b = want[i];
                // Members are compared one by one because padding between them need not match. The
                // arrays are compared bit for bit, so even 0 and -0 count as different.
                EXPECT_TRUE(
                    a.mME == b.mME && a.mKind == b.mKind && a.mKeyer == b.mKeyer &&
                    a.mBkgd == b.mBkgd && a.mOn == b.mOn &&
                    a.mTransformValid == b.mTransformValid && a.mBorderType == b.mBorderType &&
                    std::memcmp(a.mTransform, b.mTransform, sizeof a.mTransform) == 0 &&
                    std::memcmp(a.mCrop, b.mCrop, sizeof a.mCrop) == 0 &&
                    std::memcmp(a.mBorder, b.mBorder, sizeof a.mBorder) == 0 &&
                    std::memcmp(a.mBorderColour, b.mBorderColour, sizeof a.mBorderColour) == 0)
                    << c.change << ", field " << field << ", record " << i;
            }
        }
    }
}

// Which members each clear kind returns to its defaults.
namespace {

// A resizer in zeroed storage, so two records compare byte for byte.
class ZeroedResizer {
public:
    // make_unique value-initializes the Room, which zeroes its bytes before the Resizer is
    // constructed in them. Padding and members the constructor leaves alone then start equal in
    // two rooms, which the memcmp checks rely on.
    ZeroedResizer() : mRoom(std::make_unique<Room>()) { new (mRoom->bytes) Resizer; }
    // The Room holds plain bytes and would free them without running ~Resizer, so it is called by
    // hand. The destructor body runs before mRoom is destroyed, so the storage is still there.
    ~ZeroedResizer() { z().~Resizer(); }
    // The array is declared as bytes, so std::launder is needed to reach the Resizer that
    // placement new built at that address.
    Resizer& z() { return *std::launder(reinterpret_cast<Resizer*>(mRoom->bytes)); }

private:
    struct alignas(Resizer) Room {
        std::byte bytes[sizeof(Resizer)];
    };
    // The unique_ptr rules out copies, and the declared destructor means there is no implicit
    // move, so each Resizer is destroyed exactly once.
    std::unique_ptr<Room> mRoom;
};

// The position is the caller's: 0.5 is half-way, but the table below also passes 0.25. Keyframes 0
// and 1 of register 5 must have been learnt before.
void interpolateHalfWay(Resizer& z, float at) {
    CInterpParams p;
    p.initEffRun(CKfCellID(5, 0), CKfCellID(5, 1));
    p.computeCoefs(at);
    z.wrapper.interpolate(p);
}

}  // namespace

// An off resizer's record holds only its enable, so while the enable stands
// the values an effect runs through leave it unbuilt. After every kind of
// change the kept resizer's records are what one that builds after every
// store leaves, field by field.
TEST(FrFeatureResizer, AnOffRecordKeptWhileItsEnableStandsIsWhatABuildAfterEveryStoreLeaves) {
    ZeroedResizer keptRoom, fullRoom;
    Resizer& kept = keptRoom.z();
    Resizer& full = fullRoom.z();
    // Both resizers get the same two keyframes, with different values in each, so that
    // interpolation and recalls have something to move. They must go through identical steps or
    // the byte comparison means nothing.
    for (Resizer* z : {&kept, &full}) {
        z->set(ResizerXPosition, 0);
        z->set(ResizerCropLeft, 0);
        z->learn(CKfCellID(5, 0));
        z->set(ResizerXPosition, 2);
        z->set(ResizerCropLeft, 0.5f);
        z->learn(CKfCellID(5, 1));
    }
    using Op = std::function<void(Resizer&)>;
    // The rows share one pair of resizers, so offAndStanding holds only in this order: it marks
    // rows that find the resizer already off and leave its enable alone. The rows that switch it
    // on or off are unmarked.
    const struct {
        const char* change;
        Op run;
        // An off record's build with nothing of it moved: the kept one
        // writes nothing.
        bool offAndStanding = false;
    } changes[] = {
        {"nothing", [](Resizer&) {}},
        {"a value while off", [](Resizer& z) { z.set(ResizerCropLeft, 0.25f); }, true},
        {"interpolation while off", [](Resizer& z) { interpolateHalfWay(z, 0.5f); }, true},
        {"the owner's level while off", [](Resizer& z) { z.owner.level = 1; }, true},
        {"on by its parameter", [](Resizer& z) { z.set(ResizerOn, 1); }},
        {"a value while on", [](Resizer& z) { z.set(ResizerSize, 0.5f); }},
        {"interpolation while on", [](Resizer& z) { interpolateHalfWay(z, 0.25f); }},
        {"the owner's level while on", [](Resizer& z) { z.owner.level = 0; }},
        {"off by the enable", [](Resizer& z) { z.r.setResizerEnabled(false); }},
        {"a value while off again", [](Resizer& z) { z.set(ResizerXPosition, -1); }, true},
        {"a recall while off", [](Resizer& z) { z.wrapper.recallRegister(CKfCellID(5, 1)); },
         true},
        {"on by the enable", [](Resizer& z) { z.r.setResizerEnabled(true); }},
        {"a recall while on", [](Resizer& z) { z.wrapper.recallRegister(CKfCellID(5, 0)); }},
        {"off by its parameter", [](Resizer& z) { z.set(ResizerOn, 0); }},
        {"on and a value in one field",
         [](Resizer& z) {
             z.set(ResizerOn, 1);
             z.set(ResizerYPosition, 0.75f);
         }},
    };
    // The keeping switch is static and so shared by both resizers. It is set just before the write
    // and put back to true after it, or the full resizer's setting would leak into the kept one
    // and into later tests.
    auto field = [](Resizer& z, bool keep) {
        CFrFeatureResizer::setKeepingOffRecord(keep);
        z.r.writeValsToFrills();
        CFrFeatureResizer::setKeepingOffRecord(true);
    };
    // Brings both records up to date before the table, so the first rows start with no build due.
    field(kept, true);
    field(full, false);
    for (const auto& c : changes)
        for (int f = 0; f < 2; ++f) {
            // The change lands in the first of two fields; the second checks that a field without
            // any change leaves the records equal too.
            if (f == 0) {
                c.run(kept);
                c.run(full);
            }
            // The count is one static figure for all resizers. It is taken after the change, which
            // may write by itself, and compared before the full resizer's field adds its own
            // writes.
            const uint32_t writes = CResizerRecordWrites::count();
            field(kept, true);
            if (f == 0 && c.offAndStanding) {
                EXPECT_EQ(CResizerRecordWrites::count(), writes) << c.change << ": built again";
            }
            field(full, false);
            EXPECT_EQ(std::memcmp(kept.r.getResizerFrills(), full.r.getResizerFrills(),
                                  sizeof(CResizerFrills)),
                      0)
                << c.change << ", field " << f;
            EXPECT_EQ(std::memcmp(kept.r.getResizerTransformInfo(), full.r.getResizerTransformInfo(),
                                  sizeof(CTETransformInfo)),
                      0)
                << c.change << ", field " << f;
        }
    // Guards against two records that agree because neither was ever built: the last row must
    // leave the resizer on with its y position of 0.75.
    EXPECT_TRUE(kept.r.getResizerFrills()->mResizerOn);
    EXPECT_FLOAT_EQ(kept.r.getResizerTransformInfo()->mLocation.y, 0.75f);
}

TEST(FrFeatureResizer, ClearKindsTouchTheirMembers) {
    struct Case {
        int kind;
        bool on, position, crop;
    };
    // Each row says what a kind clears. Kind 11, for one, returns position and crop to 0 but
    // leaves the resizer on; kind 10 takes the position alone, and 2, 6 and 7 take all three.
    const Case cases[] = {
        {0, false, false, false}, {2, true, true, true},    {6, true, true, true},
        {7, true, true, true},    {8, false, false, false}, {9, false, false, false},
        {10, false, true, false}, {11, false, true, true},  {12, false, false, false}};
    for (const Case& c : cases) {
        // A new resizer for each kind, so neither values nor an undo cell carry over from the kind
        // before.
        Resizer z;
        z.set(ResizerOn, 1);
        z.set(ResizerXPosition, 2);
        z.set(ResizerCropOn, 1);
        z.set(EdgeViewThroughOpacity, 0.5f);
        z.wrapper.clearWorkBuffer(static_cast<eClearWorkBuffer>(c.kind));
        EXPECT_EQ(z.f(ResizerOn), c.on ? 0 : 1) << c.kind;
        EXPECT_EQ(z.f(ResizerXPosition), c.position ? 0 : 2) << c.kind;
        EXPECT_EQ(z.f(ResizerCropOn), c.crop ? 0 : 1) << c.kind;
        EXPECT_EQ(z.f(EdgeViewThroughOpacity), 0.5f) << c.kind;
        // What a clear replaced sits in the undo cell.
        if (c.position) {
            z.wrapper.undoCWB();
            EXPECT_EQ(z.f(ResizerXPosition), 2) << c.kind;
        }
    }
}

// Every parameter follows its own group's hold: the background colour
// group 5, the border colour group 4, each visited before its parameters.
TEST(FrFeatureResizer, InterpolationFollowsTheGroupTable) {
    for (int group : {4, 5}) {
        Resizer z;
        const unsigned short hue = group == 5 ? ResizerBkgdColorHue : OutsideBorderColorHue;
        z.set(hue, 0);
        z.learn(CKfCellID(5, 0));
        z.set(hue, 100);
        z.learn(CKfCellID(5, 1));
        // On hold in the work buffer; the keyframes' hold is off.
        z.r.pathGroup(group).setPathOnHold(true);
        // 10 is neither a keyframe's value nor the expected result. Had the work buffer's hold
        // counted, the hue would stay at 10; with the keyframes' hold taken first it reaches (0 +
        // 100) / 2 = 50.
        z.set(hue, 10);
        CInterpParams p;
        p.initEffRun(CKfCellID(5, 0), CKfCellID(5, 1));
        p.computeCoefs(0.5f);
        z.wrapper.interpolate(p);
        EXPECT_NEAR(z.f(hue), 50, 1) << group;
    }
}

TEST(FrFeatureResizer, ARegisterFileKeepsTheRegisterAndNotTheViewThrough) {
    Resizer z;
    z.set(ResizerOn, 1);
    z.set(ResizerSize, 0.5f);
    z.set(OutsideBorderWidthLeft, 2);
    z.set(UseGlobal, 1);
    z.learn(CKfCellID(5, 0));
    CXmlDoc doc;
    std::ostringstream messages;
    ASSERT_TRUE(doc.createDocument("Root", messages));
    XMLNode root(doc);
    ASSERT_TRUE(doc.getRootNode(root));
    // The document carries the register number, and a save or load takes its cell from there, so
    // it is set before each of them.
    doc.getRegisterParamInfo().setRegisterNumber(CKfCellID(5, 0));
    z.wrapper.doEMemSave(root);
    const std::string text = doc.toString();
    EXPECT_LT(text.find("ResizerOn"), text.find("<KF_PathGrp ")) << text;
    EXPECT_EQ(text.find("EdgeViewThrough"), std::string::npos) << text;

    Resizer other(kLogicalME1, 1);
    // A view-through value of the reading resizer's own, set before the load, so that a load or
    // recall touching it would show.
    other.set(EdgeViewThroughOpacity, 0.25f);
    CXmlDoc in;
    ASSERT_TRUE(in.parseDocument(text, messages));
    XMLNode inRoot(in);
    ASSERT_TRUE(in.getRootNode(inRoot));
    in.getRegisterParamInfo().setRegisterNumber(CKfCellID(5, 0));
    // The loading side needs the page beforehand, just as a learn does. The load fills the
    // register, and the recall after it brings the values into the working parameters.
    ASSERT_EQ(other.wrapper.getEMemObject()->addPage(CKfCellID(5, 0)), 0);
    other.wrapper.doEMemLoad(inRoot);
    other.r.recallRegister(CKfCellID(5, 0));
    EXPECT_EQ(other.f(ResizerOn), 1);
    EXPECT_FLOAT_EQ(other.f(ResizerSize), 0.5f);
    EXPECT_FLOAT_EQ(other.f(OutsideBorderWidthLeft), 2);
    EXPECT_EQ(other.f(UseGlobal), 1);
    EXPECT_FLOAT_EQ(other.f(EdgeViewThroughOpacity), 0.25f);
}

// A resizer no sublevel has bound has no registers: a document without
// its elements (as a copy/swap of a keyer brings) is read without any
// register being written, and a save writes none of its values.
TEST(FrFeatureResizer, AnUnboundResizerReadsAndWritesNoRegister) {
    Owner owner;
    // No wrapper is built around this resizer, which is what leaves it unbound; the fixture above
    // would have bound it.
    CFrFeatureResizer r(keyerDID(kLogicalME1, 2), kSuite1, nullptr, &owner);
    r.params().setF(ResizerSize, 0.5f);
    CXmlDoc doc;
    std::ostringstream messages;
    ASSERT_TRUE(doc.createDocument("Root", messages));
    XMLNode root(doc);
    ASSERT_TRUE(doc.getRootNode(root));
    doc.getRegisterParamInfo().setRegisterNumber(CKfCellID::mCopySwapReg);
    // Load and save both run against an empty root. The working size of 0.5 must neither be
    // replaced by the load nor appear in the saved text.
    r.doCopySwapLoad(root);
    r.doCopySwapSave(root);
    EXPECT_EQ(doc.toString().find("ResizerSize"), std::string::npos) << doc.toString();
    EXPECT_FLOAT_EQ(r.params().f(ResizerSize), 0.5f);
}

TEST(ResizerEMemSublevelWrapper, TypesIdsAndContexts) {
    struct Case {
        int type, me, expected;
    };
    // 255 means no sublevel type. The last three rows reach it by an unknown type (4) and by M/E
    // numbers just outside the range (5 and -1), while 10 is a valid number beyond that gap.
    const Case cases[] = {{1, 0, 137}, {1, 2, 169}, {1, 10, 218}, {2, 10, 219}, {3, 10, 222},
                          {3, 4, 205}, {4, 0, 255}, {1, 5, 255},  {1, -1, 255}};
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<int>(CResizerEMemSublevelWrapper::sublevelType(c.type, c.me)),
                  c.expected)
            << c.type << " " << c.me;
    Resizer me3(kLogicalMEPGM, 4);
    EXPECT_EQ(static_cast<int>(me3.wrapper.getSublevelType()), 185);
    EXPECT_EQ(me3.wrapper.getSublevelID(), 4);
    Resizer edpm(kLogicalMEeDPM, 1);
    EXPECT_EQ(edpm.wrapper.getEMemFileContext(), kEMemEDPMFileContext);
    EXPECT_TRUE(edpm.wrapper.isSublevelVisible());
    // A keyer number outside the M/E's keyers stays 127: no sublevel type.
    Owner owner;
    const CDeviceID bad = keyerDID(kLogicalME1, 9);
    CSublevelExplicit assign(bad, nullptr);
    CFrFeatureResizer r(bad, kSuite1, nullptr, &owner);
    // The wrapper can still be built for a bad keyer number; the error shows in its answers,
    // kNoNumber for the ID and 255 for the type.
    CResizerEMemSublevelWrapper w(CResizerEMemSublevelWrapper::resizerDeviceID(bad), kSuite1,
                                  nullptr, r, CResizerEMemSublevelWrapper::kKeyerResizer, assign);
    EXPECT_EQ(w.getSublevelID(), CResizerEMemSublevelWrapper::kNoNumber);
    EXPECT_EQ(static_cast<int>(w.getSublevelType()), 255);
}

TEST(ResizerEMemSublevelWrapper, ARecallOfAnEmptyTimelineSwitchesTheResizerOff) {
    Resizer z;
    z.set(ResizerOn, 1);
    z.set(ResizerSize, 2);
    // Register 7 was never learnt, so there is no keyframe to take values from. The recall
    // switches the enable off and leaves the rest of the work buffer alone, as the size of 2
    // shows.
    z.wrapper.recallRegister(CKfCellID(7, 0));
    EXPECT_FALSE(z.r.isResizerEnabled());
    EXPECT_EQ(z.f(ResizerSize), 2);
}

}  // namespace fr_feature_resizer_test
