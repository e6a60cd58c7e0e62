/*
 * Runs one partition of an M/E: main ramp, two transition wipes, global transform, layered mode,
 * key enables per program output and global resizer. Panel sets arrive through setAbs and its
 * siblings, messages through processMsg and work-buffer clears through enjoyEvent. The global
 * transform is attached after construction; until then a plain path group takes its register
 * operations and there is no sublevel. Acquiring a physical M/E stores the slot that the field
 * calculation reads and makes the next field register the transform's records with the TE manager.
 */
#include "features/transition/FrFeaturePartition.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "api/cpi/ObjMap.h"
#include "config/SuiteResourceAllocator.h"
#include "core/FrameMsg.h"
#include "emem/EMemConsoleIO.h"
#include "emem/EMemGroupOfLevels.h"
#include "emem/MasterEMem.h"
#include "features/me/MEEMemSublevel.h"
#include "features/transform/FrFeatureTETransform.h"
#include "features/transform/FrFeatureResizer.h"
#include "features/transform/GlobalResizer.h"
#include "features/transform/TEManager.h"
#include "features/transition/FrFeatureTransition.h"
#include "features/transition/MainRamp.h"
#include "features/wipe/GeneratorBlock.h"
#include "fileops/xml/CopySwapInfo.h"
#include "fileops/xml/CopySwapRecords.h"
#include "fileops/xml/FileHeaderInfoXML.h"
#include "fileops/xml/FileTypes.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "fileops/xml/XmlNode.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "runtime/ReportLine.h"

namespace {
// Section and element names differ in the case of one letter, so neither can stand in for the
// other.
constexpr const char* kKeyEnablesSection = "MePgmOutKeyEnables";
constexpr const char* kKeyEnablesTag = "MEPgmOutKeyEnables";
}  // namespace

// The list registers its value only when it gets a map. Without one it still takes part in saving,
// loading and recalling, but the map does not know it.
CMEPgmOutKeyEnableList::CMEPgmOutKeyEnableList(CDeviceID did, eLogicalMEId me, int partition,
                                               int output, ObjMap* map)
    : mDevice(did),
      mpMap(map),
      mME(me),
      mPartition(partition),
      mOutput(output),
      mKeys(kPIDMEPgmOutKeyEnables, factoryDefault(me, partition, output), 0, kAllKeys) {
    mKeys.getTag() = kKeyEnablesTag;
    if (mpMap)
        mpMap->registerParamRef(did, &mKeys, nullptr);
}

// Applies to registers loaded from old files, for partition 1 of M/E ids above 9. A cell holding
// exactly the factory default is widened to all keys: for id 10, output 0, a stored 15 becomes
// kAllKeys, while a stored 3 stays. The reference makes the assignment land in the cell itself.
void CMEPgmOutKeyEnableList::adjustEMemLoadedValues(const CKfCellID& cell, bool oldFile) {
    if (!oldFile || static_cast<int>(mME) <= 9 || mPartition != 1 ||
        !cell.getRegister().isEMemRegister())
        return;
    unsigned short& stored = mKeys[cell];
    if (stored == mKeys.getFactoryDefault())
        stored = kAllKeys;
}

// Reads an element that stands without a section and carries the output in its own name, such as
// MEPgmOutKeyEnables2 for output 2. The tag is changed just for this read and must be put back,
// since the sectioned forms use the plain name.
void CMEPgmOutKeyEnableList::loadBareElement(XMLNode& node) {
    auto& tag = mKeys.getTag();
    tag = kKeyEnablesTag + std::to_string(mOutput);
    node >> mKeys;
    tag = kKeyEnablesTag;
}

// Every output writes the same element name, so the section tagged with the output number is what
// keeps them apart.
void CMEPgmOutKeyEnableList::doEMemSave(XMLNode& node) {
    SectionHeaderXML section(node, kKeyEnablesSection, std::to_string(mOutput), "");
    node << section;
    section.getNode() << mKeys;
}

void CMEPgmOutKeyEnableList::doEMemLoad(XMLNode& node) {
    // The register-file conversion tags its sections with the output's
    // device, partition included.
    const CDeviceID converted(mME, static_cast<eMEPartitionType>(mPartition),
                              static_cast<eMEPGMOutputType>(mOutput));
    char hex[16];
    std::snprintf(hex, sizeof hex, "%lx", converted.getID());
    // The plain output number is tried first, then the device in hex. The first section with
    // content wins, and if both are empty the bare element is the last resort.
    for (const std::string& tag : {std::to_string(mOutput), std::string(hex)}) {
        SectionHeaderXML section(node, kKeyEnablesSection, tag);
        node >> section;
        if (!section.getNode().isEmpty()) {
            section.getNode() >> mKeys;
            return;
        }
    }
    loadBareElement(node);
}

// Section names here count outputs from 1, so output 0 is PgmOutKeyEnables1, whereas the e-mem
// sections count from 0. doCopySwapLoad builds the same name and has to change together with this
// one.
void CMEPgmOutKeyEnableList::doCopySwapSave(XMLNode& node) {
    SectionHeaderXML section(node, kKeyEnablesSection, "PgmOutKeyEnables" + std::to_string(mOutput + 1),
                             SectionHeaderXML::DefaultNodeType);
    node << section;
    // The copy holds the value even at its factory default.
    writeRegParamElement(section.getNode(), CRegParamUInt16::kElementName, mKeys, true);
}

