// CFrFeatureKeyerBusGrp: a keyer's crosspoint selections, a fill and a cut
// on each of its two sides. Which side shows follows BackSourceSelected.
// For every fill source each side remembers the cut that goes with it, so
// selecting a fill brings its cut along when the keyer's source memory is
// on for it, and otherwise the cut follows the fill.
//
// Panel sets reach it through the keyer, which decides when a set is
// applied. The per-field getters allocate nothing and take no lock.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "api/cpi/ParamTypes.h"
#include "config/XptBus.h"
#include "core/FeatureBase.h"
#include "features/me/BusSourceRules.h"
#include "emem/EMemParams.h"
#include "features/keyer/SourceVideoAdjustIF.h"
#include "fileops/xml/CopySwapSaveLoadIF.h"

class CArcChannel;
class CFrFeatureKeyer;
class CSuiteProfile;
class CSuiteSourceRemapping;
class ObjMap;
class XMLNode;

class CFrFeatureKeyerBusGrp : public CFeatureBase,
                              public CXptBus,
                              public CBusSourceRules,
                              public CCopySwapSaveLoadBaseIF,
                              public CSourceVideoAdjustIF {
public:
    static constexpr unsigned short kPIDBusSourceFillFront = 4154;
    static constexpr unsigned short kPIDBusSourceFillBack = 4155;
    static constexpr unsigned short kPIDBusSourceCutFront = 4156;
    static constexpr unsigned short kPIDBusSourceCutBack = 4157;
    static constexpr unsigned short kPIDIsXptOverride = 4158;
    static constexpr unsigned short kPIDIsBusHeld = 4159;
    static constexpr unsigned short kPIDBusOnAir = 4160;
    static constexpr unsigned short kPIDBackSourceSelected = 4172;
    static constexpr unsigned short kFirstSource = 1;
    static constexpr unsigned short kLastSource = 809;
    static constexpr unsigned short kSourceBlack = 740;
    // Cut tables are indexed by fill source 0 to 809.
    static constexpr unsigned short kTableSize = kLastSource + 1;
    static constexpr const char* kCutTableList = "BusFrontAndBackCutID";

    CFrFeatureKeyerBusGrp(CDeviceID did, SuiteIDType suite, ObjMap* map);
    ~CFrFeatureKeyerBusGrp() override;
    CFrFeatureKeyerBusGrp(const CFrFeatureKeyerBusGrp&) = delete;
    CFrFeatureKeyerBusGrp& operator=(const CFrFeatureKeyerBusGrp&) = delete;

    static bool isSourcePID(unsigned short pid) {
        return pid >= kPIDBusSourceFillFront && pid <= kPIDBusSourceCutBack;
    }

    // Registers the seven panel-set parameters with the keyer as their
    // controlling object.
    void setKeyerPtr(CFrFeatureKeyer* keyer);

    // The keyer hands on 4154 to 4159. Results are the true outcome:
    // kCPLSetConstrained for no source or an unacquired group,
    // kCPLSetMEReEntryNotAllowed for a refused or undone change.
    short setAbs(CPISetData& set) override;
    short setRel(CPISetData& set) override;
    short setToFactory(CPISetData&) { return kCPLSetSuccess; }
    // Puts a source on the PID's parameter, through a converter channel
    // when the source's aspect differs from the frame's.
    short PerformSourceChange(CPISetData& set);

    void physicalAcquired(ePhysicalMEId slot, CSuiteProfile* profile);
    void physicalReleased();

    // E-MEM: the keyer runs its operations over the four sources and the
    // back-selected flag, in this order, and keeps them in its registers.
    template <class F>
    void forEachEMemParam(F&& f) {
        CEMemRegOpsIF* params[] = {&mFillFront, &mFillBack, &mCutFront, &mCutBack,
                                   &mBackSourceSelected};
        for (CEMemRegOpsIF* p : params)
            f(*p);
    }
    void doEMemSave(XMLNode& node);
    void doEMemLoad(XMLNode& node);
    void setSourceAliasSuite(SuiteIDType suite);

    // Source memory's cut tables.
    void learnSrcMem(unsigned short fill, unsigned short back);
    void deleteSourceMemory(unsigned short fill, unsigned short back);
    unsigned short getFrontCutTableEntry(unsigned short fill) const {
        return mpCuts->front[fill < kTableSize ? fill : 0];
    }
    unsigned short getBackCutTableEntry(unsigned short fill) const {
        return mpCuts->back[fill < kTableSize ? fill : 0];
    }
    void setFrontCutTableEntry(unsigned short fill, unsigned short cut);
    void setBackCutTableEntry(unsigned short fill, unsigned short cut);

    // The cut tables in the source-memory file; a file without the list
    // leaves the tables as they are.
    void doSave(XMLNode& node);
    void doLoad(XMLNode& node);
    void doCopySwapSave(XMLNode& node) override;
    void doCopySwapLoad(XMLNode& node) override;

    // Marked by any change of the four sources or the back-selected flag.
    // With a value bit, the sources' stores set that bit among the mark's.
    void markSources(CParamChangeMark* mark, uint8_t value = CParamChangeMark::kNoValue) {
        mFillFront.setChangeMark(mark, value);
        mFillBack.setChangeMark(mark, value);
        mCutFront.setChangeMark(mark, value);
        mCutBack.setChangeMark(mark, value);
        mBackSourceSelected.setChangeMark(mark, value);
    }

    // Per-field and query getters.
    unsigned short getFrontFillSourceID() const { return mFillFront.getVal(); }
    unsigned short getBackFillSourceID() const { return mFillBack.getVal(); }
    unsigned short getFrontCutSourceID() const { return mCutFront.getVal(); }
    // The front cut a register cell holds, whichever side is near: the cut a
    // recall of the cell brings.
    unsigned short getEMemNextNearCutID(const CKfCellID& cell) const {
        return mCutFront.getCellValue(cell);
    }
    unsigned short getBackCutSourceID() const { return mCutBack.getVal(); }
    unsigned short getFrontFillEngSourceID() const { return getEngSource(mFillFront.getVal()); }
    unsigned short getBackFillEngSourceID() const { return getEngSource(mFillBack.getVal()); }
    unsigned short getFrontCutEngSourceID() const { return getEngSource(mCutFront.getVal()); }
    unsigned short getBackCutEngSourceID() const { return getEngSource(mCutBack.getVal()); }
    unsigned short hcGetNearFillSourceID() const {
        return mBackSourceSelected.getBoolVal() ? mFillBack.getVal() : mFillFront.getVal();
    }
    unsigned short hcGetNearCutSourceID() const {
        return mBackSourceSelected.getBoolVal() ? mCutBack.getVal() : mCutFront.getVal();
    }
    unsigned short getCutID() const { return hcGetNearCutSourceID(); }
    unsigned short fillCrosspoint(const CSystemConfig* config) const override;
    unsigned short cutCrosspoint(const CSystemConfig* config) const override;
    // The output map keeps a keyer's group's reading while readingCount
    // stands; a group without its keyer has no marks and is asked each
    // field.
    KeptReading keptReading() const override;
    void takeReading(XptBusReading& reading) const override;
    // Moves with every store of any keyed group's sources and back
    // selection, of its keyer's mode, video key and super add and of the
    // automatic chroma setup's cursor, and when a group's suite or keyer is
    // bound or a group goes.
    static uint32_t readingCount() { return sReadingChanges.load(std::memory_order_acquire); }
    static std::atomic<uint32_t>* readingChanges() { return &sReadingChanges; }
    // A crosspoint from a reading; the aliases, the remapping's table and
    // the source table are looked up on each call.
    static unsigned short crosspointOf(const XptBusReading& reading, bool cut,
                                       const CSystemConfig* config);
    unsigned short fillEngSource() const override;
    unsigned short fillSourceAliasSource() const override;
    unsigned short cutEngSource() const override;
    unsigned short cutSourceAliasSource() const override { return hcGetNearCutSourceID(); }
    unsigned short cutEngSourceForTally() const;
    bool isXptOverride() const { return mIsXptOverride; }
    bool isBusHeld() const;
    // Asks ahead for the sources the keyer's interpolation reads.
    [[gnu::always_inline]] void prefetchFieldSources() const {
        for (const CRegParamSourceID* s : {&mFillFront, &mFillBack, &mCutFront, &mCutBack})
            __builtin_prefetch(s->valueAddress());
        __builtin_prefetch(mBackSourceSelected.valueAddress());
    }
    bool isBusOnAir() const { return mBusOnAir; }
    void setBusOnAir(bool on) { mBusOnAir = on; }
    bool isBackVisible() const { return mBackSourceSelected.getBoolVal(); }
    void setBackVisible(bool on) { mBackSourceSelected = on; }
    const CArcChannel* getArcChannel(bool front) const { return mpArc[front ? 0 : 1]; }
    // The video adjustment of the near fill source; none while unacquired.
    const IHalRGBVideoProcObjects* getSourceVideoAdjust() const override;
    // The near fill source, its back selection and the profile move it.
    const std::atomic<uint32_t>* adjustLookupMoves() const override {
        return mpKeyer ? &sReadingChanges : nullptr;
    }

    void notifyMachineControl(unsigned short oldLogical, unsigned short newLogical,
                              CtrlSurfaceIndex surface);

protected:
    // The converter format of a logical source: 0 none, 1 or 2 the aspect
    // it comes in.
    virtual short getSourceARCFormat(unsigned short logical) const;

private:
    short setFill(CPISetData& set, bool front);
    short setCut(CPISetData& set, bool front);
    CRegParamSourceID& sourceParam(unsigned short pid);
    unsigned short adjustForReentry(unsigned short source, short delta) const;
    // The reading's sources alone, its keyer's switches left clear.
    void takeSources(XptBusReading& reading) const;
    // The crosspoint of a reading taken now.
    unsigned short crosspointNow(bool cut, const CSystemConfig* config) const;
    // The automatic chroma setup shows the cut as fill.
    bool isAutoSetup(unsigned short nearFill, unsigned short nearCut) const;

    CParamBool mBusOnAir;
    CParamBool mIsBusHeld;
    CParamBool mIsXptOverride;
    CRegParamSourceID mFillFront;
    CRegParamSourceID mFillBack;
    CRegParamSourceID mCutFront;
    CRegParamSourceID mCutBack;
    std::array<unsigned short, 4> mSaved{};  // front fill, back fill, front cut, back cut
    CRegParamBool mBackSourceSelected;
    ObjMap* mpObjMap;
    CFrFeatureKeyer* mpKeyer = nullptr;
    // The fill-to-cut tables only sets, source memory and files use: apart,
    // so the field's reads of the bus group sit together.
    struct CCutTables {
        std::array<unsigned short, kTableSize> front{};
        std::array<unsigned short, kTableSize> back{};
    };
    std::unique_ptr<CCutTables> mpCuts = std::make_unique<CCutTables>();
    static inline std::atomic<uint32_t> sReadingChanges{0};
};
