// Cleaning a document: watermark layers, form fields, stamps and other annotations.
#include "app/pdf_forming/formowanie_pdf.h"

#include "app/pdf_forming/auto_pliki.h"
#include "app/pdf_forming/kontrola_wyniku.h"
#include "app/pdf_forming/pola_pdf.h"
#include "app/pdf_forming/pola_stopki.h"
#include "app/pdf_forming/warstwy_pdf.h"

#include <qpdf/QPDFPageObjectHelper.hh>

#include <cmath>
#include <set>

namespace tkm::formowanie_pdf {

namespace {

int _warstwyWodne(pdf::DokumentPdf &dokument)
{
    int usuniete = 0;
    try {
        const std::vector<pdf::WarstwaPdf> lista = pdf::warstwy(dokument);
        for (auto it = lista.rbegin(); it != lista.rend(); ++it) {
            if (!czyWarstwaWodna(it->nazwa))
                continue;
            bool krotsza = false;
            bool zListy = false;
            try {
                pdf::usunTrescWarstwy(dokument, it->obiekt);
                zListy = true;
                krotsza = pdf::usunWarstweZListy(dokument, it->obiekt);
            } catch (const std::exception &) {
                // The content could not be taken out: the layer alone goes, its drawing stays
                // on the page outside any layer.
                if (!zListy)
                    krotsza = pdf::usunWarstweZListy(dokument, it->obiekt);
            }
            if (krotsza)
                ++usuniete;
        }
    } catch (const std::exception &) {
        // The layers removed so far stay removed.
    }
    return usuniete;
}

// Fills `pola` (all fields there were) and `polaStopki` (the numbering fields among them).
void _splaszczPola(pdf::DokumentPdf &dokument, RaportCzyszczenia &raport)
{
    try {
        pdf::FormularzPdf formularz(dokument);
        const std::vector<pdf::PoleFormularza> pola = formularz.pola();
        if (pola.empty())
            return;
        raport.pola = static_cast<int>(pola.size());
        // Values a viewer would draw anew are drawn now, or they would vanish from paper;
        // the program's own footer fields keep the appearance drawn with their font.
        try {
            formularz.przygotujWyglady([](const pdf::PoleFormularza &p) { return czyPoleStopki(p.nazwa); });
        } catch (const std::exception &) {
        }
        // What a field shows becomes page content; its widget is then no longer needed on the
        // page, so that the annotation pass counts only real annotations. A number of the
        // running numbering is not drawn: it would stay on paper beside the one the footer
        // command writes for the next numbering.
        for (const pdf::PoleFormularza &pole : pola) {
            try {
                const bool numeracja = czyPoleNumeracji(pole.nazwa);
                if (!numeracja)
                    formularz.splaszcz(pole);
                else if (!raport.rezerwa && pole.tekstowe &&
                         pole.nazwa.trimmed().toLower().startsWith(QLatin1String("polerezerwowe")))
                    raport.rezerwa = pdf::FormularzPdf::tekst(pole);
                formularz.usun(pole);
                if (numeracja)
                    ++raport.polaStopki;
            } catch (const std::exception &) {
            }
        }
        try {
            QPDFObjectHandle acroForm = dokument.qpdf().getRoot().getKey("/AcroForm");
            if (acroForm.isDictionary()) {
                acroForm.replaceKey("/Fields", QPDFObjectHandle::newArray());
                // An XFA form describes the same fields again; without them it would
                // bring back what was just flattened.
                acroForm.removeKey("/XFA");
                acroForm.removeKey("/NeedAppearances");
            }
        } catch (const std::exception &) {
        }
    } catch (const std::exception &) {
        raport.pola = 0;
        raport.polaStopki = 0;
        raport.rezerwa.reset();
    }
}

// Footer and page-number fields of ours that an earlier cleaning, fit or footer removal drew
// into the content (the program names what it adds to a page's resources "Tkm…"): their
// drawing is emptied, so that the numbers they show do not print beside the next ones.
class WtopioneStopki
{
public:
    int usunZZasobow(QPDFObjectHandle zasoby, int glebokosc = 0)
    {
        if (!zasoby.isDictionary() || glebokosc >= maksGlebokosc)
            return 0;
        QPDFObjectHandle xobject = zasoby.getKey("/XObject");
        if (!xobject.isDictionary())
            return 0;
        int usuniete = 0;
        for (const std::string &klucz : xobject.getKeys())
            if (klucz.rfind("/TkmXObject", 0) == 0)
                usuniete += usunZFormy(xobject.getKey(klucz), glebokosc);
        return usuniete;
    }

private:
    static constexpr int maksGlebokosc = 8; // a fitted page nests two; more is a fit of a fit

