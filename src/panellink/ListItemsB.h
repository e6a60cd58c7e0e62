// List records of the E-MEM and macro side (register and macro names,
// sublevels, key and background chains), of the equipment around the
// switcher (router sources, external device events, multiviewer inputs) and
// of the image store (image metadata, essence jobs).
#pragma once

#include <string>

#include "ids/IdTypes.h"
#include "panellink/DefineSublevelState.h"
#include "panellink/ListItemEnums.h"
#include "panellink/ListRecord.h"

class XMLNode;

// Owned by the units that number these objects; only their values pass here.
enum eFenceSize : int;

// The sublevel type of the first sublevel record.
inline constexpr eEMemSublevelType kFirstSublevelType = static_cast<eEMemSublevelType>(128);

class CListItemEMEMNames : public CListRecord<CListItemEMEMNames> {
public:
    CListItemEMEMNames();
    static constexpr const char* kName = "CListItemEMEMNames";
    static constexpr const char* kShortOf = "its record body";
    static auto fields();
    // Register, name and comment are copied; the validity stays, and the
    // validity byte on the wire is passed over.
    using CListItem::operator=;

    // Each tells the owning list when the value really changes.
    bool setName(const char* name);
    bool setName(const std::string& name);
    bool setComment(const char* comment);
    bool setComment(const std::string& comment);
    bool setRegisterValidity(bool valid);

    void setReg(unsigned long reg) { mReg = reg; }
    unsigned long getReg() const { return mReg; }
    std::string getName() const { return mName; }
    std::string getComment() const { return mComment; }
    bool isValid() const { return mValid; }
    void getDebugStr(std::string& out) const;

private:
    unsigned long mReg;
    bool mValid;
    std::string mName;
    std::string mComment;
};

class CListItemMacroNames : public CListRecord<CListItemMacroNames> {
public:
    CListItemMacroNames();
    static constexpr const char* kName = "CListItemMacroNames";
    static constexpr const char* kShortOf = "its record body";
    static auto fields();
    using CListItem::operator=;

    // Each tells the owning list when the text really changes.
    bool setName(const std::string& name);
    bool setPanelName(const std::string& name);
    bool setComment(const std::string& comment);

    void setMacroId(unsigned short id) { mMacroID = id; }
    unsigned short getMacroID() const { return mMacroID; }
    std::string getName() const { return mName; }
    std::string getPanelName() const { return mPanelName; }
    std::string getComment() const { return mComment; }

private:
    unsigned short mMacroID;
    std::string mName;
    std::string mPanelName;
    std::string mComment;
};

// The sublevel records identify a sublevel rather than hold content: they
// clone with their identity and count no changes. Two records are equal when
// they name the same sublevel.
template <class D>
class CSublevelRecord : public CListRecord<D> {
public:
    static constexpr const char* kShortOf = "its record body";
    static constexpr bool kCountCopy = false;
    static constexpr bool kCountWireIn = false;
    using CListItem::operator=;

    D& operator=(eEMemSublevelType type) {
        mSublevelType = type;
        return this->self();
    }
    D& operator=(unsigned short id) {
        mSublevelID = id;
        return this->self();
    }
    eEMemSublevelType getSublevelType() const { return mSublevelType; }
    unsigned short getSublevelID() const { return mSublevelID; }
    bool isSublevel(eEMemSublevelType type, unsigned short id) const {
        return static_cast<unsigned short>(mSublevelType) == static_cast<unsigned short>(type) &&
               mSublevelID == id;
    }
    bool operator==(CListItem* other) const {
        if (!other || other->getListIDType() != this->getListIDType())
            return false;
        const auto* o = static_cast<const D*>(other);
        return isSublevel(o->getSublevelType(), o->getSublevelID());
    }

protected:
    CSublevelRecord(eListIDType lid, eEMemSublevelType type, unsigned short id)
        : CListRecord<D>(lid), mSublevelType(type), mSublevelID(id) {}

    eEMemSublevelType mSublevelType;
    unsigned short mSublevelID;
};

class CListItemSublevels : public CSublevelRecord<CListItemSublevels> {
public:
    CListItemSublevels(eEMemSublevelType type, unsigned short id);
    static constexpr const char* kName = "CListItemSublevels";
    static auto fields();
    CListItem* clone() const override;
    void refuseOut() const;
    using CSublevelRecord::operator=;
};

