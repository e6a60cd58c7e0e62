/*
 * Holds the panel preferences of one suite and control surface, and serves panel sets, frame
 * messages and the preference file. The constructor creates the parameters and sub-preferences,
 * registers them and colours them by scheme 0. Panel sets come in through setAbs, applySetOp and
 * setListModify; file operations come in through processMsg, which passes them to streamFile and
 * on to doSave or doLoad. mNVDirty ties the two paths together: a set that changes something or a
 * user load raises it, and an NV save or NV load takes it down. mLoadFlags holds what a user load
 * skips and is shared with the bus latch preferences.
 */
#include "config/PanelProfile.h"

#include <cstdio>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamList.h"
#include "api/cpi/ParamXml.h"
#include "config/AuxButtonToBusPrefs.h"
#include "config/BusLatchPrefs.h"
#include "config/CrossbarButtonMappingPrefs.h"
#include "config/FileStreamOp.h"
#include "config/ParamChange.h"
#include "config/ParamRegistrations.h"
#include "core/FrameMsg.h"
#include "fileops/xml/XmlNode.h"
#include "ids/DeviceID.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiSetList.h"
#include "panellink/ListItemsA.h"
#include "runtime/DeleteEach.h"
#include "runtime/ReportLine.h"

namespace {

constexpr const char* kWhite = "WHITE";
// Also the starting colour of the four shift levels, not of the sources alone.
constexpr const char* kSourceDefault = "INV";
constexpr const char* kSourceListName = "LogicalSourceColors";

// Scheme 0's global buttons: Key1 to Key6, Aux, Aux Delegation, E-MEM,
// Keypad, Macro, Router, Router Delegation, Image Store Del, Clip Store Del,
// eDpm Delegation, Pvw Pri Delegation.
constexpr const char* kScheme0Buttons[CPanelProfile::kNumGlobalButtons] = {
    "WHITE",       "GREEN",        "CYAN",         "PURPLE",     "LIGHT_ORANGE", "LIGHT_RED",
    "LIGHT_GREEN", "LIGHT_BLUE",   "WHITE",        "LIGHT_BLUE", "YELLOW",       "BLUE",
    "BLUE",        "LIGHT_ORANGE", "LIGHT_ORANGE", "BLUE",       "LIGHT_YELLOW"};
// The keys are the first entries of kScheme0Buttons. Scheme 1 takes its colours from these entries
// and no others, so their place in the table matters.
constexpr int kNumKeyButtons = 6;

// Scheme 0's PgmA and PgmC colours by logical M/E (ME1, ME2, ME3, PGM, ME4).
constexpr const char* kScheme0PgmA[CPanelProfile::kNumLogicalMEs] = {"GREEN", "YELLOW", "ORANGE",
                                                                     "MAGENTA", "RED"};
constexpr const char* kScheme0PgmC[CPanelProfile::kNumLogicalMEs] = {
    "LIGHT_GREEN", "LIGHT_YELLOW", "LIGHT_ORANGE", "LIGHT_MAGENTA", "LIGHT_RED"};

// Logical sources with their own default colour: the M/E outputs' A.
struct SSourceColor {
    unsigned short source;
    const char* color;
};
// The colours repeat kScheme0PgmA in the same M/E order, so a change in one table needs the same
// change in the other if source and bus are to match. A change of scheme does not touch the source
// colours.
constexpr SSourceColor kSourceColors[] = {
    {701, "GREEN"}, {708, "YELLOW"}, {715, "ORANGE"}, {722, "MAGENTA"}, {729, "RED"}};

constexpr const char* kCrossbarTypeNames[CPanelProfile::kNumCrossbarTypes] = {
    "35 button", "25 button", "15 button"};

// Builds the numbered file tags. A format with fewer than three numbers leaves the remaining
// arguments unread, which snprintf allows, and a text longer than 95 characters would be cut.
std::string text(const char* format, int a, int b = 0, int c = 0) {
    char out[96];
    std::snprintf(out, sizeof out, format, a, b, c);
    return out;
}

// These parameters take relative sets through applySetOp, but no other kind that arrives there.
bool isOffsetPID(unsigned short pid) {
    return pid == kPIDPanelMacroOffset || pid == kPIDPanelEMEMOffset;
}

// Saved parameters a panel set as parameters of their own: every kind of
// set applies to them.
bool takesEveryKind(unsigned short pid) {
    return pid == kPIDDpopAddsKeyTrans || pid == kPIDBackgroundTransitionSelectorPosition ||
           pid == kPIDKeyButtonAutoTransEnables;
}

}  // namespace

// The device is that of control surface 0 for each profile, whatever surface it serves. Suite and
// surface are handed to the base class separately.
CDeviceID CPanelProfile::profileDevice() {
    return CDeviceID(static_cast<eCtrlSurface>(0));
}

// Numbers the four valid pairs 0 to 3: suite 1 with surface 0 gives 2 * 1 + 0 = 2. Any other pair
// gives 4, the upper limit of mWhatSurfaceAmI.
short CPanelProfile::getControlSurface(SuiteIDType suite, CtrlSurfaceIndex surface) {
    const int s = static_cast<int>(suite);
    const int i = static_cast<int>(surface);
    if ((s == 0 || s == 1) && (i == 0 || i == 1))
        return static_cast<short>(2 * s + i);
    return 4;
}

