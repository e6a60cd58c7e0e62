/*
 * Answers which crosspoints a keyer's bus selects for fill and cut, and takes source changes from
 * panels. Front and back sides each hold a fill, a cut and a table that remembers a cut for a fill
 * source. Panel sets enter through setAbs or setRel and reach setFill or setCut, which check
 * re-entry and record the outcome in mSaved. Crosspoint queries copy the near sources and keyer
 * switches into an XptBusReading and resolve it in crosspointOf. Changes of keyer, remapping or
 * physical binding bump sReadingChanges, the shared count handed out with kept readings.
 */
#include "features/keyer/FrFeatureKeyerBusGrp.h"

#include <cstdio>
#include <string>

#include "api/cpi/ObjMap.h"
#include "config/ArcChannel.h"
#include "config/SourceAliases.h"
#include "config/SourceVideoAdjust.h"
#include "config/Sources.h"
#include "config/SuiteProfile.h"
#include "config/SystemConfig.h"
#include "core/Agent.h"
#include "core/ServiceRegistry.h"
#include "features/keyer/FrFeatureKeyer.h"
#include "features/me/FrFeatureBus.h"
#include "features/me/FrFeatureME.h"
#include "features/me/MEResourcesIF.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/CPISetData.h"
#include "runtime/ReportLine.h"
#include "suites/SuiteSourceRemapping.h"

namespace {

constexpr unsigned short kEngWhite = 303;
constexpr unsigned short kEngBlackKey = 305;
constexpr unsigned short kAliasDA = 736;
constexpr unsigned short kAliasDAk = 737;
constexpr unsigned short kAliasDC = 738;
constexpr unsigned short kAliasDCk = 739;
// Indexes into mSaved. The two fills come first and the two cuts after, so side and kind cannot be
// swapped without picking the wrong saved source.
constexpr unsigned short kFrontFill = 0;
constexpr unsigned short kBackFill = 1;
constexpr unsigned short kFrontCut = 2;
constexpr unsigned short kBackCut = 3;

// Gives the device id as lower-case hex without a prefix, so id 255 becomes "ff". doSave and
// doLoad both name the cut table list with this text; a different format would no longer match
// lists already saved.
std::string hexID(const CDeviceID& did) {
    char text[16];
    std::snprintf(text, sizeof text, "%lx", did.getID());
    return text;
}

}  // namespace

CFrFeatureKeyerBusGrp::CFrFeatureKeyerBusGrp(CDeviceID did, SuiteIDType suite, ObjMap* map)
    : CFeatureBase(did, suite, kSurfaceA),
      CXptBus(suite),
      mBusOnAir(kPIDBusOnAir, kCPLReadOnly, CBoolean(false), "BusOnAir"),
      mIsBusHeld(kPIDIsBusHeld, CBoolean(false), "IsBusHeld"),
      mIsXptOverride(kPIDIsXptOverride, CBoolean(false), "IsXptOverride"),
      mFillFront(kPIDBusSourceFillFront, kSourceBlack, kFirstSource, kLastSource,
                 "BusSourceFillFront"),
      mFillBack(kPIDBusSourceFillBack, kSourceBlack, kFirstSource, kLastSource,
                "BusSourceFillBack"),
      mCutFront(kPIDBusSourceCutFront, kSourceBlack, kFirstSource, kLastSource,
                "BusSourceCutFront"),
      mCutBack(kPIDBusSourceCutBack, kSourceBlack, kFirstSource, kLastSource, "BusSourceCutBack"),
      mBackSourceSelected(kPIDBackSourceSelected, false, "BackSourceSelected"),
      mpObjMap(map) {
    mClassName = "CFrFeatureKeyerBusGrp";
    // Identity is the neutral state of the tables: a fill whose entry equals its own number has no
    // separate cut. doSave leaves such entries out and deleteSourceMemory restores them.
    for (unsigned short i = 0; i < kTableSize; ++i)
        mpCuts->front[i] = mpCuts->back[i] = i;
    mpCuts->front[mFillFront.getVal()] = mCutFront.getVal();
    // For other suites the remapping stays unbound here and is set by a later setSourceAliasSuite,
    // which physicalAcquired also calls.
    if (suite == kSuite1 || suite == kSuite2)
        setSourceAliasSuite(suite);
    if (mpObjMap)
        mpObjMap->registerParamRef(did, &mBusOnAir, this);
}

