#include "panellink/ListItems.h"
