/*
 * Exercises the storage of parameter values per register and keyframe, from index registration
 * through page handling to bulk edits and a lookup that runs beside an edit. The fixture sets the
 * user defaults, adds a handler for every parameter and then registers them together, which fills
 * the special registers. Tests then make pages with learn() or addPage() and read the values back
 * through the storages, which share one sublevel and so one set of pages per register. Header
 * storages, page factories and the sublevel storage are also tested on their own, without the
 * fixture.
 */
#include "emem/KfStorage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>

#include "FakeSublevel.h"

// Every storage the parameter kinds use builds in full.
template class CKfStorage<CKfCell<float>, float>;
template class CKfStorage<CKfCell<long>, long>;
template class CKfStorage<CKfCell<unsigned long>, unsigned long>;
template class CKfStorage<CKfCell<short>, short>;
template class CKfStorage<CKfCell<unsigned short>, unsigned short>;
template class CKfStorage<CKfCell<CBoolean>, CBoolean>;
template class CKfStorage<CKfCell<std::string>, std::string>;
template class CKfStorage<CKfInterpCell<float>, float>;
template class CKfStorage<CKfInterpCell<CVectorQuat>, CVectorQuat>;
template class CDualKfStorage<CKfCell<float>, float>;
template class CDualKfStorage<CKfCell<long>, long>;
template class CDualKfStorage<CKfCell<unsigned long>, unsigned long>;
template class CDualKfStorage<CKfCell<short>, short>;
template class CDualKfStorage<CKfCell<unsigned short>, unsigned short>;
template class CDualKfStorage<CKfCell<CBoolean>, CBoolean>;
template class CDualKfStorage<CKfCell<std::string>, std::string>;
template class CDualKfStorage<CKfInterpCell<float>, float>;
template class CKfStorageHdr<float>;
template class CKfStorageHdr<long>;
template class CKfStorageHdr<unsigned long>;
template class CKfStorageHdr<short>;
template class CKfStorageHdr<unsigned short>;
template class CKfStorageHdr<CBoolean>;
template class CKfStorageHdr<std::string>;
template class CDualKfStorageHdr<float>;
template class CDualKfStorageHdr<long>;
template class CDualKfStorageHdr<unsigned long>;
template class CDualKfStorageHdr<short>;
template class CDualKfStorageHdr<unsigned short>;
template class CDualKfStorageHdr<CBoolean>;
template class CDualKfStorageHdr<std::string>;

namespace kf_storage_test {

namespace {

typedef CKfStorage<CKfCell<float>, float> FloatStorage;
typedef CKfStorage<CKfInterpCell<float>, float> InterpStorage;
typedef CKfStorage<CKfInterpCell<CVectorQuat>, CVectorQuat> QuatStorage;
typedef CDualKfStorage<CKfCell<float>, float> DualFloatStorage;
typedef CKfStorage<CKfCell<std::string>, std::string> TextStorage;

// Caps a value at limit and has no lower bound: 5 with a limit of 4 gives 4, and 3 stays 3.
struct ClampTo : CParamConstrainIF<float> {
    float limit;
    explicit ClampTo(float l) : limit(l) {}
    float constrain(const float& v) override { return std::min(v, limit); }
};

// Lets a value through as it is, so the results of modifyAll() come from its own arithmetic alone.
template <class T>
struct Unchanged : CParamConstrainIF<T> {
    T constrain(const T& v) override { return v; }
};

// A sublevel with three float parameters (user defaults 1, 2, 3), one dual
// float (10 and 20), one interpolated float, one rotation, one text.
class KfStorageTest : public testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            floats[i].userDefault = static_cast<float>(i + 1);
            sublevel.addParam(floats[i].handler());
        }
        dual.userDefault = 10.0f;
        sublevel.addParam(dual.handler());
        // FakeParam carries a single user default, so the dual parameter's second one comes from a
        // handler of its own, which ignores any other operation.
        sublevel.addParam([this](CKfLearnSubOp& op) {
            if (op.getOp() == CKfLearnSubOp::kSubOpInitUserDefault)
                dual.storage.setUserDefault2(20.0f);
        });
        interp.userDefault = 0.5f;
        sublevel.addParam(interp.handler());
        sublevel.addParam(quat.handler());
        text.userDefault = "default";
        sublevel.addParam(text.handler());
        // Registration comes last, after the defaults are set and the handlers added: it hands out
        // the indices in the order of addParam() and copies the defaults into the special
        // registers.
        sublevel.registerParams();
    }

    // A register with keyframes holding the given values of parameter 0.
    void learn(uint16_t reg, std::initializer_list<float> values) {
        // Numbers run up from 0 so that each page goes in right after the last one: learn(6, {1,
        // 2}) makes keyframes 0 and 1 of register 6.
        uint8_t kf = 0;
        for (float v : values) {
            floats[0].working = v;
            interp.working = v;
            ASSERT_EQ(sublevel.learnKeyframe(CKfCellID(reg, kf++)), 0);
        }
    }

    FakeMasterEMem master;
    FakeSublevel sublevel{master};
    FakeParam<FloatStorage, float> floats[3];
    FakeParam<DualFloatStorage, float> dual;
    FakeParam<InterpStorage, float> interp;
    FakeParam<QuatStorage, CVectorQuat> quat;
    FakeParam<TextStorage, std::string> text;
};

}  // namespace

