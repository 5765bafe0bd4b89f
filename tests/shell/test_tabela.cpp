// The project table: the ordered selection, the search with its ancestors, the model, the
// clicks on rows, the column header's drags and the strips around the rows.
#include "app/shell/widzety/model_tabeli.h"
#include "app/shell/widzety/naglowki.h"
#include "app/shell/widzety/pasek_wyszukiwania.h"
#include "app/shell/widzety/paski.h"
#include "app/shell/widzety/tabela_projektu.h"
#include "app/shell/widzety/tkm_shell.h"
#include "app/shell/widzety/widok_tabeli.h"
#include "app/tom/komorki.h"

#include "pdf_testowy.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace tkm;
using namespace tkm::widzety;
using drzewo::PozycjaListy;

namespace {

// Answers the program's dialogs without opening any: info windows return -1, the folder choice
// comes back default-constructed, and messages pile up in `komunikaty`. A `TkmShellState` can
// therefore be built on its own, and no call waits for a user.
class RozmowaBezOdpowiedzi : public Rozmowa
{
public:
    void komunikat(const QString &tekst) override { komunikaty << tekst; }
    int oknoInfo(const QStringList &, char16_t, const QString &, const QString &) override { return -1; }
    WyborFolderu wybierzFolder() override { return {}; }
    QStringList komunikaty;
};

// Builds a row in memory only; nothing exists on disk under "/p/". The path is derived from the
// name, so two rows with the same name would be one and the same to code that identifies rows by
// path.
PozycjaListy wiersz(const QString &nazwa, bool folder = false, int poziom = 0)
{
    PozycjaListy p;
    p.nazwa = nazwa;
    p.sciezka = QStringLiteral("/p/") + nazwa;
    p.czyFolder = folder;
    p.poziom = poziom;
    return p;
}

// Turns paths back into names by cutting the three characters of "/p/", so "/p/A" gives "A". It
// fits only paths made by `wiersz`.
QStringList nazwy(const QStringList &sciezki)
{
    QStringList wynik;
    for (const QString &s : sciezki)
        wynik << s.mid(3);
    return wynik;
}

// Project: "1 Opis" with two PDFs and a sub-folder "Stary" holding Stary.pdf, and "DWG"
// (excluded by default) with one PDF.
QString projekt(const QTemporaryDir &dir)
{
    // The returned path lies inside `dir`, whose destructor deletes the tree, so the caller has to
    // keep `dir` alive for as long as the project is open.
    const QString folder = dir.filePath(QStringLiteral("2026-EL-Test"));
    // `mkpath` creates the missing parents too, so this one call makes the project folder, "1
    // Opis" and "Archiwum".
    QDir().mkpath(folder + QStringLiteral("/1 Opis/Archiwum"));
    QDir().mkpath(folder + QStringLiteral("/DWG"));
    testy::zapiszPlik(folder + QStringLiteral("/1 Opis/1.001 Opis techniczny.pdf"), testy::pdfA4(2));
    // The single page is landscape, unlike the pages of the other files; the test of the model
    // relies on it for the colour of the format cell.
    testy::zapiszPlik(folder + QStringLiteral("/1 Opis/1.002 Rysunek.pdf"),
                      testy::pdfZeStronami({testy::a4Poziom}));
    testy::zapiszPlik(folder + QStringLiteral("/1 Opis/Archiwum/Stary.pdf"), testy::pdfA4(1));
    testy::zapiszPlik(folder + QStringLiteral("/DWG/rzut.pdf"), testy::pdfA4(1));
    return folder;
}

// Finds a row by name among the rows now visible. The result holds only until the list changes
// through folding, filtering or a scan. A name that is not visible gives -1, which callers use as
// an index unchecked, so they must ask for visible names; names in `projekt` are unique, so the
// first match is the right one.
int indeksWiersza(const TkmShellState &stan, const QString &nazwa)
{
    for (qsizetype i = 0; i < stan.widoczne().size(); ++i)
        if (stan.widoczne()[i].nazwa == nazwa)
            return static_cast<int>(i);
    return -1;
}

} // namespace

