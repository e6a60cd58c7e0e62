#include "features/me/LinkableBus.h"

#include <algorithm>

#include "runtime/ReportLine.h"

namespace {

constexpr unsigned short kFirstBkgdBusId = 102;
constexpr unsigned short kBusIdsPerME = 12;
constexpr unsigned short kLastSource = 809;

}  // namespace

// ---- CBusLinkingHelper

CBusLinkingHelper& CBusLinkingHelper::instance() {
    static CBusLinkingHelper* const sHelper = new CBusLinkingHelper();
    return *sHelper;
}

unsigned short CBusLinkingHelper::getBkgdBusId(eLogicalMEId me, BkgdIDType bkgd) {
    const int m = static_cast<int>(me);
    const int b = static_cast<int>(bkgd);
    if (m < 0 || m > 4 || b < 0 || b > 5)
        return kNoBus;
    return static_cast<unsigned short>(kFirstBkgdBusId + kBusIdsPerME * m + b);
}

void CBusLinkingHelper::setLinkableBus(unsigned short busId, CLinkableBus* bus) {
    if (busId < kNumBusIds)
        mBuses[busId] = bus;
}

CLinkableBus* CBusLinkingHelper::getLinkableBus(unsigned short busId) const {
    return busId < kNumBusIds ? mBuses[busId] : nullptr;
}

void CBusLinkingHelper::nullifyLinkableBus(CLinkableBus* bus) {
    for (CLinkableBus*& b : mBuses)
        if (b == bus)
            b = nullptr;
}

// ---- CLinkWalk

bool CLinkWalk::enter(const CLinkableBus* bus, int depth) {
    if (bus == nullptr)
        return false;
    const CLinkableBus** end = mVisited + mCount;
    if (std::find(mVisited, end, bus) != end || depth > kMaxDepth || mCount == kMaxVisited) {
        if (!mStopped)
            reportLine(kReportError, "ERROR: Bus link loop: a linked bus was reached again\n");
        mStopped = true;
        return false;
    }
    mVisited[mCount++] = bus;
    return true;
}

// ---- CLinkableBus

CLinkableBus::CLinkableBus(CBusLinkingIF* linking) : mpLinking(linking) {}

CLinkableBus::~CLinkableBus() = default;

void CLinkableBus::addSlaveBus(CLinkableBus* slave) {
    if (slave && slave != this && std::find(mSlaves.begin(), mSlaves.end(), slave) == mSlaves.end())
        mSlaves.push_back(slave);
}

void CLinkableBus::removeSlaveBus(CLinkableBus* slave) {
    mSlaves.erase(std::remove(mSlaves.begin(), mSlaves.end(), slave), mSlaves.end());
}

unsigned short CLinkableBus::getSubstitutionTable() const {
    return mpLinking ? mpLinking->getSubstitutionTable(getSuiteId(), mLogicalBusId)
                     : CBusLinkingIF::kNoTable;
}

unsigned short CLinkableBus::getLinkedSourceId(unsigned short masterSource) const {
    if (mpLinking == nullptr || masterSource == 0 || masterSource > kLastSource)
        return 0;
    return mpLinking->getLinkedSourceId(getSuiteId(), getSubstitutionTable(), masterSource);
}

bool CLinkableBus::isInhibitingAllBusLinks() const {
    return mpLinking == nullptr || mpLinking->isInhibitingAllBusLinks(getSuiteId());
}

bool CLinkableBus::isBusHoldInhibitingAllBusLinks() const {
    return mpLinking && mpLinking->isBusHoldInhibitingAllBusLinks(getSuiteId());
}

void CLinkableBus::changeSourceFront(const unsigned short& masterSource) {
    CLinkWalk walk(this);
    followFront(masterSource, walk, 0);
}

void CLinkableBus::changeSourceBack(const unsigned short& masterSource) {
    CLinkWalk walk(this);
    followBack(masterSource, walk, 0);
}

eLogicalMEId CLinkableBus::getMEType() const {
    return static_cast<eLogicalMEId>(-1);
}
