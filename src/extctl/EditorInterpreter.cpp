#include "extctl/EditorInterpreter.h"

namespace {

std::string mapName(const CDeviceID& device) {
    char text[48];
    return std::string("Editor") + device.display(text);
}

}  // namespace

CEditorInterpreter::CEditorInterpreter(CEMemEnablesMasterIF* master, const CDeviceID& device,
                                       SuiteIDType suite)
    : mEnables(master, mapName(device)) {
    mEnables.setSuiteID(suite);
    for (int level = 0; level < CEMemLevelInfo::kLevels; ++level) {
        mLevelEnables.push_back(std::make_unique<CEnableSimpleBool>(false));
        mEnables.addLevel(static_cast<eEMemLevels>(level), *mLevelEnables.back());
    }
}

CEditorInterpreter::~CEditorInterpreter() {
    for (int level = 0; level < CEMemLevelInfo::kLevels; ++level)
        mEnables.removeLevel(mEnables.generateKey(static_cast<eEMemLevels>(level)));
}

void CEditorInterpreter::enableCommandLevels(std::span<const eEMemLevels> levels) {
    mEnables.resetEnabled();
    for (eEMemLevels level : levels)
        mEnables.setEnabled(level, true);
}
