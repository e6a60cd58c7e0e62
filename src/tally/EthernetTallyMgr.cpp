#include "tally/EthernetTallyMgr.h"

#include <cstring>
#include <exception>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamXml.h"
#include "core/FrameMsg.h"
#include "fileops/xml/XmlNode.h"
#include "frame/mainframe/api/SysManage/ConnectServer.h"
#include "ids/DeviceID.h"
#include "ids/FrameDimensions.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"
#include "platform/Socket.h"
#include "runtime/ConsolePage.h"
#include "runtime/MainFrameThreads.h"
#include "runtime/ReportLine.h"
#include "runtime/Thread.h"
#include "runtime/menutree.h"
#include "tally/EthernetTallyFrame.h"
#include "tally/EthernetTallyFrameIF.h"
#include "tally/EthernetTallySend.h"
#include "tally/EthernetTallyTestRequests.h"
#include "tally/FrameTallyMgr.h"

namespace {

constexpr int kConnectionNumbers[CEthernetTallyMgr::kNumConnections] = {0, 1, 2, 15};
constexpr unsigned long kStackSize = 100000;
constexpr long kReadWaitMs = 200;
constexpr std::size_t kMaxName = 30;
constexpr std::size_t kMaxPanel = 4;
constexpr std::size_t kMaxShort = 8;
constexpr int kSendBufferBytes = 102400;
constexpr int kReceiveBufferBytes = 32768;

// The request elements of "ETP", in the order they are looked for.
const char* const kRequests[] = {
    "Authentication-Request",       "TallySubscription-Request", "Configuration-Request",
    "EngineeringSourceMap-Request", "LogicalSourceMap-Request",  "VPEOutputMap-Request",
    "VPEInputMap-Request",          "OutputTallyMap-Request",    "Heartbeat-Request"};

bool beginsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

pugi::xml_node node(const void* p) {
    return *static_cast<const pugi::xml_node*>(p);
}

// A decimal number, or -1.
long decimal(const char* text) {
    if (text == nullptr || *text == '\0')
        return -1;
    long v = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9' || v > 100000)
            return -1;
        v = v * 10 + (*c - '0');
    }
    return v;
}

std::string cut(const char* text, std::size_t max) {
    std::string s = text ? text : "";
    return s.size() > max ? s.substr(0, max) : s;
}

}  // namespace

std::atomic<bool> CEthernetTallyConnection::sSendToConsole{false};
std::atomic<bool> CEthernetTallyConnection::sStreamToFile{true};
std::atomic<unsigned> CEthernetTallyConnection::sSimulationFiles{0};
std::atomic<CEthernetTallyMgr*> CEthernetTallyMgr::spInstance{nullptr};
std::atomic<bool> CEthernetTallyMgr::sMenuTest{false};
std::atomic<bool> CEthernetTallyMgr::sTimingDisplay{false};
std::atomic<int> CEthernetTallyMgr::sDisplayPeriod{600};

// The connection's receive thread, "ETallyReceiver".
class CEthernetTallyConnection::CReceiver : public CThread {
public:
    explicit CReceiver(CEthernetTallyConnection& c)
        : CThread(pkETallyReceiveTaskName, kETallyReceiveTaskPriority, 0, kStackSize),
          mConnection(c),
          mWake(false, false, nullptr) {}
    ~CReceiver() override { stop(); }
    void run() override {
        try {
            while (!mEnd.load())
                if (!mConnection.receiveOnce(kReadWaitMs))
                    mWake.lock(-1);  // nothing to read until an open (or the stop) wakes it
        } catch (const std::exception& e) {
            reportLine(kReportError, "ERROR: %s: %s\n", getName().c_str(), e.what());
        }
    }
    void wake() { mWake.setEvent(); }

protected:
    void requestEnd() override {
        mEnd = true;
        mWake.setEvent();
    }

private:
    CEthernetTallyConnection& mConnection;
    CSyncEvent mWake;
    std::atomic<bool> mEnd{false};
};

