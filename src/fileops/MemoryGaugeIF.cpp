/*
 * Holds one unowned gauge pointer in an atomic, so a late clear by an old gauge cannot drop its
 * successor.
 */
#include "fileops/MemoryGaugeIF.h"

#include <atomic>

namespace {

std::atomic<CMemoryGaugeIF*> gGauge{nullptr};

}  // namespace

void CMemoryGaugeIF::setGauge(CMemoryGaugeIF* gauge) {
    gGauge = gauge;
}

void CMemoryGaugeIF::clearGauge(CMemoryGaugeIF* gauge) {
    gGauge.compare_exchange_strong(gauge, nullptr);
}

CMemoryGaugeIF* CMemoryGaugeIF::getGauge() {
    return gGauge;
}
