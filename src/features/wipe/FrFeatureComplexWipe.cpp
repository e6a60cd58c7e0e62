/*
 * Runs one wipe generator's parameters and path groups through register operations, E-MEM files,
 * copy/swap, user-wipe slots and the object map. Small walkers call a functor on each member in a
 * fixed order, and the operations are built on those walks, so a new parameter goes into a walker
 * rather than into every operation. The two partition assignments stay outside the walkers and
 * have functions of their own. A change in a component group reaches the owner through
 * updatePathGroupChanges, which first merges the components into the combined group.
 */
#include "features/wipe/FrFeatureComplexWipe.h"

#include <type_traits>

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "emem/KfStorage.h"
#include "features/wipe/GeneratorBlock.h"
#include "fileops/CopySwapServer.h"
#include "fileops/xml/CopySwapRecords.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "runtime/ReportLine.h"

namespace {

// The group number is part of the device ID: 0 rotation, 1 position, 2 modulation, 3 split, 4 mix,
// 5 combined. Split and mix therefore stand the other way round than in mComponents, where mix is
// 3 and split is 4.
CDeviceID groupDid(CDeviceID wipe, int group) {
    return CDeviceID(wipe, static_cast<ePathGroupMEWipeGen>(group));
}

int generatorOf(CDeviceID did) {
    eLogicalMEId me{};
    WipeGenIDType gen{};
    eEMemLevel level{};
    did.decode(me, gen, level);
    return static_cast<int>(gen);
}

// A user-wipe slot keeps every kind as a float.
float snapshot(const CRegParamBool& p) {
    return p.getBoolVal() ? 1.0f : 0.0f;
}
// Overload resolution picks the plain function above for an exact CRegParamBool; a class derived
// from it would land here instead, as the template then matches better.
template <class P>
float snapshot(const P& p) {
    return static_cast<float>(p.getVal());
}
void restore(CRegParamBool& p, float v) {
    // Any non-zero value counts as true, so the 1.0 and 0.0 written by snapshot both come back
    // unchanged.
    p = v != 0.0f;
}
template <class P>
void restore(P& p, float v) {
    using T = std::remove_cvref_t<decltype(p.getVal())>;
    // The cast goes back to whatever type getVal returns. For an integer type it drops the
    // fraction, which loses nothing for values that snapshot took from such a parameter.
    p = static_cast<T>(v);
}

}  // namespace

CFrFeatureComplexWipe::CFrFeatureComplexWipe(CDeviceID did, SuiteIDType suite, ObjMap* map,
                                             WipePathChanged changed)
    : CPathGroupFeature(did, suite, CtrlSurfaceIndex(0)),
      CBlockRegOps(did, kSection),
      CWipePattern("CFrFeatureComplexWipe", 2, 0),
      mpStorage(std::make_unique<CEMemSublevelStorage>()),
      mGenerator(generatorOf(did)),
      mpObjMap(map),
      mChanged(std::move(changed)),
      mSplitAssign(kPIDMESplitAssign, 0, 0, 1, ""),
      mSplitLayeredAssign(kPIDMESplitLayeredAssign, 0, 0, 1, ""),
      mCombined(groupDid(did, 5), suite, map, 0, -32768, 32767, this),
      mRotationGroup(groupDid(did, 0), suite, map, 0, -32768, 32767, this),
      mPositionGroup(groupDid(did, 1), suite, map, 0, -32768, 32767, this),
      mModulationGroup(groupDid(did, 2), suite, map, 0, -32768, 32767, this),
      mMixGroup(groupDid(did, 4), suite, map, 0, -32768, 32767, this),
      mSplitGroup(groupDid(did, 3), suite, map, 0, -32768, 32767, this) {
    mClassName = "CFrFeatureComplexWipe";
    bindPathGroups({mRotationGroup, mPositionGroup, mModulationGroup, mMixGroup, mSplitGroup});
    // Only the combined group gets this maximum; the five component groups keep theirs.
    mCombined.mPathType.setMax(kMixedPathType);
    getFeatureFileOps().setTag(getLogicalIDTag());
    setCopySwapFileOpsInfo(getFeatureFileOps());
    // This walk leaves out the two split assignments, so they are tagged by hand just below.
    forEachParam(tagFromPid);
    tagFromPid(mSplitAssign);
    tagFromPid(mSplitLayeredAssign);
    // kComponentRecords refers to these entries by index, so a change of order here must be made
    // there too, or the groups are stored under the wrong names.
    mComponents = {&mRotationGroup, &mPositionGroup, &mModulationGroup, &mMixGroup, &mSplitGroup};
    CBlockRegOps<CFrFeatureComplexWipe>::setChangeMark(&mShapeMark);
    // The second call is needed because learnRegister walks forEachRegOps, which does not reach
    // the split assignments.
    bindOwnStorage(*mpStorage, [this](CKfLearnSubOp& op) {
        learnRegister(op);
        partitionBoundaryLearnRegister(op);
    });
    // A slot never stored recalls the factory settings.
    learnUserComplexWipe(0);
    // Slot 0 has just taken the values the parameters were built with; copying it fills slots 1 to
    // 4 with the same 38 numbers.
    for (int s = 1; s < kNumUserWipes; ++s)
        mUserWipes[s] = mUserWipes[0];
    // Without a map nothing is registered here, and the destructor makes the same test, so the two
    // stay in step.
    if (mpObjMap == nullptr)
        return;
    mpObjMap->registerParamRef(did, &mSplitAssign, this);
    mpObjMap->registerParamRef(did, &mSplitLayeredAssign, this);
    // The path groups are not registered in this walk; they were handed the map when they were
    // constructed.
    forEachParam([&](CParam& p) { mpObjMap->registerParamRef(did, &p, this); });
    mpObjMap->regEventObjRef(did.getID(), this);
    mpObjMap->registerMailBoxAppRef(did.getID(), this);
}

