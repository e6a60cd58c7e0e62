/*
 * Drives a partition's transform through the steps of a field and checks what each step leaves
 * behind. Panel sets come in first, the writer folds them into the work buffer and fills the
 * transform record, and the reference update turns the matrices and the work buffer back into
 * panel values. No calculation runs in between, so a test that needs a scaled or turned reference
 * writes the matrices itself before the update. The later tests run two transforms side by side,
 * one that skips work while nothing moved and one that does it every field, and demand equal
 * results.
 */
#include "features/transform/FrFeatureTETransform.h"

#include "ids/SuiteID.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "api/cpi/ObjMap.h"
#include "emem/FakeSublevel.h"
#include "features/keyer/KeyerTestDoc.h"
#include "panellink/CPISetData.h"

namespace fr_feature_te_transform_test {

namespace {

// The level is fixed at 0, so two of these IDs differ only by ME and partition.
CDeviceID partitionDID(eLogicalMEId me, int p) {
    return CDeviceID(me, static_cast<eMEPartitionType>(p), static_cast<eEMemLevel>(0));
}

// Holds one transform and plays the panel and the field loop for it. Most cases make a fresh one,
// because waiting sets, the rotation and the changed flags would otherwise carry over from one
// case to the next.
struct Global {
    explicit Global(int partition = 0, ObjMap* map = nullptr, eLogicalMEId me = kLogicalME1)
        : te(CFrFeatureTETransform::globalDeviceID(me, partition), CDeviceID(),
             owner(me, partition), kSuite1, map) {}
    // Static because the constructor calls it while it is still initialising the members.
    static CFrFeatureTETransform::Owner owner(eLogicalMEId me, int partition) {
        CFrFeatureTETransform::Owner o;
        o.device = partitionDID(me, partition);
        o.me = me;
        return o;
    }
    // Sends a value the way the panel does, addressed to the transform's own device, and hands
    // back the transform's return code so that a test can see a refusal. An absolute set takes the
    // default branch.
    short set(unsigned short pid, float v, eCpl2SetType type = kCpl2Absolute) {
        CPISetData msg(static_cast<PIDType>(pid), te.getDevice().getID(), type, false);
        msg.setVal(v);
        switch (type) {
            case kCpl2Relative:
                return te.setRel(msg);
            case kCpl2Detent:
                return te.setDetent(msg);
            default:
                return te.setAbs(msg);
        }
    }
    float panel(unsigned short pid) { return te.panelValue(pid); }
    // One field: writer, (no calculation), reference update.
    void field() {
        // The order matters: the writer takes the waiting sets into the work buffer, and the
        // update then computes the panel values from it. Swapped, a set would show its effect on
        // the other panel values one field late.
        te.writeValsToTransInfo();
        te.updateSourceTargetParameters();
    }
    CFrFeatureTETransform te;
};

std::string captured(const std::function<void()>& f) {
    // GoogleTest allows one stdout capture at a time, so f must not start another.
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
}

// Sine and cosine of 45 degrees. A quaternion holds half the angle, so a quarter turn (0.25 on the
// panel, 90 degrees) has this value both on its axis and in w.
constexpr float kSin45 = 0.70710677f;

// The document compared with its golden file; VFRAME_UPDATE_GOLDEN writes it.
void expectGolden(const std::string& text, const std::string& name) {
    const std::string path = std::string(VFRAME_TEST_DATA_DIR) + "/features/transform/" + name;
    // It is enough that the variable exists, whatever its value. The file is then rewritten and
    // nothing is compared, so such a run passes for any text.
    if (std::getenv("VFRAME_UPDATE_GOLDEN")) {
        std::ofstream(path) << text;
        return;
    }
    // A golden file that cannot be opened reads as empty text, so the comparison fails rather than
    // being skipped.
    std::ifstream in(path);
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(text, golden.str()) << name;
}

}  // namespace

TEST(FrFeatureTETransform, IdentityLockAndPathGroups) {
    Global a(0), b(1);
    EXPECT_NE(a.te.getDevice().getID(), b.te.getDevice().getID());
    EXPECT_NE(a.te.getLockName(), b.te.getLockName()) << "each partition has a lock of its own";
    EXPECT_EQ(a.te.getLockName(), "TEMutex_" + std::to_string(a.te.getDevice().getID()));
    EXPECT_NE(&a.te.lock(), &b.te.lock());
    // The file form is every partition transform's.
    EXPECT_EQ(a.te.getLogicalIDTag(), "ffffffff");
    EXPECT_EQ(b.te.getLogicalIDTag(), "ffffffff");

    eLogicalMEId me{};
    ePathGroupMETE summary{};
    // decode fills both variables. The summary number is the partition plus one: partition 0 gives
    // 1 and partition 1 gives 2.
    a.te.getPathGroup()->getDevice().decode(me, summary);
    EXPECT_EQ(static_cast<int>(summary), 1);
    b.te.getPathGroup()->getDevice().decode(me, summary);
    EXPECT_EQ(static_cast<int>(summary), 2);
    EXPECT_EQ(a.te.teGroup(10).getDevice().decodeType(), kDIDMEPartitionTEPath);

    // The sublevel ID follows the partition, while the type follows the ME: partition 0 gives 178,
    // 210 or 255 depending on the ME alone.
    EXPECT_EQ(a.te.getSublevelID(), 0);
    EXPECT_EQ(b.te.getSublevelID(), 1);
    EXPECT_EQ(Global(0, nullptr, kLogicalMEPGM).te.getSublevelType(), 178);
    EXPECT_EQ(Global(0, nullptr, kLogicalMEeDPM).te.getSublevelType(), 210);
    EXPECT_EQ(Global(0, nullptr, static_cast<eLogicalMEId>(5)).te.getSublevelType(), 255);
}

TEST(FrFeatureTETransform, PanelParametersAreRegisteredUnderThePartition) {
    ObjMap map;
    Global g(0, &map);
    // The lookup uses the partition's device and not the transform's own global one, which is the
    // ID that set() sends its messages to.
    const CDeviceID did = partitionDID(kLogicalME1, 0);
    for (unsigned short pid : {5500, 5503, 5511, 5521, 5526, 5536, 5551, 5598})
        EXPECT_NE(map.getAppParamObject(pid, did.getID(), 0), nullptr) << pid;
}

// Aspect change type 2 replaces the starting perspective of 0.0164 with 0.06 at once in the
// parameter, and the record follows when the writer runs. Type 3 is refused with a message on
// stdout.
TEST(FrFeatureTETransform, PerspectiveFollowsTheAspect) {
    Global g;
    EXPECT_FLOAT_EQ(g.te.perspective().getVal(), 0.0164f);
    g.te.changeAspectRatio(0, 2);
    EXPECT_FLOAT_EQ(g.te.perspective().getVal(), 0.06f);
    g.te.writeValsToTransInfo();
    EXPECT_FLOAT_EQ(g.te.transformInfo().mPerspective.z, 0.06f);
    const std::string out = captured([&] { g.te.changeAspectRatio(0, 3); });
    EXPECT_NE(out.find("illegal aspect ratio change type '3'!"), std::string::npos);
}

TEST(FrFeatureTETransform, AbsoluteRotatesBuildTheQuaternionOnTheNextField) {
    struct Row {
        unsigned short pid;
        CVectorQuat q;
    };
    // Each row turns by 0.25 about one axis, with the elements in the order x, y, z, w. 5521 turns
    // about positive Y, while 5525 and 5523 come out negative on X and Z.
    const Row rows[] = {
        {5521, CVectorQuat(0, kSin45, 0, kSin45)},
        {5525, CVectorQuat(-kSin45, 0, 0, kSin45)},
        {5523, CVectorQuat(0, 0, -kSin45, kSin45)},
    };
    for (const Row& row : rows) {
        // A new transform for each row, so that one turn is not compounded with the one before.
        Global g;
        EXPECT_EQ(g.set(row.pid, 0.25f), kCPLSetSuccess);
        g.te.writeValsToTransInfo();
        const CVectorQuat& q = g.te.transformInfo().mRotation;
        for (short i = 0; i < 4; ++i)
            EXPECT_NEAR(q[i], row.q[i], 1e-6) << row.pid << " " << i;
        EXPECT_TRUE(g.te.transformInfo().mRotationChanged);
    }
}

TEST(FrFeatureTETransform, ConstrainQuatInput) {
    // Whole turns are dropped, which leaves the nearest equivalent within half a turn: 0.75
    // becomes -0.25, 2.3 becomes 0.3 and -0.7 becomes 0.3. An input of exactly half a turn is
    // pulled in to 0.49998 with its sign kept, since at the half turn itself both directions meet.
    const std::pair<float, float> rows[] = {{0.75f, -0.25f}, {0.5f, 0.49998f}, {-0.5f, -0.49998f},
                                            {2.3f, 0.3f},    {1.0f, 0.0f},     {-0.7f, 0.3f}};
    for (const auto& [in, out] : rows)
        EXPECT_NEAR(CFrFeatureTETransform::constrainQuatInput(in), out, 1e-6) << in;
}

TEST(FrFeatureTETransform, RelativeRotatesKeepWPositive) {
    Global g;
    // A relative rotate acts on the rotation directly, which is why it can be read below without
    // running the writer.
    g.set(5521, 0.5f, kCpl2Relative);
    const CVectorQuat q = g.te.rotation().getVal();
    // A quaternion and its negative describe the same rotation, so the sign is free to be chosen
    // for w. Half a turn about Y therefore appears as y = -1 with a tiny positive w, instead of y
    // = 1 with w just below zero.
    EXPECT_FLOAT_EQ(q[1], -1.0f);
    EXPECT_GE(q[3], 0.0f);
    EXPECT_NEAR(q[3], 4.371139e-8f, 1e-12);
}

// A zero or unreadable rotation gives the identity, never NaN, and flags no
// change every field; NaN panel values are refused.
TEST(FrFeatureTETransform, ZeroOrNanQuaternionsBecomeTheIdentity) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const CVectorQuat& bad : {CVectorQuat(0, 0, 0, 0), CVectorQuat(nan, 0, 0, 1)}) {
        Global g;
        // ememSet puts the bad value into the parameter without a panel set, so the refusal of NaN
        // tested further down does not stop it and the writer has to cope.
        g.te.rotation().ememSet(bad);
        g.te.writeValsToTransInfo();
        EXPECT_EQ(g.te.transformInfo().mRotation, CVectorQuat());
        // The writer repairs the parameter as well as the record. If the NaN stayed stored it
        // would compare unequal to itself, and every later field would look like a change.
        EXPECT_EQ(g.te.rotation().getVal(), CVectorQuat());
        // The flag is lowered by hand because the second writer call must be seen to leave it
        // down.
        g.te.getTETransformInfoPtr()->mRotationChanged = false;
        g.te.writeValsToTransInfo();
        EXPECT_FALSE(g.te.transformInfo().mRotationChanged);
    }
    // Rotate, locate and 5551 sets of NaN are each refused with a return code, and a full field
    // afterwards still finds the starting values, so nothing of them was staged.
    Global g;
    EXPECT_NE(g.set(5521, nan), kCPLSetSuccess);
    EXPECT_NE(g.set(5503, nan), kCPLSetSuccess);
    EXPECT_NE(g.set(5551, nan), kCPLSetSuccess);
    g.field();
    EXPECT_EQ(g.te.transformInfo().mRotation, CVectorQuat());
    EXPECT_EQ(g.te.transformInfo().mLocation.x, 0.0f);
    EXPECT_EQ(g.te.stagedEulers()[0], 0.0f);
}

