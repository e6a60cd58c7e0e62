#include "config/ParamChange.h"

#include "api/cpi/ObjMap.h"
#include "config/FileSaveFlagIF.h"

short applyPreferenceSet(ObjMap* map, CPISetData& msg, short (CAppObj::*op)(CPISetData&),
                         CFileSaveFlagIF* file) {
    CParam* p = map ? map->getAppParamObject(static_cast<unsigned short>(msg.getPID()),
                                             msg.getDevice(), msg.getControlPointID())
                    : nullptr;
    if (p == nullptr)
        return -1;
    if (op == &CAppObj::setAbs && (!msg.valueOK() || !msg.valueFits(p->getDataType())))
        return kCPLSetUnsupported;
    bool changed = false;
    const short result = applyToParam(*p, msg, op, changed);
    if (changed && file)
        file->dataHasChanged();
    return result;
}
