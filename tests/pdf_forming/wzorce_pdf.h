/*
 * Builds PDF bytes in memory and inspects PDF bytes through outside programs or the forming layer.
 * The builders put object bodies in a list and pass it to testy::pdfZObiektow; the bodies refer to
 * each other by their place in that list, so a changed order breaks the references. The rewriting
 * helpers take finished bytes and return new ones. The checks write the bytes into the caller's
 * temporary directory under a fixed name for each check, run a command-line tool found by its bare
 * name, and read its exit code or standard output.
 */
#pragma once

// Small PDFs built in code for the forming tests, and the external oracles (qpdf, poppler)
// the tests check the results with.
#include "app/pdf_forming/dokument_pdf.h"
#include "app/pdf_forming/pola_pdf.h"
#include "pdf_testowy.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <cmath>
#include <memory>
#include <vector>

namespace wzorce {

// /Length counts only `tresc`; the line break before endstream is a separator outside the data.
inline QByteArray strumien(const QByteArray &tresc)
{
    return "<< /Length " + QByteArray::number(tresc.size()) + " >>\nstream\n" + tresc + "\nendstream";
}

struct Strona
{
    // Four numbers without brackets, since zeStronami adds them; the default is A4 in points.
    QByteArray mediaBox = "0 0 595.28 841.89";
    QByteArray dodatek; // more page keys (/Rotate, /CropBox, /Annots ...)
};

// Pages filled with a mid-grey rectangle (so a white field background shows) and a line of
// text. Objects: 1 catalog, 2 pages, 3 font, then per page: page, content. `dodatkowe`
// objects follow and may be referred to from `katalog` (more catalog keys) or the pages.
inline QByteArray zeStronami(const std::vector<Strona> &strony, const QByteArray &katalog = {},
                             const std::vector<QByteArray> &dodatkowe = {})
{
    std::vector<QByteArray> obiekty;
    QByteArray kidy;
    const int n = static_cast<int>(strony.size());
    // Page i is object 4 + 2i and its content 5 + 2i. With two pages that gives pages 4 and 6,
    // contents 5 and 7, and `dodatkowe` starting at 8, in general at 4 + 2n. The pushes below must
    // keep this order.
    for (int i = 0; i < n; ++i)
        kidy += QByteArray::number(4 + 2 * i) + " 0 R ";
    obiekty.push_back("<< /Type /Catalog /Pages 2 0 R " + katalog + ">>");
    obiekty.push_back("<< /Type /Pages /Kids [" + kidy + "] /Count " + QByteArray::number(n) + " >>");
    obiekty.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    for (int i = 0; i < n; ++i) {
        // The rectangle is far larger than the page, so it also covers a MediaBox with a shifted
        // origin. The colour goes back to black before the text, which would otherwise be grey on
        // grey.
        const QByteArray tresc = "0.5 g -10000 -10000 20000 20000 re f 0 g BT /F1 24 Tf 100 400 Td (Tresc " +
                                 QByteArray::number(i + 1) + ") Tj ET";
        obiekty.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [" + strony[i].mediaBox +
                          "] /Resources << /Font << /F1 3 0 R >> >> /Contents " +
                          QByteArray::number(5 + 2 * i) + " 0 R " + strony[i].dodatek + ">>");
        obiekty.push_back(strumien(tresc));
    }
    for (const QByteArray &o : dodatkowe)
        obiekty.push_back(o);
    return testy::pdfZObiektow(obiekty);
}

// `n` must not be negative: the cast would turn it into a huge size.
inline QByteArray a4(int n)
{
    return zeStronami(std::vector<Strona>(static_cast<std::size_t>(n)));
}

// The same document rewritten by qpdf: with object streams, or encrypted.
inline QByteArray przezQpdf(const QByteArray &pdf, bool strumienieObiektow,
                            const char *hasloUzytkownika = nullptr, const char *hasloWlasciciela = nullptr)
{
    QPDF q;
    // QPDF reads from this memory without copying it, so `pdf` must stay alive until write() is
    // done.
    q.processMemoryFile("wzorzec", pdf.constData(), static_cast<size_t>(pdf.size()));
    QPDFWriter w(q);
    w.setOutputMemory();
    if (strumienieObiektow)
        w.setObjectStreamMode(qpdf_o_generate);
    // The owner password alone decides whether to encrypt; a user password without it has no
    // effect. All permissions are granted and the metadata is encrypted too.
    if (hasloWlasciciela)
        w.setR6EncryptionParameters(hasloUzytkownika, hasloWlasciciela, true, true, true, true, true, true,
                                    qpdf_r3p_full, true);
    w.write();
    // getBuffer() hands over ownership, hence the unique_ptr; the bytes are copied out before it
    // is released.
    std::unique_ptr<Buffer> b(w.getBuffer());
    return QByteArray(reinterpret_cast<const char *>(b->getBuffer()), static_cast<qsizetype>(b->getSize()));
}

// Appends an incremental update that replaces the content of page 1 (object 5).
inline QByteArray zAktualizacja(const QByteArray &pdf, int obiektow)
{
    QByteArray wynik = pdf;
    const qsizetype poprzedniXref = pdf.lastIndexOf("xref\n0 ");
    const qsizetype obiekt = wynik.size();
    const QByteArray tresc =
        "0.5 g -10000 -10000 20000 20000 re f 0 g BT /F1 24 Tf 100 400 Td (Poprawiona) Tj ET";
    wynik += "5 0 obj\n" + strumien(tresc) + "\nendobj\n";
    const qsizetype xref = wynik.size();
    // Each table entry must be exactly 20 bytes, hence the ten-digit padding and the space before
    // the line break. The section lists only entry 0 and object 5; the rest is reached through
    // /Prev.
    wynik += "xref\n0 1\n0000000000 65535 f \n5 1\n" + QByteArray::number(obiekt).rightJustified(10, '0') +
             " 00000 n \ntrailer\n<< /Size " + QByteArray::number(obiektow + 1) + " /Root 1 0 R /Prev " +
             QByteArray::number(poprzedniXref) + " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return wynik;
}

// --- Oracles -----------------------------------------------------------------------------

struct Wynik
{
    int kod = -1;
    QByteArray wyjscie;
};

// Arguments go to the program as a list without a shell, so paths with spaces need no quoting. A
// crash gives -1, as exitCode() has a meaning only after a normal exit. Standard error is not
// returned.
inline Wynik uruchom(const QString &program, const QStringList &argumenty)
{
    QProcess p;
    p.start(program, argumenty);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput()};
}

