#pragma once

// The footer benchmarks' documents: A4 pages of office-like text, and the stamp an overlay
// tool would put on them for the same footer.
#include "app/pdf_forming/czcionki_pdf.h"
#include "app/pdf_forming/dokument_pdf.h"
#include "app/pdf_forming/grafika_pdf.h"

#include <QByteArray>
#include <QString>

namespace pomiar {

// A document of A4 pages with a little text on each, the way office exports look.
inline QByteArray dokumentA4(int stron)
{
    tkm::pdf::DokumentPdf d = tkm::pdf::DokumentPdf::pusty();
    const auto czcionka = tkm::czcionki_pdf::czcionkaPola(11);
    for (int i = 0; i < stron; ++i) {
        const int s = d.nowaStrona({595.28, 841.89});
        tkm::pdf::GrafikaPdf g = d.grafika(s);
        for (int w = 0; w < 40; ++w)
            g.tekst(czcionka,
                    QStringLiteral("Wiersz %1 strony %2: zażółć gęślą jaźń, protokół pomiarów izolacji.")
                        .arg(w)
                        .arg(i + 1),
                    {60, 60.0 + w * 18, 480, 14}, {0, 0, 0});
        g.zakoncz();
    }
    return d.zapisz();
}

// What an overlay tool would stamp: the same number and footer, drawn as page content.
inline QByteArray stempelStopki(int stron)
{
    tkm::pdf::DokumentPdf d = tkm::pdf::DokumentPdf::pusty();
    const auto numer = tkm::czcionki_pdf::czcionkaPola(14);
    const auto stopka = tkm::czcionki_pdf::czcionkaPola(6.5);
    const double mm = 2.835714286;
    for (int i = 0; i < stron; ++i) {
        const int s = d.nowaStrona({595.28, 841.89});
        tkm::pdf::GrafikaPdf g = d.grafika(s);
        const tkm::pdf::Prostokat rn{595.28 - 20 * mm, 841.89 - 14 * mm, 14 * mm, 9 * mm};
        g.prostokat(rn, std::nullopt, tkm::pdf::Kolor{255, 255, 255});
        g.tekst(numer, QString::number(i + 1).rightJustified(3, QLatin1Char('0')), rn, {0, 0, 255},
                tkm::pdf::Wyrownanie::doSrodka, tkm::pdf::WyrownaniePionowe::doSrodka);
        g.tekst(stopka,
                QStringLiteral("EL | 3.001 Schemat rozdzielnicy RG.pdf (strona %1 z %2) | 2026-03-04")
                    .arg(i + 1)
                    .arg(stron),
                {5 * mm, 841.89 - 9 * mm, 180 * mm, 4 * mm}, {0, 0, 255}, tkm::pdf::Wyrownanie::doLewej,
                tkm::pdf::WyrownaniePionowe::doSrodka);
        g.zakoncz();
    }
    return d.zapisz();
}

} // namespace pomiar
