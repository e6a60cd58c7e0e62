#include "panellink/ListItemsB.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "fileops/xml/XmlNode.h"
#include "panellink/CpiMessage.h"
#include "panellink/ListRecordOps.h"

namespace {

void refuseShort(const char* cls, unsigned long length) {
    std::printf("ERROR: %s::streamDataIn(): %lu bytes, short of its record body\n", cls, length);
}

void appendText(unsigned char*& p, const std::string& s) {
    std::memcpy(p, s.data(), s.size());
    p += s.size();
    *p++ = 0;
}

unsigned long textSize(const std::string& s) {
    return static_cast<unsigned long>(s.size()) + 1;
}

void writeText(XMLNode& node, const char* tag, const std::string& value) {
    SimpleStringXML rec(node, value.c_str(), tag);
    node << rec;
}

template <typename T>
void writeValue(XMLNode& node, const char* tag, T value) {
    SimpleXML<T> rec(node, value, tag);
    node << rec;
}

// False, out untouched, when the element is missing; an element without
// text gives the empty text.
bool readText(XMLNode& node, const char* tag, std::string& out) {
    XMLNode child(node.getDoc());
    if (!node.getDoc().getChildNode(child, node, tag))
        return false;
    out = node.getDoc().getNodeValue(child);
    return true;
}

// The element's value, or current when it is missing or unreadable.
template <typename T>
T readValue(XMLNode& node, const char* tag, T current) {
    SimpleXML<T> rec(node, current, tag);
    node >> rec;
    return rec.mValue;
}

template <typename T>
const T* sameClass(const CListItem* self, CListItem* other) {
    if (!other || other->getListIDType() != self->getListIDType())
        return nullptr;
    return static_cast<const T*>(other);
}

const char kCommentChars[] = "- _0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Image store texts: empty becomes "---", and anything from the first
// character outside the set is cut.
void normalizeDescription(std::string& text) {
    if (text.empty())
        text = "---";
    const std::string::size_type bad = text.find_first_not_of(kCommentChars);
    if (bad != std::string::npos)
        text.erase(bad);
}

}  // namespace

// ---- E-MEM register names

auto CListItemEMEMNames::fields() {
    using namespace listrec;
    return std::tuple{
        field(&CListItemEMEMNames::mReg, kU32), field(&CListItemEMEMNames::mValid, kFlag, 0),
        field(&CListItemEMEMNames::mName, kText), field(&CListItemEMEMNames::mComment, kText)};
}

template class CListRecord<CListItemEMEMNames>;

CListItemEMEMNames::CListItemEMEMNames() : CListRecord(kLIDEMEMNames), mReg(0), mValid(false) {}

bool CListItemEMEMNames::setName(const char* name) {
    return setName(std::string(name ? name : ""));
}

bool CListItemEMEMNames::setName(const std::string& name) {
    if (name == mName)
        return false;
    mName = name;
    itemHasChanged(true);
    return true;
}

bool CListItemEMEMNames::setComment(const char* comment) {
    return setComment(std::string(comment ? comment : ""));
}

bool CListItemEMEMNames::setComment(const std::string& comment) {
    if (comment == mComment)
        return false;
    mComment = comment;
    itemHasChanged(true);
    return true;
}

bool CListItemEMEMNames::setRegisterValidity(bool valid) {
    if (valid == mValid)
        return false;
    mValid = valid;
    itemHasChanged(true);
    return true;
}

void CListItemEMEMNames::getDebugStr(std::string& out) const {
    char reg[16];
    std::snprintf(reg, sizeof reg, "%lu", mReg);
    out = "Reg:";
    out += reg;
    out += " Name: " + mName + " Comment: " + mComment + (mValid ? " valid" : " invalid") + "\n";
}

XMLNode& operator<<(XMLNode& node, CListItemEMEMNames& item) {
    if (node.isEmpty())
        return node;
    writeValue<unsigned long>(node, "regNum", item.getReg());
    writeText(node, "name", item.getName());
    writeText(node, "comment", item.getComment());
    writeValue<bool>(node, "valid", item.isValid());
    return node;
}

XMLNode& operator>>(XMLNode& node, CListItemEMEMNames& item) {
    if (node.isEmpty())
        return node;
    // The register comes from the record's place in its list, not the file.
    std::string text;
    if (readText(node, "name", text))
        item.setName(text);
    if (readText(node, "comment", text))
        item.setComment(text);
    item.setRegisterValidity(readValue<bool>(node, "valid", item.isValid()));
    return node;
}

// ---- macro names

auto CListItemMacroNames::fields() {
    using namespace listrec;
    return std::tuple{field(&CListItemMacroNames::mMacroID, kU16),
                      field(&CListItemMacroNames::mName, kText),
                      field(&CListItemMacroNames::mPanelName, kText),
                      field(&CListItemMacroNames::mComment, kText)};
}

template class CListRecord<CListItemMacroNames>;

CListItemMacroNames::CListItemMacroNames() : CListRecord(kLIDMacroNames), mMacroID(0) {}

bool CListItemMacroNames::setName(const std::string& name) {
    if (name == mName)
        return false;
    mName = name;
    itemHasChanged(true);
    return true;
}

