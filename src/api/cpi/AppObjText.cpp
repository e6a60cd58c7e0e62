#include "api/cpi/AppObjText.h"

#include <mutex>
#include <ostream>
#include <set>

namespace {
// Never destroyed: an object destroyed at exit may still read its name.
struct CTexts {
    std::mutex mLock;
    std::set<std::string, std::less<>> mTexts;
};
CTexts& texts() {
    static CTexts* const sTexts = new CTexts;
    return *sTexts;
}
}  // namespace

const std::string& CAppObjText::none() {
    static const std::string* const sEmpty = new std::string;
    return *sEmpty;
}

void CAppObjText::assign(std::string_view text) {
    if (text.empty()) {
        mpText = nullptr;
        return;
    }
    if (mpText != nullptr && *mpText == text)
        return;
    CTexts& t = texts();
    const std::lock_guard<std::mutex> lock(t.mLock);
    auto it = t.mTexts.find(text);
    if (it == t.mTexts.end())
        it = t.mTexts.emplace(text).first;
    mpText = &*it;
}

std::ostream& operator<<(std::ostream& s, const CAppObjText& t) {
    return s << t.str();
}