// Qt Test runs each private slot as a separate test. The class has no fields: every slot builds
// its own state, folder or window, so the slots do not depend on each other's results.
class TestTabela : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Drives `Zaznaczenie` directly, with no window or project. The steps build on one another:
    // each click starts from the selection and the anchor left by the one before, so reordering
    // them changes the expected values.
    void theSelectionKeepsTheOrderOfClicks()
    {
        stan::Zaznaczenie zaznaczenie;
        QList<PozycjaListy> widoczne;
        for (const char *n : {"A", "B", "C", "D", "E", "F"})
            widoczne << wiersz(QLatin1String(n));
        // Returns a copy of the row, so a row already fetched stays valid when `widoczne` grows
        // later.
        const auto w = [&](int i) { return widoczne[i]; };
        // The list is captured by reference, so each click sees its current contents, including
        // the folder appended near the end.
        const auto kliknij = [&](const PozycjaListy &p, stan::Modyfikatory m) {
            zaznaczenie.kliknij(p, m, widoczne);
        };
        // The first flag is Shift and the second is Ctrl.
        const stan::Modyfikatory nic{}, ctrl{false, true}, shift{true, false}, obie{true, true};

        kliknij(w(0), nic);
        kliknij(w(2), ctrl);
        kliknij(w(1), ctrl);
        // The result follows the clicks (rows 0, 2, 1), not the list, which would give A, B, C.
        // The badges below count from 1 in the same order, and the unselected D has none.
        QCOMPARE(nazwy(zaznaczenie.zaznaczone()), (QStringList{"A", "C", "B"}));
        QCOMPARE(zaznaczenie.kolej(w(0)), 1);
        QCOMPARE(zaznaczenie.kolej(w(2)), 2);
        QCOMPARE(zaznaczenie.kolej(w(1)), 3);
        QCOMPARE(zaznaczenie.kolej(w(3)), std::nullopt);

        // Shift extends from the anchor, which stays where it was.
        kliknij(w(0), nic);
        kliknij(w(3), shift);
        QCOMPARE(nazwy(zaznaczenie.zaznaczone()), (QStringList{"A", "B", "C", "D"}));
        // The range is computed anew from the anchor A and replaces the former one, so A to D
        // shrinks to A to B instead of being added to.
        kliknij(w(1), shift);
        QCOMPARE(nazwy(zaznaczenie.zaznaczone()), (QStringList{"A", "B"}));
        QCOMPARE(zaznaczenie.kotwica(), w(0).sciezka);

        // Ctrl+Shift adds the range from the anchor to what is selected.
        kliknij(w(0), nic);
        kliknij(w(3), ctrl);
        // The Ctrl-click moved the anchor to D, so the range is D to F. A stays selected, and D,
        // which was already there, is not entered twice.
        kliknij(w(5), obie);
        QCOMPARE(nazwy(zaznaczenie.zaznaczone()), (QStringList{"A", "D", "E", "F"}));

        // Ctrl on a selected row removes it and makes it the anchor.
        kliknij(w(4), ctrl);
        QCOMPARE(nazwy(zaznaczenie.zaznaczone()), (QStringList{"A", "D", "F"}));
        QCOMPARE(zaznaczenie.kotwica(), w(4).sciezka);

        // An anchor filtered out of view: Shift falls back to a plain click.
        kliknij(wiersz(QStringLiteral("niewidoczny")), nic);
        QCOMPARE(zaznaczenie.kotwica(), QStringLiteral("/p/niewidoczny"));
        // The anchor's path is not in `widoczne`, so there is no range to span; only C remains
        // selected.
        kliknij(w(2), shift);
        QCOMPARE(nazwy(zaznaczenie.zaznaczone()), (QStringList{"C"}));
        QCOMPARE(zaznaczenie.kolej(w(2)), std::nullopt); // a single selected row has no badge

        // A folder counts in the order but carries no badge.
        const PozycjaListy folder = wiersz(QStringLiteral("K"), true);
        widoczne << folder;
        zaznaczenie.zaznaczJedna(folder.sciezka);
        // The folder takes place 1 without showing it, so the first badge visible to the user is
        // the 2 on B.
        kliknij(w(1), ctrl);
        QCOMPARE(zaznaczenie.kolej(folder), std::nullopt);
        QCOMPARE(zaznaczenie.kolej(w(1)), 2);
    }

    // Types into the real search fields of a shown window and checks that the list, the header's
    // count, the empty-list label and the vertical strip all agree with the filter.
    void searchKeepsTheFoldersLeadingToAMatch()
    {
        QTemporaryDir dir;
        const QString folder = projekt(dir);
        TkmShell okno;
        okno.resize(1200, 700);
        okno.show();
        TkmShellState &stan = okno.stan();
        stan._otworzFolder(folder);
        // `qWaitFor` keeps processing events while it polls, for at most 20 seconds. The total
        // below has to be read after the scan has ended, as the later counts are compared with it.
        QVERIFY(QTest::qWaitFor([&] { return !stan.postepSkanu(); }, 20000));
        const int wszystkie = static_cast<int>(stan.projekt().pozycje().size());

        // The same button toggles the bar: this call shows it, and the second one at the end of
        // the test hides it.
        stan.wybierzPrzycisk(QStringLiteral("filtr"));
        auto *pasek = okno.findChild<PasekWyszukiwania *>();
        QVERIFY(pasek->isVisible());
        QTest::keyClicks(pasek->pole(0), QStringLiteral("pdf"));
        // Field 2 excludes. The lower-case "stary" hides "Stary.pdf", so letter case does not
        // matter; "Archiwum" then has no match left inside it and goes as well.
        QTest::keyClicks(pasek->pole(2), QStringLiteral("stary"));
        QStringList widac;
        for (const PozycjaListy &p : std::as_const(stan.widoczne()))
            widac << p.nazwa;
        // Stary.pdf is hidden and so is its folder; the DWG folder stays with its match.
        QCOMPARE(widac, (QStringList{"1 Opis", "1.001 Opis techniczny.pdf", "1.002 Rysunek.pdf", "DWG",
                                     "rzut.pdf"}));
        auto *naglowek = okno.findChild<NaglowekListy *>();
        // Folders count too: two folders kept for their contents plus three matching PDFs make 5.
        QCOMPARE(naglowek->tekstLiczby(), QStringLiteral("5 z %1 poz.").arg(wszystkie));

        // Field 1 narrows the result further: a name must satisfy it together with field 0. No
        // name contains this text, so the list empties and the label takes its place.
        QTest::keyClicks(pasek->pole(1), QStringLiteral("zadne"));
        QVERIFY(stan.widoczne().isEmpty());
        auto *pusta = okno.findChild<QLabel *>(QStringLiteral("pusta-lista"));
        QVERIFY(pusta->isVisible());
        QCOMPARE(pusta->text(), QStringLiteral("Żadna nazwa nie pasuje do filtra"));
        QVERIFY(!okno.findChild<PasekPionowyPrzypiety *>()->isVisible());

        // Hiding the bar clears the fields and shows the whole tree again.
        stan.wybierzPrzycisk(QStringLiteral("filtr"));
        QVERIFY(!pasek->isVisible());
        QVERIFY(stan.filtrZawiera().isEmpty() && stan.filtrOraz().isEmpty() && stan.filtrBez().isEmpty());
        QCOMPARE(stan.widoczne().size(), wszystkie);
        QCOMPARE(pasek->pole(0)->text(), QString());
        QCOMPARE(naglowek->tekstLiczby(), QStringLiteral("%1 poz.").arg(wszystkie));
    }

    // Tests the model without a window: the state and the model are joined here by hand, and cells
    // are read through the model's roles as a view would read them.
    void theModelShowsTheCellsOfEachRow()
    {
        QTemporaryDir dir;
        const QString folder = projekt(dir);
        RozmowaBezOdpowiedzi rozmowa;
        TkmShellState stan(rozmowa);
        ModelTabeli model(stan);
        // The tester checks the model's consistency whenever it signals a change, and reports a
        // breach as a failure of this test.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Connected before the folder is opened, so that the model reloads on the changes made by
        // opening and scanning.
        QObject::connect(&stan, &TkmShellState::zmieniono, &model, &ModelTabeli::przeladuj);
        stan._otworzFolder(folder);
        QVERIFY(QTest::qWaitFor([&] { return !stan.postepSkanu(); }, 20000));
        QCOMPARE(model.rowCount(), stan.widoczne().size());
        QCOMPARE(model.columnCount(), 17);

        // Looks the row up again on each call, so it stays correct when the list changes between
        // checks.
        const auto komorka = [&](const QString &nazwa, int kolumna) {
            return model.index(indeksWiersza(stan, nazwa), kolumna)
                .data(ModelTabeli::KomorkaRola)
                .value<komorki::Komorka>();
        };
        // A folder row: its name and "—" everywhere else.
        QCOMPARE(komorka(QStringLiteral("1 Opis"), kolumny::nazwa).tekst, QStringLiteral("1 Opis"));
        // An empty `tekst` proves something only because the check above has already found this
        // row by its name. The failure message carries the column number.
        for (int k = kolumny::stron; k < 17; ++k)
            QVERIFY2(komorka(QStringLiteral("1 Opis"), k).tekst.isEmpty(), qPrintable(QString::number(k)));
        // An excluded file: "N/D" and the excluded-folder tooltip.
        QCOMPARE(komorka(QStringLiteral("rzut.pdf"), kolumny::stron).tekst, QStringLiteral("N/D"));
        QCOMPARE(komorka(QStringLiteral("rzut.pdf"), kolumny::wodny).tekst, QStringLiteral("N/D"));
        QCOMPARE(komorka(QStringLiteral("rzut.pdf"), kolumny::ok).tekst, QStringLiteral("N/D"));
        QVERIFY(model.index(indeksWiersza(stan, QStringLiteral("rzut.pdf")), kolumny::ok)
                    .data(Qt::ToolTipRole)
                    .toString()
                    .startsWith(QStringLiteral("folder wykluczony w danych projektu (PDF wydruk, DWG)")));
        // A scanned PDF: pages, range, watermark "NIE" in the error colour; landscape A4 in orange.
        QCOMPARE(komorka(QStringLiteral("1.001 Opis techniczny.pdf"), kolumny::stron).tekst,
                 QStringLiteral("2"));
        // The range is padded to three digits; two pages counted from 1 give "001 do 002".
        QCOMPARE(komorka(QStringLiteral("1.001 Opis techniczny.pdf"), kolumny::nr).tekst,
                 QStringLiteral("001 do 002"));
        QCOMPARE(komorka(QStringLiteral("1.001 Opis techniczny.pdf"), kolumny::wodny).kolor,
                 komorki::Kolor::blad);
        QCOMPARE(komorka(QStringLiteral("1.002 Rysunek.pdf"), kolumny::format).kolor,
                 komorki::Kolor::pomaranczowy);
        // The key joins the kind of cell with the file's full path, so format cells of different
        // files have different keys.
        QCOMPARE(komorka(QStringLiteral("1.002 Rysunek.pdf"), kolumny::format).klucz,
                 QStringLiteral("pdf-format:") +
                     stan.widoczne()[indeksWiersza(stan, QStringLiteral("1.002 Rysunek.pdf"))].sciezka);

        // A manual page range: primary colour and its own tooltip.
        const PozycjaListy rysunek =
            stan.widoczne()[indeksWiersza(stan, QStringLiteral("1.002 Rysunek.pdf"))];
        // The entry is stored under the path. `rysunek` is a copy, so it stays usable even if the
        // change rebuilds the visible list.
        stan.ustawWpisRecznie(tom::RodzajWpisu::nr, rysunek.sciezka, QStringLiteral("020 do 030"));
        QCOMPARE(komorka(QStringLiteral("1.002 Rysunek.pdf"), kolumny::nr).kolor, komorki::Kolor::podstawowy);
        QVERIFY(model.index(indeksWiersza(stan, QStringLiteral("1.002 Rysunek.pdf")), kolumny::nr)
                    .data(Qt::ToolTipRole)
                    .toString()
                    .startsWith(QStringLiteral("wpis ręczny (tylko tabela, nie zmienia PDF-a)")));
    }

    // Sends real mouse clicks to the table's viewport. One folder row has two click zones, the
    // arrow in the icon column and the rest of the row, and each must leave the other's effect
    // alone.
    void aClickOnTheArrowFoldsAFolderElsewhereItSelects()
    {
        QTemporaryDir dir;
        const QString folder = projekt(dir);
        TkmShell okno;
        okno.resize(1200, 700);
        okno.show();
        TkmShellState &stan = okno.stan();
        stan._otworzFolder(folder);
        QVERIFY(QTest::qWaitFor([&] { return !stan.postepSkanu(); }, 20000));
        auto *widok = okno.findChild<WidokTabeli *>();
        QVERIFY(QTest::qWaitForWindowExposed(&okno));
        const int r = indeksWiersza(stan, QStringLiteral("1 Opis"));
        const QRect ikona = widok->prostokatKomorki(r, kolumny::ikona);
        const double w0 = widok->uklad().szerokosci[kolumny::ikona];
        // The arrow shifts right by half of the column's width beyond 32: at 40 px x is 8 + 4 + 7
        // = 19, at 32 px or less it is 15. The same x serves as an offset within the column and as
        // a viewport position, which agree only while this column starts at the viewport's left
        // edge.
        const QPoint strzalka(static_cast<int>(8 + std::max(0.0, (w0 - 32) / 2) + 7), ikona.center().y());
        QVERIFY(komorki::trafilWStrzalke(strzalka.x(), w0));
        const int przed = static_cast<int>(stan.widoczne().size());

        QTest::mouseClick(widok->viewport(), Qt::LeftButton, {}, strzalka);
        QTRY_VERIFY(stan.projekt().zwinniete().contains(folder + QStringLiteral("/1 Opis")));
        QVERIFY(stan.zaznaczone().isEmpty());
        // The folder's own row stays, and the rows that vanish lie below it, so `r` still points
        // at it.
        QCOMPARE(stan.widoczne().size(), przed - 4); // its two files, Archiwum and Stary.pdf
        QVERIFY(stan.widoczne()[r].zwiniety);

        // Elsewhere on the row the click selects (once the double-click time has passed).
        QTest::mouseClick(widok->viewport(), Qt::LeftButton, {},
                          widok->prostokatKomorki(r, kolumny::nazwa).center());
        QTRY_COMPARE(stan.zaznaczone(), QStringList{folder + QStringLiteral("/1 Opis")});
        QVERIFY(stan.projekt().zwinniete().contains(folder + QStringLiteral("/1 Opis")));

        // Ctrl-click on a file row adds it at once, with the order badge.
        const int plik = indeksWiersza(stan, QStringLiteral("rzut.pdf"));
        QTest::mouseClick(widok->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          widok->prostokatKomorki(plik, kolumny::stron).center());
        QCOMPARE(stan.zaznaczone().size(), 2);
        // The folder selected before holds place 1, so the file gets 2.
        QCOMPARE(stan._kolejZaznaczenia(stan.widoczne()[plik]), 2);
    }

    // Follows a column width from the drag in the header to the table's layout, the settings file,
    // a rescan, a reset and a second project with a file of its own.
    void theHeaderDragsBoundariesAndStoresTheLayout()
    {
        QTemporaryDir dir;
        const QString folder = projekt(dir);
        TkmShell okno;
        okno.resize(1200, 700);
        okno.show();
        TkmShellState &stan = okno.stan();
        stan._otworzFolder(folder);
        QVERIFY(QTest::qWaitFor([&] { return !stan.postepSkanu(); }, 20000));
        QVERIFY(QTest::qWaitForWindowExposed(&okno));
        auto *naglowek = okno.findChild<NaglowekKolumn *>();
        auto *widok = okno.findChild<WidokTabeli *>();
        const double w = widok->uklad().w;
        const double przed = widok->uklad().szerokosci[kolumny::uwagi];
        const double razemPrzed = widok->uklad().razem;

        // Drag the right edge of "UWAGI/TEMAT" 40 px to the right.
        const QPoint uchwyt = naglowek->prostokatUchwytu(kolumny::uwagi).center().toPoint();
        // Maps the position back to a column before the drag, so a wrong handle fails here and not
        // as a puzzling width later.
        QCOMPARE(naglowek->uchwytW(uchwyt.x()), kolumny::uwagi);
        QTest::mousePress(naglowek, Qt::LeftButton, {}, uchwyt);
        QTest::mouseMove(naglowek, uchwyt + QPoint(20, 0));
        // Both moves are measured from the press point: the width must grow by 40, not by 20 + 40
        // = 60.
        QTest::mouseMove(naglowek, uchwyt + QPoint(40, 0));
        QTest::mouseRelease(naglowek, Qt::LeftButton, {}, uchwyt + QPoint(40, 0));
        QCOMPARE(widok->uklad().szerokosci[kolumny::uwagi], przed + 40);
        // The total grows by the same 40, so no other column gave up width for this one.
        QCOMPARE(widok->uklad().razem, razemPrzed + 40);
        // The scrollbar's range is in whole pixels while the widths are doubles, hence 39 and not
        // 40.
        QVERIFY(widok->horizontalScrollBar()->maximum() >= 39);

        // The end of the drag stored the layout; the folder has no settings of its own.
        const auto zapisane = dane_projektu::wczytajUstawieniaProjektu(folder);
        QVERIFY(zapisane);
        QCOMPARE((*zapisane)["kolumny"].size(), 17u);
        // Entry 6 is this column. The file keeps a percentage of `w` rounded to two places: a
        // width of 140 with `w` at 1000 would be stored as 14. Formatting and parsing the expected
        // value rounds it the same way.
        QCOMPARE((*zapisane)["kolumny"][6]["procent"].get<double>(),
                 QString::number((przed + 40) / w * 100, 'f', 2).toDouble());
        stan._odswiez();
        QVERIFY(QTest::qWaitFor([&] { return !stan.postepSkanu(); }, 20000));
        // `value_or(true)` makes an unknown answer fail as well: after the rescan the state must
        // say outright that there are no settings, although the file now holds a layout.
        QVERIFY(!stan.projekt().maUstawienia().value_or(true));
        // In memory the weights are fractions, so the stored percentage is divided by 100.
        QCOMPARE(stan.wagiKolumn()[kolumny::uwagi], (*zapisane)["kolumny"][6]["procent"].get<double>() / 100);

        // A double click on a handle restores the defaults and stores them.
        QTest::mouseDClick(naglowek, Qt::LeftButton, {}, naglowek->prostokatUchwytu(3).center().toPoint());
        QCOMPARE(stan.wagiKolumn(), kolumny::domyslneWagi());
        QCOMPARE((*dane_projektu::wczytajUstawieniaProjektu(folder))["kolumny"][1]["procent"].get<double>(),
                 14.81);

        // Another folder opens with its own layout, the older "wagi" form included.
        QTemporaryDir inny;
        const QString drugi = projekt(inny);
        nlohmann::ordered_json wagi = {{"wagi", nlohmann::ordered_json::array()}};
        // Sixteen ones and a 3 at index 1, the name column, add up to 19, so that column's weight
        // is normalised to 3/19, about 0.158.
        for (int i = 0; i < 17; ++i)
            wagi["wagi"].push_back(i == 1 ? 3 : 1);
        // Written before the folder is opened, since opening is what loads the layout.
        QVERIFY(testy::zapiszPlik(drugi + QStringLiteral("/ustawienia-projektu.json"),
                                  QByteArray::fromStdString(wagi.dump())));
        stan._otworzFolder(drugi);
        QVERIFY(QTest::qWaitFor([&] { return !stan.postepSkanu(); }, 20000));
        QCOMPARE(stan.wagiKolumn()[kolumny::nazwa], 3.0 / 19);
    }

    // Uses a long list in a narrow window, so both directions scroll, and checks that the strips
    // and the table share one position whichever of them is moved.
    void theStripsFollowTheList()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Duzy"));
        QDir().mkpath(folder);
        // Names are padded to three digits, "plik 001.txt" to "plik 200.txt"; that many rows
        // cannot fit in a window 600 px high.
        for (int i = 1; i <= 200; ++i)
            testy::zapiszPlik(folder + QStringLiteral("/plik %1.txt").arg(i, 3, 10, QLatin1Char('0')), "x");
        TkmShell okno;
        okno.resize(700, 600);
        okno.show();
        TkmShellState &stan = okno.stan();
        stan._otworzFolder(folder);
        QVERIFY(QTest::qWaitForWindowExposed(&okno));
        auto *pionowy = okno.findChild<PasekPionowyPrzypiety *>();
        auto *widok = okno.findChild<WidokTabeli *>();
        QVERIFY(pionowy->isVisible());
        // The pair holds the list's top within the strip and the list's height, so their sum is
        // the list's bottom edge.
        const auto lista = pionowy->_prostokatListy();
        QVERIFY(lista);
        QVERIFY(lista->first > 0); // the strip also runs past the column header
        const auto uchwyt = pionowy->uchwyt();
        QVERIFY(uchwyt);
        QCOMPARE(uchwyt->gora, lista->first);
        QVERIFY(uchwyt->dlugosc >= 24);

        // A drag by the whole track scrolls to the end; the thumb ends at the list's bottom.
        const QPoint start(6, static_cast<int>(uchwyt->gora + 5));
        QTest::mousePress(pionowy, Qt::LeftButton, {}, start);
        // The thumb can travel only the list's height less its own length, so a drag by the full
        // height overshoots and the value has to stop at the maximum.
        QTest::mouseMove(pionowy, start + QPoint(0, static_cast<int>(lista->second)));
        QTest::mouseRelease(pionowy, Qt::LeftButton, {}, start + QPoint(0, static_cast<int>(lista->second)));
        QCOMPARE(widok->verticalScrollBar()->value(), widok->verticalScrollBar()->maximum());
        // The thumb is asked for again because `uchwyt` still holds its place from before the
        // drag.
        QCOMPARE(pionowy->uchwyt()->gora + pionowy->uchwyt()->dlugosc, lista->first + lista->second);

        // At 700 px the minimum widths do not fit: the table scrolls sideways; the strip's
        // scrollbar and the list's position are one.
        auto *poziomy = okno.findChild<PasekPoziomy *>();
        QVERIFY(poziomy->pasek()->isVisible());
        QVERIFY(widok->horizontalScrollBar()->maximum() > 0);
        poziomy->pasek()->setValue(50);
        QCOMPARE(widok->horizontalScrollBar()->value(), 50);
        // A sideways drag over the rows scrolls too, content following the pointer.
        const QPoint p =
            widok
                ->prostokatKomorki(widok->verticalScrollBar()->value() / widok->wysokoscWiersza() + 1,
                                   kolumny::nazwa)
                .center();
        QTest::mousePress(widok->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseMove(widok->viewport(), p - QPoint(20, 0));
        QTest::mouseMove(widok->viewport(), p - QPoint(40, 0));
        QTest::mouseRelease(widok->viewport(), Qt::LeftButton, {}, p - QPoint(40, 0));
        // The drag starts from the 50 set through the strip, and moving 40 px to the left adds 40,
        // making 90.
        QCOMPARE(widok->horizontalScrollBar()->value(), 90);
        QVERIFY(stan.zaznaczone().isEmpty()); // a drag is not a click
    }
};

// Generates `main`, which creates the application object and runs the slots. The .moc file has to
// be included after the class, because a class with Q_OBJECT defined in a .cpp file gets its
// meta-object code that way.
QTEST_MAIN(TestTabela)
#include "test_tabela.moc"
