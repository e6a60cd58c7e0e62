// The level's console: its one-line texts for the master's menus and its own
// test menu. Diagnostic only; every text goes to the menu callbacks when
// there are some, else to the console.
#include <cstdio>
#include <list>
#include <sstream>
#include <string>
#include <vector>

#include "config/EMemSublevelToLevelMap.h"
#include "emem/DefEMemLevelStatus.h"
#include "emem/EMemConsoleIO.h"
#include "emem/EMemEnables.h"
#include "emem/EMemLevel.h"
#include "emem/EMemLevelMappedSublevels.h"
#include "emem/KeyframeTimeline.h"
#include "emem/SublevelIDList.h"
#include "runtime/DeltaTime.h"
#include "runtime/SecFrames.h"
#include "runtime/menutree.h"

// Builds text lines that describe a level and its sublevels, and prints them either one display at
// a time or from a key-driven loop. The get...Str methods and sublevelDisplayStr only compose
// strings, which the display and print methods pass on, so a change to one of them shows up in
// several displays. Some of these builders append to the caller's string and others replace it, so
// check which before chaining them. The debug timers are one static set shared by all levels, and
// featureTests ties most of the displays together, redrawing header and menu after each key until
// it is told to leave.
eEMemLevels CEMemLevel::mDebugTimedLevelId = static_cast<eEMemLevels>(33);

namespace {

using emem_console::askKey;
using emem_console::say;

// Keeps the low 32 bits, so the text has at most eight digits even where unsigned long is 64 bits
// wide. There is no padding or 0x prefix: 0x0012ab gives "12ab" and zero gives "0".
std::string hex32(unsigned long v) {
    char text[16];
    std::snprintf(text, sizeof text, "%lx", v & 0xFFFFFFFFul);
    return text;
}

// The debug timers in display order; there is no timer 3.
const char kTimerLabels[] = {'1', '2', '4', '5', '6', '7', '8', '9', 'A'};
// The array is built from single characters and has no terminating zero, so its size is exactly
// the number of labels, here 9. A new label therefore also adds a timer.
constexpr int kTimerCount = sizeof kTimerLabels;

// Timer i belongs to kTimerLabels[i]. The array is created on the first call and then lives until
// the program ends, one set for all levels.
CStampedTimer* timers() {
    static CStampedTimer all[kTimerCount];
    return all;
}

const char* const kMenuLines[] = {
    " [1] Show All            [2] Show Sublevel CPL List [3] Show Definable \n",
    " [4] Def EMem States     [5] DefEmem Timing         [6] Run Unit Tests \n",
    " [7] DIDS                [8] Last Effect Run        [9] Toggle SM Monitor \n",
    " [A] Show EMemSM History [B] Show Timelines         [C] Level Debug Timers\n",
    " [x] Exit\n",
};

}  // namespace

// Texts

void CEMemLevel::getEffDissolverateStr(std::string& text) const {
    const bool on = static_cast<bool>(mParams.mReg.mEffDisOn.getVal());
    char rate[32];
    std::snprintf(rate, sizeof rate, "%4.2f ",
                  CSecFrames(mParams.mReg.mDissolveRate.getVal()).getDurationInSeconds());
    text =
        std::string(" Eff Dis:") + (on ? "On:" : "Off:") + (mEffDisForced ? "On:" : "Off:") + rate;
}

// Appends to text, so callers can put an indent or a rule in front. part can be reused because
// getEnDelDisplayStr and getEffDissolverateStr assign to their argument.
void CEMemLevel::getLevelHeaderStr(std::string& text, CEMemEnables* enables) {
    text += mParams.mName.getVal();
    std::string part;
    getEnDelDisplayStr(part, enables);
    text += part;
    // Without a current register there is no keyframe state to ask for, so a placeholder is shown.
    const CEMemRegisterID reg = getRegNum();
    if (reg == CEMemRegisterID::mUnspecified) {
        text += "--";
    } else {
        getKfStateStr(part, reg);
        text += part;
    }
    getEffDissolverateStr(part);
    text += part;
    text += "\n";
}

