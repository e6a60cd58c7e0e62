// The frame's register images: every FPGA register block has a copy in
// memory, named and bound to a service id and instance, which the HAL moves
// to the hardware once per field (by DMA or programmed I/O). The class-wide
// part is the registry; an object is one user's handle on one image window.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

class CDMAControl;
class CDMADesc;
struct CImageWords;
class CSyncSemaphore;
struct LowLevelDMADesc;

// Bit mask of the part of the field in which an image moves.
enum ImageTransferPhase : int {
    kDuringVerticalBlanking = 1,
    kAfterVerticalBlanking = 2,
    kEndField = 4,
    kAsync = 8,
    kAnyTime = 15,
};

// Service id of an image binding, 0 to 90.
enum FPGAServices : int {
    kFPGAServiceXptIO = 4,
    kFPGAServiceBackgroundGen = 12,
    kFPGAServiceImageStore = 14,
    kFPGAServiceTEDualPortA1 = 50,
    kFPGAServiceTEDualPortA2 = 51,
    kFPGAServiceTEDualPortB1 = 52,
    kFPGAServiceTEDualPortB2 = 53,
    kFPGAServiceAuxOutput1 = 65,
    kFPGAServiceAuxOutput2 = 66,
    kFPGAServiceScalerAux = 67,
    kFPGAServiceMeVP1 = 70,
    kFPGAServiceMeVP2 = 71,
    kFPGAServiceMeVP3 = 72,
    kFPGAServiceMeMixer = 73,
    kFPGAServiceMeXpt = 74,
    kFPGAServiceMeViewerText = 75,
    kFPGAServiceMeMixerWipe = 76,
    kFPGAServiceVPWipe1 = 77,
    kFPGAServiceVPWipe2 = 78,
    kFPGAServiceVPWipe3 = 79,
    kFPGAServiceVPResizer1 = 80,
    kFPGAServiceVPResizer2 = 81,
    kFPGAServiceVPResizer3 = 82,
    kFPGAServiceVPKeyStore1 = 83,
    kFPGAServiceVPKeyStore2 = 84,
    kFPGAServiceVPKeyStore3 = 85,
    kFPGAServiceAuxMixer = 87,
    kFPGAServiceAuxMixerWipe = 88,
    kFPGAServiceTestGen1 = 89,
    kFPGAServiceTestGen2 = 90,
    kFPGAServiceLast = 90,
    kFPGAServiceNone = 91,  // a handle with nothing open
};

constexpr uint16_t kIllegalServiceSelectorKey = 0xFFFF;
constexpr uintptr_t kReg_Base = 0;

typedef void (*ImageTransferCompletionCallback)(void* context);

class CFPGA_IOServices {
public:
    // One named image, owned by the registry. The DMA pass reads nothing of
    // an image it need not compare; what a compare reads comes first, in the
    // object's first line.
    struct alignas(64) FPGAImageType {
        bool enabled = false;
        bool enabled2 = false;
        bool dma = false;
        // An image whose every writer marks its writes (the maker says so)
        // is compared with what its destinations hold only after a write.
        bool marksWrites = false;
        bool resend[2] = {true, true};
        // A block mark's bit covers 1 << blockShift bytes: the image's
        // allocated size in 64 blocks at most.
        uint8_t blockShift = 6;
        uint16_t transferSize = 0;
        uint16_t* memory = nullptr;
        volatile uint16_t* hardwareAddress = nullptr;
        volatile uint16_t* hardwareAddress2 = nullptr;
        // sent[i]'s words, null when it holds none.
        uint16_t* sentWords[2] = {nullptr, nullptr};
        uint16_t allocatedSize = 0;
        uint16_t useCount = 0;
        ImageTransferPhase phase = kAfterVerticalBlanking;
        // Transfers counted so far; transferCount() adds the DMA pass's.
        uint32_t countedTransfers = 0;
        CDMADesc* desc = nullptr;
        CDMADesc* desc2 = nullptr;
        // Where writers mark: one of the registry's marks, side by side with
        // the other images' (so the DMA pass reads none of the images it
        // leaves uncompared), or the image's own when those run out.
        std::atomic<bool>* mark = &ownMark;
        std::atomic<bool> ownMark{true};
        uint16_t markSlot = 0xFFFF;
        // With a registry mark, the blocks a writer through CImageWords
        // changed (the mark then stays for a writer of raw words and means
        // the whole image); null with the image's own mark.
        std::atomic<uint64_t>* blocks = nullptr;
        std::atomic<bool>* blocksMarked = nullptr;
        // The DMA pass's list the image is on (1 programmed I/O, 2 DMA, 0
        // none) and that list's pass count when it joined.
        uint8_t liveList = 0;
        uint32_t liveSince = 0;
        std::string name;
        // What each destination last received, so a pass writes only the
        // words that changed; a new destination first gets the whole image.
        std::vector<uint16_t> words;
        std::vector<uint16_t> sent[2];

        // Passes that moved the image (the console's "cnt").
        uint32_t transferCount() const;
        bool writeMarked() const {
            return mark->load(std::memory_order_acquire) ||
                   (blocksMarked && blocksMarked->load(std::memory_order_acquire));
        }
    };

