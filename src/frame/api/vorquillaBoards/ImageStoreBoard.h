// The image store board in the chassis, and its host access device. The
// engine's link lives above the hardware layer: it attaches itself to the
// board through CImageStoreBoardLinkIF, and the board hands it each step of
// its life (the chassis may make the board before or after the link exists).
#pragma once

#include "frame/api/HardwareSupport/VorqBoardHADs.h"
#include "frame/api/vorquillaBoards/ImageStoreIPConfigMenu.h"
#include "frame/api/vorquillaBoards/VorquillaBoard.h"
#include "runtime/menutree.h"

class CImageStoreBoard;
class CIPConfigBase;

class CFiImageStoreHAD : public CFiBoardHAD {
public:
    // Made on first use; null when the frame has no image store device.
    static CFiImageStoreHAD* getInstance();

private:
    CFiImageStoreHAD() : CFiBoardHAD(kStillStore, 0) {}
};

// What the board asks of the engine's link (the I/O image of its dual-port
// memory).
class CImageStoreBoardLinkIF {
public:
    virtual ~CImageStoreBoardLinkIF() = default;
    virtual void openBoard(CImageStoreBoard& board) = 0;
    virtual void closeBoard(CImageStoreBoard& board) = 0;
    virtual void postInitializeBoard(CImageStoreBoard& board) = 0;
    virtual void setVideoReference(unsigned short lineStandard, unsigned short frameRate,
                                   unsigned short pixelClock, unsigned short scanType) = 0;
    virtual bool getSensor(unsigned sensorId, float& value) const = 0;
    virtual void enableUpdates(bool on) = 0;
    virtual void setSimulation(bool on) = 0;
    virtual bool isSimulation() const = 0;
    // The board's console entries.
    virtual bool dpmTests(CMenuCallbacks& io) = 0;
    virtual bool dpmMonitoring(CMenuCallbacks& io) = 0;
    virtual bool suiteTests(CMenuCallbacks& io, int suite) = 0;
    // The engine's network interfaces 0 and 1 (null for any other), whether
    // their settings changed since the last call, and handing the settings
    // or a return to the defaults to the engine.
    virtual CIPConfigBase* ipConfig(unsigned selector) = 0;
    virtual bool takeIpConfigChanged() = 0;
    virtual void notifyPrimaryIpConfigChange() = 0;
    virtual void notifyIpDefaultChange() = 0;
};

class CImageStoreBoard : public CVorquillaBoard {
public:
    static constexpr unsigned short kBoardId = 0x50;
    static constexpr int kFirstSensor = 67;
    static constexpr int kLastSensor = 80;

    CImageStoreBoard(BoardHardwareAssignmentType& assignment, CVorqHAD* had);
    ~CImageStoreBoard() override;

    static CVirtualBoard* create(BoardHardwareAssignmentType& assignment, BoardType* type);
    // The link attaches (or, with null, leaves); a board that exists is
    // opened (and post-initialized, when it was) at once.
    static void setLink(CImageStoreBoardLinkIF* link);
    static CImageStoreBoard* getBoard();

    bool postInitialization() override;
    CFpgaFilenames* getFpgaFilenames() override;
    void setVideoReference(const VidSyncStatus_tag& record) override;
    void updateFPGAVideoReference() override;
    void postLoadFPGAs() override;
    bool getSensor(unsigned sensorId, float& value) const;
    int getBoardType() const { return 0; }

    bool isUpdatesEnabled() const { return mUpdatesEnabled; }
    void setUpdatesEnabled(bool on);
    // Mirrors the simulation switch's entry.
    bool isSimulationEnabled() const { return mSimulationEnabled; }
    void setSimulationEnabled(bool on);
    const char* getMenuName() const { return mMenuName; }

private:
    void attachLink(CImageStoreBoardLinkIF* link);
    void addImageStoreMenus();
    void showSimulation(bool on);
    static bool runDpmTests(CMenuCallbacks& io, void* board);
    static bool runDpmMonitoring(CMenuCallbacks& io, void* board);
    static bool runSuite1Tests(CMenuCallbacks& io, void* board);
    static bool runSuite2Tests(CMenuCallbacks& io, void* board);
    static bool switchUpdates(CMenuCallbacks& io, void* board);
    static bool switchSimulation(CMenuCallbacks& io, void* board);

    CMenuCallback_T<CImageStoreBoard> mDpmTestsCallback;
    CMenuCallback_T<CImageStoreBoard> mDpmMonitoringCallback;
    CMenuCallback_T<CImageStoreBoard> mSuiteTestsCallback[2];
    CMenuCallback_T<CImageStoreBoard> mUpdatesCallback;
    CMenuCallback_T<CImageStoreBoard> mSimulationCallback;
    unsigned long mBranch = 0;

    bool mMenusAdded = false;
    bool mPostInitialized = false;
    bool mUpdatesEnabled = true;
    // The engine simulation is on at start.
    bool mSimulationEnabled = true;
    bool mOpened = false;
    const char* mMenuName = "";
    unsigned short mLineRateCode = 0;
    CImageStoreBoardLinkIF* mpLink = nullptr;
    CImageStoreIPConfigMenu mIPConfigMenu{mpLink};
};