// Writes the bytes to a file in the directory and returns its path.
inline QString doPliku(const QTemporaryDir &katalog, const QString &nazwa, const QByteArray &bajty)
{
    const QString sciezka = katalog.filePath(nazwa);
    QFile f(sciezka);
    f.open(QIODevice::WriteOnly);
    f.write(bajty);
    return sciezka;
}

inline int qpdfCheck(const QTemporaryDir &katalog, const QByteArray &bajty)
{
    return uruchom(QStringLiteral("qpdf"),
                   {QStringLiteral("--check"), doPliku(katalog, QStringLiteral("check.pdf"), bajty)})
        .kod;
}

// Pages count from 1; 0 means the whole document. The final "-" sends the text to standard output
// instead of a file.
inline QString pdfToText(const QTemporaryDir &katalog, const QByteArray &bajty, int strona = 0)
{
    QStringList a{QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (strona > 0)
        a << QStringLiteral("-f") << QString::number(strona) << QStringLiteral("-l")
          << QString::number(strona);
    a << doPliku(katalog, QStringLiteral("tekst.pdf"), bajty) << QStringLiteral("-");
    return QString::fromUtf8(uruchom(QStringLiteral("pdftotext"), a).wyjscie);
}

// One page rendered by poppler, 2 pixels per point.
struct Obraz
{
    int szerokosc = 0;
    int wysokosc = 0;
    QByteArray rgb;
    // Rows run from the top without padding, three bytes a pixel. The coordinates are not checked,
    // and the pointer is valid only while `rgb` is unchanged.
    const unsigned char *px(int x, int y) const
    {
        return reinterpret_cast<const unsigned char *>(rgb.constData()) +
               3 * (static_cast<qsizetype>(y) * szerokosc + x);
    }
};

// Without an output name pdftoppm writes the image to standard output. The image covers the crop
// box, so pixel (0, 0) is its top left corner. An unreadable header gives an image of size 0.
inline Obraz renderuj(const QTemporaryDir &katalog, const QByteArray &bajty, int strona, int dpi = 144)
{
    const QString plik = doPliku(katalog, QStringLiteral("obraz.pdf"), bajty);
    const QByteArray ppm =
        uruchom(QStringLiteral("pdftoppm"),
                {QStringLiteral("-cropbox"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                 QString::number(strona), QStringLiteral("-l"), QString::number(strona), plik})
            .wyjscie;
    // P6\n<w> <h>\n255\n<data>
    Obraz o;
    QList<QByteArray> naglowek;
    qsizetype poz = 0;
    while (naglowek.size() < 4 && poz < ppm.size()) {
        while (poz < ppm.size() && std::isspace(static_cast<unsigned char>(ppm[poz])))
            ++poz;
        const qsizetype start = poz;
        while (poz < ppm.size() && !std::isspace(static_cast<unsigned char>(ppm[poz])))
            ++poz;
        naglowek << ppm.mid(start, poz - start);
    }
    if (naglowek.size() < 4 || naglowek[0] != "P6")
        return o;
    o.szerokosc = naglowek[1].toInt();
    o.wysokosc = naglowek[2].toInt();
    // `poz` stands on the single white space after 255. For "P6\n2 1\n255\n" it is 10 and the
    // pixels start at 11. Skipping more white space would eat pixels whose value happens to look
    // like it.
    o.rgb = ppm.mid(poz + 1);
    return o;
}

// The last condition matters for red above 90: (110, 0, 165) fails because 165 is not above 170.
inline bool niebieski(const unsigned char *p)
{
    return p[2] > 150 && p[0] < 120 && p[1] < 120 && p[2] > p[0] + 60;
}
// The margin accepts slightly shaded pixels, while the mid-grey page background stays well below
// it.
inline bool bialy(const unsigned char *p)
{
    return p[0] >= 225 && p[1] >= 225 && p[2] >= 225;
}

// Names of all fields in a document, as the layer reads them.
inline QStringList nazwyPol(const QByteArray &pdf)
{
    tkm::pdf::DokumentPdf d = tkm::pdf::DokumentPdf::zBajtow(pdf);
    tkm::pdf::FormularzPdf f(d);
    QStringList n;
    for (const auto &p : f.pola())
        n << p.nazwa;
    return n;
}

// One A4 page drawing a large uncompressed image, so that the write takes long enough to be hit.
inline QByteArray duzyRysunek(qsizetype bajtow)
{
    QByteArray obraz(bajtow, Qt::Uninitialized);
    // The fixed seed gives the same bytes on every run, and random data hardly shrinks if a writer
    // compresses it.
    QRandomGenerator los(7);
    for (qsizetype i = 0; i < obraz.size(); ++i)
        obraz[i] = static_cast<char>(los.bounded(256));
    // The largest square that fits, at three bytes a pixel: 1000 bytes give a side of 18 and 972
    // bytes used. The surplus is cut off below so that /Length matches the dimensions.
    const qsizetype bok = static_cast<qsizetype>(std::sqrt(static_cast<double>(bajtow / 3)));
    const QByteArray tresc = "q 500 0 0 700 40 60 cm /Im1 Do Q";
    return testy::pdfZObiektow(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] /Resources << /XObject << /Im1 5 0 R >> "
         ">> "
         "/Contents 4 0 R >>",
         "<< /Length " + QByteArray::number(tresc.size()) + " >>\nstream\n" + tresc + "\nendstream",
         "<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(bok) + " /Height " +
             QByteArray::number(bok) + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Length " +
             QByteArray::number(bok * bok * 3) + " >>\nstream\n" + obraz.left(bok * bok * 3) +
             "\nendstream"});
}

} // namespace wzorce
