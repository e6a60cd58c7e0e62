/*
 * Defines list records for names, values, sources, cameras, suites and frame status. Each class
 * describes its members in a table returned by fields(), and CListRecord is instantiated on the
 * class right after that table. The setters store a value and then call itemHasChanged(false),
 * which moves the record's own counter and leaves the owning list's alone. Records whose XML form
 * does not match their members one to one, or whose values depend on the file they come from, have
 * handwritten stream operators; those read into a local copy and go through the setters, so a
 * loaded value counts as a change too.
 */
#include "panellink/ListItemsA.h"
#include "ids/SuiteID.h"

#include <cstdio>
#include <cstring>

#include "ids/DeviceID.h"
#include "panellink/ListRecordXml.h"
#include "runtime/menutree.h"

// ==== CListItemName

auto CListItemName::fields() {
    using namespace listrec;
    // A new member that should take part in what CListRecord does for the class has to be entered
    // in this table; declaring it in the class is not enough.
    return std::tuple{field(&CListItemName::mName, kText)};
}

// fields() has a deduced return type, so its body must be seen before code that uses it. Keep the
// instantiation below the table, here and for the other records.
template class CListRecord<CListItemName>;

CListItemName::CListItemName() : CListRecord(kLIDNames) {}

CListItemName& CListItemName::operator=(const char* name) {
    // Building a std::string from a null pointer is undefined, so null becomes the empty name.
    mName = name ? name : "";
    // With false the owning list does not count the change. Code that wants the list to notice has
    // to call itemHasChanged(true) or tell the list itself.
    itemHasChanged(false);
    return *this;
}

CListItemName& CListItemName::operator=(const std::string& name) {
    mName = name;
    itemHasChanged(false);
    return *this;
}

// ==== CListItemNamePlus

auto CListItemNamePlus::fields() {
    using namespace listrec;
    return std::tuple{field(&CListItemNamePlus::mID, kS32), field(&CListItemNamePlus::mFlag, kFlag),
                      field(&CListItemNamePlus::mName, kText)};
}

template class CListRecord<CListItemNamePlus>;

CListItemNamePlus::CListItemNamePlus() : CListRecord(kLIDNamePlus), mID(0), mFlag(false) {}

// Replaces the name alone; the ID and the flag stay. Use setNameID to change the three together.
CListItemNamePlus& CListItemNamePlus::operator=(const std::string& name) {
    mName = name;
    itemHasChanged(false);
    return *this;
}

void CListItemNamePlus::setNameID(long id, bool flag, const std::string& name) {
    mID = id;
    mFlag = flag;
    mName = name;
    // One count for all three members, set after the last of them is stored, so a reader comparing
    // counters sees one change and not three.
    itemHasChanged(false);
}

// ==== CListItemUInt32Pair

auto CListItemUInt32Pair::fields() {
    using namespace listrec;
    return std::tuple{field(&CListItemUInt32Pair::mValue1, kU32, kAll | kXmlQuiet, "value1"),
                      field(&CListItemUInt32Pair::mValue2, kU32, kAll | kXmlQuiet, "value2")};
}

template class CListRecord<CListItemUInt32Pair>;

// Delegates to the two-value constructor, which keeps the list ID and the member setup in one
// place.
CListItemUInt32Pair::CListItemUInt32Pair() : CListItemUInt32Pair(0, 0) {}

CListItemUInt32Pair::CListItemUInt32Pair(unsigned long value1, unsigned long value2)
    : CListRecord(kLIDUInt32Pair), mValue1(value1), mValue2(value2) {}

// Replaces text rather than adding to it. The names "src" and "dst" with the values 3 and 7 give "
// src:3 dst:7"; a null name is left blank, and its value still prints.
void CListItemUInt32Pair::getDebugStr(const char* name1, const char* name2,
                                      std::string& text) const {
    char buf[64];
    // The buffer holds just the number and its punctuation. The names are appended to the string
    // directly, so their length is not limited by buf.
    snprintf(buf, sizeof buf, ":%lu ", mValue1);
    text = " ";
    text += name1 ? name1 : "";
    text += buf;
    text += name2 ? name2 : "";
    snprintf(buf, sizeof buf, ":%lu", mValue2);
    text += buf;
}

VFRAME_LIST_RECORD_XML(CListItemUInt32Pair)

// ==== CListItemButtonSrcMap

auto CListItemButtonSrcMap::fields() {
    using namespace listrec;
    return std::tuple{field(&CListItemButtonSrcMap::mValue, kU16)};
}

template class CListRecord<CListItemButtonSrcMap>;

CListItemButtonSrcMap::CListItemButtonSrcMap() : CListRecord(kLIDButtonSrcMap), mValue(0) {}

// ==== CListItemEngSource

auto CListItemEngSource::fields() {
    using namespace listrec;
    // The numeric members are entered with their wire width, the enums among them as 16-bit
    // values. An enumerator added to one of these types therefore has to fit 16 bits.
    return std::tuple{
        field(&CListItemEngSource::mEngSrcID, kU16),
        // the frame's own
        field(&CListItemEngSource::mConfigurable, kFlag, kCopy),
        field(&CListItemEngSource::mSourceOnAir, kFlag),
        field(&CListItemEngSource::mVideoXpt, kU16), field(&CListItemEngSource::mVideoXptR, kU16),
        field(&CListItemEngSource::mKeyXpt, kU16), field(&CListItemEngSource::mKeyXptR, kU16),
        field(&CListItemEngSource::mKeyType, kU16), field(&CListItemEngSource::mKeyTiming, kU16),
        field(&CListItemEngSource::mKeyShaped, kFlag), field(&CListItemEngSource::mClipHi, kReal),
        field(&CListItemEngSource::mClipLo, kReal),
        field(&CListItemEngSource::mSourceInputType, kU16),
        field(&CListItemEngSource::mDeviceType, kU16), field(&CListItemEngSource::mSolvexID, kU16),
        field(&CListItemEngSource::mExtDeviceConnected, kFlag),
        field(&CListItemEngSource::mCameraStatus, kFlag),
        field(&CListItemEngSource::mCameraID, kU16), field(&CListItemEngSource::mEngSrcName, kText),
        field(&CListItemEngSource::mRouterDstName, kText),
        field(&CListItemEngSource::mCameraName, kText)};
}

