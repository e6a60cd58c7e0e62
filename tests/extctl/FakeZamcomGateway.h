// A camera-control gateway for the tests: listens on a loopback port,
// takes one connection at a time, collects what the frame sends and sends
// what the test gives it. Nothing runs on its own: the test polls it.
#pragma once

#include <cstddef>
#include <string>

#include "platform/Socket.h"

namespace zamcomtest {

class FakeGateway {
public:
    // Port 0: the host chooses.
    explicit FakeGateway(unsigned short port = 0) : mListen(plat::socketStream()) {
        plat::SockAddrIn a{plat::kAfInet, plat::hostToNet16(port), plat::inetAddr("127.0.0.1")};
        if (plat::bindSocket(mListen, a) == 0 && plat::listenSocket(mListen, 4) == 0) {
            plat::SockAddrIn bound{};
            plat::getSocketName(mListen, &bound);
            mPort = plat::netToHost16(bound.sin_port);
        }
    }
    ~FakeGateway() {
        hangUp();
        plat::closeSocket(mListen);
    }
    FakeGateway(const FakeGateway&) = delete;
    FakeGateway& operator=(const FakeGateway&) = delete;

    unsigned short port() const { return mPort; }
    bool connected() const { return mPeer >= 0; }
    int accepted() const { return mAccepted; }
    // Accepts a waiting connection and takes what arrived, waiting up to ms.
    void poll(int ms = 10) {
        if (mPeer < 0) {
            if (plat::waitReadable(mListen, ms) == 1) {
                mPeer = plat::acceptSocket(mListen, nullptr);
                if (mPeer >= 0)
                    ++mAccepted;
            }
            return;
        }
        if (plat::waitReadable(mPeer, ms) != 1)
            return;
        char buffer[8192];
        const long got = plat::recvStream(mPeer, buffer, sizeof buffer);
        if (got <= 0) {
            hangUp();
            return;
        }
        mText.append(buffer, static_cast<std::size_t>(got));
    }
    void send(const std::string& text) {
        if (mPeer >= 0)
            plat::sendStream(mPeer, text.data(), static_cast<long>(text.size()));
    }
    void hangUp() {
        if (mPeer >= 0)
            plat::closeSocket(mPeer);
        mPeer = -1;
    }
    std::size_t count(const std::string& what, std::size_t from = 0) const {
        std::size_t n = 0;
        for (std::size_t at = mText.find(what, from); at != std::string::npos;
             at = mText.find(what, at + 1))
            ++n;
        return n;
    }

    std::string mText;

private:
    plat::SocketHandle mListen;
    plat::SocketHandle mPeer = -1;
    unsigned short mPort = 0;
    int mAccepted = 0;
};

// What a gateway says of camera n's head and base station, and of its head
// type (one option, "HDK", for the value 3).
inline std::string cameraFound(int n) {
    return "<device-information-indication><device><name>" + std::to_string(n) +
           "</name><connecteddevice>Camera</connecteddevice>"
           "<connecteddevice>Basestation</connecteddevice></device>"
           "</device-information-indication>\n";
}
inline std::string headType(int n) {
    return "<function-information-indication><name>" + std::to_string(n) +
           "</name><function id=\"1055\"><value>3</value><option name=\"HDK\">3</option>"
           "</function></function-information-indication>\n";
}
// The change the frame sends camera n for a gateway function id.
inline std::string change(int n, const char* id, int value) {
    return "<function-value-change response-level=\"ErrorOnly\"><name>" + std::to_string(n) +
           "</name><type>CameraSystem</type><function id=\"" + id +
           "\"><value relative=\"false\">" + std::to_string(value) +
           "</value></function></function-value-change>\n";
}

}  // namespace zamcomtest