// Scheme 1 colours the key buttons alone: button 5 is LIGHT_RED in schemes 0 and 1, while button 6
// is LIGHT_GREEN in scheme 0 and WHITE in scheme 1. Scheme 2 is white throughout, and so is a
// button outside the table.
std::string CPanelProfile::getGlobalButtonColor(int scheme, int button) {
    if (button < 0 || button >= kNumGlobalButtons)
        return kWhite;
    if (scheme == 0)
        return kScheme0Buttons[button];
    if (scheme == 1 && button < kNumKeyButtons)
        return kScheme0Buttons[button];
    return kWhite;
}

// Only scheme 0 colours the busses, and of those only 0 and 2. M/E index 1 gives YELLOW for bus 0,
// LIGHT_YELLOW for bus 2 and WHITE for bus 1.
std::string CPanelProfile::getMEBusColor(int scheme, int me, int bus) {
    if (scheme != 0 || me < 0 || me >= kNumLogicalMEs)
        return kWhite;
    if (bus == 0)
        return kScheme0PgmA[me];
    if (bus == 2)
        return kScheme0PgmC[me];
    return kWhite;
}

// The single parameters are built in the initialiser list, the arrays in the body. Members of an
// array share one parameter ID, so each is registered under a device ID made from its indexes, and
// its numbered tag keeps it apart in the file.
CPanelProfile::CPanelProfile(ObjMap* map, SuiteIDType suite, CtrlSurfaceIndex surface)
    : CSetOpFeature(profileDevice(), suite, "PanelProfileSettings", "1", surface),
      mpObjMap(map),
      // A fresh frame writes the file; a load of it clears the mark.
      mNVDirty(true),
      mColorScheme(kPIDPanelColorScheme, 0, 0, 2, ""),
      mOnAirColor(kPIDPanelOnAirColor, "TALLY_RED", ""),
      mHighTally(kPIDButtonHighTallyIntensity, 0.8f, 0.3f, 1.0f, ""),
      mLowTally(kPIDButtonLowTallyIntensity, 0.4f, 0.1f, 0.75f, ""),
      mSourceDisplay(kPIDSourceDisplayIntensity, 0.6f, 0.1f, 1.0f, ""),
      mTextDisplay(kPIDTextDisplayIntensity, 0.6f, 0.1f, 1.0f, ""),
      mMenuDisplay(kPIDMenuDisplayIntensity, 0.6f, 0.1f, 1.0f, ""),
      mTransRateDisplay(kPIDPanelTransRateDisplay, 0, 0, 1, ""),
      mTransRatePrevMode(kPIDPanelTransRatePrevMode, 0, 0, 1, ""),
      mTransCutButtonLayout(kPIDPanelTransCutButtonLayout, 0, 0, 1, ""),
      mLinKeyAsClipGain(kPIDDisplayLinKeyAsClipGain, CBoolean(false), ""),
      mLumaKeyAsClipGain(kPIDDisplayLumaKeyAsClipGain, CBoolean(true), ""),
      mChromaKeyAsClipGain(kPIDDisplayChromaKeyAsClipGain, CBoolean(false), ""),
      mDpopAddsKeyTrans(kPIDDpopAddsKeyTrans, CBoolean(true), ""),
      mTransPreviewAutoOff(kPIDTransPreviewAutoOff, CBoolean(true), ""),
      mBkgdTransSelector(kPIDBackgroundTransitionSelectorPosition, 0, 0, 2, ""),
      mShiftSndInvert{CParamBool(kPIDDelegateSndInvert, CBoolean(true), ""),
                      CParamBool(kPID2ndShiftSndInvert, CBoolean(false), ""),
                      CParamBool(kPID3rdShiftSndInvert, CBoolean(false), ""),
                      CParamBool(kPID4thShiftSndInvert, CBoolean(false), "")},
      mShiftColor{CParamPanelColor(kPIDDelegateColor, kSourceDefault, ""),
                  CParamPanelColor(kPID2ndShiftColor, kSourceDefault, ""),
                  CParamPanelColor(kPID3rdShiftColor, kSourceDefault, ""),
                  CParamPanelColor(kPID4thShiftColor, kSourceDefault, "")},
      mCoupledRed(kPIDCoupledWithRed, 0, 0, 6, ""),
      mCoupledGreen(kPIDCoupledWithGreen, 0, 0, 6, ""),
      mCoupledBlue(kPIDCoupledWithBlue, 0, 0, 6, ""),
      mRGBMode(kPIDRGBColorCorrectorMode, 0, 0, 1, ""),
      mMacroEnableAttach(kPIDMacroEnableAttach, CBoolean(false), ""),
      mMacroShowAttach(kPIDMacroShowAttach, CBoolean(false), ""),
      mMacroAttachMode(kPIDMacroAttachMode, -1, -1, 2, ""),
      mMacroCurrentAttach(kPIDMacroCurrentAttach, 65535, 0, 65535, ""),
      mWhatSurfaceAmI(kPIDWhatSurfaceAmI, 0, 0, 4, ""),
      mCurrentPanelRegister(kPIDCurrentPanelRegister, 99, 0, 99, ""),
      mCoupled{&mCoupledRed, &mCoupledGreen, &mCoupledBlue},
      mpSourceColors(new CParamList(kLIDSourceAliasSourceColor, 1, profileDevice())),
      mpRegs(new CParamRegistrations(map, this)) {
    mClassName = "CPanelProfile";
    mWhatSurfaceAmI = getControlSurface(suite, surface);
    CParamRegistrations& reg = *mpRegs;
    const CDeviceID did = getDevice();

    for (int m = 0; m < kNumMappings; ++m) {
        for (int t = 0; t < kNumCrossbarTypes; ++t) {
            auto* member = new CCrossbarButtonMappingPrefs(
                CDeviceID(static_cast<ButtonMappingIDType>(m), static_cast<CrossbarTypes>(t)),
                suite, surface, map, *this, static_cast<CrossbarTypes>(t));
            // Mapping 0 with type 1 becomes "Crossbar 0,25 button". The type names are therefore
            // part of the file's tags, and rewording one changes what is written and looked for.
            member->getFeatureFileOps().setTag("Crossbar " + std::to_string(m) + "," +
                                               kCrossbarTypeNames[t]);
            mCrossbarMaps[m][t] = member;
        }
    }
    for (int s = 0; s < 2; ++s)
        mAuxPanelLatches[s] =
            new CBusLatchPrefs(CDeviceID(static_cast<eCtrlSurface>(0), CAuxPanelID(0),
                                         static_cast<eAuxBusDelegSection>(s)),
                               suite, surface, map, mLoadFlags, *this);
    for (int t = 0; t < kNumCrossbarTypes; ++t) {
        for (int s = 0; s < 2; ++s) {
            auto* member = new CAuxButtonToBusPrefs(
                CDeviceID(static_cast<CrossbarTypes>(t), static_cast<eAuxBusDelegSection>(s)),
                suite, surface, map, *this);
            // The first section uses the bare type name and the second adds a suffix: type 0 gives
            // "35 button" and "35 buttonLowerDelegation".
            member->getFeatureFileOps().setTag(std::string(kCrossbarTypeNames[t]) +
                                               (s == 0 ? "" : "LowerDelegation"));
            mAuxMaps[t][s] = member;
        }
    }
    for (int b = 0; b < kNumGlobalButtons; ++b) {
        mGlobalColors[b] = new CParamPanelColor(kPIDPanelGlobalColor, kWhite,
                                                text("PanelGlobalColor_%d", b + 1).c_str());
        reg.feature(CDeviceID(static_cast<ePanelGlobalButtons>(b)), *mGlobalColors[b]);
    }
    for (int m = 0; m < kNumLogicalMEs; ++m) {
        // Busses count from 1 in the device ID but are stored from 0, so bus 1 lies at index 0.
        // getMEBusLatch makes the same shift.
        for (int bus = 1; bus <= kNumLatchBusses; ++bus) {
            mMELatches[m][bus - 1] = new CBusLatchPrefs(
                CDeviceID(static_cast<eLogicalMEId>(m), static_cast<eMEBusIDType>(bus)), suite,
                surface, map, mLoadFlags, *this);
            // The latch above exists for each bus in the loop, but only the key busses have an
            // auto transition enable. The latch must therefore be created before this test.
            if (bus > kNumKeyBusses)
                continue;
            mAutoTrans[m][bus - 1] =
                new CParamBool(kPIDKeyButtonAutoTransEnables, CBoolean(true),
                               text("KeyButtonAutoTransEnables_ME_%d_Key_%d", m + 1, bus).c_str());
            // The ID is built in two steps, the M/E added to the profile's device and then the
            // bus, so that each M/E and key pair gets its own.
            reg.feature(CDeviceID(CDeviceID(did, static_cast<eLogicalMEId>(m)),
                                  static_cast<eMEBusIDType>(bus)),
                        *mAutoTrans[m][bus - 1]);
        }
    }
    for (int s = 0; s < kNumStripes; ++s) {
        for (int r = 0; r < kNumRows; ++r) {
            for (int h = 0; h < kNumShiftLevels; ++h) {
                const CDeviceID offsetDid(static_cast<PanelStripes>(s),
                                          static_cast<PanelStripeButtonRows>(r),
                                          static_cast<ePanelShiftLevels>(h));
                mMacroOffsets[s][r][h] = new CParamUInt16(
                    kPIDPanelMacroOffset, 1, 1, 1000,
                    text("PanelMacroOffset_Stripe_%d_Row_%d_Shift_%d", s + 1, r + 1, h + 1)
                        .c_str());
                reg.feature(offsetDid, *mMacroOffsets[s][r][h]);
                // The last stripe has macro offsets but no E-MEM offsets. doSave and doLoad leave
                // out the same stripe, because they dereference these pointers without a test; a
                // change here has to be made there too.
                if (s == kNumStripes - 1)
                    continue;
                mEMemOffsets[s][r][h] = new CParamUInt16(
                    kPIDPanelEMEMOffset, 0, 0, 999,
                    text("PanelEMEMOffset_Stripe_%d_Row_%d_Shift_%d", s + 1, r + 1, h + 1).c_str());
                reg.feature(offsetDid, *mEMemOffsets[s][r][h]);
            }
        }
    }
    for (int m = 0; m < kNumLogicalMEs; ++m) {
        for (int bus = 0; bus < kNumStripeBusses; ++bus) {
            // Unlike the latch busses, these count from 0 in the device ID as well. Only the tag
            // adds 1: M/E 0 with bus 0 is saved as PanelMEBusColor_ME_1_BusNum_1.
            mBusColors[m][bus] = new CParamPanelColor(
                kPIDPanelMEBusColor, kWhite,
                text("PanelMEBusColor_ME_%d_BusNum_%d", m + 1, bus + 1).c_str());
            reg.feature(
                CDeviceID(static_cast<eLogicalMEId>(m), static_cast<ePanelStripeMEBusses>(bus)),
                *mBusColors[m][bus]);
        }
    }
    for (int slot = 0; slot < kNumMachineSlots; ++slot) {
        // The limits span all 32 bits, so no assignment value falls outside the range.
        mMachineSlots[slot] =
            new CParamUInt32(kPIDPanelMachineCntrlAssignment, 0, 0, 4294967295ul,
                             text("PanelMachineCntrlAssignment_%d", slot + 1).c_str());
        reg.feature(CDeviceID(static_cast<PanelMachineControlDeviceSlots>(slot)),
                    *mMachineSlots[slot]);
    }
    // A profile can be built without a map. The list is then not registered, and the destructor
    // makes the same test before it unregisters.
    if (mpObjMap)
        mpObjMap->registerList(mpSourceColors, this);
    {
        CParamListLock lock(*mpSourceColors);
        CListItemSourceAliasPanelDisplay item;
        // The pointer that insert returns is kept under the source number, so later reads and sets
        // reach a source without searching the list. Sources count from 1 and index 0 is not
        // filled. The one template item serves for all of them, since setDefaultSource then gives
        // each its own number and colour.
        for (unsigned short n = 1; n <= kNumSources; ++n) {
            mSourceItems[n] =
                static_cast<CListItemSourceAliasPanelDisplay*>(mpSourceColors->insert(0, &item));
            setDefaultSource(n);
        }
    }
    // These are registered under the profile's own device, which is why setAbs compares the device
    // as well as the parameter ID before it acts on a scheme change.
    for (CParam* p : std::initializer_list<CParam*>{&mColorScheme,         &mOnAirColor,
                                                    &mHighTally,           &mLowTally,
                                                    &mSourceDisplay,       &mTextDisplay,
                                                    &mMenuDisplay,         &mTransRateDisplay,
                                                    &mTransRatePrevMode,   &mTransCutButtonLayout,
                                                    &mLinKeyAsClipGain,    &mLumaKeyAsClipGain,
                                                    &mChromaKeyAsClipGain, &mDpopAddsKeyTrans,
                                                    &mTransPreviewAutoOff, &mBkgdTransSelector,
                                                    &mShiftSndInvert[0],   &mShiftSndInvert[1],
                                                    &mShiftSndInvert[2],   &mShiftSndInvert[3],
                                                    &mShiftColor[0],       &mShiftColor[1],
                                                    &mShiftColor[2],       &mShiftColor[3],
                                                    &mCoupledRed,          &mCoupledGreen,
                                                    &mCoupledBlue,         &mRGBMode,
                                                    &mMacroEnableAttach,   &mMacroShowAttach,
                                                    &mMacroAttachMode,     &mMacroCurrentAttach})
        reg.feature(did, *p);
    // Never saved: set by the panels for themselves.
    reg.direct(did, mWhatSurfaceAmI);
    reg.direct(did, mCurrentPanelRegister);
    reg.mailbox(did, this);
    // Comes after the colour arrays are filled, because setPanelScheme dereferences each entry.
    // With the default scheme 0 the first M/E's bus 0 becomes GREEN, both as its value and as its
    // file default.
    setPanelScheme(mColorScheme.hcGetVal());
}

