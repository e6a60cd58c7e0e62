// The wipes' parts in copy/swap: a complex wipe serves the keyer, wipe and
// M/E kinds (actions 20 to 23, 26 and 27), a transition wipe those and the
// matte kind (20 to 23, 26 to 29).
#pragma once

#include "fileops/CopySwapServer.h"

class CComplexWipeCopySwap : public CCopySwapServer {
public:
    explicit CComplexWipeCopySwap(const std::string& tag);
};

class CTransWipeCopySwap : public CCopySwapServer {
public:
    explicit CTransWipeCopySwap(const std::string& tag);
};
