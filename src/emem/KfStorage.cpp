/*
 * Builds, copies and looks up the pages that hold parameter values by register and keyframe.
 * Registering a parameter raises the factory's counts, which fix the array lengths of pages made
 * afterwards. A sublevel storage finds or makes a register's holder, and the holder owns its
 * pages. At start-up, parameters come first, then the user default page, then the bad page copied
 * from it, which getPage returns for a missing cell.
 */
#include "emem/KfStorage.h"

#include <cstdio>
#include <new>
#include <utility>

#include "api/cpi/VectorF.h"
#include "runtime/ReportLine.h"

namespace {

// Lengths of one set of ten arrays, starting at the given position.
void sizeArrays(CEMemCellArrays& arrays, const CEMemPageLengths& lengths, size_t first) {
    [&]<size_t... I>(std::index_sequence<I...>) {
        (std::get<I>(arrays).resize(lengths[first + I]), ...);
    }
    (std::make_index_sequence<kEMemCellTypes>());
}

void copyArrays(CEMemCellArrays& to, const CEMemCellArrays& from, const CEMemPageLengths& lengths,
                size_t first) {
    [&]<size_t... I>(std::index_sequence<I...>) {
        (
            [&] {
                auto& dst = std::get<I>(to);
                const auto& src = std::get<I>(from);
                // A page keeps the lengths it was built with, so the two may differ. With lengths
                // 7, 7 and 5, five cells are copied and the destination's last two stay as they
                // were.
                const size_t n = std::min<size_t>({lengths[first + I], dst.size(), src.size()});
                for (size_t i = 0; i < n; ++i)
                    dst[i] = src[i];
            }(),
            ...);
    }
    (std::make_index_sequence<kEMemCellTypes>());
}

// Messages about missing pages printed so far; never reset.
std::atomic<uint32_t> sGetPageCoutLimiter{0};

}  // namespace

CVectorQuat kfQuatProduct(const CVectorQuat& p, const CVectorQuat& q) {
    return p * q;
}

CVectorQuat kfQuatConjugate(const CVectorQuat& q) {
    // Index 3 is the scalar part. For unit quaternions this is the inverse, so conjugate(p) * (p *
    // q) gives q; modifyAll uses that to take a relative change back out.
    return CVectorQuat(-q[0], -q[1], -q[2], q[3]);
}

// ---------------------------------------------------------------- pages

CEMemPage::CEMemPage(const CEMemPageLengths& lengths) {
    sizeArrays(mSingle, lengths, 0);
    sizeArrays(mDual, lengths, kEMemCellTypes);
}

void CEMemPage::copyPage(const CEMemPage& source, const CEMemPageLengths& lengths) {
    if (&source == this)
        return;
    copyArrays(mSingle, source.mSingle, lengths, 0);
    copyArrays(mDual, source.mDual, lengths, kEMemCellTypes);
}

CEMemUserDefaultPage::CEMemUserDefaultPage(const CEMemPageLengths& lengths) : CEMemPage(lengths) {
    // Dual counts again, because a dual parameter uses the same index in mDual and mSecond.
    sizeArrays(mSecond, lengths, kEMemCellTypes);
}

void CEMemUserDefaultPage::copyPage(const CEMemUserDefaultPage& source,
                                    const CEMemPageLengths& lengths) {
    if (&source == this)
        return;
    CEMemPage::copyPage(source, lengths);
    copyArrays(mSecond, source.mSecond, lengths, kEMemCellTypes);
}

// -------------------------------------------------------------- factory

CEMemPageFactory::CEMemPageFactory() : mCounts{} {}

CEMemPageFactory::~CEMemPageFactory() = default;

