// The split preview as the user meets it: real widgets offscreen, driven by clicks.
#include "app/sheets/podglad_podzialu.h"

#include "strona_rysunku.h"

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>

using namespace tkm;
using namespace tkm::podglad_podzialu;
using podzial_a3::Orientacja;

namespace {

// Builds the page facts directly in millimetres, so most tests here need no PDF on disk.
pdf_info::InfoPdf info(double szerokoscMm, double wysokoscMm, int strony = 1, bool rozne = false)
{
    pdf_info::InfoPdf i;
    i.strony = strony;
    i.szerokosc = szerokoscMm;
    i.wysokosc = wysokoscMm;
    i.rozneFormaty = rozne;
    return i;
}

// Finds a child by object name and by type, so renaming a widget or changing its class stops the
// run here with its name instead of crashing later on a null pointer.
template <typename T> T *element(QWidget &okno, const char *nazwa)
{
    T *w = okno.findChild<T *>(QString::fromLatin1(nazwa));
    if (!w)
        qFatal("no widget %s", nazwa);
    return w;
}

QString tekst(QWidget &okno, const char *nazwa)
{
    return element<QLabel>(okno, nazwa)->text();
}

} // namespace

class TestPodgladuPodzialu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Without page facts there is no plan to save: both labels ask for a refresh and the save
    // button is off. Closing must leave no result, which is how a caller tells it from saving.
    void withoutFactsOnlyClosingIsPossible()
    {
        OknoPodgladuPodzialu okno(QStringLiteral("Rzut.pdf"), std::nullopt, 1, false);
        okno.show();
        QCOMPARE(tekst(okno, "podglad-opis-siatki"),
                 QStringLiteral("Siatka: brak odczytu rozmiaru strony — odśwież listę"));
        QCOMPARE(tekst(okno, "podglad-brak-planu-tekst"),
                 QStringLiteral("Brak odczytu rozmiaru strony — odśwież listę plików."));
        QVERIFY(element<QWidget>(okno, "podglad-brak-planu")->isVisible());
        auto *zapisz = element<QPushButton>(okno, "podglad-zapisz");
        QVERIFY(!zapisz->isEnabled());
        QTest::mouseClick(element<QPushButton>(okno, "podglad-zamknij"), Qt::LeftButton);
        QVERIFY(!okno.wynik());
        QCOMPARE(okno.result(), int(QDialog::Rejected));
    }

    // A page of 1e7 mm a side would need about 51,000 by 35,000 A4 portrait sheets, far over the
    // 100,000 that zaplanuj accepts. The window has to turn that refusal into a message and a
    // disabled button.
    void settingsThatDoNotFitDisableSaving()
    {
        OknoPodgladuPodzialu okno(QStringLiteral("Ogromny.pdf"), info(1e7, 1e7), 1, false);
        okno.show();
        QCOMPARE(tekst(okno, "podglad-opis-siatki"),
                 QStringLiteral("Siatka: te ustawienia nie mieszczą się na arkuszu"));
        QCOMPARE(tekst(okno, "podglad-brak-planu-tekst"),
                 QStringLiteral(
                     "Te ustawienia nie mieszczą się na arkuszu. Zmniejsz zakładkę albo powiększ format."));
        QVERIFY(!element<QPushButton>(okno, "podglad-zapisz")->isEnabled());
    }

    void startsWithTheDefaultsAndFollowsTheControls()
    {
        OknoPodgladuPodzialu okno(QStringLiteral("Rzut.pdf"), info(400, 550, 2), 2, false);
        okno.show();
        QVERIFY(element<QAbstractButton>(okno, "podglad-format-0")->isChecked());     // A4
        QVERIFY(element<QAbstractButton>(okno, "podglad-orientacja-0")->isChecked()); // Auto
        QVERIFY(element<QAbstractButton>(okno, "podglad-rzedy-0")->isChecked());      // Auto
        QCOMPARE(tekst(okno, "podglad-zakladka-etykieta"), QStringLiteral("Zakładka 15 mm"));
        QCOMPARE(tekst(okno, "podglad-skala-etykieta"), QStringLiteral("Skala 100%"));

        // Upright A4 with 15 mm overlap advances 195 mm across and 282 mm down, so two columns
        // reach 405 mm and two rows 579 mm. That covers 400 × 550 mm with 4 sheets, and two pages
        // make 8.
        QTest::mouseClick(element<QAbstractButton>(okno, "podglad-orientacja-2"), Qt::LeftButton); // Pionowo
        QCOMPARE(tekst(okno, "podglad-opis-siatki"), QStringLiteral("Siatka 2 × 2 — 4 arkusze A4 pion"));
        QVERIFY(tekst(okno, "podglad-opis-szczegoly").endsWith(QStringLiteral("2 strony → 8 arkuszy razem")));
        QVERIFY(element<QWidget>(okno, "podglad-siatka")->isVisible());

        QTest::mouseClick(element<QAbstractButton>(okno, "podglad-format-1"), Qt::LeftButton); // A3
        QVERIFY(tekst(okno, "podglad-opis-siatki").endsWith(QStringLiteral("A3 pion")));
        // The slider counts steps, not millimetres: position 4 stands for 20 mm. The label and the
        // returned settings must agree on it.
        element<QSlider>(okno, "podglad-zakladka")->setValue(4); // 20 mm
        QCOMPARE(tekst(okno, "podglad-zakladka-etykieta"), QStringLiteral("Zakładka 20 mm"));
        QCOMPARE(okno.ustawienia().zakladkaMm, 20.0);
    }

    // The row count and the scale slider both decide the scale, so one has to give way: choosing
    // rows sets the scale, and moving the slider drops the rows.
    void rowsSetTheScaleUntilTheScaleIsMoved()
    {
        // A tall drawing: two rows of A4 need a scale well below 100 %.
        OknoPodgladuPodzialu okno(QStringLiteral("Wieza.pdf"), info(300, 1500), 1, false);
        okno.show();
        QTest::mouseClick(element<QAbstractButton>(okno, "podglad-rzedy-2"), Qt::LeftButton);
        QCOMPARE(okno.rzedy(), 2);
        // Two upright rows reach 2 × 282 + 15 = 579 mm, so 1500 mm has to shrink to about 0.386.
        // The column count is left open here.
        QVERIFY(tekst(okno, "podglad-opis-siatki").contains(QStringLiteral(" × 2 — ")));
        const QString etykieta = tekst(okno, "podglad-skala-etykieta");
        QVERIFY2(etykieta.endsWith(QStringLiteral("% (rzędy)")), qPrintable(etykieta));
        QVERIFY(etykieta != QStringLiteral("Skala 100% (rzędy)"));

        // Position 5 means 50 %. Taking over by hand must set the rows back to 0, check the
        // automatic button again and remove the "(rzędy)" suffix from the label.
        element<QSlider>(okno, "podglad-skala")->setValue(5); // 50 %
        QCOMPARE(okno.rzedy(), 0);
        QVERIFY(element<QAbstractButton>(okno, "podglad-rzedy-0")->isChecked());
        QCOMPARE(tekst(okno, "podglad-skala-etykieta"), QStringLiteral("Skala 50%"));
        QCOMPARE(okno.ustawienia().skala, 0.5);
    }

    void savingInRowsModeReturnsThePlanTheUserSaw()
    {
        // A tall drawing in 3 rows of A4: the preview plans 2 × 3 portrait. Left on "auto",
        // the writer chose again for that scale and saved 1 × 5 landscape.
        const pdf_info::InfoPdf i = info(297, 1000);
        OknoPodgladuPodzialu okno(QStringLiteral("Wieza.pdf"), i, 1, false);
        okno.show();
        QTest::mouseClick(element<QAbstractButton>(okno, "podglad-rzedy-3"), Qt::LeftButton);
        // Plans independently of the window, with default settings and 3 rows. Three upright rows
        // reach 3 × 282 + 15 = 861 mm, so the scale is about 0.861, and the 297 mm width prints as
        // roughly 256 mm, which takes two columns.
        const auto pokazany = planStrony(i, {}, 3);
        QVERIFY(pokazany);
        QCOMPARE(pokazany->kolumny, 2);
        QCOMPARE(pokazany->wiersze, 3);
        QCOMPARE(pokazany->orientacja, Orientacja::pion);
        QTest::mouseClick(element<QPushButton>(okno, "podglad-zapisz"), Qt::LeftButton);
        QVERIFY(okno.wynik());
        QVERIFY(okno.wynik()->zapisz);
        QCOMPARE(okno.result(), int(QDialog::Accepted));

        const podzial_a3::UstawieniaPodzialu zapisane = okno.wynik()->ustawienia;
        // The orientation comes back fixed although the user left it on automatic, because the
        // scale was worked out for upright rows and fits the shown grid only with them.
        QCOMPARE(zapisane.orientacja, Orientacja::pion);
        QCOMPARE(zapisane.skala, pokazany->skala);
        QVERIFY(zapisane.skala < 1);
        // What the writer plans from the returned settings.
        const podzial_a3::PlanArkuszy zapisany = podzial_a3::zaplanuj(zapisane, 297, 1000);
        QCOMPARE(zapisany.kolumny, pokazany->kolumny);
        QCOMPARE(zapisany.wiersze, pokazany->wiersze);
        QCOMPARE(zapisany.orientacja, pokazany->orientacja);
        // The fault this guards against: the same scale on "auto" gives another grid.
        const podzial_a3::PlanArkuszy naAuto =
            podzial_a3::zaplanuj(zapisane.kopiuj({.orientacja = Orientacja::automatyczna}), 297, 1000);
        // At 0.861 upright sheets need 2 × 3 = 6, but sideways ones 1 × 5 = 5, and automatic
        // choice takes the smaller count.
        QCOMPARE(naAuto.orientacja, Orientacja::poziom);
    }

    void savingWithoutRowsKeepsAutoOrientation()
    {
        // Without rows the writer decides per page (pages may differ), as the preview did for
        // the first one.
        OknoPodgladuPodzialu okno(QStringLiteral("Rzut.pdf"), info(400, 550), 1, false);
        okno.show();
        QTest::mouseClick(element<QPushButton>(okno, "podglad-zapisz"), Qt::LeftButton);
        QVERIFY(okno.wynik());
        // No scale was derived from a row height here, so nothing ties the settings to one
        // orientation.
        QCOMPARE(okno.wynik()->ustawienia.orientacja, Orientacja::automatyczna);
    }

    void contentAreaKeepsItsLimits()
    {
        OknoPodgladuPodzialu okno(QStringLiteral("Rzut.pdf"), info(400, 550), 1, false);
        okno.show();
        // The content area is reached as the parent of the legend label, so moving the legend into
        // another container breaks this test.
        QWidget *tresc = element<QLabel>(okno, "podglad-legenda")->parentWidget();
        const struct
        {
            // The window takes 96 mm-independent pixels of width and 140 of height around the
            // content: 700 × 600 leaves 604 × 460. The first row hits the upper limit of 880 ×
            // 620, and the last ends at 360 × 320.
            QSize okno, tresc;
        } przypadki[] = {{{2000, 1500}, {880, 620}}, {{700, 600}, {604, 460}}, {{456, 460}, {360, 320}}};
        for (const auto &p : przypadki) {
            okno.resize(p.okno);
            // Lets the resize and the layout that follows it take effect before the size is read.
            QCoreApplication::processEvents();
            QCOMPARE(tresc->size(), p.tresc);
        }
    }

    // Paints into an image without a window, then samples points given in drawing millimetres. The
    // plan is 2 × 2 upright A4 sheets, which overlap between 195 and 210 mm across.
    void painterHatchesTheGlueStripsAndOutlinesTheDrawing()
    {
        podzial_a3::UstawieniaPodzialu u;
        u.orientacja = Orientacja::pion;
        const auto plan = planStrony(info(400, 550), u, 0);
        const QColor podstawowy(0, 90, 200);
        MalarzPodzialu malarz(plan, podstawowy, QColor(220, 220, 220), Qt::black);
        QImage obraz(432, 632, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels. Starting from transparent also lets the alpha value
        // show later where nothing was painted.
        obraz.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the image is read.
            QPainter p(&obraz);
            malarz.maluj(p, obraz.size());
        }
        // Extent 405 x 579 mm in a 400 x 600 area: k = 400/405 per mm, centred.
        const double k = 400.0 / 405;
        // The width is the tighter side, 400/405 against 600/579, so the grid starts at x = 16,
        // and the spare height is split evenly, leaving about 30 pixels above it.
        const double x0 = (432 - 405 * k) / 2;
        const double y0 = (632 - 579 * k) / 2;
        auto px = [&](double xMm, double yMm) {
            return obraz.pixelColor(int(x0 + xMm * k), int(y0 + yMm * k));
        };
        // Inside sheet 1, away from strips and numbers: white paper tinted by the drawing.
        const QColor srodek = px(100, 150);
        QVERIFY(srodek.alpha() == 255);
        // Sheet 1's right strip (195..210 mm) carries the primary tint: bluer than the sheet.
        int niebieskie = 0;
        // Hatching leaves gaps between its lines, so the strip is sampled at 100 heights and more
        // than ten bluish hits are enough.
        for (double y = 100; y < 200; y += 1)
            if (px(202, y).blue() > px(202, y).red() + 10)
                ++niebieskie;
        QVERIFY2(niebieskie > 10, qPrintable(QString::number(niebieskie)));
        // The contrast check: the middle of the sheet must not be tinted blue, or the hits in the
        // strip would prove nothing.
        QVERIFY(srodek.blue() <= srodek.red() + 5);
        // Outside the sheets nothing is painted.
        QCOMPARE(obraz.pixelColor(2, 2).alpha(), 0);

        // The same plan and colours need no repaint; a new plan does.
        MalarzPodzialu teSame = malarz;
        // A copy of the painter counts as unchanged. One built afresh asks for a repaint even from
        // equal arguments, as the next check shows, so equal contents alone do not avoid
        // repainting.
        QVERIFY(!teSame.czyOdmalowac(malarz));
        QVERIFY(MalarzPodzialu(plan, podstawowy, QColor(220, 220, 220), Qt::black).czyOdmalowac(malarz));
        QVERIFY(MalarzPodzialu(plan, Qt::red, QColor(220, 220, 220), Qt::black).czyOdmalowac(teSame));
    }

    // The drawing's first page lies under the grid where the grid says it is: its red left
    // half under the left sheets, white paper on the right.
    void pageIsDrawnUnderTheGrid()
    {
        QTemporaryDir katalog;
        const QString plik = katalog.filePath(QStringLiteral("Rzut.pdf"));
        {
            QFile f(plik);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // PDF sizes are in points, 72 to an inch of 25.4 mm. The page must match the 400 × 550
            // mm given to the window, or the picture and the grid would not line up.
            f.write(testy::pdfPolowaCzerwona(400 * 72 / 25.4, 550 * 72 / 25.4));
        }
        OknoPodgladuPodzialu okno(QStringLiteral("Rzut.pdf"), info(400, 550), 1, false);
        okno.ustawPlik(plik);
        // Adds the 96 and 140 pixels around the content to its largest size, 880 × 620, so the
        // preview gets as much room as it can have.
        okno.resize(976, 760);
        okno.show();
        auto *podglad = element<PodgladPodzialu>(okno, "podglad-siatka");
        QSignalSpy narysowano(podglad, &PodgladPodzialu::narysowanoStrone);
        // Runs the event loop until the page has been drawn, for at most 10 seconds, since the
        // picture is not there as soon as the window shows.
        QVERIFY(narysowano.wait(10000));
        QVERIFY(!podglad->obrazStrony().isNull());

        // Default settings give the plan the window starts with: 2 × 2 upright sheets, 4 against 6
        // sideways.
        const auto plan = planStrony(info(400, 550), podzial_a3::UstawieniaPodzialu{}, 0);
        QVERIFY(plan.has_value());
        const QImage obraz = podglad->grab().toImage();
        const double s = plan->skala > 0 ? plan->skala : 1;
        // The white strips are in paper millimetres, so dividing by the scale brings them to
        // drawing millimetres. At scale 1 the grid spans 400 + 5 = 405 by 550 + 29 = 579 mm.
        const double ew = 400 + plan->bielXMm / s, eh = 550 + plan->bielYMm / s;
        // Repeats the preview's own placement: 16 pixels of margin on each side, the tighter axis
        // setting the factor, and the rest centred. A change to the margin there has to be made
        // here too.
        const double k = std::min((podglad->width() - 32) / ew, (podglad->height() - 32) / eh);
        const double x0 = (podglad->width() - ew * k) / 2, y0 = (podglad->height() - eh * k) / 2;
        const double dpr = obraz.devicePixelRatio();
        auto px = [&](double xMm, double yMm) {
            // The grabbed image is in device pixels, while the widget's sizes are logical, so the
            // position is multiplied by the pixel ratio.
            return obraz.pixelColor(int((x0 + xMm * k) * dpr), int((y0 + yMm * k) * dpr));
        };
        // The red half ends at 200 mm, so 100 and 300 mm fall on different halves and outside the
        // overlap at 195 to 210 mm. Colour channels are compared with a margin because the grid is
        // painted over the page.
        const QColor lewa = px(100, 150);
        const QColor prawa = px(300, 150);
        QVERIFY2(lewa.red() > lewa.green() + 80, qPrintable(lewa.name()));
        QVERIFY2(std::abs(prawa.red() - prawa.green()) < 30 && prawa.green() > 180, qPrintable(prawa.name()));

        // Moving a control repaints from the picture already there; no new render is needed.
        element<QAbstractButton>(okno, "podglad-format-1")->click();
        QCoreApplication::processEvents();
        // Here the wait has to time out, so a passing run spends the full 300 ms.
        QVERIFY(!narysowano.wait(300));
    }
};

QTEST_MAIN(TestPodgladuPodzialu)
#include "test_podglad_podzialu.moc"
