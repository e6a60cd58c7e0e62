// The cue's section of a "CueMem" file: the cue's own values, a "CueAssign"
// section per slot and a "CueData" section per machine, all for the
// document's register.
#include <cstdlib>
#include <string>

#include "fileops/xml/FileOpsSystemInfo.h"
#include "fileops/xml/RegisterParamsSystemInfo.h"
#include "fileops/xml/XmlNode.h"
#include "ids/KfCellID.h"
#include "frame/api/DDRControl/cue/Cue.h"

namespace {

constexpr const char* kCueDataType = "dAdt";

// The register number comes from the document, not from the cue, so slot and machine sections
// resolve to the same register as the cue's own section. It is not range-checked here; the cue and
// machine loaders compare it with their limits first.
unsigned short cueDocumentRegister(XMLNode& node) {
    return static_cast<unsigned short>(
        node.getDoc().getRegisterParamInfo().getRegisterNumber().getRegister().getRegister());
}

// The text of a key; false when it is missing or has none.
bool cueText(XMLNode& node, const char* key, std::string& text) {
    // An empty node is turned away before the document is asked. On each failing path text keeps
    // what it held, which lets callers tell "not read" from a new value.
    if (node.isEmpty())
        return false;
    ParamXML p(node, key, kCueDataType);
    if (!node.getDoc().getParameterNode(node, p) || p.mValue.empty())
        return false;
    text = p.mValue;
    return true;
}

// Reads an unsigned decimal into value, and touches value only on success. Callers therefore
// preload it with the default or the stored value and may ignore the result.
template <typename T>
bool cueNumber(XMLNode& node, const char* key, T& value) {
    std::string text;
    if (!cueText(node, key, text))
        return false;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    // The whole text must be a number: "12" gives 12, while "12a" stops at the 'a' and "abc" stops
    // at its start, so both count as not read.
    if (end == text.c_str() || *end != '\0')
        return false;
    value = static_cast<T>(v);
    return true;
}

bool cueBool(XMLNode& node, const char* key, bool& value) {
    std::string text;
    if (!cueText(node, key, text))
        return false;
    // Just the exact lower-case words are accepted; "1" or "True" leaves value unchanged and
    // returns false.
    if (text == "true")
        value = true;
    else if (text == "false")
        value = false;
    else
        return false;
    return true;
}

// Every number is widened to unsigned long, so one parameter type serves the 16-bit IDs as well as
// the long maps and mark points.
void putNumber(XMLNode& node, const char* key, unsigned long v) {
    ParamBasicXML<unsigned long> p(node, key, v);
    node << p;
}
void putBool(XMLNode& node, const char* key, bool v) {
    ParamBasicXML<bool> p(node, key, v);
    node << p;
}
void putText(XMLNode& node, const char* key, const std::string& v) {
    ParamBasicXMLString p(node, key, v);
    node << p;
}

}  // namespace

unsigned short CCue::registerOf(XMLNode& node) const {
    return cueDocumentRegister(node);
}

// Writes the cue's own keys first, then the slots and machines, which each look up the same
// register again from the node. A register out of range or still empty writes nothing.
void CCue::doSave(XMLNode& node) {
    const unsigned short reg = registerOf(node);
    if (reg >= kNumRegisters)
        return;
    // Held until the last section is out, so the cue values come from one state of the store. The
    // mutex is recursive, so code called from here may lock it again on this thread.
    std::lock_guard<std::recursive_mutex> hold(mStoreMutex);
    if (mEmpty[reg])
        return;
    const Stored s = mStored[reg];
    putNumber(node, "Assignment_Map", s.map);
    putBool(node, "Cue_Link", s.link);
    putBool(node, "Cue_Gang", s.gang);
    putBool(node, "Cue_Play", s.play);
    putNumber(node, "Active_Dev", s.active);
    // Every slot is written: a recall after a restart needs slots 7 to 32
    // as much as 1 to 6.
    for (auto& slot : mpSlots)
        node << *slot;
    for (auto& data : mpData)
        node << *data;
}

// Reads the slots and, for a file without an assignment map, rebuilds the map from them. With
// withMap set, map is left as the caller read it.
void CCue::loadSlots(XMLNode& node, unsigned short reg, bool withMap, unsigned long& map) {
    for (unsigned short i = 1; i <= kNumSlots; ++i) {
        CCueAssignment& slot = *mpSlots[i - 1];
        if (withMap && i > CCue::kPanelSlots) {
            // Files that hold slots 1 to 6 only leave the others as they were.
            SectionHeaderXML section(node, "CueAssign", slot.getFeatureFileOps().getTag());
            node >> section;
            if (!section.getNode().isEmpty())
                slot.doLoad(section.getNode());
            continue;
        }
        // Panel slots, and every slot of a file without a map, are loaded without testing first
        // whether their section exists.
        node >> slot;
        if (withMap)
            continue;
        const unsigned short machine = slot.getMachineAssignment(reg);
        // Slot 1 is bit 0, so assigned slots 1 and 3 give 1 + 4 = 5. Slots beyond the panel have
        // no bit in the map.
        if (i <= CCue::kPanelSlots && machine != 0)
            map |= 1ul << (i - 1);
        // Without a map the select enable is derived from the slots: a machine that sits in a slot
        // is switched on for this register. Machine 0 means an unassigned slot and is passed over.
        if (machine >= 1 && machine <= kNumMachines)
            setSelectEnable(reg, machine, true);
    }
}

