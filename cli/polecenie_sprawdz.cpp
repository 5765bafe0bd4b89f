// tkm sprawdz FOLDER: what stands between the project and a correct printed volume, as JSON;
// exit 0 when it is ready to print, 1 when not.
#include "cli/polecenia.h"

#include "app/tom/komorki.h"
#include "app/tom/projekt.h"
#include "app/tom/przeglad_wydruku.h"

namespace tkm::cli {
namespace {

namespace pw = tkm::przeglad_wydruku;

int _sprawdz(const QStringList &argumenty)
{
    // An option-like word is refused and not tried as a folder: "sprawdz --x" is wrong usage,
    // while "sprawdz -- --x" opens a folder of that name.
    if (argumenty.size() != 1 || (!zwyklyArgument(0) && argumenty.at(0).startsWith(QLatin1String("--"))))
        throw BladUzycia(utf8(QStringLiteral("Podaj jeden folder projektu.")));
    const QString podany = argumenty.at(0);
    tom::Projekt projekt;
    // When opening fails there is no JSON at all, so a script that gets code 1 must allow for
    // empty stdout.
    if (const QString blad = projekt.otworzIZeskanuj(podany); !blad.isEmpty()) {
        wypiszBlad(blad);
        return porazka;
    }
    const QString folder = projekt.folder().value_or(QString());
    // Written to stderr, so that stdout can be parsed as one JSON document.
    zglosPozaDrzewem(projekt.pozaDrzewem(), folder);
    const pw::Przeglad przeglad = pw::sprawdzPrzedWydrukiem(projekt);
    // Starts as an array, so a project without problems prints [] and not null.
    nlohmann::ordered_json problemy = nlohmann::ordered_json::array();
    for (const pw::Problem &p : przeglad.problemy)
        problemy.push_back({{"rodzaj", utf8(pw::klucz(p.rodzaj))},
                            {"sciezka", utf8(komorki::sciezkaWzgledna(p.sciezka, folder))},
                            {"nazwa", utf8(p.nazwa)},
                            {"opis", utf8(p.opis)}});
    // "folder" repeats the path as it was typed, while the paths of the problems are relative to
    // the folder the project reports.
    wypiszJson({{"folder", utf8(podany)},
                {"gotowe", przeglad.gotowe()},
                {"podsumowanie", utf8(przeglad.podsumowanie())},
                {"plikiPdf", przeglad.plikiPdf},
                {"problemy", problemy}});
    // The same gotowe() fills the JSON field, so the exit code and the document agree.
    return przeglad.gotowe() ? sukces : porazka;
}

const Rejestracja rejestracja{{"sprawdz", "sprawdz FOLDER",
                               "Sprawdza projekt przed wydrukiem (JSON); kod 0 — gotowe do druku, 1 — są "
                               "problemy.",
                               _sprawdz}};

} // namespace
} // namespace tkm::cli
