/*
 * Sets up, clears and refreshes the parameters behind one machine's panel display. The constructor
 * gives each parameter its ID, start value and name. After that, clear() resets the display as a
 * group, and refresh() replaces a single item from raw data chosen by its kind.
 */
#include "frame/api/DDRControl/panelmgr/MachinePanelShown.h"

#include "ids/PIDType.h"

CMachinePanelShown::CMachinePanelShown()
    : mTransportMode(kPIDDeviceTransportMode, 0, 0, 49153, "DeviceTransportMode"),
      mClipName(kPIDClipNameDisplay, std::string(), "ClipNameDisplay"),
      mDisplayedPosition(kPIDDisplayedClipPosition, 0, 0, 3, "DisplayedClipPosition"),
      mLoadedPosition(kPIDLoadedClipPosition, 0, 0, 3, "LoadedClipPosition"),
      mMarkInStatus(kPIDMarkInStatus, 0, 0, 2, "MarkInStatus"),
      mLoadCueStatus(kPIDLoadCueStatus, 0, 0, 4, "LoadCueStatus"),
      mOffAirAdvance(kPIDOffAirAdvanceStatus, false, "OffAirAdvanceStatus"),
      mAutoStart(kPIDAutoStartStatus, false, "AutoStartStatus"),
      mLoop(kPIDExtDevLoop, false, "ExtDevLoop") {}

// The caller chooses the clip text, so a cleared row need not show an empty name. With switches
// false, the three switches keep their values.
void CMachinePanelShown::clear(const std::string& clip, bool switches) {
    mTransportMode = static_cast<unsigned short>(0);
    mLoadedPosition = static_cast<short>(0);
    mDisplayedPosition = static_cast<short>(0);
    mMarkInStatus = static_cast<short>(0);
    mLoadCueStatus = static_cast<short>(0);
    mClipName = clip;
    if (switches)
        clearSwitches();
}

void CMachinePanelShown::clearSwitches() {
    mOffAirAdvance = false;
    mAutoStart = false;
    mLoop = false;
}

// kind alone decides how value is read, so the two must match: zero-terminated text for the clip,
// one byte for a switch, an aligned 16-bit number otherwise. The loop switch has no kind and
// cannot be refreshed here.
void CMachinePanelShown::refresh(const void* value, unsigned short kind) {
    // These two read value only when called, so an unknown kind never touches the pointer.
    const auto number = [value] { return *static_cast<const unsigned short*>(value); };
    const auto flag = [value] { return *static_cast<const unsigned char*>(value) != 0; };
    switch (kind) {
        case kClipName:
            mClipName = std::string(static_cast<const char*>(value));
            break;
        case kDisplayedPosition:
            // The 16 bits are read unsigned and then taken as signed, so 65535 is stored as -1.
            mDisplayedPosition = static_cast<short>(number());
            break;
        case kLoadedPosition:
            mLoadedPosition = static_cast<short>(number());
            break;
        case kTransportMode:
            mTransportMode = number();
            break;
        case kMarkInStatus:
            mMarkInStatus = static_cast<short>(number());
            break;
        case kLoadCueStatus:
            mLoadCueStatus = static_cast<short>(number());
            break;
        case kOffAirAdvance:
            mOffAirAdvance = flag();
            break;
        case kAutoStart:
            mAutoStart = flag();
            break;
        default:
            break;
    }
}
