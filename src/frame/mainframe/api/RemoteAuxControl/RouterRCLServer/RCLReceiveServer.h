// The router control server's client side: up to 30 TCP clients, each with
// its 500-byte receive buffer and status flags; every framed message goes to
// the action registered for its command, errors are answered with ER.
#pragma once

#include <cstdint>

#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/RCLActions.h"
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/RCLParser.h"
#include "frame/mainframe/api/SysManage/ConnectServer.h"
#include "frame/mainframe/api/SysManage/ReceiveServer.h"
#include "runtime/SynchronizationObject.h"

class CRCLSubscriptionManager;

// What the receive server tells its application of its clients.
class CRCLAppNotifier {
public:
    virtual ~CRCLAppNotifier() = default;
    virtual void addClient(int, int, const plat::SockAddrIn&) {}
    virtual void deleteClient(int, int, const plat::SockAddrIn&) {}
    virtual void handleReceive(int, int, const plat::SockAddrIn&) {}
    virtual void handleRefresh(int, int, const plat::SockAddrIn&) {}
    virtual unsigned short getNumberDestinations() const { return 0; }
};

struct SRclClientInfo {
    static constexpr int kBufferBytes = 500;
    int buffered;
    char buffer[kBufferBytes];
    bool inUse;
    CRCLStatusFlags flags;
    uint32_t lastReceive;
};

class CRCLReceiveServer : public CReceiveServer {
public:
    static constexpr unsigned kDefaultRefreshSeconds = 90;

    CRCLReceiveServer(const char* name, CThread::ThreadPriority priority, unsigned long flags,
                      unsigned long stack);
    ~CRCLReceiveServer() override;

    int registerAction(int token, CRCLMessageAction* action);
    int registerSubAction(int token, char option, CRCLMessageAction* action);
    void setNotifier(CRCLAppNotifier* notifier) { mpNotifier = notifier; }
    void setSubMgr(CRCLSubscriptionManager* mgr) { mpSubMgr = mgr; }
    static const char* getProtocolTitle() { return "NP2.0"; }

    short addClient(int socket, sockaddr_in* address) override;
    short deleteClient(int id) override;
    short handleReceive(int id, int socket, sockaddr_in address) override;
    void handleRefresh(int id) override;

    void setChangeFlags(unsigned short flags);
    void setDestChangeFlag(unsigned short d);
    void clearDestChangeFlag(int id, unsigned short d);
    bool isLevel4Echo(int id) const;
    bool isModifyStatus(int id) const;
    unsigned getRefreshRate(int id) const;
    // The slot of a socket, kMaxClients when none.
    int clientFromSocket(int socket) const;
    unsigned short getNumberDestinations() const {
        return mpNotifier ? mpNotifier->getNumberDestinations() : 0;
    }
    CRCLStatusFlags getDefaults() const;
    // A client's flags as they stand (the default flags for a free slot).
    CRCLStatusFlags getClientFlags(int id) const;

    static uint32_t nowSeconds();

private:
    // Runs the action on a copy of the client's flags and merges what it
    // changed back, so the tally thread's marks made meanwhile stay.
    int dispatch(int id, CRCLMessageAction& action, CRCLMessage& msg, int socket,
                 const plat::SockAddrIn& address);

    mutable CSyncMutex mInfoLock;
    SRclClientInfo mInfo[kMaxClients];
    CRCLStatusFlags mDefaults;
    CRCLParser mParser;
    CRCLMessageAction mPlain;
    CRCLMessageAction* mActions[kRclTA + 1];
    CRCLBKCmdAction mBK;
    CRCLBKCmdSubAction mTitle;
    CRCLBKCmdDSubAction mBKD;
    CRCLBKCmdESubAction mBKE;
    CRCLBKCmdFSubAction mBKF;
    CRCLBKCmdISubAction mBKI;
    CRCLAppNotifier* mpNotifier;
    CRCLSubscriptionManager* mpSubMgr;
};

// Accepts the clients and hands each to the receive server.
class CRCLConnectServer : public CConnectServer {
public:
    CRCLConnectServer(const char* name, CRCLReceiveServer& receive,
                      CThread::ThreadPriority priority, unsigned long flags, unsigned long stack,
                      unsigned short port)
        : CConnectServer(name, receive, port, priority, flags, stack) {}
};
