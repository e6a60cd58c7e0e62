// The frame's subsystems, one row each, in the order the frame assembles
// them: the system container and the suite containers walk the table in
// place of a list of constructions. The order is the frame's object order
// (object maps, device IDs and the chain depend on it), so a new row goes
// where its objects are to be made.
#pragma once

#include "ids/IdTypes.h"

class CAgent;
class CFieldRateTask;
class CSysResourceMgr;
class CSysContainer;
class CSuiteContainer;

struct SystemAssembly {
    CSysContainer& container;
    CAgent* agent;
    CSysResourceMgr* mgr;
};

struct ModuleRow {
    const char* name;
    // Makes the subsystem's system-wide objects (may be null).
    void (*assembleSystem)(SystemAssembly& assembly);
    // Makes its objects of one suite (may be null).
    void (*assembleSuite)(CSuiteContainer& container, SuiteIDType suite);
    // Adds its field phases to the field-rate task (may be null), once the
    // frame is assembled and before the first field; the services they use
    // are found in the service registry. False when the task refused one.
    bool (*addFieldPhases)(CFieldRateTask& task);
    // Starts it once the frame is assembled (may be null), in startStep
    // order: 1 first, 0 for none.
    void (*start)(CSysContainer& container);
    int startStep;
};

struct CSystemModules {
    static const ModuleRow* begin();
    static const ModuleRow* end();
    static void assembleSystem(SystemAssembly& assembly);
    static void assembleSuite(CSuiteContainer& container, SuiteIDType suite);
    // False when the task refused a phase.
    static bool addFieldPhases(CFieldRateTask& task);
    static void start(CSysContainer& container);
};
