/*
 * Keeps one matte colour as hue, saturation, brightness and a fill source, and picks its factory
 * colour from the device ID. Both constructors end in setColour and registerAll, so defaults and
 * working values agree before the object is entered in the map. E-MEM files and plain copy-swap
 * files carry the values through forEach, while the matte copy-swap form packs the three colour
 * values into one record. Values that are not finite are kept out on the matte-form load and in
 * loadMatteColorState, each with its own fallback.
 */
#include "features/wipe/FrFeatureMatteColor.h"

#include <cmath>

#include "api/cpi/ObjMap.h"
#include "features/wipe/GeneratorStates.h"
#include "fileops/xml/CopySwapRecords.h"
#include "fileops/xml/XmlNode.h"

namespace {

struct Colour {
    float hue, sat, bri;
};

constexpr Colour kBlack{0.0f, 0.0f, 0.0f};

// One table for the three getters.
Colour factoryColour(CDeviceID did) {
    // Decoding must match the ID type, as each type packs different parts. Parts that are decoded
    // but not tested, such as the M/E, do not affect the colour.
    switch (did.decodeType()) {
        case kDIDMEKeyerMatteColor: {
            eLogicalMEId me{};
            KeyerIDType keyer{};
            MatteIDType matte{};
            ColorIDType colour{};
            did.decode(me, keyer, matte, colour);
            const int m = static_cast<int>(matte);
            const int c = static_cast<int>(colour);
            // Mattes 0 and 1 share their colours: colour 0 is white and colour 1 a full red, so
            // matte 1 with colour 1 gives hue 0, saturation 1, brightness 1.
            if ((m == 0 || m == 1) && c == 0)
                return {0.0f, 0.0f, 1.0f};
            if ((m == 0 || m == 1) && c == 1)
                return {0.0f, 1.0f, 1.0f};
            if (m == 2 && c == 0)
                return kBlack;
            // Also white, since saturation is 0; the hue of 180 shows only once saturation is
            // raised.
            if (m == 2 && c == 1)
                return {180.0f, 0.0f, 1.0f};
            return kBlack;
        }
        case kDIDMEPartitionTransWipeGenColor: {
            eLogicalMEId me{};
            eMEPartitionType partition{};
            eTransWipe wipe{};
            eTransWipeGenType gen{};
            ColorIDType colour{};
            did.decode(me, partition, wipe, gen, colour);
            const int c = static_cast<int>(colour);
            // White against a slightly darkened cyan; other colour indexes are black.
            if (c == 0)
                return {0.0f, 0.0f, 1.0f};
            if (c == 1)
                return {180.0f, 1.0f, 0.9f};
            return kBlack;
        }
        case kDIDBkgdGenMatteColor: {
            BkgdGenIDType gen{};
            eBkgdGenMatteGen matteGen{};
            ColorIDType colour{};
            did.decode(gen, matteGen, colour);
            const int g = static_cast<int>(gen);
            const int c = static_cast<int>(colour);
            // Here the generator matters as well as the colour: generator 0 pairs hues 0 and 205,
            // generator 1 pairs 105 and 180. The matte generator is decoded but makes no
            // difference.
            if (g == 0 && c == 0)
                return {0.0f, 0.65f, 1.0f};
            if (g == 0 && c == 1)
                return {205.0f, 0.65f, 1.0f};
            if (g == 1 && c == 0)
                return {105.0f, 0.65f, 1.0f};
            if (g == 1 && c == 1)
                return {180.0f, 0.6f, 0.9f};
            return kBlack;
        }
        case kDIDMEBkgdMatteColor: {
            eLogicalMEId me{};
            BkgdIDType bkgd{};
            MatteIDType matte{};
            ColorIDType colour{};
            did.decode(me, bkgd, matte, colour);
            const int c = static_cast<int>(colour);
            // Brightness 0 makes this black, yet unlike kBlack it keeps hue 60, which is what the
            // hue control starts from.
            if (c == 0)
                return {60.0f, 0.0f, 0.0f};
            if (c == 1)
                return {240.0f, 1.0f, 1.0f};
            return kBlack;
        }
        case kDIDTELightMatte: {
            eLogicalMEId me{};
            KeyerIDType keyer{};
            TELightIDType light{};
            TELightMatteIDType matte{};
            did.decode(me, keyer, light, matte);
            // Lights differ in hue alone. Light 0 and any number above 3 take the default hue 0.
            switch (static_cast<int>(light)) {
                case 1:
                    return {210.0f, 0.5f, 0.8f};
                case 2:
                    return {300.0f, 0.5f, 0.8f};
                case 3:
                    return {30.0f, 0.5f, 0.8f};
                default:
                    return {0.0f, 0.5f, 0.8f};
            }
        }
        default:
            // An ID type without a case of its own still gets a visible colour, a half-saturated
            // green, rather than black.
            return {120.0f, 0.5f, 0.8f};
    }
}

// A NaN or infinity is dropped and the parameter keeps its present value.
template <class P>
void assignIfFinite(P& p, float v) {
    if (std::isfinite(v))
        p = v;
}

}  // namespace

