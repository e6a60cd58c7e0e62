// The board in one chassis slot: its identity (a row of the board-type
// table), the FPGAs it holds and the files they load, its temperature
// monitor and the console menus that reach its memory and FPGAs.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "frame/api/vorquillaBoards/TempSensor.h"
#include "runtime/menutree.h"

class CFPGA;
class CFpgaFilenames;
class CMenuCallbacks;
class CSyncSemaphore;
class CVirtualBoard;
class CVirtualChassis;
struct VidSyncStatus_tag;

// What the chassis hands a board, a board set and an FPGA when it builds them.
struct BoardHardwareAssignmentType {
    unsigned short* baseAddress = nullptr;  // the board's register space, 16-bit words
    int slotId = 0;                         // logical slot
};

// One row of the board-type table.
struct BoardType {
    unsigned short boardId;
    char version;
    const char* revision;
    const char* description;
    CVirtualBoard* (*create)(BoardHardwareAssignmentType&, BoardType*);
    class CBoardSetFPGAConfig* (*createBoardSet)(CVirtualBoard*, unsigned short, char);
};

// One FPGA of a board: its factory and the index of its file name. A list
// ends with an entry without a factory.
struct FPGAType {
    CFPGA* (*create)(BoardHardwareAssignmentType&);
    unsigned fileIndex;
};

struct FPGAInfoType {
    const char* const* fileNames;
    unsigned count;
    FPGAType* hostInterfaceList;  // none in this frame
    FPGAType* otherList;
};

// A module carried by a board; none are made in this frame.
class CModule {
public:
    virtual ~CModule() = default;
    virtual const char* statusText() const { return ""; }
};

class CVirtualBoard {
public:
    static constexpr const char* boardStatusDisplayTitle =
        "  slot power   id ver  init tempState description\n";
    static constexpr const char* boardStatusDisplayFormat = "%6d %5s %04x  %02x %5s %9s %-16s\n";

    explicit CVirtualBoard(const BoardHardwareAssignmentType& assignment);
    virtual ~CVirtualBoard();
    CVirtualBoard(const CVirtualBoard&) = delete;
    CVirtualBoard& operator=(const CVirtualBoard&) = delete;

    virtual void setFPGAsPreconfigured(bool preconfigured) { mFPGAsPreconfigured = preconfigured; }
    virtual bool postInitialization();
    virtual void setupGroupConfigMaster() {}
    virtual void setupGroupConfigSlave() {}
    virtual void addGroupConfigSlave(CVirtualBoard* slave);
    virtual void teardownGroupConfigMaster();
    virtual void teardownGroupConfigSlave() { mpConfigGroupMaster = nullptr; }
    virtual void displayBoardStatus(CMenuCallbacks& io);
    virtual void displayModuleStatus(CMenuCallbacks&) {}
    virtual bool isPresent() { return true; }
    virtual void resetBoard() {}
    virtual void monitorBoard() {}
    virtual void disableUpdates(void*);
    virtual void enableUpdates(void*);
    virtual void setVideoReference(const VidSyncStatus_tag&) {}
    virtual const VidSyncStatus_tag& getVideoReference() = 0;
    virtual void beginConfigurationBroadcast();
    virtual void endConfigurationBroadcast();
    virtual const char* getFPGAConfigFilename(unsigned long index);
    virtual int configureSingleFPGA(CFPGA* fpga);
    virtual unsigned getNumFPGAConfigFilenames();
    virtual const char* const* getFPGAConfigFilenames();
    virtual CFpgaFilenames* getFpgaFilenames() { return nullptr; }
    virtual bool createFPGAs(FPGAType* list);
    virtual void postFPGACreation(CFPGA*) {}
    virtual bool configureAllFPGAs();
    virtual bool configureHostIfFPGA();
    virtual bool configureOtherFPGAs();
    virtual bool doFPGAConfiguration(CFPGA* fpga);
    // doFPGAConfiguration; with settling given, an FPGA that settles on the
    // reference is put there instead of being finished.
    struct Settling {
        CFPGA* fpga;
        bool needed;  // it needed configuration before the walk
        long ms;      // its settle time on the board's reference
    };
    bool configureOne(CFPGA* fpga, std::vector<Settling>* settling);
    void initialiseConfigured(CFPGA* fpga, bool needed, bool settled);
    void finishSettling(const std::vector<Settling>& settling);
    virtual CFPGA* findFPGAByName(const char* name);
    virtual void postLoadFPGAs();
    virtual void setConfigGroupMaster(CVirtualBoard* master) { mpConfigGroupMaster = master; }