void CMEPgmOutKeyEnableList::doCopySwapLoad(XMLNode& node) {
    SectionHeaderXML section(node, kKeyEnablesSection, "PgmOutKeyEnables" + std::to_string(mOutput + 1));
    node >> section;
    if (section.getNode().isEmpty())
        loadBareElement(node);
    else
        section.getNode() >> mKeys;
}

CMEPgmOutKeyEnableList::~CMEPgmOutKeyEnableList() {
    if (mpMap)
        mpMap->unregisterAppObjRef(kPIDMEPgmOutKeyEnables, mDevice);
}

// For ids above 9 in partition 1, outputs 0 and 1 start with 15, the four lowest bits, and later
// outputs with 0. Every other combination starts with all keys. adjustEMemLoadedValues compares
// against this value, so a change here also changes which old cells it widens.
unsigned short CMEPgmOutKeyEnableList::factoryDefault(eLogicalMEId me, int partition, int output) {
    if (static_cast<int>(me) > 9 && partition == 1)
        return output < 2 ? 15 : 0;
    return kAllKeys;
}

// ------------------------------------------------------------ layered mode

template <class Op>
auto CRegParamLayeredModeOn::noting(Op&& op) {
    // Reads the value, runs the operation and reads again; the callback runs only when the two
    // differ, and by then the new value is in place. The operation's own result goes back to the
    // caller untouched.
    const bool was = getBoolVal();
    auto result = op();
    if (getBoolVal() != was && mChanged)
        mChanged();
    return result;
}

CRegParamLayeredModeOn& CRegParamLayeredModeOn::operator=(bool v) {
    // The result of the operation is kept in a variable, which a void call could not fill, hence
    // the dummy 0.
    noting([&] {
        CRegParamBoolHdr::operator=(v);
        return 0;
    });
    return *this;
}

short CRegParamLayeredModeOn::setAbs(CPISetData& msg) {
    return noting([&] { return CRegParamBoolHdr::setAbs(msg); });
}

short CRegParamLayeredModeOn::setRel(CPISetData& msg) {
    return noting([&] { return CRegParamBoolHdr::setRel(msg); });
}

short CRegParamLayeredModeOn::setDetent(CPISetData& msg) {
    return noting([&] { return CRegParamBoolHdr::setDetent(msg); });
}

short CRegParamLayeredModeOn::setToFactoryDefault(CPISetData& msg) {
    return noting([&] { return CRegParamBoolHdr::setToFactoryDefault(msg); });
}

// The toggle does not go through noting: the callback follows each call, without a comparison of
// the values.
short CRegParamLayeredModeOn::setToggle(CPISetData& msg) {
    const short result = CRegParamBoolHdr::setToggle(msg);
    if (mChanged)
        mChanged();
    return result;
}

void CRegParamLayeredModeOn::interpolate(CInterpParams& p) {
    noting([&] {
        CRegParamBoolHdr::interpolate(p);
        return 0;
    });
}

void CRegParamLayeredModeOn::recallRegister(const CKfCellID& cell) {
    noting([&] {
        CRegParamBoolHdr::recallRegister(cell);
        return 0;
    });
}

// ---------------------------------------------------------- global transform

CPartitionGlobalTE::CPartitionGlobalTE(CDeviceID did, SuiteIDType suite)
    : CEMemRegDiskOpsIF(did, "TE_Transform"), mPathGroup(did, suite, nullptr, 0, -32768, 32767) {
    setCopySwapFileOpsInfo(getFeatureFileOps());
}

// As in the register operations below, the call reaches either the attached transform or the path
// group, never both.
void CPartitionGlobalTE::interpolate(CInterpParams& p) {
    if (mpTransform)
        mpTransform->interpolate(p);
    else
        mPathGroup.interpolate(p);
}

void CPartitionGlobalTE::learnRegister(CKfLearnSubOp& op) {
    if (mpTransform)
        mpTransform->learnRegister(op);
    else
        mPathGroup.learnRegister(op);
}

void CPartitionGlobalTE::recallRegister(const CKfCellID& cell) {
    if (mpTransform)
        mpTransform->recallRegister(cell);
    else
        mPathGroup.recallRegister(cell);
}

void CPartitionGlobalTE::xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) {
    if (mpTransform)
        mpTransform->xferRegister(from, to);
    else
        mPathGroup.xferRegister(from, to);
}

void CPartitionGlobalTE::undoRegister(const CKfCellID& cell) {
    if (mpTransform)
        mpTransform->undoRegister(cell);
    else
        mPathGroup.undoRegister(cell);
}

void CPartitionGlobalTE::undoCWB() {
    if (mpTransform)
        mpTransform->undoCWB();
    else
        mPathGroup.undoCWB();
}

void CPartitionGlobalTE::clearWorkBuffer(eClearWorkBuffer mode) {
    // Counted before the clear is passed on, whether or not a transform is attached.
    ++mClears;
    if (mpTransform)
        mpTransform->clearWorkBuffer(mode);
    else
        mPathGroup.clearWorkBuffer(mode);
}

void CPartitionGlobalTE::doEMemSave(XMLNode& node) {
    if (mpTransform)
        mpTransform->doEMemSave(node);
    else
        node << static_cast<CEMemRegDiskOpsIF&>(mPathGroup);
}

void CPartitionGlobalTE::doEMemLoad(XMLNode& node) {
    if (mpTransform)
        mpTransform->doEMemLoad(node);
    else
        node >> static_cast<CEMemRegDiskOpsIF&>(mPathGroup);
}

