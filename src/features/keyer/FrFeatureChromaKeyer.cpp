/*
 * Holds the chroma keyer's parameters, registers them with the object map and carries them to and
 * from E-MEM, copy/swap and source-memory records. forEachChroma is the list shared by
 * registration, E-MEM, copy/swap and the register operations; the auto-setup parameters are
 * outside it and are not stored. Sets of the cursor flag and cursor size come through setAbs and
 * setRel. A change of the flag goes on to registerKeyPreviewChange, which clears previews through
 * the system agent and starts or ends this key's preview through the owner. Map, owner and agent
 * may each be null, and the step that needs one is then skipped.
 */
#include "features/keyer/FrFeatureChromaKeyer.h"

#include <initializer_list>

#include "api/cpi/ObjMap.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "features/wipe/ChromaKeyerState.h"
#include "fileops/xml/CopySwapRecords.h"
#include "fileops/xml/XmlNode.h"
#include "ids/PIDType.h"
#include "runtime/ReportLine.h"

namespace {
constexpr int kPreviewedMEs = 5;  // logical M/Es 0 to 4 clear their previews
// The keyer's path groups are told apart by this field; 14 is the chroma key's.
constexpr ePathGroupMEKeyer kChromaPathGroup = static_cast<ePathGroupMEKeyer>(14);

// The suppression blocks carry the keyer's M/E and number and their type.
CDeviceID priSecDevice(CDeviceID keyer, int type) {
    // decode fills all three, but the level is not carried over into the new id.
    eLogicalMEId me{};
    KeyerIDType number{};
    eEMemLevel level{};
    keyer.decode(me, number, level);
    return CDeviceID(me, number, static_cast<CKPriSecType>(type));
}
}  // namespace

CFrFeatureChromaKeyer::CFrFeatureChromaKeyer(CDeviceID did, SuiteIDType suite, ObjMap* map,
                                             CAppObj* app, CChromaKeyOwnerIF* owner,
                                             eLogicalMEId me)
    : CFeatureBase(did, suite, CtrlSurfaceIndex(0)),
      CBlockRegOps(did, kSection),
      mPrimary(priSecDevice(did, 0), suite, map, app),
      mSecondary(priSecDevice(did, 1), suite, map, app),
      mME(me),
      mPathGroup(CDeviceID(did, kChromaPathGroup), suite, map, 0, -32768, 32767, app),
      mCoringOn(kPIDCKCoringOn, false),
      mCoringLevel(mPathGroup, kPIDCKCoringLevel, 0.0f, 0.0f, 1.0f),
      mShadowOn(kPIDCKShadowOn, false),
      mShadowOpacity(mPathGroup, kPIDCKShadowOpacity, 0.5f, 0.0f, 1.0f),
      mShadowClip(mPathGroup, kPIDCKShadowClip, 0.0f, 0.0f, 1.0f),
      mShadowGain(mPathGroup, kPIDCKShadowGain, 1.0f, 0.0f, 1.0f),
      mFringeOn(kPIDCKFringeOn, false),
      mFringeLevel(mPathGroup, kPIDCKFringeLevel, 0.0f, 0.0f, 0.2f),
      mKeyReshapingOn(kPIDCKKeyReshapingOn, false),
      mSecSuppressOn(kPIDCKSecSuppressOn, false),
      mFlareSuppress(mPathGroup, kPIDFgndFlareSuppress, 0.0f, 0.0f, 0.2f),
      mFlareSuppressOn(kPIDFgndFlareSuppressOn, false),
      mCursorOn(kPIDCKAutoSetupCursorOn, false, ""),
      mSelectLAP(kPIDCKAutoSetupSelectLAP, false, ""),
      mColorPickerOn(kPIDCKAutoSetupColorPickerOn, false, ""),
      // Set 1 is the 4:3 range, set 2 the 16:9 one.
      mAutoSetupX(kPIDCKAutoSetupX, 0.0f, 0.0f, -4.0f, 4.0f, -16.0f, 16.0f, ""),
      mAutoSetupY(kPIDCKAutoSetupY, 0.0f, 0.0f, -3.0f, 3.0f, -9.0f, 9.0f, ""),
      mSelectCursor(kPIDCKAutoSetupSelectCursor, 10, 0, 43, ""),
      mCursorWidth(kPIDCKAutoSetupCursorWidth, 80, 5, 255, ""),
      mCursorHeight(kPIDCKAutoSetupCursorHeight, 80, 5, 255, ""),
      mTextOverLAP1On(kPIDCKAutoSetupTextOverLAP1On, false, ""),
      mTextOverLAP2On(kPIDCKAutoSetupTextOverLAP2On, false, ""),
      mColorPickerAlgorithm(kPIDCKAutoSetupColorPickerAlgorithm, 0, 0, 3, ""),
      mpOwner(owner),
      mpObjMap(map) {
    mClassName = "CFrFeatureChromaKeyer";
    setCopySwapFileOpsInfo(getFeatureFileOps());
    // Selects the 16:9 ranges and puts both cursor coordinates at their factory defaults, so a new
    // keyer starts as 16:9 until told otherwise.
    changeAspectRatio(kAspect16x9, kAspectChangeReset);
    setChangeMark(&mReadingMark);
    // These four report to a mark of their own, apart from the one given to the feature as a
    // whole.
    mColorPickerOn.setChangeMark(&mAutoSetupMark);
    mAutoSetupX.setChangeMark(&mAutoSetupMark);
    mAutoSetupY.setChangeMark(&mAutoSetupMark);
    mCursorWidth.setChangeMark(&mAutoSetupMark);
    // Without a map nothing is registered, and the destructor leaves early on the same test.
    if (!mpObjMap)
        return;
    forEachChroma([&](CParam& p) { mpObjMap->registerParamRef(did, &p, this); });
    // The cursor flag, width and height are registered as served by this object rather than as
    // plain parameters; they are the three PIDs setAbs handles. Moving one to registerParamRef
    // would bypass the preview handling or the step handling here.
    mpObjMap->registerAppObjRef(did, &mCursorOn, this);
    mpObjMap->registerParamRef(did, &mSelectLAP, this);
    mpObjMap->registerParamRef(did, &mColorPickerOn, this);
    mpObjMap->registerParamRef(did, &mSelectCursor, this);
    mpObjMap->registerAppObjRef(did, &mCursorWidth, this);
    mpObjMap->registerAppObjRef(did, &mCursorHeight, this);
    mpObjMap->registerParamRef(did, &mAutoSetupX, this);
    mpObjMap->registerParamRef(did, &mAutoSetupY, this);
    mpObjMap->registerParamRef(did, &mTextOverLAP1On, this);
    mpObjMap->registerParamRef(did, &mTextOverLAP2On, this);
    mpObjMap->registerParamRef(did, &mColorPickerAlgorithm, this);
}

