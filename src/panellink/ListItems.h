// The record classes of the panel link's lists. Their content fields and
// wire bodies come with the lists that carry them; for now each record is
// its list ID and an empty body.
#pragma once

#include "panellink/ListItem.h"
#include "panellink/ListItemsA.h"
#include "panellink/ListItemsB.h"
