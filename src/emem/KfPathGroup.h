// How interpolated parameters travel between keyframes: per keyframe a path
// type (auto, linear, S-linear, curve), a hold flag and the curve's tension,
// continuity and bias, kept by a path group that a feature shares among a
// set of its interpolated parameters. The path objects compute the
// derivatives at a keyframe and the quaternion inside a segment.
#pragma once

#include <list>
#include <vector>

#include "api/cpi/VectorQuat.h"
#include "core/FeatureBase.h"
#include "emem/EMemDiskOps.h"
#include "emem/EMemParams.h"
#include "emem/EMemRegOps.h"
#include "emem/KfStorage.h"
#include "fileops/xml/CopySwapSaveLoadIF.h"

class ObjMap;
class CFrameMsg;

enum eKfPathType : int {
    kKfPathAuto = 0,
    kKfPathLinear = 1,
    kKfPathSLinear = 2,
    kKfPathCurve = 3,
};

// The stateless path objects are shared by every group.
class CPathType {
public:
    virtual ~CPathType() = default;
    virtual void calcDerivatives(CPathDerivatives<float>& d, const CKfCellID& cell, float prev,
                                 float cur, float next) const = 0;
    virtual void calcDerivatives(CPathDerivatives<CVectorQuat>& d, const CKfCellID& cell,
                                 const CVectorQuat& prev, const CVectorQuat& cur,
                                 const CVectorQuat& next) const = 0;
    virtual CVectorQuat interpByPath(const CKfInterpCell<CVectorQuat>& a,
                                     const CKfInterpCell<CVectorQuat>& b, float t) const = 0;
};

// Leaves the derivatives as the cells hold them; a quaternion holds its start.
class CAutoPath : public CPathType {
public:
    void calcDerivatives(CPathDerivatives<float>&, const CKfCellID&, float, float,
                         float) const override {}
    void calcDerivatives(CPathDerivatives<CVectorQuat>&, const CKfCellID&, const CVectorQuat&,
                         const CVectorQuat&, const CVectorQuat&) const override {}
    CVectorQuat interpByPath(const CKfInterpCell<CVectorQuat>& a,
                             const CKfInterpCell<CVectorQuat>& b, float t) const override;
};

class CLinearPath : public CPathType {
public:
    void calcDerivatives(CPathDerivatives<float>& d, const CKfCellID& cell, float prev, float cur,
                         float next) const override;
    void calcDerivatives(CPathDerivatives<CVectorQuat>& d, const CKfCellID& cell,
                         const CVectorQuat& prev, const CVectorQuat& cur,
                         const CVectorQuat& next) const override;
    CVectorQuat interpByPath(const CKfInterpCell<CVectorQuat>& a,
                             const CKfInterpCell<CVectorQuat>& b, float t) const override;
};

// Eased: zero slope at both keyframes.
class CSLinearPath : public CPathType {
public:
    void calcDerivatives(CPathDerivatives<float>& d, const CKfCellID& cell, float prev, float cur,
                         float next) const override;
    void calcDerivatives(CPathDerivatives<CVectorQuat>& d, const CKfCellID& cell,
                         const CVectorQuat& prev, const CVectorQuat& cur,
                         const CVectorQuat& next) const override;
    CVectorQuat interpByPath(const CKfInterpCell<CVectorQuat>& a,
                             const CKfInterpCell<CVectorQuat>& b, float t) const override;
};

// The group of parameters built without one: always S-linear, never held.
class CKfPathGroupDefault {
public:
    CKfPathGroupDefault() : mpTypeObject(&mSLinearPath) {}
    virtual ~CKfPathGroupDefault() = default;
    CKfPathGroupDefault(const CKfPathGroupDefault&) = delete;
    CKfPathGroupDefault& operator=(const CKfPathGroupDefault&) = delete;

    virtual void paramChanged() {}
    virtual bool isHoldOn() const { return false; }
    // The value isHoldOn reads, for a walk that keeps it while that value
    // stands; null: never held.
    virtual const CEMemRegOpsIF* holdValue() const { return nullptr; }
    virtual void calcDerivatives(CPathDerivatives<float>& d, const CKfCellID& cell, float prev,
                                 float cur, float next) const {
        mSLinearPath.calcDerivatives(d, cell, prev, cur, next);
    }
    virtual void calcDerivatives(CPathDerivatives<CVectorQuat>& d, const CKfCellID& cell,
                                 const CVectorQuat& prev, const CVectorQuat& cur,
                                 const CVectorQuat& next) const {
        mSLinearPath.calcDerivatives(d, cell, prev, cur, next);
    }
    virtual CVectorQuat interpByPath(const CKfCellID&, const CKfInterpCell<CVectorQuat>& a,
                                     const CKfInterpCell<CVectorQuat>& b, float t) const {
        return mSLinearPath.interpByPath(a, b, t);
    }
    // The path interpByPath takes from the cell's keyframe, for a caller
    // that keeps it while getPathEdits stands; null where the keyframe has
    // no page (interpByPath reads it as ever). 0 edits: nothing to keep by.
    virtual const CPathType* findPathAt(const CKfCellID&) const { return &mSLinearPath; }
    virtual uint32_t getPathEdits() const { return 1; }