template class CListRecord<CListItemEngSource>;

// A new record describes a source without a key: the key type 0 is kSourceNone, the input type 3
// is kSrcInputDirect and the device type 0 is kMachineControlNone. The clip levels start at the
// full span from 0.0 to 1.0. The three names are not listed, so they get their own default
// construction.
CListItemEngSource::CListItemEngSource()
    : CListRecord(kLIDEngSource),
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

const char* CListItemEngSource::getKeyTypeStr() const {
    // Tells none from some: both kSourceChroma (1) and kSourceLum (2) read as "Linear".
    return static_cast<int>(mKeyType) == 0 ? "None" : "Linear";
}

// Each setter of an engineering source counts one change.
#define VFRAME_ENG_SETTER(Setter, Type, Member) \
    void CListItemEngSource::Setter(Type v) {   \
        Member = v;                             \
        itemHasChanged(false);                  \
    }
// The value is not compared with the one held, so writing the same value again still moves the
// counter. A caller that polls a device and wants quiet records has to compare before it calls.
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
    // The explicit std::string selects the overload made by the macro above. Passing the bare
    // const char* would choose this function again and recurse without end.
    setEngSrcName(std::string(v ? v : ""));
}

// ==== CListItemSourceAliasNames

auto CListItemSourceAliasNames::fields() {
    using namespace listrec;
    // The trailing numbers run from 1 to 9 over the named elements and differ from the order of
    // the table: aliasName is 2 although the nickname stands before it. The reader further down
    // takes the elements in the order of these numbers.
    return std::tuple{
        field(&CListItemSourceAliasNames::mSourceAliasID, kU16, kAll, "aliasID", 1),
        field(&CListItemSourceAliasNames::mVidSourceID, kU16, kAll, "engSrcID", 7),
        field(&CListItemSourceAliasNames::mKeySourceID, kU16, kAll, "keySrcID", 8),
        field(&CListItemSourceAliasNames::mLogicalMachineID, kU16, kAll, "srcMachID", 9),
        // the frame's own
        field(&CListItemSourceAliasNames::mConfigurable, kFlag, kCopy),
        field(&CListItemSourceAliasNames::mNickname, kText, kAll, "aliasNickname", 4),
        field(&CListItemSourceAliasNames::mAliasName, kText, kAll, "aliasName", 2),
        field(&CListItemSourceAliasNames::mEngSourceName, kText),
        field(&CListItemSourceAliasNames::mModuleName, kText, kAll, "aliasModuleName", 5),
        field(&CListItemSourceAliasNames::mMenuName, kText, kAll, "aliasMenuName", 3),
        field(&CListItemSourceAliasNames::mKeySourceName, kText, kAll, "aliasKeyName", 6)};
}

template class CListRecord<CListItemSourceAliasNames>;

// Zero stands in all four IDs until the list's owner fills them. The constructor writes the
// members directly, so making a record neither counts a change nor calls moveRoute.
CListItemSourceAliasNames::CListItemSourceAliasNames()
    : CListRecord(kLIDSourceAliasNames),
      mSourceAliasID(0),
      mVidSourceID(0),
      mKeySourceID(0),
      mLogicalMachineID(0),
      mConfigurable(false) {}

#define VFRAME_ALIAS_SETTER(Setter, Type, Member)    \
    void CListItemSourceAliasNames::Setter(Type v) { \
        Member = v;                                  \
        itemHasChanged(false);                       \
    }
// These setters store and count but do not call moveRoute. The video and key source IDs are
// therefore not made with this macro; they have their own setters below.
VFRAME_ALIAS_SETTER(setSourceAliasID, unsigned short, mSourceAliasID)
VFRAME_ALIAS_SETTER(setLogicalMachineID, unsigned short, mLogicalMachineID)
VFRAME_ALIAS_SETTER(setSourceAliasNickname, const std::string&, mNickname)
VFRAME_ALIAS_SETTER(setSourceAliasName, const std::string&, mAliasName)
VFRAME_ALIAS_SETTER(setEngSourceName, const std::string&, mEngSourceName)
VFRAME_ALIAS_SETTER(setSourceAliasModuleName, const std::string&, mModuleName)
VFRAME_ALIAS_SETTER(setSourceAliasMenuName, const std::string&, mMenuName)
VFRAME_ALIAS_SETTER(setKeySourceName, const std::string&, mKeySourceName)
#undef VFRAME_ALIAS_SETTER

void CListItemSourceAliasNames::setVidSourceID(unsigned short v) {
    mVidSourceID = v;
    itemHasChanged(false);
    // Comes after the new ID is stored, so that the move works from the new value. It runs even
    // when the ID is the same as before.
    moveRoute();
}

void CListItemSourceAliasNames::setKeySourceID(unsigned short v) {
    mKeySourceID = v;
    itemHasChanged(false);
    // Same order as for the video source: store, count, then move. Loading a file that holds both
    // IDs can therefore move the route twice.
    moveRoute();
}

