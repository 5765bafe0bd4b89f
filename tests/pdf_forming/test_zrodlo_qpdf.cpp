// The block-cached file source must read every file exactly as qpdf reads the same bytes from
// memory: the open probe of the scan decides on it whether the writers can take a file.
#include "pdf_forming/wrogie_pdf.h"
#include "pdf_forming/wzorce_pdf.h"

#include "app/pdf_forming/dokument_pdf.h"
#include "app/pdf_forming/zrodlo_qpdf.h"
#include "app/pdf_info/pdf_info.h"

#include <QTemporaryDir>

#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>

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

namespace {

enum class Szyfrowanie { r4Aes, r5, r6 };

// The document written by qpdf encrypted the given way, its objects in object streams.
QByteArray zaszyfrowany(const QByteArray &pdf, Szyfrowanie rodzaj, const char *uzytkownik,
                        const char *wlasciciel)
{
    QPDF q;
    q.processMemoryFile("wzorzec", pdf.constData(), static_cast<size_t>(pdf.size()));
    QPDFWriter w(q);
    w.setOutputMemory();
    w.setObjectStreamMode(qpdf_o_generate);
    if (rodzaj == Szyfrowanie::r4Aes)
        w.setR4EncryptionParametersInsecure(uzytkownik, wlasciciel, true, true, true, true, true, true,
                                            qpdf_r3p_full, true, true);
    else if (rodzaj == Szyfrowanie::r5)
        w.setR5EncryptionParameters(uzytkownik, wlasciciel, true, true, true, true, true, true, qpdf_r3p_full,
                                    true);
    else
        w.setR6EncryptionParameters(uzytkownik, wlasciciel, true, true, true, true, true, true, qpdf_r3p_full,
                                    true);
    w.write();
    std::unique_ptr<Buffer> b(w.getBuffer());
    return QByteArray(reinterpret_cast<const char *>(b->getBuffer()), static_cast<qsizetype>(b->getSize()));
}

} // namespace

// The probe opens an AES-256 file by the key the reader works out, sparing qpdf its password
// hashes: the verdict of every encrypted class must be the one of its plain twin, and a file
// that needs a password keeps the library's own reason.
TEST(ZrodloQpdf, ProbeOfAnEncryptedFileSaysWhatItSaysOfThePlainOne)
{
    QTemporaryDir katalog;
    const QByteArray bezStron = wzorce::zeStronami({});
    const QString plaskiBezStron = wzorce::doPliku(katalog, QStringLiteral("plaski.pdf"), bezStron);
    const std::optional<QString> brakStron = pdf::problemOtwarcia(plaskiBezStron);
    ASSERT_NE(brakStron, std::nullopt);
    const struct
    {
        const char *nazwa;
        Szyfrowanie rodzaj;
        const char *uzytkownik;
        const char *wlasciciel;
        QByteArray zrodlo;
        std::optional<QString> oczekiwany;
    } przypadki[] = {
        {"R6, owner password only", Szyfrowanie::r6, "", "wlasciciel", wzorce::a4(3), std::nullopt},
        {"R6, both passwords empty", Szyfrowanie::r6, "", "", wzorce::a4(2), std::nullopt},
        {"R5, owner password only", Szyfrowanie::r5, "", "wlasciciel", wzorce::a4(2), std::nullopt},
        {"R4 AES, owner password only", Szyfrowanie::r4Aes, "", "wlasciciel", wzorce::a4(2), std::nullopt},
        {"R6, no pages", Szyfrowanie::r6, "", "wlasciciel", bezStron, brakStron},
        {"R6, user password", Szyfrowanie::r6, "tajne", "wlasciciel", wzorce::a4(2),
         QStringLiteral(
             "Plik jest zaszyfrowany i otwiera się tylko po podaniu hasła — bez hasła nie można go "
             "zmienić.")},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        const QString sciezka = wzorce::doPliku(katalog, QString::fromUtf8(p.nazwa) + QStringLiteral(".pdf"),
                                                zaszyfrowany(p.zrodlo, p.rodzaj, p.uzytkownik, p.wlasciciel));
        EXPECT_EQ(pdf::problemOtwarcia(sciezka), p.oczekiwany);
        // Read by the scan's reader first, as the scan does, its key at hand: the same verdict.
        (void)pdf_info::czytajPlikPdf(sciezka);
        EXPECT_EQ(pdf::problemOtwarcia(sciezka), p.oczekiwany);
    }
}

// The key worked out from the /Encrypt strings opens the file to the very objects and page
// content the empty password opens; a file that needs a password has none.
TEST(ZrodloQpdf, KeyOfAnAes256FileOpensWhatTheEmptyPasswordOpens)
{
    const struct
    {
        const char *nazwa;
        Szyfrowanie rodzaj;
        const char *uzytkownik;
        const char *wlasciciel;
        bool otwiera;
    } przypadki[] = {
        {"R6, owner password only", Szyfrowanie::r6, "", "wlasciciel", true},
        {"R6, both passwords empty", Szyfrowanie::r6, "", "", true},
        {"R5, owner password only", Szyfrowanie::r5, "", "wlasciciel", true},
        {"R6, user password", Szyfrowanie::r6, "tajne", "wlasciciel", false},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        const QByteArray bajty = zaszyfrowany(wzorce::a4(2), p.rodzaj, p.uzytkownik, p.wlasciciel);
        const auto wczytaj = [&](QPDF &q, const char *haslo) {
            q.processMemoryFile("PDF", bajty.constData(), static_cast<size_t>(bajty.size()), haslo);
        };
        QPDF zHaslem;
        zHaslem.setPasswordIsHexKey(true); // only what the dictionary says is read here
        wczytaj(zHaslem, std::string(64, '0').c_str());
        QPDFObjectHandle slownik = zHaslem.getTrailer().getKey("/Encrypt");
        const auto napis = [&](const char *klucz) { return slownik.getKey(klucz).getStringValue(); };
        const std::optional<std::string> klucz =
            pdf_info::kluczAes256BezHasla(static_cast<int>(slownik.getKey("/R").getIntValue()), napis("/O"),
                                          napis("/U"), napis("/OE"), napis("/UE"));
        ASSERT_EQ(klucz.has_value(), p.otwiera);
        if (!klucz)
            continue;
        const std::string zwykly = obraz([&](QPDF &q) { wczytaj(q, nullptr); });
        const std::string kluczem = obraz([&](QPDF &q) {
            q.setPasswordIsHexKey(true);
            wczytaj(q, QUtil::hex_encode(*klucz).c_str());
        });
        EXPECT_NE(zwykly.find("(Tresc 2) Tj"), std::string::npos) << zwykly;
        EXPECT_EQ(kluczem, zwykly);
    }
}
