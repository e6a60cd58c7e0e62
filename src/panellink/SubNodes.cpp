/*
 * Turns each 8-byte entry of a subscription into a request record and, on each update pass, sends
 * issue messages for what has changed. A parameter node sends one message per changed parameter. A
 * list node lets each record compare its list with a shadow of what was last issued and pack
 * several articles into a message. The records of a node share one issue message and output
 * buffer, so one record's message must be sent before the next record starts. An aborted send ends
 * the pass and leaves its record marked for a full issue.
 */
#include "panellink/SubNodes.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "api/cpi/ParamList.h"
#include "api/cpi/ParamServiceRqst.h"
#include "api/cpi/SysCPLIF.h"
#include "panellink/CpiMessage.h"
#include "runtime/CplDisplaySwitches.h"
#include "runtime/ReportLine.h"

namespace {

constexpr long kEntrySize = 8;

// The number of whole 8-byte entries of a subscription's service data; a
// ragged tail is refused with an error line.
long entryCount(const CpiSubscribeMsg& msg, const char* who) {
    long size = msg.getServiceDataSize();
    if (msg.getServiceData() == nullptr || size <= 0)
        return 0;
    // For example, 20 bytes give 2 entries and a report of 4 bytes left over. The whole entries
    // are still used.
    if (size % kEntrySize != 0) {
        reportLine(kReportError,
                   "ERROR: %s: [%d, %u] %ld bytes of service data after the last entry ignored\n",
                   who, static_cast<int>(msg.getControlPointID()),
                   static_cast<unsigned>(msg.getRqstID()), size % kEntrySize);
    }
    return size / kEntrySize;
}

}  // namespace

// ---------------------------------------------------------------- parameter node

CParamSubNode::CParamSubNode(CIssueMgr* mgr, CSysCPLIF* objMap, CBlockableCommsConn* conn,
                             const CpiSubscribeMsg& msg)
    : CRequestSubNode(mgr, objMap, conn, msg) {}

CParamSubNode::~CParamSubNode() {}

int CParamSubNode::addServiceRequests(CpiSubscribeMsg& msg) {
    const long entries = entryCount(msg, "CParamSubNode::addServiceRequests()");
    const unsigned char* p = msg.getServiceData();
    int accepted = 0;
    for (long i = 0; i < entries; ++i) {
        unsigned short pid = CCpiMessage::ExtractUInt16(p);
        // The second word of an entry is not used here, but it must be read to move p on to the
        // device number.
        CCpiMessage::ExtractUInt16(p);
        uint32_t did = static_cast<uint32_t>(CCpiMessage::ExtractUInt32(p));
        CParam* param =
            mpObjMap != nullptr ? mpObjMap->getAppParamObject(pid, did, mControlPointID) : nullptr;
        // A rejected entry does not stop the others; it is only missing from the returned count.
        if (param == nullptr) {
            if (gCPLDisplayIssueMessage) {
                printf("[%d, %u] Param subs REJECTED for PID=%u, device= 0x%x\n",
                       static_cast<int>(mControlPointID), static_cast<unsigned>(mRqstID),
                       static_cast<unsigned>(pid), static_cast<unsigned>(did));
            }
            continue;
        }
        // Subscribing again to the same parameter and device reuses the record, so one change is
        // not issued twice.
        CParamServiceRqst* rec = nullptr;
        for (auto& r : mRequests) {
            if (r->isEqual(pid, static_cast<unsigned long>(did))) {
                rec = r.get();
                break;
            }
        }
        if (rec == nullptr) {
            mRequests.push_back(std::make_unique<CParamServiceRqst>(pid, did, param));
            rec = mRequests.back().get();
            rec->setIssBuf(reinterpret_cast<char*>(mpArticleStart), mIssueMsg.getArticleCapacity());
        }
        rec->setParamObj(param);
        // Makes the next update send the value whether or not it has changed, so a new subscriber
        // gets a starting value.
        rec->setForceIssue(true);
        rec->setLastValue(0);
        ++accepted;
        if (gCPLDisplayIssueMessage) {
            printf("[%d, %u] Param subs for PID=%u, device= 0x%x\n",
                   static_cast<int>(mControlPointID), static_cast<unsigned>(mRqstID),
                   static_cast<unsigned>(pid), static_cast<unsigned>(did));
        }
    }
    return accepted;
}

