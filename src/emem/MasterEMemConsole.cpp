// The master E-MEM's console test menu: its levels, portals, enables, the
// states of its command mutex and wait event, the timings and the event
// history it keeps. Runs on the console menu task while the field task and
// the file operations task go on; nothing here waits for a command.
#include <cstdlib>
#include <sstream>
#include <string>

#include "emem/DebugEventHistory.h"
#include "emem/EMemConsoleIO.h"
#include "emem/EMemEngine.h"
#include "emem/EMemLevel.h"
#include "emem/KeyframeTimeline.h"
#include "emem/Keyframes.h"
#include "emem/KfTree.h"
#include "emem/MasterEMem.h"
#include "emem/ProjectedTimeline.h"
#include "emem/StartIDList.h"
#include "emem/SublevelEnables.h"
#include "runtime/menutree.h"

namespace {

using emem_console::say;

// Changes a to z and passes everything else through, so digits, '?' and the '\0' of a missing
// option can be compared after the call just as before it.
char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The entries of the test menu, in the order they are listed.
struct sMasterMenuKey {
    char mKey;
    const char* mLabel;
};

// This table drives the listing alone; the keys are acted on by the switch in featureTests, so a
// new entry needs a case there as well. W and w are separate entries with different actions.
constexpr sMasterMenuKey kMasterMenu[] = {
    {'1', "Levels"},
    {'2', "Portals"},
    {'3', "Event Debug"},
    {'4', "Event History"},
    {'5', "Semaphores"},
    {'6', "Tog SyncOp Mon"},
    {'7', "ls Level States"},
    {'8', "Level Enables"},
    {'9', "Timeline Tests"},
    {'A', "Learn Timing"},
    {'B', "Recall Timing"},
    {'C', "Run Timing"},
    {'D', "Rewind Timing"},
    {'E', "InsertKf Timing"},
    {'F', "ClearRegTiming"},
    {'G', "Mod Header Timing"},
    {'H', "ModKf Timing"},
    {'I', "Sublevel Timing"},
    {'J', "Delete KF Time"},
    {'K', "ClipBoard Timing"},
    {'L', "Test Point Timers"},
    {'M', "Other Timing"},
    {'N', "ls other sublevels"},
    {'O', "ls External MEs"},
    {'P', "Suite Registry"},
    {'Q', "Level Enables"},
    {'R', "SM Events"},
    {'S', "Tog ls Sublevels"},
    {'T', "Tog Menu Display"},
    {'U', "Level Recall Time"},
    {'V', "Ext Proxy Progress"},
    {'W', "Sublevel Portal Ls"},
    {'w', "Show Sublevel Enables"},
    {'X', "Exit"},
    {'Y', "Dump Diagnostics"},
    {'Z', "Unit Tests"},
};

// The console's view of a synchronisation object: free when it can be
// taken at once (and is given back).
bool isFree(CSynchronizationObject& object, bool event) {
    // A zero timeout makes this a probe that does not wait, so the menu cannot hang behind a
    // running command. The answer describes one moment and may be out of date by the time it is
    // printed.
    if (!object.lock(0))
        return false;
    // What was taken must be given back, or the probe itself would block the next command. A mutex
    // is unlocked; an event has no owner to release it and taking it can use up its signal, so it
    // is set again. Pass true only for a CSyncEvent, because the cast is not checked.
    if (event)
        static_cast<CSyncEvent&>(object).setEvent();
    else
        object.unlock();
    return true;
}

}  // namespace