bool CListItemMacroNames::setPanelName(const std::string& name) {
    if (name == mPanelName)
        return false;
    mPanelName = name;
    itemHasChanged(true);
    return true;
}

bool CListItemMacroNames::setComment(const std::string& comment) {
    if (comment == mComment)
        return false;
    mComment = comment;
    itemHasChanged(true);
    return true;
}

XMLNode& operator<<(XMLNode& node, CListItemMacroNames& item) {
    if (node.isEmpty())
        return node;
    writeValue<unsigned long>(node, "macroID", item.getMacroID());
    writeText(node, "name", item.getName());
    writeText(node, "panelName", item.getPanelName());
    writeText(node, "comment", item.getComment());
    return node;
}

XMLNode& operator>>(XMLNode& node, CListItemMacroNames& item) {
    if (node.isEmpty())
        return node;
    // The macro ID comes from the macro's place in its list, not the file.
    std::string text;
    if (readText(node, "name", text))
        item.setName(text);
    if (readText(node, "panelName", text))
        item.setPanelName(text);
    if (readText(node, "comment", text))
        item.setComment(text);
    return node;
}

// ---- sublevels

namespace {

bool sameSublevel(eEMemSublevelType a, unsigned short aID, eEMemSublevelType b,
                  unsigned short bID) {
    return static_cast<unsigned short>(a) == static_cast<unsigned short>(b) && aID == bID;
}

}  // namespace

auto CListItemSublevels::fields() {
    using namespace listrec;
    return std::tuple{field(&CListItemSublevels::mSublevelType, kS16),
                      field(&CListItemSublevels::mSublevelID, kU16)};
}

template class CListRecord<CListItemSublevels>;

CListItemSublevels::CListItemSublevels(eEMemSublevelType type, unsigned short id)
    : CListRecord(kLIDSublevelData), mSublevelType(type), mSublevelID(id) {}

CListItem* CListItemSublevels::clone() const {
    return new CListItemSublevels(mSublevelType, mSublevelID);
}

void CListItemSublevels::refuseOut() const {
    std::printf("ListItemSublevels::streamDataOut(): buffer not big enough.\n");
}

CListItemSublevels& CListItemSublevels::operator=(eEMemSublevelType type) {
    mSublevelType = type;
    return *this;
}

CListItemSublevels& CListItemSublevels::operator=(unsigned short id) {
    mSublevelID = id;
    return *this;
}

bool CListItemSublevels::isSublevel(eEMemSublevelType type, unsigned short id) const {
    return sameSublevel(mSublevelType, mSublevelID, type, id);
}

bool CListItemSublevels::operator==(CListItem* other) const {
    const auto* o = sameClass<CListItemSublevels>(this, other);
    return o && isSublevel(o->mSublevelType, o->mSublevelID);
}

auto CListItemDefinableSublevel::fields() {
    using namespace listrec;
    return std::tuple{field(&CListItemDefinableSublevel::mSublevelType, kS16),
                      field(&CListItemDefinableSublevel::mSublevelID, kU16),
                      field(&CListItemDefinableSublevel::mState, kS16)};
}

template class CListRecord<CListItemDefinableSublevel>;

CListItemDefinableSublevel::CListItemDefinableSublevel()
    : CListItemDefinableSublevel(kFirstSublevelType, 0) {}

CListItemDefinableSublevel::CListItemDefinableSublevel(eEMemSublevelType type, unsigned short id)
    : CListRecord(kLIDDefinableSublevelData),
      mSublevelType(type),
      mSublevelID(id),
      mState(kUndefinable) {}

CListItem* CListItemDefinableSublevel::clone() const {
    return new CListItemDefinableSublevel(mSublevelType, mSublevelID);
}

void CListItemDefinableSublevel::refuseOut() const {
    std::printf("CListItemDefinableSublevel::streamDataOut(): buffer not big enough.\n");
}

CListItemDefinableSublevel& CListItemDefinableSublevel::operator=(eEMemSublevelType type) {
    mSublevelType = type;
    return *this;
}

CListItemDefinableSublevel& CListItemDefinableSublevel::operator=(unsigned short id) {
    mSublevelID = id;
    return *this;
}

CListItemDefinableSublevel& CListItemDefinableSublevel::operator=(eDefineSublevelState state) {
    mState = state;
    return *this;
}

bool CListItemDefinableSublevel::isSublevel(eEMemSublevelType type, unsigned short id) const {
    return sameSublevel(mSublevelType, mSublevelID, type, id);
}

bool CListItemDefinableSublevel::operator==(CListItem* other) const {
    const auto* o = sameClass<CListItemDefinableSublevel>(this, other);
    return o && isSublevel(o->mSublevelType, o->mSublevelID);
}

// ---- key and background chains

namespace {

bool chainME(eLogicalMEId me) {
    return me >= 0 && me < CListItemKeyChain::kChainMEs;
}

}  // namespace

auto CListItemKeyChain::fields() {
    using namespace listrec;
    return std::tuple{field(&CListItemKeyChain::mKeyChainID, kS16),
                      field(&CListItemKeyChain::mKeyerMask, kU16)};
}

template class CListRecord<CListItemKeyChain>;