// Takes back the constructor's registrations while the parameters still exist, since the walk has
// to ask each one for its PID.
CFrFeatureComplexWipe::~CFrFeatureComplexWipe() {
    if (mpObjMap == nullptr)
        return;
    const CDeviceID did = getDevice();
    mpObjMap->unregEventObjRef(did.getID());
    mpObjMap->unregisterAppObjRef(kPIDMESplitAssign, did);
    mpObjMap->unregisterAppObjRef(kPIDMESplitLayeredAssign, did);
    forEachParam([&](CParam& p) { mpObjMap->unregisterAppObjRef(p.getPID(), did); });
    mpObjMap->unregisterMailBoxAppRef(did.getID());
}

// The E-MEM order of the 38 wipe parameters.
template <class F>
void CFrFeatureComplexWipe::forEachParam(F&& f) {
    // The position in this walk is also the index into a user-wipe slot. Learn and recall count up
    // without a bound check, so kNumParams has to equal the number of parameters visited here, or
    // they run past the slot's array.
    forCopySwapHead(f);
    forTexture(f);
    forCopySwapTail(f);
}

// The nineteen after the texture.
template <class F>
void CFrFeatureComplexWipe::forCopySwapTail(F&& f) {
    // Copy/swap calls this walk and the head separately, which lets it leave out the texture and
    // put the combined path group between them.
    forMixRepeatsHorz(f);
    f(mModVertLockOn);
    f(mModVertAmplitude);
    f(mModVertFrequency);
    f(mModVertWaveform);
    forTypeAndSplit(f);
}

// The register operations' order: combined, Rotation, Position, Modulation,
// Mix, Split.
template <class F>
void CFrFeatureComplexWipe::forEachGroup(F&& f) {
    f(mCombined);
    f(mRotationGroup);
    f(mPositionGroup);
    f(mModulationGroup);
    f(mMixGroup);
    f(mSplitGroup);
}

// The register operations' order.
template <class F>
void CFrFeatureComplexWipe::forEachRegOps(F&& f) {
    // The split assignments are absent on purpose of this walk's users: the partitionBoundary
    // functions carry them, so adding them here would process them twice wherever both are called.
    forEachGroup(f);
    forEachParam(f);
}

// Has to follow the definition of forEachRegOps, because instantiating the block's operations here
// needs that template's body; the header only declares the instantiation as extern.
template class CBlockRegOps<CFrFeatureComplexWipe>;

// Compares full device IDs over the combined group and the five components. The result is null
// when none matches, so callers have to allow for that.
CKfPathGroup* CFrFeatureComplexWipe::pathGroupOf(unsigned long device) {
    CKfPathGroup* found = nullptr;
    forEachGroup([&](CKfPathGroup& g) {
        if (g.getDevice().getID() == device)
            found = &g;
    });
    return found;
}

void CFrFeatureComplexWipe::updatePathGroupChanges(const bool& hold) {
    // The order of the two operands matters: combining must happen even when the owner gave no
    // callback, and testing mChanged first would skip it.
    if (combinePathGroups(mCombined, mComponents.data(), static_cast<int>(mComponents.size()),
                          hold) &&
        mChanged)
        mChanged(hold);
}

bool CFrFeatureComplexWipe::isEventEnjoyable(EIDType eid) {
    const auto e = static_cast<unsigned short>(eid);
    return e == kEIDSaveCurrentWipeToUserWipe || e == kEIDLoadUserWipeToCurrentWipe;
}

