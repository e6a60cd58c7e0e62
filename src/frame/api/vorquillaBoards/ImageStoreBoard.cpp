#include "frame/api/vorquillaBoards/ImageStoreBoard.h"

#include <mutex>

#include "core/MonitorRegistry.h"
#include "frame/api/vorquillaBoards/BoardFpgaFilenames.h"
#include "frame/api/vorquillaBoards/BoardFpgaTables.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "frame/api/vorquillaBoards/VorquillaChassis.h"

namespace {
constexpr char kBranch[] = "Image Store";

// Renames a switch entry of the branch; false: the menu changed.
bool renameSwitch(unsigned long branch, const char* from, const char* to, const char* key,
                  CMenuCallback* callback) {
    MenuItemType item;
    item.keyLabel = key;
    item.entryName = to;
    item.pCallback = callback;
    CMonitorRegistry::changeMenuNodeState(branch, from, item);
    return false;
}

// The one board and the one link; the chassis and the link's owner may
// come and go in either order.
std::mutex gLinkMutex;
CImageStoreBoard* gBoard = nullptr;
CImageStoreBoardLinkIF* gLink = nullptr;
}  // namespace

CFiImageStoreHAD* CFiImageStoreHAD::getInstance() {
    static std::once_flag sOnce;
    static CFiImageStoreHAD* sInstance = nullptr;
    std::call_once(sOnce, [] { sInstance = new CFiImageStoreHAD(); });
    return sInstance;
}

CImageStoreBoard::CImageStoreBoard(BoardHardwareAssignmentType& assignment, CVorqHAD* had)
    : CVorquillaBoard(assignment, had) {
    std::lock_guard<std::mutex> guard(gLinkMutex);
    gBoard = this;
    attachLink(gLink);
}

CImageStoreBoard::~CImageStoreBoard() {
    {
        std::lock_guard<std::mutex> guard(gLinkMutex);
        if (mpLink && mOpened)
            mpLink->closeBoard(*this);
        mpLink = nullptr;
        if (gBoard == this)
            gBoard = nullptr;
    }
    if (mMenusAdded)
        CMonitorRegistry::deleteBranches(CMenuTree::kBranchHead, kBranch);
}

void CImageStoreBoard::setLink(CImageStoreBoardLinkIF* link) {
    std::lock_guard<std::mutex> guard(gLinkMutex);
    gLink = link;
    if (gBoard)
        gBoard->attachLink(link);
}

CImageStoreBoard* CImageStoreBoard::getBoard() {
    std::lock_guard<std::mutex> guard(gLinkMutex);
    return gBoard;
}

void CImageStoreBoard::attachLink(CImageStoreBoardLinkIF* link) {
    if (link == mpLink)
        return;
    if (mpLink && mOpened)
        mpLink->closeBoard(*this);
    mOpened = false;
    mpLink = link;
    if (mpLink == nullptr)
        return;
    mpLink->openBoard(*this);
    mOpened = true;
    if (mPostInitialized) {
        mpLink->postInitializeBoard(*this);
        updateFPGAVideoReference();
        mpLink->enableUpdates(mUpdatesEnabled);
    }
    // The menus may have been built before the link came: their switch
    // follows the engine simulation's own state.
    showSimulation(mpLink->isSimulation());
}

void CImageStoreBoard::showSimulation(bool on) {
    if (on == mSimulationEnabled)
        return;
    mSimulationEnabled = on;
    if (mBranch != 0)
        renameSwitch(mBranch, on ? "EnableSimulation" : "DisableSimulation",
                     on ? "DisableSimulation" : "EnableSimulation", "S", &mSimulationCallback);
}

CVirtualBoard* CImageStoreBoard::create(BoardHardwareAssignmentType& assignment, BoardType* type) {
    CFiImageStoreHAD* had = CFiImageStoreHAD::getInstance();
    if (!prepareBoardHAD(assignment, type, kBoardId, had))
        return nullptr;
    CImageStoreFpgaFilenames::createFpgaFilenames();
    CImageStoreBoard* board = new CImageStoreBoard(assignment, had);
    board->setBoardAndFPGAInfo(type, &ImageStoreBoard_FPGAInfo);
    return board;
}

bool CImageStoreBoard::postInitialization() {
    const bool configured = CVorquillaBoard::postInitialization();
    {
        std::lock_guard<std::mutex> guard(gLinkMutex);
        mPostInitialized = true;
        if (mpLink)
            mpLink->postInitializeBoard(*this);
    }
    updateFPGAVideoReference();
    mLineRateCode = getVideoReference().lineRateCode;
    mMenuName = kBranch;
    setBaseAddress(getSimulatedSlotSpace(getSlotNumber()));
    for (int id = kFirstSensor; id <= kLastSensor; ++id)
        addTempSensor(id);
    // No "LoadFPGAs": the board's one FPGA is the host access device's.
    mMenusAdded = addBoardMenus(
        kBranch, true, false, [this] { addImageStoreMenus(); }, false);
    return configured;
}

