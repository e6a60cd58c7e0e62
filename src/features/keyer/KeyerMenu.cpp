// The keyer's console pages: its feature tests, which lead to its transform,
// effects send and box generator, and the source-memory page, which lists
// and inspects the learned memories and learns, recalls and deletes them
// through the same events a panel sends.
#include <cstdio>
#include <functional>
#include <string>

#include "core/Agent.h"
#include "emem/EMemConsoleIO.h"
#include "emem/EMemParams.h"
#include "features/keyer/FrFeatureKeyStore.h"
#include "features/keyer/FrFeatureKeyer.h"
#include "features/transform/FrFeatureTEKeyerTransform.h"
#include "features/wipe/KeyerState.h"
#include "panellink/CpiEventData.h"
#include "panellink/ListItemsA.h"

namespace {

using emem_console::say;

constexpr int kMenuExit = 120;  // what getTestSelection answers for "x"
// Splits the slots in two: below it they are listed by number, from here on by key store name.
constexpr unsigned short kFirstKeyStoreSlot = 810;
// The highest index the slot checks below let through to the source memory arrays.
constexpr unsigned short kLastSrcMemSlot = CFrFeatureKeyer::kSrcMemSlots - 1;


const char* srcMemStateName(short state) {
    return state == CFrFeatureKeyer::kContainsSrcMem ? " kContainsSrcMem" : " kContainsBusMem";
}

// Slots in rows of ten; the key store's slots start a row of their own,
// under a heading when one is given.
std::string slotRows(const std::function<bool(unsigned short)>& held, unsigned short first,
                     const char* keyStoreHeading) {
    std::string out = "\n  ";
    int inRow = 0;
    // first lets the caller leave out slot 0: the keyer states are listed from 1, the video states
    // from 0.
    for (unsigned short slot = first; slot < kFirstKeyStoreSlot; ++slot) {
        if (!held(slot))
            continue;
        // The row is broken before the eleventh held slot, not after the tenth, so exactly ten
        // slots leave no empty row behind. With 1 to 12 held, 1 to 10 fill the first row and 11
        // and 12 the second.
        if (inRow == 10) {
            out += "\n  ";
            inRow = 0;
        }
        out += std::to_string(slot) + " ";
        ++inRow;
    }
    std::string stores;
    // Key store selections count from 1, so slot 810 gives selection 1 and slot 811 selection 2.
    for (unsigned short slot = kFirstKeyStoreSlot; slot <= kLastSrcMemSlot; ++slot)
        if (held(slot))
            stores += std::string(CFrFeatureKeyStore::getKeyStoreSelectStr(
                          static_cast<eKeyStoreSelect>(slot - kFirstKeyStoreSlot + 1))) +
                      " ";
    // With a heading the key store part appears even when no store is held; without one an empty
    // part is left out.
    if (keyStoreHeading)
        out += keyStoreHeading + stores;
    else if (!stores.empty())
        out += "\n  " + stores;
    return out + "\n";
}

}  // namespace

// Shows the menu again after each choice, an unknown one included, and leaves only on the exit
// answer.
bool CFrFeatureKeyer::featureTests(CMenuCallbacks* menu) {
    for (;;) {
        say(menu, "\nFeature Tests  CFrFeatureKeyer \n");
        featureInfo(menu);
        say(menu, " [1] DPM TEKeyer          [2] Effects Send        \n");
        say(menu, " [3] Box Gen              [4] Source Memory Tests \n");
        say(menu, " [x]   Exit\n");
        switch (getTestSelection(menu)) {
            case 1:
                // A keyer may have no transform; the choice then does nothing and the menu comes
                // back.
                if (mpTransform)
                    mpTransform->featureTests(menu);
                break;
            case 2:
                mpEfxSend->getEffectsSend().featureTests(menu);
                break;
            case 3:
                mpGenerators->box().featureTests(menu);
                break;
            case 4:
                debugSourceMemory(menu);
                break;
            case kMenuExit:
                return true;
            default:
                break;
        }
    }
}

std::string CFrFeatureKeyer::srcMemOwnerName() const {
    return CDeviceID::longName(mME, true) + " Key" + CDeviceID::longName(mKeyer);
}

const char* CFrFeatureKeyer::getSrcMeminUseStr(short inUse) {
    static const char* const names[] = {
        "kSMSKeyStoreNoneInUse",   "kSMBusMemInUse",          "kSMSrcMemInUse",
        "kSMSKeyStorePage1Field1", "kSMSKeyStorePage1Field2", "kSMSKeyStorePage1Frame",
        "kSMSKeyStorePage2Field1", "kSMSKeyStorePage2Field2", "kSMSKeyStorePage2Frame",
        "kSMSKeyStoreLive"};
    return inUse >= 0 && inUse < 10 ? names[inUse] : "???";
}

