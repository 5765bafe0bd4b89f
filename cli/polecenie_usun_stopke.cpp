// tkm usun-stopke: removing the footer fields, as the table's command does, on one file.
#include "cli/polecenia.h"
#include "cli/zapis_wyniku_pdf.h"

#include "app/pdf_forming/zadanie_pdf.h"

using namespace tkm;
using namespace tkm::cli;

namespace {

int usunStopke(const QStringList &argumenty)
{
    QStringList pliki;
    OpcjeZapisu zapis;
    // The reader gets i by reference because --wyjscie also takes the argument after it; the loop
    // then goes on behind that value.
    for (qsizetype i = 0; i < argumenty.size(); ++i)
        czytajPlikiLubOpcjeZapisu(argumenty, i, pliki, zapis);
    // The transformation has no parameters, so the path is ignored. mimoPodpisu keeps its default
    // false, as --mimo-podpisu is not read here and ends as an unknown argument.
    return obrobPdf(pliki, zapis, [](const QString &) { return formowanie_pdf::UsuniecieStopki{}; });
}

const Rejestracja rejestracjaUsuwania(
    {"usun-stopke", "usun-stopke PLIK... [--nadpisz [--takze-tylko-do-odczytu] | --wyjscie PLIK]",
     "Usuwa z PDF-a (jednego lub kilku) pola stopki, zostawiając ich treść na stronach. Pliku tylko do "
     "odczytu --nadpisz nie zastępuje — chyba że podano --takze-tylko-do-odczytu.",
     usunStopke});

} // namespace