CEthernetTallyConnection::CEthernetTallyConnection(int number, ObjMap* map, CEthernetTallyMgr& mgr)
    : CFeature(CDeviceID(static_cast<eEthernetTallyID>(number)), "EthernetTallyConnection",
               std::to_string(number)),
      mpMap(map),
      mMgr(mgr),
      mNumber(number),
      mEnabled(kPIDETallyEnabled, kCPLWritable, CBoolean(false), "ETallyEnabled"),
      mState(kPIDETallyConnectionState, kCPLReadOnly, 0, 0, 1, "ETallyConnectionState"),
      mSubscription(kPIDETallySubscriptionState, kCPLReadOnly, 0, 0, 3, "ETallySubscriptionState"),
      mIpAddress(kPIDETallyIpAddress, kCPLWritable, 0, 0, 0xFFFFFFFFul, "ETallyIpAddress"),
      mAppName(kPIDETallyAppName, kCPLReadOnly, "", "ETallyAppName"),
      mAppVersion(kPIDETallyAppVersion, kCPLReadOnly, "", "ETallyAppVersion"),
      mSocket(-1),
      mSendKey(0) {
    mClassName = "CEthernetTallyConnection";
    registerParams(true);
    resetConnection();
    mpReceiver = std::make_unique<CReceiver>(*this);
    if (mpReceiver->start() == 0)
        reportLine(kReportError, "CEthernetTallyConnection receive task could not be started.\n");
}

CEthernetTallyConnection::~CEthernetTallyConnection() {
    mpReceiver.reset();
    closeConnection();
    registerParams(false);
}

void CEthernetTallyConnection::registerParams(bool on) {
    if (mpMap == nullptr)
        return;
    const CDeviceID did = getDevice();
    if (on) {
        mpMap->registerAppObjRef(did, &mEnabled, this);
        mpMap->registerAppObjRef(did, &mIpAddress, this);
        for (CParam* p :
             std::initializer_list<CParam*>{&mState, &mSubscription, &mAppName, &mAppVersion})
            mpMap->registerParamRef(did, p, this);
        return;
    }
    for (unsigned short pid :
         {kPIDETallyEnabled, kPIDETallyConnectionState, kPIDETallySubscriptionState,
          kPIDETallyIpAddress, kPIDETallyAppName, kPIDETallyAppVersion})
        mpMap->unregisterAppObjRef(pid, did);
}

short CEthernetTallyConnection::setAbs(CPISetData& set) {
    if (set.getPID() == kPIDETallyEnabled) {
        const bool was = isEnabled();
        mEnabled.setAbs(set);
        if (was && !isEnabled() && getConnectionState() == 1)
            closeConnection();
    } else if (set.getPID() == kPIDETallyIpAddress) {
        const unsigned long was = getIpAddress();
        mIpAddress.setAbs(set);
        if (was != getIpAddress() && getConnectionState() == 1)
            closeConnection();
        if (getIpAddress() == 0)
            setConnectionEnabled(false);
    } else {
        reportLine(kReportError,
                   "ERROR:CEthernetTallyConnection.setAbs call with device %08lx PID=%u\n",
                   getDevice().getID(), static_cast<unsigned>(set.getPID()));
    }
    return 0;
}

void CEthernetTallyConnection::doSave(XMLNode& node) {
    node << mEnabled;
    node << mIpAddress;
}

void CEthernetTallyConnection::doLoad(XMLNode& node) {
    node >> mEnabled;
    node >> mIpAddress;
}

int CEthernetTallyConnection::getSocket() const {
    std::lock_guard<std::recursive_mutex> guard(mLock);
    return mSocket;
}

short CEthernetTallyConnection::openConnection(int socket) {
    std::lock_guard<std::recursive_mutex> guard(mLock);
    if (getConnectionState() != 0 || socket < 0)
        return -1;
    mSocket = socket;
    // A failed option is reported and the socket used all the same.
    if (plat::setKeepAlive(socket, true) != 0)
        reportLine(kReportError, "ERROR: setsockopt - failed to set SO_KEEPALIVE (%d)\n", -1);
    if (plat::setSendBufferSize(socket, kSendBufferBytes) != 0)
        reportLine(kReportError, "ERROR: setsockopt - failed to set SO_SNDBUF (%d)\n", -1);
    if (plat::setReceiveBufferSize(socket, kReceiveBufferBytes) != 0)
        reportLine(kReportError, "ERROR: setsockopt - failed to set SO_RCVBUF (%d)\n", -1);
    mSendKey = mMgr.getSendQueue().openKey(socket);
    markOpened();
    if (mpReceiver)
        mpReceiver->wake();
    return 1;
}

