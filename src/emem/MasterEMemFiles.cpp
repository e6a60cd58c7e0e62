// The master E-MEM's register-file section and the file operations
// manager's messages about register files.
#include "emem/MasterEMemFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "api/cpi/ParamXml.h"
#include "core/Agent.h"
#include "core/FrameMsg.h"
#include "core/FrameMsgValue.h"
#include "core/ServiceRegistry.h"
#include "emem/MasterEMem.h"
#include "emem/MemoryCheck.h"
#include "fileops/xml/FileOpsSystemError.h"
#include "fileops/xml/FileOpsSystemInfo.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/ListItemsB.h"
#include "runtime/ReportLine.h"
#include "suites/FrFeatureSysState.h"

namespace {

// Type written into the section header on saving. sectionType picks it for every context except
// the eDPM one, and loading builds its header without a type.
constexpr const char* kNormalSectionType = "MEL";
constexpr const char* kEdpmSectionType = "MED";
constexpr const char* kEmptyBitsElement = "Empty_Bits";
constexpr const char* kNoHeapText = "Not enough User Memory available. No File Loads possible.";
constexpr const char* kEdpmNotOwnedText = "EDPM not owned by this suite";

// The external DPM's block of sublevel types.
constexpr int kEdpmFirstSublevelType = kSublevelEdpmPartBoundry;
// The block is half open: with a boundary of B, types B to B + 15 belong to it and B + 16 no
// longer does.
constexpr int kEdpmEndSublevelType = kSublevelEdpmPartBoundry + 16;

// The register number belongs to the document, not to the node, so any node of one document gives
// the same answer.
CEMemRegisterID documentRegister(XMLNode& node) {
    return node.getDoc().getRegisterParamInfo().getRegisterNumber().getRegister();
}

// Header values travel with the first keyframe of a register.
void selectFirstKeyframe(XMLNode& node) {
    node.getDoc().getRegisterParamInfo().setKeyframe(1);
}

bool isEdpmSublevelType(int type) {
    return type >= kEdpmFirstSublevelType && type < kEdpmEndSublevelType;
}

// The register a message's value carries, whichever integer kind it came as.
long registerOfValue1(const CFrameMsg& msg) {
    long reg = 0;
    msg.getParamVal1(reg);
    return reg;
}

// The registers a clear message names, held to the store's (registers
// beyond it are no registers to clear); false when none is left.
bool clearRangeOf(const CFrameMsg& msg, CEMemRegisterID& first, CEMemRegisterID& last) {
    // The lower end is raised to 0 and the upper end cut at kCopySwap, so -3 to 4 becomes 0 to 4.
    // A reversed pair such as 10 to 4 is not taken as a wrapped range: it answers false and
    // nothing is cleared.
    long from = 0;
    long to = 0;
    msg.getParamVal1(from);
    msg.getParamVal2(to);
    from = std::max(from, 0l);
    to = std::min(to, static_cast<long>(CEMemRegisterID::kCopySwap));
    // Both outputs are written even when the answer is false. A negative upper value has then been
    // cast to a large unsigned number, so callers must test the answer before they use the range.
    first = CEMemRegisterID(static_cast<uint32_t>(from));
    last = CEMemRegisterID(static_cast<uint32_t>(to));
    return from <= to;
}

long registerOfValue2(const CFrameMsg& msg) {
    return unsignedOrLongParamVal2(msg, CEMemRegisterID::kUnspecified);
}

// Negative values must be caught before the cast: -1 would otherwise turn into 4294967295 instead
// of the unspecified register.
CEMemRegisterID registerOf(long value) {
    return CEMemRegisterID(value < 0 ? CEMemRegisterID::kUnspecified
                                     : static_cast<uint32_t>(value));
}

// The whole text in hexadecimal, else 0 (no valid device).
uint32_t hexDeviceID(const std::string& text) {
    // The end pointer shows whether the whole text was used: "1a" gives 26, while "1g" stops at
    // the g and gives 0. An empty text also gives 0. The upper limit matters where unsigned long
    // has 64 bits, since the cast would otherwise drop the high bits and could yield some other
    // device's ID.
    char* end = nullptr;
    const unsigned long v = std::strtoul(text.c_str(), &end, 16);
    if (!end || *end != '\0' || v > 0xFFFFFFFFul)
        return 0;
    return static_cast<uint32_t>(v);
}

const char* sectionType(eEMemFileContext context) {
    return context == kEMemEDPMFileContext ? kEdpmSectionType : kNormalSectionType;
}

// The eDPM simple keyer enables (type 212, IDs 4 and 5) share their names
// with the first two eDPM keyer enables (type 213, IDs 0 and 1): "DPM_K_1"
// and "DPM_K_2". A file holds both elements of a name or neither, the
// simple keyer's first, and is read back in that order. Files written for
// a while named the simple keyers "DPM_SK_1" and "DPM_SK_2"; those load too.
constexpr int kEdpmSimpleKeyerType = 212;
// Subtracting this ID lines the two types up: simple keyer 4 pairs with keyer 0, and simple keyer
// 5 with keyer 1.
constexpr unsigned short kEdpmSimpleKeyerFirstID = 4;
constexpr int kEdpmKeyerType = 213;
constexpr unsigned short kSharedNames = 2;
constexpr const char* kSharedTag = "_DPM_K_";
constexpr const char* kInterimTag = "_DPM_SK_";

// Borrowed pointers into the enables' own parameters. Both are set when sharedName answers true;
// after a false answer one of them may still be null.
struct SharedName {
    CEnableGrpParamBool* simpleKeyer = nullptr;
    CEnableGrpParamBool* keyer = nullptr;
};

// The two enables that share a name, when the key is one of them.
bool sharedName(const CSublevelEnables& enables, CEMemEnables::Key key, SharedName& out) {
    // The index j starts at kSharedNames, which means "no shared name". Type 212 with ID 5 gives j
    // = 1 and so the pair 212/5 and 213/1, whichever of the two keys was asked for. Type 212 with
    // ID 6 gives j = 2 and is refused.
    unsigned short id = 0;
    const int type = CEMemEnables::translateKey(key, id);
    unsigned short j = kSharedNames;
    if (type == kEdpmSimpleKeyerType && id >= kEdpmSimpleKeyerFirstID)
        j = static_cast<unsigned short>(id - kEdpmSimpleKeyerFirstID);
    else if (type == kEdpmKeyerType)
        j = id;
    if (j >= kSharedNames)
        return false;
    out.simpleKeyer =
        enables.getEnableParam(static_cast<eEMemSublevelType>(kEdpmSimpleKeyerType),
                               static_cast<unsigned short>(kEdpmSimpleKeyerFirstID + j));
    out.keyer = enables.getEnableParam(static_cast<eEMemSublevelType>(kEdpmKeyerType), j);
    // A name counts as shared only when both enables exist. With just one of them made, it is
    // saved and loaded like an ordinary enable.
    return out.simpleKeyer && out.keyer;
}

// The simple keyer's element name in the files of the interim form.
std::string interimName(const CEnableGrpParamBool& keyer) {
    // Only the last occurrence of the tag part is replaced, so a tag ending in "_DPM_K_1" becomes
    // one ending in "_DPM_SK_1". A tag without that part comes back unchanged.
    std::string name = keyer.getTag();
    const size_t at = name.rfind(kSharedTag);
    if (at != std::string::npos)
        name.replace(at, std::char_traits<char>::length(kSharedTag), kInterimTag);
    return name;
}

// The enable elements of that name under the node.
unsigned long enableElements(XMLNode& node, const std::string& name, XMLNodeList& found) {
    // The name goes unescaped between single quotes in the query, so a tag must not contain an
    // apostrophe. A query that fails counts as no elements.
    const std::string query =
        std::string(CEnableGrpParamBool::kElementName) + "[@name='" + name + "']";
    return node.getNodeList(found, query.c_str()) ? found.count() : 0;
}

// Saves one sublevel enable and keeps the pairs of a shared name complete. If the simple keyer is
// at its default and the keyer is not, the simple keyer's element is forced out here and the
// keyer's follows on its own turn, so the file holds two. If both are at their defaults, none is
// forced. The order in the file is the order of the caller's walk, which must therefore reach type
// 212 before type 213.
void saveSublevelEnable(XMLNode& node, const CSublevelEnables& enables, CEMemEnables::Key key,
                        CEnableGrpParamBool& p) {
    node << p;
    SharedName pair;
    if (!sharedName(enables, key, pair))
        return;
    // Written at its default too whenever its partner is written, so that
    // the order of the two elements tells them apart.
    CEnableGrpParamBool& partner = &p == pair.simpleKeyer ? *pair.keyer : *pair.simpleKeyer;
    // The default test needs the document's register info, because the value being judged is that
    // of the register and keyframe selected there.
    CRegisterParamsSystemInfo& info = node.getDoc().getRegisterParamInfo();
    if (p.valueIsFactoryDefault(info) && !partner.valueIsFactoryDefault(info))
        writeRegParamElement(node, CEnableGrpParamBool::kElementName, p, true);
}

// Reads one sublevel enable. An enable without a shared name takes the plain read; for a pair, the
// elements present in the node decide which file form applies, and the interim form is tested
// first because its elements carry a name of their own.
void loadSublevelEnable(XMLNode& node, const CSublevelEnables& enables, CEMemEnables::Key key,
                        CEnableGrpParamBool& p) {
    SharedName pair;
    if (!sharedName(enables, key, pair)) {
        node >> p;
        return;
    }
    XMLNode element(node.getDoc());
    XMLNodeList interim(node.getDoc());
    // In the interim form the shared name stands for the keyer alone, so the keyer can use the
    // plain read by its tag. Without this test, a lone shared element would be given to the simple
    // keyer as well.
    if (enableElements(node, interimName(*pair.keyer), interim) != 0) {
        // The interim form: the simple keyer's own name, the keyer's alone.
        if (&p == pair.keyer || !interim.getItem(element, 0)) {
            node >> p;
            return;
        }
        // The element's name differs from the parameter's tag here, so the value is taken from the
        // element found rather than looked up by tag.
        readRegParamValue(node, CEnableGrpParamBool::kElementName, p,
                          node.getDoc().getNodeValue(element));
        return;
    }
    // The shared name: the first element is the simple keyer's, a second
    // one the keyer's; a single one is both.
    XMLNodeList shared(node.getDoc());
    // With two elements the simple keyer reads item 0 and the keyer item 1. With one element both
    // read item 0. With none, the plain read deals with the absent element.
    const unsigned long n = enableElements(node, pair.keyer->getTag(), shared);
    if (n == 0 || !shared.getItem(element, &p == pair.keyer && n > 1 ? 1 : 0)) {
        node >> p;
        return;
    }
    readRegParamValue(node, CEnableGrpParamBool::kElementName, p,
                      node.getDoc().getNodeValue(element));
}

}  // namespace

