#include "config/SrcMapEntries.h"

#include <string>

#include "api/cpi/ParamXml.h"
#include "config/ParamRegistrations.h"
#include "fileops/xml/XmlNode.h"
#include "ids/PIDType.h"

CSrcMapEntries::~CSrcMapEntries() {
    for (CParamUInt16* p : mEntries)
        delete p;
}

void CSrcMapEntries::create(CParamRegistrations& regs,
                            const std::function<CDeviceID(int)>& deviceOf) {
    for (int n = 0; n < kNumEntries; ++n) {
        const std::string tag = "ExtDevSwitcherSrcID_" + std::to_string(n);
        mEntries[n] = new CParamUInt16(kPIDExtDevSwitcherSrcID, static_cast<unsigned short>(n), 0,
                                       kNumEntries - 1, tag.c_str());
        regs.feature(deviceOf(n), *mEntries[n]);
    }
}

unsigned short CSrcMapEntries::entryHolding(long s) const {
    for (int n = 1; n < kNumEntries; ++n)
        if (mEntries[n]->hcGetVal() == s)
            return static_cast<unsigned short>(n);
    return 0;
}

bool CSrcMapEntries::setUnity() {
    bool changed = false;
    for (int n = 1; n < kNumEntries; ++n) {
        changed = changed || mEntries[n]->hcGetVal() != n;
        *mEntries[n] = static_cast<uint16_t>(n);
    }
    return changed;
}

void CSrcMapEntries::save(XMLNode& node) const {
    for (int n = 1; n < kNumEntries; ++n)
        node << *mEntries[n];
}

void CSrcMapEntries::load(XMLNode& node) {
    for (int n = 1; n < kNumEntries; ++n)
        node >> *mEntries[n];
}
