// CFrFeatureTETransform: the 3D transform of one picture that the transform
// engine moves. Each partition owns one as its global transform. Panels set
// source and target locations, axes and rotate angles; E-MEM, files and
// copy/swap keep the work buffer (location, axis offset, rotation
// quaternion, size, aspect, perspective, post-transform and spins). Every
// field the work buffer goes into the transform record for the channel
// calculation, and after it the panel values are read back from the
// reference record the calculation left.
#pragma once

#include <atomic>
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "api/cpi/ParamChangeMark.h"
#include "api/cpi/ParamTypes.h"
#include "core/FeatureBase.h"
#include "emem/EMemInterpRun.h"
#include "emem/EMemSublevelIF.h"
#include "emem/KfPathGroup.h"
#include "emem/RegParamInterp.h"
#include "features/transform/MatrixF.h"
#include "features/transform/TERefInfo.h"
#include "features/transform/TETransformInfo.h"
#include "fileops/xml/CopySwapSaveLoadIF.h"
#include "ids/DeviceID.h"
#include "ids/PhysicalMEId.h"

class ObjMap;
class CPISetData;
class CEMemSublevelImplicitKfs;
class CSublevelAssign;
class CAgent;

class CFrFeatureTETransform : public CFeatureBase,
                              public CCopySwapSaveLoadIF,
                              public CEMemFeatureIF {
public:
    static constexpr unsigned short kPIDLocateXSource = 5500;
    static constexpr unsigned short kPIDLocateYSource = 5501;
    static constexpr unsigned short kPIDLocateZSource = 5502;
    static constexpr unsigned short kPIDLocateXTarget = 5503;
    static constexpr unsigned short kPIDLocateYTarget = 5504;
    static constexpr unsigned short kPIDLocateZTarget = 5505;
    static constexpr unsigned short kPIDAxisXSource = 5506;
    static constexpr unsigned short kPIDAxisZTarget = 5511;
    static constexpr unsigned short kPIDRotateXSource = 5521;
    static constexpr unsigned short kPIDRotateYSource = 5522;
    static constexpr unsigned short kPIDRotateZSource = 5523;
    static constexpr unsigned short kPIDRotateXTarget = 5524;
    static constexpr unsigned short kPIDRotateYTarget = 5525;
    static constexpr unsigned short kPIDRotateZTarget = 5526;
    static constexpr unsigned short kPIDSpinXSource = 5536;
    static constexpr unsigned short kPIDSpinZTarget = 5541;
    static constexpr unsigned short kPIDSize = 5551;
    static constexpr unsigned short kPIDPostLocateX = 5561;
    static constexpr unsigned short kPIDPostLocateY = 5562;
    static constexpr unsigned short kPIDPostScale = 5563;
    static constexpr unsigned short kPIDAspectX = 5584;
    static constexpr unsigned short kPIDAspectY = 5585;
    static constexpr unsigned short kPIDAspectRatio = 5586;
    static constexpr unsigned short kPIDVanishingPointX = 5596;
    static constexpr unsigned short kPIDVanishingPointY = 5597;
    static constexpr unsigned short kPIDPerspective = 5598;
    static constexpr int kNumTEPathGroups = 11;
    static constexpr int kNumRegParams = 23;
    static constexpr float kPerspective4x3 = 0.06f;
    static constexpr float kPerspective16x9 = 0.0164f;
    static constexpr const char* kSection = "TE_Transform";

    // Who owns the transform: its device (a partition, keyer or background)
    // and M/E. notifyMEPath null: nobody hears of path summary changes.
    struct Owner {
        CDeviceID device;
        eLogicalMEId me = kLogicalMENone;
        CAppObj* meFeature = nullptr;
        std::function<void(bool hold)> notifyMEPath;
        // A transform that lives as long as the frame's object map: its
        // path groups stay out of the map and it unregisters nothing.
        bool frameLifetime = false;
    };

    // The transform of partition 0 or 1 of an M/E: its own identity and
    // lock, its file section tagged as every partition transform's is.
    static CDeviceID globalDeviceID(eLogicalMEId me, int partition);

    // feature: the feature's identity (lock, registry); fileID: the tag of
    // its register-file section. map null registers nothing. parent null:
    // no E-MEM sublevel.
    CFrFeatureTETransform(CDeviceID feature, CDeviceID fileID, const Owner& owner,
                          SuiteIDType suite, ObjMap* map, CSublevelAssign* parent = nullptr,
                          CAgent* agent = nullptr);
    ~CFrFeatureTETransform() override;
    CFrFeatureTETransform(const CFrFeatureTETransform&) = delete;
    CFrFeatureTETransform& operator=(const CFrFeatureTETransform&) = delete;

    // Panel sets. The result says what happened (a refused or constrained
    // value is not a success); the panel sees the applied value.
    short setAbs(CPISetData& msg) override;
    short setRel(CPISetData& msg) override;
    short setDetent(CPISetData& msg) override;
    short setToFactoryDefault(CPISetData& msg) override;
    short setToggle(CPISetData& msg) override;
    eIOCReturnType processMsg(CFrameMsg& msg) override { return processCommonMsgs(msg); }

    static float constrainQuatInput(float a);
    void convertEulersToQuat();
    void updateEulers();

    // Once per field before the calculation: the live or the neutral record.
    void writeValsToTransInfo();
    void writeConstToTransInfo();
    // The record's parts, each with its bit among the record mark's moved
    // values (past those a keyer transform's own values take).
    enum InfoPart : uint8_t {
        kInfoAxis,
        kInfoLocation,
        kInfoPerspective,
        kInfoScale,
        kInfoPost,
        kInfoAspect,
        kInfoSpinSource,
        kInfoSpinTarget,
        kInfoRotation,
        kNumInfoParts
    };
    static constexpr uint8_t kInfoFirstBit = 112;
    static_assert(kInfoFirstBit % 64 + kNumInfoParts <= 64);
    // The live record with only the parts whose values are among moved
    // (taken from the record mark after its take) written again; the rest
    // still holds what they would write.
    void writeValsToTransInfo(const uint64_t (&moved)[2]);
    // Off: every live record reads all its values again and folds the
    // panels' values under the lock (a comparison keeps nothing).
    static void setKeepingTransInfo(bool on) { sKeepInfo.store(on, std::memory_order_relaxed); }
    // A partition's record: built again only when an input moved (the
    // record mark or a panel value waiting); true when it was built.
    bool writeMovedValsToTransInfo();
    // Once per field after it.
    void convertSourceTargetLocateToWBLocate();
    void updateSourceTargetParameters();
    CVectorF3 calcTranslationDueToAxisChange(const CVectorF3& oldAxis, const CVectorF3& newAxis);

    CTETransformInfo* getTETransformInfoPtr() { return &mInfo; }
    CTERefInfo* getTERefInfoPtr() { return &mRefInfo; }
    const CTETransformInfo& transformInfo() const { return mInfo; }
    eLogicalMEId getLogicalMEID() const { return mOwner.me; }
    ePhysicalMEId getPhyMEIdAcquired() const { return mSlot; }
    void physicalAcquired(ePhysicalMEId slot);
    void physicalReleased();
    // The owner's level assignment may have moved: an acquired sublevel
    // joins the level it now gives.
    void updateLevel();
    // With a sublevel: joins the suite's E-MEM (on IOC-ready); false when
    // the suite has no E-MEM or knows the sublevel already.
    bool joinSuiteEMem();
    // Leaves it for good (before the feature's members go).
    void leaveSuiteEMem();
    bool isVisible() const;
    bool isBackNear() const { return mRefInfo.mBackNear; }
    const std::string& getLockName() const { return mLockName; }
    std::mutex& lock() { return mLock; }

    // E-MEM register operations, files and copy/swap of the work buffer.
    void interpolate(CInterpParams& p) override;
    void learnRegister(CKfLearnSubOp& op) override;
    void recallRegister(const CKfCellID& cell) override;
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) override;
    void undoRegister(const CKfCellID& cell) override;
    void undoCWB() override;
    void clearWorkBuffer(eClearWorkBuffer mode) override;
    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    void doCopySwapSave(XMLNode& node) override;
    void doCopySwapLoad(XMLNode& node) override;
    void doCopySwapRecall() override { recallRegister(CKfCellID::mCopySwapReg); }
    CEMemSublevel* getEMemObject() override;
    eEMemSublevelType getSublevelType() override;
    unsigned short getSublevelID() override;
    void getSublevelName(std::string& name) override { name = "Global TE"; }
    eEMemPortals getHomePortalID() override;

    // 0 keep, 1 rescale (the keyer transform's), 2 reset to the new set's
    // factory default; the perspective takes the set of the aspect.
    void changeAspectRatio(int aspect, int change);

    // Path summary of the eleven TE groups for the M/E.
    CKfPathGroup* getPathGroup() { return &mMETEPathGroup; }
    CKfPathGroup& teGroup(int n) { return *mTEPathGroups[n]; }
    void updatePathGroupChanges(const bool& hold);
    void updatePathType();
    void updatePathOnHold();

    // The transform record's own inputs set this mark (the work buffer
    // here; a keyer transform adds its sets, lights and mattes).
    CParamChangeMark& recordMark() { return mRecordMark; }
    // The record's builder takes the mark through this: a take that found a
    // store is counted, so the read-back knows the work buffer may have moved.
    bool takeRecordMark() {
        const bool moved = mRecordMark.take();
        mRecordTakes += moved ? 1u : 0u;
        return moved;
    }
    // The builder takes the moved values' bits through this; they also stay
    // for valuesMovedSinceLastLook, whose reader looks between builds.
    void takeMovedValues(uint64_t (&moved)[2]) {
        mRecordMark.takeMovedValues(moved);
        mTakenMoved[0] |= moved[0];
        mTakenMoved[1] |= moved[1];
    }
    // Whether a store moved one of the values in bits since the last look
    // (the bits a build took meanwhile, and those still on the mark), for
    // the one reader of those values on the field thread, the builder's.
    // Clears them for the next look.
    bool valuesMovedSinceLastLook(const uint64_t (&bits)[2]) {
        bool moved = false;
        for (int w = 0; w < 2; ++w) {
            moved = moved || (mTakenMoved[w] & bits[w]) != 0;
            mTakenMoved[w] &= ~bits[w];
        }
        for (unsigned w = 0; w < 2 && !moved; ++w)
            for (uint64_t left = bits[w]; left != 0 && !moved; left &= left - 1)
                moved = mRecordMark.valueMoved(w * 64 + std::countr_zero(left));
        return moved;
    }
    // Asks for what valuesMovedSinceLastLook reads. Inlined: a call that
    // only prefetches is dropped by the link-time optimiser.
    [[gnu::always_inline]] void prefetchLookLines() const {
        __builtin_prefetch(&mRecordMark);
        __builtin_prefetch(reinterpret_cast<const char*>(&mRecordMark + 1) - 1);
        __builtin_prefetch(&mTakenMoved);
    }
    // A panel's locate, axis or rotation still waits to be folded into the
    // work buffer.
    bool panelValuesPending();
    // Moved by every store into the record's inputs and every panel value
    // that comes to wait, for an owner that leaves the record's builder out
    // while it stands (null: none).
    void countWalkMoves(std::atomic<uint32_t>* count) {
        mpWalkMoves = count;
        mRecordMark.alsoCountWalk(count);
    }
    bool walkCounted() const { return mpWalkMoves != nullptr; }

    bool rotateEulerIsChanged() const { return mRotateEulerChanged; }
    void setRotateEulerIsChanged() {
        mRotateEulerChanged = true;
        panelValueWaits();
    }
    void clearRotateEulerIsChanged() { mRotateEulerChanged = false; }

    // For the tests: the parameters by PID (null for none), the work buffer.
    CParam* panelParam(unsigned short pid);
    // A panel locate, axis or rotate value; 0 for another PID.
    float panelValue(unsigned short pid);
    CRegParamInterpScreenUnit& wbLocate(int axis) { return *mWBLocate[axis]; }
    CRegParamInterpScreenUnit& wbAxis(int axis) { return *mWBAxis[axis]; }
    CRegParamInterpQuat& rotation() { return mRotation; }
    CRegParamInterpFloat& size() { return mSize; }
    CDualRegParamInterpFloat& perspective() { return mPerspective; }
    const float* stagedEulers() const { return mEuler; }
    // Panel values that really changed in the last reference update.
    int lastUpdateChanges() const { return mLastUpdateChanges; }
    // For the tests: the reference updates that showed the locates, and a
    // transform that shows them every field (the path that keeps nothing).
    unsigned locatesShown() const { return mLocatesShown; }
    void keepShownLocates(bool keep) { mKeepShown = keep; }

