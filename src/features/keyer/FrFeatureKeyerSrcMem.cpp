// The keyer's source memory: learn, recall, delete, the list of learned
// sources and the source-memory file. Every slot's work runs under the
// keyer's source-memory mutex; the list's own lock is taken inside it.
#include <cstdio>
#include <string>
#include <vector>

#include "api/cpi/ParamList.h"
#include "api/cpi/ParamXml.h"
#include "config/SystemConfig.h"
#include "core/Agent.h"
#include "features/keyer/FrFeatureKeyer.h"
#include "features/keyer/KeyerColourUnits.h"
#include "features/transform/FrFeatureTEKeyerTransform.h"
#include "features/transform/ResizerEMemSublevelWrapper.h"
#include "features/transition/KeyRamp.h"
#include "fileops/xml/CopySwapRecords.h"
#include "fileops/xml/FileOpsSystemInfo.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/ListItem.h"
#include "panellink/ListItemsA.h"
#include "runtime/ReportLine.h"

namespace {

// Highest valid slot, not a count: range tests read slot <= kLastSlot and loops run up to and
// including it.
constexpr unsigned short kLastSlot = CFrFeatureKeyer::kSrcMemSlots - 1;
// These two and the values of getSrcMeminUse share one number space in mSrcMemInUseKeyer and
// mSrcMemInUseVpRgb: 1 for bus memory, 2 for an ordinary source record, 4 to 9 for a key store
// page.
constexpr short kSMBusMemInUse = 1;
constexpr short kSMSrcMemInUse = 2;
// Stands in for a result of getEngSource in the fixed linear recall, so it is an engine source
// number and not a logical one.
constexpr unsigned short kBlack = 304;

// The number is appended without padding, so slot 12 of "KeyStateSM" becomes "KeyStateSM12".
// SlotIndex::slotOf reads the same form back, so the two must change together.
std::string slotTag(const char* base, unsigned short slot) {
    return base + std::to_string(slot);
}

// One pass over the document finds every slot's mark and section, so a
// load of many slots does not search the document once per slot.
struct SlotIndex {
    // Each slot starts with an empty node, which the load takes as a missing section. The two
    // marks calls also size the saved vectors, so all four vectors can be indexed by slot.
    explicit SlotIndex(XMLNode& node)
        : keyNodes(kSlots, XMLNode(node.getDoc())), videoNodes(kSlots, XMLNode(node.getDoc())) {
        keySide = mark(node, "SrcMemKeySaved", keySaved);
        videoSide = mark(node, "SrcMemVPRGBSaved", videoSaved);
        sections(node, "KeyerState", "KeyStateSM", keyNodes);
        sections(node, "VidProcRGBState", "VidProcRgbSM", videoNodes);
    }

    static constexpr size_t kSlots = CFrFeatureKeyer::kSrcMemSlots;

    // The slot number after prefix, or -1.
    static int slotOf(const std::string& text, const std::string& prefix) {
        // One to three digits must follow the prefix. This turns away the bare "SrcMemKeySaved"
        // that a keyer copy writes, and it bounds the number at 999, so the sum below cannot
        // overflow an int.
        if (text.size() <= prefix.size() || text.size() > prefix.size() + 3 ||
            text.compare(0, prefix.size(), prefix) != 0)
            return -1;
        int slot = 0;
        for (size_t i = prefix.size(); i < text.size(); ++i) {
            if (text[i] < '0' || text[i] > '9')
                return -1;
            // For "SrcMemKeySaved42" the slot goes 0, 4, then 4 * 10 + 2 = 42.
            slot = slot * 10 + (text[i] - '0');
        }
        // Three digits can still name a slot past the tables, and the callers index with any
        // result that is not negative.
        return slot < static_cast<int>(kSlots) ? slot : -1;
    }

    // Fills saved with each slot's mark and returns whether the document has marks of this side at
    // all. The load needs both answers: no marks leaves the side alone, while an unmarked slot
    // among marks loses its record or has it set to defaults.
    static bool mark(XMLNode& node, const char* prefix, std::vector<char>& saved) {
        // Sized before the early return, so the vector has an entry for each slot even when the
        // query finds nothing.
        saved.assign(kSlots, 0);
        XMLNodeList list(node.getDoc());
        const std::string query = std::string("param[starts-with(@name,'") + prefix + "')]";
        if (node.isEmpty() || !node.getNodeList(list, query.c_str()))
            return false;
        for (unsigned long i = 0; i < list.count(); ++i) {
            XMLNode element(node.getDoc());
            if (!list.getItem(element, i))
                continue;
            const int slot = slotOf(element.getAttribute("name"), prefix);
            if (slot >= 0) {
                bool on = false;
                // A value that does not parse leaves the slot as it stands, which is unsaved
                // unless an earlier mark set it. Of two readable marks for one slot the later
                // counts.
                if (xmlParseValue(node.getDoc().getNodeValue(element), on))
                    saved[static_cast<size_t>(slot)] = on;
            }
        }
        // Counts the elements found, not those that are true: a file whose marks all read false is
        // still a save of this side.
        return list.count() > 0;
    }

