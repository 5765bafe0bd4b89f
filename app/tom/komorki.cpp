/*
 * Builds the text, colour, icon, tooltip and export value for one row of the project's file list.
 * przygotuj runs first and gathers into a Wiersz the facts that several columns share; komorka,
 * podpowiedz and wartoscEksportu then branch on the column number and read that record together
 * with the project's maps. wartoscEksportu also takes the finished Komorka of its column, so
 * komorka has to run before it. A Wiersz refers to the list row and points into the project's
 * state instead of copying them, so it has to be prepared again after either changes.
 */
#include "app/tom/komorki.h"

#include "app/pdf_info/wiersz_pdf.h"
#include "app/platforma/platforma.h"
#include "app/sheets/odmiana.h"
#include "app/tom/kolumny.h"
#include "app/tom/numeracja.h"
#include "app/tom/projekt.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace tkm::komorki {

namespace {

using kolumny::Kolumna;

const QString &tekstPlikuWykluczonego()
{
    static const QString nd = QStringLiteral("N/D");
    return nd;
}

// Gives null both for a folder and for a path without a computed name, so callers need a single
// test. The result points into the project's map and lasts only as long as that entry.
const nazwy_plikow::NazwaPliku *nazwaZeStanu(const tom::Projekt &projekt, const PozycjaListy &wiersz)
{
    if (wiersz.czyFolder)
        return nullptr;
    const auto it = projekt.nazwy().constFind(wiersz.sciezka);
    return it == projekt.nazwy().cend() ? nullptr : &*it;
}

// The page range handed to the check is the automatic one; manual page entries are not looked up
// here. A file outside the numbering, such as one without usable facts, leaves the range empty
// instead of passing a made-up number.
wiersz_pdf::KontekstWiersza kontekst(const tom::Projekt &projekt, const PozycjaListy &wiersz)
{
    std::optional<kontrola_pliku::Zakres> zakres;
    const auto it = projekt.numeracja().constFind(wiersz.sciezka);
    if (it != projekt.numeracja().cend())
        zakres = *it;
    return {projekt.folder(), projekt._typInstalacji(), zakres};
}

// The three manual-entry columns: the map of entries and the field of the computed name.
struct Wpis
{
    // A reference, not a copy: a Wpis is meant to be used at once, while the project's map is
    // alive and unchanged.
    const numeracja::ReczneWpisy &reczne;
    // Pointer to member, so one piece of code can read the right field of any NazwaPliku for all
    // three columns.
    QString nazwy_plikow::NazwaPliku::*pole;
    QString podpowiedz;
};

// The default branch serves the file number column, and so any other column too. Callers have to
// check that the column is segr, gr or nrPliku before asking.
Wpis wpis(const tom::Projekt &projekt, int kolumna)
{
    switch (kolumna) {
    case Kolumna::segr:
        return {
            projekt.reczneSegr(), &nazwy_plikow::NazwaPliku::segregator,
            QStringLiteral("segregator z nazwy pliku (tekst: liczba rzymska albo arabska); prawy klawisz — "
                           "wpisz własny")};
    case Kolumna::gr:
        return {projekt.reczneGrupy(), &nazwy_plikow::NazwaPliku::grupa,
                QStringLiteral("grupa z nazwy pliku; prawy klawisz — wpisz własny numer")};
    default:
        return {
            projekt.reczneNrPliku(), &nazwy_plikow::NazwaPliku::numer,
            QStringLiteral("numer pliku z nazwy; prawy klawisz — wpisz pierwszy numer (format trzech cyfr)")};
    }
}

// A manual entry wins by being present, not by having content: an empty string in the map still
// hides the value computed from the name. A row with neither gives an empty text.
QString wartoscWpisu(const tom::Projekt &projekt, const Wiersz &wiersz, int kolumna)
{
    const Wpis w = wpis(projekt, kolumna);
    const auto reczny = w.reczne.constFind(wiersz.pozycja.sciezka);
    if (reczny != w.reczne.cend())
        return *reczny;
    return wiersz.nazwa ? wiersz.nazwa->*w.pole : QString();
}

// The exclusion test has to come first, because an excluded row carries no facts and would
// otherwise look like a file not scanned yet. The three outcomes differ on purpose: "N/D" for
// excluded, empty for no facts, "?" for facts with a count below 1. A reserve file shows the count
// from its name, not that of the PDF.
QString tekstStron(const Wiersz &wiersz)
{
    if (wiersz.wykluczony)
        return tekstPlikuWykluczonego();
    if (!wiersz.fakty)
        return QString();
    const int strony = numeracja::stronDoNumeracji(wiersz.pozycja, *wiersz.fakty);
    return strony < 1 ? QStringLiteral("?") : QString::number(strony);
}

// Remarks drawn from the name come before those drawn from the PDF, and either group may be
// absent. A row without facts still shows what its name says.
QString tekstUwag(const Wiersz &wiersz)
{
    QStringList czesci;
    if (wiersz.nazwa)
        czesci << wiersz.nazwa->oznaczenia;
    if (wiersz.fakty)
        czesci << wiersz_pdf::uwagiPdf(wiersz.pozycja, *wiersz.fakty);
    return czesci.join(QLatin1Char(' '));
}

QString tekstFormatu(const Wiersz &wiersz)
{
    const pdf_info::InfoPdf *f = wiersz.fakty;
    // The sizes are tested as !(x > 0) rather than x <= 0, so a NaN is rejected as well as zero
    // and negative values.
    if (!f || f->strony < 1 || !(f->szerokosc > 0) || !(f->wysokosc > 0))
        return QString();
    return f->format();
}

QString tekstOk(const Wiersz &wiersz)
{
    if (wiersz.wykluczony)
        return tekstPlikuWykluczonego();
    return wiersz.kontrola ? wiersz.kontrola->wynik : QString();
}

// Without facts the cell stays empty, although wodny itself would answer "?" for such a row. That
// keeps "?" in the table for files that were read but failed or are encrypted.
QString tekstWodnego(const Wiersz &wiersz)
{
    if (wiersz.wykluczony)
        return tekstPlikuWykluczonego();
    return wiersz.fakty ? wodny(wiersz) : QString();
}

// The path makes the key unique per row and the prefix makes it unique per column, so two columns
// must not share a prefix.
QString klucz(const char *przedrostek, const PozycjaListy &wiersz)
{
    return QLatin1String(przedrostek) + QLatin1Char(':') + wiersz.sciezka;
}

} // namespace

