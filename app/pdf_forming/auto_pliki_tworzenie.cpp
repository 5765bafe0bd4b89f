// The divider and reserve-page files the program creates in the project's group folders.
#include "app/pdf_forming/auto_pliki.h"

#include "app/pdf_forming/czcionki_pdf.h"
#include "app/pdf_forming/grafika_pdf.h"
#include "app/pdf_forming/pola_pdf.h"
#include "app/platforma/platforma.h"
#include "app/platforma/zapis_atomowy.h"
#include "app/project/dane_projektu.h"
#include "app/project/nazwy_plikow.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tkm::auto_pliki {

namespace fs = std::filesystem;

namespace {

// 72 points to the inch of 25.4 mm: the 105 x 240 mm divider is about 297.6 x 680.3 points.
constexpr double mmNaPunkty = 72.0 / 25.4;
constexpr pdf::Rozmiar stronaPrzekladki{105 * mmNaPunkty, 240 * mmNaPunkty};
// What the document library makes of a page without a size: A4 portrait in whole points.
constexpr pdf::Rozmiar stronaRezerwy{595, 842};
constexpr pdf::Kolor niebieski{0, 0, 255};

// The group prefix goes in front, "02" giving "02000 Przekładka.pdf". Both names must keep
// matching czyPrzekladka and czyRezerwa, otherwise a later run would not recognise the files and
// would plan them again.
const QString nazwaPrzekladki = QStringLiteral("000 Przekładka.pdf");
const QString nazwaRezerwy = QStringLiteral("999 PUSTE REZEROWE NUMERY STRON (5).pdf");

// The appearance of a multi-line field: the text wrapped as the size fitting wrapped it,
// each line centred, the block centred vertically. Form space: y up, origin bottom-left.
QPDFObjectHandle _wygladWielowierszowy(pdf::DokumentPdf &dokument, const pdf::CzcionkaPdf &czcionka,
                                       const QString &tekst, double szer, double wys)
{
    const QStringList linie = czcionki_pdf::detail::zawin(tekst, czcionka, szer * 0.96);
    const std::string nazwa = dokument.nazwaCzcionki(czcionka);
    const double wysokoscLinii = czcionka.wysokoscLinii();
    // Half the free height goes above the block: a field 40 high with two lines of 12 leaves 16,
    // so the text starts at 32. A block taller than the field starts at the top edge and loses its
    // lower lines to the clip.
    const double gora = wys - std::max(0.0, (wys - wysokoscLinii * linie.size()) / 2);
    // Viewers replace what stands between /Tx BMC and EMC when the user edits the field. `0 0 1
    // rg` is the same blue as `niebieski`, so the two must change together.
    std::string tresc = "/Tx BMC\nq\n0 0 " + pdf::liczba(szer) + " " + pdf::liczba(wys) + " re W n\nBT\n/" +
                        nazwa + " " + pdf::liczba(czcionka.stopien()) + " Tf\n0 0 1 rg\n";
    for (qsizetype i = 0; i < linie.size(); ++i) {
        const double x = (szer - czcionka.szerokosc(linie[i])) / 2;
        const double y = gora - static_cast<double>(i) * wysokoscLinii - czcionka.wznios();
        // Tm sets an absolute position, so a line does not depend on the one before it.
        tresc += "1 0 0 1 " + pdf::liczba(x) + " " + pdf::liczba(y) + " Tm\n" +
                 pdf::ciagSzesnastkowy(dokument.kodujTekst(czcionka, linie[i])) + " Tj\n";
    }
    tresc += "ET\nQ\nEMC\n";
    QPDFObjectHandle strumien = dokument.qpdf().newStream(tresc);
    QPDFObjectHandle slownik = strumien.getDict();
    slownik.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    slownik.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    slownik.replaceKey("/BBox", QPDFObjectHandle::newFromRectangle({0, 0, szer, wys}));
    QPDFObjectHandle czcionki = QPDFObjectHandle::newDictionary();
    // The resource must bear the name that Tf selects in the stream, or the text has no font.
    czcionki.replaceKey("/" + nazwa, dokument.obiektCzcionki(czcionka));
    QPDFObjectHandle zasoby = QPDFObjectHandle::newDictionary();
    zasoby.replaceKey("/Font", czcionki);
    slownik.replaceKey("/Resources", zasoby);
    return strumien;
}

// Centred blue text, no border, no background, editable.
void _dodajPole(pdf::DokumentPdf &dokument, int strona, const QString &nazwa, const pdf::Prostokat &prostokat,
                const pdf::CzcionkaPdf &czcionka, const QString &tekst, bool wielowierszowy = false)
{
    pdf::FormularzPdf formularz(dokument);
    pdf::WygladPola wyglad;
    wyglad.tekst = tekst;
    wyglad.wyrownanie = pdf::Wyrownanie::doSrodka;
    wyglad.czcionka = czcionka;
    wyglad.kolorTekstu = niebieski;
    const pdf::PoleFormularza pole = formularz.dodajTekstowe(strona, nazwa, prostokat, wyglad);
    if (!wielowierszowy)
        return;
    // The copied handle refers to the same PDF object as `pole`, so the keys set here land in the
    // field itself.
    QPDFObjectHandle obiekt = pole.obiekt;
    // Replaces the whole flag value, so the multi-line bit is the only one set and the field is
    // not read-only.
    obiekt.replaceKey("/Ff", QPDFObjectHandle::newInteger(1 << 12)); // multi-line
    QPDFObjectHandle ap = QPDFObjectHandle::newDictionary();
    ap.replaceKey("/N",
                  _wygladWielowierszowy(dokument, czcionka, tekst, prostokat.szerokosc, prostokat.wysokosc));
    obiekt.replaceKey("/AP", ap);
}

// The field's appearance is the fitted one; viewers size the text themselves once the user
// edits it, and draw neither border nor background.
QByteArray _zapisz(pdf::DokumentPdf &dokument)
{
    // Both steps work on the saved bytes, so every field has to be in the document before this
    // call.
    return czcionki_pdf::bezKolorowPola(czcionki_pdf::rozmiarPolaAuto(dokument.zapisz()));
}

// One walk through the project: the settings, the result collected so far and the shared reserve
// page. utworzAutoPliki fills the members by position, so their order matters.
struct Obchod
{
    bool autoPrzekladka;
    bool autoRezerwoweNumery;
    QString separator;
    QStringList wykluczone;
    WynikAutoPlikow wynik;
    std::optional<QByteArray> rezerwa; // the same bytes for every folder: built once

