// A level's part of register files, of the level names record and of the
// copy/swap documents that carry a register's timeline from one level to
// another: what those need from outside the level, and the level's section
// face for the section writer and reader.
#pragma once

#include <functional>

#include "emem/EMemDiskOps.h"
#include "emem/EMemParams.h"
#include "emem/EMemSublevelIF.h"

class CEMemLevel;
class CEMemSublevel;
class CKfLearnSubOp;

// Set on the level by the suite's master E-MEM. Every call is made with the
// suite's "EMEMCmdMutex" held.
class CEMemLevelFilesIF {
public:
    virtual ~CEMemLevelFilesIF() = default;
    // The sublevel's own "EmemSublevel" section; null leaves the sublevel out.
    virtual CEMemFeatureSubLevelOps* getSublevelSection(CEMemSublevel& s) = 0;
    // Every entry (sublevel type and ID) of a definition-status list, in
    // list order, with the list's own lock held for the whole walk. False,
    // as here, leaves the walk to the level, over its own list.
    virtual bool forEachDefinitionEntry(
        const std::function<void(eEMemSublevelType, unsigned short)>&) {
        return false;
    }
    // The portal that names the level's registers (the external DPM portal
    // for an eDPM level, else the master); false when the suite has none.
    virtual bool hasNamingPortal() = 0;
    virtual bool anySublevelHasATimeline(const CEMemRegisterID& reg) = 0;
    virtual void learnDefaultRegNameComment(CKfLearnSubOp& op) = 0;
    virtual void clearNameInfo(const CEMemRegisterID& first, const CEMemRegisterID& last) = 0;
    // A copy/swap load gave the level a timeline in a register where it held
    // none: the register now recalls the level.
    virtual void timelineCopiedIn(int /*levelID*/, const CEMemRegisterID& /*reg*/) {}
};

// The level as the section writer and reader see it ("EmemLevel", "EL").
class CEMemLevelSection : public CEMemFeatureLevelOps {
public:
    explicit CEMemLevelSection(CEMemLevel& level);
    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    bool isInEMemFileContext(eEMemFileContext context) override;

private:
    CEMemLevel& mLevel;
};
