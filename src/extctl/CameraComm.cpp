/*
 * Holds one slot of atomic state per camera and passes traffic between mClient and mBag. A camera
 * comes up in steps through setConnected: head and base present asks for the head type, the answer
 * enters by setCameraTypeString, and that marks the camera connected and requests all its values.
 * Those values then arrive in receiveCamData and are written to mBag. The other way, sendCamData
 * and sendCamTally drop whatever is meant for a camera that is not past the base-station state.
 * LostConnection takes every camera back to the start, and QRVAuthentication begins discovery
 * again.
 */
#include "extctl/CameraComm.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "api/cpi/ObjMap.h"
#include "config/SystemConfig.h"
#include "core/Agent.h"
#include "core/ServiceRegistry.h"
#include "extctl/CameraBag.h"
#include "frame/api/vorquillaHAL/ChassisInfoServices.h"
#include "ids/PIDType.h"
#include "ids/SuiteID.h"
#include "runtime/ReportLine.h"
#include "suites/FrFeatureSysState.h"
#include "suites/FrameBuild.h"

namespace {

constexpr short kCameraStatusSeconds = 15;
constexpr long kReconnectPauseMs = 500;
// Compared as exact text, so "1.10" or "1.1 " would count as a different version.
constexpr const char* kProtocolVersion = "1.1";

// The gateway ids that come with a value of their own.
enum : int {
    // Matched against the gatewayId of incoming indications in receiveCamData. Outgoing requests
    // use the kZamcom function codes instead, so the two sets must not be mixed.
    kIdHeadType = 1055,
    kIdColourBars = 795,
    kIdAutoIris = 784,
    kIdAutoBlack = 820,
    kIdAspectRatio = 778,
    kIdNDFilter = 1030,
    kIdVideoMode = 1047,
    kIdSceneFile = 8200,
    kIdTallyBits = 1809,
    kIdSceneFileRecall = 8195,
    kIdRedTally = 8215,
    kIdYellowTally = 8234,
    kIdGreenTally = 8265,
};

// These index the first dimension of mLastSent and mReported, which has three entries; a further
// colour needs larger arrays and a longer loop in the constructor.
enum : int { kGreen = 0, kRed = 1, kYellow = 2 };

// The colour slot of a tally function; -1 for other functions.
int colourOf(int function) {
    switch (function) {
        case kZamcomGreenTally:
            return kGreen;
        case kZamcomRedTally:
            return kRed;
        case kZamcomYellowTally:
            return kYellow;
        default:
            return -1;
    }
}

// Text without leading digits gives 0 and trailing text is ignored: "12abc" gives 12, "abc" gives
// 0. The caller cannot tell such a 0 from a real one.
int numberOf(const std::string& text) {
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

CAgent* systemAgent() {
    return CFeatureBase::getSysAgentPtr(kSystemSuite);
}

}  // namespace

// The map may be null, in which case the connected parameter works but is not registered. The
// client gets a reference to this object before the members after it are built.
CCameraComm::CCameraComm(CDeviceID did, ObjMap* map, CCameraBag& bag, unsigned short port)
    : CFeature(did, "CameraComm", "1"),
      mClient(*this, "Zamcom Receive", 2, port),
      mGatewayConnected(kPIDZamcomGatewayConnected, kCPLReadOnly, CBoolean(false), ""),
      mpMap(map),
      mBag(bag) {
    mClassName = "CCameraComm";
    // Slot 0 is filled as well, although isCamera refuses it; the spare slot lets a camera number
    // index the arrays directly.
    for (int n = 0; n < kNumSlots; ++n) {
        mHeadType[n] = -1;
        mAvailability[n] = kCameraNotConnected;
        mTallyBits[n] = 0;
        mRequestedSceneFile[n] = 0;
        mSubscribed[n] = false;
        for (int c = 0; c < 3; ++c) {
            mLastSent[c][n] = false;
            mReported[c][n] = false;
        }
    }
    if (mpMap)
        mpMap->registerParamRef(did, &mGatewayConnected, this);
}

// Members are destroyed in reverse order of declaration, and mClient is declared first, so it
// would outlive the atomics and the parameter. Stopping it here ends its reports while they still
// exist.
CCameraComm::~CCameraComm() {
    // The receive task reports to the members below it.
    mClient.stop();
    if (mpMap)
        mpMap->unregisterAppObjRef(kPIDZamcomGatewayConnected, getDevice());
}

// The version given to the client is the model name up to its first dash, followed by
// VersionNumber: a model "AB-12" contributes "AB". Without a system state service the model is
// empty and VersionNumber stands alone. The version is set before the enable, so a connection
// started by it finds the new text.
void CCameraComm::setZamcomEnable(bool on) {
    std::string model;
    if (CFrFeatureSysState* state = CServiceRegistry::instance().find<CFrFeatureSysState>())
        model = state->getSystemModelName();
    const size_t dash = model.find('-');
    mClient.setVersion((dash == std::string::npos ? model : model.substr(0, dash)) + VersionNumber);
    mClient.setQrvConnectEnable(on);
}

// An unchanged address returns at once, so setting it again does not break a running link. A new
// address is stored in any case, but the link is cycled just when it is both up and enabled.
void CCameraComm::setZamcomGatewayAddress(unsigned long address) {
    if (address == mClient.getGatewayAddress())
        return;
    mClient.setGatewayAddress(address);
    if (mClient.isConnected() && mClient.getQrvConnectEnable()) {
        // Unsubscribing comes first because it needs the old link to carry its requests. The pause
        // then holds the calling thread for kReconnectPauseMs, 500 ms, between disable and enable.
        UnsubscribeFromCameras();
        mClient.setQrvConnectEnable(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(kReconnectPauseMs));
        mClient.setQrvConnectEnable(true);
    }
}

// A number outside 1 to 99 answers kCameraNotConnected rather than reading past the array; the
// send methods rely on this as their range check.
eCameraAvailability CCameraComm::getCameraAvailablity(int camera) const {
    return isCamera(camera) ? static_cast<eCameraAvailability>(mAvailability[camera].load())
                            : kCameraNotConnected;
}

bool CCameraComm::getSubscribed(int camera) const {
    return isCamera(camera) && mSubscribed[camera].load();
}

void CCameraComm::setGatewayConnected(bool connected) {
    mGatewayConnected = connected;
}

// The text goes to both suites if there is a system agent, and to the report log with or without
// one.
void CCameraComm::showStatus(const std::string& text, short seconds, int priority) {
    if (CAgent* agent = systemAgent())
        agent->setStatusMessage(kBothSuites, text, seconds,
                                static_cast<eMessagePriority>(priority));
    reportLine(kReportInformation, "%s\n", text.c_str());
}

void CCameraComm::showOnSuite(int camera, const std::string& text, int priority) {
    if (CAgent* agent = systemAgent())
        agent->setStatusMessage(mBag.getSuiteID(camera), text, kCameraStatusSeconds,
                                static_cast<eMessagePriority>(priority));
    reportLine(kReportInformation, "%s\n", text.c_str());
}

void CCameraComm::disableGatewayInConfig() {
    if (CSystemConfig* config = CServiceRegistry::instance().find<CSystemConfig>())
        config->setZamcomEnable(false);
}

std::string CCameraComm::getSystemName() const {
    std::string name;
    CChassisInfoServices().getSystemName(name);
    return name;
}

// Called for a lost link and for one switched off; the flag changes just the message. Every camera
// is reset, whether or not it was subscribed.
void CCameraComm::LostConnection(bool disabled) {
    for (int camera = 1; camera < kNumSlots; ++camera) {
        if (mAvailability[camera].load() > kCameraNotConnected)
            mAvailability[camera] = kCameraNotConnected;
        // The list's record is what readers watch: it goes last.
        mSubscribed[camera] = false;
        mBag.setIsConnected(camera, false);
    }
    showStatus(disabled ? "QRV Connect Gateway connection disabled!"
                        : "QRV Connect Gateway lost connection!",
               kCameraStatusSeconds, 1);
}

// A version mismatch is reported as a warning but does not end the session: discovery starts in
// both cases.
void CCameraComm::QRVAuthentication(const std::string& version, const std::string& name,
                                    const std::string& location) {
    showStatus("QRV Connect Gateway from " + name + " in " + location + " is connected.",
               kCameraStatusSeconds, 0);
    if (version == kProtocolVersion)
        reportLine(kReportInformation, "QRV Connect Gateway software V%s verified\n",
                   kProtocolVersion);
    else
        reportLine(kReportWarning, "QRV Connect Gateway software V%s expected V%s used\n",
                   kProtocolVersion, version.c_str());
    DiscoverCameras();
}

void CCameraComm::DiscoverCameras() {
    if (mClient.isConnected())
        mClient.discoveryRequest(kZamcomAllCameras, true);
}

// Takes back, for each subscribed camera, the value request and the head-type request that
// setConnected made. The discovery request is withdrawn last, even when no camera was subscribed.
void CCameraComm::UnsubscribeFromCameras() {
    for (int camera = 1; camera < kNumSlots; ++camera) {
        if (!mSubscribed[camera].load())
            continue;
        mClient.functionValueRequestAll(camera, false);
        mClient.functionInfoRequest(camera, kZamcomHeadType, false);
        mSubscribed[camera] = false;
    }
    mClient.discoveryRequest(kZamcomAllCameras, false);
}

// Requests ten single functions instead of all of a camera's values, and leaves mSubscribed as it
// is. UnsubscribeFromCameras therefore does not see a subscription made here alone.
void CCameraComm::SubscribeCameraFunctions(int camera, bool on) {
    static const int kFunctions[] = {
        kZamcomAspectRatio, kZamcomAutoBlackState, kZamcomAutoIris,       kZamcomGreenTally,
        kZamcomColourBars,  kZamcomNDFilter,       kZamcomSceneFileState, kZamcomRedTally,
        kZamcomYellowTally, kZamcomVideoMode};
    for (int function : kFunctions)
        mClient.functionValueRequest(camera, function, on);
}

// Stores the new state and does what that state calls for. The usual path is kCameraHeadAndBase,
// then kCameraConnected by way of setCameraTypeString.
void CCameraComm::setConnected(int camera, eCameraAvailability state) {
    if (!isCamera(camera)) {
        reportLine(kReportError, "CameraComm::SetConnected - CameraID %d out of range\n", camera);
        return;
    }
    mAvailability[camera] = state;
    const std::string number = std::to_string(camera);
    switch (state) {
        case kCameraNotConnected:
            showOnSuite(camera, "Camera " + number + " NOT connected!", 1);
            mBag.setIsConnected(camera, false);
            break;
        case kCameraBaseStationOnly:
            showOnSuite(camera, "Camera " + number + " Base Station Only!", 1);
            break;
        case kCameraHeadAndBase:
            // The camera is put in the list before its head type is requested, so the answer finds
            // an entry for setHeadType to fill.
            mBag.insertCameraInList(camera);
            mClient.functionInfoRequest(camera, kZamcomHeadType, true);
            break;
        case kCameraConnected:
            // The record in mBag is marked connected after the request is made and mSubscribed is
            // set, so whoever sees the camera as connected there also finds getSubscribed true.
            mClient.functionValueRequestAll(camera, true);
            mSubscribed[camera] = true;
            mBag.setIsConnected(camera, true);
            showOnSuite(camera, "Camera " + number + " Connected.", 0);
            break;
        case kCameraHeadTypeChanged:
            // The state stays at kCameraHeadTypeChanged until the type string arrives and
            // setCameraTypeString sets kCameraConnected again.
            mClient.functionInfoRequest(camera, kZamcomHeadType, true);
            break;
        default:
            reportLine(kReportError, "CameraComm::SetConnected command not valid!\n");
            break;
    }
}

void CCameraComm::setCameraTypeString(int camera, const std::string& text) {
    if (!isCamera(camera)) {
        reportLine(kReportError, "setCameraTypeString - CameraID %d out of range\n", camera);
        return;
    }
    // The type is stored before the camera is announced as connected, so readers reacting to the
    // connection see the new head type.
    mBag.setHeadType(camera, text);
    setConnected(camera, kCameraConnected);
}

void CCameraComm::receiveCamData(int camera, int gatewayId, const std::string& value) {
    if (!isCamera(camera)) {
        reportLine(kReportError, "CameraID %d out of range\n", camera);
        return;
    }
    // Both readings of the text are made up front and each case takes the one it needs. The switch
    // reading accepts exactly "1"; any other text, such as "01", counts as off.
    const int number = numberOf(value);
    const bool on = value == "1";
    switch (gatewayId) {
        case kIdHeadType:
            mHeadType[camera] = number;
            setConnected(camera, kCameraHeadTypeChanged);
            break;
        case kIdColourBars:
            mBag.setColorBarsOn(camera, on);
            break;
        case kIdAutoIris:
            mBag.setAutoIrisOn(camera, on);
            break;
        case kIdAutoBlack:
            mBag.setAutoBlackOn(camera, on);
            break;
        case kIdAspectRatio:
            mBag.setAspectRatio(camera, number);
            break;
        case kIdNDFilter:
            mBag.setNDfilter(camera, number);
            break;
        case kIdVideoMode:
            mBag.setVideoMode(camera, number);
            break;
        case kIdSceneFile:
            mBag.setSceneFile(camera, number);
            break;
        case kIdTallyBits: {
            // Bit 0 is red and bit 1 is yellow. With 1 stored and 3 arriving, changed is 2, so
            // yellow is switched on and red is left alone. A repeated mask changes nothing, and so
            // does not overwrite what a colour's own indication wrote in between.
            const unsigned long bits = static_cast<unsigned long>(number);
            const unsigned long changed = bits ^ mTallyBits[camera].exchange(bits);
            if (changed & 1u)
                mBag.setTallyRed(camera, (bits & 1u) != 0);
            if (changed & 2u)
                mBag.setTallyYellow(camera, (bits & 2u) != 0);
            break;
        }
        case kIdSceneFileRecall:
            // The indication carries a result and not the file: 2 applies the number sendCamData
            // kept in mRequestedSceneFile, 3 reports a failed recall, and other results are
            // ignored.
            if (number == 2)
                mBag.setSceneFile(camera, mRequestedSceneFile[camera].load());
            else if (number == 3)
                reportLine(kReportWarning, "Camera: %d scene file recall failed!\n", camera);
            break;
        case kIdRedTally:
            // The report is noted before the record is updated, so a tally sent in reaction to the
            // record is compared with the camera's real state.
            reportTally(camera, kRed, on);
            mBag.setTallyRed(camera, on);
            break;
        case kIdYellowTally:
            reportTally(camera, kYellow, on);
            mBag.setTallyYellow(camera, on);
            break;
        case kIdGreenTally:
            reportTally(camera, kGreen, on);
            mBag.setTallyGreen(camera, on);
            break;
        default:
            reportLine(kReportWarning, "Camera Function: %d not supported!\n", gatewayId);
            break;
    }
}

// The first report of a colour is what the camera shows: the frame sends
// that colour only when its wish differs.
void CCameraComm::reportTally(int camera, int colour, bool on) {
    // The exchange lets one caller alone see false, so later reports do not touch mLastSent. If
    // red is first reported on, a wish for on is then skipped and a wish for off is sent.
    if (!mReported[colour][camera].exchange(true))
        mLastSent[colour][camera] = on;
}

void CCameraComm::sendCamData(int camera, int function, int value) {
    // This comparison depends on the order of eCameraAvailability: kCameraNotConnected must not
    // rank above kCameraBaseStationOnly. It also stops out-of-range numbers before the arrays
    // below are indexed.
    if (getCameraAvailablity(camera) <= kCameraBaseStationOnly)
        return;
    // Kept before the change is sent; stored afterwards, a quick answer in receiveCamData could
    // apply the previously requested file.
    if (function == kZamcomSceneFileRecall)
        mRequestedSceneFile[camera] = static_cast<short>(value);
    mClient.functionValueChange(camera, function, value, false);
}

void CCameraComm::sendCamTally(int camera, int function, bool on) {
    if (getCameraAvailablity(camera) <= kCameraBaseStationOnly)
        return;
    // A function that is not a tally gives -1; it skips the comparison and the record, and is sent
    // on each call.
    const int colour = colourOf(function);
    if (colour >= 0 && mLastSent[colour][camera].load() == on)
        return;
    // A change the FIFO refused is not the camera's yet: the next pass sends it.
    if (mClient.functionValueChange(camera, function, on ? 1 : 0, false) && colour >= 0)
        mLastSent[colour][camera] = on;
}
