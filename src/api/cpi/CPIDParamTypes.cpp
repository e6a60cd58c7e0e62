/*
 * Instantiates the container for each value type and supplies the concrete parameters'
 * constructors and broadcast writes. The constructors hand everything to the templates, which
 * build the instances and register with the manager. Broadcast writes reach only control points
 * connected at that moment; one connecting later starts from a copy of the template.
 */
#include "api/cpi/CPIDParamTypes.h"

// Pairs with the extern template declarations in the header; a type missing here can fail to link.
template class CCPIDContainer<short, CParamState>;
template class CCPIDContainer<short, CParamCountedState>;
template class CCPIDContainer<unsigned short, CParamUInt16>;
template class CCPIDContainer<bool, CParamBool>;
template class CCPIDContainer<std::string, CParamStringSenile>;

// min and max narrow only the template; the spare instance keeps the full short range, -32768 to
// 32767.
CCPIDParamState::CCPIDParamState(CCPIDMgrIF& mgr, unsigned short pid, eCPLWritability w, short d,
                                 short min, short max)
    : CCPIDParamTemplate<short, CParamState>(mgr, pid, w, d, min, max) {}

CCPIDParamState::CCPIDParamState(CCPIDMgrIF& mgr, unsigned short pid, short d, short min, short max)
    : CCPIDParamState(mgr, pid, kCPLWritable, d, min, max) {}

CCPIDParamCountedState::CCPIDParamCountedState(CCPIDMgrIF& mgr, unsigned short pid,
                                               eCPLWritability w, short d, short min, short max)
    : CCPIDParamTemplate<short, CParamCountedState>(mgr, pid, w, d, min, max) {}

CCPIDParamCountedState& CCPIDParamCountedState::operator=(short v) {
    forEachInstance([v](short, CParamCountedState& p) { p = v; });
    return *this;
}

CCPIDParamUInt16::CCPIDParamUInt16(CCPIDMgrIF& mgr, unsigned short pid, unsigned short d,
                                   unsigned short min, unsigned short max)
    : CCPIDParamTemplate<unsigned short, CParamUInt16>(mgr, pid, kCPLWritable, d, min, max) {}

CCPIDParamBool::CCPIDParamBool(CCPIDMgrIF& mgr, unsigned short pid, bool d)
    : CCPIDParamSimpleTemplate<bool, CParamBool>(mgr, pid, kCPLWritable, d) {}

CCPIDParamStringSenile::CCPIDParamStringSenile(CCPIDMgrIF& mgr, unsigned short pid,
                                               const std::string& d)
    : CCPIDParamSimpleTemplate<std::string, CParamStringSenile>(mgr, pid, kCPLReadOnly, d) {}

CCPIDParamStringSenile& CCPIDParamStringSenile::operator=(const std::string& text) {
    // text can be captured by reference because forEachInstance makes all its calls before it
    // returns.
    forEachInstance([&text](short, CParamStringSenile& p) { p = text; });
    return *this;
}

void CCPIDParamStringSenile::setValWTimer(const std::string& text, long long lifetimeUs) {
    forEachInstance(
        [&text, lifetimeUs](short, CParamStringSenile& p) { p.setValWTimer(text, lifetimeUs); });
}
