#include "frame/api/HardwareSupport/FPGA_IOServices.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <utility>
#include <vector>

#include "frame/api/HardwareSupport/DMAControl.h"
#include "frame/api/HardwareSupport/DMADesc.h"
#include "frame/api/HardwareSupport/ImageWords.h"
#include "runtime/SynchronizationObject.h"

std::atomic<uint32_t> CFPGA_IOServices::mRegTransferCount{0};

namespace {

typedef CFPGA_IOServices::FPGAImageType Image;
typedef CFPGA_IOServices::CFPGA_IOInstance Binding;

// Bindings in service order (signed), then key order (unsigned).
typedef std::pair<int, uint16_t> BindingKey;

// The DMA pass's record of an image on its lists: a marked image with a
// clear mark is passed over on this alone.
struct LiveImage {
    enum Kind : uint8_t { kEveryPass, kRegistryMark, kOwnMark };
    Image* image;
    uint16_t slot;  // the registry's mark, with kRegistryMark
    Kind kind;
};

constexpr unsigned kMarkSlots = 1024;
constexpr uint16_t kNoMarkSlot = 0xFFFF;

struct Registry {
    CSyncSemaphore mSyncObject{1, 1, nullptr};
    std::list<Image*> imageContainer;
    std::map<BindingKey, Binding> ioServicesContainer;
    std::atomic<bool> mAllTransfersDisabled{false};
    CDMAControl* mpDMAControl = nullptr;
    std::atomic<bool> mDMAForAfterVerticalBlankingEnabled{false};
    DMADescList mListOfAllDesc;
    CSyncSemaphore mAllListMutex{1, 1, "AfterBlanking-DMAAllPossible"};
    DMADescList mListOfReadyDesc;
    CSyncSemaphore mReadyListMutex{1, 1, "AfterBlanking-DMAEnabled"};
    ImageTransferCompletionCallback mpImageTransferCompletionCallback = nullptr;
    void* mpImageTransferCompletionCallbackContext = nullptr;
    std::list<Image*>::iterator mImageIterator = imageContainer.end();
    std::list<Image*>::iterator mImageDMAIterator = imageContainer.end();
    unsigned missCount[kFPGAServiceLast + 1] = {};
    bool emptyChainReported = false;
    // Moves when an image is made, deleted or has a destination enabled or
    // disabled: the DMA pass then takes its lists of the enabled images of
    // its phase again (the field-rate task's own, read by nothing else).
    std::atomic<uint32_t> layoutVersion{0};
    uint32_t liveVersion = ~0u;
    std::vector<LiveImage> livePIO;
    std::vector<LiveImage> liveDMA;
    // Words each list moves a pass (the sizes and destinations are layout).
    uint32_t livePIOWords = 0;
    uint32_t liveDMAWords = 0;
    // Passes each list made (index liveList): an image's transfers while on
    // a list, counted without touching it.
    std::atomic<uint32_t> listPasses[3] = {};
    // The images' write marks, handed out on creation, taken back on
    // deletion (under the semaphore).
    alignas(64) std::atomic<bool> marks[kMarkSlots] = {};
    // Beside each mark, for writers through CImageWords: whether they marked
    // blocks (the pass reads these with the marks) and which.
    alignas(64) std::atomic<bool> blocksMarked[kMarkSlots] = {};
    alignas(64) std::atomic<uint64_t> blockMarks[kMarkSlots] = {};
    unsigned marksUsed = 0;
    std::vector<uint16_t> freeMarks;

