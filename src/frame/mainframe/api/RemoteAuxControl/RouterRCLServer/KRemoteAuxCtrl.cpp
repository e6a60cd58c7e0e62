/*
 * Serves Ethernet button panels over UDP, turning their button events into aux bus operations and
 * sending lamp states and text back. A datagram goes from the receive loop through handleDatagram
 * to the handler for its token, and a button event passes through the matrix to processFunction,
 * which acts on the frame. A sign-on must come first, because buttons of a panel that is not
 * enabled in the matrix are dropped. The tally pass compares what a panel should show with what it
 * was last given, and the polling pass signs off panels that stop answering. Panel status, matrix
 * and send buffer are shared by the threads, so the helpers that touch them run with mMutex held.
 */
#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/KRemoteAuxCtrl.h"

#include <cstdio>
#include <cstring>
#include <functional>

#include "runtime/ReportLine.h"
#include "runtime/Thread.h"

namespace {

constexpr unsigned long kRemAuxHeaderSize = 12;
constexpr unsigned char kRemAuxVersion = 2;
constexpr unsigned short kRemAuxTokenEvent = 5;
constexpr unsigned short kRemAuxTokenSet = 6;
constexpr unsigned short kRemAuxTokenIssue = 16;
// The first article starts here; the article count sits in the last two of these eight bytes.
constexpr unsigned long kRemAuxIssueFixed = 8;
constexpr unsigned long kRemAuxArticleHeader = 10;
constexpr unsigned long kRemAuxDeviceNameSize = 32;
// A sign-on record is a 4-byte panel type, a 32-byte device name, then the system name from byte
// 36 to the end.
constexpr unsigned long kRemAuxSystemNameAt = 4 + kRemAuxDeviceNameSize;
// The bus field of a bus word has seven bits and can reach 127; only 0 to 95 are aux buses, so
// this value and those above it mean no bus.
constexpr unsigned short kRemAuxNoAuxBus = 96;
constexpr unsigned short kRemAuxFixed[4] = {701, 708, 715, 729};
// Paired by position with the table above: both entries at one index belong to the same button and
// light the same lamp.
constexpr unsigned short kRemAuxFixedShifted[4] = {703, 710, 717, 731};

// Numbers on the wire are big-endian. Reading them byte by byte works at any alignment, which
// matters because articles and records start at odd places in the buffer.
unsigned short rd16(const unsigned char* p) {
    return static_cast<unsigned short>((p[0] << 8) | p[1]);
}
uint32_t rd32(const unsigned char* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}
// Returns the position after the bytes written, so that fields can be chained in wire order.
unsigned char* put16(unsigned char* p, unsigned v) {
    p[0] = static_cast<unsigned char>(v >> 8);
    p[1] = static_cast<unsigned char>(v);
    return p + 2;
}
unsigned char* put32(unsigned char* p, uint32_t v) {
    return put16(put16(p, v >> 16), v & 0xFFFF);
}

// A message header for a body of the given size; the bytes written.
long remAuxHeader(unsigned char* p, unsigned short token, unsigned long body) {
    p[0] = 0;
    p[1] = kRemAuxVersion;
    put16(p + 2, token);
    put16(p + 4, 0);
    put16(p + 6, static_cast<unsigned>(body));
    // The checksum is the sum of the header fields alone, not of the body: token 5 with a body of
    // 8 bytes gives 2 + 5 + 8 = 15. handleDatagram checks incoming headers by the same sum.
    put32(p + 8, kRemAuxVersion + token + static_cast<uint32_t>(body));
    return static_cast<long>(kRemAuxHeaderSize);
}

// Lamp n (1 to 122) in its nibble of the 61 bytes.
void setLamp(unsigned char* lamps, int lamp, int value) {
    // A value of 0 returns without writing, so a lamp can't be turned off here; the caller must
    // clear the bytes first. Lamp numbers such as 255 (none) fall out of range and are ignored.
    if (lamp < 1 || lamp > 2 * CKRemoteAuxCtrl::kLampBytes || value == 0)
        return;
    // Odd lamps take the low nibble and even ones the high: lamps 1 and 2 share byte 0, and lamp
    // 122 is the high nibble of byte 60.
    unsigned char& b = lamps[(lamp - 1) / 2];
    if ((lamp - 1) % 2 == 0)
        b = static_cast<unsigned char>((b & 0xF0) | (value & 0x0F));
    else
        b = static_cast<unsigned char>((b & 0x0F) | ((value & 0x0F) << 4));
}

// The lamps of the six mode buttons, UnShift to Far, in wire order.
int modeLamp(int type, int k) {
    // The mode lamps follow the source and fixed source lamps: 37 to 42 on a source panel, 53 to
    // 58 on a panel with 16 bus buttons in front.
    return (type == kRemAuxBusAndSourcePanel ? 53 : 37) + k;
}

}  // namespace