TEST_F(KfStorageTest, ParametersTakeIndicesInTheirArrays) {
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(floats[i].storage.getIndex(), static_cast<uint32_t>(i));
    EXPECT_EQ(dual.storage.getIndex(), 0u);
    // Counts of dual arrays follow those of the ordinary arrays, kEMemCellTypes places further on.
    // The dual float is therefore counted apart, 1 against 3, and its index starts at 0 again.
    const CEMemPageLengths& counts = sublevel.storage().getFactory().getCounts();
    EXPECT_EQ(counts[cellTypePosition<CKfCell<float> >()], 3u);
    EXPECT_EQ(counts[kEMemCellTypes + cellTypePosition<CKfCell<float> >()], 1u);
    EXPECT_EQ(counts[cellTypePosition<CKfInterpCell<float> >()], 1u);
    EXPECT_EQ(FloatStorage::getSize(), 1004u);
    EXPECT_EQ(CKfStorageHdr<short>::getSize(), 1004u);
}

TEST_F(KfStorageTest, StartUpLeavesDefaultsInTheSpecialRegisters) {
    CEMemSublevelStorage& s = sublevel.storage();
    EXPECT_EQ(s.getNumberOfPages(CEMemRegisterID::mUserDefaultReg), 1u);
    EXPECT_EQ(s.getNumberOfPages(CEMemRegisterID::mCopySwapReg), 1u);
    EXPECT_EQ(s.getNumberOfPages(CEMemRegisterID::mUndoReg), 1u);
    EXPECT_EQ(s.getNumberOfPages(CEMemRegisterID(0)), 0u);
    EXPECT_EQ(floats[2].storage[CEMemRegisterID::mCopySwapReg], 3.0f);
    EXPECT_EQ(text.storage[CKfCellID::mUndoReg], "default");
    EXPECT_EQ(quat.storage[CKfCellID::mUndoReg], CVectorQuat());
    // New keyframes start with the user defaults.
    ASSERT_EQ(s.addPage(CKfCellID(4, 0)), 0);
    EXPECT_EQ(floats[1].storage[CKfCellID(4, 0)], 2.0f);
    // A register without a keyframe number stands for its keyframe 0, down to the same address.
    EXPECT_EQ(floats[1].storage[CEMemRegisterID(4)], 2.0f);
    EXPECT_EQ(&floats[1].storage[CEMemRegisterID(4)], &floats[1].storage[CKfCellID(4, 0)]);
}

