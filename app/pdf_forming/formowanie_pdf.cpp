#include "app/pdf_forming/formowanie_pdf.h"

#include "app/pdf_forming/kontrola_wyniku.h"

#include "app/pdf_forming/auto_pliki.h"
#include "app/pdf_forming/czcionki_pdf.h"
#include "app/pdf_forming/pola_pdf.h"
#include "app/pdf_forming/pola_stopki.h"

#include <cmath>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>

#include <map>

namespace tkm::formowanie_pdf {

using pdf::Prostokat;
using pdf::Wyrownanie;

namespace {

// The footer geometry is given in millimetres with this factor of its own (not 72/25.4):
// existing documents were stamped with it and must line up.
constexpr double mm = 2.835714286;
constexpr pdf::Kolor niebieski{0, 0, 255};
constexpr pdf::Kolor bialy{255, 255, 255};

QByteArray zapiszBezKontroli(pdf::DokumentPdf &dokument)
{
    czcionki_pdf::bezKolorowPola(dokument);
    return dokument.zapisz();
}

QString trzyCyfry(int n)
{
    if (n < 0)
        return QLatin1Char('-') +
               QString::number(-static_cast<qint64>(n)).rightJustified(3, QLatin1Char('0'));
    return QString::number(n).rightJustified(3, QLatin1Char('0'));
}

QString opisBledu(const std::exception &e)
{
    return QString::fromUtf8(e.what()).trimmed();
}

pdf::CzcionkaPdf czcionkaZBajtow(const std::optional<QByteArray> &bajty, double stopien)
{
    if (bajty) {
        try {
            return pdf::CzcionkaPdf::zTrueType(*bajty, stopien);
        } catch (const pdf::BladPdf &) {
            // An unreadable font gives the standard one, as when there is no font at all.
        }
    }
    return pdf::CzcionkaPdf::helvetica(stopien);
}

} // namespace

QString WynikStopki::opis() const
{
    if (utworzone + uzupelnione < 1)
        return QStringLiteral("Pola stopki: nic nie zapisano");
    return QStringLiteral("Pola stopki: utworzone %1, uzupełnione %2 (stron: %3)")
        .arg(utworzone)
        .arg(uzupelnione)
        .arg(strony);
}

QString RaportCzyszczenia::opis() const
{
    QStringList czesci;
    if (warstwy > 0)
        czesci << QStringLiteral("znak wodny (warstwy: %1)").arg(warstwy);
    if (adnotacje > 0)
        czesci << QStringLiteral("adnotacje/pieczątki: %1").arg(adnotacje);
    if (pola > 0)
        czesci << QStringLiteral("pola formularzy: %1").arg(pola);
    return czesci.isEmpty() ? QStringLiteral("nie było czego usuwać") : czesci.join(QStringLiteral(", "));
}

bool czyPoleStopki(const std::optional<QString> &nazwa)
{
    if (!nazwa)
        return false;
    const QString n = nazwa->trimmed().toLower();
    if (n.isEmpty())
        return false;
    static const QStringList rdzenie{QStringLiteral("polerezerwowe"), QStringLiteral("polepliku"),
                                     QStringLiteral("polestrony"),    QStringLiteral("polerozdzialu"),
                                     QStringLiteral("opis"),          QStringLiteral("poleopis")};
    for (const QString &r : rdzenie)
        if (n == r || (r != QLatin1String("opis") && n.startsWith(r)))
            return true;
    return false;
}

bool czyPoleNumeracji(const std::optional<QString> &nazwa)
{
    // The chapter title follows the folder, not the numbering, and nothing writes it again.
    return czyPoleStopki(nazwa) && !nazwa->trimmed().toLower().startsWith(QLatin1String("polerozdzialu"));
}

QByteArray zapiszDokument(pdf::DokumentPdf &dokument)
{
    QByteArray wynik = zapiszBezKontroli(dokument);
    odrzucUszkodzony(wynik, {});
    return wynik;
}

QByteArray zapiszDokument(pdf::DokumentPdf &&doZapisu, const QByteArray &zrodlo)
{
    QByteArray wynik;
    {
        // Taken over, so that its objects are gone before the result is read back.
        pdf::DokumentPdf dokument = std::move(doZapisu);
        wynik = zapiszBezKontroli(dokument);
    }
    // Damage the writing added (encryption data qpdf cannot write back, content broken on the
    // way) would make a file that fails every check; such a result is not handed out.
    odrzucUszkodzony(wynik, zrodlo);
    return wynik;
}

bool czyRozmiarPolaStopki(double szerokosc, double wysokosc)
{
    // Tight enough that a field of 14 x 9 mm measured in true millimetres (0.015 points
    // narrower) is not taken for ours.
    const auto pasuje = [&](double w, double h) {
        return std::abs(szerokosc - w * mm) <= 0.005 && std::abs(wysokosc - h * mm) <= 0.005;
    };
    return pasuje(14, 9) || pasuje(180, 4);
}

std::optional<QString> odmowaZmianyPodpisanego(const pdf_info::PodpisyPdf &podpisy)
{
    if (!podpisy.zabraniaPol())
        return std::nullopt;
    const QString kto =
        podpisy.podpisujacy.isEmpty() ? QStringLiteral("nieznany podpisujący") : podpisy.podpisujacy;
    if (podpisy.zakazZmian)
        return QStringLiteral(
                   "Plik ma podpis certyfikujący, który nie pozwala na żadne zmiany (podpisał: %1) — "
                   "nie zmieniam go.")
            .arg(kto);
    return QStringLiteral(
               "Plik ma podpis certyfikujący, który pozwala tylko wypełniać formularz i podpisywać "
               "(podpisał: %1) — pól stopki nie dopisuję ani nie usuwam.")
        .arg(kto);
}

pdf_info::PodpisyPdf podpisyZrodla(const QByteArray &zrodlo)
{
    try {
        if (const auto info = pdf_info::czytajPdf(zrodlo); info && !info->blad)
            return info->podpisy;
    } catch (const std::exception &) {
        // The reader gave up on the file: it knows of no signature in it.
    }
    return {};
}

void zapiszZmiany(pdf::DokumentPdf &&doZapisu, const QByteArray &zrodlo, const DopisanePola &dopisane,
                  const pdf_info::PodpisyPdf &podpisy, WynikFormatu &wynik, bool samDopisek)
{
    // Taken over, so that its objects are gone before the result is read back.
    pdf::DokumentPdf dokument = std::move(doZapisu);
    std::optional<QString> przeszkoda = dokument.przeszkodaPrzyrostu();
    if (!przeszkoda && (!dokument.wczytanyZ(zrodlo) || !dokument.zapamietany()))
        przeszkoda = QStringLiteral("obrócone strony wyprostowano");
    if (przeszkoda) {
        if (podpisy.podpisany())
            throw pdf::BladPdf(
                QStringLiteral("Plik jest podpisany elektronicznie, a zmian nie da się do niego "
                               "dopisać (%1) — zapisanie go od nowa unieważniłoby podpis. "
                               "Wyniku nie zapisano.")
                    .arg(*przeszkoda));
        // A document made anew (straightened pages) or written enciphered has more in it than
        // what was added: the whole check judges it.
        const bool tylkoDopisane = dokument.wczytanyZ(zrodlo) && !dokument.zaszyfrowany();
        wynik.bajty = zapiszBezKontroli(dokument);
        dokument = pdf::DokumentPdf::pusty();
        if (!tylkoDopisane || !dopisaneCale(wynik.bajty, dopisane))
            odrzucUszkodzony(wynik.bajty, zrodlo);
        wynik.powodPrzepisania = *przeszkoda;
        return;
    }
    czcionki_pdf::bezKolorowPola(dokument);
    const QByteArray dopisek = dokument.zapiszPrzyrost();
    dokument = pdf::DokumentPdf::pusty();
    wynik.dlugoscZrodla = zrodlo.size();
    // A page tree the library sees empty gets nothing stamped: the file is refused as such.
    if (dopisane.strony < 1)
        pilnujStronWyniku(zrodlo, zrodlo);
    // The result is read back in its two parts; joined only for the whole check, or for a caller
    // that wants the whole file.
    if (!dopisek.isEmpty() && !przyrostCaly(zrodlo, dopisek, dopisane))
        odrzucUszkodzony(zrodlo + dopisek, zrodlo);
    if (samDopisek)
        wynik.bajty = dopisek;
    else if (dopisek.isEmpty())
        wynik.bajty = zrodlo;
    else
        wynik.bajty = zrodlo + dopisek;
}

std::vector<PoleStopkiStrony> polaStopkiStrony(pdf::Rozmiar strona, int i, int n, const ParametryStopki &p)
{
    const double w = strona.szerokosc;
    const double h = strona.wysokosc;
    const bool spis = p.opisStopki.nazwa.toUpper().contains(QStringLiteral("SPIS TREŚCI"));
    const bool lustro = p.dwustronnie && i % 2 == 0 && !spis;
    std::vector<PoleStopkiStrony> pola;
    auto dodaj = [&](const QString &nazwa, Prostokat prostokat, const QString &tekst, Wyrownanie wyrownanie,
                     double stopien, std::optional<pdf::Kolor> tlo) {
        QStringList uwagi;
        if (prostokat.prawa() > w) {
            uwagi << QStringLiteral("Strona %1: %2 szersze niż strona — docięte do prawej krawędzi.")
                         .arg(i)
                         .arg(nazwa);
            prostokat.x = w - prostokat.szerokosc;
        }
        if (prostokat.x < 0) {
            uwagi << QStringLiteral("Strona %1: %2 szersze niż strona — docięte do lewej krawędzi.")
                         .arg(i)
                         .arg(nazwa);
            prostokat.x = 0;
        }
        const double dopasowany =
            czcionki_pdf::dopasujStopien({prostokat.szerokosc, prostokat.wysokosc}, tekst, stopien);
        pdf::WygladPola wyglad;
        wyglad.tekst = tekst;
        wyglad.wyrownanie = wyrownanie;
        wyglad.czcionka = czcionkaZBajtow(p.czcionka, dopasowany);
        wyglad.kolorTekstu = niebieski;
        wyglad.tlo = tlo;
        pola.push_back({nazwa, prostokat, wyglad, uwagi});
    };
    if (p.numer) {
        const Prostokat r{lustro ? 5 * mm : w - 20 * mm, h - 14 * mm, 14 * mm, 9 * mm};
        dodaj(QStringLiteral("PoleStrony%1").arg(i), r, trzyCyfry(p.pierwszyNumer + i - 1),
              Wyrownanie::doSrodka, 14.0, bialy);
    }
    if (p.stopka) {
        const Prostokat r{lustro ? w - 186 * mm : 5 * mm, h - 9 * mm, 180 * mm, 4 * mm};
        dodaj(QStringLiteral("PolePliku%1").arg(i), r, p.opisStopki.tresc(i, n),
              lustro ? Wyrownanie::doPrawej : Wyrownanie::doLewej, 6.5, std::nullopt);
    }
    return pola;
}

WynikStopki wpiszPolaStopki(pdf::DokumentPdf &dokument, const ParametryStopki &p)
{
    WynikStopki wynik;
    const int n = dokument.liczbaStron();
    wynik.strony = n;
    pdf::FormularzPdf formularz(dokument);

    for (int i = 1; i <= n; ++i) {
        for (PoleStopkiStrony &pole : polaStopkiStrony(dokument.rozmiarStrony(i - 1), i, n, p)) {
            wynik.uwagi << pole.uwagi;
            std::optional<pdf::PoleFormularza> istniejace = formularz.znajdz(pole.nazwa);
            if (istniejace && !istniejace->tekstowe) {
                wynik.uwagi << QStringLiteral(
                                   "Strona %1: pole %2 istnieje, ale nie jest tekstowe — pominięte.")
                                   .arg(i)
                                   .arg(pole.nazwa);
                continue;
            }
            if (istniejace) {
                try {
                    formularz.ustawTekstowe(*istniejace, i - 1, pole.prostokat, pole.wyglad);
                    ++wynik.uzupelnione;
                } catch (const std::exception &e) {
                    wynik.uwagi << QStringLiteral("Strona %1: nie udało się uzupełnić pola %2 (%3).")
                                       .arg(i)
                                       .arg(pole.nazwa, opisBledu(e));
                }
                continue;
            }
            try {
                formularz.dodajTekstowe(i - 1, pole.nazwa, pole.prostokat, pole.wyglad);
                ++wynik.utworzone;
            } catch (const std::exception &e) {
                wynik.uwagi << QStringLiteral("Strona %1: nie udało się dodać pola %2 (%3).")
                                   .arg(i)
                                   .arg(pole.nazwa, opisBledu(e));
            }
        }
    }

    if (p.rezerwa && !p.rezerwa->trimmed().isEmpty()) {
        for (const pdf::PoleFormularza &pole : formularz.pola()) {
            if (!pole.nazwa.toLower().startsWith(QLatin1String("polerezerwowe")) || !pole.tekstowe)
                continue;
            if (auto_pliki::czyAutomatycznyTekstRezerwy(pdf::FormularzPdf::tekst(pole))) {
                try {
                    const QString tekst = p.rezerwa->trimmed();
                    pdf::PoleFormularza doZmiany = pole;
                    double stopien = pdf::FormularzPdf::stopienDa(pole).value_or(0);
                    if (stopien <= 0)
                        stopien = 12;
                    if (!pole.widgety.empty()) {
                        QPDFObjectHandle rect = QPDFObjectHandle(pole.widgety.front()).getKey("/Rect");
                        if (rect.isRectangle()) {
                            const auto r = rect.getArrayAsRectangle();
                            stopien = czcionki_pdf::dopasujStopien(
                                {std::abs(r.urx - r.llx), std::abs(r.ury - r.lly)}, tekst, stopien);
                        }
                    }
                    formularz.ustawTekst(doZmiany, tekst, czcionkaZBajtow(p.czcionka, stopien));
                    ++wynik.uzupelnione;
                } catch (const std::exception &e) {
                    wynik.uwagi << QStringLiteral("Pole rezerwy: nie udało się wpisać zakresu (%1).")
                                       .arg(opisBledu(e));
                }
            }
            break;
        }
    }
    return wynik;
}

WynikFormatu wpiszStopkeZZrodla(const QByteArray &zrodlo, const ParametryStopki &parametry)
{
    return wpiszStopkeZeSzczegolami(zrodlo, parametry).format;
}

namespace {

// A form that asks viewers to redraw every field (/NeedAppearances) would have ours redrawn
// from /V and /DA, which puts single bytes through our two-byte field font. The other fields
// get the appearances a viewer would draw for them, and the form no longer asks.
void zachowajWlasneWyglady(pdf::DokumentPdf &dokument)
{
    if (!QPDFAcroFormDocumentHelper(dokument.qpdf()).getNeedAppearances())
        return;
    pdf::FormularzPdf formularz(dokument);
    formularz.przygotujWyglady([](const pdf::PoleFormularza &p) { return czyPoleStopki(p.nazwa); });
}

} // namespace

WynikWpisaniaStopki wpiszStopkeZeSzczegolami(const QByteArray &zrodlo, const ParametryStopki &parametry,
                                             bool samDopisek)
{
    const pdf_info::PodpisyPdf podpisy = podpisyZrodla(zrodlo);
    if (const std::optional<QString> odmowa = odmowaZmianyPodpisanego(podpisy))
        throw pdf::BladPdf(*odmowa);
    pdf::DokumentPdf dokument = pdf::DokumentPdf::zBajtow(zrodlo);
    QStringList uwagi;
    if (dokument.maObroty() && podpisy.podpisany())
        throw pdf::BladPdf(QStringLiteral("Plik jest podpisany elektronicznie, a jego strony są obrócone — "
                                          "wyprostowanie stron zapisałoby go od nowa i unieważniło podpis. "
                                          "Wyniku nie zapisano."));
    if (!dokument.przeszkodaPrzyrostu() && !dokument.maObroty())
        dokument.zapamietajObiekty();
    if (dokument.maObroty()) {
        dokument = dokument.wyprostujObrot();
        uwagi << QStringLiteral(
            "Strony obrócone (/Rotate) wyprostowane — pola stopki trafiają przy krawędzi arkusza.");
    }
    pilnujStron(zrodlo, dokument.liczbaStron());
    const WynikStopki stopka = wpiszPolaStopki(dokument, parametry);
    zachowajWlasneWyglady(dokument);
    DopisanePola dopisane{stopka.strony, std::nullopt, std::nullopt};
    if (stopka.strony > 0 && parametry.numer)
        dopisane.numerStrony = trzyCyfry(parametry.pierwszyNumer);
    if (stopka.strony > 0 && parametry.stopka)
        dopisane.polePliku = parametry.opisStopki.tresc(1, stopka.strony);
    WynikFormatu wynik;
    zapiszZmiany(std::move(dokument), zrodlo, dopisane, podpisy, wynik, samDopisek);
    wynik.strony = stopka.strony;
    wynik.uwagi = uwagi + stopka.uwagi;
    return {wynik, stopka};
}

int usunPolaStopki(pdf::DokumentPdf &dokument)
{
    std::vector<pdf::PoleFormularza> splaszczone;
    try {
        pdf::FormularzPdf formularz(dokument);
        // Our own fields keep the appearances we drew with the embedded field font: redrawn from
        // /V and /DA they would show the two-byte text as single bytes.
        formularz.przygotujWyglady([](const pdf::PoleFormularza &p) { return czyPoleStopki(p.nazwa); });
        const std::vector<pdf::PoleFormularza> pola = formularz.pola();
        // The widgets are drawn in the order a viewer stacks them, the page's /Annots order,
        // so that the page number's white box ends up under a footer text it overlaps on a
        // narrow page, as it was shown, not over it.
        std::map<QPDFObjGen, std::size_t> poleWidgetu;
        std::vector<bool> stopki(pola.size(), false);
        std::vector<bool> bledy(pola.size(), false);
        for (std::size_t i = 0; i < pola.size(); ++i) {
            stopki[i] = czyPoleStopki(pola[i].nazwa);
            if (stopki[i])
                for (QPDFObjectHandle w : pola[i].widgety)
                    if (w.isIndirect())
                        poleWidgetu.emplace(w.getObjGen(), i);
        }
        for (int strona = 0; strona < dokument.liczbaStron() && !poleWidgetu.empty(); ++strona) {
            QPDFObjectHandle adnotacje = dokument.stronaObiekt(strona).getKey("/Annots");
            if (!adnotacje.isArray())
                continue;
            for (QPDFObjectHandle a : adnotacje.aitems()) {
                if (!a.isIndirect())
                    continue;
                const auto it = poleWidgetu.find(a.getObjGen());
                if (it == poleWidgetu.end() || bledy[it->second])
                    continue;
                try {
                    pdf::splaszczAdnotacje(dokument, strona, a);
                } catch (const std::exception &) {
                    bledy[it->second] = true; // this field stays; the others are still removed
                }
            }
        }
        for (std::size_t i = 0; i < pola.size(); ++i)
            if (stopki[i] && !bledy[i])
                splaszczone.push_back(pola[i]);
        // Drawn first, removed together: what each field showed stays on its page.
        formularz.usun(splaszczone);
    } catch (const std::exception &) {
        return 0;
    }
    return static_cast<int>(splaszczone.size());
}

WynikFormatu usunStopkeZZrodla(const QByteArray &zrodlo, bool samDopisek)
{
    const pdf_info::PodpisyPdf podpisy = podpisyZrodla(zrodlo);
    if (const std::optional<QString> odmowa = odmowaZmianyPodpisanego(podpisy))
        throw pdf::BladPdf(*odmowa);
    pdf::DokumentPdf dokument = pdf::DokumentPdf::zBajtow(zrodlo);
    if (!dokument.przeszkodaPrzyrostu())
        dokument.zapamietajObiekty();
    pilnujStron(zrodlo, dokument.liczbaStron());
    const int usuniete = usunPolaStopki(dokument);
    WynikFormatu wynik;
    wynik.strony = dokument.liczbaStron();
    zapiszZmiany(std::move(dokument), zrodlo, DopisanePola{wynik.strony, std::nullopt, std::nullopt}, podpisy,
                 wynik, samDopisek);
    wynik.raport.pola = usuniete;
    if (usuniete == 0)
        wynik.uwagi << QStringLiteral("W tym pliku nie ma pól stopki — dokument bez zmian.");
    return wynik;
}

} // namespace tkm::formowanie_pdf