// A difference here is what makes generateTallyLocked send, so a new field must be compared too or
// its changes won't reach the panel.
bool tallyInfo::operator==(const tallyInfo& o) const {
    return sourceLamp == o.sourceLamp && busLamp == o.busLamp && onAir == o.onAir &&
           hold == o.hold && unShiftLamp == o.unShiftLamp && shiftLamp == o.shiftLamp &&
           splitLamp == o.splitLamp && nearLamp == o.nearLamp && farLamp == o.farLamp &&
           textIsBusName == o.textIsBusName;
}

class CKRemoteAuxCtrl::ReceiveThread : public CThread {
public:
    explicit ReceiveThread(CKRemoteAuxCtrl& owner)
        : CThread("Rem32AuxIO", -1, 0, 20000), mOwner(owner) {}
    // Stops here and not in the base destructor, where mEnd and mStop would be gone and requestEnd
    // would no longer resolve to this class.
    ~ReceiveThread() override { stop(); }
    void run() override { mOwner.run(mEnd, mStop); }

protected:
    void requestEnd() override {
        // Set before the wake, so that the loop finds the end flag when it comes out of its wait.
        mEnd = true;
        mStop.wake();
    }

private:
    CKRemoteAuxCtrl& mOwner;
    std::atomic<bool> mEnd{false};
    plat::SocketWaker mStop;
};

// A thread that does its work, then waits the time the work asks for.
class CKRemoteAuxCtrl::PeriodicThread : public CThread {
public:
    PeriodicThread(const char* name, int priority, std::function<void()> work,
                   std::function<long()> period)
        : CThread(name, priority, 0, 20000),
          mWork(std::move(work)),
          mPeriod(std::move(period)),
          mWake(false, false, nullptr) {}
    ~PeriodicThread() override { stop(); }
    void run() override {
        while (!mEnd.load()) {
            mWork();
            // The period is asked for anew after each pass, so it can follow the number of
            // signed-on panels. requestEnd sets the event to cut the wait short.
            mWake.lock(mPeriod());
        }
    }

protected:
    void requestEnd() override {
        mEnd = true;
        mWake.setEvent();
    }

private:
    std::function<void()> mWork;
    std::function<long()> mPeriod;
    std::atomic<bool> mEnd{false};
    CSyncEvent mWake;
};

CKRemoteAuxCtrl::CKRemoteAuxCtrl(std::unique_ptr<CKRemoteAuxFrameIF> frame, unsigned short port,
                                 unsigned short panelPort)
    : mpFrame(std::move(frame)),
      mPort(port),
      mPanelPort(panelPort),
      mMutex(false, nullptr),
      mListening(false, true, nullptr) {
    for (int p = 0; p < kNumPanels; ++p)
        mStatus[p].index = p;
}

CKRemoteAuxCtrl::~CKRemoteAuxCtrl() {
    // The threads use the socket, the frame and the panel state, so they must be gone before any
    // of these is torn down.
    stopThreads();
    if (mSocket != plat::kInvalidSocket)
        plat::closeSocket(mSocket);
}

void CKRemoteAuxCtrl::stopThreads() {
    mpPolling.reset();
    mpTally.reset();
    mpReceive.reset();
}

void CKRemoteAuxCtrl::activate() {
    // The exchange lets just one caller start the threads; further calls do nothing, even when
    // they come at the same moment.
    if (mActive.exchange(true))
        return;
    mpReceive = std::make_unique<ReceiveThread>(*this);
    mpReceive->start();
    reportLine(kReportInformation, "RemoteAux32: Rx thread started\n");
    mpTally = std::make_unique<PeriodicThread>(
        "Rem32Tally", -11, [this] { generateTally(); }, [] { return long(kTallyPeriodMs); });
    mpTally->start();
    mpPolling = std::make_unique<PeriodicThread>(
        "Rem32Polling", -1, [this] { DoPolling(); },
        [this] {
            // DoPolling sends at most one poll a call, so dividing the cycle keeps the rate per
            // panel steady: with 4 panels it runs every 500 ms and each is polled about every 2 s.
            // The test for 0 avoids a division by zero.
            const int n = getActivePanels();
            return long(n > 0 ? kPollCycleMs / n : kPollCycleMs);
        });
    mpPolling->start();
    reportLine(kReportInformation, "RemoteAux32: Polling thread started.\n");
}

