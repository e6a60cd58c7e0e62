// The panel events addressed to the resource manager, as one table: what
// each needs before its handler runs, and the text a refusal prints. A
// refused event answers false, and the manager prints its failure line.
#pragma once

#include <span>

class CSysResourceMgr;
class CpiEventData;

class CResourceEvents {
public:
    using Handler = bool (*)(CSysResourceMgr& mgr, CpiEventData& event, short cpid);

    struct Rule {
        unsigned short eid;
        // Fewer payload bytes are refused (0: no check).
        unsigned long leastPayload;
        // The sender's control point must operate a suite.
        bool needsSuite;
        // The sender must hold the engineering login.
        bool needsEngineering;
        Handler handler;
        // What each refusal prints (null: nothing); the texts of the last
        // two take the control point ID.
        const char* shortPayloadText;
        const char* noSuiteText;
        const char* noEngineeringText;
    };

    static std::span<const Rule> rules();
    // The rule of an event, or null for one the manager does not serve.
    static const Rule* find(unsigned short eid);
    // True when the event was handled.
    static bool handle(CSysResourceMgr& mgr, CpiEventData& event);
};
