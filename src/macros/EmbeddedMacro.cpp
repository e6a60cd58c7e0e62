/*
 * Stores macros inside E-MEM registers, plays them and moves them to and from register files. Each
 * register heads a doubly linked chain of entries, one per keyframe, and the list owns the entries
 * through raw pointers. Commands are kept as an operation type plus raw bytes, which are decoded
 * into message objects when played or saved and flattened again when loaded. After each insertion
 * or removal the chain is renumbered, so keyframe numbers equal chain positions. Several methods
 * lock mMutex again while already holding it, so it must allow nested locking by one thread.
 */
#include "macros/EmbeddedMacro.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "api/cpi/SysCPLIF.h"
#include "emem/EMemParams.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "fileops/xml/XmlNode.h"
#include "ids/DeviceID.h"
#include "macros/MacroPanelEvent.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "panellink/CpiSetList.h"
#include "panellink/ListItem.h"
#include "runtime/ConsolePage.h"
#include "runtime/Fieldinterrupt.h"
#include "runtime/ReportLine.h"
#include "runtime/menutree.h"

namespace {

constexpr const char* kInvalidRegKf = " Is Invalid reg/kf\n";
constexpr const char* kCmdParamType = "adtParam";

// One row per stored kind of command: its operation type on playing, its
// kind number in register files and its section there.
struct SCmdKind {
    eIOCOpType op;
    int kind;
    const char* section;
};
// Row order matters for events: kindOfNumber takes the first match, so a file's event kind loads
// as kIOCOpTypeEnjoyEvent. A command recorded with the subscribe type therefore changes to that
// type after one save and load, and playMacro treats both alike.
constexpr SCmdKind kCmdKinds[] = {
    {kIOCOpTypeSetParamVal, CEmbeddedMacroList::kCmdSetData, "SetData"},
    {kIOCOpTypeSetListVal, CEmbeddedMacroList::kCmdSetList, "SetList"},
    {kIOCOpTypeEnjoyEvent, CEmbeddedMacroList::kCmdEvent, "CpiEvent"},
    // Recorded events may carry the subscribe type; they save as events.
    {kIOCOpTypeGetSubscribeEventRef, CEmbeddedMacroList::kCmdEvent, "CpiEvent"},
};

// Null means the operation type has no file form; doSaveCommands stops there.
const SCmdKind* kindOfOp(eIOCOpType op) {
    for (const SCmdKind& k : kCmdKinds)
        if (k.op == op)
            return &k;
    return nullptr;
}

// Null means an unknown kind in a file; doLoadCommands skips that command and goes on.
const SCmdKind* kindOfNumber(int kind) {
    for (const SCmdKind& k : kCmdKinds)
        if (k.kind == kind)
            return &k;
    return nullptr;
}

// A new message of the class that reads the command's bytes; the XML
// classes when the message is for saving.
std::unique_ptr<CCpiMessage> newMessage(eIOCOpType op, bool xml) {
    // The operation types handled here must match the rows of kCmdKinds. playMacro also relies on
    // this pairing, as it casts the message by operation type without a check.
    switch (op) {
        case kIOCOpTypeSetParamVal:
            if (xml)
                return std::make_unique<CPISetDataXML>(std::string());
            return std::make_unique<CPISetData>();
        case kIOCOpTypeSetListVal:
            if (xml)
                return std::make_unique<CpiSetListXML>(std::string());
            return std::make_unique<CpiSetList>(kLIDMacroNames);
        case kIOCOpTypeGetSubscribeEventRef:
        case kIOCOpTypeEnjoyEvent:
            if (xml)
                return std::make_unique<CpiEventDataXML>(std::string());
            return std::make_unique<CpiEventData>();
        default:
            // Other types give null, which messageOf passes on, so readers skip such a command.
            return nullptr;
    }
}

// Decodes one stored command. Null covers three cases: an unsupported type, an empty buffer, and
// bytes the message class reads as zero length.
std::unique_ptr<CCpiMessage> messageOf(const CMacroCommand& command, bool xml) {
    std::unique_ptr<CCpiMessage> message = newMessage(command.mOpType, xml);
    if (!message)
        return nullptr;
    // Decoding runs on a copy, so the stored command cannot be altered by it.
    std::vector<unsigned char> bytes = command.mBuffer;
    if (bytes.empty() ||
        message->streamDataIn(bytes.data(), static_cast<unsigned long>(bytes.size())) == 0)
        return nullptr;
    return message;
}

// Gives null both for a null message and for a class without the XML interface, so doSaveCommands
// may call it before it has tested the message.
CFileOpsSaveLoadXmlIF* xmlOf(CCpiMessage* message) {
    return dynamic_cast<CFileOpsSaveLoadXmlIF*>(message);
}

// Falls back to the decimal number when the register has no name; the returned pointer is used
// only when found is set.
std::string regName(uint32_t reg) {
    bool found = false;
    const char* name = CEMemRegOpsIF::getEMemRegStr(reg, found);
    return found ? std::string(name) : std::to_string(reg);
}

// Prints each difference; true when the commands and version match.
bool sameMacro(const CMacroBase& a, const CMacroBase& b, const std::string& shorterID) {
    bool same = true;
    if (a.getMacroVersion() != b.getMacroVersion()) {
        std::printf("mMacroVersion mismatch %d != %d!\n", a.getMacroVersion(),
                    b.getMacroVersion());
        same = false;
    }
    if (a.hasCommandList() != b.hasCommandList()) {
        std::printf("mHasCommandList mismatch!\n");
        same = false;
    }
    const unsigned na = a.numberOfCommands();
    const unsigned nb = b.numberOfCommands();
    // Only the common length is compared one by one. With 3 and 5 commands, pairs 1 to 3 are
    // checked and the shorter one is then reported as ending at 4.
    const unsigned n = na < nb ? na : nb;
    for (unsigned i = 0; i < n; ++i) {
        if (!(*a.getMacroCmd(i) == *b.getMacroCmd(i))) {
            std::printf("CMacroCommand %u mismatch!\n", i + 1);
            same = false;
        }
    }
    if (na != nb) {
        std::printf("%s prematurely ends at %u\n", shorterID.c_str(), n + 1);
        same = false;
    }
    return same;
}

}  // namespace

