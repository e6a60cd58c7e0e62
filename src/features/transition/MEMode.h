// The M/E's operating mode as conductor of its transitions: once per field
// it advances the main transitions and the six key transitions in a fixed
// order, then lays the result into the four program outputs. It also takes
// the M/E's transition events and answers the on-air questions. The normal
// mode runs partition 0's transition into output 0 (the others copy it);
// program clean feed does the same into each output with that output's key
// enables; mix-minus leaves ramps and outputs alone; split runs each
// partition on its own ramp into its own two outputs.
#pragma once

#include "features/transition/TransitionTypes.h"
#include "ids/FrameDimensions.h"

class CFrFeaturePartition;
class CInterpParams;
class CKfCellID;
class CKeyRamp;
class CMainRamp;
class CMenuCallbacks;
class CPGMOutput;
class CTransitionMEIF;
class CpiEventData;

enum eMETransTallyType : int {
    kTransTallyOff = 0,
    kTransTallyUnderPstBlk = 1,
    kTransTallyOn = 2,
};

// Which keys and buses are on air (kTransTallyOn) on each of the four
// program outputs, now and after the next transition.
struct CModeTallyAnswers {
    bool keyOnAir[kNumKeyersPerME][4];
    bool keyNext[kNumKeyersPerME][4];
    bool busOnAir[kNumBkgdsPerME][4];
    bool busNext[kNumBkgdsPerME][4];
};

class CMEMode {
public:
    // partitions: both of the M/E's partitions.
    CMEMode(CPGMOutput* outputs, CFrFeaturePartition* const* partitions, CTransitionMEIF& me);
    virtual ~CMEMode() = default;
    CMEMode(const CMEMode&) = delete;
    CMEMode& operator=(const CMEMode&) = delete;

    // The mode's E-MEM disk name. The modes write no E-MEM section of their
    // own (the partitions' transition sublevels carry the transitions), so
    // the name only tells the modes apart.
    virtual const char* getDiskName() const = 0;
    virtual void doTransitions() = 0;
    // The normal and clean-feed modes: the main ramp's.
    virtual void clearPendingMainCut(unsigned short pipelineLength);
    virtual void doOutputStacks() = 0;

    // Panel events; the key action is the first extra byte, else toggle.
    // An action above toggle is refused (false).
    virtual bool autotrans(CpiEventData& event);
    virtual bool cut(CpiEventData& event);
    virtual bool pstblk(CpiEventData& event);
    virtual bool allstop(CpiEventData& event);

    // E-MEM of a partition's transition sublevel: the wipes, the main ramp,
    // the flags of where the effect leaves the background transition, and
    // the background buses at keyframes and at a dissolve's ends. The normal,
    // clean-feed and mix-minus modes give partition 1 only its backgrounds.
    virtual void interpolate(int partition, CInterpParams& p);
    virtual void recallRegister(int partition, const CKfCellID& cell);
    // The field count of the last E-MEM background crosspoint change.
    void updateLastBkGndEMemTransFieldCnt(unsigned long count);
    unsigned long getLastBkGndEMemTransFieldCnt() const { return mLastBkgdEMemField; }

    // A key the partition's E-MEM interpolation takes through the
    // transition (split: only a key resource-assigned there).
    virtual bool isKeyActive(int partition, int key) const;
    // A key may be dropped over a background: the key and its partition's
    // ramp on a limit, the key on air, the background's bus on air.
    virtual bool isKeyDropOk(int keyer, int bkgd) const;

    // The console's menu: monitoring of the mode, the key ramps and the
    // main ramp, and the last transitions' field counts.
    bool featureTests(CMenuCallbacks* menu);
    bool isDebugMonitoringOn() const { return mDebugMonitoring; }
    void setDebugMonitoring(bool on) { mDebugMonitoring = on; }

