// A chassis whose slots hold the boards a test puts there, with the
// controller's presence bits to match. Logical slot s sits in physical
// slot s + 1.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "frame/api/HardwareSupport/ControllerBoardMiscStatus.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "frame/api/vorquillaBoards/VirtualBoard.h"
#include "frame/api/vorquillaBoards/VorquillaChassis.h"

// A board of the given id whose bring-up succeeds or fails, as a board's
// FPGA creation would.
class FakeBoard : public CVirtualBoard {
public:
    FakeBoard(eSlotID slot, unsigned short id, bool configures)
        : CVirtualBoard(BoardHardwareAssignmentType{nullptr, slot}),
          mType{id, 0, "", "Fake board", nullptr, nullptr},
          mConfigures(configures) {
        setBoardAndFPGAInfo(&mType, &kInfo);
        postInitialization();
    }
    const VidSyncStatus_tag& getVideoReference() override { return mVideo; }
    bool createFPGAs(FPGAType*) override { return mConfigures; }

private:
    static inline FPGAType kNoFpgas[] = {{nullptr, 0}};
    static inline const FPGAInfoType kInfo = {nullptr, 0, nullptr, kNoFpgas};
    BoardType mType;
    bool mConfigures;
    VidSyncStatus_tag mVideo{};
};

// Makes a chassis the frame's, as the frame's start-up does.
struct FrameChassis {
    static void set(CVirtualChassis* chassis) { CVirtualChassis::setFrameChassis(chassis); }
};

class FakeChassis : public CVirtualChassis {
public:
    FakeChassis() {
        mPrevious = CVirtualChassis::getFrameChassis();
        mPreviousTable = CVorquillaChassis::mMonitorInfo;
        for (int p = 0; p < CVorquillaChassis::kNumPhysicalSlots; ++p)
            mTable[p] = {p, p >= 2 ? p - 1 : -1, mLabels[p], mTexts[p], 0, 0, 0, 0, 0};
        for (int p = 0; p < CVorquillaChassis::kNumPhysicalSlots; ++p) {
            std::snprintf(mLabels[p], sizeof mLabels[p], "L%d", p);
            std::snprintf(mTexts[p], sizeof mTexts[p], "Board %d", p);
        }
        CVorquillaChassis::mMonitorInfo = mTable;
        FrameChassis::set(this);
        CVirtualChassis::subscribe(static_cast<CVirtualChassis*>(this));
    }
    ~FakeChassis() override {
        CVirtualChassis::unsubscribe(static_cast<CVirtualChassis*>(this));
        for (int slot = 1; slot < 25; ++slot)
            take(slot);
        FrameChassis::set(mPrevious);
        CVorquillaChassis::mMonitorInfo = mPreviousTable;
    }

    bool startControlProcessor() override { return true; }
    void monitorBoards() override {}
    bool getFPGAConfFilename(std::string&, const char*) override { return false; }
    CVirtualBoard* getSlotAssignment(eSlotID slot) override {
        return slot >= 0 && slot < 25 ? mBoards[slot].get() : nullptr;
    }

    // A board in the slot, present in the controller's registers (unless
    // inserted is false: then only the board object exists).
    CVirtualBoard* put(eSlotID slot, unsigned short id, bool configured = true,
                       bool inserted = true) {
        mBoards[slot] = std::make_unique<FakeBoard>(slot, id, configured);
        ControllerBoardMiscStatus::simulateBoardInsertion(slot + 1, inserted);
        return mBoards[slot].get();
    }
    void take(eSlotID slot) {
        mBoards[slot].reset();
        ControllerBoardMiscStatus::simulateBoardInsertion(slot + 1, false);
    }

private:
    CVirtualChassis* mPrevious;
    CVorquillaChassis::boardMonitoringInfo* mPreviousTable;
    CVorquillaChassis::boardMonitoringInfo mTable[CVorquillaChassis::kNumPhysicalSlots];
    char mLabels[CVorquillaChassis::kNumPhysicalSlots][8];
    char mTexts[CVorquillaChassis::kNumPhysicalSlots][16];
    std::unique_ptr<CVirtualBoard> mBoards[25];
};
