/*
 * Builds what one table row shows for a PDF from the row, its reading and the screen's context.
 * The name alone decides whether the row is a divider or a reserve file, and both answers feed the
 * footer check and soften some remarks. The description runs the same check again and adds the
 * row's number range as text. Nothing is kept between calls.
 */
#include "app/pdf_info/wiersz_pdf.h"

#include "app/pdf_info/opis_pliku.h"
#include "app/project/nazwy_plikow.h"

namespace tkm::wiersz_pdf {

namespace {

// Pads to three digits: 7 gives "007", while 1234 stays whole.
QString numer(int n)
{
    return QString::number(n).rightJustified(3, u'0');
}

// No range gives an empty text, a range of one page a single number (5 to 5 gives "005"), and a
// longer one both ends, as in "005 do 012".
QString tekstZakresu(const std::optional<Zakres> &zakres)
{
    if (!zakres)
        return QString();
    if (zakres->first == zakres->second)
        return numer(zakres->first);
    return QStringLiteral("%1 do %2").arg(numer(zakres->first), numer(zakres->second));
}

} // namespace

bool czyPrzekladka(const QString &nazwa)
{
    return nazwy_plikow::nazwaBezPolskich(nazwa).toLower().contains(QLatin1String("przekladka"));
}

bool czyRezerwa(const QString &nazwa)
{
    return nazwy_plikow::bezPolskichZnakow(nazwa).toLower().contains(
        QLatin1String("puste rezerowe numery stron"));
}

KontrolaPliku kontrola(const PozycjaListy &wiersz, const InfoPdf &info, const KontekstWiersza &kontekst)
{
    return kontrola_pliku::kontrolaPliku(
        info, wiersz.nazwa, drzewo::folderRodzica(wiersz.sciezka, kontekst.folder), kontekst.typInstalacji,
        czyPrzekladka(wiersz.nazwa), czyRezerwa(wiersz.nazwa), kontekst.zakres);
}

QString podpowiedzOk(const KontrolaPliku &kontrola)
{
    const QString opis = kontrola.opis();
    const QString tekst = QStringLiteral("kontrola numeru strony, stopki, rozdziału i rezerwy");
    return opis.isEmpty() ? tekst : tekst + QStringLiteral(" — ") + opis;
}

// A reading error returns early as the only remark. Otherwise the remarks add up in a fixed order:
// a format starting with "A3 PION" under a name without "A3" gives both "Obróć!" and "Plik A3".
QStringList uwagiPdf(const PozycjaListy &wiersz, const InfoPdf &info)
{
    // A reserve file is only a placeholder for its numbers: an empty page tree is no fault there.
    if (info.blad && !(info.rodzaj == pdf_info::RodzajOdczytu::bezStron && czyRezerwa(wiersz.nazwa)))
        return {QStringLiteral("Błąd PDF")};
    QStringList uwagi;
    const QString format = info.format();
    if (format.startsWith(QLatin1String("A4 POZ")) || format.startsWith(QLatin1String("A3 PION")))
        uwagi << QStringLiteral("Obróć!");
    if (info.rozneFormaty)
        uwagi << QStringLiteral("Różne strony");
    if (format.startsWith(QLatin1String("A3")) &&
        !nazwy_plikow::nazwaBezPolskich(wiersz.nazwa).toUpper().contains(QLatin1String("A3")))
        uwagi << QStringLiteral("Plik A3");
    if (info.zaszyfrowany)
        uwagi << QStringLiteral("Zaszyfrowany");
    // Dividers may go without a page number, and an encrypted file already has its own remark.
    if (!czyPrzekladka(wiersz.nazwa) && !info.numerStrony && !info.zaszyfrowany)
        uwagi << QStringLiteral("Brak numeru");
    return uwagi;
}

QString opisPdf(const PozycjaListy &wiersz, const InfoPdf &info, const KontekstWiersza &kontekst)
{
    return opis_pliku::opisPdf(info, kontrola(wiersz, info, kontekst), tekstZakresu(kontekst.zakres));
}

} // namespace tkm::wiersz_pdf
