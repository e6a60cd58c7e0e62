// How a feature outside E-MEM asks a suite's master E-MEM for work, by
// internal message through an agent; and, until the master E-MEM itself is
// built, the answers it gives the file operations manager about registers.
#pragma once

#include <vector>

#include "core/IOCMailBox.h"
#include "ids/IdTypes.h"
#include "runtime/SynchronizationObject.h"

class CAgent;
class CEMemSublevel;
class ObjMap;

class CMasterEMemFrameTier {
public:
    static constexpr short kActionUpdateSublevelAssignments = 0;

    explicit CMasterEMemFrameTier(const CAgent& agent) : mAgent(agent) {}
    // Recompute (or, with resync, resynchronise) the suite's sublevel to
    // level assignments; the delivery's answer.
    int updateSublevelToLevelAssignments(bool update, bool resync, SuiteIDType suite) const;

private:
    const CAgent& mAgent;
};

// The master E-MEM's register answers of one suite, under the master's
// device in the suite's object map: clearing a range of registers on the
// sublevels of its portal and telling whether a register holds anything.
// The suite has no external DPM portal yet: its registers are always empty
// and a clear of them has nothing to do.
class CMasterEMemRegisterAnswers : public CIOCMailBox {
public:
    explicit CMasterEMemRegisterAnswers(ObjMap* map);
    ~CMasterEMemRegisterAnswers() override;
    CMasterEMemRegisterAnswers(const CMasterEMemRegisterAnswers&) = delete;
    CMasterEMemRegisterAnswers& operator=(const CMasterEMemRegisterAnswers&) = delete;

    // The sublevels of the master's portal.
    void addSublevel(CEMemSublevel* sublevel);
    void removeSublevel(CEMemSublevel* sublevel);

    eIOCReturnType processMsg(CFrameMsg& msg) override;

private:
    bool anySublevelHasATimeline(long reg);
    void clearRegisters(long first, long last);

    ObjMap* mpMap;
    // Serialises register commands, as the suite's E-MEM command lock does.
    CSyncMutex mCmdMutex;
    std::vector<CEMemSublevel*> mSublevels;
};