// Loads one register under the store lock, then runs a recall that was waiting for it once the
// lock is released.
void CCue::doLoad(XMLNode& node) {
    const unsigned short reg = registerOf(node);
    if (reg >= kNumRegisters)
        return;
    {
        std::lock_guard<std::recursive_mutex> hold(mStoreMutex);
        // Starts from the defaults of Stored, not from the register's former values, so a key
        // missing from the file falls back to its default.
        Stored s;
        unsigned long map = 0;
        const bool withMap = cueNumber(node, "Assignment_Map", map);
        cueBool(node, "Cue_Link", s.link);
        cueBool(node, "Cue_Gang", s.gang);
        cueBool(node, "Cue_Play", s.play);
        cueNumber(node, "Active_Dev", s.active);
        if (!withMap)
            map = 0;
        // This must come before map is copied into s, because loadSlots may still add bits to it.
        loadSlots(node, reg, withMap, map);
        s.map = map;
        mStored[reg] = s;
        for (auto& data : mpData)
            node >> *data;
        // The register stops counting as empty only after the slots, the cue values and the
        // machine data are in place.
        mEmpty[reg] = false;
        // A load made by the user, or from a user file, marks the register as changed; other loads
        // leave the mark alone.
        if (mUserLoad || gFileOpsSystemInfo.isUserFile())
            setRegDirty(reg);
    }
    // A recall that found the register empty runs now.
    int pending = reg;
    // The exchange succeeds only if the waiting register is the one just loaded, and it resets the
    // wait to -1 in the same step. The recall thus runs once, even if two loads of the register
    // finish together.
    if (reg < kNumCueRegisters && mPendingRecall.compare_exchange_strong(pending, -1)) {
        recallRegister(reg);
        setCurrentRegisterNumber(static_cast<short>(reg));
    }
}

void CCueAssignment::doSave(XMLNode& node) {
    putNumber(node, "MachineID", getMachineAssignment(cueDocumentRegister(node)));
}

void CCueAssignment::doLoad(XMLNode& node) {
    // A slot without a readable MachineID is set to 0, unassigned, rather than keeping its former
    // machine.
    unsigned short machine = 0;
    cueNumber(node, "MachineID", machine);
    setMachineAssignment(cueDocumentRegister(node), machine);
}

void CCueData::doSave(XMLNode& node) {
    const Stored s = stored(cueDocumentRegister(node));
    putNumber(node, "Selected_ID", s.select);
    putBool(node, "Loop_Enable", s.loop);
    putBool(node, "Bounce_Mode", s.bounce);
    putBool(node, "Dropframe_Flag", s.dropFrame);
    putBool(node, "GangEnable_Flag", s.gangEnable);
    putNumber(node, "Timecode_Mode", static_cast<unsigned short>(s.timecodeMode));
    putNumber(node, "Mark_In_Fields_Point", s.markInFields);
    putNumber(node, "Mark_Out_Fields_Point", s.markOutFields);
    putText(node, "Loaded_Folder_Name", s.folder);
    putText(node, "Loaded_Clip_Name", s.clip);
    putNumber(node, "Pri_Gang_Machine", s.primary);
}

void CCueData::doLoad(XMLNode& node) {
    const unsigned short reg = cueDocumentRegister(node);
    if (reg >= 1000)
        return;
    // Starts from the stored values, so keys the file lacks keep what the register had. The
    // changes are made on this copy and go back in one store at the end.
    Stored s = stored(reg);
    unsigned short mode = static_cast<unsigned short>(s.timecodeMode);
    unsigned long inFrames = s.markInFields >> 1;
    unsigned long outFrames = s.markOutFields >> 1;
    cueNumber(node, "Selected_ID", s.select);
    cueNumber(node, "Timecode_Mode", mode);
    cueBool(node, "GangEnable_Flag", s.gangEnable);
    cueBool(node, "Loop_Enable", s.loop);
    cueBool(node, "Bounce_Mode", s.bounce);
    cueBool(node, "Dropframe_Flag", s.dropFrame);
    // Marks may come in frames, in fields or both, so each read is remembered separately. Fields
    // win unless missing or zero: frame 50 alone gives field 100, while a field value of 101 is
    // kept, since frames could not express the odd field.
    const bool inFramesRead = cueNumber(node, "Mark_In_Point", inFrames);
    const bool inFieldsRead = cueNumber(node, "Mark_In_Fields_Point", s.markInFields);
    const bool outFramesRead = cueNumber(node, "Mark_Out_Point", outFrames);
    const bool outFieldsRead = cueNumber(node, "Mark_Out_Fields_Point", s.markOutFields);
    std::string text;
    // Read through a local text, so a missing or empty name leaves the stored one.
    if (cueText(node, "Loaded_Folder_Name", text))
        s.folder = text;
    if (cueText(node, "Loaded_Clip_Name", text))
        s.clip = text;
    cueNumber(node, "Pri_Gang_Machine", s.primary);
    s.timecodeMode = static_cast<short>(mode);
    // Older files carry the marks in frames only.
    if (inFramesRead && (!inFieldsRead || s.markInFields == 0))
        s.markInFields = inFrames * 2;
    if (outFramesRead && (!outFieldsRead || s.markOutFields == 0))
        s.markOutFields = outFrames * 2;
    store(reg, s);
}
