/*
 * Holds the camera assigned to one source, with that camera's name and connection state. A new
 * assignment is first offered to tally through the system configuration; if accepted, the name and
 * state are fetched from the camera directory and the owning source list is told. Connection
 * changes arrive separately through setCameraConnected.
 */
#include "config/CameraType.h"

#include <cstdio>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamXml.h"
#include "config/CameraDirectoryIF.h"
#include "config/SourceTypes.h"
#include "config/Sources.h"
#include "config/SystemConfig.h"
#include "core/Agent.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/CPISetData.h"
#include "runtime/SynchronizationObject.h"

CCameraType::CCameraType(CDeviceID did, ObjMap* map, CSources* owner)
    : CFeature(did, "CameraType", "1"),
      mCameraID(kPIDCameraID, 0, 0, srcnum::kLastCamera, ""),
      mCameraName(kPIDCameraName, kCPLWritable, "", ""),
      mConnected(kPIDCameraConnected, kCPLWritable, false, ""),
      mpOwner(owner),
      mpMap(map),
      mSource(CSources::sourceNumberOf(did)) {
    mClassName = "CCameraType";
    // The casts give the braced list one element type, since the three members differ in type.
    if (mpMap)
        for (CParam* p : {static_cast<CParam*>(&mCameraID), static_cast<CParam*>(&mCameraName),
                          static_cast<CParam*>(&mConnected)})
            mpMap->registerAppObjRef(did, p, this);
}

CCameraType::~CCameraType() {
    if (mpMap)
        for (PIDType pid : {kPIDCameraID, kPIDCameraName, kPIDCameraConnected})
            mpMap->unregisterAppObjRef(pid, getDevice());
}

void CCameraType::setCameraConnected(bool on) {
    mConnected = on;
    if (mpOwner)
        mpOwner->updateListItem();
}

// Resets the three parameters and nothing else: tally is not called and the change count is not
// bumped here.
void CCameraType::clearCameraID() {
    mCameraID = 0;
    mCameraName = std::string();
    mConnected = false;
}

void CCameraType::setCameraID(unsigned short id) {
    if (id == getCameraID())
        return;
    CSystemConfig& config = mpOwner->getSystemConfig();
    CSyncLock guard(config.getConfigMutex());
    // Asked before any member changes, so a refusal leaves the current assignment whole. If source
    // 3 already shows camera 12, source 5 asking for 12 gets 3 back, and the operator message
    // names source 3.
    const int other = config.setTallySrcToCam(mSource, id, false);
    if (other != 0) {
        char text[80];
        std::snprintf(text, sizeof text, "Camera %u is already assigned to source %u",
                      static_cast<unsigned>(id), static_cast<unsigned>(other));
        if (CAgent* agent = getSysAgentPtr(kSystemSuite))
            agent->setStatusMessage(kBothSuites, text, 15, kMessagePriority0);
        std::printf("%s\n", text);
        return;
    }
    mCameraID = id;
    const CCameraDirectoryIF* bag = config.getCameraDirectory();
    // Camera 0 means no camera, so there is nothing to look up in the directory.
    if (bag && id >= 1 && id <= srcnum::kLastCamera) {
        mCameraName = bag->getCameraName(id);
        mConnected = bag->getIsConnected(id);
    }
    // Comes after the name is stored, so the owner works from the new one.
    mpOwner->setEngSourceNameToCameraName();
    config.bumpSuiteDefChangeCount();
}

short CCameraType::setAbs(CPISetData& msg) {
    if (msg.getPID() == kPIDCameraID)
        setCameraID(msg.getVal(static_cast<unsigned short>(0)));
    return kCPLSetSuccess;
}

void CCameraType::doSave(XMLNode& node) {
    node << mCameraID << mCameraName;
}

// Writes the parameters directly instead of calling setCameraID, so loading makes no tally request
// here. The connection state is not in the file.
void CCameraType::doLoad(XMLNode& node) {
    node >> mCameraID >> mCameraName;
}
