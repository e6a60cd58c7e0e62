// CFrFeatureMacroMgr: the macro manager of one suite. Every panel set, list
// and event of the suite is shown to it before the chain applies it, so a
// macro being recorded or an attached macro being captured can take it.
// So far it has no macro registers: it lets every request proceed except
// while a surface's attached-macro capture holds it.
#pragma once

#include "core/FeatureBase.h"

class ObjMap;
class CSysCPLIF;
class CFrameMsg;

class CFrFeatureMacroMgr : public CFeatureBase {
public:
    static constexpr int kNumSurfaces = 2;

    CFrFeatureMacroMgr(CDeviceID did, SuiteIDType suite, ObjMap* mapA, ObjMap* mapB,
                       CSysCPLIF* router);
    ~CFrFeatureMacroMgr() override;

    // Once per field: macro delays.
    void processDelay() {}

    // True to let the request proceed, false when it is held here (it is
    // then applied later by the macro manager). Internal requests and
    // requests to the macro manager itself always proceed.
    bool processIncomingMsg(CFrameMsg& msg, bool internal);

    // The attached-macro capture of a surface: while on, the surface's panel
    // requests are held. Surfaces other than 0 and 1 are ignored.
    void setAttachedCapture(CtrlSurfaceIndex surface, bool on);
    unsigned getHeldCount(CtrlSurfaceIndex surface) const;

    // Clearing registers deletes their macros; the emptiness question is
    // answered in the second value.
    eIOCReturnType processMsg(CFrameMsg& msg) override;

private:
    bool macroExists(long reg) const;
    void deleteMacros(long first, long last);
    struct RecordPlay {
        bool capturing = false;
        unsigned held = 0;
    };
    static int surfaceOf(const CFrameMsg& msg);

    ObjMap* mpObjMap[kNumSurfaces];
    CSysCPLIF* mpRouter;
    RecordPlay mRecordPlay[kNumSurfaces];
};
