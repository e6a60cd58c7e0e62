#include "config/SourceVideoAdjust.h"

#include <cstdio>

#include "api/cpi/ObjMap.h"
#include "ids/DeviceID.h"
#include "panellink/CPISetData.h"
#include "panellink/ListItemsA.h"
#include "runtime/ReportLine.h"

namespace {

using Item = CListItemSourceVideoAdjust;

// Red, green, blue: the item's fields of each colour, gain, lift and gamma
// in that order.
struct ColourFields {
    bool (*on)(const Item&);
    void (*setOn)(Item&, bool);
    float (*get[3])(const Item&);
    void (*put[3])(Item&, float);
};
const ColourFields kColourFields[3] = {
    {[](const Item& i) { return i.isRedCorrectionEnabled(); },
     [](Item& i, bool v) { i.setRedCorrectionEnabled(v); },
     {[](const Item& i) { return i.getRedGain(); }, [](const Item& i) { return i.getRedLift(); },
      [](const Item& i) { return i.getRedGamma(); }},
     {[](Item& i, float v) { i.setRedGain(v); }, [](Item& i, float v) { i.setRedLift(v); },
      [](Item& i, float v) { i.setRedGamma(v); }}},
    {[](const Item& i) { return i.isGrnCorrectionEnabled(); },
     [](Item& i, bool v) { i.setGrnCorrectionEnabled(v); },
     {[](const Item& i) { return i.getGrnGain(); }, [](const Item& i) { return i.getGrnLift(); },
      [](const Item& i) { return i.getGrnGamma(); }},
     {[](Item& i, float v) { i.setGrnGain(v); }, [](Item& i, float v) { i.setGrnLift(v); },
      [](Item& i, float v) { i.setGrnGamma(v); }}},
    {[](const Item& i) { return i.isBluCorrectionEnabled(); },
     [](Item& i, bool v) { i.setBluCorrectionEnabled(v); },
     {[](const Item& i) { return i.getBluGain(); }, [](const Item& i) { return i.getBluLift(); },
      [](const Item& i) { return i.getBluGamma(); }},
     {[](Item& i, float v) { i.setBluGain(v); }, [](Item& i, float v) { i.setBluLift(v); },
      [](Item& i, float v) { i.setBluGamma(v); }}},
};
constexpr unsigned short kOnPID[3] = {kPIDRGBColorCorrectorRedOn, kPIDRGBColorCorrectorGreenOn,
                                      kPIDRGBColorCorrectorBlueOn};
constexpr unsigned short kColourPID[3][3] = {
    {kPIDRGBColorCorrectorRedGain, kPIDRGBColorCorrectorGreenGain, kPIDRGBColorCorrectorBlueGain},
    {kPIDRGBColorCorrectorRedLift, kPIDRGBColorCorrectorGreenLift, kPIDRGBColorCorrectorBlueLift},
    {kPIDRGBColorCorrectorRedGamma, kPIDRGBColorCorrectorGreenGamma,
     kPIDRGBColorCorrectorBlueGamma}};
constexpr unsigned short kCoupledPID[3] = {kPIDRGBColorComponentsCoupledWithRed,
                                           kPIDRGBColorComponentsCoupledWithGreen,
                                           kPIDRGBColorComponentsCoupledWithBlue};
// The neutral value of a gain, a lift and a gamma.
constexpr float kNeutral[3] = {1.0f, 0.0f, 0.0f};

// The video processor's values: luma, Cb, Cr, each gain then offset.
struct ProcField {
    unsigned short pid;
    float (*get)(const Item&);
    void (*put)(Item&, float);
    float neutral;
};
const ProcField kProcFields[6] = {
    {kPIDVideoProcLumaGain, [](const Item& i) { return i.getLumaGain(); },
     [](Item& i, float v) { i.setLumaGain(v); }, 1.0f},
    {kPIDVideoProcLumaOffset, [](const Item& i) { return i.getLumaOffset(); },
     [](Item& i, float v) { i.setLumaOffset(v); }, 0.0f},
    {kPIDVideoProcCbGain, [](const Item& i) { return i.getCbGain(); },
     [](Item& i, float v) { i.setCbGain(v); }, 1.0f},
    {kPIDVideoProcCbOffset, [](const Item& i) { return i.getCbOffset(); },
     [](Item& i, float v) { i.setCbOffset(v); }, 0.0f},
    {kPIDVideoProcCrGain, [](const Item& i) { return i.getCrGain(); },
     [](Item& i, float v) { i.setCrGain(v); }, 1.0f},
    {kPIDVideoProcCrOffset, [](const Item& i) { return i.getCrOffset(); },
     [](Item& i, float v) { i.setCrOffset(v); }, 0.0f},
};
constexpr int kCbGain = 2;
constexpr int kCrGain = 4;

bool colourOn(const Item* item, int c) {
    return item && item->getEnabled() && kColourFields[c].on(*item);
}

float colourValue(const Item* item, int c, int kind) {
    return colourOn(item, c) ? kColourFields[c].get[kind](*item) : kNeutral[kind];
}

bool procOn(const Item* item) {
    return item && item->getEnabled() && item->isVideoProcEnabled();
}

float procValue(const Item* item, int k) {
    return procOn(item) ? kProcFields[k].get(*item) : kProcFields[k].neutral;
}

void apply(CParam& p, CPISetData& msg, bool relative) {
    relative ? p.setRel(msg) : p.setAbs(msg);
}

}  // namespace

