/*
 * Keeps one record per subscription type and destination value, with a bitmask of the clients
 * subscribed and another of those still owed a notification. Subscribe and unsubscribe requests
 * enter through doAction, which turns a name, an index range or no argument at all into a run of
 * destinations and updates the records one by one. A destination change only sets pending bits; a
 * later notifyClient call collects them and runs the handler, which ends in handleSubscriptions
 * and the NY response. createSubMgr has to run first, since without a manager requests and change
 * marks have no effect. One mutex guards the records and a second one serialises senders.
 */
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/RCLSubscriptions.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/RCLReceiveServer.h"
#include "frame/mainframe/api/SysManage/DebugEventOut.h"
#include "runtime/menutree.h"

namespace {
CDebugEventOut* const spDbOut = CDebugEventOut::create();
const char* const kFile = "RemoteAuxControl/RouterRCLServer/RCLSubscriptions";
}  // namespace

// Refuses a client outside 0 to 29 or one already present. The range test comes first because
// findClient shifts by the client number. The list and the bitmask are changed together and must
// stay in step: hasClients reads the list, findClient the mask.
bool CRCLSubEvent::addClient(int client) {
    if (client < 0 || client >= kMaxClients || findClient(client))
        return false;
    mClients.push_back(static_cast<uint32_t>(client));
    mSubscribed |= 1u << client;
    return true;
}

bool CRCLSubEvent::deleteClient(int client) {
    if (client < 0 || client >= kMaxClients || !findClient(client))
        return false;
    mClients.erase(std::remove(mClients.begin(), mClients.end(), static_cast<uint32_t>(client)),
                   mClients.end());
    mSubscribed &= ~(1u << client);
    // Drops a mark not yet collected, so a client that later takes the same slot doesn't inherit
    // it.
    mPending &= ~(1u << client);
    return true;
}

// Appends one event per pending client and clears its bit; with bits 0 and 2 set, clients 0 and 2
// each get one. Marks are bits, not a queue, so several changes before a collection yield a single
// event. Without a handler the marks stay pending.
void CRCLSubEvent::takeDue(std::vector<TSEvent>& due) {
    if (!mHandler)
        return;
    for (int c = 0; c < kMaxClients && mPending != 0; ++c) {
        if ((mPending >> c) & 1u) {
            due.push_back(TSEvent{c, mType, mValue});
            mPending &= ~(1u << c);
        }
    }
}

const char* CRCLSubEvent::subTypeName(int type) {
    switch (type) {
        case kSubNone:
            return "none";
        case kSubDest:
            return "Dest";
        case kSubDestIndex:
            return "Dest Index";
        case kSubAlarm:
            return "Alarm";
        case kSubEvent:
            return "Event";
        default:
            return "unknown";
    }
}

CRCLSubscriptionManager::CRCLSubscriptionManager()
    : mMutex(false, "SubMgrMutex"), mSendLock(false, nullptr) {
    // Every subscribed destination of every client, without growing.
    mDue.reserve(CRCLSubEvent::kMaxClients * 2 * 96);
}

// The caller must hold mMutex, also for as long as it uses the returned pointer. The records live
// in a std::list, so adding or erasing others doesn't move this one.
CRCLSubEvent* CRCLSubscriptionManager::findEvent(TESubTypes type, uint32_t value) {
    for (CRCLSubEvent& e : mEvents)
        if (e.getType() == type && e.getValue() == value)
            return &e;
    return nullptr;
}

const CRCLSubEvent* CRCLSubscriptionManager::findEvent(TESubTypes type, uint32_t value) const {
    for (const CRCLSubEvent& e : mEvents)
        if (e.getType() == type && e.getValue() == value)
            return &e;
    return nullptr;
}

int CRCLSubscriptionManager::subscribeEvent(int client, CRCLSubEvent::Handler handler,
                                            TESubTypes type, uint32_t value) {
    CSyncLock guard(mMutex);
    CRCLSubEvent* e = findEvent(type, value);
    if (!e) {
        // The handler is stored only when the record is created; later subscribers to the same
        // type and value share the first one.
        mEvents.emplace_back(type, value, std::move(handler));
        e = &mEvents.back();
    }
    return e->addClient(client) ? kDone : kAlready;
}

int CRCLSubscriptionManager::unsubscribeEvent(int client, TESubTypes type, uint32_t value) {
    // kSubNone stands for all subscriptions of the client. deleteClient takes mMutex itself, so
    // this branch comes before the guard.
    if (type == kSubNone) {
        deleteClient(client);
        return 0;
    }
    CSyncLock guard(mMutex);
    for (auto it = mEvents.begin(); it != mEvents.end(); ++it) {
        if (it->getType() != type || it->getValue() != value)
            continue;
        if (!it->deleteClient(client))
            return kNotSubscribed;
        // A record is dropped with its last client. The erase invalidates the iterator, which is
        // fine only because the function returns right after.
        if (!it->hasClients())
            mEvents.erase(it);
        return kDone;
    }
    return kNotSubscribed;
}