std::optional<unsigned> rgb(Kolor kolor)
{
    // Every enumerator is listed and there is no default, so a compiler can warn when a new colour
    // is added without a decision here.
    switch (kolor) {
    case Kolor::zielony:
        return 0x2E7D32;
    case Kolor::pomaranczowy:
        return 0xE07B00;
    case Kolor::bursztyn:
        return 0xE0A800;
    case Kolor::czerwonyPdf:
        return 0xD32F2F;
    case Kolor::zielonyArkusz:
        return 0x217346;
    case Kolor::niebieskiDokument:
        return 0x2B579A;
    case Kolor::fioletowyObraz:
        return 0x6A1B9A;
    case Kolor::zaden:
    case Kolor::blad:
    case Kolor::podstawowy:
    case Kolor::wyciszony:
        break;
    }
    return std::nullopt;
}

// The name is lower-cased first, so "PLAN.PDF" and "plan.pdf" get the same icon. Only the ending
// counts: "plan.pdf.docx" is a document. Both ".xlsx" and ".xls" have to be listed, since neither
// is an ending of the other.
IkonaPliku ikonaPliku(const QString &nazwa)
{
    const QString n = nazwa.toLower();
    const auto konczySie = [&n](std::initializer_list<const char *> koncowki) {
        return std::any_of(koncowki.begin(), koncowki.end(),
                           [&n](const char *k) { return n.endsWith(QLatin1String(k)); });
    };
    if (konczySie({".pdf"}))
        return {Ikona::pdf, Kolor::czerwonyPdf};
    if (konczySie({".xlsx", ".xls", ".csv"}))
        return {Ikona::arkusz, Kolor::zielonyArkusz};
    if (konczySie({".docx", ".doc"}))
        return {Ikona::dokument, Kolor::niebieskiDokument};
    if (konczySie({".png", ".jpg", ".jpeg", ".tif", ".tiff"}))
        return {Ikona::obraz, Kolor::fioletowyObraz};
    if (konczySie({".dwg", ".dxf"}))
        return {Ikona::rysunek, Kolor::pomaranczowy};
    // The whole name has to match here, unlike the endings above, so "my-config.json" falls
    // through to the plain file icon.
    if (n == QLatin1String("config.json"))
        return {Ikona::ustawienia, Kolor::wyciszony};
    return {Ikona::plik, Kolor::wyciszony};
}

