/*
 * Builds a keyer's generator blocks and carries the keyer's E-MEM, copy/swap and source-memory
 * operations out to them. Register recall and the disk save and load share one walk, forEach, so
 * the blocks are written and read back in the same order. Attaching the wipe sublevel takes the
 * two simple wipes out of that walk for good. A copy/swap load leaves two flags that the next
 * copy/swap recall reads and clears, so the load has to come first.
 */
#include "features/keyer/KeyerGenerators.h"

#include "features/wipe/KeyerState.h"
#include "fileops/xml/CopySwapInfo.h"
#include "fileops/xml/CopySwapRecords.h"
#include "fileops/xml/XmlNode.h"

// mReadingMark is declared ahead of the blocks, so it is built before them and destroyed after
// them, and the pointer handed out below stays good for as long as they live. The initialisers
// follow the declaration order; the preset pattern takes references to both masks and so must stay
// behind them.
CKeyerGenerators::CKeyerGenerators(CDeviceID keyer, SuiteIDType suite, ObjMap* map, CAppObj* owner)
    : mMattes{{CDeviceID(keyer, static_cast<MatteIDType>(0)), suite, map, owner},
              {CDeviceID(keyer, static_cast<MatteIDType>(1)), suite, map, owner},
              {CDeviceID(keyer, static_cast<MatteIDType>(2)), suite, map, owner}},
      mBorderline(keyer, suite, map, owner),
      mForceMask(CDeviceID(keyer, static_cast<MaskIDType>(0)), suite, map, owner),
      mInhibitMask(CDeviceID(keyer, static_cast<MaskIDType>(1)), suite, map, owner),
      mPresetPattern(keyer, suite, map, mForceMask, mInhibitMask, owner),
      mWipe1(keyer, suite, 0, map, owner, CFrFeatureSimpleWipe::kSection1),
      mWipe2(keyer, suite, 1, map, owner, CFrFeatureSimpleWipe::kSection2),
      mBox(keyer, suite, map, owner),
      mWash1(CDeviceID(keyer, static_cast<eKeyerWashGen>(0)), suite, map,
             CFrFWashGen::kKeyerSourceDefault, CFrFWashGen::kKeyerSourceMax, owner),
      mWash2(CDeviceID(keyer, static_cast<eKeyerWashGen>(1)), suite, map,
             CFrFWashGen::kKeyerSourceDefault, CFrFWashGen::kKeyerSourceMax, owner) {
    // Every block, the simple wipes too (their E-MEM may later go through
    // the wipe sublevel; their values stay these).
    CParamChangeMark* mark = &mReadingMark;
    mForceMask.setChangeMark(mark);
    mInhibitMask.setChangeMark(mark);
    mWipe1.setChangeMark(mark);
    mWipe2.setChangeMark(mark);
    // The field's reading of a key's wipes takes no texture; an equal-cell
    // mix ratio's blend may move its last bit every field of an effect, and
    // would read every block again each time.
    mWipe1.unmarkTexture();
    mWipe2.unmarkTexture();
    mBorderline.setChangeMark(mark);
    mPresetPattern.setChangeMark(mark);
    mBox.setChangeMark(mark);
    for (CFrFMatteGen& m : mMattes)
        m.setChangeMark(mark);
    mWash1.setChangeMark(mark);
    mWash2.setChangeMark(mark);
}

// The wipe sublevel objects are declared before the blocks, so left to the default order they
// would outlive the simple wipes they were given references to. They are reset here, ahead of the
// member destruction, and the dual wipe goes first because it was built on the two keyer wipes.
CKeyerGenerators::~CKeyerGenerators() {
    mpDualWipe.reset();
    mpKeyerWipe[1].reset();
    mpKeyerWipe[0].reset();
}

// f is called with the block's own type, so one walk serves lambdas that take either the register
// or the disk interface. It visits twelve blocks, or ten once the wipe sublevel is attached.
template <class F>
void CKeyerGenerators::forEach(F&& f) {
    f(mForceMask);
    f(mInhibitMask);
    // Tested on every walk, so an attach takes effect from the next operation on. Without the test
    // the simple wipes would be handled twice, here and through the sublevel.
    if (!mpDualWipe) {
        f(mWipe1);
        f(mWipe2);
    }
    f(mPresetPattern);
    f(mBox);
    f(mBorderline);
    for (CFrFMatteGen& m : mMattes)
        f(m);
    f(mWash1);
    f(mWash2);
}

// The register operations' order.
template <class F>
void CKeyerGenerators::forEachRegOps(F&& f) {
    forEach(f);
}

// The header declares this instantiation extern, so the code for it comes from here, where the
// bodies of forEach and forEachRegOps can be seen. Other users of the header see just their
// declarations.
template class CBlockRegOps<CKeyerGenerators, CEMemRegOpsIF>;