// An attached transform writes its own form. Otherwise the path group goes under
// TEGlobalPathGroup, the name that doCopySwapLoad looks for.
void CPartitionGlobalTE::doCopySwapSave(XMLNode& node) {
    if (mpCopySwap) {
        mpCopySwap->doCopySwapSave(node);
        return;
    }
    CopySwap group(mPathGroup, "TEGlobalPathGroup", getCopySwapInfo());
    node << group;
}

void CPartitionGlobalTE::doCopySwapLoad(XMLNode& node) {
    if (mpCopySwap) {
        mpCopySwap->doCopySwapLoad(node);
        return;
    }
    CopySwap group(mPathGroup, "TEGlobalPathGroup", getCopySwapInfo());
    node >> group;
}

// ------------------------------------------------------------ the partition

namespace {

// One wipe's settings into another through a document in memory: saved
// from the source's working values, loaded into the destination's
// copy/swap register, then recalled.
template <class Recall>
void copyThroughDocument(CCopySwapSaveLoadIF& from, CCopySwapSaveLoadIF& to, const char* name,
                         Recall&& recall) {
    CXmlDoc doc;
    FileHeaderInfoXML header(kFileTypeEmem, doc, false);
    XMLNode root(doc);
    // Without a root node nothing has been loaded, so the recall is left out too and the
    // destination keeps its values.
    if (!doc.getRootNode(root))
        return;
    CopySwapInfo save(kCopySwapSource);
    save.setOpAction(kMECopySwapSave);
    // The load is the M/E form's load, so both kinds read what was saved.
    CopySwapInfo load(kCopySwapDestination);
    load.setOpAction(kMECopySwapLoad);
    CRegisterParamsSystemInfo& info = doc.getRegisterParamInfo();
    info.setUseCWB(true);
    CopySwap out(from, name, save);
    root << out;
    // Both passes share this info object, so it has to be switched between them: the save reads
    // the working values, the load goes to the copy/swap register. The destination's working
    // values change only with the recall at the end.
    info.setUseCWB(false);
    info.setRegisterNumber(CKfCellID::mCopySwapReg);
    CopySwap in(to, name, load);
    root >> in;
    recall();
}

// Generators 1 and 2 belong to partition 0, 5 and 6 to partition 1.
short movedSource(short source, int from, int to) {
    // Keeps a wipe on the matching generator of its new partition: source 2 moving from partition
    // 0 to 1 becomes 6, and 5 moving back becomes 1. Other sources, such as 3, and moves within
    // one partition come back unchanged.
    if (from == 0 && to == 1)
        return source == 1 ? 5 : source == 2 ? 6 : source;
    if (from == 1 && to == 0)
        return source == 5 ? 1 : source == 6 ? 2 : source;
    return source;
}

}  // namespace

// This form works on a ramp that belongs to someone else. It has no map, M/E, wipes or transition
// of its own, which is why many methods test those pointers, and mpOwnRamp stays empty, which the
// destructor relies on.
CFrFeaturePartition::CFrFeaturePartition(CMainRamp* ramp)
    : CEMemFeatureIF(CDeviceID(0ul), "Partition"),
      mAppAllocation(kPIDAppAllocation, kCPLReadOnly, 0, 0, 7, "AppAllocation"),
      mGlobalTE(CDeviceID(0ul), SuiteIDType{}),
      mLayeredMode(kPIDMEIsLayered, false, nullptr),
      mSourceRulesHold(kPIDSourceRulesHold, CBoolean(false), "SourceRulesHold"),
      mpMainRamp(ramp) {}

CFrFeaturePartition::CFrFeaturePartition(CDeviceID did, SuiteIDType suite, ObjMap* map,
                                         CTransitionMEIF* me, CCPIDMgrIF* mgr,
                                         const ComplexWipes& wipes)
    : CEMemFeatureIF(did, "Partition"),
      mpStorage(std::make_unique<CEMemSublevelStorage>()),
      mDevice(did),
      mSuite(suite),
      mpME(me),
      mpMap(map),
      mAppAllocation(kPIDAppAllocation, kCPLReadOnly, 0, 0, 7, "AppAllocation"),
      mGlobalTE(did, suite),
      mLayeredMode(kPIDMEIsLayered, false, [this] { layeredModeChanged(); }),
      mSourceRulesHold(kPIDSourceRulesHold, CBoolean(false), "SourceRulesHold"),
      mpOwnRamp(std::make_unique<CMainRamp>(did, suite, map, me, this, mgr)),
      mpMainRamp(mpOwnRamp.get()) {
    mClassName = "CFrFeaturePartition";
    eLogicalMEId logical = kLogicalMENone;
    eMEPartitionType partition{};
    eEMemLevel level{};
    // The device identifier is the one source of M/E and partition; the tags, generator numbers
    // and output devices below are derived from what it decodes to.
    did.decode(logical, partition, level);
    const int p = static_cast<int>(partition);
    mME = logical;
    mPartition = p;
    getFeatureFileOps().setTag(getLogicalIDTag());
    setCopySwapFileOpsInfo(getFeatureFileOps());
    mAppAllocation.setWrapAround(true);
    // The suffix keeps the two partitions' values apart by name: _Sec for partition 1, _Pri
    // otherwise.
    mLayeredMode.getTag() = std::string("MEIsLayered_") + (p == 1 ? "Sec" : "Pri");
    mComplexWipes = wipes;
    // The wipes see only this partition's generators' numbers; the M/E's
    // four stay reachable for the wipe copy/swap.
    for (int n = 0; n < 2; ++n)
        mpTransWipe[n] = std::make_unique<CFrFeatureTransWipe>(
            CDeviceID(logical, partition, static_cast<eTransWipe>(n)), suite, map, wipes);
    // Built after the wipes because it takes plain pointers to both of them.
    mpTransition = std::make_unique<CFrFeatureTransition>(
        CDeviceID(logical, partition, 0ul, static_cast<eEMemLevel>(0)), did, suite, map, mpMainRamp,
        mpTransWipe[0].get(), mpTransWipe[1].get());
    for (auto& wipe : mpTransWipe)
        wipe->setRampPathGroup(mpMainRamp->getAutoSM().getSharedData().getPathGroup());
    // The ramp now reports to this partition and also gets the address of a flag inside
    // mpTransition, so the transition has to exist before these two calls.
    mpMainRamp->setEOTListener(this);
    mpMainRamp->setOkToComplete(&mpTransition->mOkToComplete);
    for (int out = 0; out < kNumPGMOutputsPerME; ++out) {
        // The output identifier names no partition: only the primary's lists
        // are reachable from panels until split modes are built.
        CDeviceID outDid(logical, static_cast<eMEPGMOutputType>(out));
        mKeyEnables[out].emplace(outDid, logical, p, out, p == 0 ? map : nullptr);
    }
    // A learn through the partition's own storage has to cover both the global transform and the
    // partition parameters, so the callback runs the two in turn.
    bindOwnStorage(*mpStorage, [this](CKfLearnSubOp& op) {
        mGlobalTE.learnRegister(op);
        learnRegisterPartitionParams(op);
    });
    // Without a map there is no global resizer either, hence the null test at each of its uses.
    if (mpMap == nullptr)
        return;
    // Layered mode is registered together with this partition, whose setAbs decides whether a set
    // may pass. The other two parameters need no such check and go in without a handler.
    mpMap->registerAppObjRef(did, &mLayeredMode, this);
    mpMap->registerParamRef(did, &mSourceRulesHold, nullptr);
    mpMap->registerParamRef(did, &mAppAllocation, nullptr);
    mpMap->registerMailBoxAppRef(did.getID(), this);
    mpGlobalResizer = std::make_unique<CGlobalResizer>(did, suite, map);
}