// The count moves before anything is torn down, so a holder comparing counts can tell its reading
// is out of date. The parameters tied to the keyer are unregistered only if a keyer was set,
// because setKeyerPtr is what registers them; mBusOnAir was registered by the constructor and
// needs no keyer.
CFrFeatureKeyerBusGrp::~CFrFeatureKeyerBusGrp() {
    sReadingChanges.fetch_add(1, std::memory_order_release);
    releaseArcChannel(true);
    releaseArcChannel(false);
    if (mpObjMap) {
        mpObjMap->unregisterAppObjRef(kPIDBusOnAir, getDevice());
        if (mpKeyer)
            for (unsigned short pid :
                 {kPIDBusSourceCutBack, kPIDBusSourceCutFront, kPIDBusSourceFillBack,
                  kPIDBusSourceFillFront, kPIDBackSourceSelected, kPIDIsXptOverride, kPIDIsBusHeld})
                mpObjMap->unregisterAppObjRef(pid, getDevice());
    }
}

// Null is reported and ignored, leaving a keyer set earlier in place. The seven parameters are
// registered with the keyer as their object, unlike mBusOnAir, which is registered with this
// group.
void CFrFeatureKeyerBusGrp::setKeyerPtr(CFrFeatureKeyer* keyer) {
    if (keyer == nullptr) {
        reportLine(kReportError,
                   "ERROR: null keyer ptr in CFrFeatureKeyerBusGrp::setKeyerPtr() \n");
        return;
    }
    mpKeyer = keyer;
    // Bumped after the pointer is stored. The release order lets a thread that reads the new count
    // with acquire order also see the new keyer.
    sReadingChanges.fetch_add(1, std::memory_order_release);
    if (mpObjMap == nullptr)
        return;
    const CDeviceID did = getDevice();
    CParam* params[] = {&mCutBack,       &mCutFront, &mFillBack, &mFillFront, &mBackSourceSelected,
                        &mIsXptOverride, &mIsBusHeld};
    for (CParam* p : params)
        mpObjMap->registerAppObjRef(did, p, keyer);
}

// ---- binding and acquisition

void CFrFeatureKeyerBusGrp::setSourceAliasSuite(SuiteIDType suite) {
    setSuiteID(suite);
    bindRemapping(suite);
    sReadingChanges.fetch_add(1, std::memory_order_release);
}

// setSourceAliasSuite already bumps the count, but at that point the profile and the physical slot
// are still the old ones. The second bump at the end covers those two.
void CFrFeatureKeyerBusGrp::physicalAcquired(ePhysicalMEId slot, CSuiteProfile* profile) {
    setSourceAliasSuite(getFeatureSuiteID());
    mpSuiteProfile = profile;
    mPhysicalME = static_cast<int>(slot);
    // The profile names the aliases whose adjustment the group answers.
    sReadingChanges.fetch_add(1, std::memory_order_release);
}

void CFrFeatureKeyerBusGrp::physicalReleased() {
    releasePhysical();
    sReadingChanges.fetch_add(1, std::memory_order_release);
}

// Looks up the adjustment of the near fill source through the profile given to physicalAcquired.
// Returns null while there is no profile or the profile has no aliases, so callers must test the
// result.
const IHalRGBVideoProcObjects* CFrFeatureKeyerBusGrp::getSourceVideoAdjust() const {
    const CSourceAliases* aliases = mpSuiteProfile ? mpSuiteProfile->getSourceAliases() : nullptr;
    return aliases ? aliases->getSourceVideoAdjust(hcGetNearFillSourceID()) : nullptr;
}