void CEthernetTallyConnection::closeConnection() {
    std::lock_guard<std::recursive_mutex> guard(mLock);
    if (mSocket < 0 && getConnectionState() == 0)
        return;
    if (mpSimulationFile) {
        std::fputs("</ETPSimulator>\n", mpSimulationFile);
        std::fclose(mpSimulationFile);
        mpSimulationFile = nullptr;
    }
    // Nothing queued for this client goes out once the descriptor may be
    // given to another.
    if (mSendKey != 0)
        mMgr.getSendQueue().closeKey(mSendKey);
    mSendKey = 0;
    if (mSocket >= 0)
        plat::closeSocket(mSocket);
    reportLine(kReportInformation, "Ethernet Tally - Connection closed \n");
    mSocket = -1;
    mState = static_cast<short>(0);
    setSuiteSubscriptionState(0);
    mAuthenticated = false;
    mPending = false;
    resetConnection();
}

void CEthernetTallyConnection::resetConnection() {
    mAppName = std::string();
    mAppVersion = std::string();
    mFullRequests = 0;
    mPkts.resetConnection();
    mSplitter.reset();
}

void CEthernetTallyConnection::setSuiteSubscriptionState(int state) {
    mSubscription = static_cast<short>(state);
}

void CEthernetTallyConnection::requestFullPkt(int kind) {
    if (kind < 0 || kind >= kNumETallyPktMgrs)
        return;
    const int state = getSuiteSubscriptionState();
    unsigned bits = 0;
    if (state == 0) {
        if (kind == kETallyHeartbeat || kind == kETallyTallySubscription)
            bits |= 1u << kind;
    } else {
        if (state & 1)
            bits |= 1u << kind;
        if (state & 2)
            bits |= 1u << (kind + kNumETallyPktMgrs);
    }
    mFullRequests.fetch_or(bits);
}

void CEthernetTallyConnection::requestAllFullPkts(int suite) {
    if (suite < 0 || suite >= kNumSuites)
        return;
    mFullRequests.fetch_or(0x1FFu << (kNumETallyPktMgrs * suite));
}

bool CEthernetTallyConnection::receiveOnce(long waitMs) {
    char buffer[kReadSize + 1];
    std::unique_lock<std::recursive_mutex> guard(mLock);
    const int socket = mSocket;
    if (getConnectionState() != 1 || socket < 0)
        return false;
    guard.unlock();
    const int ready = plat::waitReadable(socket, static_cast<int32_t>(waitMs));
    guard.lock();
    // Closed or replaced meanwhile: the new holder's reads are its own.
    if (mSocket != socket || ready == 0)
        return mSocket >= 0;
    const long got = ready < 0 ? -1 : plat::recvStream(socket, buffer, kReadSize);
    if (got < 1) {
        reportLine(kReportInformation,
                   "CEthernetTallyConnection::Connection receive error or connection lost(%ld)\n",
                   got);
        closeConnection();
        return false;
    }
    guard.unlock();
    receive(buffer, static_cast<std::size_t>(got));
    return true;
}

void CEthernetTallyConnection::receive(const char* data, std::size_t size) {
    const int dropped = mSplitter.feed(data, size, [this](const std::string& document) {
        parseETallyPacket(document.data(), static_cast<int>(document.size()));
    });
    if (dropped > 0)
        reportLine(kReportError,
                   "ERROR: Ethernet tally request longer than %zu bytes without its end dropped\n",
                   CETallyRequestSplitter::kMaxDocument);
}

int CEthernetTallyConnection::parseETallyPacket(const char* text, int length) {
    pugi::xml_document doc;
    if (text == nullptr || length <= 0 ||
        !doc.load_buffer(text, static_cast<std::size_t>(length))) {
        reportLine(kReportError, "parseETallyPacket - Failed to parse document, size = %d\n",
                   length);
        return -1;
    }
    int result = 0;
    if (pugi::xml_node etp = doc.child("ETP")) {
        result = -2;
        for (int r = 0; r < static_cast<int>(std::size(kRequests)); ++r) {
            pugi::xml_node request = etp.child(kRequests[r]);
            if (!request)
                continue;
            if (r == 0)
                result = parseAuthentication(&request);
            else if (r == 1)
                result = parseSubscription(&request);
            else {
                // Requests 2 to 8 name their own packet manager.
                requestFullPkt(r);
                result = 0;
            }
            break;
        }
    }
    if (pugi::xml_node ecp = doc.child("ECP"); ecp && isAuthenticated()) {
        if (pugi::xml_node set = ecp.child("EngSrcMap-Set"))
            parseEngSrcSet(&set);
        if (pugi::xml_node set = ecp.child("LogicalSrcMap-Set"))
            parseLogicalSrcSet(&set);
    }
    return result;
}