CFrFeaturePartition::~CFrFeaturePartition() {
    // Its wrapper's sublevel hangs on the partition's.
    mpGlobalResizer.reset();
    // The sublevel has to leave the suite while it is still whole; destroying it comes second.
    if (mpSublevel) {
        mpSublevel->leaveSuite();
        mpSublevel.reset();
    }
    // Only the constructor that makes its own ramp installs this partition as listener, so a
    // borrowed ramp is left alone. The own ramp outlives this destructor's body and must not call
    // back into a partition that is being torn down.
    if (mpMainRamp && mpOwnRamp)
        mpMainRamp->setEOTListener(nullptr);
    if (mpMap) {
        mpMap->unregisterAppObjRef(kPIDMEIsLayered, mDevice);
        mpMap->unregisterAppObjRef(kPIDSourceRulesHold, mDevice);
        mpMap->unregisterAppObjRef(kPIDAppAllocation, mDevice);
        mpMap->unregisterMailBoxAppRef(mDevice.getID());
    }
    // Goes explicitly before the members are destroyed, because it points to the wipes.
    mpTransition.reset();
}

void CFrFeaturePartition::layeredModeChanged() {
    if (mpME)
        mpME->layeredModeChanged(mPartition);
}

void CFrFeaturePartition::toggledBuses() {
    if (mpTransition)
        mpTransition->toggleBuses();
}

// Called through the ramp's listener at the end of a transition: the partition's own transition
// finishes first, then that of an aux bus, if one has borrowed the partition.
void CFrFeaturePartition::enteredEOT() {
    if (mpTransition)
        mpTransition->enteredEOT();
    // An aux bus borrowing the partition takes its new source now.
    if (CAuxTransition* t = mpAuxTransition)
        t->completeTransition();
}

// EDPM has a range of its own. Otherwise M/E ids 0 to 4 map to a type per M/E, and any other id,
// such as 7, gives 0.
eEMemSublevelType CFrFeaturePartition::getSublevelType() {
    if (isEDPM())
        return static_cast<eEMemSublevelType>(208 + kMEElementGlobalTE);
    const int me = static_cast<int>(mME);
    if (me < 0 || me > 4)
        return static_cast<eEMemSublevelType>(0);
    return meSublevelType(me, kMEElementGlobalTE);
}

void CFrFeaturePartition::getSublevelName(std::string& name) {
    name = std::string(" GlobalTE ") + (mPartition == 1 ? " Sec" : " Pri");
    name += isEDPM() ? " EDPM GlobalTE " : " " + CDeviceID::longName(mME, false);
}

// Only M/E-wide modes pass here. Narrower transform modes reach the global transform straight from
// enjoyEvent.
void CFrFeaturePartition::clearWorkBuffer(eClearWorkBuffer mode) {
    if (isMEWideClear(mode))
        mGlobalTE.clearWorkBuffer(mode);
}

// Null both when there is no resizer and when it is not in e-mem, so clears, recalls and copies
// skip it in either case with a single test.
CFrFeatureResizer* CFrFeaturePartition::globalResizerInEMem() const {
    return mpGlobalResizer && mpGlobalResizer->eMem() ? &mpGlobalResizer->resizer() : nullptr;
}

void CFrFeaturePartition::clearGlobalResizer(eClearWorkBuffer mode) {
    if (CFrFeatureResizer* resizer = globalResizerInEMem())
        resizer->clearWorkBuffer(mode);
}

// The partition's own record holds just the global transform. Layered mode and key enables are
// saved separately through doEMemSavePartitionParams.
void CFrFeaturePartition::doEMemSave(XMLNode& node) {
    node << mGlobalTE.diskForm();
}

