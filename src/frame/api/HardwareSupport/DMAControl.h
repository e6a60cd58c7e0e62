// The interface of a DMA controller as the register-image registry sees it,
// with harmless default answers.
#pragma once

typedef void (*DMAISRType)(void*);

class CDMAControl {
public:
    virtual ~CDMAControl() = default;
    // The completion interrupt routine; null when there is none.
    virtual DMAISRType DMAISRGet() { return nullptr; }
    virtual int DMAInterruptIDGet() { return 0; }
};
