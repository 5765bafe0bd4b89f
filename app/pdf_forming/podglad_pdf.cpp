/*
 * Turns a PDF's annotations into page content in memory: qpdf parses the bytes, generates the
 * appearances the form asks for, flattens and writes a new copy.
 */
#include "app/pdf_forming/podglad_pdf.h"

#include <qpdf/Buffer.hh>
#include <qpdf/Constants.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFAnnotationObjectHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <memory>

namespace tkm::podglad_pdf {

std::optional<QByteArray> polaWTresci(const QByteArray &pdf)
{
    try {
        QPDF q;
        q.setSuppressWarnings(true);
        // qpdf reads from this buffer without copying it, so pdf must outlive q.
        q.processMemoryFile("podglad.pdf", pdf.constData(), static_cast<size_t>(pdf.size()));
        QPDFAcroFormDocumentHelper formularz(q);
        // Generation comes before flattening, which can draw only the appearance streams it finds.
        if (formularz.hasAcroForm())
            formularz.generateAppearancesIfNeeded();
        // What prints, as it prints: hidden and invisible annotations stay out.
        QPDFPageDocumentHelper(q).flattenAnnotations(an_print);
        QPDFWriter pisarz(q);
        pisarz.setOutputMemory();
        pisarz.setPreserveEncryption(false);
        pisarz.write();
        std::unique_ptr<Buffer> bufor(pisarz.getBuffer());
        // QByteArray copies the bytes before bufor releases them.
        return QByteArray(reinterpret_cast<const char *>(bufor->getBuffer()),
                          static_cast<qsizetype>(bufor->getSize()));
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace tkm::podglad_pdf
