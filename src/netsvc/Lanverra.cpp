/*
 * Runs the network configuration client on a thread of its own and gives the frame's network
 * device its way to the agent and the host. The constructor brings up the socket layer and then
 * the device, so a device is installed and online before run enters Listen. Listen holds the
 * thread until the client is asked to stop, and the destructor ends the thread before it releases
 * what the thread uses.
 */
#include "netsvc/Lanverra.h"

#include "core/Agent.h"
#include "ids/DeviceID.h"
#include "ids/PIDType.h"
#include "ids/SuiteID.h"
#include "panellink/CPISetData.h"
#include "panellink/CpiEventData.h"
#include "platform/Kernel.h"
#include "platform/Socket.h"
#include "runtime/MainFrameThreads.h"
#include "runtime/ReportLine.h"

namespace {

// The resource manager's event that deletes the non-volatile file groups.
constexpr unsigned short kEIDDeleteNVFiles = 600;

CDeviceID systemConfigDID() {
    return CDeviceID(static_cast<eSystemConfig>(0), kSuite1);
}

}  // namespace

std::string CAgentNetworkDeviceHost::getFrameName() {
    CPISetData get(kPIDFrameName, systemConfigDID().getID(), kCpl2Absolute, true);
    // A negative result means the read failed; the caller then gets an empty name.
    if (CAgent::getInstance()->getParamValue(get, kSuite1, kSurfaceA) < 0)
        return std::string();
    return get.getVal(std::string());
}

void CAgentNetworkDeviceHost::setFrameName(const std::string& name) {
    CPISetData set(kPIDFrameName, systemConfigDID().getID(), kCpl2Absolute, true);
    set.setVal(name);
    CAgent::getInstance()->setParamValue(set);
}

void CAgentNetworkDeviceHost::requestNVDelete() {
    CAgent* agent = CAgent::getInstance();
    const CDeviceID self(static_cast<eSystemComponents>(7), kSuite1,
                         static_cast<eCopySwapObjID>(0));
    CpiEventData event(kEIDDeleteNVFiles, self.getID());
    const unsigned char allGroups[2] = {0xFF, 0xFF};
    event.setExtraData(allGroups, sizeof allGroups);
    event.setControlPointID(agent->getLocalConnectionCPID(kSuite1));
    agent->sendEvent(event, kSystemSuite, kSurfaceA);
}

bool CAgentNetworkDeviceHost::isDoneDrainingNV() {
    return CAgent::getInstance()->isDoneDrainingNV();
}

bool CAgentNetworkDeviceHost::getMACAddress(uint8_t mac[6]) {
    return plat::firstAdapterAddress(mac);
}

bool CAgentNetworkDeviceHost::getHostAddress(uint32_t* networkOrder) {
    // Room for a name of 32 characters and its terminator.
    char name[33];
    return plat::hostName(name, sizeof name) && plat::lookUpHost(name, networkOrder);
}

void CAgentNetworkDeviceHost::sleep(unsigned long milliseconds) {
    plat::alertableSleep(static_cast<int32_t>(milliseconds));
}

CLanverra::CLanverra(std::unique_ptr<CNetworkDeviceHostIF> host, const LanverraPorts& ports)
    : CThread(pkLanverraThreadName, kLanverraPriority, 0, 100000),
      mpHost(host ? std::move(host) : std::make_unique<CAgentNetworkDeviceHost>()),
      mpClient(std::make_unique<LanverraClient>(ports)) {
    // 0x0202 asks for Winsock 2.2. A failure is logged and construction goes on.
    if (plat::socketStartup(0x0202) != 0)
        reportLine(kReportError, "Comm: WSAStartup Failed. Error no. = %d\n",
                   plat::socketLastError());
    mpClient->setTraceLevel(0);
    mpDevice = std::make_unique<cNetworkDevice>(0, *mpHost);
    mpDevice->install();
    mpDevice->setOnline();
}

CLanverra::~CLanverra() {
    // The thread has to end first, because run works inside mpClient, which in turn reaches the
    // device. The socket layer is released last, after the objects that may still use it.
    stop();
    mpClient.reset();
    mpDevice.reset();
    plat::socketCleanup();
}

void CLanverra::run() {
    reportLine(kReportInformation, "Lanverra Client starting\n");
    mpClient->Listen();
}
