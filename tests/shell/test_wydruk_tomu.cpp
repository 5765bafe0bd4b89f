// "Eksport PDF" on a temporary project: the volume planned from the open table (order,
// numbering typed by hand, dividers, reserve files, collapsed and excluded folders, the print
// folder itself), the confirmation's text, and the real window driven from its menu item
// through the confirmation to the volume written, and to "Przerwij" leaving nothing behind.
#include "app/pdf_forming/auto_pliki.h"
#include "app/project/dane_projektu.h"
#include "app/shell/stan/tkm_shell_state.h"
#include "app/shell/widzety/menu_glowne.h"
#include "app/shell/widzety/tkm_shell.h"
#include "app/tom/przeglad_wydruku.h"
#include "app/tom/wydruk_tomu.h"

#include "pdf_testowy.h"
#include "shell/okno_testowe.h"
#include "shell/stan_testowy.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace tkm;
using testy::otworz;
using testy::wiersz;

namespace {

QByteArray uruchom(const QString &program, const QStringList &argumenty)
{
    QProcess p;
    p.start(program, argumenty);
    p.waitForFinished(60000);
    return p.readAllStandardOutput();
}

QString tekstStrony(const QString &pdf, int strona)
{
    return QString::fromUtf8(uruchom(QStringLiteral("pdftotext"),
                                     {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-f"),
                                      QString::number(strona), QStringLiteral("-l"), QString::number(strona),
                                      pdf, QStringLiteral("-")}));
}

int liczbaStron(const QString &pdf)
{
    return uruchom(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), pdf}).trimmed().toInt();
}

// A project of mixed files: a divider, A4 and A3 documents, a reserve file, two groups, a
// drawing in an excluded folder.
struct Projekt
{
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("2026-EL Hala"));

    QString sciezka(const QString &wzgledna) const { return folder + QLatin1Char('/') + wzgledna; }
    void zapisz(const QString &wzgledna, const QByteArray &bajty) const
    {
        QDir().mkpath(QFileInfo(sciezka(wzgledna)).absolutePath());
        testy::zapiszPlik(sciezka(wzgledna), bajty);
    }

    explicit Projekt(bool dwustronnie = false)
    {
        QDir().mkpath(folder);
        dane_projektu::DaneProjektu dane;
        dane.numerProjektu = QStringLiteral("12/2026");
        dane.projekt = QStringLiteral("Hala");
        dane.instalacja = QStringLiteral("EL");
        dane.drukDwustronny = dwustronnie;
        dane_projektu::zapiszDaneProjektu(folder, dane);
        zapisz(QStringLiteral("01 Rozdzielnice/01.000 Przekładka.pdf"),
               auto_pliki::zbudujPrzekladke(QStringLiteral("01 Rozdzielnice")));
        zapisz(QStringLiteral("01 Rozdzielnice/01.001 Schemat.pdf"), testy::pdfA4(3));
        zapisz(QStringLiteral("01 Rozdzielnice/01.002 Plan A3.pdf"), testy::pdfZeStronami({testy::a3Poziom}));
        zapisz(QStringLiteral("01 Rozdzielnice/01.999 PUSTE REZEROWE NUMERY STRON (2).pdf"),
               auto_pliki::zbudujRezerwe());
        zapisz(QStringLiteral("02 Pomiary/02.001 Pomiary.pdf"), testy::pdfA4(2));
        zapisz(QStringLiteral("02 Pomiary/02.002 Protokół.pdf"), testy::pdfA4(1));
        zapisz(QStringLiteral("DWG/rysunek.pdf"), testy::pdfA4(4));
    }
    QString nazwaTomu() const
    {
        return QStringLiteral("12-2026 Hala wydruk %1.pdf").arg(QDate::currentDate().toString(Qt::ISODate));
    }
};

class RozmowaWydruku : public testy::RozmowaNagrywana
{
public:
    std::optional<bool> odpowiedz = false; // "Dopasuj do A4" ticked or not; none: "Anuluj"
    QStringList potwierdzenia;
    std::optional<QString> nr;

