// Program-wide console display switches of the panel code, toggled from the
// debug menus and read without synchronisation.
#pragma once

extern bool gCPIDisplayErrors;               // on at start
extern bool gCPIDisplaySetMessage;           // off
extern bool gCPIDisplayAssignments;          // off
extern bool gCPIDisplayReceivingSetMessage;  // off
extern bool gCPLDisplayEventMessage;         // off
extern bool gCPLDisplayEventErrors;          // on
extern bool gCPLDisplayIssueMessage;         // off
extern bool gCPLDisplayIssueErrors;          // on
extern bool gCPLFrameListener;               // off
extern bool gEMemMessages;                   // off
extern bool gTestMessages;                   // off