CPanelProfile::~CPanelProfile() {
    // The registrations go first, while the parameters they refer to still exist. The list is
    // likewise unregistered before it is deleted, so the map is not left with a pointer to a freed
    // list. The pointers in mSourceItems came from the list's insert and are not deleted here.
    delete mpRegs;
    if (mpObjMap)
        mpObjMap->unregisterList(mpSourceColors);
    delete mpSourceColors;
    deleteEach(mCrossbarMaps);
    deleteEach(mAuxMaps);
    deleteEach(mMELatches);
    deleteEach(mAuxPanelLatches);
    deleteEach(mGlobalColors);
    deleteEach(mBusColors);
    deleteEach(mMacroOffsets);
    deleteEach(mEMemOffsets);
    deleteEach(mMachineSlots);
    deleteEach(mAutoTrans);
}

// Component 0 is red, 1 green and 2 blue. Any other index reads as 0, which is also the default
// value of the three parameters.
unsigned short CPanelProfile::getCoupledWith(int component) const {
    return component >= 0 && component < 3 ? mCoupled[static_cast<size_t>(component)]->getVal() : 0;
}

// Overwrites each global and bus colour, including those set one by one. A caller that wants to
// keep single colours has to apply them afterwards, as doLoad does.
void CPanelProfile::setPanelScheme(int scheme) {
    // A scheme's colours are what a file leaves out: a file holds only the
    // colours set apart from the scheme.
    auto take = [](CParamPanelColor& p, const std::string& color) {
        p.setFileDefault(color);
        p = color;
    };
    for (int b = 0; b < kNumGlobalButtons; ++b)
        take(*mGlobalColors[b], getGlobalButtonColor(scheme, b));
    for (int m = 0; m < kNumLogicalMEs; ++m)
        for (int bus = 0; bus < kNumStripeBusses; ++bus)
            take(*mBusColors[m][bus], getMEBusColor(scheme, m, bus));
}