// Redraws and asks again after each selection until the reply is empty or X, and returns true both
// ways. The two display switches are locals and start afresh on each entry, while event debug and
// operation monitoring outlive the menu.
bool CFrFeatureMasterEMem::featureTests(CMenuCallbacks* menu) {
    bool menuDisplay = true;
    bool showSublevels = false;
    for (;;) {
        std::string head = "\nMaster EMem Tests ";
        // Read anew on each round because commands go on while the menu is open, so the heading
        // follows the register that is current now. A number that is not an E-MEM register shows
        // as two dashes.
        const CEMemRegisterID reg = getRegNum();
        if (reg.isEMemRegister())
            getKfStateStr(head, reg);
        else
            head += "--";
        say(menu, head);
        CFeatureBase::featureInfo(menu);
        if (menuDisplay) {
            std::string text = " Suite ID: ";
            // Suites count from 0 inside and from 1 on screen: suite 0 prints as 1, and another
            // value prints as 2.
            text += static_cast<int>(getFeatureSuiteID()) == 0 ? "1" : "2";
            text += " |  SM Monitor is ";
            text += isSMMonitorOn() ? "On  " : "Off ";
            text += " |  Monitor SyncOp Complete: ";
            text += isDebugMonitoringEMemOps() ? "On  " : "Off ";
            text += "\nSelections: ";
            int n = 0;
            for (const sMasterMenuKey& k : kMasterMenu) {
                // A line break goes before entries 0, 4, 8 and so on, which gives rows of four.
                text += std::string(n % 4 == 0 ? "\n" : "") + " [" + k.mKey + "] " + k.mLabel;
                // Pads labels to 20 characters: "Levels" has 6 and gets 14 spaces. A label of 20
                // or more, such as "Show Sublevel Enables" with 21, still gets one space so that
                // it does not run into the next entry.
                text.append(k.mLabel[0] && std::string(k.mLabel).size() < 20
                                ? 20 - std::string(k.mLabel).size()
                                : 1,
                            ' ');
                ++n;
            }
            say(menu, text);
        }
        // Printed even when the full list is switched off, so the key that brings the list back
        // can still be found.
        say(menu, "\n [T] Tog Menu Display    [Y] Dump Diagnostics  [X] Exit\n");
        const std::string reply = emem_console::askText(menu, "Select Test", 4);
        if (reply.empty())
            return true;
        const char raw = reply[0];
        // Case is ignored except for w, which must stay apart from W. Raising it here would make
        // the sublevel enables entry impossible to reach.
        const char key = raw == 'w' ? raw : upper(raw);
        // The second character refines the selection: "2x" gives key 2 with option x, the external
        // portals. A reply of one character leaves '\0', which matches no option and so gives the
        // default action.
        const char option = reply.size() > 1 ? reply[1] : '\0';
        switch (key) {
            case '1':
                debugLevels(menu);
                break;
            case '2':
                if (option == '?')
                    say(menu, "option(s): x = External portals\n");
                else if (upper(option) == 'X')
                    getExternalPortal().debugPortal(menu);
                else
                    displayPortals(menu);
                break;
            case '3':
                mEventTrace = !mEventTrace;
                say(menu, std::string(" Event debug ") + (mEventTrace ? "On\n" : "Off\n"));
                break;
            case '4':
                if (option == '?') {
                    say(menu, "option(s): l = Print Local EMem history too\n");
                    say(menu,
                        "           i = Print Incomplete operation(s) including all Local EMem "
                        "history\n");
                } else {
                    // Asking for incomplete operations brings in the local history as well, so i
                    // sets both arguments, l sets the first alone and no option sets neither.
                    const bool incomplete = upper(option) == 'I';
                    debugPrintEventHistory(incomplete || upper(option) == 'L', incomplete, menu);
                }
                break;
            case '5':
                displaySemphores(menu);
                break;
            case '6':
                // No message is printed here; the new state shows in the heading of the next round
                // while the menu display is on.
                setDebugMonitoringEMemOps(!isDebugMonitoringEMemOps());
                break;
            case '7':
                if (option == '?')
                    say(menu, "option(s): e = Print only enabled levels\n");
                else
                    displayMasterLevelStates(menu, upper(option) == 'E');
                break;
            case '8':
            case 'Q':
                debugLevelEnables(menu);
                break;
            case '9':
                getMasterTimeline().featureTests(menu);
                break;
            case 'A':
                displayLastLearnTiming(menu);
                break;
            case 'B':
                displayLastRecallTiming(menu);
                break;
            case 'C':
                displayLastRunTiming(menu);
                break;
            case 'D':
                displayLastRewindTiming(menu);
                break;
            case 'E':
                say(menu, "\n  Keyframes:" +
                              std::to_string(getMasterTimeline().getNumberOfKeyframes()) + "\n");
                getMasterTimeline().displayLastInsertKfTiming(menu);
                break;
            case 'F':
                displayLastClearRegTiming(menu);
                break;
            case 'G':
                displayLastModHeaderTiming(menu);
                break;
            case 'H':
                displayLastModKfTiming(menu);
                break;
            case 'I':
                // The plus sign works like option 1 although the help does not list it. Any option
                // not matched below falls to the sublevel timers, which need an engine and print
                // nothing without one.
                if (option == '?') {
                    say(menu, "option(s): default = Sublevel Time \n");
                    say(menu, "           1 = Kf Timeline Time\n");
                    say(menu, "           2 = 2 Kf Timeline Time\n");
                    say(menu, "           3 = 3 Kf Timeline Time\n");
                } else if (option == '+' || option == '1') {
                    CKeyframeTimeline::displayDebugTimers(menu);
                } else if (option == '2') {
                    CKeyframeTimeline::displayDebugTimers2(menu);
                } else if (option == '3') {
                    CKeyframesBase::displayDebugTimers(menu);
                    CKfsListBase::displayDebugTimers(menu);
                    CKfTree::displayDebugTimers(menu);
                } else if (getEngine()) {
                    getEngine()->displaySublevelTimers();
                }
                break;
            case 'J':
                displayLastDeleteKfTiming(menu);
                break;
            case 'K':
                getMasterTimeline().displayLastClipboardfTiming(menu);
                break;
            case 'L':
                displayTestPointTimers(menu);
                break;
            case 'M':
                if (option == '?') {
                    say(menu, "option(s): default = MasterTimeline \n");
                    say(menu, "           L = Kf Timeline Time\n");
                } else if (upper(option) == 'L') {
                    CEMemLevel::displayDebugTimers(menu);
                } else {
                    getMasterTimeline().displayLastProjectedTimelineTiming(menu);
                }
                break;
            case 'N':
                say(menu, "\nUnassigned Sublevels:\n");
                if (getEngine())
                    getEngine()->displaySublevelsNoLevel(menu);
                break;
            case 'O':
                getExternalPortal().display(menu, showSublevels);
                break;
            case 'V':
                if (option == '?') {
                    say(menu, "option(s): default = show Progress Data \n");
                    say(menu, "           c       = clear Progress Data \n");
                } else if (upper(option) == 'C') {
                    getExternalPortal().clearDebugProgressStr();
                } else {
                    // The portal writes its progress into a stream, so the whole text is gathered
                    // before it is printed in one call.
                    std::stringstream progress;
                    getExternalPortal().getDebugProgressStr(progress);
                    say(nullptr, progress.str());
                }
                break;
            case 'P':
                // The lookup may find no registry for this suite, in which case the key prints
                // nothing.
                if (CSuiteRegistry* registry =
                        CSuiteRegistry::getSuiteRegistry(getFeatureSuiteID()))
                    registry->displaySuiteRegistry(menu, showSublevels);
                break;
            case 'R':
                displayLevelStateMachineEvents(menu, option);
                break;
            case 'S':
                showSublevels = !showSublevels;
                break;
            case 'T':
                menuDisplay = !menuDisplay;
                break;
            case 'U':
                displayLevelTiming(menu);
                break;
            case 'W':
                displayPortalSublevels(menu);
                break;
            case 'w':
                displaySublevelEnableStates(menu);
                break;
            case 'X':
                return true;
            case 'Y':
                debugDiagnosticsDump();
                break;
            case 'Z':
                say(menu, unitTestCStartIDList(*mpStartIDList) ? "StartIDList unit test passed\n"
                                                               : "StartIDList unit test FAILED\n");
                break;
            // An unknown key is ignored and the menu is simply drawn again.
            default:
                break;
        }
    }
}

