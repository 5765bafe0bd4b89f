// Stamping the footer and page numbers of a whole 300-file, 3000-page project in one batch,
// beside the sum of single `tkm stopka` runs on the same files and beside `qpdf --overlay`
// of a prepared stamp per file; then renumbering the project after an insertion and undoing
// it, each a `tkm` process. Prints wall and CPU times and pages per second.
//
//   bench_wolumin [PROBKA]   PROBKA: how many files the single runs and qpdf take (default
//                            all 300); their totals are then scaled to 300 files and say so.
#include "app/pdf_forming/czcionki_pdf.h"
#include "app/pdf_forming/dokument_pdf.h"
#include "app/pdf_forming/grafika_pdf.h"
#include "app/tom/projekt.h"
#include "app/tom/wsad_pdf.h"

#include "bench/pomiary.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

using namespace tkm;

namespace {

using pomiary::procesor;
using pomiary::zapisz;

constexpr int folderow = 10;
constexpr int plikowWFolderze = 30;
constexpr int stronPliku = 10;

QByteArray dokument()
{
    pdf::DokumentPdf d = pdf::DokumentPdf::pusty();
    const auto czcionka = czcionki_pdf::czcionkaPola(11);
    for (int i = 0; i < stronPliku; ++i) {
        const int s = d.nowaStrona({595.28, 841.89});
        pdf::GrafikaPdf g = d.grafika(s);
        for (int w = 0; w < 40; ++w)
            g.tekst(czcionka,
                    QStringLiteral("Wiersz %1 strony %2: protokół pomiarów izolacji.").arg(w).arg(i + 1),
                    {60, 60.0 + w * 18, 480, 14}, {0, 0, 0});
        g.zakoncz();
    }
    return d.zapisz();
}

// A page number and a footer drawn as content, what an overlay tool would lay over each page.
QByteArray stempel()
{
    pdf::DokumentPdf d = pdf::DokumentPdf::pusty();
    const auto numer = czcionki_pdf::czcionkaPola(14);
    const auto stopka = czcionki_pdf::czcionkaPola(6.5);
    const double mm = 2.835714286;
    for (int i = 0; i < stronPliku; ++i) {
        const int s = d.nowaStrona({595.28, 841.89});
        pdf::GrafikaPdf g = d.grafika(s);
        const pdf::Prostokat rn{595.28 - 20 * mm, 841.89 - 14 * mm, 14 * mm, 9 * mm};
        g.tekst(numer, QString::number(i + 1).rightJustified(3, QLatin1Char('0')), rn, {0, 0, 255},
                pdf::Wyrownanie::doSrodka, pdf::WyrownaniePionowe::doSrodka);
        g.tekst(stopka, QStringLiteral("EL | 1.001 Dokument.pdf (strona %1 z %2)").arg(i + 1).arg(stronPliku),
                {5 * mm, 841.89 - 9 * mm, 180 * mm, 4 * mm}, {0, 0, 255}, pdf::Wyrownanie::doLewej,
                pdf::WyrownaniePionowe::doSrodka);
        g.zakoncz();
    }
    return d.zapisz();
}

// Builds the project and returns its files in table order.
QStringList projekt(const QString &folder, const QByteArray &pdf)
{
    QStringList pliki;
    for (int f = 1; f <= folderow; ++f) {
        const QString grupa = QStringLiteral("%1 Grupa").arg(f);
        QDir().mkpath(folder + QLatin1Char('/') + grupa);
        for (int p = 1; p <= plikowWFolderze; ++p) {
            const QString plik = QStringLiteral("%1/%2/%3.%4 Dokument %4.pdf")
                                     .arg(folder, grupa)
                                     .arg(f)
                                     .arg(p, 3, 10, QLatin1Char('0'));
            zapisz(plik, pdf);
            pliki << plik;
        }
    }
    return pliki;
}

struct Pomiar
{
    double sciana = 0;   // ms
    double procesor = 0; // ms
};

bool uruchom(const QString &program, const QStringList &argumenty)
{
    QProcess p;
    p.start(program, argumenty);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void wypisz(const char *co, const Pomiar &m, int plikow, double skala)
{
    const double stron = static_cast<double>(plikow) * stronPliku;
    std::printf("%-44s %9.0f ms wall, %9.0f ms CPU  (%d files%s)  %7.1f pages/s\n", co, m.sciana * skala,
                m.procesor * skala, plikow, skala != 1 ? ", scaled to 300" : "", stron / (m.sciana / 1000));
}

QHash<QString, QByteArray> skroty(const QString &folder)
{
    QHash<QString, QByteArray> wynik;
    for (const QString &plik : pomiary::plikiPdf(folder)) {
        QFile f(plik);
        f.open(QIODevice::ReadOnly);
        wynik.insert(plik, QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1));
    }
    return wynik;
}

// How many files of `przed` are byte for byte as they were.
int takieSame(const QHash<QString, QByteArray> &przed, const QHash<QString, QByteArray> &teraz)
{
    int zgodne = 0;
    for (auto it = przed.cbegin(); it != przed.cend(); ++it)
        zgodne += teraz.value(it.key()) == it.value();
    return zgodne;
}

// A document inserted at the front of the stamped project moves every later number: `tkm
// numeruj --tak` stamps all 301 files again, `tkm cofnij --tak` takes that back, and a second
// one takes back the batch's stamps too. Each is a process of its own; the files are compared
// with their digests before each step.
void renumeracjaICofniecie(const QString &folder, const QByteArray &pdf)
{
    const QHash<QString, QByteArray> ostemplowane = skroty(folder);
    const QString nowy = folder + QStringLiteral("/1 Grupa/1.000 Dokument wstawiony.pdf");
    zapisz(nowy, pdf);
    const std::string tkm = TKM_EXE;
    const std::string f = folder.toStdString();
    const pomiary::Pomiar numeruj = pomiary::uruchom({tkm, "numeruj", f, "--tak"}, "/dev/null", "/dev/null");
    const int zmienione = static_cast<int>(ostemplowane.size()) - takieSame(ostemplowane, skroty(folder));
    const qint64 dziennik = [&] {
        qint64 bajty = 0;
        QDirIterator it(folder + QStringLiteral("/.teczkomat"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            bajty += QFileInfo(it.next()).size();
        return bajty;
    }();
    const pomiary::Pomiar cofnij = pomiary::uruchom({tkm, "cofnij", f, "--tak"}, "/dev/null", "/dev/null");
    const int poCofnieciu = takieSame(ostemplowane, skroty(folder));
    const pomiary::Pomiar cofnijWsad =
        pomiary::uruchom({tkm, "cofnij", f, "--tak"}, "/dev/null", "/dev/null");
    int czyste = 0;
    for (const QByteArray &skrot : skroty(folder))
        czyste += skrot == QCryptographicHash::hash(pdf, QCryptographicHash::Sha1);

    std::printf("\nrenumbering after inserting a document at the front (%d files), then undoing it:\n",
                static_cast<int>(ostemplowane.size()) + 1);
    pomiary::wypisz("tkm numeruj --tak", numeruj);
    std::printf("    %d of %d stamped files changed; journal and kept originals: %.1f KB\n", zmienione,
                static_cast<int>(ostemplowane.size()), dziennik / 1024.0);
    pomiary::wypisz("tkm cofnij --tak (the renumbering)", cofnij);
    std::printf("    byte for byte as before the renumbering: %d of %d; undo / renumbering: %.2f wall, "
                "%.2f CPU\n",
                poCofnieciu, static_cast<int>(ostemplowane.size()), cofnij.scianaMs / numeruj.scianaMs,
                cofnij.procesorMs / numeruj.procesorMs);
    pomiary::wypisz("tkm cofnij --tak (the batch)", cofnijWsad);
    std::printf("    files back to the unstamped document: %d of %d\n", czyste,
                static_cast<int>(ostemplowane.size()) + 1);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication aplikacja(argc, argv);
    const int wszystkich = folderow * plikowWFolderze;
    const int probka =
        argc > 1 ? std::clamp(QString::fromLocal8Bit(argv[1]).toInt(), 1, wszystkich) : wszystkich;
    const double skala = static_cast<double>(wszystkich) / probka;

    QTemporaryDir katalog;
    const QByteArray pdf = dokument();
    const QString stemplePlik = katalog.filePath(QStringLiteral("stempel.pdf"));
    zapisz(stemplePlik, stempel());
    std::printf("project: %d files x %d A4 pages = %d pages, %.1f KB per file\n", wszystkich, stronPliku,
                wszystkich * stronPliku, pdf.size() / 1024.0);

    // 1. The batch: open the project as the table does, plan, stamp every file in place.
    const QString folderWsadu = katalog.filePath(QStringLiteral("2026-EL-Wsad"));
    projekt(folderWsadu, pdf);
    QElapsedTimer t;
    double p0 = procesor(RUSAGE_SELF);
    t.start();
    tom::Projekt otwarty;
    otwarty.otworzIZeskanuj(folderWsadu);
    const double otwarcie = t.nsecsElapsed() / 1e6;
    const wsad_pdf::PlanWsadu plan = wsad_pdf::zaplanuj(otwarty, wsad_pdf::PolecenieWsadu::stopkaINumer, {});
    const wsad_pdf::WynikWsadu wynik = wsad_pdf::wykonaj(plan, formowanie_pdf::TrybZapisu::nadpisz);
    const Pomiar wsad{t.nsecsElapsed() / 1e6, procesor(RUSAGE_SELF) - p0};
    std::printf("batch: %d files done, %d failed, %d pages stamped (opening and scan: %.0f ms)\n",
                wynik.zrobione(), wynik.bledy(), wynik.strony(), otwarcie);

    // 2. The same files one `tkm stopka` process each, as a script without the batch would.
    const QString folderPojedynczo = katalog.filePath(QStringLiteral("2026-EL-Pojedynczo"));
    const QStringList pliki = projekt(folderPojedynczo, pdf);
    p0 = procesor(RUSAGE_CHILDREN);
    t.restart();
    int bledy = 0;
    for (int i = 0; i < probka; ++i)
        bledy +=
            !uruchom(QStringLiteral(TKM_EXE), {QStringLiteral("stopka"), pliki[i], QStringLiteral("--od"),
                                               QString::number(1 + i * stronPliku), QStringLiteral("--typ"),
                                               QStringLiteral("EL"), QStringLiteral("--nadpisz")});
    const Pomiar pojedynczo{t.nsecsElapsed() / 1e6, procesor(RUSAGE_CHILDREN) - p0};

    // 3. qpdf laying a prepared stamp over each file.
    p0 = procesor(RUSAGE_CHILDREN);
    t.restart();
    for (int i = 0; i < probka; ++i)
        bledy +=
            !uruchom(QStringLiteral("qpdf"), {pliki[i], QStringLiteral("--overlay"), stemplePlik,
                                              QStringLiteral("--"), pliki[i] + QStringLiteral(".qpdf.pdf")});
    const Pomiar qpdf{t.nsecsElapsed() / 1e6, procesor(RUSAGE_CHILDREN) - p0};

    wypisz("batch (one process, open + plan + stamp)", wsad, wszystkich, 1);
    wypisz("single tkm stopka runs, summed", pojedynczo, probka, skala);
    wypisz("qpdf --overlay per file, summed", qpdf, probka, skala);
    std::printf("batch / single runs: %.2f wall, %.2f CPU (goal <= 0.5)\n",
                wsad.sciana / (pojedynczo.sciana * skala), wsad.procesor / (pojedynczo.procesor * skala));
    std::printf("batch / qpdf --overlay: %.2f wall, %.2f CPU\n", wsad.sciana / (qpdf.sciana * skala),
                wsad.procesor / (qpdf.procesor * skala));
    if (bledy > 0)
        std::printf("%d single runs failed\n", bledy);
    renumeracjaICofniecie(folderWsadu, pdf);
    return 0;
}