bool CFrFeatureKeyerBusGrp::isBusHeld() const {
    return isHeld(mIsBusHeld, getSysAgentPtr(), getSuiteID());
}

// ---- panel sets

CRegParamSourceID& CFrFeatureKeyerBusGrp::sourceParam(unsigned short pid) {
    // Front fill is also the answer for a PID that is not a bus source, so callers check
    // isSourcePID first, as setRel and PerformSourceChange do.
    switch (pid) {
        case kPIDBusSourceFillBack:
            return mFillBack;
        case kPIDBusSourceCutFront:
            return mCutFront;
        case kPIDBusSourceCutBack:
            return mCutBack;
        default:
            return mFillFront;
    }
}

short CFrFeatureKeyerBusGrp::setAbs(CPISetData& set) {
    const unsigned short pid = static_cast<unsigned short>(set.getPID());
    // The override and held switches are handled ahead of the acquisition test, so they can be set
    // without an acquired ME.
    if (pid == kPIDIsXptOverride) {
        mIsXptOverride.setAbs(set);
        if (mIsXptOverride) {
            // Switching the override on puts the saved sources back on the parameters by direct
            // assignment, without the re-entry checks and keyer calls of setFill. Both arrays must
            // list the sources in the same order, which is not the index order of mSaved.
            CRegParamSourceID* params[] = {&mFillFront, &mCutFront, &mFillBack, &mCutBack};
            const unsigned short saved[] = {mSaved[kFrontFill], mSaved[kFrontCut],
                                            mSaved[kBackFill], mSaved[kBackCut]};
            // Zero marks an empty slot and leaves that parameter alone. With a saved front fill of
            // 5 and the other slots 0, just the front fill changes.
            for (int i = 0; i < 4; ++i)
                if (saved[i] != 0)
                    *params[i] = saved[i];
        } else {
            // Switching the override off forgets the saved sources, so a later switch-on restores
            // only what was set in between.
            mSaved.fill(0);
        }
        return kCPLSetSuccess;
    }
    if (pid == kPIDIsBusHeld) {
        mIsBusHeld.setAbs(set);
        return kCPLSetSuccess;
    }
    if (!isSourcePID(pid))
        return kCPLSetSuccess;
    const unsigned short v = set.getVal(static_cast<unsigned short>(0));
    // Source 0 is refused here, which keeps it free to serve as the empty mark in mSaved.
    if (v == 0 || !isAcquired())
        return kCPLSetConstrained;
    switch (pid) {
        case kPIDBusSourceFillFront:
            return setFill(set, true);
        case kPIDBusSourceFillBack:
            return setFill(set, false);
        case kPIDBusSourceCutFront:
            return setCut(set, true);
        default:
            return setCut(set, false);
    }
}

