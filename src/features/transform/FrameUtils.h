// Small free helpers shared across the frame: transport status bits, byte
// swaps, hexadecimal tags, tagged-text section search, FPGA names, timecode
// text, snap-time compares, console debug menus and the debug timer wrappers.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "frame/api/DDRControl/logicaldevice/MachineCtrlEventID.h"
#include "ids/IdTypes.h"
#include "ids/KfCellID.h"
#include "runtime/menutree.h"

class CDeltaTimeLoop;
class CEMemLevel;
class CEMemSublevel;
class CStampedTimer;
class CTimeCode;

// Transport status byte.
inline bool isReverse(unsigned char status) {
    return (status & 0x04) != 0;
}
inline bool isVariable(unsigned char status) {
    return (status & 0x08) != 0;
}
inline bool isJog(unsigned char status) {
    return (status & 0x10) != 0;
}
inline bool isShuttle(unsigned char status) {
    return (status & 0x20) != 0;
}

// The commands the switcher fans out to gang members itself.
bool isEventSwitcherGangCommand(eMachineCtrlEventID event);

void Swap(unsigned char* a, unsigned char* b);
// Reverse 2, 4 or 8 bytes in place.
void Swap16(unsigned char* p);
void Swap32(unsigned char* p);
void Swap64(unsigned char* p);

// Hexadecimal text, with or without a "0x" prefix, any case. False (and 0)
// for a corrupt tag: a character that is no hexadecimal digit, or more than
// eight digits. An empty text is 0.
bool hexStringToUInt32(const char* text, uint32_t& value);
// The same, printing an "ERROR:" line for a corrupt tag and giving 0.
uint32_t hexStringToUInt32(const char* text);

// Formatted extraction of an unsigned short from the text; target is left as
// it was when the text holds none.
void from_string(unsigned short& target, const std::string& text);

// The position of the start of the first line, at or after the stream's
// current one, that holds text; 0 when none does (the stream's state then
// cleared). Lines of any length are read whole. The stream is left where it
// was.
std::streampos findString(std::istream& stream, const char* text);

// The FPGA name suffixes "_1" ... "_9-16".
enum MEFPGANameSuffixType : int {
    kMEFPGASuffix1 = 0,
    kMEFPGASuffix2,
    kMEFPGASuffix3,
    kMEFPGASuffix4,
    kMEFPGASuffix1to2,
    kMEFPGASuffix3to4,
    kMEFPGASuffix1to4,
    kMEFPGASuffix5to8,
    kMEFPGASuffix9to12,
    kMEFPGASuffix1to6,
    kMEFPGASuffix7to12,
    kMEFPGASuffix1to8,
    kMEFPGASuffix9to16,
};
// destination = base + suffix when it fits in size bytes with its
// terminator; otherwise, or for an unknown suffix, the empty text.
void makeMEFPGAName(char* destination, const char* base, MEFPGANameSuffixType suffix,
                    unsigned int size);

// The full text of the timecode, hours included, a blank in place of a sign.
std::string outTimecode(CTimeCode& timecode);

// A time in seconds against a snap time, both to the millisecond.
bool operator>=(float time, const CEMemSnapTime& snap);
bool operator<=(float time, const CEMemSnapTime& snap);

// Adds the console entry (key, label, callback) under branch; the menu tree
// refuses an empty label, an unknown branch or a label the branch holds.
void addDebugMenuEntry(unsigned long branch, const char* key, const char* label,
                       CMenuCallback* callback);

template <class T>
void addDebugMenu(unsigned long branch, const char* key, const char* label,
                  CMenuCallback_T<T>& callback, T* object,
                  typename CMenuCallback_T<T>::Method method, void* arg) {
    callback.setCallback(object, method, arg);
    addDebugMenuEntry(branch, key, label, &callback);
}

template <class T>
void addDebugMenu(unsigned long branch, const char* key, const char* label,
                  CMenuCallback_T<T>& callback, typename CMenuCallback_T<T>::Function function,
                  void* arg) {
    callback.setCallback(function, arg);
    addDebugMenuEntry(branch, key, label, &callback);
}

// Timer wrappers: a null timer is skipped.
void START_DEBUG_TIMER(CStampedTimer* timer, const char* description);
void STOP_DEBUG_TIMER(CStampedTimer* timer);
void START_DEBUG_TIMER(CDeltaTimeLoop* timer);
void STOP_DEBUG_TIMER(CDeltaTimeLoop* timer);
inline void EMEM_TIMING_START_TIMER(CStampedTimer* timer, const char* description) {
    START_DEBUG_TIMER(timer, description);
}
inline void EMEM_TIMING_STOP_TIMER(CStampedTimer* timer) {
    STOP_DEBUG_TIMER(timer);
}
inline void EMEM_TIMING_START_TIMER(CDeltaTimeLoop* timer) {
    START_DEBUG_TIMER(timer);
}
inline void EMEM_TIMING_STOP_TIMER(CDeltaTimeLoop* timer) {
    STOP_DEBUG_TIMER(timer);
}
inline void FILE_OPS_TIMING_START_TIMER(CDeltaTimeLoop* timer) {
    START_DEBUG_TIMER(timer);
}
inline void FILE_OPS_TIMING_STOP_TIMER(CDeltaTimeLoop* timer) {
    STOP_DEBUG_TIMER(timer);
}
inline void FILE_OPS_TIMING_START_TIMER_DETAIL(CDeltaTimeLoop*) {}
inline void FILE_OPS_TIMING_STOP_TIMER_DETAIL(CDeltaTimeLoop*) {}

// E-MEM debug hooks, empty in this build.
inline void DEFINE_EMEM_DEBUG_SUBLEVEL_OP(CEMemSublevel*, const char*) {}
inline bool DEFINE_EMEM_EDIT_LEVEL_DEFINES(CEMemLevel&, const char*, eEMemSublevelType,
                                           unsigned short) {
    return false;
}
inline void SUBLEVEL_DEFMEM_STATE_DID_DEBUG_0(eEMemLevels, eEMemSublevelType, unsigned short) {}
inline void SUBLEVEL_DEFMEM_STATE_DID_DEBUG_1(eEMemLevels, eEMemSublevelType, unsigned short) {}
inline void SUBLEVEL_DEFMEM_STATE_DID_DEBUG_2(eEMemLevels, eEMemSublevelType, unsigned short) {}