// ---- Section operators

bool saveMasterEMemSection(XMLNode& parent, CFrFeatureMasterEMem& master,
                           eEMemFileContext context) {
    selectFirstKeyframe(parent);
    SectionHeaderXML section(parent, master.getSection(), master.getLogicalIDTag(),
                             sectionType(context));
    parent << section;
    // An empty node after the write means the header element was not made, so there is nothing to
    // hang the data on. This is the one failure reported; once the header stands, the answer is
    // true.
    if (section.mNode.isEmpty()) {
        reportLine(kReportError, "error writing section - %s %s\n", master.getSection().c_str(),
                   master.getLogicalIDTag().c_str());
        return false;
    }
    master.doEMemSaveContext(section.mNode, context);
    return true;
}

// Reads the master's section, with the header lookup skipped for an empty parent. The answer is
// that of doEMemLoadContext: false when the heap is too small, while unusable values inside the
// file are only counted in the document's register info.
bool loadMasterEMemSection(XMLNode& parent, CFrFeatureMasterEMem& master,
                           eEMemFileContext context) {
    selectFirstKeyframe(parent);
    SectionHeaderXML section(parent, master.getSection(), master.getLogicalIDTag());
    if (!parent.isEmpty())
        parent >> section;
    // A missing section loads as one without elements: every default.
    return master.doEMemLoadContext(section.mNode, context);
}

