#include "panellink/ListItemsA.h"
#include "ids/SuiteID.h"

#include <cstdio>
#include <cstring>

#include "fileops/xml/XmlNode.h"
#include "ids/DeviceID.h"
#include "panellink/BodyReader.h"
#include "panellink/CpiMessage.h"

namespace {

unsigned long refuseShort(const char* cls, unsigned long length) {
    printf("ERROR: %s::streamDataIn(): %lu bytes, short of a record body\n", cls, length);
    return 0;
}

// Every writer first checks that the whole body fits.
bool fits(const unsigned char* buffer, unsigned long capacity, unsigned long size) {
    return buffer != nullptr && capacity != 0 && capacity >= size;
}

void putWord(unsigned char*& p, unsigned v) {
    CCpiMessage::AppendWord(p, static_cast<short>(v));
}
void putLong(unsigned char*& p, unsigned long v) {
    CCpiMessage::AppendLong(p, static_cast<long>(v));
}
void putFlag(unsigned char*& p, bool v) {
    CCpiMessage::AppendByte(p, v ? 1 : 0);
}
void putText(unsigned char*& p, const std::string& s) {
    std::memcpy(p, s.data(), s.size());
    p += s.size();
    *p++ = 0;
}

unsigned long textSize(const std::string& s) {
    return static_cast<unsigned long>(s.size()) + 1;
}

// ---- XML helpers

template <typename T>
void writeValue(XMLNode& node, T value, const char* tag) {
    SimpleXML<T> x(node, value, tag);
    node << x;
}

void writeText(XMLNode& node, const std::string& text, const char* tag) {
    SimpleStringXML x(node, text.c_str(), tag);
    node << x;
}

// A missing element leaves value as it was; returns whether it was there.
template <typename T>
bool readValue(XMLNode& node, T& value, const char* tag) {
    if (!node.hasChildren(tag))
        return false;
    SimpleXML<T> x(node, value, tag);
    node >> x;
    value = x.mValue;
    return true;
}

// A missing element keeps the text (a saved name is not wiped by a file
// that lacks it); a present but empty one gives the empty text.
bool readText(XMLNode& node, std::string& text, const char* tag) {
    if (!node.hasChildren(tag))
        return false;
    SimpleStringXML x(node, "", tag);
    node >> x;
    text = x.mValue;
    return true;
}

}  // namespace

// ==== CListItemName

CListItemName::CListItemName() : CListItem(kLIDNames) {}

CListItem& CListItemName::operator=(CListItem* other) {
    if (auto* o = dynamic_cast<CListItemName*>(other)) {
        mName = o->mName;
        itemHasChanged(false);
    }
    return *this;
}

CListItemName& CListItemName::operator=(const char* name) {
    mName = name ? name : "";
    itemHasChanged(false);
    return *this;
}

CListItemName& CListItemName::operator=(const std::string& name) {
    mName = name;
    itemHasChanged(false);
    return *this;
}

CListItem* CListItemName::clone() const {
    return new CListItemName();
}

unsigned long CListItemName::getDataSize() const {
    return textSize(mName);
}

unsigned long CListItemName::streamDataIn(unsigned char* data, unsigned long length) {
    if (length == 0)
        return 0;
    CBodyReader r(data, length);
    std::string name = r.text();
    if (!r.ok())
        return refuseShort("CListItemName", length);
    mName = name;
    itemHasChanged(false);
    return getDataSize();
}

unsigned long CListItemName::streamDataOut(unsigned char* buffer, unsigned long capacity) {
    if (!fits(buffer, capacity, getDataSize()))
        return 0;
    unsigned char* p = buffer;
    putText(p, mName);
    return getDataSize();
}

// ==== CListItemNamePlus

CListItemNamePlus::CListItemNamePlus() : CListItem(kLIDNamePlus), mID(0), mFlag(false) {}

CListItem& CListItemNamePlus::operator=(CListItem* other) {
    if (auto* o = dynamic_cast<CListItemNamePlus*>(other)) {
        mID = o->mID;
        mFlag = o->mFlag;
        mName = o->mName;
        itemHasChanged(false);
    }
    return *this;
}

CListItemNamePlus& CListItemNamePlus::operator=(const std::string& name) {
    mName = name;
    itemHasChanged(false);
    return *this;
}

void CListItemNamePlus::setNameID(long id, bool flag, const std::string& name) {
    mID = id;
    mFlag = flag;
    mName = name;
    itemHasChanged(false);
}

CListItem* CListItemNamePlus::clone() const {
    return new CListItemNamePlus();
}

unsigned long CListItemNamePlus::getDataSize() const {
    return 5 + textSize(mName);
}

unsigned long CListItemNamePlus::streamDataIn(unsigned char* data, unsigned long length) {
    if (length == 0)
        return 0;
    CBodyReader r(data, length);
    const long id = r.slong();
    const bool flag = r.flag();
    std::string name = r.text();
    if (!r.ok())
        return refuseShort("CListItemNamePlus", length);
    mID = id;
    mFlag = flag;
    mName = name;
    itemHasChanged(false);
    return getDataSize();
}

unsigned long CListItemNamePlus::streamDataOut(unsigned char* buffer, unsigned long capacity) {
    if (!fits(buffer, capacity, getDataSize()))
        return 0;
    unsigned char* p = buffer;
    CCpiMessage::AppendLong(p, mID);
    putFlag(p, mFlag);
    putText(p, mName);
    return getDataSize();
}

// ==== CListItemUInt32Pair

CListItemUInt32Pair::CListItemUInt32Pair() : CListItemUInt32Pair(0, 0) {}

CListItemUInt32Pair::CListItemUInt32Pair(unsigned long value1, unsigned long value2)
    : CListItem(kLIDUInt32Pair), mValue1(value1), mValue2(value2) {}

CListItem& CListItemUInt32Pair::operator=(CListItem* other) {
    if (auto* o = dynamic_cast<CListItemUInt32Pair*>(other)) {
        mValue1 = o->mValue1;
        mValue2 = o->mValue2;
        itemHasChanged(false);
    }
    return *this;
}

CListItem* CListItemUInt32Pair::clone() const {
    return new CListItemUInt32Pair();
}

unsigned long CListItemUInt32Pair::streamDataIn(unsigned char* data, unsigned long length) {
    if (length == 0)
        return 0;
    CBodyReader r(data, length);
    const unsigned long v1 = r.ulong();
    const unsigned long v2 = r.ulong();
    if (!r.ok())
        return refuseShort("CListItemUInt32Pair", length);
    mValue1 = v1;
    mValue2 = v2;
    itemHasChanged(false);
    return kSize;
}

unsigned long CListItemUInt32Pair::streamDataOut(unsigned char* buffer, unsigned long capacity) {
    if (!fits(buffer, capacity, kSize))
        return 0;
    unsigned char* p = buffer;
    putLong(p, mValue1);
    putLong(p, mValue2);
    return kSize;
}

void CListItemUInt32Pair::getDebugStr(const char* name1, const char* name2,
                                      std::string& text) const {
    char buf[64];
    snprintf(buf, sizeof buf, ":%lu ", mValue1);
    text = " ";
    text += name1 ? name1 : "";
    text += buf;
    text += name2 ? name2 : "";
    snprintf(buf, sizeof buf, ":%lu", mValue2);
    text += buf;
}

XMLNode& operator<<(XMLNode& node, const CListItemUInt32Pair& item) {
    if (node.isEmpty())
        return node;
    writeValue(node, item.getVal1(), "value1");
    writeValue(node, item.getVal2(), "value2");
    return node;
}

XMLNode& operator>>(XMLNode& node, CListItemUInt32Pair& item) {
    if (node.isEmpty())
        return node;
    unsigned long v1 = item.getVal1();
    unsigned long v2 = item.getVal2();
    readValue(node, v1, "value1");
    readValue(node, v2, "value2");
    item.setVal1(v1);
    item.setVal2(v2);
    return node;
}

// ==== CListItemButtonSrcMap

CListItemButtonSrcMap::CListItemButtonSrcMap() : CListItem(kLIDButtonSrcMap), mValue(0) {}

CListItem& CListItemButtonSrcMap::operator=(CListItem* other) {
    if (auto* o = dynamic_cast<CListItemButtonSrcMap*>(other)) {
        mValue = o->mValue;
        itemHasChanged(false);
    }
    return *this;
}

CListItem* CListItemButtonSrcMap::clone() const {
    return new CListItemButtonSrcMap();
}

unsigned long CListItemButtonSrcMap::streamDataIn(unsigned char* data, unsigned long length) {
    if (length == 0)
        return 0;
    CBodyReader r(data, length);
    const unsigned short v = r.uword();
    if (!r.ok())
        return refuseShort("CListItemButtonSrcMap", length);
    mValue = v;
    itemHasChanged(false);
    return kSize;
}

unsigned long CListItemButtonSrcMap::streamDataOut(unsigned char* buffer, unsigned long capacity) {
    if (!fits(buffer, capacity, kSize))
        return 0;
    unsigned char* p = buffer;
    putWord(p, mValue);
    return kSize;
}

// ==== CListItemEngSource

CListItemEngSource::CListItemEngSource()
    : CListItem(kLIDEngSource),
      mEngSrcID(0),
      mConfigurable(false),
      mSourceOnAir(false),
      mVideoXpt(0),
      mVideoXptR(0),
      mKeyXpt(0),
      mKeyXptR(0),
      mKeyType(static_cast<eSourceKeyType>(0)),
      mKeyTiming(0),
      mKeyShaped(false),
      mClipHi(1.0f),
      mClipLo(0.0f),
      mSourceInputType(static_cast<eSourceInput>(3)),
      mDeviceType(static_cast<eMachineControl>(0)),
      mSolvexID(0),
      mExtDeviceConnected(false),
      mCameraStatus(false),
      mCameraID(static_cast<eCameraID>(0)) {}