// Probes the two objects one after the other, giving back the first before trying the second, so
// both are not held together. The two lines can therefore describe slightly different moments.
void CFrFeatureMasterEMem::displaySemphores(CMenuCallbacks* menu) {
    // When free, the mutex is really taken for an instant; a command arriving just then waits
    // until the probe lets go.
    const bool cmdFree = isFree(*mpCmdMutex, false);
    std::string text = " mpCmdMutex:";
    text += cmdFree ? " unlocked" : " locked";
    text += cmdFree ? " is ready to process next command"
                    : " is Busy Processing a command and will not receive another until done";
    // Unlocked means that no wait for the levels is outstanding; the event is set again by the
    // probe, so a command waiting on it still gets its signal.
    const bool waitFree = isFree(*mpWaitEvent, true);
    text += "\n mpWaitForSync:";
    text += waitFree ? " unlocked" : " locked";
    text += waitFree ? " is ready" : " is waiting for EMem Levels to complete processing";
    text += "\n";
    say(menu, text);
}

// Passes no menu, both here and to displaySemphores, which must therefore go on doing nothing with
// its menu except hand it to say. The mutex states come first, ahead of the portal's own dump.
void CFrFeatureMasterEMem::debugDiagnosticsDump() {
    say(nullptr, "\nMaster EMem Mutex states\n");
    displaySemphores(nullptr);
    say(nullptr, "\n\n");
    CEMemPortal::debugDiagnosticsDump();
}