void CListItemSourceAliasNames::getDebugStr(std::string& text) const {
    char buf[160];
    // The fixed text and three 16-bit numbers of at most five digits need less than half of buf.
    // The names, which have no such limit, are appended to the string below.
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
    return listrec::writeXml(node, item);
}

// Read by hand: the video source is taken only as the file's system type
// allows, after the other fields.
XMLNode& operator>>(XMLNode& node, CListItemSourceAliasNames& item) {
    // An empty node leaves the record as it is, without a count and without the message about the
    // system type.
    if (node.isEmpty())
        return node;
    // The alias ID is the record's identity in its list; the file's is not applied.
    unsigned short fileAliasID = item.getSourceAliasID();
    // Read into a local that is then dropped. The range tests below use the record's own alias ID
    // as well, so a file entry with another number cannot redirect the load.
    listrec::readElement(node, "aliasID", fileAliasID);

    // The local starts with the present value and the setter runs only when readElement reports
    // success. An element that was not read thus leaves both the member and the change counter
    // alone. The same pattern repeats for the fields below.
    std::string text = item.getSourceAliasName();
    if (listrec::readElement(node, "aliasName", text))
        item.setSourceAliasName(text);
    text = item.getSourceAliasMenuName();
    if (listrec::readElement(node, "aliasMenuName", text))
        item.setSourceAliasMenuName(text);
    text = item.getSourceAliasNickname();
    if (listrec::readElement(node, "aliasNickname", text))
        item.setSourceAliasNickname(text);
    text = item.getSourceAliasModuleName();
    if (listrec::readElement(node, "aliasModuleName", text))
        item.setSourceAliasModuleName(text);
    text = item.getKeySourceName();
    if (listrec::readElement(node, "aliasKeyName", text))
        item.setKeySourceName(text);

    unsigned short vidSourceID = item.getVidSourceID();
    // Kept aside with its success flag: whether it may be applied depends on the alias and the
    // system type, which are tested after the other fields are in.
    const bool haveVid = listrec::readElement(node, "engSrcID", vidSourceID);
    unsigned short keySourceID = item.getKeySourceID();
    // This setter moves the route while the old video source is still in place. If the video
    // source is accepted at the end, its setter moves the route again with both new IDs.
    if (listrec::readElement(node, "keySrcID", keySourceID))
        item.setKeySourceID(keySourceID);
    unsigned short machineID = item.getLogicalMachineID();
    if (listrec::readElement(node, "srcMachID", machineID))
        item.setLogicalMachineID(machineID);

    const unsigned short alias = item.getSourceAliasID();
    const int systemType = node.getSystemType();
    bool apply = false;
    if (systemType == 2) {
        // Here a 0 from the file is taken like any other value, so it can clear the source of any
        // alias up to kMaxUserAliasID.
        apply = alias <= CListItemSourceAliasNames::kMaxUserAliasID;
    } else if (systemType == 1) {
        // Files of the first frame model saved 0 for the aliases 97 to 200
        // that had no source; keep the record's own there.
        apply = alias <= CListItemSourceAliasNames::kMaxUserAliasID &&
                !(alias >= 97 && alias <= 200 && vidSourceID == 0);
    } else {
        // Just the video source is held back for such a file. The names, the key source and the
        // machine ID have already been applied by now.
        printf("CListItemSourceAliasNames- Loading prefs from unknown System Type\n");
    }
    // Both conditions are needed: without the element, vidSourceID still holds the record's own
    // value, and setting that would count a change and move the route for nothing.
    if (apply && haveVid)
        item.setVidSourceID(vidSourceID);
    return node;
}

// ==== CListItemSourceAliasIcons

auto CListItemSourceAliasIcons::fields() {
    using namespace listrec;
    return std::tuple{field(&CListItemSourceAliasIcons::mSourceAliasID, kU16),
                      field(&CListItemSourceAliasIcons::mColor, kU16)};
}

template class CListRecord<CListItemSourceAliasIcons>;

// Writes the members directly, so a new icon record starts without a counted change.
CListItemSourceAliasIcons::CListItemSourceAliasIcons()
    : CListRecord(kLIDSourceAliasIcons), mSourceAliasID(0), mColor(0) {}

// ==== CListItemSourceAliasPanelDisplay

auto CListItemSourceAliasPanelDisplay::fields() {
    using namespace listrec;
    return std::tuple{
        field(&CListItemSourceAliasPanelDisplay::mSourceAliasID, kU16, kCopy | kIn, "aliasID", 1),
        field(&CListItemSourceAliasPanelDisplay::mInvert, kFlag, kAll | kXmlQuiet, "invert", 3),
        field(&CListItemSourceAliasPanelDisplay::mColor, kText, kAll | kXmlQuiet, "aliasColor", 2)};
}

template class CListRecord<CListItemSourceAliasPanelDisplay>;

// The class and its list ID carry different names: look for this record under
// kLIDSourceAliasSourceColor, not under a name with PanelDisplay.
CListItemSourceAliasPanelDisplay::CListItemSourceAliasPanelDisplay()
    : CListRecord(kLIDSourceAliasSourceColor), mSourceAliasID(0), mInvert(false) {}

VFRAME_LIST_RECORD_XML(CListItemSourceAliasPanelDisplay)

// ==== CListItemSourceVideoAdjust