TEST(FrFeatureTETransform, TargetAndSourceLocates) {
    Global g;
    g.set(5503, 10.0f);
    g.set(5504, 20.0f);
    g.set(5505, 30.0f);
    g.field();
    EXPECT_FLOAT_EQ(g.te.wbLocate(0).getVal(), 10.0f);
    EXPECT_FLOAT_EQ(g.te.wbLocate(2).getVal(), 30.0f);
    // The record holds the Z locate with its sign turned, so 30 in the work buffer becomes -30
    // here, while the panel still shows 30.
    EXPECT_FLOAT_EQ(g.te.transformInfo().mLocation.z, -30.0f);
    for (unsigned short pid : {5500, 5503})
        EXPECT_FLOAT_EQ(g.panel(pid), 10.0f) << pid;
    EXPECT_FLOAT_EQ(g.panel(5502), 30.0f);

    // Size 0.5: a source locate is scaled into the work buffer.
    Global h;
    // With no calculation to do it, the test writes the scaled matrix itself. The inverse must be
    // brought in step too, because the way back from target to source goes through it.
    CTERefInfo& ref = *h.te.getTERefInfoPtr();
    for (short i = 0; i < 3; ++i)
        ref.mTransformMatrix[i][i] = 0.5f;
    ref.mInverseTransformMatrix.inverse(ref.mTransformMatrix);
    h.set(5500, 10.0f);
    h.field();
    // The source locate of 10 times the size of 0.5 gives 5 in the work buffer, which is also the
    // target value. The update takes it back through the inverse, 5 / 0.5, so the source PID still
    // shows 10.
    EXPECT_FLOAT_EQ(h.te.wbLocate(0).getVal(), 5.0f);
    EXPECT_FLOAT_EQ(h.panel(5503), 5.0f);
    EXPECT_FLOAT_EQ(h.panel(5500), 10.0f);

    // Target and source in the same field: the target wins.
    Global t;
    t.set(5500, 7.0f);
    t.set(5503, 3.0f);
    t.field();
    EXPECT_FLOAT_EQ(t.te.wbLocate(0).getVal(), 3.0f);
}

