// List records of names and values, engineering sources and source aliases,
// cameras, source rules and source memory, suite resources and frame status.
// Each has its list's ID, a big-endian wire body and, where its list is
// saved, an XML form (the stream operators at the end).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "ids/IdTypes.h"
#include "panellink/ListItemEnums.h"
#include "panellink/ListRecord.h"
#include "panellink/SourceRulesData.h"

// Holds the state of list entries as typed records that plug into the CListRecord template: a
// class passes itself as the argument and supplies a name, a field list and, where needed, hooks.
// Getters read the members directly, while a whole-record store arrives by copy, wire or file.
// After such a store the afterCopy, afterWireIn and afterXmlRead hooks bring derived or local
// members back in line. Source alias names and video adjustments also keep a static atomic count
// shared by all records of their class, so that a reader can notice a change without comparing
// records. The count has to move after the values it announces.
class XMLNode;
class CMenuCallbacks;

// Numbered by the units that own them; only their width matters here.
enum eCameraNDFilter : int;
// A fixed underlying type makes the enum complete without its enumerators, so
// CListItemCameraSource can hold one by value. Another declaration of the same enum must also say
// int, or the two will not compile together.
enum eCameraSceneFileRecall : int;
enum eCameraVideoMode : int;
// A plain int rather than an enum, so an integer converts to it without a cast and the compiler
// checks no range.
typedef int boardStateNum;

// ---- names and values

class CListItemName : public CListRecord<CListItemName> {
public:
    CListItemName();
    static constexpr const char* kName = "CListItemName";
    // The return type is deduced, so the definition must come before any use in the same
    // translation unit. Code that sees only this declaration can hold and pass the record but
    // cannot call fields(). The same holds for the other records below.
    static auto fields();
    using CListItem::operator=;
    // A class's own operator=, even the implicit copy assignment, hides those of its bases. The
    // using-declaration above brings CListItem's back beside these two; without it, assigning
    // through a CListItem overload would no longer find it.
    CListItemName& operator=(const char* name);
    CListItemName& operator=(const std::string& name);

    // The pointer leads into mName, so it lasts only until the name is next changed or the record
    // is destroyed. Copy the text to keep it longer.
    operator const char*() const { return mName.c_str(); }
    // Replaces what text held before; it does not append.
    void getDebugStr(std::string& text) const { text = mName; }

private:
    std::string mName;
};

class CListItemNamePlus : public CListRecord<CListItemNamePlus> {
public:
    CListItemNamePlus();
    static constexpr const char* kName = "CListItemNamePlus";
    static auto fields();
    using CListItem::operator=;
    CListItemNamePlus& operator=(const std::string& name);

    // Takes the ID, the flag and the name together. The class has a separate getter for the name
    // only.
    void setNameID(long id, bool flag, const std::string& name);
    const std::string& getName() const { return mName; }

private:
    long mID;
    bool mFlag;
    std::string mName;
};

class CListItemUInt32Pair : public CListRecord<CListItemUInt32Pair> {
public:
    CListItemUInt32Pair();
    // Both arguments have the same type, so the compiler cannot catch a swap; the order follows
    // getVal1 and getVal2.
    CListItemUInt32Pair(unsigned long value1, unsigned long value2);
    static constexpr const char* kName = "CListItemUInt32Pair";
    static auto fields();
    using CListItem::operator=;

    unsigned long getVal1() const { return mValue1; }
    unsigned long getVal2() const { return mValue2; }
    // Stores the value and nothing more: no change is reported from here, and setVal2 is the same.
    void setVal1(unsigned long v) { mValue1 = v; }
    void setVal2(unsigned long v) { mValue2 = v; }
    void getDebugStr(const char* name1, const char* name2, std::string& text) const;
    // Uses the general form with fixed labels. A caller that knows what the two values stand for
    // can pass better labels to the three-argument form.
    void getDebugStr(std::string& text) const { getDebugStr("Val1", "Val2", text); }

    // Two values of four bytes each. The members are unsigned long, which is eight bytes on LP64
    // platforms, so a value above 4294967295 fits the member there but not its four bytes. The
    // records here that hold strings declare no such constant, since their length varies with the
    // text.
    static constexpr unsigned long kSize = 8;

private:
    unsigned long mValue1;
    unsigned long mValue2;
};

// Has a getter but no setter: the private value can be reached from outside only through what the
// class itself exposes, such as fields().
class CListItemButtonSrcMap : public CListRecord<CListItemButtonSrcMap> {
public:
    CListItemButtonSrcMap();
    static constexpr const char* kName = "CListItemButtonSrcMap";
    static auto fields();
    using CListItem::operator=;

    unsigned short getVal() const { return mValue; }

    static constexpr unsigned long kSize = 2;

private:
    unsigned short mValue;
};

// ---- engineering sources and source aliases

class CListItemEngSource : public CListRecord<CListItemEngSource> {
public:
    CListItemEngSource();
    static constexpr const char* kName = "CListItemEngSource";
    static auto fields();
    using CListItem::operator=;