CListItemKeyChain::CListItemKeyChain()
    : CListRecord(kLIDKeyChainList), mKeyChainID(static_cast<eKeyChainID>(0)), mKeyerMask{} {}

void CListItemKeyChain::setKeyChainID(eKeyChainID id) {
    mKeyChainID = id;
    itemHasChanged(false);
}

void CListItemKeyChain::setMEKeyerState(eLogicalMEId me, KeyerIDType keyer, bool inChain) {
    if (!chainME(me) || keyer < 0 || keyer >= 16)
        return;
    const unsigned short bit = static_cast<unsigned short>(1u << keyer);
    if (inChain)
        mKeyerMask[me] |= bit;
    else
        mKeyerMask[me] &= static_cast<unsigned short>(~bit);
    itemHasChanged(false);
}

bool CListItemKeyChain::getMEKeyerState(eLogicalMEId me, KeyerIDType keyer) const {
    if (!chainME(me) || keyer < 0 || keyer >= 16)
        return false;
    return (mKeyerMask[me] >> keyer) & 1u;
}

auto CListItemBkdChain::fields() {
    using namespace listrec;
    return std::tuple{field(&CListItemBkdChain::mChainID, kS16),
                      field(&CListItemBkdChain::mChainState, kS16)};
}

template class CListRecord<CListItemBkdChain>;

CListItemBkdChain::CListItemBkdChain()
    : CListRecord(kLIDBkdChainList), mChainID(static_cast<eBkdChainID>(0)), mChainState{} {}

void CListItemBkdChain::setChainID(eBkdChainID id) {
    mChainID = id;
    itemHasChanged(false);
}

void CListItemBkdChain::setChainState(eLogicalMEId me, bool inChain) {
    if (!chainME(me))
        return;
    mChainState[me] = inChain ? 1 : 0;
    itemHasChanged(false);
}

bool CListItemBkdChain::getChainState(eLogicalMEId me) const {
    return chainME(me) && mChainState[me] != 0;
}

// ---- router source and external device

auto CListItemRtrSrcAndExtDev::fields() {
    using namespace listrec;
    return std::tuple{field(&CListItemRtrSrcAndExtDev::mRouterSrcValid, kFlag),
                      field(&CListItemRtrSrcAndExtDev::mExtDevID, kU16),
                      field(&CListItemRtrSrcAndExtDev::mExtDevType, kU16),
                      field(&CListItemRtrSrcAndExtDev::mRouterSrcName, kText)};
}

template class CListRecord<CListItemRtrSrcAndExtDev>;

CListItemRtrSrcAndExtDev::CListItemRtrSrcAndExtDev()
    : CListRecord(kLIDRtrSrcAndExtDev), mRouterSrcValid(false), mExtDevID(0), mExtDevType(0) {}

XMLNode& operator<<(XMLNode& node, CListItemRtrSrcAndExtDev& item) {
    if (node.isEmpty())
        return node;
    writeValue<unsigned short>(node, "deviceID", item.getExternalDeviceID());
    writeValue<unsigned short>(node, "deviceType", item.getExternalDeviceType());
    writeText(node, "routerSrcName", item.getRouterSrcName());
    return node;
}

XMLNode& operator>>(XMLNode& node, CListItemRtrSrcAndExtDev& item) {
    if (node.isEmpty())
        return node;
    item.setExternalDeviceID(
        readValue<unsigned short>(node, "deviceID", item.getExternalDeviceID()));
    item.setExternalDeviceType(
        readValue<unsigned short>(node, "deviceType", item.getExternalDeviceType()));
    std::string text;
    if (readText(node, "routerSrcName", text))
        item.setRouterSrcName(text.c_str());
    return node;
}

// ---- external device event

auto CListItemExtDevEvent::fields() {
    using namespace listrec;
    return std::tuple{field(&CListItemExtDevEvent::mMarkInPoint, kU32),
                      field(&CListItemExtDevEvent::mClipName, kText)};
}

template class CListRecord<CListItemExtDevEvent>;

CListItemExtDevEvent::CListItemExtDevEvent()
    : CListRecord(kLIDExtDevEvent), mMarkInPoint(0), mClipName(" ") {}

XMLNode& operator<<(XMLNode& node, CListItemExtDevEvent& item) {
    if (node.isEmpty())
        return node;
    writeText(node, "clipName", item.getClipName());
    writeValue<unsigned long>(node, "markInPoint", item.getMarkInPoint());
    return node;
}

XMLNode& operator>>(XMLNode& node, CListItemExtDevEvent& item) {
    if (node.isEmpty())
        return node;
    std::string text;
    if (readText(node, "clipName", text))
        item.setClipName(text.c_str());
    item.setMarkInPoint(readValue<unsigned long>(node, "markInPoint", item.getMarkInPoint()));
    return node;
}

// ---- multiviewer input

auto CListItemMuViewerInput::fields() {
    using namespace listrec;
    return std::tuple{field(&CListItemMuViewerInput::mInputID, kU16),
                      field(&CListItemMuViewerInput::mOrigin, kS16),
                      field(&CListItemMuViewerInput::mSourceAliasID, kS16),
                      field(&CListItemMuViewerInput::mAuxBusID, kU16)};
}

template class CListRecord<CListItemMuViewerInput>;