// Replaces text. With enables, the enable state and the portal name come from that object; with
// null, the level's own isEnabled() is used under portal 6. The delegation part is the level's own
// in both cases.
void CEMemLevel::getEnDelDisplayStr(std::string& text, CEMemEnables* enables) {
    text = " ";
    if (enables) {
        // Both words are four characters long, so the portal names line up.
        text += enables->isEnabled(mLevelID) ? " En " : "Dis ";
        text += CDeviceID::longName(enables->getPortalID());
    } else {
        text += isEnabled() ? "En" : "Dis";
        text += CDeviceID::longName(static_cast<eEMemPortals>(6));
    }
    text += ":";
    text += isDelegated() ? "Del" : "UnDel";
}

std::string CEMemLevel::sublevelDisplayStr(CEMemSublevel& s, SuiteIDType suite) {
    std::string name;
    s.getName(name);
    char text[160];
    // Pads and cuts the name to 23 characters and the state to 8, which keeps the columns straight
    // and the text well inside the buffer.
    std::snprintf(text, sizeof text, "%-23.23s %-8.8s ", name.c_str(),
                  CSublevelAssociationParam::getCStr(s.getAssocState(suite)));
    std::string line = text;
    line += " in:";
    CEMemSublevelLevelIF* level = s.getEMemLevelPtr();
    line += level ? getCStr(static_cast<eEMemLevels>(level->getLevelID())) : "---";
    line += s.isSublevelEnabled() ? " En" : " Ds";
    line += s.isSublevelDelegated() ? " Dl" : " uDl";
    line += s.isVisible() ? " V" : " NV";
    line += s.isSublevelAcquired() ? "  Aq" : " nQ";
    line += " Suite" + CDeviceID::longName(suite);
    const CEMemRegisterID& reg = s.getCurrentRegister();
    // The unspecified register is ruled out first, so isEmpty and the timeline are only asked
    // about a real one.
    if (reg == CEMemRegisterID::mUnspecified) {
        line += " reg:-";
    } else if (s.isEmpty(reg)) {
        line += " reg:EMPTY";
    } else {
        // A sublevel without a timeline leaves the list empty and shows "Kfs: 0".
        std::list<CKeyframe*> kfs;
        if (CKeyframeTimeline* t = s.getTimeline())
            t->getKfList(reg, kfs);
        line +=
            " Reg: " + std::to_string(reg.getRegister()) + " Kfs: " + std::to_string(kfs.size());
    }
    // text was already copied into line, so the buffer is free for the ID, padded to eight hex
    // digits. The line ends in a newline that callers rely on.
    std::snprintf(text, sizeof text, " Endid:0x%08x \n",
                  static_cast<unsigned>(
                      CDeviceID(static_cast<eEMemPortals>(6), s.getType(), s.getID()).getID()));
    line += text;
    return line;
}

void CEMemLevel::getDisplaySublevelsStr(std::string& text) {
    bool any = false;
    forEachSublevel([&](CEMemSublevel& s) {
        any = true;
        text += "      " + sublevelDisplayStr(s);
    });
    if (!any)
        text += "      No Sublevels\n";
}

// Replaces text with a rule of 78 dashes, then lets the header and, if asked, the sublevels append
// to it.
void CEMemLevel::getDisplayStr(std::string& text, bool withSublevels, CEMemEnables* enables) {
    text = std::string(78, '-') + "\n   ";
    getLevelHeaderStr(text, enables);
    if (withSublevels)
        getDisplaySublevelsStr(text);
}

void CEMemLevel::displaySublevel(eEMemSublevelType type, unsigned short id, std::string& text) {
    // For type 255 nothing is appended and text stays as it was.
    if (static_cast<int>(type) != 255)
        text += CDeviceID::longName(type, id);
}

// Displays

void CEMemLevel::displayLevelHeader(CMenuCallbacks* menu, CEMemEnables* enables) {
    std::string text;
    getLevelHeaderStr(text, enables);
    say(menu, text);
}

// lines goes in as the page length and comes back as the count displaySublevels returns, so the
// page length is overwritten. Without showSublevels it is left alone.
void CEMemLevel::displayLevel(CMenuCallbacks* menu, bool showSublevels, bool pause,
                              unsigned short& lines) {
    std::string text = "  ";
    getLevelHeaderStr(text, nullptr);
    say(menu, text);
    if (showSublevels)
        lines = displaySublevels(menu, pause, lines);
}

