#include "suites/BkgdGenAcquisitionMap.h"

#include "api/cpi/ObjMap.h"

CBkgdGenAcquisitionMap* CBkgdGenAcquisitionMap::mpInstance = nullptr;

CPhysicalBkgdGen::CPhysicalBkgdGen(BkgdGenIDType generator, ObjMap* map, const char* name)
    : CAcquisitionState(deviceOf(generator), map, name, kAcqListSelector1, kSystemSuite,
                        kNoLogicalDevice),
      mGenerator(generator) {}

CDeviceID CPhysicalBkgdGen::deviceOf(BkgdGenIDType generator) {
    return CDeviceID(generator, static_cast<eEMemLevel>(0));
}

CBkgdGenAcquisitionMap* CBkgdGenAcquisitionMap::createInstance(ObjMap* map) {
    if (mpInstance == nullptr)
        mpInstance = new CBkgdGenAcquisitionMap(map);
    return mpInstance;
}

void CBkgdGenAcquisitionMap::destroyInstance() {
    delete mpInstance;
    mpInstance = nullptr;
}

CBkgdGenAcquisitionMap::CBkgdGenAcquisitionMap(ObjMap* map)
    : CAcquisitionMap(CPhysicalBkgdGen::deviceOf(kBkgdGenMapDevice), map, kDIDBkgdGen,
                      "BkgdGenAcquisitions", CDeviceID(0ul), CDeviceID(0ul), CDeviceID(0ul),
                      CDeviceID(0ul)),
      mpGenerators{} {
    static const char* const kNames[kNumGenerators] = {"PhysicalBkgdGen1", "PhysicalBkgdGen2"};
    for (int g = 0; g < kNumGenerators; ++g) {
        mpGenerators[g] = new CPhysicalBkgdGen(static_cast<BkgdGenIDType>(g), map, kNames[g]);
        addAcquisitionElement(mpGenerators[g], true);
    }
    if (map)
        map->registerMailBoxAppRef(getDevice().getID(), this);
}

CBkgdGenAcquisitionMap::~CBkgdGenAcquisitionMap() {
    if (ObjMap* map = getObjMapPtr())
        map->unregisterMailBoxAppRef(getDevice().getID());
    for (CPhysicalBkgdGen*& generator : mpGenerators) {
        removeAcquisitionElement(generator);
        delete generator;
        generator = nullptr;
    }
}

CPhysicalBkgdGen* CBkgdGenAcquisitionMap::getPhysicalBkgdGen(BkgdGenIDType generator) const {
    return generator >= 0 && generator < kNumGenerators ? mpGenerators[generator] : nullptr;
}

void CBkgdGenAcquisitionMap::acquireDefaultLogicalBkgdGens() {
    for (CPhysicalBkgdGen* generator : mpGenerators) {
        if (generator)
            acquireResource(CPhysicalBkgdGen::deviceOf(generator->getBkgdGenID()), kSuite1,
                            CPhysicalBkgdGen::deviceOf(generator->getBkgdGenID()));
    }
}

bool CBkgdGenAcquisitionMap::getAcquiredLogicalBkgdGenID(BkgdGenIDType physical,
                                                         BkgdGenIDType& logical,
                                                         SuiteIDType& suite) {
    const CPhysicalBkgdGen* generator = getPhysicalBkgdGen(physical);
    if (generator == nullptr || !generator->isAcquired())
        return false;
    const CDeviceID device(generator->getLogicalDID());
    eEMemLevel level;
    device.decode(logical, level);
    suite = generator->getAssignedSuiteId();
    return true;
}

eIOCReturnType CBkgdGenAcquisitionMap::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() == kIOCOpTypeIOCReadySet)
        return kIOCFail;
    return processCommonMsgs(msg);
}
