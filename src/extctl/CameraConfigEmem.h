// A suite's camera scene files in effects memory: one scene-file number and,
// per camera, whether it takes part. A recall, undo, clear or run of a
// register sends the scene file to every taking-part camera of the suite.
#pragma once

#include <memory>
#include <string>

#include "core/FeatureBase.h"
#include "emem/EMemParams.h"
#include "emem/EMemRegOps.h"
#include "emem/EMemSublevelIF.h"

class ObjMap;
class CCameraBag;
class CEMemSublevelRegularKfs;

class CCameraConfigEmem : public CFeatureBase,
                          public CEMemRegOpsEach<CCameraConfigEmem, CEMemFeatureIF> {
public:
    static constexpr int kNumCameras = 99;

    // bag null: the frame's.
    CCameraConfigEmem(CDeviceID did, SuiteIDType suite, ObjMap* map, CCameraBag* bag = nullptr);
    ~CCameraConfigEmem() override;

    short setAbs(CPISetData& msg) override;
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    void sendSceneFile(int file);
    CRegParamInt16& getSceneFile() { return mSceneFile; }
    CRegParamBool& getEnable(int camera) { return *mpEnables[camera - 1]; }

    // Each sends the scene file to the taking-part cameras.
    void interpolate(CInterpParams& p) override;
    void recallRegister(const CKfCellID& cell) override;
    void undoRegister(const CKfCellID& cell) override;
    void undoCWB() override;
    void clearWorkBuffer(eClearWorkBuffer mode) override;
    CEMemSublevel* getEMemObject() override;
    eEMemSublevelType getSublevelType() override { return kSublevelCameraConfig; }
    unsigned short getSublevelID() override { return 0; }
    void getSublevelName(std::string& name) override { name = "CameraSceneFile"; }
    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;

private:
    friend class CEMemRegOpsEach<CCameraConfigEmem, CEMemFeatureIF>;
    // The scene file, then each camera's enable.
    template <class Fn>
    void forEachRegOps(Fn&& fn) {
        fn(mSceneFile);
        for (auto& enable : mpEnables)
            fn(*enable);
    }

    CCameraBag* mpBag;
    ObjMap* mpMap;
    SuiteIDType mSuite;
    std::unique_ptr<CEMemSublevelRegularKfs> mpSublevel;
    CRegParamInt16 mSceneFile;
    std::unique_ptr<CRegParamBool> mpEnables[kNumCameras];
};