    unsigned short getEngSrcID() const { return mEngSrcID; }
    void setEngSrcID(unsigned short v);
    bool isEngSourceConfigurable() const { return mConfigurable; }
    void setIsConfigurable(bool v);
    bool isSourceOnAir() const { return mSourceOnAir; }
    void setSourceOnAir(bool v);
    unsigned short getVideoXpt() const { return mVideoXpt; }
    void setVideoXpt(unsigned short v);
    unsigned short getVideoXptR() const { return mVideoXptR; }
    void setVideoXptR(unsigned short v);
    unsigned short getKeyXpt() const { return mKeyXpt; }
    void setKeyXpt(unsigned short v);
    unsigned short getKeyXptR() const { return mKeyXptR; }
    void setKeyXptR(unsigned short v);
    eSourceKeyType getKeyType() const { return mKeyType; }
    void setKeyType(eSourceKeyType v);
    // Gives the key type as text, for display; use getKeyType for comparisons.
    const char* getKeyTypeStr() const;
    unsigned short getKeyTiming() const { return mKeyTiming; }
    void setKeyTiming(unsigned short v);
    bool isKeyShaped() const { return mKeyShaped; }
    void setKeyShaped(bool v);
    float getClipHi() const { return mClipHi; }
    void setClipHi(float v);
    float getClipLo() const { return mClipLo; }
    void setClipLo(float v);
    eSourceInput getSourceInputType() const { return mSourceInputType; }
    void setSourceInputType(eSourceInput v);
    eMachineControl getDeviceType() const { return mDeviceType; }
    void setDeviceType(eMachineControl v);
    unsigned short getSolvexID() const { return mSolvexID; }
    void setSolvexID(unsigned short v);
    bool isExtDeviceConnected() const { return mExtDeviceConnected; }
    void setExtDeviceConnected(bool v);
    bool getCameraStatus() const { return mCameraStatus; }
    void setCameraStatus(bool v);
    eCameraID getCameraID() const { return mCameraID; }
    void setCameraID(eCameraID v);
    // This and the other two name getters return references into the record. A caller that keeps
    // one sees later changes to the name, and must not use it once the record is gone.
    const std::string& getEngSrcName() const { return mEngSrcName; }
    // Two overloads, so that a literal or C string can be given without first building a
    // std::string; the router destination and camera names take only a std::string.
    void setEngSrcName(const char* v);
    void setEngSrcName(const std::string& v);
    const std::string& getRouterDstName() const { return mRouterDstName; }
    void setRouterDstName(const std::string& v);
    const std::string& getCameraName() const { return mCameraName; }
    void setCameraName(const std::string& v);

private:
    unsigned short mEngSrcID;
    bool mConfigurable;
    bool mSourceOnAir;
    unsigned short mVideoXpt;
    unsigned short mVideoXptR;
    unsigned short mKeyXpt;
    unsigned short mKeyXptR;
    eSourceKeyType mKeyType;
    unsigned short mKeyTiming;
    bool mKeyShaped;
    float mClipHi;
    float mClipLo;
    eSourceInput mSourceInputType;
    eMachineControl mDeviceType;
    unsigned short mSolvexID;
    bool mExtDeviceConnected;
    bool mCameraStatus;
    eCameraID mCameraID;
    std::string mEngSrcName;
    std::string mRouterDstName;
    std::string mCameraName;
};

class CListItemSourceAliasNames : public CListRecord<CListItemSourceAliasNames> {
public:
    // The highest alias number an operator assigns; larger source IDs name
    // another alias.
    static constexpr unsigned short kMaxUserAliasID = 700;

    CListItemSourceAliasNames();
    static constexpr const char* kName = "CListItemSourceAliasNames";
    static auto fields();
    using CListItem::operator=;

    unsigned short getSourceAliasID() const { return mSourceAliasID; }
    void setSourceAliasID(unsigned short v);
    unsigned short getVidSourceID() const { return mVidSourceID; }
    // A route store: it has to move sRouteMoves after the new ID is in place, as setKeySourceID
    // must. A reader that compares routeMoves() would otherwise keep using the old route.
    void setVidSourceID(unsigned short v);
    unsigned short getKeySourceID() const { return mKeySourceID; }
    void setKeySourceID(unsigned short v);
    unsigned short getLogicalMachineID() const { return mLogicalMachineID; }
    void setLogicalMachineID(unsigned short v);
    bool isConfigurable() const { return mConfigurable; }
    // Only stores the flag. Call updateItemInList afterwards if the change is to be reported
    // through itemHasChanged. The flag is not part of the route, so the route count stays as it
    // is.
    void setIsConfigurable(bool v) { mConfigurable = v; }
    const std::string& getSourceAliasNickname() const { return mNickname; }
    void setSourceAliasNickname(const std::string& v);
    const std::string& getSourceAliasName() const { return mAliasName; }
    void setSourceAliasName(const std::string& v);
    const std::string& getEngSourceName() const { return mEngSourceName; }
    void setEngSourceName(const std::string& v);
    const std::string& getSourceAliasModuleName() const { return mModuleName; }
    void setSourceAliasModuleName(const std::string& v);
    const std::string& getSourceAliasMenuName() const { return mMenuName; }
    void setSourceAliasMenuName(const std::string& v);
    const std::string& getKeySourceName() const { return mKeySourceName; }
    void setKeySourceName(const std::string& v);

