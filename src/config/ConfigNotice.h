// A change notice that a configuration object publishes and the units above
// it subscribe to, so that configuration never calls up into them.
//
// Subscribers hear a notice in the order they subscribed. A subscriber goes
// with its CSubscription (or by remove() with the token add() gave it). A
// notice is delivered under the notice's own lock, so once a removal has
// returned that subscriber is never called again; a subscriber may remove
// itself or subscribe others while it is being told.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

template <class... Args>
class CConfigNotice {
public:
    using Handler = std::function<void(Args...)>;
    using Token = unsigned long;

    // Ends its subscription when it goes.
    class CSubscription {
    public:
        CSubscription() = default;
        CSubscription(CConfigNotice& notice, Token token) : mpNotice(&notice), mToken(token) {}
        CSubscription(CSubscription&& o) noexcept
            : mpNotice(std::exchange(o.mpNotice, nullptr)), mToken(o.mToken) {}
        CSubscription& operator=(CSubscription&& o) noexcept {
            if (this != &o) {
                reset();
                mpNotice = std::exchange(o.mpNotice, nullptr);
                mToken = o.mToken;
            }
            return *this;
        }
        CSubscription(const CSubscription&) = delete;
        CSubscription& operator=(const CSubscription&) = delete;
        ~CSubscription() { reset(); }

        void reset() {
            if (CConfigNotice* notice = std::exchange(mpNotice, nullptr))
                notice->remove(mToken);
        }
        bool isActive() const { return mpNotice != nullptr; }

    private:
        CConfigNotice* mpNotice = nullptr;
        Token mToken = 0;
    };

    CConfigNotice() = default;
    CConfigNotice(const CConfigNotice&) = delete;
    CConfigNotice& operator=(const CConfigNotice&) = delete;

    [[nodiscard]] CSubscription subscribe(Handler handler) {
        return CSubscription(*this, add(std::move(handler)));
    }

    // An explicit subscription; remove(token) ends it.
    Token add(Handler handler) {
        std::lock_guard<std::recursive_mutex> hold(mMutex);
        const Token token = ++mLastToken;
        mEntries.push_back({token, std::move(handler)});
        return token;
    }

    void remove(Token token) {
        std::lock_guard<std::recursive_mutex> hold(mMutex);
        for (Entry& e : mEntries)
            if (e.mToken == token)
                e.mHandler = nullptr;
        if (mDelivering == 0)
            compact();
    }

    void publish(Args... args) {
        std::lock_guard<std::recursive_mutex> hold(mMutex);
        ++mDelivering;
        // By index and on a copy: a subscriber may add others while it is
        // told, which can move the entries.
        for (std::size_t i = 0; i < mEntries.size(); ++i)
            if (Handler handler = mEntries[i].mHandler)
                handler(args...);
        if (--mDelivering == 0)
            compact();
    }

    std::size_t subscriberCount() const {
        std::lock_guard<std::recursive_mutex> hold(mMutex);
        std::size_t n = 0;
        for (const Entry& e : mEntries)
            n += e.mHandler ? 1 : 0;
        return n;
    }

private:
    struct Entry {
        Token mToken;
        Handler mHandler;
    };

    void compact() {
        std::erase_if(mEntries, [](const Entry& e) { return !e.mHandler; });
    }

    mutable std::recursive_mutex mMutex;
    std::vector<Entry> mEntries;
    Token mLastToken = 0;
    int mDelivering = 0;
};
