#include "frame/api/vorquillaBoards/VirtualBoard.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "core/MonitorRegistry.h"
#include "frame/api/HardwareSupport/FPGA_IOServices.h"
#include "frame/api/vorquillaBoards/BoardMemoryTools.h"
#include "frame/api/vorquillaBoards/FPGA.h"
#include "frame/api/vorquillaBoards/FpgaFilenames.h"
#include "frame/api/vorquillaBoards/VorquillaChassis.h"
#include "runtime/ReportLine.h"
#include "runtime/SynchronizationObject.h"

namespace {

// The memory tools by name, in the order of the board and FPGA menus.
typedef bool (*MemoryTool)(CMenuCallbacks&, const MemoryWindow&);
struct MemoryItem {
    const char* name;
    MemoryTool tool;
};
const MemoryItem kMemoryItems[] = {
    {"Peek", &CBoardMemoryTools::wordPeek},
    {"Poke", &CBoardMemoryTools::wordPoke},
    {"BlockPeek", &CBoardMemoryTools::blockWordPeek},
    {"LongPeek", &CBoardMemoryTools::longPeek},
    {"LongPoke", &CBoardMemoryTools::longPoke},
    // One block dump serves both: its unit comes from the command line.
    {"LongBlockPeek", &CBoardMemoryTools::blockWordPeek},
};
constexpr int kNumMemoryItems = sizeof kMemoryItems / sizeof kMemoryItems[0];

// A menu entry that runs one memory tool on one window.
class CMemoryToolCallback : public CMenuCallback {
public:
    CMemoryToolCallback(MemoryTool tool, MemoryWindow window) : mTool(tool), mWindow(window) {}
    bool notify(CMenuCallbacks& io) override { return mTool(io, mWindow); }

private:
    MemoryTool mTool;
    MemoryWindow mWindow;
};

const char* text(const char* s) {
    return s ? s : "";
}

}  // namespace

struct CVirtualBoard::MemoryMenu {
    std::vector<std::unique_ptr<CMenuCallback>> items;
    CMenuCallback_T<CVirtualBoard> load;
    CMenuCallback_T<CVirtualBoard> list;
};

CVirtualBoard::CVirtualBoard(const BoardHardwareAssignmentType& assignment)
    : mpTempMonitor(std::make_unique<CTempMonitor>()),
      mpBaseAddress(assignment.baseAddress),
      mSlotId(assignment.slotId),
      mpBoardLock(std::make_unique<CSyncSemaphore>(1, 1, nullptr)),
      mpMemoryMenu(std::make_unique<MemoryMenu>()) {}

CVirtualBoard::~CVirtualBoard() {
    unsubscribe();
    mFPGAMenuCallbacks.clear();
    for (CModule* module : mModules)
        delete module;
    mModules.clear();
}

size_t CVirtualBoard::windowSizeAt(const unsigned char*) const {
    return 0;
}

// ---- identity ------------------------------------------------------------------

unsigned short CVirtualBoard::getID() const {
    return mpBoardType ? mpBoardType->boardId : 0;
}

char CVirtualBoard::getVersion() const {
    return mpBoardType ? mpBoardType->version : 0;
}

const char* CVirtualBoard::getDescription() const {
    return mpBoardType ? text(mpBoardType->description) : "";
}

float CVirtualBoard::normalizedTempValue() {
    return mpTempMonitor ? mpTempMonitor->normalizedTempValue() : 0.0f;
}

CTempSensor::tempState CVirtualBoard::tempStatus() {
    return mpTempMonitor ? mpTempMonitor->tempStatus() : CTempSensor::kCold;
}

bool CVirtualBoard::displaySensorDetails(std::string& details) {
    if (!mpTempMonitor)
        return false;
    CTempMonitor::displaySensorDetails(mpTempMonitor.get(), details);
    return true;
}

void CVirtualBoard::formatBoardStatus(char* line, unsigned size, const char* power) {
    std::snprintf(line, size, boardStatusDisplayFormat, mSlotId, power, getID(),
                  static_cast<unsigned char>(getVersion()), mConfigured ? "ok   " : "error",
                  CTempSensor::getStateName(tempStatus()), getDescription());
}

