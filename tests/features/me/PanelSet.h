// A panel's absolute set of one value, found in the map by its device.
#pragma once

#include <gtest/gtest.h>

#include "api/cpi/ObjMap.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"

template <typename T>
void panelSet(ObjMap& map, CDeviceID did, unsigned short pid, T value) {
    CParam* p = map.getAppParamObject(pid, did.getID(), 0);
    ASSERT_NE(p, nullptr) << "PID " << pid << " of device " << std::hex << did.getID();
    CPISetData m(static_cast<PIDType>(pid), did.getID(), kCpl2Absolute, true);
    m.setVal(value);
    p->setAbs(m);
}
