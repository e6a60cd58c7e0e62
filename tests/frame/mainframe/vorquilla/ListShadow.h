// What a panel knows of a subscribed list from the list issues it was
// given: each issue's area names the list (ID, number, device), then its
// articles (item ID, following ID, status, size, record) until the end of
// the update. The shadow applies them in order, as a panel does.
#pragma once

#include <algorithm>
#include <cstddef>
#include <map>

#include "panellink/PanelMsgs.h"
#include "panellink/TestPanel.h"

namespace listshadow {

using paneltest::Bytes;

// The records a panel holds of the list after every issue in the log from
// `from` on, by item ID.
inline std::map<unsigned long, Bytes> records(const Bytes& log, unsigned lid, unsigned number,
                                              unsigned long did, size_t from = 0) {
    Bytes head;
    paneltest::put16(head, lid);
    paneltest::put16(head, number);
    paneltest::put32(head, did);
    auto word = [&](size_t at) { return static_cast<unsigned>(log[at] << 8 | log[at + 1]); };
    auto longWord = [&](size_t at) {
        return static_cast<unsigned long>(word(at)) << 16 | word(at + 2);
    };
    std::map<unsigned long, Bytes> held;
    constexpr size_t kArticleHead = 12;
    for (auto at = std::search(log.begin() + static_cast<long>(from), log.end(), head.begin(),
                               head.end());
         at != log.end(); at = std::search(at + 1, log.end(), head.begin(), head.end())) {
        size_t p = static_cast<size_t>(at - log.begin()) + head.size();
        while (p + kArticleHead <= log.size()) {
            const unsigned long id = longWord(p);
            const unsigned status = word(p + 8);
            const size_t size = word(p + 10);
            if (status > 4 || p + kArticleHead + size > log.size())
                break;
            const Bytes body(log.begin() + static_cast<long>(p + kArticleHead),
                             log.begin() + static_cast<long>(p + kArticleHead + size));
            p += kArticleHead + size;
            if (status == 0)
                held.clear();
            else if (status == 1 || status == 2)
                held[id] = body;
            else if (status == 3)
                held.erase(id);
            else
                break;
        }
    }
    return held;
}

}  // namespace listshadow
