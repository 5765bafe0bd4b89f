#pragma once

#include "app/pdf_forming/zadanie_pdf.h"

#include <QString>
#include <QStringList>

#include <functional>

// The common road of the PDF sub-commands: each file goes through the library's one job
// (read, transform, write over the source, to a given path or to a new file beside it), and
// its report is printed.
namespace tkm::cli {

struct OpcjeZapisu
{
    bool nadpisz = false;
    QString wyjscie;
    // --mimo-podpisu: a command that writes the whole file anew takes signed files too.
    bool mimoPodpisu = false;
    // --takze-tylko-do-odczytu: --nadpisz replaces read-only files too.
    bool takzeTylkoDoOdczytu = false;
};

// "--takze-tylko-do-odczytu", as `tkm numeruj` names it too.
inline constexpr char opcjaTylkoDoOdczytu[] = "--takze-tylko-do-odczytu";

// Takes --mimo-podpisu at position i (the commands that write a file anew); false otherwise.
bool czytajMimoPodpisu(const QStringList &argumenty, qsizetype i, OpcjeZapisu &opcje);

// Takes --nadpisz, --takze-tylko-do-odczytu or --wyjscie PLIK at position i; false for any
// other argument.
bool czytajOpcjeZapisu(const QStringList &argumenty, qsizetype &i, OpcjeZapisu &opcje);
// Takes a write option or the command's one file at position i; anything else is wrong usage.
void czytajPlikLubOpcjeZapisu(const QStringList &argumenty, qsizetype &i, QString &plik, OpcjeZapisu &opcje);
// The same for commands that take several files.
void czytajPlikiLubOpcjeZapisu(const QStringList &argumenty, qsizetype &i, QStringList &pliki,
                               OpcjeZapisu &opcje);

// Runs the transformation on every file in turn. A file that fails is reported on stderr and
// never stops the others; its source is untouched. With --nadpisz a read-only file is such a
// failure ("plik tylko do odczytu") unless --takze-tylko-do-odczytu was given. With several files each report
// is followed by an empty line. Returns 0 when every file was written, else 1. More than one file with
// --wyjscie is wrong usage (BladUzycia).
int obrobPdf(const QStringList &pliki, const OpcjeZapisu &opcje,
             const std::function<formowanie_pdf::Przeksztalcenie(const QString &plik)> &przeksztalcenie);

} // namespace tkm::cli