// ---- CEmbeddedMacro

CEmbeddedMacro::CEmbeddedMacro(uint32_t reg, uint16_t keyframe, const CMacroBase& macro)
    : mRegister(reg), mKeyframe(keyframe) {
    copyFrom(macro);
}

// Makes a placeholder: an entry that holds its keyframe's place without any commands. The suite
// argument is not used.
CEmbeddedMacro::CEmbeddedMacro(uint32_t reg, uint16_t keyframe, SuiteIDType)
    : mRegister(reg), mKeyframe(keyframe) {}

// Replaces the macro content but leaves register, keyframe and chain links alone, so an entry can
// be overwritten without relinking its chain.
void CEmbeddedMacro::copyFrom(const CMacroBase& macro) {
    // Copying onto itself would clear the commands before they were read.
    if (&macro == this)
        return;
    mCommands.clear();
    for (unsigned i = 0; i < macro.numberOfCommands(); ++i)
        mCommands.push_back(*macro.getMacroCmd(i));
    mMacroVersion = macro.getMacroVersion();
    mMacroName = macro.getMacroName();
    // Both cursors restart because their old positions refer to the replaced commands.
    mRunIndex = 0;
    mSaveIndex = 0;
}

// Returns the next command that decodes, stepping over those that do not. The cursor moves before
// decoding, so a bad command is not tried twice. Null means the end was reached, and op may then
// hold the type of a skipped command.
std::unique_ptr<CCpiMessage> CEmbeddedMacro::readCommand(eIOCOpType& op) {
    while (mRunIndex < mCommands.size()) {
        const CMacroCommand& command = mCommands[mRunIndex++];
        op = command.mOpType;
        if (std::unique_ptr<CCpiMessage> message = messageOf(command, false))
            return message;
    }
    return nullptr;
}

// Works like readCommand, but with its own cursor and the XML message classes, so a save does not
// disturb a run.
std::unique_ptr<CCpiMessage> CEmbeddedMacro::getCommandForSave(eIOCOpType& op) {
    // The special type tells an entry without commands from one whose commands have all been
    // handed out; both return null.
    if (mCommands.empty()) {
        op = kIOCOpTypeMacroPlaceholder;
        return nullptr;
    }
    while (mSaveIndex < mCommands.size()) {
        const CMacroCommand& command = mCommands[mSaveIndex++];
        op = command.mOpType;
        if (std::unique_ptr<CCpiMessage> message = messageOf(command, true))
            return message;
    }
    return nullptr;
}

// Flattens a message into bytes and appends it as a command. A message of size zero, or one that
// writes nothing, is refused and the list stays unchanged.
bool CEmbeddedMacro::appendMessage(eIOCOpType op, CCpiMessage& message) {
    const unsigned long size = message.getDataSize();
    if (size == 0)
        return false;
    CMacroCommand command(op, static_cast<short>(0), static_cast<int>(size));
    // The buffer must have its full size before streamDataOut writes into it.
    command.mBuffer.assign(size, 0);
    if (message.streamDataOut(command.mBuffer.data(), size) == 0)
        return false;
    appendCommand(command);
    return true;
}

std::string CEmbeddedMacro::getIDStr() const {
    return "EmbeddedMacro Reg:" + std::to_string(mRegister) + " Kf:" + std::to_string(mKeyframe);
}

std::string CEmbeddedMacro::getDebugStr() const {
    std::string text = "  EmbeddedMacro[EMem:" + regName(mRegister) +
                       "][Kf:" + std::to_string(mKeyframe) + "] ";
    text += " mMacroVersion:" + std::to_string(mMacroVersion) +
            " numCmds:" + std::to_string(numberOfCommands());
    text += isPlaceholder() ? " PlaceHolder" : " ";
    return text + "\n";
}

