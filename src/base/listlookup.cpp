/*
 * Finds the entry a stored text names; the exact pass covers all entries first, so it beats an
 * earlier prefix match.
 */
#include "base/listlookup.h"

#include "base/kptools.h"
#include "base/win1252.h"

namespace planorix {

int entryFor(const std::vector<std::string>& entries, std::string_view text, bool prefixIgnoresCase) {
    const std::string key = UPTRIM(text);
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (UPTRIM(entries[i]) == key)
            return int(i);
    // A case-sensitive prefix keeps the text's case: "ab" then misses "ABC".
    const std::string prefix = prefixIgnoresCase ? key : TRM(text);
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (beginsWith(prefixIgnoresCase ? UPTRIM(entries[i]) : entries[i], prefix))
            return int(i);
    return -1;
}

}  // namespace planorix
