// The enables that are at the same time panel parameters and per-register
// values: a level's enable in a group, a sublevel's enable in the master's
// sublevel map, that map itself, and a level's timeline-delegate switch.
#pragma once

#include <string>

#include "api/cpi/ParamTypes.h"
#include "emem/EMemEnables.h"
#include "emem/EMemParams.h"
#include "emem/MasterEMemEnables.h"

// The level's enable in a group. Its working value says whether the level
// takes part now; its register values which levels were enabled when each
// register was learned. While its level is joined to a primary level it is
// forced off.
class CEnableGrpParamBool : public CRegParamBoolHdr, public CEMemEnablesBoolIF {
public:
    CEnableGrpParamBool(CEMemEnables& owner, eEMemLevels level, unsigned short pid, bool def);
    ~CEnableGrpParamBool() override = default;
    CEnableGrpParamBool(const CEnableGrpParamBool&) = delete;
    CEnableGrpParamBool& operator=(const CEnableGrpParamBool&) = delete;

    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;
    short setDetent(CPISetData& msg) override;
    short setToFactoryDefault(CPISetData& msg) override;
    short setToggle(CPISetData& msg) override;
    void setToDefault() override;
    using CRegParamBoolHdr::setToDefault;
    void recallRegister(const CKfCellID& cell) override;
    void undoCWB() override;
    void setVal(const CBoolean& v) override;

    CEnableGrpParamBool& operator=(bool on) override;
    operator bool() const override { return getBoolVal(); }
    void update(bool on) override { setVal(CBoolean(on)); }
    bool getForcedDisabled() const override { return mForcedDisabled; }
    virtual void setPrimaryEnable(CEnableGrpParamBool* primary) { mpPrimaryEnable = primary; }
    virtual void clearPrimaryEnable() { setPrimaryEnable(nullptr); }
    bool isPrimaryEnabled() const override;

    // True also sets the value false, quietly.
    void setForcedDisabled(bool forced);
    eEMemLevels getLevelID() const { return mEnableLevelID; }
    CEMemEnables& getOwnerEnables() const { return *mpOwnerEnables; }

    using CRegParamBoolHdr::operator[];

protected:
    // The working value without the forced rule and without telling anyone.
    void store(bool on) { CRegParamBoolHdr::operator=(on); }
    // The user-level notification of a set, with the resulting value.
    virtual void notifySet();
    // A detent runs through the factory-default set: one notification.
    bool mInDetent = false;

    CEMemEnables* mpOwnerEnables;
    bool mForcedDisabled;
    CEnableGrpParamBool* mpPrimaryEnable;
    eEMemLevels mEnableLevelID;

private:
    CParamChangeMark mValueMark;
};

// A sublevel's enable in the master's sublevel map. It is never forced; each
// user-level change tells the map with the sublevel's type and ID.
class CEnableSublevelParamBool : public CEnableGrpParamBool {
public:
    CEnableSublevelParamBool(CEMemEnables& owner, eEMemSublevelType type, unsigned short id,
                             unsigned short pid, bool def);
    ~CEnableSublevelParamBool() override = default;

    short setAbs(CPISetData& msg) override;
    using CEnableGrpParamBool::operator=;
    using CEnableGrpParamBool::recallRegister;
    // The sublevel's own recall: the owner hears of the recalled value.
    void recallRegister(const CKfCellID& cell, CEMemSublevel& sublevel);

    eEMemSublevelType getSublevelType() const { return mEnableSublevelType; }
    unsigned short getSublevelID() const { return mEnableSublevelID; }

protected:
    void notifySet() override;

private:
    eEMemSublevelType mEnableSublevelType;
    unsigned short mEnableSublevelID;
};

// What the delegate switch needs of its level; the level implements it.
class CEMemDelegateLevelIF {
public:
    virtual ~CEMemDelegateLevelIF() = default;
    virtual void setLevelDelegated(bool on) = 0;
};

// A level's TimelineDelegateGroup: whether its timeline is delegated to its
// group. Panel sets reach the level; the level's own changes (operator=)
// tell nobody, so they cannot recurse.
class CDelegateGrpParamBool : public CParamBool {
public:
    CDelegateGrpParamBool(CEMemDelegateLevelIF& level, unsigned short pid, bool def);
    ~CDelegateGrpParamBool() override = default;

    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;
    short setDetent(CPISetData& msg) override;
    short setToFactoryDefault(CPISetData& msg) override;
    short setToggle(CPISetData& msg) override;
    void setToDefault();
    CDelegateGrpParamBool& operator=(bool on) {
        CParamBool::operator=(on);
        return *this;
    }

private:
    short told(short result);
    CEMemDelegateLevelIF* mpDelegateLevel;
    bool mInDetent = false;
};

// The master E-MEM's sublevel enables, keyed by sublevel type and ID. Each
// change of an entry goes on to the master, which passes it to the
// sublevel; the all-entries switch shows on while no entry is off.
class CSublevelEnables : public CMasterEMemEnables {
public:
    CSublevelEnables(CEMemEnablesMasterIF& master, const CDeviceID& did, const std::string& name,
                     ObjMap* map);
    ~CSublevelEnables() override = default;

    using CEMemEnables::addLevel;
    // Type 255 names no sublevel: reported, nothing added.
    void addLevel(eEMemSublevelType type, unsigned short id, CEMemEnablesBoolIF& enable);
    // Null without an entry; type 255 is reported first.
    CEnableSublevelParamBool* getEnableParam(eEMemSublevelType type, unsigned short id) const;
    using CMasterEMemEnables::isEnabled;
    bool isEnabled(eEMemSublevelType type, unsigned short id) const;
    bool isEnabled(eEMemSublevelType type, unsigned short id, const CKfCellID& cell) const;
    void learnRegisterSublevelEnable(CKfLearnSubOp& op, eEMemSublevelType type, unsigned short id);
    // The recalled value; false without an entry.
    bool recallRegisterSublevelEnable(const CKfCellID& cell, eEMemSublevelType type,
                                      unsigned short id);

    using CMasterEMemEnables::setLevelsEnabled;
    void setLevelsEnabled(eEMemSublevelType type, unsigned short id, bool on) override;
    void setRecalledEnables(CEMemSublevel& sublevel, bool on) override;
    using CMasterEMemEnables::updateEnabled;
    virtual void updateEnabled(eEMemSublevelType type, unsigned short id, bool on);
    using CMasterEMemEnables::setEnabled;
    virtual void setEnabled(eEMemSublevelType type, unsigned short id, bool on);

    // "Sublevel Enables" and one line per entry, values not shown.
    void showSublevelEnables() const;

protected:
    bool skipsKey(Key) const override { return false; }
};