// Changes a side's fill and its cut as one step: either both end up as planned or both are put
// back. Re-entry is checked for the fill and for the derived cut before anything is written, so a
// refusal at that stage needs no undo.
short CFrFeatureKeyerBusGrp::setFill(CPISetData& set, bool front) {
    CRegParamSourceID& fill = front ? mFillFront : mFillBack;
    CRegParamSourceID& cut = front ? mCutFront : mCutBack;
    const std::array<unsigned short, kTableSize>& table = front ? mpCuts->front : mpCuts->back;
    const unsigned short v = set.getVal(static_cast<unsigned short>(0));
    const unsigned short f0 = fill.getVal();
    const unsigned short c0 = cut.getVal();
    short result = kCPLSetSuccess;
    if (!isChangeOK(f0, v)) {
        // The back side's first refusal changes nothing and says nothing.
        if (!front)
            return kCPLSetSuccess;
        result = kCPLSetMEReEntryNotAllowed;
    } else {
        // Whether source memory applies on the back side is decided by the keyer's current fill,
        // not by the source being set. The table lookup below still uses the requested source.
        const unsigned short memoryFill = front ? v : (mpKeyer ? mpKeyer->getCurrentFillID() : v);
        const bool memory = mpKeyer && mpKeyer->isSourceMemoryEnabled(memoryFill);
        // With memory on and front[5] holding 9, setting front fill 5 brings cut 9; with memory
        // off the cut is 5 too. The bound on v protects the table, since v comes straight from the
        // panel set.
        const unsigned short c = memory && v <= kLastSource ? table[v] : v;
        if (!isChangeOK(c0, c)) {
            result = kCPLSetMEReEntryNotAllowed;
        } else {
            // A reference, because the change below may replace the side's channel or move its
            // centre source. The old channel and centre are noted first, as they could not be
            // recovered afterwards.
            CArcChannel*& arc = mpArc[front ? 0 : 1];
            CArcChannel* const heldBefore = arc;
            const unsigned short centreBefore = arc ? arc->getCenterSrcID() : 0;
            if (mpKeyer) {
                mpKeyer->setEMemSourceFrontSelection(false);
                mpKeyer->setEMemSourceBackSelection(false);
                result = front ? mpKeyer->changeSourceFront(set) : mpKeyer->changeSourceBack(set);
            } else {
                result = PerformSourceChange(set);
            }
            // Written after the fill change, so the planned cut replaces whatever that change left
            // in the parameter.
            cut = c;
            // A converter channel puts its own output on the bus in place of
            // the requested source: that is the value to find there.
            const unsigned short produced = arc ? arc->getOutputSrcID() : v;
            // Success alone is not enough; both parameters must also read as expected. Going from
            // fill 5 to 7 with a remembered cut of 9 and no channel, fill must read 7 and cut 9,
            // otherwise the old pair returns. This also catches a change that reports success but
            // does nothing, as PerformSourceChange does for a source beyond the table.
            if (result != kCPLSetSuccess || fill.getVal() != produced || cut.getVal() != c) {
                fill = f0;
                cut = c0;
                if (arc != heldBefore && mpSuiteProfile) {
                    // The channel of the undone change goes back; when the
                    // old channel went back on the way, the old source asks
                    // for one again.
                    if (arc)
                        mpSuiteProfile->releaseArcChannel(arc);
                    arc = nullptr;
                    if (heldBefore) {
                        unsigned short shown = f0;
                        arc = mpSuiteProfile->setArcSrcOnBus(centreBefore, nullptr, shown);
                        // The channel asked for again may deliver a different output number than
                        // before, so the fill takes the value returned in shown instead of f0.
                        if (arc)
                            fill = shown;
                    }
                } else if (arc) {
                    // The same channel is still held and only its centre may have moved, so
                    // restoring the centre is sufficient and the channel is kept.
                    arc->setCenterSrcID(centreBefore);
                }
                result = kCPLSetMEReEntryNotAllowed;
            }
        }
    }
    // Reached after success, refusal and undo alike, so mSaved records what the parameters now
    // hold rather than what was requested. If the front is refused before any change, machine
    // control gets the same old and new source.
    if (front) {
        mSaved[kFrontFill] = mFillFront.getVal();
        mSaved[kFrontCut] = mCutFront.getVal();
        notifyMachineControl(f0, mFillFront.getVal(), set.getSurfaceIdx());
    } else {
        mSaved[kBackFill] = mFillBack.getVal();
        mSaved[kBackCut] = mCutBack.getVal();
    }
    return result;
}

// A cut changes alone: the fill and the cut tables stay as they are until learnSrcMem stores the
// pairing. The current cut is saved even after a refusal.
short CFrFeatureKeyerBusGrp::setCut(CPISetData& set, bool front) {
    CRegParamSourceID& cut = front ? mCutFront : mCutBack;
    const unsigned short v = set.getVal(static_cast<unsigned short>(0));
    short result = kCPLSetMEReEntryNotAllowed;
    if (isChangeOK(cut.getVal(), v))
        result = cut.setAbs(set);
    mSaved[front ? kFrontCut : kBackCut] = cut.getVal();
    return result;
}

