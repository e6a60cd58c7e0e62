// CMacroList: the catalogue of one suite's macros, identifiers 0 to 998,
// each stored as its macro file ("macro001.nva" for identifier 0) in the
// suite's macro directory. So far it carries macros into and out of the
// macro section of tagged-text files and deletes them; recording, playing
// and the names list come with the macro recorder.
#pragma once

#include <iosfwd>
#include <mutex>
#include <string>

#include "ids/SuiteID.h"
#include "macros/MacroBase.h"

class CMacroList {
public:
    static constexpr int kNumMacros = 999;
    // The data part of a macro stops growing at this size; a section
    // larger than this and the two header lines is not a macro.
    static constexpr unsigned long mMaxDataSize = 4194304;
    static constexpr const char* mMagic = "#MACRO";
    static constexpr const char* kSectionEnd = "#END";

    explicit CMacroList(SuiteIDType suite);

    static bool isValidMacroID(int id) { return id >= 0 && id < kNumMacros; }
    bool macroExists(int id) const;
    bool exists(int id) const { return macroExists(id); }
    // The frame path of the macro's file; empty for an invalid identifier.
    std::string getPath(int id) const;
    // Removes the macro's file; false when there was none, it stayed, or
    // the macro is busy ("Macro n is busy, Delete not executed.").
    bool deleteMacro(int id, int surface = 0);

    // A macro's status per surface (neutral answers for an invalid
    // identifier or surface).
    bool setMacroStatus(int id, eMacroStatus status, int surface);
    eMacroStatus getMacroStatus(int id, int surface) const;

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
    bool doSave(std::ostream& stream, int id);
    // Reads a section body (up to the first line behind the name line that
    // begins with "#END") and the section end and only then replaces the
    // macro's file; a body that is no macro file, too long or not ended
    // leaves the file as it was. False then, with an error line.
    bool doLoad(std::istream& stream, int id);

private:
    // Takes the record status of both macros on the surface, or prints the
    // busy text with the suffix and takes neither.
    bool holdPair(int first, int second, int surface, const char* suffix);
    void releasePair(int first, int second, int surface);

    SuiteIDType mSuite;
    CMacroStatus mStatus[kNumMacros];
    // One file operation at a time per macro catalogue.
    mutable std::mutex mLock;
};