class CListItemDefinableSublevel : public CSublevelRecord<CListItemDefinableSublevel> {
public:
    CListItemDefinableSublevel();
    CListItemDefinableSublevel(eEMemSublevelType type, unsigned short id);
    static constexpr const char* kName = "CListItemDefinableSublevel";
    static auto fields();
    CListItem* clone() const override;
    void refuseOut() const;
    using CSublevelRecord::operator=;

    CListItemDefinableSublevel& operator=(eDefineSublevelState state);
    eDefineSublevelState getState() const { return mState; }

private:
    eDefineSublevelState mState;
};

// Chains span the logical M/Es 0 to 4 only.
class CListItemKeyChain : public CListRecord<CListItemKeyChain> {
public:
    static constexpr int kChainMEs = 5;

    CListItemKeyChain();
    static constexpr const char* kName = "CListItemKeyChain";
    static constexpr const char* kShortOf = "its record body";
    static auto fields();
    using CListItem::operator=;

    void setKeyChainID(eKeyChainID id);
    void setMEKeyerState(eLogicalMEId me, KeyerIDType keyer, bool inChain);
    bool getMEKeyerState(eLogicalMEId me, KeyerIDType keyer) const;

private:
    eKeyChainID mKeyChainID;
    unsigned short mKeyerMask[kChainMEs];
};

class CListItemBkdChain : public CListRecord<CListItemBkdChain> {
public:
    static constexpr int kChainMEs = 5;

    CListItemBkdChain();
    static constexpr const char* kName = "CListItemBkdChain";
    static constexpr const char* kShortOf = "its record body";
    static auto fields();
    using CListItem::operator=;

    void setChainID(eBkdChainID id);
    void setChainState(eLogicalMEId me, bool inChain);
    bool getChainState(eLogicalMEId me) const;

private:
    eBkdChainID mChainID;
    short mChainState[kChainMEs];
};

class CListItemRtrSrcAndExtDev : public CListRecord<CListItemRtrSrcAndExtDev> {
public:
    CListItemRtrSrcAndExtDev();
    static constexpr const char* kName = "CListItemRtrSrcAndExtDev";
    static constexpr const char* kShortOf = "its record body";
    static auto fields();
    using CListItem::operator=;

    // The valid flag comes only with the wire body or a copy.
    bool isRouterSrcValid() const { return mRouterSrcValid; }
    unsigned short getExternalDeviceID() const { return mExtDevID; }
    void setExternalDeviceID(unsigned short id) { mExtDevID = id; }
    unsigned short getExternalDeviceType() const { return mExtDevType; }
    void setExternalDeviceType(unsigned short type) { mExtDevType = type; }
    std::string getRouterSrcName() const { return mRouterSrcName; }
    void setRouterSrcName(const char* name) { mRouterSrcName = name ? name : ""; }

private:
    bool mRouterSrcValid;
    unsigned short mExtDevID;
    unsigned short mExtDevType;
    std::string mRouterSrcName;
};

class CListItemExtDevEvent : public CListRecord<CListItemExtDevEvent> {
public:
    CListItemExtDevEvent();
    CListItemExtDevEvent(const CListItemExtDevEvent& other) = default;
    CListItemExtDevEvent& operator=(const CListItemExtDevEvent& other) = default;
    static constexpr const char* kName = "CListItemExtDevEvent";
    static constexpr const char* kShortOf = "its record body";
    static auto fields();
    using CListItem::operator=;

    std::string getClipName() const { return mClipName; }
    void setClipName(const char* name) { mClipName = name ? name : ""; }
    unsigned long getMarkInPoint() const { return mMarkInPoint; }
    void setMarkInPoint(unsigned long point) { mMarkInPoint = point; }

private:
    unsigned long mMarkInPoint;
    std::string mClipName;
};

class CListItemMuViewerInput : public CListRecord<CListItemMuViewerInput> {
public:
    static constexpr unsigned long kDataSize = 8;

    CListItemMuViewerInput();
    static constexpr const char* kName = "CListItemMuViewerInput";
    static constexpr const char* kShortOf = "its record body";
    static auto fields();
    // Copies the four fields without counting a change.
    static constexpr bool kCountCopy = false;
    using CListItem::operator=;

    unsigned short getInputID() const { return mInputID; }
    void setInputID(unsigned short id) { mInputID = id; }
    // Origin and alias are signed 16-bit values held wide, as the wire
    // delivers them.
    int getOrigin() const { return mOrigin; }
    void setOrigin(unsigned short origin) { mOrigin = static_cast<short>(origin); }
    int getSourceAliasID() const { return mSourceAliasID; }
    void setSourceAliasID(unsigned short id);
    unsigned short getAuxBusID() const { return mAuxBusID; }
    void setAuxBusID(unsigned short id) { mAuxBusID = id; }
    void getDebugStr(std::string& out) const;

private:
    unsigned short mInputID;
    int mOrigin;
    int mSourceAliasID;
    unsigned short mAuxBusID;
};

