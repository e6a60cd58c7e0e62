// The portal's diagnostics for the debug menus: its portal selection, its
// assignment and level maps, its levels' states, the timings it keeps of
// its last commands, and its E-MEM debug event history. None of them
// changes the E-MEM.
#include <cstdio>
#include <iomanip>
#include <sstream>
#include <string>

#include "emem/DebugEventHistory.h"
#include "emem/EMemConsoleIO.h"
#include "emem/EMemLevel.h"
#include "emem/EMemPortal.h"
#include "emem/KeyframeTimeline.h"
#include "ids/DeviceID.h"
#include "runtime/menutree.h"

namespace {

using emem_console::say;

eEMemPortals portalIDOf(unsigned long id) {
    return static_cast<eEMemPortals>(id);
}

const char* modifyModeName(int mode) {
    static const char* const kNames[] = {"kKfModify", "kKfModifyAll", "kKfModifyAbs",
                                         "kKfModifyLearn"};
    return mode >= 0 && mode < 4 ? kNames[mode] : "kKfModify";
}

const char* pauseName(int pause) {
    static const char* const kNames[] = {"None", "Some", "All"};
    return pause >= 0 && pause < 3 ? kNames[pause] : "None";
}

}  // namespace

bool CEMemPortal::mPrompt = true;

// ---- Event history

void CEMemPortal::debugRecordEventHistory(EIDType eid) {
    if (mpEventHistory)
        mpEventHistory->recordEvent(eid, portalIDOf(getPortalID()));
}

void CEMemPortal::debugRecordEventComplete() {
    if (mpEventHistory)
        mpEventHistory->recordEventComplete();
}

void CEMemPortal::debugRecordEMemLoadEvent() {
    if (mpEventHistory)
        mpEventHistory->recordEMemLoadEvent(portalIDOf(getPortalID()));
}

void CEMemPortal::debugRecordEMemLoadEventComplete() {
    if (mpEventHistory)
        mpEventHistory->recordEMemLoadEventComplete(portalIDOf(getPortalID()));
}

void CEMemPortal::debugRecordEMemSaveEvent() {
    if (mpEventHistory)
        mpEventHistory->recordEMemSaveEvent(portalIDOf(getPortalID()));
}

void CEMemPortal::debugRecordEMemSaveEventComplete() {
    if (mpEventHistory)
        mpEventHistory->recordEMemSaveEventComplete(portalIDOf(getPortalID()));
}

void CEMemPortal::debugPrintEventHistory(bool subPortals, bool incompleteOnly,
                                         CMenuCallbacks* menu) {
    std::string text;
    if (mpEventHistory)
        mpEventHistory->getEventHistoryStr(text, portalIDOf(getPortalID()), incompleteOnly);
    else
        text = "Portal Event History is turned off\n";
    say(menu, text);
    if (subPortals && getEngine())
        getEngine()->debugPrintSubPortalEventHistory(false, incompleteOnly);
}

// ---- Selections and maps

void CEMemPortal::getKfStateStr(std::string& out, const CEMemRegisterID& reg) {
    char cursor[32];
    std::snprintf(cursor, sizeof cursor, "%3.3f", getTimeCursor().getTime());
    out += " Reg:" + std::to_string(reg.getRegister());
    out += " Kfs:" + std::to_string(getMasterTimeline().getNumberOfKeyframes());
    out += " Time Cursor: ";
    out += cursor;
}

CEMemEngineSubPortalIF* CEMemPortal::getPortalSelection(CMenuCallbacks* menu) {
    std::string text = "Select Portal:\n ";
    if (getEngine())
        getEngine()->getSubPortalSelectionStr(text);
    text += "[6] Master\n";
    say(menu, text);
    const char key = emem_console::askKey(menu, "Select");
    if (key < '0' || key > '9' || key == '6' || !getEngine())
        return nullptr;
    return getEngine()->getSubPortal(portalIDOf(static_cast<unsigned long>(key - '0')));
}

void CEMemPortal::displayPortals(CMenuCallbacks* menu, bool details) {
    const SuiteIDType suite = getSuiteID();
    const std::string name = CDeviceID::longName(portalIDOf(getPortalID()));
    std::string text;
    if (getPortalID() != kMasterPortal && static_cast<int>(suite) != 3)
        text += "\nLogPortal Assignment:" + name;
    text += " PhysPortal:" + name;
    text += " Suite:";
    text += static_cast<int>(suite) == 0 ? "1" : static_cast<int>(suite) == 1 ? "2" : "None";
    text += "\n";
    say(menu, text);
    CEMemEngine* engine = getEngine();
    if (!engine)
        return;
    unsigned short lines = 0;
    engine->displayLevelMap(menu, details, false, lines);
    if (details)
        engine->displaySublevelList(menu);
    else
        engine->displaySublevelListHeader(menu);
    engine->displaySubPortals(menu, details);
}

void CEMemPortal::displayPortalSublevels(CMenuCallbacks* menu) {
    say(menu, "\nAssigned/Defined Sublevels:\n");
    if (getEngine())
        getEngine()->displaySublevelList(menu);
    say(menu, "\nUnassigned Sublevels:\n");
    if (getEngine())
        getEngine()->displaySublevelsNoLevel(menu);
}