auto CListItemSourceVideoAdjust::fields() {
    using namespace listrec;
    // The table follows the members while the trailing numbers give another sequence: the luma and
    // chroma elements hold 4 to 9, and the three color channels follow with 10 to 21, four to a
    // channel. A new element needs a number of its own.
    return std::tuple{
        field(&CListItemSourceVideoAdjust::mSourceAliasID, kU16, kAll | kXmlAlways, "sourceAliasID",
              1),
        // recomputed from the values
        field(&CListItemSourceVideoAdjust::mUncalibrated, kFlag, 0),
        field(&CListItemSourceVideoAdjust::mEnabled, kFlag, kAll | kXmlAlways, "enabled", 2),
        field(&CListItemSourceVideoAdjust::mVidProcEnabled, kFlag, kAll | kXmlAlways,
              "vidProcEnabled", 3),
        field(&CListItemSourceVideoAdjust::mRedCorrection, kFlag, kAll | kXmlAlways,
              "redCorrection", 10),
        field(&CListItemSourceVideoAdjust::mGrnCorrection, kFlag, kAll | kXmlAlways,
              "greenCorrection", 14),
        field(&CListItemSourceVideoAdjust::mBluCorrection, kFlag, kAll | kXmlAlways,
              "blueCorrection", 18),
        field(&CListItemSourceVideoAdjust::mRedGain, kReal, kAll | kXmlAlways, "redGain", 11),
        field(&CListItemSourceVideoAdjust::mRedLift, kReal, kAll | kXmlAlways, "redLift", 12),
        field(&CListItemSourceVideoAdjust::mRedGamma, kReal, kAll | kXmlAlways, "redGamma", 13),
        field(&CListItemSourceVideoAdjust::mGrnGain, kReal, kAll | kXmlAlways, "greenGain", 15),
        field(&CListItemSourceVideoAdjust::mGrnLift, kReal, kAll | kXmlAlways, "greenLift", 16),
        field(&CListItemSourceVideoAdjust::mGrnGamma, kReal, kAll | kXmlAlways, "greenGamma", 17),
        field(&CListItemSourceVideoAdjust::mBluGain, kReal, kAll | kXmlAlways, "blueGain", 19),
        field(&CListItemSourceVideoAdjust::mBluLift, kReal, kAll | kXmlAlways, "blueLift", 20),
        field(&CListItemSourceVideoAdjust::mBluGamma, kReal, kAll | kXmlAlways, "blueGamma", 21),
        field(&CListItemSourceVideoAdjust::mLumaGain, kReal, kAll | kXmlAlways, "lumaGain", 4),
        field(&CListItemSourceVideoAdjust::mLumaOffset, kReal, kAll | kXmlAlways, "lumaOffset", 5),
        field(&CListItemSourceVideoAdjust::mCbGain, kReal, kAll | kXmlAlways, "cbGain", 6),
        field(&CListItemSourceVideoAdjust::mCbOffset, kReal, kAll | kXmlAlways, "cbOffset", 7),
        field(&CListItemSourceVideoAdjust::mCrGain, kReal, kAll | kXmlAlways, "crGain", 8),
        field(&CListItemSourceVideoAdjust::mCrOffset, kReal, kAll | kXmlAlways, "crOffset", 9)};
}

template class CListRecord<CListItemSourceVideoAdjust>;

CListItemSourceVideoAdjust::CListItemSourceVideoAdjust()
    : CListRecord(kLIDSourceVideoAdjustments), mSourceAliasID(static_cast<eAliasID>(0)) {
    // The alias ID is set in the initializer because clearItem does not touch it. All the other
    // members in the table get their first value from this call.
    clearItem();
}

// Puts back the neutral picture values and keeps the alias ID. Gains are neutral at 1.0, lifts,
// gammas and offsets at 0.0; setUncalibrated compares against exactly these numbers, so a changed
// default has to be changed there too. The record's change counter does not move here, so a caller
// that wants the reset noticed has to call itemHasChanged.
void CListItemSourceVideoAdjust::clearItem() {
    mUncalibrated = false;
    mEnabled = mVidProcEnabled = false;
    mRedCorrection = mGrnCorrection = mBluCorrection = false;
    mRedGain = mGrnGain = mBluGain = 1.0f;
    mRedLift = mGrnLift = mBluLift = 0.0f;
    mRedGamma = mGrnGamma = mBluGamma = 0.0f;
    mLumaGain = mCbGain = mCrGain = 1.0f;
    mLumaOffset = mCbOffset = mCrOffset = 0.0f;
    // The release order makes the values written above visible to a thread that reads this count
    // with acquire and finds it moved.
    sValueMoves.fetch_add(1, std::memory_order_release);
}

// Works out the flag from the present values; nothing is passed in. The setters below do not
// refresh it, so call this after the last of a group of them. A correction that is switched off
// does not count, however far its values are from neutral.
void CListItemSourceVideoAdjust::setUncalibrated() {
    sValueMoves.fetch_add(1, std::memory_order_release);
    // The master switch decides first: a disabled record reads as calibrated even with a red gain
    // of 1.5.
    if (!mEnabled) {
        mUncalibrated = false;
        return;
    }
    // One value off neutral is enough, and the color channels then need no look. Comparing floats
    // exactly works here because neutral means the very constants clearItem stores, not a computed
    // result.
    if (mVidProcEnabled && (mLumaGain != 1.0f || mCbGain != 1.0f || mCrGain != 1.0f ||
                            mLumaOffset != 0.0f || mCbOffset != 0.0f || mCrOffset != 0.0f)) {
        mUncalibrated = true;
        return;
    }
    // For a channel switched on with gain 1.0, lift 0.1 and gamma 0.0 this is true because of the
    // lift; with the channel off the same values give false.
    auto channelOff = [](bool on, float gain, float lift, float gamma) {
        return on && (gain != 1.0f || lift != 0.0f || gamma != 0.0f);
    };
    mUncalibrated = channelOff(mRedCorrection, mRedGain, mRedLift, mRedGamma) ||
                    channelOff(mGrnCorrection, mGrnGain, mGrnLift, mGrnGamma) ||
                    channelOff(mBluCorrection, mBluGain, mBluLift, mBluGamma);
}

