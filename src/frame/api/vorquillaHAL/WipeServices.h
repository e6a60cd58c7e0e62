// The wipe services of one physical M/E: the shape generators, masks,
// washes and transition blocks of its mixer wipe image (the four complex
// wipe generators and the transition wipes of program outputs 0 and 2)
// and of its three VP wipe images (two wipe generators, box, force and
// inhibit masks, fill and border washes of each keyer). The calculation
// hands it positions, gains, sources and wipe-solid numbers every field.
#pragma once

#include <cstdint>

#include "frame/api/HardwareSupport/FPGA_IOServices.h"
#include "frame/api/HardwareSupport/ImageWords.h"
#include "frame/api/vorquillaBoards/VideoReference.h"
#include "ids/FrameDimensions.h"
#include "ids/PhysicalMEId.h"

// One record of the wipe-solid table: word 0 the solid (-1 ends the
// table), word 1 four bytes (byte 0 lowest), word 3 two halves (low
// first), the others register values and coefficients.
struct WipeSolidDescriptor {
    int32_t word[17];
    int byte(int n) const { return (static_cast<uint32_t>(word[1]) >> (8 * n)) & 0xFF; }
    int word3Low() const { return static_cast<uint32_t>(word[3]) & 0xFFFF; }
    int word3High() const { return static_cast<uint32_t>(word[3]) >> 16; }
};
// The record of a solid, or the end record for one not in the table.
const WipeSolidDescriptor* wipeSolidDescriptorQuery(int solid);

class CWipeServices {
public:
    // What a mask, wash or transition block takes its input from.
    enum eCGInputSel : int {
        kInputOwnWipe = 0,
        kInputMEWipe = 1,
        kInputUtility1 = 2,
        kInputUtility2 = 3,
        kInputKeyerBox = 4,
    };
    // A block's control word.
    static constexpr uint16_t kControlNormal = 0;
    static constexpr uint16_t kControlInverted = 0x1000;
    static constexpr uint16_t kControlForced = 0x2000;
    static constexpr uint16_t kControlForcedFull = 0x2400;

    // Byte offsets of the images.
    static constexpr unsigned kShapeRegs = 0x020;
    static constexpr unsigned kNumShapeRegs = 40;
    static constexpr unsigned kBoxMask = 0x160;
    static constexpr unsigned kForceMask = 0x180;
    static constexpr unsigned kInhibitMask = 0x190;
    static constexpr unsigned kFillWash = 0x1A0;
    static constexpr unsigned kBorderWash = 0x1B0;
    static constexpr unsigned kTransFirstEdge = 0x200;
    static constexpr unsigned kTransSecondEdge = 0x210;
    static constexpr unsigned kTransWash = 0x220;
    // The registers of a block.
    static constexpr unsigned kBlockSelect = 0, kBlockOffset = 4, kBlockGain = 8,
                              kBlockControl = 12;
    // Shape registers (offsets within the lane).
    enum eShapeReg : unsigned {
        kHStart = 0x000,
        kHScale = 0x008,
        kVStart = 0x010,
        kVScale = 0x018,
        kByte2 = 0x020,
        kByte3 = 0x028,  // also the modulation waveforms
        kModHStart = 0x030,
        kModHScale = 0x038,
        kModVStart = 0x040,
        kModVScale = 0x048,
        kModHAmplitude = 0x050,
        kModVAmplitude = 0x058,
        kCoefA = 0x060,
        kCoefB = 0x068,
        kCoefC = 0x070,
        kCoefD = 0x078,
        kCoefE = 0x080,
        kCoefF = 0x088,
        kWord4 = 0x090,
        kWord5 = 0x098,
        kWord6 = 0x0A0,
        kWord7 = 0x0A8,
        kWord8 = 0x0B0,
        kWord9 = 0x0B8,
        kWord11 = 0x0C0,
        kWord12 = 0x0C8,
        kWord13 = 0x0D0,
        kWord14 = 0x0D8,
        kWord15 = 0x0E0,
        kWord16 = 0x0E8,
        kWord3Low = 0x0F0,
        kWord10 = 0x0F8,
        kWord3High = 0x100,
        kByte1 = 0x108,
        kSplitOn = 0x110,
        kSplitPosition = 0x118,
        kPatternMixType = 0x120,
        kPatternMix = 0x128,
        kByte0 = 0x130,
        kWord2 = 0x138,
    };

    // One generator's lane: an image and the lane's first byte.
    struct Lane {
        const CImageWords* image = nullptr;
        unsigned lane = 0;
        explicit operator bool() const { return image && image->base; }
    };

    explicit CWipeServices(ePhysicalMEId me);
    ~CWipeServices();
    CWipeServices(const CWipeServices&) = delete;
    CWipeServices& operator=(const CWipeServices&) = delete;