int CEthernetTallyConnection::parseAuthentication(const void* element) {
    const pugi::xml_node request = node(element);
    if (!request.child("Protocol")) {
        reportLine(kReportError, "AuthPkt - no Protocol node - Authentication failed.\n");
        return -1;
    }
    const pugi::xml_node version = request.child("ProtocolVersion");
    if (!version) {
        reportLine(kReportError, "AuthPkt - no ProtocolVersion - Authentication failed.\n");
        return -1;
    }
    const std::string v = version.child_value();
    if (!beginsWith(v, "1.0")) {
        reportLine(kReportError,
                   "AuthPkt ProtocolVersion = %s, Should be 1.0.  Rejecting connection.\n",
                   v.c_str());
        mAuthenticated = false;
        return -1;
    }
    const pugi::xml_node app = request.child("AppName");
    if (!app) {
        reportLine(kReportError, "AuthPkt - No App Name - Authentication failed.\n");
        return -1;
    }
    const pugi::xml_node appVersion = request.child("AppVersion");
    if (!appVersion) {
        reportLine(kReportError, "AuthPkt - No App Version - Authentication failed.\n");
        return -1;
    }
    mAppName = std::string(app.child_value());
    mAppVersion = std::string(appVersion.child_value());
    if (pugi::xml_node suite = request.child("Suite"))
        parseSuiteNode(false, &suite);
    mPending = true;
    return 0;
}

int CEthernetTallyConnection::parseSubscription(const void* element) {
    if (pugi::xml_node suite = node(element).child("Suite"))
        parseSuiteNode(true, &suite);
    return 0;
}

// A suite's name counts only when it is not empty and the text is exactly
// it; then "1" or "2", then "All".
int CEthernetTallyConnection::suiteOfText(const std::string& text) const {
    for (int s = 0; s < 2; ++s) {
        const std::string name = mMgr.getETallyFrame().suiteName(s);
        if (!name.empty() && text == name)
            return s + 1;
    }
    if (!text.empty() && text[0] == '1')
        return 1;
    if (!text.empty() && text[0] == '2')
        return 2;
    if (beginsWith(text, "All") || beginsWith(text, "ALL") || beginsWith(text, "all"))
        return 3;
    return 0;
}

void CEthernetTallyConnection::parseSuiteNode(bool requestFull, const void* element) {
    const pugi::xml_node suite = node(element);
    const bool add = beginsWith(suite.attribute("Method").value(), "Add");
    const int wanted = suiteOfText(suite.child_value());
    const int old = getSuiteSubscriptionState();
    int state = wanted;
    if (add)
        state = wanted == 0 ? old : (old | wanted);
    setSuiteSubscriptionState(state);
    if (requestFull && state != old)
        for (int s = 0; s < 2; ++s)
            if ((state & (1 << s)) && !(old & (1 << s)))
                requestAllFullPkts(s);
}

void CEthernetTallyConnection::parseEngSrcSet(const void* element) {
    for (pugi::xml_node src : node(element).children("EngSrc")) {
        const pugi::xml_attribute id = src.attribute("ID");
        const pugi::xml_attribute name = src.attribute("Name");
        if (!id || !name)
            continue;
        const long n = decimal(id.value());
        if (n >= 1 && n <= 300)
            mMgr.getETallyFrame().setEngSourceName(static_cast<int>(n),
                                                   cut(name.value(), kMaxName));
    }
}

void CEthernetTallyConnection::parseLogicalSrcSet(const void* element) {
    const pugi::xml_node set = node(element);
    const pugi::xml_attribute suiteAttr = set.attribute("Suite");
    if (!suiteAttr)
        return;
    const int wanted = suiteOfText(suiteAttr.value());
    if (wanted != 1 && wanted != 2)
        return;
    const int suite = wanted - 1;
    CETallyFrameIF& frame = mMgr.getETallyFrame();
    for (pugi::xml_node src : set.children("LogSrc")) {
        const long n = decimal(src.attribute("ID").value());
        if (n < 1 || n > CETallyFrameIF::kNumLogicalSources)
            continue;
        const int id = static_cast<int>(n);
        if (pugi::xml_node name = src.child("Name"); name && *name.child_value()) {
            const int eng = frame.engSourceOfLogical(suite, id);
            if (eng >= 1 && eng <= 300)
                frame.setEngSourceName(eng, cut(name.child_value(), kMaxName));
        }
        std::string panel, oled, menu;
        const std::string* texts[3] = {nullptr, nullptr, nullptr};
        if (pugi::xml_node p = src.child("Panel"); p && *p.child_value()) {
            panel = cut(p.child_value(), kMaxPanel);
            texts[0] = &panel;
        }
        if (pugi::xml_node p = src.child("OLED"); p && *p.child_value()) {
            oled = cut(p.child_value(), kMaxShort);
            texts[1] = &oled;
        }
        if (pugi::xml_node p = src.child("Menu"); p && *p.child_value()) {
            menu = cut(p.child_value(), kMaxShort);
            texts[2] = &menu;
        }
        if (texts[0] || texts[1] || texts[2])
            frame.setLogicalNames(suite, id, texts[0], texts[1], texts[2]);
    }
}

