#include "config/SourceAliases.h"

void CSourceAliases::refreshSourceNameList() {
    // No aliases are held yet, so the list has nothing to take up.
}