// Source 708 gets YELLOW from the table, while source 1 is not listed and keeps INV. The invert
// setting is left as it is. No lock is taken here; the constructor calls this with the list
// already locked.
void CPanelProfile::setDefaultSource(unsigned short source) {
    if (source == 0 || source > kNumSources || mSourceItems[source] == nullptr)
        return;
    CListItemSourceAliasPanelDisplay& item = *mSourceItems[source];
    item.setSourceAliasID(source);
    const char* color = kSourceDefault;
    for (const SSourceColor& c : kSourceColors)
        if (c.source == source)
            color = c.color;
    item.setSourceAliasColor(color);
}

// A button out of range gives an empty string here, whereas the scheme lookup getGlobalButtonColor
// answers WHITE.
std::string CPanelProfile::getGlobalColor(int button) const {
    return button >= 0 && button < kNumGlobalButtons ? mGlobalColors[button]->getVal()
                                                     : std::string();
}

std::string CPanelProfile::getBusColor(int me, int bus) const {
    return me >= 0 && me < kNumLogicalMEs && bus >= 0 && bus < kNumStripeBusses
               ? mBusColors[me][bus]->getVal()
               : std::string();
}

std::string CPanelProfile::getSourceColor(unsigned short source) const {
    if (source == 0 || source > kNumSources || mSourceItems[source] == nullptr)
        return std::string();
    // Held until the returned string has been made, so a panel set or a load, which take the same
    // lock, cannot replace the colour while it is being copied.
    CParamListLock lock(*mpSourceColors);
    return mSourceItems[source]->getSourceAliasColor();
}