    Registry() { freeMarks.reserve(kMarkSlots); }
};


// Made on first use and kept to the end: the field-rate task may still run
// a pass while the program's statics go away.
Registry*& registrySlot() {
    static Registry* sRegistry = new Registry();
    return sRegistry;
}

Registry& reg() {
    return *registrySlot();
}

void layoutMoved() {
    reg().layoutVersion.fetch_add(1, std::memory_order_release);
}

// A fresh image starts marked, like its own mark.
void takeMarkSlot(Registry& r, Image& image) {
    unsigned slot = kNoMarkSlot;
    if (!r.freeMarks.empty()) {
        slot = r.freeMarks.back();
        r.freeMarks.pop_back();
    } else if (r.marksUsed < kMarkSlots) {
        slot = r.marksUsed++;
    }
    if (slot == kNoMarkSlot)
        return;
    r.marks[slot].store(true, std::memory_order_release);
    r.blocksMarked[slot].store(false, std::memory_order_relaxed);
    r.blockMarks[slot].store(0, std::memory_order_relaxed);
    image.markSlot = static_cast<uint16_t>(slot);
    image.mark = &r.marks[slot];
    image.blocks = &r.blockMarks[slot];
    image.blocksMarked = &r.blocksMarked[slot];
}

void giveMarkSlot(Registry& r, Image& image) {
    if (image.markSlot != kNoMarkSlot)
        r.freeMarks.push_back(image.markSlot);  // reserved: never grows
    image.markSlot = kNoMarkSlot;
    image.mark = &image.ownMark;
    image.blocks = nullptr;
    image.blocksMarked = nullptr;
}

bool takeMark(std::atomic<bool>& mark) {
    return mark.load(std::memory_order_acquire) && mark.exchange(false, std::memory_order_acq_rel);
}

// The flag first: a put landing between leaves its bits for the next pass
// or has them taken now, its flag then marking a pass that finds none.
uint64_t takeBlocks(std::atomic<bool>* marked, std::atomic<uint64_t>* blocks) {
    if (!marked || !takeMark(*marked))
        return 0;
    return blocks->exchange(0, std::memory_order_acq_rel);
}

// Blocks of 64 bytes or more, the allocated size in 64 of them at most.
uint8_t blockShiftFor(unsigned size) {
    uint8_t shift = 6;
    while (shift < 31 && ((size + (1u << shift) - 1) >> shift) > 64)
        ++shift;
    return shift;
}

void say(const char* op, const char* format, ...) __attribute__((format(printf, 2, 3)));
void say(const char* op, const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::printf("CFPGA_IOServices::%s: %s\n", op, text);
}

Image* findImage(const char* name) {
    if (!name)
        return nullptr;
    for (Image* image : reg().imageContainer)
        if (image->name == name)
            return image;
    return nullptr;
}

Binding* findBinding(int service, uint16_t key) {
    auto it = reg().ioServicesContainer.find(BindingKey(service, key));
    return it == reg().ioServicesContainer.end() ? nullptr : &it->second;
}

bool validService(int service) {
    return service >= 0 && service <= kFPGAServiceLast;
}

CDMADesc* newDescriptor(Image& image, volatile uint16_t* destination) {
    Registry& r = reg();
    if (!r.mpDMAControl)
        return nullptr;
    CDMADesc* desc = new (std::nothrow) CDMADesc(*r.mpDMAControl, r.mListOfAllDesc, r.mAllListMutex,
                                                 r.mListOfReadyDesc, r.mReadyListMutex);
    if (desc && !desc->lowLevelGet()) {
        delete desc;
        desc = nullptr;
    }
    if (desc) {
        desc->DMASrcSet(image.memory);
        desc->DMADestSet(destination);
        desc->DMASizeSet(image.transferSize);
    }
    return desc;
}

// Enabling takes the address (the descriptor's destination too) and sends
// the whole image first; disabling keeps the old address. A resend marks,
// so the DMA pass need look at nothing else of a marked image.
void setDestination(Image& image, int which, volatile uint16_t* address, bool enable) {
    CDMADesc* desc = which ? image.desc2 : image.desc;
    if (enable) {
        (which ? image.hardwareAddress2 : image.hardwareAddress) = address;
        image.resend[which] = true;
        image.mark->store(true, std::memory_order_release);
        if (desc)
            desc->DMADestSet(address);
    }
    (which ? image.enabled2 : image.enabled) = enable;
    layoutMoved();
    if (desc)
        desc->DMAEnableSet(enable);
}

// Writes to one destination the words that changed since it last received
// them; runs on the field-rate task and allocates nothing. Aligned so its
// word loops keep their place whatever the link puts before them (a relink
// moved them and the dirty pass ran 1.3 times slower).
__attribute__((aligned(64))) void writeChanged(Image& image, int which) {
    volatile uint16_t* hw = which ? image.hardwareAddress2 : image.hardwareAddress;
    uint16_t* last = image.sentWords[which];
    if (!hw || !last)
        return;
    const unsigned n = image.transferSize / 2;
    const uint16_t* src = image.memory;
    if (image.resend[which]) {
        image.resend[which] = false;
        for (unsigned i = 0; i < n; ++i)
            hw[i] = last[i] = src[i];
        return;
    }
    // Most images stand from field to field: one compare of the whole.
    if (std::memcmp(src, last, n * 2) == 0)
        return;
    constexpr unsigned kBlock = 32;
    for (unsigned at = 0; at < n; at += kBlock) {
        unsigned len = n - at < kBlock ? n - at : kBlock;
        if (std::memcmp(src + at, last + at, len * 2) == 0)
            continue;
        for (unsigned i = at; i < at + len; ++i)
            if (src[i] != last[i])
                hw[i] = last[i] = src[i];
    }
}

// As writeChanged, for the marked blocks alone (bits, each 1 << shift
// bytes); a resend sends the whole.
void writeChangedBlocks(Image& image, int which, uint64_t bits) {
    volatile uint16_t* hw = which ? image.hardwareAddress2 : image.hardwareAddress;
    uint16_t* last = image.sentWords[which];
    if (!hw || !last)
        return;
    if (image.resend[which]) {
        writeChanged(image, which);
        return;
    }
    const unsigned n = image.transferSize / 2;
    const unsigned perBlock = (1u << image.blockShift) / 2;
    const uint16_t* src = image.memory;
    while (bits) {
        const unsigned at = static_cast<unsigned>(__builtin_ctzll(bits)) * perBlock;
        bits &= bits - 1;
        // The bits go up: the rest lie past the words sent too.
        if (at >= n)
            return;
        const unsigned end = n - at < perBlock ? n : at + perBlock;
        if (std::memcmp(src + at, last + at, (end - at) * 2) == 0)
            continue;
        for (unsigned i = at; i < end; ++i)
            if (src[i] != last[i])
                hw[i] = last[i] = src[i];
    }
}

// Takes the write mark before the words are read, so a write landing
// during the pass marks again for the next one.
bool mustCompare(Image& image) {
    if (!image.marksWrites)
        return true;
    const bool blocks = takeBlocks(image.blocksMarked, image.blocks) != 0;
    const bool written = takeMark(*image.mark) || blocks;
    return written || (image.enabled && image.resend[0]) || (image.enabled2 && image.resend[1]);
}

void compareWhole(Image& image) {
    if (image.enabled)
        writeChanged(image, 0);
    if (image.enabled2)
        writeChanged(image, 1);
}

// Out of line: the pass over images compared every pass stays lean.
__attribute__((noinline)) void compareMarked(Registry& r, const LiveImage& live) {
    const bool own = live.kind == LiveImage::kOwnMark;
    const uint64_t bits = own ? 0 : takeBlocks(&r.blocksMarked[live.slot], &r.blockMarks[live.slot]);
    Image& image = *live.image;
    if (takeMark(own ? image.ownMark : r.marks[live.slot])) {
        compareWhole(image);
        return;
    }
    if (bits == 0)
        return;
    if (image.enabled)
        writeChangedBlocks(image, 0, bits);
    if (image.enabled2)
        writeChangedBlocks(image, 1, bits);
}

// The DMA pass's compare of a listed image: a resend always came with a
// mark, so a clear mark leaves the image untouched, and marked blocks
// alone have only those compared.
void compareLive(Registry& r, const LiveImage& live) {
    if (live.kind != LiveImage::kEveryPass)
        compareMarked(r, live);
    else
        compareWhole(*live.image);
}

const char* trueFalse(bool on, bool shortForm) {
    if (shortForm)
        return on ? "T" : "F";
    return on ? "true" : "false";
}

void formatImage(const Image& image, char* buffer, unsigned length) {
    std::snprintf(buffer, length, "0x%08x 0x%08x 0x%08x 0x%04x 0x%04x %-8s %-5s   %s\n",
                  addr32(image.memory), addr32(image.hardwareAddress),
                  addr32(image.hardwareAddress2), image.transferSize,
                  static_cast<unsigned>(image.transferCount() & 0xFFFF),
                  CFPGA_IOServices::phaseLabel(image.phase), trueFalse(image.enabled, false),
                  image.name.c_str());
}

int formatImageDMA(const Image& image, char* buffer, unsigned length) {
    const char* phase = CFPGA_IOServices::phaseLabel(image.phase);
    const char* on = trueFalse(image.enabled, true);
    const char* name = image.name.c_str();
    const CDMADesc* d = image.desc;
    if (d && image.desc2 && image.hardwareAddress2) {
        const CDMADesc* d2 = image.desc2;
        std::snprintf(buffer, length,
                      "0x%08x -> 0x%08x 0x%04x\n0x%08x -> 0x%08x 0x%04x  0x%04x %-8s %-2s %s\n",
                      addr32(d->DMASrcGet()), addr32(d->DMADestGet()), d->DMASizeGet(),
                      addr32(d2->DMASrcGet()), addr32(d2->DMADestGet()), d2->DMASizeGet(),
                      d->DMAStartCountGet(), phase, on, name);
        return 2;
    }
    if (d) {
        std::snprintf(buffer, length, "0x%08x -> 0x%08x 0x%04x  0x%04x %-8s %-2s %s\n",
                      addr32(d->DMASrcGet()), addr32(d->DMADestGet()), d->DMASizeGet(),
                      d->DMAStartCountGet(), phase, on, name);
        return 1;
    }
    std::snprintf(buffer, length, "0x%08x 0x%08x 0x%08x 0x%04x 0x%04x %-8s %-5s   %s\n", 0u, 0u, 0u,
                  0u, 0u, phase, on, name);
    return 1;
}

void copyTitle(const char* title, char* buffer, unsigned length) {
    if (buffer && length)
        std::snprintf(buffer, length, "%s", title);
}

struct PhaseLabels {
    char text[16][9];
    PhaseLabels() {
        for (int v = 0; v < 16; ++v)
            std::snprintf(text[v], sizeof text[v], "unkn(%2d)", v);
        std::memcpy(text[kDuringVerticalBlanking], "During  ", 9);
        std::memcpy(text[kAfterVerticalBlanking], "After   ", 9);
        std::memcpy(text[kEndField], "EndField", 9);
        std::memcpy(text[kAsync], "Async   ", 9);
        std::memcpy(text[kAnyTime], "AnyTime ", 9);
    }
};

}  // namespace