    static void sections(XMLNode& node, const char* section, const char* prefix,
                         std::vector<XMLNode>& out) {
        XMLNodeList list(node.getDoc());
        const std::string query = std::string(section) + "[starts-with(@ID,'" + prefix + "')]";
        if (node.isEmpty() || !node.getNodeList(list, query.c_str()))
            return;
        for (unsigned long i = 0; i < list.count(); ++i) {
            XMLNode element(node.getDoc());
            if (!list.getItem(element, i))
                continue;
            const int slot = slotOf(element.getAttribute("ID"), prefix);
            // The first section of a slot wins; a later duplicate is ignored.
            if (slot >= 0 && out[static_cast<size_t>(slot)].isEmpty())
                out[static_cast<size_t>(slot)] = element;
        }
    }

    bool keySide = false;
    bool videoSide = false;
    std::vector<char> keySaved;
    std::vector<char> videoSaved;
    std::vector<XMLNode> keyNodes;
    std::vector<XMLNode> videoNodes;
};

// A section that is missing leaves the record as it was, except in a user
// file, where the record takes its defaults.
void loadRecord(CFileOpsSaveLoadXmlIF& record, XMLNode& section) {
    if (!section.isEmpty() || gFileOpsSystemInfo.isUserFile())
        record.doLoad(section);
}

}  // namespace

// The list makes its items from the factory's prototype: registered
// whatever the start-up order.
void CFrFeatureKeyer::registerSrcMemListPrototype() {
    // The function-local static runs the lambda once, on the first call, and the language makes
    // later or concurrent callers wait for it. Any number of keyers may therefore call this.
    static const bool done = [] {
        CListItem* item = new CListItemSrcMemLearned();
        // On a result of 1 the new item is deleted here. Otherwise it has to outlive the call, as
        // the factory's prototype.
        if (CListItemFactory::getInstance()->registerListItem(*item) == 1)
            delete item;
        return true;
    }();
    (void)done;
}

// Turns a key store selection into its in-use value: 1 to 4 give 4 to 7, and 6 and 7 give 8 and 9.
// Selection 5 and anything else give 0, which the callers replace with kSMSrcMemInUse.
short CFrFeatureKeyer::getSrcMeminUse(unsigned short select) {
    switch (select) {
        case 1:
        case 2:
        case 3:
        case 4:
            return static_cast<short>(select + 3);
        case 6:
        case 7:
            return static_cast<short>(select + 2);
        default:
            return 0;
    }
}

// Answers for the fill side's record alone; hasKeyerStateMemory answers for the cut side. A source
// can have one without the other.
bool CFrFeatureKeyer::isSourceMemoryEnabled(unsigned short slot) const {
    return slot <= kLastSlot && mpSrcMem->vidProcRGBs[slot] != nullptr;
}

bool CFrFeatureKeyer::hasKeyerStateMemory(unsigned short slot) const {
    return slot <= kLastSlot && mpSrcMem->keyerStates[slot] != nullptr;
}

// Points the cut side at the slot behind a key store selection without recalling it: the keyer's
// settings stay until a recall runs.
void CFrFeatureKeyer::setCurrentKeyerState(unsigned short select) {
    CSyncLock lock(mSrcMemMutex);
    mCurrentCut = convertKeyStore2SrcMemID(select);
}

void CFrFeatureKeyer::setCurrentVidProcRGB(unsigned short select) {
    mCurrentFill = convertKeyStore2SrcMemID(select);
}

// One side showing a source record is enough. The flag is derived, so the methods here that move
// either state call this afterwards.
void CFrFeatureKeyer::updateSourceMemoryOn() {
    mSrcMemoryEnabled =
        mSrcMemStateKeyer == kContainsSrcMem || mSrcMemStateVpRgb == kContainsSrcMem;
}

// Three flags make up the answer because the video processing and the colour corrector keep their
// own. A save of the source-memory file clears all three.
bool CFrFeatureKeyer::isSourceMemNVDirty() const {
    return mSourceMemChanged || mpColour->videoProc().getSrcMemtoNVDirtyFlag() ||
           mpColour->rgbCorrector().getSrcMemtoNVDirtyFlag();
}

// ---- copying between the keyer and a record

void CFrFeatureKeyer::learnSrcMemKeyerState(CKeyerState& state) {
    // The mode goes in first because getModeMemObj below picks the block by the record's mode.
    // Stored later, the offset, gain and the rest would land in the block of the mode learned
    // before.
    state.set_mKeyerMode(static_cast<short>(mMode.getMode()));
    state.set_mOpacity(mOpacity.getVal());
    state.set_mShapingMode(mShapingMode.getVal());
    state.set_shapingControl(mForceShaping.getVal());
    state.set_SuperAdd(mSuperAdd.getBoolVal());
    state.set_mSLinearShaping(mSLinearShapingOn.getBoolVal());
    mpGenerators->saveState(state);
    mpColour->chromaKeyer().saveChromaKeyerUniqueState(state.mChromaKeyUniqueState);
    // Settings from here on are kept per keyer mode, those above once per record. Learning in one
    // mode leaves the blocks of the other modes as they were.
    CKeyerModeState& mode = state.getModeMemObj(state.get_mKeyerMode());
    mode.mOffset = mOffset.getVal();
    mode.mGain = mGain.getVal();
    mode.mInvertOn = mInvertOn.getBoolVal();
    mode.mMatteFillOn = mMatteFillOn.getBoolVal();
    mode.mKeyerSize = mKeySize.getVal();
    mode.mHorizPosition = mHorzPosition.getVal();
    mode.mVideoKeyOn = mVideoKey.getBoolVal();
}