void CParamSubNode::cancelServiceRequest(CBlockableCommsConn* conn, CpiSubscribeMsg& msg) {
    // A null connection matches any node; otherwise only the node of that connection gives up its
    // requests.
    if (msg.getServiceID() != kCplParamService || (conn != nullptr && conn != mpConn))
        return;
    const long entries = entryCount(msg, "CParamSubNode::cancelServiceRequest()");
    const unsigned char* p = msg.getServiceData();
    for (long i = 0; i < entries; ++i) {
        unsigned short pid = CCpiMessage::ExtractUInt16(p);
        CCpiMessage::ExtractUInt16(p);
        unsigned long did = CCpiMessage::ExtractUInt32(p);
        for (auto it = mRequests.begin(); it != mRequests.end();) {
            // Zero acts as a wildcard for one half of the key: parameter 0 cancels by device
            // alone, device 0 by parameter alone. If both are 0 the first case applies, and the
            // records are compared with device 0.
            bool match = pid == 0   ? (*it)->isEqual(did)
                         : did == 0 ? (*it)->isEqual(pid)
                                    : (*it)->isEqual(pid, did);
            it = match ? mRequests.erase(it) : it + 1;
        }
    }
}

int CParamSubNode::reIssueArticles(CBlockableCommsConn* conn) {
    if (conn != mpConn)
        return 0;
    // Nothing is sent here; the marks take effect on the next update.
    for (auto& r : mRequests)
        r->setForceIssue(true);
    return 1;
}

int CParamSubNode::update() {
    int result = 0;
    for (auto& r : mRequests) {
        const CParam* param = r->getParamObj();
        if (param == nullptr)
            continue;
        // Every message carries one article at the start of the area.
        r->setIssBuf(reinterpret_cast<char*>(mpArticleStart), mIssueMsg.getArticleCapacity());
        // The result is the size of the article to send; zero or less means there is nothing to
        // issue for this record.
        int length = param->isDifferent(*r, r->getForceIssue() ? 1 : 0);
        if (length <= 0)
            continue;
        // Cleared before the send so that the abort branch below can set it again. A short send
        // leaves it cleared and the loop goes on to the next record.
        r->setForceIssue(false);
        mLastArticleSize = length;
        mIssueMsg.setArticleDataSize(length);
        unsigned long size = mIssueMsg.streamMsgOut(mOutBuf, sizeof mOutBuf);
        result = mpIssueMgr->sendIssue(reinterpret_cast<char*>(mOutBuf), static_cast<int>(size),
                                       mpConn, r.get());
        if (result == CIssueMgr::kSendAborting) {
            r->setForceIssue(true);
            break;
        }
        if (result == CIssueMgr::kSendShort && gCPLDisplayIssueErrors) {
            reportLine(kReportError, "Timeout of Issue: (KERROR2 in CIssueMgr)\n");
            printf("Timeout before subscription list processing complete!!!\n");
            r->dumpSelfDescription();
        }
    }
    return result;
}

// ---------------------------------------------------------------- list record

CListServiceRqst::CListServiceRqst()
    : CListServiceRqst(kLIDundefined, 0, CCPLDeviceID(CCPLDeviceID::kUndefinedDeviceID)) {}

CListServiceRqst::CListServiceRqst(eListIDType lid, unsigned short listNumber, CCPLDeviceID did)
    : mListID(lid),
      mListNumber(listNumber),
      mDeviceID(did),
      mpList(nullptr),
      mLastListCount(0),
      mEntireList(false),
      mpObjMap(nullptr),
      mpIssueMsg(nullptr),
      mpIssueBuf(nullptr),
      mpIssueMgr(nullptr),
      mpConn(nullptr),
      mArticleDataSize(0),
      mArticleCount(0),
      mpArticleStart(nullptr),
      mpWrite(nullptr) {}

CListServiceRqst::~CListServiceRqst() {}

// The message and buffer belong to the node and are only borrowed. The article area is fixed here,
// and both write paths start again from it.
void CListServiceRqst::wire(CSysCPLIF* objMap, CpiIssueMsg* msg, unsigned char* outBuf,
                            CIssueMgr* mgr, CBlockableCommsConn* conn) {
    mpObjMap = objMap;
    mpIssueMsg = msg;
    mpIssueBuf = outBuf;
    mpIssueMgr = mgr;
    mpConn = conn;
    mpArticleStart = msg != nullptr ? msg->getArticleData() : nullptr;
    mpWrite = mpArticleStart;
}

