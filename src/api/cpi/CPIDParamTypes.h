// The per-control-point parameter types features hold as members: states,
// counted states, 16-bit numbers, booleans and status texts, one value per
// connected panel.
#pragma once

#include <string>

#include "api/cpi/CPIDParam.h"
#include "api/cpi/ParamStringSenile.h"
#include "api/cpi/ParamTypes.h"

class CCPIDParamState : public CCPIDParamTemplate<short, CParamState> {
public:
    CCPIDParamState(CCPIDMgrIF& mgr, unsigned short pid, eCPLWritability w, short d, short min,
                    short max);
    CCPIDParamState(CCPIDMgrIF& mgr, unsigned short pid, short d, short min, short max);
};

class CCPIDParamCountedState : public CCPIDParamTemplate<short, CParamCountedState> {
public:
    CCPIDParamCountedState(CCPIDMgrIF& mgr, unsigned short pid, eCPLWritability w, short d,
                           short min, short max);
    // Every connected control point gets the value.
    CCPIDParamCountedState& operator=(short v);
};

class CCPIDParamUInt16 : public CCPIDParamTemplate<unsigned short, CParamUInt16> {
public:
    CCPIDParamUInt16(CCPIDMgrIF& mgr, unsigned short pid, unsigned short d, unsigned short min,
                     unsigned short max);
};

class CCPIDParamBool : public CCPIDParamSimpleTemplate<bool, CParamBool> {
public:
    CCPIDParamBool(CCPIDMgrIF& mgr, unsigned short pid, bool d);
};

// Read-only to panels.
class CCPIDParamStringSenile : public CCPIDParamSimpleTemplate<std::string, CParamStringSenile> {
public:
    CCPIDParamStringSenile(CCPIDMgrIF& mgr, unsigned short pid, const std::string& d);
    // Every connected control point gets the text...
    CCPIDParamStringSenile& operator=(const std::string& text);
    // ...or the text with its own lifetime, which each instance runs alone.
    void setValWTimer(const std::string& text, long long lifetimeUs);
};

extern template class CCPIDContainer<short, CParamState>;
extern template class CCPIDContainer<short, CParamCountedState>;
extern template class CCPIDContainer<unsigned short, CParamUInt16>;
extern template class CCPIDContainer<bool, CParamBool>;
extern template class CCPIDContainer<std::string, CParamStringSenile>;