// Both halves copy themselves into the record; recallSrcMemVidProcRGB is the exact reverse and has
// to cover the same two.
void CFrFeatureKeyer::learnSrcMemVidProcRGB(CVidProcRGBState& state) {
    mpColour->videoProc().learnSrcMem(state.mVideoProcState);
    mpColour->rgbCorrector().learnSrcMem(state.mRGBColorCorrectorState);
}

void CFrFeatureKeyer::recallSrcMemKeyerState(const CKeyerState& state) {
    const auto mode = static_cast<eKeyerMode>(state.get_mKeyerMode());
    // A refused mode leaves the live one in place, yet the rest of the record is still applied.
    if (isKeyerModeChangeOK(mode))
        mMode = mode;
    mOpacity = state.get_mOpacity();
    mShapingMode = state.get_mShapingMode();
    mForceShaping = state.get_shapingControl();
    mSuperAdd = state.get_SuperAdd();
    mSLinearShapingOn = state.get_mSLinearShaping();
    mpGenerators->loadState(state);
    mpColour->chromaKeyer().loadChromaKeyerUniqueState(state.mChromaKeyUniqueState);
    // The block follows the record's mode, even where that mode was refused above. The cast is
    // there because getModeMemObj is not const; the block is only read.
    const CKeyerModeState& block = const_cast<CKeyerState&>(state).getModeMemObj(mode);
    // Tests the keyer's live mode rather than the record's. Outside the fixed linear key, offset
    // and gain are the stored values and the clips are brought up to date from them.
    if (mMode.getMode() != kKeyerModeFixedLinKey) {
        mOffset = block.mOffset.hcGetVal();
        mGain = block.mGain.hcGetVal();
        updateClipHiLo();
    } else {
        // A fixed linear key takes the clips configured for its source.
        float hi = 1.0f;
        float lo = 0.0f;
        // With a cut page in use the cut comes from the key store and not from a bus source, so
        // black's values are looked up instead.
        const unsigned short source =
            mKeyStore.isCutPageInUse() ? kBlack : mBusGrp.getEngSource(mCurrentCut);
        CAgent* agent = getSysAgentPtr();
        CSystemConfig* config = agent ? agent->getSysConfigPtr() : nullptr;
        // A lookup that fails may have touched hi and lo, so both go back to the full range of 1
        // and 0. Source 0 or an absent configuration skips the lookup and keeps that range too.
        if (source != 0 && config && !config->getSourceFixedLinValues(source, hi, lo)) {
            hi = 1.0f;
            lo = 0.0f;
        }
        mClipHi = hi;
        mClipLo = lo;
        // The reverse of the other branch: here the clips are given, and offset and gain are
        // brought into line with them. The record's own offset and gain are not used.
        updateOffsetGain();
    }
    mInvertOn = block.mInvertOn.hcGetVal();
    mMatteFillOn = block.mMatteFillOn.hcGetVal();
    mKeySize = block.mKeyerSize.hcGetVal();
    mHorzPosition = block.mHorizPosition.hcGetVal();
    mVideoKey = block.mVideoKeyOn.hcGetVal();
}

void CFrFeatureKeyer::recallSrcMemVidProcRGB(const CVidProcRGBState& state) {
    mpColour->videoProc().recallSrcMem(state.mVideoProcState);
    mpColour->rgbCorrector().recallSrcMem(state.mRGBColorCorrectorState);
}

// ---- learn

void CFrFeatureKeyer::learnSrcMem() {
    {
        // The lock covers the cut tables alone, as the two learns below take it for themselves.
        // The fill remembers its cut, the cut's slot takes the keyer state and the fill's slot
        // takes the video settings.
        CSyncLock lock(mSrcMemMutex);
        mBusGrp.learnSrcMem(getCurrentFillID(), mBusGrp.getBackFillSourceID());
    }
    learnSrcMemKeyerState();
    learnSrcMemVidProcRGB();
}

// Stores the live settings in the current cut's slot, making the record on the first learn. The
// overload that takes a record does the copying; this one handles the slot, the list and the
// states.
void CFrFeatureKeyer::learnSrcMemKeyerState() {
    {
        CSyncLock lock(mSrcMemMutex);
        const unsigned short slot = getCurrentCutID();
        const short inUse =
            mKeyStore.isCutPageInUse() ? getSrcMeminUse(mKeyStore.hcKeyStoreSelectCut()) : 0;
        if (slot <= kLastSlot) {
            // The list is told only when a record is made: learning over an existing one does not
            // change whether the source counts as learned.
            if (!mpSrcMem->keyerStates[slot]) {
                mpSrcMem->keyerStates[slot] = std::make_unique<CKeyerState>();
                mpSrcMem->keyerStates[slot]->setKeyStateIncarnation(mIncarnation);
                updateSourceMemoryCplList(slot);
            }
            learnSrcMemKeyerState(*mpSrcMem->keyerStates[slot]);
            mSourceMemChanged = true;
            // The live settings and the record now agree, so the keyer counts as showing source
            // memory without a recall.
            mSrcMemStateKeyer = kContainsSrcMem;
            mSrcMemInUseKeyer = inUse ? inUse : kSMSrcMemInUse;
            mCurrentCut = slot;
        }
    }
    updateSourceMemoryOn();
}

