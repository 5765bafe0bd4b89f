// tkm zmien-nazwy FOLDER [--tak]: the planned renames of a project, one "stara → nowa" line each
// in table order; with --tak the files are renamed as the window's batch rename does it.
#include "cli/polecenia.h"

#include "app/project/dane_projektu.h"
#include "app/project/drzewo.h"
#include "app/project/nazwy_plikow.h"
#include "app/project/zmiana_nazw.h"

#include <QDir>

namespace tkm::cli {
namespace {

int _zmienNazwy(const QStringList &argumenty)
{
    QStringList foldery;
    bool tak = false;
    for (qsizetype i = 0; i < argumenty.size(); ++i) {
        const QString &a = argumenty[i];
        if (zwyklyArgument(i))
            foldery.append(a);
        else if (a == QLatin1String("--tak"))
            tak = true;
        else if (a.startsWith(QLatin1String("--")))
            throw BladUzycia(utf8(QStringLiteral("Nieznana opcja: %1").arg(a)));
        else
            foldery.append(a);
    }
    if (foldery.size() != 1)
        throw BladUzycia(utf8(QStringLiteral("Podaj jeden folder projektu.")));
    // An absolute, clean path: the project folder's own name gives the group of its files.
    const QString folder = QDir::cleanPath(QDir(foldery.first()).absolutePath());

    const dane_projektu::DaneProjektu dane =
        dane_projektu::uzupelnijInstalacje(dane_projektu::wczytajDaneProjektu(folder), folder);
    QList<drzewo::PozycjaListy> wiersze;
    drzewo::PozaDrzewem poza;
    try {
        wiersze = drzewo::czytajDrzewo(folder, {}, &poza);
    } catch (const drzewo::BladOdczytuFolderu &e) {
        wypiszBlad(QStringLiteral("Nie można odczytać folderu: %1").arg(e.komunikat));
        return porazka;
    }
    const QHash<QString, nazwy_plikow::NazwaPliku> nazwy =
        nazwy_plikow::policzNazwyDrzewa(wiersze, folder, dane);

    zglosPozaDrzewem(poza, folder);
    const QList<zmiana_nazw::Zmiana> zmiany = zmiana_nazw::doZmianyNazwy(wiersze, nazwy);
    if (zmiany.isEmpty()) {
        wypisz(QStringLiteral("Wszystkie nazwy są już zgodne z regułami"));
        return sukces;
    }
    for (const zmiana_nazw::Zmiana &z : zmiany)
        wypisz(QStringLiteral("%1 → %2").arg(jednaLinia(z.nazwa), jednaLinia(z.nowaNazwa)));
    if (!tak)
        return sukces;

    const zmiana_nazw::WynikZmianNazw wynik = zmiana_nazw::zmienNazwy(zmiany);
    wypisz(wynik.podsumowanie());
    for (const QString &blad : wynik.bledy)
        wypiszBlad(jednaLinia(blad));
    return wynik.bledy.isEmpty() ? sukces : porazka;
}

const Rejestracja rejestracja{
    {"zmien-nazwy", "zmien-nazwy FOLDER [--tak]",
     "Planowane zmiany nazw plików projektu (stara → nowa); z --tak zmienia nazwy na dysku.", _zmienNazwy}};

} // namespace
} // namespace tkm::cli