CListItemMuViewerInput::CListItemMuViewerInput()
    : CListRecord(kLIDMuViewerInputs), mInputID(0), mOrigin(0), mSourceAliasID(0), mAuxBusID(0) {}

void CListItemMuViewerInput::setSourceAliasID(unsigned short id) {
    mSourceAliasID = static_cast<short>(id);
    itemHasChanged(false);
}

void CListItemMuViewerInput::getDebugStr(std::string& out) const {
    char text[128];
    std::snprintf(text, sizeof text, " InputID: %u Origin: %d Source Alias ID: %d AuxBus ID: %u\n",
                  static_cast<unsigned>(mInputID), mOrigin, mSourceAliasID,
                  static_cast<unsigned>(mAuxBusID));
    out = text;
}

XMLNode& operator<<(XMLNode& node, CListItemMuViewerInput& item) {
    if (node.isEmpty())
        return node;
    writeValue<unsigned short>(node, "inputID", item.getInputID());
    writeValue<unsigned short>(node, "origin", static_cast<unsigned short>(item.getOrigin()));
    writeValue<unsigned short>(node, "aliasID",
                               static_cast<unsigned short>(item.getSourceAliasID()));
    writeValue<unsigned short>(node, "auxbusID", item.getAuxBusID());
    return node;
}

XMLNode& operator>>(XMLNode& node, CListItemMuViewerInput& item) {
    if (node.isEmpty())
        return node;
    item.setInputID(readValue<unsigned short>(node, "inputID", item.getInputID()));
    item.setOrigin(
        readValue<unsigned short>(node, "origin", static_cast<unsigned short>(item.getOrigin())));
    item.setSourceAliasID(readValue<unsigned short>(
        node, "aliasID", static_cast<unsigned short>(item.getSourceAliasID())));
    item.setAuxBusID(readValue<unsigned short>(node, "auxbusID", item.getAuxBusID()));
    return node;
}

// ---- image metadata

namespace {

constexpr unsigned long kImageFixedSize = 33;
constexpr eRefType kLineRateUndefined = static_cast<eRefType>(-1);
constexpr eRefType kLineRate720 = static_cast<eRefType>(2);
constexpr int kFrameRateUndefined = 999;

short clampAbove(short value, short limit) {
    return value > limit ? limit : value;
}

}  // namespace

CImageMetadataItem::CImageMetadataItem(eRefType lineRate, int frameRate)
    : CListItem(kLIDImageList) {
    clearAllData();
    mLineRate = lineRate;
    mFrameRate = frameRate;
    mFreezeMode = lineRate == kLineRate720 ? kFreezeNone : kFreezeMode3;
}

void CImageMetadataItem::clearAllData() {
    mImageID = 0;
    mComponents = kImageComponents0;
    mLineRate = kLineRateUndefined;
    mFrameRate = kFrameRateUndefined;
    mFenceSize = static_cast<eFenceSize>(0);
    mFreezeMode = kFreezeNone;
    mKeyShaped = 0;
    mState = kState0;
    mClipLength = 0;
    mMarkIn = 0;
    mMarkOut = 0;
    mMarkThumb = 0;
    mKeyOffset = 0;
    mAudioOffset = 0;
    mLoopFrom = 0;
    mLoopTo = 0;
    mLoopCount = 0;
    mComment.clear();
}

void CImageMetadataItem::normalize() {
    if (static_cast<unsigned>(mComponents) > 3)
        mComponents = kImageComponents0;
    if (static_cast<unsigned>(mLineRate) > 5)
        mLineRate = kLineRate720;
    if (mFrameRate != 50 && mFrameRate != 60)
        mFrameRate = 60;
    if (static_cast<unsigned>(mFenceSize) > 3)
        mFenceSize = static_cast<eFenceSize>(0);
    if (mFreezeMode < kFreezeMode1 || mFreezeMode > kFreezeMode3)
        mFreezeMode = kFreezeNone;
    if (mState != kState1)
        mState = kState0;

    for (short* mark : {&mMarkIn, &mMarkOut, &mMarkThumb, &mLoopFrom, &mLoopTo}) {
        if (*mark < 0)
            *mark = 0;
    }
    const int lowest = -static_cast<int>(mClipLength);
    for (short* offset : {&mKeyOffset, &mAudioOffset}) {
        if (*offset < lowest)
            *offset = static_cast<short>(lowest);
    }
    for (short* v :
         {&mMarkIn, &mMarkOut, &mMarkThumb, &mKeyOffset, &mAudioOffset, &mLoopFrom, &mLoopTo})
        *v = clampAbove(*v, mClipLength);

    normalizeDescription(mComment);
}

void CImageMetadataItem::append(const CImageMetadataItem* other) {
    if (!other)
        return;
    mClipLength = static_cast<short>(mClipLength + other->mClipLength);
    normalize();
    itemHasChanged(false);
}

