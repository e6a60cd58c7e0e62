// The master E-MEM's enables: a map of per-register level (or sublevel)
// enables plus one panel switch for all entries at once, the joins of an
// M/E's partition levels, and the snapshot of the level enables that other
// subsystems ask for.
#pragma once

#include <atomic>
#include <string>

#include "api/cpi/ParamTypes.h"
#include "emem/Bitset.h"
#include "emem/EMemEnables.h"
#include "emem/EMemParams.h"

class CAppObj;
class CEnableGrpParamBool;
class ObjMap;
class XMLNode;

// The all-entries switch: each set drives its map's bulk set with the new
// value. setState only shows a value.
class CMasterEnableParamBool : public CParamBool {
public:
    CMasterEnableParamBool(CEMemEnables& enables, unsigned short pid, bool def);
    CMasterEnableParamBool(CEMemEnables& enables, unsigned short pid, bool def,
                           eCPLWritability writability);

    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;
    short setDetent(CPISetData& msg) override;
    short setToFactoryDefault(CPISetData& msg) override;
    short setToggle(CPISetData& msg) override;
    void setToDefault();
    CMasterEnableParamBool& operator=(bool on);
    void setState(bool on) { CParamBool::operator=(on); }

private:
    short drive(short result);
    CEMemEnables* mpEnables;
    bool mInDetent = false;
};

// Which levels are enabled, for other subsystems: bit n for level n.
class CGroupEnableMask {
public:
    // Levels above 32 are ignored.
    void set(eEMemLevels level, bool on);
    void reset(eEMemLevels level);
    bool test(eEMemLevels level) const { return mLevels.test(static_cast<unsigned>(level)); }
    int getHighestLevel() const { return mHighestLevel; }

private:
    int highestSet() const;
    CBitset<33> mLevels;
    int32_t mHighestLevel = 0;
};

class CMasterEMemEnables : public CEMemEnables {
public:
    // The all-entries switch is registered under the master's device ID, or
    // under the one given.
    CMasterEMemEnables(CEMemEnablesMasterIF& master, const std::string& name, ObjMap* map);
    CMasterEMemEnables(CEMemEnablesMasterIF& master, const CDeviceID& did, const std::string& name,
                       ObjMap* map);
    ~CMasterEMemEnables() override;

    using CEMemEnables::isEnabled;
    using CEMemEnables::setEnabled;
    using CEMemEnables::updateEnabled;
    void updateEnabled(eEMemLevels level, bool on) override;
    void setEnabled(bool on) override;
    void setEnabled(eEMemLevels level, bool on) override { CEMemEnables::setEnabled(level, on); }
    bool isAnyEnabled() const override;
    bool isAnyDisabled() const override;
    using CEMemEnables::setLevelsEnabled;
    void setLevelsEnabled(eEMemLevels level, bool on, bool fromRecall) override;
    void updateLevelDelegation(eEMemLevels level, bool on) override;
    void joinLevels(eEMemLevels primary, eEMemLevels secondary) override;
    void splitLevels(eEMemLevels primary, eEMemLevels secondary) override;

    void enableAllLevels();
    void setAllEnablesToDefault();
    // The level enable's value in a register cell; false without an entry.
    bool isEnabled(eEMemLevels level, const CKfCellID& cell) const;

    // Register operations on every entry in key order.
    void learnRegister(CKfLearnSubOp& op);
    void interpolate(CInterpParams& p);
    void recallRegister(const CKfCellID& cell);
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to);
    void undoRegister(const CKfCellID& cell);
    void undoCWB();
    void clearWorkBuffer(eClearWorkBuffer mode);
    // Every entry's value false in first..last, wrapping past 999 to 0 when
    // first is the greater.
    void clear(const CEMemRegisterID& first, const CEMemRegisterID& last);
    void doEMemSave(XMLNode& node);
    void doEMemLoad(XMLNode& node);
    void getEnables(CGroupEnableMask& mask) const;

    CMasterEnableParamBool& getMasterEnable() { return mMasterEnable; }

protected:
    // The level map leaves the eDPM levels out of the bulk set and the any
    // tests; the sublevel map leaves nothing out.
    virtual bool skipsKey(Key key) const;
    bool countsForAny(Key key, const CEMemEnablesBoolIF& e) const override;
    // The entry as a group enable; null for another kind or no entry.
    CEnableGrpParamBool* groupEnable(Key key) const;
    // Shows the all-entries switch on when no counted entry is off.
    void refreshMasterEnable();
    // Each entry that is a group enable, in key order.
    template <class F>
    void forEachGroupEnable(F&& f) const;

    CMasterEnableParamBool mMasterEnable;
    // Read by single sets on other threads while a bulk set runs.
    std::atomic<bool> mBulkUpdate;
    ObjMap* mpObjMap;

private:
    CDeviceID mMasterEnableDID;
};