// ---- CEmbeddedMacroList

CEmbeddedMacroList::CEmbeddedMacroList(SuiteIDType suite, eEmbedMacroSublevelID id)
    : mID(id),
      mMutex(false, ("MacroListsMutex" + std::to_string(static_cast<int>(id))).c_str()),
      mSuite(suite) {
    init();
}

// The lock is taken per register because remove(reg) does not take it itself.
CEmbeddedMacroList::~CEmbeddedMacroList() {
    for (uint32_t reg = 0; reg < kNumRegisters; ++reg) {
        CSyncLock lock(mMutex);
        remove(CEMemRegisterID(reg));
    }
}

// The heads must be null before the first insertion, since a null head is what marks a register
// without entries.
void CEmbeddedMacroList::init() {
    for (CEmbeddedMacro*& head : mpEmbeddedMacroEMem)
        head = nullptr;
}

// Both limits are exclusive. Callers check this before indexing mpEmbeddedMacroEMem.
bool CEmbeddedMacroList::isInRange(uint32_t reg, unsigned keyframe) {
    return reg < kNumRegisters && keyframe < kNumKeyframes;
}

// Checks the range itself, so callers may pass unchecked numbers and get null. It does not lock;
// the list's methods that change or read an entry take mMutex first.
CEmbeddedMacro* CEmbeddedMacroList::find(uint32_t reg, unsigned keyframe) const {
    if (!isInRange(reg, keyframe))
        return nullptr;
    for (CEmbeddedMacro* e = mpEmbeddedMacroEMem[reg]; e; e = e->getNextKf())
        if (e->getKeyframeID() == keyframe)
            return e;
    return nullptr;
}

// The entry stays owned by the list, and the pointer is valid only until that entry is removed or
// its register is learned again.
CEmbeddedMacro* CEmbeddedMacroList::getEmbeddedMacro(const CEMemRegisterID& reg,
                                                     unsigned char keyframe) const {
    return find(reg.getRegister(), keyframe);
}

unsigned CEmbeddedMacroList::chainLength(const CEmbeddedMacro* head) {
    unsigned n = 0;
    for (; head; head = head->getNextKf())
        ++n;
    return n;
}

// Restores the rule that the keyframe number equals the position in the chain, counting from 0.
void CEmbeddedMacroList::renumber(CEmbeddedMacro* head) {
    uint16_t kf = 0;
    for (; head; head = head->getNextKf())
        head->setKeyframeID(kf++);
}

// Places the entry before the first one whose number is not lower, then renumbers. With keyframes
// 0, 1 and 2 present, a new 1 goes between 0 and the old 1, and the old 1 and 2 become 2 and 3. On
// false nothing is linked and the caller still owns the entry.
bool CEmbeddedMacroList::insertKeyframe(CEmbeddedMacro*& head, CEmbeddedMacro* entry) {
    // A full chain would number the new entry out of range.
    if (entry->getKeyframeID() >= kNumKeyframes || chainLength(head) >= kNumKeyframes)
        return false;
    if (head == nullptr) {
        entry->setPrevKf(nullptr);
        entry->setNextKf(nullptr);
        head = entry;
    } else {
        CEmbeddedMacro* prev = nullptr;
        CEmbeddedMacro* at = head;
        // Running off the end leaves at null and appends. A new keyframe 7 on a chain of two
        // entries lands last and is renumbered to 2.
        while (at && at->getKeyframeID() < entry->getKeyframeID()) {
            prev = at;
            at = at->getNextKf();
        }
        entry->setPrevKf(prev);
        entry->setNextKf(at);
        if (at)
            at->setPrevKf(entry);
        // Without a predecessor the entry becomes the new head; head is a reference to the
        // register's slot, so the array is updated too.
        if (prev)
            prev->setNextKf(entry);
        else
            head = entry;
    }
    renumber(head);
    return true;
}

// Unlinks and deletes one entry, then closes the gap: removing 1 from keyframes 0, 1 and 2 turns
// the old 2 into 1. A missing keyframe changes nothing.
void CEmbeddedMacroList::removeKeyframe(CEmbeddedMacro*& head, unsigned keyframe) {
    if (keyframe >= kNumKeyframes)
        return;
    CEmbeddedMacro* at = head;
    while (at && at->getKeyframeID() != keyframe)
        at = at->getNextKf();
    if (at == nullptr)
        return;
    if (at->getPrevKf())
        at->getPrevKf()->setNextKf(at->getNextKf());
    else
        head = at->getNextKf();
    if (at->getNextKf())
        at->getNextKf()->setPrevKf(at->getPrevKf());
    // Deletion comes after both neighbours are relinked, since the links are read from this entry.
    delete at;
    renumber(head);
}