void CFrFeaturePartition::doEMemLoad(XMLNode& node) {
    node >> mGlobalTE.diskForm();
}

// Null until attachGlobalTE has built the sublevel.
CEMemSublevel* CFrFeaturePartition::getEMemObject() {
    return mpSublevel.get();
}

void CFrFeaturePartition::attachGlobalTE(CFrFeatureTETransform& transform) {
    // The sublevel doubles as the mark that a transform is attached, so a second call changes
    // nothing.
    if (mpSublevel)
        return;
    mGlobalTE.attach(&transform, &transform);
    mpGlobalTransform = &transform;
    const int slot = mPhysicalME.load();
    // The M/E may have been acquired before the transform came. physicalAcquired could not tell it
    // then, so it is told now, provided the incarnation includes a global transform.
    if (slot >= 0 && mGlobalTEAcquired)
        transform.physicalAcquired(static_cast<ePhysicalMEId>(slot));
    const auto partition = static_cast<unsigned short>(mPartition);
    // The sublevel refers to this partition as its feature, so it is built only once the global
    // transform can take register operations. The lambda holds its own copy of the partition
    // number.
    mpSublevel = std::make_unique<CMEEMemSublevel>(
        *this, CDeviceID(mDevice, static_cast<eEMemLevel>(1)), mSuite, mpMap, mME,
        [partition] { return partition; });
    mpSublevel->registerParams();
    if (mpGlobalResizer)
        if (CSublevelAssign* assign = mpSublevel->getAssignObject())
            mpGlobalResizer->attachSublevel(*assign);
}

void CFrFeaturePartition::globalResizerAcquired(ePhysicalMEId slot) {
    if (mpGlobalResizer)
        mpGlobalResizer->physicalAcquired(slot);
}

void CFrFeaturePartition::globalResizerReleased() {
    if (mpGlobalResizer)
        mpGlobalResizer->physicalReleased();
}

void CFrFeaturePartition::resizerFeatureFieldCalc() {
    if (mpGlobalResizer)
        mpGlobalResizer->fieldCalc();
}

void CFrFeaturePartition::physicalAcquired(ePhysicalMEId slot, eMEincarnation incarnation) {
    mPhysicalME = static_cast<int>(slot);
    suiteAssignGlobalTE(true);
    // The transform and the resizer follow different rules: a full M/E or EDPM gives both, kME90HW
    // gives the resizer alone.
    const bool globalTE = incarnation == kFullME || incarnation == kEDPM;
    mGlobalTEAcquired = globalTE;
    // The release matters when one incarnation follows another: a transform acquired with a full
    // M/E must not stay on the slot when the new incarnation has none.
    if (mpGlobalTransform) {
        if (globalTE)
            mpGlobalTransform->physicalAcquired(slot);
        else
            mpGlobalTransform->physicalReleased();
    }
    if (globalTE || incarnation == kME90HW)
        globalResizerAcquired(slot);
    // The next field registers the global records for the new M/E.
    mGlobalPayloadRegistered = false;
}

// Users of the slot are released first and the slot number goes last. With -1 stored,
// TEFeatureFieldCalc returns early, and the cleared flag makes the next acquisition register
// again.
void CFrFeaturePartition::physicalReleased() {
    globalResizerReleased();
    suiteAssignGlobalTE(false);
    if (mpGlobalTransform)
        mpGlobalTransform->physicalReleased();
    mPhysicalME = -1;
    mGlobalTEAcquired = false;
    mGlobalPayloadRegistered = false;
}

void CFrFeaturePartition::TEFeatureFieldCalc(int action) {
    if (action != 0 && action != 1) {
        reportLine(kReportError,
                   "Unsupported actions sent to the CFrFeaturePartition::TEFeatureFieldCalc\n");
        return;
    }
    // Read once, so that the slot tested here is the same one that goes into the payload, even if
    // it is released meanwhile.
    const int slot = mPhysicalME.load();
    if (mpGlobalTransform == nullptr || slot < 0)
        return;
    // Action 1 only refreshes the source and target parameters. Action 0 goes on to the
    // registration and hands this field's values to the TE calculation.
    if (action == 1) {
        mpGlobalTransform->updateSourceTargetParameters();
        return;
    }
    // Once per acquisition; a refusal is reported by the TE manager and not
    // tried again until the next one.
    if (!mGlobalPayloadRegistered.exchange(true)) {
        // The payload carries pointers to the transform's own records, not copies of them. The
        // fields called primary are filled for either partition; the second argument tells which
        // one is meant.
        CTEPayload payload;
        payload.mSlot = static_cast<ePhysicalMEId>(slot);
        payload.mpPrimaryTransInfo = mpGlobalTransform->getTETransformInfoPtr();
        payload.mpPrimaryRefInfo = mpGlobalTransform->getTERefInfoPtr();
        CTEManager::getInstance().registerGlobalPayload(payload,
                                                        static_cast<eMEPartitionType>(mPartition));
    }
    // Runs each field after any registration, so that the calculation finds current values in the
    // record it was given.
    mpGlobalTransform->writeMovedValsToTransInfo();
}

void CFrFeaturePartition::joinSuiteEMem() {
    if (mpSublevel)
        mpSublevel->joinSuite();
}

void CFrFeaturePartition::suiteAssignGlobalTE(bool assigned) {
    if (!mpSublevel)
        return;
    if (assigned)
        mpSublevel->suiteAssign(mSuite);
    else
        mpSublevel->suiteRelease(mSuite);
}

