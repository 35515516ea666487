#include "dialogs/employeerecord.h"

#include <algorithm>

#include "base/listlookup.h"
#include "calendar/memolines.h"
#include "dbf/table.h"

namespace planorix {

int listEntryFor(const std::vector<std::string>& items, std::string_view stored) {
    return std::max(entryFor(items, stored, true), 0);
}

std::optional<StoredMemos> readStoredMemos(const std::string& tablePath, long recno) {
    Table table;
    if (!table.open(tablePath, OpenMode::Shared) || recno < 1 || recno > table.recordCount() ||
        !table.goTo(recno))
        return std::nullopt;
    StoredMemos memos{table.isDeleted(), table.getString("URLAUB"), table.getString("DATEN")};
    if (table.damaged())
        return std::nullopt;  // a damaged memo reads as ""; that is no stored text
    return memos;
}

MemoWrite memosToWrite(const MemoBase& base, const std::vector<Entitlement>& aUrlaub,
                       const std::vector<Entry>& aDaten, const std::optional<StoredMemos>& now) {
    MemoWrite write;
    if (aUrlaub != base.aUrlaub)
        write.urlaub = GetUrlaub(aUrlaub);
    if (aDaten != base.aDaten)
        write.daten = GetEintraege(aDaten);
    if (now && !now->deleted)
        write.conflict = (write.urlaub && now->urlaub != base.urlaub) ||
                         (write.daten && now->daten != base.daten);
    return write;
}

}  // namespace planorix