// The stream form drops the success flag. Callers that must answer a message use
// saveMasterEMemSection and loadMasterEMemSection directly.
XMLNode& operator<<(XMLNode& parent, CFrFeatureMasterEMem& master) {
    saveMasterEMemSection(parent, master, kEMemRegisterFileContext);
    return parent;
}

XMLNode& operator>>(XMLNode& parent, CFrFeatureMasterEMem& master) {
    loadMasterEMemSection(parent, master, kEMemRegisterFileContext);
    return parent;
}

// A wrapper without an object writes nothing, but still hands back the parent so that a chain of
// writes goes on.
XMLNode& operator<<(XMLNode& parent, CEMemMasterEMemEdpmWrapper& master) {
    if (CFrFeatureMasterEMem* m = master.getWrappedObj())
        saveMasterEMemSection(parent, *m, kEMemEDPMFileContext);
    return parent;
}

XMLNode& operator>>(XMLNode& parent, CEMemMasterEMemEdpmWrapper& master) {
    if (CFrFeatureMasterEMem* m = master.getWrappedObj())
        loadMasterEMemSection(parent, *m, kEMemEDPMFileContext);
    return parent;
}

// ---- The register-disk face: the node itself, no section header

void CFrFeatureMasterEMem::doEMemSave(XMLNode& node) {
    selectFirstKeyframe(node);
    doEMemSaveContext(node, kEMemRegisterFileContext);
}

void CFrFeatureMasterEMem::doEMemLoad(XMLNode& node) {
    selectFirstKeyframe(node);
    doEMemLoadContext(node, kEMemRegisterFileContext);
}

// ---- Saving

void CFrFeatureMasterEMem::doEMemSaveContext(XMLNode& node, eEMemFileContext context) {
    {
        // The mutex is held only for the master's own data. The block ends before the sublevels
        // and levels are written, so a long save does not shut out commands throughout; the
        // sublevel walk takes the mutex again for each of its steps.
        CSyncLock hold(*mpCmdMutex);
        resetSeqMachine();
        const CEMemRegisterID reg = documentRegister(node);
        if (context == kEMemRegisterFileContext)
            doEMemSaveMasterEMemData(node);
        else if (context == kEMemEDPMFileContext)
            doEMemSaveEdpmEnables(node, reg);
    }
    saveSublevelsEMemRegToStream(node, context, mpCmdMutex.get());
    CEMemPortal::doEMemSaveLevels(node, context, mpCmdMutex.get());
}

// Takes no lock itself: doEMemSaveContext calls it with the command mutex held. Entries that are
// not boolean enables are passed over.
void CFrFeatureMasterEMem::doEMemSaveMasterEnables(XMLNode& node) {
    for (auto& e : mpLevelEnables->walk())
        if (auto* p = dynamic_cast<CEnableGrpParamBool*>(e.second))
            node << *p;
    // Sublevel enables go through saveSublevelEnable because two of their names are shared between
    // types; the level enables above are written directly.
    for (auto& e : mpSublevelEnables->walk())
        if (auto* p = dynamic_cast<CEnableGrpParamBool*>(e.second))
            saveSublevelEnable(node, *mpSublevelEnables, e.first, *p);
}