// Marks only, sends nothing, so the caller never waits on a socket here. A value without a record
// is ignored.
int CRCLSubscriptionManager::notifyClients(TESubTypes type, uint32_t value) {
    CSyncLock guard(mMutex);
    if (CRCLSubEvent* e = findEvent(type, value))
        e->markAllDue();
    return 0;
}

int CRCLSubscriptionManager::notifyClient(int) {
    // Held through the whole send because mDue is shared between calls. The order is mSendLock
    // first, then mMutex; taking them the other way round elsewhere could deadlock.
    CSyncLock sending(mSendLock);
    mDue.clear();
    {
        CSyncLock guard(mMutex);
        for (CRCLSubEvent& e : mEvents)
            e.takeDue(mDue);
    }
    if (mDue.empty())
        return 0;
    // One handler for every entry: the one the first subscription gave.
    CRCLSubEvent::Handler handler;
    {
        // The handler is copied under the mutex, so its record may be erased while the copy runs.
        // If no record with a handler is left by now, the collected events are dropped.
        CSyncLock guard(mMutex);
        for (const CRCLSubEvent& e : mEvents)
            if (e.getHandler()) {
                handler = e.getHandler();
                break;
            }
    }
    if (handler)
        for (const TSEvent& ev : mDue)
            handler(ev);
    return 0;
}

void CRCLSubscriptionManager::deleteClient(int client) {
    CSyncLock guard(mMutex);
    // The iterator moves on through erase's return value when a record goes, since the erased one
    // can't be incremented.
    for (auto it = mEvents.begin(); it != mEvents.end();) {
        it->deleteClient(client);
        if (!it->hasClients())
            it = mEvents.erase(it);
        else
            ++it;
    }
}

bool CRCLSubscriptionManager::isSubscribed(int client, TESubTypes type, uint32_t value) const {
    CSyncLock guard(mMutex);
    const CRCLSubEvent* e = findEvent(type, value);
    // The range is tested before findClient, as a shift by a negative or too large number is
    // undefined.
    return e && client >= 0 && client < CRCLSubEvent::kMaxClients && e->findClient(client);
}

// Counts records, so a client subscribed to one destination both by name and by index counts as
// two.
int CRCLSubscriptionManager::countSubscriptions(int client) const {
    CSyncLock guard(mMutex);
    int n = 0;
    for (const CRCLSubEvent& e : mEvents)
        n += client >= 0 && client < CRCLSubEvent::kMaxClients && e.findClient(client) ? 1 : 0;
    return n;
}

void CRCLSubscriptionManager::menuShowClients(CMenuCallbacks& io,
                                              const CRCLReceiveServer* server) const {
    std::string out = "Aux Control Subscriptions:\n";
    bool any = false;
    CSyncLock guard(mMutex);
    for (int c = 0; c < CRCLSubEvent::kMaxClients; ++c) {
        std::string byName;
        std::string byIndex;
        int nName = 0;
        int nIndex = 0;
        int other = 0;
        for (const CRCLSubEvent& e : mEvents) {
            if (!e.findClient(c))
                continue;
            char v[8];
            std::snprintf(v, sizeof v, "%3u", static_cast<unsigned>(e.getValue()));
            if (e.getType() == kSubDest) {
                // Starts a new line after every 16 entries. The numbers shown are the stored
                // values, one above the destination index.
                byName += (nName == 0 ? "" : nName % 16 == 0 ? ",\n    -" : ",") + std::string(v);
                ++nName;
            } else if (e.getType() == kSubDestIndex) {
                byIndex += (nIndex == 0        ? ""
                            : nIndex % 16 == 0 ? ",\n    -"
                                               : ",") +
                           std::string(v);
                ++nIndex;
            } else {
                ++other;
            }
        }
        if (nName + nIndex + other == 0)
            continue;
        any = true;
        char line[64];
        char addr[17] = "";
        if (server)
            CReceiveServer::getInetAddr(addr, server->getClientAddress(c));
        std::snprintf(line, sizeof line, "Client  %02d  %-15s\n", c, addr);
        out += line;
        if (nName)
            out += "   -Aux Buses By Name :" + byName + "\n";
        if (nIndex)
            out += "   -Aux Buses By Index :" + byIndex + "\n";
        if (other) {
            std::snprintf(line, sizeof line, "   -Unknown subcription type: %d\n", other);
            out += line;
        }
    }
    if (!any)
        out += "No client subscriptions.\n";
    io.writeString(out.c_str());
}

// ---- the SB/UB action

CRCLSubscriptionAction::~CRCLSubscriptionAction() {
    delete mpMgr;
}

bool CRCLSubscriptionAction::createSubMgr() {
    if (!mpMgr)
        mpMgr = new CRCLSubscriptionManager();
    if (spDbOut->isEnabled(kDbgRclTx, kSeverityInfo))
        spDbOut->report(kDbgRclTx, kSeverityInfo, kFile, __LINE__,
                        "The Subscription Manager is created");
    return true;
}

