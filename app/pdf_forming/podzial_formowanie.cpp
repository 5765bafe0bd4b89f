// The split command's entry: cleaning first, so that fields, stamps and watermarks that
// would be cut into pieces on every sheet are gone before the drawing is split.
#include "app/pdf_forming/podzial_pdf.h"

#include "app/pdf_forming/kontrola_wyniku.h"

namespace tkm::podzial_pdf {

formowanie_pdf::WynikFormatu podzielNaArkusze(const std::optional<QByteArray> &czcionka, const QString &nazwa,
                                              const podzial_a3::UstawieniaPodzialu &ustawienia,
                                              const QByteArray &zrodlo)
{
    formowanie_pdf::RaportCzyszczenia raport;
    QByteArray oczyszczone;
    {
        pdf::DokumentPdf dokument = pdf::DokumentPdf::zBajtow(zrodlo);
        formowanie_pdf::pilnujStron(zrodlo, dokument.liczbaStron());
        raport = formowanie_pdf::oczyscDokument(dokument);
        oczyszczone = dokument.zapisz();
    }
    const WynikPodzialu podzial = podzielPdfNaArkusze(czcionka, nazwa, ustawienia, oczyszczone);
    formowanie_pdf::WynikFormatu w;
    w.bajty = podzial.bajty;
    w.strony = podzial.arkusze;
    w.arkusze = podzial.arkusze;
    w.raport = raport;
    if (const auto uwaga = formowanie_pdf::uwagaOPolachStopki(raport))
        w.uwagi << *uwaga;
    w.uwagi += podzial.uwagi;
    return w;
}

} // namespace tkm::podzial_pdf
