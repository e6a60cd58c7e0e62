// CEmbeddedMacro and CEmbeddedMacroList: copies of macros kept with the
// keyframes of E-MEM registers, so that recalling a keyframe can play the
// macro it was learned with even after the catalogue macro changed.
//
// Each register has a chain of entries ordered by keyframe; the chain is
// renumbered 0, 1, 2 ... after every insertion or removal, so a chain
// position is a keyframe and a keyframe without a macro holds a placeholder
// (an entry without commands) to keep the later ones in place.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/FrameMsg.h"
#include "emem/Enums_fwd.h"
#include "ids/FieldEnums.h"
#include "ids/KfCellID.h"
#include "ids/SuiteID.h"
#include "macros/MacroBase.h"
#include "runtime/SynchronizationObject.h"

class CCpiMessage;
class CMenuCallbacks;
class CSysCPLIF;
class XMLNode;

class CEmbeddedMacro : public CMacroBase {
public:
    // A copy of the macro's commands and version.
    CEmbeddedMacro(uint32_t reg, uint16_t keyframe, const CMacroBase& macro);
    // An empty entry: a placeholder until commands are appended.
    CEmbeddedMacro(uint32_t reg, uint16_t keyframe, SuiteIDType suite);
    CEmbeddedMacro(const CEmbeddedMacro&) = delete;
    CEmbeddedMacro& operator=(const CEmbeddedMacro&) = delete;

    // Takes the macro's commands and version (a macro without commands makes
    // this a placeholder); both cursors go back to the first command.
    void copyFrom(const CMacroBase& macro);

    bool isPlaceholder() const { return !hasCommandList(); }
    uint32_t getEMemRegisterID() const { return mRegister; }
    uint16_t getKeyframeID() const { return mKeyframe; }
    void setKeyframeID(uint16_t keyframe) { mKeyframe = keyframe; }
    CEmbeddedMacro* getNextKf() const { return mpNextKf; }
    void setNextKf(CEmbeddedMacro* next) { mpNextKf = next; }
    CEmbeddedMacro* getPrevKf() const { return mpPrevKf; }
    void setPrevKf(CEmbeddedMacro* prev) { mpPrevKf = prev; }

    // The command at the play cursor as a new message of its own class, and
    // the cursor moves on; null at the end of the list.
    std::unique_ptr<CCpiMessage> readCommand(eIOCOpType& op);
    // The command at the save cursor as a new XML message ("SetData",
    // "SetList" or "CpiEvent"); a placeholder gives kIOCOpTypeMacroPlaceholder
    // and null. Null at the end of the list.
    std::unique_ptr<CCpiMessage> getCommandForSave(eIOCOpType& op);
    void macroFinishRun() { mRunIndex = 0; }
    void macroFinishSaveLoad() { mSaveIndex = 0; }
    // Appends the message's data as a command of the operation type; a
    // message without data appends nothing.
    bool appendMessage(eIOCOpType op, CCpiMessage& message);

    void setVersion(int version) { mMacroVersion = version; }
    std::string getIDStr() const;
    std::string getDebugStr() const;

private:
    uint32_t mRegister;
    uint16_t mKeyframe;
    CEmbeddedMacro* mpNextKf = nullptr;
    CEmbeddedMacro* mpPrevKf = nullptr;
    unsigned mRunIndex = 0;
    unsigned mSaveIndex = 0;
};

class CEmbeddedMacroList {
public:
    static constexpr uint32_t kNumRegisters = CEMemRegisterID::kLastEntry;
    static constexpr unsigned kNumKeyframes = 128;

    // The kind of each listed command in register files: the message
    // tokens of sets, list sets and events, and two of the file's own.
    enum eEmbeddedCmdKind : int {
        kCmdEvent = 5,
        kCmdSetData = 6,
        kCmdSetList = 32,
        kCmdAbsent = 34,
        kCmdPlaceholder = 35,
    };

    CEmbeddedMacroList(SuiteIDType suite, eEmbedMacroSublevelID id);
    virtual ~CEmbeddedMacroList();
    CEmbeddedMacroList(const CEmbeddedMacroList&) = delete;
    CEmbeddedMacroList& operator=(const CEmbeddedMacroList&) = delete;

    // Registers 0 to 1003 and keyframes 0 to 127.
    static bool isInRange(uint32_t reg, unsigned keyframe);

    // Null when out of range or absent. Takes no lock.
    CEmbeddedMacro* getEmbeddedMacro(const CEMemRegisterID& reg, unsigned char keyframe) const;