    // Lists the folder, creates what zaplanujFolder finds lacking, then descends into the
    // subfolders. These are visited even when this folder gets no plan, since a folder without a
    // group number can hold numbered ones.
    void folder(const QString &sciezka)
    {
        QStringList pliki;
        QStringList podfoldery;
        std::error_code kod;
        fs::directory_iterator it(platforma::sciezkaSystemowa(sciezka), kod);
        for (; !kod && it != fs::directory_iterator(); it.increment(kod)) {
            // Kept apart from `kod`, so that one entry of unreadable type is passed over without
            // ending the listing.
            std::error_code kodTypu;
            // Links are not followed: a link to a folder counts as a file name, so the walk cannot
            // run in circles through it.
            const fs::file_status status = it->symlink_status(kodTypu);
            if (kodTypu)
                continue;
            const QString nazwa = platforma::zSciezkiSystemowej(it->path().filename());
            if (fs::is_directory(status)) {
                if (!dane_projektu::folderWykluczony(nazwa, wykluczone))
                    podfoldery << nazwa;
            } else {
                // A link or anything else holds its name too: a divider is never written
                // through a link that happens to carry the divider's name.
                pliki << nazwa;
            }
        }
        // A listing that failed midway may have missed an existing divider, so nothing is planned
        // from it and its subfolders are not visited; the rest of the walk goes on.
        if (kod) {
            wynik.bledy << QStringLiteral("%1: %2").arg(sciezka, platforma::opisBleduSystemu(kod.value()));
            return;
        }
        // Listing order differs between systems; name order makes runs repeatable.
        std::sort(pliki.begin(), pliki.end());
        std::sort(podfoldery.begin(), podfoldery.end());

        if (const auto plan =
                zaplanujFolder(pliki, autoPrzekladka, autoRezerwoweNumery, sciezka, separator)) {
            for (const QString &nazwa : plan->pliki) {
                const QString sciezkaPliku = platforma::polaczSciezke(sciezka, nazwa);
                QByteArray bajty;
                if (czyPrzekladka(nazwa)) {
                    bajty = zbudujPrzekladke(nazwy_plikow::nazwaOstatnia(sciezka));
                } else {
                    if (!rezerwa)
                        rezerwa = zbudujRezerwe();
                    bajty = *rezerwa;
                }
                // Created, never replaced: what appeared under the name since the listing stays.
                const platforma::WynikOperacji zapis = platforma::utworzNowyPlik(sciezkaPliku, bajty);
                if (zapis.ok())
                    wynik.utworzonePliki << sciezkaPliku;
                else
                    wynik.bledy << QStringLiteral("%1: %2").arg(sciezkaPliku, zapis.blad);
            }
        }
        for (const QString &podfolder : std::as_const(podfoldery))
            folder(platforma::polaczSciezke(sciezka, podfolder));
    }
};

} // namespace