TEST_F(KfStorageTest, PagesLieInKeyframeOrderWithoutGaps) {
    CEMemSublevelStorage& s = sublevel.storage();
    learn(6, {1.0f, 2.0f});
    // Register 6 holds keyframes 0 and 1, so 2 is the highest number that can be added; 3 would
    // leave a gap.
    EXPECT_EQ(s.addPage(CKfCellID(6, 3)), -1);
    floats[0].working = 0.5f;
    ASSERT_EQ(sublevel.learnKeyframe(CKfCellID(6, 0)), 0);  // inserted before the old first
    EXPECT_EQ(s.getNumberOfPages(CEMemRegisterID(6)), 3u);
    EXPECT_EQ(floats[0].storage[CKfCellID(6, 0)], 0.5f);
    EXPECT_EQ(floats[0].storage[CKfCellID(6, 1)], 1.0f);
    EXPECT_EQ(floats[0].storage[CKfCellID(6, 2)], 2.0f);
    // Later pages move down: 0.5, 1, 2 becomes 0.5, 2. Number 2 is then past the end, and deleting
    // it reports false.
    EXPECT_TRUE(s.deletePage(CKfCellID(6, 1)));
    EXPECT_FALSE(s.deletePage(CKfCellID(6, 2)));
    EXPECT_EQ(floats[0].storage[CKfCellID(6, 1)], 2.0f);

    s.deleteAllPages(CEMemRegisterID::mUserDefaultReg);
    EXPECT_EQ(s.getNumberOfPages(CEMemRegisterID::mUserDefaultReg), 1u);
    s.deleteAllPages(CEMemRegisterID(6));
    EXPECT_EQ(s.getNumberOfPages(CEMemRegisterID(6)), 0u);

    CEMemPageHolder* holder = s.getKfRegister(CKfCellID::mUserDefaultReg);
    testing::internal::CaptureStdout();
    // The call on the holder itself reports the second page and still stores it, so the count goes
    // from 1 to 2.
    holder->addPage(s.getFactory().createUserDefaultPage());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR: CEMemPageHolder: user default register already has a page!\n");
    EXPECT_EQ(holder->getNumberOfPages(), 2u);
}

TEST_F(KfStorageTest, CopiesOfRegistersStopAt255Keyframes) {
    CEMemSublevelStorage& s = sublevel.storage();
    learn(4, {1.0f, 2.0f, 3.0f});
    // Pages first, values second: a value written where no page exists would be lost.
    s.copyPages(CEMemRegisterID(4), CEMemRegisterID(7));
    floats[0].storage.copyParamValues(CEMemRegisterID(4), CEMemRegisterID(7));
    for (uint8_t k = 0; k < 3; ++k)
        EXPECT_EQ(floats[0].storage[CKfCellID(7, k)], floats[0].storage[CKfCellID(4, k)]);
    // A register onto itself keeps its keyframes.
    s.copyPages(CEMemRegisterID(4), CEMemRegisterID(4));
    EXPECT_EQ(s.getNumberOfPages(CEMemRegisterID(4)), 3u);
    // An empty register copies nothing.
    s.copyPages(CEMemRegisterID(9), CEMemRegisterID(7));
    // The target is still replaced: its three keyframes are gone and none take their place.
    EXPECT_EQ(s.getNumberOfPages(CEMemRegisterID(7)), 0u);

    for (int k = 0; k < 256; ++k)
        ASSERT_EQ(s.addPage(CKfCellID(8, static_cast<uint8_t>(k == 0 ? 0 : k))), 0);
    EXPECT_EQ(s.getNumberOfPages(CEMemRegisterID(8)), 256u);
    s.copyPages(CEMemRegisterID(8), CEMemRegisterID(9));
    EXPECT_EQ(s.getNumberOfPages(CEMemRegisterID(9)), 255u);
}

