/*
 * Exercises the connection monitor through its static interface and, over loopback UDP, with a
 * simulated panel. Pending requests sit in a list held by the class rather than by a test, so
 * entries can carry over between tests run in one process. After a start on port 0 the real port
 * is read back from getServerPorts(), and a panel must sync with it before sending. The emptied
 * pending list is the sign that a valid connect message reached the monitor.
 */
#include "frame/mainframe/api/SysManage/ConnectionMonitorTask.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "panellink/TestPanel.h"

namespace connection_monitor_task_test {

using namespace paneltest;

namespace {

// The exact counts need a list that is empty at the start. Two ports on one host give 2, the
// duplicate and the null pointer add nothing, and processing the first address leaves 1 and lets
// it be inserted again.
TEST(ConnectionMonitorTest, ARequestInProgressIsOnePanelAddressAndPort) {
    sockaddr_in a = rdptest::loopback(41000);
    sockaddr_in sameHostOtherPort = rdptest::loopback(41002);
    EXPECT_TRUE(CConnectMonitorTask::insertConnectRequest(&a));
    EXPECT_FALSE(CConnectMonitorTask::insertConnectRequest(&a));
    EXPECT_TRUE(CConnectMonitorTask::insertConnectRequest(&sameHostOtherPort));
    EXPECT_FALSE(CConnectMonitorTask::insertConnectRequest(nullptr));
    EXPECT_EQ(CConnectMonitorTask::getConnectRequestCount(), 2u);
    CConnectMonitorTask::connectRequestProcessed(&a);
    EXPECT_EQ(CConnectMonitorTask::getConnectRequestCount(), 1u);
    EXPECT_TRUE(CConnectMonitorTask::insertConnectRequest(&a));
}

TEST(ConnectionMonitorTest, APortThatCannotBeOpenedIsAFailedStart) {
    const uint16_t port = rdptest::freeUdpPair();
    // Holding the port on all interfaces makes the monitor's own bind fail. getInstance() is
    // non-null after the failed start although no port is listed, so an instance is no sign of a
    // running server.
    plat::SocketHandle held = rdptest::bindUdp(port, "0.0.0.0");
    ASSERT_NE(held, plat::kInvalidSocket);
    EXPECT_FALSE(CConnectMonitorTask::startServer(nullptr, port));
    EXPECT_NE(CConnectMonitorTask::getInstance(), nullptr);
    EXPECT_TRUE(CConnectMonitorTask::getServerPorts().empty());
    plat::closeSocket(held);
    EXPECT_TRUE(CConnectMonitorTask::startServer(nullptr, 0));
    ASSERT_EQ(CConnectMonitorTask::getServerPorts().size(), 1u);
}

TEST(ConnectionMonitorTest, OnlyConnectMessagesReachTheMonitor) {
    ASSERT_TRUE(CConnectMonitorTask::startServer(nullptr, 0));
    const uint16_t to = CConnectMonitorTask::getServerPorts().at(0);
    Panel panel;
    ASSERT_TRUE(panel.sync(to));
    sockaddr_in pending = rdptest::loopback(42000);
    ASSERT_TRUE(CConnectMonitorTask::insertConnectRequest(&pending));
    // Read rather than assumed to be 1, since requests from an earlier test may still be pending.
    const size_t pendingCount = CConnectMonitorTask::getConnectRequestCount();

    // Acknowledged, then dropped: the pending list is untouched.
    ASSERT_TRUE(panel.send(to, setMsg(0x1153, 2, 0x00020001, 1)));
    Bytes corrupt = connectMsg(1, panel.port(), "X");
    corrupt[11] ^= 1;  // checksum
    ASSERT_TRUE(panel.send(to, corrupt));
    EXPECT_EQ(CConnectMonitorTask::getConnectRequestCount(), pendingCount);

    // A connect request that no manager can make empties the list.
    ASSERT_TRUE(panel.send(to, connectMsg(1, panel.port(), "X")));
    // The list is emptied asynchronously, so it is polled for up to five seconds. The loop ends on
    // success and on time-out alike; the check after it tells them apart.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (CConnectMonitorTask::getConnectRequestCount() != 0 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    EXPECT_EQ(CConnectMonitorTask::getConnectRequestCount(), 0u);
}

// A stopped frame's panel ports are free, and the monitors start again on
// them: a connect request sent there reaches the monitor.
TEST(ConnectionMonitorTest, StoppedServersFreeTheirPortsAndStartAgain) {
    ASSERT_TRUE(CConnectMonitorTask::startServer(nullptr, 0));
    const std::vector<unsigned short> ports = CConnectMonitorTask::getServerPorts();
    ASSERT_FALSE(ports.empty());
    {
        Panel panel;
        ASSERT_TRUE(panel.sync(ports.back()));
    }
    CConnectMonitorTask::stopServers();
    EXPECT_TRUE(CConnectMonitorTask::getServerPorts().empty());
    ASSERT_NE(CConnectMonitorTask::getInstance(), nullptr);
    EXPECT_FALSE(CConnectMonitorTask::getInstance()->isRunning());
    // Binding each former port shows that the server let it go. The probe socket has to be closed
    // again, or the restart below on one of these ports would fail.
    for (unsigned short port : ports) {
        plat::SocketHandle s = rdptest::bindUdp(port, "0.0.0.0");
        EXPECT_NE(s, plat::kInvalidSocket) << port;
        if (s != plat::kInvalidSocket)
            plat::closeSocket(s);
    }

    const unsigned short port = ports.back();
    ASSERT_TRUE(CConnectMonitorTask::startServer(nullptr, port));
    EXPECT_TRUE(CConnectMonitorTask::getInstance()->isRunning());
    Panel panel;
    ASSERT_TRUE(panel.sync(port));
    sockaddr_in pending = rdptest::loopback(42004);
    ASSERT_TRUE(CConnectMonitorTask::insertConnectRequest(&pending));
    ASSERT_TRUE(panel.send(port, connectMsg(1, panel.port(), "X")));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (CConnectMonitorTask::getConnectRequestCount() != 0 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    EXPECT_EQ(CConnectMonitorTask::getConnectRequestCount(), 0u);
    CConnectMonitorTask::stopServers();
}

}  // namespace

}  // namespace connection_monitor_task_test