// Events for other devices and of other kinds are dropped silently; a clear without a mode byte is
// reported and changes nothing.
void CFrFeaturePartition::enjoyEvent(CpiEventData& event) {
    if (event.getEid() != kEIDClearWorkBuffer || event.getDevice() != mDevice.getID())
        return;
    const unsigned char* data = event.getVal(static_cast<char*>(nullptr));
    if (data == nullptr || event.getExtraDataSize() == 0) {
        reportLine(kReportError, "Partition: Invalid data pointer from CpiEventData!\n");
        return;
    }
    const auto mode = static_cast<eClearWorkBuffer>(data[0]);
    // An M/E clear takes in layered mode, global transform and resizer. The two combined modes
    // leave layered mode out, and any other mode goes to the global transform alone, which sorts
    // out what it means.
    switch (mode) {
        case kClearWBME:
            // Once: a second clear would make the cleared values the undo
            // values.
            mLayeredMode.clearWorkBuffer(mode);
            clearWorkBuffer(mode);
            clearGlobalResizer(mode);
            break;
        case kClearWBResizerTransformEngineTransformsOnly:
        case kClearWBResizerTransformEngineAllParameters:
            clearGlobalResizer(mode);
            mGlobalTE.clearWorkBuffer(mode);
            break;
        default:
            mGlobalTE.clearWorkBuffer(mode);
            break;
    }
}

eIOCReturnType CFrFeaturePartition::processMsg(CFrameMsg& msg) {
    // The ramp sees every message first, and what it handles goes no further.
    if (mpMainRamp && mpMainRamp->processMsg(msg))
        return kIOCSuccess;
    // The sublevel joins the suite's e-mem only when the system reports ready, not when it is
    // built.
    if (msg.getOperationType() == kIOCOpTypeIOCReadySet) {
        joinSuiteEMem();
        msg.setOperationSuccess(true);
        return kIOCSuccess;
    }
    if (msg.getOperationType() == kIOCOpSetVideoAspectRatio) {
        // The flag says 4:3, which the transform and the resizer call 0.
        bool is4x3 = false;
        unsigned short change = 0;
        msg.getParamVal1(is4x3);
        msg.getParamVal2(change);
        const int aspect = is4x3 ? 0 : 1;
        if (mpGlobalTransform)
            mpGlobalTransform->changeAspectRatio(aspect, change);
        if (mpGlobalResizer)
            mpGlobalResizer->changeAspectRatio(aspect, change);
        msg.setOperationSuccess(true);
        return kIOCSuccess;
    }
    // Broadcasts reach every mailbox: nothing to say about the others.
    msg.setOperationSuccess(false);
    return kIOCProcessMsgOpNotSupported;
}

// An output without a list blocks no key, so the answer is true.
bool CFrFeaturePartition::isKeyEnabledOnPgmOutput(int key, int output) const {
    const CMEPgmOutKeyEnableList* list = getKeyEnables(output);
    return list == nullptr || list->isEnabled(key);
}

// A change of the ramp's path type or hold changes the transition wipes'
// combined ones.
short CFrFeaturePartition::rampPathSet(CPISetData& msg, ePathGroupSet kind) {
    if (mpMainRamp == nullptr)
        return kCPLSetUnsupported;
    CKfPathGroup& group = mpMainRamp->getAutoSM().getSharedData().getPathGroup();
    // The set must be aimed at the device of the ramp's path group, which need not be the
    // partition's; otherwise it is left unsupported.
    if (group.getDevice().getID() != msg.getDevice())
        return kCPLSetUnsupported;
    bool hold = false;
    // hold is filled in by the call and passed on to the wipes. They are updated after every
    // result except unsupported.
    const short result = setPathGroupParam(&group, msg, kind, hold);
    if (result != kCPLSetUnsupported)
        for (auto& wipe : mpTransWipe)
            if (wipe)
                wipe->updatePathGroupChanges(hold);
    return result;
}

bool CFrFeaturePartition::isRampPathSet(const CPISetData& msg) {
    return msg.getPID() == kPIDPathType || msg.getPID() == kPIDPathHoldOn;
}

short CFrFeaturePartition::setDetent(CPISetData& msg) {
    if (!isRampPathSet(msg))
        return kCPLSetUnsupported;
    return rampPathSet(msg, ePathGroupSet::kDetent);
}

short CFrFeaturePartition::setToFactoryDefault(CPISetData& msg) {
    if (!isRampPathSet(msg))
        return kCPLSetUnsupported;
    return rampPathSet(msg, ePathGroupSet::kFactoryDefault);
}

// Takes three kinds of set in turn: the ramp's path type and hold, layered mode, and the next
// transition elements. Anything else is unsupported.
short CFrFeaturePartition::setAbs(CPISetData& msg) {
    if (isRampPathSet(msg))
        return rampPathSet(msg, ePathGroupSet::kAbs);
    if (msg.getPID() == kPIDMEIsLayered) {
        // EDPM has no settable layered mode. Elsewhere it can be set only while the partition's
        // allocation is normal; if not, the panel also gets a status text.
        if (isEDPM())
            return kCPLSetReadOnly;
        if (isAllocationNormal())
            return mLayeredMode.setAbs(msg);
        showTransitionStatus(msg.getControlPointID(), msg.getSuiteID(),
                             "Resource is Allocated: Set Layered Mode was Blocked",
                             kBlockedSeconds);
        // The value stays: the panel hears a refusal, not a success.
        return kCPLSetReadOnly;
    }
    if (msg.getPID() != kPIDTransitionElements || mpMainRamp == nullptr)
        return kCPLSetUnsupported;
    const short result = mpMainRamp->setNextElements(msg);
    // Runs whatever the set returned, so a refused value resets the original key selection as
    // well.
    if (mpME)
        mpME->resetOriginalKeyNext();
    return result;
}

