// The split command's entry: cleaning first, so that fields, stamps and watermarks that
// would be cut into pieces on every sheet are gone before the drawing is split.
#include "app/pdf_forming/formowanie_pdf.h"

#include "app/pdf_forming/arkusze_pdf.h"

namespace tkm::formowanie_pdf {

WynikFormatu podzielNaArkusze(const std::optional<QByteArray> &czcionka, const QString &nazwa,
                              const podzial_a3::UstawieniaPodzialu &ustawienia, const QByteArray &zrodlo)
{
    RaportCzyszczenia raport;
    QByteArray oczyszczone;
    {
        pdf::DokumentPdf dokument = pdf::DokumentPdf::zBajtow(zrodlo);
        raport = oczyscDokument(dokument);
        oczyszczone = dokument.zapisz();
    }
    const arkusze_pdf::WynikPodzialu podzial =
        arkusze_pdf::podzielPdfNaArkusze(czcionka, nazwa, ustawienia, oczyszczone);
    WynikFormatu w;
    w.bajty = podzial.bajty;
    w.strony = podzial.arkusze;
    w.arkusze = podzial.arkusze;
    w.raport = raport;
    w.uwagi = podzial.uwagi;
    return w;
}

} // namespace tkm::formowanie_pdf
