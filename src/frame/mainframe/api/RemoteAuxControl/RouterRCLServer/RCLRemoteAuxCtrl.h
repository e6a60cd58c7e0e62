// The router control server: the aux buses of both suites as 96 router
// destinations with four levels (suite 1 fill and key, suite 2 fill and key)
// and the 809 crosspoint sources, served to router control clients on TCP
// port 12345. A take sets the aux bus, a protect locks it for the client that
// asked; the tally thread watches every destination and marks what changed
// for the subscribed clients.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/RCLReceiveServer.h"
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/RCLSubscriptions.h"
#include "runtime/Thread.h"

class CFrFeatureAuxVVKBus;
class CMenuCallbacks;

// What the tally thread last saw of one destination.
struct CAuxTallyData {
    unsigned short sources[4] = {0, 0, 0, 0};
    uint32_t lockOwners[2] = {0, 0};
    bool routerControl[2] = {false, false};
    bool operator==(const CAuxTallyData& o) const;
    bool operator!=(const CAuxTallyData& o) const { return !(*this == o); }
};

class CRCLRemoteAuxCtrl : public CRCLAppNotifier, public CRCLRouterOpsIF {
public:
    static constexpr unsigned short kNumSources = 809;
    static constexpr unsigned short kNumDests = 96;
    static constexpr unsigned short kNumLevels = 4;
    static constexpr uint32_t kLevelBitmap = 0xF;
    static constexpr unsigned short kNoXpt = 0xFFFE;
    static constexpr unsigned short kNoSource = 0xFFFF;
    static constexpr int kTallyPeriodMs = 150;

    // The aux bus of a suite (0 or 1), null when there is none.
    using AuxBusLookup = std::function<CFrFeatureAuxVVKBus*(unsigned short aux, int suite)>;
    // The alias name of a crosspoint source ID, as suite 1's aux buses show it.
    using AliasLookup = std::function<std::string(unsigned short sourceId)>;
    struct Frame {
        AuxBusLookup auxBus;
        AliasLookup alias;
        std::function<std::string()> systemName;
        std::function<std::string()> softwareVersion;
    };

    static CRCLRemoteAuxCtrl* create(const char* name, Frame frame, unsigned short value,
                                     const char* connectName, CThread::ThreadPriority connectPrio,
                                     unsigned long connectFlags, unsigned long connectStack,
                                     unsigned short port, const char* receiveName,
                                     CThread::ThreadPriority receivePrio,
                                     unsigned long receiveFlags, unsigned long receiveStack);
    static CRCLRemoteAuxCtrl* instance() { return mpInstance; }
    static void destroy();
    ~CRCLRemoteAuxCtrl() override;

    void activate();
    void init();
    void start();
    // Whether the accept server listens (waits up to ms for it).
    bool waitUntilListening(long ms) { return mConnect.waitUntilListening(ms); }
    unsigned short getBoundPort() const { return mConnect.getBoundPort(); }

    // The operations the actions call.
    unsigned short getNumberLevels() const override { return kNumLevels; }
    unsigned short getNumberSources() const override { return kNumSources; }
    unsigned short getNumberDests() const override { return kNumDests; }
    static uint32_t getLevelBitmap() { return kLevelBitmap; }
    SQNEntry getLevelData(unsigned short level) const override;
    SQNEntry getSourceData(unsigned short source) const override;
    SQNEntry getDestData(unsigned short dest) const override;
    uint32_t getDestLevelMap(unsigned short dest) const override {
        return dest < kNumDests ? kLevelBitmap : 0;
    }
    int getStatusIndex(unsigned short& source, unsigned short dest, unsigned short level,
                       char& protect, char& second, uint32_t& owner) const override;
    int getDestStatus(SDstStatusEntry& entry, unsigned short dest,
                      uint32_t& doneLevels) const override;
    int takeDestIndex(unsigned short dest, unsigned short source, uint32_t mask,
                      uint32_t client) override;
    int takeByName(const char* dest, const char* source, uint32_t mask, uint32_t client) override;
    int protectDestination(const char* dest, uint32_t mask, uint32_t client) override;
    int unprotectDestination(const char* dest, uint32_t mask, uint32_t client) override;
    int getDestinationIndex(const char* name, unsigned short& dest) const override;
    int getSourceIndex(const char* name, unsigned short& source) const;
    int getDstName(unsigned short dest, char* buffer, int length) const override;
    int getSrcName(unsigned short source, char* buffer, int length) const override;
    std::string getSystemName() const;
    std::string getSoftwareVersion() const;
    bool isDestProtected(unsigned short dest, uint32_t mask, uint32_t& owner) const;
    static bool getStartDstAndSrcIndexForLevel(unsigned short, unsigned short&, unsigned short&) {
        return true;
    }

