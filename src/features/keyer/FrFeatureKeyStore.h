// CFrFeatureKeyStore: a keyer's two stored pages. Fill and cut each have a
// select (a page or live), a freeze request and two page-valid flags. The
// hardware calculation grabs the pages and reports back through the hc
// setters; at start-up both pages are grabbed once from live video while
// the keyer keeps showing live.
#pragma once

#include <memory>

#include "core/FeatureBase.h"
#include "emem/EMemParams.h"
#include "runtime/Prefetch.h"

class CEMemInterpRun;
class CFrFeatureKeyer;
class ObjMap;
class XMLNode;

enum eKeyStoreSelect : int {
    KeyStoreNone = 0,
    KeyStorePage1Field1 = 1,
    KeyStorePage1Field2 = 2,
    KeyStorePage1Frame = 3,
    KeyStorePage2Field1 = 4,
    KeyStorePage2Field2 = 5,
    KeyStorePage2Frame = 6,
    KeyStoreLive = 7,
};

enum eKeyStoreFreezeRequest : int {
    kKeyStoreFreezeNone = 0,
    kKeyStoreFreezeFillPage1 = 1,
    kKeyStoreFreezeFillPage2 = 2,
    kKeyStoreFreezeCutPage1 = 3,
    kKeyStoreFreezeCutPage2 = 4,
};

class CFrFeatureKeyStore : public CFeatureBase {
public:
    static constexpr unsigned short kPIDLoadFill = 4090;
    static constexpr unsigned short kPIDLoadCut = 4091;
    static constexpr unsigned short kPIDSaveFill = 4092;
    static constexpr unsigned short kPIDSaveCut = 4093;
    static constexpr unsigned short kPIDPage1FillValid = 4094;
    static constexpr unsigned short kPIDPage1CutValid = 4095;
    static constexpr unsigned short kPIDPage2FillValid = 4096;
    static constexpr unsigned short kPIDPage2CutValid = 4097;

    CFrFeatureKeyStore(CDeviceID did, SuiteIDType suite, CFrFeatureKeyer* keyer, ObjMap* map);
    ~CFrFeatureKeyStore() override;
    CFrFeatureKeyStore(const CFrFeatureKeyStore&) = delete;
    CFrFeatureKeyStore& operator=(const CFrFeatureKeyStore&) = delete;

    static const char* getKeyStoreSelectStr(eKeyStoreSelect select);

    // Panel sets of the two selects; a select outside 1 to 7 comes round.
    short setAbs(CPISetData& set) override;
    short setRel(CPISetData&) override { return kCPLSetSuccess; }
    short setDetent(CPISetData&) override { return kCPLSetSuccess; }
    short setToFactoryDefault(CPISetData&) override { return kCPLSetSuccess; }
    short setToggle(CPISetData&) override { return kCPLSetSuccess; }
    eIOCReturnType processMsg(CFrameMsg&) override { return kIOCOpTypeNotSupported; }

    // The hardware calculation, every field.
    eKeyStoreFreezeRequest hcKeyStoreFreezeFill();
    eKeyStoreFreezeRequest hcKeyStoreFreezeCut();
    void showSelectFill(unsigned short select);
    void showSelectCut(unsigned short select);
    void hcSetKeyStoreFreezeFill(eKeyStoreFreezeRequest r) { mSaveFill = static_cast<short>(r); }
    void hcSetKeyStoreFreezeCut(eKeyStoreFreezeRequest r) { mSaveCut = static_cast<short>(r); }
    void hcSetKeyStorePage1Fill(bool v) { mPage1FillValid = v; }
    void hcSetKeyStorePage2Fill(bool v) { mPage2FillValid = v; }
    void hcSetKeyStorePage1Cut(bool v) { mPage1CutValid = v; }
    void hcSetKeyStorePage2Cut(bool v) { mPage2CutValid = v; }
    void hcSetPage1CutWithKey(bool v) { mPage1CutWithKey = mCutWithKeyLatch && v; }
    void hcSetPage2CutWithKey(bool v);
    void hcSetPage1CutNeedsShaping(bool v) { mPage1CutNeedsShaping = v; }
    void hcSetPage2CutNeedsShaping(bool v) { mPage2CutNeedsShaping = v; }