float CFrFeatureMatteColor::getMatteHue(CDeviceID did) {
    return factoryColour(did).hue;
}

float CFrFeatureMatteColor::getMatteSat(CDeviceID did) {
    return factoryColour(did).sat;
}

float CFrFeatureMatteColor::getMatteBri(CDeviceID did) {
    return factoryColour(did).bri;
}

// The 0, 0.5 and 0.5 given to the parameters are only starting values; setColour in the body
// replaces them with the factory colour for this ID.
CFrFeatureMatteColor::CFrFeatureMatteColor(CDeviceID did, SuiteIDType suite, ObjMap* map,
                                           CAppObj* owner)
    : CFeatureBase(did, suite, CtrlSurfaceIndex(0)),
      CBlockRegOps(did, kSection),
      mpObjMap(map),
      mPathGroup(did, suite, map, 0, -32768, 32767, owner),
      mHue(mPathGroup, kPIDHue, 0.0f, 0.0f, 359.5f),
      mSaturation(mPathGroup, kPIDSaturation, 0.5f, 0.0f, 1.0f),
      mBrightness(mPathGroup, kPIDBrightness, 0.5f, 0.0f, 1.0f),
      mFillSource(kPIDFillSource, 0, 0, 2) {
    mClassName = "CFrFeatureMatteColor";
    setCopySwapFileOpsInfo(getFeatureFileOps());
    // Hue is an angle, so its two range ends, 0 and 359.5, are neighbours.
    mHue.setWrapAround(true);
    setColour(getMatteHue(did), getMatteSat(did), getMatteBri(did));
    registerAll();
}

// For a caller that brings its own colour: the factory table is not consulted, and the path group
// gets no owner.
CFrFeatureMatteColor::CFrFeatureMatteColor(CDeviceID did, SuiteIDType suite, ObjMap* map, float hue,
                                           float sat, float bri)
    : CFeatureBase(did, suite, CtrlSurfaceIndex(0)),
      CBlockRegOps(did, kSection),
      mpObjMap(map),
      mPathGroup(did, suite, map, 0, -32768, 32767, nullptr),
      mHue(mPathGroup, kPIDHue, hue, 0.0f, 359.5f),
      mSaturation(mPathGroup, kPIDSaturation, sat, 0.0f, 1.0f),
      mBrightness(mPathGroup, kPIDBrightness, bri, 0.0f, 1.0f),
      mFillSource(kPIDFillSource, 0, 0, 2) {
    mClassName = "CFrFeatureMatteColor";
    setCopySwapFileOpsInfo(getFeatureFileOps());
    mHue.setWrapAround(true);
    setColour(hue, sat, bri);
    registerAll();
}

// Keep this PID list in step with registerAll, or the map would go on pointing at a parameter that
// no longer exists.
CFrFeatureMatteColor::~CFrFeatureMatteColor() {
    if (mpObjMap == nullptr)
        return;
    const CDeviceID did = getDevice();
    for (unsigned short pid : {kPIDHue, kPIDSaturation, kPIDBrightness, kPIDFillSource})
        mpObjMap->unregisterAppObjRef(pid, did);
    mpObjMap->unregisterMailBoxAppRef(did.getID());
}

// Sets default, factory default and working value together. The factory default is also what
// doCopySwapLoad falls back on, so it must be the colour of this matte and not a general one.
void CFrFeatureMatteColor::setColour(float hue, float sat, float bri) {
    mHue.setDefault(hue);
    mHue.setFactoryDefault(hue);
    mHue = hue;
    mSaturation.setDefault(sat);
    mSaturation.setFactoryDefault(sat);
    mSaturation = sat;
    mBrightness.setDefault(bri);
    mBrightness.setFactoryDefault(bri);
    mBrightness = bri;
}

void CFrFeatureMatteColor::registerAll() {
    if (mpObjMap == nullptr)
        return;
    const CDeviceID did = getDevice();
    // The casts give the list a single element type, as the parameters are of different classes.
    for (CParam* p : {static_cast<CParam*>(&mHue), static_cast<CParam*>(&mSaturation),
                      static_cast<CParam*>(&mBrightness), static_cast<CParam*>(&mFillSource)})
        mpObjMap->registerParamRef(did, p, nullptr);
    mpObjMap->registerMailBoxAppRef(did.getID(), this);
}