    std::optional<bool> potwierdzWydruk(const QString &tekst) override
    {
        potwierdzenia << tekst;
        return odpowiedz;
    }
    std::optional<QString> wpisNr(const wpisy::OknoNr &) override { return nr; }
};

} // namespace

// The plan follows the table: its order, its numbers (a range typed by hand included), the
// divider and the reserve file marked; the excluded folder stays out, a collapsed folder's
// files stay out as the numbering leaves them out, and the confirmation says so.
TEST(PlanWydruku, FollowsTheTableAndSaysWhatStaysOut)
{
    Projekt p;
    RozmowaWydruku rozmowa;
    TkmShellState stan(rozmowa);
    ASSERT_TRUE(otworz(stan, p.folder));
    const QString protokol = p.sciezka(QStringLiteral("02 Pomiary/02.002 Protokół.pdf"));
    rozmowa.nr = QStringLiteral("040");
    stan._edytujNr(wiersz(stan, protokol));
    ASSERT_EQ(stan.projekt()._zakresStrony(wiersz(stan, protokol)), QStringLiteral("040"));

    const QDateTime teraz(QDate(2026, 12, 15), QTime(9, 0));
    const tom::PlanWydruku plan = tom::zaplanujWydruk(stan.projekt(), teraz);
    QStringList nazwy;
    for (const wydruk_pdf::DokumentTomu &d : plan.opis.dokumenty)
        nazwy << d.nazwa;
    EXPECT_EQ(nazwy,
              (QStringList{QStringLiteral("01.000 Przekładka.pdf"), QStringLiteral("01.001 Schemat.pdf"),
                           QStringLiteral("01.002 Plan A3.pdf"),
                           QStringLiteral("01.999 PUSTE REZEROWE NUMERY STRON (2).pdf"),
                           QStringLiteral("02.001 Pomiary.pdf"), QStringLiteral("02.002 Protokół.pdf")}));
    ASSERT_EQ(plan.opis.dokumenty.size(), 6u);
    const auto &d = plan.opis.dokumenty;
    EXPECT_EQ(d[0].rodzaj, wydruk_pdf::RodzajDokumentu::przekladka);
    EXPECT_EQ(d[1].rodzaj, wydruk_pdf::RodzajDokumentu::dokument);
    EXPECT_EQ(d[1].grupa, QStringLiteral("01 Rozdzielnice"));
    EXPECT_EQ(d[1].stopka.pierwszyNumer, 2);
    EXPECT_EQ(d[1].stopka.opisStopki.typInstalacji, QStringLiteral("EL"));
    EXPECT_EQ(d[3].rodzaj, wydruk_pdf::RodzajDokumentu::rezerwa);
    EXPECT_EQ(d[3].stronRezerwy, 2);
    EXPECT_EQ(d[3].stopka.rezerwa.value_or(QString()),
              QStringLiteral("Rezerwowe numery stron od 006 do 007"));
    EXPECT_EQ(d[5].stopka.pierwszyNumer, 40);
    EXPECT_EQ(d[5].zakres, QStringLiteral("040"));
    EXPECT_EQ(plan.baza, QStringLiteral("12-2026 Hala wydruk 2026-12-15"));
    EXPECT_EQ(QDir::cleanPath(plan.folderWydruku), QDir::cleanPath(p.sciezka(QStringLiteral("PDF wydruk"))));
    EXPECT_EQ(plan.ostatniaStrona, 40);
    EXPECT_TRUE(plan.tekstPotwierdzenia().startsWith(
        QStringLiteral("Do wydruku: dokumentów 6 (numery stron 001–040, druk jednostronny).\nPlik: ")))
        << plan.tekstPotwierdzenia().toStdString();
    EXPECT_FALSE(plan.tekstPotwierdzenia().contains(QStringLiteral("rysunek.pdf")));

    // A collapsed folder: its files take no numbers, so they stay out, and the confirmation
    // says which folder and why. A volume already in the print folder never goes in.
    p.zapisz(QStringLiteral("PDF wydruk/stary wydruk.pdf"), testy::pdfA4(2));
    p.zapisz(QStringLiteral("01 Rozdzielnice/01.003 Mieszany.pdf"),
             testy::pdfZeStronami({testy::a4Pion, testy::a3Poziom}));
    stan._odswiez();
    ASSERT_TRUE(testy::czekajNaKoniecObrobki(stan));
    stan._przelaczFolder(wiersz(stan, p.sciezka(QStringLiteral("02 Pomiary"))));
    const tom::PlanWydruku zwiniety = tom::zaplanujWydruk(stan.projekt(), teraz);
    EXPECT_EQ(zwiniety.zwinieteFoldery, QStringList{QStringLiteral("02 Pomiary")});
    EXPECT_EQ(zwiniety.opis.dokumenty.size(), 5u);
    for (const wydruk_pdf::DokumentTomu &dok : zwiniety.opis.dokumenty)
        EXPECT_FALSE(dok.sciezka.contains(QStringLiteral("PDF wydruk")));
    EXPECT_TRUE(zwiniety.tekstPotwierdzenia().contains(QStringLiteral(
        "Pliki w zwiniętych folderach, tak jak w numeracji, nie mają numerów stron i nie wchodzą "
        "do wydruku.\nZwinięte foldery (1): 02 Pomiary — rozwiń je, żeby je wydrukować.")))
        << zwiniety.tekstPotwierdzenia().toStdString();
    // The preflight's findings are listed, and the user may go on; footers in the files only
    // counted, as the volume stamps its own.
    EXPECT_TRUE(zwiniety.tekstPotwierdzenia().contains(QStringLiteral(
        "Pliki ze stopką niezgodną z numeracją: 4 — w wydruku każda strona dostaje stopkę według "
        "obecnej numeracji.\n\nSprawdź przed wydrukiem — do poprawienia: 1 (możesz mimo to utworzyć "
        "wydruk)\n  01.003 Mieszany.pdf — ")))
        << zwiniety.tekstPotwierdzenia().toStdString();
}