short CFrFeatureKeyerBusGrp::setRel(CPISetData& set) {
    const unsigned short pid = static_cast<unsigned short>(set.getPID());
    if (!isSourcePID(pid) || !isAcquired())
        return kCPLSetSuccess;
    // The step is worked out on a copy marked absolute and sent through setAbs, so relative moves
    // meet the same checks as direct ones.
    CPISetData abs(set);
    abs.setFlags(kCpl2Absolute);
    abs.setVal(adjustForReentry(sourceParam(pid).getVal(), set.getVal(static_cast<short>(0))));
    return setAbs(abs);
}

// Finds the target of a relative step, skipping sources that re-entry rules out. From source 5
// with delta 1, if 6 and 7 are refused and 8 is allowed, the result is 8.
unsigned short CFrFeatureKeyerBusGrp::adjustForReentry(unsigned short source, short delta) const {
    unsigned short t = static_cast<unsigned short>(source + delta);
    if (isReentriesAllowed() || !isAcquired())
        return t;
    for (;;) {
        if (isChangeOK(source, t))
            return t;
        t = static_cast<unsigned short>(delta >= 1 ? t + 1 : t - 1);
        // Running off either end gives back the starting source, so the bus stays put. From 2 with
        // delta -1 and source 1 refused, the search reaches 0 and returns 2. This test also ends
        // the loop.
        if (t == 0 || t > kLastSource)
            return source;
    }
}

short CFrFeatureKeyerBusGrp::PerformSourceChange(CPISetData& set) {
    const unsigned short pid = static_cast<unsigned short>(set.getPID());
    const unsigned short v = set.getVal(static_cast<unsigned short>(0));
    if (!isSourcePID(pid) || v >= kTableSize)
        return kCPLSetSuccess;
    CRegParamSourceID& param = sourceParam(pid);
    const short f = getSourceARCFormat(v);
    const CFrFeatureME* me = mpKeyer ? mpKeyer->getME() : nullptr;
    // Without a keyer or ME the wanted format is 2, the same as for a 4x3 ME.
    const short w = me && !me->is4x3Aspect() ? 1 : 2;
    const bool front = pid == kPIDBusSourceFillFront || pid == kPIDBusSourceCutFront;
    // The last argument is true when the source has a known format that differs from the wanted
    // one. Format 1 on a 4x3 ME gives true; format 0, which getSourceARCFormat also returns for an
    // unmapped source or missing configuration, gives false.
    return setSideSource(param, set, v, front, f != w && f != 0);
}

short CFrFeatureKeyerBusGrp::getSourceARCFormat(unsigned short logical) const {
    const CSystemConfig* config = CServiceRegistry::instance().find<CSystemConfig>();
    const unsigned short eng = getEngSource(logical);
    return config && eng != 0 ? config->getSystemSource(eng).getARCformat() : 0;
}

void CFrFeatureKeyerBusGrp::notifyMachineControl(unsigned short oldLogical,
                                                 unsigned short newLogical,
                                                 CtrlSurfaceIndex surface) {
    tellMachineControl(getSysAgentPtr(), getDevice(), getFeatureSuiteID(), oldLogical, newLogical,
                       surface);
}

// ---- cut tables

void CFrFeatureKeyerBusGrp::learnSrcMem(unsigned short fill, unsigned short back) {
    if (fill <= kLastSource)
        mpCuts->front[fill] = mCutFront.getVal();
    if (back <= kLastSource)
        mpCuts->back[back] = mCutBack.getVal();
}

void CFrFeatureKeyerBusGrp::deleteSourceMemory(unsigned short fill, unsigned short back) {
    if (fill <= kLastSource)
        mpCuts->front[fill] = fill;
    if (back <= kLastSource)
        mpCuts->back[back] = back;
}

void CFrFeatureKeyerBusGrp::setFrontCutTableEntry(unsigned short fill, unsigned short cut) {
    if (fill <= kLastSource)
        mpCuts->front[fill] = cut;
}

