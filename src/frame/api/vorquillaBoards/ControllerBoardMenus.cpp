// The controller board's console items and the simulated board insertion.
#include "core/MonitorRegistry.h"
#include "frame/api/vorquillaBoards/ControllerBoard.h"
#include "frame/api/vorquillaBoards/IPConfig.h"
#include "runtime/menutree.h"

void CControllerBoard::setupDebugMenus() {
    char branch[] = "Controller";
    addBoardMemoryMenu(branch);
    addFPGAMemoryMenu(branch);
    const unsigned long controller = CMonitorRegistry::findBranch(branch);
    if (controller != CMenuTree::kBranchNone)
        mpMenuImpl->addControllerItems(controller);
    if (CTempMonitor* monitor = getTempMonitor())
        monitor->addConsoleMenu(branch);
    addModuleConsoleMenu(branch);
    addBoardDisableEnableMenu(branch);
}

void CControllerBoard::insertBoard(void*) {
    CStdIO io;
    CControllerBoardMenuImpl::insertBoard(io, mpMenuImpl.get());
}

void CControllerBoard::removeBoard(void*) {
    CStdIO io;
    CControllerBoardMenuImpl::removeBoard(io, mpMenuImpl.get());
}
