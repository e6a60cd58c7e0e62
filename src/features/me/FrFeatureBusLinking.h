// CFrFeatureBusLinking: the panel side of one bus id of one suite: which bus
// it follows (MasterBus), through which substitution table, whether linking
// is on, and its link status. Link requests are checked here (a bus follows
// one master, never itself, never through a loop); a refusal goes to the
// suite's BusLinkingError, the panel's set itself always succeeds.
//
// The link settings live here, not in the buses, so they exist for every
// bus id whether or not the bus's M/E is acquired; every E-MEM step that
// moves MasterBus relinks through link and unlink, so the slave lists
// always match the parameters.
#pragma once

#include "api/cpi/ParamTypes.h"
#include "core/FeatureBase.h"
#include "emem/EMemParams.h"

class CBusLinkingConfiguration;
class CBusLinkingHelper;
class CLinkableBus;
class ObjMap;

class CFrFeatureBusLinking : public CFeature {
public:
    static constexpr unsigned short kNoBus = 1000;
    static constexpr unsigned short kNoTable = 16;
    enum eStatus : short { kStatusMaster = 1, kStatusSlave = 2 };

    CFrFeatureBusLinking(CDeviceID did, ObjMap* map, SuiteIDType suite,
                         CBusLinkingConfiguration& config, CBusLinkingHelper& helper);
    ~CFrFeatureBusLinking() override;
    CFrFeatureBusLinking(const CFrFeatureBusLinking&) = delete;
    CFrFeatureBusLinking& operator=(const CFrFeatureBusLinking&) = delete;

    short setAbs(CPISetData& set) override;
    short setRel(CPISetData&) override { return kCPLSetSuccess; }
    short setDetent(CPISetData&) override { return kCPLSetSuccess; }
    short setToFactoryDefault(CPISetData&) override { return kCPLSetSuccess; }
    short setToggle(CPISetData&) override { return kCPLSetSuccess; }
    eIOCReturnType processMsg(CFrameMsg& msg) override;

    // The link rules of a MasterBus value (1000 unlinks); 0 done or
    // ignored, else the error it reported (1, 2 or 3).
    short setMasterBus(unsigned short master);
    void setEnabled(bool on);
    // Above 16 is ignored.
    void setSubstitutionTable(unsigned short table);
    bool link(unsigned short master, CLinkableBus* bus);
    bool unlink(unsigned short master, CLinkableBus* bus);
    // Whether target is on the chain of masters above start.
    bool recursiveLink(unsigned short start, unsigned short target) const;
    // Undoes the link before a recall; the former master or 1000.
    unsigned short unlinkFromMasterBus();

    unsigned short getMaster() const { return mMaster.getVal(); }
    unsigned short getStoredMaster(const CKfCellID& cell) const {
        return mMaster[cell.getRegister()];
    }
    unsigned short getSubstitutionTable() const { return mTable.getVal(); }
    bool isEnabled() const { return mEnabled.getBoolVal(); }
    unsigned short getLogicalBusId() const { return mBusId; }
    short getStatus() const { return mStatus.getVal(); }
    void setStatus(short status) { mStatus = status; }
    CLinkableBus* getBus() const;

    // E-MEM, driven by the suite's configuration.
    void learnRegister(CKfLearnSubOp& op);
    void recallRegister(const CKfCellID& cell);
    void interpolate(CInterpParams& p);
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to);
    void undoRegister(const CKfCellID& cell);
    void undoCWB();
    // Mode 1 only takes the work buffer as user default; every other mode
    // unlinks, clears and links again with every check.
    void clearWorkBuffer(eClearWorkBuffer mode);
    // The three parameters in a register file's item of this bus; a file
    // of an older bus numbering has its master translated.
    void doEMemSave(XMLNode& node);
    void doEMemLoad(XMLNode& node);

private:
    // Runs an E-MEM step on the parameters; a MasterBus it moved goes back
    // and moves again through unlink and link.
    template <class Step>
    void relinkAround(Step step);

    unsigned short mBusId;
    ObjMap* mpObjMap;
    CBusLinkingConfiguration& mConfig;
    CBusLinkingHelper& mHelper;
    CRegParamUInt16Hdr mMaster;
    CRegParamUInt16Hdr mTable;
    CRegParamBoolHdr mEnabled;
    CParamState mStatus;
};
