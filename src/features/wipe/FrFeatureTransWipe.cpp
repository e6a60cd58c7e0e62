/*
 * Keeps one partition's wipe settings and moves them between the working registers, E-MEM files
 * and the copy/swap forms. A copy/swap message enters through processMsg, and the request's action
 * then picks the form in doCopySwapSave, doCopySwapLoad or doCopySwapRecall. The wipe form comes
 * in by two steps: loadWipeForm stores into the copy/swap cell and notes the action in
 * mLoadedAction, and the recall later takes back the same selection. The complex wipe generators
 * are reached by pointer, while the wash and matte generators are members. The main path group
 * summarises the groups in mPathList.
 */
#include "features/wipe/FrFeatureTransWipe.h"

#include <string>

#include "api/cpi/ObjMap.h"
#include "core/FrameMsg.h"
#include "features/wipe/GeneratorBlock.h"
#include "fileops/CopySwapServer.h"
#include "fileops/xml/CopySwapRecords.h"
#include "fileops/xml/FileOpsSaveLoadXmlIF.h"
#include "fileops/xml/XmlNode.h"
#include "ids/PidMap.h"
#include "panellink/CPISetData.h"
#include "runtime/ReportLine.h"

namespace {

// Index n holds the bit of generator n + 1 in a request's wipe information, so 0x0C00 means
// generators 1 and 2 and 0x3000 means 3 and 4.
constexpr uint16_t kWipeGenBits[4] = {0x0400, 0x0800, 0x1000, 0x2000};
constexpr uint16_t kWashWithMatte = 0x0080;
// Tested in the matte form. In the wipe form the same low bits of the options name the destination
// generator, so the action must be known before this bit is read.
constexpr uint16_t kMatteWithWash = 0x0001;
constexpr uint16_t kCopyOneGenerator = 0x10;
constexpr uint16_t kCopyBothGenerators = 0x20;

void positionOf(CDeviceID did, int& partition, int& number) {
    eLogicalMEId me{};
    eMEPartitionType p{};
    eTransWipe n{};
    did.decode(me, p, n);
    partition = static_cast<int>(p);
    number = static_cast<int>(n);
}

// These two actions carry the whole block: border offset, flip-flop and both path groups go along,
// which 0x30 and 0x60 leave out.
bool carriesAll(uint16_t action) {
    return action == 0x70 || action == 0xA0;
}

}  // namespace

// The "WipeObj" section's owner: the wipe's header record and its path
// groups, written and read by the transition wipe.
class CFrFeatureTransWipe::CWipeObj : public CCopySwapSaveLoadIF {
public:
    // The transition wipe's own doCopySwapSave and doCopySwapLoad already handle the outer form,
    // so the nested section needs a second pair of callbacks on the same data. An instance is
    // built for a single save or load.
    explicit CWipeObj(CFrFeatureTransWipe& wipe) : mWipe(wipe), mOps("WipeObj", "") {
        setCopySwapFileOpsInfo(mOps);
    }
    void doCopySwapSave(XMLNode& node) override { mWipe.saveWipeObj(node); }
    void doCopySwapLoad(XMLNode& node) override { mWipe.loadWipeObj(node); }

private:
    CFrFeatureTransWipe& mWipe;
    CFeatureFileOps mOps;
};

short CFrFeatureTransWipe::defaultSource(CDeviceID did) {
    // Another kind of ID, or a number other than 0 and 1, falls back to generator 1, so the result
    // is a valid source in any case.
    if (did.decodeType() != kDIDMEPartitionTransWipe)
        return kWipeTransSourceGen1;
    int partition = 0;
    int number = 0;
    positionOf(did, partition, number);
    if (number != 0 && number != 1)
        return kWipeTransSourceGen1;
    // Sources 3 and 4 are the utility inputs, so partition 1 goes on at 5: its wipe number 0 gets
    // source 5 and number 1 gets 6.
    if (partition == 1)
        return number == 0 ? kWipeTransSourceGen3 : kWipeTransSourceGen4;
    return number == 0 ? kWipeTransSourceGen1 : kWipeTransSourceGen2;
}