    int usunZFormy(QPDFObjectHandle forma, int glebokosc)
    {
        if (!forma.isStream() || !forma.isIndirect() || !odwiedzone.insert(forma.getObjGen()).second)
            return 0;
        QPDFObjectHandle slownik = forma.getDict();
        if (!slownik.getKey("/Subtype").isNameAndEquals("/Form"))
            return 0;
        if (QPDFObjectHandle bbox = slownik.getKey("/BBox"); bbox.isRectangle()) {
            const auto r = bbox.getArrayAsRectangle();
            // The same test as the footer check's, so that what it reports is what goes here.
            if (czyRozmiarPolaStopki(std::abs(r.urx - r.llx), std::abs(r.ury - r.lly))) {
                forma.replaceStreamData("", QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
                slownik.removeKey("/Resources");
                // An empty box too, so that the footer check no longer takes it for a field.
                slownik.replaceKey("/BBox", QPDFObjectHandle::newFromRectangle({0, 0, 0, 0}));
                return 1;
            }
        }
        return usunZZasobow(slownik.getKey("/Resources"), glebokosc + 1);
    }

    std::set<QPDFObjGen> odwiedzone;
};

int _adnotacje(pdf::DokumentPdf &dokument)
{
    int usuniete = 0;
    try {
        const int stron = dokument.liczbaStron();
        for (int i = 0; i < stron; ++i) {
            QPDFObjectHandle strona = dokument.stronaObiekt(i);
            QPDFObjectHandle adnotacje = strona.getKey("/Annots");
            if (!adnotacje.isArray())
                continue;
            // The array is rebuilt once: erasing item by item would be quadratic on a page
            // with tens of thousands of annotations.
            std::vector<QPDFObjectHandle> zostaja;
            for (QPDFObjectHandle a : adnotacje.aitems()) {
                try {
                    if (!a.isDictionary()) {
                        zostaja.push_back(a);
                        continue;
                    }
                    // A widget no field of the form owns still shows its value on the page: it
                    // stays printed, as the form fields' values do.
                    if (a.getKey("/Subtype").isNameAndEquals("/Widget"))
                        pdf::splaszczAdnotacje(dokument, i, a);
                    ++usuniete;
                } catch (const std::exception &) {
                    zostaja.push_back(a); // skipped, as one that cannot be read
                }
            }
            adnotacje.setArrayFromVector(zostaja);
            if (zostaja.empty())
                strona.removeKey("/Annots");
        }
    } catch (const std::exception &) {
    }
    return usuniete;
}

} // namespace

int usunWtopioneStopki(pdf::DokumentPdf &dokument)
{
    int usuniete = 0;
    try {
        WtopioneStopki wtopione;
        const int stron = dokument.liczbaStron();
        for (int i = 0; i < stron; ++i) {
            try {
                QPDFPageObjectHelper strona(dokument.stronaObiekt(i));
                usuniete += wtopione.usunZZasobow(strona.getAttribute("/Resources", false));
            } catch (const std::exception &) {
                // A page whose resources cannot be read keeps them; the others are still cleaned.
            }
        }
    } catch (const std::exception &) {
    }
    return usuniete;
}

void oddajPoleRezerwy(pdf::DokumentPdf &dokument, const RaportCzyszczenia &raport)
{
    if (!raport.rezerwa || dokument.liczbaStron() < 1)
        return;
    const QString tekst = raport.rezerwa->trimmed();
    auto_pliki::dodajPoleRezerwy(
        dokument, 0,
        auto_pliki::czyAutomatycznyTekstRezerwy(tekst) ? QString(auto_pliki::tekstRezerwyWzor) : tekst);
}

std::optional<QString> uwagaOPolachStopki(const RaportCzyszczenia &raport)
{
    if (raport.polaStopki < 1)
        return std::nullopt;
    return QStringLiteral("Usunięte pola stopki i numeru strony: %1 — nie zostały wtopione w strony; "
                          "wpisz je ponownie dla aktualnej numeracji („Wpisz stopkę i numer strony”).")
        .arg(raport.polaStopki);
}

bool czyWarstwaWodna(const std::optional<QString> &nazwa)
{
    if (!nazwa)
        return false;
    const QString n = nazwa->trimmed().toLower();
    return !n.isEmpty() &&
           (n.contains(QLatin1String("watermark")) || n.contains(QLatin1String("znak wodny")) ||
            n.contains(QLatin1String("znak_wodny")) || n == QLatin1String("wodny"));
}

RaportCzyszczenia oczyscDokument(pdf::DokumentPdf &dokument)
{
    RaportCzyszczenia raport;
    raport.warstwy = _warstwyWodne(dokument);
    _splaszczPola(dokument, raport);
    raport.polaStopki += usunWtopioneStopki(dokument);
    raport.adnotacje = _adnotacje(dokument);
    return raport;
}

WynikFormatu usunWodnyZZrodla(const QByteArray &zrodlo)
{
    pdf::DokumentPdf dokument = pdf::DokumentPdf::zBajtow(zrodlo);
    pilnujStron(zrodlo, dokument.liczbaStron());
    WynikFormatu wynik;
    wynik.raport = oczyscDokument(dokument);
    oddajPoleRezerwy(dokument, wynik.raport);
    wynik.strony = dokument.liczbaStron();
    wynik.bajty = zapiszDokument(std::move(dokument), zrodlo);
    if (wynik.raport.warstwy + wynik.raport.adnotacje + wynik.raport.pola + wynik.raport.polaStopki < 1)
        wynik.uwagi << QStringLiteral("Nie było znaku wodnego, pieczątek ani pól — dokument bez zmian.");
    if (const auto uwaga = uwagaOPolachStopki(wynik.raport))
        wynik.uwagi << *uwaga;
    return wynik;
}

} // namespace tkm::formowanie_pdf
