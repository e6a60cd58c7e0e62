// What a crosspoint bus's source changes answer to, alike for an M/E bus and
// a keyer's bus group: the suite's source remapping (logical to engineering
// sources) and, while the bus is on a physical M/E, the suite's re-entry
// rules and converter channels.
#pragma once

#include "emem/EMemParams.h"
#include "ids/DeviceID.h"
#include "ids/SuiteID.h"
#include "suites/SuiteSourceRemapping.h"

class CAgent;
class CAppObj;
class CArcChannel;
class CPISetData;
class CpiEventData;
class CSuiteProfile;

// A panel's source select event (the source word, high byte first; the
// transition kind; the side, 1 front) set on that side of target. Only the
// side on air (the other one than backSelected names) takes the transition
// kind, and only where mayTransition; the other side cuts.
void setSelectedSource(CAppObj& target, const CpiEventData& event, const unsigned char* data,
                       bool backSelected, bool mayTransition);

class CBusSourceRules {
public:
    // 0 until the bus is bound to a suite's remapping. Inline: the
    // crosspoint and source getters ask it several times a call.
    unsigned short getEngSource(unsigned short logical) const {
        return mpRemapping ? static_cast<unsigned short>(mpRemapping->getEngSrcMappedToLogicalSource(
                                 static_cast<eAliasID>(logical)))
                           : 0;
    }
    bool isAcquired() const { return mPhysicalME >= 0; }
    bool isReentriesAllowed() const;

protected:
    // Takes the suite's remapping where the M/E resources are there.
    void bindRemapping(SuiteIDType suite);
    // A change from logical source a to b passes the M/E re-entry rules.
    bool isChangeOK(unsigned short a, unsigned short b) const;
    void releaseArcChannel(bool front);
    // Puts the set's source on a side; one whose aspect differs from the
    // frame's goes through a converter channel of the suite, whose output
    // the side then shows, and a side that needs none gives its channel
    // back.
    short setSideSource(CRegParamSourceID& side, CPISetData& set, unsigned short source, bool front,
                        bool needsArc);
    // Gives back both converter channels and leaves the M/E.
    void releasePhysical();
    // Tells machine control of the engineering source a change from
    // oldLogical to newLogical puts on the bus; a change within one
    // engineering source tells nothing.
    void tellMachineControl(CAgent* agent, CDeviceID did, SuiteIDType suite,
                            unsigned short oldLogical, unsigned short newLogical,
                            CtrlSurfaceIndex surface) const;
    // The bus's own hold, or the suite's hold of all inputs.
    static bool isHeld(bool busHeld, const CAgent* agent, SuiteIDType suite);

    int mPhysicalME = -1;
    CSuiteProfile* mpSuiteProfile = nullptr;
    // Front and back: a change on one side leaves the other's on air.
    CArcChannel* mpArc[2] = {};
    const CSuiteSourceRemapping* mpRemapping = nullptr;
};