CFrFeatureChromaKeyer::~CFrFeatureChromaKeyer() {
    if (!mpObjMap)
        return;
    // One call undoes both kinds of registration. A parameter registered in the constructor has to
    // be dropped here too, or the map would keep a reference to a destroyed member.
    auto drop = [&](CParam& p) { mpObjMap->unregisterAppObjRef(p.getPID(), getDevice()); };
    forEachChroma(drop);
    for (CParam* p :
         std::initializer_list<CParam*>{&mCursorOn, &mSelectLAP, &mColorPickerOn, &mSelectCursor,
                                        &mCursorWidth, &mCursorHeight, &mAutoSetupX, &mAutoSetupY,
                                        &mTextOverLAP1On, &mTextOverLAP2On, &mColorPickerAlgorithm})
        drop(*p);
}

// The twelve chroma parameters, in the order of every E-MEM, copy/swap and
// source-memory pass.
template <class F>
void CFrFeatureChromaKeyer::forEachChroma(F&& f) {
    // A parameter added here is registered, stored and copied without further work, except in the
    // source-memory pair at the end, which names its fields by hand.
    f(mCoringOn);
    f(mCoringLevel);
    f(mShadowOn);
    f(mShadowOpacity);
    f(mShadowClip);
    f(mShadowGain);
    f(mFringeOn);
    f(mFringeLevel);
    f(mKeyReshapingOn);
    f(mSecSuppressOn);
    f(mFlareSuppress);
    f(mFlareSuppressOn);
}

// The register operations' order.
template <class F>
void CFrFeatureChromaKeyer::forEachRegOps(F&& f) {
    // The path group goes first here, whereas the E-MEM and copy/swap passes put it last.
    f(mPathGroup);
    forEachChroma(f);
    f(mPrimary);
    f(mSecondary);
}