bool CKRemoteAuxCtrl::openSocket() {
    if (mSocket != plat::kInvalidSocket)
        return true;
    plat::SocketHandle s = plat::socketDatagram();
    if (s == plat::kInvalidSocket) {
        reportLine(kReportError, "Error creating UDP server socket.\n");
        return false;
    }
    plat::SockAddrIn local{plat::kAfInet, plat::hostToNet16(mPort), plat::kInaddrAny};
    if (plat::bindSocket(s, local) != 0) {
        reportLine(kReportError, "%s\n", plat::socketErrorText(plat::socketLastError()));
        plat::closeSocket(s);
        return false;
    }
    // With port 0 the host picks the port, so the real one is read back. It is stored before the
    // event below, so whoever waits for the event can then read it.
    plat::SockAddrIn bound{};
    if (plat::getSocketName(s, &bound) == 0)
        mBoundPort = plat::netToHost16(bound.sin_port);
    // Published only once bound; until then sendTo finds no socket and returns without sending.
    mSocket = s;
    mListening.setEvent();
    return true;
}

bool CKRemoteAuxCtrl::waitUntilListening(long ms) {
    return mListening.lock(ms);
}

void CKRemoteAuxCtrl::run(const std::atomic<bool>& end, plat::SocketWaker& stop) {
    if (!openSocket()) {
        reportLine(kReportError, "RemoteAux32: ERROR: could not open port - task exiting\n");
        return;
    }
    // The loop sleeps until a datagram or the stop comes; without a waker it
    // looks for the stop every 100 ms.
    const int32_t waitMs = stop.valid() ? -1 : 100;
    while (!end.load()) {
        const int ready = plat::waitReadable(mSocket, stop, waitMs);
        if (ready == 0 || ready == 2 || end.load())
            continue;
        plat::SockAddrIn from{};
        const long n =
            ready < 0 ? -1 : plat::recvFrom(mSocket, mReceiveBuffer, kReceiveSize, &from);
        if (n < 0) {
            reportLine(kReportError, "%s\n", plat::socketErrorText(plat::socketLastError()));
            reportLine(kReportError, "ERROR: remote aux control received no data!\n");
            // A socket that keeps failing must not spin the thread.
            CSyncEvent nap(false, false, nullptr);
            nap.lock(100);
            continue;
        }
        handleDatagram(mReceiveBuffer, n, from.sin_addr);
    }
}

void CKRemoteAuxCtrl::drop(const char* why) {
    // Atomic because the count is read through getDropped without the lock.
    ++mDropped;
    reportLine(kReportWarning, "RemoteAux32: datagram dropped: %s\n", why);
}

int CKRemoteAuxCtrl::panelOfSender(uint32_t sender) {
    const plat::InetText text = plat::inetNtoa(sender);
    const int panel = mpFrame->panelOfAddress(text.text);
    // Anything outside 0 to 39 becomes -1, since the result is used as an index into the panel
    // arrays.
    return panel >= 0 && panel < kNumPanels ? panel : -1;
}

void CKRemoteAuxCtrl::handleDatagram(const unsigned char* data, long len, uint32_t sender) {
    if (data == nullptr || len < 0)
        return;
    // len is the datagram's real length and may exceed what the receive buffer holds, so this test
    // comes before any byte is read.
    if (len > kReceiveSize)
        return drop("longer than 1024 bytes");
    if (len < static_cast<long>(kRemAuxHeaderSize))
        return drop("shorter than a message header");
    const unsigned short token = rd16(data + 2);
    const unsigned short body = rd16(data + 6);
    // The sum is formed in 32 bits, so adding 16-bit fields can't wrap.
    const uint32_t sum = static_cast<uint32_t>(data[0]) + data[1] + token + rd16(data + 4) + body;
    if (data[1] != kRemAuxVersion || rd32(data + 8) != sum)
        return drop("bad message header");
    // The body may be shorter than what was received, in which case the bytes after it are
    // ignored, but it may not be longer. The handlers rely on this and check only against body.
    if (kRemAuxHeaderSize + body > static_cast<unsigned long>(len))
        return drop("message runs past the datagram");
    const int panel = panelOfSender(sender);
    if (panel < 0)
        return drop("sender is no Ethernet remote aux panel");
    const unsigned char* p = data + kRemAuxHeaderSize;
    switch (token) {
        case kRemAuxTokenEvent:
            return onEvent(p, body, sender);
        case kRemAuxTokenSet:
            return onSetData(p, body, sender);
        case kRemAuxTokenIssue:
            return onIssue(p, body, sender);
        default:
            return drop("unsupported token");
    }
}

