/*
 * Drives the fault LED, the activity LEDs and the post display. The display object is shared by
 * all instances and made once, by the first constructor, so an instance must exist before text is
 * put on the display or cleared. The activity LEDs live in one shared word that is sent whole.
 */
#include "frame/api/vorquillaHAL/LEDServices.h"

#include <mutex>

#include "frame/api/HardwareSupport/BoardCSR.h"
#include "frame/api/HardwareSupport/ControllerBoardMiscStatus.h"

CDisplayPOST* CLEDServices::mpPostDisplay = nullptr;
unsigned short CLEDServices::mLEDBits = 0;

CLEDServices::CLEDServices() {
    static std::once_flag sOnce;
    std::call_once(sOnce, [] {
        mpPostDisplay = new CDisplayPOST();
        mpPostDisplay->Init();
    });
}

void CLEDServices::faultLEDOn() {
    ControllerBoardMiscStatus::setFaultLED(true);
}

void CLEDServices::faultLEDOff() {
    ControllerBoardMiscStatus::setFaultLED(false);
}

// Sets bit n, so n = 3 adds 0x0008. From 16 up the word is resent unchanged.
void CLEDServices::activityLEDOn(unsigned short n) {
    if (n < 16)
        mLEDBits = static_cast<unsigned short>(mLEDBits | (1u << n));
    ControllerBoardMiscStatus::setActivityLEDs(mLEDBits);
}

void CLEDServices::activityLEDOff(unsigned short n) {
    if (n < 16)
        mLEDBits = static_cast<unsigned short>(mLEDBits & ~(1u << n));
    ControllerBoardMiscStatus::setActivityLEDs(mLEDBits);
}

void CLEDServices::PostDisplay(const char* text) {
    mpPostDisplay->PutString(text);
}

void CLEDServices::PostDisplay(short value) {
    mpPostDisplay->PutInt(value);
}

void CLEDServices::PostDisplayClear() {
    mpPostDisplay->Clear();
}

std::string CLEDServices::getPostDisplay() {
    // Four characters and the NUL that the conversion to std::string needs.
    char text[5];
    CDisplayPOST::shownGet(text);
    return text;
}

void CLEDServices::setCrashDump(int) {}