// Takes ownership in every case: on success the chain holds the entry, on failure the unique_ptr
// destroys it on return.
bool CEmbeddedMacroList::insertMacro(std::unique_ptr<CEmbeddedMacro> entry) {
    if (!entry)
        return false;
    const uint32_t reg = entry->getEMemRegisterID();
    if (!isInRange(reg, entry->getKeyframeID()))
        return false;
    CSyncLock lock(mMutex);
    if (!insertKeyframe(mpEmbeddedMacroEMem[reg], entry.get()))
        return false;
    // Released only after the chain has accepted the pointer; earlier, a refused entry would leak.
    entry.release();
    return true;
}

// Replaces the register's whole chain by a single entry at keyframe 0, unlike embedMacro, which
// adds one keyframe.
bool CEmbeddedMacroList::learnEmbedMacro(const CMacroBase& macro, const CEMemRegisterID& reg) {
    if (!isInRange(reg.getRegister(), 0)) {
        reportLine(kReportError, "%s", kInvalidRegKf);
        return false;
    }
    // Held across removal and insertion so that no other locked call finds the register empty in
    // between.
    CSyncLock lock(mMutex);
    remove(reg);
    return insertMacro(std::make_unique<CEmbeddedMacro>(reg.getRegister(), 0, macro));
}

// Does the same as learnEmbedMacro but leaves one entry without commands.
bool CEmbeddedMacroList::learnMacroPlaceholder(const CEMemRegisterID& reg) {
    if (!isInRange(reg.getRegister(), 0)) {
        reportLine(kReportError, "learnMacroPlaceholder:%s", kInvalidRegKf);
        return false;
    }
    CSyncLock lock(mMutex);
    remove(reg);
    return insertMacro(std::make_unique<CEmbeddedMacro>(reg.getRegister(), 0, mSuite));
}

// Inserts rather than overwrites: an entry already at this keyframe moves up by one, as do those
// behind it. Use replaceMacro to overwrite in place.
bool CEmbeddedMacroList::embedMacro(const CMacroBase& macro, const CEMemRegisterID& reg,
                                    unsigned char keyframe) {
    if (!isInRange(reg.getRegister(), keyframe)) {
        reportLine(kReportError, "%s", kInvalidRegKf);
        return false;
    }
    return insertMacro(std::make_unique<CEmbeddedMacro>(reg.getRegister(), keyframe, macro));
}

bool CEmbeddedMacroList::embedMacroPlaceholder(const CEMemRegisterID& reg,
                                               unsigned char keyframe) {
    if (!isInRange(reg.getRegister(), keyframe)) {
        reportLine(kReportError, "%s", kInvalidRegKf);
        return false;
    }
    return insertMacro(std::make_unique<CEmbeddedMacro>(reg.getRegister(), keyframe, mSuite));
}

// Turns the entry into a placeholder instead of deleting it, so later keyframes keep their
// numbers. Run and save passes are closed because their commands are gone.
bool CEmbeddedMacroList::clearEmbeddedMacroCommands(const CEMemRegisterID& reg,
                                                    unsigned char keyframe) {
    CSyncLock lock(mMutex);
    CEmbeddedMacro* entry = find(reg.getRegister(), keyframe);
    if (entry == nullptr)
        return false;
    entry->clearCommandList();
    entry->macroFinishRun();
    entry->macroFinishSaveLoad();
    return true;
}

// Returns true whether or not an entry was there, even for numbers out of range; the result only
// means that the place is not occupied by the entry asked for.
bool CEmbeddedMacroList::remove(const CEMemRegisterID& reg, unsigned char keyframe) {
    if (!isInRange(reg.getRegister(), keyframe))
        return true;
    CSyncLock lock(mMutex);
    removeKeyframe(mpEmbeddedMacroEMem[reg.getRegister()], keyframe);
    return true;
}

// Takes no lock, so the caller must hold mMutex. Registers without a slot are ignored.
void CEmbeddedMacroList::remove(const CEMemRegisterID& reg) {
    if (!reg.hasSlot())
        return;
    CEmbeddedMacro*& head = mpEmbeddedMacroEMem[reg.getRegister()];
    while (head) {
        // The link is read before the entry is deleted. head refers to the array slot, which ends
        // up null.
        CEmbeddedMacro* next = head->getNextKf();
        delete head;
        head = next;
    }
}

bool CEmbeddedMacroList::compare(const CMacroBase& macro, const CEMemRegisterID& reg,
                                 unsigned char keyframe) {
    std::printf("CEmbeddedMacroList::compare(reg:%u kf:%u)\n",
                static_cast<unsigned>(reg.getRegister()), static_cast<unsigned>(keyframe));
    if (!isInRange(reg.getRegister(), keyframe)) {
        reportLine(kReportError, "%s", kInvalidRegKf);
        return false;
    }
    CSyncLock lock(mMutex);
    const CEmbeddedMacro* entry = find(reg.getRegister(), keyframe);
    // An empty place holds no commands: it matches only a macro without any.
    if (entry == nullptr)
        return !macro.hasCommandList();
    // Chooses the label for the early-end message; with equal counts sameMacro does not print it.
    const bool entryShorter = entry->numberOfCommands() < macro.numberOfCommands();
    return sameMacro(*entry, macro, entryShorter ? entry->getIDStr() : macro.getMacroName());
}