const char* CFPGA_IOServices::phaseLabel(int phase) {
    static const PhaseLabels sLabels;
    static const char kOutOfRange[] = "unkn(--)";
    return phase >= 0 && phase < 16 ? sLabels.text[phase] : kOutOfRange;
}

// ---- registry ----

CFPGA_IOServices::ScopedEmptyRegistry::ScopedEmptyRegistry() : mpKept(registrySlot()) {
    registrySlot() = new Registry();
}

CFPGA_IOServices::ScopedEmptyRegistry::~ScopedEmptyRegistry() {
    Registry* scoped = registrySlot();
    for (Image* image : scoped->imageContainer) {
        delete image->desc2;
        delete image->desc;
        delete image;
    }
    scoped->imageContainer.clear();
    registrySlot() = static_cast<Registry*>(mpKept);
    delete scoped;
}

bool CFPGA_IOServices::createTransferImage(const char* name, unsigned size,
                                           volatile uint16_t* hardwareAddress,
                                           ImageTransferPhase phase, bool dma) {
    static const char* kOp = "createTransferImage";
    if (!name || !*name) {
        say(kOp, "You must specify an image name");
        return false;
    }
    if (size > 0xFFFF) {
        say(kOp, "ERROR: size %u of the \"%s\" image is beyond 0xffff bytes", size, name);
        return false;
    }
    Registry& r = reg();
    CSyncLock guard(r.mSyncObject);
    if (findImage(name)) {
        say(kOp, "A \"%s\" image already exists", name);
        return false;
    }
    Image* image = new (std::nothrow) Image();
    if (!image) {
        say(kOp, "Could not create a new image structure");
        return false;
    }
    try {
        image->name = name;
        image->words.assign((size + 1) / 2, 0);
        // Both up front: the pass reads them without a lock.
        image->sent[0].assign((size + 1) / 2, 0);
        image->sent[1].assign((size + 1) / 2, 0);
    } catch (const std::bad_alloc&) {
        delete image;
        say(kOp, "Could not create a new image array");
        return false;
    }
    image->memory = image->words.data();
    for (int w = 0; w < 2; ++w)
        image->sentWords[w] = image->sent[w].empty() ? nullptr : image->sent[w].data();
    takeMarkSlot(r, *image);
    image->allocatedSize = image->transferSize = static_cast<uint16_t>(size);
    image->blockShift = blockShiftFor(image->allocatedSize);
    image->hardwareAddress = hardwareAddress;
    image->phase = phase;
    if (dma) {
        image->desc = newDescriptor(*image, hardwareAddress);
        image->dma = image->desc != nullptr;
        if (!image->desc)
            say(kOp, "Could not create a new DMA descriptor");
    }
    r.imageContainer.push_back(image);
    layoutMoved();
    return true;
}

