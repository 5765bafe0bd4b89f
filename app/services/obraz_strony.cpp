/*
 * Turns one PDF page into an opaque picture, or into a Polish message saying why it can't be
 * shown. Both loading functions open a document of their own, from a path or from bytes, and pass
 * it with its load error to one shared routine that checks, scales and paints. Failures travel in
 * the result's text, not as exceptions. The background variant runs the path version on a pool
 * thread.
 */
#include "app/services/obraz_strony.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace tkm::obraz_strony {

namespace {

constexpr int najwiekszyBok = 4000;

QString _powod(QPdfDocument::Error blad)
{
    switch (blad) {
    case QPdfDocument::Error::FileNotFound:
        return QStringLiteral("Nie ma takiego pliku.");
    case QPdfDocument::Error::IncorrectPassword:
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        return QStringLiteral("Plik jest zaszyfrowany — podgląd niedostępny.");
    case QPdfDocument::Error::InvalidFileFormat:
        return QStringLiteral("To nie jest poprawny plik PDF.");
    default:
        return QStringLiteral("Nie udało się otworzyć pliku PDF.");
    }
}

ObrazStrony _renderuj(QPdfDocument &dokument, QPdfDocument::Error blad, int strona, QSize rozmiar)
{
    ObrazStrony wynik;
    // Both conditions must hold; a document that isn't ready yet reports no error gets the general
    // message from the default branch.
    if (blad != QPdfDocument::Error::None || dokument.status() != QPdfDocument::Status::Ready) {
        wynik.blad = _powod(blad);
        return wynik;
    }
    // Set before the page check, so a caller asking for a page out of range still learns the page
    // count.
    wynik.liczbaStron = dokument.pageCount();
    if (strona < 0 || strona >= wynik.liczbaStron) {
        wynik.blad = QStringLiteral("Plik nie ma strony %1.").arg(strona + 1);
        return wynik;
    }
    const QSizeF punkty = dokument.pagePointSize(strona);
    // The negated comparisons also reject NaN, and a zero side would break the division below.
    if (!(punkty.width() > 0) || !(punkty.height() > 0) || rozmiar.width() < 1 || rozmiar.height() < 1) {
        wynik.blad = QStringLiteral("Strona %1 nie ma rozmiaru.").arg(strona + 1);
        return wynik;
    }
    rozmiar = rozmiar.boundedTo(QSize(najwiekszyBok, najwiekszyBok));
    // The smaller ratio makes both sides fit: a 595 x 842 point page in 1000 x 1000 gives k =
    // 1.188 and 707 x 1000 pixels.
    const double k = std::min(rozmiar.width() / punkty.width(), rozmiar.height() / punkty.height());
    // A very elongated page could round to 0 pixels on its short side, hence the minimum of 1.
    const QSize piksele(std::max(1, static_cast<int>(std::lround(punkty.width() * k))),
                        std::max(1, static_cast<int>(std::lround(punkty.height() * k))));
    QPdfDocumentRenderOptions opcje;
    // Form fields are widget annotations: without this flag a stamped footer would not show.
    opcje.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Annotations);
    const QImage surowy = dokument.render(strona, piksele, opcje);
    if (surowy.isNull()) {
        wynik.blad = QStringLiteral("Nie udało się narysować strony %1.").arg(strona + 1);
        return wynik;
    }
    // A page without a background is transparent; paper is white.
    QImage papier(surowy.size(), QImage::Format_RGB32);
    papier.fill(Qt::white);
    {
        // The inner block ends the painter before the image is moved out.
        QPainter p(&papier);
        p.drawImage(0, 0, surowy);
    }
    wynik.obraz = std::move(papier);
    return wynik;
}

} // namespace

ObrazStrony renderuj(const QString &sciezka, int strona, QSize rozmiar)
{
    QPdfDocument dokument;
    const QPdfDocument::Error blad = dokument.load(sciezka);
    return _renderuj(dokument, blad, strona, rozmiar);
}

ObrazStrony renderuj(const QByteArray &pdf, int strona, QSize rozmiar)
{
    // Declared before the document, so it is destroyed after it: the document reads from the
    // buffer without owning it.
    QBuffer bufor;
    bufor.setData(pdf);
    if (!bufor.open(QIODevice::ReadOnly))
        return {QImage(), 0, QStringLiteral("Nie udało się otworzyć pliku PDF.")};
    QPdfDocument dokument;
    dokument.load(&bufor);
    // A buffer holds the whole file: the renderer loads it at once.
    const QPdfDocument::Error blad =
        dokument.status() == QPdfDocument::Status::Ready ? QPdfDocument::Error::None
        : dokument.error() == QPdfDocument::Error::None  ? QPdfDocument::Error::Unknown
                                                         : dokument.error();
    return _renderuj(dokument, blad, strona, rozmiar);
}

QFuture<ObrazStrony> renderujWTle(const QString &sciezka, int strona, QSize rozmiar)
{
    // Captures copies, since the caller's path may be gone before the task runs.
    return QtConcurrent::run([sciezka, strona, rozmiar] { return renderuj(sciezka, strona, rozmiar); });
}

} // namespace tkm::obraz_strony