    unsigned short hcKeyStoreSelectFill() const {
        return static_cast<unsigned short>(mLoadFill.getVal());
    }
    unsigned short hcKeyStoreSelectCut() const {
        return static_cast<unsigned short>(mLoadCut.getVal());
    }
    // The selections a register cell holds (KeyStoreLive: no page).
    unsigned short getEMemNextKeyStoreCutID(const CKfCellID& cell) const {
        return static_cast<unsigned short>(mLoadCut.getCellValue(cell));
    }
    unsigned short getEMemNextKeyStoreFillID(const CKfCellID& cell) const {
        return static_cast<unsigned short>(mLoadFill.getCellValue(cell));
    }
    // Asks ahead for the values the field reads each field. Inlined: a call
    // to a function that only prefetches counts as having no effect, and the
    // link-time optimiser drops it.
    [[gnu::always_inline]] void prefetchFieldReading() const {
        for (const CRegParamState* p : {&mLoadFill, &mLoadCut, &mSaveFill, &mSaveCut})
            __builtin_prefetch(p->valueAddress());
        prefetchRange(&mFillStep, &mpKeyer);
    }
    bool isFillPageInUse() const { return mLoadFill.getVal() != KeyStoreLive; }
    bool isCutPageInUse() const { return mLoadCut.getVal() != KeyStoreLive; }
    // Marked by any change of the cut's (the fill's) page selection.
    void markCutSelect(CParamChangeMark* mark, uint8_t value) {
        mLoadCut.setChangeMark(mark, value);
    }
    void markFillSelect(CParamChangeMark* mark) { mLoadFill.setChangeMark(mark); }
    bool hcPage1CutWithKey() const { return mPage1CutWithKey; }
    bool hcPage2CutWithKey() const { return mPage2CutWithKey; }
    bool hcDoesPage1CutNeedsShaping() const { return mPage1CutNeedsShaping; }
    bool hcDoesPage2CutNeedsShaping() const { return mPage2CutNeedsShaping; }
    bool isPageValid(unsigned short pid) const;
    unsigned short getSaveFill() const { return static_cast<unsigned short>(mSaveFill.getVal()); }
    unsigned short getSaveCut() const { return static_cast<unsigned short>(mSaveCut.getVal()); }

    // E-MEM: the selects follow E-MEM only while the keyer holds no
    // source changes; the requests always do.
    void interpolate(CInterpParams& p);
    void learnRegister(CKfLearnSubOp& op);
    void recallRegister(const CKfCellID& cell);
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to);
    void undoRegister(const CKfCellID& cell);
    void undoCWB();
    void clearWorkBuffer(eClearWorkBuffer mode);
    // Its section of a register file ("KeyStore", tagged with its device).
    static constexpr const char* kSection = "KeyStore";
    void doEMemSave(XMLNode& node);
    void doEMemLoad(XMLNode& node);

private:
    // One side's step of the start-up sequence.
    struct Side {
        CRegParamState& load;
        CRegParamState& save;
        int& step;
        short page1;
        short page2;
    };
    eKeyStoreFreezeRequest freeze(Side side);
    void show(Side side, unsigned short select, bool fill);
    Side fillSide() { return {mLoadFill, mSaveFill, mFillStep, 1, 2}; }
    Side cutSide() { return {mLoadCut, mSaveCut, mCutStep, 3, 4}; }
    bool loadsFollowEMem() const;

    ObjMap* mpObjMap;
    CRegParamState mLoadFill;
    CRegParamState mLoadCut;
    CRegParamState mSaveFill;
    CRegParamState mSaveCut;
    CRegParamBool mPage1FillValid;
    CRegParamBool mPage1CutValid;
    CRegParamBool mPage2FillValid;
    CRegParamBool mPage2CutValid;
    int mFillStep = 0;
    int mCutStep = 0;
    bool mPage1CutWithKey = false;
    bool mPage2CutWithKey = false;
    bool mPage1CutNeedsShaping = false;
    bool mPage2CutNeedsShaping = false;
    CFrFeatureKeyer* mpKeyer;
    bool mCutWithKeyLatch = false;
    // The field's kept walks: the two selects, the two freeze requests.
    std::unique_ptr<CEMemInterpRun[]> mRuns;
};
