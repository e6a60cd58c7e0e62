#include "panellink/ListItemsB.h"

#include <cstdio>

#include "fileops/xml/XmlNode.h"
#include "panellink/ListRecordXml.h"

namespace {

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
        // The register comes from the record's place in its list, not the file.
        field(&CListItemEMEMNames::mReg, kU32, kCopy | kIn, "regNum"),
        field(&CListItemEMEMNames::mValid, kFlag, kXmlIn | kXmlIfChanged, "valid", 1),
        field(&CListItemEMEMNames::mName, kText, kAll | kXmlIfChanged | kXmlAnyText, "name"),
        field(&CListItemEMEMNames::mComment, kText, kAll | kXmlIfChanged | kXmlAnyText, "comment")};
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

VFRAME_LIST_RECORD_XML(CListItemEMEMNames)

// ---- macro names

auto CListItemMacroNames::fields() {
    using namespace listrec;
    constexpr unsigned kTexts = kAll | kXmlIfChanged | kXmlAnyText;
    // The macro ID comes from the macro's place in its list, not the file.
    return std::tuple{
        fieldAs<unsigned long>(&CListItemMacroNames::mMacroID, kU16, kCopy | kIn, "macroID"),
        field(&CListItemMacroNames::mName, kText, kTexts, "name"),
        field(&CListItemMacroNames::mPanelName, kText, kTexts, "panelName"),
        field(&CListItemMacroNames::mComment, kText, kTexts, "comment")};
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

VFRAME_LIST_RECORD_XML(CListItemMacroNames)

// ---- sublevels

auto CListItemSublevels::fields() {
    using namespace listrec;
    return std::tuple{field(&CListItemSublevels::mSublevelType, kS16),
                      field(&CListItemSublevels::mSublevelID, kU16)};
}

template class CListRecord<CListItemSublevels>;

CListItemSublevels::CListItemSublevels(eEMemSublevelType type, unsigned short id)
    : CSublevelRecord(kLIDSublevelData, type, id) {}

CListItem* CListItemSublevels::clone() const {
    return new CListItemSublevels(mSublevelType, mSublevelID);
}

void CListItemSublevels::refuseOut() const {
    std::printf("ListItemSublevels::streamDataOut(): buffer not big enough.\n");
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
    : CSublevelRecord(kLIDDefinableSublevelData, type, id), mState(kUndefinable) {}

CListItem* CListItemDefinableSublevel::clone() const {
    return new CListItemDefinableSublevel(mSublevelType, mSublevelID);
}

void CListItemDefinableSublevel::refuseOut() const {
    std::printf("CListItemDefinableSublevel::streamDataOut(): buffer not big enough.\n");
}

CListItemDefinableSublevel& CListItemDefinableSublevel::operator=(eDefineSublevelState state) {
    mState = state;
    return *this;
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
    // The valid flag stays out of the element form.
    constexpr unsigned kXml = kAll | kXmlQuiet;
    return std::tuple{field(&CListItemRtrSrcAndExtDev::mRouterSrcValid, kFlag),
                      field(&CListItemRtrSrcAndExtDev::mExtDevID, kU16, kXml, "deviceID"),
                      field(&CListItemRtrSrcAndExtDev::mExtDevType, kU16, kXml, "deviceType"),
                      field(&CListItemRtrSrcAndExtDev::mRouterSrcName, kText, kXml | kXmlAnyText,
                            "routerSrcName")};
}

template class CListRecord<CListItemRtrSrcAndExtDev>;

CListItemRtrSrcAndExtDev::CListItemRtrSrcAndExtDev()
    : CListRecord(kLIDRtrSrcAndExtDev), mRouterSrcValid(false), mExtDevID(0), mExtDevType(0) {}

VFRAME_LIST_RECORD_XML(CListItemRtrSrcAndExtDev)

// ---- external device event

auto CListItemExtDevEvent::fields() {
    using namespace listrec;
    return std::tuple{
        field(&CListItemExtDevEvent::mMarkInPoint, kU32, kAll | kXmlQuiet, "markInPoint", 1),
        field(&CListItemExtDevEvent::mClipName, kText, kAll | kXmlQuiet | kXmlAnyText, "clipName")};
}

template class CListRecord<CListItemExtDevEvent>;

CListItemExtDevEvent::CListItemExtDevEvent()
    : CListRecord(kLIDExtDevEvent), mMarkInPoint(0), mClipName(" ") {}

VFRAME_LIST_RECORD_XML(CListItemExtDevEvent)

// ---- multiviewer input

auto CListItemMuViewerInput::fields() {
    using namespace listrec;
    // Origin and alias are saved as their 16-bit pattern; reading the alias
    // counts a change even when its element is missing.
    constexpr unsigned kQuiet = kAll | kXmlQuiet;
    return std::tuple{
        field(&CListItemMuViewerInput::mInputID, kU16, kQuiet, "inputID"),
        fieldAs<unsigned short>(&CListItemMuViewerInput::mOrigin, kS16, kQuiet, "origin"),
        fieldAs<unsigned short>(&CListItemMuViewerInput::mSourceAliasID, kS16, kAll | kXmlAlways,
                                "aliasID"),
        field(&CListItemMuViewerInput::mAuxBusID, kU16, kQuiet, "auxbusID")};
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

VFRAME_LIST_RECORD_XML(CListItemMuViewerInput)

// ---- image metadata

namespace {

constexpr eRefType kLineRateUndefined = static_cast<eRefType>(-1);
constexpr eRefType kLineRate720 = static_cast<eRefType>(2);
constexpr int kFrameRateUndefined = 999;

short clampAbove(short value, short limit) {
    return value > limit ? limit : value;
}

}  // namespace

auto CImageMetadataItem::fields() {
    using namespace listrec;
    // Every element read goes through a setter that counts a change, present
    // or not; the small enumerations and the frame rate are saved as their
    // 16-bit pattern.
    constexpr unsigned kXml = kAll | kXmlAlways;
    using C = CImageMetadataItem;
    return std::tuple{field(&C::mImageID, kU32, kXml, "imageID"),
                      fieldAs<unsigned short>(&C::mComponents, kS16, kXml, "components"),
                      fieldAs<unsigned short>(&C::mLineRate, kS16, kXml, "lineRate"),
                      fieldAs<unsigned short>(&C::mFrameRate, kS16, kXml, "frameRate"),
                      fieldAs<unsigned short>(&C::mFenceSize, kS16, kXml, "fenceSize"),
                      fieldAs<unsigned short>(&C::mFreezeMode, kS8, kXml, "freezeMode"),
                      fieldAs<bool>(&C::mKeyShaped, kU8, kXml, "keyShaped"),
                      fieldAs<int>(&C::mState, kS8, kXml, "state"),
                      field(&C::mClipLength, kS16, kXml, "clipLength"),
                      field(&C::mMarkIn, kS16, kXml, "markIn"),
                      field(&C::mMarkOut, kS16, kXml, "markOut"),
                      field(&C::mMarkThumb, kS16, kXml, "markThumb"),
                      field(&C::mKeyOffset, kS16, kXml, "keyOffset"),
                      field(&C::mAudioOffset, kS16, kXml, "audioOffset"),
                      field(&C::mLoopFrom, kS16, kXml, "loopFrom"),
                      field(&C::mLoopTo, kS16, kXml, "loopTo"),
                      field(&C::mLoopCount, kS16, kXml, "loopCount"),
                      field(&C::mComment, kText, kXml | kXmlAnyText, "comment")};
}

template class CListRecord<CImageMetadataItem>;

CImageMetadataItem::CImageMetadataItem(eRefType lineRate, int frameRate)
    : CListRecord(kLIDImageList) {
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

void CImageMetadataItem::normalizeAndTell() {
    normalize();
    itemHasChanged(true);
}

CListItem* CImageMetadataItem::clone() const {
    return new CImageMetadataItem(mLineRate, mFrameRate);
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

VFRAME_LIST_RECORD_XML(CImageMetadataItem)

// ---- essence jobs

namespace {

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

auto CEssenceJob::fields() {
    using namespace listrec;
    return std::tuple{
        field(&CEssenceJob::mImageID, kS32),   field(&CEssenceJob::mParam1, kS32),
        field(&CEssenceJob::mActivity, kS32),  field(&CEssenceJob::mState, kS32),
        field(&CEssenceJob::mLineRate, kS32),  field(&CEssenceJob::mFrameRate, kS32),
        field(&CEssenceJob::mElements, kS32),  field(&CEssenceJob::mClipLength, kS16),
        field(&CEssenceJob::mDesc, kText),     field(&CEssenceJob::mProgress, kReal),
        field(&CEssenceJob::mSpareWord, kU32), field(&CEssenceJob::mPath, kText),
        field(&CEssenceJob::mUser, kText),     field(&CEssenceJob::mSpareText, kText)};
}

template class CListRecord<CEssenceJob>;

CEssenceJob::CEssenceJob() : CListRecord(kLIDJobsList) {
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

void CEssenceJob::normalizeAndTell() {
    normalize();
    itemHasChanged(true);
}

void CEssenceJob::refuseOut() const {
    std::printf("CEssenceJob::streamDataOut: output buffer too small!\n");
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
