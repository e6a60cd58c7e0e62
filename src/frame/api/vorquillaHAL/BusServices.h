// The output side of the frame: per output 1 to 96 (64 aux outputs, then
// the 32 scaler outputs) its video processing, RGB colour control and
// safe-title overlay in the aux register rows of its image; per scaler 0 to
// 31 its mode and crosspoint routing, formats, crop, matte and offsets.
// All instances share the scaler tables, set once in the process.
#pragma once

#include <cstdint>

#include "frame/api/HardwareSupport/FPGA_IOServices.h"
#include "frame/api/HardwareSupport/ImageWords.h"
#include "frame/api/vorquillaHAL/ScalerControl.h"

class CMatte;

class CBusServices {
public:
    static constexpr int kNumOutputs = 96;
    static constexpr int kNumScalers = 32;
    static constexpr unsigned short kFirstScalerOutput = 65;
    // The aux register rows of a column (16-bit words at 16 x row + 2 x col).
    enum : unsigned {
        kRowRGBControl = 4,
        kRowGamma = 5,
        kRowGain = 8,
        kRowLift = 11,
        kRowYCbCrGain = 14,
        kRowYCbCrOffset = 17,
        kRowOverlay = 20,
        kRowSafeLeft = 21,
        kRowSafeRight = 22,
        kRowSafeTop = 23,
        kRowSafeBottom = 24,
        kRowCrossH = 25,
        kRowCrossV = 26,
        kRows = 27,
    };

    struct SafeTitleParams {
        bool safeTitleOn = false;
        bool centerCrossOn = false;
        bool safe4x3TitleOn = false;
        float centerCrossH = 0.0f, centerCrossV = 0.0f;
        float safeAreaLeft = 0.0f, safeAreaRight = 0.0f, safeAreaTop = 0.0f, safeAreaBottom = 0.0f;
    };

    CBusServices();
    ~CBusServices();
    CBusServices(const CBusServices&) = delete;
    CBusServices& operator=(const CBusServices&) = delete;

    void setVideoProcWithAdjustedGain(unsigned short output, float lumaGain, float lumaOffset,
                                      float cbGain, float cbOffset, float crGain, float crOffset);
    void setVideoProc(unsigned short output, float lumaGain, float lumaOffset, float cbGain,
                      float cbOffset, float crGain, float crOffset) {
        setVideoProcWithAdjustedGain(output, lumaGain, lumaOffset, cbGain, cbOffset, crGain,
                                     crOffset);
    }
    void setVideoProcOffAdjustedGain(unsigned short output);
    void setVideoProcOff(unsigned short output) { setVideoProcOffAdjustedGain(output); }
    // Colour 0 red, 1 green, 2 blue.
    void setColorControl(unsigned short output, int colour, float gain, float lift, float gamma);
    void setColorControlOff(unsigned short output, int colour) {
        setColorControl(output, colour, 1.0f, 0.0f, 0.0f);
    }
    void setRGBControlBypass(unsigned short output, bool bypass);

    // A control without picture factors (0, a SetDef format never set)
    // draws nothing: the overlays go off.
    void safeTitleDraw(unsigned short output, const SafeTitleParams& p, eScalerControl control);
    void safeTitleOff(unsigned short output);

    // Scalers; an id outside 0 to 31 does nothing or answers false / -1.
    void updateScalerMode(int scaler, eScalerModeID mode);
    int getScalerMode(int scaler) const;
    bool updateScalerXpt(int board);
    void setScalerInputOutput(int scaler, uint16_t input, uint16_t output, eScalerFormat format);
    void scalerMatte(int scaler, const CMatte* matte);
    // Nothing for a control without picture factors.
    void scalerCrop(int scaler, float left, float right, float top, float bottom, eScalerControl in,
                    eScalerControl out);
    bool scalerTiming(int scaler, float& hOffset, short& vOffset, uint16_t code);
    int scalerDetectLineRate(int scaler) const;
    void setSetDefScalerFormat(int scaler, eScalerControl control);
    eScalerControl getSetDefScalerFormat(int scaler) const;
    bool getScalerBypass(int scaler) const;
    // The mode last applied, whether or not the scaler's FPGA is open.
    eScalerModeID appliedScalerMode(int scaler) const;
    // Moves with every default image an aux or scaler FPGA takes (a board
    // put in): words kept in them are to be written again.
    static uint32_t imageDefaults();

    static uint16_t convertToLineRate(eScalerControl control, int frameVideoMode);
    static eScalerControl convertFromLineRate(int code);
    // Half the picture width (height) of a control pair, 0 for a control
    // outside 1 to 8; the one-argument forms the diagonal.
    static float pixelFactor(int first, int second);
    static float lineFactor(int first, int second);
    static float pixelFactor(int control) { return pixelFactor(control, control); }
    static float lineFactor(int control) { return lineFactor(control, control); }

    // In this frame no bus carries asynchronous video.
    bool busVideoAsynchronized(unsigned short) const { return false; }
    bool busVideoIsPresent(unsigned short) const { return true; }

    // The 16-bit register of a row of an output's column; 0 for none.
    uint16_t reg(unsigned short output, unsigned row);

private:
    struct Column {
        CImageWords image;
        unsigned column = 0;
        bool valid() const { return image.base != nullptr; }
        void put(unsigned row, uint16_t v) const { image.put16(16 * row + 2 * column, v); }
        uint16_t get(unsigned row) const { return image.get16(16 * row + 2 * column); }
    };
    // The column of an output; a scaler in a MatchDef mode first resets
    // rows [firstReset, lastReset] of its SetDef column.
    Column column(unsigned short output, unsigned firstReset, unsigned lastReset);
    static void reset(const Column& c, unsigned first, unsigned last);

    CFPGA_IOServices mAuxHandle[4][2];
    CImageWords mAux[4][2];
    CFPGA_IOServices mScalerHandle[8];
    CImageWords mScaler[8];
};
