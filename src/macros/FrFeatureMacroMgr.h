// CFrFeatureMacroMgr: the macro manager of one suite. Every panel set, list
// and event of the suite is shown to it before the chain applies it, so the
// sending surface's recorder can record it or hold it for an attached macro.
// It owns the catalogue with its names list and one recorder/player per
// surface, counts their delays down every field, starts macros for GPI
// inputs and E-MEM effects, and saves, loads and clears macros for the file
// operations manager. As an E-MEM feature it keeps, per register
// keyframe, which macro a recall or an effect run reaching the keyframe
// starts, through a sublevel of its own.
#pragma once

#include <atomic>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>

#include "core/FeatureBase.h"
#include "emem/EMemSublevelIF.h"
#include "ids/FrameDimensions.h"
#include "macros/MacroPanelEvent.h"
#include "runtime/DeltaTime.h"

class ObjMap;
class CSysCPLIF;
class CFrameMsg;
class CEMemRegisterID;
class CEMemSublevelRegularKfs;
class CEmbeddedMacroList;
class CMacro;
class CMacroList;
class CMacroRecordPlay;
class CpiEventData;
class XMLNode;

// How an E-MEM effect starts a macro: the surface is the one the effect's
// command came from, and the macro plays as that surface's own panel.
class CMacroEMemTriggerIF {
public:
    virtual ~CMacroEMemTriggerIF() = default;
    virtual bool triggerMacro(CtrlSurfaceIndex fromSurface, int macro) = 0;
    virtual bool triggerEmbeddedMacro(CtrlSurfaceIndex fromSurface, unsigned long reg,
                                      unsigned short keyframe) = 0;
};

class CFrFeatureMacroMgr : public CFeatureBase, public CEMemFeatureIF, public CMacroEMemTriggerIF {
public:
    static constexpr int kNumSurfaces = ::kNumSurfaces;
    static constexpr unsigned short kPidEmbeddMacro = 6631;
    static constexpr unsigned short kPidEMemMacroNumber = 6640;
    static constexpr unsigned short kPidEMemMacroEnable = 6641;
    // The macro number a keyframe runs when it names none.
    static constexpr unsigned short kNoEMemMacro = 65535;

    CFrFeatureMacroMgr(CDeviceID did, SuiteIDType suite, ObjMap* mapA, ObjMap* mapB,
                       CSysCPLIF* router);
    ~CFrFeatureMacroMgr() override;

    // --- console test menu, status texts and timings
    // (FrFeatureMacroMgrConsole.cpp) ---
    bool featureTests(CMenuCallbacks* menu) override;
    // 'A' or 'B' typed at the prompt; false for anything else.
    static bool getSurfaceSelection(char& surface, CMenuCallbacks* menu);
    // The suite's status line, for timeout seconds.
    void setMenuStatusMsg(const std::string& text, int timeout);
    static constexpr int kBusyStatusSeconds = 10;
    // The embedded macro into the catalogue macro of that identifier; false
    // for an invalid identifier, a macro that plays or records, or a failed
    // write.
    bool copyEmbeddedToMacro(const CEMemRegisterID& reg, unsigned short keyframe, int macroID);
    // The two timings of the test menu: reading catalogue macro files, and
    // macro plays (nothing times a play yet).
    std::string getTimingStr() const;

    // The panel events of macros, addressed to the macro manager.
    enum : unsigned short {
        kEIDRun = SMacroPanelEvent::kEIDRun,
        kEIDLearn = SMacroPanelEvent::kEIDLearn,
        kEIDDelete = SMacroPanelEvent::kEIDDelete,
        kEIDInsertDelay = SMacroPanelEvent::kEIDInsertDelay,
        kEIDCopySwap = SMacroPanelEvent::kEIDCopySwap,
    };
    using MacroPanelEvent = SMacroPanelEvent;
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
    void processDelay();

    // True to let the request proceed, false when it is held here (it is
    // then applied later by the macro manager). Internal requests and
    // requests to the macro manager itself always proceed.
    bool processIncomingMsg(CFrameMsg& msg, bool internal);