IkonaPliku ikonaWiersza(const PozycjaListy &wiersz)
{
    if (wiersz.czyFolder)
        return {wiersz.zwiniety ? Ikona::folderZamkniety : Ikona::folderOtwarty, Kolor::bursztyn};
    return ikonaPliku(wiersz.nazwa);
}

char16_t kodIkony(Ikona ikona)
{
    // Code points of the Material icon font.
    switch (ikona) {
    case Ikona::folderZamkniety:
        return 0xe2c7; // folder
    case Ikona::folderOtwarty:
        return 0xe2c8; // folder_open
    case Ikona::pdf:
        return 0xe415; // picture_as_pdf
    case Ikona::pdfPodpisany:
        return 0xe8e8; // verified_user
    case Ikona::arkusz:
        return 0xe3ec; // grid_on
    case Ikona::dokument:
        return 0xe873; // description
    case Ikona::obraz:
        return 0xe3f4; // image
    case Ikona::rysunek:
        return 0xea3b; // architecture
    case Ikona::ustawienia:
        return 0xe8b8; // settings
    case Ikona::plik:
        break;
    }
    return 0xe24d; // insert_drive_file
}

// The order matters: exclusion is settled before the facts are looked up, and the check runs only
// once facts are found. Hence fakty is null for folders, excluded files and files not scanned, and
// kontrola is never set without fakty. The returned record keeps a reference to the row passed in,
// so that row must outlive it; do not pass a temporary.
Wiersz przygotuj(const tom::Projekt &projekt, const PozycjaListy &wiersz)
{
    Wiersz wynik{wiersz, false, nullptr, std::nullopt, nullptr};
    wynik.wykluczony = projekt._pomijanyPdf(wiersz);
    wynik.nazwa = nazwaZeStanu(projekt, wiersz);
    if (!wiersz.czyFolder && !wynik.wykluczony) {
        const auto it = projekt.infoPdf().constFind(wiersz.sciezka);
        if (it != projekt.infoPdf().cend()) {
            wynik.fakty = &*it;
            wynik.kontrola = wiersz_pdf::kontrola(wiersz, *it, kontekst(projekt, wiersz));
        }
    }
    return wynik;
}