void CFrFeatureMasterEMem::displayEMemLevelSelection(CMenuCallbacks* menu, bool withOptions) {
    std::string text = "Master EMem";
    const CEMemRegisterID reg = getRegNum();
    if (reg.isEMemRegister())
        getKfStateStr(text, reg);
    text += "\n\n";
    int shown = 0;
    // Walks all level slots and skips those with no object, so the printed numbers can have gaps.
    // Each number is the slot plus one, which getEMemLevelSelection turns back: slot 4 is listed
    // as 5.
    for (int i = 0; i < kLevels; ++i) {
        CEMemLevel* level = getLevelObject(static_cast<eEMemLevels>(i));
        if (!level)
            continue;
        std::string name;
        level->getLevelName(name);
        // A two-digit number needs five characters and the terminator, so there is room for one
        // more digit.
        char number[8];
        std::snprintf(number, sizeof number, "[%2d] ", i + 1);
        std::string entry = number + name;
        ++shown;
        // Counts the levels shown, not the slots, so that missing levels leave no holes in the
        // three columns.
        if (shown % 3 == 0) {
            entry += "\n";
        } else {
            entry += "\t";
            // The length tested already includes the first tab. With tab stops every 8 columns, 15
            // characters and one tab reach column 16 and need the second tab to get to 24, while
            // 16 characters reach 24 with one.
            if (entry.size() <= 16)
                entry += "\t";
        }
        text += entry;
    }
    // The list already ends in a line break when the number shown is a multiple of three, or when
    // there are no levels at all. The text always holds its heading, so back() has a character to
    // look at.
    if (text.back() != '\n')
        text += "\n";
    // debugLevelEnables leaves these lines out because it does not act on the letters they offer.
    if (withOptions) {
        text += "[A] All Levels   \t[B] set SM Mon On\t[C] set SM Mon Off\n";
        text += "[D] Show EMemSm History\t[E] toggle Enabled Levels only\n";
        text += "[S] Toggle Show Sublevels\t[R] Sublevel Registry\n";
    }
    text += " [X] Exit\n";
    say(menu, text);
}

// Tells numbers from letter commands: atoi gives 0 for text that does not start with a number, and
// 0 returns null. Callers rely on that null to go on and treat the reply as a letter.
CEMemLevel* CFrFeatureMasterEMem::getEMemLevelSelection(const char* text) {
    const int n = std::atoi(text);
    // Numbers 1 to 33 pass, standing for slots 0 to 32. Thus 34 gives null, and the caller then
    // looks at its first digit, which matches none of its letters.
    if (n == 0 || n - 1 > 32 || n < 0)
        return nullptr;
    if (CEMemLevel* level = getLevelObject(static_cast<eEMemLevels>(n - 1)))
        return level;
    // A number in range whose slot has no object selects slot 0 instead. That object can be
    // missing too, so the result still has to be tested.
    return getLevelObject(static_cast<eEMemLevels>(0));
}

void CFrFeatureMasterEMem::debugLevels(CMenuCallbacks* menu) {
    // These three start afresh on each visit, whereas mPrompt is a member and keeps its setting
    // after the menu is left.
    bool options = true;
    bool showSublevels = true;
    bool enabledOnly = true;
    for (;;) {
        displayEMemLevelSelection(menu, options);
        const std::string reply = emem_console::askText(menu, "Select Level", 5);
        say(menu, "\n");
        if (reply.empty())
            return;
        // The number is tried before the letters. A selected level runs its own tests, and the
        // list is drawn again when they return.
        if (CEMemLevel* level = getEMemLevelSelection(reply.c_str())) {
            level->featureTests(menu);
            say(menu, "\n");
            continue;
        }
        switch (upper(reply[0])) {
            case 'A': {
                // The count starts from zero for each listing and is handed to the engine along
                // with mPrompt.
                unsigned short lines = 0;
                if (getEngine()) {
                    getEngine()->displayLevels(menu, showSublevels, mPrompt, lines);
                    say(menu, "\nUnassigned Sublevels (no Level):\n");
                    getEngine()->displaySublevelsNoLevel(menu);
                }
                say(menu, "\nUnassigned Sublevels (no Suite):\n");
                // Called on the class, so sublevels without a suite can be listed even when this
                // suite has no engine.
                CEMemEngine::displaySublevelsNoSuite(menu);
                break;
            }
            case 'B':
                setLevelsSMMonitor(true);
                break;
            case 'C':
                setLevelsSMMonitor(false);
                break;
            case 'D':
                if (getEngine())
                    getEngine()->displayLevelsSmEventHistory(enabledOnly);
                break;
            case 'E':
                // Affects the history shown by D; the listing under A does not use it. P flips
                // mPrompt alone, so the two settings can be combined freely.
                enabledOnly = !enabledOnly;
                mPrompt = !mPrompt;
                break;
            case 'P':
                mPrompt = !mPrompt;
                break;
            case 'R':
                say(menu, "\nSublevel Registry:\n");
                CEMemEngine::displayRegisteredSublevels(menu);
                break;
            case 'S':
                showSublevels = !showSublevels;
                break;
            case 'T':
                // Hides or shows just the option lines; the letters keep working while they are
                // hidden.
                options = !options;
                break;
            case 'X':
                return;
            default:
                break;
        }
        say(menu, "\n");
    }
}