// Overwrites an existing entry and does not create one: false when either side is missing. Copying
// an entry to itself is harmless, as copyFrom returns at once.
bool CEmbeddedMacroList::copyMacro(const CEMemRegisterID& fromReg, unsigned short fromKf,
                                   const CEMemRegisterID& toReg, unsigned short toKf) {
    CSyncLock lock(mMutex);
    CEmbeddedMacro* from = find(fromReg.getRegister(), fromKf);
    CEmbeddedMacro* to = find(toReg.getRegister(), toKf);
    if (from == nullptr || to == nullptr)
        return false;
    to->copyFrom(*from);
    return true;
}

bool CEmbeddedMacroList::copyMacro(const CEMemRegisterID& reg, unsigned short keyframe,
                                   CMacroBase& macro) {
    CSyncLock lock(mMutex);
    const CEmbeddedMacro* entry = find(reg.getRegister(), keyframe);
    if (entry == nullptr)
        return false;
    // Only the macro part is assigned; register, keyframe and links stay with the entry.
    macro = static_cast<const CMacroBase&>(*entry);
    return true;
}

bool CEmbeddedMacroList::copyMacro(const CMacroBase& macro, const CEMemRegisterID& reg,
                                   unsigned short keyframe) {
    CSyncLock lock(mMutex);
    CEmbeddedMacro* entry = find(reg.getRegister(), keyframe);
    if (entry == nullptr)
        return false;
    entry->copyFrom(macro);
    return true;
}

// Overwrites in place, so later keyframes keep their numbers. If the place is empty it inserts
// through embedMacro, where renumbering may give a lower number than the one asked for.
bool CEmbeddedMacroList::replaceMacro(const CMacroBase& macro, const CEMemRegisterID& reg,
                                      unsigned short keyframe) {
    if (!isInRange(reg.getRegister(), keyframe)) {
        reportLine(kReportError, "%s", kInvalidRegKf);
        return false;
    }
    CSyncLock lock(mMutex);
    if (CEmbeddedMacro* entry = find(reg.getRegister(), keyframe)) {
        entry->copyFrom(macro);
        return true;
    }
    return embedMacro(macro, reg, static_cast<unsigned char>(keyframe));
}

// Makes the target register's chain match the source in length and content, reusing target entries
// where they exist.
void CEmbeddedMacroList::xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) {
    if (from == to || !from.isEMemRegister() || !to.isEMemRegister())
        return;
    CSyncLock lock(mMutex);
    CEmbeddedMacro*& target = mpEmbeddedMacroEMem[to.getRegister()];
    const unsigned sourceCount = chainLength(mpEmbeddedMacroEMem[from.getRegister()]);
    // The earliest target entries go until the counts match.
    for (unsigned n = chainLength(target); n > sourceCount; --n)
        removeKeyframe(target, 0);
    for (CEmbeddedMacro* e = mpEmbeddedMacroEMem[from.getRegister()]; e; e = e->getNextKf()) {
        const unsigned kf = e->getKeyframeID();
        CEmbeddedMacro* t = find(to.getRegister(), kf);
        // Both chains are numbered without gaps, so a missing target keyframe is the next position
        // after the last one and the placeholder is appended.
        if (t == nullptr) {
            auto placeholder = std::make_unique<CEmbeddedMacro>(to.getRegister(), kf, mSuite);
            if (!insertKeyframe(target, placeholder.get()))
                return;
            // The chain owns the entry from here on; on the refused path above the unique_ptr
            // still frees it.
            t = placeholder.release();
        }
        t->copyFrom(*e);
    }
}

// A register that is not an E-MEM register reports 0 instead of being used as an index.
uint16_t CEmbeddedMacroList::numberKeyframes(const CEMemRegisterID& reg) const {
    if (!reg.isEMemRegister())
        return 0;
    return static_cast<uint16_t>(chainLength(mpEmbeddedMacroEMem[reg.getRegister()]));
}

// Swaps the keyframe's macro with the undo register, so a second call restores the first state.
// copyMacro does not create entries, so the copy-swap and undo registers need an entry at keyframe
// 0.
void CEmbeddedMacroList::undoRegister(const CKfCellID& cell) {
    const uint32_t reg = cell.getRegister().getRegister();
    const unsigned kf = cell.getKfNumber();
    if (!isInRange(reg, kf))
        return;
    CSyncLock lock(mMutex);
    // The live macro is set aside first, because the next copy overwrites it.
    copyMacro(CEMemRegisterID(reg), kf, CEMemRegisterID::mCopySwapReg, 0);
    copyMacro(CEMemRegisterID::mUndoReg, 0, CEMemRegisterID(reg), kf);
    copyMacro(CEMemRegisterID::mCopySwapReg, 0, CEMemRegisterID::mUndoReg, 0);
}