// The wipe objects get references to mWipe1 and mWipe2, not copies, so the values stay in the
// blocks and the field's reading of them does not change.
void CKeyerGenerators::attachWipeSublevel(CDeviceID keyer, SuiteIDType suite, ObjMap* map,
                                          CSublevelAssign& keyerAssign) {
    eLogicalMEId me = kLogicalMENone;
    KeyerIDType k{};
    eEMemLevel level{};
    // Only the M/E and the keyer number are used from the decoded ID; the new devices are all
    // addressed at level 0 whatever level the keyer's ID carried.
    keyer.decode(me, k, level);
    CFrFeatureSimpleWipe* wipes[] = {&mWipe1, &mWipe2};
    for (int g = 0; g < 2; ++g)
        mpKeyerWipe[g] = std::make_unique<CFrFeatureKeyerWipe>(
            CDeviceID(me, k, static_cast<eKeyerWipeGen>(g), static_cast<eEMemLevel>(0)), suite, map,
            *wipes[g], keyerAssign);
    // Made last: it needs both keyer wipes, and a non-null mpDualWipe is what tells forEach to
    // pass over the simple wipes.
    mpDualWipe = std::make_unique<CDualKeyerWipeEMem>(
        CDeviceID(me, k, static_cast<eDualKeyWipeID>(0), static_cast<eEMemLevel>(0)),
        *mpKeyerWipe[0], *mpKeyerWipe[1], suite, map, keyerAssign);
}

// This and the next two methods concern the wipe sublevel alone and do nothing until it is
// attached.
void CKeyerGenerators::physicalAcquired() {
    if (mpDualWipe)
        mpDualWipe->physicalAcquired();
}

void CKeyerGenerators::physicalReleased() {
    if (mpDualWipe)
        mpDualWipe->physicalReleased();
}

void CKeyerGenerators::updateLevel() {
    if (mpDualWipe)
        mpDualWipe->updateLevel();
}

// Goes straight to the blocks, so the simple wipes get the change whether or not the sublevel is
// attached.
void CKeyerGenerators::changeAspectRatio(int aspect, int change) {
    mWipe1.changeAspectRatio(aspect, change);
    mWipe2.changeAspectRatio(aspect, change);
    mBox.changeAspectRatio(aspect, change);
}

// Compares addresses, not types, so it picks out this keyer's own members. True for the preset
// pattern, both simple wipes, the three mattes and the two washes; false for the masks, box and
// borderline, which a copy/swap recall always takes.
bool CKeyerGenerators::isCopySwapGroup(const CEMemRegOpsIF& block) const {
    if (&block == &mPresetPattern || &block == &mWipe1 || &block == &mWipe2)
        return true;
    for (const CFrFMatteGen& m : mMattes)
        if (&block == &m)
            return true;
    return &block == &mWash1 || &block == &mWash2;
}

void CKeyerGenerators::recallRegister(const CKfCellID& cell) {
    if (!cell.getRegister().isCopySwapRegister()) {
        forEach([&](CEMemRegOpsIF& b) { b.recallRegister(cell); });
        return;
    }
    // The copy/swap register: mattes, washes and pattern blocks only as loaded.
    forEach([&](CEMemRegOpsIF& b) {
        if (!isCopySwapGroup(b))
            b.recallRegister(cell);
    });
    // Names the simple wipes itself, so they are recalled here even when the attached sublevel
    // keeps them out of forEach.
    recallCopySwapGroups(cell);
}

void CKeyerGenerators::recallCopySwapGroups(const CKfCellID& cell) {
    if (mCopySwapMattes) {
        for (CFrFMatteGen& m : mMattes)
            m.recallRegister(cell);
        mWash1.recallRegister(cell);
        mWash2.recallRegister(cell);
    }
    if (mCopySwapPatterns) {
        mPresetPattern.recallRegister(cell);
        mWipe1.recallRegister(cell);
        mWipe2.recallRegister(cell);
    }
    // One load serves one recall: a second copy/swap recall with no load between leaves both
    // groups as they are.
    mCopySwapMattes = false;
    mCopySwapPatterns = false;
}

namespace {

// The keyer copy/swap's names of its mattes and washes.
constexpr const char* kMatteTags[] = {"FillMatte", "PresetPttnMatte", "BLineMatte"};
// Indexed by wash number, as kMatteTags is by matte number. Save and load must use the same tag
// for a block, since the tag names its record.
constexpr const char* kWashTags[] = {"FillWashGen", "PstPttnBLineWashGen"};

}  // namespace

void CKeyerGenerators::doCopySwapSave(XMLNode& node, const CopySwapInfo& request, bool fullKeyer) {
    for (int m : {1, 2}) {
        CopySwap record(mMattes[m], kMatteTags[m], request);
        node << record;
    }
    for (int w : {0, 1}) {
        CopySwap record(w == 0 ? mWash1 : mWash2, kWashTags[w], request);
        node << record;
    }
    CopySwap fill(mMattes[0], kMatteTags[0], request);
    node << fill;
    // A keyer that is not full stops after five records, three mattes and two washes; a full one
    // writes twelve.
    if (!fullKeyer)
        return;
    CCopySwapSaveLoadIF* blocks[] = {&mBorderline,    &mBox,   &mForceMask, &mInhibitMask,
                                     &mPresetPattern, &mWipe1, &mWipe2};
    const char* tags[] = {"Borderline",    "BoxGen",        "ForceMask",     "InhibitMask",
                          "PresetPattern", "SimpleWipeGen", "SimpleWipeGen2"};
    for (int i = 0; i < 7; ++i) {
        CopySwap record(*blocks[i], tags[i], request);
        node << record;
    }
}

