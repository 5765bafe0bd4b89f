// The main window as a user reads it: what lies over the table, how the menus look, the
// delete question's buttons and the preview pane of the selected PDF. Real widgets, offscreen.
#include "app/project/dane_projektu.h"
#include "app/services/ustawienia_programu.h"
#include "app/services/wersja_etykieta.h"
#include "app/shell/widzety/delegat_tabeli.h"
#include "app/shell/widzety/menu_glowne.h"
#include "app/shell/widzety/model_tabeli.h"
#include "app/shell/widzety/naglowki.h"
#include "app/shell/widzety/okno_usuwania.h"
#include "app/shell/widzety/panel_podgladu.h"
#include "app/shell/widzety/pasek_wyszukiwania.h"
#include "app/shell/widzety/styl_menu.h"
#include "app/shell/widzety/tabela_projektu.h"
#include "app/shell/widzety/tkm_shell.h"
#include "app/shell/widzety/widok_tabeli.h"
#include "app/tom/kolumny.h"

#include "pdf_testowy.h"
#include "services/program_zastepczy.h"
#include "strona_rysunku.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <tuple>

using namespace tkm;
using namespace tkm::widzety;

namespace {

// A copy of the demo project (the scan and the tests may write into it); empty when missing.
QString kopiaDemo(const QTemporaryDir &dir)
{
    const QString zrodlo = QStringLiteral(TKM_SOURCE_DIR "/examples/demo/2026-EL-Hala magazynowa Rumia");
    const QString cel = dir.filePath(QStringLiteral("2026-EL-Hala magazynowa Rumia"));
    QDirIterator it(zrodlo, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    if (!QDir().mkpath(cel))
        return {};
    while (it.hasNext()) {
        const QFileInfo plik(it.next());
        const QString sciezka = cel + QLatin1Char('/') + QDir(zrodlo).relativeFilePath(plik.filePath());
        if (plik.isDir() ? !QDir().mkpath(sciezka) : !QFile::copy(plik.filePath(), sciezka))
            return {};
    }
    return cel;
}

bool otworz(TkmShell &okno, const QString &folder)
{
    okno.stan()._otworzFolder(folder);
    return QTest::qWaitFor([&] { return !okno.stan().postepSkanu(); }, 20000);
}

QRect wOknie(const QWidget *w, const QWidget *okno)
{
    return QRect(w->mapTo(okno, QPoint(0, 0)), w->size());
}

// Closes the next modal dialog or pop-up menu as soon as it shows, noting its name, so a key
// that opens one can be tested without a user.
class Zamykacz : public QObject
{
public:
    Zamykacz()
    {
        connect(&zegar, &QTimer::timeout, this, [this] {
            QWidget *okno = QApplication::activePopupWidget();
            if (!okno)
                okno = QApplication::activeModalWidget();
            if (!okno)
                return;
            widziane << okno->objectName();
            if (auto *dialog = qobject_cast<QDialog *>(okno))
                dialog->reject();
            else
                okno->close();
        });
        zegar.start(20);
    }
    QStringList widziane;

private:
    QTimer zegar;
};

bool czerwony(const QColor &k)
{
    return k.red() > 200 && k.green() < 80 && k.blue() < 80;
}

} // namespace

class TestEkranu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The program's own settings go to a test folder, not the user's.
        QStandardPaths::setTestModeEnabled(true);
        ustawienia_programu::ustawPodgladWidoczny(false);
    }

    // Scrolled to the bottom, the last row is whole and neither the version label nor a
    // transient message lies over it.
    void overlaysNeverCoverTheLastRow()
    {
        QTemporaryDir dir;
        const QString folder = testy::projektOpisow(dir, 60);
        TkmShell okno;
        okno.resize(1280, 720);
        okno.show();
        QVERIFY(QTest::qWaitForWindowExposed(&okno));
        QVERIFY(otworz(okno, folder));
        auto *widok = okno.findChild<WidokTabeli *>();
        QVERIFY(widok);
        okno.komunikat(QStringLiteral("Zmieniono nazwy: 3"));
        QCoreApplication::processEvents();
        widok->scrollToBottom();
        QCoreApplication::processEvents();

        const int ostatni = widok->model()->rowCount() - 1;
        const QRect wiersz(widok->viewport()->mapTo(&okno, widok->prostokatKomorki(ostatni, 1).topLeft()),
                           widok->prostokatKomorki(ostatni, 1).size());
        const QRect obszar = wOknie(widok->viewport(), &okno);
        QVERIFY2(obszar.contains(wiersz), qPrintable(QStringLiteral("%1,%2 %3x%4 poza %5,%6 %7x%8")
                                                         .arg(wiersz.x())
                                                         .arg(wiersz.y())
                                                         .arg(wiersz.width())
                                                         .arg(wiersz.height())
                                                         .arg(obszar.x())
                                                         .arg(obszar.y())
                                                         .arg(obszar.width())
                                                         .arg(obszar.height())));
        auto *wiadomosc = okno.findChild<QLabel *>(QStringLiteral("komunikat"));
        auto *wersja = okno.findChild<WersjaEtykieta *>(QStringLiteral("wersja"));
        QVERIFY(wiadomosc->isVisible());
        QVERIFY(wersja->isVisible());
        // The message lies over the table's bottom edge, but the list scrolls its last row
        // out from under it.
        QVERIFY(!wOknie(wiadomosc, &okno).intersects(wiersz));
        QVERIFY(!wOknie(wersja, &okno).intersects(obszar));
        // The message keeps its text and still goes away by itself.
        QCOMPARE(wiadomosc->text(), QStringLiteral("Zmieniono nazwy: 3"));
        QTRY_VERIFY_WITH_TIMEOUT(!wiadomosc->isVisible(), 8000);
    }

    // Without a stored layout every header and every value of the narrow columns shows whole
    // at 1280 pixels on the demo project, measured in the fonts the table draws with (the
    // table scrolls sideways where it cannot fit); a stored layout is drawn as stored.
    void columnsFitTheirHeadersAndValues()
    {
        QTemporaryDir dir;
        const QString folder = kopiaDemo(dir);
        QVERIFY(!folder.isEmpty());
        TkmShell okno;
        okno.resize(1280, 720);
        okno.show();
        QVERIFY(QTest::qWaitForWindowExposed(&okno));
        QVERIFY(otworz(okno, folder));
        QCoreApplication::processEvents();
        auto *tabela = okno.findChild<TabelaProjektu *>();
        QVERIFY(tabela);
        WidokTabeli *widok = tabela->widok();
        const TkmShellState::UkladTabeli &uklad = widok->uklad();
        const QStringList tytuly = kolumny::tytuly();
        const QFontMetricsF naglowek(tabela->naglowek()->font());
        for (int k : uklad.widoczne)
            QVERIFY2(naglowek.horizontalAdvance(tytuly[k]) + 8 <= uklad.szerokosci[k],
                     qPrintable(QStringLiteral("%1: %2 px").arg(tytuly[k]).arg(uklad.szerokosci[k])));

        // The widest typical values, in the semi-bold font of a coloured value.
        QFont wyroznienie = widok->delegat()->czcionka();
        wyroznienie.setWeight(QFont::DemiBold);
        const QFontMetricsF komorka(wyroznienie);
        QVERIFY(komorka.horizontalAdvance(QStringLiteral("0000 do 0000")) + 8 <=
                uklad.szerokosci[kolumny::nr]);
        QVERIFY(komorka.horizontalAdvance(QStringLiteral("A3 PION!")) + 8 <=
                uklad.szerokosci[kolumny::format]);

        // Every value of the project in a narrow column: none is cut with an ellipsis.
        QAbstractItemModel *model = widok->model();
        QVERIFY(model->rowCount() > 10);
        for (int r = 0; r < model->rowCount(); ++r)
            for (int k = 0; k < kolumny::liczbaKolumn; ++k) {
                if (!kolumny::szerokoscZTresci(k))
                    continue;
                const std::optional<QString> uciety =
                    widok->delegat()->pelnyTekst(widok->prostokatKomorki(r, k), model->index(r, k));
                QVERIFY2(!uciety,
                         qPrintable(QStringLiteral("%1: „%2”").arg(tytuly[k], uciety.value_or(QString()))));
            }
        // The name columns take the rest; at this width the table scrolls sideways.
        QVERIFY(uklad.szerokosci[kolumny::nazwa] >= kolumny::szerokosciMinimalne()[kolumny::nazwa]);

        // A stored layout is drawn as its weights say, even where a value no longer fits.
        QList<double> wagi = kolumny::domyslneWagi();
        wagi[kolumny::nr] = 0.01;
        dane_projektu::dopiszDoUstawienProjektu(folder, kolumny::ukladKolumnDoJson(wagi, tytuly));
        QVERIFY(otworz(okno, folder));
        QCoreApplication::processEvents();
        QCOMPARE(widok->uklad().szerokosci[kolumny::nr], kolumny::szerokosciMinimalne()[kolumny::nr]);

        // Restoring the defaults stores them, and the project fits its content again.
        okno.stan()._przywrocSzerokosci();
        QVERIFY(otworz(okno, folder));
        QCoreApplication::processEvents();
        QVERIFY(komorka.horizontalAdvance(QStringLiteral("0000 do 0000")) + 8 <=
                widok->uklad().szerokosci[kolumny::nr]);
    }

    // Another project opens at its top, a refresh keeps the place.
    void aNewProjectOpensScrolledToTheTop()
    {
        QTemporaryDir dir;
        const QString a = testy::projektOpisow(dir, 60, QStringLiteral("A"));
        const QString b = testy::projektOpisow(dir, 60, QStringLiteral("B"));
        TkmShell okno;
        okno.resize(1280, 720);
        okno.show();
        QVERIFY(otworz(okno, a));
        auto *widok = okno.findChild<WidokTabeli *>();
        widok->scrollToBottom();
        const int naDole = widok->verticalScrollBar()->value();
        QVERIFY(naDole > 0);
        okno.stan()._odswiez();
        QVERIFY(QTest::qWaitFor([&] { return !okno.stan().postepSkanu(); }, 20000));
        QCOMPARE(widok->verticalScrollBar()->value(), naDole);
        QVERIFY(otworz(okno, b));
        QCOMPARE(widok->verticalScrollBar()->value(), 0);
    }

    // A whole session from the keyboard: movement keys carry a framed current row and the
    // ordered selection, and every command key reaches its command.
    void everyKeyDrivesTheTable()
    {
        QTemporaryDir dir;
        const QString folder = testy::projektOpisow(dir, 6);
        testy::ProgramyZastepcze zastepcze; // "open" reaches a stand-in, never a real program
        QVERIFY(zastepcze.program(QStringLiteral("xdg-open")));
        TkmShell okno;
        okno.resize(1280, 720);
        okno.show();
        okno.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&okno));
        QVERIFY(otworz(okno, folder));
        TkmShellState &stan = okno.stan();
        auto *widok = okno.findChild<WidokTabeli *>();
        widok->setFocus();
        QTRY_VERIFY(widok->hasFocus());
        const auto sciezka = [&](int i) { return stan.widoczne().value(i).sciezka; };
        const auto klawisz = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
            QTest::keyClick(widok, k, m);
            QCoreApplication::processEvents();
        };
        // Rows: the group folder, then its six files.
        QCOMPARE(stan.widoczne().size(), 7);
        QVERIFY(stan.widoczne()[0].czyFolder);

        klawisz(Qt::Key_Down); // the first row
        QCOMPARE(widok->biezacy(), sciezka(0));
        QCOMPARE(stan.zaznaczone(), QStringList{sciezka(0)});
        klawisz(Qt::Key_Down);
        QCOMPARE(stan.zaznaczone(), QStringList{sciezka(1)});
        klawisz(Qt::Key_Down, Qt::ShiftModifier);
        klawisz(Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(stan.zaznaczone(), (QStringList{sciezka(1), sciezka(2), sciezka(3)}));
        klawisz(Qt::Key_Down, Qt::ControlModifier); // moves, selects nothing
        klawisz(Qt::Key_Down, Qt::ControlModifier);
        QCOMPARE(widok->biezacy(), sciezka(5));
        QCOMPARE(stan.zaznaczone().size(), 3);
        klawisz(Qt::Key_Space);
        QCOMPARE(stan.zaznaczone(), (QStringList{sciezka(1), sciezka(2), sciezka(3), sciezka(5)}));
        klawisz(Qt::Key_Space);
        QCOMPARE(stan.zaznaczone().size(), 3);
        klawisz(Qt::Key_End);
        QCOMPARE(stan.zaznaczone(), QStringList{sciezka(6)});
        klawisz(Qt::Key_Home);
        QCOMPARE(widok->biezacy(), sciezka(0));
        klawisz(Qt::Key_PageDown);
        QCOMPARE(widok->biezacy(), sciezka(6)); // a page is more than the seven rows
        klawisz(Qt::Key_PageUp, Qt::ShiftModifier);
        QCOMPARE(stan.zaznaczone().size(), 7);
        klawisz(Qt::Key_A, Qt::ControlModifier); // every file, no folder
        QCOMPARE(stan.zaznaczone().size(), 6);
        QVERIFY(!stan.zaznaczone().contains(sciezka(0)));

        // The focus frame is drawn around the current row in the primary colour.
        klawisz(Qt::Key_Down);
        {
            const QImage obraz = widok->viewport()->grab().toImage();
            const int h = widok->wysokoscWiersza();
            const QColor ramka = obraz.pixelColor(int(1 * obraz.devicePixelRatio()),
                                                  int((1 * h + h / 2) * obraz.devicePixelRatio()));
            const QColor podstawowy = okno.palette().color(QPalette::Highlight);
            QVERIFY2(std::abs(ramka.blue() - podstawowy.blue()) < 40 &&
                         std::abs(ramka.red() - podstawowy.red()) < 40,
                     qPrintable(ramka.name() + QLatin1Char(' ') + podstawowy.name()));
        }

        // Enter opens a file (through the system's open operation).
        klawisz(Qt::Key_Return);
        QCOMPARE(zastepcze.argumenty(), QStringList{sciezka(1)});
        // F2 asks for a new name, Delete asks before deleting, the menu key and Shift+F10
        // open the name menu; each is dismissed here and nothing changes.
        const QString plik = sciezka(1);
        for (const auto &[k, m, oczekiwane] :
             {std::tuple{Qt::Key_F2, Qt::KeyboardModifiers(Qt::NoModifier),
                         QStringLiteral("okno-nowej-nazwy")},
              std::tuple{Qt::Key_Delete, Qt::KeyboardModifiers(Qt::NoModifier),
                         QStringLiteral("okno-usuwania")},
              std::tuple{Qt::Key_Menu, Qt::KeyboardModifiers(Qt::NoModifier),
                         QStringLiteral("menu-podreczne")},
              std::tuple{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier),
                         QStringLiteral("menu-podreczne")}}) {
            Zamykacz zamykacz;
            klawisz(k, m);
            QCOMPARE(zamykacz.widziane, QStringList{oczekiwane});
            QVERIFY(QFileInfo::exists(plik));
        }

        // Left folds the open folder, Right unfolds it; Enter on a folder folds it too.
        klawisz(Qt::Key_Home);
        klawisz(Qt::Key_Left);
        QTRY_COMPARE(stan.widoczne().size(), 1);
        klawisz(Qt::Key_Left); // already folded: nothing
        QCOMPARE(stan.widoczne().size(), 1);
        klawisz(Qt::Key_Right);
        QTRY_COMPARE(stan.widoczne().size(), 7);
        klawisz(Qt::Key_Return);
        QTRY_COMPARE(stan.widoczne().size(), 1);
        klawisz(Qt::Key_Right);
        QTRY_COMPARE(stan.widoczne().size(), 7);
        QVERIFY(QTest::qWaitFor([&] { return !stan.postepSkanu(); }, 20000));

        // F5 reads the folder again; Ctrl+F opens the search bar with the focus in it.
        okno.activateWindow(); // the dismissed dialogs and menus took the activation with them
        QVERIFY(QTest::qWaitForWindowActive(&okno));
        QSignalSpy zmiany(&stan, &TkmShellState::zmieniono);
        QTest::keyClick(widok, Qt::Key_F5);
        QVERIFY(zmiany.count() > 0);
        QVERIFY(QTest::qWaitFor([&] { return !stan.postepSkanu(); }, 20000));
        QTest::keyClick(widok, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(stan.filtrWlaczony());
        auto *pasek = okno.findChild<PasekWyszukiwania *>();
        QTRY_VERIFY(pasek->pole(0)->hasFocus());
    }

    // The main menu draws its dividers; every menu has the same entry height.
    void menusShareOneStyleAndDrawTheirDividers()
    {
        TkmShell okno;
        okno.show();
        auto *menu = okno.findChild<MenuGlowne *>();
        QVERIFY(menu);
        menu->odbuduj();
        menu->popup(QPoint(0, 0));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        const QImage obraz = menu->grab().toImage();
        const QColor tlo = obraz.pixelColor(obraz.width() / 2, 2);
        int przerywniki = 0;
        for (QAction *akcja : menu->actions()) {
            const QRect r = menu->actionGeometry(akcja);
            if (!akcja->isSeparator()) {
                QCOMPARE(r.height(), styl_menu::wysokoscPozycji);
                continue;
            }
            ++przerywniki;
            QCOMPARE(r.height(), styl_menu::wysokoscPrzerywnika);
            // A line across the divider's middle in another colour than the menu.
            const double dpr = obraz.devicePixelRatio();
            int inne = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                if (obraz.pixelColor(int(r.center().x() * dpr), int(y * dpr)) != tlo)
                    ++inne;
            QVERIFY2(inne >= 1, "divider not drawn");
        }
        QCOMPARE(przerywniki, 4); // the volume's commands have a group of their own
        menu->close();

        QMenu podreczne;
        styl_menu::ustaw(podreczne);
        podreczne.addAction(QStringLiteral("Otwórz"));
        podreczne.addAction(QStringLiteral("Drukuj"))->setEnabled(false);
        podreczne.popup(QPoint(0, 0));
        QVERIFY(QTest::qWaitForWindowExposed(&podreczne));
        for (QAction *akcja : podreczne.actions())
            QCOMPARE(podreczne.actionGeometry(akcja).height(), styl_menu::wysokoscPozycji);
    }

    // "Anuluj" then "Usuń"; Enter and Esc both keep the file.
    void deleteQuestionPutsCancelFirstAndKeepsTheFileOnEnter()
    {
        for (const int klawisz : {Qt::Key_Return, Qt::Key_Escape}) {
            OknoUsuwania okno(QStringLiteral("Usunąć?"), QStringLiteral("Usunąć plik „a.pdf”?"));
            okno.show();
            QVERIFY(QTest::qWaitForWindowExposed(&okno));
            auto *anuluj = okno.findChild<QPushButton *>(QStringLiteral("usuwanie-anuluj"));
            auto *usun = okno.findChild<QPushButton *>(QStringLiteral("usuwanie-usun"));
            QVERIFY(anuluj->mapTo(&okno, QPoint(0, 0)).x() < usun->mapTo(&okno, QPoint(0, 0)).x());
            QTest::keyClick(&okno, static_cast<Qt::Key>(klawisz));
            QCOMPARE(okno.result(), int(QDialog::Rejected));
        }
    }

    // The pane shows the selected PDF's page as it prints, its form field included, and the
    // switch in the title bar is remembered for the next start.
    void previewPaneShowsTheSelectedPdfWithItsFields()
    {
        QTemporaryDir dir;
        const QString folder = testy::projektOpisow(dir, 2);
        const QString plik = folder + QStringLiteral("/1 Dokumentacja/1.002 Opis.pdf");
        QVERIFY(testy::zapiszPlik(plik, testy::pdfPolowaCzerwona(595.28, 841.89)));
        {
            TkmShell okno;
            okno.resize(1280, 720);
            okno.show();
            QVERIFY(otworz(okno, folder));
            auto *panel = okno.findChild<PanelPodgladu *>();
            auto *przycisk = okno.findChild<QToolButton *>(QStringLiteral("przycisk-podglad"));
            QVERIFY(!panel->isVisible());
            QCOMPARE(przycisk->toolTip(), QStringLiteral("Pokaż podgląd stron"));
            przycisk->click();
            QVERIFY(panel->isVisible());
            QVERIFY(ustawienia_programu::podgladWidoczny());
            QCOMPARE(przycisk->toolTip(), QStringLiteral("Ukryj podgląd stron"));

            QSignalSpy gotowe(panel, &PanelPodgladu::gotowe);
            okno.stan()._zaznaczJedna(plik);
            QVERIFY(gotowe.wait(20000));
            QCOMPARE(panel->sciezka(), plik);
            QCOMPARE(panel->strony().size(), 1);
            const QImage &o = panel->strony().first();
            QVERIFY(!o.isNull());
            // Page points to picture pixels; the field's box is 20..140 pt from the right and
            // 20..50 pt from the bottom, drawn blue.
            const double k = o.width() / 595.28;
            QVERIFY(czerwony(o.pixelColor(int(100 * k), o.height() / 2)));
            QCOMPARE(o.pixelColor(int(450 * k), o.height() / 2), QColor(Qt::white));
            const QColor pole = o.pixelColor(int((595.28 - 80) * k), int(o.height() - 35 * k));
            QVERIFY2(pole.blue() > 200 && pole.red() < 80, qPrintable(pole.name()));
        }
        {
            // The next start shows the pane again; switching it off is remembered too.
            TkmShell okno;
            okno.show();
            auto *panel = okno.findChild<PanelPodgladu *>();
            QVERIFY(!panel->isHidden());
            okno.findChild<QToolButton *>(QStringLiteral("przycisk-podglad"))->click();
            QVERIFY(panel->isHidden());
            QVERIFY(!ustawienia_programu::podgladWidoczny());
        }
    }
};

QTEST_MAIN(TestEkranu)
#include "test_ekran.moc"
