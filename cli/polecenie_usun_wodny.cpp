// tkm usun-wodny: removing watermark layers, stamps and form fields, as the table's command does.
#include "cli/polecenia.h"
#include "cli/zapis_wyniku_pdf.h"

#include "app/pdf_forming/zadanie_pdf.h"

using namespace tkm;
using namespace tkm::cli;

namespace {

int usunWodny(const QStringList &argumenty)
{
    QStringList pliki;
    OpcjeZapisu zapis;
    // --mimo-podpisu has to be tried first: the general reader does not know it and would throw
    // BladUzycia. What is not that option falls through to the write options and file names.
    for (qsizetype i = 0; i < argumenty.size(); ++i)
        if (!czytajMimoPodpisu(argumenty, i, zapis))
            czytajPlikiLubOpcjeZapisu(argumenty, i, pliki, zapis);
    // The same transformation suits each file, so the path is ignored. The consent to signed files
    // travels in zapis, not in the transformation.
    return obrobPdf(pliki, zapis, [](const QString &) { return formowanie_pdf::UsuniecieWodnego{}; });
}

const Rejestracja rejestracja(
    {"usun-wodny",
     "usun-wodny PLIK... [--nadpisz [--takze-tylko-do-odczytu] | --wyjscie PLIK] [--mimo-podpisu]",
     "Usuwa z PDF-a (jednego lub kilku) warstwy znaku wodnego, adnotacje i "
     "pieczątki oraz spłaszcza pola formularzy. Plik podpisany elektronicznie "
     "jest pomijany, bo zapis od nowa unieważnia podpis — chyba że podano "
     "--mimo-podpisu. Pliku tylko do odczytu --nadpisz nie "
     "zastępuje — chyba że podano --takze-tylko-do-odczytu.",
     usunWodny});

} // namespace
