// A connection that takes every write and never has anything to read: the
// benchmarks measure the link's own work, not a transport.
#pragma once

#include "panellink/BlockableCommsConn.h"

class NullConn : public CBlockableCommsConn {
public:
    int open() override { return 0; }
    long read(unsigned char*, long) override { return 0; }
    long write(unsigned char*, long size) override { return size; }
    int close() override { return 0; }
    int resetTransport() override { return 0; }
    bool isReadReady() const override { return false; }
    bool isWriteReady(long) const override { return true; }
    bool isTxEmpty() const override { return true; }
};
