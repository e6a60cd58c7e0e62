/*
 * Holds what feeds one source and ties the source to a machine, camera or router as that choice
 * changes. A panel set reaches setAbs, which checks the value and hands it to modifySourceType.
 * There the old type's ties are undone, the new type is stored and the new ties are made, all
 * under the system configuration's mutex. The four feed parts exist whatever the type is, so check
 * the type before relying on a part's settings.
 */
#include "config/SourceInputType.h"

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamXml.h"
#include "config/Sources.h"
#include "config/SystemConfig.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/CPISetData.h"
#include "runtime/SynchronizationObject.h"

CSourceInputType::CSourceInputType(CDeviceID did, ObjMap* map, CSources* owner)
    : CFeature(did, "SrcInputType", "1"),
      mType(kPIDSourceInputType, kSrcInputDirect, 0, kSrcInputLast, ""),
      mSource(CSources::sourceNumberOf(did)),
      mRouter(did, map, owner),
      mDve(did, map, owner),
      mMachine(did, map, owner),
      mCamera(did, map, owner),
      mpOwner(owner),
      mpMap(map) {
    mClassName = "CSourceInputType";
    // setSourceType stores the value alone, so construction leaves the owner's source name and
    // change count as they are, unlike modifySourceType.
    if (mSource >= srcnum::kFirstMEOutput && mSource <= srcnum::kLastMEOutput) {
        setSourceType(kSrcInputMEOutput);
    } else if (mSource >= srcnum::kFirstImageStore && mSource <= srcnum::kLastImageStore) {
        // Each image store channel feeds its A and B source.
        setSourceType(kSrcInputMachine);
        mMachine.setMachineControlType(kMachineControlImageStoreOutput);
        // Two neighbouring sources share a machine: offsets 0 and 1 from kFirstImageStore both
        // give kFirstImageStoreMachine, offsets 2 and 3 the ID after it.
        mMachine.setSolvexID(srcnum::kFirstImageStoreMachine +
                             (mSource - srcnum::kFirstImageStore) / 2);
    }
    if (mpMap)
        mpMap->registerAppObjRef(did, &mType, this);
}

CSourceInputType::~CSourceInputType() {
    if (mpMap)
        mpMap->unregisterAppObjRef(kPIDSourceInputType, getDevice());
}

bool CSourceInputType::isLogicalSource() const {
    return getSourceType() == kSrcInputDVE && mDve.isLogicalChannel();
}

// An ID sent while the source has another type is dropped without a report.
void CSourceInputType::setCameraID(unsigned short id) {
    if (isCameraType())
        mCamera.setCameraID(id);
}

unsigned short CSourceInputType::poolMachine() const {
    const bool counted = isMachineType() || (isRouterType() && mRouter.getExtDevConnected());
    const unsigned short id = counted ? mMachine.getDeviceID() : 0;
    return srcnum::isMachine(id) ? id : 0;
}

void CSourceInputType::modifySourceType(eSourceInput newType) {
    CSyncLock guard(mpOwner->getSystemConfig().getConfigMutex());
    const eSourceInput current = getSourceType();
    if (current == kSrcInputCamera && newType != kSrcInputCamera) {
        mCamera.clearCameraID();
        mpOwner->resetSourceName();
        mpOwner->getSystemConfig().setTallySrcToCam(mSource, 0, false);
    }
    // poolMachine depends on the current type, so this release must come before setSourceType.
    // After a change to direct it would give 0, and the old machine would stay tied to the source.
    if (const unsigned short machine = poolMachine())
        mMachine.setSourceID(machine, 0);
    if (current == kSrcInputMachine && newType != kSrcInputMachine) {
        mMachine.resetSourceInputTypeToDirect();
        mpOwner->resetSourceName();
    }
    if (current != kSrcInputRouter && newType == kSrcInputRouter) {
        mRouter.updateDestinationStatus();
        mpOwner->resetSourceName();
    }
    setSourceType(newType);
    // Asked again under the new type. Going from direct to machine with a valid ID, the release
    // above finds 0 and this call ties the machine to mSource.
    if (const unsigned short machine = poolMachine())
        mMachine.setSourceID(machine, mSource);
    mpOwner->getSystemConfig().bumpSuiteDefChangeCount();
}

void CSourceInputType::determineRouterAndExtDevRelation(const std::string&,
                                                        unsigned short machineID,
                                                        unsigned short deviceType, bool connected) {
    // The old ID must be released before setSolvexID replaces it, or the machine to release would
    // no longer be known.
    if (mMachine.getSolvexID() != 0)
        mMachine.setSourceID(mMachine.getSolvexID(), 0);
    mRouter.setExtDevConnected(connected);
    mMachine.setSolvexID(machineID);
    if (srcnum::isMachine(machineID))
        mMachine.setSourceID(machineID, mSource);
    mMachine.setDeviceType(deviceType);
}

short CSourceInputType::setAbs(CPISetData& msg) {
    if (msg.getPID() == kPIDSourceInputType) {
        const short value = msg.getVal(static_cast<short>(0));
        // A value outside 0 to kSrcInputLast changes nothing, yet the answer is still success.
        if (value >= 0 && value <= kSrcInputLast) {
            modifySourceType(static_cast<eSourceInput>(value));
            mpOwner->updateListItem();
        }
    }
    return kCPLSetSuccess;
}

void CSourceInputType::doSave(XMLNode& node) {
    node << mType;
    for (CFileOpsSaveLoadXmlIF* part :
         {static_cast<CFileOpsSaveLoadXmlIF*>(&mMachine),
          static_cast<CFileOpsSaveLoadXmlIF*>(&mRouter), static_cast<CFileOpsSaveLoadXmlIF*>(&mDve),
          static_cast<CFileOpsSaveLoadXmlIF*>(&mCamera)})
        node << *part;
}

void CSourceInputType::doLoad(XMLNode& node) {
    // The type is read into the parameter directly, so the release and claim steps of
    // modifySourceType are not called here.
    node >> mType;
    for (CFileOpsSaveLoadXmlIF* part :
         {static_cast<CFileOpsSaveLoadXmlIF*>(&mMachine),
          static_cast<CFileOpsSaveLoadXmlIF*>(&mRouter), static_cast<CFileOpsSaveLoadXmlIF*>(&mDve),
          static_cast<CFileOpsSaveLoadXmlIF*>(&mCamera)})
        node >> *part;
}