// Compiles the base's members here, where the bodies of the forEach templates above can be seen.
template class CBlockRegOps<CFrFeatureChromaKeyer>;

short CFrFeatureChromaKeyer::setAbs(CPISetData& msg) {
    switch (msg.getPID()) {
        case kPIDCKAutoSetupCursorWidth:
            return mCursorWidth.setAbs(msg);
        case kPIDCKAutoSetupCursorHeight:
            return mCursorHeight.setAbs(msg);
        case kPIDCKAutoSetupCursorOn: {
            // Kept before the set overwrites it; the preview is touched only when the value really
            // changes.
            const bool before = mCursorOn;
            const short result = mCursorOn.setAbs(msg);
            // The flag goes in twice, as the new value and as the object itself, because the
            // callee changes it while the preview starts.
            registerKeyPreviewChange(mCursorOn, before, mCursorOn, msg.getControlPointID());
            if (mpOwner)
                mpOwner->setChromaKeyAutoSetupOn(mCursorOn);
            // The owner has been told the flag's present state even if the set changed nothing;
            // the panel still gets the result of the set itself.
            return result;
        }
        default:
            reportLine(kReportError, "ERROR:ChromaKeyer.setAbs call with device %lu PID=%u\n",
                       static_cast<unsigned long>(getDevice().getID()),
                       static_cast<unsigned>(msg.getPID()));
            return kCPLSetUnsupported;
    }
}

short CFrFeatureChromaKeyer::setRel(CPISetData& msg) {
    // Only the cursor's width and height can be stepped; the on/off flag falls through to the
    // refusal.
    CParamUInt16* p = msg.getPID() == kPIDCKAutoSetupCursorWidth    ? &mCursorWidth
                      : msg.getPID() == kPIDCKAutoSetupCursorHeight ? &mCursorHeight
                                                                    : nullptr;
    if (!p) {
        reportLine(kReportError, "Error: Call to CFrFeatureChromaKeyer::setRel() not supported\n");
        return kCPLSetUnsupported;
    }
    // The step travels as an unsigned 16-bit value and is read back as signed, so 65526 means -10
    // and a width of 80 becomes 70.
    const int step = static_cast<short>(msg.getVal(static_cast<unsigned short>(0)));
    const int sum = p->getVal() + step;
    // A negative sum has to stop at 0 before the cast: 80 - 100 = -20 would otherwise turn into
    // 65516 and push the size to the wrong end of its range.
    const unsigned short target = static_cast<unsigned short>(sum < 0 ? 0 : sum);
    *p = target;
    // The parameter applies its own limits on assignment, so reading it back shows whether the
    // target was kept. A target of 0 lies below the minimum of 5 and is answered as constrained.
    return p->getVal() == target ? kCPLSetSuccess : kCPLSetConstrained;
}

// Reports and refuses without touching a parameter, as do the two methods that follow.
short CFrFeatureChromaKeyer::setDetent(CPISetData&) {
    reportLine(kReportError, "Error: Call to CFrFeatureChromaKeyer::setDetent() not supported\n");
    return kCPLSetUnsupported;
}

short CFrFeatureChromaKeyer::setToFactoryDefault(CPISetData&) {
    reportLine(kReportError,
               "Error: Call to CFrFeatureChromaKeyer::setToFactoryDefault() not supported\n");
    return kCPLSetUnsupported;
}

short CFrFeatureChromaKeyer::setToggle(CPISetData&) {
    reportLine(kReportError, "Error: Call to CFrFeatureChromaKeyer::setToggle() not supported\n");
    return kCPLSetUnsupported;
}

void clearPanelKeyPreviews(CAgent& agent, SuiteIDType suite, short cpid, int physicalME) {
    // Each logical M/E gets a message of its own, built afresh, so nothing set for one target
    // carries over to the next. The control point says whose previews are meant, and the physical
    // M/E travels as the value.
    for (int me = 0; me < kPreviewedMEs; ++me) {
        CFrameMsg msg;
        msg.setOperationType(kIOCOpClearMEKeyPreviews);
        msg.setControlPointID(cpid);
        msg.setParamVal(static_cast<short>(physicalME));
        msg.setTargetDID(CDeviceID(static_cast<eLogicalMEId>(me), static_cast<eEMemLevel>(0),
                                   static_cast<eFieldPresent>(0),
                                   static_cast<eMEPartitionType>(2)));
        agent.deliver(suite, msg, CtrlSurfaceIndex(0));
    }
}

