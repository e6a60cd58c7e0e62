/*
 * Keeps a socket link to a gateway and exchanges XML documents over it with two threads. The
 * receive task, run, connects while the link is enabled, takes in documents and passes their
 * content to the owner through receiveResponse. Requests are built as text by the calling thread
 * and queued in mSendFifo, which the send thread empties into the same socket. mConnected is
 * changed by the receive task, while the enable flag can be set from outside and is acted on at
 * the task's next turn. startSendRecieve must run before anything is sent or received.
 */
#include "extctl/ZamcomGatewayClient.h"

#include <pugixml.hpp>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "extctl/ZamcomSocket.h"
#include "runtime/ReportLine.h"

// Indexed by function number, so the order must be that of the function constants. The ids are
// text because they are pasted into requests as they stand.
const char* const kZamcomFunctionIds[kNumZamcomFunctions] = {
    "8198", "4098", "1055", "778",  "820",  "784",  "8265",
    "795",  "1030", "8215", "8234", "1047", "8200",
};

namespace {

// A push wakes the send thread and a stop ends its wait, so the time-out
// only bounds an idle wait: an idle link costs a wake-up a second, not 200.
constexpr long kSendFifoTimeoutMs = 1000;
// Room for one pop of the send FIFO. A value request naming all 13 functions comes to about 435
// characters and fits.
constexpr long kSendMessageMax = 512;
constexpr long kFullFifoWaitMs = 10;
constexpr long kAfterConnectMs = 50;
constexpr long kIdleMs = 1000;
constexpr short kGatewayStatusSeconds = 60;
constexpr const char* kResponseLevel = " response-level=\"ErrorOnly\"";
constexpr const char* kCameraType = "<type>CameraSystem</type>";
constexpr int kHeadTypeId = 1055;

const char* boolText(bool on) {
    return on ? "true" : "false";
}

std::string nameElement(int camera) {
    return "<name>" + std::to_string(camera) + "</name>";
}

std::string functionElement(int function) {
    return std::string("<function id=\"") + kZamcomFunctionIds[function] + "\" />";
}

bool isFunction(int function) {
    return function >= 0 && function < kNumZamcomFunctions;
}

// The decimal camera number of a child "name"; -1 when it is none.
int cameraOf(const pugi::xml_node& node) {
    // pugixml gives an empty string for a missing name, so nothing is converted and the result is
    // -1. The end test refuses trailing text: 12 is camera 12, 12a is -1, and 100001 is past the
    // limit and also -1.
    const char* text = node.child("name").child_value();
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && n >= 0 && n <= 100000 ? static_cast<int>(n) : -1;
}

}  // namespace

// ---- send thread

CZamcomSendThread::CZamcomSendThread(CFifo& fifo, CZamcomSocket& socket)
    : CThread("Zamcom Send", 2, 0, 100000), mFifo(fifo), mSocket(socket) {}

CZamcomSendThread::~CZamcomSendThread() {
    stop();
}

void CZamcomSendThread::run() {
    char message[kSendMessageMax];
    while (!mEnd.load()) {
        const long n = mFifo.pop(message, sizeof message);
        // While sending is disabled, messages are still taken out and dropped, so requests for a
        // dead link do not pile up for the next one. A failed send disables it until
        // enableSend(true).
        if (n <= 0 || mSendDisabled.load())
            continue;
        if (mSocket.Send(message, static_cast<unsigned>(n)) == -1)
            mSendDisabled = true;
    }
}

// ---- client

CZamcomGatewayClient::CZamcomGatewayClient(CZamcomGatewayOwnerIF& owner, const char* taskName,
                                           ThreadPriority priority, unsigned short port)
    : CTask(taskName, priority, 0, 100000, 5, 5000, 5000),
      mSocketsReady(false),
      mOwner(owner),
      mpSocket(std::make_unique<CZamcomSocket>()),
      mConnectEnable(false),
      mConnectEnableMutex(false, "Connect_Enable"),
      mPort(port) {
    mSocketsReady = mpSocket->Initialize() == 0;
    mSendFifo.open(kFifoSize);
    mSendFifo.setTimeout(kSendFifoTimeoutMs);
    mpSendThread = std::make_unique<CZamcomSendThread>(mSendFifo, *mpSocket);
}