void CVirtualBoard::displayBoardStatus(CMenuCallbacks& io) {
    char line[128];
    formatBoardStatus(line, sizeof line, "ok  ");
    io.writeString(line);
}

// ---- creation ------------------------------------------------------------------

CVirtualBoard* CVirtualBoard::create(unsigned short id, char version,
                                     BoardHardwareAssignmentType* assignment) {
    if (!assignment)
        return nullptr;
    BoardType* types = const_cast<BoardType*>(getBoardTypes());
    for (int i = 0; i < getNumberOfBoards(); ++i) {
        BoardType& row = types[i];
        if (row.boardId != id || row.version != version || !row.create)
            continue;
        CVirtualBoard* board = row.create(*assignment, &row);
        if (!board)
            std::printf("CVirtualBoard::create: Unable to create a %s\n", text(row.description));
        return board;
    }
    return nullptr;
}

bool CVirtualBoard::isBoardKnown(unsigned short id, char version) {
    const BoardType* types = getBoardTypes();
    for (int i = 0; i < getNumberOfBoards(); ++i)
        if (types[i].boardId == id && types[i].version == version)
            return true;
    return false;
}

void CVirtualBoard::setBoardAndFPGAInfo(BoardType* type, const FPGAInfoType* info) {
    mpBoardType = type;
    mpFPGAInfo = info;
    if (!info && type)
        reportLine(
            kReportError,
            "ERROR: Missing board FGPA info! (Type 0x%02x, ID %d, Rev %s, Description \"%s\")\n",
            type->boardId, type->version, text(type->revision), text(type->description));
}

// ---- FPGA list -------------------------------------------------------------------

void CVirtualBoard::subscribe(CFPGA* fpga) {
    if (!fpga)
        return;
    CSyncLock guard(*mpBoardLock);
    mFPGAs.push_back(fpga);
}

void CVirtualBoard::unsubscribe() {
    CSyncLock guard(*mpBoardLock);
    while (!mFPGAs.empty()) {
        delete mFPGAs.back();
        mFPGAs.pop_back();
    }
}

CFPGA* CVirtualBoard::findFPGAByName(const char* name) {
    if (!name)
        return nullptr;
    CSyncLock guard(*mpBoardLock);
    for (CFPGA* fpga : mFPGAs)
        if (std::strcmp(fpga->getName(), name) == 0)
            return fpga;
    return nullptr;
}

bool CVirtualBoard::assignFPGABaseAddress(char* name, unsigned short* base) {
    if (!name)
        return false;
    CSyncLock guard(*mpBoardLock);
    for (CFPGA* fpga : mFPGAs)
        if (std::strcmp(fpga->getName(), name) == 0)
            return fpga->setBaseAddress(base, 2);
    return false;
}

void CVirtualBoard::showFPGAs() {
    CSyncLock guard(*mpBoardLock);
    for (CFPGA* fpga : mFPGAs)
        std::printf("FPGA Path: %s\n", fpga->getName());
}

bool CVirtualBoard::createFPGAobjects() {
    if (!mpFPGAInfo)
        return true;
    if (!mHostIfFPGAsCreated)
        mHostIfFPGAsCreated = createFPGAs(mpFPGAInfo->hostInterfaceList);
    if (!mOtherFPGAsCreated)
        mOtherFPGAsCreated = createFPGAs(mpFPGAInfo->otherList);
    return mHostIfFPGAsCreated && mOtherFPGAsCreated;
}

