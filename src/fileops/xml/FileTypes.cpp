/*
 * Maps the frame's file types to their description texts and back, through two maps that the
 * constructor fills from one table. A text's position in the table is its type's value, so the
 * order has to follow eFileTypes.
 */
#include "fileops/xml/FileTypes.h"

// Never destroyed: the file operations task may still be saving while the
// process exits.
CFileTypes& gFileTypes = *new CFileTypes;

namespace {
const char* const kDescriptions[kFileTypeNone] = {
    "SystemConfig",    "UserProfile",     "Emem",
    "SuiteProfile",    "KeyerSrcMem",     "Rmem",
    "ExtDevEventList", "UserTransitions", "PersistentNodes",
    "BkgdSrcMem",      "RemAuxAssign",    "SS_InSrcMem",
    "UserRemAux",      "Macro",           "PanelProfile",
    "CueMem",          "SourceRules",     "Edpm",
    "CacheMgr",        "SourceTable",
};
}  // namespace

CFileTypes::CFileTypes() {
    for (int t = 0; t < kFileTypeNone; ++t) {
        mDescriptions[t] = kDescriptions[t];
        mTypes[kDescriptions[t]] = t;
    }
}

eFileTypes CFileTypes::getFileType(const std::string& description) const {
    auto it = mTypes.find(description);
    // An unknown text gives the same answer as "SystemConfig" itself, so a caller cannot tell the
    // two apart from the result.
    if (it == mTypes.end())
        return kFileTypeSystemConfig;
    return it->second >= kFileTypeNone ? kFileTypeNone : static_cast<eFileTypes>(it->second);
}

std::string CFileTypes::getFileDescription(eFileTypes type) const {
    auto it = mDescriptions.find(static_cast<int>(type));
    return it == mDescriptions.end() ? std::string() : it->second;
}