void CFrFeatureKeyerBusGrp::setBackCutTableEntry(unsigned short fill, unsigned short cut) {
    if (fill <= kLastSource)
        mpCuts->back[fill] = cut;
}

// ---- XML

void CFrFeatureKeyerBusGrp::doSave(XMLNode& node) {
    ListObjectXML list(node, kCutTableList, hexID(getDevice()));
    node << list;
    if (list.getNode().isEmpty())
        return;
    // Only entries that differ from identity are written, which keeps the list short. doLoad
    // relies on this by starting each entry from its own number.
    for (unsigned short f = kFirstSource; f <= kLastSource; ++f) {
        if (mpCuts->front[f] != f) {
            SimpleListItemXML<unsigned short> item(list.getNode(), "Front", f, mpCuts->front[f]);
            list.getNode() << item;
        }
        if (mpCuts->back[f] != f) {
            SimpleListItemXML<unsigned short> item(list.getNode(), "Back", f, mpCuts->back[f]);
            list.getNode() << item;
        }
    }
}

void CFrFeatureKeyerBusGrp::doLoad(XMLNode& node) {
    ListObjectXML list(node, kCutTableList, hexID(getDevice()));
    node >> list;
    // A file without the list holds no tables for this group: keep ours.
    if (list.getNode().isEmpty())
        return;
    for (unsigned short f = kFirstSource; f <= kLastSource; ++f) {
        // The starting value f matches the entries doSave leaves out. Loading therefore replaces
        // the tables as a whole and does not merge into the learned cuts.
        SimpleListItemXML<unsigned short> front(list.getNode(), "Front", f, f);
        list.getNode() >> front;
        mpCuts->front[f] = front.mValue;
        SimpleListItemXML<unsigned short> back(list.getNode(), "Back", f, f);
        list.getNode() >> back;
        mpCuts->back[f] = back.mValue;
    }
}

// Carries the current fills with their table entries, not the full tables. Each index is written
// with its cut so that doCopySwapLoad knows which entry to replace.
void CFrFeatureKeyerBusGrp::doCopySwapSave(XMLNode& node) {
    const unsigned short frontFill = mFillFront.getVal();
    const unsigned short backFill = mFillBack.getVal();
    SimpleXML<unsigned short> a(node, frontFill, "frontFillIndex");
    node << a;
    SimpleXML<unsigned short> b(node, getFrontCutTableEntry(frontFill), "frontCutID");
    node << b;
    SimpleXML<unsigned short> c(node, backFill, "backFillIndex");
    node << c;
    SimpleXML<unsigned short> d(node, getBackCutTableEntry(backFill), "backCutID");
    node << d;
    for (CRegParamSourceID* p : {&mFillFront, &mFillBack, &mCutFront, &mCutBack})
        writeRegParamElement(node, CRegParamSourceID::kElementName, *p, true);
}

void CFrFeatureKeyerBusGrp::doEMemSave(XMLNode& node) {
    node << mFillFront << mFillBack << mCutFront << mCutBack << mBackSourceSelected;
}

// Reads in the same order as doEMemSave writes. The values go straight into the parameters,
// bypassing setAbs, and leave mSaved and the cut tables untouched.
void CFrFeatureKeyerBusGrp::doEMemLoad(XMLNode& node) {
    node >> mFillFront >> mFillBack >> mCutFront >> mCutBack >> mBackSourceSelected;
}

void CFrFeatureKeyerBusGrp::doCopySwapLoad(XMLNode& node) {
    // An index outside the tables (or a missing one) is held to the last
    // source, so a damaged document cannot write past them.
    SimpleXML<unsigned short> a(node, 0, "frontFillIndex");
    node >> a;
    const unsigned short frontFill = a.mValue > kLastSource ? kLastSource : a.mValue;
    // The index has to be read before this point, because it selects both the starting value and
    // the entry to overwrite. With index 5 and cut 9, front[5] becomes 9 and the other front
    // entries stay.
    SimpleXML<unsigned short> b(node, mpCuts->front[frontFill], "frontCutID");
    node >> b;
    mpCuts->front[frontFill] = b.mValue;
    SimpleXML<unsigned short> c(node, 0, "backFillIndex");
    node >> c;
    const unsigned short backFill = c.mValue > kLastSource ? kLastSource : c.mValue;
    SimpleXML<unsigned short> d(node, mpCuts->back[backFill], "backCutID");
    node >> d;
    mpCuts->back[backFill] = d.mValue;
    for (CRegParamSourceID* p : {&mFillFront, &mFillBack, &mCutFront, &mCutBack})
        readRegParamElement(node, CRegParamSourceID::kElementName, *p);
}