void CFrFeatureMasterEMem::doEMemSaveMasterEMemData(XMLNode& node) {
    doEMemSaveMasterEnables(node);
    const CEMemRegisterID reg = documentRegister(node);
    // The user default register gets no header values of its own. The enables before this and the
    // portal's translate data after it are written for it all the same.
    if (reg != CEMemRegisterID::mUserDefaultReg) {
        // Selected again so that the values below do not depend on the keyframe in force after the
        // enables were written.
        selectFirstKeyframe(node);
        CParamBool empty(0, CBoolean(true), kEmptyBitsElement);
        // The flag is worked out at the moment of saving, from the register's present state, and
        // is not a stored parameter like its neighbours in the list below.
        empty = CBoolean(isMasterRegEmpty(reg));
        node << mNextRegister << mSeqDelay << mEffDisLearned << mCurrEffDisRate << mRegLock
             << regNameParam() << regCommentParam() << empty << mModeLearned << mSeqLearned;
    }
    mExternalPortal.doEMemSaveTranslateRegisterHeaderData(node);
}

int CFrFeatureMasterEMem::doEMemSaveEdpmEnables(XMLNode& node, const CEMemRegisterID&) {
    // The eDPM's own local E-MEM writes its level enables first; no suite
    // has one yet. Then every eDPM sublevel enable the master made.
    int count = 0;
    for (auto& e : mpSublevelEnables->walk()) {
        unsigned short id = 0;
        // The key packs type and ID together; translateKey returns the type, which alone decides
        // whether the enable belongs to the external DPM.
        if (!isEdpmSublevelType(CEMemEnables::translateKey(e.first, id)))
            continue;
        if (auto* p = dynamic_cast<CEnableGrpParamBool*>(e.second)) {
            saveSublevelEnable(node, *mpSublevelEnables, e.first, *p);
            // Counts the enables handled, not the elements written: one at its default is counted
            // too, even if it puts nothing in the file.
            ++count;
        }
    }
    return count;
}

void CFrFeatureMasterEMem::saveSublevelsEMemRegToStream(XMLNode& node, eEMemFileContext& context,
                                                        CSyncMutex* m) {
    // Sublevels listed in portals are written through the registry first. Without a registry only
    // the master's own sublevels, walked below, are saved.
    if (CSuiteRegistry* registry = CSuiteRegistry::getSuiteRegistry(getFeatureSuiteID()))
        registry->saveSublevelsEMemRegToStream(node, context, m);
    // The context is a reference that the registry call above also receives; the walk works from
    // the value it has at this point.
    const eEMemFileContext ctx = context;
    walkSuiteSublevelSections([&](CEMemSublevel&, CEMemFeatureSubLevelOps& ops) {
        if (ctx == kEMemEDPMFileContext) {
            CEMemEdpmSublevelWrapper wrapper(&ops);
            node << wrapper;
        } else {
            node << ops;
        }
        // Answering false keeps the walk going, so one section does not end the save of the rest.
        return false;
    });
}

// The sublevels that joined the suite through the master (such as the
// macro manager's) are in no portal's list: their sections are the
// master's to write, read and clear. Each is visited under the command
// mutex, so one that leaves meanwhile is never touched; visit answers true
// to end the walk.
void CFrFeatureMasterEMem::walkSuiteSublevelSections(const SuiteSublevelVisit& visit) {
    // An index is used rather than an iterator because the mutex is let go between steps and the
    // list may change then; the size is tested afresh under each hold. The mutex is recursive, so
    // a caller may already hold it, as the section loop of doEMemLoadContext does.
    for (size_t i = 0;; ++i) {
        CSyncLock hold(*mpCmdMutex);
        if (i >= mSuiteSublevels.size())
            return;
        CEMemSublevel* s = mSuiteSublevels[i];
        // A sublevel for which no section is found is passed over and the walk goes on.
        if (CEMemFeatureSubLevelOps* ops = mLevelFiles.getSublevelSection(*s))
            if (visit(*s, *ops))
                return;
    }
}

// ---- Loading

bool CFrFeatureMasterEMem::loadSublevelsEMemRegFromStream(XMLNode& node, eEMemFileContext context,
                                                          uint32_t did) {
    // The walk itself returns nothing, so this flag carries the result out of the lambda. The
    // master's own sublevels are tried first, and the registry is asked only if none of them has
    // the device ID; a section is thus never read by both.
    bool found = false;
    walkSuiteSublevelSections([&](CEMemSublevel&, CEMemFeatureSubLevelOps& ops) {
        if (ops.getLogID() != did)
            return false;
        if (context == kEMemEDPMFileContext) {
            CEMemEdpmSublevelWrapper wrapper(&ops);
            node >> wrapper;
        } else {
            node >> ops;
        }
        found = true;
        return true;
    });
    if (found)
        return true;
    CSuiteRegistry* registry = CSuiteRegistry::getSuiteRegistry(getFeatureSuiteID());
    return registry && registry->loadSublevelsEMemRegFromStream(node, context, did);
}

// The pass before a load: it clears the register in every sublevel that belongs to this file
// context, whether or not the file will bring data for it.
void CFrFeatureMasterEMem::clearSublevelsForEMemLoad(eEMemFileContext context,
                                                     const CEMemRegisterID& reg, CSyncMutex* m) {
    if (CSuiteRegistry* registry = CSuiteRegistry::getSuiteRegistry(getFeatureSuiteID()))
        registry->clearSublevelsForEMemLoad(context, reg, m);
    walkSuiteSublevelSections([&](CEMemSublevel& s, CEMemFeatureSubLevelOps& ops) {
        if (ops.isInEMemFileContext(context))
            s.clearRegister(reg, true);
        return false;
    });
}

