// tkm cofnij FOLDER: takes back the project's newest operation still in its journal, as the
// window's "Cofnij" does: stamps cut off, rewritten files given their originals back, renames
// renamed back; each file only while it is still as the operation left it.
#include "cli/polecenia.h"

#include "app/tom/dziennik.h"

#include <QDir>
#include <QFileInfo>

namespace tkm::cli {
namespace {

// Lists what the newest operation changed, or with --tak takes it back through the journal and
// prints the report. An empty journal is a success either way.
int _cofnij(const QStringList &argumenty)
{
    QString podany;
    bool tak = false;
    for (qsizetype i = 0; i < argumenty.size(); ++i) {
        const QString &a = argumenty[i];
        // Behind "--" even "--tak" is a folder name, so it cannot confirm the undo by accident.
        const bool opcja = !zwyklyArgument(i);
        if (opcja && a == QLatin1String("--tak"))
            tak = true;
        else if ((opcja && a.startsWith(QLatin1String("--"))) || !podany.isEmpty())
            throw BladUzycia(utf8(QStringLiteral("Nieznany argument: %1").arg(jednaLinia(a))));
        else
            podany = a;
    }
    if (podany.isEmpty())
        throw BladUzycia(utf8(QStringLiteral("Podaj jeden folder projektu.")));
    const QString folder = QDir::cleanPath(QDir(podany).absolutePath());
    // Tested before the journal is opened, so a mistyped path ends with code 1 and not with
    // "nothing to undo".
    if (!QFileInfo(folder).isDir()) {
        wypiszBlad(
            QStringLiteral("Nie ma takiego folderu: %1").arg(jednaLinia(QDir::toNativeSeparators(folder))));
        return porazka;
    }
    tom::Dziennik dziennik(folder);
    const std::optional<tom::Operacja> ostatnia = dziennik.ostatnia();
    if (!ostatnia) {
        wypisz(QStringLiteral("Nic do cofnięcia"));
        return sukces;
    }
    if (!tak) {
        wypisz(jednaLinia(QStringLiteral("Cofnij: %1").arg(ostatnia->opis())));
        // Changes already marked cofnieta are left out, so the list holds what is still to be
        // taken back.
        for (const tom::ZmianaPliku &z : ostatnia->zmiany)
            if (!z.cofnieta)
                wypisz(jednaLinia(QStringLiteral("  %1").arg(QDir(folder).relativeFilePath(z.sciezka))));
        wypisz(
            QStringLiteral("Kopie sprzed zmian zajmują %1.").arg(tom::opisMiejsca(dziennik.zajeteMiejsce())));
        wypisz(QStringLiteral("Nic nie zmieniono: dodaj --tak, żeby cofnąć."));
        return sukces;
    }
    // cofnijOstatnia finds the operation by itself and may come back empty although ostatnia gave
    // one above, hence the second test.
    const std::optional<tom::WynikCofniecia> wynik = dziennik.cofnijOstatnia();
    if (!wynik) {
        wypisz(QStringLiteral("Nic do cofnięcia"));
        return sukces;
    }
    for (const QString &linia : wynik->raport())
        wypisz(jednaLinia(linia));
    // Decided after the whole report is printed: a result that is not ok still shows its lines,
    // and a script sees code 1.
    return wynik->ok() ? sukces : porazka;
}

// Constructing this object at start-up puts the command on the list that polecenia() returns.
const Rejestracja rejestracja{
    {"cofnij", "cofnij FOLDER [--tak]",
     "Pokazuje ostatnią operację projektu, którą można cofnąć (stopki, numery stron, zmiany nazw, "
     "nadpisane pliki); z --tak cofa ją: dopisane stopki są odcinane, nadpisane pliki wracają z "
     "kopii, nazwy wracają do poprzednich. Plik zmieniony po tej operacji zostaje bez zmian (kod 1). "
     "Kolejne wywołania cofają kolejne, wcześniejsze operacje.",
     _cofnij}};

} // namespace
} // namespace tkm::cli
