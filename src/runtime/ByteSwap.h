// In-place byte order reversal of 2, 4 and 8 byte values.
#pragma once

void Swap(unsigned char* a, unsigned char* b);
// Reverse 2, 4 or 8 bytes in place.
void Swap16(unsigned char* p);
void Swap32(unsigned char* p);
void Swap64(unsigned char* p);
