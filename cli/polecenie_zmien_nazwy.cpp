// tkm zmien-nazwy FOLDER [--tak] [--tylko-pdf] [--wszystkie]: the planned renames of a project,
// one "stara → nowa" line each in table order; with --tak the files are renamed as the window's
// batch rename does it. Files in excluded folders (the final print, drawings) are left alone
// unless --wszystkie asks for them; --tylko-pdf leaves out everything that is not a PDF.
#include "cli/polecenia.h"

#include "app/project/dane_projektu.h"
#include "app/project/drzewo.h"
#include "app/project/nazwy_plikow.h"
#include "app/project/zmiana_nazw.h"
#include "app/tom/dziennik.h"

#include <QDir>

namespace tkm::cli {
namespace {

int _zmienNazwy(const QStringList &argumenty)
{
    QStringList foldery;
    bool tak = false;
    bool tylkoPdf = false;
    bool wszystkie = false;
    for (qsizetype i = 0; i < argumenty.size(); ++i) {
        const QString &a = argumenty[i];
        // Asked first, so that a folder whose name begins with "--" can still be given when the
        // argument is marked as plain. Otherwise an unknown "--" argument is refused.
        if (zwyklyArgument(i))
            foldery.append(a);
        else if (a == QLatin1String("--tak"))
            tak = true;
        else if (a == QLatin1String("--tylko-pdf"))
            tylkoPdf = true;
        else if (a == QLatin1String("--wszystkie"))
            wszystkie = true;
        else if (a.startsWith(QLatin1String("--")))
            throw BladUzycia(utf8(QStringLiteral("Nieznana opcja: %1").arg(a)));
        else
            foldery.append(a);
    }
    if (foldery.size() != 1)
        throw BladUzycia(utf8(QStringLiteral("Podaj jeden folder projektu.")));
    // An empty result ends the command without a further message from here. The references below
    // point into this object, so it has to outlive them.
    const std::optional<NazwyProjektu> projekt = czytajNazwyProjektu(foldery.first());
    if (!projekt)
        return porazka;
    const QString &folder = projekt->folder;
    const dane_projektu::DaneProjektu &dane = projekt->dane;
    const QList<drzewo::PozycjaListy> &wiersze = projekt->wiersze;
    const QHash<QString, nazwy_plikow::NazwaPliku> &nazwy = projekt->nazwy;

    zglosPozaDrzewem(projekt->poza, folder);
    // Holds just the names that need changing, so an empty list means that the whole project
    // already follows the rules. An empty list after the filters is a different answer, with its
    // own message further down.
    const QList<zmiana_nazw::Zmiana> wszystkieZmiany = zmiana_nazw::doZmianyNazwy(wiersze, nazwy);
    if (wszystkieZmiany.isEmpty()) {
        wypisz(QStringLiteral("Wszystkie nazwy są już zgodne z regułami"));
        return sukces;
    }
    QList<zmiana_nazw::Zmiana> zmiany;
    int wykluczone = 0;
    for (const zmiana_nazw::Zmiana &z : wszystkieZmiany) {
        // The folder test comes before the PDF test, so the count covers excluded files of any
        // type: a PDF and a drawing in an excluded folder give 2, even with --tylko-pdf.
        if (!wszystkie && drzewo::folderPomijany(z.sciezka, dane, folder)) {
            ++wykluczone;
            continue;
        }
        // Compares the present name in lower case, so "Rzut.PDF" counts as a PDF.
        if (tylkoPdf && !z.nazwa.toLower().endsWith(QLatin1String(".pdf")))
            continue;
        zmiany.append(z);
    }
    // Sent to stderr, so that stdout keeps to the rename lines and the summary.
    if (wykluczone > 0)
        wypiszBlad(QStringLiteral("Pominięto pliki w folderach wykluczonych: %1 (--wszystkie je uwzględnia)")
                       .arg(wykluczone));
    if (zmiany.isEmpty()) {
        wypisz(QStringLiteral("Brak zmian nazw w wybranych plikach"));
        return sukces;
    }
    for (const zmiana_nazw::Zmiana &z : zmiany)
        wypisz(QStringLiteral("%1 → %2").arg(jednaLinia(z.nazwa), jednaLinia(z.nowaNazwa)));
    // Without --tak the list above is the whole result, and nothing on disk changes.
    if (!tak)
        return sukces;

    // Gets exactly the filtered list printed above, so the preview and the real run cannot differ
    // in which files they cover.
    const zmiana_nazw::WynikZmianNazw wynik = tom::zmienNazwy(folder, zmiany);
    wypisz(wynik.podsumowanie());
    for (const QString &blad : wynik.bledy)
        wypiszBlad(jednaLinia(blad));
    // The summary is printed even when some renames failed; a single error is enough for porazka.
    return wynik.bledy.isEmpty() ? sukces : porazka;
}

const Rejestracja rejestracja{
    {"zmien-nazwy", "zmien-nazwy FOLDER [--tak] [--tylko-pdf] [--wszystkie]",
     "Planowane zmiany nazw plików projektu (stara → nowa); z --tak zmienia nazwy na dysku. Pliki w "
     "folderach wykluczonych pomija, chyba że podano --wszystkie; --tylko-pdf pomija pliki inne niż PDF.",
     _zmienNazwy}};

} // namespace
} // namespace tkm::cli