bool CFPGA_IOServices::deleteTransferImage(const char* name) {
    static const char* kOp = "deleteTransferImage";
    Registry& r = reg();
    CSyncLock guard(r.mSyncObject);
    Image* image = findImage(name);
    if (!image) {
        say(kOp, "A \"%s\" image was not found", name ? name : "");
        return false;
    }
    if (image->useCount != 0) {
        say(kOp, "A \"%s\" image is still in use", name);
        return false;
    }
    delete image->desc2;
    delete image->desc;
    // A binding must not keep a window into freed memory.
    for (auto& entry : r.ioServicesContainer) {
        Binding& b = entry.second;
        if (b.image == image) {
            b.image = nullptr;
            b.window = nullptr;
            b.windowSize = 0;
        }
    }
    if (r.mImageIterator != r.imageContainer.end() && *r.mImageIterator == image)
        r.mImageIterator = r.imageContainer.end();
    if (r.mImageDMAIterator != r.imageContainer.end() && *r.mImageDMAIterator == image)
        r.mImageDMAIterator = r.imageContainer.end();
    r.imageContainer.remove(image);
    giveMarkSlot(r, *image);
    layoutMoved();
    delete image;
    return true;
}

bool CFPGA_IOServices::setTransferImageAttributes(const char* name,
                                                  volatile uint16_t* hardwareAddress, bool enable) {
    CSyncLock guard(reg().mSyncObject);
    Image* image = findImage(name);
    if (!image) {
        say("setTransferImageAttributes", "The \"%s\" image could not be found", name ? name : "");
        return false;
    }
    setDestination(*image, 0, hardwareAddress, enable);
    return true;
}