unsigned short CEMemLevel::displaySublevels(CMenuCallbacks* menu, bool pause,
                                            unsigned short pageLines) {
    // All lines are collected first, so the wait for a key happens after the walk over the
    // sublevels has ended.
    std::vector<std::string> lines;
    forEachSublevel([&](CEMemSublevel& s) { lines.push_back("   " + sublevelDisplayStr(s)); });
    if (lines.empty()) {
        say(menu, "      No Sublevels\n");
        return 0;
    }
    unsigned short sinceQuestion = 0;
    for (const std::string& line : lines) {
        say(menu, line);
        ++sinceQuestion;
        if (pause && pageLines != 0 && sinceQuestion >= pageLines) {
            askKey(menu, "Continue?");
            sinceQuestion = 0;
        }
    }
    return sinceQuestion;
}

void CEMemLevel::displayLevelState(CEMemEnables& enables, CMenuCallbacks* menu) {
    std::string mnemonic;
    getLevelMnemonic(mnemonic);
    std::string line = mnemonic + ": ";
    // One more space lets a three-letter mnemonic line up with a four-letter one.
    if (mnemonic.size() <= 3)
        line += " ";
    std::string part;
    getEnDelDisplayStr(part, &enables);
    line += std::string(getEMemSequencerStateStr()) + " " + part;
    char num[64];
    // The miss counters and the delay are shown only while a synchronous operation is still open,
    // and then only when they are not zero.
    if (!isSynchronousOpComplete()) {
        if (mDebugFieldLockMisses != 0) {
            std::snprintf(num, sizeof num, " !FR:%d", static_cast<int>(mDebugFieldLockMisses));
            line += num;
        }
        if (mDebugRunMisses != 0) {
            std::snprintf(num, sizeof num, " !RUN:%d", static_cast<int>(mDebugRunMisses));
            line += num;
            if (mpSublevelTickCmd)
                line += std::string("mpSublevelTickCmd=") + mpSublevelTickCmd.load()->getDescription();
        }
        const uint32_t delay = mSequencer.getDebugDelayTickCount();
        if (delay != 0) {
            std::snprintf(num, sizeof num, " DF:%d", static_cast<int>(delay));
            line += num;
        }
    }
    std::snprintf(num, sizeof num, " c:%3.2f d:%3.2f", getTimeCursor().getTime(),
                  getEffectDuration());
    line += num;
    line += std::string(" LfpM:") + mpFieldLockHolder + " OP:" + mpCurrentOp + "\n";
    say(menu, line);
}

// Writes straight to stdout, with no menu and no newline, so the caller has to end the line.
void CEMemLevel::displayKfState() const {
    std::string text = mParams.mName.getVal() + " ";
    const CEMemRegisterID reg = getRegNum();
    if (reg == CEMemRegisterID::mUnspecified) {
        text += "--";
    } else {
        std::string kf;
        getKfStateStr(kf, reg);
        text += kf;
    }
    std::fputs(text.c_str(), stdout);
}

void CEMemLevel::displayStateMachineEvents(CMenuCallbacks* menu) {
    displayLevelHeader(menu, nullptr);
    // The sequencer prints the history itself and gets no menu; flushing first pushes out a header
    // that went to stdout.
    std::fflush(stdout);
    mSequencer.DEBUG_PrintEventHistory();
}

void CEMemLevel::displayTiming(CMenuCallbacks* menu) {
    mpMappedSublevels->displayLastRecallTiming(menu);
}

void CEMemLevel::displayDIDs(CMenuCallbacks* menu) {
    std::string mnemonic;
    getLevelMnemonic(mnemonic);
    std::string text =
        mParams.mName.getVal() + "(" + mnemonic + ") " + " 0x" + hex32(getDevice().getID()) + "\n";
    // The definable status is optional; without it only the level's own ID is shown.
    if (mpDefStatus)
        text += "    Definable Status List: 0x" + hex32(mpDefStatus->getDID().getID()) + "\n";
    say(menu, text);
}

