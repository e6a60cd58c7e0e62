// The crop edges of the E-MEM scaler features: registered screen-unit
// parameters, one value per register, with the two ranges of the scaler
// configurations (16:9 in range 1, 4:3 in range 2) of which one is in force.
#pragma once

#include <string>

#include "config/ScalerTypes.h"
#include "emem/EMemDiskOps.h"
#include "emem/EMemParams.h"

class CRegScalerCropEdge : public CRegParamTyped<CRegParamHdrTemplate<float>, kCplScreenUnit> {
    typedef CRegParamTyped<CRegParamHdrTemplate<float>, kCplScreenUnit> Base;

public:
    // extreme: the range's half width; the default sits at its maximum
    // (top, right) or minimum (left, bottom).
    CRegScalerCropEdge(unsigned short pid, float extreme1, float extreme2, bool atMaximum);
    using Base::operator=;

    void set2Selected(bool range2);
    bool is2Selected() const { return m2Selected; }
    float normalised() const;

private:
    float mExtreme1;
    float mExtreme2;
    bool mAtMaximum;
    bool m2Selected;
};

// Right, left, top and bottom, one range for all four.
struct CRegScalerCropEdges {
    CRegScalerCropEdges(unsigned short right, unsigned short left, unsigned short top,
                        unsigned short bottom);
    void selectRange(bool range2);
    bool isRange2() const { return mRight.is2Selected(); }

    CRegScalerCropEdge mRight;
    CRegScalerCropEdge mLeft;
    CRegScalerCropEdge mTop;
    CRegScalerCropEdge mBottom;
};

// The register operations of a scaler feature over its parameters in E-MEM
// order: wherever values come back, the scaler control is derived between
// the line rate and format and the crop edges, so that the edges take their
// stored values in the range then selected.
class CScalerRegOps : public CEMemRegDiskOpsIF {
public:
    CScalerRegOps(CDeviceID did, const std::string& section, bool transferDerives)
        : CEMemRegDiskOpsIF(did, section), mTransferDerives(transferDerives) {}

    void interpolate(CInterpParams& p) override;
    void learnRegister(CKfLearnSubOp& op) override;
    void recallRegister(const CKfCellID& cell) override;
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) override;
    void undoRegister(const CKfCellID& cell) override;
    void undoCWB() override;
    void clearWorkBuffer(eClearWorkBuffer mode) override;

    virtual void setScalerControl() = 0;

protected:
    CEMemRegParamList mBeforeDerive;
    CEMemRegParamList mAfterDerive;

private:
    bool mTransferDerives;
};