bool CVirtualBoard::createFPGAs(FPGAType* list) {
    if (!list)
        return true;
    bool ok = true;
    for (FPGAType* entry = list; entry->create; ++entry) {
        const char* name = getFPGAConfigFilename(entry->fileIndex);
        std::string path;
        if (!mpOwner || !name || !mpOwner->getFPGAConfFilename(path, name)) {
            std::printf("Full pathname for FPGA configuration data file \"%s\" not found\n",
                        text(name));
            ok = false;
            continue;
        }
        BoardHardwareAssignmentType assignment;
        assignment.baseAddress = mpBaseAddress;
        assignment.slotId = mSlotId;
        CFPGA* fpga = entry->create(assignment);
        if (!fpga) {
            std::printf("Could not create configuration object for %s FPGA\n", name);
            ok = false;
            continue;
        }
        postFPGACreation(fpga);
        subscribe(fpga);
        fpga->setConfigurationFilename(path);
    }
    return ok;
}

// ---- configuration -------------------------------------------------------------

bool CVirtualBoard::postInitialization() {
    bool ok = true;
    if (!mpBoardType || !mpFPGAInfo) {
        if (!mpBoardType)
            std::printf("CVirtualBoard::postInitialization(): No board info available");
    } else {
        if (mFPGAsPreconfigured)
            std::printf("Initializing preconfigued FPGAs for slot %d %s\n", mSlotId,
                        getDescription());
        if (mpFPGAInfo->hostInterfaceList) {
            if (!mHostIfFPGAsCreated)
                mHostIfFPGAsCreated = createFPGAs(mpFPGAInfo->hostInterfaceList);
            ok = mHostIfFPGAsCreated && configureHostIfFPGA();
        }
        if (!ok) {
            std::printf("No attempt to configure any other FPGAs for %s\n", getDescription());
        } else {
            if (mpFPGAInfo->otherList) {
                if (!mOtherFPGAsCreated)
                    mOtherFPGAsCreated = createFPGAs(mpFPGAInfo->otherList);
                if (!mOtherFPGAsCreated)
                    ok = false;
                bool configured =
                    mpFPGAInfo->hostInterfaceList ? configureOtherFPGAs() : configureAllFPGAs();
                if (!configured)
                    ok = false;
            }
            CSyncLock guard(*mpBoardLock);
            for (CFPGA* fpga : mFPGAs)
                fpga->finalInitialization();
        }
    }
    mFPGAsPreconfigured = false;
    mConfigured = ok;
    return ok;
}

int CVirtualBoard::configureSingleFPGA(CFPGA* fpga) {
    const bool wereEnabled = CFPGA_IOServices::allTransfersAreEnabled();
    CFPGA_IOServices::disableAllTransfers(true);
    int code = fpga->loadConfiguration();
    if (wereEnabled)
        CFPGA_IOServices::disableAllTransfers(false);
    return code;
}

bool CVirtualBoard::doFPGAConfiguration(CFPGA* fpga) {
    return configureOne(fpga, nullptr);
}

bool CVirtualBoard::configureOne(CFPGA* fpga, std::vector<Settling>* settling) {
    if (!fpga)
        return false;
    const bool needed = fpga->configurationNeeded();
    if (needed && !mFPGAsPreconfigured) {
        std::printf("Configuring %s FPGA from \"%s\"\n", fpga->getName(),
                    fpga->getConfigurationFilename().c_str());
        int code = configureSingleFPGA(fpga);
        if (code != CFPGA::kConfOk) {
            reportLine(kReportError, "%s FPGA configuration error: %s\n", fpga->getName(),
                       text(CFPGA::getConfigurationResultString(code)));
            return false;
        }
        std::printf("%s FPGA configured successfully\n", fpga->getName());
    }
    if (settling) {
        if (const long ms = fpga->videoReferenceSettleMs(getVideoReference())) {
            settling->push_back({fpga, needed, ms});  // the walk finishes it after one wait
            return true;
        }
    }
    initialiseConfigured(fpga, needed, false);
    return true;
}

// The rest of one FPGA's configuration once its reference is set or, when
// settled, its settle time has passed.
void CVirtualBoard::initialiseConfigured(CFPGA* fpga, bool needed, bool settled) {
    if (settled)
        fpga->settledVideoReference(getVideoReference());
    else
        fpga->setVideoReference(getVideoReference());
    fpga->setRegisterDefaultValues();
    fpga->postInitialization();
    if (!needed && !mFPGAsPreconfigured)
        std::printf(" %s FPGA defaults set and initialized\n", fpga->getName());
}

