#pragma once

// Small, valid PDFs built in code for tests: a page tree with pages of given sizes in points,
// each page showing one line of text, with a correct cross-reference table.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QTemporaryDir>

#include <vector>

namespace testy {

inline constexpr QSizeF a4Pion{595.28, 841.89};
inline constexpr QSizeF a4Poziom{841.89, 595.28};
inline constexpr QSizeF a3Poziom{1190.55, 841.89};

// A raw PDF from its objects (object i+1 at index i; object 1 the catalog), with a classic
// xref table and, when given, more entries for the trailer.
inline QByteArray pdfZObiektow(const std::vector<QByteArray> &obiekty, const QByteArray &dodatekTrailera = {})
{
    QByteArray pdf = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    std::vector<qsizetype> przesuniecia;
    for (std::size_t i = 0; i < obiekty.size(); ++i) {
        przesuniecia.push_back(pdf.size());
        pdf += QByteArray::number(static_cast<int>(i + 1)) + " 0 obj\n" + obiekty[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(static_cast<int>(obiekty.size() + 1)) + "\n0000000000 65535 f \n";
    for (qsizetype p : przesuniecia)
        pdf += QByteArray::number(p).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(static_cast<int>(obiekty.size() + 1)) + " /Root 1 0 R " +
           dodatekTrailera + ">>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

inline QByteArray pdfZeStronami(const QList<QSizeF> &strony)
{
    std::vector<QByteArray> obiekty; // object i+1 at index i
    const int n = static_cast<int>(strony.size());
    // 1: catalog, 2: pages, 3: font, then per page: page, content.
    QByteArray kidy;
    for (int i = 0; i < n; ++i)
        kidy += QByteArray::number(4 + 2 * i) + " 0 R ";
    obiekty.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    obiekty.push_back("<< /Type /Pages /Kids [" + kidy + "] /Count " + QByteArray::number(n) + " >>");
    obiekty.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    for (int i = 0; i < n; ++i) {
        const QByteArray tresc = "BT /F1 24 Tf 72 72 Td (Strona " + QByteArray::number(i + 1) + ") Tj ET";
        obiekty.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " +
                          QByteArray::number(strony[i].width(), 'f', 2) + " " +
                          QByteArray::number(strony[i].height(), 'f', 2) +
                          "] /Resources << /Font << /F1 3 0 R >> >> /Contents " +
                          QByteArray::number(5 + 2 * i) + " 0 R >>");
        obiekty.push_back("<< /Length " + QByteArray::number(tresc.size()) + " >>\nstream\n" + tresc +
                          "\nendstream");
    }
    return pdfZObiektow(obiekty);
}

inline QByteArray pdfA4(int strony)
{
    return pdfZeStronami(QList<QSizeF>(strony, a4Pion));
}

// A file's bytes; "<brak>" when it cannot be read, so a missing file never equals an empty one.
inline QByteArray czytajPlik(const QString &sciezka)
{
    QFile plik(sciezka);
    return plik.open(QIODevice::ReadOnly) ? plik.readAll() : QByteArray("<brak>");
}

inline bool zapiszPlik(const QString &sciezka, const QByteArray &bajty)
{
    QFile plik(sciezka);
    return plik.open(QIODevice::WriteOnly) && plik.write(bajty) == bajty.size();
}

// A project folder `nazwa` in `dir` with `ile` A4 PDFs "1.001 Opis.pdf"… in "1 Dokumentacja";
// file i has `stron(i)` pages.
inline QString projektOpisow(
    const QTemporaryDir &dir, int ile, const QString &nazwa = QStringLiteral("2026-EL-Szpital"),
    int (*stron)(int i) = [](int) { return 1; })
{
    const QString folder = dir.filePath(nazwa);
    QDir().mkpath(folder + QStringLiteral("/1 Dokumentacja"));
    for (int i = 1; i <= ile; ++i)
        zapiszPlik(folder + QStringLiteral("/1 Dokumentacja/1.%1 Opis.pdf").arg(i, 3, 10, QLatin1Char('0')),
                   pdfA4(stron(i)));
    return folder;
}

} // namespace testy
