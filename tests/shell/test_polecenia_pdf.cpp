// The PDF commands of a row's cells, driven as a user would: the menus, the questions answered
// through the real dialogs by their identifiers, the work on real PDFs in a temporary project,
// and the report.
#include "app/pdf_info/pdf_info.h"
#include "app/sheets/podglad_podzialu.h"
#include "app/shell/stan/tkm_shell_state.h"
#include "app/shell/widzety/okno_nadpisywania.h"
#include "app/shell/widzety/tkm_shell.h"

#include "pdf_testowy.h"
#include "shell/stan_testowy.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace tkm;
using namespace tkm::widzety;
using drzewo::PozycjaListy;
using testy::otworz;
using testy::wiersz;

namespace {

// Answers the state's questions with the functions a test sets; records what was shown.
class RozmowaTestowa : public testy::RozmowaNagrywana
{
public:
    // The overwrite question through the real dialog: ticks the box or not, then presses the
    // button with the given ending ("-wykonaj" or "-anuluj").
    bool zaznacz = false;
    // Holds only the ending of a button's identifier, because the front part changes with the
    // command: "format" when fitting, "czyszczenie" for the removals.
    QString przycisk = QStringLiteral("-wykonaj");
    QStringList pytania; // "{title}|{key}|{subtitle}"
    // Drives the dialog without showing it or entering its event loop: the clicks are delivered at
    // once, so the result can be read straight after them. An empty result means cancelled, false
    // a new file, true writing over the source.
    std::optional<bool> pytajNadpisz(const QString &tekst, const QString &przyrostek, const QString &tytul,
                                     const QString &klucz, bool domyslnie) override
    {
        okno_nadpisywania::OknoNadpisywania okno(tekst, przyrostek, tytul, klucz, domyslnie);
        auto *pole = okno.findChild<QCheckBox *>(klucz);
        // QVERIFY returns without a value, so it does not fit a function that returns an optional;
        // a changed identifier therefore ends the whole run here.
        if (!pole)
            qFatal("no check box %s", qPrintable(klucz));
        // A click toggles the box, so it is sent only when the wanted state differs from the one
        // the dialog opened with; this works for either default. The point lies near the left
        // edge, on the box itself, because a check box does not react to clicks on the empty space
        // beside its text.
        if (zaznacz != pole->isChecked())
            QTest::mouseClick(pole, Qt::LeftButton, {}, QPoint(8, pole->height() / 2));
        // Read after the tick and before the button, so the recorded question holds the subtitle
        // the user would see at the moment of deciding.
        const QString podtytul = okno.findChild<QLabel *>(klucz + QStringLiteral("-podtytul"))->text();
        pytania << QStringList{tytul, klucz, podtytul}.join(QLatin1Char('|'));
        QString baza = klucz;
        // Removes the eight characters of the ending to get the stem the buttons share:
        // "format-nadpisz" becomes "format", and with the ending above "format-wykonaj".
        baza.chop(8); // "-nadpisz"
        auto *p = okno.findChild<QPushButton *>(baza + przycisk);
        if (!p)
            qFatal("no button %s", qPrintable(baza + przycisk));
        QTest::mouseClick(p, Qt::LeftButton);
        return okno.wynik();
    }

    // The split preview through the real dialog: picks the format button and saves.
    int formatPodgladu = 1; // 0 A4, 1 A3
    // False leaves through "podglad-zamknij", the way a user gives the split up.
    bool zapiszPodglad = true;
    // Counts the previews opened, the dismissed ones included, so a test can tell "asked and
    // refused" from "not asked".
    int podglady = 0;
    std::optional<podglad_podzialu::WynikPodgladuPodzialu>
    podgladPodzialu(const QString &nazwa, const std::optional<pdf_info::InfoPdf> &info, int liczbaStron,
                    bool rozneFormaty, const QString &) override
    {
        ++podglady;
        podglad_podzialu::OknoPodgladuPodzialu okno(nazwa, info, liczbaStron, rozneFormaty);
        okno.findChild<QAbstractButton *>(QStringLiteral("podglad-format-%1").arg(formatPodgladu))->click();
        okno.findChild<QPushButton *>(zapiszPodglad ? QStringLiteral("podglad-zapisz")
                                                    : QStringLiteral("podglad-zamknij"))
            ->click();
        return okno.wynik();
    }
};

// Waits for the background work of a command and the rescan that follows it.
bool poczekaj(TkmShellState &stan)
{
    // Both conditions must hold at the same moment, since the tests go on to read the rescanned
    // table as well as the written file. The wait keeps the event loop running, which lets the
    // background result arrive. It gives false after 60 seconds, so callers check it; when nothing
    // was started it returns at once.
    return QTest::qWaitFor([&] { return !stan.obrobkaPdf() && !stan.postepSkanu(); }, 60000);
}

// qpdf's own verdict on a written file.
int qpdfCheck(const QString &sciezka)
{
    // Needs the qpdf program on the search path. It exits with 0 only when it has neither errors
    // nor warnings to report, so comparing with 0 is a strict test.
    QProcess p;
    p.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), sciezka});
    p.waitForFinished(60000);
    return p.exitCode();
}

