// tkm xlsx FOLDER and tkm spis FOLDER: the table export and the table of contents, written
// into the project folder exactly as the program writes them.
#include "app/exports/eksport_projektu.h"
#include "app/tom/projekt.h"
#include "cli/polecenia.h"

namespace tkm::cli {
namespace {

// Runs one export on the opened project and prints its "gotowe" report; a failure (the
// export's own message) goes to stderr with exit code 1.
int _eksport(const QStringList &argumenty,
             eksport_projektu::WynikEksportu (*eksport)(const eksport_projektu::WidokProjektu &))
{
    if (argumenty.size() != 1)
        throw BladUzycia(utf8(QStringLiteral("Podaj jeden folder projektu.")));
    tom::Projekt projekt;
    if (const QString blad = projekt.otworzIZeskanuj(argumenty.at(0)); !blad.isEmpty()) {
        wypiszBlad(blad);
        return porazka;
    }
    zglosPozaDrzewem(projekt.pozaDrzewem(), projekt.folder().value_or(QString()));
    const eksport_projektu::WynikEksportu wynik = eksport(projekt._widokEksportu());
    if (!wynik.ok()) {
        wypiszBlad(wynik.blad);
        return porazka;
    }
    wypisz(wynik.tytul);
    wypisz(wynik.raport.join(QLatin1Char('\n')));
    return sukces;
}

const Rejestracja xlsx{
    {"xlsx", "xlsx FOLDER", "Eksport tabeli projektu do nowego skoroszytu XLSX w folderze.",
     [](const QStringList &a) { return _eksport(a, &eksport_projektu::eksportujTabele); }}};
const Rejestracja spis{
    {"spis", "spis FOLDER", "Spis treści dokumentacji do pliku „Spis treści.xlsx” w folderze.",
     [](const QStringList &a) { return _eksport(a, &eksport_projektu::eksportujSpisTresci); }}};

} // namespace
} // namespace tkm::cli
