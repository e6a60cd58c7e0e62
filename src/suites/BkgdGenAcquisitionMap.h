// The two physical background generators and their acquisition map. Each
// generator is acquired under the logical generator of its own number.
#pragma once

#include "ids/FieldEnums.h"
#include "ids/FrameDimensions.h"
#include "suites/AcquisitionMap.h"

class CPhysicalBkgdGen : public CAcquisitionState {
public:
    CPhysicalBkgdGen(BkgdGenIDType generator, ObjMap* map, const char* name);
    BkgdGenIDType getBkgdGenID() const { return mGenerator; }
    static CDeviceID deviceOf(BkgdGenIDType generator);

private:
    BkgdGenIDType mGenerator;
};

class CBkgdGenAcquisitionMap : public CAcquisitionMap {
public:
    static constexpr int kNumGenerators = kNumBkgdGens;

    static CBkgdGenAcquisitionMap* createInstance(ObjMap* map);
    static CBkgdGenAcquisitionMap* getInstance() { return mpInstance; }
    static void destroyInstance();

    CPhysicalBkgdGen* getPhysicalBkgdGen(BkgdGenIDType generator) const;
    void acquireDefaultLogicalBkgdGens();
    bool getAcquiredLogicalBkgdGenID(BkgdGenIDType physical, BkgdGenIDType& logical,
                                     SuiteIDType& suite);
    eIOCReturnType processMsg(CFrameMsg& msg) override;

private:
    explicit CBkgdGenAcquisitionMap(ObjMap* map);
    ~CBkgdGenAcquisitionMap() override;

    static CBkgdGenAcquisitionMap* mpInstance;
    CPhysicalBkgdGen* mpGenerators[kNumGenerators];
};
