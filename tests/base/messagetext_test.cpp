/*
 * Checks that system error numbers map to fixed German messages and that paths come back quoted
 * after conversion from UTF-8 to Windows-1252.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "base/messagetext.h"

using namespace planorix;

TEST(MessageText, CommonSystemErrorsReadInGerman) {
    const std::pair<int, const char*> cases[] = {
        {ENOSPC, "Auf dem Datentr\xE4ger ist kein Platz mehr frei"},
        {EDQUOT, "Das Speicherkontingent ist ersch\xF6pft"},
        {EROFS, "Das Dateisystem ist schreibgesch\xFCtzt"},
        {EACCES, "Zugriff verweigert (keine Berechtigung)"},
        {EPERM, "Zugriff verweigert (keine Berechtigung)"},
        {ENOENT, "Die Datei oder der Ordner wurde nicht gefunden"},
        {EIO, "Ein-/Ausgabefehler beim Zugriff auf den Datentr\xE4ger"},
    };
    for (const auto& [err, text] : cases)
        EXPECT_EQ(systemErrorText(err), text) << err;
    // EMFILE has no entry in the table above, so the check only asks for some non-empty text.
    EXPECT_FALSE(systemErrorText(EMFILE).empty());
}

TEST(MessageText, PathsAreNamedInWindows1252) {
    // The literal is split so the hex escape ends before "b", which would otherwise be read as one
    // more hex digit.
    EXPECT_EQ(quotedPath("/plan/\xC3\x9C"
                         "bersicht.dbf"),
              "\"/plan/\xDC"
              "bersicht.dbf\"");
    EXPECT_EQ(quotedPath("/plan/a.dbf"), "\"/plan/a.dbf\"");
}