// The fill side's counterpart of learnSrcMemKeyerState, with its own slot, state and in-use value,
// so that fill and cut can be learned apart.
void CFrFeatureKeyer::learnSrcMemVidProcRGB() {
    {
        CSyncLock lock(mSrcMemMutex);
        const unsigned short slot = getCurrentFillID();
        const short inUse =
            mKeyStore.isFillPageInUse() ? getSrcMeminUse(mKeyStore.hcKeyStoreSelectFill()) : 0;
        if (slot <= kLastSlot) {
            if (!mpSrcMem->vidProcRGBs[slot]) {
                mpSrcMem->vidProcRGBs[slot] = std::make_unique<CVidProcRGBState>();
                updateSourceMemoryCplList(slot);
            }
            learnSrcMemVidProcRGB(*mpSrcMem->vidProcRGBs[slot]);
            mSourceMemChanged = true;
            mSrcMemStateVpRgb = kContainsSrcMem;
            mSrcMemInUseVpRgb = inUse ? inUse : kSMSrcMemInUse;
            mCurrentFill = slot;
        }
    }
    updateSourceMemoryOn();
}

// ---- recall

void CFrFeatureKeyer::recallSourceMemoryKeyerState(unsigned short slot) {
    {
        CSyncLock lock(mSrcMemMutex);
        short inUse = 0;
        // A cut page in use overrides the slot passed in: the slot then comes from the key store's
        // selection, whatever cut the bus has.
        if (mKeyStore.isCutPageInUse()) {
            slot = convertKeyStore2SrcMemID(mKeyStore.hcKeyStoreSelectCut());
            inUse = getSrcMeminUse(mKeyStore.hcKeyStoreSelectCut());
        }
        if (slot > kLastSlot)
            return;
        if (mpSrcMem->keyerStates[slot]) {
            // Bus memory is the look for sources without a record, so it is put aside only when
            // leaving it. Say 6 and 7 have records and 5 has none: 5 to 6 stores the look, 6 to 7
            // leaves the stored copy alone, and 7 back to 5 brings it back. Learning on 6 to 7
            // would overwrite it with source 6's settings.
            if (mSrcMemStateKeyer == kContainsBusMem)
                learnSrcMemKeyerState(mpSrcMem->busKeyerState);
            recallSrcMemKeyerState(*mpSrcMem->keyerStates[slot]);
            mSrcMemStateKeyer = kContainsSrcMem;
            mSrcMemInUseKeyer = inUse ? inUse : kSMSrcMemInUse;
        } else {
            // Coming from a source record brings the bus look back. Moving between two sources
            // without records keeps the live settings and refreshes the stored copy from them.
            if (mSrcMemStateKeyer == kContainsSrcMem)
                recallSrcMemKeyerState(mpSrcMem->busKeyerState);
            else
                learnSrcMemKeyerState(mpSrcMem->busKeyerState);
            mSrcMemStateKeyer = kContainsBusMem;
            mSrcMemInUseKeyer = kSMBusMemInUse;
        }
    }
    updateSourceMemoryOn();
}

// Works as recallSourceMemoryKeyerState does, for the video settings. It keeps its own state, so
// the fill may show a source record while the cut side shows bus memory.
void CFrFeatureKeyer::recallSourceMemoryVidProcRGB(unsigned short slot) {
    {
        CSyncLock lock(mSrcMemMutex);
        short inUse = 0;
        if (mKeyStore.isFillPageInUse()) {
            slot = convertKeyStore2SrcMemID(mKeyStore.hcKeyStoreSelectFill());
            inUse = getSrcMeminUse(mKeyStore.hcKeyStoreSelectFill());
        }
        if (slot > kLastSlot)
            return;
        if (mpSrcMem->vidProcRGBs[slot]) {
            if (mSrcMemStateVpRgb == kContainsBusMem)
                learnSrcMemVidProcRGB(mpSrcMem->busVidProcRGB);
            recallSrcMemVidProcRGB(*mpSrcMem->vidProcRGBs[slot]);
            mSrcMemStateVpRgb = kContainsSrcMem;
            mSrcMemInUseVpRgb = inUse ? inUse : kSMSrcMemInUse;
        } else {
            if (mSrcMemStateVpRgb == kContainsSrcMem)
                recallSrcMemVidProcRGB(mpSrcMem->busVidProcRGB);
            else
                learnSrcMemVidProcRGB(mpSrcMem->busVidProcRGB);
            mSrcMemStateVpRgb = kContainsBusMem;
            mSrcMemInUseVpRgb = kSMBusMemInUse;
        }
    }
    updateSourceMemoryOn();
}

void CFrFeatureKeyer::checkSrcMemChanges() {
    // The recalls called below lock the same mutex again, so it has to be one that its holding
    // thread can take more than once. Holding it here keeps both sides in one step for other
    // threads.
    CSyncLock lock(mSrcMemMutex);
    const unsigned short cut = getCurrentCutID();
    recallSourceMemoryKeyerState(cut);
    mCurrentCut = cut;
    const unsigned short fill = getCurrentFillID();
    recallSourceMemoryVidProcRGB(fill);
    mCurrentFill = fill;
}

