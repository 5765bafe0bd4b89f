// Renaming, the project data dialog and the manual entries, driven as a user would: the state's
// commands ask through a test conversation that works the real dialogs by their identifiers.
#include "app/shell/stan/tkm_shell_state.h"
#include "app/shell/widzety/okna_nazw.h"
#include "app/shell/widzety/okna_wpisow.h"
#include "app/shell/widzety/okno_danych_projektu.h"
#include "app/shell/widzety/tkm_shell.h"
#include "app/tom/kolumny.h"

#include "pdf_testowy.h"
#include "shell/stan_testowy.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <nlohmann/json.hpp>

using namespace tkm;
using namespace tkm::widzety;
using drzewo::PozycjaListy;
using testy::otworz;
using testy::wiersz;

namespace {

// Answers the state's questions with the functions a test sets; records what was asked.
class RozmowaTestowa : public testy::RozmowaNagrywana
{
public:
    // Each question the state can ask has a function like this one, which a test must set before
    // running the command that asks. An unset std::function throws std::bad_function_call when
    // called, so a question the test did not expect cannot pass unnoticed.
    std::function<std::optional<QList<zmiana_nazw::Zmiana>>(const QList<zmiana_nazw::WyborZmiany> &)>
        naPotwierdzenie;
    // Counts the confirmations asked for, so that a test can prove that none was. It goes up
    // before the answer function runs and so includes cancelled ones.
    int potwierdzenia = 0;
    std::optional<QList<zmiana_nazw::Zmiana>>
    potwierdzZmianeNazw(const QList<zmiana_nazw::WyborZmiany> &wpisy) override
    {
        ++potwierdzenia;
        return naPotwierdzenie(wpisy);
    }
    // Holds the list from the latest call only, because each call replaces it. The test hands it
    // to the real error dialog afterwards.
    QStringList bledyNazw;
    void pokazBledyNazw(const QStringList &bledy) override { bledyNazw = bledy; }

    std::function<std::optional<QString>(const QString &, bool)> naNowaNazwe;
    // An empty optional stands for a cancelled dialog, here and in the other questions that return
    // one. The state must then leave everything as it was.
    std::optional<QString> nowaNazwa(const QString &nazwa, bool czyFolder) override
    {
        return naNowaNazwe(nazwa, czyFolder);
    }

    std::function<std::optional<dane_projektu::DaneProjektu>(const dane_projektu::DaneProjektu &)> naDane;
    std::optional<dane_projektu::DaneProjektu> daneProjektu(const dane_projektu::DaneProjektu &start) override
    {
        return naDane(start);
    }

    std::function<std::optional<QString>(const wpisy::OknoNr &)> naNr;
    std::optional<QString> wpisNr(const wpisy::OknoNr &okno) override { return naNr(okno); }
    // Deleting has no answer function: the question is counted and agreed to, so a test that
    // reaches it really loses the file from its temporary folder.
    int usuniecia = 0;
    bool potwierdzUsuniecie(const QString &, const QString &) override
    {
        ++usuniecia;
        return true;
    }

    std::function<std::optional<QString>(const wpisy::OknoWpisu &)> naWpis;
    std::optional<QString> wpisOpisu(const wpisy::OknoWpisu &okno) override { return naWpis(okno); }
};

// Searches all descendants of the window for an object of type T with this objectName. A miss ends
// the whole test program through qFatal, because the callers use the pointer at once. A test that
// expects a control to be absent must therefore call findChild itself.
template <typename T> T *element(QWidget *okno, const QString &identyfikator)
{
    T *w = okno->findChild<T *>(identyfikator);
    if (!w)
        qFatal("no control %s", qPrintable(identyfikator));
    return w;
}

// Replaces the content of a line edit by key events, so the field's input filters see every
// character as they would from a user. An empty text just clears the field. Only QLineEdit is
// found here; the multi-line fields are typed into directly.
void wpisz(QWidget *okno, const QString &identyfikator, const QString &tekst)
{
    auto *pole = element<QLineEdit>(okno, identyfikator);
    pole->selectAll();
    QTest::keyClick(pole, Qt::Key_Delete);
    QTest::keyClicks(pole, tekst);
}

// The click is delivered synchronously: when this returns, the button's handlers have run and the
// dialog's result can be read. That is why most tests can work a dialog that is neither shown nor
// run with exec(). If a handler opens a modal dialog of its own, the call returns only after that
// one closes.
void kliknij(QWidget *okno, const QString &identyfikator)
{
    QTest::mouseClick(element<QPushButton>(okno, identyfikator), Qt::LeftButton);
}

// Reads a label by its identifier. As it goes through element(), it also demands that the label
// exists, even when its text is empty.
QString tekst(QWidget *okno, const QString &identyfikator)
{
    return element<QLabel>(okno, identyfikator)->text();
}

// The NR dialog: types the text and presses "Zapisz"; the result the dialog closed with.
std::optional<QString> nrPrzezOkno(const wpisy::OknoNr &start, const QString &wpis)
{
    // The dialog lives on the stack and is never run modally, so a refused entry does not block:
    // the dialog simply has no result and the function returns an empty optional.
    okna_wpisow::OknoNr okno(start);
    wpisz(&okno, QStringLiteral("nr-pole"), wpis);
    kliknij(&okno, QStringLiteral("nr-zapisz"));
    return okno.wynik();
}

// One dialog class serves several kinds of entry, and the identifiers of its controls begin with
// the key from the start data. With the key "nrplik" this types into "nrplik-pole" and presses
// "nrplik-zapisz". The result is empty if the dialog refused the text.
std::optional<QString> wpisPrzezOkno(const wpisy::OknoWpisu &start, const QString &wpis)
{
    okna_wpisow::OknoWpisu okno(start);
    wpisz(&okno, start.klucz + QStringLiteral("-pole"), wpis);
    kliknij(&okno, start.klucz + QStringLiteral("-zapisz"));
    return okno.wynik();
}

// Writes a test file, by default a one-page PDF. QVERIFY leaves only this helper on failure: the
// test is marked as failed but its body runs on. The macro needs a function returning void.
void plik(const QString &sciezka, const QByteArray &bajty = testy::pdfA4(1))
{
    QVERIFY(testy::zapiszPlik(sciezka, bajty));
}

// Answers the window's modal dialogs as they appear: notes each one's identifier and presses
// the next button of the list in it.
class Odpowiadacz : public QObject
{
public:
    // Must be created before the command that opens the dialogs. A modal dialog blocks that
    // command in its own event loop, and the timer started here keeps firing inside the loop,
    // which is what lets the answers arrive.
    explicit Odpowiadacz(QStringList przyciski)
        : przyciski(std::move(przyciski))
    {
        // The connection has this object as its context, so it ends with the object and no tick
        // can reach a destroyed list.
        connect(&zegar, &QTimer::timeout, this, [this] {
            QWidget *okno = QApplication::activeModalWidget();
            // Acts once per dialog: a dialog already answered may still be the active one at the
            // next tick. With the list used up nothing more is noted or pressed, so a dialog
            // beyond the list would stay open and hold up the test. The member needs this->
            // because the constructor's parameter has the same name and has been moved from.
            if (!okno || okno == ostatnie || this->przyciski.isEmpty())
                return;
            // Remembered before the press, so that the dialog already counts as answered while its
            // button's handlers run.
            ostatnie = okno;
            widziane << okno->objectName();
            kliknij(okno, this->przyciski.takeFirst());
        });
        zegar.start(20);
    }
    // Identifiers in the order in which the dialogs appeared. Comparing the full list proves both
    // the order and that no expected dialog was left out.
    QStringList widziane;

private:
    QStringList przyciski;
    QTimer zegar;
    // A QPointer turns null when the dialog is destroyed. A plain pointer could equal the address
    // of the next dialog, which would then be taken for the answered one and skipped.
    QPointer<QWidget> ostatnie;
};

} // namespace