void CEMemLevel::printTimeline(CMenuCallbacks* menu, bool withSublevels) {
    std::string text;
    getDisplayStr(text, false, nullptr);
    std::string timeline;
    mTimeline.getTimelineStr(timeline);
    say(menu, text + timeline + "\n");
    if (withSublevels)
        printSublevelTimelines(menu);
}

void CEMemLevel::printSublevelTimelines(CMenuCallbacks* menu) {
    std::string text;
    bool any = false;
    forEachSublevel([&](CEMemSublevel& s) {
        any = true;
        std::string timeline;
        if (CKeyframeTimeline* t = s.getTimeline())
            t->getTimelineStr(s.getCurrentRegister(), timeline);
        // sublevelDisplayStr already ends its line, so the timeline starts on a new one. A
        // sublevel without a timeline leaves an empty line there.
        text += sublevelDisplayStr(s) + timeline + "\n";
    });
    if (!any)
        text = "      No Sublevels\n";
    say(menu, text);
}

// Debug timers

CStampedTimer* CEMemLevel::getDebugTimer(char label) {
    for (int i = 0; i < kTimerCount; ++i)
        if (kTimerLabels[i] == label)
            return &timers()[i];
    return nullptr;
}

// Clears the shared set, whichever level it is called on.
void CEMemLevel::clearDebugTimers() {
    for (int i = 0; i < kTimerCount; ++i)
        timers()[i].clear();
}

void CEMemLevel::displayDebugTimers(CMenuCallbacks* menu) {
    std::ostringstream out;
    // The title names the level in mDebugTimedLevelId, not the one whose menu is open, because the
    // timers are shared. Timers that are not valid are left out, so the title may stand alone.
    out << CDeviceID::longName(mDebugTimedLevelId) << " Level Timers:\n";
    for (int i = 0; i < kTimerCount; ++i) {
        CStampedTimer& t = timers()[i];
        if (t.isValid())
            out << "  " << kTimerLabels[i] << t << "\n";
    }
    say(menu, out.str());
}

// The test menu

bool CEMemLevel::featureTests(CMenuCallbacks* menu) {
    // Each round draws the header and monitor state again, so the effect of the last key, such as
    // the toggle on 9, is visible at once. An unknown key just redraws.
    for (;;) {
        std::string text = "\n";
        getLevelHeaderStr(text, nullptr);
        say(menu, text);
        CFeatureBase::featureInfo(menu);
        say(menu, std::string("State Machine Monitor ") + (isSMMonitorOn() ? "On\n" : "Off\n"));
        for (const char* line : kMenuLines)
            say(menu, line);
        // A menu that cannot answer ends the loop, as x does.
        const char key = askKey(menu, "Select Test");
        // Only there to satisfy displayLevel: with pause off, a page length of 0 has no effect,
        // and the returned count is dropped.
        unsigned short lines = 0;
        switch (key) {
            case 0:
            case 'x':
            case 'X':
                return true;
            case '1':
                displayLevel(menu, true, false, lines);
                break;
            case '2':
                getAssignedSublevelList().displaySublevels(0);
                break;
            case '3':
                if (mpDefStatus)
                    mpDefStatus->displayDefinableSublevels(0);
                break;
            case '4':
                if (mpDefStatus)
                    mpDefStatus->displayAllSublevels(0);
                break;
            case '5':
                displayTiming(menu);
                break;
            case '6':
                unitTestEMemLevel(menu);
                break;
            case '7':
                displayDIDs(menu);
                break;
            case '8':
                displayLastRunCritria();
                break;
            case '9':
                setSMMonitor(!isSMMonitorOn());
                break;
            case 'A':
            case 'a':
                say(menu, " \n");
                displaySmEventHistory();
                break;
            case 'B':
            case 'b':
                printTimeline(menu, true);
                break;
            case 'C':
            case 'c':
                say(menu, " \n");
                displayDebugTimers(menu);
                break;
            default:
                break;
        }
        // Pushes out what a display wrote to stdout before the menu waits for the next key.
        std::fflush(stdout);
    }
}
