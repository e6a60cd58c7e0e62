// The frame's chassis: slots, boards and the control processor that brings
// them up, the per-slot board state machine that follows insertion, power
// and PCIe link, and the chassis's console menus.
#pragma once

#include <atomic>
#include <list>
#include <memory>
#include <string>

#include "frame/api/HardwareSupport/FpgaIOBase.h"
#include "ids/FrameDimensions.h"

struct VidSyncStatus_tag;
struct BoardHardwareAssignmentType;
class CBoardSetFPGAConfig;
class CChassisInfoServices;
class CMenuCallbacks;
class CSyncSemaphore;
class CVirtualBoard;

// Logical slots 0 to 24 (-1 none).
typedef int eSlotID;

// The frame's boards by kind, each numbered from 0.
enum ePrimaryInputBoard : int { kNumPrimaryInputBoards = 5 };
enum ePrimaryOutputBoard : int { kNumPrimaryOutputBoards = 4 };
enum eModularIOBoard : int { kNumModularIOBoards = 8 };
enum eImageStoreBoardResourceID : int { kImageStoreBoardResource = 0 };
// Tally relay boards 1 to 4.
enum eTallyRelayBoard : int { kTallyRelayBoard1 = 1, kTallyRelayBoard4 = 4 };

// The register space every simulated board slot shares (1024 bytes).
unsigned short* getSimulatedSlotSpace(int slot);

// Debug switches of the transition ramps, set from the "T1 Mod" menu. Those
// the field task reads or writes are atomic: the console sets them meanwhile.
extern std::atomic<float> gDebugRamp;
extern std::atomic<float> gDebugBaseRamp;
extern std::atomic<bool> gEnableRampBypass;
extern bool gSourceSelectTest;
extern bool gForceInterp;
extern bool gForceInterpBase;
extern std::atomic<bool> gOutputRampData;

class CVirtualChassis {
public:
    CVirtualChassis();
    virtual ~CVirtualChassis();
    CVirtualChassis(const CVirtualChassis&) = delete;
    CVirtualChassis& operator=(const CVirtualChassis&) = delete;

    // Creates the frame's concrete chassis; null on failure.
    static CVirtualChassis* create();
    // The frame's chassis (the one the frame object made; null before).
    static CVirtualChassis* getFrameChassis() { return mpFrameChassis; }
    static void setFrameChassis(CVirtualChassis* chassis) { mpFrameChassis = chassis; }

    virtual bool startControlProcessor() { return false; }
    // One monitor pass: every board monitors itself, then the slots are
    // looked after.
    virtual void monitorBoards();
    virtual bool checkPreconditions() { return false; }
    virtual void managePhysicalBoardPresence() {}
    // The full path of an FPGA configuration file.
    virtual bool getFPGAConfFilename(std::string& path, const char* name) = 0;
    virtual CVirtualBoard* makeNewBoard(unsigned short boardId, char version,
                                        BoardHardwareAssignmentType* assignment);
    virtual CBoardSetFPGAConfig* makeNewBoardSetConfigurator(CVirtualBoard* board,
                                                             unsigned short boardId, char version);
    virtual void setSlotAddressSpaceBase(void* address) { mpSlotAddressSpaceBase = address; }
    virtual void assignToSlot(eSlotID, CVirtualBoard*) {}
    virtual CVirtualBoard* getSlotAssignment(eSlotID) { return nullptr; }
    virtual void removeSlotAssignment(eSlotID) {}
    virtual bool startBoardMonitoring(CVirtualBoard* board) { return subscribe(board); }
    virtual void stopBoardMonitoring(CVirtualBoard* board);
    virtual void setVideoReference(const VidSyncStatus_tag&) {}
    virtual void disableUpdates(void*);
    virtual void enableUpdates(void*);

    // The board list. Every change and walk holds the board-list lock, so a
    // console walk never meets a board the monitor pass is deleting.
    bool subscribe(CVirtualBoard* board);
    void unsubscribe(int listPosition);
    int getNumMonitoredBoards();
    // Calls visit for every monitored board under the board-list lock.
    template <class F>
    void forEachBoard(F visit);
    // Calls visit with the board of the slot (null for none) under the
    // board-list lock: the monitor pass deletes boards under it, and other
    // tasks read slot boards.
    template <class F>
    void visitSlotAssignment(eSlotID slot, F visit);

    void setTempState(int state) { mTempState = state; }
    int getTempState() const { return mTempState; }
    void setNormalizedTemp(float value) { mNormalizedTemp = value; }
    float getNormalizedTemp() const { return mNormalizedTemp; }
    bool initialBoardConfigDone() const { return mInitialBoardConfigDone; }

    // The chassis container.
    static bool subscribe(CVirtualChassis* chassis);
    static bool unsubscribe(CVirtualChassis* chassis);
    static int getNChassis();
    static bool initialBoardConfigDone(int index);