// Through the state as the window drives it: cancelled writes nothing; confirmed writes the
// volume with the hand-typed range on paper and reports; the sources stay as they were.
TEST(EksportPdf, ConfirmedWritesTheVolumeCancelledWritesNothing)
{
    for (const bool dwustronnie : {false, true}) {
        SCOPED_TRACE(dwustronnie ? "dwustronnie" : "jednostronnie");
        Projekt p(dwustronnie);
        const QByteArray schemat =
            testy::czytajPlik(p.sciezka(QStringLiteral("01 Rozdzielnice/01.001 Schemat.pdf")));
        RozmowaWydruku rozmowa;
        TkmShellState stan(rozmowa);
        ASSERT_TRUE(otworz(stan, p.folder));
        const QString protokol = p.sciezka(QStringLiteral("02 Pomiary/02.002 Protokół.pdf"));
        rozmowa.nr = QStringLiteral("040");
        stan._edytujNr(wiersz(stan, protokol));

        rozmowa.odpowiedz.reset(); // "Anuluj"
        stan.wybierzZMenu(QStringLiteral("pdf"));
        EXPECT_FALSE(stan.obrobkaPdf());
        ASSERT_EQ(rozmowa.potwierdzenia.size(), 1);
        EXPECT_FALSE(QFileInfo::exists(p.sciezka(QStringLiteral("PDF wydruk"))));

        rozmowa.odpowiedz = false;
        stan.wybierzZMenu(QStringLiteral("pdf"));
        ASSERT_TRUE(testy::czekajNaKoniecObrobki(stan));
        ASSERT_EQ(rozmowa.okna.size(), 1);
        EXPECT_EQ(rozmowa.okna[0].tytul, QStringLiteral("Eksport PDF — gotowe"));
        EXPECT_TRUE(rozmowa.okna[0].tekst.startsWith(QStringLiteral("Plik: ") + p.nazwaTomu()))
            << rozmowa.okna[0].tekst.toStdString();
        const QString tom = p.sciezka(QStringLiteral("PDF wydruk/") + p.nazwaTomu());
        ASSERT_TRUE(QFileInfo::exists(tom));
        // 1 + 3 + 1 + 2 + 2 + 1 pages; two-sided adds backs after the divider, the 3 pages
        // and the A3 plan (each leaves the next document on a left-hand page otherwise).
        const int stron = liczbaStron(tom);
        EXPECT_EQ(stron, dwustronnie ? 13 : 10);
        const QString ostatnia = tekstStrony(tom, stron);
        EXPECT_TRUE(ostatnia.contains(QStringLiteral("EL | 02.002 Protokół.pdf (strona 1 z 1)")))
            << ostatnia.toStdString();
        EXPECT_TRUE(
            ostatnia.split(QRegularExpression(QStringLiteral("\\s+"))).contains(QStringLiteral("040")))
            << ostatnia.toStdString();
        // The table was read again: the new volume shows in the excluded print folder.
        bool widac = false;
        for (const drzewo::PozycjaListy &w : stan.projekt().pozycje())
            widac |= w.sciezka == tom;
        EXPECT_TRUE(widac);
        EXPECT_EQ(testy::czytajPlik(p.sciezka(QStringLiteral("01 Rozdzielnice/01.001 Schemat.pdf"))),
                  schemat);
    }
}

