#include "panellink/BlockableCommsConn.h"

// The transports are used only through these interfaces; nothing else to
// define here.