CListItem& CImageMetadataItem::operator=(CListItem* other) {
    const auto* o = sameClass<CImageMetadataItem>(this, other);
    if (!o)
        return *this;
    mImageID = o->mImageID;
    mComponents = o->mComponents;
    mLineRate = o->mLineRate;
    mFrameRate = o->mFrameRate;
    mFenceSize = o->mFenceSize;
    mFreezeMode = o->mFreezeMode;
    mKeyShaped = o->mKeyShaped;
    mState = o->mState;
    mClipLength = o->mClipLength;
    mMarkIn = o->mMarkIn;
    mMarkOut = o->mMarkOut;
    mMarkThumb = o->mMarkThumb;
    mKeyOffset = o->mKeyOffset;
    mAudioOffset = o->mAudioOffset;
    mLoopFrom = o->mLoopFrom;
    mLoopTo = o->mLoopTo;
    mLoopCount = o->mLoopCount;
    mComment = o->mComment;
    normalize();
    itemHasChanged(true);
    return *this;
}

CListItem* CImageMetadataItem::clone() const {
    return new CImageMetadataItem(mLineRate, mFrameRate);
}

unsigned long CImageMetadataItem::getDataSize() const {
    return kImageFixedSize + textSize(mComment);
}

unsigned long CImageMetadataItem::streamDataIn(unsigned char* data, unsigned long length) {
    if (length == 0)
        return 0;
    CBodyReader in(data, length);
    const unsigned long imageID = in.ulong();
    const short components = in.sword();
    const short lineRate = in.sword();
    const short frameRate = in.sword();
    const short fenceSize = in.sword();
    const signed char freezeMode = in.sbyte();
    const unsigned char keyShaped = in.ubyte();
    const signed char state = in.sbyte();
    short marks[9];
    for (auto& m : marks)
        m = in.sword();
    std::string comment = in.text();
    if (!in.ok()) {
        refuseShort("CImageMetadataItem", length);
        return 0;
    }
    mImageID = imageID;
    mComponents = static_cast<eImageComponents>(components);
    mLineRate = static_cast<eRefType>(lineRate);
    mFrameRate = frameRate;
    mFenceSize = static_cast<eFenceSize>(fenceSize);
    mFreezeMode = static_cast<eFreezeMode>(freezeMode);
    mKeyShaped = keyShaped;
    mState = static_cast<eState>(state);
    mClipLength = marks[0];
    mMarkIn = marks[1];
    mMarkOut = marks[2];
    mMarkThumb = marks[3];
    mKeyOffset = marks[4];
    mAudioOffset = marks[5];
    mLoopFrom = marks[6];
    mLoopTo = marks[7];
    mLoopCount = marks[8];
    mComment = std::move(comment);
    normalize();
    itemHasChanged(true);
    return getDataSize();
}

unsigned long CImageMetadataItem::streamDataOut(unsigned char* buffer, unsigned long capacity) {
    const unsigned long size = getDataSize();
    if (!buffer || capacity < size)
        return 0;
    unsigned char* p = buffer;
    CCpiMessage::AppendLong(p, static_cast<long>(mImageID));
    CCpiMessage::AppendWord(p, static_cast<short>(mComponents));
    CCpiMessage::AppendWord(p, static_cast<short>(mLineRate));
    CCpiMessage::AppendWord(p, static_cast<short>(mFrameRate));
    CCpiMessage::AppendWord(p, static_cast<short>(mFenceSize));
    CCpiMessage::AppendByte(p, static_cast<unsigned char>(mFreezeMode));
    CCpiMessage::AppendByte(p, mKeyShaped);
    CCpiMessage::AppendByte(p, static_cast<unsigned char>(mState));
    for (short v : {mClipLength, mMarkIn, mMarkOut, mMarkThumb, mKeyOffset, mAudioOffset, mLoopFrom,
                    mLoopTo, mLoopCount})
        CCpiMessage::AppendWord(p, v);
    appendText(p, mComment);
    return size;
}

void CImageMetadataItem::setImageID(unsigned long id) {
    mImageID = id;
    itemHasChanged(false);
}
void CImageMetadataItem::setImageComponents(eImageComponents components) {
    mComponents = components;
    itemHasChanged(false);
}
void CImageMetadataItem::setImageLineRate(eRefType lineRate) {
    mLineRate = lineRate;
    itemHasChanged(false);
}
void CImageMetadataItem::setImageFrameRate(int frameRate) {
    mFrameRate = frameRate;
    itemHasChanged(false);
}
void CImageMetadataItem::setFenceSize(eFenceSize size) {
    mFenceSize = size;
    itemHasChanged(false);
}
void CImageMetadataItem::setFreezeMode(eFreezeMode mode) {
    mFreezeMode = mode;
    itemHasChanged(false);
}
void CImageMetadataItem::setKeyShaped(unsigned char shaped) {
    mKeyShaped = shaped;
    itemHasChanged(false);
}
void CImageMetadataItem::setState(eState state) {
    mState = state;
    itemHasChanged(false);
}
void CImageMetadataItem::setClipLength(short length) {
    mClipLength = length;
    itemHasChanged(false);
}
void CImageMetadataItem::setMarkIn(short mark) {
    mMarkIn = mark;
    itemHasChanged(false);
}
void CImageMetadataItem::setMarkOut(short mark) {
    mMarkOut = mark;
    itemHasChanged(false);
}
void CImageMetadataItem::setMarkThumb(short mark) {
    mMarkThumb = mark;
    itemHasChanged(false);
}
void CImageMetadataItem::setKeyOffset(short offset) {
    mKeyOffset = offset;
    itemHasChanged(false);
}
void CImageMetadataItem::setAudioOffset(short offset) {
    mAudioOffset = offset;
    itemHasChanged(false);
}
void CImageMetadataItem::setLoopFrom(short mark) {
    mLoopFrom = mark;
    itemHasChanged(false);
}
void CImageMetadataItem::setLoopTo(short mark) {
    mLoopTo = mark;
    itemHasChanged(false);
}
void CImageMetadataItem::setLoopCount(short count) {
    mLoopCount = count;
    itemHasChanged(false);
}
void CImageMetadataItem::setComment(const std::string& comment) {
    mComment = comment;
    itemHasChanged(false);
}
void CImageMetadataItem::setComment(const char* comment) {
    setComment(std::string(comment ? comment : ""));
}

