/*
 * Builds the key parameters of a source on top of the two crosspoints from CSourcePart, and writes
 * them to and reads them from XML. Panel sets are handled in the base class, which finds a
 * parameter by the PID registered here.
 */
#include "config/SourceKey.h"

#include <cstdio>

#include "api/cpi/ParamXml.h"
#include "fileops/xml/XmlNode.h"

CSourceKey::CSourceKey(CDeviceID did, CSources* owner, ObjMap* map, unsigned short xpt,
                       unsigned short right)
    : CSourcePart(did, "SourceKey", owner, map, kPIDSourceKeyInput, xpt, kPIDSourceKeyRight, right),
      mType(kPIDSourceKeyType, kSourceNone, kSourceNone, kSourceLum, ""),
      mTiming(kPIDSourceKeyTiming, 0, 0, 10, ""),
      mClipHi(kPIDSourceKeyFixedLinearClipHi, 1.0f, 0.8f, 1.08f, ""),
      mClipLo(kPIDSourceKeyFixedLinearClipLo, 0.0f, -0.08f, 0.2f, "") {
    mClassName = "CSourceKey";
    // Done in the body because addParams asks each parameter for its PID, so all four must be
    // built first; the base constructor has already added the crosspoints.
    addParams({&mType, &mTiming, &mClipHi, &mClipLo});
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
    // Reached when the stored number, which getKeyType casts unchecked, matches no enumerator.
    return "Unknown";
}

void CSourceKey::displayInfo() const {
    std::printf("mKeyXptSrc = 0x%08x, ", static_cast<unsigned>(getSourceCut()));
    std::printf("mKeyType = %s(%d).\n", getKeyTypeName(getKeyType()),
                static_cast<int>(getKeyType()));
}

void CSourceKey::doSave(XMLNode& node) {
    node << mInput << mRight << mType << mClipHi << mClipLo;
}

void CSourceKey::doLoad(XMLNode& node) {
    node >> mInput >> mRight >> mType >> mClipHi >> mClipLo;
}