CCrossbarButtonMappingPrefs* CPanelProfile::getCrossbarMap(int mapping, int type) const {
    return mapping >= 0 && mapping < kNumMappings && type >= 0 && type < kNumCrossbarTypes
               ? mCrossbarMaps[mapping][type]
               : nullptr;
}

CAuxButtonToBusPrefs* CPanelProfile::getAuxButtonMap(int type, int section) const {
    return type >= 0 && type < kNumCrossbarTypes && section >= 0 && section < 2
               ? mAuxMaps[type][section]
               : nullptr;
}

// The bus counts from 1: bus 1 reads index 0, and bus 0 gives null instead of reaching index -1.
CBusLatchPrefs* CPanelProfile::getMEBusLatch(int me, int bus) const {
    return me >= 0 && me < kNumLogicalMEs && bus >= 1 && bus <= kNumLatchBusses
               ? mMELatches[me][bus - 1]
               : nullptr;
}

// One notice for all profiles, created on first use. Its first value, the surface number, tells a
// listener which profile is speaking.
CConfigNotice<int, bool>& CPanelProfile::transPreviewAutoOffNotice() {
    static CConfigNotice<int, bool> notice;
    return notice;
}

// ---- panel sets

short CPanelProfile::applyAndMark(CPISetData& msg, short (CAppObj::*op)(CPISetData&)) {
    // Applied to the registered parameter, never back to the profile.
    bool changed = false;
    // The set goes to the parameter that the map holds, and changed comes back from there. The
    // mark is only raised here: a set without effect leaves an earlier mark standing, since that
    // change is still unsaved.
    const short result = applyRegisteredSet(mpObjMap, msg, op, changed);
    if (changed)
        mNVDirty = true;
    return result;
}

short CPanelProfile::setAbs(CPISetData& msg) {
    const auto pid = static_cast<unsigned short>(msg.getPID());
    // Read before the set is applied, because afterwards the old scheme is gone and a move could
    // not be detected.
    const short before = mColorScheme.hcGetVal();
    const short result = applyAndMark(msg, &CAppObj::setAbs);
    if (pid == kPIDPanelColorScheme && msg.getDevice() == getDevice().getID()) {
        // The colours follow the scheme the parameter took.
        if (mColorScheme.hcGetVal() != before || result == kCPLSetSuccess)
            setPanelScheme(mColorScheme.hcGetVal());
    }
    // Published whatever the result, with the value read back from the parameter and not from the
    // message. A listener can therefore hear the same value again after a set that changed
    // nothing.
    if (pid == kPIDTransPreviewAutoOff && msg.getDevice() == getDevice().getID())
        transPreviewAutoOffNotice().publish(mWhatSurfaceAmI.hcGetVal(), getTransPreviewAutoOff());
    return result;
}

// Decides by parameter and kind of set. A relative set of kPIDPanelMacroOffset is applied, another
// kind for it is answered with kCPLSetUnsupported, and kPIDDpopAddsKeyTrans is applied with
// whatever kind arrives. Absolute sets have their own path in setAbs.
short CPanelProfile::applySetOp(CPISetData& msg, SetOp op) {
    const auto pid = static_cast<unsigned short>(msg.getPID());
    if (takesEveryKind(pid) || (op == &CAppObj::setRel && isOffsetPID(pid)))
        return applyAndMark(msg, op);
    return kCPLSetUnsupported;
}

