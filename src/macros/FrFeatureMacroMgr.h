// CFrFeatureMacroMgr: the macro manager of one suite. Every panel set, list
// and event of the suite is shown to it before the chain applies it, so a
// macro being recorded or an attached macro being captured can take it.
// So far it lets every request proceed except while a surface's
// attached-macro capture holds it, and saves, loads and clears the macros of
// its catalogue for the file operations manager.
#pragma once

#include <iosfwd>
#include <memory>

#include "core/FeatureBase.h"

class ObjMap;
class CSysCPLIF;
class CFrameMsg;
class CMacroList;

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
    // answered in the second value. Saves and loads carry one macro in the
    // message's file stream; a save of an empty register fails with the
    // second value set, so the caller removes the file it opened.
    eIOCReturnType processMsg(CFrameMsg& msg) override;

    static constexpr const char* kSection = "MACRO";
    static constexpr const char* kSectionTag = "1";
    CMacroList& getMacroList() { return *mpMacros; }
    // The macro section of the macro being saved or loaded.
    bool doSave(std::iostream& stream);
    bool doLoad(std::iostream& stream);
    friend std::iostream& operator<<(std::iostream& stream, CFrFeatureMacroMgr& mgr);
    friend std::iostream& operator>>(std::iostream& stream, CFrFeatureMacroMgr& mgr);

private:
    bool macroExists(long reg) const;
    void deleteMacros(long first, long last);
    std::unique_ptr<CMacroList> mpMacros;
    int mFileOpMacroID;
    struct RecordPlay {
        bool capturing = false;
        unsigned held = 0;
    };
    static int surfaceOf(const CFrameMsg& msg);

    ObjMap* mpObjMap[kNumSurfaces];
    CSysCPLIF* mpRouter;
    RecordPlay mRecordPlay[kNumSurfaces];
};