template <class F>
void CFrFeatureMatteColor::forEach(F&& f) {
    f(mHue);
    f(mSaturation);
    f(mBrightness);
    f(mFillSource);
}

// forEach has its body in this file, so the block operations built on it are instantiated here,
// below it.
template class CBlockRegOps<CFrFeatureMatteColor>;

void CFrFeatureMatteColor::doEMemSave(XMLNode& node) {
    forEach([&](auto& v) { node << v; });
    node << static_cast<CEMemRegDiskOpsIF&>(mPathGroup);
}

// Must read the same values as doEMemSave writes. Unlike a mask's source, the fill source goes
// straight into its cell with no remapping.
void CFrFeatureMatteColor::doEMemLoad(XMLNode& node) {
    forEach([&](auto& v) { node >> v; });
    node >> static_cast<CEMemRegDiskOpsIF&>(mPathGroup);
}

// The matte forms carry the working colour as a colours record, then the
// fill source and the path group; the plain form carries every value.
void CFrFeatureMatteColor::doCopySwapSave(XMLNode& node) {
    const CopySwapInfo& request = getCopySwapInfo();
    if (request.getOpAction() == kMatteCopySwapSave) {
        // The record is built from working values, so an edit not yet stored in any cell is saved
        // too.
        CopySwapMatteColors colours(node, mHue.getVal(), mSaturation.getVal(),
                                    mBrightness.getVal());
        node << colours << mFillSource;
        CopySwap path(mPathGroup, kMattePathSection, kMattePathTag, request);
        node << path;
        return;
    }
    forEach([&](auto& v) { node << v; });
    CopySwap group(mPathGroup, kPathGroupTag, request);
    node << group;
}

void CFrFeatureMatteColor::doCopySwapLoad(XMLNode& node) {
    const CopySwapInfo& request = getCopySwapInfo();
    if (request.getOpAction() == kMatteCopySwapLoad) {
        const CKfCellID& cell = node.getDoc().getRegisterParamInfo().getRegisterNumber();
        // A missing element keeps the cell's colour.
        CopySwapMatteColors colours(node, mHue.getCellValue(cell), mSaturation.getCellValue(cell),
                                    mBrightness.getCellValue(cell));
        node >> colours;
        const auto put = [&](auto& param, float v) {
            // A value that is not finite becomes this parameter's factory default. With a factory
            // colour of 205, 0.65 and 1.0, a NaN hue stores 205 while finite saturation and
            // brightness are stored as read.
            param.ememSet(std::isfinite(v) ? v : param.getFactoryDefault(), cell);
        };
        put(mHue, colours.mHue);
        put(mSaturation, colours.mSaturation);
        put(mBrightness, colours.mBrightness);
        // Fill source and path group are read after the colours, in the order doCopySwapSave
        // writes them.
        node >> mFillSource;
        CopySwap path(mPathGroup, kMattePathSection, kMattePathTag, request);
        node >> path;
        return;
    }
    forEach([&](auto& v) { node >> v; });
    CopySwap group(mPathGroup, kPathGroupTag, request);
    node >> group;
}

// No test of the action is needed, because both load forms cover all four values and the path
// group.
void CFrFeatureMatteColor::doCopySwapRecall(const CKfCellID& cell) {
    recallRegister(cell);
}

void CFrFeatureMatteColor::doCopySwapRecall() {
    doCopySwapRecall(CKfCellID::mCopySwapReg);
}

void CFrFeatureMatteColor::saveMatteColorState(CMatteColorState& state) const {
    state.mHue = mHue.getVal();
    state.mSaturation = mSaturation.getVal();
    state.mBrightness = mBrightness.getVal();
    state.mFillSource = mFillSource.getVal();
}

void CFrFeatureMatteColor::loadMatteColorState(const CMatteColorState& state) {
    // Here a bad value leaves the working colour alone instead of going to the factory default,
    // and each part is judged by itself: a NaN hue with saturation 0.4 changes only the
    // saturation.
    assignIfFinite(mHue, state.mHue.hcGetVal());
    assignIfFinite(mSaturation, state.mSaturation.hcGetVal());
    assignIfFinite(mBrightness, state.mBrightness.hcGetVal());
    const short fill = state.mFillSource.hcGetVal();
    // The same range as mFillSource was built with; a fill of 3 or -1 is ignored and the current
    // one stays.
    if (fill >= 0 && fill <= 2)
        mFillSource = fill;
}