bool CFPGA_IOServices::setTransferImageSecondAddr(const char* name,
                                                  volatile uint16_t* hardwareAddress, bool enable) {
    static const char* kOp = "setTransferImageSecondAddr";
    CSyncLock guard(reg().mSyncObject);
    Image* image = findImage(name);
    if (!image) {
        say(kOp, "The \"%s\" image could not be found", name ? name : "");
        return false;
    }
    bool result = true;
    if (image->dma && !image->desc2) {
        image->desc2 = newDescriptor(*image, hardwareAddress);
        if (!image->desc2) {
            say(kOp, "Could not create a new DMA descriptor 2");
            result = false;
        }
    }
    setDestination(*image, 1, hardwareAddress, enable);
    return result;
}

bool CFPGA_IOServices::setTransferImageSize(const char* name, unsigned size) {
    CSyncLock guard(reg().mSyncObject);
    Image* image = findImage(name);
    if (!image)
        return false;
    image->transferSize =
        static_cast<uint16_t>(size < image->allocatedSize ? size : image->allocatedSize);
    // Words a smaller size left unsent are compared again.
    image->mark->store(true, std::memory_order_release);
    if (image->desc)
        image->desc->DMASizeSet(image->transferSize);
    if (image->desc2)
        image->desc2->DMASizeSet(image->transferSize);
    layoutMoved();
    return true;
}

bool CFPGA_IOServices::setTransferImageMarksWrites(const char* name) {
    CSyncLock guard(reg().mSyncObject);
    Image* image = findImage(name);
    if (!image)
        return false;
    image->marksWrites = true;
    layoutMoved();
    return true;
}

bool CFPGA_IOServices::bindTransferImageToService(const char* name, int service, uint16_t key,
                                                  unsigned windowSize, unsigned offset,
                                                  uint16_t spare) {
    static const char* kOp = "bindTransferImageToService";
    if (!validService(service)) {
        say(kOp, "Out of range");
        return false;
    }
    if (key == kIllegalServiceSelectorKey) {
        say(kOp, "Illegal service selector key for service %d", service);
        return false;
    }
    Registry& r = reg();
    CSyncLock guard(r.mSyncObject);
    Image* image = findImage(name);
    // Every opener writes anywhere in its window: it must lie in the image.
    if (image && (offset > image->allocatedSize || windowSize > image->allocatedSize - offset)) {
        say(kOp,
            "ERROR: window of 0x%x bytes at offset 0x%x is outside the \"%s\" image of 0x%x bytes",
            windowSize, offset, name, image->allocatedSize);
        return false;
    }
    Binding* binding = findBinding(service, key);
    if (!binding) {
        try {
            Binding fresh;
            fresh.service = service;
            fresh.key = key;
            binding = &r.ioServicesContainer.emplace(BindingKey(service, key), fresh).first->second;
        } catch (const std::bad_alloc&) {
            say(kOp, "Completely failed to create a new service");
            return false;
        }
    }
    if (!image) {
        say(kOp, "The \"%s\" image could not be found", name ? name : "");
        return false;
    }
    binding->image = image;
    binding->window = reinterpret_cast<uint8_t*>(image->memory) + offset;
    binding->windowSize = static_cast<uint16_t>(windowSize);
    binding->spare = spare;
    return true;
}

const CFPGA_IOServices::FPGAImageType* CFPGA_IOServices::imageGet(const char* name) {
    CSyncLock guard(reg().mSyncObject);
    return findImage(name);
}

void CFPGA_IOServices::forEachImage(ImageVisitor visit, void* context) {
    CSyncLock guard(reg().mSyncObject);
    for (const Image* image : reg().imageContainer)
        visit(*image, context);
}

// ---- transfer ----

uint32_t CFPGA_IOServices::FPGAImageType::transferCount() const {
    if (!liveList)
        return countedTransfers;
    return countedTransfers + reg().listPasses[liveList].load(std::memory_order_relaxed) -
           liveSince;
}

bool CFPGA_IOServices::transferImageViaPIO(FPGAImageType& image, ImageTransferPhase phase,
                                           uint32_t& words) {
    if ((phase & image.phase) == 0)
        return false;
    bool moved = false;
    const bool compare = (image.enabled || image.enabled2) && mustCompare(image);
    if (image.enabled) {
        words += image.transferSize / 2;
        if (compare)
            writeChanged(image, 0);
        moved = true;
    }
    if (image.enabled2) {
        words += image.transferSize / 2;
        if (compare)
            writeChanged(image, 1);
        moved = true;
    }
    if (moved)
        ++image.countedTransfers;
    return moved;
}

