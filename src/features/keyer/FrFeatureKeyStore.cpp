/*
 * Keeps, for the fill and the cut of one keyer, which page or live picture is selected and which
 * page is to be grabbed. The first freeze call of a side starts its step counter, and the next two
 * show calls walk it through page 1 and page 2 while the select is held at live. From step 3 on, a
 * show stores the given select and passes it to the keyer. Both sides run the same code through a
 * small struct of references. Interpolation, recall and undoCWB leave the selects alone while the
 * keyer holds its sources, but still reach the requests.
 */
#include "features/keyer/FrFeatureKeyStore.h"

#include <cstdio>
#include <string>

#include "api/cpi/ObjMap.h"
#include "emem/EMemInterpRun.h"
#include "features/keyer/FrFeatureKeyer.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/CPISetData.h"
#include "runtime/ReportLine.h"

namespace {

constexpr short kFirstSelect = KeyStorePage1Field1;
constexpr short kLastSelect = KeyStoreLive;

const char* const kSelectNames[] = {
    "KeyStoreNone       ", "KeyStorePage1Field1", "KeyStorePage1Field2", "KeyStorePage1Frame ",
    "KeyStorePage2Field1", "KeyStorePage2Field2", "KeyStorePage2Frame ", "KeyStoreLive       ",
};

// A select outside 1 to 7 comes round to the other end, as a state does.
short wrapSelect(long v) {
    // The span is 7, so 8 gives a remainder of 0 and comes back as 1.
    const long span = kLastSelect - kFirstSelect + 1;
    long r = (v - kFirstSelect) % span;
    // The remainder of a negative number is not positive in C++: 0 gives -1, which becomes 6 here
    // and comes back as 7.
    if (r < 0)
        r += span;
    return static_cast<short>(kFirstSelect + r);
}

}  // namespace

CFrFeatureKeyStore::CFrFeatureKeyStore(CDeviceID did, SuiteIDType suite, CFrFeatureKeyer* keyer,
                                       ObjMap* map)
    : CFeatureBase(did, suite, kSurfaceA),
      mpObjMap(map),
      mLoadFill(kPIDLoadFill, KeyStoreLive, kFirstSelect, kLastSelect, "KeyStoreLoadFill"),
      mLoadCut(kPIDLoadCut, KeyStoreLive, kFirstSelect, kLastSelect, "KeyStoreLoadCut"),
      mSaveFill(kPIDSaveFill, 0, 0, 4, "KeyStoreSaveFill"),
      mSaveCut(kPIDSaveCut, 0, 0, 4, "KeyStoreSaveCut"),
      mPage1FillValid(kPIDPage1FillValid, false, "KeyStorePage1FillValid"),
      mPage1CutValid(kPIDPage1CutValid, false, "KeyStorePage1CutValid"),
      mPage2FillValid(kPIDPage2FillValid, false, "KeyStorePage2FillValid"),
      mPage2CutValid(kPIDPage2CutValid, false, "KeyStorePage2CutValid"),
      mpKeyer(keyer),
      mRuns(std::make_unique<CEMemInterpRun[]>(2)) {
    mClassName = "CFrFeatureKeyStore";
    // Selects and requests have separate runs so that interpolate() can leave out the selects
    // alone.
    mRuns[0].add(mLoadFill);
    mRuns[0].add(mLoadCut);
    mRuns[1].add(mSaveFill);
    mRuns[1].add(mSaveCut);
    if (mpObjMap == nullptr)
        return;
    // Sets of the two selects come to setAbs() of this object, which must wrap them and tell the
    // keyer; the parameters registered below answer for themselves.
    mpObjMap->registerAppObjRef(did, &mLoadFill, this);
    mpObjMap->registerAppObjRef(did, &mLoadCut, this);
    CParam* params[] = {&mSaveFill,      &mSaveCut,        &mPage1FillValid,
                        &mPage1CutValid, &mPage2FillValid, &mPage2CutValid};
    for (CParam* p : params)
        mpObjMap->registerParamRef(did, p, this);
}

CFrFeatureKeyStore::~CFrFeatureKeyStore() {
    if (mpObjMap == nullptr)
        return;
    // Relies on the eight PIDs being consecutive, 4090 to 4097.
    for (unsigned short pid = kPIDLoadFill; pid <= kPIDPage2CutValid; ++pid)
        mpObjMap->unregisterAppObjRef(pid, getDevice());
}

const char* CFrFeatureKeyStore::getKeyStoreSelectStr(eKeyStoreSelect select) {
    // The value indexes the name table directly, so the table must keep the enum's order.
    const int s = static_cast<int>(select);
    return s >= KeyStoreNone && s <= KeyStoreLive ? kSelectNames[s] : "???";
}

short CFrFeatureKeyStore::setAbs(CPISetData& set) {
    const unsigned short pid = static_cast<unsigned short>(set.getPID());
    if (pid != kPIDLoadFill && pid != kPIDLoadCut) {
        // A set for another PID changes nothing and is still answered as done; only the console
        // line shows it.
        reportLine(kReportError, "ERROR:Keyer.setAbs call with device %lu PID=%u\n",
                   getDevice().getID(), static_cast<unsigned>(pid));
        return kCPLSetSuccess;
    }
    CRegParamState& load = pid == kPIDLoadFill ? mLoadFill : mLoadCut;
    load = wrapSelect(set.getVal(static_cast<short>(0)));
    // A page in use counts as the keyer's current source, so a new select may call for other
    // source memory.
    if (mpKeyer)
        mpKeyer->checkSrcMemChanges();
    return kCPLSetSuccess;
}

// ---- the freeze sequence