    // Moves with every store of any alias's video or key: its setters, a
    // copy, a wire or file read (their table's owner counts its coming and
    // going).
    static uint32_t routeMoves() { return sRouteMoves.load(std::memory_order_acquire); }
    // Runs whether or not the copied video and key differ from the old ones. A moved count
    // therefore means that a route may have changed, not that it has.
    void afterCopy(const CListItemSourceAliasNames&) { moveRoute(); }
    // A record received from the wire replaces video and key without going through their setters,
    // so the count is moved here instead.
    void afterWireIn(const CListItemSourceAliasNames&) { moveRoute(); }

    // The comparison is strict, so the bound itself still counts as a plain source. With
    // kMaxUserAliasID as the bound, 700 gives false and 701 gives true.
    bool isVidSourceAnotherAliasID(unsigned short bound) const { return mVidSourceID > bound; }
    bool isKeySourceAnotherAliasID(unsigned short bound) const { return mKeySourceID > bound; }
    // Setters that only store, such as setIsConfigurable, leave the reporting to this call, so
    // several stores can be followed by a single report.
    void updateItemInList() { itemHasChanged(false); }
    void getDebugStr(std::string& text) const;

private:
    unsigned short mSourceAliasID;
    unsigned short mVidSourceID;
    unsigned short mKeySourceID;
    unsigned short mLogicalMachineID;
    bool mConfigurable;
    std::string mNickname;
    std::string mAliasName;
    std::string mEngSourceName;
    std::string mModuleName;
    std::string mMenuName;
    std::string mKeySourceName;
    // The release here pairs with the acquire in routeMoves(): a thread that reads the new count
    // also sees the stores made before it. Call this after the store, never before it, or a reader
    // could note the new count and still fetch the old route. The count does not lock the record's
    // members.
    static void moveRoute() { sRouteMoves.fetch_add(1, std::memory_order_release); }
    // One count for all alias records in the program, so a move does not tell which record
    // changed. It wraps from 4294967295 to 0, so compare an old and a new reading with != and not
    // with <.
    static inline std::atomic<uint32_t> sRouteMoves{0};
};

class CListItemSourceAliasIcons : public CListRecord<CListItemSourceAliasIcons> {
public:
    CListItemSourceAliasIcons();
    static constexpr const char* kName = "CListItemSourceAliasIcons";
    static auto fields();
    using CListItem::operator=;

    unsigned short getSourceAliasID() const { return mSourceAliasID; }
    // A 16-bit number here, while the function of the same name in
    // CListItemSourceAliasPanelDisplay returns text; the two are not interchangeable.
    unsigned short getSourceAliasColor() const { return mColor; }

    // Two 16-bit members of two bytes each.
    static constexpr unsigned long kSize = 4;

private:
    unsigned short mSourceAliasID;
    unsigned short mColor;
};

class CListItemSourceAliasPanelDisplay : public CListRecord<CListItemSourceAliasPanelDisplay> {
public:
    CListItemSourceAliasPanelDisplay();
    static constexpr const char* kName = "CListItemSourceAliasPanelDisplay";
    static auto fields();
    using CListItem::operator=;

    unsigned short getSourceAliasID() const { return mSourceAliasID; }
    void setSourceAliasID(unsigned short v) { mSourceAliasID = v; }
    bool getSourceInvert() const { return mInvert; }
    void setSourceInvert(bool v) { mInvert = v; }
    const std::string& getSourceAliasColor() const { return mColor; }
    // A null pointer is stored as an empty string, because assigning a null const char* to a
    // std::string is undefined behaviour. Null and "" therefore cannot be told apart afterwards.
    void setSourceAliasColor(const char* v) { mColor = v ? v : ""; }

private:
    unsigned short mSourceAliasID;
    bool mInvert;
    std::string mColor;
};

// mUncalibrated is derived from the other values, so whatever stores a value has to finish with
// setUncalibrated. That call refreshes the flag and also moves the shared count.
class CListItemSourceVideoAdjust : public CListRecord<CListItemSourceVideoAdjust> {
public:
    CListItemSourceVideoAdjust();
    static constexpr const char* kName = "CListItemSourceVideoAdjust";
    static auto fields();
    // Works the flag out again from the values that have just arrived instead of relying on the
    // sender's or the source's flag.
    void afterCopy(const CListItemSourceVideoAdjust&) { setUncalibrated(); }
    void afterWireIn(const CListItemSourceVideoAdjust&) { setUncalibrated(); }
    // Differs from the copy and wire hooks in that it also reports the change through
    // itemHasChanged. The flag is refreshed first, so whoever reacts to the report finds it
    // current.
    void afterXmlRead() {
        setUncalibrated();
        updateItemInList();
    }
    using CListItem::operator=;