class CImageMetadataItem : public CListRecord<CImageMetadataItem> {
public:
    enum eImageComponents : int {
        kImageComponents0 = 0,
        kImageComponents1 = 1,
        kImageComponents2 = 2,
        kImageComponents3 = 3,
    };
    enum eFreezeMode : int {
        kFreezeNone = 0,
        kFreezeMode1 = 1,
        kFreezeMode2 = 2,
        kFreezeMode3 = 3,
    };
    enum eState : int {
        kState0 = 0,
        kState1 = 1,
    };

    // frameRate: 50 or 60, 999 undefined.
    CImageMetadataItem(eRefType lineRate, int frameRate);
    CImageMetadataItem(const CImageMetadataItem& other) = default;
    CImageMetadataItem& operator=(const CImageMetadataItem& other) = default;
    static constexpr const char* kName = "CImageMetadataItem";
    static constexpr const char* kShortOf = "its record body";
    static auto fields();
    // A copy or a received body takes every field, then normalises and
    // tells the owning list.
    static constexpr bool kCountCopy = false;
    static constexpr bool kCountWireIn = false;
    void afterCopy(const CImageMetadataItem&) { normalizeAndTell(); }
    void afterWireIn(const CImageMetadataItem&) { normalizeAndTell(); }
    using CListItem::operator=;
    CListItem* clone() const override;
    // Adds the other clip's length to this one.
    virtual void append(const CImageMetadataItem* other);

    void clearAllData();
    void normalize();

    unsigned long getImageID() const { return mImageID; }
    void setImageID(unsigned long id);
    eImageComponents getImageComponents() const { return mComponents; }
    void setImageComponents(eImageComponents components);
    eRefType getImageLineRate() const { return mLineRate; }
    void setImageLineRate(eRefType lineRate);
    int getImageFrameRate() const { return mFrameRate; }
    void setImageFrameRate(int frameRate);
    eFenceSize getFenceSize() const { return mFenceSize; }
    void setFenceSize(eFenceSize size);
    eFreezeMode getFreezeMode() const { return mFreezeMode; }
    void setFreezeMode(eFreezeMode mode);
    unsigned char getKeyShaped() const { return mKeyShaped; }
    void setKeyShaped(unsigned char shaped);
    eState getState() const { return mState; }
    void setState(eState state);
    short getClipLength() const { return mClipLength; }
    void setClipLength(short length);
    short getMarkIn() const { return mMarkIn; }
    void setMarkIn(short mark);
    short getMarkOut() const { return mMarkOut; }
    void setMarkOut(short mark);
    short getMarkThumb() const { return mMarkThumb; }
    void setMarkThumb(short mark);
    short getKeyOffset() const { return mKeyOffset; }
    void setKeyOffset(short offset);
    short getAudioOffset() const { return mAudioOffset; }
    void setAudioOffset(short offset);
    short getLoopFrom() const { return mLoopFrom; }
    void setLoopFrom(short mark);
    short getLoopTo() const { return mLoopTo; }
    void setLoopTo(short mark);
    short getLoopCount() const { return mLoopCount; }
    void setLoopCount(short count);
    std::string getComment() const { return mComment; }
    void setComment(const std::string& comment);
    void setComment(const char* comment);

    std::string getImageIDString() const;
    std::string getImageVideoStdString() const;
    bool isProgressive() const;
    bool isMovie() const;
    bool isStill() const { return !isMovie(); }
    // Every field but the comment; the list base takes no part.
    bool operator==(const CImageMetadataItem& other) const;

private:
    void normalizeAndTell();

    unsigned long mImageID;
    eImageComponents mComponents;
    eRefType mLineRate;
    int mFrameRate;
    eFenceSize mFenceSize;
    eFreezeMode mFreezeMode;
    unsigned char mKeyShaped;
    eState mState;
    short mClipLength;
    short mMarkIn;
    short mMarkOut;
    short mMarkThumb;
    short mKeyOffset;
    short mAudioOffset;
    short mLoopFrom;
    short mLoopTo;
    short mLoopCount;
    std::string mComment;
};

