// E-MEM debug hooks, empty in this build.
#pragma once

#include "ids/IdTypes.h"

class CEMemLevel;
class CEMemSublevel;

// Being real inline functions and not macros, these hooks still evaluate and type-check their
// arguments, and the header can be included in several source files.
inline void DEFINE_EMEM_DEBUG_SUBLEVEL_OP(CEMemSublevel*, const char*) {}
inline bool DEFINE_EMEM_EDIT_LEVEL_DEFINES(CEMemLevel&, const char*, eEMemSublevelType,
                                           unsigned short) {
    // Callers get false whatever level or sublevel they pass.
    return false;
}
inline void SUBLEVEL_DEFMEM_STATE_DID_DEBUG_0(eEMemLevels, eEMemSublevelType, unsigned short) {}
inline void SUBLEVEL_DEFMEM_STATE_DID_DEBUG_1(eEMemLevels, eEMemSublevelType, unsigned short) {}
inline void SUBLEVEL_DEFMEM_STATE_DID_DEBUG_2(eEMemLevels, eEMemSublevelType, unsigned short) {}