CListItem& CListItemEngSource::operator=(CListItem* other) {
    if (auto* o = dynamic_cast<CListItemEngSource*>(other)) {
        mEngSrcID = o->mEngSrcID;
        mConfigurable = o->mConfigurable;
        mSourceOnAir = o->mSourceOnAir;
        mVideoXpt = o->mVideoXpt;
        mVideoXptR = o->mVideoXptR;
        mKeyXpt = o->mKeyXpt;
        mKeyXptR = o->mKeyXptR;
        mKeyType = o->mKeyType;
        mKeyTiming = o->mKeyTiming;
        mKeyShaped = o->mKeyShaped;
        mClipHi = o->mClipHi;
        mClipLo = o->mClipLo;
        mSourceInputType = o->mSourceInputType;
        mDeviceType = o->mDeviceType;
        mSolvexID = o->mSolvexID;
        mExtDeviceConnected = o->mExtDeviceConnected;
        mCameraStatus = o->mCameraStatus;
        mCameraID = o->mCameraID;
        mEngSrcName = o->mEngSrcName;
        mRouterDstName = o->mRouterDstName;
        mCameraName = o->mCameraName;
        itemHasChanged(false);
    }
    return *this;
}

CListItem* CListItemEngSource::clone() const {
    return new CListItemEngSource();
}

unsigned long CListItemEngSource::getDataSize() const {
    return 35 + textSize(mEngSrcName) + textSize(mRouterDstName) + textSize(mCameraName);
}

unsigned long CListItemEngSource::streamDataIn(unsigned char* data, unsigned long length) {
    if (length == 0)
        return 0;
    CBodyReader r(data, length);
    const unsigned short engSrcID = r.uword();
    r.ubyte();  // the configurable flag is the frame's own
    const bool onAir = r.flag();
    const unsigned short videoXpt = r.uword();
    const unsigned short videoXptR = r.uword();
    const unsigned short keyXpt = r.uword();
    const unsigned short keyXptR = r.uword();
    const unsigned short keyType = r.uword();
    const unsigned short keyTiming = r.uword();
    const bool keyShaped = r.flag();
    const float clipHi = r.real();
    const float clipLo = r.real();
    const unsigned short inputType = r.uword();
    const unsigned short deviceType = r.uword();
    const unsigned short solvexID = r.uword();
    const bool extDev = r.flag();
    const bool cameraStatus = r.flag();
    const unsigned short cameraID = r.uword();
    std::string engSrcName = r.text();
    std::string routerDstName = r.text();
    std::string cameraName = r.text();
    if (!r.ok())
        return refuseShort("CListItemEngSource", length);
    mEngSrcID = engSrcID;
    mSourceOnAir = onAir;
    mVideoXpt = videoXpt;
    mVideoXptR = videoXptR;
    mKeyXpt = keyXpt;
    mKeyXptR = keyXptR;
    mKeyType = static_cast<eSourceKeyType>(keyType);
    mKeyTiming = keyTiming;
    mKeyShaped = keyShaped;
    mClipHi = clipHi;
    mClipLo = clipLo;
    mSourceInputType = static_cast<eSourceInput>(inputType);
    mDeviceType = static_cast<eMachineControl>(deviceType);
    mSolvexID = solvexID;
    mExtDeviceConnected = extDev;
    mCameraStatus = cameraStatus;
    mCameraID = static_cast<eCameraID>(cameraID);
    mEngSrcName = engSrcName;
    mRouterDstName = routerDstName;
    mCameraName = cameraName;
    itemHasChanged(false);
    return getDataSize();
}

unsigned long CListItemEngSource::streamDataOut(unsigned char* buffer, unsigned long capacity) {
    const unsigned long size = getDataSize();
    if (!fits(buffer, capacity, size))
        return 0;
    unsigned char* p = buffer;
    putWord(p, mEngSrcID);
    putFlag(p, mConfigurable);
    putFlag(p, mSourceOnAir);
    putWord(p, mVideoXpt);
    putWord(p, mVideoXptR);
    putWord(p, mKeyXpt);
    putWord(p, mKeyXptR);
    putWord(p, static_cast<unsigned>(mKeyType));
    putWord(p, mKeyTiming);
    putFlag(p, mKeyShaped);
    CCpiMessage::AppendFloat(p, mClipHi);
    CCpiMessage::AppendFloat(p, mClipLo);
    putWord(p, static_cast<unsigned>(mSourceInputType));
    putWord(p, static_cast<unsigned>(mDeviceType));
    putWord(p, mSolvexID);
    putFlag(p, mExtDeviceConnected);
    putFlag(p, mCameraStatus);
    putWord(p, static_cast<unsigned>(mCameraID));
    putText(p, mEngSrcName);
    putText(p, mRouterDstName);
    putText(p, mCameraName);
    return size;
}

const char* CListItemEngSource::getKeyTypeStr() const {
    return static_cast<int>(mKeyType) == 0 ? "None" : "Linear";
}

// Each setter of an engineering source counts one change.
#define VFRAME_ENG_SETTER(Setter, Type, Member) \
    void CListItemEngSource::Setter(Type v) {   \
        Member = v;                             \
        itemHasChanged(false);                  \
    }
VFRAME_ENG_SETTER(setEngSrcID, unsigned short, mEngSrcID)
VFRAME_ENG_SETTER(setIsConfigurable, bool, mConfigurable)
VFRAME_ENG_SETTER(setSourceOnAir, bool, mSourceOnAir)
VFRAME_ENG_SETTER(setVideoXpt, unsigned short, mVideoXpt)
VFRAME_ENG_SETTER(setVideoXptR, unsigned short, mVideoXptR)
VFRAME_ENG_SETTER(setKeyXpt, unsigned short, mKeyXpt)
VFRAME_ENG_SETTER(setKeyXptR, unsigned short, mKeyXptR)
VFRAME_ENG_SETTER(setKeyType, eSourceKeyType, mKeyType)
VFRAME_ENG_SETTER(setKeyTiming, unsigned short, mKeyTiming)
VFRAME_ENG_SETTER(setKeyShaped, bool, mKeyShaped)
VFRAME_ENG_SETTER(setClipHi, float, mClipHi)
VFRAME_ENG_SETTER(setClipLo, float, mClipLo)
VFRAME_ENG_SETTER(setSourceInputType, eSourceInput, mSourceInputType)
VFRAME_ENG_SETTER(setDeviceType, eMachineControl, mDeviceType)
VFRAME_ENG_SETTER(setSolvexID, unsigned short, mSolvexID)
VFRAME_ENG_SETTER(setExtDeviceConnected, bool, mExtDeviceConnected)
VFRAME_ENG_SETTER(setCameraStatus, bool, mCameraStatus)
VFRAME_ENG_SETTER(setCameraID, eCameraID, mCameraID)
VFRAME_ENG_SETTER(setEngSrcName, const std::string&, mEngSrcName)
VFRAME_ENG_SETTER(setRouterDstName, const std::string&, mRouterDstName)
VFRAME_ENG_SETTER(setCameraName, const std::string&, mCameraName)
#undef VFRAME_ENG_SETTER

void CListItemEngSource::setEngSrcName(const char* v) {
    setEngSrcName(std::string(v ? v : ""));
}

// ==== CListItemSourceAliasNames

CListItemSourceAliasNames::CListItemSourceAliasNames()
    : CListItem(kLIDSourceAliasNames),
      mSourceAliasID(0),
      mVidSourceID(0),
      mKeySourceID(0),
      mLogicalMachineID(0),
      mConfigurable(false) {}

CListItem& CListItemSourceAliasNames::operator=(CListItem* other) {
    if (auto* o = dynamic_cast<CListItemSourceAliasNames*>(other)) {
        mSourceAliasID = o->mSourceAliasID;
        mVidSourceID = o->mVidSourceID;
        mKeySourceID = o->mKeySourceID;
        mLogicalMachineID = o->mLogicalMachineID;
        mConfigurable = o->mConfigurable;
        mNickname = o->mNickname;
        mAliasName = o->mAliasName;
        mEngSourceName = o->mEngSourceName;
        mModuleName = o->mModuleName;
        mMenuName = o->mMenuName;
        mKeySourceName = o->mKeySourceName;
        itemHasChanged(false);
    }
    return *this;
}

CListItem* CListItemSourceAliasNames::clone() const {
    return new CListItemSourceAliasNames();
}

unsigned long CListItemSourceAliasNames::getDataSize() const {
    return 9 + textSize(mNickname) + textSize(mAliasName) + textSize(mEngSourceName) +
           textSize(mModuleName) + textSize(mMenuName) + textSize(mKeySourceName);
}

unsigned long CListItemSourceAliasNames::streamDataIn(unsigned char* data, unsigned long length) {
    if (length == 0)
        return 0;
    CBodyReader r(data, length);
    const unsigned short aliasID = r.uword();
    const unsigned short vidSourceID = r.uword();
    const unsigned short keySourceID = r.uword();
    const unsigned short machineID = r.uword();
    r.ubyte();  // the configurable flag is the frame's own
    std::string nickname = r.text();
    std::string aliasName = r.text();
    std::string engSourceName = r.text();
    std::string moduleName = r.text();
    std::string menuName = r.text();
    std::string keySourceName = r.text();
    if (!r.ok())
        return refuseShort("CListItemSourceAliasNames", length);
    mSourceAliasID = aliasID;
    mVidSourceID = vidSourceID;
    mKeySourceID = keySourceID;
    mLogicalMachineID = machineID;
    mNickname = nickname;
    mAliasName = aliasName;
    mEngSourceName = engSourceName;
    mModuleName = moduleName;
    mMenuName = menuName;
    mKeySourceName = keySourceName;
    itemHasChanged(false);
    return getDataSize();
}

unsigned long CListItemSourceAliasNames::streamDataOut(unsigned char* buffer,
                                                       unsigned long capacity) {
    const unsigned long size = getDataSize();
    if (!fits(buffer, capacity, size))
        return 0;
    unsigned char* p = buffer;
    putWord(p, mSourceAliasID);
    putWord(p, mVidSourceID);
    putWord(p, mKeySourceID);
    putWord(p, mLogicalMachineID);
    putFlag(p, mConfigurable);
    putText(p, mNickname);
    putText(p, mAliasName);
    putText(p, mEngSourceName);
    putText(p, mModuleName);
    putText(p, mMenuName);
    putText(p, mKeySourceName);
    return size;
}

