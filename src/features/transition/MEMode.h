// The M/E's operating mode as conductor of its transitions: once per field
// it advances the main transition of partition 0 and the six key
// transitions in a fixed order, then lays the result into the four program
// outputs. It also takes the M/E's transition events and answers the
// on-air questions. Only the normal mode is built.
#pragma once

#include "features/transition/TransitionTypes.h"

class CFrFeaturePartition;
class CKeyRamp;
class CMainRamp;
class CPGMOutput;
class CTransitionMEIF;
class CpiEventData;

enum eMETransTallyType : int {
    kTransTallyOff = 0,
    kTransTallyUnderPstBlk = 1,
    kTransTallyOn = 2,
};

class CMEMode {
public:
    CMEMode(CPGMOutput* outputs, CFrFeaturePartition* partitions, CTransitionMEIF& me);
    virtual ~CMEMode() = default;
    CMEMode(const CMEMode&) = delete;
    CMEMode& operator=(const CMEMode&) = delete;

    virtual void doTransitions() = 0;
    virtual void clearPendingMainCut(unsigned short pipelineLength) = 0;
    virtual void doOutputStacks() = 0;

    // Panel events; the key action is the first extra byte, else toggle.
    // An action above toggle is refused (false).
    virtual bool autotrans(CpiEventData& event);
    virtual bool cut(CpiEventData& event);
    virtual bool pstblk(CpiEventData& event);
    virtual bool allstop(CpiEventData& event);

    bool isInterpolating() const;
    CKeyRamp* getKeyRamp(int keyer) const;
    CMainRamp& mainRamp() const { return *mpMainRamp; }
    bool isKeyOn(int key) const;
    int isKeyOnAir(int key) const;
    int isLookaheadKeyOnAir(int key) const;
    int isBusOnAir(int bus) const;
    int isLookaheadBusOnAir(int bus) const;
    virtual bool isBackgroundActive() const = 0;

protected:
    static int keyAction(const CpiEventData& event);

    CPGMOutput* mpOutputs;
    CFrFeaturePartition* mpPartitions;
    CTransitionMEIF& mME;
    CMainRamp* mpMainRamp;
};

class CMENormalMode : public CMEMode {
public:
    using CMEMode::CMEMode;

    void doTransitions() override;
    void clearPendingMainCut(unsigned short pipelineLength) override;
    void doOutputStacks() override;
    bool isBackgroundActive() const override;
};

// The next-stack activity of a key in the normal mode's output 0: the
// rules (a) to (j). True when the layer is made inactive.
struct CNextKeyState {
    bool on, act, off, inact, diss, next, pb1, pb2, lim, interp, offSOT;
};
bool isNextKeyInactive(const CNextKeyState& s);
