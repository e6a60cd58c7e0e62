// An M/E partition (primary or secondary) as the hardware calculation reads
// it.
#pragma once

class CMainRamp;

class CFrFeaturePartition {
public:
    explicit CFrFeaturePartition(CMainRamp* ramp = nullptr) : mpMainRamp(ramp) {}
    virtual ~CFrFeaturePartition() = default;
    CMainRamp* getMainRamp() const { return mpMainRamp; }
    // The keyers are shared between the partitions as in normal mode.
    virtual bool isAllocationNormal() const { return true; }

private:
    CMainRamp* mpMainRamp;  // not owned
};
