// The level's register file section, its names record and its copy/swap
// documents. The level's header values are written by their own element
// writers; the sublevel sections inside a copy/swap document are the
// sublevels' own.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "api/cpi/ParamXml.h"
#include "core/FrameMsg.h"
#include "emem/DefEMemLevelStatus.h"
#include "emem/EMemLevel.h"
#include "emem/EMemLevelMappedSublevels.h"
#include "emem/EMemLevelSections.h"
#include "fileops/xml/CopySwapInfo.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/ListItemsB.h"
#include "runtime/ReportLine.h"

namespace {

constexpr const char* kTimelineList = "EmemSublevels";
constexpr const char* kDefinableList = "DefinableSublevels";
constexpr const char* kIsSource = "IsSource";
constexpr const char* kSublevelEnabled = "SublevelEnabled";
constexpr const char* kSublevelEnabledType = "adtParam";

// The register belongs to the document, so every node of one document gives the same answer.
CEMemRegisterID documentRegister(XMLNode& node) {
    return node.getDoc().getRegisterParamInfo().getRegisterNumber().getRegister();
}

// Scoped hold of the suite's command mutex.
class CCmdHold {
public:
    // Holds nest: the copy/swap walks take this mutex again on the same thread while an outer hold
    // is alive, so it has to be one that its owner can lock repeatedly.
    explicit CCmdHold(CSyncMutex& m) : mMutex(m) { mMutex.lock(-1); }
    ~CCmdHold() { mMutex.unlock(); }
    CCmdHold(const CCmdHold&) = delete;
    CCmdHold& operator=(const CCmdHold&) = delete;

private:
    CSyncMutex& mMutex;
};

// The field-processing gate, taken only when asked.
class CFieldGate {
public:
    // What was asked is remembered, so the destructor reopens the gate only if this object closed
    // it, on every way out of the scope.
    CFieldGate(CEMemLevel& level, bool take, const char* holder)
        : mLevel(level), mTaken(take) {
        if (mTaken)
            mLevel.disallowFieldProcessing(holder);
    }
    ~CFieldGate() {
        if (mTaken)
            mLevel.allowFieldProcessing();
    }
    CFieldGate(const CFieldGate&) = delete;
    CFieldGate& operator=(const CFieldGate&) = delete;

private:
    CEMemLevel& mLevel;
    bool mTaken;
};

// The wrapper changes how the same section is written for an EDPM level. Reading must choose by
// the same flag, or the section would be looked for in the other form.
void writeSublevelSection(XMLNode& item, CEMemFeatureSubLevelOps& ops, bool edpm) {
    if (edpm) {
        CEMemEdpmSublevelWrapper wrapper(&ops);
        item << wrapper;
    } else {
        item << ops;
    }
}

void readSublevelSection(XMLNode& element, CEMemFeatureSubLevelOps& ops, bool edpm) {
    if (edpm) {
        CEMemEdpmSublevelWrapper wrapper(&ops);
        element >> wrapper;
    } else {
        element >> ops;
    }
}

// Enabled sublevels carry no element; a reader takes a missing one as true.
void writeSublevelEnabled(XMLNode& item, bool enabled) {
    if (enabled)
        return;
    ParamXML param(item, kSublevelEnabled, kSublevelEnabledType, "false");
    item << param;
}

// A sublevel's item of a copy-swap list, numbered by ++id: its section,
// then whether it is enabled, asked once the section is written. Nothing
// for a sublevel without a section.
template <class Enabled>
void writeSublevelItem(XMLNode& list, unsigned long& id, CEMemFeatureSubLevelOps* ops, bool edpm,
                       Enabled enabled) {
    // Leaving before the count goes up keeps the item numbers without gaps: if the second of three
    // sublevels has no section, the others become items 1 and 2. The definable list's reader
    // relies on this, as it stops at the first number it cannot find.
    if (!ops)
        return;
    ListItemXML item(list, ++id);
    list << item;
    if (item.getNode().isEmpty())
        return;
    writeSublevelSection(item.getNode(), *ops, edpm);
    // The state comes as a callable, so it is not asked for a sublevel that gets no item.
    writeSublevelEnabled(item.getNode(), enabled());
}

// Both a missing element and a text that does not parse count as enabled; only a readable false
// switches a sublevel off.
bool readSublevelEnabled(XMLNode& item) {
    ParamXML param(item, kSublevelEnabled, kSublevelEnabledType);
    item >> param;
    if (param.getNode().isEmpty())
        return true;
    bool value = true;
    return xmlParseValue(param.mValue, value) ? value : true;
}

// A device ID in hexadecimal, the whole text; false for anything else.
bool parseDeviceID(const char* text, unsigned long& did) {
    if (!text || !*text)
        return false;
    char* end = nullptr;
    // The end pointer must reach the terminator: "1A2B" gives 0x1A2B, while "12G" stops at the G
    // and is refused. The limit matters where unsigned long is wider than 32 bits.
    const unsigned long v = std::strtoul(text, &end, 16);
    if (!end || *end != '\0' || v > 0xFFFFFFFFul)
        return false;
    // The number is stored before its validity is checked, so a caller must go by the return value
    // and not by a changed did.
    did = v;
    return CDeviceID(v).isValid();
}

}  // namespace

