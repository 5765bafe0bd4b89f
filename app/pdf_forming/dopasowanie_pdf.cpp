// Fitting every page of a document onto one sheet size.
#include "app/pdf_forming/formowanie_pdf.h"

#include "app/pdf_forming/grafika_pdf.h"
#include "app/pdf_forming/kontrola_wyniku.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

namespace tkm::formowanie_pdf {

namespace {

constexpr double wysokoscArkusza = 841.89; // 297 mm, the same for both sheets

// Every page brings a few small objects of its own (the page, its content streams, the
// forms that carry the source page): in object streams and with one content stream per
// page they cost little, so the result stays about as large as its source.
QByteArray _zapiszZwarcie(pdf::DokumentPdf &dokument)
{
    try {
        for (QPDFPageObjectHelper strona : QPDFPageDocumentHelper(dokument.qpdf()).getAllPages())
            strona.coalesceContentStreams();
        // The document's own writer: the names with "#" and the page counts it looks after.
        return dokument.zapiszZwarcie();
    } catch (const pdf::BladPdf &) {
        throw;
    } catch (const std::exception &e) {
        throw pdf::BladPdf(QStringLiteral("Nie udało się zapisać dokumentu PDF: %1.").arg(pdf::powodBledu(e)),
                           pdf::szczegolyBledu(e));
    }
}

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
    pdf::DokumentPdf zrodlowy = pdf::DokumentPdf::zBajtow(zrodlo);
    pilnujStron(zrodlo, zrodlowy.liczbaStron());
    const RaportCzyszczenia raport = oczyscDokument(zrodlowy);

    pdf::DokumentPdf wynik = pdf::DokumentPdf::pusty();
    const pdf::Rozmiar cel = rozmiarArkusza(arkusz);
    const bool celPoziomy = cel.szerokosc > cel.wysokosc;
    QStringList uwagi;
    if (const auto uwaga = uwagaOPolachStopki(raport))
        uwagi << *uwaga;
    double najwiekszaSkala = 0;

    // Every page is rebuilt from its content alone, straightened as a viewer shows it and then
    // fitted. Both turns are composed into one placement of the page's content, so the
    // content is carried once, as one form XObject, and nothing is drawn twice.
    pdf::WspolneSzablony wspolne;
    const auto pozyczony = [&zrodlowy, &wspolne](int i) {
        return zrodlowy.szablonPozyczony(i, wspolne.uzyte);
    };
    const int stron = zrodlowy.liczbaStron();
    for (int i = 0; i < stron; ++i) {
        const std::optional<pdf::SzablonStrony> szablon = zrodlowy.szablonWspolny(i, wspolne, pozyczony);
        if (!szablon)
            uwagi << QStringLiteral("strona %1: brak treści do przeniesienia").arg(i + 1);
        const int obrot = zrodlowy.obrotStrony(i);
        const pdf::Rozmiar s = zrodlowy.rozmiarStrony(i);
        const bool poprzecznie = obrot == 90 || obrot == 270;
        // The page as a viewer shows it.
        const double w = poprzecznie ? s.wysokosc : s.szerokosc;
        const double h = poprzecznie ? s.szerokosc : s.wysokosc;
        const bool pozioma = w > h; // a square page counts as portrait
        const bool obrocona = pozioma != celPoziomy;
        const double b = obrocona ? h : w;
        const double c = obrocona ? w : h;
        const double f = std::min(cel.szerokosc / b, cel.wysokosc / c);
        najwiekszaSkala = std::max(najwiekszaSkala, f);

        const int strona = wynik.nowaStrona(cel);
        if (!szablon)
            continue;
        pdf::GrafikaPdf g = wynik.grafika(strona);
        // Top-left, y-down space, angles clockwise: centring moves right and down.
        g.przesun((cel.szerokosc - b * f) / 2, (cel.wysokosc - c * f) / 2);
        if (obrocona) {
            // A quarter turn clockwise; the page's top-left corner lands at the area's top-right.
            g.przesun(b * f, 0);
            g.obroc(90);
        }
        g.skaluj(f, f);
        // Straightening, as the footer command straightens (/Rotate turns clockwise).
        g.wyprostuj(obrot, s);
        g.rysujSzablon(*szablon, 0, 0, s.szerokosc, s.wysokosc);
        g.zakoncz();
    }

    oddajPoleRezerwy(wynik, raport);
    if (najwiekszaSkala > 1.05)
        uwagi << QStringLiteral("uwaga: treść jest powiększana do %1% — skany mogą wyjść ziarniste")
                     .arg(std::lround(najwiekszaSkala * 100));

    WynikFormatu w;
    w.bajty = _zapiszZwarcie(wynik);
    w.strony = wynik.liczbaStron();
    // Both documents are gone before the result is read back: with tens of thousands of
    // pages each of them holds as much as the check does.
    wynik = pdf::DokumentPdf::pusty();
    zrodlowy = pdf::DokumentPdf::pusty();
    // A problem the writing added (the source's own damage aside) is not handed out.
    odrzucUszkodzony(w.bajty, zrodlo);
    pilnujStron(zrodlo, w.strony);
    w.raport = raport;
    w.uwagi = uwagi;
    return w;
}

} // namespace tkm::formowanie_pdf