// Before a folder is chosen the menu item says what it needs; a project without PDFs says
// there is nothing to print.
TEST(EksportPdf, NothingToPrint)
{
    RozmowaWydruku rozmowa;
    TkmShellState stan(rozmowa);
    stan.wybierzZMenu(QStringLiteral("pdf"));
    EXPECT_TRUE(rozmowa.komunikaty.contains(QStringLiteral("Eksport PDF — najpierw wskaż folder projektu")));

    QTemporaryDir dir;
    testy::zapiszPlik(dir.filePath(QStringLiteral("opis.txt")), "tekst");
    ASSERT_TRUE(otworz(stan, dir.path()));
    stan.wybierzZMenu(QStringLiteral("pdf"));
    EXPECT_TRUE(rozmowa.potwierdzenia.isEmpty());
    ASSERT_EQ(rozmowa.okna.size(), 1);
    EXPECT_EQ(rozmowa.okna[0].tytul, QStringLiteral("Eksport PDF — nic do wydruku"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("PDF wydruk"))));
}

// --- The real window ------------------------------------------------------------------------

namespace {

// Answers the modal dialogs as a user would: the volume's confirmation through its own
// buttons (ticking "Dopasuj do A4" when asked), a report with its first button.
struct Odpowiadacz
{
    bool a4 = false;
    QStringList potwierdzenia; // the confirmation's text
    QStringList raporty;       // "{title}|{text}" of each report
    QList<QWidget *> widziane;
    QTimer zegar;

    Odpowiadacz()
    {
        zegar.setInterval(20);
        QObject::connect(&zegar, &QTimer::timeout, [this] {
            QWidget *okno = QApplication::activeModalWidget();
            if (!okno || widziane.contains(okno))
                return;
            widziane << okno;
            if (auto *tekst = okno->findChild<QPlainTextEdit *>(QStringLiteral("wydruk-tekst"))) {
                potwierdzenia << tekst->toPlainText();
                okno->findChild<QCheckBox *>(QStringLiteral("wydruk-a4"))->setChecked(a4);
                auto *wykonaj = okno->findChild<QAbstractButton *>(QStringLiteral("wydruk-wykonaj"));
                QMetaObject::invokeMethod(wykonaj, &QAbstractButton::click, Qt::QueuedConnection);
                return;
            }
            if (auto *tekst = okno->findChild<QLabel *>(QStringLiteral("okno-info-tekst")))
                raporty << okno->windowTitle() + QStringLiteral("|") + tekst->text();
            if (auto *ok = okno->findChild<QAbstractButton *>(QStringLiteral("okno-info-akcja-0")))
                QMetaObject::invokeMethod(ok, &QAbstractButton::click, Qt::QueuedConnection);
        });
        zegar.start();
    }
};

QAction *akcjaMenu(widzety::TkmShell &okno, const QString &klucz)
{
    auto *menu = okno.findChild<widzety::MenuGlowne *>();
    return menu ? menu->findChild<QAction *>(klucz) : nullptr;
}

} // namespace

