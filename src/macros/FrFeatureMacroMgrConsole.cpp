// The macro manager's console test menu: the surfaces' recorders, the
// catalogue's macros and the macros embedded in E-MEM registers, and the
// timings the manager keeps. Runs on the console menu task.
#include <cstdlib>
#include <mutex>
#include <string>

#include "api/cpi/AppObj.h"
#include "core/Agent.h"
#include "emem/EMemRegisterParams.h"
#include "ids/KfCellID.h"
#include "macros/EmbeddedMacro.h"
#include "macros/FrFeatureMacroMgr.h"
#include "macros/MacroBase.h"
#include "macros/MacroList.h"
#include "macros/MacroRecordPlay.h"
#include "panellink/CPISetData.h"
#include "runtime/ConsolePage.h"
#include "runtime/DeltaTime.h"
#include "runtime/menutree.h"
#include "suites/CPIDtoSurfaceMap.h"

namespace {

using console::say;

// A null menu, a failed read and an empty reply all come back as an empty string, which isExit
// takes as the wish to leave. The reply buffer holds 16 characters, so a caller's size must not go
// beyond that, and a prompt longer than 63 characters is cut.
std::string ask(CMenuCallbacks* menu, const char* prompt, unsigned short size = 5) {
    if (menu == nullptr)
        return std::string();
    char text[64];
    // The prompt goes through "%s", so a percent sign in it is printed and not read as a format.
    std::snprintf(text, sizeof text, "%s", prompt);
    char reply[16] = {0};
    if (!menu->getString(text, reply, size))
        return std::string();
    reply[sizeof reply - 1] = '\0';
    return reply;
}

// Only the first character counts, so "x12" leaves just as "x" does. Treating an empty reply as an
// exit also ends the asking loops when the console can no longer be read.
bool isExit(const std::string& reply) {
    return reply.empty() || reply[0] == 'x' || reply[0] == 'X';
}

// A macro number 1 to 999 typed at the prompt, as its identifier; -1 for
// any other number, -2 to leave.
int askMacro(CMenuCallbacks* menu) {
    const std::string reply = ask(menu, "Enter Macro number or x to exit");
    if (isExit(reply))
        return -2;
    const int number = std::atoi(reply.c_str());
    // The panel's numbers start at 1 and identifiers at 0: typing 1 gives 0 and 999 gives 998.
    // Text without a leading number becomes 0 in atoi and so ends as -1, the same as 1000 does.
    return number >= 1 && number <= CMacroList::kNumMacros ? number - 1 : -1;
}

bool askCell(CMenuCallbacks* menu, CEMemRegisterID& reg, unsigned short& kf) {
    unsigned long r = 0;
    // On a refused selection reg keeps its old value, but kf is handed straight to the selection,
    // so callers must use neither unless this returns true.
    if (!CEmbeddedMacroList::getRegKfSelection(r, kf, menu))
        return false;
    reg = CEMemRegisterID(static_cast<uint32_t>(r));
    return true;
}

// These are labels only. The switch in featureTests compares the typed number with its own case
// values, so a new or moved item has to be changed in both places.
constexpr const char* kMenuItems[] = {
    "  [1] Macro Surface test    ",    "  [2] Macro Play Timings    ",
    "  [3] Macro status          \n",  "  [4] Clear Macro           ",
    "  [5] toggle mDebugMacro    ",    "  [6] Show Macro            \n",
    "  [7] Show All Embedded     ",    "  [8] Show Embedded Macro   ",
    "  [9] undo Register     \n",      " [10] Remove Embed Macro    ",
    " [11] Compare Macro-Embed   ",    " [12] toggle mEMemEmbedMacro\n",
    " [13] copy Embed to Embed   ",    " [14] copy Embed to Macro   ",
    " [15] copy Macro to Embed   \n",  " [16] Embed Sublevel Tests  ",
    " [17] Show Active Macros     \n", " [x] Exit\n",
};

const char* kInvalidMacro = "Invalid Macro number \n";

}  // namespace

// ---- Timing statistics