// The result says whether the list belongs to this profile, not whether the item was taken. A
// missing item, an item of another list type, a source outside 1 to kNumSources and a colour that
// is too long all return true and change nothing.
bool CPanelProfile::setListModify(CParamListBase* list, CpiSetList& msg) {
    if (list != mpSourceColors)
        return false;
    CListItem* handle = msg.getItemHandle();
    if (handle == nullptr || handle->getListIDType() != kLIDSourceAliasSourceColor)
        return true;
    // The cast relies on the list type test above, so that test has to stay in front of it.
    const auto& offered = *static_cast<CListItemSourceAliasPanelDisplay*>(handle);
    const unsigned long id = msg.getItemID();
    if (id == 0 || id > kNumSources || mSourceItems[id] == nullptr)
        return true;
    // Refuses the whole item, its invert setting included. loadSourceColors is more lenient: it
    // drops a colour that is too long but still takes the invert.
    if (offered.getSourceAliasColor().size() > CParamPanelColor::kMaxColorName) {
        reportLine(kReportError,
                   "ERROR: CPanelProfile::setListModify(): colour of %zu characters refused for "
                   "source %lu\n",
                   offered.getSourceAliasColor().size(), id);
        return true;
    }
    CParamListLock lock(*mpSourceColors);
    CListItemSourceAliasPanelDisplay& item = *mSourceItems[id];
    // Compared before the item is written, while its old values can still be read.
    const bool changed = item.getSourceAliasColor() != offered.getSourceAliasColor() ||
                         item.getSourceInvert() != offered.getSourceInvert();
    // The item keeps its source.
    item.setSourceAliasColor(offered.getSourceAliasColor().c_str());
    item.setSourceInvert(offered.getSourceInvert());
    // Called even when the offered values equal the present ones, whereas the mark for the next
    // save needs a real difference.
    mpSourceColors->listHasChanged();
    if (changed)
        mNVDirty = true;
    return true;
}

// ---- frame messages

eIOCReturnType CPanelProfile::streamFile(CFrameMsg& msg, bool save) {
    const eIOCOpType op = static_cast<eIOCOpType>(msg.getOperationType());
    XMLNode* root = msg.getXmlNode();
    if (root == nullptr || root->isEmpty()) {
        reportLine(kReportError, "ERROR: CPanelProfile::processMsg() %s without a document\n",
                   CFrameMsg::getIOCOpType(op));
        // The failure travels in the message. The return value is kIOCSuccess on this path too, so
        // a caller has to look at the message to learn the outcome.
        msg.setOperationSuccess(false);
        return kIOCSuccess;
    }
    bool ok = true;
    // Only an NV save takes the mark down: for other saves the && stops before the exchange, and
    // the mark stays for the next NV save.
    if (save) {
        // What changes from here on is still to be saved next time.
        const bool wasDirty = op == kIOCOpTypeNVSave && mNVDirty.exchange(false);
        const CFeatureFileOps& ops = getFeatureFileOps();
        SectionHeaderXML section(*root, ops.getSection(), ops.getTag());
        *root << section;
        // An empty node means there is no section to write into. Nothing has been saved then, so a
        // mark taken down above is put back.
        ok = !section.getNode().isEmpty();
        if (ok)
            doSave(section.getNode());
        else if (wasDirty)
            mNVDirty = true;
    } else {
        // Only a user load brings flags with it. An NV load runs with 0.
        unsigned short flags = 0;
        if (op == kIOCOpTypeUserLoad)
            msg.getParamVal1(flags);
        // Set before the stream operator below, since doLoad asks these flags which sections to
        // read.
        mLoadFlags.setFlags(flags);
        *root >> static_cast<CFileOpsSaveLoadXmlIF&>(*this);
        // Cleared so that what one load skipped does not carry over to the next, or to the latch
        // preferences that share the object.
        mLoadFlags.setFlags(0);
        // A user load changed what the file holds; an NV load is the file.
        mNVDirty = op == kIOCOpTypeUserLoad;
    }
    msg.setOperationSuccess(ok);
    return kIOCSuccess;
}

// File operations are picked out before the switch, with isFileStreamOp also telling save from
// load. Operations without a case of their own go to the common handler.
eIOCReturnType CPanelProfile::processMsg(CFrameMsg& msg) {
    if (bool save = false; isFileStreamOp(msg.getOperationType(), save))
        return streamFile(msg, save);
    switch (msg.getOperationType()) {
        case kIOCOpTypeGetParamVal: {
            const auto pid = static_cast<unsigned short>(msg.getTargetPID());
            bool found = true;
            // The range test and the subtraction rely on the three coupling IDs being consecutive,
            // in the order red, green, blue. Green then gives 1, the index that getCoupledWith
            // expects.
            if (pid == kPIDRGBColorCorrectorMode)
                msg.setParamVal(static_cast<short>(mRGBMode.getVal()));
            else if (pid >= kPIDCoupledWithRed && pid <= kPIDCoupledWithBlue)
                msg.setParamVal(getCoupledWith(pid - kPIDCoupledWithRed));
            else
                found = false;
            // For an unknown parameter the message carries the failure, while the return value
            // stays kIOCSuccess.
            msg.setOperationSuccess(found);
            return kIOCSuccess;
        }
        case kIOCOpTypeOpActionCustom:
            return static_cast<eIOCReturnType>(0);
        case kIOCOpTypeTestNVDirtyFlag:
            // Reported, not cleared: only a save takes the mark away.
            msg.setParamVal1(mNVDirty.load());
            msg.setOperationSuccess(true);
            return kIOCSuccess;
        default:
            return processCommonMsgs(msg);
    }
}

// ---- the panel preference file's section

void CPanelProfile::saveSourceColors(XMLNode& node) {
    // Held for the whole list, so that no panel set falls between two entries and the file shows
    // one state of the sources.
    CParamListLock lock(*mpSourceColors);
    ListObjectXML list(node, kSourceListName, kNumSources);
    node << list;
    if (list.getNode().isEmpty())
        return;
    for (unsigned short n = 1; n <= kNumSources && mSourceItems[n]; ++n) {
        // The entry carries the source number, and loadSourceColors looks entries up by that same
        // number.
        ListItemXML entry(list.getNode(), n);
        // The entry goes into the list first, which gives it the node that the item's values are
        // then written to.
        list.getNode() << entry;
        if (!entry.getNode().isEmpty())
            entry.getNode() << *mSourceItems[n];
    }
}