    // The attached-macro capture of a surface: while on, the surface's panel
    // requests are held. Surfaces other than 0 and 1 are ignored.
    void setAttachedCapture(CtrlSurfaceIndex surface, bool on);
    unsigned getHeldCount(CtrlSurfaceIndex surface) const;

    // Null for a surface other than 0 or 1.
    CMacroRecordPlay* getRecordPlay(CtrlSurfaceIndex surface) const;
    // A GPI input's macro plays on surface B.
    void playMacroFromGPI(int macro, bool attached, int type, bool opening, short cpid);
    bool triggerMacro(CtrlSurfaceIndex fromSurface, int macro) override;
    bool triggerEmbeddedMacro(CtrlSurfaceIndex fromSurface, unsigned long reg,
                              unsigned short keyframe) override;
    // The control point E-MEM triggered macros of a surface play under.
    short getEMemCPID(CtrlSurfaceIndex surface) const;

    bool setListModify(CParamListBase* list, CpiSetList& msg) override;
    // The names list holds one entry per macro for good: a panel edits an
    // entry, it never adds, removes or clears entries.
    bool setListInsert(CParamListBase* list, CpiSetList& msg) override;
    bool setListRemove(CParamListBase* list, CpiSetList& msg) override;
    bool setListClear(CParamListBase* list, CpiSetList& msg) override;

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

    // Macros embedded in E-MEM register keyframes. The E-MEM side calls
    // these with its register operations; a recall queues the keyframe's
    // entry with triggerEmbeddedMacro.
    CEmbeddedMacroList& getEmbeddedMacroList() { return *mpEmbeddedMacroList; }
    // The working buffer's macro choice: the catalogue macro a keyframe
    // runs, whether a keyframe starts a macro at all, and whether it keeps
    // and runs an embedded copy instead. Registered parameters, kept per
    // register keyframe.
    void setEMemMacroNumber(unsigned short id) { mEMemMacroNumber = id; }
    unsigned short getEMemMacroNumber() const { return mEMemMacroNumber.getVal(); }
    void setEMemMacroEnable(bool on) { mEMemMacroEnable = on; }
    bool isEMemMacroEnable() const { return mEMemMacroEnable.getBoolVal(); }
    void setEMemEmbedMacro(bool on) { mEMemEmbedMacro = on; }
    bool isEMemEmbedMacro() const { return mEMemEmbedMacro.getBoolVal(); }
    CRegParamUInt16& getEMemMacroNumberParam() { return mEMemMacroNumber; }
    CRegParamBool& getEMemMacroEnableParam() { return mEMemMacroEnable; }
    CRegParamBool& getEMemEmbedMacroParam() { return mEMemEmbedMacro; }
    // The cell whose macro was last triggered or learned.
    const CKfCellID& getLastKfCell() const { return mLastKfCell; }
    void setDebugEnabled(bool on);
    bool isDebugEnabled() const { return mDebugMacro; }

    // The E-MEM feature: sublevel type 7 "Macro", instance 0, on level 1
    // under the manager's own identifier.
    CEMemSublevel* getEMemObject() override;
    CEMemSublevelRegularKfs& getEMemSublevel() { return *mpEMemSublevel; }
    eEMemSublevelType getSublevelType() override { return kSublevelMacro; }
    unsigned short getSublevelID() override { return 0; }
    void getSublevelName(std::string& name) override { name = "Macro"; }
    // A recall queues the keyframe's macro when the keyframe enables one.
    void recallRegister(const CKfCellID& cell) override;
    // Once per field of an effect run or dissolve: an effect run queues the
    // macro when it reaches another keyframe (or a fresh keyframe event);
    // a dissolve only when it switches to its target.
    void interpolate(CInterpParams& p) override;
    void learnRegister(CKfLearnSubOp& op) override;
    // Whether a keyframe event on this field starts a macro: not on a field
    // directly after another field that had one for this manager. Each
    // suite's manager keeps its own record: the other suite's effects run
    // on fields of their own.
    bool takeKeyframeEvent(unsigned long fieldCount);