void CKRemoteAuxCtrl::onEvent(const unsigned char* body, unsigned long size, uint32_t sender) {
    if (size < 8)
        return drop("event shorter than its body");
    const unsigned short eid = rd16(body);
    const uint32_t device = rd32(body + 4);
    const int panel = panelOfSender(sender);
    if (eid == kEIDOnlineApp) {
        CSyncLock guard(mMutex);
        // Each polling visit takes one off, so a panel that falls silent gets two more polls and
        // is signed off at the third visit, 3 to 2 to 1 to 0. The answer counts whether or not the
        // panel has signed on.
        mStatus[panel].onlineCountdown = 3;
        mpFrame->setOnline(panel, true);
        return;
    }
    // Ignored on purpose without counting as a drop; only down and up change the matrix.
    if (eid == kEIDButtonHeld)
        return;
    if (eid != kEIDButtonDown && eid != kEIDButtonUp)
        return drop("unexpected event");
    // Compared as unsigned before the cast to int, so a huge number can't turn into a negative
    // button.
    if (device > static_cast<uint32_t>(CKRemoteAuxMatrix::kMaxButton))
        return drop("button number out of range");
    {
        CSyncLock guard(mMutex);
        if (!mMatrix.isEnabled(panel))
            return drop("panel not signed on");
        buttonEvent(panel, static_cast<int>(device), eid == kEIDButtonDown);
        // Tallies at once, so the lamps follow the button without waiting up to 150 ms for the
        // tally thread.
        generateTallyLocked();
    }
}

void CKRemoteAuxCtrl::onSetData(const unsigned char* body, unsigned long size, uint32_t sender) {
    if (size < 8)
        return drop("set data shorter than its body");
    reportLine(kReportInformation, "Panel=%s PID=%d DID=%x\n", plat::inetNtoa(sender).text,
               static_cast<int>(rd16(body)), static_cast<unsigned>(rd32(body + 4)));
}

void CKRemoteAuxCtrl::onIssue(const unsigned char* body, unsigned long size, uint32_t sender) {
    if (size < kRemAuxIssueFixed)
        return drop("issue shorter than its body");
    const unsigned count = rd16(body + 6);
    // Every article must lie in the message before any is taken.
    const unsigned char* signOnRecord = nullptr;
    unsigned long signOnSize = 0;
    unsigned long at = kRemAuxIssueFixed;
    for (unsigned i = 0; i < count; ++i) {
        if (at + kRemAuxArticleHeader > size)
            return drop("article runs past the message");
        const unsigned short pid = rd16(body + at);
        const unsigned long length = rd16(body + at + 6);
        const unsigned long value = at + kRemAuxArticleHeader;
        if (value + length > size)
            return drop("article runs past the message");
        // Only the first sign-on article counts; articles with other identifiers are stepped over.
        if (pid == kPIDPanelClientSignOnInfo && signOnRecord == nullptr) {
            signOnRecord = body + value;
            signOnSize = length;
        }
        // Articles start on 4-byte boundaries counted from the body. One at 8 with 40 bytes of
        // value ends at 58, so the next is looked for at 60.
        at = (value + length + 3) & ~3UL;
    }
    if (signOnRecord == nullptr)
        return;
    // The length test must come first: it keeps the subtraction below from wrapping and both
    // searches inside the record.
    if (signOnSize <= kRemAuxSystemNameAt ||
        std::memchr(signOnRecord + 4, 0, kRemAuxDeviceNameSize) == nullptr ||
        std::memchr(signOnRecord + kRemAuxSystemNameAt, 0, signOnSize - kRemAuxSystemNameAt) ==
            nullptr)
        return drop("sign-on names are not terminated");
    const int panel = panelOfSender(sender);
    signOn(panel, signOnRecord, signOnSize, sender);
}