    // Aux bus locks, held by the aux bus features.
    bool isAuxBusRouterControl(unsigned short dest, int suite) const;
    bool isAuxBusLocked(unsigned short dest, int suite, uint32_t& owner) const;
    void setAuxBusLock(unsigned short dest, int suite, uint32_t owner);
    uint32_t getAuxBusLock(unsigned short dest, int suite) const;
    void clearAuxBusLock(unsigned short dest, int suite) { setAuxBusLock(dest, suite, 0); }
    void clearAllAuxBusLocks();
    void clearAllAuxBusLocks(uint32_t owner);
    CFrFeatureAuxVVKBus* getAuxVVKBus(unsigned short dest, int suite) const;

    CRCLReceiveServer& getReceiveServer() { return mReceive; }
    CRCLSubscriptionManager* getSubMgr() const { return mSubscriptions.getSubMgr(); }
    void notifySubscriber(int type, unsigned short index);
    void setChangeFlags(unsigned short flags) { mReceive.setChangeFlags(flags); }
    // One pass of the tally thread: compares every destination with what it
    // saw last and notifies what changed.
    void tallyPass();

    // Notifier.
    void deleteClient(int id, int socket, const plat::SockAddrIn& address) override;
    void handleRefresh(int id, int socket, const plat::SockAddrIn& address) override;
    unsigned short getNumberDestinations() const override { return kNumDests; }

    // Console pages, under "Debug" as "NP Aux Control" once the server is
    // initialised.
    bool menuTraceEnables(CMenuCallbacks& io);
    bool menuShowClients(CMenuCallbacks& io);
    bool menuShowSubscriptions(CMenuCallbacks& io);
    bool menuClearAllLocks(CMenuCallbacks& io);
    bool menuShowLocks(CMenuCallbacks& io, int suite);

private:
    class TallyThread;
    struct Menus;
    void addMenus();
    void removeMenus();
    CRCLRemoteAuxCtrl(Frame frame, const char* connectName, CThread::ThreadPriority connectPrio,
                      unsigned long connectFlags, unsigned long connectStack, unsigned short port,
                      const char* receiveName, CThread::ThreadPriority receivePrio,
                      unsigned long receiveFlags, unsigned long receiveStack);
    CAuxTallyData readTally(unsigned short dest) const;
    // The source a level of the bus shows: kRclSuccess, or kRclNoStatus
    // (no bus, or no source on it).
    static int busSource(const CFrFeatureAuxVVKBus* bus, unsigned short level,
                         unsigned short& source);

    static CRCLRemoteAuxCtrl* mpInstance;
    Frame mFrame;
    CRCLReceiveServer mReceive;
    CRCLConnectServer mConnect;
    CRCLBKCmdSubAction mBKName;
    CRCLBKCmdSubAction mBKVersion;
    CRCLQNCmdAction mQN;
    CRCLQNCmdSubAction mQNLevels;
    CRCLQNCmdSubAction mQNSources;
    CRCLQNCmdSubAction mQNDests;
    CRCLQIStatusCmdAction mQI;
    CRCLQJCmdAction mQJ;
    CRCLTakeCmdAction mTake;
    CRCLProtectCmdAction mProtect;
    CRCLUnProtectCmdAction mUnprotect;
    CRCLNYRespAction mNY;
    CRCLSubscriptionAction mSubscriptions;
    CRCLQueryAlarmCmdAction mQB;
    CRCLQueryAlarmStatusCmdAction mQH;
    CRCLTakeByNameCmdAction mTakeByName;
    CRCLQueryStatusCmdAction mQD;
    CAuxTallyData mTally[kNumDests];
    // The buses' change count at the last walk of tallyPass.
    uint32_t mTallyChanges = 0;
    bool mTallyWalked = false;
    std::unique_ptr<TallyThread> mpTally;
    std::unique_ptr<Menus> mpMenus;
    bool mInited;
    std::atomic<bool> mStarted;
};