// The pass after a load: it clears only the sublevels whose section was not read. If the file
// brought 0x10 and 0x11, a sublevel with ID 0x12 is cleared and the other two keep what they
// loaded.
void CFrFeatureMasterEMem::clearSublevelsForEMemLoad(eEMemFileContext context,
                                                     const CEMemRegisterID& reg, CSyncMutex* m,
                                                     const std::set<uint32_t>& loaded) {
    if (CSuiteRegistry* registry = CSuiteRegistry::getSuiteRegistry(getFeatureSuiteID()))
        registry->getSublevelList().clearSublevelsForEMemLoad(context, reg, m, loaded);
    walkSuiteSublevelSections([&](CEMemSublevel& s, CEMemFeatureSubLevelOps& ops) {
        if (ops.isInEMemFileContext(context) && loaded.count(ops.getLogID()) == 0)
            s.clearRegister(reg, false);
        return false;
    });
}

void CFrFeatureMasterEMem::doSave(XMLNode& node) {
    doSaveLevelNames(node);
}

void CFrFeatureMasterEMem::doLoad(XMLNode& node) {
    doLoadLevelNames(node);
}

bool CFrFeatureMasterEMem::doEMemLoadLevels(XMLNode& node, eEMemFileContext context) {
    CEMemPortal::doEMemLoadLevels(node, context, mpCmdMutex.get());
    return true;
}

void CFrFeatureMasterEMem::doEMemLoadMasterEnables(XMLNode& node) {
    {
        // Level and sublevel enables are read under two separate holds, so a waiting command can
        // run between them.
        CSyncLock hold(*mpCmdMutex);
        for (auto& e : mpLevelEnables->walk())
            if (auto* p = dynamic_cast<CEnableGrpParamBool*>(e.second))
                node >> *p;
    }
    CSyncLock hold(*mpCmdMutex);
    for (auto& e : mpSublevelEnables->walk())
        if (auto* p = dynamic_cast<CEnableGrpParamBool*>(e.second))
            loadSublevelEnable(node, *mpSublevelEnables, e.first, *p);
}

// Expects the command mutex to be held, as doEMemLoadContext does. The values are read in the
// order in which doEMemSaveMasterEMemData writes them, so a value added to one belongs in the
// other.
void CFrFeatureMasterEMem::doEMemLoadMasterEMemData(XMLNode& node, const CEMemRegisterID& reg) {
    if (reg != CEMemRegisterID::mUserDefaultReg) {
        selectFirstKeyframe(node);
        node >> mNextRegister >> mSeqDelay >> mEffDisLearned >> mCurrEffDisRate >> mRegLock >>
            regNameParam() >> regCommentParam();
        CParamBool empty(0, CBoolean(true), kEmptyBitsElement);
        node >> empty;
        // The empty flags are indexed by register number, so a register without a slot must not
        // reach the set call.
        if (reg.hasSlot())
            mMasterEmpty.set(reg.getRegister(), static_cast<bool>(empty.getVal()));
        node >> mModeLearned >> mSeqLearned;
        // The lock just read belongs to the loaded register. It is recalled only if that is also
        // the current register; otherwise loading register 7 while 3 is current would disturb the
        // lock in force.
        if (reg == getRegNum())
            mRegLock.recallRegister(CKfCellID(reg, 0));
    }
    mExternalPortal.doEMemLoadTranslateRegisterHeaderData(node);
}

int CFrFeatureMasterEMem::doEMemLoadEdpmEnables(XMLNode& node, const CEMemRegisterID&) {
    // The eDPM's local E-MEM part comes first, under its own hold of the
    // mutex; no suite has one yet.
    int count = 0;
    // No type of the block equals -1, so the first eDPM enable takes the mutex.
    int heldType = -1;
    std::unique_ptr<CSyncLock> hold;
    for (auto& e : mpSublevelEnables->walk()) {
        unsigned short id = 0;
        const int type = CEMemEnables::translateKey(e.first, id);
        if (!isEdpmSublevelType(type))
            continue;
        // One hold of the mutex per sublevel type.
        if (type != heldType) {
            // The old hold must go before the new one is made. A single reset with the new lock
            // would build it first, and since the mutex is recursive it would then never be free
            // between two types.
            hold.reset();
            hold.reset(new CSyncLock(*mpCmdMutex));
            // Enables of types A, A, B take two holds. This counts on the walk giving a type's
            // enables together; if they were scattered the reads would still be locked, only with
            // more holds. The last hold ends with the function.
            heldType = type;
        }
        if (auto* p = dynamic_cast<CEnableGrpParamBool*>(e.second)) {
            loadSublevelEnable(node, *mpSublevelEnables, e.first, *p);
            ++count;
        }
    }
    return count;
}

// Without a system state service the external DPM counts as not acquired, and its loads and saves
// are refused.
bool CFrFeatureMasterEMem::isEDPMAcquired() const {
    CFrFeatureSysState* state = CServiceRegistry::instance().find<CFrFeatureSysState>();
    return state && state->isEDPMAcquired(getFeatureSuiteID());
}