void CImageStoreBoard::addImageStoreMenus() {
    mBranch = CMonitorRegistry::findBranch(kBranch);
    if (mBranch == 0)
        return;
    if (unsigned long dpm = CMonitorRegistry::addSubMenu(mBranch, "", "Image Store DPM", nullptr)) {
        mDpmTestsCallback.setCallback(&CImageStoreBoard::runDpmTests, this);
        mDpmMonitoringCallback.setCallback(&CImageStoreBoard::runDpmMonitoring, this);
        addDebugMenuEntry(dpm, "", "DPM Tests", &mDpmTestsCallback);
        addDebugMenuEntry(dpm, "", "DPM Monitoring", &mDpmMonitoringCallback);
    }
    mIPConfigMenu.add(mBranch);
    if (unsigned long features =
            CMonitorRegistry::addSubMenu(mBranch, "", "Image Store Features", nullptr)) {
        mSuiteTestsCallback[0].setCallback(&CImageStoreBoard::runSuite1Tests, this);
        mSuiteTestsCallback[1].setCallback(&CImageStoreBoard::runSuite2Tests, this);
        addDebugMenuEntry(features, "", "Suite 1 Tests", &mSuiteTestsCallback[0]);
        addDebugMenuEntry(features, "", "Suite 2 Tests", &mSuiteTestsCallback[1]);
    }
    mUpdatesCallback.setCallback(&CImageStoreBoard::switchUpdates, this);
    addDebugMenuEntry(mBranch, "D", "DisableBoardUpdates", &mUpdatesCallback);
    mSimulationCallback.setCallback(&CImageStoreBoard::switchSimulation, this);
    if (mpLink)
        mSimulationEnabled = mpLink->isSimulation();
    addDebugMenuEntry(mBranch, "S", mSimulationEnabled ? "DisableSimulation" : "EnableSimulation",
                      &mSimulationCallback);
}

bool CImageStoreBoard::runDpmTests(CMenuCallbacks& io, void* board) {
    auto* self = static_cast<CImageStoreBoard*>(board);
    return self->mpLink ? self->mpLink->dpmTests(io) : true;
}

bool CImageStoreBoard::runDpmMonitoring(CMenuCallbacks& io, void* board) {
    auto* self = static_cast<CImageStoreBoard*>(board);
    return self->mpLink ? self->mpLink->dpmMonitoring(io) : true;
}

bool CImageStoreBoard::runSuite1Tests(CMenuCallbacks& io, void* board) {
    auto* self = static_cast<CImageStoreBoard*>(board);
    return self->mpLink ? self->mpLink->suiteTests(io, 0) : true;
}

bool CImageStoreBoard::runSuite2Tests(CMenuCallbacks& io, void* board) {
    auto* self = static_cast<CImageStoreBoard*>(board);
    return self->mpLink ? self->mpLink->suiteTests(io, 1) : true;
}

bool CImageStoreBoard::switchUpdates(CMenuCallbacks&, void* board) {
    auto* self = static_cast<CImageStoreBoard*>(board);
    const bool on = self->mUpdatesEnabled;
    self->setUpdatesEnabled(!on);
    return renameSwitch(self->mBranch, on ? "DisableBoardUpdates" : "EnableBoardUpdates",
                        on ? "EnableBoardUpdates" : "DisableBoardUpdates", "D",
                        &self->mUpdatesCallback);
}

bool CImageStoreBoard::switchSimulation(CMenuCallbacks&, void* board) {
    auto* self = static_cast<CImageStoreBoard*>(board);
    const bool on = self->mSimulationEnabled;
    self->setSimulationEnabled(!on);
    return renameSwitch(self->mBranch, on ? "DisableSimulation" : "EnableSimulation",
                        on ? "EnableSimulation" : "DisableSimulation", "S",
                        &self->mSimulationCallback);
}

CFpgaFilenames* CImageStoreBoard::getFpgaFilenames() {
    return CImageStoreFpgaFilenames::getFpgaFilenames();
}

void CImageStoreBoard::setVideoReference(const VidSyncStatus_tag& record) {
    takeVideoReference(record, mLineRateCode);
}

void CImageStoreBoard::postLoadFPGAs() {
    CVorquillaBoard::postLoadFPGAs();
    updateFPGAVideoReference();
}

void CImageStoreBoard::updateFPGAVideoReference() {
    const VidSyncStatus_tag& ref = getVideoReference();
    const eRefType lines = CVideoReference::videoLineRate(ref.lineRateCode);
    const unsigned short standard =
        lines == kRefTypeUnknown ? 3 : static_cast<unsigned short>(lines);
    if (mpLink)
        mpLink->setVideoReference(standard, static_cast<unsigned short>(ref.frameRate),
                                  static_cast<unsigned short>(ref.pixelClock),
                                  static_cast<unsigned short>(ref.scanType));
}

bool CImageStoreBoard::getSensor(unsigned sensorId, float& value) const {
    return mpLink && mpLink->getSensor(sensorId, value);
}

void CImageStoreBoard::setUpdatesEnabled(bool on) {
    mUpdatesEnabled = on;
    if (mpLink)
        mpLink->enableUpdates(on);
}

void CImageStoreBoard::setSimulationEnabled(bool on) {
    mSimulationEnabled = on;
    if (mpLink)
        mpLink->setSimulation(on);
}