// Every private slot is one test, run in the order of declaration. Each builds its own state and,
// where it needs files, its own temporary folder, so no test relies on another. The usual course
// is to write files, open the folder, set the answer function, run a command of the state, and
// then compare the messages, the state and the disk.
class TestNazwyDaneWpisy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // --- Renaming ----------------------------------------------------------------------------

    void batchRenameConfirmsListsAndSkipsCollisions()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("2026-EL-Hala"));
        const QString grupa = folder + QStringLiteral("/3 Rozdzielnice");
        QDir().mkpath(grupa);
        // Both targets are "3.005 Opis.pdf": the first in table order wins, the second stays.
        plik(grupa + QStringLiteral("/3.005  Opis.pdf"), "pierwszy");
        // The 5 is padded to three digits, which gives this file the same target as the one with
        // the double space. The differing contents of the three files tell later which of them
        // ended up under the shared name.
        plik(grupa + QStringLiteral("/3.5 Opis.pdf"), "drugi");
        // Without a number of its own, this file is given the next one after 3.005, so its target
        // starts with 3.006. The characters in the name check that neither the list nor the disk
        // operation alters them.
        plik(grupa + QStringLiteral("/Schemat ł&'x.pdf"), "trzeci");

        RozmowaTestowa rozmowa;
        TkmShellState stan(rozmowa);
        QVERIFY(otworz(stan, folder));

        QStringList pokazane;
        QString tytul;
        int szerokosc = 0;
        using Wynik = std::optional<QList<zmiana_nazw::Zmiana>>;
        // Takes the place of the shell's modal question: builds the real dialog from the state's
        // entries, notes what it displays, accepts it and hands back its chosen changes. The notes
        // go into variables of the test because QCOMPARE cannot be used in a function that returns
        // a value.
        rozmowa.naPotwierdzenie = [&](const QList<zmiana_nazw::WyborZmiany> &wpisy) -> Wynik {
            okna_nazw::OknoZmianyNazw okno(wpisy);
            tytul = okno.windowTitle();
            auto *lista = element<QListWidget>(&okno, QStringLiteral("zmiana-nazw-lista"));
            for (int i = 0; i < lista->count(); ++i)
                pokazane << lista->item(i)->text();
            szerokosc = okno.width();
            kliknij(&okno, QStringLiteral("zmiana-nazw-zmien"));
            if (okno.result() != QDialog::Accepted)
                return std::nullopt;
            return okno.wybrane();
        };
        // "Anuluj" first: nothing happens and nothing is shown.
        const auto potwierdz = rozmowa.naPotwierdzenie;
        // The accepting answer has been copied aside but not run, so its captured variables are
        // still empty. This matters because it appends to the list of rows: had it also run for
        // the cancelled round, six rows would be compared instead of three.
        rozmowa.naPotwierdzenie = [](const QList<zmiana_nazw::WyborZmiany> &wpisy) -> Wynik {
            okna_nazw::OknoZmianyNazw okno(wpisy);
            kliknij(&okno, QStringLiteral("zmiana-nazw-anuluj"));
            if (okno.result() != QDialog::Accepted)
                return std::nullopt;
            return okno.wybrane();
        };
        stan.wybierzZMenu(QStringLiteral("nazwy"));
        // Cancelling must leave neither a message nor a change on the disk. The file looked for
        // here is one with a pending target.
        QVERIFY(rozmowa.komunikaty.isEmpty());
        QVERIFY(QFile::exists(grupa + QStringLiteral("/3.5 Opis.pdf")));

        rozmowa.naPotwierdzenie = potwierdz;
        stan.wybierzZMenu(QStringLiteral("nazwy"));
        QCOMPARE(tytul, QStringLiteral("Zmiana nazw plików (3)"));
        QCOMPARE(szerokosc, 760);
        // Each row is the present name, a line break and the target after an arrow. The two equal
        // targets are both offered in the list; the clash is only settled when the files are
        // renamed.
        QCOMPARE(pokazane, (QStringList{QStringLiteral("3.005  Opis.pdf\n→ 3.005 Opis.pdf"),
                                        QStringLiteral("3.5 Opis.pdf\n→ 3.005 Opis.pdf"),
                                        QStringLiteral("Schemat ł&'x.pdf\n→ 3.006 Schemat ł&'x.pdf")}));
        // The first file takes 3.005 Opis.pdf, the second finds that name in use and is skipped,
        // and the third moves to 3.006. That makes two changed and one skipped.
        QCOMPARE(rozmowa.komunikaty.last(), QStringLiteral("Zmieniono: 2, pominięto: 1"));
        QCOMPARE(rozmowa.bledyNazw,
                 QStringList{QStringLiteral("3.5 Opis.pdf — nazwa docelowa już istnieje")});
        // The name alone would not show which file won. Its content proves that the first file
        // holds the target and was not overwritten by the second.
        QFile pierwszy(grupa + QStringLiteral("/3.005 Opis.pdf"));
        QVERIFY(pierwszy.open(QIODevice::ReadOnly));
        QCOMPARE(pierwszy.readAll(), QByteArray("pierwszy"));
        QVERIFY(QFile::exists(grupa + QStringLiteral("/3.5 Opis.pdf")));
        QVERIFY(QFile::exists(grupa + QStringLiteral("/3.006 Schemat ł&'x.pdf")));
        // The folder was re-read: the table shows the new names.
        QVERIFY(stan.projekt().nazwy().contains(grupa + QStringLiteral("/3.006 Schemat ł&'x.pdf")));

        // The test conversation only recorded the errors, so the dialog that lists them is built
        // here by hand from that record.
        okna_nazw::OknoBledowNazw bledy(rozmowa.bledyNazw);
        QCOMPARE(bledy.windowTitle(), QStringLiteral("Nie zmieniono wszystkich nazw"));
        QCOMPARE(element<QListWidget>(&bledy, QStringLiteral("bledy-nazw-lista"))->item(0)->text(),
                 rozmowa.bledyNazw.first());
        kliknij(&bledy, QStringLiteral("bledy-nazw-zamknij"));
        QCOMPARE(bledy.result(), int(QDialog::Accepted));
    }

    // Files in excluded folders, files that are not PDFs and the program's own exports start
    // unchecked; only what is checked when "Zmień nazwy ({n})" is chosen is renamed.
    void batchRenamesOnlyTheCheckedEntries()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("2026-EL-Hala"));
        const QString grupa = folder + QStringLiteral("/3 Rozdzielnice");
        const QString wydruk = folder + QStringLiteral("/PDF wydruk");
        QDir().mkpath(grupa);
        QDir().mkpath(wydruk);
        plik(grupa + QStringLiteral("/Opis.pdf"));
        plik(grupa + QStringLiteral("/notatka.txt"), "tekst");
        plik(grupa + QStringLiteral("/Rysunek.pdf"));
        plik(wydruk + QStringLiteral("/Wydruk.pdf"));

        RozmowaTestowa rozmowa;
        TkmShellState stan(rozmowa);
        QVERIFY(otworz(stan, folder));

        // Keyed by the present file name, so the checks do not depend on the order of the rows.
        QMap<QString, Qt::CheckState> naPoczatku;
        QString przycisk;
        bool uwagaWidoczna = false;
        QString zmienionyPrzycisk;
        rozmowa.naPotwierdzenie =
            [&](const QList<zmiana_nazw::WyborZmiany> &wpisy) -> std::optional<QList<zmiana_nazw::Zmiana>> {
            okna_nazw::OknoZmianyNazw okno(wpisy);
            // The window has to be shown, since isVisible() is false for any child of a hidden
            // window and the note about unchecked entries would seem absent.
            okno.show();
            auto *lista = element<QListWidget>(&okno, QStringLiteral("zmiana-nazw-lista"));
            // Row i of the list belongs to entry i of the question; the loops here rely on that
            // shared order to find a file's row.
            for (int i = 0; i < lista->count(); ++i)
                naPoczatku[wpisy[i].zmiana.nazwa] = lista->item(i)->checkState();
            przycisk = element<QPushButton>(&okno, QStringLiteral("zmiana-nazw-zmien"))->text();
            uwagaWidoczna = element<QLabel>(&okno, QStringLiteral("zmiana-nazw-odznaczone"))->isVisible();
            // The user leaves the drawing out with the keyboard (Space on the current entry) and
            // takes the note in with a click on its box.
            for (int i = 0; i < lista->count(); ++i) {
                // Space acts on the current row, so the row is made current first. The drawing
                // starts checked, and one press therefore unchecks it.
                if (wpisy[i].zmiana.nazwa == QLatin1String("Rysunek.pdf")) {
                    lista->setCurrentRow(i);
                    QTest::keyClick(lista, Qt::Key_Space);
                }
                if (wpisy[i].zmiana.nazwa == QLatin1String("notatka.txt"))
                    lista->item(i)->setCheckState(Qt::Checked);
            }
            // Two entries were checked at the start; one has been taken out and another added, so
            // the caption again counts 2 − 1 + 1 = 2.
            zmienionyPrzycisk = element<QPushButton>(&okno, QStringLiteral("zmiana-nazw-zmien"))->text();
            // Enter accepts.
            QTest::keyClick(lista, Qt::Key_Return);
            if (okno.result() != QDialog::Accepted)
                return std::nullopt;
            return okno.wybrane();
        };
        stan.wybierzZMenu(QStringLiteral("nazwy"));
        QCOMPARE(naPoczatku.value(QStringLiteral("Opis.pdf")), Qt::Checked);
        QCOMPARE(naPoczatku.value(QStringLiteral("Rysunek.pdf")), Qt::Checked);
        QCOMPARE(naPoczatku.value(QStringLiteral("notatka.txt")), Qt::Unchecked);
        QCOMPARE(naPoczatku.value(QStringLiteral("Wydruk.pdf")), Qt::Unchecked);
        QCOMPARE(przycisk, QStringLiteral("Zmień nazwy (2)"));
        QVERIFY(uwagaWidoczna);
        QCOMPARE(zmienionyPrzycisk, QStringLiteral("Zmień nazwy (2)"));

        // The new names are left open: it is enough that the two checked files no longer have
        // their old names, while the unchecked drawing keeps its own. On failure the folder's
        // listing is printed.
        const QStringList wGrupie = QDir(grupa).entryList(QDir::Files);
        QVERIFY2(!wGrupie.contains(QStringLiteral("Opis.pdf")), qPrintable(wGrupie.join(u',')));
        QVERIFY2(!wGrupie.contains(QStringLiteral("notatka.txt")), qPrintable(wGrupie.join(u',')));
        QVERIFY(wGrupie.contains(QStringLiteral("Rysunek.pdf")));
        // The file in the excluded folder was left unchecked, so it must be the only one there,
        // under its old name.
        QCOMPARE(QDir(wydruk).entryList(QDir::Files), QStringList{QStringLiteral("Wydruk.pdf")});
        // With nothing skipped the message has a shorter form than the "changed and skipped" one
        // of a batch with a collision.
        QCOMPARE(rozmowa.komunikaty.last(), QStringLiteral("Zmieniono nazwy: 2"));
    }

    // The only file already has the name its place asks for: group 3, first number, 3.001. The
    // answer function is left unset on purpose, since the state must finish with a message before
    // it asks.
    void batchWithNothingToDoAsksNothing()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("P"));
        QDir().mkpath(folder + QStringLiteral("/3 R"));
        plik(folder + QStringLiteral("/3 R/3.001 Opis.pdf"));
        RozmowaTestowa rozmowa;
        TkmShellState stan(rozmowa);
        QVERIFY(otworz(stan, folder));
        stan._zmienNazwy();
        QCOMPARE(rozmowa.potwierdzenia, 0);
        QCOMPARE(rozmowa.komunikaty, QStringList{QStringLiteral("Wszystkie nazwy są już zgodne z regułami")});
    }

    void manualRenameChecksPreselectsAndNeverReplaces()
    {
        // The dialog itself: the part before the extension selected, messages under the field.
        {
            // The name has two dots so that the selection shows where the extension begins: at the
            // last dot, leaving "Raport.final" to be typed over.
            okna_nazw::OknoNowejNazwy okno(QStringLiteral("Raport.final.pdf"), false);
            QCOMPARE(okno.windowTitle(), QStringLiteral("Zmień nazwę pliku"));
            QCOMPARE(okno.width(), 460);
            auto *pole = element<QLineEdit>(&okno, QStringLiteral("nowa-nazwa-pole"));
            QCOMPARE(pole->selectedText(), QStringLiteral("Raport.final"));
            // Each case pairs an entry with the message it must bring up: the unchanged name,
            // spaces only, a forbidden character and a reserved name. All are tried in one dialog,
            // one after another.
            const struct
            {
                QString wpis;
                QString blad;
            } przypadki[] = {
                {QStringLiteral("Raport.final.pdf"), QStringLiteral("To ta sama nazwa")},
                {QStringLiteral("   "), QStringLiteral("Nazwa nie może być pusta")},
                {QStringLiteral("a:b.pdf"),
                 QStringLiteral("Nazwa nie może zawierać znaków \\ / : * ? \" < > |")},
                {QStringLiteral(".."), QStringLiteral("Zarezerwowana nazwa")},
            };
            for (const auto &p : przypadki) {
                wpisz(&okno, QStringLiteral("nowa-nazwa-pole"), p.wpis);
                QTest::keyClick(pole, Qt::Key_Return); // Enter acts as "Zmień"
                QCOMPARE(tekst(&okno, QStringLiteral("nowa-nazwa-blad")), p.blad);
                // No result means that the dialog refused the entry, and the next case can go on
                // in the same field.
                QVERIFY(!okno.wynik());
            }
            // Spaces around the name are cut off before it is accepted, so "  Nowy.pdf " gives
            // "Nowy.pdf".
            wpisz(&okno, QStringLiteral("nowa-nazwa-pole"), QStringLiteral("  Nowy.pdf "));
            kliknij(&okno, QStringLiteral("nowa-nazwa-zmien"));
            QCOMPARE(okno.wynik(), std::optional<QString>(QStringLiteral("Nowy.pdf")));
        }
        {
            // A folder has no extension: the dot in its name does not count, and the whole name is
            // selected.
            okna_nazw::OknoNowejNazwy okno(QStringLiteral("Folder.v2"), true);
            QCOMPARE(okno.windowTitle(), QStringLiteral("Zmień nazwę folderu"));
            QCOMPARE(element<QLineEdit>(&okno, QStringLiteral("nowa-nazwa-pole"))->selectedText(),
                     QStringLiteral("Folder.v2"));
        }

        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("P"));
        QDir().mkpath(folder + QStringLiteral("/3 R"));
        plik(folder + QStringLiteral("/3 R/3.001 A.pdf"), "a");
        plik(folder + QStringLiteral("/3 R/3.002 B.pdf"), "b");
        RozmowaTestowa rozmowa;
        TkmShellState stan(rozmowa);
        QVERIFY(otworz(stan, folder));

        // Answers without a dialog, because only the state's handling of the name is tested from
        // here on. The name is that of the neighbouring file, which must stop the rename.
        rozmowa.naNowaNazwe = [](const QString &, bool) { return QStringLiteral("3.002 B.pdf"); };
        stan._zmienNazwePozycji(wiersz(stan, folder + QStringLiteral("/3 R/3.001 A.pdf")));
        QCOMPARE(rozmowa.komunikaty.last(), QStringLiteral("Nie zmieniono — „3.002 B.pdf” już istnieje"));

        // Renaming a folder moves the files in it too. Both the disk and the table's map of names,
        // which is keyed by full path, must then know them under the folder's new path.
        rozmowa.naNowaNazwe = [](const QString &, bool) { return QStringLiteral("3 Rozdzielnice łódzkie"); };
        stan._zmienNazwePozycji(wiersz(stan, folder + QStringLiteral("/3 R")));
        QCOMPARE(rozmowa.komunikaty.last(), QStringLiteral("Nowa nazwa: 3 Rozdzielnice łódzkie"));
        QVERIFY(QFile::exists(folder + QStringLiteral("/3 Rozdzielnice łódzkie/3.002 B.pdf")));
        QVERIFY(
            stan.projekt().nazwy().contains(folder + QStringLiteral("/3 Rozdzielnice łódzkie/3.001 A.pdf")));
    }

    void nameMenuOffersWhatTheRowAllows()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("P"));
        QDir().mkpath(folder + QStringLiteral("/3 R"));
        plik(folder + QStringLiteral("/3 R/3.001 A.pdf"));
        plik(folder + QStringLiteral("/3 R/3.5 B.pdf"));
        RozmowaTestowa rozmowa;
        TkmShellState stan(rozmowa);
        QVERIFY(otworz(stan, folder));
        // The file and the folder are both selected first, so that opening the menu on one of them
        // has a wider selection to narrow.
        for (const QString &s :
             QStringList{folder + QStringLiteral("/3 R/3.001 A.pdf"), folder + QStringLiteral("/3 R")})
            stan._przelaczZaznaczenie(wiersz(stan, s), {false, true});

        // Turns the recorded menu into one line: the key for an enabled entry, "-" for a disabled
        // one and "|" for an entry without a key. A single comparison then covers the order, the
        // groups and what is available.
        const auto wlaczone = [&rozmowa] {
            QStringList klucze;
            for (const Rozmowa::WpisMenu &w : rozmowa.menu)
                klucze << (w.klucz.isEmpty() ? QStringLiteral("|")
                           : w.wlaczony      ? w.klucz
                                             : QStringLiteral("-"));
            return klucze.join(QLatin1Char(' '));
        };
        // For a folder the second entry and the name correction are disabled. Opening the menu
        // also reduces the selection to the row it was opened on.
        stan._menuNazwy(wiersz(stan, folder + QStringLiteral("/3 R")), {});
        QCOMPARE(wlaczone(), QStringLiteral("otworz - | zmien - | usun"));
        QCOMPARE(stan.zaznaczone(), QStringList{folder + QStringLiteral("/3 R")});
        // Here the second entry is available, but the correction stays disabled because this
        // file's name already follows the rules.
        stan._menuNazwy(wiersz(stan, folder + QStringLiteral("/3 R/3.001 A.pdf")), {});
        QCOMPARE(wlaczone(), QStringLiteral("otworz drukuj | zmien - | usun"));

        // Sets the entry that the recorded conversation picks when the next menu opens. The rename
        // therefore happens inside the call below, while the recorded menu still describes the row
        // as it was before.
        rozmowa.wyborMenu = QStringLiteral("popraw");
        stan._menuNazwy(wiersz(stan, folder + QStringLiteral("/3 R/3.5 B.pdf")), {});
        QCOMPARE(wlaczone(), QStringLiteral("otworz drukuj | zmien popraw | usun"));
        // The selection follows the file to its new name.
        QCOMPARE(stan.zaznaczone(), QStringList{folder + QStringLiteral("/3 R/3.005 B.pdf")});
        QCOMPARE(rozmowa.komunikaty.last(), QStringLiteral("Nowa nazwa: 3.005 B.pdf"));
        QVERIFY(QFile::exists(folder + QStringLiteral("/3 R/3.005 B.pdf")));

        // The row has to be looked up again under the new path. The command is called directly,
        // past the menu that would have disabled it, to check that it also refuses by itself.
        stan._poprawNazwePozycji(wiersz(stan, folder + QStringLiteral("/3 R/3.005 B.pdf")));
        QCOMPARE(rozmowa.komunikaty.last(), QStringLiteral("Nazwa już zgodna z regułami"));
        stan._poprawNazwePozycji(wiersz(stan, folder + QStringLiteral("/3 R")));
        QCOMPARE(rozmowa.komunikaty.last(), QStringLiteral("Poprawa nazwy dotyczy plików, nie folderów"));

        // "Usuń" goes to the deletion, which asks first.
        rozmowa.wyborMenu = QStringLiteral("usun");
        // The test conversation agrees to every deletion, so one counted question and a vanished
        // file together show that the command asked and then acted on the answer.
        stan._menuNazwy(wiersz(stan, folder + QStringLiteral("/3 R/3.005 B.pdf")), {});
        QCOMPARE(rozmowa.usuniecia, 1);
        QVERIFY(!QFile::exists(folder + QStringLiteral("/3 R/3.005 B.pdf")));
    }

    // --- Project data --------------------------------------------------------------------------

    void projectDataDialogValidatesFiltersAndStores()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("2026-EL-Hala"));
        QDir().mkpath(folder + QStringLiteral("/3 R"));
        plik(folder + QStringLiteral("/3 R/Opis.pdf"));
        // Only the column layout so far: a folder without settings whose layout must survive.
        QVERIFY(testy::zapiszPlik(folder + QStringLiteral("/ustawienia-projektu.json"),
                                  "{\n  \"kolumny\": {\n    \"x\": 1\n  }\n}\n"));
        RozmowaTestowa rozmowa;
        TkmShellState stan(rozmowa);
        QVERIFY(otworz(stan, folder));
        // The settings file exists but holds only the column layout, so there are no project data
        // yet and the dialog will start from defaults.
        QVERIFY(!stan.projekt().dane());
        QCOMPARE(stan.projekt().nazwy().value(folder + QStringLiteral("/3 R/Opis.pdf")).nowaNazwa,
                 QStringLiteral("3.001 Opis.pdf"));

        // The dialog lays itself out by the width of its parent window, so it is given a parent of
        // a known size that is never shown.
        QWidget glowne;
        glowne.resize(1000, 900);
        // Gathers the text of all the fields that should start empty. One check after the command
        // then covers them together, and any leftover text would show in it.
        QString niepuste;
        rozmowa.naDane = [&](const dane_projektu::DaneProjektu &start) {
            okno_danych_projektu::OknoDanychProjektu okno(start, &glowne);
            // A folder without settings: empty title fields, today, 95, ".", the default exclusions.
            for (const char *id : {"numer-projektu", "nazwa-projektu", "typ-instalacji", "wykonal"})
                niepuste += element<QLineEdit>(&okno, QLatin1String(id))->text();
            niepuste += element<QPlainTextEdit>(&okno, QStringLiteral("wykonawca"))->toPlainText();
            // QCOMPARE and QVERIFY return without a value when they fail, which does not compile
            // in a lambda that returns a result. Wrapping them in an inner void lambda solves
            // this, but a failure leaves only the inner block: the dialog's steps after it still
            // run.
            [&] {
                QCOMPARE(element<QLineEdit>(&okno, QStringLiteral("data-projektu"))->text(),
                         dane_projektu::dataDzisiejsza());
                QCOMPARE(element<QLineEdit>(&okno, QStringLiteral("max-dlugosc"))->text(),
                         QStringLiteral("95"));
                QVERIFY(element<QPushButton>(&okno, QStringLiteral("separator-kropka"))->isChecked());
                QCOMPARE(element<QPlainTextEdit>(&okno, QStringLiteral("wyklucz-foldery"))->toPlainText(),
                         QStringLiteral("PDF wydruk\nDWG"));
                QVERIFY(element<QCheckBox>(&okno, QStringLiteral("licz-przekladka"))->isChecked());
            }();

            // Saving the empty form shows every complaint and stays open.
            wpisz(&okno, QStringLiteral("data-projektu"), QStringLiteral("2025-02-30"));
            // One below the lower end of the allowed range of 20 to 250. The date set before it
            // has the right form but names a day that February does not have, so each field fails
            // for its own reason.
            wpisz(&okno, QStringLiteral("max-dlugosc"), QStringLiteral("19"));
            kliknij(&okno, QStringLiteral("dane-zapisz"));
            [&] {
                QVERIFY(!okno.wynik());
                QCOMPARE(tekst(&okno, QStringLiteral("nazwa-projektu-blad")),
                         QStringLiteral("Pole wymagane"));
                QCOMPARE(tekst(&okno, QStringLiteral("wykonawca-blad")), QStringLiteral("Pole wymagane"));
                QCOMPARE(tekst(&okno, QStringLiteral("wykonal-blad")), QStringLiteral("Pole wymagane"));
                QCOMPARE(tekst(&okno, QStringLiteral("data-projektu-blad")),
                         QStringLiteral("Nie ma takiej daty"));
                QCOMPARE(tekst(&okno, QStringLiteral("max-dlugosc-blad")), QStringLiteral("Zakres 20–250"));
                // An emptied field gets another message than a number out of range, so the two
                // cases must be told apart on saving.
                wpisz(&okno, QStringLiteral("max-dlugosc"), QString());
                kliknij(&okno, QStringLiteral("dane-zapisz"));
                QCOMPARE(tekst(&okno, QStringLiteral("max-dlugosc-blad")),
                         QStringLiteral("Podaj liczbę znaków"));
                // Input filters: letters upper-cased, a fourth character refused; digits only.
                wpisz(&okno, QStringLiteral("typ-instalacji"), QStringLiteral("el1x"));
                QCOMPARE(element<QLineEdit>(&okno, QStringLiteral("typ-instalacji"))->text(),
                         QStringLiteral("EL1"));
                // The letter is dropped as it is typed and 120 remains. This value and the
                // installation type above stay in the form and are found again in the saved data.
                wpisz(&okno, QStringLiteral("max-dlugosc"), QStringLiteral("1a20"));
                QCOMPARE(element<QLineEdit>(&okno, QStringLiteral("max-dlugosc"))->text(),
                         QStringLiteral("120"));
                // The slashes are refused while the digits pass, so a date typed this way loses
                // its separators. The hyphens of the earlier dates were accepted.
                wpisz(&okno, QStringLiteral("data-projektu"), QStringLiteral("2026/11/27"));
                QCOMPARE(element<QLineEdit>(&okno, QStringLiteral("data-projektu"))->text(),
                         QStringLiteral("20261127"));
            }();

            // The calendar opens on the field's date when valid and writes the picked date back.
            wpisz(&okno, QStringLiteral("data-projektu"), QStringLiteral("2024-02-29"));
            QDate pokazana;
            // Queued before the action is triggered, because triggering opens the modal calendar
            // and returns only once it closes. The timer fires inside the calendar's own event
            // loop, picks a date and closes it. If another window were active, the function would
            // leave without touching it.
            QTimer::singleShot(0, [&pokazana] {
                QWidget *kalendarz = QApplication::activeModalWidget();
                if (!kalendarz || kalendarz->objectName() != QLatin1String("kalendarz"))
                    return;
                auto *widok = element<QCalendarWidget>(kalendarz, QStringLiteral("kalendarz-widok"));
                // Read before the new date is set, as this is the date the calendar opened on. The
                // leap day shows that it came from the field and not from today's date.
                pokazana = widok->selectedDate();
                widok->setSelectedDate(QDate(2026, 11, 27));
                kliknij(kalendarz, QStringLiteral("kalendarz-wybierz"));
            });
            okno.findChild<QAction *>(QStringLiteral("wybierz-date"))->trigger();
            [&] {
                QCOMPARE(pokazana, QDate(2024, 2, 29));
                QCOMPARE(element<QLineEdit>(&okno, QStringLiteral("data-projektu"))->text(),
                         QStringLiteral("2026-11-27"));
            }();

            wpisz(&okno, QStringLiteral("nazwa-projektu"), QStringLiteral("Hala magazynowa"));
            // A multi-line field, so it is typed into directly instead of through the helper for
            // line edits.
            QTest::keyClicks(element<QPlainTextEdit>(&okno, QStringLiteral("wykonawca")),
                             QStringLiteral("Elektro Sp. z o.o."));
            wpisz(&okno, QStringLiteral("wykonal"), QStringLiteral("Jan Kowalski"));
            // An emptied exclusion list must be saved as an empty list and must not fall back to
            // the default folders; both the state and the file are checked for this below.
            element<QPlainTextEdit>(&okno, QStringLiteral("wyklucz-foldery"))->clear();
            kliknij(&okno, QStringLiteral("separator-podkreslnik"));
            kliknij(&okno, QStringLiteral("separator-podkreslnik")); // choosing it again keeps it
            element<QCheckBox>(&okno, QStringLiteral("druk-dwustronny"))->click();
            // Every complaint has been dealt with by now, so the same button that was refused
            // before closes the dialog with a result.
            kliknij(&okno, QStringLiteral("dane-zapisz"));
            return okno.wynik();
        };
        stan.wybierzZMenu(QStringLiteral("dane"));

        // Checked out here, where a failed QVERIFY ends the test itself.
        QVERIFY(niepuste.isEmpty());
        QVERIFY(stan.projekt().dane());
        QCOMPARE(stan.projekt().dane()->projekt, QStringLiteral("Hala magazynowa"));
        QCOMPARE(stan.projekt().dane()->instalacja, QStringLiteral("EL1"));
        QCOMPARE(stan.projekt().dane()->data, QStringLiteral("2026-11-27"));
        QCOMPARE(stan.projekt().dane()->maxDlugoscPliku, 120);
        QCOMPARE(stan.projekt().dane()->separator, QStringLiteral("_"));
        QVERIFY(stan.projekt().dane()->wykluczoneFoldery.isEmpty());
        QVERIFY(stan.projekt().dane()->drukDwustronny);
        QCOMPARE(stan.projekt().maUstawienia(), std::optional<bool>(true));
        QVERIFY(rozmowa.komunikaty.contains(QStringLiteral("Dane projektu zapisane.")));
        // Re-read with the new separator: the targets follow at once.
        QCOMPARE(stan.projekt().nazwy().value(folder + QStringLiteral("/3 R/Opis.pdf")).nowaNazwa,
                 QStringLiteral("3_001 Opis.pdf"));
        QFile zapisany(folder + QStringLiteral("/ustawienia-projektu.json"));
        QVERIFY(zapisany.open(QIODevice::ReadOnly));
        // The ordered variant of the JSON type keeps the keys as they stand in the file; the
        // default one would sort them. Finding "kolumny" first shows that the earlier content kept
        // its place when the project data were added.
        const auto json = nlohmann::ordered_json::parse(zapisany.readAll().toStdString());
        QCOMPARE(json.begin().key(), std::string("kolumny"));
        QCOMPARE(json["kolumny"]["x"].get<int>(), 1);
        QCOMPARE(json["separator"].get<std::string>(), std::string("_"));
        QVERIFY(json["wykluczone_foldery"].empty());

        // A folder that vanished: the values stay in use, the failure is reported.
        QVERIFY(QDir(folder).removeRecursively());
        // Skips the dialog and returns the current data with one field changed, so the difference
        // seen afterwards can only come from this answer.
        rozmowa.naDane = [](const dane_projektu::DaneProjektu &start) {
            dane_projektu::DaneProjektu nowe = start;
            nowe.projekt = QStringLiteral("Inna");
            return std::optional(nowe);
        };
        stan._edytujDaneProjektu();
        QCOMPARE(rozmowa.komunikaty.last(),
                 QStringLiteral("Nie udało się zapisać ustawienia-projektu.json w tym folderze."));
        // The new value is in use although it was not saved: a failed write does not roll the data
        // back.
        QCOMPARE(stan.projekt().dane()->projekt, QStringLiteral("Inna"));
    }

    // No folder has been opened, so the state must stop with a message before it asks. The answer
    // function is unset and would throw if it were called.
    void projectDataNeedsAFolder()
    {
        RozmowaTestowa rozmowa;
        TkmShellState stan(rozmowa);
        stan._edytujDaneProjektu();
        QCOMPARE(rozmowa.komunikaty, QStringList{QStringLiteral("Najpierw wybierz folder projektu.")});
    }

    void projectDataLayoutFollowsTheWindowWidth()
    {
        // The two widths lie on either side of the switch: 760 is the narrowest window that gets
        // two columns, and 759 gets one.
        for (const int szerokosc : {760, 759}) {
            QWidget glowne;
            glowne.resize(szerokosc, 700);
            okno_danych_projektu::OknoDanychProjektu okno(dane_projektu::domyslneDaneProjektu(), &glowne);
            okno.show();
            // Positions and sizes are only final once the window has been laid out, so the
            // geometry below must not be read before it is exposed.
            QVERIFY(QTest::qWaitForWindowExposed(&okno));
            auto *tytulowe = element<QWidget>(&okno, QStringLiteral("kolumna-tytulowa"));
            auto *ustawienia = element<QWidget>(&okno, QStringLiteral("kolumna-ustawien"));
            const bool dwie = szerokosc >= 760;
            QCOMPARE(element<QWidget>(&okno, QStringLiteral("tresc-danych"))->width(), dwie ? 780 : 460);
            // In two columns the settings begin to the right of the title fields; in one column
            // this has to be false, as the blocks are stacked.
            QCOMPARE(ustawienia->x() > tytulowe->x() + tytulowe->width(), dwie);
            // Taking off one pixel allows the lower block to begin exactly at the bottom edge of
            // the upper one. Side by side, the settings must not start that low.
            QCOMPARE(ustawienia->y() > tytulowe->y() + tytulowe->height() - 1, !dwie);
            // The dialog must leave 48 pixels of its parent's height free, which here allows it
            // 652 at most.
            QVERIFY(okno.height() <= 700 - 48);
        }
    }

    // --- Manual entries ------------------------------------------------------------------------

    void pageRangeSpreadsOverTheSelectionInSelectionOrder()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("P"));
        QDir().mkpath(folder + QStringLiteral("/3 R"));
        const QString a = folder + QStringLiteral("/3 R/3.001 A.pdf");
        const QString b = folder + QStringLiteral("/3 R/3.002 B.pdf");
        const QString c = folder + QStringLiteral("/3 R/3.003 C.pdf");
        const QString d = folder + QStringLiteral("/3 R/3.004 D.pdf");
        // Two pages per file, so the automatic ranges are 001 do 002, 003 do 004 and so on, and
        // differ in length from the range of four typed later.
        for (const QString &s : {a, b, c, d})
            plik(s, testy::pdfA4(2));
        RozmowaTestowa rozmowa;
        TkmShellState stan(rozmowa);
        QVERIFY(otworz(stan, folder));
        // The order of these toggles is the order in which the numbers will be handed out: C, A,
        // B. The folder is put in between to show that it takes no number and does not break the
        // sequence.
        for (const QString &s : QStringList{c, a, folder + QStringLiteral("/3 R"), b})
            stan._przelaczZaznaczenie(wiersz(stan, s), {false, true});

        wpisy::OknoNr pokazane;
        QString tytul;
        QString wielu;
        rozmowa.naNr = [&](const wpisy::OknoNr &start) {
            pokazane = start;
            okna_wpisow::OknoNr okno(start);
            tytul = okno.windowTitle();
            if (auto *w = okno.findChild<QLabel *>(QStringLiteral("nr-wielokrotny")))
                wielu = w->text();
            // A bad range first: the message, the dialog stays open.
            wpisz(&okno, QStringLiteral("nr-pole"), QStringLiteral("abc"));
            kliknij(&okno, QStringLiteral("nr-zapisz"));
            // A check that fails in here cannot stop the test, so a marker text is returned
            // instead of a range, and the comparisons after the command then fail.
            if (okno.wynik() || tekst(&okno, QStringLiteral("nr-blad")) !=
                                    QStringLiteral("Podaj liczbę albo zakres „017 do 020”"))
                return std::optional<QString>(QStringLiteral("zle"));
            wpisz(&okno, QStringLiteral("nr-pole"), QStringLiteral("17-20"));
            QTest::keyClick(element<QLineEdit>(&okno, QStringLiteral("nr-pole")), Qt::Key_Return);
            return okno.wynik();
        };
        // The row that was clicked gets the typed range, although C was selected before it. The
        // others follow in selection order, each with a range as long as the typed one: 17-20
        // covers four numbers, so A has 017 do 020, C 021 do 024 and B 025 do 028. The files' own
        // two pages play no part.
        stan._edytujNr(wiersz(stan, a));
        QCOMPARE(pokazane.ile, 3);
        QCOMPARE(pokazane.wartosc, QStringLiteral("001 do 002"));
        QCOMPARE(pokazane.automatyczny, QStringLiteral("001 do 002"));
        QCOMPARE(tytul, QStringLiteral("Numer NR — 3 plików"));
        QCOMPARE(wielu,
                 QStringLiteral("Zaznaczono 3 plików. Podana wartość trafia do tego wiersza, a kolejne pliki "
                                "dostają numery następujące po niej — w kolejności zaznaczania."));
        QCOMPARE(stan.projekt().reczneNr().value(a), QStringLiteral("017 do 020"));
        QCOMPARE(stan.projekt().reczneNr().value(c), QStringLiteral("021 do 024"));
        QCOMPARE(stan.projekt().reczneNr().value(b), QStringLiteral("025 do 028"));
        QVERIFY(!stan.projekt().reczneNr().contains(d));
        QCOMPARE(stan.projekt()._zakresStrony(wiersz(stan, a)), QStringLiteral("017 do 020"));
        QVERIFY(rozmowa.komunikaty.isEmpty());

        // A row outside the selection: only that row, one-file title, no note.
        rozmowa.naNr = [&](const wpisy::OknoNr &start) {
            pokazane = start;
            okna_wpisow::OknoNr okno(start);
            tytul = okno.windowTitle();
            // Looked up directly because the label should not exist here, and element() would end
            // the program. The dialog built above only serves for reading; the entry itself is
            // made in a second one.
            wielu = okno.findChild<QLabel *>(QStringLiteral("nr-wielokrotny")) ? QStringLiteral("jest")
                                                                               : QString();
            return nrPrzezOkno(start, QStringLiteral("5"));
        };
        stan._edytujNr(wiersz(stan, d));
        QCOMPARE(pokazane.ile, 1);
        QCOMPARE(tytul, QStringLiteral("Numer NR"));
        QVERIFY(wielu.isEmpty());
        // A single number is stored padded to three digits and not widened to a range. The ranges
        // of the selected files stay as they were.
        QCOMPARE(stan.projekt().reczneNr().value(d), QStringLiteral("005"));
        QCOMPARE(stan.projekt().reczneNr().value(c), QStringLiteral("021 do 024"));

        // "Automatycznie" takes back every target's range.
        rozmowa.naNr = [&](const wpisy::OknoNr &start) {
            pokazane = start;
            okna_wpisow::OknoNr okno(start);
            kliknij(&okno, QStringLiteral("nr-auto"));
            return okno.wynik();
        };
        // The command is given on C, yet the reset reaches all three selected files, just as the
        // entry did. The row outside the selection keeps its number.
        stan._edytujNr(wiersz(stan, c));
        QCOMPARE(pokazane.wartosc, QStringLiteral("021 do 024"));
        QVERIFY(!stan.projekt().reczneNr().contains(a) && !stan.projekt().reczneNr().contains(b) &&
                !stan.projekt().reczneNr().contains(c));
        // Back to counting pages: A has 1 to 2, B 3 to 4 and C 5 to 6.
        QCOMPARE(stan.projekt()._zakresStrony(wiersz(stan, c)), QStringLiteral("005 do 006"));
        QCOMPARE(stan.projekt().reczneNr().value(d), QStringLiteral("005"));

        // Cancelled: nothing changes. A folder row: no dialog at all.
        rozmowa.naNr = [](const wpisy::OknoNr &start) {
            okna_wpisow::OknoNr okno(start);
            kliknij(&okno, QStringLiteral("nr-anuluj"));
            return okno.wynik();
        };
        stan._edytujNr(wiersz(stan, d));
        QCOMPARE(stan.projekt().reczneNr().value(d), QStringLiteral("005"));
        // Ends the program if it is called, so reaching the next step proves that a folder row
        // raises no question.
        rozmowa.naNr = [](const wpisy::OknoNr &) -> std::optional<QString> { qFatal("asked for a folder"); };
        stan._edytujNr(wiersz(stan, folder + QStringLiteral("/3 R")));

        // Re-reading the same folder keeps the entries; another folder drops them.
        QVERIFY(otworz(stan, folder));
        QCOMPARE(stan.projekt().reczneNr().value(d), QStringLiteral("005"));
        // Opens the sub-folder as a project of its own. The file with the entry lies in it too, so
        // the entry is dropped because the project changed, not because the file is gone.
        QVERIFY(otworz(stan, folder + QStringLiteral("/3 R")));
        QVERIFY(stan.projekt().reczneNr().isEmpty());
    }

    void fileNumberOnAFolderOfFour()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("P"));
        const QString grupa = folder + QStringLiteral("/3 R");
        QDir().mkpath(grupa + QStringLiteral("/Pod"));
        plik(grupa + QStringLiteral("/3.001 A.pdf"));
        plik(grupa + QStringLiteral("/3.002 B.pdf"));
        // Created in reverse order, so that the numbering below can only be right if the files are
        // sorted by name.
        plik(grupa + QStringLiteral("/Pod/b.pdf"));
        plik(grupa + QStringLiteral("/Pod/a.pdf"));
        RozmowaTestowa rozmowa;
        TkmShellState stan(rozmowa);
        QVERIFY(otworz(stan, folder));

        wpisy::OknoWpisu pokazane;
        QString tytul, wielu, zNazwy;
        rozmowa.naWpis = [&](const wpisy::OknoWpisu &start) {
            pokazane = start;
            okna_wpisow::OknoWpisu okno(start);
            tytul = okno.windowTitle();
            wielu = tekst(&okno, start.klucz + QStringLiteral("-wielokrotny"));
            zNazwy = tekst(&okno, start.klucz + QStringLiteral("-z-nazwy"));
            // Both a word and a number of six digits are refused with the same message. The dialog
            // is then used on with a good value, which shows that a refusal leaves it open.
            for (const QString &zly : {QStringLiteral("abc"), QStringLiteral("123456")}) {
                wpisz(&okno, QStringLiteral("nrplik-pole"), zly);
                kliknij(&okno, QStringLiteral("nrplik-zapisz"));
                if (okno.wynik() || tekst(&okno, QStringLiteral("nrplik-blad")) !=
                                        QStringLiteral("Podaj liczbę, np. 1 albo 120"))
                    return std::optional<QString>(QStringLiteral("zle"));
            }
            wpisz(&okno, QStringLiteral("nrplik-pole"), QStringLiteral("7"));
            kliknij(&okno, QStringLiteral("nrplik-zapisz"));
            return okno.wynik();
        };
        // The menu's key for this entry is "nr", while the dialog that opens builds its
        // identifiers from "nrplik".
        rozmowa.wyborMenu = QStringLiteral("nr");
        // The menu is opened on a folder, so the entry goes to all the files below it: two in the
        // folder itself and two in its sub-folder.
        stan._menuWpisu(wiersz(stan, grupa), {});
        QCOMPARE(rozmowa.menu.size(), 3);
        QVERIFY(rozmowa.menu[0].wlaczony && rozmowa.menu[1].wlaczony && rozmowa.menu[2].wlaczony);
        QCOMPARE(tytul, QStringLiteral("Nr pliku — 4 plików"));
        QCOMPARE(wielu,
                 QStringLiteral("Pierwszy plik dostanie wpisany numer, pozostałe 3 — kolejne numery."));
        QCOMPARE(zNazwy, QStringLiteral("Wartość z nazwy: brak"));
        QCOMPARE(pokazane.tylkoLiczba, true);
        // Tree order: the folder's files first, then its sub-folder's, each by name.
        QCOMPARE(stan.projekt().reczneNrPliku().value(grupa + QStringLiteral("/3.001 A.pdf")),
                 QStringLiteral("007"));
        QCOMPARE(stan.projekt().reczneNrPliku().value(grupa + QStringLiteral("/3.002 B.pdf")),
                 QStringLiteral("008"));
        QCOMPARE(stan.projekt().reczneNrPliku().value(grupa + QStringLiteral("/Pod/a.pdf")),
                 QStringLiteral("009"));
        QCOMPARE(stan.projekt().reczneNrPliku().value(grupa + QStringLiteral("/Pod/b.pdf")),
                 QStringLiteral("010"));
        // The message names the first and the last number given: counting from 7 over four files
        // ends at 10.
        QCOMPARE(rozmowa.komunikaty.last(), QStringLiteral("Nr pliku „007” … „010” → 4 plików"));
        QCOMPARE(stan.projekt()._nrPlikuWartosc(wiersz(stan, grupa + QStringLiteral("/3.001 A.pdf"))),
                 QStringLiteral("007"));

        // A group entry on one file is stored as typed; the reset restores the name's value.
        rozmowa.wyborMenu = QStringLiteral("grupa");
        rozmowa.naWpis = [&](const wpisy::OknoWpisu &start) {
            pokazane = start;
            okna_wpisow::OknoWpisu okno(start);
            tytul = okno.windowTitle();
            zNazwy = tekst(&okno, start.klucz + QStringLiteral("-z-nazwy"));
            wielu = okno.findChild<QLabel *>(start.klucz + QStringLiteral("-wielokrotny"))
                        ? QStringLiteral("jest")
                        : QString();
            // Only the surrounding spaces are removed. The dot stays and no zeros are added,
            // unlike with a file number.
            return wpisPrzezOkno(start, QStringLiteral(" 7. "));
        };
        const PozycjaListy a = wiersz(stan, grupa + QStringLiteral("/3.001 A.pdf"));
        stan._menuWpisu(a, {});
        QCOMPARE(tytul, QStringLiteral("Grupa"));
        QCOMPARE(zNazwy, QStringLiteral("Wartość z nazwy: 3."));
        QVERIFY(wielu.isEmpty());
        QCOMPARE(stan.projekt()._grupaWartosc(a), QStringLiteral("7."));
        QCOMPARE(rozmowa.komunikaty.last(), QStringLiteral("Grupa „7.” → 1 plik"));
        // The reset differs from cancelling: it takes the manual group back, so the cell shows
        // "3." again, the value read from the file's name.
        rozmowa.naWpis = [&](const wpisy::OknoWpisu &start) {
            pokazane = start;
            okna_wpisow::OknoWpisu okno(start);
            kliknij(&okno, start.klucz + QStringLiteral("-auto"));
            return okno.wynik();
        };
        stan._menuWpisu(a, {});
        QCOMPARE(pokazane.wartosc, QStringLiteral("7."));
        QCOMPARE(stan.projekt()._grupaWartosc(a), QStringLiteral("3."));
        QCOMPARE(rozmowa.komunikaty.last(), QStringLiteral("Grupa: powrót do wartości z nazwy (1 plik)"));

        // Binders over a collapsed folder: its files are read from the disk.
        stan._przelaczFolder(wiersz(stan, grupa + QStringLiteral("/Pod")));
        QVERIFY(otworz(stan, folder));
        rozmowa.wyborMenu = QStringLiteral("segr");
        // A binder is not counted up: the same text goes to every file, which the note in the
        // dialog has to say.
        rozmowa.naWpis = [&](const wpisy::OknoWpisu &start) {
            pokazane = start;
            return wpisPrzezOkno(start, QStringLiteral("III"));
        };
        stan._menuWpisu(wiersz(stan, grupa + QStringLiteral("/Pod")), {});
        QCOMPARE(pokazane.ile, 2);
        QCOMPARE(pokazane.opisWielu, QStringLiteral("Ten sam segregator trafi do 2 plików."));
        QCOMPARE(stan.projekt().reczneSegr().value(grupa + QStringLiteral("/Pod/a.pdf")),
                 QStringLiteral("III"));
        QCOMPARE(stan.projekt().reczneSegr().value(grupa + QStringLiteral("/Pod/b.pdf")),
                 QStringLiteral("III"));
        QCOMPARE(rozmowa.komunikaty.last(), QStringLiteral("Segregator „III” → 2 plików"));

        // An empty folder: the entries are disabled; a choice anyway only says why.
        QDir().mkpath(folder + QStringLiteral("/Pusty"));
        // The folder was made after the last opening, so it must be read again before the empty
        // folder has a row to open the menu on.
        QVERIFY(otworz(stan, folder));
        rozmowa.naWpis = [](const wpisy::OknoWpisu &) -> std::optional<QString> {
            qFatal("asked without files");
        };
        // The binder entry is still the one the conversation picks, even though it is now
        // disabled. The state must refuse it by itself, without opening the dialog.
        stan._menuWpisu(wiersz(stan, folder + QStringLiteral("/Pusty")), {});
        QVERIFY(!rozmowa.menu[0].wlaczony && !rozmowa.menu[1].wlaczony && !rozmowa.menu[2].wlaczony);
        QCOMPARE(rozmowa.komunikaty.last(), QStringLiteral("Brak plików do wpisu w tym folderze"));
    }

    void cellGesturesReachTheirCommands()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("P"));
        QDir().mkpath(folder + QStringLiteral("/3 R"));
        const QString a = folder + QStringLiteral("/3 R/3.001 A.pdf");
        plik(a);
        RozmowaTestowa rozmowa;
        TkmShellState stan(rozmowa);
        QVERIFY(otworz(stan, folder));
        // One row is used for all the gestures: none of them changes a name or re-reads the
        // folder, so it stays valid.
        const PozycjaListy w = wiersz(stan, a);

        stan.menuKomorki(w, kolumny::nazwa, {});
        QCOMPARE(rozmowa.menu.size(), 7); // the name menu
        rozmowa.menu.clear();
        // Three columns share one menu. It is cleared after each round so that a gesture that
        // opens nothing cannot pass on the menu of the one before.
        for (const int kolumna : {kolumny::segr, kolumny::gr, kolumny::nrPliku}) {
            stan.menuKomorki(w, kolumna, {});
            QCOMPARE(rozmowa.menu.size(), 3); // the entry menu
            QCOMPARE(rozmowa.menu[1].tytul, QStringLiteral("Grupa"));
            rozmowa.menu.clear();
        }
        // In the NR column no menu comes first: the menu gesture and the double click each lead
        // straight to the question. Both are answered as cancelled, so there must be two questions
        // and no message.
        int pytania = 0;
        rozmowa.naNr = [&pytania](const wpisy::OknoNr &) -> std::optional<QString> {
            ++pytania;
            return std::nullopt;
        };
        stan.menuKomorki(w, kolumny::nr, {});
        stan.dwuklikKomorki(w, kolumny::nr, false);
        QCOMPARE(pytania, 2);
        QVERIFY(rozmowa.komunikaty.isEmpty());
    }

    void theWindowAsksWithItsRealDialogs()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("P"));
        QDir().mkpath(folder + QStringLiteral("/3 R"));
        plik(folder + QStringLiteral("/3 R/3.005  Opis.pdf"));
        plik(folder + QStringLiteral("/3 R/3.5 Opis.pdf"));
        // The real window asks its own questions here, with no test conversation in between. This
        // covers the link between the state's questions and the dialogs that the other tests build
        // by hand.
        TkmShell okno;
        okno.resize(1000, 800);
        okno.show();
        QVERIFY(otworz(okno.stan(), folder));

        // Stays alive until the test ends, but its list holds a single button. Once that is
        // pressed it ignores later dialogs and cannot get in the way of the second one.
        Odpowiadacz dane({QStringLiteral("dane-anuluj")});
        okno.stan().wybierzZMenu(QStringLiteral("dane"));
        QCOMPARE(dane.widziane, QStringList{QStringLiteral("okno-danych-projektu")});
        QVERIFY(!okno.stan().projekt().dane());

        // Two dialogs follow each other within one command: both files aim at 3.005 Opis.pdf, so
        // accepting the list leaves one of them unchanged and the list of errors appears.
        Odpowiadacz nazwy({QStringLiteral("zmiana-nazw-zmien"), QStringLiteral("bledy-nazw-zamknij")});
        okno.stan().wybierzZMenu(QStringLiteral("nazwy"));
        QCOMPARE(nazwy.widziane,
                 (QStringList{QStringLiteral("okno-zmiany-nazw"), QStringLiteral("okno-bledow-nazw")}));
        QVERIFY(QFile::exists(folder + QStringLiteral("/3 R/3.005 Opis.pdf")));
    }
};

// Supplies main() with a QApplication, which the widgets need before any is created, and runs the
// slots. The class with Q_OBJECT is declared in a source file, so the generated moc code has to be
// included after it.
QTEST_MAIN(TestNazwyDaneWpisy)
#include "test_nazwy_dane_wpisy.moc"