void CEthernetTallyConnection::setParseTestPacket(bool on, int number) {
    mParseTestNumber = number;
    mParseTest = on;
}

bool CEthernetTallyConnection::toggleSendPacketsToConsole() {
    const bool on = !sSendToConsole.load();
    sSendToConsole = on;
    return on;
}

bool CEthernetTallyConnection::toggleStreamPacketsToFile() {
    const bool on = !sStreamToFile.load();
    sStreamToFile = on;
    return on;
}

void CEthernetTallyConnection::stepSimulation() {
    const bool shutdown = mShutdownSimulated.exchange(false);
    if (!mSimulate.load())
        return;
    std::lock_guard<std::recursive_mutex> guard(mLock);
    if (shutdown) {
        if (getConnectionState() == 1)
            closeConnection();
        mSimulate = false;
    } else if (getConnectionState() == 0) {
        openSimulatedConnection();
    }
}

// The simulated client holds no descriptor (0 is a real one here), so the
// receive thread has nothing to read and the socket is never closed.
void CEthernetTallyConnection::openSimulatedConnection() {
    if (mpSimulationFile)
        std::fclose(mpSimulationFile);
    const std::string name = "ETallySim" + std::to_string(sSimulationFiles.fetch_add(1)) + ".xml";
    mpSimulationFile = std::fopen(name.c_str(), "w");
    if (mpSimulationFile)
        std::fputs("<ETPSimulator>\n", mpSimulationFile);
    else
        reportLine(kReportError, "ERROR: Ethernet tally simulation file %s could not be opened\n",
                   name.c_str());
    markOpened();
}

void CEthernetTallyConnection::markOpened() {
    mSplitter.reset();
    mState = static_cast<short>(1);
    setSuiteSubscriptionState(0);
    mAuthenticated = false;
    mPending = false;
    reportLine(kReportInformation, "Ethernet Tally - Connection opened \n");
}

void CEthernetTallyConnection::parseTestRequests() {
    if (mSimulateAuth.exchange(false)) {
        const std::string& text = ETallyTestRequests::request(0);
        parseETallyPacket(text.data(), static_cast<int>(text.size()));
    }
    if (mParseTest.exchange(false)) {
        int n = mParseTestNumber.load();
        if (n < 0 || n >= ETallyTestRequests::kCount)
            n = 0;
        reportLine(kReportInformation, "Parsing Test Pkt num %d\n", n);
        const std::string& text = ETallyTestRequests::request(n);
        parseETallyPacket(text.data(), static_cast<int>(text.size()));
    }
}

void CEthernetTallyConnection::sendOut(const CETallyBatch& out) {
    const bool console = sSendToConsole.load();
    const bool toFile = sStreamToFile.load();
    std::lock_guard<std::recursive_mutex> guard(mLock);
    for (int i = 0; i < out.size(); ++i) {
        const std::string& text = out[i];
        if (console)
            reportLine(kReportInformation, "%s\n", text.c_str());
        if (mpSimulationFile && toFile)
            std::fputs(text.c_str(), mpSimulationFile);
    }
    if (mpSimulationFile == nullptr)
        mMgr.getSendQueue().queuePacketsForSend(mSendKey, out.texts(), out.size());
}