// The section face

CEMemLevelSection::CEMemLevelSection(CEMemLevel& level)
    : CEMemFeatureLevelOps(&level, level.getDevice()), mLevel(level) {}

// The section object holds no data of its own; the level does the work under its own register
// rules.
void CEMemLevelSection::doEMemSave(XMLNode& node) { mLevel.doEMemSave(node); }
void CEMemLevelSection::doEMemLoad(XMLNode& node) { mLevel.doEMemLoad(node); }
bool CEMemLevelSection::isInEMemFileContext(eEMemFileContext context) {
    return mLevel.isInEMemFileContext(context);
}

// Register file section

void CEMemLevel::doEMemSave(XMLNode& node) {
    // The user default register has no section content here; loading leaves at the same test.
    const CEMemRegisterID reg = documentRegister(node);
    if (reg == CEMemRegisterID::mUserDefaultReg)
        return;
    CEMemLevelRegParams& r = mParams.mReg;
    node << r.mSeqNextRegister << r.mSeqDelay << r.mEffDisOn << r.mDissolveRate
         << mParams.mRegisterLock << mParams.mCurRegName << mParams.mRegComment
         << r.mForcedDurScaler;
    // The include flags go into the same node after the level's own values. The cast selects the
    // stream operator for register disk operations.
    node << static_cast<CEMemRegDiskOpsIF&>(*mpMappedSublevels);
}

void CEMemLevel::doEMemLoad(XMLNode& node) {
    const CEMemRegisterID reg = documentRegister(node);
    if (reg == CEMemRegisterID::mUserDefaultReg)
        return;
    // These marks name the step the load has reached; they do not steer it.
    mpCurrentOp = "Ld Start";
    // Only a load into the current register has to stop field processing; loading any other
    // register leaves the running effect alone.
    const bool current = reg == getRegNum();
    {
        // No field interpolates a half-loaded current register.
        CFieldGate gate(*this, current, "doEMemLoad");
        mpCurrentOp = "Ld Mutex";
        CEMemLevelRegParams& r = mParams.mReg;
        // A missing lock element leaves the register unlocked (its default).
        node >> r.mSeqNextRegister >> r.mSeqDelay >> r.mEffDisOn >> r.mDissolveRate >>
            mParams.mRegisterLock >> mParams.mCurRegName >> mParams.mRegComment >>
            r.mForcedDurScaler;
        mpCurrentOp = "Lded Local";
        node >> static_cast<CEMemRegDiskOpsIF&>(*mpMappedSublevels);
        mpCurrentOp = "Lded DefineMap";
        // The load filled the stored lock of the register; recalling it brings the working value
        // into line when that register is the one in use.
        if (current)
            mParams.mRegisterLock.recallRegister(CKfCellID(reg, 0));

        mpCurrentOp = "Ld Subs";
        // Read only after the level's values are loaded, so the sublevels get the scaler from the
        // file. Sublevels empty in this register are passed over and do not count as content.
        const float scaler = r.mForcedDurScaler[reg];
        bool allEmpty = true;
        forEachSublevel([&](CEMemSublevel& s) {
            if (s.isEmpty(reg))
                return;
            allEmpty = false;
            s.setForcedDurationScaler(scaler);
        });
        mpCurrentOp = "Ld Rlsd Subs";
        // Loaded definitions hold the register as much as a timeline does.
        if (reg.hasSlot()) {
            // One bit is changed in a copy and the whole set handed over, so the setter sees the
            // complete new state. With no timeline but a definition held, the map's bit is false
            // and the register stays marked as in use.
            CEmptyBits empty = mEmptyRegisters;
            empty.set(reg.getRegister(),
                      allEmpty && mpMappedSublevels->getAvailableRegisters().test(reg.getRegister()));
            setEmptyRegisters(empty);
        }
    }
    mpCurrentOp = "Ld Rlsd LfpM";
    mpCurrentOp = "Ld Done";
}

