#include "config/SourceKey.h"

#include <cstdio>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamXml.h"
#include "config/SourceVideo.h"
#include "config/Sources.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/CPISetData.h"

CSourceKey::CSourceKey(CDeviceID did, CSources* owner, ObjMap* map, unsigned short xpt,
                       unsigned short right)
    : CFeature(did, "SourceKey", "1"),
      mInput(makeCrosspointParam(kPIDSourceKeyInput, xpt)),
      mRight(makeCrosspointParam(kPIDSourceKeyRight, right)),
      mType(kPIDSourceKeyType, kSourceNone, kSourceNone, kSourceLum, ""),
      mTiming(kPIDSourceKeyTiming, 0, 0, 10, ""),
      mClipHi(kPIDSourceKeyFixedLinearClipHi, 1.0f, 0.8f, 1.08f, ""),
      mClipLo(kPIDSourceKeyFixedLinearClipLo, 0.0f, -0.08f, 0.2f, ""),
      mSource(CSources::sourceNumberOf(did)),
      mpOwner(owner),
      mpMap(map) {
    mClassName = "CSourceKey";
    if (mpMap)
        for (CParam* p :
             std::initializer_list<CParam*>{&mInput, &mRight, &mType, &mTiming, &mClipHi, &mClipLo})
            mpMap->registerAppObjRef(did, p, this);
}

CSourceKey::~CSourceKey() {
    if (mpMap)
        for (PIDType pid :
             {kPIDSourceKeyInput, kPIDSourceKeyRight, kPIDSourceKeyType, kPIDSourceKeyTiming,
              kPIDSourceKeyFixedLinearClipHi, kPIDSourceKeyFixedLinearClipLo})
            mpMap->unregisterAppObjRef(pid, getDevice());
}

const char* CSourceKey::getKeyTypeName(eSourceKeyType type) {
    switch (type) {
        case kSourceNone:
            return "kSourceNone";
        case kSourceChroma:
            return "kSourceChroma";
        case kSourceLum:
            return "kSourceLum";
    }
    return "Unknown";
}

void CSourceKey::displayInfo() const {
    std::printf("mKeyXptSrc = 0x%08x, ", static_cast<unsigned>(getSourceCut()));
    std::printf("mKeyType = %s(%d).\n", getKeyTypeName(getKeyType()),
                static_cast<int>(getKeyType()));
}

short CSourceKey::set(CPISetData& msg, bool relative) {
    return CSources::setPartParam({&mInput, &mRight, &mType, &mTiming, &mClipHi, &mClipLo}, msg,
                                  relative, mpOwner);
}

short CSourceKey::setAbs(CPISetData& msg) {
    return set(msg, false);
}

short CSourceKey::setRel(CPISetData& msg) {
    return set(msg, true);
}

void CSourceKey::doSave(XMLNode& node) {
    node << mInput << mRight << mType << mClipHi << mClipLo;
}

void CSourceKey::doLoad(XMLNode& node) {
    node >> mInput >> mRight >> mType >> mClipHi >> mClipLo;
}
