/*
 * Runs the fan tray as a small state machine and gives the console a way to watch and override it.
 * Each runStateHandler call runs the handler of the current state, and the handlers move on
 * through newStateTransition, which clears the readings whenever the tray counts as absent.
 * Console callbacks receive their controller as a pointer, while the speed override goes to the
 * one registered with instanceSet. The fan getters and the status display read mFans under mpLock.
 * The classes at the end choose the fan count, and one adds an LED.
 */
#include "frame/api/vorquillaBoards/FanController.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/MonitorRegistry.h"
#include "frame/api/vorquillaHAL/ChassisInfoServices.h"
#include "runtime/ConsolePage.h"
#include "runtime/SynchronizationObject.h"

namespace {

// Set through instanceSet, not by the constructor, so a controller can exist without being the
// registered one.
CFanController* sInstance = nullptr;

// The override keys "0" to "5" and the names of their speeds.
struct SpeedStep {
    unsigned short value;
    const char* name;
};
// The key digit is the index, so "3" gives the medium entry; reordering the rows would change what
// the keys do.
const SpeedStep kSpeedSteps[] = {
    {CFanController::kSpeedStop, "stopped"}, {CFanController::kSpeedMinimum, "minimum"},
    {CFanController::kSpeedSlow, "slow"},    {CFanController::kSpeedMedium, "medium"},
    {CFanController::kSpeedHigh, "high"},    {CFanController::kSpeedMaximum, "maximum"},
};
const char* const kFanStatusNames[] = {"not present", "running ok", "fast",
                                       "slow",        "stopped",    "unknown"};
const char* const kStateNames[] = {"system startup", "not present", "present but not initialized",
                                   "present and running"};

const char* const kDisableHwUpdates = "Disable HW Updates";
const char* const kEnableHwUpdates = "Enable HW Updates";
const char* const kActivityOff = "Activity Display Off";
const char* const kActivityOn = "Activity Display On";

// N is deduced from the table, so the bound follows when names are added; a negative index or one
// past the end gives "unknown".
template <size_t N>
const char* nameOf(const char* const (&names)[N], int index) {
    return index >= 0 && index < static_cast<int>(N) ? names[index] : "unknown";
}

}  // namespace

CFanController::CFanController(unsigned short fanCount)
    : mpLock(std::make_unique<CSyncSemaphore>(1, 1, "Fan Controller State")),
      mFanCount(fanCount < kMaxFans ? fanCount : kMaxFans) {
    // The qualified name picks this class's own reset; the derived part does not exist yet while
    // the base is being constructed.
    CFanController::resetInstanceMemberVars();
    mDesiredSpeed = kSpeedMaximum;
    newStateTransition(kSystemStartup);
}

CFanController::~CFanController() {
    // Destroying a controller that is not the registered one must leave the registration alone.
    if (sInstance == this)
        sInstance = nullptr;
}

CFanController* CFanController::instanceGet() {
    return sInstance;
}

void CFanController::instanceSet(CFanController* controller) {
    sInstance = controller;
}

void CFanController::resetInstanceMemberVars() {
    for (FanReading& fan : mFans)
        fan = FanReading{0, false, kFanUnknown, kFanUnknown, 0};
    // After a reset the desired speed is full speed until something lowers it. The override flag
    // and override speed are not touched here, so a manual override outlasts the removal of the
    // tray.
    mDesiredSpeed = kSpeedMaximum;
    mLastAppliedSpeedControl = 0;
}

CFanController::fanStatus CFanController::fanStatusGet(unsigned index) {
    CSyncLock guard(*mpLock);
    return index < mFanCount ? mFans[index].current : kFanNotPresent;
}

unsigned long CFanController::fanRPMGet(unsigned index) {
    CSyncLock guard(*mpLock);
    // 0 stands for an index out of range or a failed tach read as well as for a reading of 0.
    if (index >= mFanCount || !mFans[index].tachReadGood)
        return 0;
    return mFans[index].tachValue;
}

// Like the setters below, returns the previous value, from which the menu callbacks choose their
// message and the entry's new name.
bool CFanController::fanBoardHwUpdateEnableSet(bool enable) {
    bool previous = mHwUpdateEnable;
    mHwUpdateEnable = enable;
    return previous;
}

bool CFanController::fanBoardActivityShowEnableSet(bool enable) {
    bool previous = mActivityShowEnable;
    mActivityShowEnable = enable;
    return previous;
}

