// What the window tells a user and how it lets them act on it: transient messages, report
// dialogs, the preflight's work list, focus and selection, the main menu and the preview pane.
// Real widgets, offscreen, at the sizes users have.
#include "app/services/ustawienia_programu.h"
#include "app/shell/widzety/menu_glowne.h"
#include "app/shell/widzety/model_tabeli.h"
#include "app/shell/widzety/okno_info.h"
#include "app/shell/widzety/okno_przegladu.h"
#include "app/shell/widzety/panel_podgladu.h"
#include "app/shell/widzety/pasek_wyszukiwania.h"
#include "app/shell/widzety/tabela_projektu.h"
#include "app/shell/widzety/tkm_shell.h"
#include "app/shell/widzety/widok_tabeli.h"

#include "pdf_testowy.h"
#include "shell/stan_testowy.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QSplitter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QWheelEvent>

using namespace tkm;
using namespace tkm::widzety;

namespace {

bool otworz(TkmShell &okno, const QString &folder)
{
    okno.stan()._otworzFolder(folder);
    return QTest::qWaitFor([&] { return okno.stan().projekt().folder() && !okno.stan().postepSkanu(); },
                           30000);
}

QRect wOknie(const QWidget *w, const QWidget *okno)
{
    return QRect(w->mapTo(okno, QPoint(0, 0)), w->size());
}

} // namespace

