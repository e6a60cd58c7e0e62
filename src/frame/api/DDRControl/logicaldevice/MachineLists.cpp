/*
 * Searches and edits the name and event lists of a machine and converts the event list to and from
 * XML. The functions keep no state and work directly on the caller's CParamList. Items are cast
 * without a check, so a name function must be given a list of CListItemName and an event function
 * one of CListItemExtDevEvent. Positions are found by walking from the first item, so they shift
 * when an earlier entry is inserted or removed.
 */
#include "frame/api/DDRControl/logicaldevice/MachineLists.h"

#include <cerrno>
#include <cstdlib>
#include <map>
#include <set>

#include "api/cpi/ParamList.h"
#include "fileops/xml/XmlNode.h"
#include "panellink/ListItemsA.h"
#include "panellink/ListItemsB.h"
#include "runtime/tmStringCompare.h"

namespace MachineLists {

const char* const kUnloadMarker = "#UNLOAD LIST#";

namespace {

// Written by saveEventList and searched for by loadEventList; with a changed name, lists already
// saved would no longer be found.
const char* const kListName = "ExtDeviceEventList";

std::string nameOf(const CListItem* item) {
    return static_cast<const char*>(*static_cast<const CListItemName*>(item));
}

std::string clipOf(const CListItem* item) {
    return static_cast<const CListItemExtDevEvent*>(item)->getClipName();
}

std::string afterLastSlash(const std::string& name) {
    const std::string::size_type slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The first match in list order wins. Searching "a" in "x/a", "y/a" gives position 1 and turns the
// name into "x/a", while searching "y/a" compares whole entries and gives 2. On failure the name
// is left alone as well.
template <class NameOf>
bool findName(const CParamList& list, std::string& name, unsigned short& position, NameOf of) {
    const bool whole = name.find('/') != std::string::npos;
    unsigned short at = 1;
    for (CListItem* item = list.getFirst(); item; item = list.getNext(item), ++at) {
        const std::string entry = of(item);
        if ((whole ? entry : afterLastSlash(entry)) == name) {
            position = at;
            if (!whole)
                name = entry;
            return true;
        }
    }
    return false;
}

unsigned long parseUnsigned(const std::string& text) {
    // strtoull would accept leading blanks and a sign, so anything but plain digits is turned away
    // first and reads as 0.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE would be
    // mistaken for a new one. Values too large are clamped: "5000000000" gives 4294967295.
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    return errno == ERANGE || value > 0xFFFFFFFFull ? 0xFFFFFFFFul
                                                    : static_cast<unsigned long>(value);
}

}  // namespace

bool findClipName(const CParamList& names, std::string& name, unsigned short& position) {
    return findName(names, name, position, nameOf);
}

bool findEventName(const CParamList& events, std::string& name, unsigned short& position) {
    return findName(events, name, position, clipOf);
}

void insertNameNatural(CParamList& names, const std::string& name) {
    unsigned long before = 0;
    for (CListItem* item = names.getFirst(); item; item = names.getNext(item)) {
        // Strictly greater, so a name equal to an existing one goes in after it. The result is in
        // order only if the list already was. If no entry is greater, the ID stays 0, which
        // inserts at the end.
        if (tmStringCompare(nameOf(item), name) > 0) {
            before = item->getItemID();
            break;
        }
    }
    CListItemName record;
    record = name;
    names.insert(before, &record);
}

// Gaps are filled first: with "A_1" and "A_3" taken, prefix "A" gives "A_2". The name is only
// returned, not reserved, so the caller must insert it under the same lock.
std::string newClipName(const CParamList& names, const std::string& prefix) {
    std::set<std::string> taken;
    for (CListItem* item = names.getFirst(); item; item = names.getNext(item))
        taken.insert(nameOf(item));
    // At most one more candidate than there are names.
    for (unsigned long n = 1;; ++n) {
        std::string candidate = prefix + "_" + std::to_string(n);
        if (taken.count(candidate) == 0)
            return candidate;
    }
}

bool removeName(CParamList& names, const std::string& name) {
    for (CListItem* item = names.getFirst(); item; item = names.getNext(item)) {
        if (nameOf(item) == name) {
            // Returns at once, since the walk cannot go on from a removed item. Later duplicates
            // of the name stay in the list.
            names.remove(item);
            return true;
        }
    }
    return false;
}

void replaceNames(CParamList& names, const std::vector<std::string>& from) {
    names.clear();
    CListItemName record;
    for (const std::string& name : from) {
        record = name;
        names.insert(0, &record);
    }
}

void appendEvent(CParamList& events, const std::string& clip, unsigned long markIn) {
    CListItemExtDevEvent record;
    record.setClipName(clip.c_str());
    record.setMarkInPoint(markIn);
    events.insert(0, &record);
}

// The marker becomes the first entry, and events appended afterwards follow it.
void resetEventList(CParamList& events) {
    events.clear();
    appendEvent(events, kUnloadMarker, 0);
}

namespace {
// The event at a position from 1; null outside.
CListItemExtDevEvent* eventAt(const CParamList& events, unsigned short position) {
    // Rejects 0 and positions past the end before walking. For position 3 the loop takes two
    // steps. The result points into the list, which lets setEventMarkIn change the entry in place,
    // so it must not be kept beyond the lock.
    if (position == 0 || position > events.getItemCount())
        return nullptr;
    unsigned short at = 1;
    CListItem* item = events.getFirst();
    for (; item && at < position; item = events.getNext(item))
        ++at;
    return static_cast<CListItemExtDevEvent*>(item);
}
}  // namespace

bool setEventMarkIn(CParamList& events, unsigned short position, unsigned long markIn) {
    CListItemExtDevEvent* event = eventAt(events, position);
    if (event == nullptr)
        return false;
    event->setMarkInPoint(markIn);
    return true;
}

// Both outputs are left untouched when the position is outside the list.
bool getEvent(const CParamList& events, unsigned short position, std::string& clip,
              unsigned long& markIn) {
    const CListItemExtDevEvent* event = eventAt(events, position);
    if (event == nullptr)
        return false;
    clip = event->getClipName();
    markIn = event->getMarkInPoint();
    return true;
}

bool getClipName(const CParamList& names, unsigned short position, std::string& name) {
    if (position == 0 || position > names.getItemCount())
        return false;
    unsigned short at = 1;
    CListItem* item = names.getFirst();
    for (; item && at < position; item = names.getNext(item))
        ++at;
    if (item == nullptr)
        return false;
    name = nameOf(item);
    return true;
}

void saveEventList(const CParamList& events, XMLNode& parent) {
    CXmlDoc& doc = parent.getDoc();
    XMLNode list(doc);
    if (!doc.addChildNode(parent, list, "List"))
        return;
    doc.addAttribute(list, "Name", kListName);
    // An empty list is written without a Count. For a filled one, Count is written before the
    // items, so if adding an item fails it may exceed what follows; loading copes, as it takes
    // Count only as an upper limit.
    if (events.getItemCount() > 0)
        doc.addAttribute(list, "Count", std::to_string(events.getItemCount()));
    unsigned long n = 1;
    for (CListItem* item = events.getFirst(); item; item = events.getNext(item), ++n) {
        const auto* event = static_cast<const CListItemExtDevEvent*>(item);
        XMLNode node(doc);
        if (!doc.addChildNode(list, node, "Item"))
            return;
        doc.addAttribute(node, "ID", std::to_string(n));
        doc.setChildNodeValue(node, "clipName", event->getClipName());
        doc.setChildNodeValue(node, "markInPoint", std::to_string(event->getMarkInPoint()));
    }
}

bool loadEventList(CParamList& events, XMLNode& parent) {
    // Cleared before the search, so a failed load leaves the list without even the unload marker.
    events.clear();
    CXmlDoc& doc = parent.getDoc();
    XMLNode list(doc);
    if (!doc.getChildNode(list, parent, "List", "Name", kListName))
        return false;
    const unsigned long count = parseUnsigned(list.getAttribute("Count"));
    XMLNodeList items(doc);
    // A count of 0, which unreadable text also gives, is a successful load of an empty list.
    if (count == 0 || !list.getNodeList(items, "Item"))
        return true;
    // Items by ID, the first of each ID, only those the count takes.
    std::map<unsigned long, XMLNode> byID;
    for (unsigned long i = 0; i < items.count(); ++i) {
        XMLNode item(doc);
        if (!items.getItem(item, i))
            continue;
        const unsigned long id = parseUnsigned(item.getAttribute("ID"));
        // With Count 3 and IDs 3, 1, 1, 7, the first item 1 and item 3 are kept and become
        // positions 1 and 2. A malformed ID parses as 0 and is dropped.
        if (id >= 1 && id <= count)
            byID.emplace(id, item);
    }
    // The map yields ascending IDs, so the saved order returns even if the items were shuffled in
    // the document. A malformed mark-in becomes 0.
    for (auto& [id, item] : byID)
        appendEvent(events, doc.getChildNodeValue(item, "clipName"),
                    parseUnsigned(doc.getChildNodeValue(item, "markInPoint")));
    return true;
}

}  // namespace MachineLists