// Border width, offset, symmetry and softness are built on mBorderPathGroup, so the header must
// keep that member declared before them: members are built in declaration order, whatever the
// order here. The complex wipes are kept as pointers and may be null.
CFrFeatureTransWipe::CFrFeatureTransWipe(CDeviceID did, SuiteIDType suite, ObjMap* map,
                                         const ComplexWipes& wipes, WipePathChanged changed)
    : CPathGroupFeature(did, suite, CtrlSurfaceIndex(0)),
      CBlockRegOps(did, kSection),
      mpObjMap(map),
      mComplexWipes(wipes),
      mChanged(std::move(changed)),
      mWashGen(CDeviceID(did, static_cast<eTransWipeGenType>(0)), suite, map, kWipeTransSourceGen1,
               kWipeTransSourceGen4, this),
      mMatteGen(CDeviceID(did, static_cast<eTransWipeGenType>(1)), suite, map, this),
      mPathGroup(did, suite, map, 0, -32768, 32767, this),
      mBorderPathGroup(CDeviceID(did, static_cast<ePathGroupMEPartitionTransWipe>(0)), suite, map,
                       0, -32768, 32767, this),
      mBorderOn(kPIDPOUBorderOn, false),
      mBorderWidth(mBorderPathGroup, kPIDPOUBorderWidth, 0.1f, 0.0f, 1.5f),
      mBorderOffset(mBorderPathGroup, kPIDPOUBorderOffset, 0.0f, -1.0f, 1.0f),
      mBorderSoftnessSymmetry(mBorderPathGroup, kPIDPOUBorderSoftnessSymmetry, 0.0f, -1.0f, 1.0f),
      mDirection(kPIDPOUDirection, 0, 0, 1),
      mFlipFlopOn(kPIDPOUFlipFlopOn, false),
      mSoftnessOn(kPIDPOUSoftnessOn, false),
      mSoftness(mBorderPathGroup, kPIDPOUGainSoftness, 0.16f, 0.0f, 1.0f),
      mTransitionSource(kPIDWipeTransitionSource, defaultSource(did), 1, 6) {
    mClassName = "CFrFeatureTransWipe";
    positionOf(did, mPartition, mNumber);
    mPathGroup.mPathType.setMax(kMixedPathType);
    setCopySwapFileOpsInfo(getFeatureFileOps());
    forEachParam(
        [](auto& p) { p.getTag() = CPidMap::getMapString(static_cast<PIDType>(p.getPID())); });
    // The last slot waits for setRampPathGroup, and an mPathCount of 3 keeps the combining off the
    // null until then.
    mPathList = {&mBorderPathGroup, &mMatteGen.hcGetMatteColor(0).getPathGroup(),
                 &mWashGen.getPathGroup(), nullptr};
    // mReadingMark is declared before the parameters and generators whose stores set it, so it is
    // built before them and destroyed after them.
    CBlockRegOps<CFrFeatureTransWipe>::setChangeMark(&mReadingMark);
    if (mpObjMap == nullptr)
        return;
    forEachParam([&](CParam& p) { mpObjMap->registerParamRef(did, &p, this); });
    mpObjMap->registerMailBoxAppRef(did.getID(), this);
}

CFrFeatureTransWipe::~CFrFeatureTransWipe() {
    if (mpObjMap == nullptr)
        return;
    // The references went in under the constructor's did, so the same ID has to take them out.
    const CDeviceID did = getDevice();
    forEachParam([&](CParam& p) { mpObjMap->unregisterAppObjRef(p.getPID(), did); });
    mpObjMap->unregisterMailBoxAppRef(did.getID());
}

// Registration and E-MEM XML order.
template <class F>
void CFrFeatureTransWipe::forEachParam(F&& f) {
    // Tags, registration, E-MEM files, register operations and wide clears follow this list. The
    // full copy/swap form has a list of its own in forCopySwapFull, so a new parameter goes into
    // both.
    f(mBorderOn);
    f(mBorderWidth);
    f(mBorderOffset);
    f(mBorderSoftnessSymmetry);
    f(mDirection);
    f(mFlipFlopOn);
    f(mSoftnessOn);
    f(mSoftness);
    f(mTransitionSource);
}

// The register operations' order.
template <class F>
void CFrFeatureTransWipe::forEachRegOps(F&& f) {
    // The matte has to be passed whole here, because addKeptRunsTo finds it by its address and
    // splits it.
    f(mPathGroup);
    f(mBorderPathGroup);
    forEachParam(f);
    f(mWashGen);
    f(mMatteGen);
}

template class CBlockRegOps<CFrFeatureTransWipe>;