void CEthernetTallyConnection::tallyCalcEF() {
    stepSimulation();
    parseTestRequests();
    {
        std::lock_guard<std::recursive_mutex> guard(mLock);
        if (getConnectionState() != 1)
            return;
        // A client that stopped reading lost packets: it starts again.
        if (mSendKey != 0 && mMgr.getSendQueue().hasOverflowed(mSendKey)) {
            reportLine(kReportError,
                       "ERROR: Ethernet tally client on connection %d stopped reading; closed\n",
                       mNumber);
            closeConnection();
            return;
        }
    }
    if (!mMgr.updateIsComplete())
        return;
    const bool valid = isConnectionValid();
    if (mPending.exchange(false)) {
        mPkts.setSendAuthentication(true);
        mAuthenticated = true;
    }
    const unsigned requests = mFullRequests.exchange(0);
    for (int s = 0; s < 2; ++s)
        for (int k = 0; k < kNumETallyPktMgrs; ++k)
            if (requests & (1u << (k + kNumETallyPktMgrs * s)))
                mPkts.requestFullPkt(k, s);
    const CETallyPackets& packets = mMgr.getPackets();
    const int state = getSuiteSubscriptionState();
    const bool subscribed[2] = {(state & 1) != 0, (state & 2) != 0};
    CETallyBatch& out = mBatch;
    out.clear();
    CDeltaTimeLoop& authTimer = mMgr.managerTimer(0, kETallyAuthentication);
    authTimer.start();
    mPkts.process(packets, kETallyAuthentication, 0, subscribed, out);
    authTimer.stop();
    if (valid)
        for (int s = 0; s < 2; ++s)
            if (subscribed[s])
                for (int k = 1; k < kNumETallyPktMgrs; ++k) {
                    CDeltaTimeLoop& timer = mMgr.managerTimer(s, k);
                    timer.start();
                    mPkts.process(packets, k, s, subscribed, out);
                    timer.stop();
                }
    if (out.empty())
        return;
    out.add(packets.setComplete());
    sendOut(out);
}

CEthernetTallyMgr::CEthernetTallyMgr(CDeviceID did, ObjMap* map, CFrameTallyMgr& tally,
                                     unsigned short port, CETallyFrameIF* frame)
    : CFeature(did, "EthernetTallyMgr", "1"),
      mpOwnFrame(frame ? nullptr : std::make_unique<CEthernetTallyFrame>()),
      mpFrame(frame ? frame : mpOwnFrame.get()),
      mpMap(map),
      mPort(port),
      mpSend(std::make_unique<CEthernetTallySend>()),
      mPackets(std::make_unique<CETallyPackets>(*mpFrame, &tally)),
      mFieldCounter(0),
      mUpdateComplete(false) {
    mClassName = "CEthernetTallyMgr";
    if (mpMap)
        mpMap->registerMailBoxAppRef(did.getID(), this);
    if (mpSend->start() == 0)
        reportLine(kReportError, "CEthernetTallySend task could not be started.\n");
    for (int i = 0; i < kNumConnections; ++i)
        mpConnections[i] =
            std::make_unique<CEthernetTallyConnection>(kConnectionNumbers[i], map, *this);
    const char* const systemNames[kNumSystemTimers] = {"EthernetTallySystem", "Update Packets",
                                                       "Process Packets", "SweepSrcAliasNames"};
    const char* const managerNames[kNumETallyPktMgrs] = {
        "Authentication", "TallySubscription", "Configuration", "EngSrcMap", "LogicalSrcMap",
        "VPEOutputMap",   "VPEInputMap",       "OutputTally",   "Heartbeat"};
    for (int t = 0; t < kNumSystemTimers; ++t) {
        mSystemTimers[t].name = systemNames[t];
        mSystemTimers[t].loop.begin();
    }
    for (int s = 0; s < CETallyPackets::kNumSuites; ++s)
        for (int k = 0; k < kNumETallyPktMgrs; ++k) {
            mManagerTimers[s][k].name = std::string(managerNames[k]) + mpFrame->suiteName(s);
            mManagerTimers[s][k].loop.begin();
        }
    mPackets->setSweepTimer(&mSystemTimers[3].loop);
    spInstance = this;
}

CEthernetTallyMgr::~CEthernetTallyMgr() {
    CEthernetTallyMgr* self = this;
    spInstance.compare_exchange_strong(self, nullptr);
    if (mpServer)
        mpServer->stop();
    mpServer.reset();
    for (auto& c : mpConnections)
        c.reset();
    mpSend.reset();
    if (mpMap)
        mpMap->unregisterMailBoxAppRef(getDevice().getID());
}

CEthernetTallyConnection* CEthernetTallyMgr::getConnection(int index) const {
    return index >= 0 && index < kNumConnections ? mpConnections[index].get() : nullptr;
}

eIOCReturnType CEthernetTallyMgr::processMsg(CFrameMsg& msg) {
    if (msg.getOperationType() == kIOCOpTypeIOCReadySet) {
        initializeConnectionServer();
        return kIOCSuccess;
    }
    return processCommonMsgs(msg);
}

