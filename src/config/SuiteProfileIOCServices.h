// How features of any subsystem ask a suite's profile, by frame message
// through the agent: E-MEM levels and association states of sublevels,
// source rules, key-drop enables, parameter values of preference features,
// and the mark that the suite preference file is to be saved. Constructed on
// the stack for each request; it holds no state and takes no lock.
#pragma once

#include "ids/FrameDimensions.h"
#include "ids/IdTypes.h"
#include "ids/PIDType.h"
#include "panellink/SourceRulesData.h"

class CAgent;
class CDeviceID;
class CFrameMsg;

class CSuiteProfileIOCServices {
public:
    struct MEKeyDropEnables {
        bool keyer[kNumKeyersPerME];
    };

    explicit CSuiteProfileIOCServices(const CAgent& agent) : mAgent(agent) {}

    // The level the given suite's profile gives the sublevel; 33 (no level)
    // when it runs under none (33 or 34), nobody answers or the suite is
    // neither 0 nor 1.
    short getEMemLevel(const CDeviceID& sublevel, SuiteIDType suite) const;
    // 0 (not assigned) when nobody answers.
    short getAssociationState(const CDeviceID& sublevel, SuiteIDType suite) const;
    void setNVDirty() const;
    // Every keyer rule 2 (no rule) when nobody answers.
    void getSourceRulesStatus(unsigned short row, SuiteIDType suite, CtrlSurfaceIndex surface,
                              unsigned short alias, SourceRulesData& rules) const;
    // All false when nobody answers.
    void getMEKeyDropEnables(eLogicalMEId me, MEKeyDropEnables& enables) const;
    // The value of a preference feature's parameter; false or 0 when nobody
    // answers.
    bool getBoolValue(const CDeviceID& target, PIDType pid) const;
    short getInt16Value(const CDeviceID& target, PIDType pid) const;

private:
    // Delivered to the suite profile of the suite on surface 0; true when
    // the profile answered.
    bool ask(CFrameMsg& msg, SuiteIDType suite) const;

    const CAgent& mAgent;
};
