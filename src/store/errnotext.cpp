/*
 * Maps common errno values to fixed German sentences, with EACCES and EPERM sharing one text. Any
 * code not listed, zero or negative included, yields "Systemfehler", the decimal number and a
 * period.
 */
#include "store/errnotext.h"

#include <cerrno>

namespace planorix {

std::string storeErrnoText(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
        return "Sie haben keine Berechtigung, hier zu schreiben.";
    case ENOSPC:
        return "Auf dem Datentr\xE4ger ist kein Platz mehr frei.";
    case EDQUOT:
        return "Ihr Speicherkontingent ist ersch\xF6pft.";
    case EROFS:
        return "Das Dateisystem ist schreibgesch\xFCtzt.";
    case ENOENT:
        return "Die Datei oder der Ordner wurde nicht gefunden.";
    case EIO:
        return "Beim Lesen oder Schreiben ist ein Ein-/Ausgabefehler aufgetreten.";
    case EISDIR:
        return "Ein Ordner tr\xE4gt diesen Namen.";
    case ENAMETOOLONG:
        return "Der Name ist zu lang.";
    default:
        return "Systemfehler " + std::to_string(error) + ".";
    }
}

}  // namespace planorix