// The register and keyframe come from the document's own information, so the node must belong to a
// document where these are set.
void CEmbeddedMacroList::doEMemSave(XMLNode& node) {
    const CKfCellID& cell = node.getDoc().getRegisterParamInfo().getRegisterNumber();
    doSaveCommands(node, cell.getRegister(), cell.getKfNumber());
}

void CEmbeddedMacroList::doEMemLoad(XMLNode& node) {
    const CKfCellID cell = node.getDoc().getRegisterParamInfo().getRegisterNumber();
    const CEMemRegisterID& reg = cell.getRegister();
    // Keyframe 0 starts a fresh register, so the old chain goes before it loads. Keyframes must
    // therefore load with 0 first; a 0 arriving later would drop those already loaded. The user
    // default register is not cleared.
    if (cell.getKfNumber() == 0 && !reg.isUserDefaultRegister()) {
        CSyncLock lock(mMutex);
        remove(reg);
    }
    doLoadCommands(node, reg, cell.getKfNumber());
}

// Writes each command as two items under one tag, a kind number and a section, and returns how
// many commands were written. A placeholder writes only its kind number and counts as 0.
unsigned CEmbeddedMacroList::doSaveCommands(XMLNode& node, const CEMemRegisterID& reg,
                                            unsigned char keyframe) {
    unsigned written = 0;
    // The number grows only with commands handed out, so the tags have no gaps: if the second of
    // three commands does not decode, the others become Cmd1 and Cmd2. The loader needs this, as
    // it stops at the first absent tag.
    for (unsigned n = 1;; ++n) {
        const std::string tag = "Cmd" + std::to_string(n);
        eIOCOpType op = kIOCOpTypeUndefined;
        std::unique_ptr<CCpiMessage> message = getCommandForSave(reg, keyframe, op);
        // Tested before the null message below, since a placeholder also returns null but must
        // leave a mark in the file.
        if (op == kIOCOpTypeMacroPlaceholder) {
            ParamXML param(node, tag, kCmdParamType, std::to_string(kCmdPlaceholder));
            node << param;
            break;
        }
        const SCmdKind* kind = kindOfOp(op);
        CFileOpsSaveLoadXmlIF* xml = xmlOf(message.get());
        // A null message is the normal end of the commands, and also the result for a missing
        // entry.
        if (!message || kind == nullptr || xml == nullptr)
            break;
        ParamXML param(node, tag, kCmdParamType, std::to_string(kind->kind));
        node << param;
        // The section takes the same tag as the kind number, which is how the loader pairs the
        // two.
        xml->getFeatureFileOps().setTag(tag);
        node << *xml;
        ++written;
    }
    // The save cursor lives in the stored entry and moves with each call, so the pass has to be
    // closed here.
    macroFinishSaveLoad(reg, keyframe);
    return written;
}

// Builds the entry privately and inserts it once all commands are read, so other threads do not
// see a half-loaded macro. Returns the number of commands that were read and appended.
unsigned CEmbeddedMacroList::doLoadCommands(XMLNode& node, const CEMemRegisterID& reg,
                                            unsigned char keyframe) {
    unsigned read = 0;
    std::unique_ptr<CEmbeddedMacro> entry;
    for (unsigned n = 1;; ++n) {
        const std::string tag = "Cmd" + std::to_string(n);
        ParamXML param(node, tag, kCmdParamType);
        node >> param;
        // The default stands when the parameter is missing, and it ends the loop.
        int kindNumber = kCmdAbsent;
        if (!param.mNode.isEmpty() && !xmlParseValue(param.mValue, kindNumber))
            kindNumber = -1;  // unreadable: skipped like any unknown kind
        if (kindNumber == kCmdAbsent)
            break;
        // Creates an entry without commands; reading continues, and any later commands join the
        // same entry.
        if (kindNumber == kCmdPlaceholder) {
            if (!entry)
                entry = std::make_unique<CEmbeddedMacro>(reg.getRegister(), keyframe, mSuite);
            continue;
        }
        const SCmdKind* kind = kindOfNumber(kindNumber);
        if (kind == nullptr)
            continue;
        // The entry exists from its first listed command on, so a keyframe
        // whose commands are all unreadable still keeps its place.
        if (!entry)
            entry = std::make_unique<CEmbeddedMacro>(reg.getRegister(), keyframe, mSuite);
        SectionHeaderXML section(node, kind->section, tag);
        node >> section;
        if (section.mNode.isEmpty()) {
            reportLine(kReportError,
                       "ERROR: embedded macro reg:%u kf:%u %s has no %s section, skipped\n",
                       static_cast<unsigned>(reg.getRegister()), static_cast<unsigned>(keyframe),
                       tag.c_str(), kind->section);
            continue;
        }
        std::unique_ptr<CCpiMessage> message = newMessage(kind->op, true);
        CFileOpsSaveLoadXmlIF* xml = xmlOf(message.get());
        if (xml == nullptr)
            continue;
        xml->doLoad(section.mNode);
        // The XML message is flattened to bytes here and later decoded by the plain class, so both
        // classes of a kind must share one byte layout.
        if (entry->appendMessage(kind->op, *message))
            ++read;
    }
    // Without an entry, meaning no known kind was listed, the register keeps no place for this
    // keyframe.
    if (entry)
        insertMacro(std::move(entry));
    return read;
}

