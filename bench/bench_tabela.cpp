// Painting the project table of a 3000-row project, measured on the real widgets (offscreen):
// - a screenful of rows painted with the rows' cells computed afresh (after a state change)
//   and painted again with the cells already computed;
// - a sideways scroll: its repaint time and how many rows it made the model compute (none);
// - a vertical scroll by one screen: its repaint time and the rows it computed.
// Prints figures; asserts nothing. `bench_tabela PLIK.png` also saves the window's picture.

#include "app/shell/widzety/delegat_tabeli.h"
#include "app/shell/widzety/model_tabeli.h"
#include "app/shell/widzety/tabela_projektu.h"
#include "app/shell/widzety/tkm_shell.h"
#include "app/shell/widzety/widok_tabeli.h"

#include "pdf_testowy.h"

#include "bench/pomiary.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tkm;
using namespace tkm::widzety;

namespace {

using pomiary::mediana;

// 30 group folders of 99 files each (two thirds PDFs, some with remarks in their names).
QString projektNa3000(const QTemporaryDir &dir)
{
    const QString folder = dir.filePath(QStringLiteral("2026-EL-Duzy projekt"));
    const QByteArray pdf = testy::pdfA4(2);
    const QByteArray pdfA3 = testy::pdfZeStronami({testy::a3Poziom});
    for (int g = 1; g <= 30; ++g) {
        const QString grupa = folder + QStringLiteral("/%1 Grupa rozdzielnic i tras kablowych").arg(g);
        QDir().mkpath(grupa);
        for (int i = 1; i <= 99; ++i) {
            const bool czyPdf = i % 3 != 0;
            const QString opis = i % 5 == 0
                                     ? QStringLiteral("Schemat  rozdzielnicy-RG [rev B] z opisem aparatów")
                                     : QStringLiteral("Dokument numer %1 instalacji oświetlenia").arg(i);
            testy::zapiszPlik(grupa + QStringLiteral("/%1.%2 %3.%4")
                                          .arg(g)
                                          .arg(i, 3, 10, QLatin1Char('0'))
                                          .arg(opis, czyPdf ? QStringLiteral("pdf") : QStringLiteral("dwg")),
                              i % 7 == 0 ? pdfA3 : pdf);
        }
    }
    return folder;
}

double ms(qint64 ns)
{
    return static_cast<double>(ns) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplikacja(argc, argv);
    QTemporaryDir dir;
    const QString folder = projektNa3000(dir);

    TkmShell okno;
    okno.resize(1600, 900); // a full-HD window less its frame
    okno.show();
    TkmShellState &stan = okno.stan();
    stan._otworzFolder(folder);
    if (!QTest::qWaitFor([&] { return !stan.postepSkanu(); }, 600000))
        return 1;
    QTest::qWait(50);

    auto *tabela = okno.findChild<TabelaProjektu *>();
    WidokTabeli *widok = tabela->widok();
    ModelTabeli *model = tabela->model();
    QWidget *obszar = widok->viewport();
    const int naEkranie = obszar->height() / widok->wysokoscWiersza() + 1;
    // Somewhere in the middle of the list.
    widok->verticalScrollBar()->setValue(widok->verticalScrollBar()->maximum() / 2);
    QCoreApplication::processEvents();

    // A stored layout wider than the window (percentages adding up to 150), so that the table
    // scrolls sideways.
    QList<double> szersze = stan.wagiKolumn();
    for (double &waga : szersze)
        waga *= 1.5;
    dane_projektu::dopiszDoUstawienProjektu(folder, kolumny::ukladKolumnDoJson(szersze, kolumny::tytuly()));
    stan._wczytajKolumny();
    QCoreApplication::processEvents();

    QElapsedTimer zegar;
    std::vector<double> pierwsze;
    for (int i = 0; i < 10; ++i) {
        model->przeladuj();
        widok->delegat()->zapomnijUklady();
        zegar.start();
        obszar->repaint();
        pierwsze.push_back(ms(zegar.nsecsElapsed()));
    }
    std::vector<double> zimne;
    std::vector<double> cieple;
    for (int i = 0; i < 30; ++i) {
        model->przeladuj();
        zegar.start();
        obszar->repaint();
        zimne.push_back(ms(zegar.nsecsElapsed()));
        zegar.start();
        obszar->repaint();
        cieple.push_back(ms(zegar.nsecsElapsed()));
    }

    std::vector<double> poziome;
    const int przedPoziomym = model->zbudowaneWiersze();
    QScrollBar *poziomy = widok->horizontalScrollBar();
    for (int i = 0; i < 30; ++i) {
        poziomy->setValue(i % 2 ? poziomy->maximum() : poziomy->maximum() / 3);
        zegar.start();
        obszar->repaint();
        poziome.push_back(ms(zegar.nsecsElapsed()));
    }
    const int poPoziomym = model->zbudowaneWiersze();

    QScrollBar *pionowy = widok->verticalScrollBar();
    pionowy->setValue(0);
    obszar->repaint();
    std::vector<double> pionowe;
    const int przedPionowym = model->zbudowaneWiersze();
    for (int i = 0; i < 10; ++i) {
        pionowy->setValue(pionowy->value() + obszar->height());
        zegar.start();
        obszar->repaint();
        pionowe.push_back(ms(zegar.nsecsElapsed()));
    }
    const int poPionowym = model->zbudowaneWiersze();

    std::printf("table of %lld rows, viewport %dx%d px, %d rows of %d px on screen, horizontal range %d px\n",
                static_cast<long long>(stan.widoczne().size()), obszar->width(), obszar->height(), naEkranie,
                widok->wysokoscWiersza(), poziomy->maximum());
    std::printf("first paint of a screenful (rows computed, text laid out): median %.2f ms, worst %.2f ms\n",
                mediana(pierwsze), *std::max_element(pierwsze.begin(), pierwsze.end()));
    std::printf(
        "paint a screenful after a state change (rows computed afresh): median %.2f ms, worst %.2f ms\n",
        mediana(zimne), *std::max_element(zimne.begin(), zimne.end()));
    std::printf("paint a screenful, rows already computed: median %.2f ms\n", mediana(cieple));
    std::printf("horizontal scroll: repaint median %.2f ms; rows computed by 30 scrolls: %d\n",
                mediana(poziome), poPoziomym - przedPoziomym);
    std::printf("vertical scroll by a screen: repaint median %.2f ms; rows computed per screen: %.1f\n",
                mediana(pionowe), (poPionowym - przedPionowym) / 10.0);

    if (argc > 1) {
        pionowy->setValue(0);
        poziomy->setValue(0);
        stan._zaznaczJedna(stan.widoczne().value(3).sciezka);
        QCoreApplication::processEvents();
        okno.grab().save(QString::fromLocal8Bit(argv[1]));
    }
    return 0;
}
