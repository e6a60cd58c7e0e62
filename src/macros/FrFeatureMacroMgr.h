// CFrFeatureMacroMgr: the macro manager of one suite. Every panel set, list
// and event of the suite is shown to it before the chain applies it, so a
// macro being recorded or an attached macro being captured can take it.
// So far it lets every request proceed except while a surface's
// attached-macro capture holds it, and saves, loads and clears the macros of
// its catalogue for the file operations manager.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include "core/FeatureBase.h"

class ObjMap;
class CSysCPLIF;
class CFrameMsg;
class CMacroList;
class CpiEventData;

class CFrFeatureMacroMgr : public CFeatureBase {
public:
    static constexpr int kNumSurfaces = 2;

    CFrFeatureMacroMgr(CDeviceID did, SuiteIDType suite, ObjMap* mapA, ObjMap* mapB,
                       CSysCPLIF* router);
    ~CFrFeatureMacroMgr() override;

    // The panel events of macros, addressed to the macro manager.
    enum : unsigned short {
        kEIDRun = 2,
        kEIDLearn = 64,
        kEIDDelete = 110,
        kEIDInsertDelay = 124,
        kEIDCopySwap = 325,
    };
    // One macro panel event's values (16-bit words big-endian).
    struct MacroPanelEvent {
        unsigned short eid = 0;
        int macro = -1;   // run, learn, delete; first macro of copy/swap
        int second = -1;  // second macro of copy/swap
        int operation = 0;  // copy/swap: 1 copy, 2 swap
        bool attached = false;  // run
        int attachType = -1;    // run
        bool opening = false;   // run
        bool append = false;    // learn
        int delayCount = 0;     // insert delay, signed
        int delayUnit = 0;      // insert delay, signed
    };
    // False, with an error line, for an event that is no macro event or is
    // shorter than its values.
    static bool decodeMacroEvent(const CpiEventData& event, MacroPanelEvent& out);

    bool isEventEnjoyable(EIDType eid) override;
    void enjoyEvent(CpiEventData& event) override;

    // Makes every missing directory of a frame path ("C:\\..." or "\\..."),
    // through the platform's path mapping. A drive whose root is missing,
    // or a path not rooted by a backslash, gives false and creates nothing;
    // something other than a directory in the way gives false and stays.
    static bool createDirectory(const std::string& path);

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
