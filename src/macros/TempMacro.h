// Temporary macros: the panel requests an operator makes while an attached
// macro waits for them, held in memory and carried out afterwards with the
// control point of the panel that made them.
#pragma once

#include <memory>
#include <vector>

#include "macros/MacroBase.h"

class CFrameMsg;
class CSysCPLIF;

class CTempMacro {
public:
    CTempMacro() = default;

    // Sets and events only; a request without data is dropped.
    void recordMsg(const CFrameMsg& msg);
    // Carries the requests out in order, flagged as played by a macro.
    void play(CSysCPLIF* chain) const;
    unsigned numberOfCommands() const { return static_cast<unsigned>(mCommands.size()); }

private:
    std::vector<CMacroCommand> mCommands;
};

class CTempMacroMgr {
public:
    CTempMacroMgr() = default;
    CTempMacroMgr(CSysCPLIF* chain, int) : mpCPLIF(chain) {}

    // A fresh, empty temporary macro; an earlier one is lost.
    void startRecording();
    // The collected requests stay for play.
    void stopRecording() { mRecording = false; }
    bool isRecording() const { return mRecording; }
    // True when the request was taken over (even when it could not be
    // kept): the caller then holds it back.
    bool recordMsg(const CFrameMsg& msg);
    void play(bool discard);
    const CTempMacro* getTempMacro() const { return mpTempMacro.get(); }

private:
    bool mRecording = false;
    std::unique_ptr<CTempMacro> mpTempMacro;
    CSysCPLIF* mpCPLIF = nullptr;
};