// ---- what the HAL reads

bool CSourceVideoAdjustHalInterface::hcGetVideoProcEnable() const {
    return procOn(mpItem);
}
bool CSourceVideoAdjustHalInterface::hcGetRedEnable() const {
    return colourOn(mpItem, 0);
}
bool CSourceVideoAdjustHalInterface::hcGetGreenEnable() const {
    return colourOn(mpItem, 1);
}
bool CSourceVideoAdjustHalInterface::hcGetBlueEnable() const {
    return colourOn(mpItem, 2);
}
float CSourceVideoAdjustHalInterface::hcGetRedGain() const {
    return colourValue(mpItem, 0, 0);
}
float CSourceVideoAdjustHalInterface::hcGetRedLift() const {
    return colourValue(mpItem, 0, 1);
}
float CSourceVideoAdjustHalInterface::hcGetRedGamma() const {
    return colourValue(mpItem, 0, 2);
}
float CSourceVideoAdjustHalInterface::hcGetGreenGain() const {
    return colourValue(mpItem, 1, 0);
}
float CSourceVideoAdjustHalInterface::hcGetGreenLift() const {
    return colourValue(mpItem, 1, 1);
}
float CSourceVideoAdjustHalInterface::hcGetGreenGamma() const {
    return colourValue(mpItem, 1, 2);
}
float CSourceVideoAdjustHalInterface::hcGetBlueGain() const {
    return colourValue(mpItem, 2, 0);
}
float CSourceVideoAdjustHalInterface::hcGetBlueLift() const {
    return colourValue(mpItem, 2, 1);
}
float CSourceVideoAdjustHalInterface::hcGetBlueGamma() const {
    return colourValue(mpItem, 2, 2);
}
float CSourceVideoAdjustHalInterface::hcGetLumaGain() const {
    return procValue(mpItem, 0);
}
float CSourceVideoAdjustHalInterface::hcGetLumaOffset() const {
    return procValue(mpItem, 1);
}
float CSourceVideoAdjustHalInterface::hcGetCbGain() const {
    return procValue(mpItem, 2);
}
float CSourceVideoAdjustHalInterface::hcGetCbOffset() const {
    return procValue(mpItem, 3);
}
float CSourceVideoAdjustHalInterface::hcGetCrGain() const {
    return procValue(mpItem, 4);
}
float CSourceVideoAdjustHalInterface::hcGetCrOffset() const {
    return procValue(mpItem, 5);
}

void CSourceVideoAdjustHalInterface::hcReadLevels(HalVideoProcLevels& v) const {
    v.enable = procOn(mpItem);
    v.pseudoColor = false;
    for (int i = 0; i < 3; ++i) {
        v.gain[i] = procValue(mpItem, 2 * i);
        v.offset[i] = procValue(mpItem, 2 * i + 1);
    }
}