    void updateXYvaluesForWipes(eRefType ref);
    void updateXYvaluesForBox(eRefType ref);

    // Transition wipes of program outputs 0 and 2; outputs 1 and 3 have
    // none and every call for them does nothing.
    void setTransitionWipe(int output, float position, int source, int solid, int direction,
                           float width, float gain, float balance, float washAlign,
                           int washSource, int washSolid, float washGain, float washPosition);
    void setTransitionSource(int output, int source);
    void setTransitionWashSource(int output, int source);
    void setTransitionForceOutput(int output, float level);
    void setTransitionForceOutput(int output, float a, float b);
    void setTransitionForceOutput(int output, float a, float b, float c);

    // Keyer 0 to 5 masks from an input select.
    void setForceMask(int keyer, float clip, float gain, float symmetry, float width, float edge,
                      bool on, bool invert, eCGInputSel select, int solid, bool widthForce);
    void setInhibitMask(int keyer, float clip, float gain, float symmetry, float width, float edge,
                        bool on, bool invert, eCGInputSel select, int solid);
    // From a mask generator's source: also programs the keyer's generator 0.
    void setMaskGenForceMask(int keyer, unsigned short aspect, float clip, float gain,
                             float symmetry, float width, float edge, bool on, bool invert,
                             int maskSource, int solid, bool widthForce);
    void setMaskGenInhibitMask(int keyer, unsigned short aspect, float clip, float gain,
                               float symmetry, float width, float edge, bool on, bool invert,
                               int maskSource, int solid);
    // From a preset pattern's source; programs no generator.
    void setPstPttnForceMask(int keyer, float clip, float gain, float symmetry, float width,
                             float edge, bool on, bool invert, int patternSource, int solid,
                             bool widthForce);
    void setPstPttnInhibitMask(int keyer, float clip, float gain, float symmetry, float width,
                               float edge, bool on, bool invert, int patternSource, int solid);
    void setBoxMaskSides(int keyer, float left, float right, float top, float bottom);
    void setFillWash(int keyer, float position, float gain, bool controlOn, bool invert,
                     int washSource, int solid);
    void setBorderWash(int keyer, float position, float gain, bool on, bool invert, float width,
                       float widthFactor, int washSource, int solid);
    void setBorderWashInput(int keyer, int washSource);

    // Generator modifiers and shape: complex wipe generator 0 to 3, or a
    // keyer's wipe generator (1 the second, any other the first).
    void setModulation(int gen, bool holdY, float amplitudeY, float frequencyY, int waveY,
                       bool holdX, float amplitudeX, float frequencyX, int waveX);
    void setModulation(int keyer, int keyerGen, bool holdY, float amplitudeY, float frequencyY,
                       int waveY, bool holdX, float amplitudeX, float frequencyX, int waveX);
    // Only the modulation phases of a generator step, for a lane whose
    // other modulation and shape words stand as last put.
    void stepModulation(int gen, bool holdY, bool holdX);
    void stepModulation(int keyer, int keyerGen, bool holdY, bool holdX);
    // Every generator's modulation phase back to its start. The phases run
    // on from the first field the M/E is calculated, so a recorder of the
    // images restarts them at a field of its choosing. Field-rate thread.
    void restartModulation();
    void setSplit(int gen, bool on, float position);
    void setSplit(int keyer, int keyerGen, bool on, float position);
    void setPatternMix(int gen, float mix, int type);
    void setPatternMix(int keyer, int keyerGen, float mix, int type);
    void setShapeParams(int gen, unsigned short aspect, int solid, float positionX,
                        float positionY, float aspectRatio, float rotation,
                        unsigned short repeatH, unsigned short repeatV, float parameter,
                        float width, float softness);
    void setShapeParams(int keyer, int keyerGen, unsigned short aspect, int solid,
                        float positionX, float positionY, float aspectRatio, float rotation,
                        unsigned short repeatH, unsigned short repeatV, float parameter,
                        float width, float softness);
    void setShapeParams(Lane lane, unsigned short aspect, int solid, float positionX,
                        float positionY, float aspectRatio, float rotation,
                        unsigned short repeatH, unsigned short repeatV, float parameter,
                        float width, float softness);

    static int calcWidthSize(float width);
    static uint16_t formatGain(float gain);
    static int calcStdOffset(int select, int solid, float position, float gain, int width, int lo,
                             int hi);

    // The input selects of the sources (-1 for a source outside a table).
    static int transitionSelect(int source);
    static int washSelect(int source);
    static int maskSelect(int source);
    static int patternSelect(int source);