// A walk's FPGAs that settle on the reference (transforms, 30 ms each) wait
// side by side: one wait for the walk, not one after another.
void CVirtualBoard::finishSettling(const std::vector<Settling>& settling) {
    long ms = 0;
    for (const Settling& f : settling)
        ms = std::max(ms, f.ms);
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    for (const Settling& f : settling)
        initialiseConfigured(f.fpga, f.needed, true);
}

void CVirtualBoard::beginConfigurationBroadcast() {
    CSyncLock guard(*mpBoardLock);
    for (CFPGA* fpga : mFPGAs)
        fpga->beginConfigurationBroadcast();
}

void CVirtualBoard::endConfigurationBroadcast() {
    CSyncLock guard(*mpBoardLock);
    for (CFPGA* fpga : mFPGAs)
        fpga->endConfigurationBroadcast();
}

bool CVirtualBoard::configureAllFPGAs() {
    beginConfigurationBroadcast();
    bool ok = true;
    {
        CSyncLock guard(*mpBoardLock);
        std::vector<Settling> settling;
        for (CFPGA* fpga : mFPGAs)
            if (!configureOne(fpga, &settling))
                ok = false;
        finishSettling(settling);
    }
    endConfigurationBroadcast();
    return ok;
}

bool CVirtualBoard::configureHostIfFPGA() {
    CSyncLock guard(*mpBoardLock);
    if (mFPGAs.empty())
        return true;
    CFPGA* host = mFPGAs.front();
    host->beginConfigurationBroadcast();
    bool ok = doFPGAConfiguration(host);
    host->endConfigurationBroadcast();
    return ok;
}

bool CVirtualBoard::configureOtherFPGAs() {
    beginConfigurationBroadcast();
    bool ok = true;
    {
        CSyncLock guard(*mpBoardLock);
        std::vector<Settling> settling;
        for (size_t i = 1; i < mFPGAs.size(); ++i)
            if (!configureOne(mFPGAs[i], &settling))
                ok = false;
        finishSettling(settling);
    }
    endConfigurationBroadcast();
    return ok;
}

void CVirtualBoard::postLoadFPGAs() {
    CSyncLock guard(*mpBoardLock);
    for (CFPGA* fpga : mFPGAs)
        fpga->finalInitialization();
}

void CVirtualBoard::loadFPGAs(void*) {
    refreshLatestFPGAFiles();
    configureAllFPGAs();
    postLoadFPGAs();
}

void CVirtualBoard::loadFPGA(void* index) {
    // The FPGA is looked up and configured under the board lock, so a board
    // taken down by the monitor pass cannot lose it half-way.
    const size_t at = reinterpret_cast<size_t>(index);
    CSyncLock guard(*mpBoardLock);
    if (at < mFPGAs.size())
        doFPGAConfiguration(mFPGAs[at]);
}

// ---- configuration groups --------------------------------------------------------

void CVirtualBoard::addGroupConfigSlave(CVirtualBoard* slave) {
    if (!slave)
        return;
    slave->setConfigGroupMaster(this);
    mConfigGroupSlaves.push_back(slave);
}

void CVirtualBoard::teardownGroupConfigMaster() {
    for (CVirtualBoard* slave : mConfigGroupSlaves)
        slave->teardownGroupConfigSlave();
    mConfigGroupSlaves.clear();
}

// ---- configuration file names ------------------------------------------------------

const char* const* CVirtualBoard::getFPGAConfigFilenames() {
    if (mUseLatestFiles)
        if (CFpgaFilenames* list = getFpgaFilenames())
            return list->getConfigFilenameList();
    return mpFPGAInfo ? mpFPGAInfo->fileNames : nullptr;
}

unsigned CVirtualBoard::getNumFPGAConfigFilenames() {
    return mpFPGAInfo ? mpFPGAInfo->count : 0;
}

