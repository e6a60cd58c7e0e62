/*
 * Holds a keyer's preset-pattern parameters and moves them between live values, E-MEM registers,
 * XML files and copy/swap requests. Small visitor templates each fix one parameter order, and
 * saving, loading, recalling and unregistering pass a lambda through them. E-MEM loads bring the
 * source in through a staging parameter so that it can be remapped for the file's system type.
 * Copy/swap has three forms: the keyer and M/E form, the wipe form with a header and one record,
 * and a fallback that carries the border offset alone. A wipe load remembers the action it
 * resolved, and the recall that follows depends on it.
 */
#include "features/wipe/FrFPresetPattern.h"

#include <type_traits>

#include "api/cpi/ObjMap.h"
#include "features/wipe/FrFeatureMaskGen.h"
#include "features/wipe/FrFeatureTransWipe.h"
#include "features/wipe/GeneratorBlock.h"
#include "features/wipe/GeneratorStates.h"
#include "fileops/xml/CopySwapRecords.h"
#include "fileops/xml/XmlNode.h"
#include "runtime/ReportLine.h"

namespace {
// Tells which wipe actions take all ten parameters and both path groups. The parameter choice, the
// load and the recall all ask here, so they agree on when the path groups travel.
bool carriesAll(uint16_t action) {
    return action == 0x40 || action == 0xA0;
}
}  // namespace

// Each path group is declared ahead of the parameters built on it, because members are constructed
// in declaration order and those parameters take the group in their constructor. The two groups
// get device IDs of their own, derived from the keyer's with the numbers 1 and 2. Source,
// direction and the two switches are built without a group.
CFrFPresetPattern::CFrFPresetPattern(CDeviceID keyer, SuiteIDType suite, ObjMap* map,
                                     CFrMaskGenSoftnessIF& forceMask,
                                     CFrMaskGenSoftnessIF& inhibitMask, CAppObj* owner)
    : CFeatureBase(keyer, suite, CtrlSurfaceIndex(0)),
      CBlockRegOps(keyer, kSection),
      mpObjMap(map),
      mSource(kPIDKeyerPstPttnSource, 3, 1, 9),
      mStagingSource(kPIDKeyerPstPttnSource, 3, 1, 9),
      mSizeGroup(CDeviceID(keyer, static_cast<ePathGroupMEKeyer>(1)), suite, map, 0, -32768, 32767,
                 owner),
      mSize(mSizeGroup, kPIDPOUClipSize, 0.5f, 0.0f, 2.0f),
      mSoftnessOn(kPIDPOUSoftnessOn, false),
      mSoftness(mSizeGroup, kPIDPOUGainSoftness, 0.0f, 0.0f, 1.0f),
      mDirection(kPIDPOUDirection, 0, 0, 1),
      mBorderGroup(CDeviceID(keyer, static_cast<ePathGroupMEKeyer>(2)), suite, map, 0, -32768,
                   32767, owner),
      mBorderSymmetry(mBorderGroup, kPIDPOUBorderSoftnessSymmetry, 0.0f, -1.0f, 1.0f),
      mBorderOpacity(mBorderGroup, kPIDPOUBorderOpacity, 1.0f, 0.0001f, 1.0f),
      mBorderWidth(mBorderGroup, kPIDPOUBorderWidth, 0.1f, 0.0f, 1.5f),
      mBorderOn(kPIDPOUBorderOn, false),
      mBorderOffset(mBorderGroup, kPIDPOUBorderOffset, 0.0f, -1.0f, 1.0f),
      mForceMask(forceMask),
      mInhibitMask(inhibitMask) {
    mClassName = "CFrFPresetPattern";
    getFeatureFileOps().setTag(getLogicalIDTag());
    setCopySwapFileOpsInfo(getFeatureFileOps());
    forEach(tagFromPid);
    // forEach leaves the staging source out, so it is tagged separately. It has the source's PID
    // and therefore gets its tag from the same number, which lets a load read the source's element
    // into it.
    tagFromPid(mStagingSource);
    if (mpObjMap == nullptr)
        return;
    // The staging source is not registered, since it shares its PID with the real source. A
    // parameter added here must also be in forEach, which the destructor uses to unregister.
    for (CParam* p : {static_cast<CParam*>(&mSource), static_cast<CParam*>(&mSize),
                      static_cast<CParam*>(&mDirection), static_cast<CParam*>(&mSoftnessOn),
                      static_cast<CParam*>(&mSoftness), static_cast<CParam*>(&mBorderSymmetry),
                      static_cast<CParam*>(&mBorderOpacity), static_cast<CParam*>(&mBorderWidth),
                      static_cast<CParam*>(&mBorderOn), static_cast<CParam*>(&mBorderOffset)})
        mpObjMap->registerParamRef(keyer, p, this);
}