bool CListServiceRqst::subscribe(short controlPointID) {
    mpList = mpObjMap != nullptr
                 ? mpObjMap->getList(mListID, mListNumber, mDeviceID, controlPointID)
                 : nullptr;
    if (mpList == nullptr)
        return false;
    // Stores the counter as the baseline for later changes. The whole-list flag makes the first
    // update send everything even if the counter never moves.
    mLastListCount = mpList->getChangeCounter();
    mEntireList = true;
    return true;
}

// Starts an empty message: the area begins with list, number and device, and the articles follow.
// Anything in the area that has not been sent is discarded, so send first if it is still wanted.
void CListServiceRqst::resetArticleArea() {
    mpWrite = mpArticleStart;
    CCpiMessage::AppendWord(mpWrite, static_cast<short>(mListID));
    CCpiMessage::AppendWord(mpWrite, static_cast<short>(mListNumber));
    CCpiMessage::AppendLong(mpWrite, static_cast<long>(mDeviceID.getID()));
    mArticleDataSize = kAreaHeadSize;
    mArticleCount = 0;
    mpIssueMsg->setArticleCount(0);
    mpIssueMsg->setArticleDataSize(mArticleDataSize);
}

int CListServiceRqst::sendListIssue() {
    unsigned long size = mpIssueMsg->streamMsgOut(mpIssueBuf, SubNode::kOutBufferSize);
    int result = mpIssueMgr->sendIssue(reinterpret_cast<char*>(mpIssueBuf), static_cast<int>(size),
                                       mpConn, this);
    // The receiver may now lack part of the update, so item-by-item changes would no longer fit
    // what it holds. The next pass sends the whole list instead.
    if (result == CIssueMgr::kSendAborting) {
        mEntireList = true;
        if (gCPLDisplayIssueErrors)
            reportLine(
                kReportError,
                "*** CListSubNode::update() send error, clear subscriptions for this connection\n");
    }
    return result;
}

// Adds one article to the message, sending the full message first if there is no room. Returns
// kSendAborting if that send aborts, otherwise 0, even for an item that was left out. A null item
// gives an article with a head and no data.
int CListServiceRqst::AppendArticle(unsigned long itemID, unsigned long followingID,
                                    CListItem* item, eListStatusType status) {
    const long n = item != nullptr ? static_cast<long>(item->getDataSize()) : 0;
    const long capacity = mpIssueMsg->getArticleCapacity();
    // Tested against an empty area, so an item that passes is sure to fit after the reset below.
    if (kAreaHeadSize + kArticleHeadSize + n > capacity) {
        // Not even an empty issue message holds it: left out, never written
        // past the area.
        reportLine(
            kReportError,
            "ERROR: CListServiceRqst: item %lu of list %s (%u, 0x%lx) has %ld bytes, too many "
            "for an issue; not sent\n",
            itemID, listID2c_Str(mListID), static_cast<unsigned>(mListNumber), mDeviceID.getID(),
            n);
        return 0;
    }
    // If 30 bytes were free and the head took 12, an item of 18 bytes would still go in, while one
    // of 19 would send the message and start the next.
    if (capacity - mArticleDataSize < n + kArticleHeadSize) {
        int sent = sendListIssue();
        resetArticleArea();
        if (sent == CIssueMgr::kSendAborting)
            return sent;
    }
    // The data is streamed behind the space kept for the head, because the head must carry the
    // size really written. A size outside 0 to n counts as no data.
    unsigned char* head = mpWrite;
    long written = 0;
    if (item != nullptr && n > 0) {
        written = static_cast<long>(
            item->streamDataOut(head + kArticleHeadSize, static_cast<unsigned long>(n)));
        if (written < 0 || written > n)
            written = 0;
    }
    unsigned char* p = head;
    CCpiMessage::AppendLong(p, static_cast<long>(itemID));
    CCpiMessage::AppendLong(p, static_cast<long>(followingID));
    CCpiMessage::AppendWord(p, static_cast<short>(status));
    CCpiMessage::AppendWord(p, static_cast<short>(written));
    mpWrite = head + kArticleHeadSize + written;
    mArticleDataSize += kArticleHeadSize + written;
    ++mArticleCount;
    mpIssueMsg->setArticleCount(mArticleCount);
    mpIssueMsg->setArticleDataSize(mArticleDataSize);
    return 0;
}