    // The register becomes one entry at keyframe 0.
    bool learnEmbedMacro(const CMacroBase& macro, const CEMemRegisterID& reg);
    bool learnMacroPlaceholder(const CEMemRegisterID& reg);
    // Inserts at the keyframe; an occupied keyframe and the later ones
    // move up by one, a keyframe past the end lands at the end.
    bool embedMacro(const CMacroBase& macro, const CEMemRegisterID& reg, unsigned char keyframe);
    bool embedMacroPlaceholder(const CEMemRegisterID& reg, unsigned char keyframe);
    // An entry that cannot be inserted (out of range, full chain) is deleted.
    bool insertMacro(std::unique_ptr<CEmbeddedMacro> entry);

    bool clearEmbeddedMacroCommands(const CEMemRegisterID& reg, unsigned char keyframe);
    // The later entries move down by one.
    bool remove(const CEMemRegisterID& reg, unsigned char keyframe);
    // Every entry of the register; the caller holds the lock where needed.
    void remove(const CEMemRegisterID& reg);

    // Whether the place holds the macro's commands. A place out of range is
    // refused (false); an empty place equals only a macro without commands.
    bool compare(const CMacroBase& macro, const CEMemRegisterID& reg, unsigned char keyframe);

    // Copies need both places to hold an entry; false otherwise.
    bool copyMacro(const CEMemRegisterID& fromReg, unsigned short fromKf,
                   const CEMemRegisterID& toReg, unsigned short toKf);
    bool copyMacro(const CEMemRegisterID& reg, unsigned short keyframe, CMacroBase& macro);
    bool copyMacro(const CMacroBase& macro, const CEMemRegisterID& reg, unsigned short keyframe);
    // Copies into the entry, or inserts one when there is none.
    bool replaceMacro(const CMacroBase& macro, const CEMemRegisterID& reg,
                      unsigned short keyframe);

    // The target's chain becomes a copy of the source's; only between two
    // different user registers or the user default.
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to);
    // 0 for a register that is neither a user register nor the user default.
    uint16_t numberKeyframes(const CEMemRegisterID& reg) const;
    // Exchanges the keyframe's entry with the undo register's.
    void undoRegister(const CKfCellID& cell);
    void undoCWB() {}
    void clearWorkBuffer(eClearWorkBuffer) {}

    // The register and keyframe come from the document being written or read.
    void doEMemSave(XMLNode& node);
    // Keyframe 0 of a register other than the user default drops the
    // register's other entries first.
    void doEMemLoad(XMLNode& node);
    // "Cmd1", "Cmd2" ... with their "SetData", "SetList" or "CpiEvent"
    // sections; a placeholder is "Cmd1" 35 alone. The number of commands.
    unsigned doSaveCommands(XMLNode& node, const CEMemRegisterID& reg, unsigned char keyframe);
    // A listed command whose section is missing is skipped with an error
    // line, never stored with empty values. The number of commands read.
    unsigned doLoadCommands(XMLNode& node, const CEMemRegisterID& reg, unsigned char keyframe);

    std::unique_ptr<CCpiMessage> getCommandForSave(const CEMemRegisterID& reg,
                                                   unsigned char keyframe, eIOCOpType& op);
    void macroFinishSaveLoad(const CEMemRegisterID& reg, unsigned char keyframe);
    std::unique_ptr<CCpiMessage> readCommand(const CEMemRegisterID& reg, unsigned char keyframe,
                                             eIOCOpType& op);
    void macroFinishRun(const CEMemRegisterID& reg, unsigned char keyframe);
    // 3 when out of range or absent.
    int getMacroVersion(const CEMemRegisterID& reg, unsigned char keyframe);

    // Plays the entry's commands through the chain as the control point;
    // delays wait on the surface's delay sync. The number of commands.
    unsigned playMacro(const CEMemRegisterID& reg, unsigned char keyframe, short cpid,
                       CSysCPLIF* cpl, CMacroDelaySync* delay);

    // Console dumps; each also returns what it printed.
    std::string showEmbeddedMacroList();
    std::string showEmbeddedMacro(const CEMemRegisterID& reg, unsigned char keyframe);
    static bool getRegKfSelection(unsigned long& reg, unsigned short& keyframe,
                                  CMenuCallbacks* menu);

    bool isDebugEnabled() const { return mDebug; }
    void setDebugEnabled(bool on) { mDebug = on; }
    CSyncMutex& getMutex() { return mMutex; }
    eEmbedMacroSublevelID getID() const { return mID; }

private:
    void init();
    CEmbeddedMacro* find(uint32_t reg, unsigned keyframe) const;
    bool insertKeyframe(CEmbeddedMacro*& head, CEmbeddedMacro* entry);
    void removeKeyframe(CEmbeddedMacro*& head, unsigned keyframe);
    static void renumber(CEmbeddedMacro* head);
    static unsigned chainLength(const CEmbeddedMacro* head);

    CEmbeddedMacro* mpEmbeddedMacroEMem[kNumRegisters];
    eEmbedMacroSublevelID mID;
    // Recursive for its owner thread: replaceMacro inserts under the lock.
    CSyncMutex mMutex;
    SuiteIDType mSuite;
    bool mDebug = false;
};
