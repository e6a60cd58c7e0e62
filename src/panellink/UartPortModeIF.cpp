/*
 * Keeps one process-wide pointer to the registered mode object, null until one is set; nothing
 * here deletes it.
 */
#include "panellink/UartPortModeIF.h"

#include <atomic>

namespace {
std::atomic<CUartPortModeIF*> gPortModes{nullptr};
}  // namespace

void CUartPortModeIF::setInstance(CUartPortModeIF* modes) {
    gPortModes.store(modes);
}

CUartPortModeIF* CUartPortModeIF::getInstance() {
    return gPortModes.load();
}