void CFrFeatureMacroMgr::timeOpenClose(bool begin) const {
    // The lock covers the single start or stop, not the time between the two, so a slow file read
    // does not hold up getTimingStr. The method can be const because it changes the object behind
    // mpTimings, not the pointer.
    std::lock_guard<std::mutex> hold(mpTimings->mLock);
    if (begin)
        mpTimings->mOpenCloseTiming.start();
    else
        mpTimings->mOpenCloseTiming.stop();
}

std::string CFrFeatureMacroMgr::getTimingStr() const {
    STimings& t = *mpTimings;
    // Held until both lines are built, so the total, count, minimum, maximum and average of a
    // timer belong to the same state.
    std::lock_guard<std::mutex> hold(t.mLock);
    // A timer that never ran shows zeros.
    const auto shown = [](CDeltaTimeLoop& l, const char* (CDeltaTimeLoop::*text)()) {
        // The display text is copied into a string at once, so the joined line does not depend on
        // how long the returned pointer stays valid.
        return l.isValid() ? std::string((l.*text)()) : std::string("0");
    };
    // For a timer that never ran, the play line reads "Macro Play Total: 0, count: 0, min: 0, max:
    // 0, avg: 0".
    const auto line = [&](const char* head, const char* countLabel, CDeltaTimeLoop& l) {
        return std::string(head) + shown(l, &CDeltaTimeLoop::displayTotal) + countLabel +
               shown(l, &CDeltaTimeLoop::displayCount) +
               ", min: " + shown(l, &CDeltaTimeLoop::displayMin) +
               ", max: " + shown(l, &CDeltaTimeLoop::displayMax) +
               ", avg: " + shown(l, &CDeltaTimeLoop::displayAvg) + "\n";
    };
    return line("Macro Open-Close Total: ", ", file count: ", t.mOpenCloseTiming) +
           line("Macro Play Total: ", ", count: ", t.mPlayTiming);
}

// ---- The menu

bool CFrFeatureMacroMgr::getSurfaceSelection(char& surface, CMenuCallbacks* menu) {
    const std::string reply = ask(menu, "Enter Surface A, B or x to cancel", 2);
    if (reply.empty())
        return false;
    const char c = reply[0];
    // Lower case is accepted and folded, so "b" gives 'B'. The caller's variable is written only
    // on success; x, an empty reply and other letters leave it as it was.
    if (c == 'A' || c == 'a' || c == 'B' || c == 'b') {
        surface = (c == 'A' || c == 'a') ? 'A' : 'B';
        return true;
    }
    return false;
}

// Builds the new macro in a local object, writes its file, and only then brings the catalogue up
// to date. The identifier is checked first because the status and path lookups that follow use it.
bool CFrFeatureMacroMgr::copyEmbeddedToMacro(const CEMemRegisterID& reg, unsigned short keyframe,
                                             int macroID) {
    if (!CMacroList::isValidMacroID(macroID))
        return false;
    // A macro that plays or records keeps its file.
    for (int s = 0; s < kNumSurfaces; ++s)
        if (mpMacros->getMacroStatus(macroID, s) != kMacroStop)
            return false;
    CMacro macro(macroID, mpMacros->getPath(macroID));
    // An existing file is read although its commands are dropped right after: whatever else the
    // read puts into the object is still there when the file is written again.
    if (mpMacros->macroExists(macroID))
        macro.readMacroFile();
    macro.clearCommandList();
    // The order of the two tests matters: when the copy from the register fails, the write is
    // never tried and the existing file keeps its commands.
    if (!mpEmbeddedMacroList->copyMacro(reg, keyframe, macro) || !macro.writeMacroFile())
        return false;
    // Reached only after a successful write, so a failed copy leaves the catalogue's own entry
    // untouched.
    mpMacros->clearCommandList(macroID);
    mpMacros->updateMacroNames(macroID);
    return true;
}