std::unique_ptr<CCpiMessage> CEmbeddedMacroList::getCommandForSave(const CEMemRegisterID& reg,
                                                                   unsigned char keyframe,
                                                                   eIOCOpType& op) {
    CSyncLock lock(mMutex);
    // Reset first so that a missing entry returns kIOCOpTypeUndefined and is not mistaken for a
    // placeholder.
    op = kIOCOpTypeUndefined;
    CEmbeddedMacro* entry = find(reg.getRegister(), keyframe);
    return entry ? entry->getCommandForSave(op) : nullptr;
}

void CEmbeddedMacroList::macroFinishSaveLoad(const CEMemRegisterID& reg, unsigned char keyframe) {
    CSyncLock lock(mMutex);
    if (CEmbeddedMacro* entry = find(reg.getRegister(), keyframe))
        entry->macroFinishSaveLoad();
}

// Steps the stored entry's run cursor, so callers reading the same entry share one position;
// playMacro avoids this by reading from a copy.
std::unique_ptr<CCpiMessage> CEmbeddedMacroList::readCommand(const CEMemRegisterID& reg,
                                                             unsigned char keyframe,
                                                             eIOCOpType& op) {
    CSyncLock lock(mMutex);
    op = kIOCOpTypeUndefined;
    CEmbeddedMacro* entry = find(reg.getRegister(), keyframe);
    return entry ? entry->readCommand(op) : nullptr;
}

void CEmbeddedMacroList::macroFinishRun(const CEMemRegisterID& reg, unsigned char keyframe) {
    CSyncLock lock(mMutex);
    if (CEmbeddedMacro* entry = find(reg.getRegister(), keyframe))
        entry->macroFinishRun();
}

// A missing entry reports the class's mVersion, so callers get a usable number without testing for
// the entry first.
int CEmbeddedMacroList::getMacroVersion(const CEMemRegisterID& reg, unsigned char keyframe) {
    CSyncLock lock(mMutex);
    const CEmbeddedMacro* entry = find(reg.getRegister(), keyframe);
    return entry ? entry->getMacroVersion() : CMacroBase::mVersion;
}