// Names record

void CEMemLevel::doSave(XMLNode& node) { node << mParams.mName << mParams.mMnemonic; }

void CEMemLevel::doLoad(XMLNode& node) { node >> mParams.mName >> mParams.mMnemonic; }

// Copy/swap documents

CEMemSublevel* CEMemLevel::sublevelOfDevice(unsigned long did) {
    // Finds the sublevel whose file section carries this device ID. A result therefore implies
    // that the files interface exists and that the sublevel has a section, which the timeline load
    // relies on when it dereferences both. The walk cannot be broken off, so later sublevels are
    // skipped once one is found.
    CEMemSublevel* found = nullptr;
    if (!mpFilesIF)
        return nullptr;
    forEachSublevel([&](CEMemSublevel& s) {
        if (found)
            return;
        CEMemFeatureSubLevelOps* ops = mpFilesIF->getSublevelSection(s);
        if (ops && ops->getLogID() == did)
            found = &s;
    });
    return found;
}

// Writes two lists: first the sublevels that belong to the level itself, then the definable ones
// with their include state. With delegatedOnly set, sublevels not delegated for copying are left
// out of both.
void CEMemLevel::copySwapSaveTimeline(XMLNode& node, bool delegatedOnly) {
    const CEMemRegisterID reg = documentRegister(node);
    ListObjectXML list(node, kTimelineList);
    node << list;
    if (!list.getNode().isEmpty() && mpFilesIF) {
        unsigned long id = 0;
        // The value the register holds when the master keeps one per
        // register, else its working value.
        auto enabled = [&](CEMemSublevel& s) {
            // A register without a slot has no stored value to read and counts as enabled, and so
            // does a sublevel for which the master keeps no enable.
            if (CEnableSublevelParamBool* perReg =
                    mMaster.getSublevelEnableParam(s.getType(), s.getID()))
                return !reg.hasSlot() || static_cast<bool>((*perReg)[reg]);
            if (CParamBool* enable = mMaster.getSublevelEnablePtr(s.getType(), s.getID()))
                return !reg.hasSlot() || static_cast<bool>(*enable);
            return true;
        };
        // Commands take the command mutex and then the sublevels mutex: the
        // walk does the same, or a command and the save wait on each other.
        CCmdHold walk(getCmdMutex());
        forEachSublevel([&](CEMemSublevel& s) {
            CCmdHold hold(getCmdMutex());
            // Definable sublevels are written by the second list; taking them here too would put
            // them in the document twice.
            if (s.isDefinable(getFeatureSuiteID()))
                return;
            if (delegatedOnly && !(s.isSublevelCopyDelegated() && s.isActiveIncarnation()))
                return;
            writeSublevelItem(list.getNode(), id, mpFilesIF->getSublevelSection(s), isEDPMLevel(),
                              [&] { return enabled(s); });
        });
    }
    // Called after the walk's hold has ended with its block; the function takes its own.
    copySwapSaveDefinableSublevels(node, delegatedOnly);
}

