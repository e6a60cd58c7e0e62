// Every object with a register window.
#pragma once

#include <cstdint>

class CFpgaAccessIF {
public:
    virtual ~CFpgaAccessIF() = default;
    virtual volatile uint16_t* getRegisterBase() = 0;
};