#define VFRAME_ALIAS_SETTER(Setter, Type, Member)    \
    void CListItemSourceAliasNames::Setter(Type v) { \
        Member = v;                                  \
        itemHasChanged(false);                       \
    }
VFRAME_ALIAS_SETTER(setSourceAliasID, unsigned short, mSourceAliasID)
VFRAME_ALIAS_SETTER(setVidSourceID, unsigned short, mVidSourceID)
VFRAME_ALIAS_SETTER(setKeySourceID, unsigned short, mKeySourceID)
VFRAME_ALIAS_SETTER(setLogicalMachineID, unsigned short, mLogicalMachineID)
VFRAME_ALIAS_SETTER(setSourceAliasNickname, const std::string&, mNickname)
VFRAME_ALIAS_SETTER(setSourceAliasName, const std::string&, mAliasName)
VFRAME_ALIAS_SETTER(setEngSourceName, const std::string&, mEngSourceName)
VFRAME_ALIAS_SETTER(setSourceAliasModuleName, const std::string&, mModuleName)
VFRAME_ALIAS_SETTER(setSourceAliasMenuName, const std::string&, mMenuName)
VFRAME_ALIAS_SETTER(setKeySourceName, const std::string&, mKeySourceName)
#undef VFRAME_ALIAS_SETTER

void CListItemSourceAliasNames::getDebugStr(std::string& text) const {
    char buf[160];
    snprintf(buf, sizeof buf, " mVidSourceID: %u mKeySourceID: %u mLogicalMachineID: %u\n",
             mVidSourceID, mKeySourceID, mLogicalMachineID);
    text = buf;
    text += " mSourceAliasNickname: " + mNickname;
    text += " mSourceAliasName: " + mAliasName;
    text += " mEngSourceName: " + mEngSourceName + "\n";
    text += " mSourceAliasModuleName: " + mModuleName;
    text += " mSourceAliasMenuName: " + mMenuName + "\n";
}

XMLNode& operator<<(XMLNode& node, const CListItemSourceAliasNames& item) {
    if (node.isEmpty())
        return node;
    writeValue(node, item.getSourceAliasID(), "aliasID");
    writeText(node, item.getSourceAliasName(), "aliasName");
    writeText(node, item.getSourceAliasMenuName(), "aliasMenuName");
    writeText(node, item.getSourceAliasNickname(), "aliasNickname");
    writeText(node, item.getSourceAliasModuleName(), "aliasModuleName");
    writeText(node, item.getKeySourceName(), "aliasKeyName");
    writeValue(node, item.getVidSourceID(), "engSrcID");
    writeValue(node, item.getKeySourceID(), "keySrcID");
    writeValue(node, item.getLogicalMachineID(), "srcMachID");
    return node;
}

XMLNode& operator>>(XMLNode& node, CListItemSourceAliasNames& item) {
    if (node.isEmpty())
        return node;
    // The alias ID is the record's identity in its list; the file's is not applied.
    unsigned short fileAliasID = item.getSourceAliasID();
    readValue(node, fileAliasID, "aliasID");

    std::string text = item.getSourceAliasName();
    if (readText(node, text, "aliasName"))
        item.setSourceAliasName(text);
    text = item.getSourceAliasMenuName();
    if (readText(node, text, "aliasMenuName"))
        item.setSourceAliasMenuName(text);
    text = item.getSourceAliasNickname();
    if (readText(node, text, "aliasNickname"))
        item.setSourceAliasNickname(text);
    text = item.getSourceAliasModuleName();
    if (readText(node, text, "aliasModuleName"))
        item.setSourceAliasModuleName(text);
    text = item.getKeySourceName();
    if (readText(node, text, "aliasKeyName"))
        item.setKeySourceName(text);

    unsigned short vidSourceID = item.getVidSourceID();
    const bool haveVid = readValue(node, vidSourceID, "engSrcID");
    unsigned short keySourceID = item.getKeySourceID();
    if (readValue(node, keySourceID, "keySrcID"))
        item.setKeySourceID(keySourceID);
    unsigned short machineID = item.getLogicalMachineID();
    if (readValue(node, machineID, "srcMachID"))
        item.setLogicalMachineID(machineID);

    const unsigned short alias = item.getSourceAliasID();
    const int systemType = node.getSystemType();
    bool apply = false;
    if (systemType == 2) {
        apply = alias <= CListItemSourceAliasNames::kMaxUserAliasID;
    } else if (systemType == 1) {
        // Files of the first frame model saved 0 for the aliases 97 to 200
        // that had no source; keep the record's own there.
        apply = alias <= CListItemSourceAliasNames::kMaxUserAliasID &&
                !(alias >= 97 && alias <= 200 && vidSourceID == 0);
    } else {
        printf("CListItemSourceAliasNames- Loading prefs from unknown System Type\n");
    }
    if (apply && haveVid)
        item.setVidSourceID(vidSourceID);
    return node;
}

// ==== CListItemSourceAliasIcons

CListItemSourceAliasIcons::CListItemSourceAliasIcons()
    : CListItem(kLIDSourceAliasIcons), mSourceAliasID(0), mColor(0) {}

CListItem& CListItemSourceAliasIcons::operator=(CListItem* other) {
    if (auto* o = dynamic_cast<CListItemSourceAliasIcons*>(other)) {
        mSourceAliasID = o->mSourceAliasID;
        mColor = o->mColor;
        itemHasChanged(false);
    }
    return *this;
}

CListItem* CListItemSourceAliasIcons::clone() const {
    return new CListItemSourceAliasIcons();
}

unsigned long CListItemSourceAliasIcons::streamDataIn(unsigned char* data, unsigned long length) {
    if (length == 0)
        return 0;
    CBodyReader r(data, length);
    const unsigned short aliasID = r.uword();
    const unsigned short color = r.uword();
    if (!r.ok())
        return refuseShort("CListItemSourceAliasIcons", length);
    mSourceAliasID = aliasID;
    mColor = color;
    itemHasChanged(false);
    return kSize;
}

unsigned long CListItemSourceAliasIcons::streamDataOut(unsigned char* buffer,
                                                       unsigned long capacity) {
    if (!fits(buffer, capacity, kSize))
        return 0;
    unsigned char* p = buffer;
    putWord(p, mSourceAliasID);
    putWord(p, mColor);
    return kSize;
}

// ==== CListItemSourceAliasPanelDisplay

CListItemSourceAliasPanelDisplay::CListItemSourceAliasPanelDisplay()
    : CListItem(kLIDSourceAliasSourceColor), mSourceAliasID(0), mInvert(false) {}

CListItem& CListItemSourceAliasPanelDisplay::operator=(CListItem* other) {
    if (auto* o = dynamic_cast<CListItemSourceAliasPanelDisplay*>(other)) {
        mSourceAliasID = o->mSourceAliasID;
        mInvert = o->mInvert;
        mColor = o->mColor;
        itemHasChanged(false);
    }
    return *this;
}

CListItem* CListItemSourceAliasPanelDisplay::clone() const {
    return new CListItemSourceAliasPanelDisplay();
}

unsigned long CListItemSourceAliasPanelDisplay::getDataSize() const {
    return 3 + textSize(mColor);
}

unsigned long CListItemSourceAliasPanelDisplay::streamDataIn(unsigned char* data,
                                                             unsigned long length) {
    if (length == 0)
        return 0;
    CBodyReader r(data, length);
    const unsigned short aliasID = r.uword();
    const bool invert = r.flag();
    std::string color = r.text();
    if (!r.ok())
        return refuseShort("CListItemSourceAliasPanelDisplay", length);
    mSourceAliasID = aliasID;
    mInvert = invert;
    mColor = color;
    itemHasChanged(false);
    return getDataSize();
}

unsigned long CListItemSourceAliasPanelDisplay::streamDataOut(unsigned char* buffer,
                                                              unsigned long capacity) {
    const unsigned long size = getDataSize();
    if (!fits(buffer, capacity, size))
        return 0;
    unsigned char* p = buffer;
    putWord(p, mSourceAliasID);
    putFlag(p, mInvert);
    putText(p, mColor);
    return size;
}

XMLNode& operator<<(XMLNode& node, const CListItemSourceAliasPanelDisplay& item) {
    if (node.isEmpty())
        return node;
    writeValue(node, item.getSourceAliasID(), "aliasID");
    writeText(node, item.getSourceAliasColor(), "aliasColor");
    writeValue(node, item.getSourceInvert(), "invert");
    return node;
}

XMLNode& operator>>(XMLNode& node, CListItemSourceAliasPanelDisplay& item) {
    if (node.isEmpty())
        return node;
    unsigned short fileAliasID = item.getSourceAliasID();  // not applied
    readValue(node, fileAliasID, "aliasID");
    std::string color = item.getSourceAliasColor();
    if (readText(node, color, "aliasColor"))
        item.setSourceAliasColor(color.c_str());
    bool invert = item.getSourceInvert();
    if (readValue(node, invert, "invert"))
        item.setSourceInvert(invert);
    return node;
}

// ==== CListItemSourceVideoAdjust

CListItemSourceVideoAdjust::CListItemSourceVideoAdjust()
    : CListItem(kLIDSourceVideoAdjustments), mSourceAliasID(static_cast<eAliasID>(0)) {
    clearItem();
}

void CListItemSourceVideoAdjust::clearItem() {
    mUncalibrated = false;
    mEnabled = mVidProcEnabled = false;
    mRedCorrection = mGrnCorrection = mBluCorrection = false;
    mRedGain = mGrnGain = mBluGain = 1.0f;
    mRedLift = mGrnLift = mBluLift = 0.0f;
    mRedGamma = mGrnGamma = mBluGamma = 0.0f;
    mLumaGain = mCbGain = mCrGain = 1.0f;
    mLumaOffset = mCbOffset = mCrOffset = 0.0f;
}