CZamcomGatewayClient::~CZamcomGatewayClient() {
    // Both threads use the socket, so the receive task ends first, then the send thread, whose
    // destructor stops it, and the connection is closed last.
    CThread::stop();
    mpSendThread.reset();
    DisconnectFromGateway();
}

void CZamcomGatewayClient::localStop() {
    // Set before the socket is shut down, so that once the receive ends, run finds the stop
    // instead of connecting again.
    mStopRequested = true;
    CTask::localStop();
    // A receive waiting inside a document sees the end of stream; the
    // descriptor is closed by the receive thread itself, so its number
    // cannot be taken by another connection while that thread still waits.
    if (mpSocket)
        mpSocket->shutDown();
}

bool CZamcomGatewayClient::startSendRecieve() {
    CSignalingEvent started;
    start(started);
    if (!started.blockUntilComplete()) {
        reportLine(kReportError,
                   "ZamcomGatewayClient::startSendRecieve(): task could not be started.\n");
        return false;
    }
    mpSendThread->enableSend(true);
    mpSendThread->start();
    reportLine(kReportInformation, "QRV Connect SendThread Started\n");
    return true;
}

void CZamcomGatewayClient::setVersion(const std::string& version) {
    // The receive task reads the version for its authentication request, so it is changed under a
    // lock and the getter returns a copy made under the same lock.
    std::lock_guard<std::mutex> guard(mVersionMutex);
    mVersion = version;
}

std::string CZamcomGatewayClient::getVersion() const {
    std::lock_guard<std::mutex> guard(mVersionMutex);
    return mVersion;
}

unsigned CZamcomGatewayClient::documentsBegun() const {
    return mpSocket->documentsBegun();
}

bool CZamcomGatewayClient::getQrvConnectEnable() {
    CSyncLock guard(mConnectEnableMutex);
    return mConnectEnable;
}

void CZamcomGatewayClient::setQrvConnectEnable(bool on) {
    CSyncLock guard(mConnectEnableMutex);
    mConnectEnable = on;
}

void CZamcomGatewayClient::DisconnectFromGateway() {
    if (mSocketsReady && mpSocket)
        mpSocket->DisconnectFromHost();
}

bool CZamcomGatewayClient::pause(long ms) {
    // A set mPause does the waiting itself, and the stop is then polled without a wait. True means
    // that a stop is wanted.
    if (mPause) {
        mPause(ms);
        ms = 0;
    }
    return checkStopped(ms) || mStopRequested.load();
}

void CZamcomGatewayClient::run() {
    signalStarted();
    mStopRequested = false;
    while (!mStopRequested.load() && !checkStopped(0)) {
        // Both states are read once a turn so that the branches judge the same pair: both set
        // receives, enabled alone connects, connected alone closes the link, neither idles. A
        // disable during Receive is acted on after it returns.
        const bool enabled = getQrvConnectEnable();
        const bool connected = mConnected.load();
        if (connected && enabled) {
            std::string text;
            // Above zero is a document and below zero a lost link; zero changes nothing, and the
            // next turn tests stop and enable again.
            const int length = mpSocket->Receive(text);
            if (length > 0) {
                receiveResponse(text);
            } else if (length < 0) {
                mConnected = false;
                mOwner.setGatewayConnected(false);
                mOwner.LostConnection(false);
                mpSocket->DisconnectFromHost();
            }
        } else if (enabled) {
            connectOnce();
        } else if (connected) {
            mConnected = false;
            mOwner.setGatewayConnected(false);
            mOwner.LostConnection(true);
            mpSocket->DisconnectFromHost();
            // A disable clears the failure count, so the next enable starts with its immediate
            // retries again.
            mFailures = 0;
        } else if (pause(kIdleMs)) {
            break;
        }
    }
    reportLine(kReportInformation,
               "ZamcomGatewayClient::run(): Normal request to terminate thread.\n");
    reportLine(kReportInformation, "ZamcomGatewayClient::run(): Terminating thread!\n");
    checkStopped(0);
}

