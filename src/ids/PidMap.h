// The parameter name table: every named PID and its name, which is the default XML
// tag of a parameter and its name in the registry export. Names are stored vocabulary
// (saved files use them as tags), so they are kept byte for byte, odd spellings included.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ids/PIDType.h"

class CPidMap {
public:
    // The process's one table, built on first use (thread-safe) and never changed after.
    static CPidMap& getMap();

    // A copy of the name of pid; empty for a PID the table does not hold. A PID kept as an
    // unsigned 16-bit number must be widened without sign before it is cast to PIDType.
    static std::string getMapString(PIDType pid);
    // The name itself, held by the table for the process's life; an empty text for a PID
    // the table does not hold.
    static const std::string& nameOf(PIDType pid);

    CPidMap(const CPidMap&) = delete;
    CPidMap& operator=(const CPidMap&) = delete;

private:
    CPidMap();
    ~CPidMap();

    // Greater PID first.
    std::map<PIDType, std::string, std::greater<PIDType>> mNames;
    // The same names by PID (null where none): every parameter asks for its name once.
    std::vector<const std::string*> mByPid;
};