void CPanelProfile::loadSourceColors(XMLNode& node) {
    // Held across all entries, so a reader taking the lock sees the sources before the load or
    // after it, not halfway.
    CParamListLock lock(*mpSourceColors);
    ListObjectXML list(node, kSourceListName);
    node >> list;
    if (list.getNode().isEmpty())
        return;
    for (unsigned short n = 1; n <= kNumSources; ++n) {
        if (mSourceItems[n] == nullptr)
            continue;
        ListItemXML entry(list.getNode(), n);
        list.getNode() >> entry;
        // A source without an entry keeps the colour and invert it has now; it is not reset to the
        // default.
        if (entry.getNode().isEmpty())
            continue;
        // Built anew for each entry, so nothing read for one source carries over to the next.
        // Reading into it first also lets the colour's length be checked before the real item is
        // touched.
        CListItemSourceAliasPanelDisplay read;
        entry.getNode() >> read;
        // The item keeps its source; a colour past the cap is not taken.
        if (read.getSourceAliasColor().size() <= CParamPanelColor::kMaxColorName)
            mSourceItems[n]->setSourceAliasColor(read.getSourceAliasColor().c_str());
        // Taken even when the colour was too long and has been dropped.
        mSourceItems[n]->setSourceInvert(read.getSourceInvert());
    }
    // Told once after the loop, not for each source.
    mpSourceColors->listHasChanged();
}

// Writes each section header into the profile's node first and fills the section only if that gave
// it a node. Names, tags and nesting have to agree with doLoad, which looks for the same sections.
// Skip flags play no part in a save.
void CPanelProfile::doSave(XMLNode& node) {
    reportLine(kReportInformation, "Panel preferences save started.\n");
    SectionHeaderXML colors(node, "PanelButtonColorsAndSettings", "1");
    node << colors;
    if (!colors.getNode().isEmpty()) {
        // The scheme is stored with the colours because it supplies those that the file leaves
        // out.
        colors.getNode() << mColorScheme << mOnAirColor;
        for (CParamPanelColor* p : mGlobalColors)
            colors.getNode() << *p;
        for (auto& row : mBusColors)
            for (CParamPanelColor* p : row)
                colors.getNode() << *p;
    }
    SectionHeaderXML user(node, "PanelUserInteraction", "1");
    node << user;
    if (!user.getNode().isEmpty()) {
        XMLNode& u = user.getNode();
        u << mHighTally << mLowTally << mSourceDisplay << mTextDisplay << mMenuDisplay;
        u << mTransRateDisplay << mTransRatePrevMode << mTransCutButtonLayout;
        u << mLinKeyAsClipGain << mLumaKeyAsClipGain << mChromaKeyAsClipGain;
        u << mDpopAddsKeyTrans << mTransPreviewAutoOff << mBkgdTransSelector;
        for (CParamUInt32* p : mMachineSlots)
            u << *p;
    }
    saveSourceColors(node);
    // The shift settings go straight into the profile's node, without a section of their own.
    // doLoad reads them from there, under the same skip flag as the source colours.
    for (CParamBool& p : mShiftSndInvert)
        node << p;
    for (CParamPanelColor& p : mShiftColor)
        node << p;
    SectionHeaderXML latching(node, "PanelLatching", "1");
    node << latching;
    if (!latching.getNode().isEmpty()) {
        // Each latch object is streamed through its file operations interface, as the profile
        // itself is in streamFile, and so writes its own content into this section.
        for (auto& row : mMELatches)
            for (CBusLatchPrefs* p : row)
                latching.getNode() << static_cast<CFileOpsSaveLoadXmlIF&>(*p);
        for (CBusLatchPrefs* p : mAuxPanelLatches)
            latching.getNode() << static_cast<CFileOpsSaveLoadXmlIF&>(*p);
    }
    SectionHeaderXML autoTrans(node, "AutoTransEnables", "1");
    node << autoTrans;
    if (!autoTrans.getNode().isEmpty())
        for (auto& row : mAutoTrans)
            for (CParamBool* p : row)
                autoTrans.getNode() << *p;
    SectionHeaderXML mapping(node, "PanelButtonSourceMapping", "1");
    node << mapping;
    if (!mapping.getNode().isEmpty())
        for (auto& row : mCrossbarMaps)
            for (CCrossbarButtonMappingPrefs* p : row)
                mapping.getNode() << static_cast<CFileOpsSaveLoadXmlIF&>(*p);
    SectionHeaderXML aux(node, "PanelAuxMapping", "1");
    node << aux;
    if (!aux.getNode().isEmpty())
        for (auto& row : mAuxMaps)
            for (CAuxButtonToBusPrefs* p : row)
                aux.getNode() << static_cast<CFileOpsSaveLoadXmlIF&>(*p);
    SectionHeaderXML offsets(node, "Offsets", "1");
    node << offsets;
    if (!offsets.getNode().isEmpty()) {
        for (int s = 0; s < kNumStripes; ++s)
            for (int r = 0; r < kNumRows; ++r)
                for (int h = 0; h < kNumShiftLevels; ++h) {
                    offsets.getNode() << *mMacroOffsets[s][r][h];
                    // The constructor creates no E-MEM offset for the last stripe, so there is no
                    // parameter to dereference there.
                    if (s < kNumStripes - 1)
                        offsets.getNode() << *mEMemOffsets[s][r][h];
                }
    }
    // These also lie directly in the profile's node, where doLoad reads them whatever the skip
    // flags say.
    node << mCoupledRed << mCoupledGreen << mCoupledBlue << mRGBMode << mMacroEnableAttach
         << mMacroShowAttach << mMacroAttachMode << mMacroCurrentAttach;
    reportLine(kReportInformation, "Panel preferences save ended.\n");
}