bool CEthernetTallyMgr::initializeConnectionServer() {
    std::lock_guard<std::mutex> guard(mServerLock);
    if (!mpServer) {
        mpServer = std::make_unique<CConnectServer>(pkETallyServerTaskName, *this, mPort, -1, 0,
                                                    kStackSize);
        mpServer->start();
    }
    return true;
}

bool CEthernetTallyMgr::waitUntilListening(long ms) const {
    return mpServer && mpServer->waitUntilListening(ms);
}

unsigned short CEthernetTallyMgr::getBoundPort() const {
    return mpServer ? mpServer->getBoundPort() : 0;
}

unsigned long CEthernetTallyMgr::addressOf(const sockaddr_in& peer) {
    unsigned char octets[4];
    std::memcpy(octets, &peer.sin_addr, sizeof octets);
    return static_cast<unsigned long>(octets[0]) | static_cast<unsigned long>(octets[1]) << 8 |
           static_cast<unsigned long>(octets[2]) << 16 |
           static_cast<unsigned long>(octets[3]) << 24;
}

short CEthernetTallyMgr::addClient(int socket, sockaddr_in* peer) {
    const unsigned long address = peer ? addressOf(*peer) : 0;
    reportLine(kReportInformation,
               "CEthernetTallyMgr::addClient( int nMsgSocket = %d, struct sockaddr_in = 0x%lx\n",
               socket, address);
    CEthernetTallyConnection* found = nullptr;
    for (int i = 0; i < kNumClients && found == nullptr; ++i) {
        CEthernetTallyConnection& c = *mpConnections[i];
        if (address != c.getIpAddress())
            continue;
        if (c.isEnabled())
            found = &c;
        else
            reportLine(kReportInformation, "ETally COM with Client: 0x%lxis Disabled.\n", address);
    }
    if (found == nullptr) {
        reportLine(kReportError, "ETally Ip Address not in list: 0x%lx DISCONNECTING!\n", address);
        return -1;
    }
    if (found->getConnectionState() == 1)
        found->closeConnection();
    return found->openConnection(socket);
}

void CEthernetTallyMgr::closeConnection(CEthernetTallyConnection* connection) {
    if (connection)
        connection->closeConnection();
}

void CEthernetTallyMgr::tallyCalcEF() {
    if (mResetTimers.exchange(false))
        for (CETallyTimer& t : mSystemTimers)
            t.loop.begin();
    CDeltaTimeLoop& system = mSystemTimers[0].loop;
    system.start();
    ++mFieldCounter;
    bool needed[2] = {false, false};
    for (int i = 0; i < kNumClients; ++i) {
        const CEthernetTallyConnection& c = *mpConnections[i];
        if (!c.isConnectionValid())
            continue;
        const int state = c.getSuiteSubscriptionState();
        needed[0] = needed[0] || (state & 1);
        needed[1] = needed[1] || (state & 2);
    }
    mSystemTimers[1].loop.start();
    mUpdateComplete = mPackets->update(mFieldCounter, needed);
    mSystemTimers[1].loop.stop();
    if (mParseTest.exchange(false))
        mpConnections[0]->setParseTestPacket(true, mTestRequestNumber.load());
    mSystemTimers[2].loop.start();
    for (auto& c : mpConnections)
        c->tallyCalcEF();
    mSystemTimers[2].loop.stop();
    if (sMenuTest.load())
        EthernetTallyMenuTest();
    system.stop();
    if (sTimingDisplay.load() &&
        ++mDisplayCalls % static_cast<unsigned long>(getDisplayPeriod()) == 0)
        reportLine(kReportInformation, "%s", takeTimingReport().c_str());
}

std::string CEthernetTallyMgr::takeTimingReport() {
    std::ostringstream os;
    os << "\n------------    Ethernet Tally Timing    ----------\n"
       << "-------   tm_ETDT 1 or 0 to turn on or off --------\n";
    const auto line = [&os](CETallyTimer& t) {
        os << t.name << "\t\t: " << t.loop << "\n";
        t.loop.begin();
    };
    for (CETallyTimer& t : mSystemTimers)
        line(t);
    for (auto& suite : mManagerTimers)
        for (CETallyTimer& t : suite)
            line(t);
    return os.str();
}

void CEthernetTallyMgr::setParseTestPacket(bool on, int number) {
    mTestRequestNumber = number;
    mParseTest = on;
}

void CEthernetTallyMgr::simulateConnection() {
    CEthernetTallyConnection& c = *mpConnections[0];
    if (c.simulateConnection())
        c.setShutdownSimulatedConnection(true);
    else
        c.setSimulateConnection(true);
}