#define VFRAME_ADJUST_SETTER(Setter, Type, Member)    \
    void CListItemSourceVideoAdjust::Setter(Type v) { \
        Member = v;                                   \
        itemHasChanged(false);                        \
        sValueMoves.fetch_add(1, std::memory_order_release); \
    }
// Unlike clearItem, these setters move both counts: the record's own, and sValueMoves after the
// value is stored. Even setting the alias ID moves sValueMoves.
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

VFRAME_LIST_RECORD_XML(CListItemSourceVideoAdjust)

// ==== CListItemCameraSource

auto CListItemCameraSource::fields() {
    using namespace listrec;
    // The tally, iris and black flags are separate entries, so more than one of them can be set at
    // once; nothing in this file makes the tally colors exclude each other.
    return std::tuple{
        // the camera bag numbers its cameras
        field(&CListItemCameraSource::mCameraNumber, kU16, kCopy | kIn, "camID"),
        field(&CListItemCameraSource::mName, kText, kAll | kXmlIfChanged, "camName"),
        field(&CListItemCameraSource::mHeadType, kText, kAll | kXmlIfChanged, "headType"),
        field(&CListItemCameraSource::mAspectRatio, kU16, kAll, "aspect"),
        field(&CListItemCameraSource::mVideoMode, kU16, kAll, "vidMode"),
        field(&CListItemCameraSource::mConnected, kFlag, kAll, "isConn"),
        field(&CListItemCameraSource::mBarsOn, kFlag, kAll, "barsOn"),
        field(&CListItemCameraSource::mAutoIris, kFlag, kAll, "autoI"),
        field(&CListItemCameraSource::mAutoBlack, kFlag, kAll, "autoB"),
        field(&CListItemCameraSource::mNDFilter, kU16, kAll, "NDfilter"),
        field(&CListItemCameraSource::mSceneFile, kU16, kAll, "scene"),
        field(&CListItemCameraSource::mTallyRed, kFlag, kAll, "tallyR"),
        field(&CListItemCameraSource::mTallyYellow, kFlag, kAll, "tallyY"),
        field(&CListItemCameraSource::mTallyGreen, kFlag, kAll, "tallyG"),
        field(&CListItemCameraSource::mSuiteID, kU16, kAll, "suiteID")};
}

template class CListRecord<CListItemCameraSource>;

CListItemCameraSource::CListItemCameraSource()
    : CListRecord(kLIDCameraSource),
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