// The menu item "Eksport PDF" (subtitle "wydruk do podpisu"): its confirmation with the tick,
// the volume written into "PDF wydruk" with the larger pages fitted to A4, the report.
TEST(EksportPdfWOknie, MenuItemConfirmationVolume)
{
    Projekt p;
    widzety::TkmShell okno({p.folder});
    ASSERT_TRUE(testy::pokazPoSkanie(okno));
    const QList<stan::PozycjaMenu> pozycje = okno.stan().pozycjeMenu();
    const auto pdf = std::find_if(pozycje.begin(), pozycje.end(),
                                  [](const stan::PozycjaMenu &m) { return m.klucz == QLatin1String("pdf"); });
    ASSERT_NE(pdf, pozycje.end());
    EXPECT_EQ(pdf->tytul, QStringLiteral("Eksport PDF"));
    EXPECT_EQ(pdf->podtytul, QStringLiteral("wydruk do podpisu"));

    Odpowiadacz odpowiadacz;
    odpowiadacz.a4 = true;
    QAction *akcja = akcjaMenu(okno, QStringLiteral("pdf"));
    ASSERT_TRUE(akcja);
    akcja->trigger();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return odpowiadacz.raporty.size() >= 1 && !okno.stan().obrobkaPdf(); }, 60000));
    ASSERT_EQ(odpowiadacz.potwierdzenia.size(), 1);
    EXPECT_TRUE(odpowiadacz.potwierdzenia[0].startsWith(QStringLiteral("Do wydruku: dokumentów 6")))
        << odpowiadacz.potwierdzenia[0].toStdString();
    EXPECT_TRUE(
        odpowiadacz.raporty[0].startsWith(QStringLiteral("Eksport PDF — gotowe|Plik: ") + p.nazwaTomu()))
        << odpowiadacz.raporty[0].toStdString();
    const QString tom = p.sciezka(QStringLiteral("PDF wydruk/") + p.nazwaTomu());
    ASSERT_TRUE(QFileInfo::exists(tom));
    EXPECT_EQ(liczbaStron(tom), 10);
    // "Dopasuj do A4": the A3 plan (page 5) comes out on A4 portrait.
    const QString info = QString::fromUtf8(
        uruchom(QStringLiteral("pdfinfo"),
                {QStringLiteral("-f"), QStringLiteral("5"), QStringLiteral("-l"), QStringLiteral("5"), tom}));
    EXPECT_TRUE(info.contains(QStringLiteral("595.28 x 841.89"))) << info.toStdString();
    EXPECT_FALSE(okno.findChild<QToolButton *>(QStringLiteral("przerwij-obrobke"))->isVisible());
}

// "Przerwij" while the volume runs, at a document or after the last one while the file is
// written: the progress line shows where it is, and after the stop nothing is left behind,
// not even the print folder.
TEST(EksportPdfWOknie, PrzerwijLeavesNothingBehind)
{
    struct Przypadek
    {
        int krok; // held before this step: documents 1–6, then writing the file
        const char *linia;
    };
    for (const Przypadek &przypadek :
         {Przypadek{3, "2/6 — 01.001 Schemat.pdf"}, Przypadek{7, "6/6 — 02.002 Protokół.pdf"}}) {
        SCOPED_TRACE(przypadek.krok);
        Projekt p;
        widzety::TkmShell okno({p.folder});
        ASSERT_TRUE(testy::pokazPoSkanie(okno));

        // The worker is held before the step until the test has pressed "Przerwij".
        testy::ZatrzymanaPraca zatrzymana;
        okno.stan().wydrukTomu().przedDokumentem = zatrzymana.hak(przypadek.krok);
        Odpowiadacz odpowiadacz;
        akcjaMenu(okno, QStringLiteral("pdf"))->trigger();
        EXPECT_EQ(zatrzymana.przerwijWToku(okno), QString::fromUtf8(przypadek.linia));
        auto *przerwij = okno.findChild<QToolButton *>(QStringLiteral("przerwij-obrobke"));
        ASSERT_NE(przerwij, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !okno.stan().obrobkaPdf(); }, 30000));

        auto *wiadomosc = okno.findChild<QLabel *>(QStringLiteral("komunikat"));
        EXPECT_EQ(wiadomosc->text(), QStringLiteral("Eksport PDF — przerwano, nic nie zapisano"));
        EXPECT_TRUE(odpowiadacz.raporty.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(p.sciezka(QStringLiteral("PDF wydruk"))));
        EXPECT_FALSE(przerwij->isVisible());
    }
}