    // Neutral values, every flag off; the alias ID stays.
    void clearItem();
    // Has to be the last step of a setter. If a value were stored after it, isUncalibrated could
    // be out of date, and a reader could take the new count together with the old value.
    void setUncalibrated();
    bool isUncalibrated() const { return mUncalibrated; }
    // Looks at two flags only and compares no gains or offsets, so it depends on mUncalibrated
    // being current. A record with neutral values but mEnabled on gives false, and so does a
    // disabled one that is uncalibrated.
    bool hasOnlyDefaultValues() const { return !mUncalibrated && !mEnabled; }
    void updateItemInList() { itemHasChanged(false); }
    // Moves after every store of any item's values (a setter, a clear, a
    // copy, a wire or file read: each ends in setUncalibrated), so a
    // reader of many items compares one count.
    static const std::atomic<uint32_t>& valueMoves() { return sValueMoves; }

    eAliasID getSourceAliasID() const { return mSourceAliasID; }
    // Names the alias these values belong to. clearItem leaves it alone, so a cleared record still
    // stands for the same source.
    void setSourceAliasID(eAliasID v);
    bool getEnabled() const { return mEnabled; }
    void setEnabled(bool v);
    bool isVideoProcEnabled() const { return mVidProcEnabled; }
    void setVideoProcEnabled(bool v);
    bool isRedCorrectionEnabled() const { return mRedCorrection; }
    void setRedCorrectionEnabled(bool v);
    bool isGrnCorrectionEnabled() const { return mGrnCorrection; }
    void setGrnCorrectionEnabled(bool v);
    bool isBluCorrectionEnabled() const { return mBluCorrection; }
    void setBluCorrectionEnabled(bool v);
    float getRedGain() const { return mRedGain; }
    void setRedGain(float v);
    float getRedLift() const { return mRedLift; }
    void setRedLift(float v);
    float getRedGamma() const { return mRedGamma; }
    void setRedGamma(float v);
    float getGrnGain() const { return mGrnGain; }
    void setGrnGain(float v);
    float getGrnLift() const { return mGrnLift; }
    void setGrnLift(float v);
    float getGrnGamma() const { return mGrnGamma; }
    void setGrnGamma(float v);
    float getBluGain() const { return mBluGain; }
    void setBluGain(float v);
    float getBluLift() const { return mBluLift; }
    void setBluLift(float v);
    float getBluGamma() const { return mBluGamma; }
    void setBluGamma(float v);
    float getLumaGain() const { return mLumaGain; }
    void setLumaGain(float v);
    float getLumaOffset() const { return mLumaOffset; }
    void setLumaOffset(float v);
    float getCbGain() const { return mCbGain; }
    void setCbGain(float v);
    float getCbOffset() const { return mCbOffset; }
    void setCbOffset(float v);
    float getCrGain() const { return mCrGain; }
    void setCrGain(float v);
    float getCrOffset() const { return mCrOffset; }
    void setCrOffset(float v);

    // The fifteen floats take 60 bytes at four each, which leaves 8 for the alias ID and the
    // flags. Adding a field to the wire body means changing this number too.
    static constexpr unsigned long kSize = 68;

private:
    eAliasID mSourceAliasID;
    // Derived, so it has no setter that takes a value; setUncalibrated works it out.
    bool mUncalibrated;
    bool mEnabled;
    bool mVidProcEnabled;
    bool mRedCorrection;
    bool mGrnCorrection;
    bool mBluCorrection;
    float mRedGain, mRedLift, mRedGamma;
    float mGrnGain, mGrnLift, mGrnGamma;
    float mBluGain, mBluLift, mBluGamma;
    float mLumaGain, mLumaOffset;
    float mCbGain, mCbOffset;
    float mCrGain, mCrOffset;
    // Shared by all video adjust records. Readers get it by reference from valueMoves() and choose
    // the memory order themselves; an acquire load pairs with the release increment below. It
    // wraps at 32 bits, so test for a difference, not for a larger number.
    static inline std::atomic<uint32_t> sValueMoves{0};
    // Last, so a copy of the whole item moves the count after its values.
    struct MovesOnCopy {
        // Declaring the copy constructor suppresses the implicit default constructor, and the
        // item's constructors need one to create mMovesOnCopy.
        MovesOnCopy() = default;
        // Building a new item from another does not move the count through this member; only
        // assignment to an existing item does.
        MovesOnCopy(const MovesOnCopy&) = default;
        // No move operations are declared, so move assignment of an item also ends up here and is
        // counted like a copy.
        MovesOnCopy& operator=(const MovesOnCopy&) {
            // A release increment, so a reader that acquires the new count also sees the values
            // assigned before it.
            sValueMoves.fetch_add(1, std::memory_order_release);
            return *this;
        }
    };
    // Memberwise assignment follows the order of declaration, so this must stay the last member. A
    // value declared after it would be copied once the count had already moved. The type is empty,
    // and the attribute lets it take up no space of its own.
    [[no_unique_address]] MovesOnCopy mMovesOnCopy;
};