class CEssenceJob : public CListRecord<CEssenceJob> {
public:
    enum Activity : int {
        kChnNoop = 0,
        kChnLoad = 1,
        kChnSave = 2,
        kChnCopy = 3,
        kChnMove = 4,
        kChnRecord = 5,
    };
    enum State : int {
        kStateUndefined = 0,
        kStateOK = 200,
        kStateCreated = 201,
        kStateAccepted = 202,
        kStatePartInfo = 203,
        kStateMoved = 301,
        kStateFound = 302,
        kStateMethod = 303,
        kStateNotModified = 304,
        kStateBadRequest = 400,
        kStateUnauthorized = 401,
        kStateForbidden = 403,
        kStateNotFound = 404,
        kStateInternalError = 500,
        kStateNotImplemented = 501,
        kStateOverloaded = 502,
        kStateTimeout = 503,
    };
    enum Elements : int {
        kElementsNone = 0,
        kElementsAudio = 1,
        kElementsKey = 2,
    };

    CEssenceJob();
    CEssenceJob(const CEssenceJob& other) = default;
    CEssenceJob& operator=(const CEssenceJob& other) = default;
    static constexpr const char* kName = "CEssenceJob";
    static constexpr const char* kShortOf = "its record body";
    static auto fields();
    // A copy or a received body takes every field, then normalises and
    // tells the owning list.
    static constexpr bool kCountCopy = false;
    static constexpr bool kCountWireIn = false;
    void afterCopy(const CEssenceJob&) { normalizeAndTell(); }
    void afterWireIn(const CEssenceJob&) { normalizeAndTell(); }
    void refuseOut() const;
    using CListItem::operator=;

    void clear();
    void normalize();

    int getImageID() const { return mImageID; }
    void setImageID(int id);
    int getParam1() const { return mParam1; }
    void setParam1(int value);
    int getFromImageID() const { return mParam1; }
    void setFromImageID(int id) { setParam1(id); }
    int getChannelID() const { return mParam1; }
    void setChannelID(int channel) { setParam1(channel); }
    Activity getActivity() const { return mActivity; }
    void setActivity(Activity activity);
    State getState() const { return mState; }
    void setState(State state);
    eRefType getLineRate() const { return mLineRate; }
    void setLineRate(eRefType lineRate);
    // From a format text such as "1080i"; -1 when none is named.
    void setLineRate(const std::string& text);
    void setFrameRate(int frameRate);
    Elements getElements() const { return mElements; }
    void setElements(Elements elements);
    // "k"/"K" names the key, "a"/"A" the audio.
    void setElements(const std::string& text);
    short getClipLength() const { return mClipLength; }
    void setClipLength(short length);
    std::string getDesc() const { return mDesc; }
    void setDesc(const char* desc);
    float getProgress() const { return mProgress; }
    void setProgress(float percent);
    std::string getPath() const { return mPath; }
    void setPath(const char* path);
    std::string getUser() const { return mUser; }
    void setUser(const char* user);

    bool active() const;
    const char* getActivityString() const;
    const char* getStateString() const;
    const char* getFormatString() const;
    std::string getImageIDString() const;

private:
    void setDefaults();
    void normalizeAndTell();

    int mImageID;
    int mParam1;
    Activity mActivity;
    State mState;
    eRefType mLineRate;
    int mFrameRate;
    Elements mElements;
    short mClipLength;
    std::string mDesc;
    float mProgress;
    unsigned long mSpareWord;
    std::string mPath;
    std::string mUser;
    std::string mSpareText;
};

// XML forms. Writers add nothing to an empty node; readers read nothing from
// one, and a missing text element keeps the text it would have set.
XMLNode& operator<<(XMLNode& node, const CListItemEMEMNames& item);
XMLNode& operator>>(XMLNode& node, CListItemEMEMNames& item);
XMLNode& operator<<(XMLNode& node, const CListItemMacroNames& item);
XMLNode& operator>>(XMLNode& node, CListItemMacroNames& item);
XMLNode& operator<<(XMLNode& node, const CListItemRtrSrcAndExtDev& item);
XMLNode& operator>>(XMLNode& node, CListItemRtrSrcAndExtDev& item);
XMLNode& operator<<(XMLNode& node, const CListItemExtDevEvent& item);
XMLNode& operator>>(XMLNode& node, CListItemExtDevEvent& item);
XMLNode& operator<<(XMLNode& node, const CListItemMuViewerInput& item);
XMLNode& operator>>(XMLNode& node, CListItemMuViewerInput& item);
XMLNode& operator<<(XMLNode& node, const CImageMetadataItem& item);
XMLNode& operator>>(XMLNode& node, CImageMetadataItem& item);
