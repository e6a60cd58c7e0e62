// The editor interpreter of a suite, in the form its E-MEM commands need:
// a group whose enables say which levels an editor command addresses.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "emem/EMemEnables.h"

class CEditorInterpreter {
public:
    // master may be null; the map is named "Editor" and the device's text.
    CEditorInterpreter(CEMemEnablesMasterIF* master, const CDeviceID& device, SuiteIDType suite);
    ~CEditorInterpreter();
    CEditorInterpreter(const CEditorInterpreter&) = delete;
    CEditorInterpreter& operator=(const CEditorInterpreter&) = delete;

    CEMemEnables& getEnables() { return mEnables; }
    // Before an E-MEM command: only the levels it addresses stay enabled.
    void enableCommandLevels(std::span<const eEMemLevels> levels);

private:
    CEMemEnables mEnables;
    std::vector<std::unique_ptr<CEnableSimpleBool> > mLevelEnables;
};