// ---- cameras, source rules and source memory

class CListItemCameraSource : public CListRecord<CListItemCameraSource> {
public:
    CListItemCameraSource();
    static constexpr const char* kName = "CListItemCameraSource";
    static auto fields();
    static constexpr bool kCountWireIn = false;
    using CListItem::operator=;

    unsigned short getCameraNumber() const { return mCameraNumber; }
    // Only stores the number; the other setters of this class are not defined inline like this
    // one.
    void setCameraNumber(unsigned short v) { mCameraNumber = v; }
    // Returns a copy, as getHeadType does, so the result stays as it was when the camera's name
    // changes or the record goes away.
    std::string getCameraName() const { return mName; }
    void setName(const std::string& v);
    std::string getHeadType() const { return mHeadType; }
    void setHeadType(const std::string& v);
    unsigned short getAspectRatio() const { return mAspectRatio; }
    void setAspectRatio(unsigned short v);
    eCameraVideoMode getVideoMode() const { return mVideoMode; }
    void setVideoMode(eCameraVideoMode v);
    bool isConnected() const { return mConnected; }
    void setIsConnected(bool v);
    bool getColorBarsOn() const { return mBarsOn; }
    void setColorBarsOn(bool v);
    bool getAutoIrisOn() const { return mAutoIris; }
    void setAutoIrisOn(bool v);
    bool getAutoBlackOn() const { return mAutoBlack; }
    void setAutoBlackOn(bool v);
    eCameraNDFilter getNDfilter() const { return mNDFilter; }
    void setNDfilter(eCameraNDFilter v);
    eCameraSceneFileRecall getSceneFile() const { return mSceneFile; }
    void setSceneFile(eCameraSceneFileRecall v);
    bool getTallyRed() const { return mTallyRed; }
    void setTallyRed(bool v);
    bool getTallyYellow() const { return mTallyYellow; }
    void setTallyYellow(bool v);
    bool getTallyGreen() const { return mTallyGreen; }
    void setTallyGreen(bool v);
    SuiteIDType getSuiteID() const { return mSuiteID; }
    void setSuiteID(SuiteIDType v);

private:
    unsigned short mCameraNumber;
    std::string mName;
    std::string mHeadType;
    unsigned short mAspectRatio;
    eCameraVideoMode mVideoMode;
    bool mConnected;
    bool mBarsOn;
    bool mAutoIris;
    bool mAutoBlack;
    eCameraNDFilter mNDFilter;
    eCameraSceneFileRecall mSceneFile;
    bool mTallyRed;
    bool mTallyYellow;
    bool mTallyGreen;
    SuiteIDType mSuiteID;
};

class CListItemSourceRules : public CListRecord<CListItemSourceRules> {
public:
    // Taken from SourceRulesData so that the array and the set passed to setRules have the same
    // number of keyers.
    static constexpr int kKeyers = SourceRulesData::kKeyers;
    // Two bytes for the source ID and two for each of the six rules: 2 + 6 * 2 = 14. It is a
    // literal, so it does not follow if kKeyers changes.
    static constexpr unsigned long kSize = 14;

    CListItemSourceRules();
    static constexpr const char* kName = "CListItemSourceRules";
    static auto fields();
    static constexpr bool kCountWireIn = false;
    using CListItem::operator=;

    unsigned short getSourceID() const { return mSourceID; }
    void setSourceID(unsigned short v);
    // 2 (no rule) for a keyer outside 0 to 5.
    unsigned short getRule(KeyerIDType keyer) const;
    // Hands out the rules as one value, separate from the record, so changing the result leaves
    // the record alone until it is given to setRules.
    SourceRulesData getRules() const;
    void setRules(SourceRulesData rules);

protected:
    // Lets a derived record, such as CListItemSourceRulesPattern, be built with its own list ID
    // while it shares the rule storage. It is protected, so other code cannot choose the ID.
    explicit CListItemSourceRules(eListIDType listID);

    unsigned short mSourceID;
    unsigned short mRules[kKeyers];
};

// The second template argument makes this a record in its own right on top of
// CListItemSourceRules, so the source ID, the rules and their accessors are shared and only the
// name is added. CListItemSourceRules::kSize counts the ID and the rules, not the name.
class CListItemSourceRulesPattern
    : public CListRecord<CListItemSourceRulesPattern, CListItemSourceRules> {
public:
    CListItemSourceRulesPattern();
    static constexpr const char* kName = "CListItemSourceRulesPattern";
    static auto fields();
    static constexpr bool kCountWireIn = false;
    using CListItem::operator=;

    std::string getName() const { return mName; }
    void setName(const std::string& v);

private:
    std::string mName;
};

class CListItemSrcMemLearned : public CListRecord<CListItemSrcMemLearned> {
public:
    CListItemSrcMemLearned();
    CListItemSrcMemLearned(bool learned, unsigned short sourceID);
    static constexpr const char* kName = "CListItemSrcMemLearned";
    static auto fields();
    using CListItem::operator=;
    // Lets a plain bool be assigned to the record. It is an overload beside copy assignment, not a
    // replacement for it: a bool carries no source ID, whereas another record does.
    virtual CListItemSrcMemLearned& operator=(bool learned);