// The learn and the clears go through the panel path, as the suite's local
// control point would send them; a keyer outside a frame takes them itself.
void CFrFeatureKeyer::sendOwnEvent(CMenuCallbacks* menu, unsigned short eid,
                                   const unsigned char* data, unsigned long n) {
    CpiEventData event(eid, getDevice().getID());
    // The learn event carries no data and passes null with a length of 0, so the extra data is set
    // only when there is some.
    if (n > 0)
        event.setExtraData(data, n);
    CAgent* agent = CAgent::getInstance();
    // -1 stands for no agent; it and a negative answer from the agent both lead to the direct path
    // below.
    const short cpid = agent ? agent->getLocalConnectionCPID(getFeatureSuiteID()) : -1;
    if (agent && cpid >= 0) {
        // Set before sending, so that the event goes out under the local control point's ID.
        event.setControlPointID(cpid);
        // 1 is the chain's "handled"; anything else means nothing took it.
        if (agent->sendEvent(event, getFeatureSuiteID(), kSurfaceA) != 1)
            say(menu, "ERROR: " + srcMemOwnerName() + " did not take event " +
                          std::to_string(eid) + "\n");
    } else {
        // The direct path makes no check of the outcome, so no error line is written here.
        enjoyEvent(event);
    }
}

// The learn and the clears go out as events through sendOwnEvent, while the recall calls the
// keyer's own methods. Text read from the source memory is built under mSrcMemMutex and written
// once the lock is gone; new entries should keep to that.
bool CFrFeatureKeyer::debugSourceMemory(CMenuCallbacks* menu) {
    for (;;) {
        say(menu, "\nSource Memory Tests  CFrFeatureKeyer \n");
        featureInfo(menu);
        say(menu, srcMemOwnerName() + "\n");
        say(menu, std::string(" mSrcMemStateKeyer:") + srcMemStateName(mSrcMemStateKeyer) + "\n");
        say(menu, std::string("mSrcMemStateVpRgb:") + srcMemStateName(mSrcMemStateVpRgb) + "\n");
        say(menu, " [1] List Learned SrcMem  [2] Show Key SrcMem Data\n");
        say(menu, " [3] Show BusMemory Data  [4] Learn SrcMem        \n");
        say(menu, " [5] Recall SrcMem        [6] Delete SrcMem       \n");
        say(menu, " [7] Show SrcMem CPL List\n");
        say(menu, " [x]   Exit\n");
        std::string prompt = "[1..809]  ";
        switch (getTestSelection(menu)) {
            case 1:
                listLearnedSrcMem(menu);
                break;
            case 2:
                // The range check is made after the cast, in the callee: an entry of -1 arrives as
                // 65535 and is reported as out of range.
                showSrcMemKeyerState(menu, static_cast<unsigned short>(getTestArgument(menu, prompt)));
                break;
            case 3: {
                std::string out;
                {
                    // Text built under the lock, written after it: a slow
                    // console must not hold up the field task.
                    CSyncLock lock(mSrcMemMutex);
                    out = "Bus Memory Keyer State:\n" + mpSrcMem->busKeyerState.debugText() +
                          "\nBus Memory VidProc-RGB State:\n" + mpSrcMem->busVidProcRGB.debugText();
                }
                say(menu, out);
                break;
            }
            case 4:
                sendOwnEvent(menu, kEventLearn, nullptr, 0);
                break;
            case 5: {
                const int slot = getTestArgument(menu, prompt);
                // Checked while still an int, before the casts, so a negative or too large entry
                // is dropped without a message. Slots above the prompt's 809 are let through,
                // which reaches the key stores.
                if (slot >= 0 && slot <= kLastSrcMemSlot) {
                    recallSourceMemoryKeyerState(static_cast<unsigned short>(slot));
                    recallSourceMemoryVidProcRGB(static_cast<unsigned short>(slot));
                    // Called once, after both the keyer half and the video half have been
                    // recalled.
                    update();
                }
                break;
            }
            case 6: {
                say(menu,
                    "  [1] All;\n  [2] current only to Defaults;\n  otherwise current only to "
                    "BusMem\n");
                const int choice = getTestSelection(menu);
                // Every answer other than 1 or 2 falls to the last case and still sends a clear,
                // and that includes the exit answer.
                const unsigned char mode = static_cast<unsigned char>(
                    choice == 1   ? kClearWBSrcMemAllLevels
                    : choice == 2 ? kClearWorkBufferSrcMemCurrToDefault
                                  : kClearWBSrcMem);
                sendOwnEvent(menu, kEventClearWorkBuffer, &mode, 1);
                break;
            }
            case 7: {
                char head[96];
                std::snprintf(head, sizeof head,
                              "\nCPL List of Learned Source Memory, LID: kLIDSrcMemLearned[%d] "
                              "DID:0x%lx\n",
                              40, static_cast<unsigned long>(getDevice().getID()));
                say(menu, head);
                bool any = false;
                // The call stands left of the ||, so it runs for every source; the other way
                // round, the list would stop at the first one found. Source 0 is left out because
                // the callee rejects it.
                for (unsigned short source = 1; source <= kLastListedSource; ++source)
                    any = showSourceMemoryCPLList(menu, source, true) || any;
                if (!any)
                    say(menu, "  None Found\n");
                break;
            }
            case kMenuExit:
                return true;
            default:
                break;
        }
    }
}