// Switching the cursor on clears every M/E's key previews for the panel and
// previews this key; switching it off ends the preview.
void CFrFeatureChromaKeyer::registerKeyPreviewChange(bool now, bool before, CParamBool& flag,
                                                     short cpid) {
    // A repeated set to the same state must not restart the preview or clear those of the other
    // M/Es.
    if (now == before)
        return;
    if (!now) {
        if (mpOwner)
            mpOwner->deactivateKeyPreview(cpid);
        return;
    }
    // The clearing covers M/Es 0 to 4, so it has to come before the activation or it could take
    // the new preview with it. Without an agent the clearing is skipped, but the preview still
    // starts.
    if (CAgent* agent = getSysAgentPtr())
        clearPanelKeyPreviews(*agent, getFeatureSuiteID(), cpid, mPhysicalME);
    // The flag is down while the owner activates the preview: hcSetAutoSetupCursorOff returns at
    // once in that state, so a call to it from within the activation sends no deactivation. The
    // flag goes up again last, whatever happened in between.
    flag = false;
    if (mpOwner)
        mpOwner->activateKeyPreview(cpid);
    flag = true;
}

void CFrFeatureChromaKeyer::hcSetAutoSetupCursorOff() {
    // A cursor that is already off sends no message, so repeated calls are harmless.
    if (!mCursorOn)
        return;
    // Cleared before the message is delivered, so a call that comes back here during delivery ends
    // at the test above. The flag goes off even when there is no agent to tell.
    mCursorOn = false;
    CAgent* agent = getSysAgentPtr();
    if (!agent)
        return;
    // Here the preview ends by a message to the keyer's M/E, with this device as sender, and not
    // through mpOwner as in registerKeyPreviewChange.
    CFrameMsg msg;
    msg.setOperationType(kIOCOpDeactivateMEKeyPreview);
    msg.setSenderDID(getDevice());
    msg.setTargetDID(CDeviceID(mME, static_cast<eEMemLevel>(0), static_cast<eFieldPresent>(0),
                               static_cast<eMEPartitionType>(2)));
    agent->deliver(getFeatureSuiteID(), msg, CtrlSurfaceIndex(0));
}

void CFrFeatureChromaKeyer::changeAspectRatio(int aspect, int change) {
    const bool wide = aspect == kAspect16x9;
    // The range is switched before any value is assigned, so a rescaled or reset value is held to
    // the limits of the new aspect ratio.
    mAutoSetupX.set2Selected(wide);
    mAutoSetupY.set2Selected(wide);
    switch (change) {
        case kAspectChangeNone:
            break;
        case kAspectChangeRescale:
            // The factors are the ratios of the two ranges: going wide, X 4 becomes 16 and Y 3
            // becomes 9. They depend on the new aspect alone, so asking for a rescale to the
            // aspect already in use would scale the position a second time.
            mAutoSetupX = mAutoSetupX.getVal() * (wide ? 4.0f : 0.25f);
            mAutoSetupY = mAutoSetupY.getVal() * (wide ? 3.0f : 0.33333334f);
            break;
        case kAspectChangeReset:
            mAutoSetupX = mAutoSetupX.getFactoryDefault();
            mAutoSetupY = mAutoSetupY.getFactoryDefault();
            break;
        default:
            // The ranges have already been switched by now; an unknown change type only leaves the
            // values unscaled.
            reportLine(kReportError,
                       "CFrFeatureChromaKeyer::changeAspectRatio(): illegal aspect ratio change "
                       "type '%d'!\n",
                       change);
            break;
    }
}

// ------------------------------------------------------------------ E-MEM

void CFrFeatureChromaKeyer::doEMemSave(XMLNode& node) {
    // The lambda is generic so that each parameter is written through the operator for its own
    // type, flag or level.
    auto f = [&](auto& v) { node << v; };
    forEachChroma(f);
    // The casts pick the E-MEM form of these blocks; copy/swap writes the same three through
    // CopySwap wrappers instead.
    node << static_cast<CEMemRegDiskOpsIF&>(mPrimary) << static_cast<CEMemRegDiskOpsIF&>(mSecondary)
         << static_cast<CEMemRegDiskOpsIF&>(mPathGroup);
}

