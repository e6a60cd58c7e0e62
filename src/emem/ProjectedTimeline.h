// The one timeline a level (or the master E-MEM) shows over the keyframes
// of its sublevels: their current keyframes merged into one projected list,
// published as list kLIDProjectedKFData number 1, with the panel parameters
// that describe it. A projection runs preProjection(), one merge per
// contributing timeline, postProjection().
#pragma once

#include <cfloat>
#include <memory>
#include <string>

#include "api/cpi/AdtTemplate.h"
#include "api/cpi/ParamTypes.h"
#include "core/FeatureBase.h"
#include "emem/Keyframes.h"

class CAgent;
class CEMemPortal;
class CFrFeatureMasterEMem;
class CKeyframeTimeline;
class CMenuCallbacks;
class CStampedTimer;
class ObjMap;

class CProjectedTimeline : public CFeatureBase {
public:
    CProjectedTimeline(CFrFeatureMasterEMem* master, CDeviceID did, SuiteIDType suite, ObjMap* map);
    CProjectedTimeline(CFrFeatureMasterEMem* master, CDeviceID did, CAgent* agent, ObjMap* map);
    ~CProjectedTimeline() override;
    CProjectedTimeline(const CProjectedTimeline&) = delete;
    CProjectedTimeline& operator=(const CProjectedTimeline&) = delete;

    virtual void setTimeCursor(CEMemSnapTime t);
    virtual float getEffectDuration() const { return mEffectDuration.getVal(); }
    virtual void preProjection();
    virtual void postProjection();

    CEMemSnapTime getTimeCursor() const { return CEMemSnapTime(mTimeCursor.getVal()); }
    CEMemSnapTime getActiveCursorTime() const;
    long getKfNumber() const;
    void updateKfNumber();
    const CEMemSnapTime& getLastKfPosition() const { return mLastKfPosition; }
    unsigned short getNumberOfKeyframes() const { return mKeyframeCount.getVal(); }
    unsigned short getCurrentKeyframe() const { return mCurrentKeyframe.getVal(); }
    float getFirstEditKeyframe() const { return mFirstEditKeyframe.getVal(); }
    short getPauseState() const { return mPauseState.getVal(); }
    float getPositionOfKeyframe(CEMemSnapTime t) const;
    float getPositionOfKeyframe(long n) const;
    float getNextKeyframeTime() const;
    float getPrevKeyframeTime() const;
    virtual void changeRegister(const CEMemRegisterID&) { setTimeCursor(CEMemSnapTime(0.0f)); }

    // Set by every change of the cursor, the duration and the last
    // keyframe's position (null: none).
    void setRunInputsMark(CParamChangeMark* mark);

    bool isReady() const { return mReady; }
    bool isEmpty() const { return mpProjected->isEmpty(); }
    void clear() {}
    void setMasterEmem(CFrFeatureMasterEMem* master) { mpMasterEMem = master; }
    // The portal of the master E-MEM, whose cursor the timeline follows.
    void setPortal(CEMemPortal* portal) { mpPortal = portal; }
    void getTimelineStr(std::string& out) const { mpProjected->getTimelineStr(out); }
    unsigned long getPortalID() const { return mPortalID; }
    int getLevel() const { return mLevel; }

    static constexpr int kTimers = 10;
    static CStampedTimer& timer(int i);
    static float mDebugSetDurationArg;
    void displayLastProjectedTimelineTiming(CMenuCallbacks* menu) const;

protected:
    CKfProjected& projected() { return *mpProjected; }
    const CKfProjected& projected() const { return *mpProjected; }
    // The master timeline publishes these at its edit cursor.
    CParamUInt16& currentKeyframeParam() { return mCurrentKeyframe; }
    CParamState& pauseStateParam() { return mPauseState; }

private:
    void init(ObjMap* map);
    void setLastKfPosition(CEMemSnapTime t);

    unsigned long mPortalID;
    int mLevel;
    static constexpr eCPLWritability kWritability1 = static_cast<eCPLWritability>(1);
    CParamFloat mTimeCursor{static_cast<unsigned short>(kPIDTimeCursorTime),
                            kWritability1,
                            0.0f,
                            -FLT_MAX,
                            FLT_MAX,
                            0.0f,
                            ""};
    CFrFeatureMasterEMem* mpMasterEMem;
    std::unique_ptr<CKfProjected> mpProjected;
    CParamUInt16 mCurrentKeyframe{
        static_cast<unsigned short>(kPIDCurrentKeyframe), kWritability1, 0, 0, 65535, ""};
    CAdtTemplate<unsigned short> mLastKeyframeTag{0, "LastKeyframe"};
    CParamState mPauseState{
        static_cast<unsigned short>(kPIDKfPauseState), kCPLWritable, 0, 0, 2, ""};
    CAdtTemplate<short> mPauseTag{0, ""};
    CParamFloat mEffectDuration{static_cast<unsigned short>(kPIDCurrentEffectDuration),
                                kCPLWritable,
                                0.0f,
                                -FLT_MAX,
                                FLT_MAX,
                                0.0f,
                                ""};
    CParamUInt16 mKeyframeCount{
        static_cast<unsigned short>(kPIDKeyframeCount), kWritability1, 0, 0, 65535, ""};
    bool mReady = true;
    CParamFloat mFirstEditKeyframe{static_cast<unsigned short>(kPIDFirstEditKeyframe),
                                   kWritability1,
                                   0.0f,
                                   -FLT_MAX,
                                   FLT_MAX,
                                   0.0f,
                                   ""};
    CEMemSnapTime mLastKfPosition{0.0f};
    CParamChangeMark* mpRunInputsMark = nullptr;
    ObjMap* mpMap;
    CEMemPortal* mpPortal = nullptr;
};

// The projected timeline of one level.
class CLevelTimeline : public CProjectedTimeline {
public:
    CLevelTimeline(CFrFeatureMasterEMem* master, CDeviceID did, SuiteIDType suite, ObjMap* map)
        : CProjectedTimeline(master, did, suite, map) {}

    eIOCReturnType processMsg(CFrameMsg& msg) override;
    CKfProjected& getProjections() { return projected(); }
    // A sublevel's current keyframes, as delegated or as the level's own.
    void projectTimeline(bool delegated, const CKeyframeTimeline& t);
    // Another level's projection; its nodes keep their types.
    void projectTimeline(const CLevelTimeline& other);
    bool isPauseOnKf() const;
};

// Console traces of the master timeline's panel events, each behind its
// flag.
void EVENT_DEBUG_STR(bool flag, const char* text);
// "From CP|Menu EffDis is present On|Off, Rate:<rate>" or "... not pres".
void EVENT_DEBUG_PRINT_EFFDISS_MOD(bool flag, bool fromPanel, bool present, bool enabled,
                                   float rate);