// Sends an opening article without an item, then an insert for every item, and rebuilds the shadow
// to match. The closing article and the last send are left to update().
int CListServiceRqst::updateEntireList() {
    resetArticleArea();
    int r = AppendArticle(0, 0, nullptr, kListEntireFollows);
    if (r == CIssueMgr::kSendAborting)
        return r;
    // The old records no longer matter once the whole list is on its way. If a send aborts midway
    // the shadow is incomplete, but the whole-list flag is set again and the next pass rebuilds
    // it.
    mShadow.clear();
    for (CListItem* item = mpList->getFirst(); item != nullptr;) {
        CListItem* next = mpList->getNext(item);
        unsigned long id = item->getItemID();
        unsigned long nid = next != nullptr ? next->getItemID() : 0;
        r = AppendArticle(id, nid, item, kListInsert);
        if (r == CIssueMgr::kSendAborting)
            return r;
        mShadow.emplace_back(id, nid, item, item->getChangeCounter());
        item = next;
    }
    return 0;
}

// Walks the list and the shadow side by side, issuing inserts, modifies and removes and correcting
// the shadow as it goes. It recognises single steps only: with shadow 1, 4 and list 1, 2, 3, 4,
// item 2 is followed by 3 and not by record 4, so it gives up and the caller sends the whole list.
int CListServiceRqst::updateChangedItems() {
    resetArticleArea();
    int articles = 0;
    auto cur = mShadow.begin();
    CListItem* item = mpList->getFirst();
    while (item != nullptr) {
        CListItem* next = mpList->getNext(item);
        const unsigned long id = item->getItemID();
        const unsigned long nid = next != nullptr ? next->getItemID() : 0;
        int r = 0;
        if (cur == mShadow.end()) {
            // New at the end.
            if (!mShadow.empty())
                mShadow.back().mFollowingID = id;
            cur = mShadow.emplace(mShadow.end(), id, nid, item, item->getChangeCounter());
            r = AppendArticle(id, nid, item, kListInsert);
            ++articles;
        } else if (cur->mItemID == id) {
            // The same item; its content is read from the list, never from
            // the record.
            cur->mpItem = item;
            if (item->isDifferent(cur->mChangeCount)) {
                // The following ID is 0 because a modify does not move the item.
                r = AppendArticle(id, 0, item, kListModify);
                ++articles;
            }
        } else if (cur->mItemID == nid) {
            // Inserted before the record.
            cur = mShadow.emplace(cur, id, nid, item, item->getChangeCounter());
            if (cur != mShadow.begin())
                std::prev(cur)->mFollowingID = id;
            r = AppendArticle(id, nid, item, kListInsert);
            ++articles;
        } else if (cur->mFollowingID == id) {
            // The record's item was removed; look at this item again.
            r = AppendArticle(cur->mItemID, 0, nullptr, kListRemove);
            ++articles;
            cur = mShadow.erase(cur);
            if (cur != mShadow.begin())
                std::prev(cur)->mFollowingID = id;
            if (r == CIssueMgr::kSendAborting)
                return r;
            continue;
        } else {
            // The caller falls back to the whole list, whose reset drops the articles still
            // waiting in the area.
            return kNotItemByItem;
        }
        if (r == CIssueMgr::kSendAborting)
            return r;
        ++cur;
        item = next;
    }
    // Records left over once the list has ended are items removed from its tail.
    while (cur != mShadow.end()) {
        int r = AppendArticle(cur->mItemID, 0, nullptr, kListRemove);
        ++articles;
        cur = mShadow.erase(cur);
        if (r == CIssueMgr::kSendAborting)
            return r;
    }
    if (!mShadow.empty())
        mShadow.back().mFollowingID = 0;
    // This is called because the list's counter moved. If no item shows a difference, the change
    // cannot be told item by item, so the whole list is asked for.
    return articles == 0 ? kNotItemByItem : 0;
}