void CListItemSourceVideoAdjust::setUncalibrated() {
    if (!mEnabled) {
        mUncalibrated = false;
        return;
    }
    if (mVidProcEnabled && (mLumaGain != 1.0f || mCbGain != 1.0f || mCrGain != 1.0f ||
                            mLumaOffset != 0.0f || mCbOffset != 0.0f || mCrOffset != 0.0f)) {
        mUncalibrated = true;
        return;
    }
    auto channelOff = [](bool on, float gain, float lift, float gamma) {
        return on && (gain != 1.0f || lift != 0.0f || gamma != 0.0f);
    };
    mUncalibrated = channelOff(mRedCorrection, mRedGain, mRedLift, mRedGamma) ||
                    channelOff(mGrnCorrection, mGrnGain, mGrnLift, mGrnGamma) ||
                    channelOff(mBluCorrection, mBluGain, mBluLift, mBluGamma);
}

CListItem& CListItemSourceVideoAdjust::operator=(CListItem* other) {
    if (auto* o = dynamic_cast<CListItemSourceVideoAdjust*>(other)) {
        mSourceAliasID = o->mSourceAliasID;
        mEnabled = o->mEnabled;
        mVidProcEnabled = o->mVidProcEnabled;
        mRedCorrection = o->mRedCorrection;
        mGrnCorrection = o->mGrnCorrection;
        mBluCorrection = o->mBluCorrection;
        mRedGain = o->mRedGain;
        mRedLift = o->mRedLift;
        mRedGamma = o->mRedGamma;
        mGrnGain = o->mGrnGain;
        mGrnLift = o->mGrnLift;
        mGrnGamma = o->mGrnGamma;
        mBluGain = o->mBluGain;
        mBluLift = o->mBluLift;
        mBluGamma = o->mBluGamma;
        mLumaGain = o->mLumaGain;
        mLumaOffset = o->mLumaOffset;
        mCbGain = o->mCbGain;
        mCbOffset = o->mCbOffset;
        mCrGain = o->mCrGain;
        mCrOffset = o->mCrOffset;
        setUncalibrated();
        itemHasChanged(false);
    }
    return *this;
}

CListItem* CListItemSourceVideoAdjust::clone() const {
    return new CListItemSourceVideoAdjust();
}

unsigned long CListItemSourceVideoAdjust::streamDataIn(unsigned char* data, unsigned long length) {
    if (length == 0)
        return 0;
    CBodyReader r(data, length);
    const unsigned short aliasID = r.uword();
    r.ubyte();  // the uncalibrated flag is recomputed from the values
    const bool enabled = r.flag();
    const bool vidProc = r.flag();
    const bool red = r.flag();
    const bool grn = r.flag();
    const bool blu = r.flag();
    float v[15];
    for (float& f : v)
        f = r.real();
    if (!r.ok())
        return refuseShort("CListItemSourceVideoAdjust", length);
    mSourceAliasID = static_cast<eAliasID>(aliasID);
    mEnabled = enabled;
    mVidProcEnabled = vidProc;
    mRedCorrection = red;
    mGrnCorrection = grn;
    mBluCorrection = blu;
    mRedGain = v[0];
    mRedLift = v[1];
    mRedGamma = v[2];
    mGrnGain = v[3];
    mGrnLift = v[4];
    mGrnGamma = v[5];
    mBluGain = v[6];
    mBluLift = v[7];
    mBluGamma = v[8];
    mLumaGain = v[9];
    mLumaOffset = v[10];
    mCbGain = v[11];
    mCbOffset = v[12];
    mCrGain = v[13];
    mCrOffset = v[14];
    setUncalibrated();
    itemHasChanged(false);
    return kSize;
}

unsigned long CListItemSourceVideoAdjust::streamDataOut(unsigned char* buffer,
                                                        unsigned long capacity) {
    if (!fits(buffer, capacity, kSize))
        return 0;
    unsigned char* p = buffer;
    putWord(p, static_cast<unsigned>(mSourceAliasID));
    putFlag(p, mUncalibrated);
    putFlag(p, mEnabled);
    putFlag(p, mVidProcEnabled);
    putFlag(p, mRedCorrection);
    putFlag(p, mGrnCorrection);
    putFlag(p, mBluCorrection);
    const float v[15] = {mRedGain,    mRedLift, mRedGamma, mGrnGain,  mGrnLift,
                         mGrnGamma,   mBluGain, mBluLift,  mBluGamma, mLumaGain,
                         mLumaOffset, mCbGain,  mCbOffset, mCrGain,   mCrOffset};
    for (float f : v)
        CCpiMessage::AppendFloat(p, f);
    return kSize;
}

#define VFRAME_ADJUST_SETTER(Setter, Type, Member)    \
    void CListItemSourceVideoAdjust::Setter(Type v) { \
        Member = v;                                   \
        itemHasChanged(false);                        \
    }
VFRAME_ADJUST_SETTER(setSourceAliasID, eAliasID, mSourceAliasID)
VFRAME_ADJUST_SETTER(setEnabled, bool, mEnabled)
VFRAME_ADJUST_SETTER(setVideoProcEnabled, bool, mVidProcEnabled)
VFRAME_ADJUST_SETTER(setRedCorrectionEnabled, bool, mRedCorrection)
VFRAME_ADJUST_SETTER(setGrnCorrectionEnabled, bool, mGrnCorrection)
VFRAME_ADJUST_SETTER(setBluCorrectionEnabled, bool, mBluCorrection)
VFRAME_ADJUST_SETTER(setRedGain, float, mRedGain)
VFRAME_ADJUST_SETTER(setRedLift, float, mRedLift)
VFRAME_ADJUST_SETTER(setRedGamma, float, mRedGamma)
VFRAME_ADJUST_SETTER(setGrnGain, float, mGrnGain)
VFRAME_ADJUST_SETTER(setGrnLift, float, mGrnLift)
VFRAME_ADJUST_SETTER(setGrnGamma, float, mGrnGamma)
VFRAME_ADJUST_SETTER(setBluGain, float, mBluGain)
VFRAME_ADJUST_SETTER(setBluLift, float, mBluLift)
VFRAME_ADJUST_SETTER(setBluGamma, float, mBluGamma)
VFRAME_ADJUST_SETTER(setLumaGain, float, mLumaGain)
VFRAME_ADJUST_SETTER(setLumaOffset, float, mLumaOffset)
VFRAME_ADJUST_SETTER(setCbGain, float, mCbGain)
VFRAME_ADJUST_SETTER(setCbOffset, float, mCbOffset)
VFRAME_ADJUST_SETTER(setCrGain, float, mCrGain)
VFRAME_ADJUST_SETTER(setCrOffset, float, mCrOffset)
#undef VFRAME_ADJUST_SETTER

XMLNode& operator<<(XMLNode& node, const CListItemSourceVideoAdjust& item) {
    if (node.isEmpty())
        return node;
    writeValue(node, static_cast<unsigned short>(item.getSourceAliasID()), "sourceAliasID");
    writeValue(node, item.getEnabled(), "enabled");
    writeValue(node, item.isVideoProcEnabled(), "vidProcEnabled");
    writeValue(node, item.getLumaGain(), "lumaGain");
    writeValue(node, item.getLumaOffset(), "lumaOffset");
    writeValue(node, item.getCbGain(), "cbGain");
    writeValue(node, item.getCbOffset(), "cbOffset");
    writeValue(node, item.getCrGain(), "crGain");
    writeValue(node, item.getCrOffset(), "crOffset");
    writeValue(node, item.isRedCorrectionEnabled(), "redCorrection");
    writeValue(node, item.getRedGain(), "redGain");
    writeValue(node, item.getRedLift(), "redLift");
    writeValue(node, item.getRedGamma(), "redGamma");
    writeValue(node, item.isGrnCorrectionEnabled(), "greenCorrection");
    writeValue(node, item.getGrnGain(), "greenGain");
    writeValue(node, item.getGrnLift(), "greenLift");
    writeValue(node, item.getGrnGamma(), "greenGamma");
    writeValue(node, item.isBluCorrectionEnabled(), "blueCorrection");
    writeValue(node, item.getBluGain(), "blueGain");
    writeValue(node, item.getBluLift(), "blueLift");
    writeValue(node, item.getBluGamma(), "blueGamma");
    return node;
}

XMLNode& operator>>(XMLNode& node, CListItemSourceVideoAdjust& item) {
    if (node.isEmpty())
        return node;
    using Item = CListItemSourceVideoAdjust;
    unsigned short alias = static_cast<unsigned short>(item.getSourceAliasID());
    readValue(node, alias, "sourceAliasID");
    item.setSourceAliasID(static_cast<eAliasID>(alias));

    struct FlagField {
        const char* tag;
        bool (Item::*get)() const;
        void (Item::*set)(bool);
    };
    static const FlagField kFlags[] = {
        {"enabled", &Item::getEnabled, &Item::setEnabled},
        {"vidProcEnabled", &Item::isVideoProcEnabled, &Item::setVideoProcEnabled},
        {"redCorrection", &Item::isRedCorrectionEnabled, &Item::setRedCorrectionEnabled},
        {"greenCorrection", &Item::isGrnCorrectionEnabled, &Item::setGrnCorrectionEnabled},
        {"blueCorrection", &Item::isBluCorrectionEnabled, &Item::setBluCorrectionEnabled},
    };
    for (const FlagField& f : kFlags) {
        bool v = (item.*f.get)();
        readValue(node, v, f.tag);
        (item.*f.set)(v);
    }

    struct FloatField {
        const char* tag;
        float (Item::*get)() const;
        void (Item::*set)(float);
    };
    static const FloatField kFloats[] = {
        {"lumaGain", &Item::getLumaGain, &Item::setLumaGain},
        {"lumaOffset", &Item::getLumaOffset, &Item::setLumaOffset},
        {"cbGain", &Item::getCbGain, &Item::setCbGain},
        {"cbOffset", &Item::getCbOffset, &Item::setCbOffset},
        {"crGain", &Item::getCrGain, &Item::setCrGain},
        {"crOffset", &Item::getCrOffset, &Item::setCrOffset},
        {"redGain", &Item::getRedGain, &Item::setRedGain},
        {"redLift", &Item::getRedLift, &Item::setRedLift},
        {"redGamma", &Item::getRedGamma, &Item::setRedGamma},
        {"greenGain", &Item::getGrnGain, &Item::setGrnGain},
        {"greenLift", &Item::getGrnLift, &Item::setGrnLift},
        {"greenGamma", &Item::getGrnGamma, &Item::setGrnGamma},
        {"blueGain", &Item::getBluGain, &Item::setBluGain},
        {"blueLift", &Item::getBluLift, &Item::setBluLift},
        {"blueGamma", &Item::getBluGamma, &Item::setBluGamma},
    };
    for (const FloatField& f : kFloats) {
        float v = (item.*f.get)();
        readValue(node, v, f.tag);
        (item.*f.set)(v);
    }
    item.setUncalibrated();
    item.updateItemInList();
    return node;
}