void CKRemoteAuxCtrl::signOn(int panel, const unsigned char* record, unsigned long,
                             uint32_t sender) {
    CKRemoteAuxFrameIF::PanelConfig config;
    mpFrame->readPanel(panel, config);
    const uint32_t type = rd32(record);
    CSyncLock guard(mMutex);
    // What the panel held before goes back first: a new status would lose
    // it for good.
    releaseHeld(panel);
    remAuxStatus& s = mStatus[panel];
    // The selected bus button is the one thing that outlives a new sign-on.
    const unsigned short busButton = s.busButton;
    // This also resets lastSent, whose nearLamp of 0 never equals the 1 or 2 that makeBtnTally
    // sets, so the tally at the end of the sign-on finds a difference even if the lamps are as
    // before.
    s = remAuxStatus();
    s.index = panel;
    s.busButton = busButton;
    mInfo[panel] = PanelInfo();
    mInfo[panel].address = sender;
    s.shifted = config.shiftPref;
    if (type == kTypeSourcePanel)
        mMatrix.enablePanel(panel, true, kRemAuxSourcePanel);
    else if (type == kTypeBusAndSourcePanel)
        mMatrix.enablePanel(panel, true, kRemAuxBusAndSourcePanel);
    else
        mMatrix.disablePanel(panel);
    // Must follow every change of a panel's enabled state, as the count drives the polling rate
    // and lets the tally thread skip idle passes.
    recount();
    generateTallyLocked();
}

void CKRemoteAuxCtrl::recount() {
    int n = 0;
    for (int p = 0; p < kNumPanels; ++p)
        n += mMatrix.isEnabled(p) ? 1 : 0;
    mActivePanels = n;
}

int CKRemoteAuxCtrl::getActivePanels() const {
    CSyncLock guard(mMutex);
    return mActivePanels;
}

remAuxStatus CKRemoteAuxCtrl::getStatus(int panel) const {
    CSyncLock guard(mMutex);
    return panel >= 0 && panel < kNumPanels ? mStatus[panel] : remAuxStatus();
}

remAuxMatrix CKRemoteAuxCtrl::getMatrix(int panel) const {
    CSyncLock guard(mMutex);
    return panel >= 0 && panel < kNumPanels ? mMatrix.get(panel) : remAuxMatrix();
}

// ---- button events (under mMutex)

void CKRemoteAuxCtrl::buttonEvent(int panel, int button, bool pressed) {
    processFunction(panel, mMatrix.buttonEvent(panel, button, pressed));
}

void CKRemoteAuxCtrl::processFunction(int panel, const CKRemoteAuxMatrix::Function& f) {
    CKRemoteAuxFrameIF::PanelConfig config;
    mpFrame->readPanel(panel, config);
    remAuxStatus& s = mStatus[panel];
    const remAuxMatrix& m = mMatrix.get(panel);
    switch (f.function) {
        case kRemAuxEvBus:
            return setBusDown(panel, f.index);
        case kRemAuxEvSource:
            // The mapping has two pages of 32 entries: button 5 reads entry 5, or entry 37 when
            // shifted.
            return sourceDown(panel, mpFrame->buttonSource(panel, f.index + (s.shifted ? 32 : 0)));
        case kRemAuxEvFixedSource:
            if (f.index < 1 || f.index > 4)
                return;
            // Fixed buttons look at the shift key itself and not at s.shifted, so the panel's
            // shift preference doesn't move them: button 2 gives 708, or 710 with shift.
            return sourceDown(
                panel, m.shift ? kRemAuxFixedShifted[f.index - 1] : kRemAuxFixed[f.index - 1]);
        case kRemAuxEvJso:
            return jsoDown(panel, mpFrame->jsoSource(panel, f.index % 16));
        case kRemAuxEvShift:
        case kRemAuxEvUnShift:
            // Without the preference the panel is shifted only while shift is on; with it the
            // panel rests shifted and unShift takes it back.
            s.shifted = !config.shiftPref ? m.shift : !m.unShift;
            return;
        case kRemAuxEvHold: {
            s.held = !s.held;
            int bus = 0;
            bool second = false;
            // Puts the panel's flag on the selected bus. The hold lamp does not use this flag; it
            // shows what readBus reports.
            if (selectedAuxBus(panel, bus, second))
                mpFrame->setBusHeld(bus, config.suite, s.held);
            return;
        }
        case kRemAuxEvNoSource:
            return setNoSourceDown(panel);
        default:
            return;
    }
}

bool CKRemoteAuxCtrl::selectedAuxBus(int panel, int& bus, bool& second) {
    // Bus buttons count from 1 in the status and from 0 in the frame. A word of 0x85 means bus 5,
    // second bus.
    const unsigned short word = mpFrame->busOfButton(panel, mStatus[panel].busButton - 1);
    bus = word & 0x7F;
    second = (word & 0x80) != 0;
    return bus < kRemAuxNoAuxBus;
}