short CFrFeaturePartition::setRel(CPISetData& msg) {
    if (isRampPathSet(msg))
        return rampPathSet(msg, ePathGroupSet::kRel);
    if (msg.getPID() != kPIDTransitionElements || mpMainRamp == nullptr)
        return kCPLSetUnsupported;
    // The step is unsigned, and a step down works by wrapping at 16 bits: 65535 stands for -1, so
    // 5 + 65535 = 65540 is cut back to 4 by the cast below.
    const unsigned short delta = std::as_const(msg).getVal(static_cast<unsigned short>(0));
    mpMainRamp->setNextElements(
        static_cast<unsigned short>(mpMainRamp->getTransitionElements().getNextElements() + delta),
        true);
    if (mpME)
        mpME->resetOriginalKeyNext();
    return kCPLSetSuccess;
}

short CFrFeaturePartition::setToggle(CPISetData& msg) {
    if (!isRampPathSet(msg))
        return kCPLSetUnsupported;
    return rampPathSet(msg, ePathGroupSet::kToggle);
}

// ------------------------------------------------ the M/E's partition data

template <class F>
void CFrFeaturePartition::forEachPartitionParam(F&& f) {
    // The one list of the partition's register values, used by interpolate, learn, recall,
    // transfer, undo and clear alike. A parameter added here joins all of those, but the disk,
    // copy/swap and copy/swap recall methods name their values themselves and need it added
    // separately.
    f(static_cast<CEMemRegOpsIF&>(mLayeredMode));
    for (auto& list : mKeyEnables)
        f(static_cast<CEMemRegOpsIF&>(list->getKeyList()));
}

void CFrFeaturePartition::interpolatePartitionParams(CInterpParams& p) {
    forEachPartitionParam([&](CEMemRegOpsIF& v) { v.interpolate(p); });
}

void CFrFeaturePartition::learnRegisterPartitionParams(CKfLearnSubOp& op) {
    forEachPartitionParam([&](CEMemRegOpsIF& v) { v.learnRegister(op); });
}

void CFrFeaturePartition::recallRegisterPartitionParams(const CKfCellID& cell) {
    forEachPartitionParam([&](CEMemRegOpsIF& v) { v.recallRegister(cell); });
}

void CFrFeaturePartition::xferRegisterPartitionParams(const CEMemRegisterID& from,
                                                      const CEMemRegisterID& to) {
    forEachPartitionParam([&](CEMemRegOpsIF& v) { v.xferRegister(from, to); });
}

void CFrFeaturePartition::undoRegisterPartitionParams(const CKfCellID& cell) {
    forEachPartitionParam([&](CEMemRegOpsIF& v) { v.undoRegister(cell); });
}

void CFrFeaturePartition::undoCWBPartitionParams() {
    forEachPartitionParam([](CEMemRegOpsIF& v) { v.undoCWB(); });
}

void CFrFeaturePartition::clearWorkBufferPartitionParams(eClearWorkBuffer mode) {
    // Modes that do not clear the whole M/E leave layered mode and key enables as they are.
    if (isMEWideClear(mode))
        forEachPartitionParam([&](CEMemRegOpsIF& v) { v.clearWorkBuffer(mode); });
}

void CFrFeaturePartition::doEMemSavePartitionParams(XMLNode& node) {
    // EDPM files carry no layered mode; the load makes the same exception, so the two must stay in
    // step.
    if (!isEDPM())
        node << mLayeredMode;
    for (auto& list : mKeyEnables)
        list->doEMemSave(node);
}

void CFrFeaturePartition::doEMemLoadPartitionParams(XMLNode& node) {
    if (!isEDPM())
        node >> mLayeredMode;
    CRegisterParamsSystemInfo& info = node.getDoc().getRegisterParamInfo();
    // A document made in memory has no namespace: it is no old file.
    std::string ns;
    info.getFileNamespace(ns);
    // A file with a namespace and major version 2 counts as old, one with version 3 does not.
    const bool oldFile = !ns.empty() && info.getMajorVersion() < 3;
    for (auto& list : mKeyEnables) {
        list->doEMemLoad(node);
        // The adjustment works on a register cell, so it is left out when the load goes into the
        // working buffer. It has to follow the list's load, as it inspects the value just read.
        if (!info.isUseCWB())
            list->adjustEMemLoadedValues(info.getRegisterNumber(), oldFile);
    }
}

// ---------------------------------------------------------------- copy/swap

void CFrFeaturePartition::doCopySwapSave(XMLNode& node) {
    const CopySwapInfo& request = getCopySwapInfo();
    if (!isEDPM())
        node << mLayeredMode;
    // The names given to these records are how doCopySwapLoad finds them again, so a name changed
    // here has to change there too.
    CopySwap te(mGlobalTE.copySwapForm(), "TEGlobal", request);
    node << te;
    if (mpTransition) {
        CopySwap transition(*mpTransition, "TransitionSublevel", request);
        node << transition;
    }
    for (auto& list : mKeyEnables)
        list->doCopySwapSave(node);
    // Written only when the resizer is in e-mem. The load makes the same test on the receiving
    // partition, which may come out differently there.
    if (CFrFeatureResizer* resizer = globalResizerInEMem()) {
        CopySwap record(*resizer, "Resizer", "ResizerGlobal", request);
        node << record;
    }
}