// A match anywhere in the name is enough, so "02000 PRZEKŁADKA stara.pdf" counts as a divider and
// keeps another one from being planned.
bool czyPrzekladka(const QString &nazwa)
{
    return nazwy_plikow::bezPolskichZnakow(nazwa).toLower().contains(QLatin1String("przekladka"));
}

bool czyRezerwa(const QString &nazwa)
{
    return nazwy_plikow::bezPolskichZnakow(nazwa).toLower().contains(
        QLatin1String("puste rezerowe numery stron"));
}

QString numerStronyRezerwy(int numer)
{
    // The sign stands outside the padding, -7 giving "-007". Widening to 64 bits first keeps the
    // smallest int from overflowing when negated.
    if (numer < 0)
        return QLatin1Char('-') +
               QString::number(-static_cast<qint64>(numer)).rightJustified(3, QLatin1Char('0'));
    return QString::number(numer).rightJustified(3, QLatin1Char('0'));
}

QString tekstRezerwy(int od, int doStrony)
{
    return QStringLiteral("Rezerwowe numery stron") + QStringLiteral(" od ") + numerStronyRezerwy(od) +
           QStringLiteral(" do ") + numerStronyRezerwy(doStrony);
}

std::optional<QString> tekstRezerwyDlaPliku(const QString &nazwa,
                                            const std::optional<std::pair<int, int>> &zakres)
{
    if (!zakres || !czyRezerwa(nazwa))
        return std::nullopt;
    return tekstRezerwy(zakres->first, zakres->second);
}

QString WynikAutoPlikow::podsumowanie() const
{
    int przekladki = 0;
    int rezerwy = 0;
    for (const QString &sciezka : utworzonePliki) {
        // Only the file name is tested; a folder called "przekładka" in the path must not raise
        // the count.
        const QString nazwa = nazwy_plikow::nazwaOstatnia(sciezka);
        if (czyPrzekladka(nazwa))
            ++przekladki;
        else if (czyRezerwa(nazwa))
            ++rezerwy;
    }
    QStringList czesci;
    if (przekladki > 0)
        czesci << QStringLiteral("przekładka: %1").arg(przekladki);
    if (rezerwy > 0)
        czesci << QStringLiteral("puste numery stron: %1").arg(rezerwy);
    return czesci.join(QStringLiteral(", "));
}

std::optional<PlanFolderu> zaplanujFolder(const QStringList &nazwyPlikow, bool autoPrzekladka,
                                          bool autoRezerwoweNumery, const QString &sciezkaFolderu,
                                          const QString &separator)
{
    // The walk passes no subfolders in this list, so a folder holding nothing but subfolders
    // counts as empty.
    if (nazwyPlikow.isEmpty() || (!autoPrzekladka && !autoRezerwoweNumery))
        return std::nullopt;
    static const QRegularExpression cyfra(QStringLiteral("^[0-9]"));
    const QString grupa = nazwy_plikow::grupaZFolderu(nazwy_plikow::nazwaOstatnia(sciezkaFolderu), separator);
    // A group such as "A" is refused: its first character must be a digit from 0 to 9.
    if (grupa.isEmpty() || !cyfra.match(grupa).hasMatch())
        return std::nullopt;
    const bool jestPrzekladka = std::any_of(nazwyPlikow.begin(), nazwyPlikow.end(), czyPrzekladka);
    const bool jestRezerwa = std::any_of(nazwyPlikow.begin(), nazwyPlikow.end(), czyRezerwa);
    // A reserve page needs a file other than a divider. In group "02" with both settings on,
    // "Plan.pdf" alone yields a divider and a reserve page, while "02000 Przekładka.pdf" alone
    // yields neither.
    const bool jestInny = std::any_of(nazwyPlikow.begin(), nazwyPlikow.end(),
                                      [](const QString &n) { return !czyPrzekladka(n); });
    PlanFolderu plan;
    if (autoPrzekladka && !jestPrzekladka)
        plan.pliki << grupa + nazwaPrzekladki;
    if (autoRezerwoweNumery && jestInny && !jestRezerwa)
        plan.pliki << grupa + nazwaRezerwy;
    if (plan.pliki.isEmpty())
        return std::nullopt;
    return plan;
}

