// CMacroList: the catalogue of one suite's macros, identifiers 0 to 998,
// each stored as its macro file ("macro001.nva" for identifier 0) in the
// suite's macro directory. It keeps the names list the panels see, records
// requests into a macro's file, hands a macro's commands to a player one at
// a time, moves macro files (append, copy, swap, delete) and carries a
// macro into and out of the macro section of tagged-text files.
#pragma once

#include <cstdio>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>

#include "ids/DeviceID.h"
#include "ids/SuiteID.h"
#include "macros/MacroBase.h"

class CAgent;
class CAppObj;
class CFrameMsg;
class CMacroBusyIF;
class CParamList;
class CParamListBase;
class CpiSetList;
class CListItemMacroNames;
class ObjMap;

class CMacroList {
public:
    static constexpr int kNumMacros = 999;
    // The data part of a macro stops growing at this size; a section
    // larger than this and the two header lines is not a macro.
    static constexpr unsigned long mMaxDataSize = 4194304;
    static constexpr const char* mMagic = "#MACRO";
    static constexpr const char* kSectionEnd = "#END";

    // The agent, when given, puts the busy texts of append, copy, swap and
    // delete on the suite's status line.
    explicit CMacroList(SuiteIDType suite, const CAgent* agent = nullptr);
    static constexpr short kBusyStatusSeconds = 10;

    static bool isValidMacroID(int id) { return id >= 0 && id < kNumMacros; }
    // A valid identifier whose macro is of a version below 3 (held for play
    // or read from its file).
    bool isTranslationNeeded(int id) const;
    bool macroExists(int id) const;
    bool exists(int id) const { return macroExists(id); }
    // The frame path of the macro's file; empty for an invalid identifier.
    std::string getPath(int id) const;
    // Removes the macro's file; false when there was none, it stayed, or
    // the macro is busy ("Macro n is busy, Delete not executed.").
    bool deleteMacro(int id, int surface = 0);

    ~CMacroList();

    // The names list (list 35, number 1) under the owner's device in the
    // object map of surface A, filled from the macro files found.
    void initMacroNames(ObjMap* map, CAppObj* owner, CCPLDeviceID device);
    CParamList* getMacroNamesList() const { return mpMacroNames; }
    // The list entry of a macro from its file's name line (empty texts for
    // a macro without a file).
    void updateMacroNames(int id);
    // A panel's edit of a names entry: the name line of the macro's file,
    // which is made when missing. Numbers outside 1 to 999 change nothing.
    bool setListModify(CParamListBase* list, CpiSetList& msg);
    std::string getMacroName(int id) const;

    // The surface told when a macro refuses it as busy.
    void initMacroSurface(CMacroBusyIF* busy, CtrlSurfaceIndex surface);

    // A macro's status per surface (neutral answers for an invalid
    // identifier or surface). result, when given, is the surface's status
    // afterwards.
    bool setMacroStatus(int id, eMacroStatus status, int surface, eMacroStatus* result = nullptr);
    eMacroStatus getMacroStatus(int id, int surface) const;
    std::string getStatusDebugStr(int id) const;

    // Recording. The file is made anew (keeping its name) or kept for
    // appending; each eligible request is one command line behind it, until
    // the data part reaches the size limit. macroFinishRun closes it.
    bool fileOpenWrite(int id);
    bool fileOpenAppend(int id);
    bool fileAppendCommand(int id, const CFrameMsg& msg);
    bool macroFinishRun(int id);
    bool isRecordingOpen(int id) const;
    // The commands of from behind the open recording of to, which the
    // surface must be recording; from must be free.
    bool appendMacro(int to, int from, int surface);

    // Playing: the macro's commands are read from its file once and kept
    // until the file changes.
    bool readMacroFile(int id, int& version);
    bool getCommand(int id, unsigned index, CMacroCommand& out) const;
    void clearCommandList(int id);

    // The macro files of two identifiers: copy (an empty source deletes the
    // target) and swap. Each new file is whole on the disk before it
    // replaces an old one. Both macros are held for recording on the asking
    // surface meanwhile; a busy one refuses the operation with
    // "Macro n is busy, Copy not executed." (or Swap). False for an invalid
    // identifier, a busy macro or a failed write.
    bool copyMacro(int from, int to, int surface = 0);
    bool swapMacro(int a, int b, int surface = 0);

    // The section body: the macro file's bytes, then "#END". False for an
    // invalid identifier, a macro without a file or a failed stream.
    // busy, when given, tells a refusal for a busy macro.
    bool doSave(std::ostream& stream, int id, bool* busy = nullptr);
    // Reads a section body (up to the first line behind the name line that
    // begins with "#END") and the section end and only then replaces the
    // macro's file; a body that is no macro file, too long or not ended
    // leaves the file as it was. False then, with an error line. A macro of
    // an older version whose source numbers were translated is rewritten
    // in the current format.
    bool doLoad(std::istream& stream, int id, bool* busy = nullptr);

private:
    // At start-up (setAsideDamaged) a file that is no macro goes to the
    // dump folder.
    void updateMacroNamesLocked(int id, bool setAsideDamaged = false);
    void forget(int id) { mCache[id].reset(); }
    // Closes the macro's open recording, if any (lock held); true if one was open.
    bool closeRecording(int id);
    // Takes the record status of both macros on the surface, or takes
    // neither and gives the busy text with the suffix.
    bool holdPair(int first, int second, int surface, const char* suffix, std::string& busy);
    // The refusal to the status line and the console; called without the
    // lock, as the status line reaches the panels.
    void showBusy(const std::string& text) const;
    void releasePair(int first, int second, int surface);

    SuiteIDType mSuite;
    const CAgent* mpAgent;
    CMacroStatus mStatus[kNumMacros];
    ObjMap* mpObjMap = nullptr;
    CParamList* mpMacroNames = nullptr;
    CListItemMacroNames* mpMacroNameItems[kNumMacros] = {};
    CMacroBusyIF* mpBusyIF[2] = {nullptr, nullptr};
    // The open recordings and the size of their data parts.
    std::FILE* mpRecording[kNumMacros] = {};
    unsigned long mRecordedBytes[kNumMacros] = {};
    // The commands read for a play, dropped whenever the file changes.
    std::unique_ptr<CMacro> mCache[kNumMacros];
    // One file operation at a time per macro catalogue.
    mutable std::mutex mLock;
};