bool CFanController::fanBoardSpeedOverriddenSet(bool overridden) {
    bool previous = mSpeedOverridden;
    mSpeedOverridden = overridden;
    return previous;
}

unsigned short CFanController::fanBoardSpeedOverrideSet(unsigned short speed) {
    unsigned short previous = mOverrideSpeed;
    mOverrideSpeed = speed;
    return previous;
}

// Only records the new state; its handler runs on a later runStateHandler call unless the caller
// invokes it directly.
void CFanController::newStateTransition(FanControllerState state) {
    switch (state) {
        case kPresentNotInitialised:
        case kPresentRunning:
        case kSystemStartup:  // the start delay has no effect in this frame
            mState = state;
            break;
        default:
            // Reached for kFanTrayNotPresent and for any unlisted value, so no reading of a
            // removed tray is kept for the next one.
            resetInstanceMemberVars();
            mState = kFanTrayNotPresent;
            break;
    }
}

void CFanController::runStateHandler() {
    switch (mState) {
        case kSystemStartup:
            systemStartupStateHandle();
            break;
        case kFanTrayNotPresent:
            notPresentStateHandle();
            break;
        case kPresentNotInitialised:
            notInitializedStateHandle();
            break;
        case kPresentRunning:
            runningStateHandle();
            break;
    }
}

// The start delay expires at once here.
void CFanController::systemStartupStateHandle() {
    // Passing through the absent state clears the readings, and the direct call lets a tray that
    // is already fitted reach kPresentNotInitialised in the same pass.
    newStateTransition(kFanTrayNotPresent);
    notPresentStateHandle();
}

void CFanController::notPresentStateHandle() {
    if (fanBoardIsPresent())
        newStateTransition(kPresentNotInitialised);
}

void CFanController::runningStateHandle() {
    // Presence is checked before each round of processing, so a removed tray is not processed.
    if (fanBoardIsPresent()) {
        runningStateProcess();
        return;
    }
    std::printf("Fan Tray removed\n");
    newStateTransition(kFanTrayNotPresent);
}

// ---- Names

const char* CFanController::fanStatusNameGet(int status) {
    return nameOf(kFanStatusNames, status);
}

const char* CFanController::fanSpeedNameGet(unsigned short speed) {
    // Only an exact match has a name; a speed between two steps is "custom".
    for (const SpeedStep& step : kSpeedSteps)
        if (step.value == speed)
            return step.name;
    return "custom";
}

const char* CFanController::stateNameGet(int state) {
    return nameOf(kStateNames, state);
}

// ---- Override

unsigned short CFanController::manualSpeedOverride(const char* text) {
    // Returns the speed put in force, or 0 when there is no controller or text, or when control
    // goes back to automatic.
    CFanController* fans = instanceGet();
    if (!fans || !text)
        return 0;
    // Only the first character counts, so "auto" works too. A capital "A" is not recognised and
    // ends up as maximum speed below.
    if (text[0] == 'a') {
        std::printf("Fan speed control: automatic\n");
        fans->fanBoardSpeedOverriddenSet(false);
        return 0;
    }
    // Text that cannot be read means full speed. "3" and "3 " are step keys, "0x3" is the raw
    // value 3, and "35" or "7" match neither form and give the maximum.
    unsigned value = kSpeedMaximum;
    // A digit alone is a step key; "0x..." is a value.
    if (text[0] >= '0' && text[0] <= '5' &&
        (text[1] == 0 || std::isspace(static_cast<unsigned char>(text[1])))) {
        value = kSpeedSteps[text[0] - '0'].value;
    } else if (std::sscanf(text, "0x%x", &value) != 1) {
        value = kSpeedMaximum;
    }
    // Keeps the low 16 bits: 0x12345 becomes 0x2345.
    const unsigned short speed = static_cast<unsigned short>(value & 0xFFFF);
    fans->fanBoardSpeedOverriddenSet(true);
    fans->fanBoardSpeedOverrideSet(speed);
    std::printf("Fan speed control: overridden (fan speed 0x%04x, %s)\n", speed,
                fanSpeedNameGet(speed));
    return speed;
}

extern "C" unsigned short overrideFanSpeed(const char* text) {
    return CFanController::instanceGet() ? CFanController::manualSpeedOverride(text) : 0;
}

// ---- Status display

