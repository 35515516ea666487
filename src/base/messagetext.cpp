/*
 * Builds the parts of the German messages that name files and system errors, always as
 * Windows-1252 text.
 */
#include "base/messagetext.h"

#include <cerrno>
#include <cstring>

#include "base/win1252.h"

namespace planorix {

std::string quotedPath(std::string_view utf8Path) { return "\"" + utf8ToWin1252(utf8Path) + "\""; }

std::string systemErrorText(int err) {
    switch (err) {
    case ENOSPC: return "Auf dem Datentr\xE4ger ist kein Platz mehr frei";
    case EDQUOT: return "Das Speicherkontingent ist ersch\xF6pft";
    case EROFS: return "Das Dateisystem ist schreibgesch\xFCtzt";
    case EACCES:
    case EPERM: return "Zugriff verweigert (keine Berechtigung)";
    case ENOENT: return "Die Datei oder der Ordner wurde nicht gefunden";
    case EIO: return "Ein-/Ausgabefehler beim Zugriff auf den Datentr\xE4ger";
    case EISDIR: return "Ein Ordner tr\xE4gt diesen Namen";
    case ENAMETOOLONG: return "Der Name ist zu lang";
    // Errors without a German phrase use strerror's wording, taken as UTF-8 and converted to match
    // the literal phrases above.
    default: return utf8ToWin1252(std::strerror(err));
    }
}

}  // namespace planorix