// Mirrors doEMemSave step by step; change the order or the set of items in both together.
void CFrFeatureChromaKeyer::doEMemLoad(XMLNode& node) {
    auto f = [&](auto& v) { node >> v; };
    forEachChroma(f);
    node >> static_cast<CEMemRegDiskOpsIF&>(mPrimary) >>
        static_cast<CEMemRegDiskOpsIF&>(mSecondary) >> static_cast<CEMemRegDiskOpsIF&>(mPathGroup);
}

void CFrFeatureChromaKeyer::doCopySwapSave(XMLNode& node) {
    auto f = [&](auto& v) { node << v; };
    forEachChroma(f);
    // Each wrapper ties a block to its tag and to this feature's copy/swap information.
    CopySwap primary(mPrimary, kPrimaryTag, getCopySwapInfo());
    CopySwap secondary(mSecondary, kSecondaryTag, getCopySwapInfo());
    CopySwap group(mPathGroup, kPathGroupTag, getCopySwapInfo());
    node << primary << secondary << group;
}

void CFrFeatureChromaKeyer::doCopySwapLoad(XMLNode& node) {
    auto f = [&](auto& v) { node >> v; };
    forEachChroma(f);
    // The wrappers refer to the live blocks, so reading into them fills the keyer itself. The tags
    // have to be the ones doCopySwapSave used.
    CopySwap primary(mPrimary, kPrimaryTag, getCopySwapInfo());
    CopySwap secondary(mSecondary, kSecondaryTag, getCopySwapInfo());
    CopySwap group(mPathGroup, kPathGroupTag, getCopySwapInfo());
    node >> primary >> secondary >> group;
}

// Fields are matched by hand, so a new chroma parameter needs a line here and one in
// loadChromaKeyerUniqueState. The path group and the auto-setup parameters are not part of this
// state.
void CFrFeatureChromaKeyer::saveChromaKeyerUniqueState(CChromaKeyerState& state) const {
    state.mCKCoringOn = mCoringOn.getBoolVal();
    state.mCKLumaCoringLevel = mCoringLevel.getVal();
    state.mCKShadowOn = mShadowOn.getBoolVal();
    state.mCKShadowOpacity = mShadowOpacity.getVal();
    state.mCKShadowClip = mShadowClip.getVal();
    state.mCKShadowGain = mShadowGain.getVal();
    state.mCKFringeOn = mFringeOn.getBoolVal();
    state.mCKFringeLevel = mFringeLevel.getVal();
    state.mCKKeyReshapingOn = mKeyReshapingOn.getBoolVal();
    state.mCKSecondarySuppressionOn = mSecSuppressOn.getBoolVal();
    state.mCKFgndFlareSuppression = mFlareSuppress.getVal();
    state.mCKFgndFlareSuppressionOn = mFlareSuppressOn.getBoolVal();
    mPrimary.saveCKPriSecState(state.mPrimarySuppression);
    mSecondary.saveCKPriSecState(state.mSecondarySuppression);
}

void CFrFeatureChromaKeyer::loadChromaKeyerUniqueState(const CChromaKeyerState& state) {
    mCoringOn = state.mCKCoringOn.hcGetVal();
    // Levels go through assignFinite: a NaN or infinity in the record leaves that one level at its
    // old value while the rest of the state still loads. Flags need no such check.
    assignFinite(mCoringLevel, state.mCKLumaCoringLevel.hcGetVal());
    mShadowOn = state.mCKShadowOn.hcGetVal();
    assignFinite(mShadowOpacity, state.mCKShadowOpacity.hcGetVal());
    assignFinite(mShadowClip, state.mCKShadowClip.hcGetVal());
    assignFinite(mShadowGain, state.mCKShadowGain.hcGetVal());
    mFringeOn = state.mCKFringeOn.hcGetVal();
    assignFinite(mFringeLevel, state.mCKFringeLevel.hcGetVal());
    mKeyReshapingOn = state.mCKKeyReshapingOn.hcGetVal();
    mSecSuppressOn = state.mCKSecondarySuppressionOn.hcGetVal();
    assignFinite(mFlareSuppress, state.mCKFgndFlareSuppression.hcGetVal());
    mFlareSuppressOn = state.mCKFgndFlareSuppressionOn.hcGetVal();
    // The suppression blocks load their own part of the record, and both are loaded whether or not
    // secondary suppression is on.
    mPrimary.loadCKPriSecState(state.mPrimarySuppression);
    mSecondary.loadCKPriSecState(state.mSecondarySuppression);
}