// Loads one register in a fixed order: enables and header values, a clear of the sublevels, the
// sections present in the file, a clear of the sublevels that had none, the levels, and last the
// status, dirty flags and names. The mutex is taken in pieces, so commands can run between the
// steps; isEMemRegLoading tells them that the register is still incomplete.
bool CFrFeatureMasterEMem::doEMemLoadContext(XMLNode& node, eEMemFileContext context) {
    CMemoryCheck* memory = CMemoryCheck::getInstance();
    // Tested before anything is changed, so a refusal leaves the register as it was. If there is
    // no memory checker, the load goes ahead untested.
    if (memory && !memory->isEnoughHeap(1)) {
        if (CAgent* agent = CFeatureBase::getSysAgentPtr(getFeatureSuiteID()))
            agent->setStatusMessage(getFeatureSuiteID(), kNoHeapText, 0x7fff, kMessagePriority2);
        CFileOpsSystemError::errorMessage(kFileOpsOutOfMemory, getLogicalIDTag());
        return false;
    }
    const CEMemRegisterID reg = documentRegister(node);
    // The fault count lives in the document's info; clearing it here makes the number that
    // answerLoad reads afterwards that of this load alone.
    node.getDoc().getRegisterParamInfo().clearFileFaults();
    if (context == kEMemRegisterFileContext) {
        // Marks the register as loading until the end of the function. Both early returns come
        // before their context's mark is set, so neither can leave one behind.
        mLoadingReg = reg.getRegister();
        {
            CSyncLock hold(*mpCmdMutex);
            invalidateLevelData();
        }
        doEMemLoadMasterEnables(node);
        // This hold lasts to the end of the branch. The enables above lock for themselves, so it
        // starts only after them.
        CSyncLock hold(*mpCmdMutex);
        doEMemLoadMasterEMemData(node, reg);
    } else if (context == kEMemEDPMFileContext) {
        // An external DPM that the suite does not own is left alone, yet the answer is true.
        // answerLoad therefore tests the ownership itself before it gets here.
        if (!isEDPMAcquired())
            return true;
        mLoadingEdpmReg = reg.getRegister();
        doEMemLoadEdpmEnables(node, reg);
    }
    CSyncMutex* mutex = mpCmdMutex.get();
    // The user default register is not cleared ahead of the load; for it only the later pass, over
    // sublevels without a section, applies.
    if (reg != CEMemRegisterID::mUserDefaultReg)
        clearSublevelsForEMemLoad(context, reg, mutex);

    std::set<uint32_t> loaded;
    XMLNodeList sections(node.getDoc());
    // A failed query counts as no sections. The loop is then skipped and the pass after it clears
    // the register in every sublevel of the context.
    const unsigned long count =
        node.getNodeList(sections, CEMemFeatureSubLevelOps::SectionName) ? sections.count() : 0;
    for (unsigned long i = 0; i < count; ++i) {
        XMLNode element(node.getDoc());
        if (!sections.getItem(element, i))
            continue;
        std::string idText;
        // A section without an ID is skipped silently, whereas one whose ID is not a valid device
        // counts as a file fault and makes answerLoad refuse the file.
        if (!element.getAttribute(SectionHeaderXML::IDAttribute, idText) || idText.empty())
            continue;
        const uint32_t id = hexDeviceID(idText);
        if (!CDeviceID(static_cast<unsigned long>(id)).isValid()) {
            node.getDoc().getRegisterParamInfo().noteFileFault();
            std::printf("sectionIndex: %lu !wbDeviceID.isValid(): 0x%x LogDID : 0x%x\n", i,
                        static_cast<unsigned>(id), static_cast<unsigned>(id));
            continue;
        }
        // Held for one section at a time, so commands get a turn between two sublevels of a large
        // file.
        CSyncLock hold(*mpCmdMutex);
        // Only sections that found their sublevel are noted. An ID unknown to this suite is
        // ignored and is no fault.
        if (loadSublevelsEMemRegFromStream(element, context, id))
            loaded.insert(id);
    }
    clearSublevelsForEMemLoad(context, reg, mutex, loaded);
    doEMemLoadLevels(node, context);
    {
        // The proxy timeline of the register belongs to the external DPM
        // portal's proxy levels; no suite has that portal yet.
        CSyncLock hold(*mpCmdMutex);
    }
    // This last hold runs to the end of the function, so the names list is locked inside the
    // command mutex. Code that takes both must keep that order to avoid a deadlock.
    CSyncLock hold(*mpCmdMutex);
    updateStatus();
    recalculateEmptyRegisters();
    // Data from a user file leaves the register dirty, which the dirty flag messages then report.
    // For any other file the flag is not touched here.
    if (gFileOpsSystemInfo.isUserFile()) {
        if (context == kEMemRegisterFileContext)
            setRegDirty(reg, true);
        else if (context == kEMemEDPMFileContext)
            setEdpmRegDirty(reg, true);
    }
    if (memory)
        memory->computeAvailMemory();
    if (context == kEMemRegisterFileContext)
        updateNamesListAfterLoad(reg);
    // Back to the unspecified register, the idle value that isEMemRegLoading relies on. It is done
    // last, so the register counts as loading until its status and name are up to date.
    if (context == kEMemRegisterFileContext)
        mLoadingReg = CEMemRegisterID::kUnspecified;
    else if (context == kEMemEDPMFileContext)
        mLoadingEdpmReg = CEMemRegisterID::kUnspecified;
    return true;
}

