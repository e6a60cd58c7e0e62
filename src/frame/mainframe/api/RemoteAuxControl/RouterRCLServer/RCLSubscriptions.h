// Who is subscribed to which destination, and the path from a destination
// change (marked by the tally thread) to the NY notifications the receive
// thread sends.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <vector>

#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/RCLActions.h"
#include "runtime/SynchronizationObject.h"

class CRCLReceiveServer;
class CMenuCallbacks;

struct TSEvent {
    int client;
    TESubTypes type;
    uint32_t value;
};

class CRCLSubEvent {
public:
    using Handler = std::function<void(const TSEvent&)>;
    static constexpr int kMaxClients = 30;
    CRCLSubEvent(TESubTypes type, uint32_t value, Handler handler)
        : mPending(0), mSubscribed(0), mType(type), mValue(value), mHandler(std::move(handler)) {}
    bool addClient(int client);
    bool deleteClient(int client);
    bool findClient(int client) const { return (mSubscribed >> client) & 1u; }
    bool hasClients() const { return !mClients.empty(); }
    // The due clients' events, their pending bits cleared.
    void takeDue(std::vector<TSEvent>& due);
    void markAllDue() { mPending = mSubscribed; }
    TESubTypes getType() const { return mType; }
    uint32_t getValue() const { return mValue; }
    const Handler& getHandler() const { return mHandler; }
    static const char* subTypeName(int type);

private:
    uint32_t mPending;
    uint32_t mSubscribed;
    TESubTypes mType;
    uint32_t mValue;
    Handler mHandler;
    std::vector<uint32_t> mClients;
};

class CRCLSubscriptionManager {
public:
    enum { kDone = 5, kAlready = 6, kNotSubscribed = 7 };
    CRCLSubscriptionManager();
    int subscribeEvent(int client, CRCLSubEvent::Handler handler, TESubTypes type, uint32_t value);
    int subscribeEvent(int client, TESubTypes type, uint32_t value) {
        return subscribeEvent(client, nullptr, type, value);
    }
    int unsubscribeEvent(int client, TESubTypes type, uint32_t value);
    int notifyClients(TESubTypes type, uint32_t value);
    // Sends everything due, to every client; the handlers run outside the
    // manager's mutex, so a slow socket never holds up a subscribe or the
    // tally thread's marks.
    int notifyClient(int client);
    void deleteClient(int client);
    bool isSubscribed(int client, TESubTypes type, uint32_t value) const;
    int countSubscriptions(int client) const;
    void menuShowClients(CMenuCallbacks& io, const CRCLReceiveServer* server) const;

private:
    CRCLSubEvent* findEvent(TESubTypes type, uint32_t value);
    const CRCLSubEvent* findEvent(TESubTypes type, uint32_t value) const;

    mutable CSyncMutex mMutex;
    std::list<CRCLSubEvent> mEvents;
    // Only one sender at a time reuses the due list.
    CSyncMutex mSendLock;
    std::vector<TSEvent> mDue;
};

// SB and UB.
class CRCLSubscriptionAction : public CRCLOpsAction {
public:
    CRCLSubscriptionAction(CRCLRouterOpsIF* ops, CRCLReceiveServer* server, CRCLNYRespAction* ny)
        : CRCLOpsAction(ops), mpServer(server), mpNY(ny) {}
    ~CRCLSubscriptionAction() override;
    bool createSubMgr();
    CRCLSubscriptionManager* getSubMgr() const { return mpMgr; }
    int doAction(CRCLMessage& msg, CRCLStatusFlags& flags, int socket,
                 const plat::SockAddrIn& address) override;
    void notifyClientsDstStatusChange(unsigned short d);
    void notifyClient(int client);
    void handleSubscriptions(const TSEvent& event);

private:
    CRCLReceiveServer* mpServer;
    CRCLNYRespAction* mpNY;
    CRCLSubscriptionManager* mpMgr = nullptr;
};