void CSourceVideoAdjustHalInterface::hcReadChannels(HalRGBChannels& c) const {
    for (int ch = 0; ch < 3; ++ch) {
        c.on[ch] = colourOn(mpItem, ch);
        c.gain[ch] = colourValue(mpItem, ch, 0);
        c.lift[ch] = colourValue(mpItem, ch, 1);
        c.gamma[ch] = colourValue(mpItem, ch, 2);
    }
}

// ---- working parameters

CSourceVideoAdjustParams::CSourceVideoAdjustParams()
    : mCurrent(kPIDCurrentSource, 1, 1, 809, ""),
      mpOn{},
      mpColour{},
      mpCoupled{},
      mProcEnable(kPIDVideoProcEnable, kCPLWritable, false, ""),
      mpProc{},
      mChromaGain(kPIDVideoProcChromaGain, 1.0f, 0.0f, 2.0f, "") {
    for (int c = 0; c < kColours; ++c) {
        mpOn[c] = new CParamBool(kOnPID[c], kCPLWritable, false, "");
        mpColour[0][c] = new CParamPercent(kColourPID[0][c], 1.0f, 0.0f, 2.0f, "");
        mpColour[1][c] = new CParamIRE(kColourPID[1][c], 0.0f, -1.0f, 1.0f, "");
        mpColour[2][c] = new CParamPercent(kColourPID[2][c], 0.0f, -1.0f, 1.0f, "");
        mpCoupled[c] = new CParamUInt16(kCoupledPID[c], 0, 0, 7, "");
    }
    for (int k = 0; k < kProcValues; ++k) {
        const ProcField& f = kProcFields[k];
        if (f.neutral == 1.0f)
            mpProc[k] = new CParamPercent(f.pid, 1.0f, 0.0f, 2.0f, "");
        else
            mpProc[k] = new CParamSPercent(f.pid, 0.0f, -1.0f, 1.0f, "");
    }
}

CSourceVideoAdjustParams::~CSourceVideoAdjustParams() {
    for (int c = 0; c < kColours; ++c) {
        delete mpOn[c];
        for (int kind = 0; kind < kKinds; ++kind)
            delete mpColour[kind][c];
        delete mpCoupled[c];
    }
    for (CParamTemplate<float>* p : mpProc)
        delete p;
}

void CSourceVideoAdjustParams::registerIn(ObjMap* map, CDeviceID did, CAppObj* owner) {
    if (map == nullptr)
        return;
    map->registerAppObjRef(did, &mCurrent, owner);
    for (int c = 0; c < kColours; ++c) {
        map->registerAppObjRef(did, mpOn[c], owner);
        for (int kind = 0; kind < kKinds; ++kind)
            map->registerAppObjRef(did, mpColour[kind][c], owner);
        map->registerAppObjRef(did, mpCoupled[c], owner);
    }
    map->registerAppObjRef(did, &mProcEnable, owner);
    for (CParamTemplate<float>* p : mpProc)
        map->registerAppObjRef(did, p, owner);
    map->registerAppObjRef(did, &mChromaGain, owner);
}

void CSourceVideoAdjustParams::unregisterFrom(ObjMap* map, CDeviceID did) {
    if (map == nullptr)
        return;
    map->unregisterAppObjRef(kPIDCurrentSource, did);
    for (int c = 0; c < kColours; ++c) {
        map->unregisterAppObjRef(kOnPID[c], did);
        for (int kind = 0; kind < kKinds; ++kind)
            map->unregisterAppObjRef(kColourPID[kind][c], did);
        map->unregisterAppObjRef(kCoupledPID[c], did);
    }
    map->unregisterAppObjRef(kPIDVideoProcEnable, did);
    for (const ProcField& f : kProcFields)
        map->unregisterAppObjRef(f.pid, did);
    map->unregisterAppObjRef(kPIDVideoProcChromaGain, did);
}