void CEMemLevel::copySwapSaveDefinableSublevels(XMLNode& node, bool delegatedOnly) {
    ListObjectXML list(node, kDefinableList);
    node << list;
    if (list.getNode().isEmpty())
        return;
    // Written before the items and even when there is no files interface, so the list tells
    // whether it comes from a delegated save although it may hold no sublevels.
    SimpleXML<bool> source(list.getNode(), delegatedOnly, kIsSource);
    list.getNode() << source;
    if (!mpFilesIF)
        return;
    CEMemLevelMappedSublevels* mapped = mpMappedSublevels.get();
    // A define change takes the command mutex and then the definition list:
    // the walk takes them in the same order, or the two wait on each other.
    CCmdHold hold(getCmdMutex());
    unsigned long id = 0;
    forEachDefinitionEntry([&](eEMemSublevelType type, unsigned short sid) {
        // The entry names only a type and an ID, so the level's sublevels are searched for the
        // first that matches. An entry without one produces no item and uses no number.
        CEMemSublevel* s = nullptr;
        forEachSublevel([&](CEMemSublevel& x) {
            if (!s && x.getType() == type && x.getID() == sid)
                s = &x;
        });
        if (!s)
            return;
        CCmdHold each(getCmdMutex());
        if (delegatedOnly && !s->isSublevelCopyDelegated())
            return;
        writeSublevelItem(list.getNode(), id, mpFilesIF->getSublevelSection(*s), isEDPMLevel(),
                          [&] { return mapped ? mapped->isIncluded(type, sid) : true; });
    });
}

// Once one sublevel says yes, the short circuit keeps the rest from being asked, though the walk
// still visits them.
bool CEMemLevel::anySublevelHasATimeline(const CEMemRegisterID& reg) {
    bool any = false;
    CCmdHold hold(getCmdMutex());
    forEachSublevel([&](CEMemSublevel& s) { any = any || s.hasATimeline(reg); });
    return any;
}

// Loads both lists into the document's register, then settles what follows from a register that
// was empty and now is not. Whether it was empty must be asked before the first section is read,
// since the loads change the answer. Two questions are kept apart: the files interface answers for
// the register's name, and this level's own sublevels answer for the copied-in notice.
void CEMemLevel::copySwapLoadTimeline(XMLNode& node) {
    const CEMemRegisterID reg = documentRegister(node);
    const bool naming = mpFilesIF && mpFilesIF->hasNamingPortal();
    const bool wasEmpty = !naming || !mpFilesIF->anySublevelHasATimeline(reg);
    const bool levelWasEmpty = !anySublevelHasATimeline(reg);
    bool loaded = false;

    ListObjectXML list(node, kTimelineList);
    node >> list;
    if (!list.getNode().isEmpty()) {
        XMLNodeList items(node.getDoc());
        // A list without items gives a count of 0 and the loop is skipped; the definable list
        // below is still loaded.
        const unsigned long count =
            list.getNode().getNodeList(items, ListItemXML::DefaultNodeName) ? items.count() : 0;
        for (unsigned long id = 1; id <= count; ++id) {
            ListItemXML item(list.getNode(), id);
            list.getNode() >> item;
            if (item.getNode().isEmpty())
                continue;
            XMLNode element(node.getDoc());
            // An item without a section is passed over and the items after it are still read.
            if (!node.getDoc().getChildNode(element, item.getNode(),
                                            CEMemFeatureSubLevelOps::SectionName))
                continue;
            const bool enabled = readSublevelEnabled(item.getNode());
            std::string idText;
            if (element.getAttribute(SectionHeaderXML::IDAttribute, idText) && !idText.empty())
                loaded |= copySwapLoadSublevel(element, idText.c_str(), enabled, reg);
        }
    }
    // The function stands on the right of |=, which does not short-circuit, so the definable list
    // is loaded even when a plain sublevel already was.
    loaded |= copySwapLoadDefinableSublevels(node, reg);
    // Without this a register the copy filled would recall its levels'
    // enables as never learnt, this level off, and bring nothing back.
    if (mpFilesIF && loaded && levelWasEmpty)
        mpFilesIF->timelineCopiedIn(mLevelID, reg);

    // Past this point the files interface is known to exist, because naming is true only with it;
    // the calls below use it without another test.
    if (!naming)
        return;
    // The operation addresses the loaded register at cell position 0. A default name and comment
    // are learned only when the register went from no timeline to at least one, so a name given
    // earlier is not overwritten by a further copy.
    CKfLearnSubOp op(CKfLearnSubOp::kSubOpLearn, CKfCellID(reg, 0), false, false,
                     CKfCellID::mUnspecified);
    op.setLearnHeaderDataOn(true);
    op.setLearnModOn(true);
    if (wasEmpty && mpFilesIF->anySublevelHasATimeline(reg))
        mpFilesIF->learnDefaultRegNameComment(op);
    else if (!wasEmpty && !loaded)
        mpFilesIF->clearNameInfo(reg, reg);
}