// A set that comes in between a field's writer and its reference update
// (the panel thread does not wait for the field) is taken by the next field's
// writer, not shown back to its old value.
TEST(FrFeatureTETransform, ALocateSetBetweenTheWriterAndTheUpdateIsKept) {
    for (unsigned short pid : {5500, 5503}) {
        Global g;
        // One quiet field first, so that the set below is the only thing that can change.
        g.field();
        g.te.writeValsToTransInfo();
        // Lands after this field's writer, so the work buffer still holds the old locate of 0 when
        // the update runs. The update must leave the panel value alone while the set is waiting.
        g.set(pid, 10.0f);
        g.te.updateSourceTargetParameters();
        EXPECT_FLOAT_EQ(g.panel(pid), 10.0f) << pid;
        // The waiting value is folded in now. Source and target agree at 10 because the transform
        // matrix is still the one it started with.
        g.field();
        EXPECT_FLOAT_EQ(g.te.wbLocate(0).getVal(), 10.0f) << pid;
        EXPECT_FLOAT_EQ(g.panel(5500), 10.0f) << pid;
        EXPECT_FLOAT_EQ(g.panel(5503), 10.0f) << pid;
    }
}

// The same for a rotate set: this field's matrix, still unrotated, must not
// put its angles back over the set.
TEST(FrFeatureTETransform, ARotateSetBetweenTheWriterAndTheUpdateIsKept) {
    Global g;
    g.field();
    g.te.writeValsToTransInfo();
    g.set(5521, 0.25f);
    // Raised by hand to make the update read angles from the matrix. The matrix has no turn in it,
    // so an update that ignored the waiting set would write 0 over the 0.25.
    g.te.getTERefInfoPtr()->mRotationMatrixChanged = true;
    g.te.updateSourceTargetParameters();
    g.te.writeValsToTransInfo();
    // Only if the staged 0.25 survived the update does this writer build the quarter turn about Y.
    const CVectorQuat& q = g.te.transformInfo().mRotation;
    const CVectorQuat quarter(0, kSin45, 0, kSin45);
    for (short i = 0; i < 4; ++i)
        EXPECT_NEAR(q[i], quarter[i], 1e-6) << i;
}

