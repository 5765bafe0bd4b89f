// tkm xlsx FOLDER and tkm spis FOLDER: the table export and the table of contents, written
// into the project folder exactly as the program writes them.
#include "app/shell/stan/projekt_bez_ekranu.h"
#include "cli/polecenia.h"

namespace tkm::cli {
namespace {

// Runs one export command on the opened project and prints its "gotowe" report; a failure
// (the command's own message) goes to stderr with exit code 1.
int _eksport(const QStringList &argumenty, void (TkmShellState::*polecenie)())
{
    if (argumenty.size() != 1)
        throw BladUzycia(utf8(QStringLiteral("Podaj jeden folder projektu.")));
    ProjektBezEkranu projekt;
    if (const QString blad = projekt.otworz(argumenty.at(0)); !blad.isEmpty()) {
        wypiszBlad(blad);
        return porazka;
    }
    zglosPozaDrzewem(projekt.stan.pozaDrzewem(), projekt.stan.folder().value_or(QString()));
    projekt.rozmowa.komunikaty.clear();
    (projekt.stan.*polecenie)();
    if (projekt.rozmowa.raporty.isEmpty()) {
        wypiszBlad(projekt.rozmowa.komunikaty.join(QLatin1Char('\n')));
        return porazka;
    }
    const CichaRozmowa::Raport &raport = projekt.rozmowa.raporty.constLast();
    wypisz(raport.tytul);
    wypisz(raport.tekst);
    return sukces;
}

const Rejestracja xlsx{{"xlsx", "xlsx FOLDER",
                        "Eksport tabeli projektu do nowego skoroszytu XLSX w folderze.",
                        [](const QStringList &a) { return _eksport(a, &TkmShellState::_eksportXlsx); }}};
const Rejestracja spis{
    {"spis", "spis FOLDER", "Spis treści dokumentacji do pliku „Spis treści.xlsx” w folderze.",
     [](const QStringList &a) { return _eksport(a, &TkmShellState::_eksportSpisTresci); }}};

} // namespace
} // namespace tkm::cli
