// Panel save and load requests: the suite router checks them, puts the
// companion requests some file types need in front of them and queues them
// for the file operations task, which must not run on the scheduler's
// thread.
#include "core/CPLSuiteRouterFileIO.h"

#include <cstdio>
#include <string>

#include "core/Agent.h"
#include "core/CPLSuiteRouter.h"
#include "core/FileRequestRefusalIF.h"
#include "core/ServiceRegistry.h"
#include "fileops/xml/FileOpsFlags.h"
#include "fileops/xml/FileTypes.h"
#include "ids/SuiteID.h"
#include "runtime/ReportLine.h"

namespace {

// Roughly 115 days, so a message set with it stays up, in practice, until another status message
// replaces it.
constexpr long long kClearSeconds = 10000000;
constexpr long long kUnknownSuiteSeconds = 6;
// An inclusive limit: a data size of 256 is still queued, 257 is refused.
constexpr unsigned long kMaxRequestSize = 256;
constexpr unsigned short kUserDefaultRegister = 1001;
// Flag bit of a suite profile load that leaves the user default register.
constexpr unsigned short kNoUserDefaultSection = 0x0010;

// The panel's disk status of a file type and its text, where the file
// operations manager runs.
void reportRefused(short cpid, SuiteIDType suite, int type, const std::string& text) {
    // Without a registered refusal interface nothing is shown here, and the caller's own result
    // does not change.
    if (CFileRequestRefusalIF* shown = CServiceRegistry::instance().find<CFileRequestRefusalIF>())
        shown->reportRefusedRequest(cpid, suite, type, text);
}

}  // namespace

// One count over all queues, so anyQueued can answer without taking a lock: two requests in queue
// 0 and one in queue 1 make 3.
std::atomic<long> CFileIORequestQueue::sQueued{0};

CFileIORequestQueue::CFileIORequestQueue() : mMutex(false, nullptr) {}

// Flushing keeps the shared count right. sQueued outlives the queue, and requests dropped without
// being subtracted would leave anyQueued true for good.
CFileIORequestQueue::~CFileIORequestQueue() {
    flushQueue();
}

void CFileIORequestQueue::push(CPIFileData& request) {
    CSyncLock guard(mMutex);
    // The queue keeps its own copy, which queueFileRequest relies on: its companions are locals
    // that end right after the push. The count goes up only once the entry is in, and its release
    // pairs with the acquire in anyQueued.
    mQueue.push_back(request);
    sQueued.fetch_add(1, std::memory_order_release);
}

bool CFileIORequestQueue::getMsgFromQueue(CPIFileData& request) {
    CSyncLock guard(mMutex);
    if (mQueue.empty())
        return false;
    // The copy must come before pop_front, which destroys the element that front() refers to.
    request = mQueue.front();
    mQueue.pop_front();
    sQueued.fetch_sub(1, std::memory_order_relaxed);
    return true;
}

void CFileIORequestQueue::flushQueue() {
    CSyncLock guard(mMutex);
    // The size has to be read before the clear; afterwards it would be 0 and the shared count
    // would keep the dropped requests.
    sQueued.fetch_sub(static_cast<long>(mQueue.size()), std::memory_order_relaxed);
    mQueue.clear();
}

size_t CFileIORequestQueue::size() {
    CSyncLock guard(mMutex);
    return mQueue.size();
}

eIOCReturnType CFileIORequestQueue::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() != kIOCOpTypeOpActionCustom) {
        reportLine(kReportError, "ERROR: ::processMsg() called with un-supported optype.\n");
        return kIOCOpTypeNotSupported;
    }
    switch (msg.getOpAction()) {
        case kTakeRequest: {
            CPIFileData* request = msg.getCPIFileData();
            if (request == nullptr) {
                std::printf("CSuiteComm::processMsg(): pointer to file data not passed via IOC!\n");
                return kIOCFail;
            }
            // An empty queue is no failure: the message still returns kIOCSuccess, with false in
            // value 1 and the file data unchanged. A sender must test value 1 before it uses the
            // data.
            msg.setParamVal1(getMsgFromQueue(*request));
            return kIOCSuccess;
        }
        case kIsEmpty: {
            // The answer can be out of date once the lock is released, since a push may follow at
            // once. Only kTakeRequest tests and removes in one step.
            CSyncLock guard(mMutex);
            msg.setParamVal1(mQueue.empty());
            return kIOCSuccess;
        }
        default:
            reportLine(kReportError,
                       "ERROR: ::processMsg() Custom action called with un-supported action.\n");
            return kIOCOpTypeNotSupported;
    }
}

// --- The router's side ---

void CCPLSuiteRouter::initFileIORequestQueues() {
    // Queues that exist are kept, so a second call loses no waiting request. The loop variable is
    // a reference because the new pointer has to land in the static array.
    for (CFileIORequestQueue*& queue : mpFileIORequestQueue)
        if (queue == nullptr)
            queue = new CFileIORequestQueue();
}

