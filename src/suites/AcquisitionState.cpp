#include "suites/AcquisitionState.h"

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamXml.h"
#include "suites/AcquisitionMap.h"

CAcquisitionState::CAcquisitionState(CDeviceID physical, ObjMap* map, const std::string& name,
                                     eAcqisitionListSelector selector, SuiteIDType defaultSuite,
                                     unsigned long defaultLogical)
    : CFeature(physical, name, ""),
      mAssignedObject(kPIDLogicalResourceID, kCPLReadOnly, defaultLogical, 0, 0xFFFFFFFFul,
                      "AssignedObject"),
      mAssignedSuite(kPIDSuiteNumber, kCPLReadOnly, static_cast<unsigned short>(defaultSuite), 0, 4,
                     "AssignedSuite"),
      mSelector(selector),
      mpObjMap(map),
      mDefaultLogical(defaultLogical),
      mDefaultSuite(defaultSuite) {
    mClassName = name;
    if (mpObjMap) {
        mpObjMap->registerParamRef(physical, &mAssignedObject, this);
        mpObjMap->registerParamRef(physical, &mAssignedSuite, this);
    }
}

CAcquisitionState::~CAcquisitionState() {
    if (mpObjMap) {
        mpObjMap->unregisterAppObjRef(kPIDLogicalResourceID, getDevice());
        mpObjMap->unregisterAppObjRef(kPIDSuiteNumber, getDevice());
    }
}

unsigned short CAcquisitionState::getListNumber() const {
    return CAcquisitionMap::getListNumber(mSelector);
}

bool CAcquisitionState::acquireResource(const CDeviceID& logical, SuiteIDType suite) {
    if (!isUnAcquired() || !isAcquirable())
        return false;
    mAssignedObject = logical.getID();
    mAssignedSuite = static_cast<unsigned short>(suite);
    updateSuiteAcquisitionObservers(false);
    return true;
}

bool CAcquisitionState::releaseResource() {
    clear();
    return true;
}

void CAcquisitionState::clear() {
    mAssignedObject = kNoLogicalDevice;
    mAssignedSuite = static_cast<unsigned short>(kSystemSuite);
}

void CAcquisitionState::setToDefault() {
    if (isAcquired())
        releaseResource();
    mAssignedObject = mDefaultLogical;
    mAssignedSuite = static_cast<unsigned short>(mDefaultSuite);
    updateSuiteAcquisitionObservers(false);
}

void CAcquisitionState::doSave(XMLNode& node) {
    node << mAssignedObject;
    node << mAssignedSuite;
}

void CAcquisitionState::doLoad(XMLNode& node) {
    if (isAcquired())
        releaseResource();
    node >> mAssignedObject;
    node >> mAssignedSuite;
    updateSuiteAcquisitionObservers(false);
}

std::string CAcquisitionState::getAssignedSuiteName() const {
    return CAcquisitionMap::getSuiteName(getAssignedSuiteId());
}

bool CAcquisitionState::isAcquiredBySuiteAndLogicalDID(SuiteIDType suite,
                                                       unsigned long logical) const {
    return isAcquired() && getAssignedSuiteId() == suite && getLogicalDID() == logical;
}