namespace {

// The images the DMA pass (after vertical blanking) moves, in list order:
// those not moved by DMA and those that are, each with a destination on,
// and the words each list moves. An image's passes on its old list become
// its counted transfers.
void liveImages(Registry& r) {
    const uint32_t version = r.layoutVersion.load(std::memory_order_acquire);
    if (version == r.liveVersion)
        return;
    r.livePIO.clear();
    r.liveDMA.clear();
    r.livePIOWords = 0;
    r.liveDMAWords = 0;
    const uint32_t passes[3] = {0, r.listPasses[1].load(std::memory_order_relaxed),
                                r.listPasses[2].load(std::memory_order_relaxed)};
    for (Image* image : r.imageContainer) {
        if (image->liveList)
            image->countedTransfers += passes[image->liveList] - image->liveSince;
        image->liveList = 0;
        if (!(image->phase & kAfterVerticalBlanking) || !(image->enabled || image->enabled2))
            continue;
        LiveImage live{image, 0, LiveImage::kEveryPass};
        if (image->marksWrites && image->markSlot != kNoMarkSlot)
            live = LiveImage{image, image->markSlot, LiveImage::kRegistryMark};
        else if (image->marksWrites)
            live = LiveImage{image, 0, LiveImage::kOwnMark};
        const uint32_t words = image->transferSize / 2;
        if (image->dma) {
            r.liveDMA.push_back(live);
            r.liveDMAWords += words;
            image->liveList = 2;
        } else {
            r.livePIO.push_back(live);
            r.livePIOWords += words * ((image->enabled ? 1 : 0) + (image->enabled2 ? 1 : 0));
            image->liveList = 1;
        }
        image->liveSince = passes[image->liveList];
    }
    r.liveVersion = version;
}

// The field-rate task is the only writer.
void countPass(Registry& r, int list) {
    r.listPasses[list].store(r.listPasses[list].load(std::memory_order_relaxed) + 1,
                             std::memory_order_relaxed);
}

}  // namespace

bool CFPGA_IOServices::transferImagesViaDMA(ImageTransferPhase phase, uint32_t& words) {
    static const char* kOp = "transferImages";
    Registry& r = reg();
    if (phase != kAfterVerticalBlanking || !r.mDMAForAfterVerticalBlankingEnabled)
        return false;
    CDMAControl* dma = r.mpDMAControl;
    if (!dma) {
        say(kOp, "No DMA control object");
        return false;
    }
    if (dma->DMAIsActive()) {
        dma->DMAabort();
        if (dma->DMAIsActive()) {
            say(kOp, "DMA already running");
            return false;
        }
    }
    liveImages(r);
    for (const LiveImage& live : r.livePIO)
        compareLive(r, live);
    words += r.livePIOWords;
    countPass(r, 1);
    LowLevelDMADesc* head = CDMADesc::CollectEnabledDesc(r.mListOfReadyDesc, r.mReadyListMutex);
    if (!head) {
        if (!r.emptyChainReported)
            say(kOp, "No enabled descriptors");
        r.emptyChainReported = true;
        return true;
    }
    if (!dma->DMAstart(head)) {
        say(kOp, "DMAStart() failed");
    } else {
        CDMADesc::startCounterIncrement(r.mListOfReadyDesc, r.mReadyListMutex);
        words += r.liveDMAWords;
        countPass(r, 2);
        // The simulated engine moves the data as the real one would.
        for (const LiveImage& live : r.liveDMA)
            compareLive(r, live);
    }
    r.emptyChainReported = false;
    return true;
}

void CFPGA_IOServices::transferImages(ImageTransferPhase phase) {
    Registry& r = reg();
    if (r.mAllTransfersDisabled)
        return;
    uint32_t words = 0;
    if (transferImagesViaDMA(phase, words)) {
        mRegTransferCount = words;
        return;
    }
    bool moved = false;
    for (Image* image : r.imageContainer)
        moved = transferImageViaPIO(*image, phase, words) || moved;
    mRegTransferCount = words;
    if (moved && r.mpImageTransferCompletionCallback)
        r.mpImageTransferCompletionCallback(r.mpImageTransferCompletionCallbackContext);
}

void CFPGA_IOServices::disableAllTransfers(bool disable) {
    reg().mAllTransfersDisabled = disable;
}

bool CFPGA_IOServices::allTransfersAreEnabled() {
    return !reg().mAllTransfersDisabled;
}

int CFPGA_IOServices::imageTransferStatus(ImageTransferPhase phase) {
    Registry& r = reg();
    if (phase != kAfterVerticalBlanking)
        return 1;
    if (!r.mDMAForAfterVerticalBlankingEnabled)
        return 0;
    return r.mpDMAControl && r.mpDMAControl->DMAIsActive() ? 2 : 1;
}

