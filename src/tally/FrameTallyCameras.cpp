/*
 * Lights camera tallies in three colours from a matrix of switches that says which of six
 * calculators feeds which colour. Sets and loads change the switches and then refresh mInUse, the
 * summary by which tallyCamerasEF skips colours that nothing feeds. For the rest it merges the
 * enabled calculators' lists and tells the lights, for each source with a camera, whether the
 * source is in them. The camera table and the lights pointer are atomic, so each can be replaced
 * while a field is being worked on.
 */
#include "tally/FrameTallyCameras.h"

#include <string>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamXml.h"
#include "fileops/xml/XmlNode.h"
#include "ids/DeviceID.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"
#include "tally/FrameTallyMgr.h"

namespace {

std::string colourEnableTag(int colour, int calc) {
    return "CalculationContrib_" + std::to_string(colour) + "_" + std::to_string(calc);
}

// Device numbers count from 1, so colour 0 with calculator 5 becomes 1 and 6; setAbs takes the 1
// off again.
CDeviceID colourEnableDid(int colour, int calc) {
    return CDeviceID(static_cast<eTallyCameraColor>(colour + 1),
                     static_cast<eTallyCalcID>(calc + 1));
}

}  // namespace

CFrameTallyCameras::CFrameTallyCameras(CDeviceID did, ObjMap* map, CFrameTallyMgr& mgr)
    : CFeature(did, "TallyCameraColors", "1"),
      mpMap(map),
      mMgr(mgr),
      mEnable{
#define ENABLE(c, k) \
    CParamBool(kPIDCalculationContrib, kCPLWritable, CBoolean(false), colourEnableTag(c, k).c_str())
          ENABLE(0, 0), ENABLE(0, 1), ENABLE(0, 2), ENABLE(0, 3), ENABLE(0, 4),
          ENABLE(0, 5), ENABLE(1, 0), ENABLE(1, 1), ENABLE(1, 2), ENABLE(1, 3),
          ENABLE(1, 4), ENABLE(1, 5), ENABLE(2, 0), ENABLE(2, 1), ENABLE(2, 2),
          ENABLE(2, 3), ENABLE(2, 4), ENABLE(2, 5)
#undef ENABLE
      },
      mInUse{false, false, false} {
    mClassName = "CFrameTallyCameras";
    // Camera 0 means the source has no camera.
    for (auto& camera : mCamera)
        camera = 0;
    if (mpMap)
        for (int c = 0; c < kNumColours; ++c)
            for (int k = 0; k < kNumCalcs; ++k)
                mpMap->registerAppObjRef(colourEnableDid(c, k), &enable(c, k), this);
}

CFrameTallyCameras::~CFrameTallyCameras() {
    if (mpMap)
        for (int c = 0; c < kNumColours; ++c)
            for (int k = 0; k < kNumCalcs; ++k)
                mpMap->unregisterAppObjRef(kPIDCalculationContrib, colourEnableDid(c, k));
}

short CFrameTallyCameras::setAbs(CPISetData& msg) {
    if (msg.getPID() != kPIDCalculationContrib)
        return kCPLSetUnsupported;
    eTallyCameraColor colour{};
    eTallyCalcID calc{};
    CDeviceID(msg.getDevice()).decode(colour, calc);
    const int c = static_cast<int>(colour) - 1;
    const int k = static_cast<int>(calc) - 1;
    // enable indexes the matrix without a check, so numbers outside it have to stop here.
    if (c < 0 || c >= kNumColours || k < 0 || k >= kNumCalcs)
        return kCPLSetUnsupported;
    const short result = enable(c, k).setAbs(msg);
    updateInUse();
    return result;
}

int CFrameTallyCameras::setSourceToCamera(unsigned short source, unsigned short camera,
                                          bool force) {
    // Without force, a camera already assigned is refused and its holder returned: if source 12
    // has camera 7, giving 7 to source 20 returns 12 and changes nothing. Camera 0 skips the
    // search, since many sources may be without one.
    if (camera != 0 && !force)
        for (unsigned short s = 1; s <= kNumSources; ++s)
            if (mCamera[s].load() == camera)
                return s;
    if (source >= 1 && source <= kNumSources)
        mCamera[source] = camera;
    return 0;
}

void CFrameTallyCameras::updateInUse() {
    for (int c = 0; c < kNumColours; ++c) {
        bool any = false;
        for (int k = 0; k < kNumCalcs; ++k)
            any = any || static_cast<bool>(enable(c, k));
        mInUse[c] = any;
    }
}

void CFrameTallyCameras::tallyCamerasEF() {
    // Loaded once, so the pointer tested for null is the one used throughout the field.
    CCameraLightsIF* lights = mpLights.load();
    if (lights == nullptr || !(mInUse[0] || mInUse[1] || mInUse[2]))
        return;
    for (int c = 0; c < kNumColours; ++c) {
        if (!mInUse[c])
            continue;
        bool enables[kNumCalcs];
        for (int k = 0; k < kNumCalcs; ++k)
            enables[k] = static_cast<bool>(enable(c, k));
        mMgr.populateContributorList(mList[c], enables, mListFrom[c]);
    }
    for (unsigned short s = 1; s <= kNumSources; ++s) {
        const unsigned short camera = mCamera[s].load();
        if (camera == 0)
            continue;
        // Off is sent as well as on, or a light would stay lit after its source left the list.
        if (mInUse[0])
            lights->tallyCameraRed(camera, mList[0][s] != 0);
        if (mInUse[1])
            lights->tallyCameraYellow(camera, mList[1][s] != 0);
        if (mInUse[2])
            lights->tallyCameraGreen(camera, mList[2][s] != 0);
    }
}

void CFrameTallyCameras::doSave(XMLNode& node) {
    for (CParamBool& p : mEnable)
        node << p;
}

void CFrameTallyCameras::doLoad(XMLNode& node) {
    for (CParamBool& p : mEnable)
        node >> p;
    updateInUse();
}