    bool getLearnedFlag() const { return mLearned; }
    void setLearnedFlag(bool v);
    // There is no setter to match; the ID is given to the two-argument constructor.
    unsigned short getSrcId() const { return mSourceID; }
    bool getEntryPendingDelete() const { return mEntryPendingDelete; }
    // A mark for local use: since it is neither sent nor copied, setting it on one record has no
    // effect on a copy or on the other end of the link.
    void setEntryPendingDelete(bool v) { mEntryPendingDelete = v; }

    // One byte for the learned flag and two for the source ID. mEntryPendingDelete is left out
    // because it stays local.
    static constexpr unsigned long kSize = 3;

private:
    bool mLearned;
    unsigned short mSourceID;
    bool mEntryPendingDelete;  // local only: not on the wire, not copied
};

// ---- suite resources and frame status

class CListItemSuiteAllocate : public CListRecord<CListItemSuiteAllocate> {
public:
    static constexpr int kKeyers = 6;
    static constexpr unsigned long kSize = 14;

    CListItemSuiteAllocate();
    static constexpr const char* kName = "CListItemSuiteAllocate";
    static auto fields();
    // The copy has no M/E of its own yet.
    void afterCopy(const CListItemSuiteAllocate&) { mAssigned = false; }
    using CListItem::operator=;

    void setMePart(unsigned short me, unsigned short part, eAliasID mixerOutput);
    // Both numbers have to match. M/E 1 part 2 and M/E 2 part 1 are different entries.
    bool isMePart(unsigned short me, unsigned short part) const {
        return mMeID == me && mPart == part;
    }
    unsigned short getMeId() const { return mMeID; }
    unsigned short getPart() const { return mPart; }
    eAliasID getMixerOutput() const { return mMixerOutput; }
    // The record does not own the M/E, so the pointer must be cleared or replaced before that
    // object is destroyed; isAssigned tests only for null and cannot tell that the object has
    // gone.
    void setMEpointer(void* me, bool isME50);
    // Returned as void*, without type information, so the caller must cast it back to the type
    // that was passed to setMEpointer.
    void* getMEpointer() const { return mpME; }
    bool isME50() const { return mME50; }
    // Needs both the flag and a pointer. After a copy the flag is off, so the copy counts as
    // unassigned even if it holds a pointer.
    bool isAssigned() const { return mAssigned && mpME != nullptr; }
    // The exact opposite of isAssigned, written out; a change to one condition has to be made in
    // the other as well.
    bool isNotAssigned() const { return !mAssigned || mpME == nullptr; }
    void setKeyerAllocation(int keyer, bool allocated);
    void setAllocation(unsigned short v);
    unsigned short getAllocation() const { return mAllocation; }

private:
    unsigned short mMeID;
    unsigned short mPart;
    unsigned short mAllocation;
    bool mAssigned;
    bool mME50;
    // One flag per keyer, so a valid index runs from 0 to 5.
    bool mKeyerAllocation[kKeyers];
    eAliasID mMixerOutput;
    void* mpME;  // the M/E feature, not owned
};

class CListItemSuiteAssign : public CListRecord<CListItemSuiteAssign> {
public:
    // Three values of four bytes each, although the members are unsigned long and may be wider in
    // memory.
    static constexpr unsigned long kSize = 12;

    CListItemSuiteAssign();
    // All three arguments share a type and the state stands in the middle, so a swap compiles
    // without complaint. The arguments 5, 1, 9 mean physical 5, state 1, logical 9.
    CListItemSuiteAssign(unsigned long physicalDID, unsigned long state, unsigned long logicalDID);
    static constexpr const char* kName = "CListItemSuiteAssign";
    static auto fields();
    using CListItem::operator=;

    unsigned long getPhysicalDID() const { return mPhysicalDID; }
    unsigned long getState() const { return mState; }
    unsigned long getLogicalDID() const { return mLogicalDID; }

private:
    unsigned long mPhysicalDID;
    unsigned long mState;
    unsigned long mLogicalDID;
};

// Keeps the keyer count beside the keyer slots it is derived from, so code that changes a slot
// also has to see that the count still agrees.
class CListItemSuiteAcquiredMEs : public CListRecord<CListItemSuiteAcquiredMEs> {
public:
    static constexpr int kKeyers = 6;
    static constexpr unsigned long kSize = 18;

    CListItemSuiteAcquiredMEs();
    static constexpr const char* kName = "CListItemSuiteAcquiredMEs";
    static auto fields();
    // Counts the slots of this record again after a copy, so mKeyerCount agrees with the array it
    // now holds.
    void afterCopy(const CListItemSuiteAcquiredMEs&) { mKeyerCount = countKeyers(); }
    // The M/E and the keyer count are the frame's own; a sender's that
    // differ are reported.
    void afterWireIn(const CListItemSuiteAcquiredMEs& received);
    using CListItem::operator=;