int CRCLSubscriptionAction::doAction(CRCLMessage& msg, CRCLStatusFlags& flags, int socket,
                                     const plat::SockAddrIn& address) {
    if (!mpMgr) {
        if (spDbOut->isEnabled(kDbgRclTx, kSeverityDebug))
            spDbOut->report(kDbgRclTx, kSeverityDebug, kFile, __LINE__, "The Sub Mgr is null");
        return 0;
    }
    CRCLSubscription& sub = static_cast<CRCLSubscription&>(msg);
    const TESubTypes type = sub.getSubType();
    if (type != kSubDest && type != kSubDestIndex)
        return CRCLMessageAction::doAction(msg, flags, socket, address);
    const unsigned short count = mpOps ? mpOps->getNumberDests() : 0;
    // Without arguments the request covers all destinations, 0 to count - 1.
    int first = 0;
    int last = count - 1;
    if (sub.getNumberOfArgs() >= 1) {
        if (type == kSubDest) {
            unsigned short d = 0;
            if (!mpOps || mpOps->getDestinationIndex(sub.getDestinationName(), d) != kRclSuccess)
                return level4Ack(msg, rclReturnCodeToLevel4Error(kRclUnknownDest), flags, socket,
                                 address);
            first = last = d;
        } else {
            first = sub.getStartIndex();
            last =
                sub.getNumberOfArgs() == 2 && sub.getEndIndex() != -1 ? sub.getEndIndex() : first;
            // A range is bound to the destinations there are.
            if (first >= count)
                return level4Ack(msg, rclReturnCodeToLevel4Error(kRclDestRange), flags, socket,
                                 address);
            // With 96 destinations, a request for 90 to 200 becomes 90 to 95.
            if (last >= count)
                last = count - 1;
        }
    }
    const int client = mpServer ? mpServer->clientFromSocket(socket) : CReceiveServer::kMaxClients;
    if (client >= CReceiveServer::kMaxClients)
        return level4Ack(msg, rclReturnCodeToLevel4Error(kRclPartial), flags, socket, address);
    const bool range = last != first;
    int answer = CRCLSubscriptionManager::kNotSubscribed;
    for (int d = first; d <= last; ++d) {
        // Stored values are one-based, so destination 0 is kept as 1 and handleSubscriptions can
        // treat 0 as no destination.
        const uint32_t value = static_cast<uint32_t>(d) + 1;
        if (sub.getToken() == kRclSB)
            answer = mpMgr->subscribeEvent(
                client, [this](const TSEvent& e) { handleSubscriptions(e); }, type, value);
        else
            answer = mpMgr->unsubscribeEvent(client, type, value);
        // Within a range, destinations the client already has count as done, so overlapping ranges
        // are acknowledged normally. Only a single destination reports kRclAlreadySubscribed.
        if (range && answer == CRCLSubscriptionManager::kAlready)
            answer = CRCLSubscriptionManager::kDone;
    }
    if (answer == CRCLSubscriptionManager::kDone)
        return level4Ack(msg, 0, flags, socket, address);
    if (answer == CRCLSubscriptionManager::kAlready)
        return level4Ack(msg, rclReturnCodeToLevel4Error(kRclAlreadySubscribed), flags, socket,
                         address);
    return kRclSuccess;
}

void CRCLSubscriptionAction::notifyClientsDstStatusChange(unsigned short d) {
    if (!mpMgr)
        return;
    // Both types are marked, as clients may have subscribed by name or by index. The value is
    // one-based, as doAction stores it.
    mpMgr->notifyClients(kSubDest, static_cast<uint32_t>(d) + 1);
    mpMgr->notifyClients(kSubDestIndex, static_cast<uint32_t>(d) + 1);
}

void CRCLSubscriptionAction::notifyClient(int client) {
    if (mpMgr)
        mpMgr->notifyClient(client);
}

void CRCLSubscriptionAction::handleSubscriptions(const TSEvent& event) {
    if (!mpNY || !mpServer) {
        if (spDbOut->isEnabled(kDbgRclTx, kSeverityInfo))
            spDbOut->report(kDbgRclTx, kSeverityInfo, kFile, __LINE__,
                            "The Subscription Manager is not created");
        return;
    }
    // The socket is looked up at send time because the client may have gone since its event was
    // collected; a free slot is skipped.
    const int socket = mpServer->getClientSocket(event.client);
    if (socket == CReceiveServer::kFreeSocket || event.value == 0)
        return;
    const unsigned short d = static_cast<unsigned short>(event.value - 1);
    // The answer follows the way the client subscribed: NYDS by name, NYDJ by index. The index is
    // turned back to zero-based above, so value 1 reports destination 0.
    mpNY->notifyDstStatusChange(socket, event.type == kSubDest ? kRclNYDS : kRclNYDJ, d);
}
