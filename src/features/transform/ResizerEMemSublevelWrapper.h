// CResizerEMemSublevelWrapper: a resizer as an E-MEM sublevel of its own
// ("resizer" sections), with a sublevel type by resizer kind and logical
// M/E. Its sublevel follows the owner's sublevel assignment; the register
// operations go to the resizer, except that recalling a register whose
// timeline is empty for this sublevel switches the resizer off.
#pragma once

#include <memory>
#include <string>

#include "core/FeatureBase.h"
#include "emem/EMemSublevelIF.h"
#include "fileops/xml/CopySwapSaveLoadIF.h"
#include "ids/DeviceID.h"

class CFrFeatureResizer;
class CEMemSublevelImplicitKfs;
class CSublevelAssign;
class ObjMap;

class CResizerEMemSublevelWrapper : public CFeatureBase,
                                    public CEMemFeatureIF,
                                    public CCopySwapSaveLoadIF {
public:
    enum eType : int { kKeyerResizer = 1, kBkgdResizer = 2, kGlobalResizer = 3 };
    static constexpr unsigned short kNoNumber = 127;

    // The device ID of an owner's resizer wrapper (keyer, background or
    // partition); the empty ID for any other owner.
    static CDeviceID resizerDeviceID(CDeviceID owner);
    // The sublevel type of a kind on a logical M/E; 255 outside the table.
    static eEMemSublevelType sublevelType(int type, int logicalME);

    CResizerEMemSublevelWrapper(CDeviceID resizerDID, SuiteIDType suite, ObjMap* map,
                                CFrFeatureResizer& resizer, int type, CSublevelAssign& assign);
    ~CResizerEMemSublevelWrapper() override;
    CResizerEMemSublevelWrapper(const CResizerEMemSublevelWrapper&) = delete;
    CResizerEMemSublevelWrapper& operator=(const CResizerEMemSublevelWrapper&) = delete;

    // On IOC-ready the sublevel joins the suite's E-MEM.
    eIOCReturnType processMsg(CFrameMsg& msg) override;

    CEMemSublevel* getEMemObject() override;
    eEMemSublevelType getSublevelType() override { return sublevelType(mType, mLogicalME); }
    unsigned short getSublevelID() override;
    void getSublevelName(std::string& name) override;
    eEMemFileContext getEMemFileContext() override;
    eEMemPortals getHomePortalID() override;
    void setSublevelVisiblity(bool on) override { mVisible = on; }
    bool isSublevelVisible() override { return mVisible; }
    int getLogicalMEID() const { return mLogicalME; }
    int getPhysicalME() const { return mPhysicalME; }

    void interpolate(CInterpParams& p) override;
    void learnRegister(CKfLearnSubOp& op) override;
    void recallRegister(const CKfCellID& cell) override;
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) override;
    void undoRegister(const CKfCellID& cell) override;
    void undoCWB() override;
    void clearWorkBuffer(eClearWorkBuffer kind) override;
    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    void doCopySwapSave(XMLNode& node) override;
    void doCopySwapLoad(XMLNode& node) override;

    void physicalAcquired(ePhysicalMEId me);
    void physicalReleased();
    // The owner's level assignment may have moved: an acquired sublevel
    // joins the level it now gives.
    void updateLevel();

private:
    ObjMap* mpObjMap;
    CFrFeatureResizer& mResizer;
    int mType;
    std::unique_ptr<CEMemSublevelImplicitKfs> mpSublevel;
    int mPhysicalME = -1;
    int mLogicalME = -1;
    unsigned short mKeyer = kNoNumber;
    unsigned short mBkgd = kNoNumber;
    unsigned short mPartition = 3;
    bool mVisible = true;
};
