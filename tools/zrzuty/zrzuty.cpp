// Drives the main window on a project into the scenes worth looking at and saves each as the
// screen shows it: tkm-zrzuty PROJEKT FOLDER_WYNIKOW ROZMIAR (e.g. 1280x720).
#include "app/services/ustawienia_programu.h"
#include "app/shell/widzety/tkm_shell.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <functional>

using namespace tkm;

namespace {

void czekaj(int ms)
{
    QElapsedTimer zegar;
    zegar.start();
    while (zegar.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool czekajNa(const std::function<bool()> &warunek, int ms = 60000)
{
    QElapsedTimer zegar;
    zegar.start();
    while (!warunek()) {
        if (zegar.elapsed() > ms)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void zdjecie(const QString &folder, const QString &scena, const QString &rozmiar)
{
    czekaj(600); // the last paint reaches the screen
    const QString plik = QStringLiteral("%1/%2-%3.png").arg(folder, scena, rozmiar);
    QGuiApplication::primaryScreen()->grabWindow(0).save(plik);
    std::printf("%s\n", qPrintable(plik));
}

QString pierwszyPdf(const TkmShellState &stan)
{
    for (const drzewo::PozycjaListy &w : stan.pozycje())
        if (!w.czyFolder && w.nazwa.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) &&
            !stan._pomijanyPdf(w) && !stan._folderPomijany(w.sciezka) && !numeracja::przekladka(w))
            return w.sciezka;
    return {};
}

} // namespace

int main(int argc, char **argv)
{
    QApplication aplikacja(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "użycie: tkm-zrzuty PROJEKT FOLDER_WYNIKOW SZERxWYS\n");
        return 2;
    }
    const QString projekt = QString::fromLocal8Bit(argv[1]);
    const QString wyniki = QString::fromLocal8Bit(argv[2]);
    const QString rozmiar = QString::fromLocal8Bit(argv[3]);
    const int szer = rozmiar.section(QLatin1Char('x'), 0, 0).toInt();
    const int wys = rozmiar.section(QLatin1Char('x'), 1, 1).toInt();
    ustawienia_programu::ustawPodgladWidoczny(false);

    widzety::TkmShell okno({projekt});
    okno.move(0, 0);
    okno.resize(szer, wys);
    okno.show();
    TkmShellState &stan = okno.stan();
    if (!czekajNa([&] { return stan.folder() && !stan.skanujeSie() && !stan.pozycje().isEmpty(); }))
        return 1;

    // A command's message: the footer stamped into the first PDF.
    const QString pdf = pierwszyPdf(stan);
    for (const drzewo::PozycjaListy &w : stan.pozycje())
        if (w.sciezka == pdf)
            stan._wpiszStopke(w);
    czekajNa([&] { return !stan.obrobkaPdf() && !stan.skanujeSie(); });
    zdjecie(wyniki, QStringLiteral("komunikat"), rozmiar);

    // The preview pane of that PDF.
    okno.findChild<QToolButton *>(QStringLiteral("przycisk-podglad"))->click();
    stan._zaznaczJedna(pdf);
    czekaj(4000);
    zdjecie(wyniki, QStringLiteral("podglad"), rozmiar);
    okno.findChild<QToolButton *>(QStringLiteral("przycisk-podglad"))->click();

    // The preflight's work list, with its first line shown in the table.
    stan.wybierzZMenu(QStringLiteral("sprawdz"));
    czekaj(300);
    if (auto *pokaz = okno.findChild<QAbstractButton *>(QStringLiteral("przeglad-pokaz-0")))
        pokaz->click();
    zdjecie(wyniki, QStringLiteral("przeglad"), rozmiar);

    // A long report: the footers of the whole volume, the files gone from the disk after the
    // confirmation (as when another program moved them), so each one fails.
    const auto usunPdfy = [&] {
        QDirIterator pliki(projekt, {QStringLiteral("*.pdf"), QStringLiteral("*.PDF")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (pliki.hasNext()) {
            const QString plik = pliki.next();
            QFile::rename(plik, plik + QStringLiteral(".przeniesiony"));
        }
    };
    bool sfotografowany = false;
    QTimer odpowiedz;
    odpowiedz.setInterval(100);
    QObject::connect(&odpowiedz, &QTimer::timeout, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        if (auto *wykonaj = dialog->findChild<QAbstractButton *>(QStringLiteral("okno-info-akcja-1"))) {
            usunPdfy();
            wykonaj->click();
            return;
        }
        if (!sfotografowany && !stan.obrobkaPdf()) {
            sfotografowany = true;
            zdjecie(wyniki, QStringLiteral("raport"), rozmiar);
            if (auto *zamknij = dialog->findChild<QAbstractButton *>(QStringLiteral("okno-info-akcja-0")))
                zamknij->click();
        }
    });
    odpowiedz.start();
    while (stan.wycofaj()) // no search, no selection: the whole volume
        ;
    stan.wybierzZMenu(QStringLiteral("wsad-stopka"));
    czekajNa([&] { return sfotografowany; }, 120000);
    return sfotografowany ? 0 : 1;
}