// The lock is taken and released inside learnedSrcMemText, so the console is written without it.
void CFrFeatureKeyer::listLearnedSrcMem(CMenuCallbacks* menu) {
    say(menu, learnedSrcMemText());
}

// Holds the lock for the whole text, so the in-use states and the slot lists belong to the same
// moment. The text is returned by value and can be used after the lock is gone.
std::string CFrFeatureKeyer::learnedSrcMemText() {
    CSyncLock lock(mSrcMemMutex);
    std::string out = srcMemOwnerName();
    out += std::string(" mSrcMemoryOn = ") + (isSrcMemoryOn() ? " On " : " Off");
    out += std::string("\nKeyer State Source Memory In Use: ") +
           getSrcMeminUseStr(mSrcMemInUseKeyer);
    if (mSrcMemStateKeyer == kContainsBusMem)
        out += "  mpSrcMem->busKeyerState";
    out += slotRows([this](unsigned short s) { return mpSrcMem->keyerStates[s] != nullptr; }, 1,
                    nullptr);
    out += std::string("\nVidProc/RGB Source Memory  In Use: ") +
           getSrcMeminUseStr(mSrcMemInUseVpRgb);
    if (mSrcMemStateVpRgb == kContainsBusMem)
        out += "  mpSrcMem->busVidProcRGB";
    // Passing a heading makes the key store part show even when it is empty, unlike the keyer
    // state list above.
    out += slotRows([this](unsigned short s) { return mpSrcMem->vidProcRGBs[s] != nullptr; }, 0,
                    "\nKeyStores:\n  ");
    return out;
}

void CFrFeatureKeyer::showSrcMemKeyerState(CMenuCallbacks* menu, unsigned short slot) {
    // Must come before the arrays are indexed with slot.
    if (slot > kLastSrcMemSlot) {
        say(menu, std::to_string(slot) + " is out of range\n");
        return;
    }
    std::string out = "Source Memory Keyer State:";
    {
        CSyncLock lock(mSrcMemMutex);
        // The two halves are stored apart, so a slot may hold one and not the other; each reports
        // its own "is Empty".
        out += mpSrcMem->keyerStates[slot] ? "\n" + mpSrcMem->keyerStates[slot]->debugText()
                                           : "is Empty\n";
        out += "Source Memory VidProc-RGB:";
        if (const CVidProcRGBState* video = mpSrcMem->vidProcRGBs[slot].get())
            out += "\n" + video->debugText();
        else
            out += "is Empty\n";
    }
    say(menu, out);
}

// Returns true when a line was written for the source, and false when it is out of range or was
// passed over because of onlyKnown.
bool CFrFeatureKeyer::showSourceMemoryCPLList(CMenuCallbacks* menu, unsigned short source,
                                              bool onlyKnown) {
    if (source == 0 || source > kLastListedSource) {
        say(menu, std::to_string(source) + " is out of range\n");
        return false;
    }
    bool learned = false;
    bool inArray = false;
    bool inList = false;
    {
        CSyncLock lock(mSrcMemMutex);
        // Either half is enough: a source with just a video state counts as learned.
        learned = mpSrcMem->keyerStates[source] || mpSrcMem->vidProcRGBs[source];
        inArray = mpSrcMem->listItems[source] != nullptr;
        // Leaves without writing, so a walk over all sources shows just the learned ones and those
        // with a list item. With onlyKnown false such a source would read "busMem not in array".
        if (!learned && !inArray && onlyKnown)
            return false;
        // The search runs under the same lock as the array test, so the two answers on the line
        // agree in time.
        inList = searchSourceMemoryCPLList(source) != nullptr;
    }
    std::string line = "  Src ID: " + std::to_string(source) + (learned ? " Learned " : " busMem ");
    line += inArray ? "in array " : "not in array ";
    line += inList ? "in list  " : "not in list  ";
    say(menu, line + "\n");
    return true;
}

// True means no difference was found, which is also the answer for a slot out of range or with
// nothing stored.
bool CFrFeatureKeyer::showDiffsWithBusMem(CMenuCallbacks* menu, unsigned short slot) {
    if (slot > kLastSrcMemSlot)
        return true;
    std::string out;
    bool same = true;
    {
        CSyncLock lock(mSrcMemMutex);
        if (const CKeyerState* state = mpSrcMem->keyerStates[slot].get())
            same = state->diffText(mpSrcMem->busKeyerState, out) && same;
        if (const CVidProcRGBState* video = mpSrcMem->vidProcRGBs[slot].get()) {
            same = video->mVideoProcState.diffText(mpSrcMem->busVidProcRGB.mVideoProcState, out) &&
                   same;
            same = video->mRGBColorCorrectorState.diffText(
                       mpSrcMem->busVidProcRGB.mRGBColorCorrectorState, out) &&
                   same;
        }
    }
    say(menu, out);
    return same;
}
