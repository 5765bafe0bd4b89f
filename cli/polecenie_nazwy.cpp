// tkm nazwy FOLDER: the target name, parts and remarks of every file of a project, in table order.
#include "cli/polecenia.h"

#include "app/project/dane_projektu.h"
#include "app/project/drzewo.h"
#include "app/project/nazwy_plikow.h"

#include <QDir>

namespace tkm::cli {
namespace {

namespace np = tkm::nazwy_plikow;

nlohmann::ordered_json _tekstyJson(const QStringList &teksty)
{
    // An explicit array, because a default json value is null and an empty list should print as
    // [].
    nlohmann::ordered_json lista = nlohmann::ordered_json::array();
    for (const QString &t : teksty)
        lista.push_back(utf8(t));
    return lista;
}

nlohmann::ordered_json _nazwaJson(const QString &sciezkaWzgledna, const np::NazwaPliku &n)
{
    nlohmann::ordered_json znaczniki = nlohmann::ordered_json::array();
    // Every kind other than blad is written as "informacja".
    for (const np::Znacznik &z : n.znaczniki) {
        znaczniki.push_back({{"oznaczenie", utf8(z.oznaczenie)},
                             {"poczatek", z.poczatek},
                             {"koniec", z.koniec},
                             {"rodzaj", z.rodzaj == np::RodzajZnacznika::blad ? "blad" : "informacja"}});
    }
    // The braces become a JSON object because each element is a pair that starts with a string; an
    // element of another shape would turn the whole into an array.
    return {{"sciezka", utf8(sciezkaWzgledna)},
            {"nazwa", utf8(n.nazwa)},
            {"grupa", utf8(n.grupa)},
            {"segregator", utf8(n.segregator)},
            {"numer", utf8(n.numer)},
            {"opis", utf8(n.opis)},
            {"nowaNazwa", utf8(n.nowaNazwa)},
            {"zmianaNazwy", n.zmianaNazwy()},
            {"oznaczenia", _tekstyJson(n.oznaczenia)},
            {"uwagi", _tekstyJson(n.uwagi)},
            {"znaczniki", znaczniki}};
}

int _nazwy(const QStringList &argumenty)
{
    if (argumenty.size() != 1)
        throw BladUzycia(utf8(QStringLiteral("Podaj jeden folder projektu.")));
    const std::optional<NazwyProjektu> projekt = czytajNazwyProjektu(argumenty.at(0));
    // czytajNazwyProjektu has already printed the reason, so only the exit code is left to give.
    if (!projekt)
        return porazka;

    const QDir katalog(projekt->folder);
    nlohmann::ordered_json wynik = nlohmann::ordered_json::array();
    // Walks the rows and not the hash, because QHash has no dependable order and the output
    // follows the table.
    for (const drzewo::PozycjaListy &w : projekt->wiersze) {
        const auto n = projekt->nazwy.constFind(w.sciezka);
        // Rows without an entry among the names are passed over and give no JSON element.
        if (n == projekt->nazwy.cend())
            continue;
        // Paths are relative to the project and use forward slashes on every platform.
        wynik.push_back(_nazwaJson(QDir::fromNativeSeparators(katalog.relativeFilePath(w.sciezka)), *n));
    }
    wypiszJson(wynik);
    // Goes to stderr, so stdout holds nothing but the JSON; rows left out by the limits do not
    // change exit code 0.
    zglosPozaDrzewem(projekt->poza, projekt->folder);
    return sukces;
}

const Rejestracja rejestracja{
    {"nazwy", "nazwy FOLDER",
     "Nazwy docelowe, części nazw i uwagi do nazw wszystkich plików projektu (JSON).", _nazwy}};

} // namespace
} // namespace tkm::cli
