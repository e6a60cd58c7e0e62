// The frame's chassis: slots, boards and the control processor that brings
// them up. The simulated frame has no boards yet; the chassis starts its
// sync generator and offers its console menus.
#pragma once

#include <atomic>
#include <memory>

#include "frame/api/vorquillaBoards/TempSensor.h"

struct VidSyncStatus_tag;
class CVirtualBoard;
class CControllerBoardMenuImpl;
typedef int eSlotID;
enum ePhysicalMEId : int;

// The frame's boards by kind, each numbered from 0.
enum ePrimaryInputBoard : int { kNumPrimaryInputBoards = 5 };
enum ePrimaryOutputBoard : int { kNumPrimaryOutputBoards = 4 };
enum eModularIOBoard : int { kNumModularIOBoards = 8 };
enum eImageStoreBoardResourceID : int { kImageStoreBoardResource = 0 };
// Tally relay boards 1 to 4.
enum eTallyRelayBoard : int { kTallyRelayBoard1 = 1, kTallyRelayBoard4 = 4 };

class CVirtualChassis {
public:
    virtual ~CVirtualChassis() { --sStandInCount; }

    // Creates the frame's concrete chassis; null on failure.
    static CVirtualChassis* create();

    virtual bool startControlProcessor() = 0;
    virtual void monitorBoards() = 0;
    virtual void setVideoReference(const VidSyncStatus_tag& status) = 0;

    // ---- Stand-ins until the chassis base lands: the board of a logical
    // slot, the chassis count and the chassis temperature.
    CVirtualChassis() { ++sStandInCount; }
    virtual CVirtualBoard* getSlotAssignment(eSlotID) { return nullptr; }
    static unsigned getNChassis() { return sStandInCount.load(); }
    void setTempState(CTempSensor::tempState state) { mStandInTempState = state; }
    CTempSensor::tempState getTempState() const { return mStandInTempState; }
    void setNormalizedTemp(float value) { mStandInNormalizedTemp = value; }
    float getNormalizedTemp() const { return mStandInNormalizedTemp; }

private:
    static std::atomic<unsigned> sStandInCount;
    std::atomic<CTempSensor::tempState> mStandInTempState{CTempSensor::kCold};
    std::atomic<float> mStandInNormalizedTemp{0.0f};
    // ---- end of stand-ins
};

class CVorquillaChassis : public CVirtualChassis {
public:
    // Hardware line-rate code: bits 0-1 line standard, 2-4 rate, 5
    // progressive, 6 segmented frame, 7 pixel clock, 8-9 level B, 10 aspect.
    typedef unsigned short eHwLineRateCode;

    CVorquillaChassis();
    ~CVorquillaChassis() override;

    bool startControlProcessor() override;
    void monitorBoards() override;
    void setVideoReference(const VidSyncStatus_tag& status) override;

    // Checks the firmware of every board's hardware access device.
    static bool checkHADs();

    // The label of the chassis slot that holds the board.
    static const char* slotName(ePrimaryInputBoard board);
    static const char* slotName(ePrimaryOutputBoard board);
    static const char* slotName(eModularIOBoard board);
    static const char* slotName(eImageStoreBoardResourceID board);
    // Slots 6 to 10 hold input boards 0 to 4, 11 to 14 output boards 0 to
    // 3, 15 to 22 modular boards 0 to 7; false for a slot of another kind.
    static bool slotIdToBoardId(int slot, ePrimaryInputBoard& board);
    static bool slotIdToBoardId(int slot, ePrimaryOutputBoard& board);
    static bool slotIdToBoardId(int slot, eModularIOBoard& board);
    // Slots 1 to 5 hold the M/E boards of physical M/Es 0, 2, 5, 7 and 4.
    static bool slotIdToBoardId(int slot, ePhysicalMEId& me);
    // The M/E board instance of a physical M/E: M/Es 0 and 1 give 0, 2 and 3
    // give 1, 5 and 6 give 2, 7 and 8 give 3, 4 gives 4; -1 for others.
    static int boardMeIdToInstance(int physicalMe);

    const VidSyncStatus_tag& getVideoReference() const { return *mpVideoStatus; }

    // ---- Stand-ins until the chassis slots and board identification land:
    // the large frame's monitoring table, the slot mappings and names, and
    // a board object per slot that the controller's status shows present.
    enum ePhysicalSlot : int { kNumPhysicalSlots = 26 };
    struct boardMonitoringInfo {
        int physicalSlot;
        int logicalSlot;  // -1 for none
        const char* slotLabel;
        const char* description;
        int code;
        int boardId;
        int instance;
        int createBoardId;
        int version;
    };
    static boardMonitoringInfo* mMonitorInfo;  // null until start-up chooses a table
    static ePhysicalSlot slotIDtoPhysicalSlot(eSlotID slot);
    static eSlotID physicalMEIdToeSlotID(ePhysicalMEId me);
    static const char* slotName(eSlotID slot);
    CVirtualBoard* getSlotAssignment(eSlotID slot) override;

private:
    void standInStartBoards();
    void standInMakeFanController();
    std::unique_ptr<CVirtualBoard> mStandInBoards[25];
    std::unique_ptr<CControllerBoardMenuImpl> mpStandInControllerMenus;
    // ---- end of stand-ins

    VidSyncStatus_tag* mpVideoStatus;
};