void CFrFeatureKeyer::updateKeyerStateForBusLinkingSlave() {
    CSyncLock lock(mSrcMemMutex);
    checkSrcMemChanges();
}

// ---- delete

void CFrFeatureKeyer::deleteSourceMemoryKeyerState(unsigned short slot) {
    {
        CSyncLock lock(mSrcMemMutex);
        if (slot <= kLastSlot && mpSrcMem->keyerStates[slot]) {
            mpSrcMem->keyerStates[slot].reset();
            updateSourceMemoryCplList(slot);
            // Deleting the slot in use changes the live settings; any other slot goes without a
            // change to the picture.
            if (slot == mCurrentCut)
                recallSourceMemoryKeyerState(slot);
        }
    }
    updateSourceMemoryOn();
}

// Same order as the cut side: record, list, then recall if the slot is the current fill. The
// source stays listed as learned while its keyer state record remains.
void CFrFeatureKeyer::deleteSourceMemoryVidProcRGB(unsigned short slot) {
    if (slot > kLastSlot)
        return;
    {
        CSyncLock lock(mSrcMemMutex);
        if (mpSrcMem->vidProcRGBs[slot]) {
            mpSrcMem->vidProcRGBs[slot].reset();
            updateSourceMemoryCplList(slot);
            if (slot == mCurrentFill)
                recallSourceMemoryVidProcRGB(slot);
        }
    }
    updateSourceMemoryOn();
    mSourceMemChanged = true;
}

void CFrFeatureKeyer::deleteCurrentSourceMemory() {
    {
        CSyncLock lock(mSrcMemMutex);
        // Both numbers are read before anything is deleted, so the two records and the cut table
        // entries go for the same pair.
        const unsigned short cut = getCurrentCutID();
        const unsigned short fill = getCurrentFillID();
        deleteSourceMemoryKeyerState(cut);
        deleteSourceMemoryVidProcRGB(fill);
        mBusGrp.deleteSourceMemory(fill, mBusGrp.getBackFillSourceID());
    }
    updateSourceMemoryOn();
}

void CFrFeatureKeyer::deleteAllSourceMemory() {
    for (unsigned short slot = 0; slot <= kLastSlot; ++slot) {
        if (mpSrcMem->keyerStates[slot])
            deleteSourceMemoryKeyerState(slot);
        if (mpSrcMem->vidProcRGBs[slot])
            deleteSourceMemoryVidProcRGB(slot);
        // Taken anew for each slot, which lets other threads in between slots. The cut table
        // entries go for each slot, with or without records, and the slot number serves for both
        // the front and the back table.
        CSyncLock lock(mSrcMemMutex);
        mBusGrp.deleteSourceMemory(slot, slot);
    }
}

// ---- the list of learned sources

void CFrFeatureKeyer::updateSourceMemoryCplList(unsigned short slot) {
    // Slot 0 and slots above kLastListedSource can hold records but are not shown in the list.
    if (slot == 0 || slot > kLastListedSource || !mpSrcMemList)
        return;
    // Either record makes the source learned, so deleting one side leaves the entry in place until
    // the other goes too.
    const bool learned = mpSrcMem->keyerStates[slot] || mpSrcMem->vidProcRGBs[slot];
    CParamListLock lock(*mpSrcMemList);
    if (CListItemSrcMemLearned* item = mpSrcMem->listItems[slot]) {
        item->setLearnedFlag(learned);
        // Learning again before the purge has finished calls off the removal. Otherwise the entry
        // stays for now, flagged as not learned, and freeSourceMemoryListEntries takes it out
        // later.
        if (learned)
            item->setEntryPendingDelete(false);
        else
            mSrcMemListPurge = true;
    } else if (learned) {
        // The insertion takes the list's lock again while it is held here, so that lock must also
        // allow its holder back in.
        insertNewItemSourceMemoryCplList(slot, true);
    }
    mpSrcMemList->listHasChanged();
}

// Keeps the list in ascending source order and allows one entry per source; a source already in
// listItems returns false.
bool CFrFeatureKeyer::insertNewItemSourceMemoryCplList(unsigned short source, bool learned) {
    if (source == 0 || source > kLastListedSource || !mpSrcMemList || mpSrcMem->listItems[source])
        return false;
    CParamListLock lock(*mpSrcMemList);
    unsigned long before = 0;
    // Sources come in ascending order on a load: the end is the place.
    CListItem* last = mpSrcMemList->getLast();
    // With 3, 8 and 12 listed, source 20 is past the last, so the walk is skipped and before stays
    // 0, which stands for the end. Source 9 walks from the front and stops at 12, the first
    // greater one, and goes in before it.
    const bool atEnd =
        last == nullptr || static_cast<CListItemSrcMemLearned*>(last)->getSrcId() < source;
    for (CListItem* item = atEnd ? nullptr : mpSrcMemList->getFirst(); item;
         item = mpSrcMemList->getNext(item)) {
        if (static_cast<CListItemSrcMemLearned*>(item)->getSrcId() > source) {
            before = item->getItemID();
            break;
        }
    }
    CListItemSrcMemLearned record(learned, source);
    // The local record ends with this call, so the table keeps the pointer that insert returns. It
    // must be cleared whenever the list drops the item, as the two clear methods do.
    mpSrcMem->listItems[source] =
        static_cast<CListItemSrcMemLearned*>(mpSrcMemList->insert(before, &record));
    return mpSrcMem->listItems[source] != nullptr;
}

