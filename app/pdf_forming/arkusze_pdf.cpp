/*
 * Rebuilds rotated pages upright and supplies blank pages and the print font. wyprostujObrot draws
 * each source page as a template on a page made by nowaStrona, then saves and reloads the result.
 * wczytajCzcionkeWydruku keeps one cached font for the whole process, shared between threads.
 */
#include "app/pdf_forming/arkusze_pdf.h"

#include "app/pdf_forming/grafika_pdf.h"

#include <QFile>

#include <mutex>

namespace tkm::arkusze_pdf {

namespace {

[[maybe_unused]] bool _maObrot(const pdf::DokumentPdf &dokument)
{
    for (int i = 0; i < dokument.liczbaStron(); ++i)
        if (dokument.obrotStrony(i) != 0)
            return true;
    return false;
}

} // namespace

pdf::DokumentPdf wyprostujObrot(pdf::DokumentPdf &zrodlo)
{
    pdf::DokumentPdf nowy = pdf::DokumentPdf::pusty();
    for (int i = 0; i < zrodlo.liczbaStron(); ++i) {
        const int r = zrodlo.obrotStrony(i);
        const pdf::Rozmiar s = zrodlo.rozmiarStrony(i);
        const std::optional<pdf::SzablonStrony> szablon = zrodlo.szablonStrony(i);
        const bool poprzecznie = r == 90 || r == 270;
        // A quarter turn swaps the sides: 595 x 842 at 90 becomes a page of 842 x 595.
        const int strona = nowaStrona(nowy, poprzecznie ? pdf::Rozmiar{s.wysokosc, s.szerokosc} : s);
        // The page stays blank but is kept, so page indices match the source.
        if (!szablon)
            continue;
        pdf::GrafikaPdf g = nowy.grafika(strona);
        // y-down page space, angles clockwise: turn the content the way a viewer shows it.
        if (r == 90) {
            // The turn alone would send the content off the left edge; the shift by the height
            // brings it back, with (0, 0) landing in the top right corner.
            g.przesun(s.wysokosc, 0);
            g.obroc(90);
        } else if (r == 180) {
            g.przesun(s.szerokosc, s.wysokosc);
            g.obroc(180);
        } else if (r == 270) {
            g.przesun(0, s.szerokosc);
            g.obroc(270);
        }
        g.rysujSzablon(*szablon, 0, 0, s.szerokosc, s.wysokosc);
        g.zakoncz();
    }
    // A fresh load gives a document like any other read from a file.
    return pdf::DokumentPdf::zBajtow(nowy.zapisz());
}

int nowaStrona(pdf::DokumentPdf &dokument, pdf::Rozmiar rozmiar)
{
    return dokument.nowaStrona(rozmiar);
}

std::optional<QByteArray> wczytajCzcionkeWydruku()
{
    static std::mutex mutex;
    static std::optional<QByteArray> wczytana;
    // Held over both the check and the load, so two first calls cannot write the cache at once.
    std::lock_guard blokada(mutex);
    if (wczytana)
        return wczytana;
    for (const char *klucz :
         {":/packages/podzial_pdf/assets/fonts/DejaVuSans.ttf", ":/assets/fonts/DejaVuSans.ttf"}) {
        QFile plik(QString::fromLatin1(klucz));
        if (!plik.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bajty = plik.readAll();
        // Too little data is not cached, and the next resource path is tried.
        if (bajty.size() > 32) {
            wczytana = bajty;
            return wczytana;
        }
    }
    return std::nullopt; // tried again on the next call
}

} // namespace tkm::arkusze_pdf