    void addChassisDisableEnableBoardMenu();
    // The "D" item's action: all boards' updates switched, the item renamed.
    void switchAllUpdates(bool enable);

protected:
    void setInitialBoardConfigDone() { mInitialBoardConfigDone = true; }
    // The chassis's end: its boards go, then the "D" item it shows, so that
    // no console entry is left calling into it.
    void deleteBoards();
    void removeUpdateMenu();
    CSyncSemaphore& boardListLock() { return *mpBoardListLock; }
    // The board list itself; the caller holds the board-list lock.
    std::list<CVirtualBoard*>& boardList() { return mBoards; }

private:
    struct BoardListGuard;
    void lockBoardList();
    void unlockBoardList();

    void* mpSlotAddressSpaceBase = nullptr;
    bool mInitialBoardConfigDone = false;
    std::list<CVirtualBoard*> mBoards;
    std::unique_ptr<CSyncSemaphore> mpBoardListLock;
    struct UpdateMenu;
    std::unique_ptr<UpdateMenu> mpUpdateMenu;
    int mTempState = 0;
    float mNormalizedTemp = 0.0f;

    static std::list<CVirtualChassis*> chassisContainer;
    static inline CVirtualChassis* mpFrameChassis = nullptr;
};

class CVorquillaChassis : public CVirtualChassis, public CFpgaIOBase {
public:
    // Hardware line-rate code: bits 0-1 line standard, 2-4 rate, 5
    // progressive, 6 segmented frame, 7 pixel clock, 8-9 level B, 10 aspect.
    typedef unsigned short eHwLineRateCode;

    // 0 is not a slot, 1 holds the controller, 2 to 25 boards.
    enum ePhysicalSlot : int {
        kNoPhysicalSlot = 0,
        kControllerPhysicalSlot = 1,
        kFirstBoardPhysicalSlot = 2,
        kNumPhysicalSlots = 26,
    };
    static constexpr int kNumLogicalSlots = kNumBoardSlots;

    enum eBoardState : int {
        kSlotEmpty = 0,
        kSlotDetected = 1,
        kSlotOperational = 2,
        kSlotNonFunctional = 3,
        kSlotQuickStarted = 4,
    };

    // One physical slot of a frame variant.
    struct boardMonitoringInfo {
        int physicalSlot;
        eSlotID logicalSlot;
        const char* label;
        const char* description;
        int code;
        int boardId;
        int instance;
        int createBoardId;
        int version;
    };

    struct boardStateInfo {
        int state;
        int powerCountdown;
        CVirtualBoard* board;
    };

    static constexpr int MAX_BOARD_TRIES = 2;
    static constexpr int kPowerCheckPasses = 5;

    CVorquillaChassis();
    ~CVorquillaChassis() override;

    bool startControlProcessor() override;
    void managePhysicalBoardPresence() override;
    bool getFPGAConfFilename(std::string& path, const char* name) override;
    CVirtualBoard* makeNewBoard(unsigned short boardId, char version,
                                BoardHardwareAssignmentType* assignment) override;
    void assignToSlot(eSlotID slot, CVirtualBoard* board) override;
    CVirtualBoard* getSlotAssignment(eSlotID slot) override;
    void removeSlotAssignment(eSlotID slot) override;
    void setVideoReference(const VidSyncStatus_tag& status) override;
    // One slot's state machine for one pass.
    virtual void manageSlotState(boardMonitoringInfo& entry, boardStateInfo& state);

    // The boards and placeholders the chassis made for its slots.
    bool getOperationalBoardObject(boardMonitoringInfo& entry, boardStateInfo& state);
    CVirtualBoard* getNonFunctionalBoardObject(boardMonitoringInfo& entry);
    CVirtualBoard* getNonFunctionalBoardObject(boardMonitoringInfo& entry, CVirtualBoard* board);
    // A power-fail placeholder in the entry's slot, under the given identity.
    CVirtualBoard* placePowerFailBoard(boardMonitoringInfo& entry, unsigned short id, char version,
                                       const char* description, const char* what);
    void disposeBoardObject(boardMonitoringInfo& entry, CVirtualBoard* board);
    bool quickStart(const int* slots, int count);

    // The slot status bits of the entry's physical slot.
    static bool boardPresent(const boardMonitoringInfo& entry);
    static bool powerOk(const boardMonitoringInfo& entry);
    static bool PCIeLinkUp(const boardMonitoringInfo& entry);
    static void PCIeLinkReset(const boardMonitoringInfo& entry);

    static bool initPCIDevices() { return true; }
    static bool checkHADs() { return true; }
    static bool flashHADs() { return true; }
    static bool dumpHADInfo() { return true; }

    // The board id expected in a physical slot; 0xFFFF for none.
    static unsigned short getVorquillaBoardId(int physicalSlot);
    static char getVorquillaBoardVersion(int, unsigned short) { return 0; }
    static const char* getVorquillaBoardRevision(int, unsigned short) { return nullptr; }
    static unsigned getVorquillaBoardAssemblyNo(int, unsigned short) { return 0; }
    // The simulated frame has no board identity memory.
    static bool getVorquillaBoardVersionRevision(int, unsigned short) { return false; }