// Gives back whatever the panel holds, on the bus where it was taken and not the one selected now.
// With nothing held it does nothing, so callers needn't check first.
void CKRemoteAuxCtrl::releaseHeld(int panel) {
    remAuxStatus& s = mStatus[panel];
    if (s.state != 0) {
        CKRemoteAuxFrameIF::PanelConfig config;
        mpFrame->readPanel(panel, config);
        if (s.state == 1)
            mpFrame->release(s.currentBus, config.suite, panel);
        else
            mpFrame->jsoDeactivate(s.currentBus, config.suite, panel);
    }
    s.state = 0;
}

void CKRemoteAuxCtrl::setBusDown(int panel, int busButton) {
    remAuxStatus& s = mStatus[panel];
    // A source hold ends when another bus is chosen, but an active JSO stays on its bus; jsoDown
    // or a later release deals with it.
    if (s.state == 1)
        releaseHeld(panel);
    s.busButton = static_cast<unsigned short>(busButton);
}

void CKRemoteAuxCtrl::setNoSourceDown(int panel) {
    releaseHeld(panel);
}

bool CKRemoteAuxCtrl::sourceTarget(int panel, unsigned short source, SourceTarget& target) {
    bool second = false;
    // Source 0 means an unmapped button. Returning here, before the callers release anything,
    // leaves an earlier hold as it is.
    if (source == 0 || !selectedAuxBus(panel, target.bus, second))
        return false;
    CKRemoteAuxFrameIF::PanelConfig config;
    mpFrame->readPanel(panel, config);
    target.suite = config.suite;
    // The fill is set only when the bus word names the first bus and split is off.
    target.fill = !second && !mMatrix.get(panel).split;
    return true;
}

void CKRemoteAuxCtrl::sourceDown(int panel, unsigned short source) {
    SourceTarget t;
    if (!sourceTarget(panel, source, t))
        return;
    const remAuxMatrix& m = mMatrix.get(panel);
    // 0 for near alone, 1 for far alone, 2 for both or neither.
    const int side = m.nearSide && !m.farSide ? 0 : (m.farSide && !m.nearSide ? 1 : 2);
    // The status has room for one hold, so the old one must go before state and currentBus are
    // overwritten.
    releaseHeld(panel);
    remAuxStatus& s = mStatus[panel];
    mpFrame->press(t.bus, t.suite, source, panel, t.fill, side);
    s.currentBus = static_cast<unsigned short>(t.bus);
    s.state = 1;
}

void CKRemoteAuxCtrl::jsoDown(int panel, unsigned short source) {
    SourceTarget t;
    if (!sourceTarget(panel, source, t))
        return;
    remAuxStatus& s = mStatus[panel];
    // A JSO already active on the same bus is not deactivated first; the new source is activated
    // straight over it.
    if (s.state == 1 || (s.state == 2 && s.currentBus != t.bus))
        releaseHeld(panel);
    mpFrame->jsoActivate(t.bus, t.suite, source, panel, t.fill);
    s.currentBus = static_cast<unsigned short>(t.bus);
    s.state = 2;
}

// ---- polling

void CKRemoteAuxCtrl::takeOffline(int panel) {
    mpFrame->setOnline(panel, false);
    // Releases while currentBus and state still tell what is held, then disables and recounts. The
    // caller holds mMutex.
    releaseHeld(panel);
    mMatrix.disablePanel(panel);
    recount();
}

void CKRemoteAuxCtrl::DoPolling() {
    CSyncLock guard(mMutex);
    // Goes round the panels at most once, and stops early when the last one has been signed off.
    for (int visited = 0; visited < kNumPanels && mActivePanels > 0; ++visited) {
        const int p = mPollCursor;
        // Moved on before any return, so the next call resumes with the following panel and none
        // is starved.
        mPollCursor = (mPollCursor + 1) % kNumPanels;
        remAuxStatus& s = mStatus[p];
        CKRemoteAuxFrameIF::PanelConfig config;
        mpFrame->readPanel(p, config);
        if (s.onlineCountdown > 0 && --s.onlineCountdown == 0) {
            s.onlineCountdown = -1;
            takeOffline(p);
        }
        if (mMatrix.isEnabled(p) && !config.online) {
            if (mMatrix.getType(p) == kRemAuxBusAndSourcePanel) {
                // Back to bus 1 with nothing held before the panel goes.
                buttonEvent(p, 1, true);
                buttonEvent(p, 1, false);
                makeBtnTally(p, config);
                sendTally(p);
            }
            takeOffline(p);
        }
        if (!mMatrix.isEnabled(p) || !config.configured)
            continue;
        if (config.ifType == 1) {
            // A countdown of -1 means the panel has sent no online event since it signed on; it is
            // passed over and the loop tries the next one.
            if (s.onlineCountdown != -1) {
                sendPoll(p);
                // One poll a call; the wait between calls spreads the polls over the cycle.
                return;
            }
        } else {
            takeOffline(p);
        }
    }
}

