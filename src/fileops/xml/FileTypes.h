// The frame's file types; each type's description is the root element name
// of its XML files.
#pragma once

#include <map>
#include <string>

#include "fileops/xml/Enums_fwd.h"

enum eFileTypes : int {
    kFileTypeSystemConfig = 0,
    kFileTypeUserProfile = 1,
    kFileTypeEmem = 2,
    kFileTypeSuiteProfile = 3,
    kFileTypeKeyerSrcMem = 4,
    kFileTypeRmem = 5,
    kFileTypeExtDevEventList = 6,
    kFileTypeUserTransitions = 7,
    kFileTypePersistentNodes = 8,
    kFileTypeBkgdSrcMem = 9,
    kFileTypeRemAuxAssign = 10,
    kFiletypeRemoteAuxAssign = 10,
    kFileTypeSSInSrcMem = 11,
    kFileTypeUserRemAux = 12,
    kFileTypeMacro = 13,
    kFileTypePanelProfile = 14,
    kFileTypeCueMem = 15,
    kFileTypeSourceRules = 16,
    kFileTypeEdpm = 17,
    kFileTypeCacheMgr = 18,
    kFileTypeSourceTable = 19,
    kFileTypeNone = 20,
};

class CFileTypes {
public:
    CFileTypes();
    // The type whose description it is; 0 for a text that is none.
    eFileTypes getFileType(const std::string& description) const;
    // Empty text for a value outside 0 to 19.
    std::string getFileDescription(eFileTypes type) const;

private:
    std::map<int, std::string> mDescriptions;
    std::map<std::string, int> mTypes;
};

extern CFileTypes& gFileTypes;