    static const CSLinearPath mSLinearPath;

protected:
    const CPathType* mpTypeObject;
};

// The curve (Kochanek-Bartels) path of a group and its per-keyframe shape.
// The adjusts correct the spline for unevenly spaced keyframes; they are
// recomputed with the derivatives, so they are neither saved nor recalled.
class CCurvePath : public CPathType,
                   public CFeatureBase,
                   public CEMemRegDiskOpsIF,
                   public CCopySwapSaveLoadIF {
public:
    CCurvePath(CDeviceID did, SuiteIDType suite, ObjMap* map);
    ~CCurvePath() override;

    void calcDerivatives(CPathDerivatives<float>& d, const CKfCellID& cell, float prev, float cur,
                         float next) const override;
    void calcDerivatives(CPathDerivatives<CVectorQuat>& d, const CKfCellID& cell,
                         const CVectorQuat& prev, const CVectorQuat& cur,
                         const CVectorQuat& next) const override;
    CVectorQuat interpByPath(const CKfInterpCell<CVectorQuat>& a,
                             const CKfInterpCell<CVectorQuat>& b, float t) const override;
    void calcControlQuats(const CKfCellID& cell, CVectorQuat prev, CVectorQuat& in,
                          const CVectorQuat& cur, CVectorQuat& out, CVectorQuat next) const;

    eIOCReturnType processMsg(CFrameMsg& msg) override;
    void interpolate(CInterpParams& p) override;
    void addInterpolatedTo(CEMemInterpRun& run) override;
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

    CRegParamFloat mBias;
    CRegParamFloat mContinuity;
    CRegParamFloat mTension;
    CRegParamFloat mIncomingAdjust;
    CRegParamFloat mOutgoingAdjust;

private:
    // The shape stored at a keyframe: exactly (t, c, b)?
    bool storedShapeIs(const CKfCellID& cell, float t, float c, float b) const;
    bool workingShapeIs(float t, float c, float b) const;
    void setWorkingShape(float t, float c, float b);
    void curveDefaults(const CKfLearnSubOp& op);

    ObjMap* mpObjMap;
};

class CKfPathGroup : public CKfPathGroupDefault,
                     public CFeatureBase,
                     public CEMemRegOpsEach<CKfPathGroup, CEMemRegDiskOpsIF>,
                     public CCopySwapSaveLoadIF {
public:
    // The three shorts are not used. With app, panel requests for the hold
    // and path type reach that object.
    CKfPathGroup(CDeviceID did, SuiteIDType suite, ObjMap* map, short, short, short,
                 CAppObj* app = nullptr);
    ~CKfPathGroup() override;

    eKfPathType getPathType() const { return static_cast<eKfPathType>(mPathType.getVal()); }
    void setPathType(eKfPathType type) { mPathType = static_cast<short>(type); }
    void setPathOnHold(bool on) { mHoldOn = on; }
    bool isHoldOn() const override { return mHoldOn.getBoolVal(); }
    const CEMemRegOpsIF* holdValue() const override { return &mHoldOn; }
    void registerParameter(CRecalcIF& p) { mRecalcList.push_back(&p); }
    // Tells nobody: the members recompute through their own learn operations.
    void paramChanged() override;
    const CPathType& getTypeObject(eKfPathType type) const;
    void typeChanged(eKfPathType type) { mpTypeObject = &getTypeObject(type); }
    const std::vector<CRecalcIF*>& getRecalcList() const { return mRecalcList; }

    void calcDerivatives(CPathDerivatives<float>& d, const CKfCellID& cell, float prev, float cur,
                         float next) const override;
    void calcDerivatives(CPathDerivatives<CVectorQuat>& d, const CKfCellID& cell,
                         const CVectorQuat& prev, const CVectorQuat& cur,
                         const CVectorQuat& next) const override;
    CVectorQuat interpByPath(const CKfCellID& cell, const CKfInterpCell<CVectorQuat>& a,
                             const CKfInterpCell<CVectorQuat>& b, float t) const override;
    const CPathType* findPathAt(const CKfCellID& cell) const override;
    // The path types' storage's edit count.
    uint32_t getPathEdits() const override { return mPathType.getStorage().getEdits(); }

    eIOCReturnType processMsg(CFrameMsg& msg) override;
    void addInterpolatedTo(CEMemInterpRun& run) override;
    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    // The hold and path type, then the curve path's own copy/swap section.
    void doCopySwapSave(XMLNode& node) override;
    void doCopySwapLoad(XMLNode& node) override;

    CRegParamBool mHoldOn;
    CRegParamState mPathType;
    CCurvePath mCurvePath;

    static const CAutoPath mAutoPath;
    static const CLinearPath mLinearPath;

private:
    friend class CEMemRegOpsEach<CKfPathGroup, CEMemRegDiskOpsIF>;
    template <class Fn>
    void forEachRegOps(Fn&& fn) {
        fn(mHoldOn);
        fn(mPathType);
        fn(mCurvePath);
    }

    // The path object chosen by the type stored at a keyframe.
    const CPathType& pathAt(const CKfCellID& cell) const;

    // One entry a member: a start-up registers tens of thousands.
    std::vector<CRecalcIF*> mRecalcList;
    ObjMap* mpObjMap;
};
