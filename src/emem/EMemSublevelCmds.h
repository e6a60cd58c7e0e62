// The command objects through which a level drives its sublevels: each
// calls back into the sublevel's handler of its kind, so plain and keyframed
// sublevels treat each command in their own way. A level owns one of each
// and reuses it; nothing is allocated per command or per field.
#pragma once

#include <map>

#include "emem/EMemParams.h"
#include "emem/KfTree.h"
#include "ids/IdTypes.h"
#include "ids/KfCellID.h"

class CEMemSublevel;
class CKfCopyKfOpBase;
class CKfPendingKf;

class CEMemSublevelBaseCmdIF {
public:
    virtual ~CEMemSublevelBaseCmdIF() = default;
    virtual void execute(CEMemSublevel& s) = 0;
    // Commands whose handler returns nothing keep this 0; a caller can therefore ask any command
    // for its result without knowing its kind.
    virtual int getResult() const { return 0; }
    virtual const char* getDescription() = 0;

    CtrlSurfaceIndex getSurfaceID() const { return mSurfaceID; }
    void setSurfaceID(CtrlSurfaceIndex id) { mSurfaceID = id; }

private:
    // The keyframed sublevel's ticks pass this to setCmdFromSurfaceID before they test anything
    // else, so a reused command needs it set afresh for each new sender.
    CtrlSurfaceIndex mSurfaceID = static_cast<CtrlSurfaceIndex>(0);
};

// A command the level can hand out as the work of the coming field. With
// field dominance it runs only on the dominant field of a synchronised start.
class CEMemSublevelTickBaseCmdIF : public CEMemSublevelBaseCmdIF {
public:
    virtual void doTick(CEMemSublevel& s) = 0;
    virtual bool doFieldDominance() const { return false; }
};

// Leaves field dominance off, so its tick is not held to the dominant field as the recall, undo
// and clear ticks are.
class CEMemSublevelInterpolateCmd : public CEMemSublevelTickBaseCmdIF {
public:
    void execute(CEMemSublevel& s) override;
    void doTick(CEMemSublevel& s) override;
    const char* getDescription() override { return "Interpolate"; }

    CKfCellID mCell{0, 0};
    // The keyframed tick reads mFirstField and mLastField only while mEffDis is set; they become
    // mEffDisStart and mEffDisEnd.
    bool mFirstField = false;
    bool mLastField = false;
    // Position on the timeline for a tick without mEffDis; with it the keyframed tick ignores the
    // time and works from mRatio.
    CEMemSnapTime mTime{0.0f};
    bool mEffectRunning = false;
    bool mEffDis = false;
    float mRatio = 0.0f;
    bool mJump = false;
    bool mForced = false;
};

class CEMemSublevelLearnRegCmd : public CEMemSublevelBaseCmdIF {
public:
    void execute(CEMemSublevel& s) override;
    const char* getDescription() override { return "LearnReg"; }

    CKfCellID mCell;
    // When set, the keyframed learn leaves the register's keyframes and its empty flag alone and
    // sends on an op that carries header data.
    bool mHeaderOnly = false;
};

class CEMemSublevelRecallRegCmd : public CEMemSublevelTickBaseCmdIF {
public:
    void execute(CEMemSublevel& s) override;
    void doTick(CEMemSublevel& s) override;
    bool doFieldDominance() const override { return true; }
    const char* getDescription() override { return "RecallReg"; }

    CKfCellID mCell;
    // Makes the keyframed execute call initEffDis with the shown cell, ahead of the ticks.
    bool mEffDis = false;
};

class CEMemSublevelUndoRegCmd : public CEMemSublevelBaseCmdIF {
public:
    void execute(CEMemSublevel& s) override;
    const char* getDescription() override { return "UndoReg"; }

    CKfCellID mCell;
};

class CEMemSublevelUndoCWBCmd : public CEMemSublevelTickBaseCmdIF {
public:
    void execute(CEMemSublevel& s) override;
    // The work is done in execute, so no step is left for the field; the tick base is still needed
    // to answer doFieldDominance.
    void doTick(CEMemSublevel&) override {}
    bool doFieldDominance() const override { return true; }
    const char* getDescription() override { return "UndoCWB"; }
};

class CEMemSublevelClrWBCmd : public CEMemSublevelTickBaseCmdIF {
public:
    void execute(CEMemSublevel& s) override;
    void doTick(CEMemSublevel& s) override;
    bool doFieldDominance() const override { return true; }
    const char* getDescription() override { return "ClrWB"; }

    eClearWorkBuffer mMode = kUserDefaultsToFactoryDefaults;
};

class CEMemSublevelAddKfCmd : public CEMemSublevelBaseCmdIF {
public:
    void execute(CEMemSublevel& s) override;
    int getResult() const override { return mResult; }
    const char* getDescription() override { return "AddKf"; }

    CKfCellID mCell;
    CEMemSnapTime mTime{0.0f};
    eKfPauseState mPauseState = kKfPauseOff;
    float mShift = 0.0f;
    float mDuration = 0.0f;
    // In the keyframed sublevel -1 means that the timeline refused the keyframe.
    int mResult = 0;
};

class CEMemSublevelModKfCmd : public CEMemSublevelBaseCmdIF {
public:
    void execute(CEMemSublevel& s) override;
    int getResult() const override { return mResult; }
    const char* getDescription() override { return "ModKf"; }

    CKfCellID mCell;
    CEMemSnapTime mTime{0.0f};
    eKfPauseState mPauseState = kKfPauseOff;
    bool mFlag = false;
    // Two separate duration changes: mDuration goes to the timeline with this flag, while
    // mModAllDuration travels inside the op with mModAll and mAbsolute.
    bool mModKfDuration = false;
    float mDuration = 0.0f;
    bool mModAll = false;
    bool mAbsolute = false;
    float mModAllDuration = 0.0f;
    int mResult = 0;
};

class CEMemSublevelDelKfCmd : public CEMemSublevelBaseCmdIF {
public:
    void execute(CEMemSublevel& s) override;
    const char* getDescription() override { return "DelKf"; }

    CKfCellID mCell;
    CEMemSnapTime mTime{0.0f};
    float mDuration = 0.0f;
};

class CEMemSublevelDelAllKfsCmd : public CEMemSublevelBaseCmdIF {
public:
    void execute(CEMemSublevel& s) override;
    const char* getDescription() override { return "DelAllKfs"; }

    CEMemRegisterID mRegister{0};
};

class CEMemSublevelClipboardCmd : public CEMemSublevelBaseCmdIF {
public:
    void execute(CEMemSublevel& s) override;
    int getResult() const override { return mResult; }
    const char* getDescription() override { return "Clipboard"; }

    // Must be set before execute, as the keyframed handler answers -1 on null. The command does
    // not free it.
    CKfCopyKfOpBase* mpOp = nullptr;
    CEMemSnapTime mTime{0.0f};
    float mFloat1 = 0.0f;
    float mFloat2 = 0.0f;
    // May stay null, which the keyframed handler treats as an empty map. The command frees neither
    // the map nor the keyframes in it.
    std::map<float, CKfPendingKf*>* mpPending = nullptr;
    bool mFlag = false;
    int mResult = 0;
};