void CFrFeatureComplexWipe::enjoyEvent(CpiEventData& event) {
    const unsigned short eid = event.getEid();
    // Events for another generator are dropped silently, before the payload is looked at, so they
    // cause no error line.
    if (event.getDevice() != getDevice().getID() || !isEventEnjoyable(static_cast<EIDType>(eid)))
        return;
    const unsigned char* data = event.getVal(static_cast<char*>(nullptr));
    if (data == nullptr || event.getExtraDataSize() < 2) {
        reportLine(kReportError, "ERROR: Complex wipe: user wipe event %u without a slot number\n",
                   static_cast<unsigned>(eid));
        return;
    }
    // The slot number comes high byte first: bytes 0 and 3 give slot 3, while 1 and 0 give 256,
    // which learn and recall then ignore as out of range.
    const auto slot = static_cast<unsigned short>((data[0] << 8) | data[1]);
    if (eid == kEIDSaveCurrentWipeToUserWipe)
        learnUserComplexWipe(slot);
    else
        recallUserComplexWipe(slot);
}

void CFrFeatureComplexWipe::learnUserComplexWipe(unsigned short slot) {
    if (slot >= kNumUserWipes)
        return;
    int i = 0;
    // Takes the 38 parameters only; path groups and split assignments are not part of a user wipe.
    forEachParam([&](auto& p) { mUserWipes[slot][i++] = snapshot(p); });
}

void CFrFeatureComplexWipe::recallUserComplexWipe(unsigned short slot) {
    if (slot >= kNumUserWipes)
        return;
    int i = 0;
    // Reads in the order learn wrote, as both use the same walk. The slot carries no PIDs, so
    // position alone ties a value to its parameter.
    forEachParam([&](auto& p) { restore(p, mUserWipes[slot][i++]); });
}

eIOCReturnType CFrFeatureComplexWipe::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() == kIOCOpSetVideoAspectRatio) {
        bool fourByThree = false;
        unsigned short change = 0;
        msg.getParamVal1(fourByThree);
        msg.getParamVal2(change);
        // The flag is turned round on the way: true for 4:3 passes 0, false passes 1.
        changeAspectRatio(fourByThree ? 0 : 1, change);
        msg.setOperationSuccess(true);
        return kIOCSuccess;
    }
    if (msg.getOperationType() != kIOCOpTypeOpActionCustom)
        return processCommonMsgs(msg);
    // Keyer, wipe and M/E requests share one answer, for saves and loads alike; any other custom
    // action fails without touching the wipe.
    switch (msg.getOpAction()) {
        case kKeyerCopySwapSave:
        case kWipeCopySwapSave:
        case kMECopySwapSave:
        case kKeyerCopySwapLoad:
        case kWipeCopySwapLoad:
        case kMECopySwapLoad:
            break;
        default:
            return kIOCFail;
    }
    answerCopySwap(msg, *this, nullptr, "Wipe", true);
    return kIOCSuccess;
}

void CFrFeatureComplexWipe::doEMemSave(XMLNode& node) {
    // Rotation and Position go before the parameters, the other groups after them, with the
    // combined group last. This differs from both the register order and the copy/swap order, so
    // forEachGroup cannot be used here.
    node << static_cast<CEMemRegDiskOpsIF&>(mRotationGroup)
         << static_cast<CEMemRegDiskOpsIF&>(mPositionGroup);
    forEachParam([&](auto& v) { node << v; });
    node << static_cast<CEMemRegDiskOpsIF&>(mModulationGroup)
         << static_cast<CEMemRegDiskOpsIF&>(mMixGroup)
         << static_cast<CEMemRegDiskOpsIF&>(mSplitGroup)
         << static_cast<CEMemRegDiskOpsIF&>(mCombined);
}

void CFrFeatureComplexWipe::doEMemLoad(XMLNode& node) {
    node >> static_cast<CEMemRegDiskOpsIF&>(mRotationGroup) >>
        static_cast<CEMemRegDiskOpsIF&>(mPositionGroup);
    forEachParam([&](auto& v) { node >> v; });
    node >> static_cast<CEMemRegDiskOpsIF&>(mModulationGroup) >>
        static_cast<CEMemRegDiskOpsIF&>(mMixGroup) >>
        static_cast<CEMemRegDiskOpsIF&>(mSplitGroup) >> static_cast<CEMemRegDiskOpsIF&>(mCombined);
}

namespace {

// Copy/swap names of the component groups, in their copy/swap order.
struct SComponentRecord {
    int order;  // in mComponents
    const char* tag;
};
// The first number is the index into mComponents, not the group number in the device ID: Mix is 3
// here but 4 there.
constexpr SComponentRecord kComponentRecords[] = {
    {0, "RotationPathGroup"}, {1, "PositionPathGroup"}, {2, "ModulationPathGroup"},
    {3, "MixPathGroup"},      {4, "SplitPathGroup"},
};

}  // namespace