// As CFrFMatteGen::interpolate: the wash's on, the base colour, then the wash
// colour while the wash is on.
void CFrFeatureTransWipe::addKeptRunsTo(CEMemInterpRun& run, CEMemInterpRun& washColour) {
    forEachRegOps([&](CEMemRegOpsIF& v) {
        // Both sides are interface pointers, because v is seen through that base. Entries other
        // than the matte join the run whole. The matte comes last in the order, so its wash switch
        // and base colour end the run.
        if (&v != static_cast<CEMemRegOpsIF*>(&mMatteGen)) {
            run.add(v);
            return;
        }
        run.add(mMatteGen.hcGetWashOn());
        run.add(mMatteGen.hcGetMatteColor(0));
        washColour.add(mMatteGen.hcGetMatteColor(1));
    });
}

// The full copy/swap form's parameter order.
template <class F>
void CFrFeatureTransWipe::forCopySwapFull(F&& f) {
    f(mBorderOn);
    f(mBorderWidth);
    f(mBorderOffset);
    f(mSoftnessOn);
    f(mSoftness);
    f(mBorderSoftnessSymmetry);
    f(mDirection);
    f(mFlipFlopOn);
    f(mTransitionSource);
}

void CFrFeatureTransWipe::enteredEOT(unsigned short transitionType) {
    // Flip-flop off, or a type other than 1 and 2, leaves the direction alone. Otherwise 0 becomes
    // 1 and 1 becomes 0, so two wipes in a row end at the starting direction.
    if (!mFlipFlopOn.getBoolVal() || (transitionType != 1 && transitionType != 2))
        return;
    mDirection = static_cast<short>(mDirection.getVal() == 0 ? 1 : 0);
}

void CFrFeatureTransWipe::updatePathGroupChanges(const bool& hold) {
    if (combinePathGroups(mPathGroup, mPathList.data(), mPathCount, hold) && mChanged)
        mChanged(hold);
}

void CFrFeatureTransWipe::setRampPathGroup(CKfPathGroup& group) {
    // The pointer is kept, so the ramp's group must live as long as the list is used. Slot and
    // count are set before the two updates, which bring the new group into the path type and the
    // hold at once.
    mPathList[3] = &group;
    mPathCount = 4;
    updatePathGroupChanges(false);
    updatePathGroupChanges(true);
}

CKfPathGroup* CFrFeatureTransWipe::pathGroupOf(unsigned long device) {
    CKfPathGroup* group = nullptr;
    // The group of the matte's wash colour is searched too, although mPathList leaves it out. With
    // no match the result is null.
    for (CKfPathGroup* g : {&mPathGroup, &mBorderPathGroup, &mWashGen.getPathGroup(),
                            &mMatteGen.hcGetMatteColor(0).getPathGroup(),
                            &mMatteGen.hcGetMatteColor(1).getPathGroup()})
        if (g->getDevice().getID() == device)
            group = g;
    return group;
}

uint16_t CFrFeatureTransWipe::translateCopySwapWipeGen(uint16_t info, uint16_t options) const {
    const uint16_t action = getWipeAction(info);
    if (action != 0x30 && action != 0x60)
        return info;
    // Options 0x15 mean one generator to destination 5, which is generator 3, so the result is
    // 0x1000. Destinations 3 and 4 are utility inputs and return info as it came. A replaced value
    // holds generator bits and nothing else, so use the result as a mask.
    switch (getWipeGenCopyType(options)) {
        case kCopyBothGenerators:
            // A copy of both generators lands on this partition's own pair, 1 and 2 or 3 and 4.
            return mPartition == 0 ? 0x0C00 : 0x3000;
        case kCopyOneGenerator:
            switch (getDestinationWipeGenerator(options)) {
                case kWipeTransSourceGen1:
                    return kWipeGenBits[0];
                case kWipeTransSourceGen2:
                    return kWipeGenBits[1];
                case kWipeTransSourceGen3:
                    return kWipeGenBits[2];
                case kWipeTransSourceGen4:
                    return kWipeGenBits[3];
                default:
                    return info;
            }
        default:
            return info;
    }
}