void CListItemCameraSource::setName(const std::string& v) {
    // An unchanged name returns before the count. The name and the head type are the two setters
    // of this record that compare first.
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
// No comparison here: setting a flag to the value it already has still counts a change, so
// repeated status reports keep the counter moving.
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

VFRAME_LIST_RECORD_XML(CListItemCameraSource)

// ==== CListItemSourceRules

auto CListItemSourceRules::fields() {
    using namespace listrec;
    // mRules is an array entered as one field, so all keyers' rules travel together and a single
    // one cannot be left out.
    return std::tuple{field(&CListItemSourceRules::mSourceID, kU16),
                      field(&CListItemSourceRules::mRules, kU16)};
}

template class CListRecord<CListItemSourceRules>;

CListItemSourceRules::CListItemSourceRules() : CListItemSourceRules(kLIDSourceRules) {}

// The list ID is a parameter because CListItemSourceRulesPattern builds on this class under its
// own ID. Both kinds of record therefore start with rule 2 for every keyer.
CListItemSourceRules::CListItemSourceRules(eListIDType listID) : CListRecord(listID), mSourceID(0) {
    for (unsigned short& r : mRules)
        r = 2;
}

void CListItemSourceRules::setSourceID(unsigned short v) {
    mSourceID = v;
    itemHasChanged(false);
}

unsigned short CListItemSourceRules::getRule(KeyerIDType keyer) const {
    // A keyer outside the array gets 2, the same rule a new record holds, so the caller cannot
    // tell it from a keyer that was left at the default.
    const int k = static_cast<int>(keyer);
    if (k < 0 || k >= kKeyers)
        return 2;
    return mRules[k];
}

SourceRulesData CListItemSourceRules::getRules() const {
    SourceRulesData rules;
    // Two bits per keyer go into the packed form: the rule 2 stays 2, while a stored 5 would come
    // out as 1. Rules above 3 thus do not survive a trip through getRules and setRules.
    for (int k = 0; k < kKeyers; ++k)
        rules.setRule(k, mRules[k] & 3);
    return rules;
}

void CListItemSourceRules::setRules(SourceRulesData rules) {
    // Replaces the rules of all keyers and counts a single change. To alter one keyer, take
    // getRules, change that entry and pass the whole set back.
    for (int k = 0; k < kKeyers; ++k)
        mRules[k] = rules.getRule(k);
    itemHasChanged(false);
}

// By hand, with the pattern's below: the element holds the keyers' rules
// packed into one number, which no single field is.
XMLNode& operator<<(XMLNode& node, const CListItemSourceRules& item) {
    // Nothing is written below an empty node; it is handed back as it came, so chained operators
    // still work.
    if (node.isEmpty())
        return node;
    listrec::writeElement(node, "aliasID", item.getSourceID());
    listrec::writeElement(node, "rules", item.getRules().getPacked());
    return node;
}

XMLNode& operator>>(XMLNode& node, CListItemSourceRules& item) {
    if (node.isEmpty())
        return node;
    unsigned short fileSourceID = item.getSourceID();  // the list's position names the source
    listrec::readElement(node, "aliasID", fileSourceID);
    unsigned short packed = item.getRules().getPacked();
    // The number is unpacked and stored through setRules, which counts one change. If the element
    // was not read, the rules and the counter stay.
    if (listrec::readElement(node, "rules", packed))
        item.setRules(SourceRulesData(packed));
    return node;
}

// ==== CListItemSourceRulesPattern

auto CListItemSourceRulesPattern::fields() {
    using namespace listrec;
    // The inherited source ID and rules are listed again beside the name: this table replaces the
    // base record's and has to name everything the pattern record holds.
    return std::tuple{field(&CListItemSourceRulesPattern::mSourceID, kU16),
                      field(&CListItemSourceRulesPattern::mRules, kU16),
                      field(&CListItemSourceRulesPattern::mName, kText)};
}

// The second argument puts CListItemSourceRules between the template and the pattern, which is how
// the pattern gets getRules, setRules and the source ID.
template class CListRecord<CListItemSourceRulesPattern, CListItemSourceRules>;

CListItemSourceRulesPattern::CListItemSourceRulesPattern()
    : CListRecord(kLIDSourceRulesPattern), mName("name") {}

void CListItemSourceRulesPattern::setName(const std::string& v) {
    mName = v;
    itemHasChanged(false);
}

XMLNode& operator<<(XMLNode& node, const CListItemSourceRulesPattern& item) {
    if (node.isEmpty())
        return node;
    // The inherited source ID holds the pattern's number here and is written under another element
    // name than in the base record, so the two XML forms are not interchangeable.
    listrec::writeElement(node, "pattID", item.getSourceID());
    listrec::writeElement(node, "rules", item.getRules().getPacked());
    listrec::writeElement(node, "pattName", item.getName());
    return node;
}

XMLNode& operator>>(XMLNode& node, CListItemSourceRulesPattern& item) {
    if (node.isEmpty())
        return node;
    unsigned short filePatternID = item.getSourceID();  // not applied
    listrec::readElement(node, "pattID", filePatternID);
    unsigned short packed = item.getRules().getPacked();
    if (listrec::readElement(node, "rules", packed))
        item.setRules(SourceRulesData(packed));
    std::string name = item.getName();
    // The rules and the name go through separate setters, so a node that holds both counts two
    // changes.
    if (listrec::readElement(node, "pattName", name))
        item.setName(name);
    return node;
}

// ==== CListItemSrcMemLearned

auto CListItemSrcMemLearned::fields() {
    using namespace listrec;
    // mEntryPendingDelete is left out of the table, so it is not part of what CListRecord handles
    // through fields().
    return std::tuple{field(&CListItemSrcMemLearned::mLearned, kFlag),
                      field(&CListItemSrcMemLearned::mSourceID, kU16)};
}

template class CListRecord<CListItemSrcMemLearned>;

CListItemSrcMemLearned::CListItemSrcMemLearned() : CListItemSrcMemLearned(false, 0) {}

CListItemSrcMemLearned::CListItemSrcMemLearned(bool learned, unsigned short sourceID)
    : CListRecord(kLIDSrcMemLearned),
      mLearned(learned),
      mSourceID(sourceID),
      mEntryPendingDelete(false) {}

// Assigning a bool changes the learned flag and keeps the source ID. It goes through
// setLearnedFlag, so the assignment counts as a change even when the flag was already so.
CListItemSrcMemLearned& CListItemSrcMemLearned::operator=(bool learned) {
    setLearnedFlag(learned);
    return *this;
}

void CListItemSrcMemLearned::setLearnedFlag(bool v) {
    mLearned = v;
    itemHasChanged(false);
}

// ==== CListItemSuiteAllocate

auto CListItemSuiteAllocate::fields() {
    using namespace listrec;
    // Only the allocation has an element name. The M/E pointer is missing from the table: an
    // address means nothing in a file or on the far side of a link.
    return std::tuple{
        field(&CListItemSuiteAllocate::mMeID, kU16, kCopy | kIn),
        field(&CListItemSuiteAllocate::mPart, kU16, kCopy | kIn),
        field(&CListItemSuiteAllocate::mAllocation, kU16, kAll | kXmlAlways, "allocation"),
        field(&CListItemSuiteAllocate::mAssigned, kFlag, kIn),
        field(&CListItemSuiteAllocate::mME50, kFlag, kIn),
        field(&CListItemSuiteAllocate::mKeyerAllocation, kFlag, kCopy | kIn),
        field(&CListItemSuiteAllocate::mMixerOutput, kNone, kCopy)};
}

template class CListRecord<CListItemSuiteAllocate>;

CListItemSuiteAllocate::CListItemSuiteAllocate()
    : CListRecord(kLIDSuiteResourceAllocation),
      mMeID(0),
      mPart(0),
      mAllocation(0),
      mAssigned(false),
      mME50(false),
      mKeyerAllocation{},
      mMixerOutput(static_cast<eAliasID>(0)),
      mpME(nullptr) {}

// The M/E, the part and the mixer output together say which piece of the system this record
// allocates, so they are set in one call and counted once.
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
    // The assigned flag follows the pointer: null releases the M/E and clears it. The ME50 flag is
    // stored as passed in either case, so give false along with null if it should be cleared too.
    mAssigned = me != nullptr;
    itemHasChanged(false);
}

void CListItemSuiteAllocate::setKeyerAllocation(int keyer, bool allocated) {
    // A keyer outside 0 to kKeyers - 1 is dropped without a count, so the caller gets no sign that
    // nothing was stored.
    if (keyer < 0 || keyer >= kKeyers)
        return;
    mKeyerAllocation[keyer] = allocated;
    itemHasChanged(false);
}