// Starts from an empty, uncoloured cell and fills in only what the column needs, so an unknown
// column number gives an empty cell. The two leading columns are handled before the switch because
// they apply to folders too.
Komorka komorka(const tom::Projekt &projekt, const Wiersz &wiersz, int kolumna)
{
    const PozycjaListy &p = wiersz.pozycja;
    Komorka k;
    if (kolumna == Kolumna::ikona) {
        k.klucz = klucz("wiersz", p);
        return k;
    }
    if (kolumna == Kolumna::nazwa) {
        k.tekst = platforma::nazwaDoPokazania(p.nazwa);
        k.zawijaj = true;
        if (!p.czyFolder)
            k.klucz = klucz("nazwa", p);
        return k;
    }
    // Folders have no facts, no computed name and no manual entries: every other cell of a
    // folder row is empty, apart from the identity of the entry cells whose menu works there.
    switch (kolumna) {
    case Kolumna::stron:
        // The key is set before the folder test, here and in the columns below, so that the cell
        // keeps its identity even when it has no text.
        k.klucz = klucz("pdf-stron", p);
        if (p.czyFolder)
            break;
        k.tekst = tekstStron(wiersz);
        // An excluded or unscanned file has no facts and stays uncoloured; without this test
        // kolorStron could paint its cell in the error colour.
        if (wiersz.fakty)
            k.kolor = kolorStron(projekt, wiersz);
        k.wycisz = wiersz.wykluczony;
        break;
    case Kolumna::nr:
        k.klucz = klucz("pdf-strona", p);
        if (p.czyFolder)
            break;
        k.tekst = projekt._zakresStrony(p);
        if (numeracja::maRecznyNr(p.sciezka, projekt.reczneNr()))
            k.kolor = Kolor::podstawowy;
        break;
    case Kolumna::dataPliku:
        if (!p.czyFolder)
            k.tekst = formatujDate(p.zmieniony);
        break;
    case Kolumna::wielkosc:
        if (!p.czyFolder)
            k.tekst = formatujMB(p.rozmiar);
        break;
    case Kolumna::uwagi:
        k.zawijaj = true;
        if (!p.czyFolder)
            k.tekst = tekstUwag(wiersz);
        break;
    case Kolumna::wodny:
        k.klucz = klucz("pdf-wodny", p);
        if (p.czyFolder)
            break;
        k.tekst = tekstWodnego(wiersz);
        // Only the two definite answers get a colour. "N/D", "?", "PSP" and an empty text keep the
        // default one.
        if (k.tekst == QLatin1String("NIE"))
            k.kolor = Kolor::blad;
        else if (k.tekst == QLatin1String("TAK"))
            k.kolor = Kolor::zielony;
        k.wycisz = wiersz.wykluczony;
        break;
    case Kolumna::strona: {
        k.klucz = klucz("pdf-numer", p);
        const pdf_info::InfoPdf *f = wiersz.fakty;
        if (!f)
            break;
        k.tekst = f->numerStrony.value_or(QString());
        const bool niezgodny = wiersz.kontrola && wiersz.kontrola->numerZgodny == false;
        // A missing page number is an error only when the PDF could be read. With a read error or
        // encryption the field could not be looked for, so the cell stays empty without the error
        // colour.
        const bool brakPola = !f->blad && !f->zaszyfrowany && !f->numerStrony;
        if (niezgodny || brakPola)
            k.kolor = Kolor::blad;
        break;
    }
    case Kolumna::ok:
        k.klucz = klucz("pdf-ok", p);
        if (p.czyFolder)
            break;
        k.tekst = tekstOk(wiersz);
        // The letter Ł lies outside Latin-1, so this comparison needs a UTF-16 literal, while "OK"
        // can use QLatin1String.
        if (k.tekst == QStringLiteral("BŁ"))
            k.kolor = Kolor::blad;
        else if (k.tekst == QLatin1String("OK"))
            k.kolor = Kolor::zielony;
        k.wycisz = wiersz.wykluczony;
        break;
    case Kolumna::format:
        k.klucz = klucz("pdf-format", p);
        k.tekst = tekstFormatu(wiersz);
        // Only the beginning is compared, so a format text that carries something after the
        // orientation is coloured as well.
        if (k.tekst.startsWith(QLatin1String("A4 POZ")) || k.tekst.startsWith(QLatin1String("A3 PION")))
            k.kolor = Kolor::pomaranczowy;
        break;
    case Kolumna::segr:
    case Kolumna::gr:
    case Kolumna::nrPliku: {
        // Indexed by the distance from segr, which requires segr, gr and nrPliku to be consecutive
        // column numbers in this order. Moving one of them without changing this table would give
        // wrong keys or read past its end.
        static const char *const przedrostki[] = {"opis-segr", "opis-grupa", "opis-nrplik"};
        k.klucz = klucz(przedrostki[kolumna - Kolumna::segr], p);
        k.tekst = wartoscWpisu(projekt, wiersz, kolumna);
        if (wpis(projekt, kolumna).reczne.contains(p.sciezka))
            k.kolor = Kolor::podstawowy;
        break;
    }
    case Kolumna::plik:
        k.zawijaj = true;
        if (wiersz.nazwa)
            k.tekst = platforma::nazwaDoPokazania(wiersz.nazwa->opis);
        break;
    case Kolumna::nowaNazwa:
        k.zawijaj = true;
        if (wiersz.nazwa)
            k.tekst = platforma::nazwaDoPokazania(wiersz.nazwa->nowaNazwa);
        // Muted when there is no computed name or when it brings no change, so the names that
        // would really change stand out.
        k.wycisz = !wiersz.nazwa || !wiersz.nazwa->zmianaNazwy();
        break;
    case Kolumna::bezPl:
        k.zawijaj = true;
        if (!p.czyFolder)
            k.tekst = platforma::nazwaDoPokazania(nazwy_plikow::bezPolskichZnakow(p.nazwa));
        break;
    default:
        break;
    }
    return k;
}