eIOCReturnType CFrFeatureTransWipe::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() != kIOCOpTypeOpActionCustom)
        return processCommonMsgs(msg);
    const char* section = nullptr;
    const char* tag = nullptr;
    switch (msg.getOpAction()) {
        // A keyer copy/swap has no form here: its recall would reset the
        // block from cells nothing loaded.
        case kMECopySwapSave:
        case kMECopySwapLoad:
            section = kSection;
            tag = "TransWipe";
            break;
        case kWipeCopySwapSave:
        case kWipeCopySwapLoad:
            section = "IOCWipes";
            tag = "TopObj";
            break;
        case kMatteCopySwapSave:
        case kMatteCopySwapLoad:
            section = "IOCMattes";
            tag = "TopObj";
            break;
        default:
            return kIOCFail;
    }
    answerCopySwap(msg, *this, section, tag, true);
    return kIOCSuccess;
}

void CFrFeatureTransWipe::clearWorkBuffer(eClearWorkBuffer mode) {
    // These two groups are cleared in any mode. The groups inside the wash and matte generators go
    // with their generators, so this method reaches them only in a wide clear.
    mPathGroup.clearWorkBuffer(mode);
    mBorderPathGroup.clearWorkBuffer(mode);
    if (!isMEWideClear(mode))
        return;
    forEachParam([&](CEMemRegOpsIF& v) { v.clearWorkBuffer(mode); });
    mWashGen.clearWorkBuffer(mode);
    mMatteGen.clearWorkBuffer(mode);
}

void CFrFeatureTransWipe::doEMemSave(XMLNode& node) {
    // The order is not that of the register operations: parameters, generators, then groups.
    // doEMemLoad reads in this order, so change both together.
    forEachParam([&](auto& v) { node << v; });
    node << static_cast<CEMemRegDiskOpsIF&>(mWashGen) << static_cast<CEMemRegDiskOpsIF&>(mMatteGen)
         << static_cast<CEMemRegDiskOpsIF&>(mPathGroup)
         << static_cast<CEMemRegDiskOpsIF&>(mBorderPathGroup);
}

void CFrFeatureTransWipe::doEMemLoad(XMLNode& node) {
    forEachParam([&](auto& v) { node >> v; });
    node >> static_cast<CEMemRegDiskOpsIF&>(mWashGen) >>
        static_cast<CEMemRegDiskOpsIF&>(mMatteGen) >> static_cast<CEMemRegDiskOpsIF&>(mPathGroup) >>
        static_cast<CEMemRegDiskOpsIF&>(mBorderPathGroup);
}

template <class F>
void CFrFeatureTransWipe::forRequestedGenerators(uint16_t mask, F&& f) {
    // The tag depends on the copy type as well as the generator. With both, mask 0x0C00 gives
    // generator 1 tag 1 and generator 2 tag 2; a single copy to generator 4, mask 0x2000, uses tag
    // 1. A pattern saved from one generator can thus be loaded into another.
    const bool both = getWipeGenCopyType(wipeOptionsOf(getCopySwapInfo())) == kCopyBothGenerators;
    for (int n = 0; n < 4; ++n) {
        if ((mask & kWipeGenBits[n]) == 0 || mComplexWipes[n] == nullptr)
            continue;
        // Generators 2 and 4 are the second of their partition's pair.
        const char* tag = n % 2 == 1 && both ? "2" : "1";
        f(*mComplexWipes[n], tag);
    }
}

void CFrFeatureTransWipe::doCopySwapSave(XMLNode& node) {
    const CopySwapInfo& request = getCopySwapInfo();
    switch (request.getOpAction()) {
        case kMatteCopySwapSave: {
            CopySwap matte(mMatteGen, "MattesBaseObj", "Mattes", request);
            node << matte;
            if (wipeOptionsOf(request) & kMatteWithWash) {
                CopySwap wash(mWashGen, "WashGenBaseObj", "WashGen", request);
                node << wash;
            }
            break;
        }
        case kMECopySwapSave: {
            // The M/E form takes the block whole: parameters first, then four named sections in an
            // order the load repeats.
            forCopySwapFull([&](auto& v) { node << v; });
            CopySwap wash(mWashGen, "TransWipeWash", request);
            CopySwap main(mPathGroup, "TransWipePathGroup", request);
            CopySwap border(mBorderPathGroup, "TransWipeBorderPathGroup", request);
            CopySwap matte(mMatteGen, "TransWipeMatte", request);
            node << wash << main << border << matte;
            break;
        }
        case kWipeCopySwapSave:
            saveWipeForm(node);
            break;
        default:
            break;
    }
}

