// The list rules of a logical machine's clip, folder and event lists, and
// the event list's XML form. Callers hold the list's lock.
#pragma once

#include <string>
#include <vector>

class CParamList;
class XMLNode;

namespace MachineLists {

// The entry that ends event-list mode when loaded.
extern const char* const kUnloadMarker;  // "#UNLOAD LIST#"

// A searched name without '/' matches an entry's part after its last '/'
// and takes the entry's full name; with '/' it must match whole. Positions
// count from 1; the position is left alone when nothing matches.
bool findClipName(const CParamList& names, std::string& name, unsigned short& position);
bool findEventName(const CParamList& events, std::string& name, unsigned short& position);

// Before the first entry greater in natural order, else at the end.
void insertNameNatural(CParamList& names, const std::string& name);
// The first "<prefix>_<n>" (n = 1, 2, ...) not in the list.
std::string newClipName(const CParamList& names, const std::string& prefix);
// Exact name; false when absent.
bool removeName(CParamList& names, const std::string& name);
// The device's names, in the order given (duplicates kept), in place of the
// list's.
void replaceNames(CParamList& names, const std::vector<std::string>& from);

void appendEvent(CParamList& events, const std::string& clip, unsigned long markIn);
// Only the unload marker.
void resetEventList(CParamList& events);
// Clip name and mark-in (frames) of a position from 1; false outside.
bool getEvent(const CParamList& events, unsigned short position, std::string& clip,
              unsigned long& markIn);

// Sets the mark-in (frames) of a position from 1; false outside.
bool setEventMarkIn(CParamList& events, unsigned short position, unsigned long markIn);

// The name at a position from 1; false outside.
bool getClipName(const CParamList& names, unsigned short position, std::string& name);

// The "ExtDeviceEventList" element below the parent.
void saveEventList(const CParamList& events, XMLNode& parent);
// Replaces the list with the saved one; false (list emptied) when the
// parent holds none. The saved Count only bounds the items read: a file's
// count never makes more work than the items it holds.
bool loadEventList(CParamList& events, XMLNode& parent);

}  // namespace MachineLists