bool CFPGA_IOServices::imageTransferViaDMAEnableSet(ImageTransferPhase phase, bool enable) {
    Registry& r = reg();
    if (phase != kAfterVerticalBlanking) {
        std::printf("DMA supported for kAfterVerticalBlanking only (specified phase = 0x%02x)\n",
                    static_cast<unsigned>(phase));
        return false;
    }
    if (!r.mpDMAControl) {
        std::printf("DMA enable cannot be changed without DMA Control object set.\n");
        return false;
    }
    if (r.mpImageTransferCompletionCallback)
        r.mpDMAControl->DMACompletionCallbackRegister(r.mpImageTransferCompletionCallback,
                                                      r.mpImageTransferCompletionCallbackContext);
    if (enable)
        r.mpDMAControl->DMAsetup();
    r.mDMAForAfterVerticalBlankingEnabled = enable;
    return true;
}

bool CFPGA_IOServices::imageTransferViaDMAIsEnabled(ImageTransferPhase phase) {
    return phase == kAfterVerticalBlanking && reg().mDMAForAfterVerticalBlankingEnabled;
}

bool CFPGA_IOServices::imageTransferCompletionCallbackSet(ImageTransferCompletionCallback callback,
                                                          void* context) {
    Registry& r = reg();
    r.mpImageTransferCompletionCallback = callback;
    r.mpImageTransferCompletionCallbackContext = context;
    if (r.mDMAForAfterVerticalBlankingEnabled && r.mpDMAControl)
        return r.mpDMAControl->DMACompletionCallbackRegister(callback, context);
    return false;
}

bool CFPGA_IOServices::DMAControlSet(CDMAControl* control) {
    Registry& r = reg();
    if (!control)
        return false;
    if (r.mpDMAControl) {
        std::printf("DMA Control Interface already set to 0x%08x, not replaced by 0x%08x\n",
                    addr32(r.mpDMAControl), addr32(control));
        return false;
    }
    r.mpDMAControl = control;
    return true;
}

CDMAControl* CFPGA_IOServices::DMAControlGet() {
    return reg().mpDMAControl;
}

std::list<CDMADesc*>& CFPGA_IOServices::DMAListOfReadyGet() {
    return reg().mListOfReadyDesc;
}

CSyncSemaphore* CFPGA_IOServices::DMAReadyListMutexGet() {
    return &reg().mReadyListMutex;
}

// ---- listings ----

void CFPGA_IOServices::imageInfoTitleGet(char* buffer, unsigned length) {
    copyTitle("ram addr   hw addr    hw addr2   size   cnt    phase    enabled name\n", buffer,
              length);
}

bool CFPGA_IOServices::firstImageInfoGet(char* buffer, unsigned length) {
    Registry& r = reg();
    r.mImageIterator = r.imageContainer.begin();
    if (r.mImageIterator == r.imageContainer.end())
        return false;
    if (buffer && length)
        formatImage(**r.mImageIterator, buffer, length);
    return true;
}

bool CFPGA_IOServices::nextImageInfoGet(char* buffer, unsigned length) {
    Registry& r = reg();
    if (r.mImageIterator == r.imageContainer.end() || ++r.mImageIterator == r.imageContainer.end())
        return false;
    if (buffer && length)
        formatImage(**r.mImageIterator, buffer, length);
    return true;
}

void CFPGA_IOServices::imageDMAInfoTitleGet(char* buffer, unsigned length) {
    copyTitle("source        dest        size     cnt  phase    en name\n", buffer, length);
}

bool CFPGA_IOServices::firstImageDMAInfoGet(char* buffer, unsigned length, int& lines) {
    Registry& r = reg();
    lines = 0;
    r.mImageDMAIterator = r.imageContainer.begin();
    if (r.mImageDMAIterator == r.imageContainer.end())
        return false;
    if (buffer && length)
        lines = formatImageDMA(**r.mImageDMAIterator, buffer, length);
    return true;
}

bool CFPGA_IOServices::nextImageDMAInfoGet(char* buffer, unsigned length, int& lines) {
    Registry& r = reg();
    lines = 0;
    if (r.mImageDMAIterator == r.imageContainer.end() ||
        ++r.mImageDMAIterator == r.imageContainer.end())
        return false;
    if (buffer && length)
        lines = formatImageDMA(**r.mImageDMAIterator, buffer, length);
    return true;
}

// ---- handle ----

CFPGA_IOServices::CFPGA_IOServices() {
    setDefaults();
}

CFPGA_IOServices::~CFPGA_IOServices() {
    if (mService != kFPGAServiceNone)
        close();
}

void CFPGA_IOServices::setDefaults() {
    mBinding = CFPGA_IOInstance();
    mpImage = nullptr;
    mpWindow = nullptr;
    mWindowSize = 0;
    mService = kFPGAServiceNone;
    mInstance = 0;
}