// The signature mark needs facts, so a signed PDF that is excluded or not scanned yet keeps the
// ordinary icon chosen from its name.
IkonaPliku ikonaWiersza(const Wiersz &wiersz)
{
    if (wiersz.fakty && wiersz.fakty->podpisy.podpisany())
        return {Ikona::pdfPodpisany, Kolor::zielony};
    return ikonaWiersza(wiersz.pozycja);
}

// The icon, name and manual-entry columns are answered before the folder test, because folder rows
// can have tooltips there. Below that test only files remain.
QString podpowiedz(const tom::Projekt &projekt, const Wiersz &wiersz, int kolumna)
{
    const PozycjaListy &p = wiersz.pozycja;
    if (kolumna == Kolumna::ikona)
        return wiersz.fakty && wiersz.fakty->podpisy.podpisany()
                   ? odmiana::opisPodpisow(wiersz.fakty->podpisy)
                   : QString();
    if (kolumna == Kolumna::nazwa)
        return podpowiedzNazwy(projekt, wiersz);
    if (kolumna == Kolumna::segr || kolumna == Kolumna::gr || kolumna == Kolumna::nrPliku) {
        if (wpis(projekt, kolumna).reczne.contains(p.sciezka))
            return QStringLiteral("wpis ręczny (tylko tabela otwartego okna); prawy klawisz — popraw albo "
                                  "przywróć wartość z nazwy");
        return wpis(projekt, kolumna).podpowiedz;
    }
    if (p.czyFolder)
        return QString();
    switch (kolumna) {
    case Kolumna::stron:
        return projekt._podpowiedzStron(p);
    case Kolumna::nr:
        if (numeracja::maRecznyNr(p.sciezka, projekt.reczneNr()))
            return QStringLiteral(
                "wpis ręczny (tylko tabela, nie zmienia PDF-a); przy kilku zaznaczonych plikach "
                "numery idą kolejno od wpisanej wartości; prawy klawisz — popraw lub przywróć "
                "numerację");
        return QStringLiteral(
            "zakres stron tej pozycji w numeracji dokumentacji (kolumna D makra: 001 albo 001 "
            "do 004); dwuklik — wpisz własny");
    case Kolumna::wodny:
        // Exclusion is tested before missing facts: an excluded file has none either, and would
        // otherwise get the general description instead of the reason for being left out.
        if (wiersz.wykluczony)
            return projekt._podpowiedzPominieta();
        if (!wiersz.fakty)
            return QStringLiteral("znak wodny w PDF (warstwa Watermark)");
        if (wiersz.fakty->warstwy.isEmpty())
            return QStringLiteral("brak warstw w PDF");
        return QStringLiteral("warstwy: %1; prawy klawisz — usuń znak wodny/pieczątki")
            .arg(wiersz.fakty->warstwy.join(QStringLiteral(", ")));
    case Kolumna::strona:
        return QStringLiteral("numer strony odczytany z PDF (pole formularza PoleStrony1); prawy klawisz — "
                              "stopka i numer strony");
    case Kolumna::ok:
        if (wiersz.wykluczony)
            return projekt._podpowiedzPominieta();
        if (!wiersz.kontrola)
            return QStringLiteral("wynik kontroli: numer strony, stopka, rozdział, rezerwa");
        return wiersz_pdf::podpowiedzOk(*wiersz.kontrola);
    case Kolumna::format:
        if (!wiersz.fakty)
            return QStringLiteral("format strony");
        // Rounded to whole millimetres: a page 209.9 by 297.04 reads "210 x 297 mm".
        return QStringLiteral("%1 x %2 mm")
            .arg(std::lround(wiersz.fakty->szerokosc))
            .arg(std::lround(wiersz.fakty->wysokosc));
    default:
        return QString();
    }
}

