#include "panellink/CPLConnection.h"

// No panel connections exist yet, so there is nothing to show or clear.
void CCPLConnection::showAllStatistics() {}

void CCPLConnection::clearAllStatistics() {}