std::string CImageMetadataItem::getImageIDString() const {
    char text[16];
    std::snprintf(text, sizeof text, "%04lu", mImageID);
    return text;
}

std::string CImageMetadataItem::getImageVideoStdString() const {
    static const char* const kNames[] = {" 525", " 625", " 720", "1080i", "1080p", "1080sF"};
    const int rate = static_cast<int>(mLineRate);
    const char* name = rate >= 0 && rate <= 5 ? kNames[rate] : "UnDef";
    const int frames = mFrameRate < 24 || mFrameRate > 60 ? 999 : mFrameRate;
    char text[32];
    std::snprintf(text, sizeof text, "%s/%d", name, frames);
    return text;
}

bool CImageMetadataItem::isProgressive() const {
    return mLineRate == 2 || mLineRate == 4;
}

bool CImageMetadataItem::isMovie() const {
    return mClipLength > (isProgressive() ? 1 : 2);
}

bool CImageMetadataItem::operator==(const CImageMetadataItem& o) const {
    return mImageID == o.mImageID && mComponents == o.mComponents && mLineRate == o.mLineRate &&
           mFrameRate == o.mFrameRate && mFenceSize == o.mFenceSize &&
           mFreezeMode == o.mFreezeMode && mKeyShaped == o.mKeyShaped && mState == o.mState &&
           mClipLength == o.mClipLength && mMarkIn == o.mMarkIn && mMarkOut == o.mMarkOut &&
           mMarkThumb == o.mMarkThumb && mKeyOffset == o.mKeyOffset &&
           mAudioOffset == o.mAudioOffset && mLoopFrom == o.mLoopFrom && mLoopTo == o.mLoopTo &&
           mLoopCount == o.mLoopCount;
}

XMLNode& operator<<(XMLNode& node, CImageMetadataItem& item) {
    if (node.isEmpty())
        return node;
    auto u16 = [](int v) { return static_cast<unsigned short>(v); };
    writeValue<unsigned long>(node, "imageID", item.getImageID());
    writeValue<unsigned short>(node, "components", u16(item.getImageComponents()));
    writeValue<unsigned short>(node, "lineRate", u16(item.getImageLineRate()));
    writeValue<unsigned short>(node, "frameRate", u16(item.getImageFrameRate()));
    writeValue<unsigned short>(node, "fenceSize", u16(item.getFenceSize()));
    writeValue<unsigned short>(node, "freezeMode", u16(item.getFreezeMode()));
    writeValue<bool>(node, "keyShaped", item.getKeyShaped() != 0);
    writeValue<int>(node, "state", item.getState());
    writeValue<short>(node, "clipLength", item.getClipLength());
    writeValue<short>(node, "markIn", item.getMarkIn());
    writeValue<short>(node, "markOut", item.getMarkOut());
    writeValue<short>(node, "markThumb", item.getMarkThumb());
    writeValue<short>(node, "keyOffset", item.getKeyOffset());
    writeValue<short>(node, "audioOffset", item.getAudioOffset());
    writeValue<short>(node, "loopFrom", item.getLoopFrom());
    writeValue<short>(node, "loopTo", item.getLoopTo());
    writeValue<short>(node, "loopCount", item.getLoopCount());
    writeText(node, "comment", item.getComment());
    return node;
}