// ==== CListItemCameraSource

CListItemCameraSource::CListItemCameraSource()
    : CListItem(kLIDCameraSource),
      mCameraNumber(0),
      mName("Cam0"),
      mHeadType("head"),
      mAspectRatio(1),
      mVideoMode(static_cast<eCameraVideoMode>(0)),
      mConnected(false),
      mBarsOn(false),
      mAutoIris(false),
      mAutoBlack(false),
      mNDFilter(static_cast<eCameraNDFilter>(1)),
      mSceneFile(static_cast<eCameraSceneFileRecall>(1)),
      mTallyRed(false),
      mTallyYellow(false),
      mTallyGreen(false),
      mSuiteID(kSystemSuite) {}

CListItem& CListItemCameraSource::operator=(CListItem* other) {
    if (auto* o = dynamic_cast<CListItemCameraSource*>(other)) {
        mCameraNumber = o->mCameraNumber;
        mName = o->mName;
        mHeadType = o->mHeadType;
        mAspectRatio = o->mAspectRatio;
        mVideoMode = o->mVideoMode;
        mConnected = o->mConnected;
        mBarsOn = o->mBarsOn;
        mAutoIris = o->mAutoIris;
        mAutoBlack = o->mAutoBlack;
        mNDFilter = o->mNDFilter;
        mSceneFile = o->mSceneFile;
        mTallyRed = o->mTallyRed;
        mTallyYellow = o->mTallyYellow;
        mTallyGreen = o->mTallyGreen;
        mSuiteID = o->mSuiteID;
        itemHasChanged(false);
    }
    return *this;
}

CListItem* CListItemCameraSource::clone() const {
    return new CListItemCameraSource();
}

unsigned long CListItemCameraSource::getDataSize() const {
    return 19 + textSize(mName) + textSize(mHeadType);
}

unsigned long CListItemCameraSource::streamDataIn(unsigned char* data, unsigned long length) {
    if (length == 0)
        return 0;
    CBodyReader r(data, length);
    const unsigned short number = r.uword();
    std::string name = r.text();
    std::string head = r.text();
    const unsigned short aspect = r.uword();
    const unsigned short mode = r.uword();
    const bool connected = r.flag();
    const bool bars = r.flag();
    const bool iris = r.flag();
    const bool black = r.flag();
    const unsigned short nd = r.uword();
    const unsigned short scene = r.uword();
    const bool red = r.flag();
    const bool yellow = r.flag();
    const bool green = r.flag();
    const unsigned short suite = r.uword();
    if (!r.ok())
        return refuseShort("CListItemCameraSource", length);
    mCameraNumber = number;
    mName = name;
    mHeadType = head;
    mAspectRatio = aspect;
    mVideoMode = static_cast<eCameraVideoMode>(mode);
    mConnected = connected;
    mBarsOn = bars;
    mAutoIris = iris;
    mAutoBlack = black;
    mNDFilter = static_cast<eCameraNDFilter>(nd);
    mSceneFile = static_cast<eCameraSceneFileRecall>(scene);
    mTallyRed = red;
    mTallyYellow = yellow;
    mTallyGreen = green;
    mSuiteID = static_cast<SuiteIDType>(suite);
    return getDataSize();
}

unsigned long CListItemCameraSource::streamDataOut(unsigned char* buffer, unsigned long capacity) {
    const unsigned long size = getDataSize();
    if (!fits(buffer, capacity, size))
        return 0;
    unsigned char* p = buffer;
    putWord(p, mCameraNumber);
    putText(p, mName);
    putText(p, mHeadType);
    putWord(p, mAspectRatio);
    putWord(p, static_cast<unsigned>(mVideoMode));
    putFlag(p, mConnected);
    putFlag(p, mBarsOn);
    putFlag(p, mAutoIris);
    putFlag(p, mAutoBlack);
    putWord(p, static_cast<unsigned>(mNDFilter));
    putWord(p, static_cast<unsigned>(mSceneFile));
    putFlag(p, mTallyRed);
    putFlag(p, mTallyYellow);
    putFlag(p, mTallyGreen);
    putWord(p, static_cast<unsigned>(mSuiteID));
    return size;
}

void CListItemCameraSource::setName(const std::string& v) {
    if (v == mName)
        return;
    mName = v;
    itemHasChanged(false);
}

void CListItemCameraSource::setHeadType(const std::string& v) {
    if (v == mHeadType)
        return;
    mHeadType = v;
    itemHasChanged(false);
}

#define VFRAME_CAMERA_SETTER(Setter, Type, Member) \
    void CListItemCameraSource::Setter(Type v) {   \
        Member = v;                                \
        itemHasChanged(false);                     \
    }
VFRAME_CAMERA_SETTER(setAspectRatio, unsigned short, mAspectRatio)
VFRAME_CAMERA_SETTER(setVideoMode, eCameraVideoMode, mVideoMode)
VFRAME_CAMERA_SETTER(setIsConnected, bool, mConnected)
VFRAME_CAMERA_SETTER(setColorBarsOn, bool, mBarsOn)
VFRAME_CAMERA_SETTER(setAutoIrisOn, bool, mAutoIris)
VFRAME_CAMERA_SETTER(setAutoBlackOn, bool, mAutoBlack)
VFRAME_CAMERA_SETTER(setNDfilter, eCameraNDFilter, mNDFilter)
VFRAME_CAMERA_SETTER(setSceneFile, eCameraSceneFileRecall, mSceneFile)
VFRAME_CAMERA_SETTER(setTallyRed, bool, mTallyRed)
VFRAME_CAMERA_SETTER(setTallyYellow, bool, mTallyYellow)
VFRAME_CAMERA_SETTER(setTallyGreen, bool, mTallyGreen)
VFRAME_CAMERA_SETTER(setSuiteID, SuiteIDType, mSuiteID)
#undef VFRAME_CAMERA_SETTER

XMLNode& operator<<(XMLNode& node, const CListItemCameraSource& item) {
    if (node.isEmpty())
        return node;
    auto u16 = [](auto v) { return static_cast<unsigned short>(v); };
    writeValue(node, item.getCameraNumber(), "camID");
    writeText(node, item.getCameraName(), "camName");
    writeText(node, item.getHeadType(), "headType");
    writeValue(node, item.getAspectRatio(), "aspect");
    writeValue(node, u16(item.getVideoMode()), "vidMode");
    writeValue(node, item.isConnected(), "isConn");
    writeValue(node, item.getColorBarsOn(), "barsOn");
    writeValue(node, item.getAutoIrisOn(), "autoI");
    writeValue(node, item.getAutoBlackOn(), "autoB");
    writeValue(node, u16(item.getNDfilter()), "NDfilter");
    writeValue(node, u16(item.getSceneFile()), "scene");
    writeValue(node, item.getTallyRed(), "tallyR");
    writeValue(node, item.getTallyYellow(), "tallyY");
    writeValue(node, item.getTallyGreen(), "tallyG");
    writeValue(node, u16(item.getSuiteID()), "suiteID");
    return node;
}

XMLNode& operator>>(XMLNode& node, CListItemCameraSource& item) {
    if (node.isEmpty())
        return node;
    unsigned short number = item.getCameraNumber();  // the camera bag numbers its cameras
    readValue(node, number, "camID");
    std::string text = item.getCameraName();
    if (readText(node, text, "camName"))
        item.setName(text);
    text = item.getHeadType();
    if (readText(node, text, "headType"))
        item.setHeadType(text);
    unsigned short u = item.getAspectRatio();
    if (readValue(node, u, "aspect"))
        item.setAspectRatio(u);
    u = static_cast<unsigned short>(item.getVideoMode());
    if (readValue(node, u, "vidMode"))
        item.setVideoMode(static_cast<eCameraVideoMode>(u));
    bool b = item.isConnected();
    if (readValue(node, b, "isConn"))
        item.setIsConnected(b);
    b = item.getColorBarsOn();
    if (readValue(node, b, "barsOn"))
        item.setColorBarsOn(b);
    b = item.getAutoIrisOn();
    if (readValue(node, b, "autoI"))
        item.setAutoIrisOn(b);
    b = item.getAutoBlackOn();
    if (readValue(node, b, "autoB"))
        item.setAutoBlackOn(b);
    u = static_cast<unsigned short>(item.getNDfilter());
    if (readValue(node, u, "NDfilter"))
        item.setNDfilter(static_cast<eCameraNDFilter>(u));
    u = static_cast<unsigned short>(item.getSceneFile());
    if (readValue(node, u, "scene"))
        item.setSceneFile(static_cast<eCameraSceneFileRecall>(u));
    b = item.getTallyRed();
    if (readValue(node, b, "tallyR"))
        item.setTallyRed(b);
    b = item.getTallyYellow();
    if (readValue(node, b, "tallyY"))
        item.setTallyYellow(b);
    b = item.getTallyGreen();
    if (readValue(node, b, "tallyG"))
        item.setTallyGreen(b);
    u = static_cast<unsigned short>(item.getSuiteID());
    if (readValue(node, u, "suiteID"))
        item.setSuiteID(static_cast<SuiteIDType>(u));
    return node;
}