CFrFPresetPattern::~CFrFPresetPattern() {
    if (mpObjMap == nullptr)
        return;
    // Runs before any member is destroyed, so the map drops its references while the parameters
    // still exist. PID and device together name each entry.
    forEach([&](CParam& p) { mpObjMap->unregisterAppObjRef(p.getPID(), getDevice()); });
}

// Direction, softness on, softness, source, size, symmetry, opacity,
// width, border on, offset: the E-MEM order.
template <class F>
void CFrFPresetPattern::forEach(F&& f) {
    f(mDirection);
    f(mSoftnessOn);
    f(mSoftness);
    f(mSource);
    f(mSize);
    f(mBorderSymmetry);
    f(mBorderOpacity);
    f(mBorderWidth);
    f(mBorderOn);
    f(mBorderOffset);
}

// The register operations' order.
template <class F>
void CFrFPresetPattern::forEachRegOps(F&& f) {
    // The path groups go ahead of the parameters that were built on them.
    f(mSizeGroup);
    f(mBorderGroup);
    // Passed on as an lvalue, not forwarded, because f is called many times over.
    forEach(f);
}

// The header declares this instantiation extern, so the block operations are generated here, after
// the body of forEachRegOps that they rely on.
template class CBlockRegOps<CFrFPresetPattern>;
// Stops the build if the block operations no longer detect the staging source in this class.
static_assert(CBlockRegOps<CFrFPresetPattern>::kLearnsStaging);

// The keyer and M/E copy/swap order.
template <class F>
void CFrFPresetPattern::forCopySwap(F&& f) {
    f(mSource);
    f(mSoftness);
    f(mSize);
    f(mSoftnessOn);
    f(mDirection);
    f(mBorderOn);
    f(mBorderWidth);
    f(mBorderOffset);
    f(mBorderOpacity);
    f(mBorderSymmetry);
}

// Calls f on the parameters that a wipe action carries and returns whether the action is known. An
// unknown one, such as 0, returns false before f has been called at all, so a caller can report it
// with nothing half done. Load and recall both use this list, which keeps the set stored equal to
// the set recalled.
template <class F>
bool CFrFPresetPattern::forAction(uint16_t action, F&& f) {
    if (action == 0x20) {
        f(mSource);
        f(mSize);
        f(mSoftness);
        return true;
    }
    // Eight of the ten: border offset and border opacity stay as they are under this action.
    if (action == 0x90) {
        f(mSize);
        f(mBorderOn);
        f(mBorderWidth);
        f(mSoftnessOn);
        f(mSoftness);
        f(mBorderSymmetry);
        f(mSource);
        f(mDirection);
        return true;
    }
    if (carriesAll(action)) {
        f(mSource);
        f(mBorderOn);
        f(mBorderWidth);
        f(mBorderOffset);
        f(mBorderOpacity);
        f(mSoftnessOn);
        f(mSoftness);
        f(mBorderSymmetry);
        f(mSize);
        f(mDirection);
        return true;
    }
    return false;
}

// Takes the system type first, while the shared helper takes the source first.
short CFrFPresetPattern::remapPstPttnSource(fileSystemType system, short source) {
    return remapStagingSource(source, system);
}

// The state holds the ten parameters' live values. The path groups and the staging source are not
// part of it.
void CFrFPresetPattern::savePstPttnUniqueState(CPstPttnState& state) const {
    state.mSource = mSource.getVal();
    state.mSize = mSize.getVal();
    state.mSoftnessOn = mSoftnessOn.getBoolVal();
    state.mSoftness = mSoftness.getVal();
    state.mDirection = mDirection.getVal();
    state.mBorderSoftnessSymmetry = mBorderSymmetry.getVal();
    state.mBorderOpacity = mBorderOpacity.getVal();
    state.mBorderWidth = mBorderWidth.getVal();
    state.mBorderOn = mBorderOn.getBoolVal();
    state.mBorderOffset = mBorderOffset.getVal();
}