XMLNode& operator>>(XMLNode& node, CImageMetadataItem& item) {
    if (node.isEmpty())
        return node;
    // The 16-bit fields are sign-extended as on the wire, so that an
    // undefined line rate (-1, written 65535) reads back as -1.
    auto s16 = [&node](const char* tag, int current) {
        return static_cast<int>(static_cast<short>(
            readValue<unsigned short>(node, tag, static_cast<unsigned short>(current))));
    };
    item.setImageID(readValue<unsigned long>(node, "imageID", item.getImageID()));
    item.setImageComponents(static_cast<CImageMetadataItem::eImageComponents>(
        s16("components", item.getImageComponents())));
    item.setImageLineRate(static_cast<eRefType>(s16("lineRate", item.getImageLineRate())));
    item.setImageFrameRate(s16("frameRate", item.getImageFrameRate()));
    item.setFenceSize(static_cast<eFenceSize>(s16("fenceSize", item.getFenceSize())));
    item.setFreezeMode(
        static_cast<CImageMetadataItem::eFreezeMode>(s16("freezeMode", item.getFreezeMode())));
    item.setKeyShaped(readValue<bool>(node, "keyShaped", item.getKeyShaped() != 0) ? 1 : 0);
    item.setState(
        static_cast<CImageMetadataItem::eState>(readValue<int>(node, "state", item.getState())));
    item.setClipLength(readValue<short>(node, "clipLength", item.getClipLength()));
    item.setMarkIn(readValue<short>(node, "markIn", item.getMarkIn()));
    item.setMarkOut(readValue<short>(node, "markOut", item.getMarkOut()));
    item.setMarkThumb(readValue<short>(node, "markThumb", item.getMarkThumb()));
    item.setKeyOffset(readValue<short>(node, "keyOffset", item.getKeyOffset()));
    item.setAudioOffset(readValue<short>(node, "audioOffset", item.getAudioOffset()));
    item.setLoopFrom(readValue<short>(node, "loopFrom", item.getLoopFrom()));
    item.setLoopTo(readValue<short>(node, "loopTo", item.getLoopTo()));
    item.setLoopCount(readValue<short>(node, "loopCount", item.getLoopCount()));
    std::string comment = item.getComment();
    readText(node, "comment", comment);
    item.setComment(comment);
    return node;
}

// ---- essence jobs

