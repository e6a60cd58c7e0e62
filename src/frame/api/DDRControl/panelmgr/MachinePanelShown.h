// What a machine-control row shows on the panel: the transport mode, the
// clip, its positions and statuses, and the run switches. Each row holds
// one for its machine, and the manager one for the machine it shows.
#pragma once

#include <string>

#include "api/cpi/ParamTypes.h"

struct CMachinePanelShown {
    // The shown items a refresh names.
    enum eKind : unsigned short {
        kClipName = 0,
        kDisplayedPosition,
        kLoadedPosition,
        kTransportMode,
        kMarkInStatus,
        kLoadCueStatus,
        kOffAirAdvance,
        kAutoStart,
    };

    CMachinePanelShown();

    // The transport items cleared and the clip shown as clip; with the
    // switches, off-air advance, auto start and loop go off too.
    void clear(const std::string& clip, bool switches);
    void clearSwitches();
    // The item of that kind from its raw form: text for the clip, a byte for
    // a switch, a 16-bit number for the rest.
    void refresh(const void* value, unsigned short kind);

    CParamUInt16 mTransportMode;
    CParamString mClipName;
    CParamState mDisplayedPosition;
    CParamState mLoadedPosition;
    CParamState mMarkInStatus;
    CParamState mLoadCueStatus;
    CParamBool mOffAirAdvance;
    CParamBool mAutoStart;
    CParamBool mLoop;
};
