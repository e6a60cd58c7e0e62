#include "config/ParamChange.h"

#include "api/cpi/ObjMap.h"
#include "config/FileSaveFlagIF.h"
#include "config/ParameterChangeNotificationIF.h"

short applyAbsAndNotify(CParam& p, CPISetData& msg, CParameterChangeNotificationIF& owner) {
    if (!msg.valueFits(p.getDataType()))
        return kCPLSetUnsupported;
    bool changed = false;
    const short result = applyToParam(p, msg, &CAppObj::setAbs, changed);
    if (changed)
        owner.parameterChanged();
    return result;
}

short applyRegisteredSet(ObjMap* map, CPISetData& msg, short (CAppObj::*op)(CPISetData&),
                         bool& changed) {
    changed = false;
    CParam* p = map ? map->getAppParamObject(static_cast<unsigned short>(msg.getPID()),
                                             msg.getDevice(), msg.getControlPointID())
                    : nullptr;
    if (p == nullptr)
        return -1;
    if (op == &CAppObj::setAbs && (!msg.valueOK() || !msg.valueFits(p->getDataType())))
        return kCPLSetUnsupported;
    return applyToParam(*p, msg, op, changed);
}

short applyPreferenceSet(ObjMap* map, CPISetData& msg, short (CAppObj::*op)(CPISetData&),
                         CFileSaveFlagIF* file) {
    bool changed = false;
    const short result = applyRegisteredSet(map, msg, op, changed);
    if (changed && file)
        file->dataHasChanged();
    return result;
}
