// Register access to a board's host interface: the abstract interface that
// the board host access devices and the octal UART implement.
#pragma once

class CHAD {
public:
    virtual ~CHAD() {}

    virtual int WriteReg8(unsigned offset, unsigned char value) = 0;
    virtual int WriteReg16(unsigned offset, unsigned short value) = 0;
    virtual int WriteReg32(unsigned offset, unsigned value) = 0;
    virtual int WriteBlock(unsigned offset, unsigned length, unsigned char* src) = 0;
    // (value AND mask) shifted right by shift.
    virtual unsigned ReadReg8(unsigned offset, unsigned mask, unsigned shift) = 0;
    virtual unsigned ReadReg16(unsigned offset, unsigned mask, unsigned shift) = 0;
    virtual unsigned ReadReg32(unsigned offset, unsigned mask, unsigned shift) = 0;
    virtual int ReadBlock(unsigned offset, unsigned length, unsigned char* dst) = 0;
    virtual int IntEnable() = 0;
    virtual int IntDisable() = 0;
    virtual bool isPresent() = 0;

    bool isReady() const { return mReady; }

protected:
    bool mReady = false;
};