// A source locate that cannot be applied (size 0) is reported, and the
// panel is shown the value in use, not the one it asked for.
TEST(FrFeatureTETransform, ADroppedSourceLocateShowsTheAppliedValue) {
    Global g;
    // Gives the work buffer a value of 4 that can be told apart both from the start value and from
    // the refused 9.
    g.set(5503, 4.0f);
    g.field();
    CTERefInfo& ref = *g.te.getTERefInfoPtr();
    for (short i = 0; i < 3; ++i)
        ref.mTransformMatrix[i][i] = 0.0f;
    ref.mInverseTransformMatrix.inverse(ref.mTransformMatrix);
    // The rest of the test means nothing unless the zero matrix really counts as having no
    // inverse, so it stops here if not.
    ASSERT_TRUE(ref.mInverseTransformMatrix.invalidInverseResult());
    g.set(5500, 9.0f);
    const std::string out = captured([&] { g.field(); });
    EXPECT_NE(out.find("source locate dropped"), std::string::npos) << out;
    // The work buffer keeps its 4. With no inverse to derive a source from, the source PID shows
    // that same 4.
    EXPECT_FLOAT_EQ(g.te.wbLocate(0).getVal(), 4.0f);
    EXPECT_FLOAT_EQ(g.panel(5500), 4.0f);
}

TEST(FrFeatureTETransform, TheReferenceUpdateCountsOnlyRealChanges) {
    Global g;
    g.set(5503, 2.0f);
    g.field();
    EXPECT_GT(g.te.lastUpdateChanges(), 0);
    // The same inputs give the same panel values, so storing them again must count as no change,
    // however often it is repeated.
    for (int f = 0; f < 3; ++f) {
        g.field();
        EXPECT_EQ(g.te.lastUpdateChanges(), 0) << f;
    }
}

TEST(FrFeatureTETransform, UpdateEulersReadsTheRotationBack) {
    Global g;
    CTERefInfo& ref = *g.te.getTERefInfoPtr();
    // The update looks at the rotation matrix only while this flag is up and lowers it when done.
    // The first pass reads an unturned matrix and so gives exactly 0.
    ref.mRotationMatrixChanged = true;
    g.te.updateSourceTargetParameters();
    EXPECT_EQ(g.panel(5521), 0.0f);
    EXPECT_FALSE(ref.mRotationMatrixChanged);
    // These two elements stand for 90 degrees about X, minus the sine being -1 and the cosine 0.
    // That is 0.25 of a turn, shown on both X rotate PIDs, and the Y angle stays at 0.
    ref.mRotationMatrix[1][2] = -1.0f;
    ref.mRotationMatrix[1][1] = 0.0f;
    ref.mRotationMatrixChanged = true;
    g.te.updateSourceTargetParameters();
    EXPECT_FLOAT_EQ(g.panel(5522), 0.25f);
    EXPECT_FLOAT_EQ(g.panel(5525), 0.25f);
    EXPECT_EQ(g.panel(5521), 0.0f);
}

TEST(FrFeatureTETransform, ClearsAndUnservedPids) {
    // The two clear modes differ in what they do to the rotate values: 5 puts them back to 0,
    // while 6 leaves the 0.25 standing.
    for (int mode : {6, 5}) {
        Global g;
        // Clears read the user defaults: the transform's storage is bound as
        // at start-up.
        FakeMasterEMem master;
        FakeSublevel sublevel(master);
        // The parameters must be added before registerParams runs. The lambda refers to g, which
        // therefore has to be declared ahead of the sublevel.
        sublevel.addParam([&g](CKfLearnSubOp& op) { g.te.learnRegister(op); });
        sublevel.registerParams();
        CTERefInfo& ref = *g.te.getTERefInfoPtr();
        ref.mRotationMatrix[1][2] = -1.0f;
        ref.mRotationMatrix[1][1] = 0.0f;
        ref.mRotationMatrixChanged = true;
        g.te.updateSourceTargetParameters();
        // A value other than 0 is needed here, or mode 5 could not be told from a clear that did
        // nothing.
        ASSERT_FLOAT_EQ(g.panel(5522), 0.25f);
        g.te.clearWorkBuffer(static_cast<eClearWorkBuffer>(mode));
        EXPECT_FLOAT_EQ(g.panel(5522), mode == 5 ? 0.0f : 0.25f) << mode;
    }
    Global g;
    std::string out = captured([&] { g.set(5596, 1.0f); });
    EXPECT_NE(out.find("ERROR:CFrFeatureTETransform.setAbs call with device "), std::string::npos);
    // 5500 is accepted as an absolute set in the other tests but not as a toggle, so support is
    // decided by the kind of set as well as by the PID.
    CPISetData toggle(static_cast<PIDType>(5500), 0, kCpl2Absolute, false);
    out = captured([&] { g.te.setToggle(toggle); });
    EXPECT_NE(out.find("ERROR:CFrFeatureTETransform.setToggle call with device "),
              std::string::npos);
}