const char* CVirtualBoard::getFPGAConfigFilename(unsigned long index) {
    const char* const* names = getFPGAConfigFilenames();
    if (!names || index >= getNumFPGAConfigFilenames())
        return nullptr;
    return names[index];
}

void CVirtualBoard::showFpgaFiles() {
    for (unsigned long i = 0;; ++i) {
        const char* name = getFPGAConfigFilename(i);
        if (!name)
            break;
        std::printf("  %s\n", name);
    }
}

void CVirtualBoard::refreshLatestFPGAFiles() {
    std::printf("CVirtualBoard::refreshLatestFPGAFiles(void)\n");
    CFpgaFilenames* list = getFpgaFilenames();
    if (!list)
        return;
    mUseLatestFiles = true;
    list->updateFpgaFilesToLatestVersions();
    updateFPGAFilenames();
}

void CVirtualBoard::updateFPGAFilenames() {
    if (!mpFPGAInfo)
        return;
    if (mpFPGAInfo->hostInterfaceList)
        updateFPGAFilenames(mpFPGAInfo->hostInterfaceList);
    if (mpFPGAInfo->otherList)
        updateFPGAFilenames(mpFPGAInfo->otherList);
}

void CVirtualBoard::updateFPGAFilenames(FPGAType* list) {
    if (!list || !mpFPGAInfo)
        return;
    const bool isHostList = list == mpFPGAInfo->hostInterfaceList;
    CSyncLock guard(*mpBoardLock);
    size_t at = (!isHostList && mpFPGAInfo->hostInterfaceList) ? 1 : 0;
    for (FPGAType* entry = list; entry->create && at < mFPGAs.size(); ++entry, ++at) {
        const char* name = getFPGAConfigFilename(entry->fileIndex);
        std::string path;
        if (!mpOwner || !name || !mpOwner->getFPGAConfFilename(path, name))
            continue;
        CFPGA* fpga = mFPGAs[at];
        std::printf("Replace%s", fpga->getConfigurationFilename().c_str());
        fpga->setConfigurationFilename(path);
        std::printf(" with %s\n", fpga->getConfigurationFilename().c_str());
    }
}

void CVirtualBoard::listFPGAsByFilenames(void*) {
    std::printf("The list Of the FPGA Code Files for this board:\n");
    showFpgaFiles();
    std::printf("\nList of each FPGA and the file assigned to it on this board:\n");
    CFpgaFilenames* list = getFpgaFilenames();
    CSyncLock guard(*mpBoardLock);
    for (size_t i = 0; i < mFPGAs.size(); ++i) {
        std::printf("%zu ", i);
        const char* kind = CFPGA::getFPGAName(static_cast<unsigned short>(i));
        if (kind)
            std::printf("%s   \t", kind);
        else
            std::printf("No Name? ");
        std::printf("%s   \t", mFPGAs[i]->getConfigurationFilename().c_str());
        const char* file = list ? list->getFilename(static_cast<int>(i)) : nullptr;
        if (file && *file)
            std::printf("%s ", file);
        std::printf("\n");
    }
}

// ---- console menus -----------------------------------------------------------------

void CVirtualBoard::addBoardMemoryMenu(const char* branchName, bool loadItem) {
    unsigned char* base = reinterpret_cast<unsigned char*>(mpBaseAddress);
    MemoryWindow window{base, windowSizeAt(base)};
    mpMemoryMenu->items.clear();
    for (const MemoryItem& item : kMemoryItems)
        mpMemoryMenu->items.push_back(std::make_unique<CMemoryToolCallback>(item.tool, window));
    mpMemoryMenu->load.setCallback(this, &CVirtualBoard::loadFPGAs, nullptr);
    unsigned long branch = branchName ? CMonitorRegistry::findBranch(branchName) : 0;
    if (!branch)
        return;
    for (int i = 0; i < kNumMemoryItems; ++i)
        addDebugMenuEntry(branch, "", kMemoryItems[i].name, mpMemoryMenu->items[i].get());
    if (loadItem)
        addDebugMenuEntry(branch, "", "LoadFPGAs", &mpMemoryMenu->load);
}

