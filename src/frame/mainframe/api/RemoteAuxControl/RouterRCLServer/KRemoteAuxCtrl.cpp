#include "frame/mainframe/api/RemoteAuxControl/RouterRCLServer/KRemoteAuxCtrl.h"

CKRemoteAuxCtrl::CKRemoteAuxCtrl(CAgent* agent, CSystemConfig* config)
    : mpAgent(agent), mpConfig(config), mActive(false) {}