void CKRemoteAuxCtrl::sendPoll(int panel) {
    unsigned char* p = mSendBuffer;
    p += remAuxHeader(p, kRemAuxTokenEvent, 8);
    p = put16(p, kEIDOnlinePoll);
    p = put16(p, 0);
    p = put32(p, 0);
    // 20 bytes in all: the 12-byte header and an 8-byte event. The buffer is shared with
    // sendTally, hence the lock.
    sendTo(mInfo[panel].address, mSendBuffer, p - mSendBuffer);
}

void CKRemoteAuxCtrl::sendTo(uint32_t address, const unsigned char* data, long len) {
    const plat::SocketHandle socket = mSocket.load();
    if (socket == plat::kInvalidSocket)
        return;
    plat::SockAddrIn to{plat::kAfInet, plat::hostToNet16(mPanelPort), address};
    // Counts only datagrams that went out whole. A failure is reported and not repeated here.
    if (plat::sendTo(socket, data, len, to) == len)
        ++mSent;
    else
        reportLine(kReportError, "RemoteAux32: %s\n",
                   plat::socketErrorText(plat::socketLastError()));
}

// ---- tally

void CKRemoteAuxCtrl::generateTally() {
    // No panel signed on: nothing to tally (a sign-on tallies at once).
    if (mActivePanels.load() == 0)
        return;
    CSyncLock guard(mMutex);
    generateTallyLocked();
}

void CKRemoteAuxCtrl::generateTallyLocked() {
    for (int p = 0; p < kNumPanels; ++p) {
        if (!mMatrix.isEnabled(p))
            continue;
        CKRemoteAuxFrameIF::PanelConfig config;
        mpFrame->readPanel(p, config);
        makeBtnTally(p, config);
        remAuxStatus& s = mStatus[p];
        PanelInfo& info = mInfo[p];
        // tallyInfo doesn't hold the text itself, so a renamed source with unchanged lamps shows
        // up only in this comparison. Source panels get no text.
        const bool textChanged = mMatrix.getType(p) == kRemAuxBusAndSourcePanel &&
                                 std::strcmp(info.text, info.lastText) != 0;
        if (!(s.current == s.lastSent) || textChanged) {
            if (config.configured && config.ifType == 1)
                sendTally(p);
            s.lastSent = s.current;
            std::memcpy(info.lastText, info.text, sizeof info.text);
        }
    }
}

