#include "tally/EthernetTallyMgr.h"

#include <cstring>
#include <exception>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "api/cpi/ObjMap.h"
#include "api/cpi/ParamXml.h"
#include "core/FrameMsg.h"
#include "fileops/xml/XmlNode.h"
#include "frame/mainframe/api/SysManage/ConnectServer.h"
#include "ids/DeviceID.h"
#include "ids/PIDType.h"
#include "panellink/CPISetData.h"
#include "platform/Socket.h"
#include "runtime/MainFrameThreads.h"
#include "runtime/ReportLine.h"
#include "runtime/Thread.h"
#include "tally/EthernetTallyFrame.h"
#include "tally/EthernetTallyFrameIF.h"
#include "tally/EthernetTallySend.h"
#include "tally/FrameTallyMgr.h"
#include "ids/FrameDimensions.h"

namespace {

constexpr int kConnectionNumbers[CEthernetTallyMgr::kNumConnections] = {0, 1, 2, 15};
constexpr unsigned long kStackSize = 100000;
constexpr long kIdleWaitMs = 1000;
constexpr long kReadWaitMs = 200;
constexpr std::size_t kMaxName = 30;
constexpr std::size_t kMaxPanel = 4;
constexpr std::size_t kMaxShort = 8;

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
                    mWake.lock(kIdleWaitMs);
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
    if (plat::setKeepAlive(socket, true) != 0)
        reportLine(kReportError, "ERROR: setsockopt - failed to set SO_KEEPALIVE (%d)\n", -1);
    mSendKey = mMgr.getSendQueue().openKey(socket);
    mSplitter.reset();
    mState = static_cast<short>(1);
    setSuiteSubscriptionState(0);
    mAuthenticated = false;
    mPending = false;
    reportLine(kReportInformation, "Ethernet Tally - Connection opened \n");
    if (mpReceiver)
        mpReceiver->wake();
    return 1;
}

void CEthernetTallyConnection::closeConnection() {
    std::lock_guard<std::recursive_mutex> guard(mLock);
    if (mSocket < 0 && getConnectionState() == 0)
        return;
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
                requestFullPkt(r + 1);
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

void CEthernetTallyConnection::tallyCalcEF() {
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
    std::vector<std::string> out;
    mPkts.process(packets, kETallyAuthentication, 0, subscribed, out);
    if (valid)
        for (int s = 0; s < 2; ++s)
            if (subscribed[s])
                for (int k = 1; k < kNumETallyPktMgrs; ++k)
                    mPkts.process(packets, k, s, subscribed, out);
    if (out.empty())
        return;
    out.push_back(packets.setComplete());
    std::lock_guard<std::recursive_mutex> guard(mLock);
    for (const std::string& text : out)
        mMgr.getSendQueue().queuePacketForSend(mSendKey, text);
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
}

CEthernetTallyMgr::~CEthernetTallyMgr() {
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
    mUpdateComplete = mPackets->update(mFieldCounter, needed);
    for (auto& c : mpConnections)
        c->tallyCalcEF();
}

void CEthernetTallyMgr::doSave(XMLNode& node) {
    for (auto& c : mpConnections)
        node << static_cast<CFileOpsSaveLoadXmlIF&>(*c);
}

void CEthernetTallyMgr::doLoad(XMLNode& node) {
    for (auto& c : mpConnections)
        node >> static_cast<CFileOpsSaveLoadXmlIF&>(*c);
}
