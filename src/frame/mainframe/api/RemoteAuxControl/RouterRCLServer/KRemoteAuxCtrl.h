// The Ethernet remote aux panels: up to 40 button panels that sign on over
// UDP port 6000, switch the frame's aux buses from mapped buttons and get
// lamp tally and display text back. A receive thread takes the panels'
// datagrams, a polling thread checks that signed-on panels are still there
// and a tally thread lights their buttons; all three work on the one panel
// state under one lock.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/KRemoteAuxMatrix.h"
#include "ids/SuiteID.h"
#include "platform/Socket.h"
#include "runtime/SynchronizationObject.h"

// What the panels reach of the frame: their configurations (peripheral
// setup and maps) and the aux buses. The running frame's is
// CKRemoteAuxFrame; tests give their own.
class CKRemoteAuxFrameIF {
public:
    struct PanelConfig {
        bool configured = false;
        short ifType = 0;  // 1 Ethernet
        SuiteIDType suite = kSuite1;
        bool shiftPref = false;
        bool online = false;
    };
    // What a panel shows of one bus of an aux bus.
    struct BusView {
        unsigned short source = 0;
        bool onAir = false;
        bool held = false;
    };
    virtual ~CKRemoteAuxFrameIF() = default;
    // The panel configured as an Ethernet panel at the dotted address; -1.
    virtual int panelOfAddress(const char* address) = 0;
    virtual bool readPanel(int panel, PanelConfig& config) = 0;
    virtual void setOnline(int panel, bool on) = 0;
    // The bus button's (0 to 15) aux bus word: bits 0-6 the bus, bit 7 the
    // second bus.
    virtual unsigned short busOfButton(int panel, int button) = 0;
    // Entries 1 to 64 of the source mapping, 1 to 14 of the JSO mapping; 0
    // outside.
    virtual unsigned short buttonSource(int panel, int entry) = 0;
    virtual unsigned short jsoSource(int panel, int entry) = 0;
    // The lowest source mapping entry holding the source; 0 for none.
    virtual int buttonOfSource(int panel, unsigned short source) = 0;
    // The aux bus operations (bus 0 to 95).
    virtual void press(int bus, SuiteIDType suite, unsigned short source, int panel, bool fill,
                       int side) = 0;
    virtual void release(int bus, SuiteIDType suite, int panel) = 0;
    virtual void jsoActivate(int bus, SuiteIDType suite, unsigned short source, int panel,
                             bool fill) = 0;
    virtual void jsoDeactivate(int bus, SuiteIDType suite, int panel) = 0;
    virtual void setBusHeld(int bus, SuiteIDType suite, bool held) = 0;
    // The fill or second bus, the selected side or the other; false when
    // the suite has no such aux bus.
    virtual bool readBus(int bus, SuiteIDType suite, bool second, bool otherSide,
                         BusView& view) = 0;
    // The display name of a source: its alias, or the router's name for a
    // routed one; empty for none.
    virtual void sourceName(unsigned short source, SuiteIDType suite, char* out,
                            std::size_t size) = 0;
    // The aux bus name of the suite; false without an aux bus configuration.
    virtual bool auxBusName(int bus, SuiteIDType suite, char* out, std::size_t size) = 0;
};

// What a panel was last sent, or should show now; compared as a whole.
struct tallyInfo {
    unsigned char sourceLamp = 255;
    unsigned char busLamp = 255;
    bool onAir = false;
    int hold = 0;
    int unShiftLamp = 0;  // 0 off, 1 low, 2 high
    int shiftLamp = 0;
    int splitLamp = 0;
    int nearLamp = 0;
    int farLamp = 0;
    bool textIsBusName = false;
    bool operator==(const tallyInfo& o) const;
};

struct remAuxStatus {
    int index = 0;
    int state = 0;  // 0 nothing held, 1 a source button holds the bus, 2 a JSO
    bool shifted = false;
    bool held = false;
    short onlineCountdown = -1;
    unsigned short currentBus = 0;
    unsigned short busButton = 1;
    tallyInfo lastSent;
    tallyInfo current;
};

class CKRemoteAuxCtrl {
public:
    static constexpr int kNumPanels = CKRemoteAuxMatrix::kNumPanels;
    static constexpr unsigned short kPort = 6000;
    static constexpr long kReceiveSize = 1024;
    static constexpr long kSendSize = 1000;
    static constexpr int kTallyPeriodMs = 150;
    static constexpr int kPollCycleMs = 2000;
    static constexpr int kTextSize = 33;
    static constexpr int kLampBytes = 61;
    // Wire identifiers.
    static constexpr unsigned short kPIDPanelClientSignOnInfo = 8209;
    static constexpr unsigned short kPIDRemAuxButtonTally = 8205;
    static constexpr unsigned short kPIDRemAuxDisplayText = 8203;
    static constexpr unsigned short kEIDOnlineApp = 44;
    static constexpr unsigned short kEIDButtonDown = 1101;
    static constexpr unsigned short kEIDButtonUp = 1102;
    static constexpr unsigned short kEIDButtonHeld = 1103;
    static constexpr unsigned short kEIDOnlinePoll = 1170;
    static constexpr unsigned long kTallyDevice = 120;
    static constexpr int kTypeSourcePanel = 230;
    static constexpr int kTypeBusAndSourcePanel = 231;