void CEthernetTallyMgr::EthernetTallyMenuTest() {
    if (mMenuTestCalls % 60 == 0) {
        mMenuTestStatus ^= 1;
        mMenuTestSubscription = (mMenuTestSubscription + 1) % 4;
        for (int i = 0; i < kNumClients; ++i) {
            mpConnections[i]->setConnectionState(mMenuTestStatus);
            mpConnections[i]->setSuiteSubscriptionState(mMenuTestSubscription);
        }
        mpConnections[kNumClients]->setConnectionState(mMenuTestStatus);
        reportLine(kReportInformation,
                   "EthernetTallyMenuTest: ConnStatus = %d, Subscrip State = %d\n", mMenuTestStatus,
                   mMenuTestSubscription);
    }
    ++mMenuTestCalls;
}

namespace {

constexpr void (&menuSay)(CMenuCallbacks*, const std::string&) = console::say;

const char* trueFalse(bool on) {
    return on ? "(True)" : "(False)";
}

}  // namespace

bool CEthernetTallyMgr::featureTests(CMenuCallbacks* menu) {
    if (menu == nullptr)
        return false;
    for (;;) {
        menuSay(menu, "\nFeature Tests  CEthernetTallyMgr \n");
        menuSay(menu, " [2] Toggle Tally Menu Tests \n");
        menuSay(menu, " [3] parse packet Test \n");
        menuSay(menu, " [4] Test Auth packet \n");
        menuSay(menu, " [5] Toggle Connection simulation \n");
        menuSay(menu, " [6] Simulate Authentication pkt received \n");
        menuSay(menu, std::string(" [7] Toggle send packets to console") +
                          trueFalse(CEthernetTallyConnection::getSendPacketsToConsole()) + "\n");
        menuSay(menu, std::string(" [8] Toggle stream packets to file") +
                          trueFalse(CEthernetTallyConnection::getStreamPacketsToFile()) + "\n");
        menuSay(menu, "\n");
        menuSay(menu, " [x]   Exit\n");
        // Any other reply, or none, leaves the page.
        switch (console::key(menu, "Select", 16, true)) {
            case '2':
                setMenuTest(!getMenuTest());
                break;
            case '3':
                setParseTestPacket(true, getTestRequestNumber());
                break;
            case '4':
                mpConnections[0]->setAuthenticationPending();
                break;
            case '5':
                simulateConnection();
                break;
            case '6':
                mpConnections[0]->setSimulateAuthPktReceived(true);
                break;
            case '7':
                CEthernetTallyConnection::toggleSendPacketsToConsole();
                break;
            case '8':
                CEthernetTallyConnection::toggleStreamPacketsToFile();
                break;
            default:
                return true;
        }
    }
}

extern "C" void tm_TestETally() {
    CEthernetTallyMgr::setMenuTest(!CEthernetTallyMgr::getMenuTest());
}

extern "C" void tm_ETParseTest(int n) {
    if (CEthernetTallyMgr* mgr = CEthernetTallyMgr::getInstance())
        mgr->setParseTestPacket(true, n);
}

extern "C" void tm_ETP(int n) {
    tm_ETParseTest(n);
}

extern "C" void tm_ETSim() {
    if (CEthernetTallyMgr* mgr = CEthernetTallyMgr::getInstance())
        mgr->simulateConnection();
}

extern "C" void tm_ETDisplayTiming(bool on) {
    CEthernetTallyMgr::setTimingDisplay(on);
}

extern "C" void tm_ETDT(bool on) {
    tm_ETDisplayTiming(on);
}

extern "C" void tm_ETResetTimers() {
    if (CEthernetTallyMgr* mgr = CEthernetTallyMgr::getInstance())
        mgr->requestTimerReset();
}

extern "C" void tm_ETTimerFreq(int n) {
    CEthernetTallyMgr::setDisplayPeriod(n);
}

extern "C" void tm_ETOutToggle() {
    const bool on = CEthernetTallyConnection::toggleSendPacketsToConsole();
    reportLine(kReportInformation, "tm_ETOutToggle - Console Output(%d)\n", on ? 1 : 0);
}

void CEthernetTallyMgr::doSave(XMLNode& node) {
    for (auto& c : mpConnections)
        node << static_cast<CFileOpsSaveLoadXmlIF&>(*c);
}

void CEthernetTallyMgr::doLoad(XMLNode& node) {
    for (auto& c : mpConnections)
        node >> static_cast<CFileOpsSaveLoadXmlIF&>(*c);
}