// A missing page reads the user defaults as they were at start-up; what is
// written through it is never kept, so no later miss sees it. Registers
// without a slot (the unspecified one, and every bad number, which becomes
// it) read the same way and get no pages.
TEST_F(KfStorageTest, MissingPagesAndRegistersWithoutASlotUseTheBadPage) {
    CEMemSublevelStorage& s = sublevel.storage();
    learn(3, {7.0f, 8.0f});
    floats[0].storage[CKfCellID::mUserDefaultReg] = 99.0f;  // after the bad page was made
    // Misses are counted for the whole process, so the count starts afresh before the ones below.
    CEMemPageHolder::resetBadPage();

    testing::internal::CaptureStdout();
    EXPECT_EQ(floats[0].storage[CKfCellID(3, 1)], 8.0f);
    // Keyframes 0 and 1 exist, so 2 misses. It reads 1, the default at start-up, and not the 99
    // now in the user default register.
    EXPECT_EQ(floats[0].storage[CKfCellID(3, 2)], 1.0f);
    floats[0].storage[CKfCellID(3, 2)] = 55.0f;  // lost
    text.storage[CKfCellID(3, 5)] = "lost";
    EXPECT_EQ(floats[0].storage[CKfCellID(12, 0)], 1.0f);
    EXPECT_EQ(text.storage[CKfCellID(12, 0)], "default");
    const CEMemRegisterID unspecified(1023), beyond(1024), negative(static_cast<uint32_t>(-5));
    for (const CEMemRegisterID& r : {unspecified, beyond, negative}) {
        EXPECT_EQ(s.addPage(CKfCellID(r)), -1);
        EXPECT_FALSE(s.deletePage(CKfCellID(r)));
        EXPECT_EQ(s.getNumberOfPages(r), 0u);
        EXPECT_EQ(s.getKfRegister(CKfCellID(r)), nullptr);
        // The read that follows is a new miss and has to give the start-up default 2 again, not
        // the -1 written here.
        floats[1].storage[r] = -1.0f;  // lost
        EXPECT_EQ(floats[1].storage[r], 2.0f);
    }
    const std::string out = testing::internal::GetCapturedStdout();
    // Five misses on registers 3 and 12, and two on each of the three registers without a slot: 5
    // + 3 * 2 = 11. The registers without a slot are counted but print nothing, which is why the
    // text holds five lines.
    EXPECT_EQ(CEMemPageHolder::getBadPageCount(), 11u);
    size_t lines = 0;
    for (size_t at = out.find("cannot find page"); at != std::string::npos;
         at = out.find("cannot find page", at + 1))
        ++lines;
    EXPECT_EQ(lines, 5u);
    // The message numbers keyframes from 1, so the miss on keyframe 2 appears as kf(3).
    EXPECT_NE(out.find("CEMemPageHolder::getPage(): cannot find page 'reg(3), kf(3)'!\n"),
              std::string::npos);
    // Register 999 and the copy/swap register were never touched.
    EXPECT_EQ(s.getNumberOfPages(CEMemRegisterID(999)), 0u);
    EXPECT_EQ(floats[1].storage[CKfCellID::mCopySwapReg], 2.0f);
    // The shared bad page itself still holds the start-up defaults.
    CEMemPage* bad = s.getFactory().getBadPage();
    ASSERT_NE(bad, nullptr);
    // Positions 0 and 1 are the indices of floats[0] and floats[1]; the 55 and -1 written through
    // misses are not there.
    EXPECT_EQ(bad->getValueRef(CKfCell<float>(), 0, false), 1.0f);
    EXPECT_EQ(bad->getValueRef(CKfCell<float>(), 1, false), 2.0f);
}

TEST_F(KfStorageTest, ModifyAllOfSteppedValuesTakesOneConstrainedValue) {
    learn(2, {1.0f, 2.0f, 3.0f});
    ClampTo clamp(4.0f);
    for (bool absolute : {false, true}) {
        // The cell picks the register, and its keyframe number does not limit the change: 5 is
        // capped to 4, and keyframes 0 to 2 take it with either setting of absolute.
        floats[0].storage.modifyAll(CKfCellID(2, 1), 5.0f, absolute, clamp);
        for (uint8_t k = 0; k < 3; ++k)
            EXPECT_EQ(floats[0].storage[CKfCellID(2, k)], 4.0f) << absolute;
    }
    text.storage.modifyAllWithoutConstraint(CKfCellID(2, 0), "all");
    EXPECT_EQ(text.storage[CKfCellID(2, 2)], "all");
    // Only the register's own keyframes change.
    EXPECT_EQ(floats[0].storage[CKfCellID::mUndoReg], 1.0f);
}