void CListItemSuiteAllocate::setAllocation(unsigned short v) {
    mAllocation = v;
    itemHasChanged(false);
}

VFRAME_LIST_RECORD_XML(CListItemSuiteAllocate)

// ==== CListItemSuiteAssign

auto CListItemSuiteAssign::fields() {
    using namespace listrec;
    return std::tuple{field(&CListItemSuiteAssign::mPhysicalDID, kU32),
                      field(&CListItemSuiteAssign::mState, kU32),
                      field(&CListItemSuiteAssign::mLogicalDID, kU32)};
}

template class CListRecord<CListItemSuiteAssign>;

// Delegates with zeros, so an empty assignment is set up by the same code as a filled one.
CListItemSuiteAssign::CListItemSuiteAssign() : CListItemSuiteAssign(0, 0, 0) {}

CListItemSuiteAssign::CListItemSuiteAssign(unsigned long physicalDID, unsigned long state,
                                           unsigned long logicalDID)
    : CListRecord(kLIDSuitePhysicalAssignment),
      mPhysicalDID(physicalDID),
      mState(state),
      mLogicalDID(logicalDID) {}

// ==== CListItemSuiteAcquiredMEs

auto CListItemSuiteAcquiredMEs::fields() {
    using namespace listrec;
    // The two entries with 0 are the ones a received record must not overwrite: the logical M/E is
    // this record's identity, and the keyer count is worked out again from the incarnations in
    // afterWireIn.
    return std::tuple{field(&CListItemSuiteAcquiredMEs::mLogicalMeId, kS16, 0),
                      field(&CListItemSuiteAcquiredMEs::mMEincarnation, kS16),
                      field(&CListItemSuiteAcquiredMEs::mKeyerCount, kU16, 0),
                      field(&CListItemSuiteAcquiredMEs::mKeyerIncarnation, kS16)};
}

template class CListRecord<CListItemSuiteAcquiredMEs>;

// The value -1 means that nothing is held, for the M/E as for each keyer. Because clearKeyers
// counts a change, a new record starts with its counter already moved, and a reader that begins
// with seen at 0 finds it different.
CListItemSuiteAcquiredMEs::CListItemSuiteAcquiredMEs()
    : CListRecord(kLIDSuiteAcquiredMEs),
      mLogicalMeId(static_cast<eLogicalMEId>(-1)),
      mMEincarnation(static_cast<eMEincarnation>(-1)),
      mKeyerCount(0) {
    clearKeyers();
}

// Runs on the record that took the data, with the streamed values in received. The count is first
// rebuilt from the incarnations now held, then compared with the streamed one. Both mismatches are
// merely printed; the record keeps its own count and its own logical M/E.
void CListItemSuiteAcquiredMEs::afterWireIn(const CListItemSuiteAcquiredMEs& received) {
    mKeyerCount = countKeyers();
    if (received.mKeyerCount != mKeyerCount)
        printf(
            "CListItemSuiteAcquiredMEs::streamDataIn() mKeyerCount does not match streamed "
            "mKeyerIncarnations[]\n");
    if (received.mLogicalMeId != mLogicalMeId)
        printf(
            "CListItemSuiteAcquiredMEs::streamDataIn() mLogicalMeId does not match streamed "
            "Data\n");
}

// Streams a fully acquired server record with M/E 3 into an empty client record with M/E 0 and
// shows both before and after. The client should take over the incarnations and still show M/E 0.
// As 3 differs from 0, the mismatch message of afterWireIn is expected in this test.
void CListItemSuiteAcquiredMEs::streamTest(CMenuCallbacks* menu) {
    if (menu == nullptr)
        return;
    CListItemSuiteAcquiredMEs server;
    server.setLogicalMeId(static_cast<eLogicalMEId>(3));
    server.setMEAcquistion(static_cast<eMEincarnation>(0));
    CListItemSuiteAcquiredMEs client;
    client.setLogicalMeId(static_cast<eLogicalMEId>(0));
    client.setMEAcquistion(static_cast<eMEincarnation>(-1));
    for (int k = 0; k < kKeyers; ++k) {
        server.setKeyerIncarnation(static_cast<KeyerIDType>(k), static_cast<eKeyerIncarnation>(0));
        client.setKeyerIncarnation(static_cast<KeyerIDType>(k), static_cast<eKeyerIncarnation>(-1));
    }
    auto show = [menu](const char* title, const CListItemSuiteAcquiredMEs& item, const char* tail) {
        std::string text;
        item.getDebugStr(text);
        text = title + text + tail + "\n";
        menu->writeString(text.c_str());
    };
    show("BEFORE Server:", server, "");
    show("BEFORE Client:", client, "");
    unsigned char buffer[50] = {0};
    server.streamDataOut(buffer, sizeof buffer);
    // The client keeps its own M/E and says the streamed one differs.
    client.streamDataIn(buffer, sizeof buffer);
    show("AFTER Server:", server, "");
    show("AFTER Client:", client, " Logical ME ID should not Change!");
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
    // Counted afresh rather than stepped up or down, so setting a keyer twice or releasing a free
    // one cannot make the count drift.
    mKeyerCount = countKeyers();
    itemHasChanged(false);
}

eKeyerIncarnation CListItemSuiteAcquiredMEs::getKeyerIncarnations(KeyerIDType keyer) const {
    const int k = static_cast<int>(keyer);
    // An unknown keyer reads as -1, the same as one that is not acquired.
    if (k < 0 || k >= kKeyers)
        return static_cast<eKeyerIncarnation>(-1);
    return mKeyerIncarnation[k];
}