TEST(FrFeatureTETransform, NeutralWriterAndVisibility) {
    Global g;
    g.te.rotation() = CVectorQuat(0, kSin45, 0, kSin45);
    g.te.writeValsToTransInfo();
    // Lowered so that only the neutral writer can raise it again. It must do so, since the record
    // goes from a quarter turn to the identity and whoever reads the flag has to notice.
    g.te.getTETransformInfoPtr()->mRotationChanged = false;
    g.te.writeConstToTransInfo();
    EXPECT_TRUE(g.te.transformInfo().mRotationChanged);
    EXPECT_EQ(g.te.transformInfo().mRotation, CVectorQuat());
    // The neutral record has a perspective of 1, not the value held in the parameter.
    EXPECT_EQ(g.te.transformInfo().mPerspective.z, 1.0f);

    // The limit itself still counts as invisible, and the first step above it is visible. Size is
    // read straight from the parameter, with no field in between.
    g.te.size() = 0.0001f;
    EXPECT_FALSE(g.te.isVisible());
    g.te.size() = 0.00011f;
    EXPECT_TRUE(g.te.isVisible());
}

// The register section: written by one partition's transform, read by the
// other's, every parameter back; both partitions write the same text but for
// their path groups' identifiers, which carry the partition, and the first
// writes its golden file.
TEST(FrFeatureTETransform, RegisterSectionRoundTripAndTheSameFormForBothPartitions) {
    Global from(0), other(1);
    from.set(5503, 10.0f);
    from.set(5521, 0.25f);
    // The field folds the two sets into the work buffer, which the register section is written
    // from.
    from.field();
    other.set(5503, 10.0f);
    other.set(5521, 0.25f);
    other.field();
    CKeyerTestDoc a, b;
    // The same setting is made on the reading document below, so that writer and reader treat the
    // section alike.
    a.doc.getRegisterParamInfo().setUseCWB(true);
    b.doc.getRegisterParamInfo().setUseCWB(true);
    a.root << static_cast<CEMemRegDiskOpsIF&>(from.te);
    b.root << static_cast<CEMemRegDiskOpsIF&>(other.te);
    const std::string text = a.text();
    std::string second = b.text();
    // The opening ID=" takes four characters, so offset 10 is the last two of eight digits. The
    // changed text still matches the search, so the next search has to start one character later
    // or the loop would not end.
    for (std::size_t at = second.find("ID=\"5500"); at != std::string::npos;
         at = second.find("ID=\"5500", at + 1))
        second.replace(at + 10, 2, "00");
    // The same offset turns 74000020 into 74000010, the number the first partition writes: its
    // path group counts as 1 and the second one's as 2.
    for (std::size_t at = second.find("ID=\"74000020\""); at != std::string::npos;
         at = second.find("ID=\"74000020\"", at + 1))
        second.replace(at + 10, 2, "10");
    // The unedited text must differ, which shows that the identifiers do carry the partition and
    // that the replacements above had something to replace.
    EXPECT_NE(text, b.text());
    EXPECT_EQ(text, second);
    EXPECT_NE(text.find("TE_Transform"), std::string::npos) << text;
    EXPECT_NE(text.find("ffffffff"), std::string::npos) << text;
    EXPECT_NE(text.find("Rotate"), std::string::npos) << text;
    expectGolden(text, "GlobalTransformRegister.xml");

    Global to(0);
    {
        CKeyerTestDoc in(text);
        in.doc.getRegisterParamInfo().setUseCWB(true);
        in.root >> static_cast<CEMemRegDiskOpsIF&>(to.te);
    }
    // Read without running a field: loading puts the values straight into the work buffer and the
    // rotation.
    EXPECT_FLOAT_EQ(to.te.wbLocate(0).getVal(), 10.0f);
    const CVectorQuat q = to.te.rotation().getVal();
    EXPECT_NEAR(q[1], kSin45, 1e-6);
    EXPECT_NEAR(q[3], kSin45, 1e-6);
}

}  // namespace fr_feature_te_transform_test