class TestInformacjiZwrotnej : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        ustawienia_programu::ustawPodgladWidoczny(false);
    }

    // Every message's box is as high as its wrapped text, at both window sizes, and showing
    // it moves nothing in the table; the status line keeps the last one after it goes.
    void messageBoxHoldsItsTextAndLeavesTheTableInPlace()
    {
        QTemporaryDir dir;
        const QString folder = testy::projektOpisow(dir, 30);
        const QStringList teksty{
            QStringLiteral("Zmieniono nazwy: 4"),
            QStringLiteral("Wpisano stopkę: 1.001 Strona tytułowa.pdf, strony 002–002"),
            QStringLiteral("Wpisano stopkę: 03-Protokół pomiarów instalacji elektrycznej i odgromowej "
                           "budynku hali magazynowej nr 2.pdf — strony 023–024"),
            QStringLiteral("Nie udało się zapisać: ") + QString(40, QLatin1Char('x')).repeated(8),
        };
        for (const QSize rozmiar : {QSize(1280, 720), QSize(1920, 1080)}) {
            TkmShell okno;
            okno.resize(rozmiar);
            okno.show();
            QVERIFY(QTest::qWaitForWindowExposed(&okno));
            QVERIFY(otworz(okno, folder));
            QCoreApplication::processEvents();
            auto *widok = okno.findChild<WidokTabeli *>();
            const QRect tabelaPrzed = wOknie(widok->viewport(), &okno);
            const int przewiniecie = widok->verticalScrollBar()->value();
            auto *wiadomosc = okno.findChild<QLabel *>(QStringLiteral("komunikat"));
            for (const QString &tekst : teksty) {
                okno.komunikat(tekst);
                QCoreApplication::processEvents();
                QVERIFY(wiadomosc->isVisible());
                // The box's padding is 12 px above and below, 16 px at the sides.
                const int szerokoscTekstu = wiadomosc->width() - 32;
                const QRect potrzebny = wiadomosc->fontMetrics().boundingRect(
                    QRect(0, 0, szerokoscTekstu, 100000), Qt::TextWordWrap, tekst);
                QVERIFY2(wiadomosc->height() - 24 >= potrzebny.height(),
                         qPrintable(QStringLiteral("%1: %2 < %3 px")
                                        .arg(tekst.left(20))
                                        .arg(wiadomosc->height() - 24)
                                        .arg(potrzebny.height())));
                // A short message stays on one line.
                if (tekst.size() < 60)
                    QVERIFY(wiadomosc->height() - 24 < 2 * wiadomosc->fontMetrics().lineSpacing());
                QVERIFY(okno.rect().contains(wOknie(wiadomosc, &okno)));
                QCOMPARE(wOknie(widok->viewport(), &okno), tabelaPrzed);
                QCOMPARE(widok->verticalScrollBar()->value(), przewiniecie);
            }
            auto *ostatni = okno.findChild<QLabel *>(QStringLiteral("ostatni-komunikat"));
            QVERIFY(ostatni);
            QCOMPARE(ostatni->text(), teksty.last());
            QTRY_VERIFY_WITH_TIMEOUT(!wiadomosc->isVisible(), 16000);
            QCOMPARE(ostatni->text(), teksty.last());
            QCOMPARE(widok->zapasDolny(), 0);
        }
    }

    // A report of 200 lines stays within the screen (at most 720 pixels here), scrolls its
    // body and shows its button; a short one has no scrollbar and is not stretched.
    void longReportFitsTheScreenAndShowsItsButton()
    {
        QWidget rodzic;
        rodzic.resize(1280, 720);
        rodzic.show();
        QStringList linie;
        for (int i = 1; i <= 200; ++i)
            linie << QStringLiteral("• %1 Protokół pomiarów.pdf — brak dostępu")
                         .arg(i, 3, 10, QLatin1Char('0'));
        const QRect ekran = rodzic.screen()->availableGeometry();
        const int granica = std::min(720, ekran.height());
        struct Przypadek
        {
            const char *nazwa;
            QString tekst;
            bool przewija;
        };
        for (const Przypadek &p : {Przypadek{"long", linie.join(QLatin1Char('\n')), true},
                                   Przypadek{"short", QStringLiteral("Zrobione: 3 pliki"), false}}) {
            OknoInfo okno({stan::przyciskRaportu()}, ikona_info::blad, p.tekst, QStringLiteral("Raport"),
                          &rodzic);
            okno.show();
            QVERIFY(QTest::qWaitForWindowExposed(&okno));
            QVERIFY2(okno.frameGeometry().height() <= granica, p.nazwa);
            auto *przycisk = okno.findChild<QPushButton *>(QStringLiteral("okno-info-akcja-0"));
            QVERIFY(przycisk && przycisk->isVisible());
            QCOMPARE(przycisk->text(), QStringLiteral("Zamknij"));
            QVERIFY2(okno.rect().contains(QRect(przycisk->mapTo(&okno, QPoint(0, 0)), przycisk->size())),
                     p.nazwa);
            auto *przewijanie = okno.findChild<QScrollArea *>(QStringLiteral("okno-info-przewijanie"));
            QVERIFY(przewijanie);
            QCOMPARE(przewijanie->verticalScrollBar()->maximum() > 0, p.przewija);
            if (p.przewija) {
                // The whole text is there to scroll to, none of it dropped.
                auto *tresc = okno.findChild<QLabel *>(QStringLiteral("okno-info-tekst"));
                QVERIFY(tresc->text().endsWith(QStringLiteral("200 Protokół pomiarów.pdf — brak dostępu")));
            } else {
                QVERIFY(okno.height() < 300);
            }
            okno.close();
        }
    }

    // The preflight's list stays open across "Pokaż" and Enter, each making its row the
    // table's current row; a file fixed meanwhile is struck off when the list is brought up to
    // date; a note that is never printed is no rename problem; the heading counts problems,
    // files and the project's PDFs apart.
    void preflightIsAWorkListThatStaysOpen()
    {
        QTemporaryDir dir;
        const QString folder = testy::projektOpisow(dir, 6);
        testy::zapiszPlik(folder + QStringLiteral("/1 Dokumentacja/notatka robocza.txt"), "do zrobienia");
        TkmShell okno;
        okno.resize(1280, 720);
        okno.show();
        QVERIFY(QTest::qWaitForWindowExposed(&okno));
        QVERIFY(otworz(okno, folder));
        okno.stan().wybierzZMenu(QStringLiteral("sprawdz"));
        auto *panel = okno.findChild<PanelPrzegladu *>();
        QVERIFY(panel);
        QTRY_VERIFY(panel->isVisible());
        // Six unstamped PDFs: one footer problem each; the note is not listed.
        QCOMPARE(panel->problemy().size(), 6);
        for (const przeglad_wydruku::Problem &p : panel->problemy())
            QVERIFY2(!p.nazwa.endsWith(QLatin1String(".txt")), qPrintable(p.opis));
        auto *naglowek = panel->findChild<QLabel *>(QStringLiteral("przeglad-podsumowanie"));
        QCOMPARE(naglowek->text(),
                 QStringLiteral("Do poprawienia: 6 problemów w 6 plikach (PDF-ów w projekcie: 6)"));
        QVERIFY(panel->findChild<QPushButton *>(QStringLiteral("przeglad-napraw-stopki")));

        auto *widok = okno.findChild<WidokTabeli *>();
        QTest::mouseClick(panel->findChild<QPushButton *>(QStringLiteral("przeglad-pokaz-2")),
                          Qt::LeftButton);
        QVERIFY(panel->isVisible());
        QCOMPARE(okno.stan().zaznaczone(), QStringList{panel->problemy()[2].sciezka});
        QCOMPARE(widok->biezacy(), panel->problemy()[2].sciezka);

        panel->lista()->setFocus();
        panel->lista()->setCurrentItem(panel->lista()->topLevelItem(4));
        QTest::keyClick(panel->lista(), Qt::Key_Return);
        QVERIFY(panel->isVisible());
        QCOMPARE(okno.stan().zaznaczone(), QStringList{panel->problemy()[4].sciezka});
        QCOMPARE(widok->biezacy(), panel->problemy()[4].sciezka);

        // The fourth file gets its footer; the list strikes it off and keeps the others.
        const QString naprawiony = panel->problemy()[3].sciezka;
        okno.stan()._wpiszStopke(testy::wiersz(okno.stan(), naprawiony));
        QVERIFY(testy::czekajNaKoniecObrobki(okno.stan()));
        QTRY_VERIFY_WITH_TIMEOUT(panel->skreslony(3), 10000);
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->problemy().size(), 6);
        for (int i : {0, 1, 2, 4, 5})
            QVERIFY(!panel->skreslony(i));
        QCOMPARE(naglowek->text(),
                 QStringLiteral("Do poprawienia: 5 problemów w 5 plikach (PDF-ów w projekcie: 6)"));
        QVERIFY(!panel->findChild<QPushButton *>(QStringLiteral("przeglad-pokaz-3"))->isEnabled());
    }

    // After opening, the keys go to the table; Esc clears the search, then the selection; F2
    // renames the current row and the selection and the current row follow the new name; after
    // Ctrl+A the current row keeps its frame.
    void focusEscAndTheSelectionAfterARename()
    {
        QTemporaryDir dir;
        const QString folder = testy::projektOpisow(dir, 5);
        TkmShell okno;
        okno.resize(1280, 720);
        okno.show();
        okno.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&okno));
        QVERIFY(otworz(okno, folder));
        auto *widok = okno.findChild<WidokTabeli *>();
        QTRY_COMPARE(QApplication::focusWidget(), widok);
        TkmShellState &stan = okno.stan();

        // Ctrl+F, a fragment, Esc: the search is cleared and the keys are back in the table.
        QTest::keyClick(&okno, Qt::Key_F, Qt::ControlModifier);
        auto *pole = okno.findChild<PasekWyszukiwania *>()->pole(0);
        QTRY_COMPARE(QApplication::focusWidget(), pole);
        QTest::keyClicks(pole, QStringLiteral("003"));
        QCOMPARE(stan.widoczne().size(), 2); // the folder and the file
        QTest::keyClick(pole, Qt::Key_Escape);
        QVERIFY(!stan.filtrAktywny());
        QCOMPARE(QApplication::focusWidget(), widok);

        // Two rows selected; Esc clears them, a further Esc does nothing.
        QTest::keyClick(widok, Qt::Key_Down);
        QTest::keyClick(widok, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(stan.zaznaczone().size(), 2);
        QTest::keyClick(widok, Qt::Key_Escape);
        QVERIFY(stan.zaznaczone().isEmpty());

        // F2 on the current row, a new name typed into the dialog.
        const QString stara = stan.widoczne()[2].sciezka;
        widok->ustawBiezacy(stara);
        stan._zaznaczJedna(stara);
        QTimer::singleShot(0, [] {
            QTRY_VERIFY(QApplication::activeModalWidget());
            auto *nowa =
                QApplication::activeModalWidget()->findChild<QLineEdit *>(QStringLiteral("nowa-nazwa-pole"));
            QVERIFY(nowa);
            nowa->setText(QStringLiteral("1.002 Opis po zmianie.pdf"));
            QTest::keyClick(nowa, Qt::Key_Return);
        });
        QTest::keyClick(widok, Qt::Key_F2);
        const QString nowaSciezka =
            QFileInfo(stara).absolutePath() + QStringLiteral("/1.002 Opis po zmianie.pdf");
        QTRY_VERIFY(QFileInfo::exists(nowaSciezka));
        QTRY_VERIFY(!stan.skanujeSie());
        QCOMPARE(stan.zaznaczone(), QStringList{nowaSciezka});
        QCOMPARE(widok->biezacy(), nowaSciezka);
        // The menu's batch entries speak of the one row the table highlights.
        for (const PozycjaMenu &m : stan.pozycjeMenu())
            if (m.klucz == QLatin1String("wsad-stopka"))
                QCOMPARE(m.podtytul, QStringLiteral("zaznaczone wiersze: 1"));
        QVERIFY(widok->model()->index(2, 1).data(ModelTabeli::WierszRola).value<OpisWiersza>().zaznaczony);

        // Ctrl+A selects every file; the current row is still framed where it was. (Offscreen
        // no window manager gives the focus back after the dialog.)
        okno.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&okno));
        widok->setFocus();
        QTest::keyClick(widok, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(stan.zaznaczone().size(), 5);
        QCOMPARE(widok->biezacy(), nowaSciezka);
        QVERIFY(widok->hasFocus());
    }

    // The page is drawn as wide as the pane; widening the pane draws it wider, Ctrl+wheel
    // zooms, "Wysokość" fits the whole page into the pane's height; opening another project
    // empties the pane.
    void previewFollowsThePaneWidthAndZooms()
    {
        ustawienia_programu::ustawPodgladWidoczny(true);
        QTemporaryDir dir;
        const QString folder = testy::projektOpisow(dir, 2);
        const QString plik = folder + QStringLiteral("/1 Dokumentacja/1.002 Opis.pdf");
        TkmShell okno;
        okno.resize(1280, 720);
        okno.show();
        QVERIFY(QTest::qWaitForWindowExposed(&okno));
        QVERIFY(otworz(okno, folder));
        auto *panel = okno.findChild<PanelPodgladu *>();
        QVERIFY(panel && panel->isVisible());
        auto *podzial = okno.findChild<QSplitter *>(QStringLiteral("podzial-podgladu"));
        podzial->setSizes({900, 300});
        QCoreApplication::processEvents();
        QSignalSpy gotowe(panel, &PanelPodgladu::gotowe);
        okno.stan()._zaznaczJedna(plik);
        QVERIFY(gotowe.wait(20000));
        auto *przewijanie = panel->findChild<QScrollArea *>();
        const auto szerokoscObrazu = [&] { return panel->strony().value(0).width(); };
        const int waski = szerokoscObrazu();
        QVERIFY2(waski <= przewijanie->viewport()->width() && waski >= przewijanie->viewport()->width() - 8,
                 qPrintable(QStringLiteral("%1 vs %2").arg(waski).arg(przewijanie->viewport()->width())));

        podzial->setSizes({600, 600});
        QTRY_VERIFY_WITH_TIMEOUT(szerokoscObrazu() > waski + 200, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(szerokoscObrazu() - (przewijanie->viewport()->width() - 4)) <= 1,
                                 20000);
        const int szeroki = szerokoscObrazu();

        // Ctrl+wheel up: a quarter larger.
        QWheelEvent kolko(QPointF(50, 50), przewijanie->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                          QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(przewijanie->viewport(), &kolko);
        QTRY_VERIFY_WITH_TIMEOUT(
            std::abs(szerokoscObrazu() - (przewijanie->viewport()->width() - 4) * 1.25) <= 2, 20000);
        QVERIFY(szerokoscObrazu() > szeroki);

        // The whole A4 page in the pane's height.
        panel->findChild<QToolButton *>(QStringLiteral("podglad-wysokosc"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(
            !panel->strony().isEmpty() &&
                std::abs(panel->strony()[0].height() - (przewijanie->viewport()->height() - 4)) <= 1,
            20000);

        QTemporaryDir inny;
        QVERIFY(otworz(okno, testy::projektOpisow(inny, 1, QStringLiteral("2026-EL-Inny"))));
        QTRY_VERIFY(panel->sciezka().isEmpty());
        ustawienia_programu::ustawPodgladWidoczny(false);
    }

    // At 1280×720 the main menu is one column that never lies over its ⋮ button, and a second
    // click on the button closes it without choosing anything.
    void mainMenuStaysClearOfItsButton()
    {
        QTemporaryDir dir;
        TkmShell okno;
        okno.resize(1280, 720);
        okno.move(okno.screen()->availableGeometry().topLeft());
        okno.show();
        okno.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&okno));
        QVERIFY(otworz(okno, testy::projektOpisow(dir, 3)));
        auto *przycisk = okno.findChild<QToolButton *>(QStringLiteral("przycisk-menu"));
        auto *menu = okno.findChild<MenuGlowne *>();
        QVERIFY(przycisk && menu);
        QTest::mouseClick(przycisk, Qt::LeftButton);
        QTRY_VERIFY(menu->isVisible());
        const QRect naPrzycisku(przycisk->mapToGlobal(QPoint(0, 0)), przycisk->size());
        QVERIFY2(!menu->geometry().intersects(naPrzycisku), qPrintable(QStringLiteral("menu %1,%2 %3x%4")
                                                                           .arg(menu->x())
                                                                           .arg(menu->y())
                                                                           .arg(menu->width())
                                                                           .arg(menu->height())));
        QVERIFY(okno.screen()->availableGeometry().contains(menu->geometry()));
        // One column: every entry starts at the same x.
        QSet<int> lewe;
        for (QAction *a : menu->actions())
            if (!a->isSeparator())
                lewe.insert(menu->actionGeometry(a).left());
        QCOMPARE(lewe.size(), 1);

        QTest::mouseClick(przycisk, Qt::LeftButton);
        QTRY_VERIFY(!menu->isVisible());
        QTest::qWait(300);
        QVERIFY(!menu->isVisible());
        QVERIFY(!okno.stan().obrobkaPdf());
    }
};

int main(int argc, char **argv)
{
    // One screen of 1280×720, the smallest users have: the menu and the reports must fit it.
    QTemporaryDir ustawieniaEkranu;
    const QString plik = ustawieniaEkranu.filePath(QStringLiteral("ekran.json"));
    QFile opis(plik);
    if (!opis.open(QIODevice::WriteOnly))
        return 1;
    opis.write(R"({"screens": [{"name": "ekran", "x": 0, "y": 0, "width": 1280, "height": 720,
                  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    opis.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + plik.toUtf8());
    QApplication aplikacja(argc, argv);
    TestInformacjiZwrotnej test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_informacja_zwrotna.moc"