void CPanelProfile::doLoad(XMLNode& node) {
    reportLine(kReportInformation, "Panel preferences load started.\n");
    // A skipped section leaves its parameters at their present values. Here that includes the
    // scheme, so the colours are not reset either.
    if (mLoadFlags.loadSection(kSkipColors)) {
        SectionHeaderXML colors(node, "PanelButtonColorsAndSettings", "1");
        node >> colors;
        XMLNode& c = colors.getNode();
        // The scheme is read and applied before the single colours. If a file holds scheme 1 and
        // RED for the Aux button alone, setPanelScheme first gives the keys their colours and the
        // other buttons WHITE, and the reads below then turn Aux RED. In the opposite order the
        // scheme would wipe out the colours just read.
        c >> mColorScheme;
        setPanelScheme(mColorScheme.hcGetVal());
        c >> mOnAirColor;
        for (CParamPanelColor* p : mGlobalColors)
            c >> *p;
        for (auto& row : mBusColors)
            for (CParamPanelColor* p : row)
                c >> *p;
    }
    if (mLoadFlags.loadSection(kSkipUserInteraction)) {
        SectionHeaderXML user(node, "PanelUserInteraction", "1");
        node >> user;
        XMLNode& u = user.getNode();
        u >> mHighTally >> mLowTally >> mSourceDisplay >> mTextDisplay >> mMenuDisplay;
        u >> mTransRateDisplay >> mTransRatePrevMode >> mTransCutButtonLayout;
        u >> mLinKeyAsClipGain >> mLumaKeyAsClipGain >> mChromaKeyAsClipGain;
        u >> mDpopAddsKeyTrans >> mTransPreviewAutoOff >> mBkgdTransSelector;
        for (CParamUInt32* p : mMachineSlots)
            u >> *p;
    }
    // One flag covers the source list, the shift inverts and the shift colours together.
    if (mLoadFlags.loadSection(kSkipSourceColors)) {
        loadSourceColors(node);
        for (CParamBool& p : mShiftSndInvert)
            node >> p;
        for (CParamPanelColor& p : mShiftColor)
            node >> p;
    }
    {
        // Read without a test of the flags here. The latch objects were given mLoadFlags when they
        // were built, so skipping any of this is up to them.
        SectionHeaderXML latching(node, "PanelLatching", "1");
        node >> latching;
        for (auto& row : mMELatches)
            for (CBusLatchPrefs* p : row)
                latching.getNode() >> static_cast<CFileOpsSaveLoadXmlIF&>(*p);
        for (CBusLatchPrefs* p : mAuxPanelLatches)
            latching.getNode() >> static_cast<CFileOpsSaveLoadXmlIF&>(*p);
    }
    {
        // No flag guards this section: the auto transition enables are read in each load.
        SectionHeaderXML autoTrans(node, "AutoTransEnables", "1");
        node >> autoTrans;
        for (auto& row : mAutoTrans)
            for (CParamBool* p : row)
                autoTrans.getNode() >> *p;
    }
    if (mLoadFlags.loadSection(kSkipButtonMapping)) {
        SectionHeaderXML mapping(node, "PanelButtonSourceMapping", "1");
        node >> mapping;
        for (auto& row : mCrossbarMaps)
            for (CCrossbarButtonMappingPrefs* p : row)
                mapping.getNode() >> static_cast<CFileOpsSaveLoadXmlIF&>(*p);
    }
    if (mLoadFlags.loadSection(kSkipAuxMapping)) {
        SectionHeaderXML aux(node, "PanelAuxMapping", "1");
        node >> aux;
        for (auto& row : mAuxMaps)
            for (CAuxButtonToBusPrefs* p : row)
                aux.getNode() >> static_cast<CFileOpsSaveLoadXmlIF&>(*p);
    }
    // One flag covers both kinds of offset. The last stripe is again left out for E-MEM, as in the
    // constructor and doSave.
    if (mLoadFlags.loadSection(kSkipOffsets)) {
        SectionHeaderXML offsets(node, "Offsets", "1");
        node >> offsets;
        for (int s = 0; s < kNumStripes; ++s)
            for (int r = 0; r < kNumRows; ++r)
                for (int h = 0; h < kNumShiftLevels; ++h) {
                    offsets.getNode() >> *mMacroOffsets[s][r][h];
                    if (s < kNumStripes - 1)
                        offsets.getNode() >> *mEMemOffsets[s][r][h];
                }
    }
    // Outside the flag tests, so a user load that skips each section it can still replaces the
    // colour coupling and macro attach settings found in the file.
    node >> mCoupledRed >> mCoupledGreen >> mCoupledBlue >> mRGBMode >> mMacroEnableAttach >>
        mMacroShowAttach >> mMacroAttachMode >> mMacroCurrentAttach;
    reportLine(kReportInformation, "Panel preferences load ended.\n");
}
