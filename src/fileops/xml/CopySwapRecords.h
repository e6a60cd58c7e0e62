// The records a copy/swap document is made of: the section of an object
// that serves a request (CopySwap), a part's parameters without a section
// (CopySwapParamsOnly), the header that names the side and the action of
// the data (plain, matte and wipe forms), and the matte-colour and wipe
// value groups. Each is written with << and read with >> on a node.
#pragma once

#include <cstdint>
#include <string>

#include "fileops/xml/CopySwapInfo.h"
#include "fileops/xml/CopySwapSaveLoadIF.h"
#include "fileops/xml/XmlNode.h"

class CopySwap {
public:
    // Without a section name the owner's copy/swap file-ops section is used.
    CopySwap(CCopySwapSaveLoadIF& owner, const std::string& tag, const CopySwapInfo& request)
        : mOwner(owner), mRequest(request), mTag(tag), mHasSection(false) {}
    CopySwap(CCopySwapSaveLoadIF& owner, const std::string& section, const std::string& tag,
             const CopySwapInfo& request)
        : mOwner(owner), mRequest(request), mTag(tag), mSection(section), mHasSection(true) {}
    bool hasSection() const { return mHasSection; }

    CCopySwapSaveLoadIF& mOwner;
    CopySwapInfo mRequest;
    std::string mTag;
    std::string mSection;
    bool mHasSection;
};

class CopySwapParamsOnly {
public:
    explicit CopySwapParamsOnly(CCopySwapSaveLoadBaseIF& owner) : mOwner(owner) {}
    CCopySwapSaveLoadBaseIF& mOwner;
};

class CopySwapHeader {
public:
    static const char* const mpHeaderSection;      // "header"
    static const char* const mpIdentityAttribute;  // "ID"
    static const char* const mpActionAttribute;    // "action"

    CopySwapHeader(XMLNode& node, eCopySwapEntity identity);
    CopySwapHeader(XMLNode& node, eCopySwapEntity identity, uint16_t action);
    virtual ~CopySwapHeader();
    virtual const char* getHeaderSection() const { return mpHeaderSection; }

    eCopySwapEntity getIdentity() const { return mIdentity; }
    uint16_t getAction() const { return mAction; }
    const char* getIdentityString();
    const char* getActionString();
    // Decimal texts; false (value kept) when the text is not one.
    bool setIdentity(const std::string& text);
    bool setAction(const std::string& text);
    XMLNode& getNode() { return mNode; }

protected:
    bool ownedBy(eCopySwapEntity asking) const { return asking == mIdentity; }

private:
    XMLNode mNode;
    eCopySwapEntity mIdentity;
    uint16_t mAction;
    char mText[16];
};

// A matte request: the matte action in bits 8 to 11, the base (bit 0) and
// wash (bit 1) choices of action 0x800.
using MattesCopySwapInfo = uint16_t;
// A wipe request: the wipe type in bits 0 to 2, the wipe action in bits 4
// to 7.
using WipesCopySwapInfo = uint16_t;

inline uint16_t getMatteAction(MattesCopySwapInfo info) {
    return info & 0xF00;
}
inline uint16_t getWipeType(WipesCopySwapInfo info) {
    return info & 0x7;
}
inline uint16_t getWipeAction(WipesCopySwapInfo info) {
    return info & 0xF0;
}
inline WipesCopySwapInfo makeWipesCopySwapInfo(uint16_t type, uint16_t action) {
    return static_cast<WipesCopySwapInfo>(((action & 0xF) << 4) | (type & 0x7));
}

// Which of an object's two matte sections ("Matte_1" base, "Matte_2" wash)
// a matte request reads and writes, for the entity asking.
class CopySwapMattesHeader : public CopySwapHeader {
public:
    static const char* const mpMatteHeaderSection;  // "MatteHeader"
    static const char* const mpMatte1Section;       // "Matte_1"
    static const char* const mpMatte1Tag;           // "1"
    static const char* const mpMatte2Section;       // "Matte_2"
    static const char* const mpMatte2Tag;           // "2"

    CopySwapMattesHeader(XMLNode& node, eCopySwapEntity identity)
        : CopySwapHeader(node, identity) {}
    CopySwapMattesHeader(XMLNode& node, eCopySwapEntity identity, MattesCopySwapInfo info)
        : CopySwapHeader(node, identity, info) {}
    const char* getHeaderSection() const override { return mpMatteHeaderSection; }