// Holds the list for the whole comparison and send, so items and their links stay put while they
// are read. Each path after a successful wait must reach releaseList().
int CListServiceRqst::update() {
    if (mpList == nullptr || mpIssueMsg == nullptr)
        return 0;
    // A list a writer holds is tried again on the next pass.
    if (!mpList->waitForList(0))
        return 0;
    const bool counterMoved = mpList->isDifferent(mLastListCount);
    int result = 0;
    if (counterMoved || mEntireList) {
        if (mEntireList) {
            // Cleared before sending, because an abort inside the send sets it again; clearing it
            // afterwards would lose that request.
            mEntireList = false;
            result = updateEntireList();
        } else {
            result = updateChangedItems();
            if (result == kNotItemByItem)
                result = updateEntireList();
        }
        if (result != CIssueMgr::kSendAborting) {
            // Closes the update and sends what is still in the area. This article may itself push
            // out a full message first, so its result is checked before the last send.
            result = AppendArticle(0, 0, nullptr, kListEndOfUpdate);
            if (result != CIssueMgr::kSendAborting)
                result = sendListIssue();
        }
    }
    mpList->releaseList();
    return result;
}

// ---------------------------------------------------------------- list node

CListSubNode::CListSubNode(CIssueMgr* mgr, CSysCPLIF* objMap, CBlockableCommsConn* conn,
                           const CpiSubscribeMsg& msg)
    : CRequestSubNode(mgr, objMap, conn, msg) {}

CListSubNode::~CListSubNode() {}

int CListSubNode::addServiceRequests(CpiSubscribeMsg& msg) {
    const long entries = entryCount(msg, "CListSubNode::addServiceRequests()");
    const unsigned char* p = msg.getServiceData();
    for (long i = 0; i < entries; ++i) {
        auto lid = static_cast<eListIDType>(CCpiMessage::ExtractUInt16(p));
        unsigned short number = CCpiMessage::ExtractUInt16(p);
        unsigned long did = CCpiMessage::ExtractUInt32(p);
        mRequests.push_back(std::make_unique<CListServiceRqst>(lid, number, CCPLDeviceID(did)));
        CListServiceRqst* rec = mRequests.back().get();
        rec->wire(mpObjMap, &mIssueMsg, mOutBuf, mpIssueMgr, mpConn);
        // A rejected list keeps its record, but with no list behind it update() does nothing for
        // it.
        if (rec->subscribe(mControlPointID)) {
            if (gCPLDisplayIssueMessage) {
                printf("[%d, %u] List subs, ListID = %s, mListNumber = %u, device= 0x%lx\n",
                       static_cast<int>(mControlPointID), static_cast<unsigned>(mRqstID),
                       listID2c_Str(lid), static_cast<unsigned>(number), did);
            }
        } else if (gCPLDisplayIssueErrors) {
            printf("[%d, %u] List Subs: REJECTED, ListID = %s, mListNumber = %u, device= 0x%lx\n",
                   static_cast<int>(mControlPointID), static_cast<unsigned>(mRqstID),
                   listID2c_Str(lid), static_cast<unsigned>(number), did);
        }
    }
    // Counts rejected lists too, unlike the parameter node, which counts accepted entries only.
    return static_cast<int>(entries);
}

void CListSubNode::cancelServiceRequest(CBlockableCommsConn* conn, CpiSubscribeMsg& msg) {
    if (msg.getServiceID() != kCplListService || (conn != nullptr && conn != mpConn))
        return;
    if (entryCount(msg, "CListSubNode::cancelServiceRequest()") < 1)
        return;
    const unsigned char* p = msg.getServiceData();
    auto lid = static_cast<eListIDType>(CCpiMessage::ExtractUInt16(p));
    unsigned short number = CCpiMessage::ExtractUInt16(p);
    unsigned long did = CCpiMessage::ExtractUInt32(p);
    // Erasing returns the next position, so the iterator moves on only when the record stays.
    for (auto it = mRequests.begin(); it != mRequests.end();)
        it = (*it)->isFor(lid, number, did) ? mRequests.erase(it) : it + 1;
}

// Applies to any connection. The lists go out in full on the next update.
int CListSubNode::reIssueArticles(CBlockableCommsConn*) {
    for (auto& r : mRequests)
        r->setEntireList();
    return 1;
}

int CListSubNode::update() {
    int result = 0;
    for (auto& r : mRequests) {
        result = r->update();
        // Later records keep their own state and are tried on the next pass. Without an abort, the
        // result is that of the last record.
        if (result == CIssueMgr::kSendAborting)
            break;
    }
    return result;
}
