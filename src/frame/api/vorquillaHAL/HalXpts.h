// The frame's main crosspoint: logical sources 1 to 288 to destinations 1 to
// 288, through the board's wiring tables (one pair per frame size) into the
// "XptImage" words, which reach the chip with the field's transfer.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "ids/FrameDimensions.h"

class CFPGA_IOServices;

// The words of the main crosspoint image: word k is chip output k and holds
// the chip input that drives it.
class CXptServices {
public:
    CXptServices();
    ~CXptServices();
    CXptServices(const CXptServices&) = delete;
    CXptServices& operator=(const CXptServices&) = delete;

    // False, writing nothing, for an output past the image.
    bool setXpoint(unsigned input, unsigned output);
    uint16_t words() const { return mWords; }

private:
    bool open();

    std::unique_ptr<CFPGA_IOServices> mpHandle;
    uint16_t* mpImage = nullptr;
    uint16_t mWords = 0;
};

class cHalXpts {
public:
    static constexpr unsigned short kNumXpts = ::kNumXpts;
    // A destination the small frame's chip does not reach.
    static constexpr uint16_t kNotConnected = 0xFFFF;
    // The source the dedicated destinations 283 to 288 always carry.
    static constexpr unsigned short kDedicatedSource = 194;
    using Table = std::array<uint16_t, kNumXpts>;

    // The wiring of the frame's size (the controller's report).
    cHalXpts();
    explicit cHalXpts(bool largeFrame);
    virtual ~cHalXpts() = default;

    bool isLargeFrame() const { return mLargeFrame; }
    // Chip port of a source or destination 1 to 288; kNotConnected else.
    uint16_t xptFromInputNumber(unsigned short source) const;
    uint16_t xptFromOutputNumber(unsigned short destination) const;
    // False, writing nothing, for a number outside 1 to 288, a destination
    // the chip does not reach, or one of 265 to 282 (they follow 173-190).
    bool setInputToOutput(unsigned short source, unsigned short destination);

    static const Table& inputTable(bool large);
    static const Table& outputTable(bool large);

private:
    bool mLargeFrame;
    CXptServices mXptServices;
};