    eLogicalMEId getLogicalMeId() const { return mLogicalMeId; }
    void setLogicalMeId(eLogicalMEId v) { mLogicalMeId = v; }
    eMEincarnation getMEincarnation() const { return mMEincarnation; }
    void setMEAcquistion(eMEincarnation v);
    // The value -1 means not acquired. Any other value counts as acquired, including 0, so do not
    // test the incarnation for zero. The cast to int allows the comparison with -1 without a named
    // enumerator.
    bool isAcquired() const { return static_cast<int>(mMEincarnation) != -1; }
    void setKeyerIncarnation(KeyerIDType keyer, eKeyerIncarnation incarnation);
    eKeyerIncarnation getKeyerIncarnations(KeyerIDType keyer) const;
    // Works the number out from the slots, while getKeyerCount returns the stored number. Being
    // const, it cannot refresh mKeyerCount; the caller has to store the result, as afterCopy does.
    unsigned short countKeyers() const;
    void clearKeyers();
    unsigned short getKeyerCount() const { return mKeyerCount; }
    void getDebugStr(std::string& text) const;
    // The debug menu's stream self-test: an acquired server record streamed
    // into a client record of another M/E, shown before and after.
    static void streamTest(CMenuCallbacks* menu);

private:
    eLogicalMEId mLogicalMeId;
    eMEincarnation mMEincarnation;
    // Stored result of a count, with no setter of its own.
    unsigned short mKeyerCount;
    eKeyerIncarnation mKeyerIncarnation[kKeyers];
};

class CListItemDPMs : public CListRecord<CListItemDPMs> {
public:
    static constexpr unsigned long kSize = 4;

    CListItemDPMs();
    static constexpr const char* kName = "CListItemDPMs";
    static auto fields();
    using CListItem::operator=;

    eEfxSendInternalBusType getDPMId() const { return mDPMId; }
    void setDPMId(eEfxSendInternalBusType v) { mDPMId = v; }
    bool isInstalled() const { return mInstalled; }
    // Independent of the in-use flag: neither setter looks at the other, so a caller that needs
    // the two to agree must set both.
    void setDPMInstalled(bool v) { mInstalled = v; }
    bool isInUse() const { return mInUse; }
    void setDPMInUse(bool v) { mInUse = v; }
    void getDebugStr(std::string& text) const;

private:
    eEfxSendInternalBusType mDPMId;
    bool mInstalled;
    bool mInUse;
};

class CListItemPhysicalResource : public CListRecord<CListItemPhysicalResource> {
public:
    CListItemPhysicalResource();
    static constexpr const char* kName = "CListItemPhysicalResource";
    static auto fields();
    using CListItem::operator=;

    unsigned short getResourceID() const { return mResourceID; }
    void setResourceID(unsigned short v);
    ePhysicalResourceState getResourceState() const { return mResourceState; }
    // Takes the raw 16-bit number, while the getter returns the enum, so a caller holding an
    // ePhysicalResourceState may need a cast to pass it.
    void setResourceState(unsigned short v);
    unsigned long getDeviceID() const { return mDeviceID; }
    void setDeviceID(unsigned long v);
    const std::string& getResourceName() const { return mResourceName; }
    void setResourceName(const char* v);
    // Static, so a state can be turned into text without a record at hand.
    static const char* getStr(ePhysicalResourceState state);
    void getDebugStr(std::string& text) const;

private:
    unsigned short mResourceID;
    ePhysicalResourceState mResourceState;
    unsigned long mDeviceID;
    std::string mResourceName;
};

class CListItemControlPointData : public CListRecord<CListItemControlPointData> {
public:
    CListItemControlPointData();
    static constexpr const char* kName = "CListItemControlPointData";
    static auto fields();
    using CListItem::operator=;

    unsigned long getControlPointIPAddress() const { return mIPAddress; }
    void setControlPointIPAddress(unsigned long v) { mIPAddress = v; }
    // The class has no getter for the gateway, the subnet mask or the CPU board's ID and version;
    // they can be set here but are not read back one by one.
    void setDefaultGateway(unsigned long v) { mDefaultGateway = v; }
    void setSubnetMask(unsigned long v) { mSubnetMask = v; }
    unsigned short getControlPointType() const { return mType; }
    void setControlPointType(unsigned short v) { mType = v; }
    unsigned short getControlPointStatus() const { return mStatus; }
    void setControlPointStatus(unsigned short v) { mStatus = v; }
    void setCpuBoardID(unsigned long v) { mCpuBoardID = v; }
    void setCpuBoardVersion(unsigned short v) { mCpuBoardVersion = v; }
    const std::string& getSWVersion() const { return mSWVersion; }
    // As with the build date, the build time and the name below, null is stored as an empty
    // string, because a std::string must not be assigned a null pointer.
    void setSWVersion(const char* v) { mSWVersion = v ? v : ""; }
    const std::string& getBuildDate() const { return mBuildDate; }
    void setBuildDate(const char* v) { mBuildDate = v ? v : ""; }
    const std::string& getBuildTimeStamp() const { return mBuildTimeStamp; }
    void setBuildTimeStamp(const char* v) { mBuildTimeStamp = v ? v : ""; }
    const std::string& getControlPointName() const { return mName; }
    void setControlPointName(const char* v) { mName = v ? v : ""; }
    // Signed, unlike the other numbers in this record, so a negative ID keeps its sign when read
    // back.
    short getControlPointId() const { return mControlPointId; }
    void setControlPointId(short v) { mControlPointId = v; }

private:
    unsigned long mIPAddress;
    unsigned long mDefaultGateway;
    unsigned long mSubnetMask;
    unsigned short mType;
    unsigned short mStatus;
    unsigned long mCpuBoardID;
    unsigned short mCpuBoardVersion;
    std::string mSWVersion;
    std::string mBuildDate;
    std::string mBuildTimeStamp;
    std::string mName;
    short mControlPointId;
};

