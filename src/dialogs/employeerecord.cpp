/*
 * Turns a stored text into a drop-down index, reads the two memo texts into lists as a base, and
 * on take-over hands back only the memo texts whose lists changed against that base.
 */
#include "dialogs/employeerecord.h"

#include <algorithm>

#include "base/listlookup.h"
#include "plan/memolines.h"

namespace planorix {

int listEntryFor(const std::vector<std::string>& items, std::string_view stored) {
    // Any negative result of entryFor is clamped to 0, so the first entry is shown.
    return std::max(entryFor(items, stored, true), 0);
}

MemoBase readMemoBase(std::string urlaub, std::string daten) {
    MemoBase base{std::move(urlaub), std::move(daten), {}, {}};
    base.aUrlaub = ReadUrlaub(base.urlaub);
    base.aDaten = ReadEintraege(base.daten);
    return base;
}

MemoWrite memosToWrite(const MemoBase& base, const std::vector<Entitlement>& aUrlaub,
                       const std::vector<Entry>& aDaten) {
    MemoWrite write;
    if (aUrlaub != base.aUrlaub)
        write.urlaub = GetUrlaub(aUrlaub);
    if (aDaten != base.aDaten)
        write.daten = GetEintraege(aDaten);
    return write;
}

}  // namespace planorix