// ==== CListItemSourceRules

CListItemSourceRules::CListItemSourceRules() : CListItemSourceRules(kLIDSourceRules) {}

CListItemSourceRules::CListItemSourceRules(eListIDType listID) : CListItem(listID), mSourceID(0) {
    for (unsigned short& r : mRules)
        r = 2;
}

CListItem& CListItemSourceRules::operator=(CListItem* other) {
    if (auto* o = dynamic_cast<CListItemSourceRules*>(other)) {
        mSourceID = o->mSourceID;
        for (int k = 0; k < kKeyers; ++k)
            mRules[k] = o->mRules[k];
        itemHasChanged(false);
    }
    return *this;
}

CListItem* CListItemSourceRules::clone() const {
    return new CListItemSourceRules();
}

bool CListItemSourceRules::readRulesBody(const unsigned char*& p, unsigned long left) {
    if (p == nullptr || left < kSize)
        return false;
    mSourceID = CCpiMessage::ExtractUInt16(p);
    for (unsigned short& r : mRules)
        r = CCpiMessage::ExtractUInt16(p);
    return true;
}

void CListItemSourceRules::writeRulesBody(unsigned char*& p) const {
    putWord(p, mSourceID);
    for (unsigned short r : mRules)
        putWord(p, r);
}

unsigned long CListItemSourceRules::streamDataIn(unsigned char* data, unsigned long length) {
    if (length == 0)
        return 0;
    const unsigned char* p = data;
    if (!readRulesBody(p, length))
        return refuseShort("CListItemSourceRules", length);
    return kSize;
}

unsigned long CListItemSourceRules::streamDataOut(unsigned char* buffer, unsigned long capacity) {
    if (!fits(buffer, capacity, kSize))
        return 0;
    unsigned char* p = buffer;
    writeRulesBody(p);
    return kSize;
}

void CListItemSourceRules::setSourceID(unsigned short v) {
    mSourceID = v;
    itemHasChanged(false);
}

unsigned short CListItemSourceRules::getRule(KeyerIDType keyer) const {
    const int k = static_cast<int>(keyer);
    if (k < 0 || k >= kKeyers)
        return 2;
    return mRules[k];
}

SourceRulesData CListItemSourceRules::getRules() const {
    SourceRulesData rules;
    for (int k = 0; k < kKeyers; ++k)
        rules.setRule(k, mRules[k] & 3);
    return rules;
}

void CListItemSourceRules::setRules(SourceRulesData rules) {
    for (int k = 0; k < kKeyers; ++k)
        mRules[k] = rules.getRule(k);
    itemHasChanged(false);
}

XMLNode& operator<<(XMLNode& node, const CListItemSourceRules& item) {
    if (node.isEmpty())
        return node;
    writeValue(node, item.getSourceID(), "aliasID");
    writeValue(node, item.getRules().getPacked(), "rules");
    return node;
}

XMLNode& operator>>(XMLNode& node, CListItemSourceRules& item) {
    if (node.isEmpty())
        return node;
    unsigned short fileSourceID = item.getSourceID();  // the list's position names the source
    readValue(node, fileSourceID, "aliasID");
    unsigned short packed = item.getRules().getPacked();
    if (readValue(node, packed, "rules"))
        item.setRules(SourceRulesData(packed));
    return node;
}

// ==== CListItemSourceRulesPattern

CListItemSourceRulesPattern::CListItemSourceRulesPattern()
    : CListItemSourceRules(kLIDSourceRulesPattern), mName("name") {}

CListItem& CListItemSourceRulesPattern::operator=(CListItem* other) {
    if (auto* o = dynamic_cast<CListItemSourceRulesPattern*>(other)) {
        mSourceID = o->mSourceID;
        for (int k = 0; k < kKeyers; ++k)
            mRules[k] = o->mRules[k];
        mName = o->mName;
        itemHasChanged(false);
    }
    return *this;
}

CListItem* CListItemSourceRulesPattern::clone() const {
    return new CListItemSourceRulesPattern();
}

unsigned long CListItemSourceRulesPattern::getDataSize() const {
    return kSize + textSize(mName);
}

unsigned long CListItemSourceRulesPattern::streamDataIn(unsigned char* data, unsigned long length) {
    if (length == 0)
        return 0;
    CBodyReader r(data, length);
    const unsigned short patternID = r.uword();
    unsigned short rules[kKeyers];
    for (unsigned short& rule : rules)
        rule = r.uword();
    std::string name = r.text();
    if (!r.ok())
        return refuseShort("CListItemSourceRulesPattern", length);
    mSourceID = patternID;
    for (int k = 0; k < kKeyers; ++k)
        mRules[k] = rules[k];
    mName = name;
    return getDataSize();
}

unsigned long CListItemSourceRulesPattern::streamDataOut(unsigned char* buffer,
                                                         unsigned long capacity) {
    const unsigned long size = getDataSize();
    if (!fits(buffer, capacity, size))
        return 0;
    unsigned char* p = buffer;
    writeRulesBody(p);
    putText(p, mName);
    return size;
}

void CListItemSourceRulesPattern::setName(const std::string& v) {
    mName = v;
    itemHasChanged(false);
}

XMLNode& operator<<(XMLNode& node, const CListItemSourceRulesPattern& item) {
    if (node.isEmpty())
        return node;
    writeValue(node, item.getSourceID(), "pattID");
    writeValue(node, item.getRules().getPacked(), "rules");
    writeText(node, item.getName(), "pattName");
    return node;
}

XMLNode& operator>>(XMLNode& node, CListItemSourceRulesPattern& item) {
    if (node.isEmpty())
        return node;
    unsigned short filePatternID = item.getSourceID();  // not applied
    readValue(node, filePatternID, "pattID");
    unsigned short packed = item.getRules().getPacked();
    if (readValue(node, packed, "rules"))
        item.setRules(SourceRulesData(packed));
    std::string name = item.getName();
    if (readText(node, name, "pattName"))
        item.setName(name);
    return node;
}

// ==== CListItemSrcMemLearned

CListItemSrcMemLearned::CListItemSrcMemLearned() : CListItemSrcMemLearned(false, 0) {}

CListItemSrcMemLearned::CListItemSrcMemLearned(bool learned, unsigned short sourceID)
    : CListItem(kLIDSrcMemLearned),
      mLearned(learned),
      mSourceID(sourceID),
      mEntryPendingDelete(false) {}

CListItem& CListItemSrcMemLearned::operator=(CListItem* other) {
    if (auto* o = dynamic_cast<CListItemSrcMemLearned*>(other)) {
        mLearned = o->mLearned;
        mSourceID = o->mSourceID;
        itemHasChanged(false);
    }
    return *this;
}

CListItemSrcMemLearned& CListItemSrcMemLearned::operator=(bool learned) {
    setLearnedFlag(learned);
    return *this;
}

void CListItemSrcMemLearned::setLearnedFlag(bool v) {
    mLearned = v;
    itemHasChanged(false);
}

CListItem* CListItemSrcMemLearned::clone() const {
    return new CListItemSrcMemLearned();
}

unsigned long CListItemSrcMemLearned::streamDataIn(unsigned char* data, unsigned long length) {
    if (length == 0)
        return 0;
    CBodyReader r(data, length);
    const bool learned = r.flag();
    const unsigned short sourceID = r.uword();
    if (!r.ok())
        return refuseShort("CListItemSrcMemLearned", length);
    mLearned = learned;
    mSourceID = sourceID;
    itemHasChanged(false);
    return kSize;
}

unsigned long CListItemSrcMemLearned::streamDataOut(unsigned char* buffer, unsigned long capacity) {
    if (!fits(buffer, capacity, kSize))
        return 0;
    unsigned char* p = buffer;
    putFlag(p, mLearned);
    putWord(p, mSourceID);
    return kSize;
}

// ==== CListItemSuiteAllocate

CListItemSuiteAllocate::CListItemSuiteAllocate()
    : CListItem(kLIDSuiteResourceAllocation),
      mMeID(0),
      mPart(0),
      mAllocation(0),
      mAssigned(false),
      mME50(false),
      mKeyerAllocation{},
      mMixerOutput(static_cast<eAliasID>(0)),
      mpME(nullptr) {}

CListItem& CListItemSuiteAllocate::operator=(CListItem* other) {
    if (auto* o = dynamic_cast<CListItemSuiteAllocate*>(other)) {
        mMeID = o->mMeID;
        mPart = o->mPart;
        mMixerOutput = o->mMixerOutput;
        mAllocation = o->mAllocation;
        for (int k = 0; k < kKeyers; ++k)
            mKeyerAllocation[k] = o->mKeyerAllocation[k];
        // The copy has no M/E of its own yet.
        mAssigned = false;
        itemHasChanged(false);
    }
    return *this;
}

CListItem* CListItemSuiteAllocate::clone() const {
    return new CListItemSuiteAllocate();
}

unsigned long CListItemSuiteAllocate::streamDataIn(unsigned char* data, unsigned long length) {
    if (length == 0)
        return 0;
    CBodyReader r(data, length);
    const unsigned short me = r.uword();
    const unsigned short part = r.uword();
    const unsigned short allocation = r.uword();
    const bool assigned = r.flag();
    const bool me50 = r.flag();
    bool keyers[kKeyers];
    for (bool& k : keyers)
        k = r.flag();
    if (!r.ok())
        return refuseShort("CListItemSuiteAllocate", length);
    mMeID = me;
    mPart = part;
    mAllocation = allocation;
    mAssigned = assigned;
    mME50 = me50;
    for (int k = 0; k < kKeyers; ++k)
        mKeyerAllocation[k] = keyers[k];
    itemHasChanged(false);
    return kSize;
}

