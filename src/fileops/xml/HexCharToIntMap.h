// The shared hexadecimal digit table: "0"-"9" and upper-case "A"-"F" to 0-15.
// Built at compile time, so it is whole before any static constructor reads it
// and may be read from every thread.
#pragma once

class CHexCharToIntMap {
public:
    constexpr CHexCharToIntMap() : mDigits{} {
        for (int& d : mDigits) {
            d = -1;
        }
        for (int c = 0; c < 10; ++c) {
            mDigits['0' + c] = c;
        }
        for (int c = 0; c < 6; ++c) {
            mDigits['A' + c] = 10 + c;
        }
    }

    // The digit's value, or -1 for a character that is none (lower case too).
    constexpr int digit(char c) const { return mDigits[static_cast<unsigned char>(c)]; }

private:
    int mDigits[256];
};

inline constexpr CHexCharToIntMap gHexToInt;