    // ---- creation ------------------------------------------------------------
    static CVirtualBoard* create(unsigned short id, char version,
                                 BoardHardwareAssignmentType* assignment);
    static bool isBoardKnown(unsigned short id, char version);
    static const BoardType* getBoardTypes();
    static int getNumberOfBoards();
    void setBoardAndFPGAInfo(BoardType* type, const FPGAInfoType* info);

    // ---- identity and status (no lock) ---------------------------------------
    unsigned short getID() const;
    char getVersion() const;
    // Never null: "" without a record.
    virtual const char* getDescription() const;
    const BoardType* getBoardTypeRecord() const { return mpBoardType; }
    int getSlotNumber() const { return mSlotId; }
    unsigned short* getBaseAddress() const { return mpBaseAddress; }
    std::vector<CFPGA*>& getFPGAContainer() { return mFPGAs; }
    bool isConfigured() const { return mConfigured; }
    bool usingLatestFPGAFiles() const { return mUseLatestFiles; }
    void setUseLatestFPGAFiles(bool use) { mUseLatestFiles = use; }
    void setOwner(CVirtualChassis* owner) { mpOwner = owner; }
    CVirtualChassis* getOwner() const { return mpOwner; }
    float normalizedTempValue();
    CTempSensor::tempState tempStatus();
    bool displaySensorDetails(std::string& text);
    CTempMonitor* getTempMonitor() { return mpTempMonitor.get(); }
    std::list<CModule*>& getModuleList() { return mModules; }
    bool updatesEnabled() const { return mUpdatesEnabled; }
    virtual void addModuleConsoleMenu(char*) {}
    // The line of displayBoardStatus with the given power column.
    void formatBoardStatus(char* line, unsigned size, const char* power);

    // ---- FPGA list -------------------------------------------------------------
    void subscribe(CFPGA* fpga);
    void unsubscribe();
    bool assignFPGABaseAddress(char* name, unsigned short* base);
    void showFPGAs();
    bool createFPGAobjects();
    void showFpgaFiles();
    void refreshLatestFPGAFiles();
    void updateFPGAFilenames();
    void updateFPGAFilenames(FPGAType* list);

    // ---- console ------------------------------------------------------------------
    void loadFPGAs(void*);
    void loadFPGA(void* index);
    void listFPGAsByFilenames(void*);
    void addBoardMemoryMenu(const char* branch, bool loadItem = true);
    void addFPGAMemoryMenu(const char* branch);
    void addBoardDisableEnableMenu(const char* branch);
    void addLatestFPGAMenu(const char* branch);

protected:
    // The record alone, for boards that carry no FPGAs by design.
    void setBoardType(BoardType* type) { mpBoardType = type; }
    // For a board with nothing to configure.
    void markConfigured() { mConfigured = true; }
    void setBaseAddress(unsigned short* base) { mpBaseAddress = base; }
    CSyncSemaphore& boardLock() { return *mpBoardLock; }
    // The bytes the memory tools may reach from an address of the board's
    // register space; 0 outside it.
    virtual size_t windowSizeAt(const unsigned char* at) const;

private:
    // Every FPGA's updates switched; the "D" item follows.
    void switchUpdates(bool enable);

    bool mUseLatestFiles = false;
    bool mConfigured = false;
    std::unique_ptr<CTempMonitor> mpTempMonitor;
    BoardType* mpBoardType = nullptr;
    const FPGAInfoType* mpFPGAInfo = nullptr;
    CVirtualChassis* mpOwner = nullptr;
    unsigned short* mpBaseAddress;
    int mSlotId;
    bool mFPGAsPreconfigured = false;
    bool mHostIfFPGAsCreated = false;
    bool mOtherFPGAsCreated = false;
    std::vector<CFPGA*> mFPGAs;  // owned
    std::unique_ptr<CSyncSemaphore> mpBoardLock;
    std::list<CModule*> mModules;  // owned
    CVirtualBoard* mpConfigGroupMaster = nullptr;
    std::list<CVirtualBoard*> mConfigGroupSlaves;
    CMenuCallback_T<CVirtualBoard> mDisableCallback;
    CMenuCallback_T<CVirtualBoard> mEnableCallback;
    unsigned long mUpdateMenuBranch = 0;
    bool mUpdatesEnabled = true;
    // Word peek, poke, block peek, long peek, long poke, load FPGAs, list files.
    struct MemoryMenu;
    std::unique_ptr<MemoryMenu> mpMemoryMenu;
    std::vector<std::unique_ptr<CMenuCallback>> mFPGAMenuCallbacks;
};