    bool hasBaseRead(eCopySwapEntity asking) const;
    bool hasWashRead(eCopySwapEntity asking) const;
    std::string getBaseReadSection(eCopySwapEntity asking) const;
    std::string getBaseReadTag(eCopySwapEntity asking) const;
    std::string getWashReadSection(eCopySwapEntity asking) const;
    std::string getWashReadTag(eCopySwapEntity asking) const;
    // Only the header's own entity writes.
    bool hasBaseWrite(eCopySwapEntity asking) const;
    bool hasWashWrite(eCopySwapEntity asking) const;
    std::string getBaseWriteSection(eCopySwapEntity asking) const;
    std::string getBaseWriteTag(eCopySwapEntity asking) const;
    std::string getWashWriteSection(eCopySwapEntity asking) const;
    std::string getWashWriteTag(eCopySwapEntity asking) const;

private:
    // 0 none, 1 "Matte_1", 2 "Matte_2".
    int baseSection(eCopySwapEntity asking) const;
    int washSection(eCopySwapEntity asking) const;
};

class CopySwapWipeHeader : public CopySwapHeader {
public:
    static const char* const mpWipeHeaderSection;  // "WipeHeader"

    CopySwapWipeHeader(XMLNode& node, eCopySwapEntity identity) : CopySwapHeader(node, identity) {}
    CopySwapWipeHeader(XMLNode& node, eCopySwapEntity identity, WipesCopySwapInfo info)
        : CopySwapHeader(node, identity, info) {}
    const char* getHeaderSection() const override { return mpWipeHeaderSection; }
    using CopySwapHeader::getAction;
    // The wipe action as the asking entity is to apply it.
    uint16_t getAction(eCopySwapEntity asking) const;
};

class CopySwapSrcMemHeader {
public:
    static const char* const mpSrcMemHeaderSection;  // "SrcMemHeader"
};

class CopySwapMatteColors {
public:
    static const char* const mpMatteHue;         // "hue"
    static const char* const mpMatteSaturation;  // "saturation"
    static const char* const mpMatteBrightness;  // "brightness"

    explicit CopySwapMatteColors(XMLNode& node) : mNode(node) {}
    CopySwapMatteColors(XMLNode& node, float hue, float saturation, float brightness)
        : mNode(node), mHue(hue), mSaturation(saturation), mBrightness(brightness) {}

    XMLNode mNode;
    float mHue = 0.0f;
    float mSaturation = 0.0f;
    float mBrightness = 0.0f;
};

class CopySwapWipe {
public:
    static const char* const mpWipeSource;
    static const char* const mpWipeSizeOrClip;
    static const char* const mpWipeSoftnessOrGain;
    static const char* const mpWipeSoftnessOn;
    static const char* const mpWipeDirection;
    static const char* const mpWipeDirFlipFlopOn;
    static const char* const mpWipeBorderOpacity;
    static const char* const mpWipeBorderWidth;
    static const char* const mpWipeBorderOffset;
    static const char* const mpWipeBorderOn;
    static const char* const mpWipeBorderSoftnessSymmetry;
    static const char* const mpWipeInvertOn;
    static const char* const mpWipeSourceOn;

    explicit CopySwapWipe(XMLNode& node) : mNode(node) {}

    XMLNode mNode;
    short mSource = 0;
    float mSizeOrClip = 0.0f;
    float mSoftnessOrGain = 0.0f;
    bool mSoftnessOn = false;
    short mDirection = 0;
    float mBorderOpacity = 0.0f;
    float mBorderWidth = 0.0f;
    float mBorderOffset = 0.0f;
    bool mBorderOn = false;
    float mBorderSoftnessSymmetry = 0.0f;
    bool mInvertOn = false;
    bool mSourceOn = false;
    bool mDirFlipFlopOn = false;
};

// The header element: false when the document has no root or the parent
// is empty (add), or when the element or one of its attributes is missing
// (get; the identity is still taken when only the action is missing).
bool addCopySwapHeader(XMLNode& parent, CopySwapHeader& header);
bool getCopySwapHeader(XMLNode& parent, CopySwapHeader& header);

XMLNode& operator<<(XMLNode& node, CopySwap& record);
XMLNode& operator>>(XMLNode& node, CopySwap& record);
XMLNode& operator<<(XMLNode& node, CopySwapParamsOnly& record);
XMLNode& operator>>(XMLNode& node, CopySwapParamsOnly& record);
XMLNode& operator<<(XMLNode& node, CopySwapHeader& record);
XMLNode& operator>>(XMLNode& node, CopySwapHeader& record);
XMLNode& operator<<(XMLNode& node, CopySwapMatteColors& record);
XMLNode& operator>>(XMLNode& node, CopySwapMatteColors& record);
XMLNode& operator<<(XMLNode& node, CopySwapWipe& record);
XMLNode& operator>>(XMLNode& node, CopySwapWipe& record);
