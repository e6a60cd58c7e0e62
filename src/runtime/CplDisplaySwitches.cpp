#include "runtime/CplDisplaySwitches.h"

bool gCPIDisplayErrors = true;
bool gCPIDisplaySetMessage = false;
bool gCPIDisplayAssignments = false;
bool gCPIDisplayReceivingSetMessage = false;
bool gCPLDisplayEventMessage = false;
bool gCPLDisplayEventErrors = true;
bool gCPLDisplayIssueMessage = false;
bool gCPLDisplayIssueErrors = true;
bool gCPLFrameListener = false;
bool gEMemMessages = false;
bool gTestMessages = false;