// Brings the register's entry in the names list into line with the loaded name, comment and
// validity. The non-short-circuit |= lets all three setters run even after the first reports a
// change, and listeners are told once at most. A register without an entry changes nothing.
void CFrFeatureMasterEMem::updateNamesListAfterLoad(const CEMemRegisterID& reg) {
    CParamList& list = namesList();
    CParamListLock hold(list);
    bool changed = false;
    if (CListItemEMEMNames* item = getNameItem(reg)) {
        changed |= item->setName(static_cast<std::string>(regNameParam()[reg]));
        changed |= item->setComment(static_cast<std::string>(regCommentParam()[reg]));
        changed |= item->setRegisterValidity(anySublevelHasATimeline(reg));
    }
    if (changed)
        list.listHasChanged();
}

bool CFrFeatureMasterEMem::isEMemRegLoading(const CEMemRegisterID& reg,
                                            eEMemFileContext context) const {
    // The idle value is the unspecified register, so without this test asking about that register
    // would answer "loading" while no load runs.
    if (reg.isUnspecifiedRegister())
        return false;
    if (context != kEMemRegisterFileContext && context != kEMemEDPMFileContext)
        return false;
    return reg == getLoadingRegister(context);
}

// Gives the unspecified register while no load of that context runs, and for any context other
// than the two file ones. The two marks are separate, so a register load and an eDPM load do not
// hide each other.
CEMemRegisterID CFrFeatureMasterEMem::getLoadingRegister(eEMemFileContext context) const {
    if (context == kEMemRegisterFileContext)
        return CEMemRegisterID(mLoadingReg.load());
    if (context == kEMemEDPMFileContext)
        return CEMemRegisterID(mLoadingEdpmReg.load());
    return CEMemRegisterID(CEMemRegisterID::kUnspecified);
}

// ---- The file operations manager's messages

namespace {

// A register file save or load in the master's debug event history: its
// start, and its end however the answer ends.
class FileEventRecord {
public:
    // The handlers create this record first, so it is destroyed last and the end event follows all
    // their other work, early returns included.
    FileEventRecord(CFrFeatureMasterEMem& master, bool load) : mMaster(master), mLoad(load) {
        if (mLoad)
            mMaster.debugRecordEMemLoadEvent();
        else
            mMaster.debugRecordEMemSaveEvent();
    }
    ~FileEventRecord() {
        if (mLoad)
            mMaster.debugRecordEMemLoadEventComplete();
        else
            mMaster.debugRecordEMemSaveEventComplete();
    }
    // A copy would record the end of the same operation twice.
    FileEventRecord(const FileEventRecord&) = delete;
    FileEventRecord& operator=(const FileEventRecord&) = delete;

private:
    // Held by reference, so the master must outlive the record; as a local of the master's own
    // methods it does.
    CFrFeatureMasterEMem& mMaster;
    bool mLoad;
};

}  // namespace

// Saves a register to its non-volatile file, or reports it as empty. The return value only says
// that the message was dealt with; whether the save worked is in the operation success flag.
eIOCReturnType CFrFeatureMasterEMem::answerNVSave(CFrameMsg& msg) {
    const FileEventRecord record(*this, false);
    XMLNode* node = msg.getXmlNode();
    if (!node) {
        msg.setOperationSuccess(false);
        return kIOCSuccess;
    }
    const CEMemRegisterID reg = documentRegister(*node);
    bool empty = false;
    // The user default register is never treated as empty, so its file is written even if no
    // sublevel has a timeline for it.
    if (reg != CEMemRegisterID::mUserDefaultReg) {
        // The hold covers only the test. The save below takes the mutex in its own pieces.
        CSyncLock hold(*mpCmdMutex);
        empty = !anySublevelHasATimeline(reg);
    }
    if (empty) {
        // The file layer takes value 2 as "nothing to keep" and removes the
        // register's old file.
        std::printf("Not Saved, EMem reg:%u is Empty\n", static_cast<unsigned>(reg.getRegister()));
        msg.setParamVal2(true);
        msg.setOperationSuccess(false);
        return kIOCSuccess;
    }
    msg.setOperationSuccess(saveMasterEMemSection(*node, *this, kEMemRegisterFileContext));
    return kIOCSuccess;
}

eIOCReturnType CFrFeatureMasterEMem::answerEdpmSave(CFrameMsg& msg) {
    // The refusals here keep whatever file the external DPM has: value 2
    // ("empty, nothing to keep") goes only with an empty register.
    const FileEventRecord record(*this, false);
    XMLNode* node = msg.getXmlNode();
    if (!isEDPMAcquired()) {
        std::printf("%s\n", kEdpmNotOwnedText);
        msg.setOperationSuccess(false);
        return kIOCSuccess;
    }
    // The node may be null here. The register is wanted only for the printed line, so the
    // unspecified one stands in.
    const CEMemRegisterID reg =
        node ? documentRegister(*node) : CEMemRegisterID(CEMemRegisterID::kUnspecified);
    // The eDPM's local E-MEM comes with the external DPM; no suite has one
    // yet.
    std::printf("Not Saved, EDPM reg:%u Could not acquire eDPM portal.\n",
                static_cast<unsigned>(reg.getRegister()));
    msg.setOperationSuccess(false);
    return kIOCSuccess;
}