    // port: where the frame listens (0: the host chooses); panelPort: where
    // it sends to a panel.
    explicit CKRemoteAuxCtrl(std::unique_ptr<CKRemoteAuxFrameIF> frame, unsigned short port = kPort,
                             unsigned short panelPort = kPort);
    ~CKRemoteAuxCtrl();
    CKRemoteAuxCtrl(const CKRemoteAuxCtrl&) = delete;
    CKRemoteAuxCtrl& operator=(const CKRemoteAuxCtrl&) = delete;

    // Starts the receive thread, then the tally and polling threads.
    void activate();
    bool isActive() const { return mActive.load(); }
    // Binds the socket (the receive thread does it itself); false on
    // failure.
    bool openSocket();
    unsigned short getBoundPort() const { return mBoundPort.load(); }
    // Waits up to ms for the receive thread's socket.
    bool waitUntilListening(long ms);

    // One datagram of len bytes (its real length) from the sender (network
    // byte order address).
    void handleDatagram(const unsigned char* data, long len, uint32_t sender);
    void generateTally();
    void DoPolling();
    int getActivePanels() const;

    // What tests and the console look at.
    remAuxStatus getStatus(int panel) const;
    remAuxMatrix getMatrix(int panel) const;
    unsigned long getDropped() const { return mDropped.load(); }
    unsigned long getDatagramsSent() const { return mSent.load(); }

private:
    class ReceiveThread;
    class PeriodicThread;
    struct PanelInfo {
        char text[kTextSize] = {};
        char lastText[kTextSize] = {};
        uint32_t address = 0;  // network byte order
    };

    // The receive loop, until end is set.
    void run(const std::atomic<bool>& end, plat::SocketWaker& stop);
    void stopThreads();
    void drop(const char* why);
    void onEvent(const unsigned char* body, unsigned long size, uint32_t sender);
    void onSetData(const unsigned char* body, unsigned long size, uint32_t sender);
    void onIssue(const unsigned char* body, unsigned long size, uint32_t sender);
    void signOn(int panel, const unsigned char* record, unsigned long size, uint32_t sender);
    int panelOfSender(uint32_t sender);
    // Under mMutex.
    void buttonEvent(int panel, int button, bool pressed);
    void processFunction(int panel, const CKRemoteAuxMatrix::Function& f);
    void setBusDown(int panel, int busButton);
    // Where a source press goes: the panel's selected bus and suite, and
    // whether it sets the fill; false for no source or no selected bus.
    struct SourceTarget {
        int bus = 0;
        SuiteIDType suite = kSuite1;
        bool fill = false;
    };
    bool sourceTarget(int panel, unsigned short source, SourceTarget& target);
    void sourceDown(int panel, unsigned short source);
    void jsoDown(int panel, unsigned short source);
    void setNoSourceDown(int panel);
    bool selectedAuxBus(int panel, int& bus, bool& second);
    void releaseHeld(int panel);
    void takeOffline(int panel);
    void recount();
    void makeBtnTally(int panel, const CKRemoteAuxFrameIF::PanelConfig& config);
    void sendTally(int panel);
    void sendPoll(int panel);
    void sendTo(uint32_t address, const unsigned char* data, long len);
    void generateTallyLocked();

    std::unique_ptr<CKRemoteAuxFrameIF> mpFrame;
    unsigned short mPort;
    unsigned short mPanelPort;
    mutable CSyncMutex mMutex;
    CKRemoteAuxMatrix mMatrix;
    remAuxStatus mStatus[kNumPanels];
    PanelInfo mInfo[kNumPanels];
    // Written under mMutex; the tally thread's idle pass reads it without.
    std::atomic<int> mActivePanels{0};
    int mPollCursor = 0;
    // Opened by the receive thread, sent on by the tally and polling threads.
    std::atomic<plat::SocketHandle> mSocket{plat::kInvalidSocket};
    std::atomic<unsigned short> mBoundPort{0};
    std::atomic<bool> mActive{false};
    std::atomic<unsigned long> mDropped{0};
    std::atomic<unsigned long> mSent{0};
    CSyncEvent mListening;
    std::unique_ptr<ReceiveThread> mpReceive;
    std::unique_ptr<PeriodicThread> mpTally;
    std::unique_ptr<PeriodicThread> mpPolling;
    unsigned char mReceiveBuffer[kReceiveSize];
    unsigned char mSendBuffer[kSendSize];
};