void CVirtualBoard::addFPGAMemoryMenu(const char* branchName) {
    unsigned long branch = branchName ? CMonitorRegistry::findBranch(branchName) : 0;
    if (!branch)
        return;
    CSyncLock guard(*mpBoardLock);
    for (size_t position = 0; position < mFPGAs.size(); ++position) {
        CFPGA* fpga = mFPGAs[position];
        if (!fpga->menuNeeded())
            continue;
        unsigned long sub = CMonitorRegistry::addSubMenu(branch, "", fpga->getName(), nullptr);
        if (!sub) {
            reportLine(kReportError,
                       "CVirtualBoard::addFPGAMemoryMenu: Unable to add SubMenu for FPGA %s\n",
                       fpga->getName());
            continue;
        }
        // The FPGA's registers are reached only inside the board's window.
        unsigned short* base = nullptr;
        fpga->getBaseAddress(base);
        unsigned char* at = reinterpret_cast<unsigned char*>(base);
        MemoryWindow window{at, windowSizeAt(at)};
        for (const MemoryItem& item : kMemoryItems) {
            mFPGAMenuCallbacks.push_back(std::make_unique<CMemoryToolCallback>(item.tool, window));
            if (!addDebugMenuEntry(sub, "", item.name, mFPGAMenuCallbacks.back().get()))
                reportLine(kReportError,
                           "CVirtualBoard::addFPGAMemoryMenu: Unable to add %s for FPGA %s\n",
                           item.name, fpga->getName());
        }
        auto load = std::make_unique<CMenuCallback_T<CVirtualBoard>>();
        load->setCallback(this, &CVirtualBoard::loadFPGA, reinterpret_cast<void*>(position));
        mFPGAMenuCallbacks.push_back(std::move(load));
        if (!addDebugMenuEntry(sub, "", "LoadFPGA", mFPGAMenuCallbacks.back().get()))
            reportLine(kReportError,
                       "CVirtualBoard::addFPGAMemoryMenu: Unable to add LoadFPGA for FPGA %s\n",
                       fpga->getName());
        fpga->addMenus(sub);
    }
}

void CVirtualBoard::addBoardDisableEnableMenu(const char* branchName) {
    mDisableCallback.setCallback(this, &CVirtualBoard::disableUpdates, nullptr);
    mEnableCallback.setCallback(this, &CVirtualBoard::enableUpdates, nullptr);
    unsigned long branch = branchName ? CMonitorRegistry::findBranch(branchName) : 0;
    if (!branch)
        return;
    mUpdateMenuBranch = branch;
    addDebugMenuEntry(branch, "D", "DisableBoardUpdates", &mDisableCallback);
}

void CVirtualBoard::addLatestFPGAMenu(const char* branchName) {
    mpMemoryMenu->list.setCallback(this, &CVirtualBoard::listFPGAsByFilenames, nullptr);
    unsigned long branch = branchName ? CMonitorRegistry::findBranch(branchName) : 0;
    if (branch)
        addDebugMenuEntry(branch, "", "List FPGA files", &mpMemoryMenu->list);
}

void CVirtualBoard::switchUpdates(bool enable) {
    {
        CSyncLock guard(*mpBoardLock);
        for (CFPGA* fpga : mFPGAs)
            enable ? fpga->enableUpdates(nullptr) : fpga->disableUpdates(nullptr);
    }
    if (mUpdatesEnabled == enable || !mUpdateMenuBranch)
        return;
    MenuItemType item;
    item.keyLabel = "D";
    item.entryName = enable ? "DisableBoardUpdates" : "EnableBoardUpdates";
    item.pCallback = enable ? &mDisableCallback : &mEnableCallback;
    CMonitorRegistry::changeMenuNodeState(
        mUpdateMenuBranch, enable ? "EnableBoardUpdates" : "DisableBoardUpdates", item);
    mUpdatesEnabled = enable;
}

void CVirtualBoard::disableUpdates(void*) {
    switchUpdates(false);
}

void CVirtualBoard::enableUpdates(void*) {
    switchUpdates(true);
}