    bool isInterpolating() const;
    // Asks for the lines of the objects the field's steps visit: the first
    // partition, its ramp, the key ramps and the outputs.
    void prefetchField() const;
    CKeyRamp* getKeyRamp(int keyer) const;
    CMainRamp& mainRamp() const { return *mpMainRamp; }
    bool isKeyOn(int key) const;
    int isKeyOnAir(int key) const;
    int isLookaheadKeyOnAir(int key) const;
    virtual int isBusOnAir(int bus) const;
    virtual int isLookaheadBusOnAir(int bus) const;
    // The same for one program output.
    virtual int isKeyOnAir(int key, int output) const;
    virtual int isLookaheadKeyOnAir(int key, int output) const;
    virtual int isBusOnAir(int bus, int) const { return isBusOnAir(bus); }
    virtual int isLookaheadBusOnAir(int bus, int) const { return isLookaheadBusOnAir(bus); }
    // Every answer above at once, as each output's question gives it. A
    // mode whose outputs all answer alike asks each question once.
    virtual void readTallyAnswers(CModeTallyAnswers& a) const;
    // The normal and clean-feed modes: the main ramp's, which while the
    // first partition interpolates counts only with a background transition
    // pending.
    virtual bool isBackgroundActive() const;

    // The fixed layouts: the external DPM's (mode incarnation 1) and an ARC
    // channel's. They stand for the field: doOutputStacks leaves them.
    void setup_eDPMOutputs(int partition);
    void setup_ArcChannelOutputs(int partition);
    const bool* fixedOutputs() const { return mFixedOutputs; }
    // A key's partitions: its resources' (0, 1 or 2 both) and its E-MEM's.
    bool isResourceAssignedToThePartition(int key, int partition) const;
    static int getPartitionForOutput(int output) { return output >= 2 ? 1 : 0; }
    static bool isOutputOfPartition(int output, int partition) {
        return partition == 2 || getPartitionForOutput(output) == partition;
    }

protected:
    static int keyAction(const CpiEventData& event);
    // Layer L of the current and the next stack by the normal mode's rules.
    void layNormalKey(CPGMOutput& out, CMainRamp& ramp, int layer, int key, bool interp,
                      bool offSOT) const;
    // Both stacks' backgrounds of a partition's first output: x current,
    // y next unless the background stays.
    void layBackgrounds(CPGMOutput& out, CMainRamp& ramp, const CFrFeaturePartition& p, int x,
                        int y) const;
    static void copyBackgrounds(CPGMOutput& to, const CPGMOutput& from);
    // The program clean-feed tally over the four outputs for a key.
    void updateTallyAllOutputs(int key, CMainRamp& ramp) const;
    bool isKeyEnabled(int partition, int key, int output) const;
    // A main ramp's end of transition to the keys that follow it (all keys
    // with a ramp, or only partition's in split), then the ramp's own.
    void passMainEOT(CMainRamp& ramp, int partition = -1);
    // Whether a key ramp takes part in partition's transition.
    virtual bool followsRamp(int key, int partition) const;
    // The E-MEM rules for one partition; split notes no field for its
    // background interpolations and recalls.
    void interpolatePartition(int partition, CInterpParams& p, bool split);
    void recallPartition(int partition, const CKfCellID& cell, bool split);
    void noteBkgdEMemField();

    CPGMOutput* mpOutputs;
    CFrFeaturePartition* mpPartitions[2];
    CTransitionMEIF& mME;
    CMainRamp* mpMainRamp;
    // Outputs a fixed layout built this field.
    bool mFixedOutputs[2] = {false, false};
    unsigned long mLastBkgdEMemField = 0;
    bool mDebugMonitoring = false;
};

class CMENormalMode : public CMEMode {
public:
    using CMEMode::CMEMode;
    const char* getDiskName() const override { return "NORMAL_MODE"; }

