// The record classes of the panel link's lists, with their wire bodies and
// XML forms: names, values, sources, cameras, suites and frame status in
// ListItemsA.h; E-MEM, macro, chain, router, device, multiviewer, image
// metadata and essence job records in ListItemsB.h.
#pragma once

#include "panellink/ListItem.h"
#include "panellink/ListItemsA.h"
#include "panellink/ListItemsB.h"