// Pages take the counts of this moment and never grow, and cells are indexed without a bounds
// check, so parameters must be registered before their pages are made.
CEMemPage* CEMemPageFactory::createPage() const {
    try {
        return new CEMemPage(mCounts);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

CEMemUserDefaultPage* CEMemPageFactory::createUserDefaultPage() const {
    try {
        return new CEMemUserDefaultPage(mCounts);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void CEMemPageFactory::copyPage(const CEMemPage& source, CEMemPage& destination) const {
    destination.copyPage(source, mCounts);
}

CEMemPage* CEMemPageFactory::createBadPage(const CEMemPage& source) {
    std::unique_ptr<CEMemPage> bad(createPage());
    std::unique_ptr<CEMemPage> original(createPage());
    // Out of memory keeps the earlier bad page, possibly null. source may be that very page, so
    // both copies finish before it is replaced.
    if (!bad || !original)
        return mpBadPage.get();
    copyPage(source, *original);
    copyPage(source, *bad);
    mpBadPage = std::move(bad);
    mpBadPageSource = std::move(original);
    return mpBadPage.get();
}

CEMemPage& CEMemPageFactory::getFreshBadPage() {
    if (!mpBadPage) {
        // Before start-up made it: a page of fresh cells.
        mpBadPage.reset(new CEMemPage(mCounts));
        mpBadPageSource.reset(new CEMemPage(mCounts));
    }
    copyPage(*mpBadPageSource, *mpBadPage);
    return *mpBadPage;
}

// --------------------------------------------------------------- holder

std::atomic<uint32_t> CEMemPageHolder::mDebugBadPageCount{0};

// Takes ownership of page, even on failure. With 3 pages, keyframe 1 shifts old 1 and 2 up, 3
// appends and 4 is refused, so no gaps arise.
int CEMemPageHolder::insertPage(const CKfCellID& cell, CEMemPage* page) {
    const uint32_t k = cell.getKfNumber();
    if (k > mPages.size()) {
        delete page;
        return -1;
    }
    if (!page)
        return -1;
    mPages.insert(mPages.begin() + k, std::unique_ptr<CEMemPage>(page));
    return 0;
}

int CEMemPageHolder::addPage(const CKfCellID& cell) {
    if (cell.getRegister().isUserDefaultRegister()) {
        CEMemUserDefaultPage* page = mFactory.createUserDefaultPage();
        if (!page)
            return -1;
        mPages.emplace_back(page);
        return 0;
    }
    if (cell.getKfNumber() > mPages.size())
        return -1;
    return insertPage(cell, mFactory.createPage());
}

int CEMemPageHolder::addPage(const CKfCellID& cell, const CEMemPage& source) {
    if (cell.getKfNumber() > mPages.size())
        return -1;
    CEMemPage* page = mFactory.createPage();
    if (page)
        mFactory.copyPage(source, *page);
    return insertPage(cell, page);
}

void CEMemPageHolder::addPage(CEMemUserDefaultPage* page) {
    if (!mPages.empty())
        reportLine(kReportError,
                   "ERROR: CEMemPageHolder: user default register already has a page!\n");
    mPages.emplace_back(page);
}

bool CEMemPageHolder::deletePage(const CKfCellID& cell) {
    const uint32_t k = cell.getKfNumber();
    if (k >= mPages.size())
        return false;
    // Later pages move down one number, so cell IDs held for them become stale.
    mPages.erase(mPages.begin() + k);
    return true;
}

void CEMemPageHolder::movePages(CEMemPageHolder& other) {
    if (&other == this)
        return;
    mPages = std::move(other.mPages);
    other.mPages.clear();
}

void CEMemPageHolder::resetBadPage() {
    mDebugBadPageCount = 0;
    sGetPageCoutLimiter = 0;
}

CEMemPage& CEMemPageHolder::missingPage(CEMemPageFactory& factory, const CKfCellID& cell) {
    ++mDebugBadPageCount;
    uint32_t printed = sGetPageCoutLimiter.load();
    // A failed exchange reloads printed, so the loop ends with a line claimed or the limit
    // reached. The counter stops at 5, however many threads miss at once.
    while (printed <= 4 && !sGetPageCoutLimiter.compare_exchange_weak(printed, printed + 1)) {
    }
    if (printed <= 4)
        std::printf("CEMemPageHolder::getPage(): cannot find page 'reg(%u), kf(%u)'!\n",
                    static_cast<unsigned>(cell.getRegister().getRegister()),
                    static_cast<unsigned>(cell.getKfNumber()) + 1);
    return factory.getFreshBadPage();
}

// ------------------------------------------------------ sublevel storage

CEMemSublevelStorage::CEMemSublevelStorage()
    : mEdits(CStorageEditCounts::take(mOwnEdits, 1)),
      mHolders(new std::atomic<CEMemPageHolder*>[CEMemRegisterID::kLastEntry]()),
      mpUserDefaultPage(nullptr) {}

CEMemSublevelStorage::~CEMemSublevelStorage() {
    CStorageEditCounts::give(mEdits);
    // This also frees the user default page, which its holder owns; mpUserDefaultPage is only a
    // shortcut.
    for (uint32_t r = 0; r < CEMemRegisterID::kLastEntry; ++r)
        delete mHolders[r].load(std::memory_order_relaxed);
}

CEMemPageHolder* CEMemSublevelStorage::holderFor(uint32_t reg) {
    CEMemPageHolder* holder = holderIfMade(reg);
    if (holder)
        return holder;
    auto made = std::make_unique<CEMemPageHolder>(mFactory);
    // Succeeds only while the slot is null. The release publishes the finished holder to
    // holderIfMade's acquire; a losing thread gets the winner's pointer and frees its own.
    if (mHolders[reg].compare_exchange_strong(holder, made.get(), std::memory_order_acq_rel,
                                              std::memory_order_acquire))
        return made.release();
    return holder;  // another writer made it first
}

int CEMemSublevelStorage::allocUserDefaultPage() {
    CEMemUserDefaultPage* page = mFactory.createUserDefaultPage();
    if (!page)
        return -1;
    mpUserDefaultPage = page;
    // Counted here because holderFor, unlike getKfRegister, does not note an edit.
    noteEdit();
    holderFor(CEMemRegisterID::kUserDefault)->addPage(page);
    return 0;
}

void CEMemSublevelStorage::createBadPage() {
    // A snapshot: later changes to the user defaults do not reach the bad page. Without a user
    // default page, getPage counts a miss and supplies the current bad page as source.
    mFactory.createBadPage(getPage(CKfCellID::mUserDefaultReg));
}

CEMemPageHolder* CEMemSublevelStorage::getKfRegister(const CKfCellID& cell) {
    noteEdit();
    const CEMemRegisterID& reg = cell.getRegister();
    return reg.hasSlot() ? holderFor(reg.getRegister()) : nullptr;
}

uint32_t CEMemSublevelStorage::getNumberOfPages(const CEMemRegisterID& reg) const {
    noteEdit();
    CEMemPageHolder* holder = reg.hasSlot() ? holderIfMade(reg.getRegister()) : nullptr;
    return holder ? holder->getNumberOfPages() : 0;
}

int CEMemSublevelStorage::addPage(const CKfCellID& cell) {
    CEMemPageHolder* holder = getKfRegister(cell);
    if (!holder)
        return -1;
    if (!mpUserDefaultPage)
        return holder->addPage(cell);
    // New keyframes start from the user defaults; the second set of dual defaults is not copied.
    return holder->addPage(cell, *mpUserDefaultPage);
}

bool CEMemSublevelStorage::deletePage(const CKfCellID& cell) {
    CEMemPageHolder* holder = getKfRegister(cell);
    return holder && holder->deletePage(cell);
}

void CEMemSublevelStorage::deleteAllPages(const CEMemRegisterID& reg) {
    CEMemPageHolder* holder = getKfRegister(CKfCellID(reg));
    // The user default register is left alone, since clearing its holder would leave
    // mpUserDefaultPage dangling.
    if (holder && !reg.isUserDefaultRegister())
        holder->deleteAllPages();
}

void CEMemSublevelStorage::copyPages(const CEMemRegisterID& from, const CEMemRegisterID& to) {
    CEMemPageHolder* target = getKfRegister(CKfCellID(to));
    // Copying a register onto itself would empty it first.
    if (!target || !getKfRegister(CKfCellID(from)) || from == to)
        return;
    deleteAllPages(to);
    // Keyframe numbers are cast to eight bits, so at most 255 pages are made, numbered 0 to 254.
    // They hold fresh cells: only the page count follows from, while copyParamValues carries the
    // values.
    const uint32_t n = std::min<uint32_t>(getNumberOfPages(from), 255);
    for (uint32_t k = 0; k < n; ++k)
        target->addPage(
            CKfCellID(static_cast<uint16_t>(to.getRegister()), static_cast<uint8_t>(k)));
}
