// The serial facade over the frame's octal UART: frame serial ports 2 to 9
// are UART channels 0 to 7, made on first use; ports 0 and 1 (a second
// controller) are never available. The C-callable functions reach the same
// UARTs by port number.
#pragma once

#include "panellink/SerialPortParamIF.h"

class CSerialConn;

// Records the register windows given by start-up and marks serial
// communication initialised.
void SerialCommHalInit(void* escc2Registers, void* uartRegisters, void* uartInterruptRegisters,
                       int pic);
bool SerialCommIsInitialised();
// Takes serial communication back to before start-up: every UART closed and
// gone, nothing initialised. Only once no thread uses the ports any more (a
// process that brings them up again, as tests do).
void SerialCommShutdown();

// The port's UART, made on first use; null for ports 0 and 1, ports outside
// 0 to 9, or before serial communication is initialised.
CSerialConn* GetSerialConn(eSerialPort port);
// The port (2 to 9); -2 before initialisation and for ports 0 and 1, -1 for
// any other port.
int SerialInit(int port);

int SerialOpen(int port);
int SerialRead(int port, void* buffer, int size);
// At most 1028 bytes (-2 beyond).
int SerialWrite(int port, char* data, int size);
int SerialClose(int port);
int SerialIoctl(int port, int code, int value);
bool IsReadReady(int port);
bool IsWriteReady(int port);
bool IsTxEmpty(int port);
int SetRecvTimeout(int port, int ms);
int SetSendTimeout(int port, int ms);