// A project with a plain drawing, a divider, a non-PDF file, and a PDF in an excluded folder.
struct Projekt
{
    // Must stay the first member: the paths below are built from it in order of declaration. A
    // test creates its Projekt before the state or the window, so those are gone before the folder
    // is deleted.
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("2026-EL-Hala"));
    QString grupa = folder + QStringLiteral("/3 Rysunki");
    QString plan = grupa + QStringLiteral("/Plan.pdf");
    QString przekladka = grupa + QStringLiteral("/3.000 Przekładka.pdf");
    QString notatka = grupa + QStringLiteral("/notatka.txt");
    // A real PDF, so when its commands turn out disabled the reason is the folder it lies in and
    // not its content.
    QString wydruk = folder + QStringLiteral("/PDF wydruk/Stary.pdf");

    Projekt()
    {
        // Creates the missing parents too, so the project folder itself comes into being here.
        QDir().mkpath(grupa);
        QDir().mkpath(folder + QStringLiteral("/PDF wydruk"));
        // The page counts matter to the footer test: one divider page followed by these two gives
        // the plan the automatic range "002 do 003".
        testy::zapiszPlik(plan, testy::pdfA4(2));
        testy::zapiszPlik(przekladka, testy::pdfA4(1));
        testy::zapiszPlik(notatka, "tekst");
        testy::zapiszPlik(wydruk, testy::pdfA4(1));
    }
};

} // namespace