// Loads a register or eDPM file and judges the result. Success needs both a completed load and a
// fault count of zero: a file with one bad value out of many is still applied, but answered as
// failed.
eIOCReturnType CFrFeatureMasterEMem::answerLoad(CFrameMsg& msg, eEMemFileContext context) {
    const FileEventRecord record(*this, true);
    XMLNode* node = msg.getXmlNode();
    // Tested here because the load itself answers true for an external DPM that is not owned,
    // which would pass for a successful load.
    if (context == kEMemEDPMFileContext && !isEDPMAcquired()) {
        std::printf("%s\n", kEdpmNotOwnedText);
        msg.setOperationSuccess(false);
        return kIOCSuccess;
    }
    const bool loaded = node && loadMasterEMemSection(*node, *this, context);
    // The node is used only after a load that succeeded, which implies it is not null; a failed
    // load leaves the count at 0 and skips the fault report.
    const unsigned long faults = loaded ? node->getDoc().getRegisterParamInfo().getFileFaults() : 0;
    if (faults != 0) {
        // What the file held that could be used is loaded; the file itself
        // is refused, so the file operations name it and keep a non-volatile
        // one aside, and the register is written anew.
        const CEMemRegisterID reg = documentRegister(*node);
        reportLine(kReportError,
                   "ERROR: E-MEM register %u of suite %d: %lu value(s) of its %s file could not "
                   "be used; the file is refused\n",
                   static_cast<unsigned>(reg.getRegister()),
                   static_cast<int>(getFeatureSuiteID()) + 1, faults,
                   context == kEMemEDPMFileContext ? "eDPM" : "register");
        // The dirty flag is set whatever kind of file it was, unlike in the load, which sets it
        // for user files only.
        CSyncLock hold(*mpCmdMutex);
        if (context == kEMemEDPMFileContext)
            setEdpmRegDirty(reg, true);
        else
            setRegDirty(reg, true);
    }
    msg.setOperationSuccess(loaded && faults == 0);
    return kIOCSuccess;
}

// Cases that end in break are answered as successful after the switch. Cases that return set their
// own success flag, so a new case that can fail must return rather than break.
eIOCReturnType CFrFeatureMasterEMem::processFileOpMsg(CFrameMsg& msg) {
    switch (msg.getOperationType()) {
        case kIOCOpTypeTestNVDirtyFlag:
            // The register comes in as value 2 and the flag goes back as value 1.
            msg.setParamVal1(isRegDirty(registerOf(registerOfValue2(msg))));
            break;
        case kIOCOpTypeTestEdpmNVDirtyFlag:
            // If the external DPM is not owned, value 1 stays as it came, and the message still
            // counts as successful.
            if (isEDPMAcquired())
                msg.setParamVal1(isEdpmRegDirty(registerOf(registerOfValue2(msg))));
            break;
        case kIOCOpTypeNVSave:
            return answerNVSave(msg);
        case kIOCOpTypeNVLoad:
        case kIOCOpTypeUserLoad:
            return answerLoad(msg, kEMemRegisterFileContext);
        // Unlike the non-volatile save, a user save does not test for an empty register: it writes
        // the section whatever the register holds.
        case kIOCOpTypeUserSave: {
            XMLNode* node = msg.getXmlNode();
            msg.setOperationSuccess(node &&
                                    saveMasterEMemSection(*node, *this, kEMemRegisterFileContext));
            return kIOCSuccess;
        }
        case kIOCOpTypeEdpmEMemSave:
        case kIOCOpTypeNVEdpmEMemSave:
            return answerEdpmSave(msg);
        case kIOCOpTypeEdpmEMemLoad:
        case kIOCOpTypeNVEdpmEMemLoad:
            return answerLoad(msg, kEMemEDPMFileContext);
        case kIOCOpClearRegister: {
            CEMemRegisterID first;
            CEMemRegisterID last;
            const bool any = clearRangeOf(msg, first, last);
            // The clear is entered in the event history even if the range turns out to hold no
            // register, and completed after the mutex has been let go.
            debugRecordEventHistory(static_cast<EIDType>(kEIDClearRegister));
            if (any) {
                CSyncLock hold(*mpCmdMutex);
                clearRegCmd(first, last, true);
            }
            debugRecordEventComplete();
            break;
        }
        case kIOCOpClearRegisterEdpm: {
            CEMemRegisterID first;
            CEMemRegisterID last;
            const bool any = clearRangeOf(msg, first, last);
            // Taken before isAssigned is asked, because the portal is assigned and released under
            // this same mutex and could otherwise go between the test and the clear.
            CSyncLock hold(*mpCmdMutex);
            if (any && mExternalPortal.isAssigned())
                mExternalPortal.clearRegCmd(first, last, true);
            break;
        }
        case kIOCOpIsRegisterEmpty: {
            CSyncLock hold(*mpCmdMutex);
            // The register comes in as value 1 and the answer goes back as value 2, the reverse of
            // the dirty flag messages. A register is empty when no sublevel has a timeline for it.
            msg.setParamVal2(!anySublevelHasATimeline(registerOf(registerOfValue1(msg))));
            break;
        }
        case kIOCOpIsEdpmRegisterEmpty:
            // Without the eDPM's local E-MEM every register of it is empty.
            msg.setParamVal2(true);
            break;
        default:
            // The common handler's answer is passed on as it is, without the success flag set
            // below.
            return processCommonMsgs(msg);
    }
    msg.setOperationSuccess(true);
    return kIOCSuccess;
}
