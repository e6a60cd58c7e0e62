// The E-MEM feature through which a register drives one source machine:
// per register and keyframe it keeps a clip to load, a cue point (frames),
// go-to-begin/end, loop on/off, a play rate and stop, and carries them out
// on a recall or when an effect reaches a new keyframe, never on every
// field. The machine itself is reached through the pure operations a
// derived class supplies.
#pragma once

#include <memory>
#include <string>

#include "api/cpi/ParamTypes.h"
#include "config/ParamRegistrations.h"
#include "core/FeatureBase.h"
#include "emem/EMemParams.h"
#include "emem/EMemSublevelIF.h"
#include "ids/KfCellID.h"

class ObjMap;
class CEMemSublevelRegularKfs;
class CLogicalSrcMachine;

class CMachineControlEMemSubLevel : public CFeatureBase, public CEMemFeatureIF {
public:
    // The controls of the radio-control flag word.
    enum eRadioBit : unsigned {
        kRadioInvert = 0,
        kRadioLoad = 1,
        kRadioCue = 2,
        kRadioPlay = 3,
        kRadioStop = 4,
        kRadioGoToBegin = 5,
        kRadioGoToEnd = 6,
        kRadioLoopEnable = 7,
        kRadioLoopDisable = 8,
    };
    static constexpr unsigned short kNoLevel = 33;
    static constexpr unsigned long kClipEnd = 0xFFFFFFFFul;

    CMachineControlEMemSubLevel(CDeviceID did, ObjMap* map, SuiteIDType suite);
    // A feature whose sublevel identifier is not its machine's.
    CMachineControlEMemSubLevel(CDeviceID did, CDeviceID sublevel, ObjMap* map, SuiteIDType suite);
    ~CMachineControlEMemSubLevel() override;

    static bool isFlag(unsigned long word, unsigned bit) { return (word >> bit) & 1u; }
    static void setFlag(unsigned long& word, unsigned bit) { word |= 1ul << bit; }
    static void setFlags(unsigned long& word, unsigned long mask) { word |= mask; }

    // Panel requests and frame messages.
    short setAbs(CPISetData& msg) override;
    short setToFactoryDefault(CPISetData& msg) override;
    void enjoyEvent(CpiEventData& event) override;
    eIOCReturnType processMsg(CFrameMsg& msg) override;
    virtual void clearAllEvents();
    virtual void updateRadioControls(unsigned long flags);
    void updateLevelAssignment() override;

    // Register operations.
    void interpolate(CInterpParams& p) override;
    void learnRegister(CKfLearnSubOp& op) override;
    void recallRegister(const CKfCellID& cell) override;
    void xferRegister(const CEMemRegisterID& from, const CEMemRegisterID& to) override;
    void undoRegister(const CKfCellID& cell) override;
    void undoCWB() override;
    void clearWorkBuffer(eClearWorkBuffer mode) override;
    void doEMemSave(XMLNode& node) override;
    void doEMemLoad(XMLNode& node) override;
    CEMemSublevel* getEMemObject() override;
    CEMemSublevelRegularKfs& getSublevel() { return *mpSublevel; }
    // Carries the register's commands out; fromRecall names a recall.
    virtual void doParamRun(bool fromRecall);
    const CKfCellID& getLastKfCell() const { return mLastKfCell; }

    // The machine, as the derived class reaches it (null while there is
    // none); the operations carry each command to it and do nothing without
    // one.
    virtual CLogicalSrcMachine* controlledMachine() const { return nullptr; }
    virtual bool getCurrentLoadedClip(std::string& name) const;
    virtual bool getCueTimeCode(unsigned long& frames) const;
    virtual short getCurrentTimeCodeMode() const;
    virtual bool isTimeCodeTypeDropFrame() const;
    virtual bool isMachineActive() const = 0;
    virtual void loadClip(const char* name);
    virtual void loadAndCueClip(const char* name, unsigned long fields, bool dropFrame);
    virtual void cueToTimeCode(unsigned long fields);
    virtual void cueToTimeCodeMarkIn(unsigned long fields);
    virtual void clearMarkOut();
    virtual void setLoop(bool on);
    virtual void playClip(bool flag);
    virtual void playClip(float rate, bool flag);
    virtual void stopClip();
    virtual void updateLoadedClipName(const char* name);
    virtual unsigned short getMachineID() const = 0;

    // The working values, for the derived classes and tests.
    std::string getClipName() const { return mClipName.getVal(); }
    unsigned long getTimeCode() const { return mTimeCode.getVal(); }
    short getShuttleRate() const { return mShuttleRate.getVal(); }
    bool isLoad() const { return static_cast<bool>(mLoad.hcGetVal()); }
    bool isCue() const { return mCue.getBoolVal(); }
    bool isPlay() const { return static_cast<bool>(mPlay.hcGetVal()); }
    bool isStop() const { return mStop.getBoolVal(); }
    unsigned short getAssignedLevel() const { return mAssignedLevel.hcGetVal(); }
    // Frames to the fields a machine takes, without wrapping.
    static unsigned long fieldsOf(unsigned long frames) {
        return static_cast<unsigned long>(static_cast<unsigned long long>(frames) * 2ull);
    }
    // The text of a mismatch between a stored and the machine's mode.
    static std::string timeCodeMismatchText(unsigned short machine, short mode);

protected:
    // Called by the most derived constructor once its own parameters exist.
    void bindSublevel(bool acquired);
    // Called by the most derived destructor.
    void unbindSublevel();
    bool isRegisterToSave(XMLNode& node);
    ObjMap* mpMap;
    CParamRegistrations mRegs;
    // A derived class's own register parameters: each register operation
    // takes them before this class's.
    CEMemRegParamList mOwnParams;

private:
    void setPlayOn();
    void clearPlay();

    CParamUInt16 mAssignedLevel;
    CParamBool mLoad;
    CParamBool mPlay;
    CRegParamString mClipName;
    CRegParamUInt32 mTimeCode;
    CRegParamInt16 mTimeCodeMode;
    CRegParamBool mDropFrame;
    CRegParamInt16 mShuttleRate;
    CRegParamBool mWaitForDevice;
    CRegParamBool mStop;
    CRegParamBool mGoToBegin;
    CRegParamBool mGoToEnd;
    CRegParamBool mLoopEnable;
    CRegParamBool mLoopDisable;
    CRegParamBool mCue;
    std::unique_ptr<CEMemSublevelRegularKfs> mpSublevel;
    CKfCellID mLastKfCell;
};