    // What a recall (or an effect run reaching a keyframe) queues on the
    // surface its E-MEM command came from: the keyframe's embedded copy when
    // the embed flag is set, else the chosen catalogue macro.
    bool queueEMemMacro(CtrlSurfaceIndex fromSurface, const CKfCellID& cell);
    // Keeps the embedded macros in step with a learn sub-operation.
    // cursorKf is the keyframe index at the sublevel's time cursor, which a
    // clipboard copy takes.
    void learnEmbedMacroEMem(CKfLearnSubOp& op, bool numberChanged, bool embedChanged,
                             long cursorKf = 0);
    // A copy of the chosen catalogue macro, or a placeholder when there is
    // none to copy; learn replaces the whole register.
    bool embedMacro(const CEMemRegisterID& reg, unsigned char keyframe, bool learn);
    bool removeEmbedMacro(const CEMemRegisterID& reg, unsigned char keyframe);
    // Whether the keyframe holds the chosen catalogue macro's commands.
    bool compare(const CEMemRegisterID& reg, unsigned char keyframe);
    bool copyMacro(const CEMemRegisterID& fromReg, unsigned short fromKf,
                   const CEMemRegisterID& toReg, unsigned short toKf);
    bool copyMacro(int macroID, const CEMemRegisterID& reg, unsigned short keyframe);
    bool replaceMacro(int macroID, const CEMemRegisterID& reg, unsigned short keyframe);
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) override;
    void undoRegister(const CKfCellID& cell) override;
    void undoCWB() override;
    void clearWorkBuffer(eClearWorkBuffer mode) override;
    // The three parameters, then the embedded commands of the register
    // keyframe the document is at.
    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;

private:
    // True, with an error line, for the names list: its entries stay.
    bool refuseNamesListEdit(CParamListBase* list, const char* what) const;
    // The catalogue macro's file read whole; false, with an error line,
    // for an invalid identifier, a missing file or a failed read.
    bool readCatalogueMacro(int id, CMacro& macro, const char* missingText) const;
    bool macroExists(long reg) const;
    void deleteMacros(long first, long last);
    void timeOpenClose(bool begin) const;
    void showBusy(const char* operation);
    struct STimings {
        std::mutex mLock;
        CDeltaTimeLoop mPlayTiming;
        CDeltaTimeLoop mOpenCloseTiming;
    };
    std::unique_ptr<STimings> mpTimings = std::make_unique<STimings>();
    std::unique_ptr<CMacroList> mpMacros;
    std::unique_ptr<CEmbeddedMacroList> mpEmbeddedMacroList;
    CRegParamUInt16 mEMemMacroNumber;
    CRegParamBool mEMemMacroEnable;
    CRegParamBool mEMemEmbedMacro;
    CEMemRegParamList mEMemParams;
    CKfCellID mLastKfCell;
    // The field count plus one of the last field that carried a keyframe
    // event (none yet at start).
    std::atomic<unsigned long> mLastKfEventField{~0ul};
    bool mDebugMacro = false;
    int mFileOpMacroID;
    // Made after the catalogue and the embedded list: binding the
    // parameters already learns placeholders into the special registers.
    std::unique_ptr<CEMemSublevelRegularKfs> mpEMemSublevel;
    void createEMemSublevel(SuiteIDType suite);
    void destroyEMemSublevel();
    // On IOC-ready: the sublevel joins the suite's E-MEM.
    void joinSuiteEMem();
    // Queues the cell's macro on the surface the sublevel's command came from.
    void queueForCell(const CKfCellID& cell);
    static int surfaceOf(const CFrameMsg& msg);
    static int surfaceIndex(CtrlSurfaceIndex surface);

    ObjMap* mpObjMap[kNumSurfaces];
    CSysCPLIF* mpRouter;
    std::unique_ptr<CMacroRecordPlay> mpRecordPlay[kNumSurfaces];
    unsigned mHeld[kNumSurfaces] = {0, 0};
};