void CFrFPresetPattern::loadPstPttnUniqueState(const CPstPttnState& state) {
    mSource = state.mSource.hcGetVal();
    mSize = state.mSize.hcGetVal();
    mSoftnessOn = state.mSoftnessOn.hcGetVal();
    mSoftness = state.mSoftness.hcGetVal();
    mDirection = state.mDirection.hcGetVal();
    mBorderSymmetry = state.mBorderSoftnessSymmetry.hcGetVal();
    mBorderOpacity = state.mBorderOpacity.hcGetVal();
    mBorderWidth = state.mBorderWidth.hcGetVal();
    mBorderOn = state.mBorderOn.hcGetVal();
    mBorderOffset = state.mBorderOffset.hcGetVal();
}

// Both path groups are written first, then the parameters in forEach order. The load below follows
// the same sequence.
void CFrFPresetPattern::doEMemSave(XMLNode& node) {
    node << static_cast<CEMemRegDiskOpsIF&>(mSizeGroup)
         << static_cast<CEMemRegDiskOpsIF&>(mBorderGroup);
    forEach([&](auto& v) { node << v; });
}

void CFrFPresetPattern::doEMemLoad(XMLNode& node) {
    node >> static_cast<CEMemRegDiskOpsIF&>(mSizeGroup) >>
        static_cast<CEMemRegDiskOpsIF&>(mBorderGroup);
    // Spelled out instead of using forEach because the staging source stands in for the source.
    // The order must be kept in step with forEach by hand.
    node >> mDirection >> mSoftnessOn >> mSoftness >> mStagingSource >> mSize >> mBorderSymmetry >>
        mBorderOpacity >> mBorderWidth >> mBorderOn >> mBorderOffset;
    CRegisterParamsSystemInfo& info = node.getDoc().getRegisterParamInfo();
    const CKfCellID& cell = info.getRegisterNumber();
    // The value read belongs to the numbering of the system that wrote the file. It is taken from
    // the staging source's cell for this register, remapped, and stored in the same cell of the
    // real source, so the unmapped number never reaches mSource.
    mSource.ememSet(remapPstPttnSource(info.getSystemType(), mStagingSource.getCellValue(cell)),
                    cell);
}

void CFrFPresetPattern::doCopySwapSave(XMLNode& node) {
    const CopySwapInfo& request = getCopySwapInfo();
    const auto type = request.getOpAction();
    if (type == kKeyerCopySwapSave || type == kMECopySwapSave) {
        forCopySwap([&](auto& v) { node << v; });
        // These tags must match the ones in the load. The wipe form names its border group
        // differently.
        CopySwap size(mSizeGroup, "SizePathGroup", request);
        CopySwap border(mBorderGroup, "BorderPathGroup", request);
        node << size << border;
        return;
    }
    // Any request that is neither a keyer, an M/E nor a wipe save carries just the border offset.
    if (type != kWipeCopySwapSave) {
        node << mBorderOffset;
        return;
    }
    CopySwapWipeHeader header(node, request.getEntity(), wipeInfoOf(request));
    // Without a header there is no node to hold the record, so nothing further is written.
    if (!addCopySwapHeader(node, header))
        return;
    CopySwapWipe wipe(header.getNode());
    // The source is the one field converted for the request on its way into the record; the others
    // are copied as they are.
    wipe.mSource = wipeRecordSource(request, mSource.getVal());
    wipe.mDirection = mDirection.getVal();
    wipe.mSizeOrClip = mSize.getVal();
    wipe.mSoftnessOrGain = mSoftness.getVal();
    wipe.mBorderOpacity = mBorderOpacity.getVal();
    wipe.mBorderWidth = mBorderWidth.getVal();
    wipe.mBorderOffset = mBorderOffset.getVal();
    wipe.mBorderSoftnessSymmetry = mBorderSymmetry.getVal();
    wipe.mSoftnessOn = mSoftnessOn.getBoolVal();
    wipe.mBorderOn = mBorderOn.getBoolVal();
    header.getNode() << wipe;
    // Written for every action, although the load reads the groups back only for an action that
    // carries all.
    CopySwap size(mSizeGroup, "SizePathGroup", request);
    CopySwap border(mBorderGroup, "WipeBorderPathGroup", "BorderPath", request);
    node << size << border;
}