bool CFanController::stateDisplayLineGet(unsigned& line, unsigned char* text, unsigned size) {
    // The caller starts line at 0 and calls until false comes back, with line advanced here. Three
    // fans give ten lines: six of heading, three fan rows and a blank one.
    if (!text || size == 0)
        return false;
    char buffer[160] = "";
    switch (line) {
        case 0:
            std::snprintf(buffer, sizeof buffer, "Fan Controller state: %d fans, board %spresent\n",
                          mFanCount, fanBoardIsPresent() ? "" : "not ");
            break;
        case 1:
            if (mSpeedOverridden)
                std::snprintf(buffer, sizeof buffer,
                              "Fan speed control: overridden (fan speed 0x%04x, %s)\n",
                              mOverrideSpeed, fanSpeedNameGet(mOverrideSpeed));
            else
                std::snprintf(buffer, sizeof buffer,
                              "State: %s (%d), desired fan speed 0x%04x, %s\n",
                              stateNameGet(mState), static_cast<int>(mState), mDesiredSpeed,
                              fanSpeedNameGet(mDesiredSpeed));
            break;
        case 2:
            // An override prints a blank line instead, so the numbering of the lines that follow
            // is the same in both cases.
            if (!mSpeedOverridden)
                std::snprintf(buffer, sizeof buffer, "Last applied speed control value: 0x%02x\n",
                              mLastAppliedSpeedControl);
            else
                std::snprintf(buffer, sizeof buffer, "\n");
            break;
        case 3:
            std::snprintf(buffer, sizeof buffer, "%3s %5s %4s %-11s %-11s\n", "", "tach", "tach",
                          "", "last");
            break;
        case 4:
            std::snprintf(buffer, sizeof buffer, "%3s %5s %4s %-11s %-11s\n", "fan", "value",
                          "read", "fan stat", "fan stat");
            break;
        case 5:
            std::snprintf(buffer, sizeof buffer, "%3s %5s %4s %-11s %-11s\n", "---", "-----",
                          "----", "-----------", "-----------");
            mDisplayFan = 0;
            break;
        case 6:
            if (mDisplayFan < mFanCount) {
                FanReading fan;
                {
                    // The whole reading is copied under the lock, so the row shows values that
                    // belong together, and the formatting happens after the lock is released.
                    CSyncLock guard(*mpLock);
                    fan = mFans[mDisplayFan];
                }
                std::snprintf(buffer, sizeof buffer, "%3d %5lu %4s %-11s %-11s\n", mDisplayFan + 1,
                              fan.tachValue, fan.tachReadGood ? "good" : "bad ",
                              fanStatusNameGet(fan.current), fanStatusNameGet(fan.last));
                ++mDisplayFan;
                // Returns early to skip the ++line at the end; snprintf cuts the row to the
                // caller's size and terminates it.
                std::snprintf(reinterpret_cast<char*>(text), size, "%s", buffer);
                return true;  // the line stays at 6 until every fan is shown
            }
            std::snprintf(buffer, sizeof buffer, "\n");
            break;
        default:
            return false;
    }
    std::snprintf(reinterpret_cast<char*>(text), size, "%s", buffer);
    ++line;
    return true;
}

// ---- Console menu

void CFanController::debugMenusAdd() {
    // An existing "Fan Controller" branch is reused, and one is added under the head only when
    // none is found.
    unsigned long branch = CMonitorRegistry::findBranch("Fan Controller");
    if (branch == CMenuTree::kBranchNone)
        branch =
            CMonitorRegistry::addSubMenu(CMenuTree::kBranchHead, "", "Fan Controller", nullptr);
    if (branch == CMenuTree::kBranchNone)
        return;
    mMenuBranch = branch;
    addDebugMenu<CFanController>(branch, "S", "Status", mStatusCB, &CFanController::statusCB, this);
    // The label names what selecting the entry will do, so it is "Activity Display Off" while the
    // display is on. It must agree with the flag, because activityCB later finds the entry by that
    // name.
    addDebugMenu<CFanController>(branch, "A", mActivityShowEnable ? kActivityOff : kActivityOn,
                                 mActivityCB, &CFanController::activityCB, this);
    addDebugMenu<CFanController>(branch, "D",
                                 mHwUpdateEnable ? kDisableHwUpdates : kEnableHwUpdates,
                                 mHwUpdateCB, &CFanController::hwUpdateCB, this);
    addDebugMenu<CFanController>(branch, "", "Override Speed", mOverrideCB,
                                 &CFanController::overrideCB, this);
}