    // The monitoring table of the frame variant; null until the start-up
    // chose it.
    static boardMonitoringInfo* mMonitorInfo;
    // Chooses the table of the frame variant (with the multiviewer when its
    // host access device is present).
    static void selectMonitoringTable();
    const boardStateInfo& getBoardState(int physicalSlot) const;
    boardStateInfo& boardState(int physicalSlot) { return mBoardState[physicalSlot]; }
    bool quickStartDone() const { return mQuickStartDone; }
    static const int quickStartSlotOrder[24];

    // ---- slot mappings ------------------------------------------------------
    static eSlotID physicalSlotToeSlotID(int physicalSlot);
    static int slotIDtoPhysicalSlot(eSlotID slot);
    // Slots 6 to 10 hold input boards 0 to 4, 11 to 14 output boards 0 to
    // 3, 15 to 22 modular boards 0 to 7, 1 to 5 the M/Es; false for a slot
    // of another kind, the output left alone.
    static bool slotIdToBoardId(int slot, ePrimaryInputBoard& board);
    static bool slotIdToBoardId(int slot, ePrimaryOutputBoard& board);
    static bool slotIdToBoardId(int slot, eModularIOBoard& board);
    static bool slotIdToBoardId(int slot, ePhysicalMEId& me);
    static eSlotID physicalMEIdToeSlotID(int physicalMe);
    // The M/E board instance of a physical M/E; -1 for others.
    static int boardMeIdToInstance(int physicalMe);
    static int getBoardEEPROMSelector(eSlotID slot, unsigned short boardId, int type);

    // ---- slot names ------------------------------------------------------------
    static const char* slotName(ePrimaryInputBoard board);
    static const char* slotName(ePrimaryOutputBoard board);
    static const char* slotName(eModularIOBoard board);
    static const char* slotName(ePhysicalMEId me);
    static const char* slotName(eImageStoreBoardResourceID board);
    static const char* slotName(eSlotID slot);
    static const char* slotName(ePhysicalSlot slot);

    const VidSyncStatus_tag& getVideoReference() const { return *mpVideoStatus; }
    CChassisInfoServices& chassisInfo() { return *mpChassisInfo; }

    // ---- console menu actions (each prints through io) ----------------------------
    static bool bootSwitchHelp(CMenuCallbacks& io, void*);
    static bool messageControl(CMenuCallbacks& io, void*);
    static bool timeThreads(CMenuCallbacks& io, void*);
    static bool transitionRampTest(CMenuCallbacks& io, void*);
    static bool featureTests(CMenuCallbacks& io, void*);
    static bool showImageInfo(CMenuCallbacks& io, void*);
    static bool showDMAInfo(CMenuCallbacks& io, void*);
    static bool switchImageDMA(CMenuCallbacks& io, void*);
    static bool gpiTest(CMenuCallbacks& io, void*);
    static bool tallyTest(CMenuCallbacks& io, void*);
    static bool routerDebugLevels(CMenuCallbacks& io, void*);
    static bool routerShowDestinations(CMenuCallbacks& io, void*);
    static bool routerShowSources(CMenuCallbacks& io, void*);
    // The slots and their boards.
    static bool showStatus(CMenuCallbacks& io, void* self);

private:
    struct bdInfo;
    struct Menus;
    void buildMenus();
    void removeMenus();
    // The fan tray of the frame's size, made once for the process: its
    // console items outlive any one chassis.
    static void makeFanController();
    bool getBoardObject(bdInfo& entry, unsigned short boardId, char version);
    int identifyBoardSet(const int* slots, int count, bdInfo* entries, unsigned short& boardId,
                         char& version);
    void configureBoardSet(bdInfo* entries, int count, unsigned short boardId, char version);
    // The entry of a physical slot in the chosen table.
    static boardMonitoringInfo* monitorEntry(int physicalSlot);

    std::unique_ptr<CChassisInfoServices> mpChassisInfo;
    CVirtualBoard* mSlotAssignment[kNumLogicalSlots];
    bool mQuickStartDone = false;
    boardStateInfo mBoardState[kNumPhysicalSlots];
    VidSyncStatus_tag* mpVideoStatus;
    std::unique_ptr<Menus> mpMenus;

    static int mBoardTries[kNumLogicalSlots];
};

struct CVirtualChassis::BoardListGuard {
    explicit BoardListGuard(CVirtualChassis& c) : chassis(c) { chassis.lockBoardList(); }
    ~BoardListGuard() { chassis.unlockBoardList(); }
    CVirtualChassis& chassis;
};

template <class F>
void CVirtualChassis::forEachBoard(F visit) {
    BoardListGuard guard(*this);
    for (CVirtualBoard* board : mBoards)
        visit(board);
}

template <class F>
void CVirtualChassis::visitSlotAssignment(eSlotID slot, F visit) {
    BoardListGuard guard(*this);
    visit(getSlotAssignment(slot));
}