// ---- getters

unsigned short CFrFeatureKeyerBusGrp::fillEngSource() const {
    const unsigned short nf = getEngSource(hcGetNearFillSourceID());
    const unsigned short nc = getEngSource(hcGetNearCutSourceID());
    return isAutoSetup(nf, nc) ? nc : nf;
}

unsigned short CFrFeatureKeyerBusGrp::fillSourceAliasSource() const {
    const unsigned short nf = hcGetNearFillSourceID();
    const unsigned short nc = hcGetNearCutSourceID();
    return nf != nc && isAutoSetup(getEngSource(nf), getEngSource(nc)) ? nc : nf;
}

namespace {
// The reading's near sources and its keyer's switches; none without a
// keyer.
enum : int { kNearFill = 0, kNearCut = 1 };
enum : uint8_t {
    kReadSuperAdd = 1,
    kReadVideoKey = 2,
    kReadChromaMode = 4,
    kReadCursorOn = 8,
};

unsigned short engSourceOf(const XptBusReading& reading, unsigned short logical) {
    return reading.remapping ? static_cast<unsigned short>(
                                   reading.remapping->getEngSrcMappedToLogicalSource(
                                       static_cast<eAliasID>(logical)))
                             : 0;
}

// The automatic chroma setup shows the cut as fill.
bool isAutoSetupOf(const XptBusReading& reading, unsigned short nearFill, unsigned short nearCut) {
    // The numbers passed in are engineering sources, as getKeyType is asked with them. Two aliases
    // mapped to the same source count as equal here, so the fill is kept.
    if (nearFill == nearCut || (reading.flags & kReadCursorOn) == 0 ||
        (reading.flags & kReadChromaMode) == 0 || (reading.flags & kReadVideoKey) != 0)
        return false;
    const CSystemConfig* config = CServiceRegistry::instance().find<CSystemConfig>();
    return config && config->getKeyType(nearCut) != kSourceNone;
}

// A cut different from the fill is simply mapped. When both are the same, the alias table may name
// a separate key source, already an engineering number: fill and cut 10 with key source 45 give
// 45, and with key source 0 the mapped number of 10.
unsigned short cutEngSourceOf(const XptBusReading& reading) {
    const unsigned short nfl = reading.near[kNearFill];
    const unsigned short ncl = reading.near[kNearCut];
    if (ncl != nfl)
        return engSourceOf(reading, ncl);
    const CSourceAliases* aliases = CSourceAliases::getSourceAliasInstance(reading.suite);
    const unsigned short key = aliases ? aliases->getKeySource(nfl) : 0;
    return key != 0 ? key : engSourceOf(reading, nfl);
}
}  // namespace

void CFrFeatureKeyerBusGrp::takeSources(XptBusReading& reading) const {
    reading.near[kNearFill] = hcGetNearFillSourceID();
    reading.near[kNearCut] = hcGetNearCutSourceID();
    reading.suite = getSuiteID();
    reading.remapping = mpRemapping;
    // Clears the flags, so takeReading must call this before filling them in.
    reading.flags = 0;
}

void CFrFeatureKeyerBusGrp::takeReading(XptBusReading& reading) const {
    takeSources(reading);
    if (mpKeyer)
        reading.flags = static_cast<uint8_t>(
            (mpKeyer->hcKeyerSuperAddOn() ? kReadSuperAdd : 0) |
            (mpKeyer->isVideoKey() ? kReadVideoKey : 0) |
            (mpKeyer->hcKeyerModeVal() == kKeyerModeChromaKey ? kReadChromaMode : 0) |
            (mpKeyer->hcAutoSetupCursorOn() ? kReadCursorOn : 0));
}