    // One binding of (service, instance key) to a window of an image.
    struct CFPGA_IOInstance {
        int service = kFPGAServiceNone;
        uint16_t openCount = 0;
        FPGAImageType* image = nullptr;
        uint8_t* window = nullptr;
        uint16_t windowSize = 0;
        uint16_t spare = 0;
        uint16_t key = 0;
    };

    // For the tests of the registry itself: an empty registry stands in for
    // the process's until the scope ends, which deletes it with its images
    // and puts the process's back as it was. No pass may run meanwhile.
    class ScopedEmptyRegistry {
    public:
        ScopedEmptyRegistry();
        ~ScopedEmptyRegistry();
        ScopedEmptyRegistry(const ScopedEmptyRegistry&) = delete;
        ScopedEmptyRegistry& operator=(const ScopedEmptyRegistry&) = delete;

    private:
        void* mpKept;
    };

    CFPGA_IOServices();
    virtual ~CFPGA_IOServices();
    CFPGA_IOServices(const CFPGA_IOServices&) = delete;
    CFPGA_IOServices& operator=(const CFPGA_IOServices&) = delete;

    // Registry. By-name operations run under the registry semaphore.
    static bool createTransferImage(const char* name, unsigned size,
                                    volatile uint16_t* hardwareAddress, ImageTransferPhase phase,
                                    bool dma);
    static bool deleteTransferImage(const char* name);
    static bool setTransferImageAttributes(const char* name, volatile uint16_t* hardwareAddress,
                                           bool enable);
    static bool setTransferImageSecondAddr(const char* name, volatile uint16_t* hardwareAddress,
                                           bool enable);
    static bool setTransferImageSize(const char* name, unsigned size);
    // For an image all of whose writers mark what they write (writeMark):
    // a pass then leaves it uncompared while nothing was written.
    static bool setTransferImageMarksWrites(const char* name);
    // The window [offset, offset + windowSize) must lie inside the image.
    static bool bindTransferImageToService(const char* name, int service, uint16_t key,
                                           unsigned windowSize, unsigned offset, uint16_t spare);

    // One pass: every image of the phase to the hardware. Field-rate task.
    static void transferImages(ImageTransferPhase phase);
    // 16-bit words moved by the last pass.
    static unsigned long getRegXfrCount() { return mRegTransferCount.load(); }
    static void disableAllTransfers(bool disable);
    static bool allTransfersAreEnabled();
    static int imageTransferStatus(ImageTransferPhase phase);

    static bool imageTransferViaDMAEnableSet(ImageTransferPhase phase, bool enable);
    static bool imageTransferViaDMAIsEnabled(ImageTransferPhase phase);
    static bool imageTransferCompletionCallbackSet(ImageTransferCompletionCallback callback,
                                                   void* context);
    static bool DMAControlSet(CDMAControl* control);
    static CDMAControl* DMAControlGet();
    static std::list<CDMADesc*>& DMAListOfReadyGet();
    static CSyncSemaphore* DMAReadyListMutexGet();

    // Listings for the console, one image per call, in creation order.
    static void imageInfoTitleGet(char* buffer, unsigned length);
    static bool firstImageInfoGet(char* buffer, unsigned length);
    static bool nextImageInfoGet(char* buffer, unsigned length);
    static void imageDMAInfoTitleGet(char* buffer, unsigned length);
    static bool firstImageDMAInfoGet(char* buffer, unsigned length, int& lines);
    static bool nextImageDMAInfoGet(char* buffer, unsigned length, int& lines);

    // The eight-character label of a phase value.
    static const char* phaseLabel(int phase);

    // Handle.
    bool openImagePtr(int service, uint16_t key, void** pointer, unsigned* size);
    // openImagePtr into image's window; image stays as it was when it fails.
    bool openImageWords(int service, uint16_t key, CImageWords& image);
    bool open(int service, uint16_t key);
    bool close();
    // Checked access of one 16-bit register of the open window; an offset
    // whose word does not lie inside the window is refused and reported.
    bool writeReg(unsigned byteOffset, uint16_t value);
    // The open image's write mark (null when nothing is open): a writer
    // through the window sets it after its writes.
    std::atomic<bool>* writeMark() const { return mpImage ? mpImage->mark : nullptr; }
    bool readReg(unsigned byteOffset, uint16_t& value) const;

    // The image of that name, null when there is none.
    static const FPGAImageType* imageGet(const char* name);
    // Every image, in creation order, under the registry semaphore: for
    // the recorders of what the frame writes.
    typedef void (*ImageVisitor)(const FPGAImageType& image, void* context);
    static void forEachImage(ImageVisitor visit, void* context);

    int getService() const { return mService; }
    uint16_t getInstance() const { return mInstance; }

private:
    void setDefaults();
    bool checkHandle(const char* op, const char* other, int service, uint16_t key) const;
    bool checkWord(const char* op, unsigned byteOffset) const;

    static bool transferImagesViaDMA(ImageTransferPhase phase, uint32_t& words);
    static bool transferImageViaPIO(FPGAImageType& image, ImageTransferPhase phase,
                                    uint32_t& words);

    CFPGA_IOInstance mBinding;
    FPGAImageType* mpImage;
    uint8_t* mpWindow;
    uint16_t mWindowSize;
    uint16_t mService;
    uint16_t mInstance;

    // Written by the pass on the field-rate task, read by the timing report.
    static std::atomic<uint32_t> mRegTransferCount;
};
