// The concrete E-MEM level: the master E-MEM builds one for each level of
// its suite and registers it in the suite registry. It supplies the level's
// identity and surface operations, applies a forced duration only against a
// running effect's positive duration, and is the level the maps, the
// portal and the groups of levels reach (CEMemMapLevelIF, CEMemGroupLevelIF),
// each operation going to the level's own of the same meaning.
#pragma once

#include <string>

#include "emem/EMemGroupOfLevels.h"
#include "emem/EMemLevel.h"
#include "emem/EMemLevelMap.h"
#include "emem/EMemLevelSections.h"

// CEMemLevel holds the state and does the work; the two interfaces are other views of the same
// object. A call arriving through a map, the portal or a group therefore acts on one shared state,
// whichever interface it came through.
class CEMemEnableLevel : public CEMemLevel, public CEMemMapLevelIF, public CEMemGroupLevelIF {
public:
    // Base classes are built before members, so the CEMemLevel part is complete when mSection is
    // given *this.
    CEMemEnableLevel(CEMemLevelMasterIF& master, eEMemLevels level, CDeviceID did,
                     SuiteIDType suite, ObjMap* objMap)
        : CEMemLevel(master, level, did, suite, objMap), mSection(*this) {}

    // With several bases, the CEMemLevel part can lie at another address than the interface the
    // caller holds. The conversion made here adjusts the pointer; a plain reinterpretation of the
    // interface pointer would not.
    CEMemLevel* getLevel() override { return this; }
    // Calls the virtual setSurfaceID() below, so a change to that override affects the maps' path
    // as well as the groups' path.
    void setLevelsSurfaceID(CtrlSurfaceIndex surface) override { setSurfaceID(surface); }
    // Ignored, untouched, when the current duration is not positive (or not
    // a number).
    void setForcedDuration(float wanted, float current) override;
    // Adds to the base update the timeline's projection, the next available register and the valid
    // flag of the current register, in that order.
    void updateStatus() override;

    // Shared by the level and both interfaces.
    using CEMemLevel::isEmpty;
    using CEMemLevel::isRegLocked;
    using CEMemLevel::isSynchronousOpComplete;
    // The CEMemLevel:: qualifier matters here and in the like forwards below: an unqualified
    // getLevelID() would find this override and call itself without end.
    int getLevelID() const override { return CEMemLevel::getLevelID(); }
    CEMemRegisterID getRegNum() const override { return CEMemLevel::getRegNum(); }
    // Declaring the name in this class hides the base's other forms of it; the using line above
    // keeps them callable on this type.
    bool isEmpty(const CEMemRegisterID& reg) const override { return CEMemLevel::isEmpty(reg); }
    bool isRegLocked(const CEMemRegisterID& reg) const override {
        return CEMemLevel::isRegLocked(reg);
    }
    bool isTimelineEmpty() const override { return CEMemLevel::isTimelineEmpty(); }

    // ---- CEMemMapLevelIF
    unsigned long getPortalID() const override { return CEMemLevel::getPortalID(); }
    // The time goes on by reference, so whatever the base writes into it reaches the caller.
    void pauseEffect(CEMemSnapTime& time) override { CEMemLevel::pauseEffect(time); }
    bool recallNextSequenceReg() override { return CEMemLevel::recallNextSequenceReg(); }
    // Points at a member of this level: the pointer is good only while the level lives, and the
    // caller must not delete it.
    CEMemFeatureLevelOps* getLevelOps() override { return &mSection; }
    void doSave(XMLNode& node) override { CEMemLevel::doSave(node); }
    void doLoad(XMLNode& node) override { CEMemLevel::doLoad(node); }
    // The level keeps no suite preferences of its own yet.
    void saveSuitePrefs(XMLNode&) override {}
    // Matches the empty save: nothing is written, so nothing is looked for in the node, and the
    // two need changing together.
    void loadSuitePrefs(XMLNode&) override {}
    bool isEnabled() override { return CEMemLevel::isEnabled(); }
    using CEMemLevel::getLevelName;
    // The base form fills a string given to it; this one wraps that call and returns the string by
    // value. The using line keeps the filling form visible beside it.
    std::string getLevelName() const override;
    // In the definition a is showSublevels and b is pause. The line goes by reference, so the base
    // can move the caller's position on.
    void displayLevel(CMenuCallbacks* menu, bool a, bool b, unsigned short& line) override;
    void setSMMonitor(bool on) override { CEMemLevel::setSMMonitor(on); }
    void displaySmEventHistory() override { CEMemLevel::displaySmEventHistory(); }