// Removes unlearned entries over two calls: the first marks an entry as pending, the next removes
// it. In between the entry is still there with its learned flag off, and a new learn can still
// save it.
void CFrFeatureKeyer::freeSourceMemoryListEntries() {
    CSyncLock hold(mSrcMemMutex);
    if (!mSrcMemListPurge || !mpSrcMemList)
        return;
    // Cleared before the walk, because the walk sets it again when it marks an entry that the next
    // call has to remove.
    mSrcMemListPurge = false;
    for (unsigned short source = 1; source <= kLastListedSource; ++source) {
        CListItemSrcMemLearned* item = mpSrcMem->listItems[source];
        if (item == nullptr)
            continue;
        // Tested ahead of the learned flag, so an entry marked in this call is not removed until
        // the next.
        if (item->getEntryPendingDelete()) {
            clearSrcMemCplListEntry(source);
        } else if (!item->getLearnedFlag()) {
            item->setEntryPendingDelete(true);
            mSrcMemListPurge = true;
        }
    }
}

void CFrFeatureKeyer::clearSrcMemCplListEntry(unsigned short source) {
    if (source == 0 || source > kLastListedSource || !mpSrcMemList)
        return;
    CParamListLock lock(*mpSrcMemList);
    if (CListItemSrcMemLearned* item = mpSrcMem->listItems[source]) {
        // The item gives its id before it is removed; the table entry is cleared under the same
        // lock, so it does not outlive the item.
        mpSrcMemList->remove(item->getItemID());
        mpSrcMem->listItems[source] = nullptr;
        mpSrcMemList->listHasChanged();
    }
}

// Empties the list and the pointer table together. Pointers left in the table would refer to
// removed items and would also make insertNewItemSourceMemoryCplList refuse those sources.
void CFrFeatureKeyer::clearSrcMemCplListAll() {
    if (!mpSrcMemList)
        return;
    CParamListLock lock(*mpSrcMemList);
    mpSrcMemList->clear();
    mpSrcMem->listItems.fill(nullptr);
    mpSrcMemList->listHasChanged();
}

// Walks the list itself rather than reading the listItems table. An unlearned entry that awaits
// its purge is found as well.
CListItemSrcMemLearned* CFrFeatureKeyer::searchSourceMemoryCPLList(unsigned short source) {
    if (source == 0 || source > kLastListedSource || !mpSrcMemList)
        return nullptr;
    CParamListLock lock(*mpSrcMemList);
    for (CListItem* item = mpSrcMemList->getFirst(); item; item = mpSrcMemList->getNext(item)) {
        auto* learned = static_cast<CListItemSrcMemLearned*>(item);
        if (learned->getSrcId() == source)
            return learned;
    }
    return nullptr;
}

// ---- the source-memory file

// Every slot from 0 on is written; a slot without a record writes nothing.
void CFrFeatureKeyer::doKeyerSourceMemSave(XMLNode& node) {
    {
        // The cut tables are written ahead of the records. The lock is then taken slot by slot, so
        // a long save does not hold up other work for its whole length.
        CSyncLock lock(mSrcMemMutex);
        mBusGrp.doSave(node);
    }
    for (unsigned short slot = 0; slot <= kLastSlot; ++slot) {
        CSyncLock lock(mSrcMemMutex);
        // The mark is written only when there is a record, so on a load a missing mark means an
        // unsaved slot.
        CAdtSimpleTemplate<bool> keySaved(false, slotTag("SrcMemKeySaved", slot).c_str());
        if (CKeyerState* state = mpSrcMem->keyerStates[slot].get()) {
            keySaved = true;
            node << keySaved;
            // The tag is what gives the section its slot number. It is set just before each write,
            // and the load sets it again before reading.
            state->getFeatureFileOps().setTag(slotTag("KeyStateSM", slot));
            node << static_cast<CFileOpsSaveLoadXmlIF&>(*state);
        }
        CAdtSimpleTemplate<bool> vpSaved(false, slotTag("SrcMemVPRGBSaved", slot).c_str());
        if (CVidProcRGBState* state = mpSrcMem->vidProcRGBs[slot].get()) {
            vpSaved = true;
            node << vpSaved;
            state->getFeatureFileOps().setTag(slotTag("VidProcRgbSM", slot));
            node << static_cast<CFileOpsSaveLoadXmlIF&>(*state);
        }
    }
    // Clears all three flags that isSourceMemNVDirty looks at.
    mSourceMemChanged = false;
    mpColour->videoProc().setSrcMemtoNVDirtyFlag(false);
    mpColour->rgbCorrector().setSrcMemtoNVDirtyFlag(false);
}