// Returns whether the sublevel holds a timeline in the register afterwards, not whether a section
// was read: an empty section that was loaded still gives false.
bool CEMemLevel::copySwapLoadSublevel(XMLNode& element, const char* idText, bool enabled,
                                      CEMemRegisterID reg) {
    unsigned long did = 0;
    if (!parseDeviceID(idText, did))
        return false;
    CEMemSublevel* s = sublevelOfDevice(did);
    // Definable sublevels have their own list and loader, and an inactive incarnation must not
    // receive the data.
    if (!s || s->isDefinable(getFeatureSuiteID()) || !s->isActiveIncarnation())
        return false;
    CCmdHold hold(getCmdMutex());
    readSublevelSection(element, *mpFilesIF->getSublevelSection(*s), isEDPMLevel());
    // The empty bits are brought up to date only after the section is read, since they follow from
    // what it put in the register.
    const bool has = s->updateEmptyBitsAfterTimelineCopy(reg);
    // Mirrors the save: the register's own enable where the master keeps one, otherwise the
    // working value. Without a slot the per-register store is not touched, and the working value
    // is not used in its place.
    if (CEnableSublevelParamBool* perReg =
            mMaster.getSublevelEnableParam(s->getType(), s->getID())) {
        if (reg.hasSlot())
            (*perReg)[reg] = enabled;
    } else if (CParamBool* enable = mMaster.getSublevelEnablePtr(s->getType(), s->getID())) {
        *enable = enabled;
    }
    return has;
}

// Each item is matched twice, against the level's definition entries by type and ID and against
// the section's device ID, so data for a sublevel that this level does not list is ignored. The
// result is true when at least one matched sublevel ends up with a timeline.
bool CEMemLevel::copySwapLoadDefinableSublevels(XMLNode& node, CEMemRegisterID reg) {
    ListObjectXML list(node, kDefinableList);
    node >> list;
    if (list.getNode().isEmpty() || !mpFilesIF)
        return false;
    CEMemLevelMappedSublevels* mapped = mpMappedSublevels.get();
    bool any = false;
    for (unsigned long id = 1;; ++id) {
        ListItemXML item(list.getNode(), id);
        list.getNode() >> item;
        // The first missing number ends the list, which is why the items have to be numbered
        // without gaps.
        if (item.getNode().isEmpty())
            break;
        XMLNodeList sections(node.getDoc());
        const unsigned long n =
            item.getNode().getNodeList(sections, CEMemFeatureSubLevelOps::SectionName)
                ? sections.count()
                : 0;
        // Exactly one section is expected. With none the item is skipped silently, with several it
        // is reported and skipped, since nothing tells which one its enabled state belongs to.
        if (n != 1) {
            if (n > 1)
                reportLine(kReportError, "error. more than 1 sublevel in list item. Index = %lu\n",
                           id);
            continue;
        }
        XMLNode element(node.getDoc());
        sections.getItem(element, 0);
        std::string idText;
        unsigned long did = 0;
        if (!element.getAttribute(SectionHeaderXML::IDAttribute, idText) ||
            !parseDeviceID(idText.c_str(), did))
            continue;
        CEMemSublevel* s = nullptr;
        // The command mutex first, as a define change takes it.
        CCmdHold lookup(getCmdMutex());
        forEachDefinitionEntry([&](eEMemSublevelType type, unsigned short sid) {
            if (s)
                return;
            forEachSublevel([&](CEMemSublevel& x) {
                if (s || x.getType() != type || x.getID() != sid)
                    return;
                // The section is tested here, so a sublevel found this way can have its section
                // dereferenced below.
                CEMemFeatureSubLevelOps* ops = mpFilesIF->getSublevelSection(x);
                if (ops && ops->getLogID() == did)
                    s = &x;
            });
        });
        if (!s)
            continue;
        CCmdHold hold(getCmdMutex());
        readSublevelSection(element, *mpFilesIF->getSublevelSection(*s), isEDPMLevel());
        any |= s->updateEmptyBitsAfterTimelineCopy(reg);
        if (mapped) {
            // Local copies are needed because the lookup takes both by non-const reference and may
            // change them.
            eEMemSublevelType type = s->getType();
            unsigned short sid = s->getID();
            // The include flag goes into the loaded register's slot and not into the working
            // value. An item without the element stores true.
            if (CRegParamBoolHdr* enable = mapped->getDefinableSublevelEnable(type, sid))
                if (reg.hasSlot())
                    (*enable)[reg] = readSublevelEnabled(item.getNode());
        }
    }
    return any;
}