protected:
    const Owner& owner() const { return mOwner; }
    // The groups and parameters as the field interpolates them; a keyer's
    // transform adds its own first run's members after them.
    CEMemInterpRun& interpRun() { return mInterpRun; }
    const CEMemInterpRun& interpRun() const { return mInterpRun; }
    void walkMoved() {
        if (mpWalkMoves != nullptr)
            mpWalkMoves->fetch_add(1, std::memory_order_release);
    }

private:
    template <class F>
    void forEachParam(F&& f);
    template <class F>
    void forEachGroup(F&& f);
    void registerAll();
    void unregisterAll();
    CParamScreenUnit* locateParam(unsigned short pid, bool*& flag);
    CParamFloat* rotateParam(unsigned short pid);
    CParam* ownParam(unsigned short pid);
    // The locates and axes the panels see, from the work buffer (mLock held).
    void showLocatesFromWorkBuffer();
    short setAbsQ(CPISetData& msg);
    short setRelQ(CPISetData& msg, bool source);
    short setLocate(CPISetData& msg, bool relative);
    CVectorQuat saneRotation();
    // Assigns v and counts a change only when the value moved.
    template <class P>
    void show(P& p, float v);
    // What the read-back takes from the reference record, as bits.
    struct ShownReference {
        uint32_t bits[18] = {};
        bool invalidInverse = false;
        bool operator==(const ShownReference&) const = default;
    };
    ShownReference shownReference() const;
    // True when the last read-back's panel values still stand for what it
    // would show now: nothing shown moved, the work buffer was not stored
    // into and the reference's matrices are the same bits.
    bool shownStands();

    // The groups, then the parameters, as the field interpolates them.
    CEMemInterpRun mInterpRun;
    CDeviceID mFileID;
    Owner mOwner;
    ObjMap* mpObjMap;
    ePhysicalMEId mSlot = kMESlotNone;
    std::unique_ptr<CEMemSublevelImplicitKfs> mpSublevel;
    CKfPathGroup mMETEPathGroup;
    std::unique_ptr<CKfPathGroup> mTEPathGroups[kNumTEPathGroups];

    std::unique_ptr<CParamScreenUnit> mAxisSource[3];
    std::unique_ptr<CParamScreenUnit> mAxisTarget[3];
    bool mAxisTargetChanged = false;
    std::unique_ptr<CParamScreenUnit> mLocateSource[3];
    bool mAxisSourceChanged = false;
    std::unique_ptr<CParamScreenUnit> mLocateTarget[3];
    std::unique_ptr<CParamFloat> mRotateSource[3];
    std::unique_ptr<CParamFloat> mRotateTarget[3];
    float mEuler[3] = {0.0f, 0.0f, 0.0f};
    bool mRotateEulerChanged = false;
    std::unique_ptr<CRegParamInterpScreenUnit> mWBAxis[3];
    std::unique_ptr<CRegParamInterpScreenUnit> mWBLocate[3];
    bool mLocateSourceChanged = false;
    bool mLocateTargetChanged = false;
    // The source locate the work buffer stands for, shown again when a set
    // cannot be applied.
    float mAppliedSource[3] = {0.0f, 0.0f, 0.0f};
    CRegParamInterpScreenUnit mVanishingX;
    CRegParamInterpScreenUnit mVanishingY;
    CDualRegParamInterpFloat mPerspective;
    CRegParamInterpFloat mSize;
    CRegParamInterpScreenUnit mPostLocateX;
    CRegParamInterpScreenUnit mPostLocateY;
    CRegParamInterpFloat mPostScale;
    CRegParamInterpFloat mAspectX;
    CRegParamInterpFloat mAspectY;
    CRegParamInterpFloat mAspectRatio;
    std::unique_ptr<CRegParamInterpFloat> mSpin[6];
    CRegParamInterpQuat mRotation;
    CTETransformInfo mInfo;
    CTERefInfo mRefInfo;
    std::string mLockName;
    std::mutex mLock;
    CMatrixF3x3 mInverseOrientation;
    bool mShownKept = false;
    bool mKeepShown = true;
    unsigned mLocatesShown = 0;
    ShownReference mShownRef;
    int mPartition = 3;
    int mChanges = 0;
    int mLastUpdateChanges = 0;
    // Last, beside the records and a keyer transform's own field flags: what
    // a field's look at an unmoved record reads stands on a few lines. The
    // marks are flags and counts that no parameter reads once it is gone.
    // The shown mark is set by every store into a panel value the read-back
    // shows.
    CParamChangeMark mRecordMark;
    CParamChangeMark mShownMark;
    std::atomic<uint32_t>* mpWalkMoves = nullptr;
    bool mTransInfoBuilt = false;
    // What mInfo holds: nothing written yet, the live values or the neutral
    // record.
    enum class InfoHolds : uint8_t { kNothing, kValues, kConst };
    InfoHolds mInfoHolds = InfoHolds::kNothing;
    // Set with a panel's locate, axis or rotation flag (under mLock): while
    // it is clear, nothing waits and the field takes no lock to know it.
    std::atomic<bool> mPanelPending{false};
    void panelValueWaits() {
        mPanelPending.store(true, std::memory_order_release);
        walkMoved();
    }
    // The builder's takes that found a store, and how many there were when
    // the read-back last showed a steady state (nothing changed).
    uint32_t mRecordTakes = 0;
    uint32_t mShownTakes = 0;
    // The moved values' bits the builder took, until the look clears them.
    uint64_t mTakenMoved[2] = {0, 0};
    static inline std::atomic<bool> sKeepInfo{true};
    void writeInfoParts(unsigned parts);
};
