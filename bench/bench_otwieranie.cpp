// Opening a large project and scanning it, measured on the real main screen (offscreen):
// - opening a 3000-row tree: tree, names and the first paint of the window; then its scan:
//   how long, how often the table was refreshed and the longest stall of the event loop;
// - a refresh of the unchanged folder: how many PDF files had their content read (the cache);
// - the longest stall of the event loop while a scan reads a very large PDF.
// Prints figures; asserts nothing.

#include "app/shell/widzety/tkm_shell.h"

#include "pdf_testowy.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace tkm;
using namespace tkm::widzety;

namespace {

// 30 group folders of 99 files each (two thirds PDFs) plus the folders: 3000 rows.
QString projektNa3000(const QTemporaryDir &dir)
{
    const QString folder = dir.filePath(QStringLiteral("2026-EL-Duzy projekt"));
    const QByteArray pdf = testy::pdfA4(2);
    for (int g = 1; g <= 30; ++g) {
        const QString grupa = folder + QStringLiteral("/%1 Grupa").arg(g);
        QDir().mkpath(grupa);
        for (int i = 1; i <= 99; ++i) {
            const bool czyPdf = i % 3 != 0;
            testy::zapiszPlik(grupa + QStringLiteral("/%1.%2 Dokument numer %2.%3")
                                          .arg(g)
                                          .arg(i, 3, 10, QLatin1Char('0'))
                                          .arg(czyPdf ? QStringLiteral("pdf") : QStringLiteral("dwg")),
                              pdf);
        }
    }
    return folder;
}

// A PDF of about `megabajtow` MB: one page and one huge stream, as a scanned drawing would be.
QString duzyPdf(const QString &folder, int megabajtow)
{
    const QString sciezka = folder + QStringLiteral("/1 Rysunki/1.001 Skan.pdf");
    QDir().mkpath(folder + QStringLiteral("/1 Rysunki"));
    QFile plik(sciezka);
    if (!plik.open(QIODevice::WriteOnly))
        return {};
    const qint64 dlugosc = qint64(megabajtow) * 1024 * 1024;
    plik.write("%PDF-1.7\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
               "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
               "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 2384 1684] /Contents 4 0 R >>\nendobj\n"
               "4 0 obj\n<< /Length " +
               QByteArray::number(dlugosc) + " >>\nstream\n");
    const QByteArray kawalek(1024 * 1024, 'q');
    for (int i = 0; i < megabajtow; ++i)
        plik.write(kawalek);
    plik.write("\nendstream\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n");
    return sciezka;
}

// Runs the event loop as the application does until the scan ends. QTest::qWaitFor would sleep
// 10 ms between its rounds of events and so measure its own naps, not the scan.
bool czekaj(TkmShellState &stan)
{
    if (!stan.postepSkanu())
        return true;
    QEventLoop petla;
    QObject::connect(&stan, &TkmShellState::zmienionoPostep, &petla, [&] {
        if (!stan.postepSkanu())
            petla.quit();
    });
    QTimer::singleShot(600000, &petla, [&] { petla.exit(1); });
    return petla.exec() == 0;
}

// The longest gap between two turns of the event loop while it runs, sampled by a 5 ms timer.
class Przerwy
{
public:
    Przerwy()
    {
        tykanie.setInterval(5);
        QObject::connect(&tykanie, &QTimer::timeout, [this] {
            const qint64 teraz = zegar.nsecsElapsed();
            najdluzsza = std::max(najdluzsza, teraz - poprzedni);
            poprzedni = teraz;
        });
        zegar.start();
        tykanie.start();
    }
    double najdluzszaMs() const { return najdluzsza / 1e6; }

private:
    QElapsedTimer zegar;
    QTimer tykanie;
    qint64 najdluzsza = 0;
    qint64 poprzedni = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplikacja(argc, argv);
    const int megabajtow = argc > 1 ? QByteArray(argv[1]).toInt() : 500;
    QTemporaryDir dir;

    {
        const QString folder = projektNa3000(dir);
        TkmShell okno;
        okno.resize(1280, 720);
        okno.show();
        QElapsedTimer zegar;
        zegar.start();
        int odswiezenia = 0;
        QObject::connect(&okno.stan(), &TkmShellState::zmieniono, [&] { ++odswiezenia; });
        okno.stan()._otworzFolder(folder);
        okno.repaint();
        const double otwarcie = zegar.nsecsElapsed() / 1e6;
        const auto wiersze = okno.stan().projekt().pozycje().size();
        odswiezenia = 0;
        double skan = 0;
        double przerwa = 0;
        {
            const Przerwy przerwy;
            if (!czekaj(okno.stan()))
                return 1;
            skan = zegar.nsecsElapsed() / 1e6 - otwarcie;
            przerwa = przerwy.najdluzszaMs();
        }
        const int poPierwszym = okno.stan().projekt().skan().odczytanePliki();
        zegar.restart();
        okno.stan()._odswiez();
        okno.repaint();
        const double odswiezenie = zegar.nsecsElapsed() / 1e6;
        czekaj(okno.stan());
        std::printf("open %lld-row tree (tree, names, first paint): %.1f ms\n",
                    static_cast<long long>(wiersze), otwarcie);
        std::printf("its scan: %.1f ms, %d table refreshes, longest event-loop stall %.1f ms\n", skan,
                    odswiezenia, przerwa);
        std::printf(
            "first scan read %d PDF files; refresh of the unchanged folder: %.1f ms, read %d PDF files\n",
            poPierwszym, odswiezenie, okno.stan().projekt().skan().odczytanePliki() - poPierwszym);
    }

    {
        const QString folder = dir.filePath(QStringLiteral("Skan"));
        if (duzyPdf(folder, megabajtow).isEmpty())
            return 1;
        TkmShell okno;
        okno.show();
        okno.stan()._otworzFolder(folder);
        QElapsedTimer zegar;
        zegar.start();
        double przerwa = 0;
        {
            const Przerwy przerwy;
            czekaj(okno.stan());
            przerwa = przerwy.najdluzszaMs();
        }
        std::printf("scan of a %d MB PDF: %.0f ms in all, longest event-loop stall %.1f ms, pages read: %d\n",
                    megabajtow, zegar.nsecsElapsed() / 1e6, przerwa,
                    okno.stan().projekt().infoPdf().isEmpty()
                        ? -1
                        : okno.stan().projekt().infoPdf().cbegin()->strony);
    }
    return 0;
}