    // ---- CEMemGroupLevelIF
    eEMemLevels getLevelIDValue() const override { return CEMemLevel::getLevelIDValue(); }
    // Looked up from the level ID alone, whereas getLevelName() asks the level object for its
    // name.
    const char* getLevelCStr() const override { return CEMemLevel::getCStr(getLevelIDValue()); }
    void displayLevelTiming(CMenuCallbacks* menu) override { CEMemLevel::displayTiming(menu); }
    const char* getSeqStateText() const override { return getEMemSequencerStateStr(); }
    // Every level takes part in the commands of any enables.
    bool isOkToProcess(const CEMemEnables&) override { return true; }
    void setSurfaceID(CtrlSurfaceIndex surface) override { CEMemLevel::setSurfaceID(surface); }
    // A group command and its Post form are separate forwards, here and below. This class does not
    // chain them, so calling both, and in which order, is up to the caller.
    void groupLearnRegister(const CEMemRegisterID& reg, bool effDisOn, float dissolveSeconds,
                            bool last) override {
        CEMemLevel::groupLearnRegister(reg, effDisOn, dissolveSeconds, last);
    }
    void groupLearnRegisterPost() override { CEMemLevel::groupLearnRegisterPost(); }
    // Four flags stand side by side, and a swapped pair would still compile. Keep their order the
    // same here, in the interface and in CEMemLevel.
    bool groupRecallRegister(const CEMemRegisterID& reg, bool sequenceOn, bool effDisOn,
                             bool autoRun, bool reverse, unsigned long startID, bool master,
                             CtrlSurfaceIndex surface) override {
        return CEMemLevel::groupRecallRegister(reg, sequenceOn, effDisOn, autoRun, reverse,
                                               startID, master, surface);
    }
    void groupRecallRegisterPost() override { CEMemLevel::groupRecallRegisterPost(); }
    // The level publishes its sublevels' timelines with its status.
    void publishSublevelTimelineChanges() override {}
    // The mode goes to the clear and again to its Post form; the start ID goes to the clear alone.
    void groupClearWB(eClearWorkBuffer mode, unsigned long startID) override {
        CEMemLevel::groupClearWB(mode, startID);
    }
    void groupClearWBPost(eClearWorkBuffer mode) override { CEMemLevel::groupClearWBPost(mode); }
    void groupRestoreWB(unsigned long startID) override { CEMemLevel::groupRestoreWB(startID); }
    void groupRestoreWBPost() override { CEMemLevel::groupRestoreWBPost(); }
    void groupAddLink(const CEMemRegisterID& reg, const CEMemRegisterID& next, float delay,
                      bool master) override {
        CEMemLevel::groupAddLink(reg, next, delay, master);
    }
    void groupAddLinkPost() override { CEMemLevel::groupAddLinkPost(); }
    void groupRemoveLink(const CEMemRegisterID& reg, bool master) override {
        CEMemLevel::groupRemoveLink(reg, master);
    }
    void groupRemoveLinkPost() override { CEMemLevel::groupRemoveLinkPost(); }
    // The bounds pass on as given; how a single register or a reversed range is treated is decided
    // in CEMemLevel.
    bool groupClearRegister(const CEMemRegisterID& first, const CEMemRegisterID& last,
                            bool master) override {
        return CEMemLevel::groupClearRegister(first, last, master);
    }
    void groupClearRegisterPost() override { CEMemLevel::groupClearRegisterPost(); }
    bool groupClearRegSeq(const CEMemRegisterID& first, const CEMemRegisterID& last) override {
        return CEMemLevel::groupClearRegSeq(first, last);
    }
    void groupClearRegSeqPost() override { CEMemLevel::groupClearRegSeqPost(); }
    bool groupLockRegister(const CEMemRegisterID& first, const CEMemRegisterID& last,
                           bool lock) override {
        return CEMemLevel::groupLockRegister(first, last, lock);
    }
    void groupLockRegisterPost() override { CEMemLevel::groupLockRegisterPost(); }
    // Takes the cursor by value, so unlike pauseEffect() it cannot change the caller's time.
    void setTimelineForRun(CEMemSnapTime cursor, bool flag, unsigned long startID) override {
        CEMemLevel::setTimelineForRun(cursor, flag, startID);
    }
    void groupRunEff(CtrlSurfaceIndex surface, bool reverse, bool onOrAfterLastKfs) override {
        CEMemLevel::groupRunEff(surface, reverse, onOrAfterLastKfs);
    }
    void groupRunEffPost() override { CEMemLevel::groupRunEffPost(); }
    void groupRewindEff(bool reverse, unsigned long startID) override {
        CEMemLevel::groupRewindEff(reverse, startID);
    }
    void groupRewindEffPost() override { CEMemLevel::groupRewindEffPost(); }
    void groupCancelRun(unsigned long startID) override { CEMemLevel::groupCancelRun(startID); }
    void groupCancelRunPost() override { CEMemLevel::groupCancelRunPost(); }
    void groupCancelSeq() override { CEMemLevel::groupCancelSeq(); }
    void groupCancelSeqPost() override { CEMemLevel::groupCancelSeqPost(); }
    void groupCancelDissolve(unsigned long startID) override {
        CEMemLevel::groupCancelDissolve(startID);
    }
    void groupCancelDissolvePost() override { CEMemLevel::groupCancelDissolvePost(); }
    void groupAllstop() override { CEMemLevel::groupAllstop(); }
    void groupAllstopPost() override { CEMemLevel::groupAllstopPost(); }
    bool isSynchronousOpComplete() override { return CEMemLevel::isSynchronousOpComplete(); }
    // The external DPM levels are run by the external DPM portal's proxies,
    // which this frame does not build: no field runs them.
    bool isRunByField() const override { return !isEDPMLevel(); }
    // A reference to the level's own bits, not a snapshot: a caller that needs the values to stand
    // across later changes must copy them.
    const CEmptyBits& getAvailableRegisters() const override {
        return CEMemLevel::getAvailableRegisters();
    }
    bool isForcedDurationOn() const override { return CEMemLevel::isForcedDurationOn(); }
    void getRunStatus(CEMemRunStatus& status) override { CEMemLevel::getRunStatus(status); }
    // The constant true tells the caller that this level keeps its run status. The change word is
    // written on each call, so the caller need not preset it.
    bool keepsRunStatus(uint64_t pass, uint32_t& changes) override {
        changes = CEMemLevel::keepRunStatus(pass);
        return true;
    }
    // Reads the kept status, the counterpart of keepsRunStatus(), and not the one getRunStatus()
    // asks for.
    void getKeptRunStatus(CEMemRunStatus& status) override {
        CEMemLevel::getKeptRunStatus(status);
    }

private:
    // Members are destroyed before base classes, so the CEMemLevel part this was built from
    // outlives it.
    CEMemLevelSection mSection;
};