void CFrFeatureTransWipe::doCopySwapLoad(XMLNode& node) {
    const CopySwapInfo& request = getCopySwapInfo();
    switch (request.getOpAction()) {
        case kMatteCopySwapLoad: {
            CopySwap matte(mMatteGen, "MattesBaseObj", "Mattes", request);
            node >> matte;
            if (wipeOptionsOf(request) & kMatteWithWash) {
                CopySwap wash(mWashGen, "WashGenBaseObj", "WashGen", request);
                node >> wash;
            }
            break;
        }
        case kMECopySwapLoad: {
            forCopySwapFull([&](auto& v) { node >> v; });
            CopySwap wash(mWashGen, "TransWipeWash", request);
            CopySwap main(mPathGroup, "TransWipePathGroup", request);
            CopySwap border(mBorderPathGroup, "TransWipeBorderPathGroup", request);
            CopySwap matte(mMatteGen, "TransWipeMatte", request);
            node >> wash >> main >> border >> matte;
            break;
        }
        case kWipeCopySwapLoad:
            loadWipeForm(node);
            break;
        default:
            break;
    }
}

void CFrFeatureTransWipe::saveWipeForm(XMLNode& node) {
    const CopySwapInfo& request = getCopySwapInfo();
    // Saving takes the mask as the request gives it, since it names the generators to copy from;
    // loading translates it to the destination's.
    forRequestedGenerators(wipeInfoOf(request), [&](CFrFeatureComplexWipe& gen, const char* tag) {
        CopySwap record(gen, "WipeGen", tag, request);
        node << record;
    });
    if (wipeOptionsOf(request) & kWashWithMatte) {
        CopySwap matte(mMatteGen, "Mattes", "Matte", request);
        CopySwap wash(mWashGen, "WipeWash", "Wash", request);
        node << matte << wash;
    }
    CWipeObj obj(*this);
    CopySwap record(obj, "WipeObj", "Wipe", request);
    node << record;
}

void CFrFeatureTransWipe::saveWipeObj(XMLNode& node) {
    const CopySwapInfo& request = getCopySwapInfo();
    CopySwapWipeHeader header(node, request.getEntity(), wipeInfoOf(request));
    if (!addCopySwapHeader(node, header))
        return;
    // The record takes the same values whatever the action is; loadWipeObj picks from them by the
    // action in the header.
    CopySwapWipe wipe(header.getNode());
    // In a copy of the source, options 0x12 record generator 2, whatever source this block itself
    // uses.
    wipe.mSource = wipeRecordSource(request, mTransitionSource.getVal());
    wipe.mDirection = mDirection.getVal();
    wipe.mSoftnessOrGain = mSoftness.getVal();
    wipe.mBorderWidth = mBorderWidth.getVal();
    wipe.mBorderOffset = mBorderOffset.getVal();
    wipe.mBorderSoftnessSymmetry = mBorderSoftnessSymmetry.getVal();
    wipe.mSoftnessOn = mSoftnessOn.getBoolVal();
    wipe.mDirFlipFlopOn = mFlipFlopOn.getBoolVal();
    wipe.mBorderOn = mBorderOn.getBoolVal();
    header.getNode() << wipe;
    CopySwap main(mPathGroup, "WipePathGroup", "WipePath", request);
    CopySwap border(mBorderPathGroup, "WipeBorderPathGroup", "BorderPath", request);
    node << main << border;
}

void CFrFeatureTransWipe::loadWipeForm(XMLNode& node) {
    const CopySwapInfo& request = getCopySwapInfo();
    // Cleared first, so a form whose wipe section is absent or rejected is not recalled by the
    // action of an earlier load.
    mLoadedAction = 0;
    const uint16_t mask = translateCopySwapWipeGen(wipeInfoOf(request), wipeOptionsOf(request));
    forRequestedGenerators(mask, [&](CFrFeatureComplexWipe& gen, const char* tag) {
        CopySwap record(gen, "WipeGen", tag, request);
        node >> record;
    });
    if (wipeOptionsOf(request) & kWashWithMatte) {
        CopySwap matte(mMatteGen, "Mattes", "Matte", request);
        CopySwap wash(mWashGen, "WipeWash", "Wash", request);
        node >> matte >> wash;
    }
    CWipeObj obj(*this);
    CopySwap record(obj, "WipeObj", "Wipe", request);
    node >> record;
}