// Saves the head, the combined group, the tail, the two split assignments and then the components
// under their own tags. Load and recall repeat this sequence, so a change belongs in all three.
void CFrFeatureComplexWipe::doCopySwapSave(XMLNode& node) {
    const CopySwapInfo& request = getCopySwapInfo();
    forCopySwapHead([&](auto& v) { node << v; });
    CopySwap combined(mCombined, "WipePathGroup", request);
    node << combined;
    forCopySwapTail([&](auto& v) { node << v; });
    node << mSplitAssign << mSplitLayeredAssign;
    for (const SComponentRecord& r : kComponentRecords) {
        CopySwap group(*mComponents[r.order], r.tag, request);
        node << group;
    }
}

void CFrFeatureComplexWipe::doCopySwapLoad(XMLNode& node) {
    const CopySwapInfo& request = getCopySwapInfo();
    forCopySwapHead([&](auto& v) { node >> v; });
    CopySwap combined(mCombined, "WipePathGroup", request);
    node >> combined;
    forCopySwapTail([&](auto& v) { node >> v; });
    node >> mSplitAssign >> mSplitLayeredAssign;
    for (const SComponentRecord& r : kComponentRecords) {
        CopySwap group(*mComponents[r.order], r.tag, request);
        node >> group;
    }
}

// Brings the same members back from a register cell that doCopySwapSave writes to a node. Both the
// combined group and its components are recalled, each from its own stored value.
void CFrFeatureComplexWipe::doCopySwapRecall(const CKfCellID& cell) {
    forCopySwapHead([&](CEMemRegOpsIF& v) { v.recallRegister(cell); });
    mCombined.recallRegister(cell);
    forCopySwapTail([&](CEMemRegOpsIF& v) { v.recallRegister(cell); });
    mSplitAssign.recallRegister(cell);
    mSplitLayeredAssign.recallRegister(cell);
    for (const SComponentRecord& r : kComponentRecords)
        mComponents[r.order]->recallRegister(cell);
}

// This and the following partitionBoundary functions apply one register operation to both
// assignments, which the block's own operations do not reach.
void CFrFeatureComplexWipe::partitionBoundaryInterpolate(CInterpParams& p) {
    mSplitAssign.interpolate(p);
    mSplitLayeredAssign.interpolate(p);
}

void CFrFeatureComplexWipe::partitionBoundaryLearnRegister(CKfLearnSubOp& op) {
    mSplitAssign.learnRegister(op);
    mSplitLayeredAssign.learnRegister(op);
}

void CFrFeatureComplexWipe::partitionBoundaryRecallRegister(const CKfCellID& cell) {
    mSplitAssign.recallRegister(cell);
    mSplitLayeredAssign.recallRegister(cell);
}

void CFrFeatureComplexWipe::partitionBoundaryXferRegister(const CEMemRegisterID& from,
                                                          const CEMemRegisterID& to) {
    mSplitAssign.xferRegister(from, to);
    mSplitLayeredAssign.xferRegister(from, to);
}

void CFrFeatureComplexWipe::partitionBoundaryUndoRegister(const CKfCellID& cell) {
    mSplitAssign.undoRegister(cell);
    mSplitLayeredAssign.undoRegister(cell);
}

void CFrFeatureComplexWipe::partitionBoundaryUndoCWB() {
    mSplitAssign.undoCWB();
    mSplitLayeredAssign.undoCWB();
}

void CFrFeatureComplexWipe::partitionBoundaryClearWorkBuffer(eClearWorkBuffer mode) {
    mSplitAssign.clearWorkBuffer(mode);
    mSplitLayeredAssign.clearWorkBuffer(mode);
}

void CFrFeatureComplexWipe::doPartitionBoundaryEMemSave(XMLNode& node) {
    // The assignments are stored once per register rather than once per keyframe.
    if (!node.getDoc().getRegisterParamInfo().isFirstKeyframe())
        return;
    SectionHeaderXML section(node, kSection, getLogicalIDTag());
    node << section;
    // An empty section node after the header was written means there is nowhere to put the values,
    // so both are skipped.
    if (!section.getNode().isEmpty())
        section.getNode() << mSplitAssign << mSplitLayeredAssign;
}

void CFrFeatureComplexWipe::doPartitionBoundaryEMemLoad(XMLNode& node) {
    // On later keyframes this returns before reading, so the assignments are not reset to defaults
    // by a section that was never written there.
    if (!node.getDoc().getRegisterParamInfo().isFirstKeyframe())
        return;
    SectionHeaderXML section(node, kSection, getLogicalIDTag());
    node >> section;
    // A file without the section gives the register the defaults.
    section.getNode() >> mSplitAssign >> mSplitLayeredAssign;
}