namespace {

constexpr unsigned long kJobFixedSize = 38;  // without the four texts' NULs

struct StateName {
    int state;
    const char* name;
};

const StateName kJobStates[] = {
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {203, "Part Info"},
    {301, "Moved"},
    {302, "Found"},
    {303, "Method"},
    {304, "Not Modified"},
    {400, "BadRequest"},
    {401, "Unauthorized"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {500, "Internal Error"},
    {501, "Not Implemented"},
    {502, "Overloaded"},
    {503, "Timeout"},
};

const char* jobStateName(int state) {
    for (const auto& s : kJobStates) {
        if (s.state == state)
            return s.name;
    }
    return nullptr;
}

}  // namespace

CEssenceJob::CEssenceJob() : CListItem(kLIDJobsList) {
    setDefaults();
}

void CEssenceJob::setDefaults() {
    mImageID = 0;
    mParam1 = 0;
    mActivity = kChnNoop;
    mState = kStateOK;
    mLineRate = kLineRateUndefined;
    mFrameRate = kFrameRateUndefined;
    mElements = kElementsNone;
    mClipLength = 0;
    mDesc.clear();
    mProgress = 0.0f;
    mSpareWord = 0;
    mPath.clear();
    mUser.clear();
    mSpareText.clear();
}

void CEssenceJob::clear() {
    setDefaults();
    itemHasChanged(true);
}

void CEssenceJob::normalize() {
    if (mImageID < 0 || mImageID > 9999)
        mImageID = 0;
    if (mActivity < kChnLoad || mActivity > kChnRecord) {
        mActivity = kChnNoop;
    } else if (mActivity == kChnRecord) {
        if (mParam1 <= 0)
            mParam1 = 1;
    } else if (mParam1 < 0 || mParam1 > 9999) {
        mParam1 = 0;
    }
    if (!jobStateName(mState))
        mState = kStateUndefined;
    if (static_cast<unsigned>(mLineRate) > 5)
        mLineRate = kLineRateUndefined;
    if (mFrameRate != 50 && mFrameRate != 60)
        mFrameRate = 60;
    mElements = static_cast<Elements>(mElements & (kElementsAudio | kElementsKey));
    if (mClipLength < 0 || mClipLength > 9999)
        mClipLength = 0;
    // NaN is no per cent either.
    if (!(mProgress >= 0.0f))
        mProgress = 0.0f;
    else if (mProgress > 100.0f)
        mProgress = 100.0f;
    normalizeDescription(mDesc);
}

CListItem& CEssenceJob::operator=(CListItem* other) {
    const auto* o = sameClass<CEssenceJob>(this, other);
    if (!o)
        return *this;
    mImageID = o->mImageID;
    mParam1 = o->mParam1;
    mActivity = o->mActivity;
    mState = o->mState;
    mLineRate = o->mLineRate;
    mFrameRate = o->mFrameRate;
    mElements = o->mElements;
    mClipLength = o->mClipLength;
    mDesc = o->mDesc;
    mProgress = o->mProgress;
    mSpareWord = o->mSpareWord;
    mPath = o->mPath;
    mUser = o->mUser;
    mSpareText = o->mSpareText;
    normalize();
    itemHasChanged(true);
    return *this;
}

CListItem* CEssenceJob::clone() const {
    return new CEssenceJob();
}

unsigned long CEssenceJob::getDataSize() const {
    return kJobFixedSize + textSize(mDesc) + textSize(mPath) + textSize(mUser) +
           textSize(mSpareText);
}

unsigned long CEssenceJob::streamDataIn(unsigned char* data, unsigned long length) {
    if (length == 0)
        return 0;
    CBodyReader in(data, length);
    const long imageID = in.slong();
    const long param1 = in.slong();
    const long activity = in.slong();
    const long state = in.slong();
    const long lineRate = in.slong();
    const long frameRate = in.slong();
    const long elements = in.slong();
    const short clipLength = in.sword();
    std::string desc = in.text();
    const float progress = in.real();
    const unsigned long spareWord = in.ulong();
    std::string path = in.text();
    std::string user = in.text();
    std::string spareText = in.text();
    if (!in.ok()) {
        refuseShort("CEssenceJob", length);
        return 0;
    }
    mImageID = static_cast<int>(imageID);
    mParam1 = static_cast<int>(param1);
    mActivity = static_cast<Activity>(activity);
    mState = static_cast<State>(state);
    mLineRate = static_cast<eRefType>(lineRate);
    mFrameRate = static_cast<int>(frameRate);
    mElements = static_cast<Elements>(elements);
    mClipLength = clipLength;
    mDesc = std::move(desc);
    mProgress = progress;
    mSpareWord = spareWord;
    mPath = std::move(path);
    mUser = std::move(user);
    mSpareText = std::move(spareText);
    normalize();
    itemHasChanged(true);
    return getDataSize();
}

unsigned long CEssenceJob::streamDataOut(unsigned char* buffer, unsigned long capacity) {
    const unsigned long size = getDataSize();
    if (!buffer || capacity < size) {
        std::printf("CEssenceJob::streamDataOut: output buffer too small!\n");
        return 0;
    }
    unsigned char* p = buffer;
    CCpiMessage::AppendLong(p, mImageID);
    CCpiMessage::AppendLong(p, mParam1);
    CCpiMessage::AppendLong(p, mActivity);
    CCpiMessage::AppendLong(p, mState);
    CCpiMessage::AppendLong(p, mLineRate);
    CCpiMessage::AppendLong(p, mFrameRate);
    CCpiMessage::AppendLong(p, mElements);
    CCpiMessage::AppendWord(p, mClipLength);
    appendText(p, mDesc);
    CCpiMessage::AppendFloat(p, mProgress);
    CCpiMessage::AppendLong(p, static_cast<long>(mSpareWord));
    appendText(p, mPath);
    appendText(p, mUser);
    appendText(p, mSpareText);
    return size;
}

void CEssenceJob::setImageID(int id) {
    mImageID = id;
    itemHasChanged(false);
}
void CEssenceJob::setParam1(int value) {
    mParam1 = value;
    itemHasChanged(false);
}
void CEssenceJob::setActivity(Activity activity) {
    mActivity = activity;
    itemHasChanged(false);
}
void CEssenceJob::setState(State state) {
    mState = state;
    itemHasChanged(false);
}
void CEssenceJob::setLineRate(eRefType lineRate) {
    mLineRate = lineRate;
    itemHasChanged(false);
}

void CEssenceJob::setLineRate(const std::string& text) {
    static const struct {
        const char* name;
        int rate;
    } kFormats[] = {{"525", 0},   {"625", 1},   {"720", 2},   {"1080", 3},
                    {"1080i", 3}, {"1080p", 4}, {"1080sF", 5}};
    int rate = -1;
    for (const auto& f : kFormats) {
        if (text.find(f.name) != std::string::npos)
            rate = f.rate;
    }
    mLineRate = static_cast<eRefType>(rate);
    itemHasChanged(false);
}

void CEssenceJob::setFrameRate(int frameRate) {
    mFrameRate = frameRate;
    itemHasChanged(false);
}
void CEssenceJob::setElements(Elements elements) {
    mElements = elements;
    itemHasChanged(false);
}

void CEssenceJob::setElements(const std::string& text) {
    int bits = 0;
    if (text.find_first_of("kK") != std::string::npos)
        bits |= kElementsKey;
    if (text.find_first_of("aA") != std::string::npos)
        bits |= kElementsAudio;
    mElements = static_cast<Elements>(bits);
    itemHasChanged(false);
}

void CEssenceJob::setClipLength(short length) {
    mClipLength = length;
    itemHasChanged(false);
}
void CEssenceJob::setDesc(const char* desc) {
    mDesc = desc ? desc : "";
    itemHasChanged(false);
}
void CEssenceJob::setProgress(float percent) {
    mProgress = percent;
    itemHasChanged(false);
}
void CEssenceJob::setPath(const char* path) {
    mPath = path ? path : "";
    itemHasChanged(false);
}
void CEssenceJob::setUser(const char* user) {
    mUser = user ? user : "";
    itemHasChanged(false);
}

bool CEssenceJob::active() const {
    return mActivity >= kChnLoad && mActivity <= kChnRecord;
}

const char* CEssenceJob::getActivityString() const {
    static const char* const kNames[] = {"Noop", "Load", "Save", "Copy", "Move", "Record"};
    return mActivity >= kChnNoop && mActivity <= kChnRecord ? kNames[mActivity] : "unDef";
}

const char* CEssenceJob::getStateString() const {
    const char* name = jobStateName(mState);
    return name ? name : "unDef";
}

const char* CEssenceJob::getFormatString() const {
    static const char* const kNames[] = {"full525i",  "full625i",  "full720p",
                                         "full1080i", "full1080p", "full1080sF"};
    const int rate = static_cast<int>(mLineRate);
    return rate >= 0 && rate <= 5 ? kNames[rate] : "unknown";
}

std::string CEssenceJob::getImageIDString() const {
    char text[16];
    std::snprintf(text, sizeof text, "%04d", mImageID);
    return text;
}