    void doTransitions() override;
    void doOutputStacks() override;
    // Outputs 1 to 3 carry output 0's backgrounds and no key: their key
    // questions answer off; output 0 and the buses answer as the M/E does.
    using CMEMode::isKeyOnAir;
    using CMEMode::isLookaheadKeyOnAir;
    int isKeyOnAir(int key, int output) const override;
    int isLookaheadKeyOnAir(int key, int output) const override;
    void readTallyAnswers(CModeTallyAnswers& a) const override;
};

class CMEProgCFMode : public CMEMode {
public:
    using CMEMode::CMEMode;
    const char* getDiskName() const override { return "PROG_CLEAN_FEED_MODE"; }

    void doTransitions() override;
    void doOutputStacks() override;
    using CMEMode::isKeyOnAir;
    using CMEMode::isLookaheadKeyOnAir;
    int isKeyOnAir(int key, int output) const override;
    int isLookaheadKeyOnAir(int key, int output) const override;
};

// Panel events still reach the ramps, but nothing advances them and the
// outputs keep what they last held.
class CMEMixMinusMode : public CMEMode {
public:
    using CMEMode::CMEMode;
    const char* getDiskName() const override { return "MIX_MINUS_MODE"; }

    void doTransitions() override {}
    void clearPendingMainCut(unsigned short) override {}
    void doOutputStacks() override {}
    bool isBackgroundActive() const override { return true; }
};

class CMESplitMode : public CMEMode {
public:
    CMESplitMode(CPGMOutput* outputs, CFrFeaturePartition* const* partitions, CTransitionMEIF& me);
    const char* getDiskName() const override { return "SPLIT_MODE"; }

    void doTransitions() override;
    void clearPendingMainCut(unsigned short pipelineLength) override;
    void doOutputStacks() override;
    bool isBackgroundActive() const override { return true; }
    bool isBackgroundActive(int partition) const;

    // Extra byte bit 2 on partition 0's ramp (bit 1 on partition 1's)
    // takes the other partition along; a partition that interpolates is
    // never cut.
    bool autotrans(CpiEventData& event) override;
    bool cut(CpiEventData& event) override;
    bool pstblk(CpiEventData& event) override;
    bool allstop(CpiEventData& event) override;
    // Each partition by itself, on its own ramp and buses.
    void interpolate(int partition, CInterpParams& p) override;
    void recallRegister(int partition, const CKfCellID& cell) override;
    bool isKeyActive(int partition, int key) const override;
    bool isKeyDropOk(int keyer, int bkgd) const override;

    int isBusOnAir(int bus) const override;
    int isLookaheadBusOnAir(int bus) const override;
    using CMEMode::isKeyOnAir;
    using CMEMode::isLookaheadKeyOnAir;
    int isKeyOnAir(int key, int output) const override;
    int isLookaheadKeyOnAir(int key, int output) const override;
    int isBusOnAir(int bus, int output) const override;
    int isLookaheadBusOnAir(int bus, int output) const override;
    // A key of the partition: a key ramp, resources there, E-MEM there.
    bool isKeyOfPartition(int key, int partition) const;
    bool followsRamp(int key, int partition) const override {
        return isKeyOfPartition(key, partition);
    }

private:
    CMainRamp& ramp(int partition) const {
        return partition == 1 ? *mpSecondMainRamp : *mpMainRamp;
    }
    bool interpolating(int partition) const;
    void doTransitions(int partition);
    void doOutputStacks(int partition);
    int partitionOfDevice(unsigned long device) const;
    // The ramps a ramp event reaches: its own, and the other's on its bit
    // (2 from partition 0, 1 from partition 1); none that interpolates.
    template <class F>
    bool forEventRamps(int partition, int bits, F&& f);

    CMainRamp* mpSecondMainRamp;
};

// The next-stack activity of a key in the normal mode's output 0: the
// rules (a) to (j). True when the layer is made inactive.
struct CNextKeyState {
    bool on, act, off, inact, diss, next, pb1, pb2, lim, interp, offSOT;
};
bool isNextKeyInactive(const CNextKeyState& s);