// The level's definition-status list, or the files' own walk.
void CEMemLevel::forEachDefinitionEntry(
    const std::function<void(eEMemSublevelType, unsigned short)>& fn) {
    // The files' walk comes first; the level's own list serves only when that walk answers that it
    // did not handle the request.
    if (mpFilesIF && mpFilesIF->forEachDefinitionEntry(fn))
        return;
    CParamListBase* list = mpDefStatus ? mpDefStatus->getList() : nullptr;
    if (!list)
        return;
    CParamListLock hold(*list);
    // The walk's own calls may change states in the list; it visits the
    // entries as they stood.
    std::vector<std::pair<eEMemSublevelType, unsigned short> > entries;
    // List items of another kind fail the cast and are left out.
    for (unsigned long i = 0; i < list->getItemCount(); ++i)
        if (auto* item = dynamic_cast<CListItemDefinableSublevel*>(
                list->getItem(static_cast<unsigned short>(i))))
            entries.push_back({item->getSublevelType(), item->getSublevelID()});
    // The list lock is still held while fn runs, so fn must not wait for a mutex whose holder may
    // want this list. The copy/swap callers therefore take the command mutex before they start the
    // walk.
    for (const auto& e : entries)
        fn(e.first, e.second);
}

// Copy/swap frame messages

bool CEMemLevel::copySwapMsg(CFrameMsg& msg) {
    // A message with another action or without a node is left untouched and answered with false,
    // so the caller can tell it was not taken.
    const short action = msg.getOpAction();
    XMLNode* node = msg.getXmlNode();
    if ((action != kActionCopySwapSave && action != kActionCopySwapLoad) || !node)
        return false;
    if (action == kActionCopySwapSave) {
        // The source of a copy sends only what is delegated for it.
        const CopySwapInfo* info = msg.getCopySwapInfo();
        // Without copy/swap information the save is not limited to delegated sublevels.
        copySwapSaveTimeline(*node, info && info->getEntity() == 0);
    } else {
        copySwapLoadTimeline(*node);
        // Marked after the load, when the register's new content is in place.
        setRegDirty(documentRegister(*node));
    }
    // The pointer is cast to the interface before it becomes a void pointer. A receiver has to
    // cast back to that same type, as the address of a base may differ from that of the level.
    msg.setVoidPtr(static_cast<CCopySwapSaveLoadIF*>(this));
    msg.setOperationSuccess(true);
    return true;
}

void CEMemLevel::doCopySwapSave(XMLNode& node) {
    copySwapSaveTimeline(node, getCopySwapInfo().getEntity() == kCopySwapSource);
}

// Takes the same two steps as the message path, so a register loaded by either route is marked
// dirty.
void CEMemLevel::doCopySwapLoad(XMLNode& node) {
    copySwapLoadTimeline(node);
    setRegDirty(documentRegister(node));
}