void CFrFeaturePartition::doCopySwapLoad(XMLNode& node) {
    const CopySwapInfo& request = getCopySwapInfo();
    if (!isEDPM())
        node >> mLayeredMode;
    CopySwap te(mGlobalTE.copySwapForm(), "TEGlobal", request);
    node >> te;
    if (mpTransition) {
        CopySwap transition(*mpTransition, "TransitionSublevel", request);
        node >> transition;
    }
    for (auto& list : mKeyEnables)
        list->doCopySwapLoad(node);
    if (CFrFeatureResizer* resizer = globalResizerInEMem()) {
        CopySwap record(*resizer, "Resizer", "ResizerGlobal", request);
        node >> record;
    }
}

// Second half of a copy: takes what doCopySwapLoad stored in the cell into use. It covers the same
// five groups as the load, with the same exceptions for EDPM, transition and resizer.
void CFrFeaturePartition::doCopySwapRecall(const CKfCellID& cell) {
    if (!isEDPM())
        mLayeredMode.recallRegister(cell);
    mGlobalTE.recallRegister(cell);
    if (CFrFeatureResizer* resizer = globalResizerInEMem())
        resizer->recallRegister(cell);
    if (mpTransition)
        mpTransition->recallRegister(cell);
    for (auto& list : mKeyEnables)
        list->getKeyList().recallRegister(cell);
}

void CFrFeaturePartition::copyWipes(CFrFeaturePartition& source) {
    for (int i = 0; i < 2; ++i) {
        // Wipes are numbered across the M/E, two per partition: partition 0 has 0 and 1, partition
        // 1 has 2 and 3. Copying from 0 to 1 therefore pairs 0 with 2 and 1 with 3.
        CFrFeatureComplexWipe* from =
            source.getComplexWipe(static_cast<unsigned short>(2 * source.getPartitionID() + i));
        CFrFeatureComplexWipe* to = getComplexWipe(static_cast<unsigned short>(2 * mPartition + i));
        // A wipe that is missing on either side is skipped, as is one that would be copied onto
        // itself.
        if (from && to && from != to)
            copyThroughDocument(*from, *to, "WipeGen", [&] { to->doCopySwapRecall(); });
    }
    CFrFeatureTransWipe* from = source.hcGetTransWipe(0);
    CFrFeatureTransWipe* to = hcGetTransWipe(0);
    if (from == nullptr || to == nullptr || from == to)
        return;
    // The recall inside brings over the source's generator number as it stands, so the correction
    // has to come afterwards. A wipe on generator 1 copied from partition 0 to 1 is then set to 5;
    // if the number already fits, no set is made.
    copyThroughDocument(*from, *to, "TransWipe", [&] { to->doCopySwapRecall(); });
    const short moved =
        movedSource(from->hcTransitionSourceVal(), source.getPartitionID(), mPartition);
    if (moved != to->hcTransitionSourceVal())
        to->setTransitionSource(moved);
}

namespace {
const char* const kPartitionMenu[] = {
    " [ 1] Trans Wipe1         ", " [ 2] Trans Wipe2         ", " [ 3] Main Ramp\n",
    " [ 4] Sublevel            ", " [ 5] Transition          ", " [ 6] PgmOutKeyEnable \n",
    " [ 7] PgmOutKeyEnable CWB\n", " [x] Exit\n",
};
}  // namespace

// Shows the menu again after each test until the reply is empty or starts with x. It returns true
// in both cases.
bool CFrFeaturePartition::featureTests(CMenuCallbacks* menu) {
    using emem_console::say;
    for (;;) {
        char info[40];
        std::snprintf(info, sizeof info, "Device ID: 0x%x\n", static_cast<unsigned>(mDevice.getID()));
        std::string text = std::string("ME Partition Tests\n") + info;
        for (const char* entry : kPartitionMenu)
            text += entry;
        say(menu, text);
        const std::string reply = emem_console::askText(menu, " Select Test", 5);
        if (reply.empty() || reply[0] == 'x' || reply[0] == 'X')
            return true;
        // Text that is no number converts to 0 and ends in the default case, which simply brings
        // the menu back.
        switch (std::atoi(reply.c_str())) {
        case 1:
        case 2:
            if (CFrFeatureTransWipe* wipe = hcGetTransWipe(reply[0] == '1' ? 0 : 1))
                wipe->featureTests(menu);
            break;
        case 3:
            if (mpMainRamp)
                mpMainRamp->featureTests(menu);
            break;
        case 4:
            say(menu, "No Feature Test Yet\n");
            break;
        case 5:
            if (mpTransition)
                mpTransition->featureTests(menu);
            break;
        case 6:
        case 7:
            for (auto& list : mKeyEnables) {
                if (!list)
                    continue;
                char line[96];
                const unsigned did = static_cast<unsigned>(list->getDevice().getID());
                // Choice 6 prints the list's current value, choice 7 the one stored in the user
                // default register.
                if (reply[0] == '6')
                    std::snprintf(line, sizeof line, "PgmOutKeyEnable DID:0x%x val:0x%x\n", did,
                                  static_cast<unsigned>(list->getKeyListValue()));
                else
                    std::snprintf(
                        line, sizeof line, "PgmOutKeyEnable DID:0x%x reg:%u val:0x%x\n", did,
                        static_cast<unsigned>(CEMemRegisterID::kUserDefault),
                        static_cast<unsigned>(
                            list->getKeyList().getCellValue(CKfCellID::mUserDefaultReg)));
                say(menu, line);
            }
            break;
        default:
            break;
        }
    }
}