namespace fr_feature_te_transform_test {

// A partition's record is built again only when something it is built from
// moved: a value left in it (a scale of 42) survives while nothing moved,
// and each kind of input builds it again once.
TEST(FrFeatureTETransform, APartitionsRecordIsKeptUntilAnInputMoves) {
    Global g;
    CTETransformInfo& info = *g.te.getTETransformInfoPtr();
    EXPECT_TRUE(g.te.writeMovedValsToTransInfo()) << "the first field builds it";
    // No input in this test produces a scale of 42, so finding it later proves that the scale was
    // not written, and losing it proves that it was.
    info.mScale.x = 42.0f;
    EXPECT_FALSE(g.te.writeMovedValsToTransInfo());
    EXPECT_FLOAT_EQ(info.mScale.x, 42.0f);

    // A copy and not a reference, because the record's rotation changes in the cases below.
    const CVectorQuat unrotated = info.mRotation;
    // The cases run in order on one transform and build on each other. The last one, for example,
    // relies on the rotation case having left a turn to take away.
    const struct {
        const char* input;
        std::function<void()> move;
        std::function<bool()> shown;
        // A panel's value folded into the work buffer moves it: one field
        // more builds the record again.
        bool folds = false;
    } kInputs[] = {
        {"the size", [&] { g.te.size() = 0.5f; }, [&] { return info.mScale.y == 0.5f; }},
        {"a work-buffer locate", [&] { g.te.wbLocate(1) = 3.0f; },
         [&] { return info.mLocation.y == 3.0f; }},
        {"the perspective", [&] { g.te.perspective() = 2.0f; },
         [&] { return info.mPerspective.z == 2.0f; }},
        {"a panel's target locate", [&] { g.set(5503, 7.0f); },
         [&] { return info.mLocation.x == 7.0f; }, true},
        {"a panel's rotation", [&] { g.set(CFrFeatureTETransform::kPIDRotateXSource, 0.25f); },
         [&] { return !(info.mRotation == unrotated); }, true},
        // A detent that leaves the value where it stands still builds it.
        {"a panel's detent of a locate", [&] { g.set(5503, 0.0f, kCpl2Detent); },
         [&] { return info.mLocation.x == g.te.wbLocate(0); }},
        {"a panel's detent of a rotation",
         [&] { g.set(CFrFeatureTETransform::kPIDRotateXSource, 0.0f, kCpl2Detent); },
         [&] { return info.mRotation == unrotated; }, true},
    };
    for (const auto& in : kInputs) {
        SCOPED_TRACE(in.input);
        in.move();
        // Put in before the write, so that a case other than the size must leave it alone, while
        // the size case replaces it with 0.5.
        info.mScale.x = 42.0f;
        EXPECT_TRUE(g.te.writeMovedValsToTransInfo());
        EXPECT_TRUE(in.shown());
        // Only the parts whose values moved are written again.
        EXPECT_EQ(info.mScale.x == 42.0f, std::string(in.input) != "the size");
        if (in.folds) {
            EXPECT_TRUE(g.te.writeMovedValsToTransInfo());
        }
        // With the change fully taken in, another call must report nothing written and leave the
        // mark in place.
        info.mScale.x = 42.0f;
        EXPECT_FALSE(g.te.writeMovedValsToTransInfo()) << "built again with nothing moved";
        EXPECT_FLOAT_EQ(info.mScale.x, 42.0f);
    }
}

namespace {

// Every value of a record as bits (two records of two objects differ in
// their padding).
std::vector<uint32_t> infoBits(const CTETransformInfo& t) {
    std::vector<uint32_t> bits;
    // Eight vectors of three floats, four quaternion elements and the flag make 29 words.
    // Comparing bits is stricter than comparing floats in that it tells 0 from -0, and unlike a
    // float comparison it finds identical NaNs equal.
    for (const CVectorF3* v : {&t.mAxisOffset, &t.mLocation, &t.mPerspective, &t.mScale,
                               &t.mPostTransform, &t.mAspectScale, &t.mSpinSource, &t.mSpinTarget})
        for (float f : {v->x, v->y, v->z})
            bits.push_back(std::bit_cast<uint32_t>(f));
    for (int i = 0; i < 4; ++i)
        bits.push_back(std::bit_cast<uint32_t>(t.mRotation[i]));
    bits.push_back(t.mRotationChanged ? 1u : 0u);
    return bits;
}

}  // namespace

// A partition's record written part by part (only the parts whose values
// moved, no lock while no panel value waits) is, byte for byte, the record
// of a transform that reads everything every field, through every kind of
// store into what it is built from.
TEST(FrFeatureTETransform, APartitionsRecordOfItsMovedPartsIsWhatAFullWriteLeaves) {
    using T = CFrFeatureTETransform;
    // kept writes only what moved, and full is the yardstick that writes everything. Both receive
    // the same stores in the same order.
    Global kept, full;
    std::string file;
    {
        // A third transform supplies the register text, so that loading it brings values neither
        // of the two has at that point.
        Global other;
        other.set(5503, 6.0f);
        other.set(T::kPIDSpinXSource + 4, 0.5f);
        other.field();
        CKeyerTestDoc doc;
        doc.doc.getRegisterParamInfo().setUseCWB(true);
        doc.root << static_cast<CEMemRegDiskOpsIF&>(other.te);
        file = doc.text();
    }
    auto field = [&] {
        kept.te.writeMovedValsToTransInfo();
        // The switch is static and so applies to both transforms. It is off only around the full
        // write; left off, kept would write everything too and the comparison would prove nothing.
        CFrFeatureTETransform::setKeepingTransInfo(false);
        full.te.writeMovedValsToTransInfo();
        CFrFeatureTETransform::setKeepingTransInfo(true);
    };
    using Op = std::function<void(Global&)>;
    // The stores pile up on the same two transforms. Overwriting the record with the neutral one
    // is among them, since the kept record must then be rebuilt although none of its inputs moved.
    const struct {
        const char* store;
        Op run;
    } kStores[] = {
        {"nothing", [](Global&) {}},
        {"the size", [](Global& g) { g.set(T::kPIDSize, 0.5f); }},
        {"a post-transform value", [](Global& g) { g.set(T::kPIDPostScale, 2.0f); }},
        {"a source spin", [](Global& g) { g.set(T::kPIDSpinXSource + 1, 0.25f); }},
        {"a target spin", [](Global& g) { g.set(T::kPIDSpinXSource + 5, -0.25f); }},
        {"a work-buffer locate", [](Global& g) { g.te.wbLocate(2) = 3.0f; }},
        {"a work-buffer axis", [](Global& g) { g.te.wbAxis(1) = -2.0f; }},
        {"the perspective", [](Global& g) { g.te.perspective() = 2.0f; }},
        {"the rotation", [](Global& g) { g.te.rotation() = CVectorQuat(0, kSin45, 0, kSin45); }},
        {"a zero rotation", [](Global& g) { g.te.rotation() = CVectorQuat(0, 0, 0, 0); }},
        {"a panel's target locate", [](Global& g) { g.set(5503, 7.0f); }},
        {"a panel's source locate", [](Global& g) { g.set(5501, 4.0f); }},
        {"a panel's axis", [](Global& g) { g.set(5507, -5.0f); }},
        {"a panel's rotation", [](Global& g) { g.set(T::kPIDRotateXSource, 0.125f); }},
        {"an aspect change", [](Global& g) { g.te.changeAspectRatio(0, 2); }},
        {"the neutral record between", [](Global& g) { g.te.writeConstToTransInfo(); }},
        {"a register file",
         [&](Global& g) {
             // Opened anew for each call, because both transforms read the whole section from its
             // start.
             CKeyerTestDoc in(file);
             in.doc.getRegisterParamInfo().setUseCWB(true);
             in.root >> static_cast<CEMemRegDiskOpsIF&>(g.te);
         }},
    };
    for (int f = 0; f < 2; ++f)
        field();
    for (const auto& s : kStores)
        for (int f = 0; f < 3; ++f) {
            // The store happens in the first field only. The two fields after it catch a panel
            // value that is folded late, or a part that is wrongly taken as unmoved.
            if (f == 0) {
                s.run(kept);
                s.run(full);
            }
            field();
            EXPECT_EQ(infoBits(kept.te.transformInfo()), infoBits(full.te.transformInfo()))
                << s.store << ", field " << f;
        }
    // Equal records would also result if neither transform had loaded the file, so the locate of 6
    // from it is checked by value.
    EXPECT_FLOAT_EQ(kept.te.transformInfo().mLocation.x, 6.0f) << "the file's locate";
}

}  // namespace fr_feature_te_transform_test