void CZamcomGatewayClient::connectOnce() {
    const unsigned long address = mGatewayAddress.load();
    if (address == 0) {
        mOwner.showStatus("QRV Connect Gateway Address is 0.0.0.0, CANNOT Connect",
                          kGatewayStatusSeconds, 1);
        // Without this, run would come straight back with the same zero address and show the
        // status over and over.
        setQrvConnectEnable(false);
        mOwner.disableGatewayInConfig();
        return;
    }
    const int result =
        mpSocket->ConnectToHost("ZamcomGateway", static_cast<unsigned>(address), mPort);
    if (result == 0) {
        mConnected = true;
        mOwner.setGatewayConnected(true);
        // A failed send on the previous link leaves sending disabled; the send thread would then
        // drop the authentication request queued below.
        mpSendThread->enableSend(true);
        pause(kAfterConnectMs);
        appAuthRequest();
        mFailures = 0;
        return;
    }
    if (result == -2) {
        mOwner.showStatus("Socket Error: Requires switcher restart to connect.",
                          kGatewayStatusSeconds, 2);
        return;
    }
    mpSocket->DisconnectFromHost();
    // The first kFailuresBeforeBackOff failures in a row are retried at once. The next one shows
    // the status and waits kBackOffMs, as do those after it, until a connection or a disable
    // resets the count.
    if (++mFailures > kFailuresBeforeBackOff) {
        mOwner.showStatus("No QRV Connect Gateway Available. Attempting Reconnect.",
                          kGatewayStatusSeconds, 1);
        pause(kBackOffMs);
    }
}

// ---- requests

bool CZamcomGatewayClient::queueCmd(const std::string& text) {
    // Callers are other threads: the task's own stop event is not theirs
    // to wait on.
    if (static_cast<long>(mSendFifo.getSendBytesAvail()) <= static_cast<long>(text.size()))
        std::this_thread::sleep_for(std::chrono::milliseconds(kFullFifoWaitMs));
    // Zero from push is taken as a full FIFO. The wait above is made once, so text that still does
    // not fit is lost and the caller gets false.
    if (mSendFifo.push(text.data(), static_cast<long>(text.size())) != 0)
        return true;
    reportLine(kReportError, "*** Zamcom Send FIFO Full!\n");
    return false;
}

void CZamcomGatewayClient::appAuthRequest() {
    queueCmd(std::string("<application-authentication-request xml-protocol=\"1.1\"") +
             kResponseLevel + "><name>" + mOwner.getSystemName() + " " + getVersion() +
             "</name></application-authentication-request>");
}

void CZamcomGatewayClient::discoveryRequest(int camera, bool subscribe) {
    std::string text = std::string("<device-information-request subscribe=\"") +
                       boolText(subscribe) + "\"" + kResponseLevel + ">";
    if (camera != kZamcomAllCameras)
        text += nameElement(camera);
    text += kCameraType;
    text += "</device-information-request>\n";
    queueCmd(text);
}

void CZamcomGatewayClient::functionInfoRequest(int camera, int function, bool subscribe) {
    std::string text = std::string("<function-information-request subscribe=\"") +
                       boolText(subscribe) + "\"" + kResponseLevel + ">" + nameElement(camera) +
                       kCameraType;
    // An unknown function is left out and the request still goes, whereas functionValueRequest and
    // functionValueChange send nothing for one.
    if (isFunction(function))
        text += functionElement(function);
    text += "</function-information-request>\n";
    queueCmd(text);
}

namespace {

// The subscribe attribute is left out in one case, when a subscription is wanted and already
// exists. Wanted but not yet held, it is sent as true; not wanted, it is sent as false whatever
// the present state.
std::string valueRequestStart(bool subscribe, bool alreadySubscribed, int camera) {
    std::string text = "<function-value-request";
    if (!(subscribe && alreadySubscribed))
        text += std::string(" subscribe=\"") + boolText(subscribe) + "\"";
    text += kResponseLevel;
    text += ">\n" + nameElement(camera) + "\n" + kCameraType + "\n";
    return text;
}

}  // namespace

void CZamcomGatewayClient::functionValueRequest(int camera, int function, bool subscribe) {
    if (!isFunction(function))
        return;
    std::string text = valueRequestStart(subscribe, mOwner.getSubscribed(camera), camera);
    text += functionElement(function) + "\n";
    text += "</function-value-request>\n";
    queueCmd(text);
}