// Columns not named here export exactly the cell's text. The name column differs from the table by
// giving the path relative to the project folder, which tells apart files of the same name in
// different subfolders.
QVariant wartoscEksportu(const tom::Projekt &projekt, const Wiersz &wiersz, int kolumna, const Komorka &tekst)
{
    const PozycjaListy &p = wiersz.pozycja;
    switch (kolumna) {
    case Kolumna::nazwa:
        return platforma::nazwaDoPokazania(sciezkaWzgledna(p.sciezka, projekt.folder().value_or(QString())));
    case Kolumna::stron: {
        const QString tekst = tekstStron(wiersz);
        bool liczba = false;
        // The text decides the type: "12" is exported as the number 12, while "?", "N/D" and an
        // empty text fail the conversion and stay texts.
        const int strony = tekst.toInt(&liczba);
        return liczba ? QVariant(strony) : QVariant(tekst);
    }
    case Kolumna::dataPliku:
        // The date part of the table's text.
        return formatujDate(p.zmieniony).left(10);
    case Kolumna::strona:
        return wiersz.fakty ? wiersz.fakty->numerStrony.value_or(QString()) : QString();
    default:
        return tekst.tekst;
    }
}

QList<nazwy_plikow::FragmentNazwy> nazwaPliku(const Wiersz &wiersz)
{
    // The same length as the name: the markers' positions hold.
    const QString nazwa = platforma::nazwaDoPokazania(wiersz.pozycja.nazwa);
    if (wiersz.nazwa && !wiersz.nazwa->znaczniki.isEmpty())
        return nazwy_plikow::fragmentyNazwy(nazwa, wiersz.nazwa->znaczniki);
    // A single run from position 0 over the whole name, with highlighting off; the marker kind
    // only fills the last field.
    return {{nazwa, 0, nazwa.size(), false, nazwy_plikow::RodzajZnacznika::blad}};
}

QString podpowiedzNazwy(const tom::Projekt &projekt, const Wiersz &wiersz)
{
    const PozycjaListy &p = wiersz.pozycja;
    QString opisPdf;
    // Facts are looked up in the project rather than taken from wiersz.fakty, which is null for
    // excluded files. This way the tooltip of an excluded PDF can still describe it.
    const auto info = projekt.infoPdf().constFind(p.sciezka);
    if (info != projekt.infoPdf().cend() && !p.czyFolder)
        opisPdf = wiersz_pdf::opisPdf(p, *info, kontekst(projekt, p));
    // What the tree could not read is said first: a folder that could not be listed is never
    // just an empty one.
    if (p.blad)
        opisPdf = (p.czyFolder ? QStringLiteral("Nie można odczytać folderu: %1") : QStringLiteral("%1"))
                      .arg(*p.blad) +
                  (opisPdf.isEmpty() ? QString() : QStringLiteral("\n") + opisPdf);
    return nazwy_plikow::podpowiedzNazwy(p.nazwa, p.sciezka, wiersz.nazwa, opisPdf);
}