void CFrFeatureMasterEMem::debugLevelEnables(CMenuCallbacks* menu) {
    for (;;) {
        say(menu, "\n Enable /Disable Levels\n");
        displayEMemLevelSelection(menu, false);
        say(menu, " [S] Show Current Level States\n");
        const std::string reply = emem_console::askText(menu, "Select Level", 5);
        if (reply.empty())
            return;
        if (CEMemLevel* level = getEMemLevelSelection(reply.c_str())) {
            const eEMemLevels id = level->getLevelIDValue();
            // Sets the level to the opposite of its present state in the live enables, so choosing
            // the same number twice restores it. The states are listed straight after to show the
            // effect.
            levelEnableDisable(id, getEnables(), !getEnables().isEnabled(id));
            displayMasterLevelStates(menu, false);
            continue;
        }
        // An empty reply has returned above, so there is a first character to read. Letters other
        // than S and X just draw the list again.
        const char key = upper(reply[0]);
        if (key == 'S')
            displayMasterLevelStates(menu, false);
        else if (key == 'X')
            return;
    }
}

// Prints the master's levels first and then those of the external portal, with the same filter on
// both, so enabledOnly shortens the two lists alike.
void CFrFeatureMasterEMem::displayMasterLevelStates(CMenuCallbacks* menu, bool enabledOnly) {
    displayLevelStates(menu, enabledOnly);
    say(menu, "\n\nExternal Levels with Local States:\n");
    getExternalPortal().displayLevelStates(menu, enabledOnly);
}

void CFrFeatureMasterEMem::displayLevelStateMachineEvents(CMenuCallbacks* menu, char option) {
    if (option == '?') {
        say(menu, "option(s): default = display enabled LevelSM events \n");
        say(menu, "           C =       clear enabled LevelSM events\n");
        return;
    }
    for (int i = 0; i < kLevels; ++i) {
        CEMemLevel* level = getLevelObject(static_cast<eEMemLevels>(i));
        // Applies to showing and clearing alike: the events of a disabled level are neither
        // printed nor cleared until it is enabled.
        if (!level || !level->isEnabled())
            continue;
        if (upper(option) == 'C') {
            level->clearStateMachineEvents();
        } else {
            level->displaySmEventHistory();
            say(menu, " \n");
        }
    }
}

void CFrFeatureMasterEMem::displaySublevelEnableStates(CMenuCallbacks* menu) {
    // Without sublevel enables nothing is printed, not even the heading.
    if (!mpSublevelEnables)
        return;
    std::string text = "Sublevel Enables\n";
    for (auto& e : mpSublevelEnables->walk()) {
        unsigned short id = 0;
        // One key holds both parts: the type is returned and the number comes back through id,
        // which is why id is declared fresh for each entry.
        const eEMemSublevelType type = CEMemEnables::translateKey(e.first, id);
        std::string line;
        CEMemLevel::displaySublevel(type, id, line);
        text += " " + line + ": ";
        // An entry with no enable object is shown as Off, the same as one that is switched off.
        text += e.second && static_cast<bool>(*e.second) ? "On\n" : "Off\n";
    }
    say(menu, text);
}

void CFrFeatureMasterEMem::displayPortals(CMenuCallbacks* menu) {
    CEMemEngineSubPortalIF* portal = getPortalSelection(menu);
    // No portal chosen means back to the menu; the check must come before the name is asked for,
    // as that goes through the pointer.
    if (!portal)
        return;
    say(menu, CDeviceID::longName(portal->getPortalID()) + "\n");
    portal->displayPortals(menu, true);
}