eKeyStoreFreezeRequest CFrFeatureKeyStore::freeze(Side side) {
    // Only the first call writes a request, 1 for the fill or 3 for the cut. Later calls return
    // whatever the request holds by then, such as a value from show() or the hc setters.
    if (side.step == 0) {
        side.save = side.page1;
        side.step = 1;
    }
    return static_cast<eKeyStoreFreezeRequest>(side.save.getVal());
}

eKeyStoreFreezeRequest CFrFeatureKeyStore::hcKeyStoreFreezeFill() {
    return freeze(fillSide());
}

eKeyStoreFreezeRequest CFrFeatureKeyStore::hcKeyStoreFreezeCut() {
    return freeze(cutSide());
}

void CFrFeatureKeyStore::show(Side side, unsigned short select, bool fill) {
    // For the fill, the first show after the freeze asks for page 2, the next one clears the
    // request to 0, and the third is the first to use the select it was given. A show at step 0,
    // before any freeze, takes the default branch and leaves the step alone.
    switch (side.step) {
        case 1:
            side.load = static_cast<short>(KeyStoreLive);
            side.save = side.page2;
            side.step = 2;
            break;
        case 2:
            side.load = static_cast<short>(KeyStoreLive);
            side.save = static_cast<short>(0);
            side.step = 3;
            break;
        default:
            side.load = static_cast<short>(select);
            if (mpKeyer) {
                if (fill)
                    mpKeyer->setCurrentVidProcRGB(select);
                else
                    mpKeyer->setCurrentKeyerState(select);
            }
            break;
    }
}

void CFrFeatureKeyStore::showSelectFill(unsigned short select) {
    show(fillSide(), select, true);
}

void CFrFeatureKeyStore::showSelectCut(unsigned short select) {
    show(cutSide(), select, false);
}

void CFrFeatureKeyStore::hcSetPage2CutWithKey(bool v) {
    // The first call only sets the latch and stores false whatever it is given; later calls store
    // their value. The setter for page 1 also stores false until the latch is set.
    if (mCutWithKeyLatch) {
        mPage2CutWithKey = v;
    } else {
        mPage2CutWithKey = false;
        mCutWithKeyLatch = true;
    }
}

bool CFrFeatureKeyStore::isPageValid(unsigned short pid) const {
    switch (pid) {
        case kPIDPage1FillValid:
            return mPage1FillValid.getBoolVal();
        case kPIDPage1CutValid:
            return mPage1CutValid.getBoolVal();
        case kPIDPage2FillValid:
            return mPage2FillValid.getBoolVal();
        case kPIDPage2CutValid:
            return mPage2CutValid.getBoolVal();
        default:
            return false;
    }
}

// ---- E-MEM

bool CFrFeatureKeyStore::loadsFollowEMem() const {
    // Without a keyer there is no hold, so the selects follow.
    return mpKeyer == nullptr || mpKeyer->isSourceChangeNotHeld();
}

void CFrFeatureKeyStore::interpolate(CInterpParams& p) {
    if (loadsFollowEMem())
        mRuns[0].interpolate(p);
    mRuns[1].interpolate(p);
}

void CFrFeatureKeyStore::recallRegister(const CKfCellID& cell) {
    if (loadsFollowEMem()) {
        mLoadFill.recallRegister(cell);
        mLoadCut.recallRegister(cell);
    }
    mSaveFill.recallRegister(cell);
    mSaveCut.recallRegister(cell);
}

void CFrFeatureKeyStore::undoCWB() {
    if (loadsFollowEMem()) {
        mLoadFill.undoCWB();
        mLoadCut.undoCWB();
    }
    mSaveFill.undoCWB();
    mSaveCut.undoCWB();
}

void CFrFeatureKeyStore::learnRegister(CKfLearnSubOp& op) {
    // Learning takes all four whether or not the keyer holds its sources, so a cell is complete.
    for (CRegParamState* p : {&mLoadFill, &mLoadCut, &mSaveFill, &mSaveCut})
        p->learnRegister(op);
}

void CFrFeatureKeyStore::xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) {
    for (CRegParamState* p : {&mLoadFill, &mLoadCut, &mSaveFill, &mSaveCut})
        p->xferRegister(from, to);
}

void CFrFeatureKeyStore::undoRegister(const CKfCellID& cell) {
    for (CRegParamState* p : {&mLoadFill, &mLoadCut, &mSaveFill, &mSaveCut})
        p->undoRegister(cell);
}

void CFrFeatureKeyStore::clearWorkBuffer(eClearWorkBuffer mode) {
    for (CRegParamState* p : {&mLoadFill, &mLoadCut, &mSaveFill, &mSaveCut})
        p->clearWorkBuffer(mode);
}

namespace {

std::string keyStoreTag(const CDeviceID& did) {
    char tag[16];
    // Saving and loading must build the same tag, the device id in hex, or the section is not
    // found again.
    std::snprintf(tag, sizeof tag, "%lx", static_cast<unsigned long>(did.getID()));
    return tag;
}

}  // namespace

void CFrFeatureKeyStore::doEMemSave(XMLNode& node) {
    SectionHeaderXML section(node, kSection, keyStoreTag(getDevice()), "");
    node << section;
    section.getNode() << mLoadFill << mLoadCut << mSaveFill << mSaveCut;
}

void CFrFeatureKeyStore::doEMemLoad(XMLNode& node) {
    SectionHeaderXML section(node, kSection, keyStoreTag(getDevice()));
    node >> section;
    // A file without this section leaves the four parameters as they were.
    if (section.getNode().isEmpty())
        return;
    section.getNode() >> mLoadFill >> mLoadCut >> mSaveFill >> mSaveCut;
}
