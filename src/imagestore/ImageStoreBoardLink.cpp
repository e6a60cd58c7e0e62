/*
 * Connects the board, the console menus and the agent to the image store's singletons. Calls on
 * the board link are mostly passed on to the one CFiImageStoreIO object, and the test menus go to
 * the services, the dual-port monitor or a suite's logical manager. The board must be opened
 * through the link first, because that call starts the engine library before opening the I/O
 * image. The frame parts' destructor undoes the set-up in a fixed order.
 */
#include "imagestore/ImageStoreBoardLink.h"

#include "config/SystemConfig.h"
#include "core/Agent.h"
#include "imagestore/FiImageStoreIO.h"
#include "imagestore/ImageStoreDPM.h"
#include "imagestore/ImageStoreManagementServices.h"
#include "imagestore/ImageStoreServices.h"
#include "imagestore/VorqImageStoreIPConfig.h"
#include "runtime/menutree.h"

void CImageStoreBoardLink::openBoard(CImageStoreBoard& board) {
    // The library is started once per link object. closeBoard() leaves the flag set, so reopening
    // a board goes straight to open().
    if (!mLibraryStarted) {
        CFiImageStoreIO::startDefaultLibrary();
        mLibraryStarted = true;
    }
    CFiImageStoreIO::instance()->open(nullptr, &board);
}

void CImageStoreBoardLink::closeBoard(CImageStoreBoard&) {
    CFiImageStoreIO::instance()->close();
}

void CImageStoreBoardLink::postInitializeBoard(CImageStoreBoard&) {
    CFiImageStoreIO::instance()->postInitialization();
}

void CImageStoreBoardLink::setVideoReference(unsigned short lineStandard, unsigned short frameRate,
                                             unsigned short pixelClock, unsigned short scanType) {
    CFiImageStoreIO::instance()->setVideoReference(lineStandard, frameRate, pixelClock, scanType);
}

bool CImageStoreBoardLink::getSensor(unsigned sensorId, float& value) const {
    return CFiImageStoreIO::instance()->getSensor(sensorId, value);
}

void CImageStoreBoardLink::enableUpdates(bool on) {
    CFiImageStoreIO::instance()->enableUpdates(on);
}

void CImageStoreBoardLink::setSimulation(bool on) {
    CFiImageStoreIO::instance()->setIseSimulateMode(on);
}

bool CImageStoreBoardLink::isSimulation() const {
    return CFiImageStoreIO::instance()->isIseSimulation();
}

bool CImageStoreBoardLink::dpmTests(CMenuCallbacks& io) {
    return CImageStoreServices::getInstance()->featureTests(io);
}

bool CImageStoreBoardLink::dpmMonitoring(CMenuCallbacks& io) {
    return CImageStoreDPM::debugMonitoring(io);
}

bool CImageStoreBoardLink::suiteTests(CMenuCallbacks& io, int suite) {
    CImageStoreManager* manager = CImageStoreManagementServices::getManager();
    CLogicalImageStoreManager* logical =
        manager ? manager->getLogicalManager(static_cast<SuiteIDType>(suite)) : nullptr;
    // Without a manager, or without a logical manager for this suite, no test runs and the result
    // is still true. Callers can't tell from it whether tests ran.
    if (logical)
        logical->featureTests(&io);
    return true;
}

CIPConfigBase* CImageStoreBoardLink::ipConfig(unsigned selector) {
    CVorqImageStoreIPConfig* const interfaces[] = {&ifcImageStore, &ifcImageStore2};
    // Selector 0 gives ifcImageStore and 1 gives ifcImageStore2; from 2 on the result is null, so
    // callers must test it. They don't own the object.
    return selector < std::size(interfaces) ? interfaces[selector] : nullptr;
}

// Reading clears the flag, so a second call gives false until the next change. Keep to one
// consumer, or one of them will miss changes.
bool CImageStoreBoardLink::takeIpConfigChanged() {
    // One change flag serves both interfaces.
    return ifcImageStore.isChangedThenClear();
}

void CImageStoreBoardLink::notifyPrimaryIpConfigChange() {
    CImageStoreServices::getInstance()->notifyPrimaryIpConfigChange(ifcImageStore);
}

void CImageStoreBoardLink::notifyIpDefaultChange() {
    CImageStoreServices::getInstance()->notifyIpDefaultChange();
}

void CImageStoreAgentFrame::setStatusMessage(int suite, const std::string& text, short seconds) {
    // With no agent the message is dropped silently.
    if (CAgent* agent = CAgent::getInstance())
        agent->setStatusMessage(static_cast<SuiteIDType>(suite), text, seconds, kMessagePriority0);
}

void CImageStoreAgentFrame::setSystemValue(unsigned, unsigned long) {}

void CImageStoreAgentFrame::setSystemText(unsigned, const std::string&) {}

void CImageStoreAgentFrame::sendMonitoringAction(int) {}

std::string CImageStoreAgentFrame::getSystemName() const {
    return std::string();
}

std::string CImageStoreAgentFrame::getLocation() const {
    return std::string();
}

bool CImageStoreAgentFrame::isSecondProductModel() const {
    CAgent* agent = CAgent::getInstance();
    const CSystemConfig* config = agent ? agent->getSysConfigPtr() : nullptr;
    // A missing agent or configuration counts as false, the same answer as for a different model.
    return config && config->isDusmoorSystem();
}

CImageStoreFrameParts::~CImageStoreFrameParts() {
    // The link is taken from the board before the parts go, so the board no longer calls through
    // it during the teardown. A running manager is then stopped before the channels and suites are
    // released, and the manager itself goes last. The explicit resets keep this order independent
    // of how the members are declared.
    CImageStoreBoard::setLink(nullptr);
    if (manager && manager->isRunning()) {
        manager->localStop();
        manager->stop();
    }
    for (auto& channel : channels)
        channel.reset();
    for (auto& suite : logical)
        suite.reset();
    manager.reset();
}