unsigned short CListItemSuiteAcquiredMEs::countKeyers() const {
    unsigned short n = 0;
    // The test is against -1 and not for a positive number, since 0 is a held incarnation: the
    // values 0, -1 and 2 count as two keyers.
    for (eKeyerIncarnation k : mKeyerIncarnation)
        if (static_cast<int>(k) != -1)
            ++n;
    return n;
}

void CListItemSuiteAcquiredMEs::clearKeyers() {
    for (eKeyerIncarnation& k : mKeyerIncarnation)
        k = static_cast<eKeyerIncarnation>(-1);
    // Set directly, as all incarnations were just made -1 and a recount would give 0.
    mKeyerCount = 0;
    itemHasChanged(false);
}

// Replaces text. The output ends without a line break, so the caller adds one, as streamTest does.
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
        // Breaks the line after the third keyer, whose index is 2.
        if (k == 2)
            text += "\n";
    }
}

VFRAME_LIST_RECORD_XML(CListItemSuiteAcquiredMEs)

// ==== CListItemDPMs

auto CListItemDPMs::fields() {
    using namespace listrec;
    return std::tuple{
        // the record's identity
        field(&CListItemDPMs::mDPMId, kU16, 0), field(&CListItemDPMs::mInstalled, kFlag),
        field(&CListItemDPMs::mInUse, kFlag)};
}

template class CListRecord<CListItemDPMs>;

CListItemDPMs::CListItemDPMs()
    : CListRecord(kLIDDPMList),
      mDPMId(static_cast<eEfxSendInternalBusType>(0)),
      mInstalled(false),
      mInUse(false) {}

void CListItemDPMs::getDebugStr(std::string& text) const {
    char buf[128];
    // One call replaces the whole text. The longest numbers and the word "false" twice still leave
    // room in buf.
    snprintf(buf, sizeof buf, " mDPMId: %d mInstalled: %s mInUse: %s dataSize:%lu\n",
             static_cast<int>(mDPMId), mInstalled ? "true" : "false", mInUse ? "true" : "false",
             getDataSize());
    text = buf;
}

VFRAME_LIST_RECORD_XML(CListItemDPMs)

// ==== CListItemPhysicalResource

auto CListItemPhysicalResource::fields() {
    using namespace listrec;
    return std::tuple{field(&CListItemPhysicalResource::mResourceID, kU16),
                      field(&CListItemPhysicalResource::mResourceState, kU16),
                      field(&CListItemPhysicalResource::mDeviceID, kU32),
                      field(&CListItemPhysicalResource::mResourceName, kText)};
}

template class CListRecord<CListItemPhysicalResource>;

// State 1 is kBoardNotPresent, so a resource that nobody has reported yet reads as absent and not
// as unknown, which is 0.
CListItemPhysicalResource::CListItemPhysicalResource()
    : CListRecord(kLIDPhysicalResources),
      mResourceID(0),
      mResourceState(static_cast<ePhysicalResourceState>(1)),
      mDeviceID(0) {}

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
    // Null becomes the empty name, as a std::string cannot be assigned from a null pointer.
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
    // The device ID is printed in hex, while the resource ID above is decimal.
    snprintf(buf, sizeof buf, " DeviceID: 0x%lx\n", mDeviceID);
    text += buf;
}

// ==== CListItemControlPointData

auto CListItemControlPointData::fields() {
    using namespace listrec;
    return std::tuple{field(&CListItemControlPointData::mIPAddress, kU32),
                      field(&CListItemControlPointData::mDefaultGateway, kU32),
                      field(&CListItemControlPointData::mSubnetMask, kU32),
                      field(&CListItemControlPointData::mType, kU16),
                      field(&CListItemControlPointData::mStatus, kU16),
                      field(&CListItemControlPointData::mCpuBoardID, kU32),
                      field(&CListItemControlPointData::mCpuBoardVersion, kU16),
                      field(&CListItemControlPointData::mSWVersion, kText),
                      field(&CListItemControlPointData::mBuildDate, kText),
                      field(&CListItemControlPointData::mBuildTimeStamp, kText),
                      field(&CListItemControlPointData::mName, kText),
                      field(&CListItemControlPointData::mControlPointId, kS16)};
}

template class CListRecord<CListItemControlPointData>;

// The control point ID starts at -1, so 0 can be a real one; that is why it is entered as a signed
// value when the other numbers are unsigned. The version, date and name texts are not set here and
// start empty.
CListItemControlPointData::CListItemControlPointData()
    : CListRecord(kLIDPanelConnections),
      mIPAddress(0),
      mDefaultGateway(0),
      mSubnetMask(0),
      mType(7),
      mStatus(0),
      mCpuBoardID(0),
      mCpuBoardVersion(0),
      mControlPointId(-1) {}

// ==== CListItemFrameBoardData

auto CListItemFrameBoardData::fields() {
    using namespace listrec;
    return std::tuple{field(&CListItemFrameBoardData::mBoardID, kU16),
                      field(&CListItemFrameBoardData::mBoardVersion, kU8),
                      field(&CListItemFrameBoardData::mBoardType, kText),
                      field(&CListItemFrameBoardData::mSlotLocation, kText),
                      field(&CListItemFrameBoardData::mPowerOk, kFlag),
                      field(&CListItemFrameBoardData::mBoardStatus, kS32)};
}

template class CListRecord<CListItemFrameBoardData>;

// Power starts as not ok, so a record that was never filled does not pass for a running board.
CListItemFrameBoardData::CListItemFrameBoardData()
    : CListRecord(kLIDFrameBoardStatus),
      mBoardID(0),
      mBoardVersion(0),
      mPowerOk(false),
      mBoardStatus(0) {}