// Sends each decoded command to cpl in stored order and returns how many were decoded. The count
// includes commands that are then dropped, such as those for the macro manager or those met while
// cpl is null. Delays still run without cpl.
unsigned CEmbeddedMacroList::playMacro(const CEMemRegisterID& reg, unsigned char keyframe,
                                       short cpid, CSysCPLIF* cpl, CMacroDelaySync* delay) {
    // The play works on a copy taken under the lock: both surfaces may play
    // one entry at once, and a learn may replace it while a delay runs.
    std::unique_ptr<CEmbeddedMacro> copy;
    {
        CSyncLock lock(mMutex);
        const CEmbeddedMacro* entry = find(reg.getRegister(), keyframe);
        if (entry == nullptr)
            return 0;
        // Copying also sets the run cursor to 0, so each play starts at the first command.
        copy = std::make_unique<CEmbeddedMacro>(entry->getEMemRegisterID(),
                                                entry->getKeyframeID(), *entry);
    }
    const int version = copy->getMacroVersion();
    // Read once, so switching mDebug during a play does not change its output halfway.
    const bool debug = mDebug;
    unsigned played = 0;
    eIOCOpType op = kIOCOpTypeUndefined;
    for (std::unique_ptr<CCpiMessage> message = copy->readCommand(op); message;
         message = copy->readCommand(op)) {
        ++played;
        message->setControlPointID(cpid);
        const unsigned long field = CFieldInterrupt::getFieldCount();
        std::string content;
        switch (op) {
            case kIOCOpTypeSetListVal: {
                auto& list = static_cast<CpiSetList&>(*message);
                // Settings aimed at the macro manager itself are not played back. The break leaves
                // only the switch, and the loop goes on with the next command.
                if (CDeviceID(list.getDevice()).decodeType() == kDIDMacroMgr || cpl == nullptr)
                    break;
                if (debug) {
                    list.getIocContentStr(content);
                    std::printf("CMacroBase::playMacro[%lu]:setList() %s\n", field,
                                content.c_str());
                }
                cpl->setList(list, true, kSurfaceA, nullptr);
                break;
            }
            case kIOCOpTypeSetParamVal: {
                auto& data = static_cast<CPISetData&>(*message);
                if (CDeviceID(data.getDevice()).decodeType() == kDIDMacroMgr || cpl == nullptr)
                    break;
                // Translation comes before both the debug text and the call, so the printed
                // content is what cpl receives.
                CMacroBase::translateToLatestMacroVrs(data, version);
                if (debug) {
                    data.getIocContentStr(content);
                    std::printf("CMacroBase::playMacro[%lu]:setParamValue() %s\n", field,
                                content.c_str());
                }
                cpl->setParamValue(data, true, kSurfaceA, nullptr);
                break;
            }
            case kIOCOpTypeGetSubscribeEventRef:
            case kIOCOpTypeEnjoyEvent: {
                auto& event = static_cast<CpiEventData&>(*message);
                // Of the events addressed to the macro manager only the inserted delay is carried
                // out; others, and delays that do not decode, are passed over.
                if (CDeviceID(event.getDevice()).decodeType() == kDIDMacroMgr) {
                    SMacroPanelEvent request;
                    if (event.getEid() != SMacroPanelEvent::kEIDInsertDelay ||
                        !SMacroPanelEvent::decode(event, request) || delay == nullptr)
                        break;
                    const long fields =
                        CMacroBase::getDelayInFields(request.delayCount, request.delayUnit);
                    if (debug)
                        std::printf("CMacroBase::playMacro[%lu]:Start delay= %ld fields\n", field,
                                    fields);
                    // The wait blocks the playing thread, and no lock is held here, so other calls
                    // on the list can go on meanwhile.
                    if (delay->blockWaitingForDelay(fields) && debug)
                        std::printf("CMacroBase::playMacro[%lu]:End delay %ld fields\n",
                                    CFieldInterrupt::getFieldCount(), fields);
                    break;
                }
                if (cpl == nullptr)
                    break;
                CMacroBase::translateToLatestMacroVrs(event, version);
                if (debug) {
                    event.getIocContentStr(content);
                    std::printf("CMacroBase::playMacro[%lu]:sendEvent() %s\n", field,
                                content.c_str());
                }
                cpl->sendEvent(event, true, kSurfaceA, nullptr);
                break;
            }
            default:
                break;
        }
    }
    // The copy is about to be dropped, so this closes the run on the stored entry, if there still
    // is one.
    macroFinishRun(reg, keyframe);
    return played;
}

std::string CEmbeddedMacroList::showEmbeddedMacroList() {
    std::string text;
    {
        // The lock covers only the gathering of the text; printing happens after it is released,
        // so slow console output does not hold up other users.
        CSyncLock lock(mMutex);
        for (uint32_t reg = 0; reg < kNumRegisters; ++reg) {
            for (const CEmbeddedMacro* e = mpEmbeddedMacroEMem[reg]; e; e = e->getNextKf()) {
                text += "  mpEmbeddedMacroEMem[EmbeddedMacro[EMem:" + regName(reg) +
                        "][Kf:" + std::to_string(e->getKeyframeID()) + "] ";
                text += e->isPlaceholder() ? " PlaceHolder" : " ";
                text += e->getMacroName() + " numCmds:" + std::to_string(e->numberOfCommands()) +
                        "\n";
            }
        }
    }
    if (text.empty())
        text = "  EmbeddedMacroList is Empty\n";
    std::printf("%s", text.c_str());
    return text;
}

std::string CEmbeddedMacroList::showEmbeddedMacro(const CEMemRegisterID& reg,
                                                  unsigned char keyframe) {
    std::string text;
    {
        CSyncLock lock(mMutex);
        if (const CEmbeddedMacro* entry = find(reg.getRegister(), keyframe))
            text = entry->getDebugStr();
    }
    // getDebugStr does not return an empty text, so empty here means that no entry was found.
    if (text.empty())
        text = "  EmbeddedMacro[EMem:" + std::to_string(reg.getRegister()) +
               "][Kf:" + std::to_string(keyframe) + "] Does not exist!\n";
    std::printf("%s", text.c_str());
    return text;
}

// Asks for both numbers and returns false when there is no menu or a prompt is given up. If the
// second prompt fails, reg has already been changed while keyframe has not.
bool CEmbeddedMacroList::getRegKfSelection(unsigned long& reg, unsigned short& keyframe,
                                           CMenuCallbacks* menu) {
    if (menu == nullptr)
        return false;
    std::string answer;
    if (!console::ask(menu, "Select Reg number", answer, 15))
        return false;
    // Text that does not start with a number reads as 0. The range is not checked here; find and
    // isInRange do that when the numbers are used.
    reg = std::strtoul(answer.c_str(), nullptr, 10);
    if (!console::ask(menu, "Select KF number", answer, 15))
        return false;
    // The cast keeps the low 16 bits, so an answer of 65537 selects keyframe 1.
    keyframe = static_cast<unsigned short>(std::strtoul(answer.c_str(), nullptr, 10));
    return true;
}