void CKeyerGenerators::doCopySwapLoad(XMLNode& node, const CopySwapInfo& request, bool fullKeyer,
                                      bool mattes, bool patterns) {
    // Both flags are overwritten, so nothing is left over from an earlier load. Patterns count
    // only for a full keyer, because the others return before reading them: with patterns true and
    // fullKeyer false the recall leaves the pattern blocks alone.
    mCopySwapMattes = mattes;
    mCopySwapPatterns = patterns && fullKeyer;
    if (mattes) {
        for (int m : {1, 2}) {
            CopySwap record(mMattes[m], kMatteTags[m], request);
            node >> record;
        }
        for (int w : {0, 1}) {
            CopySwap record(w == 0 ? mWash1 : mWash2, kWashTags[w], request);
            node >> record;
        }
        CopySwap fill(mMattes[0], kMatteTags[0], request);
        node >> fill;
    }
    if (!fullKeyer)
        return;
    // These four are the blocks isCopySwapGroup answers false for. recallRegister recalls them
    // without asking the flags, so a full keyer loads them whatever groups were asked for.
    CCopySwapSaveLoadIF* always[] = {&mBorderline, &mBox, &mForceMask, &mInhibitMask};
    const char* tags[] = {"Borderline", "BoxGen", "ForceMask", "InhibitMask"};
    for (int i = 0; i < 4; ++i) {
        CopySwap record(*always[i], tags[i], request);
        node >> record;
    }
    if (!patterns)
        return;
    CCopySwapSaveLoadIF* pattern[] = {&mPresetPattern, &mWipe1, &mWipe2};
    const char* patternTags[] = {"PresetPattern", "SimpleWipeGen", "SimpleWipeGen2"};
    for (int i = 0; i < 3; ++i) {
        CopySwap record(*pattern[i], patternTags[i], request);
        node >> record;
    }
}

void CKeyerGenerators::doEMemSave(XMLNode& node) {
    forEach([&](CEMemRegDiskOpsIF& b) { node << b; });
}

void CKeyerGenerators::doEMemLoad(XMLNode& node) {
    forEach([&](CEMemRegDiskOpsIF& b) { node >> b; });
}

// Takes the simple wipes directly, attached sublevel or not. loadState must mirror each pairing:
// matte 0 is the fill's, 1 the preset pattern's, 2 the borderline's.
void CKeyerGenerators::saveState(CKeyerState& state) const {
    mForceMask.saveMaskState(state.mForceMaskState);
    mInhibitMask.saveMaskState(state.mInhibitMaskState);
    mWash1.saveWashState(state.mFillWashState);
    mMattes[0].saveMatteState(state.mFillMatteState);
    mWash2.saveWashState(state.mPPBLWashState);
    mMattes[1].saveMatteState(state.mPresetPttnMatteState);
    mMattes[2].saveMatteState(state.mBLineMatteState);
    mWipe1.saveWipeState(state.mSimpleWipeGenState);
    mWipe2.saveWipeState(state.mSimpleWipeGen2State);
    mBox.saveBoxGenState(state.mBoxGenState);
    mPresetPattern.savePstPttnUniqueState(state.mPstPttnUniqueState);
    // The mask sources and the border type are kept in mode record 0, apart from the blocks' own
    // records.
    CKeyerModeState& mode = state.getModeMemObj(0);
    mode.mForceMaskSource = mForceMask.getMaskSource();
    mode.mInhibitMaskSource = mInhibitMask.getMaskSource();
    mode.mBorderlineType = mBorderline.getBorderlineType();
}

void CKeyerGenerators::loadState(const CKeyerState& state) {
    mForceMask.loadMaskState(state.mForceMaskState);
    mInhibitMask.loadMaskState(state.mInhibitMaskState);
    mWash1.loadWashState(state.mFillWashState);
    mMattes[0].loadMatteState(state.mFillMatteState);
    mWash2.loadWashState(state.mPPBLWashState);
    mMattes[1].loadMatteState(state.mPresetPttnMatteState);
    mMattes[2].loadMatteState(state.mBLineMatteState);
    mWipe1.loadWipeState(state.mSimpleWipeGenState);
    mWipe2.loadWipeState(state.mSimpleWipeGen2State);
    mBox.loadBoxGenState(state.mBoxGenState);
    mPresetPattern.loadPstPttnUniqueState(state.mPstPttnUniqueState);
    // The cast is there to reach getModeMemObj; the record is bound as const and only read, so the
    // caller's state is not changed.
    const CKeyerModeState& mode = const_cast<CKeyerState&>(state).getModeMemObj(0);
    mForceMask.setMaskSource(mode.mForceMaskSource.hcGetVal());
    mInhibitMask.setMaskSource(mode.mInhibitMaskSource.hcGetVal());
    mBorderline.setBorderlineType(mode.mBorderlineType.hcGetVal());
}