bool CFPGA_IOServices::checkHandle(const char* op, const char* other, int service,
                                   uint16_t key) const {
    if (mService != kFPGAServiceNone && mService != service) {
        say(op, "Opening with a different service than was specifed in \"%s\"", other);
        return false;
    }
    if (mService != kFPGAServiceNone && mInstance != key) {
        say(op, "Opening with a different instance than was specifed in \"%s\"", other);
        return false;
    }
    if (key == kIllegalServiceSelectorKey) {
        say(op, "Illegal service selector key for service %d", service);
        return false;
    }
    return true;
}

bool CFPGA_IOServices::openImageWords(int service, uint16_t key, CImageWords& image) {
    void* window = nullptr;
    unsigned size = 0;
    if (!openImagePtr(service, key, &window, &size))
        return false;
    image.base = static_cast<uint8_t*>(window);
    image.size = size;
    image.mark = writeMark();
    image.blocks = nullptr;
    image.blocksMarked = nullptr;
    // A window inside the image's words marks the blocks it writes.
    const auto* words = reinterpret_cast<const uint8_t*>(mpImage->memory);
    const auto* at = static_cast<const uint8_t*>(window);
    if (mpImage->blocks && words && at >= words && at + size <= words + mpImage->allocatedSize) {
        image.blocks = mpImage->blocks;
        image.blocksMarked = mpImage->blocksMarked;
        image.blockBase = static_cast<unsigned>(at - words);
        image.blockShift = mpImage->blockShift;
    }
    return true;
}

bool CFPGA_IOServices::openImagePtr(int service, uint16_t key, void** pointer, unsigned* size) {
    static const char* kOp = "openImagePtr";
    if (pointer)
        *pointer = nullptr;
    if (size)
        *size = 0;
    if (!checkHandle(kOp, "open", service, key))
        return false;
    Registry& r = reg();
    CSyncLock guard(r.mSyncObject);
    Binding* binding = findBinding(service, key);
    if (!binding) {
        say(kOp, "No instance for service %d, key %d", service, key);
        return false;
    }
    if (!validService(service)) {
        say(kOp, "Requested service is out of range");
        return false;
    }
    mpImage = binding->image;
    if (!mpImage)
        return false;
    if (!mpWindow) {
        mpWindow = binding->window;
        mWindowSize = binding->windowSize;
        ++mpImage->useCount;
        if (mService == kFPGAServiceNone) {
            mService = static_cast<uint16_t>(service);
            mInstance = key;
            ++binding->openCount;
        }
        mBinding = *binding;
    }
    if (pointer)
        *pointer = mpWindow;
    if (size)
        *size = mWindowSize;
    return true;
}

bool CFPGA_IOServices::open(int service, uint16_t key) {
    static const char* kOp = "open";
    if (!checkHandle(kOp, "openImagePtr", service, key))
        return false;
    if (!validService(service))
        return false;
    Registry& r = reg();
    CSyncLock guard(r.mSyncObject);
    if (findBinding(service, key))
        return true;
    // A few lines per service: a missing board is asked for again and again.
    unsigned& misses = r.missCount[service];
    if (misses < 4)
        say(kOp, "Service %d, instance %d not available", service, key);
    else if (misses == 4)
        say(kOp, "Service %d, instance %d not available, more probable", service, key);
    if (misses < 5)
        ++misses;
    return false;
}

bool CFPGA_IOServices::close() {
    if (mService == kFPGAServiceNone)
        return false;
    Registry& r = reg();
    CSyncLock guard(r.mSyncObject);
    Binding* binding = findBinding(mService, mInstance);
    if (!binding) {
        say("close", "The service can't be found");
        return false;
    }
    if (binding->openCount == 0)
        return false;
    --binding->openCount;
    if (mpImage && mpImage->useCount)
        --mpImage->useCount;
    setDefaults();
    return true;
}

bool CFPGA_IOServices::checkWord(const char* op, unsigned byteOffset) const {
    if (!mpWindow) {
        say(op, "ERROR: nothing is open");
        return false;
    }
    if ((byteOffset & 1) || byteOffset >= mWindowSize || mWindowSize - byteOffset < 2) {
        say(op, "ERROR: offset 0x%x is outside the window of 0x%x bytes (service %d, instance %d)",
            byteOffset, mWindowSize, mService, mInstance);
        return false;
    }
    return true;
}

bool CFPGA_IOServices::writeReg(unsigned byteOffset, uint16_t value) {
    if (!checkWord("writeReg", byteOffset))
        return false;
    std::memcpy(mpWindow + byteOffset, &value, sizeof value);
    // Only a marked image reads the mark: the others pay no store per word.
    if (mpImage && mpImage->marksWrites)
        mpImage->mark->store(true, std::memory_order_release);
    return true;
}

bool CFPGA_IOServices::readReg(unsigned byteOffset, uint16_t& value) const {
    if (!checkWord("readReg", byteOffset))
        return false;
    std::memcpy(&value, mpWindow + byteOffset, sizeof value);
    return true;
}
