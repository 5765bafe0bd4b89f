// Fitting every page of a document onto one sheet size.
#include "app/pdf_forming/formowanie_pdf.h"

#include "app/pdf_forming/arkusze_pdf.h"
#include "app/pdf_forming/grafika_pdf.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace tkm::formowanie_pdf {

namespace {

constexpr double wysokoscArkusza = 841.89; // 297 mm, the same for both sheets

} // namespace

pdf::Rozmiar rozmiarArkusza(ArkuszDocelowy arkusz)
{
    return {arkusz == ArkuszDocelowy::a4Pion ? 595.28 : 1190.55, wysokoscArkusza};
}

QString przyrostekArkusza(ArkuszDocelowy arkusz)
{
    return arkusz == ArkuszDocelowy::a4Pion ? QStringLiteral("_A4") : QStringLiteral("_A3");
}

WynikFormatu dopasujDoArkusza(ArkuszDocelowy arkusz, const QByteArray &zrodlo)
{
    RaportCzyszczenia raport;
    std::set<int> bezTresci;
    // Straightening rebuilds every page from its content, so every page below is upright
    // and carries nothing but its content.
    pdf::DokumentPdf prosty = [&] {
        pdf::DokumentPdf wczytany = pdf::DokumentPdf::zBajtow(zrodlo);
        raport = oczyscDokument(wczytany);
        // Straightening turns a page whose content cannot be read into a blank one without a
        // word; the user must learn which pages came out blank.
        for (int i = 0; i < wczytany.liczbaStron(); ++i)
            if (!wczytany.szablonStrony(i))
                bezTresci.insert(i);
        return arkusze_pdf::wyprostujObrot(wczytany);
    }();

    pdf::DokumentPdf wynik = pdf::DokumentPdf::pusty();
    const pdf::Rozmiar cel = rozmiarArkusza(arkusz);
    const bool celPoziomy = cel.szerokosc > cel.wysokosc;
    QStringList uwagi;
    double najwiekszaSkala = 0;

    const int stron = prosty.liczbaStron();
    for (int i = 0; i < stron; ++i) {
        const std::optional<pdf::SzablonStrony> szablon =
            bezTresci.count(i) ? std::nullopt : prosty.szablonStrony(i);
        if (!szablon)
            uwagi << QStringLiteral("strona %1: brak treści do przeniesienia").arg(i + 1);
        const pdf::Rozmiar s = prosty.rozmiarStrony(i);
        const double w = s.szerokosc;
        const double h = s.wysokosc;
        const bool pozioma = w > h; // a square page counts as portrait
        const bool obrocona = pozioma != celPoziomy;
        const double b = obrocona ? h : w;
        const double c = obrocona ? w : h;
        const double f = std::min(cel.szerokosc / b, cel.wysokosc / c);
        najwiekszaSkala = std::max(najwiekszaSkala, f);

        const int strona = arkusze_pdf::nowaStrona(wynik, cel);
        if (!szablon)
            continue;
        pdf::GrafikaPdf g = wynik.grafika(strona);
        // Top-left, y-down space: centring moves right and down.
        g.przesun((cel.szerokosc - b * f) / 2, (cel.wysokosc - c * f) / 2);
        if (obrocona) {
            // A quarter turn clockwise; the page's top-left corner lands at the area's top-right.
            g.przesun(b * f, 0);
            g.obroc(90);
        }
        g.rysujSzablon(*szablon, 0, 0, w * f, h * f);
        g.zakoncz();
    }

    if (najwiekszaSkala > 1.05)
        uwagi << QStringLiteral("uwaga: treść jest powiększana do %1% — skany mogą wyjść ziarniste")
                     .arg(std::lround(najwiekszaSkala * 100));

    WynikFormatu w;
    w.bajty = wynik.zapisz();
    // Damage carried over from the source (a stream that does not decode) would make a file
    // that fails every check; such a result is not handed out.
    if (const auto problem = pdf::problemPdf(w.bajty))
        throw pdf::BladPdf(
            QStringLiteral("Plik ma uszkodzone dane, których nie da się poprawnie przepisać (%1). "
                           "Wyniku nie zapisano.")
                .arg(*problem));
    w.strony = wynik.liczbaStron();
    w.raport = raport;
    w.uwagi = uwagi;
    return w;
}

} // namespace tkm::formowanie_pdf