// A document without the saved marks of a side (or an empty node from a
// file that did not parse) is no save of that side: it changes nothing.
void CFrFeatureKeyer::doKeyerSourceMemLoad(XMLNode& node) {
    if (node.isEmpty())
        return;
    {
        // The cut tables keep themselves when their list is absent.
        CSyncLock lock(mSrcMemMutex);
        mBusGrp.doLoad(node);
    }
    SlotIndex index(node);
    // Left before the list is cleared, so a file that carries cut tables alone leaves records and
    // list untouched.
    if (!index.keySide && !index.videoSide)
        return;
    {
        CSyncLock lock(mSrcMemMutex);
        // The list is emptied and then rebuilt by the update at the end of each slot's turn. Slots
        // come in ascending order, so each insertion finds its place at the end without a walk.
        clearSrcMemCplListAll();
    }
    for (unsigned short slot = 0; slot <= kLastSlot; ++slot) {
        CSyncLock lock(mSrcMemMutex);
        if (index.keySide) {
            auto& record = mpSrcMem->keyerStates[slot];
            if (!index.keySaved[slot]) {
                // A slot up to kLastListedSource loses its record when the file has none for it; a
                // higher slot keeps its record, set to defaults.
                if (record && slot <= kLastListedSource)
                    record.reset();
                else if (record)
                    record->setDefault();
            } else {
                if (!record) {
                    record = std::make_unique<CKeyerState>();
                    record->setKeyStateIncarnation(mIncarnation);
                }
                record->getFeatureFileOps().setTag(slotTag("KeyStateSM", slot));
                loadRecord(*record, index.keyNodes[slot]);
                // The record now differs from what the keyer shows for this cut, so it is recalled
                // at once.
                if (slot == mCurrentCut)
                    recallSourceMemoryKeyerState(slot);
            }
        }
        // The sides are independent: a file with marks for one side leaves the other side's
        // records alone.
        if (index.videoSide) {
            auto& record = mpSrcMem->vidProcRGBs[slot];
            if (!index.videoSaved[slot]) {
                if (record && slot <= kLastListedSource)
                    record.reset();
                else if (record)
                    record->setDefault();
            } else {
                if (!record)
                    record = std::make_unique<CVidProcRGBState>();
                record->getFeatureFileOps().setTag(slotTag("VidProcRgbSM", slot));
                loadRecord(*record, index.videoNodes[slot]);
                if (slot == mBusGrp.hcGetNearFillSourceID())
                    recallSourceMemoryVidProcRGB(slot);
            }
        }
        // Runs after both sides are settled, since the entry depends on the two records together.
        updateSourceMemoryCplList(slot);
    }
    updateSourceMemoryOn();
    // The loaded records count as changed, so isSourceMemNVDirty answers true after a load until a
    // save has run.
    mSourceMemChanged = true;
    mpColour->videoProc().setSrcMemtoNVDirtyFlag(false);
    mpColour->rgbCorrector().setSrcMemtoNVDirtyFlag(false);
}

// ---- clears of the work buffer

void CFrFeatureKeyer::clearWorkBufferBus(eClearWorkBuffer mode) {
    switch (mode) {
        case kClearWBSrcMemAllLevels:
            clearWorkBufferBusAll();
            break;
        case kClearWBSrcMem:
        case kClearWBKeyerSrcMem:
            clearWorkBufferBus();
            break;
        case kClearWorkBufferSrcMemCurrToDefault:
            clearWorkBufferBusToDefault();
            break;
        default:
            break;
    }
    // Runs for each mode, including those that clear nothing here.
    update();
}

// Records go first and the keyer's own clear follows, because deleting a record in use can recall
// the bus look, which would undo a clear made earlier.
void CFrFeatureKeyer::clearWorkBufferBusAll() {
    deleteAllSourceMemory();
    keyerClearWorkBuffer(kClearWBKeyer);
    clearTransformsForSourceMemory();
}

// Unlike clearWorkBufferBus(), this does not bring the look back: the keyer's own clear runs after
// the delete.
void CFrFeatureKeyer::clearWorkBufferBusToDefault() {
    deleteCurrentSourceMemory();
    keyerClearWorkBuffer(kClearWBKeyer);
    clearTransformsForSourceMemory();
}

// Every source-memory clear also clears the transform and the resizer of
// every level; a channel's key stays cut on and shown.
void CFrFeatureKeyer::clearTransformsForSourceMemory() {
    if (mpTransform)
        mpTransform->clearWorkBuffer(kClearWBAllLevels);
    if (mpResizerEMem)
        mpResizerEMem->clearWorkBuffer(kClearWBAllLevels);
    if (mIncarnation == kEDPMChannel) {
        mKeyRamp.keycut(kKeyerActionOn, false, 0);
        mKeyRamp.setShowKeyOn(true);
        mShowKey = true;
    }
}

// The current look stays: what shows now becomes the bus memory.
void CFrFeatureKeyer::clearWorkBufferBus() {
    // Both states are noted up front because the delete below can recall, and a recall moves a
    // side to bus memory. Asked afterwards, a side that had shown a source record could pass for
    // one on bus memory.
    const bool keyerBusMem = mSrcMemStateKeyer == kContainsBusMem;
    const bool videoBusMem = mSrcMemStateVpRgb == kContainsBusMem;
    if (keyerBusMem)
        learnSrcMemKeyerState(mpSrcMem->busKeyerState);
    if (videoBusMem) {
        reportLine(kReportDebug, "recallSourceMemoryVidProcRGB() learn Bus Memory\n");
        learnSrcMemVidProcRGB(mpSrcMem->busVidProcRGB);
    }
    clearTransformsForSourceMemory();
    deleteCurrentSourceMemory();
    // Puts back what was learned at the top, after the clears and the delete have had their effect
    // on the live settings.
    if (keyerBusMem)
        recallSrcMemKeyerState(mpSrcMem->busKeyerState);
    if (videoBusMem)
        recallSrcMemVidProcRGB(mpSrcMem->busVidProcRGB);
}