// The order sets the priority: a divider is "N/D" whatever its facts say, an unreadable file is
// "?", and a watermark found in the PDF gives "TAK" before the name is considered. The name
// fragment only turns a would-be "NIE" into "PSP".
QString wodny(const Wiersz &wiersz)
{
    if (numeracja::przekladka(wiersz.pozycja))
        return QStringLiteral("N/D");
    const pdf_info::InfoPdf *f = wiersz.fakty;
    if (!f || f->blad || f->zaszyfrowany)
        return QStringLiteral("?");
    if (f->znakWodny)
        return QStringLiteral("TAK");
    if (nazwy_plikow::nazwaBezPolskich(wiersz.pozycja.nazwa).toLower().contains(QLatin1String("rzdszppoz")))
        return QStringLiteral("PSP");
    return QStringLiteral("NIE");
}

// The first matching rule wins. A divider left out of the numbering by the project data gets the
// error colour even if it has pages; a reserve file is orange whatever its PDF holds; any other
// file is uncoloured unless its count is 0.
Kolor kolorStron(const tom::Projekt &projekt, const Wiersz &wiersz)
{
    const PozycjaListy &p = wiersz.pozycja;
    if (projekt.dane() && !projekt.dane()->liczStronyPrzekladka && numeracja::przekladka(p))
        return Kolor::blad;
    if (numeracja::stronyRezerwy(p))
        return Kolor::pomaranczowy;
    if (wiersz.fakty && numeracja::stronDoNumeracji(p, *wiersz.fakty) != 0)
        return Kolor::zaden;
    return Kolor::blad;
}

QString formatujDate(const std::optional<QDateTime> &czas)
{
    if (!czas || !czas->isValid())
        return QString();
    return czas->toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString formatujMB(qint64 bajty)
{
    // Any positive size gives a text, so a file of a few bytes shows "0,00" and not an empty cell.
    // For example, 1572864 bytes divided by 1048576 is 1.5, shown as "1,50".
    if (bajty <= 0)
        return QString();
    return QString::number(static_cast<double>(bajty) / 1048576.0, 'f', 2)
        .replace(QLatin1Char('.'), QLatin1Char(','));
}

QString sciezkaWzgledna(const QString &sciezka, const QString &folder)
{
    QString baza = folder;
    // The base must end with a separator, otherwise folder "/a/tom" would also match
    // "/a/tom2/x.pdf". One is added only if absent, since a root folder already ends with it.
    // Testing for an empty base first keeps back() from being called on an empty string.
    if (baza.isEmpty() || !platforma::jestSeparatorem(baza.back()))
        baza += platforma::separatorSciezki();
    // With an empty folder the base is a lone separator, which an absolute path could begin with;
    // the first condition sends that case to the last path component.
    if (!folder.isEmpty() && sciezka.startsWith(baza))
        return platforma::ukosnikiWPrzod(sciezka.mid(baza.size()));
    return drzewo::nazwaOstatnia(sciezka);
}

bool trafilWStrzalke(double x, double w)
{
    // The 14-pixel arrow slot and the 18-pixel icon sit side by side, centred in the column;
    // the row has 8 pixels of padding on the left.
    const double lewo = std::clamp((w - 32) / 2, 0.0, 4000.0) + 8;
    return lewo <= x && x <= lewo + 14;
}

} // namespace tkm::komorki