// A file cut short that the table reads: the preflight names it, "Eksport PDF" asks before it
// leaves it out ("Anuluj" writes nothing), and the volume written without it reports a
// warning, not success.
TEST(EksportPdf, AFileTheVolumeCannotTakeIsAskedAboutAndWarned)
{
    Projekt p;
    const QByteArray caly = testy::pdfA4(2);
    const QString uciety = p.sciezka(QStringLiteral("02 Pomiary/02.003 Ucięty.pdf"));
    p.zapisz(QStringLiteral("02 Pomiary/02.003 Ucięty.pdf"), caly.left(caly.indexOf("xref")));
    RozmowaWydruku rozmowa;
    TkmShellState stan(rozmowa);
    ASSERT_TRUE(otworz(stan, p.folder));

    const przeglad_wydruku::Przeglad przeglad = przeglad_wydruku::sprawdzPrzedWydrukiem(stan.projekt());
    const auto problem =
        std::find_if(przeglad.problemy.begin(), przeglad.problemy.end(),
                     [&](const przeglad_wydruku::Problem &pr) { return pr.sciezka == uciety; });
    ASSERT_NE(problem, przeglad.problemy.end());
    EXPECT_EQ(problem->rodzaj, przeglad_wydruku::RodzajProblemu::nieczytelny);
    EXPECT_TRUE(problem->opis.startsWith(QStringLiteral("PDF nieczytelny dla wydruku: ")))
        << problem->opis.toStdString();

    rozmowa.wyborWOknie = 0; // "Anuluj"
    stan.wybierzZMenu(QStringLiteral("pdf"));
    ASSERT_EQ(rozmowa.okna.size(), 1);
    EXPECT_EQ(rozmowa.okna[0].akcje, (QStringList{QStringLiteral("Anuluj"), QStringLiteral("Pomiń")}));
    EXPECT_EQ(rozmowa.okna[0].ikona, ikona_info::ostrzezenie);
    EXPECT_TRUE(
        rozmowa.okna[0].tekst.startsWith(QStringLiteral("Pominąć 1 plik? Numery stron będą miały luki")))
        << rozmowa.okna[0].tekst.toStdString();
    EXPECT_TRUE(
        rozmowa.okna[0].tekst.contains(QStringLiteral("02.003 Ucięty.pdf — PDF nieczytelny dla wydruku")));
    EXPECT_TRUE(rozmowa.potwierdzenia.isEmpty());
    EXPECT_FALSE(stan.obrobkaPdf());
    EXPECT_FALSE(QFileInfo::exists(p.sciezka(QStringLiteral("PDF wydruk"))));

    rozmowa.wyborWOknie = 1; // "Pomiń"
    stan.wybierzZMenu(QStringLiteral("pdf"));
    ASSERT_EQ(rozmowa.potwierdzenia.size(), 1);
    ASSERT_TRUE(testy::czekajNaKoniecObrobki(stan));
    ASSERT_EQ(rozmowa.okna.size(), 3);
    EXPECT_EQ(rozmowa.okna[2].tytul, QStringLiteral("Eksport PDF — zapisano z pominięciem plików: 1"));
    EXPECT_EQ(rozmowa.okna[2].ikona, ikona_info::ostrzezenie);
    EXPECT_TRUE(rozmowa.okna[2].tekst.contains(QStringLiteral("Pominięte pliki: 1\n  02.003 Ucięty.pdf — ")))
        << rozmowa.okna[2].tekst.toStdString();
    EXPECT_EQ(liczbaStron(p.sciezka(QStringLiteral("PDF wydruk/") + p.nazwaTomu())), 10);
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplikacja(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