bool CSourceVideoAdjustParams::holds(unsigned short pid) const {
    if (pid == kPIDCurrentSource || pid == kPIDVideoProcEnable || pid == kPIDVideoProcChromaGain)
        return true;
    for (int c = 0; c < kColours; ++c) {
        if (pid == kOnPID[c] || pid == kCoupledPID[c])
            return true;
        for (int kind = 0; kind < kKinds; ++kind)
            if (pid == kColourPID[kind][c])
                return true;
    }
    for (const ProcField& f : kProcFields)
        if (pid == f.pid)
            return true;
    return false;
}

void CSourceVideoAdjustParams::show(CListItemSourceVideoAdjust& item) {
    for (int c = 0; c < kColours; ++c) {
        *mpOn[c] = kColourFields[c].on(item);
        for (int kind = 0; kind < kKinds; ++kind)
            *mpColour[kind][c] = kColourFields[c].get[kind](item);
    }
    mProcEnable = item.isVideoProcEnabled();
    for (int k = 0; k < kProcValues; ++k)
        *mpProc[k] = kProcFields[k].get(item);
    mChromaGain = (mpProc[kCbGain]->hcGetVal() + mpProc[kCrGain]->hcGetVal()) / 2.0f;
}

void CSourceVideoAdjustParams::applyChromaGain(float d) {
    if (d == 0.0f)
        return;
    *mpProc[kCbGain] = mpProc[kCbGain]->hcGetVal() + d;
    *mpProc[kCrGain] = mpProc[kCrGain]->hcGetVal() + d;
}

bool CSourceVideoAdjustParams::set(CPISetData& msg, bool relative,
                                   CListItemSourceVideoAdjust* item) {
    const auto pid = static_cast<unsigned short>(msg.getPID());
    if (pid == kPIDCurrentSource) {
        apply(mCurrent, msg, relative);
        return false;
    }
    if (item == nullptr)
        return false;
    for (int c = 0; c < kColours; ++c) {
        if (pid == kOnPID[c]) {
            apply(*mpOn[c], msg, relative);
            kColourFields[c].setOn(*item, static_cast<bool>(*mpOn[c]));
            return true;
        }
        if (pid == kCoupledPID[c]) {
            apply(*mpCoupled[c], msg, relative);
            return true;
        }
        for (int kind = 0; kind < kKinds; ++kind) {
            if (pid != kColourPID[kind][c])
                continue;
            // The colours coupled with this one follow the same request.
            const unsigned mask = (1u << c) | mpCoupled[c]->hcGetVal();
            for (int other = 0; other < kColours; ++other) {
                if ((mask & (1u << other)) == 0)
                    continue;
                apply(*mpColour[kind][other], msg, relative);
                kColourFields[other].put[kind](*item, mpColour[kind][other]->hcGetVal());
            }
            return true;
        }
    }
    if (pid == kPIDVideoProcEnable && !relative) {
        mProcEnable.setAbs(msg);
        item->setVideoProcEnabled(static_cast<bool>(mProcEnable));
        return true;
    }
    for (int k = 0; k < kProcValues; ++k) {
        if (pid != kProcFields[k].pid)
            continue;
        apply(*mpProc[k], msg, relative);
        kProcFields[k].put(*item, mpProc[k]->hcGetVal());
        if (k == kCbGain || k == kCrGain)
            mChromaGain = (mpProc[kCbGain]->hcGetVal() + mpProc[kCrGain]->hcGetVal()) / 2.0f;
        return true;
    }
    if (pid == kPIDVideoProcChromaGain) {
        const float before = mChromaGain.hcGetVal();
        apply(mChromaGain, msg, relative);
        applyChromaGain(mChromaGain.hcGetVal() - before);
        item->setCbGain(mpProc[kCbGain]->hcGetVal());
        item->setCrGain(mpProc[kCrGain]->hcGetVal());
        return true;
    }
    reportLine(kReportError, "ERROR: unsupported %s call with device %lu PID=%d\n",
               relative ? "RGBColorCorrector.setRel" : "RGB Color Corrector.setAbs",
               msg.getDevice(), static_cast<int>(pid));
    return true;
}