void CFanController::renameItem(const char* key, const char* oldName, const char* newName,
                                CMenuCallback_T<CFanController>& callback) {
    MenuItemType item;
    item.keyLabel = key;
    item.entryName = newName;
    item.pCallback = &callback;
    // Replaces the entry found under oldName in this controller's branch, keeping the key and
    // callback that the caller passes again.
    CMonitorRegistry::changeMenuNodeState(mMenuBranch, oldName, item);
}

bool CFanController::statusCB(CMenuCallbacks& io, void* self) {
    auto* fans = static_cast<CFanController*>(self);
    unsigned line = 0;
    unsigned char text[160];
    while (fans->stateDisplayLineGet(line, text, sizeof text))
        io.writeString(reinterpret_cast<char*>(text));
    return true;
}

bool CFanController::activityCB(CMenuCallbacks& io, void* self) {
    auto* fans = static_cast<CFanController*>(self);
    // Flips the flag and keeps its old value. If it was on, the entry called "Activity Display
    // Off" is the one to find, and it becomes "Activity Display On".
    const bool wasOn = fans->fanBoardActivityShowEnableSet(!fans->fanBoardActivityShowEnableGet());
    io.writeString(wasOn ? "Fan Controller activity display disabled\n"
                         : "Fan Controller activity display enabled\n");
    fans->renameItem("A", wasOn ? kActivityOff : kActivityOn, wasOn ? kActivityOn : kActivityOff,
                     fans->mActivityCB);
    return false;  // the menu changed
}

bool CFanController::hwUpdateCB(CMenuCallbacks& io, void* self) {
    auto* fans = static_cast<CFanController*>(self);
    const bool wasOn = fans->fanBoardHwUpdateEnableSet(!fans->fanBoardHwUpdateEnableGet());
    io.writeString(wasOn ? "Fan Controller hardware update disabled\n"
                         : "Fan Controller hardware update enabled\n");
    fans->renameItem("D", wasOn ? kDisableHwUpdates : kEnableHwUpdates,
                     wasOn ? kEnableHwUpdates : kDisableHwUpdates, fans->mHwUpdateCB);
    // False for the same reason as in activityCB: the entry has been renamed.
    return false;
}

bool CFanController::overrideCB(CMenuCallbacks& io, void*) {
    char answer[33] = "";
    std::vector<std::string> words = CMenuTree::tokenize(CMenuTree::getLastCommand());
    // The first word is the command itself, so a second word is taken as the speed and the prompt
    // is skipped.
    if (words.size() > 1) {
        std::snprintf(answer, sizeof answer, "%s", words[1].c_str());
    } else {
        std::string reply;
        // Asks for at most 32 characters, leaving room for the terminator in answer. When ask
        // returns false, the current speed control stays as it was.
        if (!console::ask(
                &io,
                "Enter speed override (0:stop,1:min,2:slow,3:med,4:high,5:max,a:automatic "
                "or 0x0000-0xFFFF)",
                reply, sizeof answer - 1))
            return true;
        std::snprintf(answer, sizeof answer, "%s", reply.c_str());
    }
    manualSpeedOverride(answer);
    return true;
}

// ---- Kinds

CFanControllerSmallFrame::CFanControllerSmallFrame()
    : CFanController(CChassisInfoServices().isFrameX1() ? 3 : 4) {
    // The base constructor received 3 fans for an X1 frame and 4 otherwise, and has already
    // entered this state.
    newStateTransition(kSystemStartup);
}

void CFanControllerSmallFrame::notPresentStateHandle() {
    if (fanBoardIsPresent()) {
        newStateTransition(kPresentNotInitialised);
        // The one addition to the base handler: a newly found tray gets the remembered LED state.
        setLED(mLEDState);
    }
}

void CFanControllerSmallFrame::resetInstanceMemberVars() {
    // The base part is reset first, then the LED state returns to its starting value of 2.
    CFanController::resetInstanceMemberVars();
    mLEDState = 2;
}

// Handled as a single fan, so index 0 alone is valid and the status display has one fan row.
CFanControllerLargeFrame::CFanControllerLargeFrame() : CFanController(1) {
    newStateTransition(kSystemStartup);
}