void CEMemPortal::displayLevelStates(CMenuCallbacks* menu, bool enabledOnly) {
    for (auto& e : getEnables().walk()) {
        if (enabledOnly && (!e.second || !static_cast<bool>(*e.second)))
            continue;
        if (CEMemLevel* level = realLevel(lookupLevel(CEMemEnables::translateKey(e.first))))
            level->displayLevelState(getEnables(), menu);
    }
}

// ---- Timings: the group's stamped timers of its last commands.

namespace {

void sayTimers(CMenuCallbacks* menu, CEMemPhaseTimers& timers) {
    std::string text;
    timers.appendText(text);
    say(menu, text);
}

std::string loopText(const char* label, CDeltaTimeLoop& loop) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(3) << label << loop << "\n";
    return text.str();
}

}  // namespace

void CEMemPortal::displayLastLearnTiming(CMenuCallbacks* menu) {
    sayTimers(menu, mLearnTimers);
}

void CEMemPortal::displayLastRecallTiming(CMenuCallbacks* menu) {
    std::string text;
    mRecallTimers.appendText(text);
    if (mRecallTimers.hasRun()) {
        text += loopText("    Defs Recalls   :", mDefsRecallLoop);
        text += loopText("    Defs Applys    :", mDefsApplyLoop);
        for (size_t id = 0; id < mEnablesRecalled.size(); ++id)
            if (mEnablesRecalled.test(id))
                if (auto* level =
                        dynamic_cast<CEMemLevel*>(lookupLevel(static_cast<eEMemLevels>(id))))
                    level->appendSublevelEnablesTiming(text);
        const int level = levelBeingRecalled();
        text += "    Recalling Level: ";
        text += level >= 0 && level < 33
                    ? CEMemLevel::getCStr(static_cast<eEMemLevels>(level))
                    : "None";
        text += "\n";
    }
    say(menu, text);
}

void CEMemPortal::displayLastRunTiming(CMenuCallbacks* menu) {
    sayTimers(menu, mRunTimers);
}

void CEMemPortal::displayLastRewindTiming(CMenuCallbacks* menu) {
    sayTimers(menu, mRewindTimers);
}

void CEMemPortal::displayLastModHeaderTiming(CMenuCallbacks* menu) {
    sayTimers(menu, mModHeaderTimers);
}

void CEMemPortal::displayLastModKfTiming(CMenuCallbacks* menu) {
    const sModifyKfArgs& a = getLastModifyKfArgs();
    char numbers[96];
    std::string text = " KfMod:";
    text += modifyModeName(getMasterTimeline().getLastModifySubCmd());
    text += " Reg:" + std::to_string(a.mReg.getRegister());
    std::snprintf(numbers, sizeof numbers, " time:%3.3f pause:", a.mTime);
    text += numbers;
    text += pauseName(a.mPause);
    text += a.mPartKf ? " PartKfOn" : " PartKfOff";
    text += a.mKfDurChanged ? " KfDurChanged" : " !KfDurChanged";
    std::snprintf(numbers, sizeof numbers, " KfDur:%3.3f", a.mKfDur);
    text += numbers;
    text += a.mModAll ? " ModAll" : " !ModAll";
    text += a.mModAbs ? " ModAbs" : " !ModAbs";
    std::snprintf(numbers, sizeof numbers, " ModAllDur:%3.3f\n", a.mModAllDur);
    text += numbers;
    say(menu, text);
    sayTimers(menu, mModKfTimers);
}

void CEMemPortal::displayLastDeleteKfTiming(CMenuCallbacks* menu) {
    getMasterTimeline().displayLastProjectedTimelineTiming(menu);
}

void CEMemPortal::debugDiagnosticsDump() {
    const std::string name = CDeviceID::longName(portalIDOf(getPortalID()));
    say(nullptr, name + " Level States :\n");
    displayLevelStates(nullptr, false);
    say(nullptr, "\nEMem Event history by Portal:\n");
    debugPrintEventHistory(true, false);
    const auto last = [&](const char* what) { say(nullptr, "Last " + name + what); };
    last(" EMem Learn Timing:\n:");
    displayLastLearnTiming(nullptr);
    last(" EMem Recall Timing:\n:");
    displayLastRecallTiming(nullptr);
    last(" EMem Run Effect Timing:\n:");
    displayLastRunTiming(nullptr);
    last(" EMem Rewind Effect Timing:\n:");
    displayLastRewindTiming(nullptr);
    last(" EMem InsertKF Timing:\n:");
    getMasterTimeline().displayLastInsertKfTiming(nullptr);
    last(" EMem Clear Reg Timing:\n:");
    displayLastClearRegTiming(nullptr);
    last(" EMem Mod Header Timing:\n:");
    displayLastModHeaderTiming(nullptr);
    last(" EMem Mod Keyframe Timing:\n:");
    displayLastModKfTiming(nullptr);
    last(" Sublevel Edit Timing:\n:");
    if (getEngine())
        getEngine()->displaySublevelTimers();
    last(" Timeline Edit Timing:\n:");
    CKeyframeTimeline::displayDebugTimers(nullptr);
}