WynikAutoPlikow utworzAutoPliki(const QString &folderProjektu, bool autoPrzekladka, bool autoRezerwoweNumery,
                                const QString &separator, const QStringList &wykluczoneFoldery)
{
    if (!autoPrzekladka && !autoRezerwoweNumery)
        return {};
    std::error_code kod;
    // The error_code overload does not throw; a missing folder gives an empty result with no entry
    // in `bledy`.
    if (folderProjektu.isEmpty() || !fs::is_directory(platforma::sciezkaSystemowa(folderProjektu), kod))
        return {};
    Obchod obchod{autoPrzekladka, autoRezerwoweNumery, separator, wykluczoneFoldery, {}, std::nullopt};
    obchod.folder(folderProjektu);
    return obchod.wynik;
}

// Width and height are differences of the edges, 100 - 5 and 237 - 221, which leaves 5 mm on
// either side and 3 mm below on the 105 x 240 mm page.
pdf::Prostokat prostokatPolaPrzekladki()
{
    // left 5 mm, top 221 mm, right 100 mm, bottom 237 mm
    return {5 * mmNaPunkty, 221 * mmNaPunkty, 95 * mmNaPunkty, 16 * mmNaPunkty};
}

pdf::Prostokat prostokatPolaRezerwy(pdf::Rozmiar strona)
{
    const double szerokosc = 180 * mmNaPunkty;
    // On the 595 x 842 page the field is 510.2 wide, 42.4 from the left and 210.5 from the top. A
    // page narrower than 180 mm would give a negative left edge.
    return {(strona.szerokosc - szerokosc) / 2, strona.wysokosc / 4, szerokosc, 15 * mmNaPunkty};
}

QByteArray zbudujPrzekladke(const QString &tytul)
{
    const QString tekst = tytul.trimmed();
    pdf::DokumentPdf dokument = pdf::DokumentPdf::pusty();
    const int strona = dokument.nowaStrona(stronaPrzekladki);
    const pdf::Prostokat pole = prostokatPolaPrzekladki();
    // The size is fitted to the rectangle first, since the same font must serve both the field and
    // its wrapped appearance.
    const double stopien =
        czcionki_pdf::dopasujStopien({pole.szerokosc, pole.wysokosc}, tekst, 12, true, true);
    _dodajPole(dokument, strona, QStringLiteral("PoleRozdzialu1"), pole,
               czcionki_pdf::czcionkaPola(stopien, true), tekst, true);
    return _zapisz(dokument);
}

void dodajPoleRezerwy(pdf::DokumentPdf &dokument, int strona, const QString &tekst)
{
    const pdf::Prostokat pole = prostokatPolaRezerwy(dokument.rozmiarStrony(strona));
    const double stopien = czcionki_pdf::dopasujStopien({pole.szerokosc, pole.wysokosc}, tekst, 12);
    _dodajPole(dokument, strona, QStringLiteral("PoleRezerwowe1"), pole, czcionki_pdf::czcionkaPola(stopien),
               tekst);
}

QByteArray zbudujRezerwe()
{
    pdf::DokumentPdf dokument = pdf::DokumentPdf::pusty();
    // The placeholder is one of the texts czyAutomatycznyTekstRezerwy accepts, so a real range may
    // replace it later.
    dodajPoleRezerwy(dokument, dokument.nowaStrona(stronaRezerwy), tekstRezerwyWzor);
    return _zapisz(dokument);
}

} // namespace tkm::auto_pliki