unsigned long CListItemSuiteAllocate::streamDataOut(unsigned char* buffer, unsigned long capacity) {
    if (!fits(buffer, capacity, kSize))
        return 0;
    unsigned char* p = buffer;
    putWord(p, mMeID);
    putWord(p, mPart);
    putWord(p, mAllocation);
    putFlag(p, mAssigned);
    putFlag(p, mME50);
    for (bool k : mKeyerAllocation)
        putFlag(p, k);
    return kSize;
}

void CListItemSuiteAllocate::setMePart(unsigned short me, unsigned short part,
                                       eAliasID mixerOutput) {
    mMeID = me;
    mPart = part;
    mMixerOutput = mixerOutput;
    itemHasChanged(false);
}

void CListItemSuiteAllocate::setMEpointer(void* me, bool isME50) {
    mpME = me;
    mME50 = isME50;
    mAssigned = me != nullptr;
    itemHasChanged(false);
}

void CListItemSuiteAllocate::setKeyerAllocation(int keyer, bool allocated) {
    if (keyer < 0 || keyer >= kKeyers)
        return;
    mKeyerAllocation[keyer] = allocated;
    itemHasChanged(false);
}

void CListItemSuiteAllocate::setAllocation(unsigned short v) {
    mAllocation = v;
    itemHasChanged(false);
}

XMLNode& operator<<(XMLNode& node, const CListItemSuiteAllocate& item) {
    if (node.isEmpty())
        return node;
    writeValue(node, item.getAllocation(), "allocation");
    return node;
}

XMLNode& operator>>(XMLNode& node, CListItemSuiteAllocate& item) {
    if (node.isEmpty())
        return node;
    unsigned short allocation = item.getAllocation();
    readValue(node, allocation, "allocation");
    item.setAllocation(allocation);
    return node;
}

// ==== CListItemSuiteAssign

CListItemSuiteAssign::CListItemSuiteAssign() : CListItemSuiteAssign(0, 0, 0) {}

CListItemSuiteAssign::CListItemSuiteAssign(unsigned long physicalDID, unsigned long state,
                                           unsigned long logicalDID)
    : CListItem(kLIDSuitePhysicalAssignment),
      mPhysicalDID(physicalDID),
      mState(state),
      mLogicalDID(logicalDID) {}

CListItem& CListItemSuiteAssign::operator=(CListItem* other) {
    if (auto* o = dynamic_cast<CListItemSuiteAssign*>(other)) {
        mPhysicalDID = o->mPhysicalDID;
        mState = o->mState;
        mLogicalDID = o->mLogicalDID;
        itemHasChanged(false);
    }
    return *this;
}

CListItem* CListItemSuiteAssign::clone() const {
    return new CListItemSuiteAssign();
}

unsigned long CListItemSuiteAssign::streamDataIn(unsigned char* data, unsigned long length) {
    if (length == 0)
        return 0;
    CBodyReader r(data, length);
    const unsigned long physical = r.ulong();
    const unsigned long state = r.ulong();
    const unsigned long logical = r.ulong();
    if (!r.ok())
        return refuseShort("CListItemSuiteAssign", length);
    mPhysicalDID = physical;
    mState = state;
    mLogicalDID = logical;
    itemHasChanged(false);
    return kSize;
}

unsigned long CListItemSuiteAssign::streamDataOut(unsigned char* buffer, unsigned long capacity) {
    if (!fits(buffer, capacity, kSize))
        return 0;
    unsigned char* p = buffer;
    putLong(p, mPhysicalDID);
    putLong(p, mState);
    putLong(p, mLogicalDID);
    return kSize;
}

// ==== CListItemSuiteAcquiredMEs

CListItemSuiteAcquiredMEs::CListItemSuiteAcquiredMEs()
    : CListItem(kLIDSuiteAcquiredMEs),
      mLogicalMeId(static_cast<eLogicalMEId>(-1)),
      mMEincarnation(static_cast<eMEincarnation>(-1)),
      mKeyerCount(0) {
    clearKeyers();
}

CListItem& CListItemSuiteAcquiredMEs::operator=(CListItem* other) {
    if (auto* o = dynamic_cast<CListItemSuiteAcquiredMEs*>(other)) {
        mMEincarnation = o->mMEincarnation;
        for (int k = 0; k < kKeyers; ++k)
            mKeyerIncarnation[k] = o->mKeyerIncarnation[k];
        mKeyerCount = countKeyers();
        itemHasChanged(false);
    }
    return *this;
}

CListItem* CListItemSuiteAcquiredMEs::clone() const {
    return new CListItemSuiteAcquiredMEs();
}

unsigned long CListItemSuiteAcquiredMEs::streamDataIn(unsigned char* data, unsigned long length) {
    if (length == 0)
        return 0;
    CBodyReader r(data, length);
    const short meID = r.sword();
    const short incarnation = r.sword();
    const unsigned short count = r.uword();
    short keyers[kKeyers];
    for (short& k : keyers)
        k = r.sword();
    if (!r.ok())
        return refuseShort("CListItemSuiteAcquiredMEs", length);
    mMEincarnation = static_cast<eMEincarnation>(incarnation);
    for (int k = 0; k < kKeyers; ++k)
        mKeyerIncarnation[k] = static_cast<eKeyerIncarnation>(keyers[k]);
    mKeyerCount = countKeyers();
    if (count != mKeyerCount)
        printf(
            "CListItemSuiteAcquiredMEs::streamDataIn() mKeyerCount does not match streamed "
            "mKeyerIncarnations[]\n");
    if (meID != static_cast<int>(mLogicalMeId))
        printf(
            "CListItemSuiteAcquiredMEs::streamDataIn() mLogicalMeId does not match streamed "
            "Data\n");
    itemHasChanged(false);
    return kSize;
}

unsigned long CListItemSuiteAcquiredMEs::streamDataOut(unsigned char* buffer,
                                                       unsigned long capacity) {
    if (!fits(buffer, capacity, kSize))
        return 0;
    unsigned char* p = buffer;
    putWord(p, static_cast<unsigned>(mLogicalMeId));
    putWord(p, static_cast<unsigned>(mMEincarnation));
    putWord(p, mKeyerCount);
    for (eKeyerIncarnation k : mKeyerIncarnation)
        putWord(p, static_cast<unsigned>(k));
    return kSize;
}

void CListItemSuiteAcquiredMEs::setMEAcquistion(eMEincarnation v) {
    mMEincarnation = v;
    itemHasChanged(false);
}

void CListItemSuiteAcquiredMEs::setKeyerIncarnation(KeyerIDType keyer,
                                                    eKeyerIncarnation incarnation) {
    const int k = static_cast<int>(keyer);
    if (k < 0 || k >= kKeyers)
        return;
    mKeyerIncarnation[k] = incarnation;
    mKeyerCount = countKeyers();
    itemHasChanged(false);
}

eKeyerIncarnation CListItemSuiteAcquiredMEs::getKeyerIncarnations(KeyerIDType keyer) const {
    const int k = static_cast<int>(keyer);
    if (k < 0 || k >= kKeyers)
        return static_cast<eKeyerIncarnation>(-1);
    return mKeyerIncarnation[k];
}

unsigned short CListItemSuiteAcquiredMEs::countKeyers() const {
    unsigned short n = 0;
    for (eKeyerIncarnation k : mKeyerIncarnation)
        if (static_cast<int>(k) != -1)
            ++n;
    return n;
}

void CListItemSuiteAcquiredMEs::clearKeyers() {
    for (eKeyerIncarnation& k : mKeyerIncarnation)
        k = static_cast<eKeyerIncarnation>(-1);
    mKeyerCount = 0;
    itemHasChanged(false);
}

void CListItemSuiteAcquiredMEs::getDebugStr(std::string& text) const {
    char buf[64];
    snprintf(buf, sizeof buf, " mLogicalMeId: %d", static_cast<int>(mLogicalMeId));
    text = buf;
    text += isAcquired() ? " isAcqired" : " isNotAcquired";
    text += " mMEAvatar: " + CDeviceID::longName(mMEincarnation);
    snprintf(buf, sizeof buf, " mKeyerCount: %u dataSize:%lu\n", mKeyerCount, getDataSize());
    text += buf;
    for (int k = 0; k < kKeyers; ++k) {
        const KeyerIDType keyer = static_cast<KeyerIDType>(k);
        text += "   KEYER" + CDeviceID::longName(keyer) + ": " +
                CDeviceID::longName(mKeyerIncarnation[k]);
        if (k == 2)
            text += "\n";
    }
}

XMLNode& operator<<(XMLNode& node, const CListItemSuiteAcquiredMEs&) {
    return node;
}

XMLNode& operator>>(XMLNode& node, CListItemSuiteAcquiredMEs&) {
    return node;
}

// ==== CListItemDPMs

CListItemDPMs::CListItemDPMs()
    : CListItem(kLIDDPMList),
      mDPMId(static_cast<eEfxSendInternalBusType>(0)),
      mInstalled(false),
      mInUse(false) {}

CListItem& CListItemDPMs::operator=(CListItem* other) {
    if (auto* o = dynamic_cast<CListItemDPMs*>(other)) {
        mInstalled = o->mInstalled;
        mInUse = o->mInUse;
        itemHasChanged(false);
    }
    return *this;
}

CListItem* CListItemDPMs::clone() const {
    return new CListItemDPMs();
}

unsigned long CListItemDPMs::streamDataIn(unsigned char* data, unsigned long length) {
    if (length == 0)
        return 0;
    CBodyReader r(data, length);
    r.uword();  // the DPM ID is the record's identity
    const bool installed = r.flag();
    const bool inUse = r.flag();
    if (!r.ok())
        return refuseShort("CListItemDPMs", length);
    mInstalled = installed;
    mInUse = inUse;
    itemHasChanged(false);
    return kSize;
}

