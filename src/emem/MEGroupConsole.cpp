// The local E-MEM's debug menus: its levels, its sublevels, its names list
// and the timings the frame keeps.
#include <cstdio>
#include <string>

#include "api/cpi/ParamList.h"
#include "emem/EMemConsoleIO.h"
#include "emem/EMemLevel.h"
#include "emem/MEGroup.h"
#include "panellink/ListItemsB.h"
#include "runtime/menutree.h"

namespace {

using emem_console::say;

// One key, upper case; 0 when none can be read.
char askKey(CMenuCallbacks* menu, const char* prompt) {
    // The qualified call reaches the console reader; a bare askKey here would name this function
    // and recurse. Only a to z is shifted, so 'e' becomes 'E' while '1' and the no-key value 0
    // pass through unchanged.
    const char c = emem_console::askKey(menu, prompt);
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The selections of the main menu. Those marked without data name timings
// and histories this frame does not keep; they say so.
struct sMenuKey {
    // Must be an upper-case letter or another character that askKey leaves alone, since findKey
    // compares exactly.
    char mKey;
    const char* mText;
    // When false, the row is still listed, but runFeatureTests answers it with a fixed line and
    // never reaches its switch.
    bool mKept;
};

// Printed in this order. A row marked true also needs a case in runFeatureTests, or its key falls
// to the default and does nothing. 'X' is here only for display, since the loop exits before it
// looks the key up.
constexpr sMenuKey kMenuKeys[] = {
    {'1', "Display Levels", true},
    {'3', "Toggle Event Debug", true},
    {'4', "Event History", true},
    {'A', "Last Learn Timing", false},
    {'B', "Last Recall Timing", false},
    {'C', "Last Run Timing", false},
    {'D', "Last Rewind Timing", false},
    {'E', "Keyframes", true},
    {'F', "Last Clear Register Timing", true},
    {'G', "Last Modify Header Timing", false},
    {'H', "Last Modify Keyframe Timing", false},
    {'I', "Sublevel Edit Timings", false},
    {'J', "Last Delete Keyframe Timing", false},
    {'K', "Last Clipboard Timing", false},
    {'L', "Test Point Timers", false},
    {'M', "Sublevels", true},
    {'N', "Register Names and Comments", true},
    {'P', "Toggle Prompt", true},
    {'S', "Toggle Show Sublevels", true},
    {'T', "Toggle Menu Display", true},
    {'U', "Level Timing", false},
    {'Y', "Diagnostics", true},
    {'X', "Exit", true},
};

const sMenuKey* findKey(char key) {
    for (const sMenuKey& k : kMenuKeys)
        if (k.mKey == key)
            return &k;
    return nullptr;
}

}  // namespace

// Appends to out, so callers can build the rest of the line first. Only the Pri level is asked, on
// a split M/E too; without that level, or while the current register is no E-MEM register, the
// text is "--".
void CMEGroup::kfStateText(std::string& out) const {
    if (mpPriLevel && getRegNum().isEMemRegister()) {
        std::string state;
        mpPriLevel->getKfStateStr(state, getRegNum());
        out += state;
    } else {
        out += "--";
    }
}

// Both featureTests and debugPortal(menu) end up here. The header is rebuilt on each pass, so a
// toggle shows its new state at once. The result is always true and says nothing about the
// selections made.
bool CMEGroup::runFeatureTests(CMenuCallbacks* menu) {
    for (;;) {
        std::string head = "\nLocal EMem Tests  ";
        head += getCStr(static_cast<eEMemPortals>(mPortalID));
        head += " Suite ID: ";
        // Suite IDs print one-based: 0 gives "1", and every other value gives "2".
        head += static_cast<int>(getFeatureSuiteID()) == 0 ? "1 " : "2 ";
        kfStateText(head);
        head += "\n";
        say(menu, head);
        CFeatureBase::featureInfo(menu);
        say(menu, std::string(" |  Event debug: ") + (mEventTrace ? "On" : "Off") + "\n");
        if (mMenuDisplay) {
            for (const sMenuKey& k : kMenuKeys) {
                // The longest text has 27 characters, which makes 34 with the key and newline, so
                // 64 is ample. A much longer text would be cut and lose its newline.
                char line[64];
                std::snprintf(line, sizeof line, "  [%c] %s\n", k.mKey, k.mText);
                say(menu, line);
            }
        }
        const char key = askKey(menu, mConsolePrompt ? "Select Test" : "");
        // A key of 0 must leave as well: with no input to read, the loop would otherwise spin
        // forever.
        if (key == 0 || key == 'X')
            return true;
        const sMenuKey* row = findKey(key);
        // A key outside the table gives a null row and goes on to the switch, whose default
        // ignores it.
        if (row && !row->mKept) {
            say(menu, "  Not kept by this frame\n");
            continue;
        }
        switch (key) {
            case '1':
                displayEMemLevels(menu, mShowSublevels);
                break;
            case '3':
                mEventTrace = !mEventTrace;
                break;
            case '4':
                debugPrintEventHistory(false, false, menu);
                break;
            case 'E':
                say(menu, " Keyframes:" +
                              std::to_string(getMasterTimeline().getNumberOfKeyframes()) + "\n");
                break;
            case 'F':
                displayLastClearRegTiming(menu);
                break;
            case 'M':
                displayPortalSublevels(menu);
                break;
            case 'N':
                showNameCommentList(menu);
                break;
            case 'P':
                mConsolePrompt = !mConsolePrompt;
                break;
            case 'S':
                mShowSublevels = !mShowSublevels;
                break;
            case 'T':
                mMenuDisplay = !mMenuDisplay;
                break;
            case 'Y':
                debugDiagnosticsDump();
                break;
            default:
                break;
        }
    }
}

void CMEGroup::displayEMemLevels(CMenuCallbacks* menu, bool showSublevels) {
    std::string text = "\nLocal EMem Projected Timeline:";
    text += " reg:";
    text += getRegNum().isEMemRegister() ? std::to_string(getRegNum().getRegister()) : "-";
    text += " Keyframes:" + std::to_string(getMasterTimeline().getNumberOfKeyframes());
    text += "  Current Kf:" + std::to_string(getMasterTimeline().getKfNumber()) + "\n";
    say(menu, text);
    say(menu, "Local EMem Levels:\n");
    // Declared outside the loop so that both levels are handed the same counter.
    unsigned short lines = 0;
    for (eEMemLevels id : {mPriLevelID, mSecLevelID}) {
        // The cast gives null both for a level that is not found and for one that is not a
        // CEMemLevel; either is skipped without a message.
        if (auto* level = dynamic_cast<CEMemLevel*>(lookupLocalLevel(id)))
            level->displayLevel(menu, showSublevels, false, lines);
    }
}

void CMEGroup::displayLocalMEInfo(CMenuCallbacks* menu) {
    std::string text = "Local EMem logicalID:" + std::to_string(mPortalID) + " ";
    kfStateText(text);
    say(menu, text + "\n");
}

// Shares mShowSublevels with the main menu, so a toggle made in one holds in the other.
void CMEGroup::displayEMem(CMenuCallbacks* menu) {
    for (;;) {
        displayLocalMEInfo(menu);
        say(menu, "  [A] Show Levels   [S] Toggle Show Sublevels   [R] Sublevel Registry\n");
        say(menu, "  [X] Exit\n");
        const char key = askKey(menu, "Select Level");
        if (key == 0 || key == 'X')
            return;
        switch (key) {
            case 'A':
                displayEMemLevels(menu, mShowSublevels);
                say(menu, "\nUnassigned Sublevels (to Level):\n");
                // Without an engine the heading stands with nothing under it. The suite and
                // registry displays are called on the class, so they need no engine.
                if (getEngine())
                    getEngine()->displaySublevelsNoLevel(menu);
                say(menu, "\nUnassigned Sublevels (to Suite):\n");
                CEMemEngine::displaySublevelsNoSuite(menu);
                break;
            case 'S':
                mShowSublevels = !mShowSublevels;
                break;
            case 'R':
                say(menu, "\nSublevel Registry:\n");
                CEMemEngine::displayRegisteredSublevels(menu);
                break;
            default:
                break;
        }
    }
}

void CMEGroup::showNameCommentList(CMenuCallbacks* menu) {
    say(menu, "EMem Reg Name and Comments\n");
    CParamList& list = namesList();
    for (uint32_t r = 0; r < kNameItems; ++r) {
        std::string line;
        {
            // Held for one item at a time and released before the text is printed, so slow console
            // output does not block other users of the list. The item pointer must not be used
            // past this block.
            CParamListLock hold(list);
            if (CListItemEMEMNames* item = getNameItem(CEMemRegisterID(r)); item && item->isValid())
                item->getDebugStr(line);
        }
        // Still empty when the register has no item or an item that is not valid, so such
        // registers leave no blank lines.
        if (!line.empty())
            say(menu, line);
    }
}