int CCPLSuiteRouter::processFileIOQueueRequest(CFrameMsg& msg) {
    const int suite = static_cast<int>(mSuite);
    // The router's own suite decides, not anything in the message. System requests wait in queue
    // 0, so they are taken through the suite 0 router, and a router of suite 3 fails here, printed
    // one-based as 4.
    if (suite != 0 && suite != 1) {
        std::printf("File Dequeue/Test Request for unknown Suite ID %d\n", suite + 1);
        return kIOCFail;
    }
    CFileIORequestQueue* queue = mpFileIORequestQueue[suite];
    return queue ? queue->processMsg(msg) : static_cast<int>(kIOCFail);
}

int CCPLSuiteRouter::ProcessCPLSaveThreaded(CPIFileData& data) {
    return queueFileRequest(data, true) ? 1 : 0;
}

int CCPLSuiteRouter::ProcessCPLLoadThreaded(CPIFileData& data) {
    return queueFileRequest(data, false) ? 1 : 0;
}

// The result tells only whether the request could be routed: false means no agent or no queue for
// the suite. A name that is too long or a missing login also returns true with nothing queued, and
// the panel learns of it through reportRefused.
bool CCPLSuiteRouter::queueFileRequest(CPIFileData& data, bool save) {
    if (mpAgent == nullptr)
        return false;
    const short cpid = data.getControlPointID();
    // Suite and surface come from the agent's map of the control point and replace whatever the
    // request carried. They are set before any companion is copied, so companions inherit them.
    const SuiteIDType suite = mpAgent->getSuiteID(cpid);
    const CtrlSurfaceIndex surface = mpAgent->getSurfaceMapIDIndex(cpid);
    data.setSuiteID(suite);
    data.setSurfaceIndex(surface);
    CFileIORequestQueue* queue = getFileIORequestQueue(suite);
    if (queue == nullptr) {
        const std::string text = std::string(save ? "File Save Request to unknown Suite ID "
                                                  : "File Load Request to unknown Suite ID ") +
                                 std::to_string(static_cast<int>(suite) + 1);
        std::printf("%s\n", text.c_str());
        mpAgent->setStatusMessage(cpid, suite, text, kUnknownSuiteSeconds);
        return false;
    }
    mpAgent->setStatusMessage(cpid, suite, "", kClearSeconds);
    // A name the file layer cannot take is told to the panel, not dropped.
    if (data.getDataSize() > kMaxRequestSize) {
        reportLine(kReportError,
                   "ERROR: CCPLSuiteRouter file request name of %lu bytes is too long\n",
                   static_cast<unsigned long>(data.getFileName().size()));
        reportRefused(cpid, suite, data.getFileType(), "File name too long");
        return true;
    }
    data.setSuiteID(suite);
    data.setSurfaceIndex(surface);
    bool refused = false;
    switch (data.getFileType()) {
        case kFileTypeSuiteProfile:
            // A save always takes the companion along; a load does so only if its flags ask for
            // that section. Begin and end are the same register, so the companion covers just
            // 1001.
            if (save || CFileOpsFlags(data.getFlags()).loadSection(kNoUserDefaultSection)) {
                CPIFileData companion(data);
                companion.setFileType(kFileTypeEmem);
                companion.setDevice(kUserDefaultRegister);
                companion.setRegBegin(kUserDefaultRegister);
                companion.setRegEnd(kUserDefaultRegister);
                companion.setRegOffset(0);
                companion.setIsSave(save);
                companion.setFileBundleType(static_cast<CPIFileData::eFileBundleType>(2));
                queue->push(companion);
            }
            break;
        case kFileTypePanelProfile: {
            CPIFileData companion(data);
            companion.setFileType(kFileTypeUserTransitions);
            companion.setIsSave(save);
            queue->push(companion);
            break;
        }
        case kFileTypeSystemConfig:
            // The login is checked when the request is queued, for saves and loads alike. Without
            // it neither the companion nor the request itself goes in.
            if (mpAgent->isEICLoggedOn(cpid)) {
                CPIFileData companion(data);
                companion.setFileType(kFileTypeRemAuxAssign);
                companion.setIsSave(save);
                companion.setFileBundleType(static_cast<CPIFileData::eFileBundleType>(1));
                queue->push(companion);
            } else {
                mpAgent->setStatusMessage(cpid, suite, "EIC login required!", kClearSeconds);
                // Refused, not aborted: the panel sees an error status.
                reportRefused(cpid, suite, kFileTypeSystemConfig, "EIC login required!");
                refused = true;
            }
            break;
        default:
            break;
    }
    // The request goes in last, and the queue is first in, first out, so a companion is taken
    // before it. Saving a panel profile leaves two entries: kFileTypeUserTransitions, then
    // kFileTypePanelProfile.
    if (!refused) {
        data.setIsSave(save);
        queue->push(data);
    }
    return true;
}