// ---- the source-memory half of a keyer copy

void CFrFeatureKeyer::doCopySwapSrcMemSave(XMLNode& node, unsigned short cut, unsigned short fill) {
    const CopySwapInfo& request = mCopySwap.getCopySwapInfo();
    {
        CSyncLock lock(mSrcMemMutex);
        // The names carry no slot number, as a copy holds a single pair and the destination's
        // slots may differ from the source's.
        CAdtSimpleTemplate<bool> keySaved(false, "SrcMemKeySaved");
        if (CKeyerState* state = cut <= kLastSlot ? mpSrcMem->keyerStates[cut].get() : nullptr) {
            keySaved = true;
            node << keySaved;
            CopySwap memory(*state, "SrcMemKeyerState", request);
            // The bus memory goes along with the record, so the destination also has the look to
            // return to once it leaves the source.
            CopySwap bus(mpSrcMem->busKeyerState, "BusMemoryKeyerState", request);
            node << memory << bus;
        }
    }
    {
        CSyncLock lock(mSrcMemMutex);
        CAdtSimpleTemplate<bool> vpSaved(false, "SrcMemVPRGBSaved");
        if (CVidProcRGBState* state =
                fill <= kLastSlot ? mpSrcMem->vidProcRGBs[fill].get() : nullptr) {
            vpSaved = true;
            node << vpSaved;
            CopySwap memory(*state, "SrcMemVideoProcState", request);
            CopySwap bus(mpSrcMem->busVidProcRGB, "BusMemoryVideoProcState", request);
            node << memory << bus;
        }
    }
    mSourceMemChanged = false;
    mpColour->videoProc().setSrcMemtoNVDirtyFlag(false);
    mpColour->rgbCorrector().setSrcMemtoNVDirtyFlag(false);
}

// The destination takes the source's memory of the pair or, when it had
// none, loses its own; a side that now holds memory of the current source
// shows it as source memory.
void CFrFeatureKeyer::doCopySwapSrcMemLoad(XMLNode& node, unsigned short cut, unsigned short fill) {
    const CopySwapInfo& request = mCopySwap.getCopySwapInfo();
    // Starts out false because the save writes no mark when the source has no record; the load
    // then takes the delete branch.
    CAdtSimpleTemplate<bool> keySaved(false, "SrcMemKeySaved");
    node >> keySaved;
    {
        CSyncLock lock(mSrcMemMutex);
        if (keySaved.hcGetVal()) {
            if (!mpSrcMem->keyerStates[cut])
                learnSrcMemKeyerState();
            // The learn above makes its record in the current cut's slot, so the pointer is tested
            // again before anything is read into it.
            if (CKeyerState* state = mpSrcMem->keyerStates[cut].get()) {
                CopySwap memory(*state, "SrcMemKeyerState", request);
                CopySwap bus(mpSrcMem->busKeyerState, "BusMemoryKeyerState", request);
                node >> memory >> bus;
                if (cut == mCurrentCut)
                    mSrcMemStateKeyer = kContainsSrcMem;
            }
        } else if (mpSrcMem->keyerStates[cut]) {
            // The list update and, for the current cut, the return to the bus look happen inside
            // this call.
            deleteSourceMemoryKeyerState(cut);
            if (cut == mCurrentCut)
                mSrcMemStateKeyer = kContainsBusMem;
        }
    }
    updateSourceMemoryCplList(cut);
    updateSourceMemoryOn();
    CAdtSimpleTemplate<bool> vpSaved(false, "SrcMemVPRGBSaved");
    node >> vpSaved;
    {
        CSyncLock lock(mSrcMemMutex);
        if (vpSaved.hcGetVal()) {
            if (!mpSrcMem->vidProcRGBs[fill])
                learnSrcMemVidProcRGB();
            // The fill side mirrors the cut side above, with its own mark, so a copy may bring
            // memory for one side and delete it on the other.
            if (CVidProcRGBState* state = mpSrcMem->vidProcRGBs[fill].get()) {
                CopySwap memory(*state, "SrcMemVideoProcState", request);
                CopySwap bus(mpSrcMem->busVidProcRGB, "BusMemoryVideoProcState", request);
                node >> memory >> bus;
                if (fill == mCurrentFill)
                    mSrcMemStateVpRgb = kContainsSrcMem;
            }
        } else if (mpSrcMem->vidProcRGBs[fill]) {
            deleteSourceMemoryVidProcRGB(fill);
            if (fill == mCurrentFill)
                mSrcMemStateVpRgb = kContainsBusMem;
        }
    }
    updateSourceMemoryCplList(fill);
    updateSourceMemoryOn();
    // The copied or deleted records differ from the last source-memory file, so they count as
    // unsaved.
    mSourceMemChanged = true;
    mpColour->videoProc().setSrcMemtoNVDirtyFlag(false);
    mpColour->rgbCorrector().setSrcMemtoNVDirtyFlag(false);
    update();
}
