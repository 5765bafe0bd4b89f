// The block-cached file source must read every file exactly as qpdf reads the same bytes from
// memory: the open probe of the scan decides on it whether the writers can take a file.
#include "pdf_forming/wrogie_pdf.h"
#include "pdf_forming/wzorce_pdf.h"

#include "app/pdf_forming/dokument_pdf.h"
#include "app/pdf_forming/zrodlo_qpdf.h"

#include <QTemporaryDir>

#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <gtest/gtest.h>

#include <functional>

using namespace tkm;

namespace {

// What qpdf makes of a file: its objects after any repair, the pages and their content, or
// the kind of error it stops with.
std::string obraz(const std::function<void(QPDF &)> &wczytaj)
{
    try {
        QPDF q;
        q.setSuppressWarnings(true);
        wczytaj(q);
        std::string wynik = "obiektow " + std::to_string(q.getObjectCount()) + "\n";
        for (QPDFPageObjectHelper strona : q.getAllPages()) {
            Pl_Buffer bufor("tresc");
            strona.pipeContents(&bufor);
            std::unique_ptr<Buffer> dane(bufor.getBuffer());
            wynik += strona.getObjectHandle().getObjGen().unparse(' ') + ": " +
                     std::string(reinterpret_cast<const char *>(dane->getBuffer()), dane->getSize()) + "\n";
        }
        return wynik;
    } catch (const QPDFExc &e) {
        return "blad " + std::to_string(e.getErrorCode());
    } catch (const std::exception &) {
        return "wyjatek";
    }
}

// One page whose content is `n` bytes of path operators, split into lines by `eol`.
QByteArray duzaTresc(qsizetype n, const QByteArray &eol)
{
    QByteArray tresc;
    while (tresc.size() < n)
        tresc += "10 10 m 20 20 l S" + eol;
    return wrogie::stronaZTrescia(wzorce::strumien(tresc));
}

// The file with its cross-reference offsets pointing nowhere: qpdf recovers it by reading it
// line by line, the source's end-of-line search included.
QByteArray bezOdsylaczy(QByteArray pdf)
{
    const qsizetype xref = pdf.lastIndexOf("startxref\n");
    pdf.replace(xref, pdf.size() - xref, "startxref\n999999999\n%%EOF\n");
    pdf.replace("0000000009 00000 n", "0000000001 00000 n");
    return pdf;
}

} // namespace

TEST(ZrodloQpdf, ReadsEveryFileAsQpdfReadsItFromMemory)
{
    QTemporaryDir katalog;
    // Line ends that fall on the 64 KB block boundaries ("\r\n" split between two blocks), long
    // streams read past the cache, files recovered line by line, damaged and enciphered ones.
    const std::pair<const char *, QByteArray> pliki[] = {
        {"trzy strony", wzorce::a4(3)},
        {"tresc 300 KB, LF", duzaTresc(300000, "\n")},
        {"tresc 300 KB, CRLF", duzaTresc(300000, "\r\n")},
        {"tresc 300 KB, CR", duzaTresc(300000, "\r")},
        {"naprawa, CRLF", bezOdsylaczy(duzaTresc(200000, "\r\n"))},
        {"naprawa, trzy strony", bezOdsylaczy(wzorce::a4(3))},
        {"strumienie obiektow", wzorce::przezQpdf(wzorce::a4(40), true)},
        {"aktualizacja", wzorce::zAktualizacja(wzorce::a4(2), 7)},
        {"haslo", wzorce::przezQpdf(wzorce::a4(2), false, "tajne", "wlasciciel")},
        {"smieci", QByteArray("%PDF-1.7\n") + QByteArray(100000, 'x')},
        {"pusty", QByteArray()},
    };
    for (const auto &[nazwa, bajty] : pliki) {
        SCOPED_TRACE(nazwa);
        const QString sciezka =
            wzorce::doPliku(katalog, QString::fromUtf8(nazwa) + QStringLiteral(".pdf"), bajty);
        const std::string zPamieci = obraz([&](QPDF &q) {
            q.processMemoryFile("PDF", bajty.constData(), static_cast<size_t>(bajty.size()));
        });
        const std::string zPliku =
            obraz([&](QPDF &q) { q.processInputSource(std::make_shared<pdf::ZrodloPlikuQpdf>(sciezka)); });
        EXPECT_EQ(zPliku, zPamieci);
    }
}

TEST(ZrodloQpdf, ProbeOfTheScanTellsWhatTheWritersCannotOpen)
{
    QTemporaryDir katalog;
    auto problem = [&](const char *nazwa, const QByteArray &bajty) {
        return pdf::problemOtwarcia(wzorce::doPliku(katalog, QString::fromUtf8(nazwa), bajty));
    };
    EXPECT_EQ(problem("dobry.pdf", duzaTresc(300000, "\r\n")), std::nullopt);
    EXPECT_EQ(problem("naprawiany.pdf", bezOdsylaczy(wzorce::a4(3))), std::nullopt);
    EXPECT_NE(problem("haslo.pdf", wzorce::przezQpdf(wzorce::a4(2), false, "tajne", "wlasciciel")),
              std::nullopt);
    EXPECT_NE(problem("smieci.pdf", QByteArray("%PDF-1.7\n") + QByteArray(1000, 'x')), std::nullopt);
    EXPECT_NE(pdf::problemOtwarcia(katalog.filePath(QStringLiteral("brak.pdf"))), std::nullopt);
}
