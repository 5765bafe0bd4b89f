// Cleaning a document: watermark layers, form fields, stamps and other annotations.
#include "app/pdf_forming/formowanie_pdf.h"

#include "app/pdf_forming/kontrola_wyniku.h"
#include "app/pdf_forming/pola_pdf.h"
#include "app/pdf_forming/warstwy_pdf.h"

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

int _splaszczPola(pdf::DokumentPdf &dokument)
{
    int liczba = 0;
    try {
        pdf::FormularzPdf formularz(dokument);
        const std::vector<pdf::PoleFormularza> pola = formularz.pola();
        liczba = static_cast<int>(pola.size());
        if (liczba == 0)
            return 0;
        // Values a viewer would draw anew are drawn now, or they would vanish from paper;
        // the program's own footer fields keep the appearance drawn with their font.
        try {
            formularz.przygotujWyglady([](const pdf::PoleFormularza &p) { return czyPoleStopki(p.nazwa); });
        } catch (const std::exception &) {
        }
        // What a field shows becomes page content; its widget is then no longer needed on the
        // page, so that the annotation pass counts only real annotations.
        for (const pdf::PoleFormularza &pole : pola) {
            try {
                formularz.splaszcz(pole);
                formularz.usun(pole);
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
        return 0;
    }
    return liczba;
}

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
    raport.pola = _splaszczPola(dokument);
    raport.adnotacje = _adnotacje(dokument);
    return raport;
}

WynikFormatu usunWodnyZZrodla(const QByteArray &zrodlo)
{
    pdf::DokumentPdf dokument = pdf::DokumentPdf::zBajtow(zrodlo);
    pilnujStron(zrodlo, dokument.liczbaStron());
    WynikFormatu wynik;
    wynik.raport = oczyscDokument(dokument);
    wynik.strony = dokument.liczbaStron();
    wynik.bajty = zapiszDokument(dokument, zrodlo);
    if (wynik.raport.warstwy + wynik.raport.adnotacje + wynik.raport.pola < 1)
        wynik.uwagi << QStringLiteral("Nie było znaku wodnego, pieczątek ani pól — dokument bez zmian.");
    return wynik;
}

} // namespace tkm::formowanie_pdf