void CZamcomGatewayClient::functionValueRequestAll(int camera, bool subscribe) {
    std::string text = valueRequestStart(subscribe, mOwner.getSubscribed(camera), camera);
    // Both bounds are included and the counter indexes kZamcomFunctionIds, so the constants
    // between them must stay consecutive.
    for (int function = kZamcomAspectRatio; function <= kZamcomSceneFileState; ++function)
        text += functionElement(function) + "\n";
    text += "</function-value-request>\n";
    queueCmd(text);
}

bool CZamcomGatewayClient::functionValueChange(int camera, int function, int value, bool relative) {
    if (!isFunction(function))
        return false;
    return queueCmd(std::string("<function-value-change") + kResponseLevel + ">" + nameElement(camera) +
             kCameraType + "<function id=\"" + kZamcomFunctionIds[function] +
             "\"><value relative=\"" + boolText(relative) + "\">" + std::to_string(value) +
             "</value></function></function-value-change>\n");
}

// ---- what the gateway says

void CZamcomGatewayClient::receiveResponse(const std::string& text) {
    pugi::xml_document document;
    // These are pugixml's defaults except that attribute white space is also trimmed and runs of
    // it collapsed. Declarations and comments are not kept as nodes, which is why first_child
    // below is the root element.
    const unsigned options =
        pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol | pugi::parse_wnorm_attribute;
    const pugi::xml_parse_result parsed = document.load_string(text.c_str(), options);
    const pugi::xml_node root = document.first_child();
    // A failed parse or an empty document gives an empty name, which matches no branch and ends in
    // the error report.
    const std::string name = parsed && root ? root.name() : "";
    if (name == "application-authentication-indication") {
        mOwner.QRVAuthentication(root.attribute("xml-protocol").value(),
                                 root.child("name").child_value(),
                                 root.child("location").child_value());
    } else if (name == "request-response") {
        const std::string result = root.attribute("result").value();
        if (result != "Ok")
            reportLine(kReportWarning, "QRV Connect Response: %s\nQRV Connect Message: %s\n",
                       result.c_str(), root.attribute("message").value());
    } else if (name == "device-information-indication") {
        for (pugi::xml_node device : root.children("device")) {
            const int camera = cameraOf(device);
            // The listed parts decide the state: Camera with Basestation is head and base,
            // Basestation alone is base station only, neither is not connected. Camera alone makes
            // no call, so the owner keeps the state it had.
            bool head = false, base = false;
            for (pugi::xml_node connected : device.children("connecteddevice")) {
                const std::string what = connected.child_value();
                head = head || what == "Camera";
                base = base || what == "Basestation";
            }
            if (head && base)
                mOwner.setConnected(camera, kCameraHeadAndBase);
            else if (base)
                mOwner.setConnected(camera, kCameraBaseStationOnly);
            else if (!head)
                mOwner.setConnected(camera, kCameraNotConnected);
        }
    } else if (name == "function-information-indication") {
        const int camera = cameraOf(root);
        for (pugi::xml_node function : root.children("function")) {
            if (function.attribute("id").as_int(-1) != kHeadTypeId)
                continue;
            // The function holds its current value and a list of options. The option whose text
            // equals the value supplies the type through its name attribute: with value 2, the
            // option with text 2 is taken. Without a match the owner is not called.
            const std::string value = function.child("value").child_value();
            for (pugi::xml_node option : function.children())
                // The value element itself names nothing.
                if (option.type() == pugi::node_element &&
                    std::strcmp(option.name(), "value") != 0 && value == option.child_value()) {
                    mOwner.setCameraTypeString(camera, option.attribute("name").value());
                    break;
                }
        }
    } else if (name == "function-value-indication") {
        const int camera = cameraOf(root);
        // One indication can carry several functions, handed on one by one. A missing id goes to
        // the owner as -1 and a missing value as empty text.
        for (pugi::xml_node function : root.children("function"))
            mOwner.receiveCamData(camera, function.attribute("id").as_int(-1),
                                  function.child("value").child_value());
    } else {
        reportLine(kReportError,
                   "Error: Zamcom XML command not found!\nZamcom Gateway Message Error:\n%s\n",
                   text.c_str());
    }
}
