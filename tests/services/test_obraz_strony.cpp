// Pictures of PDF pages for the previews: the page's content and its stamped form fields at
// known places, and a clear reason for files that cannot be shown.
#include "app/services/obraz_strony.h"

#include "strona_rysunku.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace tkm;

namespace {

// Puts the bytes on disk as a real file, because one form of renderuj takes a path. An open
// failure or a short write ends the whole run through qFatal, so a test cannot go on with a
// half-written PDF. The QFile closes when it goes out of scope, which flushes the data before the
// caller uses the returned path.
QString zapisz(const QTemporaryDir &katalog, const QString &nazwa, const QByteArray &bajty)
{
    const QString sciezka = katalog.filePath(nazwa);
    QFile plik(sciezka);
    if (!plik.open(QIODevice::WriteOnly) || plik.write(bajty) != bajty.size())
        qFatal("cannot write %s", qPrintable(sciezka));
    return sciezka;
}

// Uses limits instead of an exact match, so small colour shifts from rendering still count as red,
// while white fails on green and blue.
bool czerwony(const QColor &k)
{
    return k.red() > 200 && k.green() < 60 && k.blue() < 60;
}

} // namespace

class TestObrazuStrony : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pageFitsTheSizeAndShowsItsContent()
    {
        QTemporaryDir katalog;
        const QByteArray pdf = testy::pdfPolowaCzerwona(595.28, 841.89);
        const QString plik = zapisz(katalog, QStringLiteral("strona.pdf"), pdf);
        // An A4 portrait page into a landscape box: the height decides. From the file or from
        // its bytes, the picture is the same.
        for (const obraz_strony::ObrazStrony &wynik : {obraz_strony::renderuj(plik, 0, QSize(800, 420)),
                                                       obraz_strony::renderuj(pdf, 0, QSize(800, 420))}) {
            // Checked first, so that a failed render prints its own reason instead of a puzzling
            // size mismatch.
            QVERIFY2(wynik.blad.isEmpty(), qPrintable(wynik.blad));
            QCOMPARE(wynik.liczbaStron, 1);
            const QImage &o = wynik.obraz;
            QCOMPARE(o.height(), 420);
            QCOMPARE(o.width(), 297); // 595.28 x 420 / 841.89
            // The page's left half is red, so the colours change at about x = 148 of 297; x = 40
            // and x = 250 lie well to either side.
            QVERIFY(czerwony(o.pixelColor(40, 200)));
            QCOMPARE(o.pixelColor(250, 100), QColor(Qt::white));
        }
    }

    void filesThatCannotBeShownSayWhy()
    {
        QTemporaryDir katalog;
        const QString jedna =
            zapisz(katalog, QStringLiteral("jedna.pdf"), testy::pdfPolowaCzerwona(200, 200));
        const QString smieci = zapisz(katalog, QStringLiteral("smieci.pdf"), QByteArray("to nie jest PDF"));
        // Each row has a single fault. Page numbers start at 0, so page 1 of the one-page file is
        // already past its end, and the cut file keeps just the first 60 bytes of a valid PDF.
        const struct
        {
            const char *nazwa;
            QString plik;
            int strona;
            QSize rozmiar;
        } przypadki[] = {
            {"missing file", katalog.filePath(QStringLiteral("brak.pdf")), 0, {100, 100}},
            {"not a PDF", smieci, 0, {100, 100}},
            {"a PDF cut short",
             zapisz(katalog, QStringLiteral("ucieta.pdf"), testy::pdfPolowaCzerwona(200, 200).left(60)),
             0,
             {100, 100}},
            {"page beyond the last", jedna, 1, {100, 100}},
            {"empty size", jedna, 0, {0, 100}},
        };
        for (const auto &p : przypadki) {
            const obraz_strony::ObrazStrony w = obraz_strony::renderuj(p.plik, p.strona, p.rozmiar);
            // A failure must give both a null picture and a reason. The row's name is the message,
            // since a plain loop gives QtTest no other way to tell the rows apart.
            QVERIFY2(w.obraz.isNull(), p.nazwa);
            QVERIFY2(!w.blad.isEmpty(), p.nazwa);
        }
    }

    void workerGivesTheSamePicture()
    {
        QTemporaryDir katalog;
        const QString plik =
            zapisz(katalog, QStringLiteral("strona.pdf"), testy::pdfPolowaCzerwona(300, 300));
        QFuture<obraz_strony::ObrazStrony> praca = obraz_strony::renderujWTle(plik, 0, QSize(100, 100));
        // Blocks until the worker is done, so the temporary folder outlives the reading of the
        // file.
        praca.waitForFinished();
        const QImage o = praca.result().obraz;
        QCOMPARE(o.size(), QSize(100, 100));
        // 300 points shrink to 100 pixels, so the halves meet at x = 50, between the two sampled
        // points.
        QVERIFY(czerwony(o.pixelColor(10, 50)));
        QCOMPARE(o.pixelColor(70, 20), QColor(Qt::white));
    }
};

QTEST_MAIN(TestObrazuStrony)
#include "test_obraz_strony.moc"
