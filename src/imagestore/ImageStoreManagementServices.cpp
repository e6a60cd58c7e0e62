/*
 * Forwards the image store components' calls to whichever manager is registered, through one
 * atomic pointer shared by all callers. CImageStoreManager registers itself in its constructor and
 * withdraws in its destructor. Each forwarding call loads the pointer once and tests that same
 * copy, so an unregister between the test and the call cannot put a null in its place. Queries
 * fall back to false or 0, and reports made with no manager registered are dropped, not kept for
 * the next one.
 */
#include "imagestore/ImageStoreManagementServices.h"

#include <atomic>

#include "imagestore/ImageStoreManager.h"

namespace {
std::atomic<CImageStoreManager*> gManager{nullptr};
}

void CImageStoreManagementServices::registerManager(CImageStoreManager* manager) {
    // A later manager simply replaces the one registered before.
    gManager.store(manager);
}

void CImageStoreManagementServices::unregisterManager(CImageStoreManager* manager) {
    // The exchange clears the pointer only while it still names this manager: if B registered
    // after A, A's destructor leaves B in place. On a mismatch it writes the current pointer into
    // its first argument, hence the local copy.
    CImageStoreManager* expected = manager;
    gManager.compare_exchange_strong(expected, nullptr);
}

CImageStoreManager* CImageStoreManagementServices::getManager() {
    return gManager.load();
}

void CImageStoreManagementServices::openIse() {
    if (CImageStoreManager* m = getManager())
        m->openIse();
}

void CImageStoreManagementServices::closeIse() {
    if (CImageStoreManager* m = getManager())
        m->closeIse();
}

bool CImageStoreManagementServices::isIseOpen() {
    CImageStoreManager* m = getManager();
    return m != nullptr && m->isIseOpen();
}

void CImageStoreManagementServices::reportCommonStatus(eImageStoreCommonStatusMsgID id,
                                                       unsigned long value) {
    if (CImageStoreManager* m = getManager())
        m->reportCommonStatus(id, value);
}

void CImageStoreManagementServices::reportSuiteStatus(SuiteIDType suite,
                                                      eImageStoreSuiteStatusMsgID id,
                                                      const std::string& text) {
    if (CImageStoreManager* m = getManager())
        m->reportSuiteStatus(suite, id, text);
}

void CImageStoreManagementServices::reportSuiteStatus(SuiteIDType suite,
                                                      eImageStoreSuiteStatusMsgID id,
                                                      unsigned long value, float f) {
    if (CImageStoreManager* m = getManager())
        m->reportSuiteStatus(suite, id, value, f);
}

void CImageStoreManagementServices::reportSuiteStatus(SuiteIDType suite,
                                                      eImageStoreSuiteStatusMsgID id, float f) {
    if (CImageStoreManager* m = getManager())
        m->reportSuiteStatus(suite, id, f);
}

void CImageStoreManagementServices::reportChannelStatus(unsigned short index,
                                                        eImageStoreChannelStatusMsgID id,
                                                        unsigned long value) {
    if (CImageStoreManager* m = getManager())
        m->reportChannelStatus(index, id, value);
}

SuiteIDType CImageStoreManagementServices::getSuite(unsigned short channel) {
    CImageStoreManager* m = getManager();
    // Suite 0 is also a real suite, so this fallback cannot be told from a channel that belongs to
    // it.
    return m ? m->getSuite(channel) : static_cast<SuiteIDType>(0);
}

unsigned short CImageStoreManagementServices::getInput(unsigned short channel) {
    CImageStoreManager* m = getManager();
    return m ? m->getInput(channel) : 0;
}

unsigned short CImageStoreManagementServices::getRecordElements(unsigned short channel) {
    CImageStoreManager* m = getManager();
    return m ? m->getRecordElements(channel) : 0;
}