TEST_F(KfStorageTest, ModifyAllOfInterpolatedValuesAppliesTheChange) {
    learn(2, {1.0f, 2.0f, 3.0f});
    Unchanged<float> none;
    interp.storage[CKfCellID(2, 1)] = 2.5f;  // the parameter applied its change already
    // A relative change skips the keyframe it names, whose value already contains it. Adding 0.5
    // to the others turns 1, 2.5, 3 into 1.5, 2.5, 3.5; adding it everywhere would make the middle
    // one 3.
    interp.storage.modifyAll(CKfCellID(2, 1), 0.5f, false, none);
    EXPECT_FLOAT_EQ(interp.storage[CKfCellID(2, 0)], 1.5f);
    EXPECT_FLOAT_EQ(interp.storage[CKfCellID(2, 1)], 2.5f);
    EXPECT_FLOAT_EQ(interp.storage[CKfCellID(2, 2)], 3.5f);
    interp.storage.modifyAll(CKfCellID(2, 1), 0.5f, true, none);
    for (uint8_t k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(interp.storage[CKfCellID(2, k)], 0.5f);
    interp.storage.getCell(CKfCellID(2, 0)).mDerivatives.mOutgoing = 4.0f;
    EXPECT_EQ(interp.storage.getCell(CEMemRegisterID(2)).mDerivatives.mOutgoing, 4.0f);
}

namespace {

// Hamilton product with the scalar last, computed here on its own.
CVectorQuat product(const CVectorQuat& p, const CVectorQuat& q) {
    const float px = p[0], py = p[1], pz = p[2], pw = p[3];
    const float qx = q[0], qy = q[1], qz = q[2], qw = q[3];
    return CVectorQuat(
        pw * qx + qw * px + (py * qz - pz * qy), pw * qy + qw * py + (pz * qx - px * qz),
        pw * qz + qw * pz + (px * qy - py * qx), pw * qw - (px * qx + py * qy + pz * qz));
}

// Compares component by component, so a rotation and its negated quaternion count as different
// although they turn the same way.
void expectNear(const CVectorQuat& a, const CVectorQuat& b) {
    for (short i = 0; i < 4; ++i)
        EXPECT_NEAR(a[i], b[i], 1e-5) << i;
}

}  // namespace

TEST_F(KfStorageTest, ModifyAllOfRotationsComposesTheChange) {
    CEMemSublevelStorage& s = sublevel.storage();
    for (uint8_t k = 0; k < 2; ++k)
        ASSERT_EQ(s.addPage(CKfCellID(2, k)), 0);
    // The three have length 1 (0.28 * 0.28 + 0.96 * 0.96 = 1) and turn about different axes, so
    // the order of the product shows. With q on the left of a the x component is 0.28 * 0.6 =
    // 0.168; with q on the right it is -0.168.
    const CVectorQuat a(0.0f, 0.0f, 0.6f, 0.8f), b(0.6f, 0.0f, 0.0f, 0.8f);
    const CVectorQuat q(0.0f, 0.28f, 0.0f, 0.96f);
    quat.storage[CKfCellID(2, 0)] = a;
    quat.storage[CKfCellID(2, 1)] = product(q, b);  // the change already applied
    Unchanged<CVectorQuat> none;
    quat.storage.modifyAll(CKfCellID(2, 1), q, false, none);
    expectNear(quat.storage[CKfCellID(2, 0)], product(q, a));
    expectNear(quat.storage[CKfCellID(2, 1)], product(q, b));
    quat.storage.modifyAll(CKfCellID(2, 1), q, true, none);
    expectNear(quat.storage[CKfCellID(2, 0)], q);
}

TEST_F(KfStorageTest, DualValuesShowTheSelectedUserDefault) {
    learn(5, {1.0f});
    dual.storage[CKfCellID(5, 0)] = 42.0f;
    // Register 1001 is the user default register, and the keyframe number 7 makes no difference
    // there.
    EXPECT_EQ(dual.storage[CKfCellID(1001, 7)], 10.0f);
    // Selecting the second default changes what the user default register shows. Keyframe values
    // such as the 42 and both stored defaults stay as they are.
    dual.storage.set2Selected(true);
    EXPECT_EQ(dual.storage[CKfCellID(1001, 7)], 20.0f);
    EXPECT_EQ(dual.storage[CEMemRegisterID::mUserDefaultReg], 20.0f);
    EXPECT_EQ(dual.storage[CKfCellID(5, 0)], 42.0f);
    EXPECT_EQ(dual.storage.getUserDefault1(), 10.0f);
    EXPECT_EQ(dual.storage.getUserDefault2(), 20.0f);
    dual.storage.set2Selected(false);
    EXPECT_EQ(dual.storage[CKfCellID(5, 0)], 42.0f);
    // The first user default also went into the pages made at start-up.
    EXPECT_EQ(dual.storage[CKfCellID::mCopySwapReg], 10.0f);
}

TEST(KfStorageHdr, OneValuePerRegister) {
    CKfStorageHdr<short> header;
    CEMemSublevelStorage storage;
    header.registerParam(storage);
    ASSERT_EQ(storage.getHeaderList<short>().size(), 1u);
    header[CEMemRegisterID(12)] = 6;
    EXPECT_EQ(&header[CKfCellID(12, 3)], &header[CKfCellID(12, 0)]);
    header.copyParamValues(CEMemRegisterID(12), CEMemRegisterID(13));
    EXPECT_EQ(header[CEMemRegisterID(13)], 6);
    Unchanged<short> none;
    // modifyAll() leaves a header value alone, even for an absolute change: the 6 stays.
    header.modifyAll(CKfCellID(13, 0), 9, true, none);
    EXPECT_EQ(header[CEMemRegisterID(13)], 6);
    // No register, no slot: the user default is read and nothing is kept.
    header[CEMemRegisterID::mUserDefaultReg] = 4;
    header[CEMemRegisterID::mUnspecified] = 77;
    // 1024 becomes the unspecified register, which reads the user default 4 and not the 77 just
    // written.
    EXPECT_EQ(header[CKfCellID(1024, 0)], 4);
    // A register that has a slot but was not written reads 0, not the user default.
    EXPECT_EQ(header[CEMemRegisterID(999)], 0);

    CDualKfStorageHdr<float> dualHeader;
    dualHeader.setUserDefault1(1.5f);
    dualHeader.setUserDefault2(2.5f);
    EXPECT_EQ(dualHeader[CEMemRegisterID::mUserDefaultReg], 1.5f);
    dualHeader.set2Selected(true);
    EXPECT_EQ(dualHeader[CKfCellID(1001, 4)], 2.5f);
    EXPECT_EQ(dualHeader.getUserDefault1(), 1.5f);
    EXPECT_EQ(dualHeader[CEMemRegisterID(3)], 0.0f);
}

TEST(EMemPageFactory, PagesWithoutDualParametersHaveNoSecondDefaults) {
    CEMemPageFactory factory;
    factory.bumpAndReturnIndex(CKfCell<long>(), false);
    // The index returned is the count before the call, so the second long gets 1 and pages made
    // from here on hold two.
    EXPECT_EQ(factory.bumpAndReturnIndex(CKfCell<long>(), false), 1u);
    std::unique_ptr<CEMemUserDefaultPage> page(factory.createUserDefaultPage());
    ASSERT_NE(page, nullptr);
    page->getValueRef(CKfCell<long>(), 1, false) = 5;
    std::unique_ptr<CEMemPage> copy(factory.createPage());
    factory.copyPage(*page, *copy);
    EXPECT_EQ(copy->getValueRef(CKfCell<long>(), 1, false), 5);
    EXPECT_EQ(copy->getValueRef(CKfCell<long>(), 0, false), 0);
    EXPECT_EQ(factory.getBadPage(), nullptr);
}

TEST(EMemUserDefaultPage, CopiesBothUserDefaults) {
    CEMemPageFactory factory;
    factory.bumpAndReturnIndex(CKfCell<short>(), true);
    std::unique_ptr<CEMemUserDefaultPage> from(factory.createUserDefaultPage());
    std::unique_ptr<CEMemUserDefaultPage> to(factory.createUserDefaultPage());
    from->getDualValueRef(CKfCell<short>(), 0, false) = 3;
    from->getDualValueRef(CKfCell<short>(), 0, true) = 4;
    // The page's own copy takes the second defaults along and needs the factory's counts to know
    // how many values there are.
    to->copyPage(*from, factory.getCounts());
    EXPECT_EQ(to->getDualValueRef(CKfCell<short>(), 0, false), 3);
    EXPECT_EQ(to->getDualValueRef(CKfCell<short>(), 0, true), 4);
    // The factory's copy takes the ordinary arrays only.
    std::unique_ptr<CEMemUserDefaultPage> plain(factory.createUserDefaultPage());
    factory.copyPage(*from, *plain);
    EXPECT_EQ(plain->getDualValueRef(CKfCell<short>(), 0, false), 3);
    EXPECT_EQ(plain->getDualValueRef(CKfCell<short>(), 0, true), 0);
}

// A register gets its holder on its first edit: until then it reads as one
// without pages, and the holder it gets answers every later call. A reader
// that looks while the first page goes in sees no page or that page.
TEST(EMemSublevelStorage, ARegisterReadsEmptyUntilItsFirstEdit) {
    CEMemSublevelStorage s;
    s.registerParam(CKfCell<float>(), false);
    const CKfCellID cell(17, 0);
    EXPECT_EQ(s.findPage(cell), nullptr);
    const uint32_t edits = s.getEdits();
    EXPECT_EQ(s.getNumberOfPages(CEMemRegisterID(17)), 0u);
    EXPECT_NE(s.getEdits(), edits);  // a count asked for is an edit, as it always was

    std::atomic<bool> added{false};
    std::atomic<CEMemPage*> seen{nullptr};
    std::atomic<bool> other{false};  // a page other than the one added
    std::thread reader([&] {
        for (bool last = false; !last;) {
            // added is read before the lookup. Once it is true the page is in place, so the last
            // pass is sure to look after the add; read afterwards, the loop could end on a look
            // that came too early.
            last = added.load();
            if (CEMemPage* page = s.findPage(cell)) {
                // The first page found is stored in seen. Later the exchange fails and puts the
                // stored page in before, so a different page sets other.
                CEMemPage* before = nullptr;
                if (!seen.compare_exchange_strong(before, page) && before != page)
                    other = true;
            }
        }
    });
    CEMemPageHolder* holder = s.getKfRegister(cell);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->getNumberOfPages(), 0u);
    // The result is checked after the join, so that added is set and the reader can end whatever
    // addPage() returns.
    const int made = s.addPage(cell);
    added = true;
    reader.join();
    ASSERT_EQ(made, 0);
    EXPECT_EQ(s.getKfRegister(cell), holder);
    ASSERT_NE(s.findPage(cell), nullptr);
    EXPECT_EQ(seen.load(), s.findPage(cell));  // its last look came after the add
    EXPECT_FALSE(other.load());
    EXPECT_EQ(&s.getPage(cell), s.findPage(cell));
    EXPECT_EQ(s.getNumberOfPages(CEMemRegisterID(17)), 1u);
    // Its neighbours are still without holders and pages.
    EXPECT_EQ(s.findPage(CKfCellID(16, 0)), nullptr);
    EXPECT_EQ(s.findPage(CKfCellID(18, 0)), nullptr);
    EXPECT_EQ(s.getNumberOfPages(CEMemRegisterID(18)), 0u);
}

}  // namespace kf_storage_test