bool CFrFeatureKeyerBusGrp::isAutoSetup(unsigned short nearFill, unsigned short nearCut) const {
    if (mpKeyer == nullptr || nearFill == nearCut)
        return false;
    XptBusReading reading;
    takeReading(reading);
    return isAutoSetupOf(reading, nearFill, nearCut);
}

CXptBus::KeptReading CFrFeatureKeyerBusGrp::keptReading() const {
    if (mpKeyer == nullptr)
        return {};
    return {&readingCount, &crosspointOf};
}

// Works from the reading without touching the group, which lets keptReading hand it out as a plain
// function. Configuration and source aliases are still consulted live, so they are not frozen by
// the reading.
unsigned short CFrFeatureKeyerBusGrp::crosspointOf(const XptBusReading& reading, bool cut,
                                                   const CSystemConfig* config) {
    if (config == nullptr)
        return 0;
    if (!cut) {
        const unsigned short nf = engSourceOf(reading, reading.near[kNearFill]);
        const unsigned short nc = engSourceOf(reading, reading.near[kNearCut]);
        if (isAutoSetupOf(reading, nf, nc))
            return config->getSystemSource(nc).cutCrosspoint(config);
        return config->getSystemSource(nf).fillCrosspoint(config);
    }
    // Super add replaces the cut source itself; the key mode tests below still apply to the
    // replacement.
    const unsigned short s =
        (reading.flags & kReadSuperAdd) != 0 ? kEngBlackKey : cutEngSourceOf(reading);
    const eSourceKeyType t = config->getKeyType(s);
    const CSources& source = config->getSystemSource(s);
    // The order of the tests sets priority: a video key uses the fill crosspoint even if chroma
    // mode is on as well.
    if ((reading.flags & kReadVideoKey) != 0)
        return source.fillCrosspoint(config);
    if ((reading.flags & kReadChromaMode) != 0)
        return t == kSourceChroma ? source.cutCrosspoint(config) : source.fillCrosspoint(config);
    if (t == kSourceLum)
        return source.cutCrosspoint(config);
    // A source without a key of its own that already feeds the fill would key itself, so white is
    // used instead. If both resolve to crosspoint 12, the cut gets the crosspoint of kEngWhite.
    // The nested call asks for the fill and so goes no deeper.
    if (t == kSourceNone && source.fillCrosspoint(config) == crosspointOf(reading, false, config))
        return config->getSystemSource(kEngWhite).fillCrosspoint(config);
    return source.fillCrosspoint(config);
}

unsigned short CFrFeatureKeyerBusGrp::crosspointNow(bool cut, const CSystemConfig* config) const {
    XptBusReading reading;
    takeReading(reading);
    return crosspointOf(reading, cut, config);
}

unsigned short CFrFeatureKeyerBusGrp::fillCrosspoint(const CSystemConfig* config) const {
    return crosspointNow(false, config);
}

unsigned short CFrFeatureKeyerBusGrp::cutEngSource() const {
    XptBusReading reading;
    takeSources(reading);
    return cutEngSourceOf(reading);
}

unsigned short CFrFeatureKeyerBusGrp::cutCrosspoint(const CSystemConfig* config) const {
    return crosspointNow(true, config);
}

// Two cut aliases are reported by their paired key alias: a near cut of 736 answers with the
// source mapped to 737, and 738 with that of 739. Other cuts follow the usual cut rule.
unsigned short CFrFeatureKeyerBusGrp::cutEngSourceForTally() const {
    const unsigned short nc = hcGetNearCutSourceID();
    if (nc == kAliasDA)
        return getEngSource(kAliasDAk);
    if (nc == kAliasDC)
        return getEngSource(kAliasDCk);
    return cutEngSource();
}