    // The lanes, for tests and dumps.
    Lane meLane(int gen) const;
    Lane keyerLane(int keyer, int keyerGen) const;
    const CImageWords& mixerWipeImage() const { return mMixerWipe; }
    const CImageWords& vpWipeImage(int vp) const { return mVPWipe[vp < 0 || vp > 2 ? 0 : vp]; }
    uint16_t hStart() const { return mHStart; }
    uint16_t hScale() const { return mHScale; }
    uint16_t vStart() const { return mVStart; }
    uint16_t vScale() const { return mVScale; }
    float boxScale() const { return mBoxScale; }
    // Where the line standard the XY values follow comes from; tests set it.
    void setDetectedStandard(bool fixed, eRefType ref) {
        mFixedStandard = fixed;
        mFixedRef = ref;
    }
    // The line standard the XY values would follow now, and the one they
    // were last set from.
    eRefType standard() const { return detected(); }
    eRefType appliedStandard() const { return mAppliedRef; }
    // A lane given the shape it was last given keeps its words (only the
    // register the modulation shares is put again) while the generation
    // stands; a new generation (a board or reference that may have left
    // the images otherwise) makes every shape again.
    void keepShapesWhile(unsigned generation);
    // Asked for ahead of a pass in each of the M/E's wipe images: the
    // modulation phases' words, which every pass steps (at rest too), and
    // their mark; with shapes, all the shape registers a full pass writes.
    [[gnu::always_inline]] void prefetchShapes(bool shapes) const {
        prefetchShapes(mMixerWipe, shapes);
        for (const CImageWords& vp : mVPWipe)
            prefetchShapes(vp, shapes);
    }

private:
    eRefType detected() const;
    void setLaneXY(eRefType ref);
    void writeHeaders();
    // A block's register of a keyer (lane by odd/even) or an output.
    bool keyerBlock(int keyer, unsigned block, const CImageWords*& image, unsigned& at) const;
    bool transBlocks(int output, unsigned& lane) const;
    void putMask(int keyer, unsigned block, uint16_t control, int offset, float gain, int select);
    void maskOffsets(float clip, float gain, float width, float edge, bool invert, int select,
                     int solid, bool force, int& offset) const;
    void modulate(Lane lane, uint32_t& xPhase, uint32_t& yPhase, bool holdY, float amplitudeY,
                  float frequencyY, int waveY, bool holdX, float amplitudeX, float frequencyX,
                  int waveX);
    void stepPhases(Lane lane, uint32_t& xPhase, uint32_t& yPhase, bool holdY, bool holdX);
    void split(Lane lane, bool on, float position);
    void patternMix(Lane lane, float mix, int type);
    static void putReg(Lane lane, unsigned reg, int value);
    // The kept shape of a lane: its inputs (with the XY values they were
    // put with) and the byte the modulation overwrites.
    struct KeptShape {
        unsigned short aspect, repeatH, repeatV;
        uint16_t hStart, hScale, vStart, vScale;
        int solid;
        float positionX, positionY, aspectRatio, rotation, parameter, width, softness;
    };
    // Kept shapes: the first lanes of the mixer's wipe image, then of each
    // VP wipe image.
    static constexpr int kShapesPerImage = 4;
    static constexpr int kNumVPWipes = 3;
    static constexpr int kNumShapeLanes = kShapesPerImage * (1 + kNumVPWipes);
    int shapeSlot(Lane lane) const;
    [[gnu::always_inline]] static void prefetchShapes(const CImageWords& image, bool shapes) {
        const uint8_t* b = image.base;
        if (!b)
            return;
        __builtin_prefetch(image.mark, 1);
        __builtin_prefetch(b + kShapeRegs + kModHStart, 1);
        __builtin_prefetch(b + kShapeRegs + kModVStart + 7, 1);
        if (shapes) {
            __builtin_prefetch(b + kShapeRegs, 1);
            __builtin_prefetch(b + kShapeRegs + kCoefC + 7, 1);
        }
    }

    ePhysicalMEId mME;
    CFPGA_IOServices mMixerWipeHandle;
    CFPGA_IOServices mVPWipeHandle[kNumVPWipes];
    CImageWords mMixerWipe;
    CImageWords mVPWipe[kNumVPWipes];
    CVideoReference mVideoRef;
    bool mFixedStandard = false;
    eRefType mFixedRef = kRefType1080;
    float mBoxScale = 8160.0f;
    uint16_t mHStart = 0, mHScale = 0, mVStart = 0, mVScale = 0;
    eRefType mAppliedRef = kRefType1080;
    KeptShape mKeptShape[kNumShapeLanes];
    int mKeptByte3[kNumShapeLanes] = {};
    bool mShapeKept[kNumShapeLanes] = {};
    unsigned mShapesGeneration = 0;
    // Modulation phases carried from field to field.
    uint32_t mMEXPhase[kNumComplexWipesPerME] = {}, mMEYPhase[kNumComplexWipesPerME] = {};
    uint32_t mKeyerXPhase[kNumKeyersPerME][2] = {}, mKeyerYPhase[kNumKeyersPerME][2] = {};
};