// Each private slot is a test with its own project and its own state, so none depends on files
// left by another. All but the last work on the state or a dialog directly; the last goes through
// the real window.
class TestPoleceniaPdf : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Opening a menu on the state leaves its items in rozmowa.menu in place of the previous ones,
    // which is why the exact sizes 4, 5 and 1 can be checked one after another for the same row.
    void menusEnableOnlyWhatAppliesToTheRow()
    {
        Projekt p;
        RozmowaTestowa rozmowa;
        TkmShellState stan(rozmowa);
        QVERIFY(otworz(stan, p.folder));

        struct Przypadek
        {
            QString sciezka;
            bool pdf;        // every item enabled
            bool przekladka; // the writing items disabled and marked
        };
        // The folder, the text file and the excluded PDF get nothing enabled. The divider differs
        // from the plan only in the three items that write a footer or a number; fitting,
        // splitting and both removals stay open to it.
        const Przypadek przypadki[] = {
            {p.plan, true, false},    {p.grupa, false, false},    {p.notatka, false, false},
            {p.wydruk, false, false}, {p.przekladka, true, true},
        };
        const QString koncowka = QStringLiteral(" — nie dotyczy Przekładki");
        for (const Przypadek &c : przypadki) {
            // The five rows share the same checks, so the path goes into the failure message to
            // tell which row failed.
            const QByteArray opis = c.sciezka.toUtf8();
            const PozycjaListy w = wiersz(stan, c.sciezka);

            stan._menuFormat(w, {});
            // Opening the menu also selects its row, even when every item in it is disabled.
            QCOMPARE(stan.zaznaczone(), QStringList{c.sciezka});
            // The separator counts as an item: it is entry 2, known by its empty key, and the loop
            // below skips it.
            QCOMPARE(rozmowa.menu.size(), 4);
            QVERIFY2(rozmowa.menu[2].klucz.isEmpty(), opis);
            const QStringList formaty{QStringLiteral("a4"), QStringLiteral("a3"), QString(),
                                      QStringLiteral("podziel")};
            const QStringList tytulyFormatu{QStringLiteral("Dopasuj do A4 pion"),
                                            QStringLiteral("Dopasuj do A3 poziom"), QString(),
                                            QStringLiteral("Podziel na A4/A3")};
            for (int i : {0, 1, 3}) {
                QCOMPARE(rozmowa.menu[i].klucz, formaty[i]);
                QCOMPARE(rozmowa.menu[i].tytul, tytulyFormatu[i]);
                QVERIFY2(rozmowa.menu[i].wlaczony == c.pdf, opis);
                QCOMPARE(rozmowa.menu[i].wysokosc, 48);
            }

            stan._menuStrona(w, {});
            QCOMPARE(rozmowa.menu.size(), 5);
            // The marking goes on the three writing items only. The title for removing the fields
            // stays plain for a divider too.
            const QString k = c.przekladka ? koncowka : QString();
            const QStringList tytulyStrony{QStringLiteral("Wpisz stopkę i numer strony") + k,
                                           QStringLiteral("Wpisz stopkę") + k,
                                           QStringLiteral("Wpisz numer strony") + k, QString(),
                                           QStringLiteral("Usuń pola stopki (STRONA)")};
            const QStringList kluczeStrony{QStringLiteral("wpiszstopke"), QStringLiteral("wpiszstopke_tylko"),
                                           QStringLiteral("wpisznumer"), QString(),
                                           QStringLiteral("usunstopke")};
            // Runs over the separator as well: entry 3 has an empty key and an empty title in both
            // lists.
            for (int i = 0; i < 5; ++i) {
                QCOMPARE(rozmowa.menu[i].klucz, kluczeStrony[i]);
                QCOMPARE(rozmowa.menu[i].tytul, tytulyStrony[i]);
            }
            // For the divider this expects true && !true, so disabled, while the removal item
            // checked next expects true.
            for (int i : {0, 1, 2})
                QVERIFY2(rozmowa.menu[i].wlaczony == (c.pdf && !c.przekladka), opis);
            QVERIFY2(rozmowa.menu[4].wlaczony == c.pdf, opis);

            stan._menuWodny(w, {});
            QCOMPARE(rozmowa.menu.size(), 1);
            QCOMPARE(rozmowa.menu[0].klucz, QStringLiteral("wodny"));
            QCOMPARE(rozmowa.menu[0].tytul, QStringLiteral("Usuń znak wodny/pieczątki (WODNY)"));
            QVERIFY2(rozmowa.menu[0].wlaczony == c.pdf, opis);
        }

        // A disabled item chosen anyway (or a dismissed menu) runs nothing.
        rozmowa.wyborMenu = QStringLiteral("a3");
        // The folder's "a3" item is disabled, so an answer naming it must not start the command.
        // The plan's menu after it is enabled but dismissed, which covers the other way of
        // choosing nothing.
        stan._menuFormat(wiersz(stan, p.grupa), {});
        rozmowa.wyborMenu = std::nullopt;
        stan._menuFormat(wiersz(stan, p.plan), {});
        // The overwrite question comes before any fitting, so an empty list shows that neither
        // attempt got even that far.
        QVERIFY(rozmowa.pytania.isEmpty());
        QVERIFY(!stan.obrobkaPdf());
    }

    void overwriteQuestionFollowsItsCheckBox()
    {
        okno_nadpisywania::OknoNadpisywania okno(QStringLiteral("Tekst"), QStringLiteral("_CZYSTE"),
                                                 QStringLiteral("Usuń znak wodny/pieczątki (WODNY)"),
                                                 QStringLiteral("czyszczenie-nadpisz"));
        QCOMPARE(okno.width(), 520);
        QCOMPARE(okno.windowTitle(), QStringLiteral("Usuń znak wodny/pieczątki (WODNY)"));
        auto *pole = okno.findChild<QCheckBox *>(QStringLiteral("czyszczenie-nadpisz"));
        auto *podtytul = okno.findChild<QLabel *>(QStringLiteral("czyszczenie-nadpisz-podtytul"));
        QVERIFY(pole && podtytul);
        QCOMPARE(pole->text(), QStringLiteral("Nadpisz plik źródłowy"));
        QVERIFY(!pole->isChecked());
        QCOMPARE(podtytul->text(), QStringLiteral("Powstanie nowy plik z przyrostkiem _CZYSTE"));
        // Changed from code and not by a click: the subtitle has to follow the state of the box,
        // however it came about.
        pole->setChecked(true);
        QCOMPARE(podtytul->text(), QStringLiteral("Oryginał zostanie zastąpiony nową wersją"));
        QCOMPARE(okno.findChild<QPushButton *>(QStringLiteral("czyszczenie-wykonaj"))->text(),
                 QStringLiteral("Wykonaj"));
        QCOMPARE(okno.findChild<QPushButton *>(QStringLiteral("czyszczenie-anuluj"))->text(),
                 QStringLiteral("Anuluj"));
        // Closing in any other way counts as cancelled.
        okno.reject();
        // Tests that the optional is empty, not that it holds false; false would mean "write a new
        // file" and let the command go on.
        QVERIFY(!okno.wynik());
    }

    void fittingWritesNewFilesUnderFreeNamesOrOverwrites()
    {
        Projekt p;
        RozmowaTestowa rozmowa;
        TkmShellState stan(rozmowa);
        QVERIFY(otworz(stan, p.folder));
        // Kept for two opposite checks: the bytes must be the same after the fits into new files
        // and different after the overwrite.
        const QByteArray zrodlo = testy::czytajPlik(p.plan);

        // Cancelled: nothing is written.
        rozmowa.przycisk = QStringLiteral("-anuluj");
        // The refusal is known when the call returns, so no wait is needed before checking that
        // nothing runs.
        stan._dopasujFormat(wiersz(stan, p.plan), formowanie_pdf::ArkuszDocelowy::a3Poziom);
        QVERIFY(!stan.obrobkaPdf());
        QVERIFY(!QFile::exists(p.grupa + QStringLiteral("/Plan_A3.pdf")));
        rozmowa.przycisk = QStringLiteral("-wykonaj");

        const QString raportA3 =
            QStringLiteral("Plik źródłowy: Plan.pdf\nZapisano jako: %1\nStron w wyniku: 2\n"
                           "Usunięto przed obróbką: nie było czego usuwać\n");
        // The order of the names is part of the test: the first pass creates Plan_A3.pdf, and the
        // second finds that name taken and moves on to "Plan_A3 (2).pdf".
        for (const QString &nowa : {QStringLiteral("Plan_A3.pdf"), QStringLiteral("Plan_A3 (2).pdf")}) {
            stan._dopasujFormat(wiersz(stan, p.plan), formowanie_pdf::ArkuszDocelowy::a3Poziom);
            // The work runs in the background; the command has returned already.
            QCOMPARE(stan.obrobkaPdf(), std::optional<QString>(QStringLiteral("Dopasuj do A3 poziom")));
            QVERIFY(poczekaj(stan));
            const QString sciezka = p.grupa + QLatin1Char('/') + nowa;
            QCOMPARE(rozmowa.okna.last().tytul, QStringLiteral("Dopasuj do A3 poziom — gotowe"));
            QCOMPARE(rozmowa.okna.last().ikona, ikona_info::sukces);
            QCOMPARE(rozmowa.okna.last().akcje, QStringList{QStringLiteral("Zamknij")});
            // The fitting's remarks follow the cleaning line (A4 pages grow onto A3).
            QVERIFY2(rozmowa.okna.last().tekst.startsWith(raportA3.arg(nowa)),
                     qPrintable(rozmowa.okna.last().tekst));
            // From A4 to A3 both sides grow by the same ratio: 420 / 297 and 297 / 210 are both
            // about 1.414, reported as 141%.
            QVERIFY(rozmowa.okna.last().tekst.contains(QStringLiteral("141%")));
            // The selection moves from the source to the new file, which works only if the rescan
            // has already given that file a row.
            QCOMPARE(stan.zaznaczone(), QStringList{sciezka});
            QVERIFY(stan.projekt().infoPdf().contains(sciezka)); // the table was re-read
            const pdf_info::InfoPdf info = pdf_info::czytajPlikPdf(sciezka);
            QCOMPARE(info.strony, 2);
            // Sizes come from PDF points and are not whole millimetres, hence the rounding. Width
            // above height confirms the landscape sheet.
            QCOMPARE(qRound(info.szerokosc), 420);
            QCOMPARE(qRound(info.wysokosc), 297);
            QCOMPARE(qpdfCheck(sciezka), 0);
        }
        QCOMPARE(rozmowa.pytania.last(),
                 QStringLiteral("Dopasuj do A3 poziom|format-nadpisz|Powstanie nowy plik z "
                                "przyrostkiem _A3"));
        QCOMPARE(testy::czytajPlik(p.plan), zrodlo);

        // Overwriting: the source itself becomes A4 portrait, no new name is reported.
        rozmowa.zaznacz = true;
        stan._dopasujFormat(wiersz(stan, p.plan), formowanie_pdf::ArkuszDocelowy::a4Pion);
        QVERIFY(poczekaj(stan));
        QCOMPARE(
            rozmowa.pytania.last(),
            QStringLiteral("Dopasuj do A4 pion|format-nadpisz|Oryginał zostanie zastąpiony nową wersją"));
        // Compared whole, unlike the A3 report: the pages are A4 already, so no remark on scaling
        // follows the cleaning line.
        QCOMPARE(
            rozmowa.okna.last().tekst,
            QStringLiteral("Plik źródłowy: Plan.pdf\nStron w wyniku: 2\nUsunięto przed obróbką: nie było "
                           "czego usuwać"));
        QVERIFY(testy::czytajPlik(p.plan) != zrodlo);
        QCOMPARE(qpdfCheck(p.plan), 0);
        QCOMPARE(stan.zaznaczone(), QStringList{p.plan});
    }

    void splitAsksThePreviewAndNamesTheSheets()
    {
        Projekt p;
        // Has to exist before the project is opened, or it would have no row. The page size is
        // given in points, 72 to an inch: 2383.94 / 72 × 25.4 = 841 mm and 1683.78 / 72 × 25.4 =
        // 594 mm.
        const QString rysunek = p.grupa + QStringLiteral("/Rzut.pdf");
        // An A1 sheet (841 × 594 mm).
        testy::zapiszPlik(rysunek, testy::pdfZeStronami({QSizeF(2383.94, 1683.78)}));
        RozmowaTestowa rozmowa;
        TkmShellState stan(rozmowa);
        QVERIFY(otworz(stan, p.folder));

        // Closing the preview must count as a question asked, but start no work.
        rozmowa.zapiszPodglad = false;
        stan._podzielPozycje(wiersz(stan, rysunek));
        QCOMPARE(rozmowa.podglady, 1);
        QVERIFY(!stan.obrobkaPdf());

        rozmowa.zapiszPodglad = true;
        stan._podzielPozycje(wiersz(stan, rysunek));
        QVERIFY(poczekaj(stan));
        // The number in the name has to agree with the report and with the pages really written;
        // all three are checked as 6. The A3 comes from the format button the preview answer picks
        // by default.
        const QString wynik = p.grupa + QStringLiteral("/Rzut_A3x6.pdf");
        // value(0) gives an empty record when no report was shown, so the failure message can be
        // built even then.
        QVERIFY2(QFile::exists(wynik), qPrintable(rozmowa.okna.value(0).tekst));
        const QStringList linie = rozmowa.okna.last().tekst.split(QLatin1Char('\n'));
        QCOMPARE(rozmowa.okna.last().tytul, QStringLiteral("Podziel na A4/A3 — gotowe"));
        // Only the fixed opening of the report is compared; the lines after it are left free.
        QCOMPARE(linie.mid(0, 4),
                 (QStringList{QStringLiteral("Plik źródłowy: Rzut.pdf"),
                              QStringLiteral("Zapisano jako: Rzut_A3x6.pdf"),
                              QStringLiteral("Stron w wyniku: 6"), QStringLiteral("Arkuszy: 6")}));
        QCOMPARE(pdf_info::czytajPlikPdf(wynik).strony, 6);
        QCOMPARE(qpdfCheck(wynik), 0);
    }

    void footerStartsAtTheRowsRangeAndReportsOnlyFailures()
    {
        Projekt p;
        RozmowaTestowa rozmowa;
        TkmShellState stan(rozmowa);
        QVERIFY(otworz(stan, p.folder));

        // The first run of digits of the range the table shows, the manual one first; 1
        // without one (the excluded file has no range at all).
        struct Przypadek
        {
            QString sciezka;
            QString zakres; // entered by hand; empty for none
            int pierwszy;
        };
        // Traced: "012 do 015" gives 12, "str. 7–9" skips the letters and gives 7, and "brak" has
        // no digits, so 1. The fourth case relies on the empty text removing the "brak" left by
        // the third; only then does the automatic range show through and give 2.
        const Przypadek zakresy[] = {
            {p.plan, QStringLiteral("012 do 015"), 12},
            {p.plan, QStringLiteral("str. 7–9"), 7},
            {p.plan, QStringLiteral("brak"), 1},
            {p.plan, {}, 2}, // automatic: "002 do 003", after the one-page divider
            {p.wydruk, {}, 1},
        };
        for (const Przypadek &c : zakresy) {
            // The entry takes effect at once: the next line looks the row up again and reads its
            // number without waiting for a scan.
            stan.ustawWpisRecznie(tom::RodzajWpisu::nr, c.sciezka, c.zakres);
            QCOMPARE(stan.projekt()._pierwszyNumerStrony(wiersz(stan, c.sciezka)), c.pierwszy);
        }

        // Entered again because the loop ended with the plan's manual range removed.
        stan.ustawWpisRecznie(tom::RodzajWpisu::nr, p.plan, QStringLiteral("012 do 015"));
        QCOMPARE(stan.projekt()._pierwszyNumerStrony(wiersz(stan, p.plan)), 12);
        stan._wpiszStopke(wiersz(stan, p.plan));
        QCOMPARE(stan.obrobkaPdf(), std::optional<QString>(QStringLiteral("Wpisz stopkę i numer strony")));
        QVERIFY(poczekaj(stan));
        QVERIFY(rozmowa.okna.isEmpty());    // no report on success
        QVERIFY(rozmowa.pytania.isEmpty()); // always overwrites, asks nothing
        pdf_info::InfoPdf info = pdf_info::czytajPlikPdf(p.plan);
        // The start value 12 is written with three digits.
        QCOMPARE(info.numerStrony, std::optional<QString>(QStringLiteral("012")));
        // The footer counts pages within the file, 1 of 2, while the number field follows the
        // range that starts at 12.
        QVERIFY(info.polePliku && info.polePliku->contains(QStringLiteral("Plan.pdf (strona 1 z 2)")));
        QCOMPARE(qpdfCheck(p.plan), 0);
        QCOMPARE(stan.zaznaczone(), QStringList{p.plan});

        // Only the number: the footer field is not written.
        const QString drugi = p.grupa + QStringLiteral("/Drugi.pdf");
        testy::zapiszPlik(drugi, testy::pdfA4(1));
        QVERIFY(otworz(stan, p.folder));
        // The two flags choose the number and the footer separately; the name shown while the
        // command runs changes with them.
        stan._wpiszStopke(wiersz(stan, drugi), true, false);
        QCOMPARE(stan.obrobkaPdf(), std::optional<QString>(QStringLiteral("Wpisz numer strony")));
        QVERIFY(poczekaj(stan));
        info = pdf_info::czytajPlikPdf(drugi);
        QVERIFY(info.numerStrony.has_value());
        QVERIFY(!info.polePliku.has_value());

        // A divider is refused with a message and stays as it was.
        const QByteArray przekladka = testy::czytajPlik(p.przekladka);
        // The refusal is a message and not a window, and it comes before any background work, so
        // it is checked without a wait.
        stan._wpiszStopke(wiersz(stan, p.przekladka));
        QCOMPARE(rozmowa.komunikaty.last(),
                 QStringLiteral("Przekładka bez stopki i numeru strony — pomijam"));
        QVERIFY(!stan.obrobkaPdf());
        QCOMPARE(testy::czytajPlik(p.przekladka), przekladka);
    }

    void quittingWhileACommandRunsEndsAfterIt()
    {
        Projekt p;
        RozmowaTestowa rozmowa;
        TkmShellState stan(rozmowa);
        QVERIFY(otworz(stan, p.folder));
        // The state only signals that the program should end, so the test can count the signals
        // and carry on.
        QSignalSpy koniec(&stan, &TkmShellState::zakonczProgram);

        // Nothing runs: the program ends at once, without a question.
        stan._zakoncz();
        QCOMPARE(koniec.count(), 1);
        QVERIFY(rozmowa.okna.isEmpty());
        // The first end is already counted; cleared so that the later checks start from zero.
        koniec.clear();

        // The footer command writes in the background; "Zakończ" asks, and "Wróć do programu"
        // keeps everything as it was.
        const QString pytanie =
            QStringLiteral("Trwa: Wpisz stopkę i numer strony. Zakończyć po jej zakończeniu?");
        // An index into the window's actions: 0 is "Wróć do programu", 1 is "Zakończ po
        // zakończeniu".
        rozmowa.wyborWOknie = 0;
        stan._wpiszStopke(wiersz(stan, p.plan));
        // Asked directly after the start, with no wait between, so the command still counts as
        // running.
        QVERIFY(!stan._moznaZamknac());
        QCOMPARE(rozmowa.okna.size(), 1);
        QCOMPARE(rozmowa.okna.last().tekst, pytanie);
        QCOMPARE(rozmowa.okna.last().akcje,
                 (QStringList{QStringLiteral("Wróć do programu"), QStringLiteral("Zakończ po zakończeniu")}));
        QVERIFY(poczekaj(stan));
        // Checked only after the command is over: the answer to go back must not leave a delayed
        // end behind.
        QCOMPARE(koniec.count(), 0);

        // Chosen to end after it: nothing ends while the file is written; once it is, the
        // program ends (the window's close asks the same and waits too).
        rozmowa.wyborWOknie = 1;
        // Read afresh, because the first footer command has already rewritten the plan.
        const QByteArray przed = testy::czytajPlik(p.plan);
        stan._wpiszStopke(wiersz(stan, p.plan));
        stan._zakoncz();
        QCOMPARE(rozmowa.okna.last().tekst, pytanie);
        QCOMPARE(koniec.count(), 0);
        // A second attempt to close still gets no, but opens no further window: the count stays at
        // 2, one from each half of the test.
        QVERIFY(!stan._moznaZamknac()); // asked once; still waiting for the command
        QCOMPARE(rozmowa.okna.size(), 2);
        // Waits for the signal itself and not for the rescan. The checks after it then show that
        // the file was fully written before the end was announced.
        QVERIFY(QTest::qWaitFor([&] { return koniec.count() == 1; }, 60000));
        QVERIFY(!stan.obrobkaPdf());
        QVERIFY(testy::czytajPlik(p.plan) != przed);
        QCOMPARE(qpdfCheck(p.plan), 0);
        QCOMPARE(rozmowa.okna.size(), 2); // no report after the end was asked for
    }

    void removingFooterAndWatermarkReportTheirCleaning()
    {
        Projekt p;
        RozmowaTestowa rozmowa;
        TkmShellState stan(rozmowa);
        QVERIFY(otworz(stan, p.folder));

        // Run on a file that was never stamped: a new file is still written, and the report says
        // there was nothing to remove.
        stan._usunStopke(wiersz(stan, p.plan));
        QVERIFY(poczekaj(stan));
        QCOMPARE(rozmowa.pytania.last(),
                 QStringLiteral("Usuń pola stopki (STRONA)|czyszczenie-nadpisz|Powstanie "
                                "nowy plik z przyrostkiem _STOPKA"));
        QCOMPARE(rozmowa.okna.last().tytul, QStringLiteral("Usuń pola stopki (STRONA) — gotowe"));
        QCOMPARE(rozmowa.okna.last().tekst,
                 QStringLiteral("Plik źródłowy: Plan.pdf\nZapisano jako: Plan_STOPKA.pdf\nStron w wyniku: 2\n"
                                "Pola stopki: nie było czego usuwać\n"
                                "W tym pliku nie ma pól stopki — dokument bez zmian."));

        // A stamped file loses its fields; the report counts them.
        stan._wpiszStopke(wiersz(stan, p.plan));
        QVERIFY(poczekaj(stan));
        // The answers stay set from one command to the next. With the tick the fields are removed
        // from the source, which is the file read back below.
        rozmowa.zaznacz = true;
        stan._usunStopke(wiersz(stan, p.plan));
        QVERIFY(poczekaj(stan));
        // Stamping gives each of the two pages a number field and a footer field: 2 × 2 = 4.
        QVERIFY2(rozmowa.okna.last().tekst.contains(QStringLiteral("\nUsunięte pola stopki: 4")),
                 qPrintable(rozmowa.okna.last().tekst));
        QVERIFY(!pdf_info::czytajPlikPdf(p.plan).numerStrony);
        QCOMPARE(qpdfCheck(p.plan), 0);

        // Unticked again, so the cleaning writes Plan_CZYSTE.pdf and leaves the plan as it is.
        rozmowa.zaznacz = false;
        stan._usunWodny(wiersz(stan, p.plan));
        QVERIFY(poczekaj(stan));
        QCOMPARE(rozmowa.pytania.last(),
                 QStringLiteral("Usuń znak wodny/pieczątki (WODNY)|czyszczenie-nadpisz|"
                                "Powstanie nowy plik z przyrostkiem _CZYSTE"));
        QCOMPARE(rozmowa.okna.last().tytul, QStringLiteral("Usuń znak wodny/pieczątki (WODNY) — gotowe"));
        QVERIFY(rozmowa.okna.last().tekst.startsWith(
            QStringLiteral("Plik źródłowy: Plan.pdf\nZapisano jako: Plan_CZYSTE.pdf\nStron w wyniku: 2\n"
                           "Usunięto przed obróbką: ")));
        QCOMPARE(qpdfCheck(p.grupa + QStringLiteral("/Plan_CZYSTE.pdf")), 0);
    }

    void failuresAreReportedAndLeaveTheSourceAlone()
    {
        Projekt p;
        RozmowaTestowa rozmowa;
        TkmShellState stan(rozmowa);
        QVERIFY(otworz(stan, p.folder));

        // Deleted after the table was read.
        const PozycjaListy plan = wiersz(stan, p.plan);
        QVERIFY(QFile::remove(p.plan));
        stan._wpiszStopke(plan);
        QVERIFY(poczekaj(stan));
        QCOMPARE(rozmowa.okna.size(), 1);
        QCOMPARE(rozmowa.okna[0].tytul, QStringLiteral("Wpisz stopkę i numer strony — błąd"));
        QCOMPARE(rozmowa.okna[0].ikona, ikona_info::blad);
        QCOMPARE(rozmowa.okna[0].tekst, QStringLiteral("Plik: Plan.pdf\nnie ma pliku Plan.pdf"));
        // The footer command writes to the source's own path, so a failure must not leave a new
        // file there.
        QVERIFY(!QFile::exists(p.plan));

        // Not a PDF inside: the transformation fails, nothing is written or changed.
        const QString zly = p.grupa + QStringLiteral("/Zly.pdf");
        testy::zapiszPlik(zly, "to nie jest PDF");
        QVERIFY(otworz(stan, p.folder));
        // With the overwrite chosen the source itself is at stake, which gives the comparison of
        // its bytes below its point.
        rozmowa.zaznacz = true;
        stan._usunWodny(wiersz(stan, zly));
        QVERIFY(poczekaj(stan));
        QCOMPARE(rozmowa.okna.last().tytul, QStringLiteral("Usuń znak wodny/pieczątki (WODNY) — błąd"));
        QVERIFY(rozmowa.okna.last().tekst.startsWith(QStringLiteral("Plik: Zly.pdf\n")));
        QCOMPARE(testy::czytajPlik(zly), QByteArray("to nie jest PDF"));

#ifdef Q_OS_UNIX
        // A row that is a link to a file kept outside the project: the footer command, which
        // always overwrites, refuses by the link's name and the file elsewhere stays as it was.
        const QString obcy = p.dir.filePath(QStringLiteral("Wzór.pdf"));
        testy::zapiszPlik(obcy, testy::pdfA4(1));
        const QString lacze = p.grupa + QStringLiteral("/Wzór-lacze.pdf");
        QVERIFY(QFile::link(obcy, lacze));
        const QByteArray obcyPrzed = testy::czytajPlik(obcy);
        QVERIFY(otworz(stan, p.folder));
        stan._wpiszStopke(wiersz(stan, lacze));
        QVERIFY(poczekaj(stan));
        QCOMPARE(rozmowa.okna.last().tytul, QStringLiteral("Wpisz stopkę i numer strony — błąd"));
        QVERIFY2(rozmowa.okna.last().tekst.contains(
                     QStringLiteral("„Wzór-lacze.pdf” jest łączem do pliku poza folderem projektu")),
                 qPrintable(rozmowa.okna.last().tekst));
        // Two things could go wrong: writing through the link into the outside file, or replacing
        // the link with an ordinary file. This line covers the first, the next one the second.
        QCOMPARE(testy::czytajPlik(obcy), obcyPrzed);
        QVERIFY(QFileInfo(lacze).isSymLink());
#endif
    }

    // Every command of a row that writes over its file asks first when the file is read-only
    // (by its mode, so that it holds when run as root too); declined, nothing is written.
    void aReadOnlyFileIsOverwrittenOnlyWhenTheUserAgrees()
    {
        Projekt p;
        RozmowaTestowa rozmowa;
        TkmShellState stan(rozmowa);
        QVERIFY(otworz(stan, p.folder));
        // Takes the write permission from everyone, the owner included. It is called before each
        // case, so that none depends on the permissions the previous overwrite left on the file.
        const auto tylkoDoOdczytu = [&] {
            return QFile::setPermissions(p.plan, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                     QFileDevice::ReadOther);
        };
        // Holds the command as a function so that the same one can run twice, first declined and
        // then agreed to. The row is looked up at each call, as the table may have been read again
        // in between.
        struct Przypadek
        {
            const char *nazwa;
            std::function<void()> polecenie;
        };
        // The footer case comes first, so the removal after it has fields to take away.
        const QList<Przypadek> przypadki{
            {"footer", [&] { stan._wpiszStopke(wiersz(stan, p.plan)); }},
            {"remove footer", [&] { stan._usunStopke(wiersz(stan, p.plan)); }},
            {"cleaning", [&] { stan._usunWodny(wiersz(stan, p.plan)); }},
            {"fitting",
             [&] { stan._dopasujFormat(wiersz(stan, p.plan), formowanie_pdf::ArkuszDocelowy::a4Pion); }},
        };
        rozmowa.zaznacz = true; // the overwrite question answered "over the source"
        for (const Przypadek &przypadek : przypadki) {
            qInfo("case: %s", przypadek.nazwa); // a failure below belongs to it
            QVERIFY(tylkoDoOdczytu());
            const QByteArray przed = testy::czytajPlik(p.plan);
            // The windows pile up over all the cases, so each case counts from where the previous
            // one ended.
            const qsizetype okna = rozmowa.okna.size();

            rozmowa.wyborWOknie = 0; // "Anuluj"
            przypadek.polecenie();
            QVERIFY(poczekaj(stan));
            // Exactly one more window: the question about the read-only file, with no report after
            // the refusal.
            QCOMPARE(rozmowa.okna.size(), okna + 1);
            QCOMPARE(rozmowa.okna.last().tytul, QStringLiteral("Plik tylko do odczytu"));
            QCOMPARE(rozmowa.okna.last().tekst,
                     QStringLiteral("Plik tylko do odczytu:\n• Plan.pdf\n\nNadpisać go mimo to?"));
            QCOMPARE(rozmowa.okna.last().akcje,
                     (QStringList{QStringLiteral("Anuluj"), QStringLiteral("Nadpisz mimo to")}));
            QCOMPARE(rozmowa.komunikaty.last(),
                     QStringLiteral("Plan.pdf — plik tylko do odczytu, nic nie zapisano"));
            QCOMPARE(testy::czytajPlik(p.plan), przed);
            QVERIFY(!stan.obrobkaPdf());

            rozmowa.wyborWOknie = 1; // "Nadpisz mimo to"
            przypadek.polecenie();
            QVERIFY(poczekaj(stan));
            // Asked again, then the command's own report (the footer only says a message).
            QVERIFY(rozmowa.okna.size() >= okna + 2);
            // Entry okna is the declined question, okna + 1 the accepted one, and a report comes
            // after them. The footer case starts at 0 and ends with 2 windows, so the loop below
            // has nothing to check; the next case starts at 2 and ends with 5.
            QCOMPARE(rozmowa.okna.at(okna + 1).tytul, QStringLiteral("Plik tylko do odczytu"));
            for (qsizetype i = okna + 2; i < rozmowa.okna.size(); ++i)
                QVERIFY2(rozmowa.okna.at(i).tytul.endsWith(QStringLiteral(" — gotowe")),
                         qPrintable(rozmowa.okna.at(i).tytul + QLatin1Char('\n') + rozmowa.okna.at(i).tekst));
            QVERIFY(testy::czytajPlik(p.plan) != przed);
            QCOMPARE(qpdfCheck(p.plan), 0);
        }

        // A new file beside a read-only source replaces nothing: no question.
        QVERIFY(tylkoDoOdczytu());
        const QByteArray przed = testy::czytajPlik(p.plan);
        rozmowa.zaznacz = false;
        // Matches neither action, so this part does not lean on an answer left from the loop. The
        // single new window must be the report.
        rozmowa.wyborWOknie = -1;
        const qsizetype okna = rozmowa.okna.size();
        stan._usunWodny(wiersz(stan, p.plan));
        QVERIFY(poczekaj(stan));
        QCOMPARE(rozmowa.okna.size(), okna + 1);
        QCOMPARE(rozmowa.okna.last().tytul, QStringLiteral("Usuń znak wodny/pieczątki (WODNY) — gotowe"));
        QCOMPARE(testy::czytajPlik(p.plan), przed);
        QVERIFY(QFile::exists(p.grupa + QStringLiteral("/Plan_CZYSTE.pdf")));
    }

    // Takes the whole way from a cell to the report with the window's own menu and dialogs,
    // without the recorded answers used above. Those may hold control in event loops of their own,
    // so the answers come from a timer, which keeps firing inside them.
    void theWindowRunsACommandFromTheCellMenu()
    {
        Projekt p;
        TkmShell okno;
        okno.resize(1280, 720);
        okno.show();
        TkmShellState &stan = okno.stan();
        QVERIFY(otworz(stan, p.folder));

        // Answers the menu, the question and the report as they appear, by their identifiers.
        QStringList widziane;
        int wysokoscPozycji = 0;
        QStringList wskaznik; // what the busy indicator showed at each change
        auto *obrobka = okno.findChild<QWidget *>(QStringLiteral("obrobka-pdf"));
        // Visibility counts only while the window is shown, hence the show() above. At each signal
        // the indicator is expected to be up to date already: its text while a command runs, "-"
        // once it is hidden.
        connect(&stan, &TkmShellState::zmienionoObrobke, &okno, [&] {
            wskaznik << (obrobka->isVisible()
                             ? obrobka->findChild<QLabel *>(QStringLiteral("tekst-obrobki"))->text()
                             : QStringLiteral("-"));
        });
        QTimer zegar;
        // Becomes null when the dialog is destroyed, so a later dialog that happens to get the
        // same address is not taken for one already answered.
        QPointer<QWidget> ostatnie;
        connect(&zegar, &QTimer::timeout, &okno, [&] {
            // A menu is a popup and not a modal window, so it is looked for separately and first.
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                for (QAction *a : menu->actions())
                    if (a->objectName() == QLatin1String("a3")) {
                        widziane << QStringLiteral("menu");
                        // Measured before the key press, because choosing the item closes the
                        // menu.
                        wysokoscPozycji = menu->actionGeometry(a).height();
                        menu->setActiveAction(a);
                        QTest::keyClick(menu, Qt::Key_Return);
                    }
                return;
            }
            QWidget *modalne = QApplication::activeModalWidget();
            // The timer may fire again while an answered dialog is still closing. Without this
            // check it would be noted twice and the exact list compared below would not match.
            if (!modalne || modalne == ostatnie)
                return;
            ostatnie = modalne;
            widziane << modalne->objectName();
            // The box is left unticked, so the result is the new file Plan_A3.pdf. Other windows
            // are closed by their first action.
            if (modalne->objectName() == QLatin1String("okno-nadpisywania"))
                modalne->findChild<QPushButton *>(QStringLiteral("format-wykonaj"))->click();
            else if (auto *ok = modalne->findChild<QPushButton *>(QStringLiteral("okno-info-akcja-0")))
                ok->click();
        });
        // Started before the menu is opened, as the call that opens it may not return until the
        // menu has been answered.
        zegar.start(20);

        // The column is found by its heading, so the test does not depend on the order of the
        // columns; the heading decides which menu opens.
        const int kolumna = stan._indeksKolumny(QStringLiteral("FORMAT"));
        stan.menuKomorki(wiersz(stan, p.plan), kolumna, okno.mapToGlobal(QPoint(600, 300)));
        QVERIFY2(QTest::qWaitFor([&] { return widziane.contains(QStringLiteral("okno-info")); }, 60000),
                 qPrintable(widziane.join(QLatin1Char(','))));
        QCOMPARE(widziane, (QStringList{QStringLiteral("menu"), QStringLiteral("okno-nadpisywania"),
                                        QStringLiteral("okno-info")}));
        QVERIFY(QFile::exists(p.grupa + QStringLiteral("/Plan_A3.pdf")));
        // The report is seen before the rescan is sure to be over, so this wait lets it finish
        // before the last checks and before the folder is deleted.
        QVERIFY(poczekaj(stan));
        QCOMPARE(wysokoscPozycji, 48);
        // Exactly two changes for one command: shown with the command's name, then hidden.
        QCOMPARE(wskaznik, (QStringList{QStringLiteral("Dopasuj do A3 poziom…"), QStringLiteral("-")}));
    }
};

// Creates the QApplication that the real dialogs and the window need. The .moc file is included
// below because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestPoleceniaPdf)
#include "test_polecenia_pdf.moc"