class CListItemFrameBoardData : public CListRecord<CListItemFrameBoardData> {
public:
    CListItemFrameBoardData();
    static constexpr const char* kName = "CListItemFrameBoardData";
    static auto fields();
    using CListItem::operator=;

    unsigned short getBoardID() const { return mBoardID; }
    void setBoardID(unsigned short v) { mBoardID = v; }
    unsigned char getBoardVersion() const { return mBoardVersion; }
    // Holds 0 to 255; a larger number is cut to its low eight bits on the way in, so 256 arrives
    // as 0. Convert the value to an int before printing it through a stream, which would otherwise
    // write it as a character.
    void setBoardVersion(unsigned char v) { mBoardVersion = v; }
    void setBoardType(const char* v) { mBoardType = v ? v : ""; }
    void setSlotLocation(const char* v) { mSlotLocation = v ? v : ""; }
    // Kept apart from the board status: setting one does not touch the other, so a full picture of
    // the board needs both.
    bool isBoardPowerStatusOk() const { return mPowerOk; }
    void setBoardPowerStatus(bool v) { mPowerOk = v; }
    boardStateNum getBoardStatus() const { return mBoardStatus; }
    void setBoardStatus(boardStateNum v) { mBoardStatus = v; }

private:
    unsigned short mBoardID;
    unsigned char mBoardVersion;
    std::string mBoardType;
    std::string mSlotLocation;
    bool mPowerOk;
    boardStateNum mBoardStatus;
};

// XML forms: writers add one child element per field to the record's node,
// readers take them back; both leave an empty node alone.
XMLNode& operator<<(XMLNode& node, const CListItemUInt32Pair& item);
XMLNode& operator>>(XMLNode& node, CListItemUInt32Pair& item);
XMLNode& operator<<(XMLNode& node, const CListItemSourceAliasNames& item);
// CListItemSourceAliasNames has no afterXmlRead hook and moveRoute is private, so video and key
// must be stored in a way that moves the route count, such as through setVidSourceID and
// setKeySourceID.
XMLNode& operator>>(XMLNode& node, CListItemSourceAliasNames& item);
XMLNode& operator<<(XMLNode& node, const CListItemSourceAliasPanelDisplay& item);
XMLNode& operator>>(XMLNode& node, CListItemSourceAliasPanelDisplay& item);
XMLNode& operator<<(XMLNode& node, const CListItemSourceVideoAdjust& item);
// Values read back have to be followed by afterXmlRead, so that the uncalibrated flag fits them
// and the change is reported.
XMLNode& operator>>(XMLNode& node, CListItemSourceVideoAdjust& item);
XMLNode& operator<<(XMLNode& node, const CListItemCameraSource& item);
XMLNode& operator>>(XMLNode& node, CListItemCameraSource& item);
XMLNode& operator<<(XMLNode& node, const CListItemSourceRules& item);
XMLNode& operator>>(XMLNode& node, CListItemSourceRules& item);
// An exact match, so it wins over the CListItemSourceRules overload. Without it a pattern would
// still compile by converting to its base, and its name would be dropped. The choice follows the
// static type: a pattern held as a CListItemSourceRules reference uses the base form.
XMLNode& operator<<(XMLNode& node, const CListItemSourceRulesPattern& item);
XMLNode& operator>>(XMLNode& node, CListItemSourceRulesPattern& item);
XMLNode& operator<<(XMLNode& node, const CListItemSuiteAllocate& item);
// A pointer has no meaning outside the process that made it, so a record restored from a file
// needs setMEpointer before isAssigned can be true.
XMLNode& operator>>(XMLNode& node, CListItemSuiteAllocate& item);
XMLNode& operator<<(XMLNode& node, const CListItemSuiteAcquiredMEs& item);
// The keyer count is derived from the slots, so after a read the two must agree, just as after a
// copy.
XMLNode& operator>>(XMLNode& node, CListItemSuiteAcquiredMEs& item);
XMLNode& operator<<(XMLNode& node, const CListItemDPMs& item);
XMLNode& operator>>(XMLNode& node, CListItemDPMs& item);