namespace fr_feature_te_transform_test {

namespace {

// The reference record a channel's calculation leaves: a turn about Y and a
// scale; the rotation is flagged when the turn moved, as the calculation
// flags a rewritten one.
struct Reference {
    // The turn is in radians, unlike the panel's rotate values, which count whole turns.
    float turn = 0.0f;
    float scale = 1.0f;
    void write(CFrFeatureTETransform& te, bool turned) const {
        CTERefInfo& ref = *te.getTERefInfoPtr();
        CMatrixF3x3 r;
        r[0] = CVectorF3(std::cos(turn), 0.0f, std::sin(turn));
        r[1] = CVectorF3(0.0f, 1.0f, 0.0f);
        r[2] = CVectorF3(-std::sin(turn), 0.0f, std::cos(turn));
        ref.mOrientationMatrix = r;
        ref.mRotationMatrix = r;
        for (short i = 0; i < 3; ++i)
            ref.mTransformMatrix[i] = r[i] * scale;
        // A scale of 0 leaves no inverse, and one of the cases below uses that on purpose.
        ref.mInverseTransformMatrix.inverse(ref.mTransformMatrix);
        // The flag is raised here and not lowered when nothing turned, since lowering it is left
        // to the update that reads the matrix.
        if (turned)
            ref.mRotationMatrixChanged = true;
    }
};

constexpr unsigned short kShownPIDs[] = {5500, 5501, 5502, 5503, 5504, 5505, 5506, 5507, 5508,
                                         5509, 5510, 5511, 5521, 5522, 5523, 5524, 5525, 5526};

}  // namespace

// The read-back shows the locates again only when the work buffer, a shown
// value or the reference's matrices moved: through every kind of change its
// panel values and change counts are, bit for bit, those of a transform that
// shows them every field, and with nothing moved it shows nothing.
TEST(FrFeatureTETransform, TheLocatesAreShownOnlyWhenWhatTheyShowMoved) {
    Global kept;
    Global every;
    // This switch belongs to one transform, so unlike setKeepingTransInfo it can stay off for the
    // whole test.
    every.te.keepShownLocates(false);
    Reference ref;
    bool turned = false;
    auto field = [&](const std::function<void(Global&)>& between) {
        // Both transforms go through a complete field with the same reference. The optional step
        // comes after the writer, where a set from the panel thread could land.
        for (Global* g : {&kept, &every}) {
            g->te.writeMovedValsToTransInfo();
            if (between)
                between(*g);
            ref.write(g->te, turned);
            g->te.updateSourceTargetParameters();
        }
        // Lowered only after both transforms have seen the turn, so that it counts for one field.
        turned = false;
    };
    auto same = [&](const std::string& where) {
        for (unsigned short pid : kShownPIDs)
            EXPECT_EQ(std::bit_cast<uint32_t>(kept.panel(pid)),
                      std::bit_cast<uint32_t>(every.panel(pid)))
                << where << " PID " << pid << ": " << kept.panel(pid) << " against "
                << every.panel(pid);
        for (int a = 0; a < 3; ++a) {
            EXPECT_EQ(kept.te.wbLocate(a).getVal(), every.te.wbLocate(a).getVal()) << where;
            EXPECT_EQ(kept.te.wbAxis(a).getVal(), every.te.wbAxis(a).getVal()) << where;
        }
        // The counts must agree as well: leaving out the showing may not hide a change that
        // showing would have counted.
        EXPECT_EQ(kept.te.lastUpdateChanges(), every.te.lastUpdateChanges()) << where;
    };
    for (int f = 0; f < 3; ++f)
        field(nullptr);
    same("at the start");

    // The cases depend on their order. Storing 3 again is no change only because an earlier case
    // stored 3, and the scale of 2 restores an inverse after the scale of 0.
    const struct {
        const char* input;
        std::function<void(Global&)> move;
        bool shows;
        // Applied between the field's writer and its read-back.
        bool between = false;
    } kInputs[] = {
        {"nothing", [](Global&) {}, false},
        {"a work-buffer locate", [](Global& g) { g.te.wbLocate(1) = 3.0f; }, true},
        {"a work-buffer axis", [](Global& g) { g.te.wbAxis(0) = 2.0f; }, true},
        {"the same locate stored again", [](Global& g) { g.te.wbLocate(1) = 3.0f; }, false},
        {"a panel's target locate", [](Global& g) { g.set(5503, 7.0f); }, true},
        {"a panel's source locate", [](Global& g) { g.set(5502, 4.0f); }, true},
        {"a panel's axis", [](Global& g) { g.set(5507, -5.0f); }, true},
        // These two leave the value where it stands.
        {"a panel's detent of a locate", [](Global& g) { g.set(5504, 0.0f, kCpl2Detent); }, false},
        {"a panel's locate set to the value shown", [](Global& g) { g.set(5504, g.panel(5504)); },
         false},
        {"a panel's rotation", [](Global& g) { g.set(5521, 0.125f); }, true},
        {"a locate set between the writer and the read-back", [](Global& g) { g.set(5500, 9.0f); },
         true, true},
        {"a shown value stored from outside",
         [](Global& g) { *static_cast<CParamScreenUnit*>(g.te.panelParam(5504)) = 99.0f; }, true},
        {"the reference's turn", [&](Global&) { ref.turn = 0.5f, turned = true; }, true},
        {"the reference's scale", [&](Global&) { ref.scale = 0.5f; }, true},
        {"a reference without an inverse", [&](Global&) { ref.scale = 0.0f; }, true},
        {"the reference's scale back", [&](Global&) { ref.scale = 2.0f; }, true},
    };
    for (const auto& in : kInputs) {
        SCOPED_TRACE(in.input);
        const unsigned before = kept.te.locatesShown();
        if (in.between) {
            field(in.move);
        } else {
            // The reference cases run twice here, once for each transform, which does no harm
            // because they assign fixed values instead of adding to them.
            for (Global* g : {&kept, &every})
                in.move(*g);
            field(nullptr);
        }
        same("the first field");
        // Until it stands again (a set waiting for the writer shows on the
        // field after); then nothing is shown.
        for (int f = 0; f < 3; ++f) {
            field(nullptr);
            same("a later field " + std::to_string(f));
        }
        // Judged over the first field and the three after it, because a set may take until the
        // field after to be shown.
        EXPECT_EQ(kept.te.locatesShown() > before, in.shows);
        const unsigned standing = kept.te.locatesShown();
        field(nullptr);
        same("standing");
        EXPECT_EQ(kept.te.locatesShown(), standing) << "shown again with nothing moved";
        EXPECT_EQ(kept.te.lastUpdateChanges(), 0);
    }
}

}  // namespace fr_feature_te_transform_test