void CKRemoteAuxCtrl::makeBtnTally(int panel, const CKRemoteAuxFrameIF::PanelConfig& config) {
    remAuxStatus& s = mStatus[panel];
    const remAuxMatrix& m = mMatrix.get(panel);
    const bool busPanel = m.type == kRemAuxBusAndSourcePanel;
    tallyInfo t;
    // 255 stands for no lamp, as on a source panel, which has no bus buttons.
    t.busLamp = busPanel ? static_cast<unsigned char>(s.busButton) : 255;
    char* text = mInfo[panel].text;
    // Cleared first, so a panel without an aux bus, or whose suite lacks that bus, shows empty
    // text and not the previous name.
    text[0] = 0;
    int bus = 0;
    bool second = false;
    bool shiftedFind = false;
    bool found = false;
    if (selectedAuxBus(panel, bus, second)) {
        second = second || m.split;
        CKRemoteAuxFrameIF::BusView view;
        const bool exists =
            mpFrame->readBus(bus, config.suite, second, m.farSide && !m.nearSide, view);
        if (busPanel) {
            // 0 from the matrix shows the name of the source on the bus; any other value shows the
            // name of the bus itself.
            if (mMatrix.lowestBusButton(panel) == 0) {
                if (exists)
                    mpFrame->sourceName(view.source, config.suite, text, kTextSize);
            } else {
                t.textIsBusName = true;
                // A missing or empty name falls back to a number counted from 1, so bus 5 reads
                // Aux 6, or Aux 6B for its second bus.
                if (!mpFrame->auxBusName(bus, config.suite, text, kTextSize) || text[0] == 0)
                    std::snprintf(text, kTextSize, "Aux %d", bus + 1);
                if (second)
                    std::strncat(text, "B", kTextSize - std::strlen(text) - 1);
            }
        }
        if (exists) {
            // Fixed sources are tried before the mapping. Source 710 is the shifted entry at index
            // 1, so it lights lamp 34 on a source panel and 50 on a bus panel.
            for (int i = 0; i < 4 && !found; ++i) {
                if (view.source == kRemAuxFixed[i] || view.source == kRemAuxFixedShifted[i]) {
                    found = true;
                    shiftedFind = view.source == kRemAuxFixedShifted[i];
                    t.sourceLamp = static_cast<unsigned char>(busPanel ? 49 + i : 33 + i);
                }
            }
            if (!found) {
                // Entries 33 to 64 share the buttons of 1 to 32: entry 37 marks shift and lights
                // lamp 5, or 21 behind the 16 bus lamps. With no entry, sourceLamp stays 255.
                int n = mpFrame->buttonOfSource(panel, view.source);
                if (n >= 1 && n <= 64) {
                    found = true;
                    shiftedFind = n > 32;
                    if (n > 32)
                        n -= 32;
                    t.sourceLamp = static_cast<unsigned char>(busPanel ? n + 16 : n);
                }
            }
            t.onAir = view.onAir;
            t.hold = view.held ? 2 : 0;
        }
    }
    // The order counts: the preferred page is lit low, then the page holding the source goes high,
    // then a key that is on goes high. Without the preference and with the source on entry 37,
    // unShift is 1 and shift is 2.
    if (config.shiftPref)
        t.shiftLamp = 1;
    else
        t.unShiftLamp = 1;
    if (found)
        (shiftedFind ? t.shiftLamp : t.unShiftLamp) = 2;
    if (m.shift)
        t.shiftLamp = 2;
    if (m.unShift)
        t.unShiftLamp = 2;
    t.splitLamp = m.split ? 2 : 0;
    t.nearLamp = m.nearSide ? 2 : 1;
    t.farLamp = m.farSide ? 2 : 1;
    // Only the wanted state is stored; lastSent is left for generateTallyLocked to compare.
    s.current = t;
}

void CKRemoteAuxCtrl::sendTally(int panel) {
    const tallyInfo& t = mStatus[panel].current;
    const int type = mMatrix.getType(panel);
    unsigned char* p = mSendBuffer;
    p += remAuxHeader(p, kRemAuxTokenSet, 8 + kLampBytes);
    p = put16(p, kPIDRemAuxButtonTally);
    p = put16(p, 0);
    p = put32(p, kTallyDevice);
    unsigned char* lamps = p;
    // setLamp skips zero values, so lamps that are off depend on this clearing.
    std::memset(lamps, 0, kLampBytes);
    if (t.busLamp != 255)
        setLamp(lamps, t.busLamp, 1);
    if (t.sourceLamp != 255)
        setLamp(lamps, t.sourceLamp, t.onAir ? 1 : 2);
    // UnShift, Shift, Split, Near, Hold, Far.
    auto shiftValue = [](int lamp) { return lamp == 1 ? 2 : (lamp == 2 ? 1 : 0); };
    setLamp(lamps, modeLamp(type, 0), shiftValue(t.unShiftLamp));
    setLamp(lamps, modeLamp(type, 1), shiftValue(t.shiftLamp));
    setLamp(lamps, modeLamp(type, 2), t.splitLamp == 2 ? 1 : 0);
    // An unselected near or far is 1 in the tally, but goes out as 0.
    setLamp(lamps, modeLamp(type, 3), t.nearLamp == 2 ? 1 : 0);
    setLamp(lamps, modeLamp(type, 4), t.hold == 2 ? 1 : 0);
    setLamp(lamps, modeLamp(type, 5), t.farLamp == 2 ? 1 : 0);
    p += kLampBytes;
    // The text travels as a second message with its own header in the same datagram. The lamps
    // take 81 bytes and the text at most 12 + 8 + 33, so 134 bytes at most fit well within the
    // send buffer.
    if (type == kRemAuxBusAndSourcePanel) {
        const char* text = mInfo[panel].text;
        // The terminating zero is sent too, so empty text still goes out as one byte and blanks
        // the old one.
        const unsigned long n = std::strlen(text) + 1;
        p += remAuxHeader(p, kRemAuxTokenSet, 8 + n);
        p = put16(p, kPIDRemAuxDisplayText);
        p = put16(p, 0);
        p = put32(p, 1);
        std::memcpy(p, text, n);
        p += n;
    }
    sendTo(mInfo[panel].address, mSendBuffer, p - mSendBuffer);
}