// Shows the menu again after each command until the reply is empty or starts with x. Every way out
// returns true, so the result says nothing about how a test went.
bool CFrFeatureMacroMgr::featureTests(CMenuCallbacks* menu) {
    if (menu == nullptr)
        return true;
    for (;;) {
        say(menu, "\nMacroManager Feature Tests");
        CFeatureBase::featureInfo(menu);
        // The number shown is the raw parameter: 65535 is kNoEMemMacro, meaning that no catalogue
        // macro is chosen.
        say(menu, "mEMemMacroNumber:" + std::to_string(getEMemMacroNumber()) +
                      " mEMemEmbedMacro:" + (isEMemEmbedMacro() ? " true" : " false") +
                      " mDebugMacro:" + (mDebugMacro ? " On" : " Off") + "\n");
        for (const char* item : kMenuItems)
            say(menu, item);
        const std::string reply = ask(menu, "Select");
        if (isExit(reply))
            return true;
        // Made anew on each pass, so a cell chosen for one command can't carry over into the next
        // one.
        CEMemRegisterID reg;
        CEMemRegisterID to;
        unsigned short kf = 0;
        unsigned short toKf = 0;
        // Text that is no number becomes 0 and lands in the default case, which just shows the
        // menu again.
        switch (std::atoi(reply.c_str())) {
            case 1: {
                char surface = 0;
                // getRecordPlay returns null for a surface other than the two it knows, and its
                // result is used directly here, so the choice must stay limited to 'A' and 'B' as
                // getSurfaceSelection ensures.
                if (getSurfaceSelection(surface, menu))
                    getRecordPlay(surface == 'A' ? kSurfaceA : kSurfaceB)->featureTests(menu);
                break;
            }
            case 2:
                say(menu, getTimingStr());
                break;
            case 3:
                // Keeps asking until askMacro returns -2. A wrong number gives -1, which prints
                // the message and asks again, so a typing error does not throw the user back to
                // the menu.
                for (int id = askMacro(menu); id != -2; id = askMacro(menu)) {
                    if (id < 0) {
                        say(menu, kInvalidMacro);
                        continue;
                    }
                    // The size is counted on a local object read from the file, so looking at a
                    // macro changes nothing in the catalogue. Without a file the read is skipped
                    // and the object stays as constructed.
                    CMacro macro(id, mpMacros->getPath(id));
                    const bool exists = mpMacros->macroExists(id);
                    if (exists)
                        macro.readMacroFile();
                    // Adds back the one that askMacro took off, so identifier 0 is shown as macro
                    // 1.
                    say(menu, "Macro number: " + std::to_string(id + 1) + "\n");
                    say(menu, "Macro name: " + mpMacros->getMacroName(id) + "\n");
                    say(menu, "Macro path: " + mpMacros->getPath(id) + "\n");
                    say(menu, exists ? " The macro exists.\n" : "The macro does NOT exist.\n");
                    say(menu, "Macro Size: " + std::to_string(macro.numberOfCommands()) + "\n");
                }
                break;
            case 4:
                for (int id = askMacro(menu); id != -2; id = askMacro(menu)) {
                    if (id < 0)
                        say(menu, kInvalidMacro);
                    else
                        mpMacros->clearCommandList(id);
                }
                break;
            case 5:
                mDebugMacro = !mDebugMacro;
                break;
            case 6: {
                // Asks once, unlike the status and clear items: leaving prints nothing, a wrong
                // number prints the message, and both return to the menu.
                const int id = askMacro(menu);
                if (id == -2)
                    break;
                if (id < 0) {
                    say(menu, kInvalidMacro);
                    break;
                }
                say(menu, mpMacros->getStatusDebugStr(id) + "\n");
                break;
            }
            case 7:
                say(menu, getEmbeddedMacroList().showEmbeddedMacroList());
                break;
            case 8:
                if (askCell(menu, reg, kf))
                    say(menu, getEmbeddedMacroList().showEmbeddedMacro(
                                  reg, static_cast<unsigned char>(kf)));
                break;
            case 9:
                say(menu, "UndoRegister EmbeddedMacro ...\n");
                if (!askCell(menu, reg, kf))
                    break;
                // Goes to the embedded list alone. The manager's own undoRegister also undoes the
                // keyframe's three parameters, which stay as they are here.
                getEmbeddedMacroList().undoRegister(
                    CKfCellID(static_cast<uint16_t>(reg.getRegister()), static_cast<uint8_t>(kf)));
                say(menu, "\n Macro\n" + getEmbeddedMacroList().showEmbeddedMacro(
                                             reg, static_cast<unsigned char>(kf)));
                // Prints keyframe 0 of the undo register after the undo, so its content can be
                // compared with the cell printed above.
                say(menu, "\n CEMemRegOpsIF::kUndoReg\n" +
                              getEmbeddedMacroList().showEmbeddedMacro(
                                  CEMemRegisterID(CEMemRegisterID::kUndo), 0));
                break;
            case 10:
                say(menu, "Removing EMbedded Macro\n");
                // The removal runs only when a cell was chosen, and the message appears only when
                // the removal reports success; a failed one prints nothing more.
                if (askCell(menu, reg, kf) && removeEmbedMacro(reg, static_cast<unsigned char>(kf)))
                    say(menu, "Embed Macro Removed\n");
                break;
            case 11:
                say(menu, "Comparing with EMem Macro No. selected on Macro Catalog Menu...\n");
                if (askCell(menu, reg, kf))
                    say(menu, compare(reg, static_cast<unsigned char>(kf)) ? "Macro == Embedded\n"
                                                                           : "Macro != Embedded\n");
                break;
            case 12: {
                // As a panel on surface A of the suite would: the chain
                // records and issues it.
                CPISetData data(static_cast<PIDType>(kPidEmbeddMacro), getDevice().getID(),
                                kCpl2Absolute, true);
                // The message carries an absolute value, so the toggle is worked out here from the
                // present flag. The flag itself is not written in this case; it changes when the
                // request is carried out.
                data.setVal(!isEMemEmbedMacro());
                // The control point is what ties the request to surface A of this suite, matching
                // the surface passed to the agent below.
                data.setControlPointID(
                    CCPIDtoSurfaceMap::getLocalCPID(getFeatureSuiteID(), kSurfaceA));
                // Without an agent for the suite the item does nothing.
                if (CAgent* agent = getSysAgentPtr())
                    agent->setParamValue(data, getFeatureSuiteID(), kSurfaceA);
                break;
            }
            case 13:
                say(menu, "Copy from: ");
                // Leaving at either of the two selections gives up the whole copy; nothing is
                // changed before both cells are known.
                if (!askCell(menu, reg, kf))
                    break;
                say(menu, " To: ");
                if (!askCell(menu, to, toKf))
                    break;
                say(menu, copyMacro(reg, kf, to, toKf) ? "Copied\n" : "Warning: Copy failed\n");
                break;
            case 14: {
                say(menu, "Copy from: ");
                if (!askCell(menu, reg, kf))
                    break;
                say(menu, " To: ");
                const std::string number = ask(menu, "Enter Macro ID");
                if (isExit(number))
                    break;
                // The typed value is used as the identifier itself, without askMacro's
                // subtraction: 5 here is the macro that the status item reaches as 6.
                // copyEmbeddedToMacro does the range check.
                say(menu, copyEmbeddedToMacro(reg, kf, std::atoi(number.c_str()))
                              ? "Copied\n"
                              : "Warning: Copy failed\n");
                break;
            }
            case 15: {
                const std::string number = ask(menu, "Enter Macro ID");
                if (isExit(number))
                    break;
                say(menu, " To: ");
                if (!askCell(menu, reg, kf))
                    break;
                // Again an identifier and not a panel number. Three arguments pick the copyMacro
                // that reads from the catalogue; the one with four copies between register
                // keyframes.
                say(menu, copyMacro(std::atoi(number.c_str()), reg, kf) ? "Copied\n"
                                                                        : "Warning: Copy failed\n");
                break;
            }
            case 16:
                say(menu, "EmbedMacroSublevels are not compiled in\n");
                break;
            case 17:
                for (int id = 1; id < CMacroList::kNumMacros; ++id) {
                    // A macro is passed over only when it is stopped on both surfaces, so one that
                    // plays on a single surface is still listed.
                    if (mpMacros->getMacroStatus(id, 0) == kMacroStop &&
                        mpMacros->getMacroStatus(id, 1) == kMacroStop)
                        continue;
                    say(menu, mpMacros->getStatusDebugStr(id) + "\n");
                }
                break;
            default:
                break;
        }
    }
}
