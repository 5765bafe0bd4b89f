/*
 * Assigns running page numbers to the project's PDFs, counts the sheets needed to print them and
 * words both for the table. numerujISumuj walks the rows in list order: liczySie filters them,
 * stronDoNumeracji and kartkiPozycji give each row's pages and sheets, and the running totals are
 * kept per path. Manual entries never shift the automatic numbering; they replace it when a range
 * is shown and can raise the last page in podsumowanieStron. Inputs arrive as parameters, and the
 * only lasting state is a few constant regular expressions.
 */
#include "app/tom/numeracja.h"

#include "app/project/nazwy_plikow.h"
#include "app/sheets/odmiana.h"

#include <QRegularExpression>

#include <algorithm>

namespace tkm::numeracja {

namespace {

// Null means the row cannot be counted: no facts, or facts with an error. A reserve file without
// pages is let through despite its error, because its count comes from the name. The result points
// into fakty and is valid only while that map is unchanged.
const InfoPdf *faktyBezBledu(const PozycjaListy &wiersz, const FaktyPdf &fakty)
{
    const auto it = fakty.constFind(wiersz.sciezka);
    if (it == fakty.cend() || (it->blad.has_value() && !rezerwaBezStron(wiersz, *it)))
        return nullptr;
    return &*it;
}

const dane_projektu::DaneProjektu &daneLubDomyslne(const DaneOpcjonalne &dane)
{
    return dane ? *dane : dane_projektu::domyslneDaneProjektu();
}

// "kartka", "kartki", "kartek" after a count.
QString odmianaKartek(int n)
{
    if (n == 1)
        return QStringLiteral("kartka");
    // Adding the modulus keeps the remainder non-negative for a negative n. The last two digits
    // matter as well as the last one: 22 gives "kartki", but 12 gives "kartek", and so do 21 and
    // 25.
    const int reszta10 = ((n % 10) + 10) % 10;
    const int reszta100 = ((n % 100) + 100) % 100;
    if (reszta10 >= 2 && reszta10 <= 4 && (reszta100 < 12 || reszta100 > 14))
        return QStringLiteral("kartki");
    return QStringLiteral("kartek");
}

} // namespace

bool przekladka(const PozycjaListy &wiersz)
{
    return nazwy_plikow::nazwaBezPolskich(wiersz.nazwa).toLower().contains(QLatin1String("przekladka"));
}

// Needs both the phrase and a positive number in parentheses: a name with the phrase and "(12)"
// gives 12. The first pair of parentheses holding only digits is used. "(0)", a number too large
// for int or no number at all means the file is not a reserve. The phrase is matched exactly as
// spelled here, so changing a letter changes which files count.
std::optional<int> stronyRezerwy(const PozycjaListy &wiersz)
{
    static const QRegularExpression liczbaWNawiasie(QStringLiteral("\\((\\d+)\\)"));
    const QString nazwa = nazwy_plikow::bezPolskichZnakow(wiersz.nazwa).toLower();
    if (!nazwa.contains(QLatin1String("puste rezerowe numery stron")))
        return std::nullopt;
    const QRegularExpressionMatch dopasowanie = liczbaWNawiasie.match(wiersz.nazwa);
    if (!dopasowanie.hasMatch())
        return std::nullopt;
    bool ok = false;
    const int ile = dopasowanie.captured(1).toInt(&ok);
    if (!ok || ile <= 0)
        return std::nullopt;
    return ile;
}

bool rezerwaBezStron(const PozycjaListy &wiersz, const InfoPdf &info)
{
    return info.rodzaj == pdf_info::RodzajOdczytu::bezStron && stronyRezerwy(wiersz).has_value();
}

int stronDoNumeracji(const PozycjaListy &wiersz, const InfoPdf &info)
{
    if (const std::optional<int> rezerwa = stronyRezerwy(wiersz))
        return *rezerwa;
    return info.strony;
}

// Convenience form for a single row. In a loop use the other overload, so that one PomijanePdf
// serves all rows instead of being built for each.
bool liczySie(const PozycjaListy &wiersz, const Kontekst &kontekst)
{
    drzewo::PomijanePdf pomijane(kontekst.dane);
    return liczySie(wiersz, kontekst, pomijane);
}

bool liczySie(const PozycjaListy &wiersz, const Kontekst &kontekst, drzewo::PomijanePdf &pomijane)
{
    if (wiersz.czyFolder)
        return false;
    if (faktyBezBledu(wiersz, kontekst.fakty) == nullptr)
        return false;
    return !pomijane(wiersz);
}

// Only a divider can be left out, and only when project data exists and says so. Without project
// data every row's pages count.
bool liczyStrony(const PozycjaListy &wiersz, const DaneOpcjonalne &dane)
{
    return !dane || dane->liczStronyPrzekladka || !przekladka(wiersz);
}

// A reserve prints as one sheet however many numbers it holds. A divider takes at least one sheet
// even when its pages are outside the numbering and 0 is passed on, so it still adds to the
// printing total.
int kartkiPozycji(const PozycjaListy &wiersz, const InfoPdf &info, const DaneOpcjonalne &dane)
{
    if (stronyRezerwy(wiersz))
        return 1;
    const int strony = liczyStrony(wiersz, dane) ? info.strony : 0;
    const int kartki = daneLubDomyslne(dane).kartki(strony, info.format());
    if (przekladka(wiersz))
        return kartki > 0 ? kartki : 1;
    return kartki;
}

// The row order decides the numbers. A 3-page file followed by a reserve "(5)" gets 1 to 3 and
// then 4 to 8, and the page totals stored with them are 3 and 8, while the reserve adds just one
// sheet. Totals include the row they are stored under.
NumeracjaISumy numerujISumuj(const QList<PozycjaListy> &wiersze, const Kontekst &kontekst)
{
    NumeracjaISumy wynik;
    drzewo::PomijanePdf pomijane(kontekst.dane);
    int nastepna = 1;
    int stronyRazem = 0;
    int kartkiRazem = 0;
    for (const PozycjaListy &wiersz : wiersze) {
        if (!liczySie(wiersz, kontekst, pomijane))
            continue;
        // Dereferenced without a test because liczySie has already rejected rows for which this
        // lookup gives null. Keep the two conditions in step.
        const InfoPdf &info = *faktyBezBledu(wiersz, kontekst.fakty);
        const bool liczy = liczyStrony(wiersz, kontekst.dane);
        const int strony = liczy ? stronDoNumeracji(wiersz, info) : 0;
        // With no pages the range would end before it starts, so such a row gets no entry and the
        // next row takes the same number.
        if (strony >= 1) {
            wynik.numeracja.insert(wiersz.sciezka, {nastepna, nastepna + strony - 1});
            nastepna += strony;
        }
        const int kartki = kartkiPozycji(wiersz, info, kontekst.dane);
        // A row that adds neither pages nor sheets gets no totals. A divider outside the numbering
        // passes, since it has a sheet, and so has totals without a range.
        if (strony < 1 && kartki < 1)
            continue;
        stronyRazem += strony;
        kartkiRazem += kartki;
        wynik.sumy.insert(wiersz.sciezka, {stronyRazem, kartkiRazem});
    }
    return wynik;
}

Numeracja numerujPdf(const QList<PozycjaListy> &wiersze, const Kontekst &kontekst)
{
    return numerujISumuj(wiersze, kontekst).numeracja;
}

Sumy policzSumy(const QList<PozycjaListy> &wiersze, const Kontekst &kontekst)
{
    return numerujISumuj(wiersze, kontekst).sumy;
}

// Excluded folders are not tested here, unlike in liczySie: the caller's list decides which files
// are summed. The last page is the larger of the automatic end and any manual end.
PodsumowanieStron podsumowanieStron(const QList<PozycjaListy> &pozycje, const Kontekst &kontekst,
                                    const Numeracja &numeracja, const ReczneWpisy &reczneNr)
{
    static const QRegularExpression slowoDo(QStringLiteral("\\s+do\\s+"));
    PodsumowanieStron wynik;
    for (const auto &zakres : numeracja)
        wynik.ostatniaStrona = std::max(wynik.ostatniaStrona, zakres.second);
    for (const QString &reczny : reczneNr) {
        bool ok = false;
        // The last piece is the end of the range: "012 do 015" gives 15 and "007" gives 7. An
        // entry that does not end in a number is ignored.
        const int koniec = reczny.split(slowoDo).constLast().trimmed().toInt(&ok);
        if (ok && koniec > wynik.ostatniaStrona)
            wynik.ostatniaStrona = koniec;
    }
    for (const PozycjaListy &wiersz : pozycje) {
        if (wiersz.czyFolder)
            continue;
        const InfoPdf *info = faktyBezBledu(wiersz, kontekst.fakty);
        if (!info)
            continue;
        wynik.kartkiRazem += kartkiPozycji(wiersz, *info, kontekst.dane);
        if (!liczyStrony(wiersz, kontekst.dane) || stronyRezerwy(wiersz))
            continue;
        QString etykieta = pdf_info::formatStrony(info->szerokosc, info->wysokosc);
        // The mark makes files with mixed page sizes a group of their own, apart from files
        // uniformly of the same format.
        if (info->rozneFormaty)
            etykieta += QLatin1Char('!');
        const int dodatek = dane_projektu::dodatekKartekFormatu(etykieta);
        if (dodatek <= 0)
            continue;
        // A linear search over a list keeps the formats in the order they first appear, which is
        // the order podpowiedzKartek prints them.
        auto it = std::find_if(wynik.dodatkiFormatu.begin(), wynik.dodatkiFormatu.end(),
                               [&](const auto &para) { return para.first == etykieta; });
        if (it == wynik.dodatkiFormatu.end())
            wynik.dodatkiFormatu.emplace_back(etykieta, dodatek);
        else
            it->second += dodatek;
    }
    return wynik;
}

QString numerStrony(int n)
{
    // Three digits is a minimum, not a limit: 7 becomes "007" and 1234 stays "1234".
    return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

QString zakresAutomatyczny(const QString &sciezka, const Numeracja &numeracja)
{
    const auto it = numeracja.constFind(sciezka);
    if (it == numeracja.cend())
        return {};
    if (it->first == it->second)
        return numerStrony(it->first);
    return numerStrony(it->first) + QStringLiteral(" do ") + numerStrony(it->second);
}

// The manual entry is returned as it was typed in, even if empty; the automatic range is used only
// when the path has no entry.
QString zakresStrony(const QString &sciezka, const Numeracja &numeracja, const ReczneWpisy &reczneNr)
{
    const auto it = reczneNr.constFind(sciezka);
    return it != reczneNr.cend() ? *it : zakresAutomatyczny(sciezka, numeracja);
}

bool maRecznyNr(const QString &sciezka, const ReczneWpisy &reczneNr)
{
    return reczneNr.contains(sciezka);
}

// The early exits go from the strongest reason to the weakest: excluded, not scanned, read error.
// A reserve without pages passes the error test, since its count from the name can still be
// explained.
QString podpowiedzStron(const PozycjaListy &wiersz, const InfoPdf *info, bool wykluczony,
                        const DaneOpcjonalne &dane, const StanWiersza &stan)
{
    if (wykluczony)
        return dane_projektu::podpowiedzPominieta(dane);
    if (!info)
        return QStringLiteral("liczba stron (PDF)");
    if (info->blad && !rezerwaBezStron(wiersz, *info))
        return *info->blad;

    const int n = info->strony;
    QString tekst = odmiana::odmianaStron(n) + QStringLiteral(", ") + info->format();
    const std::optional<int> rezerwa = stronyRezerwy(wiersz);
    const bool liczy = liczyStrony(wiersz, dane);
    if (rezerwa)
        tekst += QStringLiteral("\nrezerwa: %1 stron z nazwy pliku (w PDF-ie %2) · na wydruku jedna kartka")
                     .arg(*rezerwa)
                     .arg(n);
    else if (!liczy && przekladka(wiersz))
        tekst += QStringLiteral("\nprzekładka poza numeracją: jej strony (%1) nie wchodzą do numeracji — "
                                "znacznik w danych projektu")
                     .arg(n);

    const int kartki = kartkiPozycji(wiersz, *info, dane);
    // Uses the same conditions under which the PDF's pages count towards sheets. The supplement is
    // already part of kartki, so it is subtracted only for display: 5 sheets with a supplement of
    // 2 read "3 + 2 ... = 5".
    const int dodatek =
        (liczy && n >= 1 && !rezerwa) ? dane_projektu::dodatekKartekFormatu(info->format()) : 0;
    tekst += QStringLiteral("\nkartki: ");
    if (dodatek > 0)
        tekst += QStringLiteral("%1 + %2 za format %3 = %4")
                     .arg(kartki - dodatek)
                     .arg(dodatek)
                     .arg(info->format())
                     .arg(kartki);
    else
        tekst += QString::number(kartki);
    tekst += (dane && dane->drukDwustronny) ? QStringLiteral(" (druk dwustronny)")
                                            : QStringLiteral(" (druk jednostronny)");

    // In the pair, first is the page total and second the sheet total, as numerujISumuj stores
    // them. The range is looked up separately because a row can have totals and no range.
    const auto suma = stan.sumy.constFind(wiersz.sciezka);
    if (suma != stan.sumy.cend()) {
        tekst += QStringLiteral(" · razem %1 %2\n").arg(suma->second).arg(odmianaKartek(suma->second));
        if (stan.numeracja.contains(wiersz.sciezka)) {
            tekst += maRecznyNr(wiersz.sciezka, stan.reczneNr) ? QStringLiteral("numeracja automatyczna: ")
                                                               : QStringLiteral("numeracja: ");
            tekst += zakresAutomatyczny(wiersz.sciezka, stan.numeracja) + QStringLiteral(" · ");
        }
        tekst += QStringLiteral("razem ") + odmiana::odmianaStron(suma->first);
    }
    return tekst;
}

QString podpowiedzKartek(const PodsumowanieStron &podsumowanie, bool dwustronnie)
{
    QString tekst = QStringLiteral("Liczba kartek do wydruku: %1").arg(podsumowanie.kartkiRazem);
    int dodatki = 0;
    QStringList lista;
    for (const auto &[etykieta, ile] : podsumowanie.dodatkiFormatu) {
        dodatki += ile;
        lista << QStringLiteral("%1 za format %2").arg(ile).arg(etykieta);
    }
    // The part due to page counts is what remains after the supplements: 12 sheets with
    // supplements of 1 and 2 read "12 = 9 ... + 1 ..., 2 ...".
    if (dodatki > 0)
        tekst += QStringLiteral(" = %1 z liczby stron + ").arg(podsumowanie.kartkiRazem - dodatki) +
                 lista.join(QStringLiteral(", "));
    tekst += QStringLiteral(" (%1, stron: %2)")
                 .arg(dwustronnie ? QStringLiteral("druk dwustronny") : QStringLiteral("druk jednostronny"))
                 .arg(podsumowanie.ostatniaStrona);
    return tekst;
}

// Splits at "do", a hyphen or a dash, with or without spaces and in any letter case, and pads each
// piece to three characters: "1-4" becomes "001 do 004". Empty pieces are dropped, so "-7" gives
// "007". Pieces are not checked to be numbers; numerujKolejno does that.
QString normalizujNr(const QString &tekst)
{
    static const QRegularExpression separator(QStringLiteral("\\s*(?:do|-|–)\\s*"),
                                              QRegularExpression::CaseInsensitiveOption);
    QStringList kawalki;
    for (const QString &kawalek : tekst.split(separator)) {
        const QString przyciety = kawalek.trimmed();
        if (!przyciety.isEmpty())
            kawalki << przyciety.rightJustified(3, QLatin1Char('0'));
    }
    return kawalki.join(QStringLiteral(" do "));
}

// The typed range sets the width of every following one: "1-4" for 3 files gives "001 do 004",
// "005 do 008" and "009 do 012", while "5" gives 005, 006, 007. Reversed ends are put in order.
// Text that is not a number, or more than two ends, gives an empty list, and a count below 1 is
// treated as 1.
QStringList numerujKolejno(const QString &tekst, int ile)
{
    const QStringList konce = normalizujNr(tekst).split(QStringLiteral(" do "));
    bool okA = false;
    // Starts as true because a single number has no second end to convert, so nothing would set
    // it.
    bool okB = true;
    const int a = konce.value(0).toInt(&okA);
    const int b = konce.size() > 1 ? konce[1].toInt(&okB) : a;
    if (!okA || !okB || konce.size() > 2)
        return {};
    const int poczatek = std::min(a, b);
    const int szerokosc = std::max(a, b) - poczatek + 1;
    QStringList wynik;
    for (int i = 0; i < std::max(ile, 1); ++i) {
        const int s = poczatek + i * szerokosc;
        wynik << (szerokosc == 1 ? numerStrony(s)
                                 : numerStrony(s) + QStringLiteral(" do ") + numerStrony(s + szerokosc - 1));
    }
    return wynik;
}

} // namespace tkm::numeracja
