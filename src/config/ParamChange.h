// Whether a set moved a parameter's value: the value as the parameter
// answers a get, before and after. A file is marked only for a change.
#pragma once

#include "api/cpi/AppObj.h"
#include "panellink/CPISetData.h"

class CParamValueSnapshot : public CPISetData {
public:
    explicit CParamValueSnapshot(const CParam& p) { p.getValue(*this); }
    bool sameAs(const CParamValueSnapshot& o) const {
        return mValueType == o.mValueType && mValueSize == o.mValueSize &&
               mValueBits == o.mValueBits && mText == o.mText;
    }
};

// Applies one of the five set operations to p; changed tells whether the
// value moved. The parameter's own result is answered.
inline short applyToParam(CParam& p, CPISetData& msg, short (CAppObj::*op)(CPISetData&),
                          bool& changed) {
    const CParamValueSnapshot before(p);
    const short result = (p.*op)(msg);
    changed = !CParamValueSnapshot(p).sameAs(before);
    return result;
}

class ObjMap;
class CFileSaveFlagIF;
class CParameterChangeNotificationIF;

// An absolute set of p, refused when the value does not fit p's type; the
// owner hears of it when the value moved.
short applyAbsAndNotify(CParam& p, CPISetData& msg, CParameterChangeNotificationIF& owner);

// A set of the parameter the request names, in map, as the preferences take
// it: an absolute value that is missing or does not fit the parameter's type
// is refused. -1 when the map holds no such parameter; changed tells whether
// the value moved.
short applyRegisteredSet(ObjMap* map, CPISetData& msg, short (CAppObj::*op)(CPISetData&),
                         bool& changed);

// The set handlers of a preference feature whose parameters all take every
// kind of set: the parameter the request names, in map; the owner's file
// marked for a change. -1 when the map holds no such parameter.
short applyPreferenceSet(ObjMap* map, CPISetData& msg, short (CAppObj::*op)(CPISetData&),
                         CFileSaveFlagIF* file);