void CFrFPresetPattern::doCopySwapLoad(XMLNode& node) {
    const CopySwapInfo& request = getCopySwapInfo();
    const auto type = request.getOpAction();
    if (type == kKeyerCopySwapLoad || type == kMECopySwapLoad) {
        forCopySwap([&](auto& v) { node >> v; });
        CopySwap size(mSizeGroup, "SizePathGroup", request);
        CopySwap border(mBorderGroup, "BorderPathGroup", request);
        node >> size >> border;
        return;
    }
    if (type != kWipeCopySwapLoad) {
        node >> mBorderOffset;
        return;
    }
    // Cleared before anything can fail. A load that stops early leaves 0, which forAction rejects,
    // so a later recall cannot reuse the action of an earlier load.
    mLoadedAction = 0;
    CopySwapWipeHeader header(node, request.getEntity());
    if (!getCopySwapHeader(node, header))
        return;
    // Resolved once: the recall takes back what the load stored by.
    const uint16_t action = header.getAction(request.getEntity());
    CopySwapWipe wipe(header.getNode());
    header.getNode() >> wipe;
    const CKfCellID& cell = CKfCellID::mCopySwapReg;
    // The record holds every field, but only those belonging to the action are stored in the
    // copy/swap register. With 0x20 that is source, size and softness, and the register's other
    // parameters are left alone.
    const bool known = forAction(action, [&](auto& p) {
        using P = std::remove_cvref_t<decltype(p)>;
        // The lambda is compiled once per parameter type, so the switches are split off at compile
        // time. There are two of them, and the address tells which one this is. The remaining
        // branches compare through void* because the parameter types differ and their pointers
        // could not otherwise be compared.
        if constexpr (std::is_same_v<P, CRegParamBool>)
            p.ememSet(CBoolean(&p == &mBorderOn ? wipe.mBorderOn : wipe.mSoftnessOn), cell);
        else if (&p == static_cast<void*>(&mSource))
            mSource.ememSet(wipe.mSource, cell);
        else if (&p == static_cast<void*>(&mDirection))
            mDirection.ememSet(wipe.mDirection, cell);
        else if (&p == static_cast<void*>(&mSize))
            mSize.ememSet(wipe.mSizeOrClip, cell);
        else if (&p == static_cast<void*>(&mSoftness))
            mSoftness.ememSet(wipe.mSoftnessOrGain, cell);
        else if (&p == static_cast<void*>(&mBorderWidth))
            mBorderWidth.ememSet(wipe.mBorderWidth, cell);
        else if (&p == static_cast<void*>(&mBorderOffset))
            mBorderOffset.ememSet(wipe.mBorderOffset, cell);
        else if (&p == static_cast<void*>(&mBorderOpacity))
            mBorderOpacity.ememSet(wipe.mBorderOpacity, cell);
        else if (&p == static_cast<void*>(&mBorderSymmetry))
            mBorderSymmetry.ememSet(wipe.mBorderSoftnessSymmetry, cell);
    });
    if (!known) {
        reportLine(kReportError, "Error CFrFPresetPattern::doCopySwapLoad. Illegal wipe action.\n");
        return;
    }
    if (carriesAll(action)) {
        CopySwap size(mSizeGroup, "SizePathGroup", request);
        CopySwap border(mBorderGroup, "WipeBorderPathGroup", "BorderPath", request);
        node >> size >> border;
    }
    // Set last, so it is non-zero only after a load that got through with a known action.
    mLoadedAction = action;
}

// Brings the loaded parameters from a register into use. For the wipe form it repeats the action
// the load resolved and does not read a header again, so it must come after a successful load.
void CFrFPresetPattern::doCopySwapRecall(const CKfCellID& cell) {
    if (getCopySwapInfo().getOpAction() != kWipeCopySwapLoad) {
        mBorderOffset.recallRegister(cell);
        return;
    }
    const uint16_t action = mLoadedAction;
    // Recalling needs no knowledge of the value type, so one lambda on the common register
    // interface serves all parameters.
    if (!forAction(action, [&](CEMemRegOpsIF& p) { p.recallRegister(cell); })) {
        reportLine(kReportError,
                   "Error CFrFPresetPattern::doCopySwapRecall. Illegal wipe action.\n");
        return;
    }
    // The same condition as in the load: for 0x20 and 0x90 the groups were not read, so recalling
    // them would bring back unrelated register contents.
    if (carriesAll(action)) {
        mSizeGroup.recallRegister(cell);
        mBorderGroup.recallRegister(cell);
    }
}
