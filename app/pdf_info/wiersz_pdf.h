#pragma once

#include "app/pdf_info/kontrola_pliku.h"
#include "app/pdf_info/pdf_info.h"
#include "app/project/drzewo.h"

#include <QString>
#include <QStringList>

#include <optional>

// What the project table shows about one PDF row: the footer check, its tooltip, the short
// PDF remarks and the PDF description. Pure functions of the values the main screen holds.
namespace tkm::wiersz_pdf {

using drzewo::PozycjaListy;
using kontrola_pliku::KontrolaPliku;
using kontrola_pliku::Zakres;
using pdf_info::InfoPdf;

// The main screen's values a row's check depends on.
struct KontekstWiersza
{
    std::optional<QString> folder; // the open project folder
    QString typInstalacji;         // the installation code in force
    std::optional<Zakres> zakres;  // the row's entry in the running numbering
};

// Divider sheet: the name without Polish letters, in lower case, contains "przekladka".
bool czyPrzekladka(const QString &nazwa);
// Reserve-page file: the name with Polish letters replaced, in lower case, contains
// "puste rezerowe numery stron".
bool czyRezerwa(const QString &nazwa);

KontrolaPliku kontrola(const PozycjaListy &wiersz, const InfoPdf &info, const KontekstWiersza &kontekst);

// Tooltip of the check column.
QString podpowiedzOk(const KontrolaPliku &kontrola);

// Short PDF remarks appended to the row's remarks.
QStringList uwagiPdf(const PozycjaListy &wiersz, const InfoPdf &info);

// The PDF block of the name tooltip.
QString opisPdf(const PozycjaListy &wiersz, const InfoPdf &info, const KontekstWiersza &kontekst);

} // namespace tkm::wiersz_pdf