unsigned long CListItemDPMs::streamDataOut(unsigned char* buffer, unsigned long capacity) {
    if (!fits(buffer, capacity, kSize))
        return 0;
    unsigned char* p = buffer;
    putWord(p, static_cast<unsigned>(mDPMId));
    putFlag(p, mInstalled);
    putFlag(p, mInUse);
    return kSize;
}

void CListItemDPMs::getDebugStr(std::string& text) const {
    char buf[128];
    snprintf(buf, sizeof buf, " mDPMId: %d mInstalled: %s mInUse: %s dataSize:%lu\n",
             static_cast<int>(mDPMId), mInstalled ? "true" : "false", mInUse ? "true" : "false",
             getDataSize());
    text = buf;
}

XMLNode& operator<<(XMLNode& node, const CListItemDPMs&) {
    return node;
}

XMLNode& operator>>(XMLNode& node, CListItemDPMs&) {
    return node;
}

// ==== CListItemPhysicalResource

CListItemPhysicalResource::CListItemPhysicalResource()
    : CListItem(kLIDPhysicalResources),
      mResourceID(0),
      mResourceState(static_cast<ePhysicalResourceState>(1)),
      mDeviceID(0) {}

CListItem& CListItemPhysicalResource::operator=(CListItem* other) {
    if (auto* o = dynamic_cast<CListItemPhysicalResource*>(other)) {
        mResourceID = o->mResourceID;
        mResourceState = o->mResourceState;
        mDeviceID = o->mDeviceID;
        mResourceName = o->mResourceName;
        itemHasChanged(false);
    }
    return *this;
}

CListItem* CListItemPhysicalResource::clone() const {
    return new CListItemPhysicalResource();
}

unsigned long CListItemPhysicalResource::getDataSize() const {
    return 8 + textSize(mResourceName);
}

unsigned long CListItemPhysicalResource::streamDataIn(unsigned char* data, unsigned long length) {
    if (length == 0)
        return 0;
    CBodyReader r(data, length);
    const unsigned short id = r.uword();
    const unsigned short state = r.uword();
    const unsigned long device = r.ulong();
    std::string name = r.text();
    if (!r.ok())
        return refuseShort("CListItemPhysicalResource", length);
    mResourceID = id;
    mResourceState = static_cast<ePhysicalResourceState>(state);
    mDeviceID = device;
    mResourceName = name;
    itemHasChanged(false);
    return getDataSize();
}

unsigned long CListItemPhysicalResource::streamDataOut(unsigned char* buffer,
                                                       unsigned long capacity) {
    const unsigned long size = getDataSize();
    if (!fits(buffer, capacity, size))
        return 0;
    unsigned char* p = buffer;
    putWord(p, mResourceID);
    putWord(p, static_cast<unsigned>(mResourceState));
    putLong(p, mDeviceID);
    putText(p, mResourceName);
    return size;
}

void CListItemPhysicalResource::setResourceID(unsigned short v) {
    mResourceID = v;
    itemHasChanged(false);
}

void CListItemPhysicalResource::setResourceState(unsigned short v) {
    mResourceState = static_cast<ePhysicalResourceState>(v);
    itemHasChanged(false);
}

void CListItemPhysicalResource::setDeviceID(unsigned long v) {
    mDeviceID = v;
    itemHasChanged(false);
}

void CListItemPhysicalResource::setResourceName(const char* v) {
    mResourceName = v ? v : "";
    itemHasChanged(false);
}

const char* CListItemPhysicalResource::getStr(ePhysicalResourceState state) {
    switch (static_cast<int>(state)) {
        case 0:
            return "kBoardIsUnknown";
        case 1:
            return "kBoardNotPresent";
        case 3:
            return "kBoardIsController";
        case 4:
            return "kBoardIsME";
        case 5:
            return "kBoardIsIOX";
        case 6:
            return "kBoardIsEDPM";
        case 7:
            return "kBoardIsInput";
        case 8:
            return "kBoardIsOutput";
        case 9:
            return "kBoardIsModular";
        case 10:
            return "kBoardIsMultiviewer";
        case 11:
            return "kBoardIsImageStore";
        default:
            return "??";
    }
}

void CListItemPhysicalResource::getDebugStr(std::string& text) const {
    char buf[64];
    snprintf(buf, sizeof buf, " ResourceID: %u", mResourceID);
    text = buf;
    text += " ResourceName: " + mResourceName;
    text += " PhysicalResourceState: ";
    text += getStr(mResourceState);
    snprintf(buf, sizeof buf, " DeviceID: 0x%lx\n", mDeviceID);
    text += buf;
}

// ==== CListItemControlPointData

CListItemControlPointData::CListItemControlPointData()
    : CListItem(kLIDPanelConnections),
      mIPAddress(0),
      mDefaultGateway(0),
      mSubnetMask(0),
      mType(7),
      mStatus(0),
      mCpuBoardID(0),
      mCpuBoardVersion(0),
      mControlPointId(-1) {}

CListItem& CListItemControlPointData::operator=(CListItem* other) {
    if (auto* o = dynamic_cast<CListItemControlPointData*>(other)) {
        mIPAddress = o->mIPAddress;
        mDefaultGateway = o->mDefaultGateway;
        mSubnetMask = o->mSubnetMask;
        mType = o->mType;
        mStatus = o->mStatus;
        mCpuBoardID = o->mCpuBoardID;
        mCpuBoardVersion = o->mCpuBoardVersion;
        mSWVersion = o->mSWVersion;
        mBuildDate = o->mBuildDate;
        mBuildTimeStamp = o->mBuildTimeStamp;
        mName = o->mName;
        mControlPointId = o->mControlPointId;
        itemHasChanged(false);
    }
    return *this;
}

CListItem* CListItemControlPointData::clone() const {
    return new CListItemControlPointData();
}

unsigned long CListItemControlPointData::getDataSize() const {
    return 24 + textSize(mSWVersion) + textSize(mBuildDate) + textSize(mBuildTimeStamp) +
           textSize(mName);
}

unsigned long CListItemControlPointData::streamDataIn(unsigned char* data, unsigned long length) {
    if (length == 0)
        return 0;
    CBodyReader r(data, length);
    const unsigned long ip = r.ulong();
    const unsigned long gateway = r.ulong();
    const unsigned long mask = r.ulong();
    const unsigned short type = r.uword();
    const unsigned short status = r.uword();
    const unsigned long cpuID = r.ulong();
    const unsigned short cpuVersion = r.uword();
    std::string swVersion = r.text();
    std::string buildDate = r.text();
    std::string buildTime = r.text();
    std::string name = r.text();
    const short cpid = r.sword();
    if (!r.ok())
        return refuseShort("CListItemControlPointData", length);
    mIPAddress = ip;
    mDefaultGateway = gateway;
    mSubnetMask = mask;
    mType = type;
    mStatus = status;
    mCpuBoardID = cpuID;
    mCpuBoardVersion = cpuVersion;
    mSWVersion = swVersion;
    mBuildDate = buildDate;
    mBuildTimeStamp = buildTime;
    mName = name;
    mControlPointId = cpid;
    itemHasChanged(false);
    return getDataSize();
}

unsigned long CListItemControlPointData::streamDataOut(unsigned char* buffer,
                                                       unsigned long capacity) {
    const unsigned long size = getDataSize();
    if (!fits(buffer, capacity, size))
        return 0;
    unsigned char* p = buffer;
    putLong(p, mIPAddress);
    putLong(p, mDefaultGateway);
    putLong(p, mSubnetMask);
    putWord(p, mType);
    putWord(p, mStatus);
    putLong(p, mCpuBoardID);
    putWord(p, mCpuBoardVersion);
    putText(p, mSWVersion);
    putText(p, mBuildDate);
    putText(p, mBuildTimeStamp);
    putText(p, mName);
    putWord(p, static_cast<unsigned short>(mControlPointId));
    return size;
}

// ==== CListItemFrameBoardData

CListItemFrameBoardData::CListItemFrameBoardData()
    : CListItem(kLIDFrameBoardStatus),
      mBoardID(0),
      mBoardVersion(0),
      mPowerOk(false),
      mBoardStatus(0) {}

CListItem& CListItemFrameBoardData::operator=(CListItem* other) {
    if (auto* o = dynamic_cast<CListItemFrameBoardData*>(other)) {
        mBoardID = o->mBoardID;
        mBoardVersion = o->mBoardVersion;
        mBoardType = o->mBoardType;
        mSlotLocation = o->mSlotLocation;
        mPowerOk = o->mPowerOk;
        mBoardStatus = o->mBoardStatus;
        itemHasChanged(false);
    }
    return *this;
}

CListItem* CListItemFrameBoardData::clone() const {
    return new CListItemFrameBoardData();
}

unsigned long CListItemFrameBoardData::getDataSize() const {
    return 8 + textSize(mBoardType) + textSize(mSlotLocation);
}

unsigned long CListItemFrameBoardData::streamDataIn(unsigned char* data, unsigned long length) {
    if (length == 0)
        return 0;
    CBodyReader r(data, length);
    const unsigned short id = r.uword();
    const unsigned char version = r.ubyte();
    std::string type = r.text();
    std::string slot = r.text();
    const bool power = r.flag();
    const long status = r.slong();
    if (!r.ok())
        return refuseShort("CListItemFrameBoardData", length);
    mBoardID = id;
    mBoardVersion = version;
    mBoardType = type;
    mSlotLocation = slot;
    mPowerOk = power;
    mBoardStatus = static_cast<boardStateNum>(status);
    itemHasChanged(false);
    return getDataSize();
}

unsigned long CListItemFrameBoardData::streamDataOut(unsigned char* buffer,
                                                     unsigned long capacity) {
    const unsigned long size = getDataSize();
    if (!fits(buffer, capacity, size))
        return 0;
    unsigned char* p = buffer;
    putWord(p, mBoardID);
    CCpiMessage::AppendByte(p, mBoardVersion);
    putText(p, mBoardType);
    putText(p, mSlotLocation);
    putFlag(p, mPowerOk);
    CCpiMessage::AppendLong(p, mBoardStatus);
    return size;
}
