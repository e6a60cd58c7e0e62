// The frame's client of the camera-control gateway (TCP 8080): the receive
// task connects while enabled, authenticates, cuts the stream into XML
// documents and hands what they say to its owner; requests go out through
// a FIFO and the send thread.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "runtime/MsgQueues.h"
#include "runtime/SynchronizationObject.h"
#include "runtime/Thread.h"

class CZamcomSocket;

// Connection state of one camera as the gateway reports it.
enum eCameraAvailability : int {
    kCameraNotConnected = 0,
    kCameraBaseStationOnly = 1,
    kCameraHeadAndBase = 2,
    kCameraConnected = 3,
    kCameraHeadTypeChanged = 4,
};

// Camera functions, each with its gateway id (kZamcomFunctionIds).
enum eZamcomGatewayFunction : int {
    kZamcomAutoBlackChange = 0,
    kZamcomSceneFileRecall = 1,
    kZamcomHeadType = 2,
    kZamcomAspectRatio = 3,
    kZamcomAutoBlackState = 4,
    kZamcomAutoIris = 5,
    kZamcomGreenTally = 6,
    kZamcomColourBars = 7,
    kZamcomNDFilter = 8,
    kZamcomRedTally = 9,
    kZamcomYellowTally = 10,
    kZamcomVideoMode = 11,
    kZamcomSceneFileState = 12,
    kZamcomAllFunctions = 13,
};
constexpr int kNumZamcomFunctions = 13;
extern const char* const kZamcomFunctionIds[kNumZamcomFunctions];
// Discovery of every camera.
constexpr int kZamcomAllCameras = 100;

// What the client tells the one who owns it (the camera communication).
class CZamcomGatewayOwnerIF {
public:
    virtual ~CZamcomGatewayOwnerIF() = default;
    virtual void setGatewayConnected(bool connected) = 0;
    virtual void LostConnection(bool disabled) = 0;
    virtual void QRVAuthentication(const std::string& version, const std::string& name,
                                   const std::string& location) = 0;
    virtual void setConnected(int camera, eCameraAvailability state) = 0;
    virtual void setCameraTypeString(int camera, const std::string& text) = 0;
    virtual void receiveCamData(int camera, int gatewayId, const std::string& value) = 0;
    virtual bool getSubscribed(int camera) const = 0;
    // The status line of both suites and the console.
    virtual void showStatus(const std::string& text, short seconds, int priority) = 0;
    // The system configuration's gateway enable goes off.
    virtual void disableGatewayInConfig() = 0;
    // The frame's system name, for the authentication request.
    virtual std::string getSystemName() const = 0;
};

class CZamcomSendThread : public CThread {
public:
    CZamcomSendThread(CFifo& fifo, CZamcomSocket& socket);
    ~CZamcomSendThread() override;
    void run() override;
    void enableSend(bool on) { mSendDisabled = !on; }
    bool isSendEnabled() const { return !mSendDisabled; }

protected:
    void requestEnd() override {
        mEnd = true;
        mFifo.wakeReader();
    }

private:
    CFifo& mFifo;
    CZamcomSocket& mSocket;
    std::atomic<bool> mSendDisabled{true};
    std::atomic<bool> mEnd{false};
};

class CZamcomGatewayClient : public CTask {
public:
    static constexpr unsigned short kGatewayPort = 8080;
    static constexpr long kFifoSize = 2048;
    static constexpr int kFailuresBeforeBackOff = 3;
    static constexpr long kBackOffMs = 5000;

    CZamcomGatewayClient(CZamcomGatewayOwnerIF& owner, const char* taskName = "Zamcom Receive",
                         ThreadPriority priority = 2, unsigned short port = kGatewayPort);
    ~CZamcomGatewayClient() override;

    void run() override;
    void localStop() override;

    bool startSendRecieve();
    bool getQrvConnectEnable();
    void setQrvConnectEnable(bool on);
    // Set by the configuration thread, read by the receive task.
    void setVersion(const std::string& version);
    std::string getVersion() const;
    unsigned long getGatewayAddress() const { return mGatewayAddress.load(); }
    void setGatewayAddress(unsigned long address) { mGatewayAddress = address; }
    bool isConnected() const { return mConnected.load(); }
    void DisconnectFromGateway();

    void appAuthRequest();
    void discoveryRequest(int camera, bool subscribe);
    void functionInfoRequest(int camera, int function, bool subscribe);
    void functionValueRequest(int camera, int function, bool subscribe);
    void functionValueRequestAll(int camera, bool subscribe);
    // False when the send FIFO refused the request.
    bool functionValueChange(int camera, int function, int value, bool relative);
    bool queueCmd(const std::string& text);
    void receiveResponse(const std::string& text);

    // Every wait of the run loop goes through here (tests record them and
    // do not wait); the run loop leaves when it answers true.
    void setPause(std::function<void(long ms)> pause) { mPause = std::move(pause); }
    // Consecutive failed connection attempts.
    int getFailures() const { return mFailures.load(); }
    CZamcomSendThread& getSendThread() { return *mpSendThread; }
    unsigned documentsBegun() const;

private:
    bool pause(long ms);
    void connectOnce();

    std::atomic<unsigned long> mGatewayAddress{0};
    std::atomic<bool> mConnected{false};
    bool mSocketsReady;
    CZamcomGatewayOwnerIF& mOwner;
    std::unique_ptr<CZamcomSocket> mpSocket;
    CFifo mSendFifo;
    std::unique_ptr<CZamcomSendThread> mpSendThread;
    mutable std::mutex mVersionMutex;
    std::string mVersion;
    std::atomic<bool> mStopRequested{false};
    bool mConnectEnable;
    CSyncMutex mConnectEnableMutex;
    unsigned short mPort;
    std::atomic<int> mFailures{0};
    std::function<void(long)> mPause;
};