void CFrFeatureTransWipe::loadWipeObj(XMLNode& node) {
    const CopySwapInfo& request = getCopySwapInfo();
    CopySwapWipeHeader header(node, request.getEntity());
    if (!getCopySwapHeader(node, header))
        return;
    // The same rule picks what the recall takes back.
    const uint16_t action = header.getAction(request.getEntity());
    // Four actions are accepted: 0x30, 0x60, 0x70 and 0xA0. Any other is reported and stores
    // nothing, and mLoadedAction stays 0.
    if (action != 0x30 && action != 0x60 && !carriesAll(action)) {
        reportLine(kReportError,
                   "Error CFrFeatureTransWipe::doCopySwapLoad. Illegal wipe action.\n");
        return;
    }
    CopySwapWipe wipe(header.getNode());
    header.getNode() >> wipe;
    // Values go into the copy/swap cell and not straight to the working registers; they take
    // effect with the recall.
    const CKfCellID& cell = CKfCellID::mCopySwapReg;
    mTransitionSource.ememSet(wipe.mSource, cell);
    mSoftness.ememSet(wipe.mSoftnessOrGain, cell);
    // 0x30 stops at source and softness. 0x60 adds the border switch and width, the softness
    // switch, symmetry and direction.
    if (action != 0x30) {
        mBorderOn.ememSet(CBoolean(wipe.mBorderOn), cell);
        mBorderWidth.ememSet(wipe.mBorderWidth, cell);
        mSoftnessOn.ememSet(CBoolean(wipe.mSoftnessOn), cell);
        mBorderSoftnessSymmetry.ememSet(wipe.mBorderSoftnessSymmetry, cell);
        mDirection.ememSet(wipe.mDirection, cell);
    }
    if (carriesAll(action)) {
        mBorderOffset.ememSet(wipe.mBorderOffset, cell);
        mFlipFlopOn.ememSet(CBoolean(wipe.mDirFlipFlopOn), cell);
        CopySwap main(mPathGroup, "WipePathGroup", "WipePath", request);
        CopySwap border(mBorderPathGroup, "WipeBorderPathGroup", "BorderPath", request);
        node >> main >> border;
    }
    // Set last, so the early returns above leave it at 0.
    mLoadedAction = action;
}

void CFrFeatureTransWipe::doCopySwapRecall(const CKfCellID& cell) {
    const CopySwapInfo& request = getCopySwapInfo();
    switch (request.getOpAction()) {
        case kWipeCopySwapLoad: {
            // Matte, wash and generators are recalled by the request alone, before mLoadedAction
            // is looked at.
            if (wipeOptionsOf(request) & kWashWithMatte) {
                mMatteGen.recallRegister(cell);
                mWashGen.recallRegister(cell);
            }
            const uint16_t mask =
                translateCopySwapWipeGen(wipeInfoOf(request), wipeOptionsOf(request));
            forRequestedGenerators(
                mask, [&](CFrFeatureComplexWipe& gen, const char*) { gen.doCopySwapRecall(cell); });
            const uint16_t action = mLoadedAction;
            // No wipe values reached the cell, so a recall would bring back what it held before.
            if (action == 0)
                return;
            if (carriesAll(action)) {
                forCopySwapFull([&](CEMemRegOpsIF& v) { v.recallRegister(cell); });
                mPathGroup.recallRegister(cell);
                mBorderPathGroup.recallRegister(cell);
                return;
            }
            // From here on the choice must mirror loadWipeObj. Recalling a value the load did not
            // store, such as the border offset under 0x60, would bring in old cell content.
            mTransitionSource.recallRegister(cell);
            mSoftness.recallRegister(cell);
            if (action == 0x60)
                for (CEMemRegOpsIF* v : {static_cast<CEMemRegOpsIF*>(&mBorderOn),
                                         static_cast<CEMemRegOpsIF*>(&mBorderWidth),
                                         static_cast<CEMemRegOpsIF*>(&mSoftnessOn),
                                         static_cast<CEMemRegOpsIF*>(&mBorderSoftnessSymmetry),
                                         static_cast<CEMemRegOpsIF*>(&mDirection)})
                    v->recallRegister(cell);
            return;
        }
        case kMatteCopySwapLoad:
            mMatteGen.recallRegister(cell);
            if (wipeOptionsOf(request) & kMatteWithWash)
                mWashGen.recallRegister(cell);
            return;
        default:
            // The M/E form ends here: its load covers the whole block, so the whole block is
            // recalled.
            recallRegister(cell);
            return;
    }
}
