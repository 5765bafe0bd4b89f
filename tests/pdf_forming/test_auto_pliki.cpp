/*
 * Tests the divider and reserve-page PDFs that the program adds to numbered project folders. The
 * tests go from the inside out: recognising names, planning one folder from its file list,
 * building each PDF, and finally walking a real directory tree. Generated PDFs are read back
 * through their single form field, and rendered to see that the text really lies in that field's
 * rectangle. The last two tests join the parts: the footer command fills the reserve placeholder,
 * and a second walk must find nothing left to create.
 */
#include "app/pdf_forming/auto_pliki.h"

#include "app/pdf_forming/czcionki_pdf.h"
#include "app/pdf_forming/formowanie_pdf.h"
#include "app/project/dane_projektu.h"

#include "pdf_forming/wzorce_pdf.h"
#include "pdf_testowy.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <qpdf/QPDFObjectHandle.hh>

#include <gtest/gtest.h>

using namespace tkm;
using namespace tkm::auto_pliki;

namespace {

// Both names lack the group prefix; the tests put it in front, as in "01.02." followed by this
// text.
const QString przekladka = QStringLiteral("000 Przekładka.pdf");
const QString rezerwa = QStringLiteral("999 PUSTE REZEROWE NUMERY STRON (5).pdf");

// A plain copy of what the tests need from the field, so nothing here refers to the parsed
// document after it is gone.
struct Pole
{
    QString tekst;
    int flagi = 0;
    QString da;
    double stopienWygladu = 0; // the size the appearance stream sets
    pdf::Prostokat prostokat;  // top-left, y-down points
    QString mk;
};

// Uses EXPECT and an early return, because gtest's ASSERT macros work only in functions returning
// void. The empty check is still needed: EXPECT lets the code run on, and front() on an empty list
// is undefined.
Pole jedynePole(const QByteArray &pdf)
{
    pdf::DokumentPdf d = pdf::DokumentPdf::zBajtow(pdf);
    pdf::FormularzPdf f(d);
    EXPECT_EQ(f.pola().size(), 1u);
    if (f.pola().empty())
        return {};
    const pdf::PoleFormularza &p = f.pola().front();
    QPDFObjectHandle o = p.obiekt;
    Pole wynik;
    wynik.tekst = pdf::FormularzPdf::tekst(p);
    // A field with no flags may leave /Ff out, which is read as 0.
    wynik.flagi = o.getKey("/Ff").isInteger() ? o.getKey("/Ff").getIntValueAsInt() : 0;
    wynik.da = QString::fromStdString(o.getKey("/DA").getStringValue());
    wynik.mk = QString::fromStdString(o.getKey("/MK").unparse());
    const auto r = o.getKey("/Rect").getArrayAsRectangle();
    const auto v = d.widocznePole(0);
    // PDF measures y upwards from the bottom, so the top edge is taken from the top of the visible
    // page box. On a page 842 high, a field whose upper edge is at 631.5 gets y = 842 - 631.5 =
    // 210.5.
    wynik.prostokat = {r.llx - v.llx, v.ury - r.ury, r.urx - r.llx, r.ury - r.lly};
    const std::shared_ptr<Buffer> ap = o.getKey("/AP").getKey("/N").getStreamData();
    const QString tresc = QString::fromLatin1(reinterpret_cast<const char *>(ap->getBuffer()),
                                              static_cast<qsizetype>(ap->getSize()));
    // Takes the number before the first Tf operator, which sets the font size. With no match the
    // captured text is empty and the size becomes 0, which then fails the callers' size checks.
    static const QRegularExpression tf(QStringLiteral(R"(([0-9.]+) Tf)"));
    wynik.stopienWygladu = tf.match(tresc).captured(1).toDouble();
    return wynik;
}

// Blue text drawn, and only inside the rectangle (2 pixels per point).
void tekstTylkoWPolu(const QTemporaryDir &katalog, const QByteArray &pdf, const pdf::Prostokat &r)
{
    const wzorce::Obraz o = wzorce::renderuj(katalog, pdf, 1);
    // A failed ASSERT leaves only this helper; the calling test carries on and is still marked as
    // failed.
    ASSERT_GT(o.szerokosc, 0);
    int wewnatrz = 0, poza = 0;
    for (int y = 0; y < o.wysokosc; ++y)
        for (int x = 0; x < o.szerokosc; ++x)
            if (wzorce::niebieski(o.px(x, y))) {
                // Points are doubled to pixels, with one pixel of slack on each side for smoothed
                // glyph edges. A left edge at 14.17 points is 28.35 pixels, so columns from 28 on
                // count as inside.
                const bool w =
                    x >= r.x * 2 - 1 && x <= r.prawa() * 2 + 1 && y >= r.y * 2 - 1 && y <= r.dol() * 2 + 1;
                ++(w ? wewnatrz : poza);
            }
    // The lower limit matters as much as the zero below: a page with no text at all would pass the
    // outside check.
    EXPECT_GT(wewnatrz, 50);
    EXPECT_EQ(poza, 0);
}

// Makes the parent folders first, since writing a file does not create them. The contents matter
// only to tests that pass their own bytes.
void utworz(const QString &sciezka, const QByteArray &bajty = testy::pdfA4(1))
{
    QDir().mkpath(QFileInfo(sciezka).path());
    ASSERT_TRUE(testy::zapiszPlik(sciezka, bajty)) << sciezka.toStdString();
}

} // namespace

// Names are recognised by their words, whatever the case, number prefix, missing Polish letters or
// text that follows. This is how files made or renamed by hand are noticed too.
TEST(AutoPliki, NamesAndReserveTexts)
{
    const struct
    {
        QString nazwa;
        bool przekladka, rezerwa;
    } nazwy[] = {
        {QStringLiteral("01.02.000 Przekładka.pdf"), true, false},
        {QStringLiteral("01.02.000 PRZEKŁADKA stara.pdf"), true, false},
        {QStringLiteral("przekladka.pdf"), true, false},
        {QStringLiteral("01.999 PUSTE REZEROWE NUMERY STRON (5).pdf"), false, true},
        {QStringLiteral("puste rezerowe numery stron.pdf"), false, true},
        {QStringLiteral("01.001 Schemat.pdf"), false, false},
    };
    for (const auto &n : nazwy) {
        SCOPED_TRACE(n.nazwa.toStdString());
        EXPECT_EQ(czyPrzekladka(n.nazwa), n.przekladka);
        EXPECT_EQ(czyRezerwa(n.nazwa), n.rezerwa);
    }
    // Three digits is a minimum width, not a limit: 7 becomes 007 and 1000 stays whole.
    EXPECT_EQ(numerStronyRezerwy(7), QStringLiteral("007"));
    EXPECT_EQ(numerStronyRezerwy(1000), QStringLiteral("1000"));
    EXPECT_EQ(tekstRezerwy(45, 49), QStringLiteral("Rezerwowe numery stron od 045 do 049"));
    EXPECT_EQ(
        tekstRezerwyDlaPliku(QStringLiteral("01.999 PUSTE REZEROWE NUMERY STRON (5).pdf"), std::pair{45, 49}),
        QStringLiteral("Rezerwowe numery stron od 045 do 049"));
    // A reserve file with no known page range gives no text, and neither does an ordinary document
    // that has one. Both conditions are needed.
    EXPECT_EQ(
        tekstRezerwyDlaPliku(QStringLiteral("01.999 PUSTE REZEROWE NUMERY STRON (5).pdf"), std::nullopt),
        std::nullopt);
    EXPECT_EQ(tekstRezerwyDlaPliku(QStringLiteral("01.001 Schemat.pdf"), std::pair{1, 2}), std::nullopt);
    // A four-digit range is no longer the program's own text: later runs leave it alone.
    EXPECT_TRUE(czyAutomatycznyTekstRezerwy(tekstRezerwy(995, 999)));
    EXPECT_FALSE(czyAutomatycznyTekstRezerwy(tekstRezerwy(1000, 1004)));
}

// The prefix comes from the number in the folder's name: "01.02 Instrukcje" gives "01.02.", and
// both "03_ Szafy" and "03. Szafy" give "03.". A folder without a number gets no plan, and neither
// does one without documents. A divider does not count as a document, but beside a real one it
// stops only the second divider, not the reserve.
TEST(AutoPliki, PlanningOneFolder)
{
    const QString pdf = QStringLiteral("a.pdf");
    const struct
    {
        const char *opis;
        QStringList pliki;
        bool p, r;
        QString folder;
        QStringList plan; // empty: no plan
    } przypadki[] = {
        {"group folder with documents",
         {pdf, QStringLiteral("b.pdf")},
         true,
         true,
         QStringLiteral("/p/01.02 Instrukcje"),
         {QStringLiteral("01.02.") + przekladka, QStringLiteral("01.02.") + rezerwa}},
        {"both options off", {pdf}, false, false, QStringLiteral("/p/01.02 Instrukcje"), {}},
        {"divider only",
         {pdf},
         true,
         false,
         QStringLiteral("/p/03_ Szafy"),
         {QStringLiteral("03.") + przekladka}},
        {"reserve only",
         {pdf},
         false,
         true,
         QStringLiteral("/p/03. Szafy"),
         {QStringLiteral("03.") + rezerwa}},
        {"no group number", {pdf}, true, true, QStringLiteral("/p/Zdjęcia"), {}},
        {"empty folder", {}, true, true, QStringLiteral("/p/04 Puste"), {}},
        {"an old divider suppresses the new one",
         {QStringLiteral("01.02.000 PRZEKŁADKA stara.pdf"), pdf},
         true,
         true,
         QStringLiteral("/p/01.02 Instrukcje"),
         {QStringLiteral("01.02.") + rezerwa}},
        {"a folder holding only its divider gets no reserve",
         {QStringLiteral("05.000 Przekładka.pdf")},
         true,
         true,
         QStringLiteral("/p/05 X"),
         {}},
        {"a reserve file by another name",
         {QStringLiteral("Puste rezerowe numery stron.pdf")},
         false,
         true,
         QStringLiteral("/p/05 X"),
         {}},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.opis);
        const std::optional<PlanFolderu> plan =
            zaplanujFolder(p.pliki, p.p, p.r, p.folder, QStringLiteral("."));
        // Having nothing to create is reported as no plan at all, not as a plan with an empty
        // list.
        EXPECT_EQ(plan.has_value(), !p.plan.isEmpty());
        // The plan may be absent here, and reading an empty optional is undefined, so the list is
        // compared only when there is one.
        if (plan) {
            EXPECT_EQ(plan->pliki, p.plan);
        }
    }
}

// The short title must keep the full 12-point size and lose its outer spaces. The long one must
// shrink and wrap, and its Polish letters must survive in the field, in the drawing and in the
// extracted text.
TEST(AutoPliki, DividerHoldsTheFolderNameSizedToFit)
{
    QTemporaryDir katalog;
    const struct
    {
        QString tytul;
        bool zmniejszony;
    } przypadki[] = {
        {QStringLiteral("  01.02 Instrukcje źródeł  "), false},
        {QStringLiteral(
             "07.03 Rozdzielnice główne i pomocnicze łącznika wraz z zasilaniem awaryjnym ŻÓŁĆ "
             "oraz dokumentacją powykonawczą, pomiarami odbiorczymi, protokołami sprawdzeń i deklaracjami "
             "zgodności producentów urządzeń"),
         true},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.tytul.toStdString());
        const QByteArray pdf = zbudujPrzekladke(p.tytul);
        EXPECT_EQ(wzorce::qpdfCheck(katalog, pdf), 0);
        pdf::DokumentPdf d = pdf::DokumentPdf::zBajtow(pdf);
        ASSERT_EQ(d.liczbaStron(), 1);
        EXPECT_NEAR(d.rozmiarStrony(0).szerokosc, 297.6377952755906, 0.01);
        EXPECT_NEAR(d.rozmiarStrony(0).wysokosc, 680.3149606299213, 0.01);

        const Pole pole = jedynePole(pdf);
        EXPECT_EQ(pole.tekst, p.tytul.trimmed());
        EXPECT_EQ(pole.flagi & (1 << 12), 1 << 12); // multi-line
        EXPECT_EQ(pole.flagi & 1, 0);               // not read-only
        // Font size 0 in /DA tells a PDF viewer to fit the size itself when the text is edited.
        // The size used now is therefore found only in the appearance stream.
        EXPECT_TRUE(pole.da.contains(QRegularExpression(QStringLiteral(R"(\s0+(\.0+)? Tf)"))))
            << pole.da.toStdString();
        // In /MK, /BC is the border colour and /BG the background; with neither, the field adds no
        // frame or fill around the title.
        EXPECT_FALSE(pole.mk.contains(QStringLiteral("/BC")) || pole.mk.contains(QStringLiteral("/BG")));
        const pdf::Prostokat oczekiwany = prostokatPolaPrzekladki();
        EXPECT_NEAR(pole.prostokat.x, 14.173228346456694, 0.01);
        EXPECT_NEAR(pole.prostokat.y, 626.4566929133858, 0.01);
        // The field is centred on the page: 297.638 - 283.465 leaves 14.173 on the right, the same
        // as on the left.
        EXPECT_NEAR(pole.prostokat.prawa(), 283.4645669291339, 0.01);
        EXPECT_NEAR(pole.prostokat.dol(), 671.8110236220473, 0.01);
        EXPECT_NEAR(oczekiwany.dol(), 671.8110236220473, 0.01);
        if (p.zmniejszony) {
            EXPECT_LT(pole.stopienWygladu, 12);
            EXPECT_GE(pole.stopienWygladu, 5);
        } else {
            EXPECT_EQ(pole.stopienWygladu, 12);
        }
        // The drawn size must be the one the shared fitting function gives for this rectangle. The
        // two must stay in step, so a change to the rectangle or to the fitting has to reach both.
        EXPECT_EQ(pole.stopienWygladu,
                  czcionki_pdf::dopasujStopien({oczekiwany.szerokosc, oczekiwany.wysokosc}, p.tytul, 12, true,
                                               true));
        tekstTylkoWPolu(katalog, pdf, pole.prostokat);
        // Wrapped lines come back from the extractor as separate lines. simplified() turns each
        // run of whitespace into one space on both sides, so only the words and their order are
        // compared.
        const QString tekst = wzorce::pdfToText(katalog, pdf).simplified();
        EXPECT_EQ(tekst, p.tytul.simplified());
    }
}

// The page is created before its numbers are known, so it carries "xxx" and "yyy" until the footer
// step writes the range.
TEST(AutoPliki, ReservePageHoldsThePlaceholderTheFooterCommandFills)
{
    QTemporaryDir katalog;
    const QByteArray pdf = zbudujRezerwe();
    EXPECT_EQ(wzorce::qpdfCheck(katalog, pdf), 0);
    pdf::DokumentPdf d = pdf::DokumentPdf::zBajtow(pdf);
    EXPECT_EQ(d.rozmiarStrony(0).szerokosc, 595);
    EXPECT_EQ(d.rozmiarStrony(0).wysokosc, 842);
    const Pole pole = jedynePole(pdf);
    EXPECT_EQ(pole.tekst, QStringLiteral("Rezerwowe numery stron od xxx do yyy"));
    EXPECT_EQ(pole.flagi & (1 << 12), 0);
    // Centred across the page, (595 - 510.24) / 2 = 42.38 points from the left, with the top edge
    // a quarter of the way down, at 210.5.
    EXPECT_NEAR(pole.prostokat.x, (595 - 510.236220472441) / 2, 0.01);
    EXPECT_NEAR(pole.prostokat.y, 842 / 4.0, 0.01);
    EXPECT_NEAR(pole.prostokat.szerokosc, 510.236220472441, 0.01);
    EXPECT_NEAR(pole.prostokat.wysokosc, 42.51968503937008, 0.01);
    tekstTylkoWPolu(katalog, pdf, pole.prostokat);

    formowanie_pdf::ParametryStopki parametry;
    // Page number and footer are switched off, so the reserve text is the only change asked for.
    parametry.numer = false;
    parametry.stopka = false;
    parametry.rezerwa =
        tekstRezerwyDlaPliku(QStringLiteral("01.999 PUSTE REZEROWE NUMERY STRON (5).pdf"), std::pair{45, 49});
    const formowanie_pdf::WynikFormatu w = formowanie_pdf::wpiszStopkeZZrodla(pdf, parametry);
    // Reading through jedynePole also proves that the existing field was filled and no second one
    // added.
    EXPECT_EQ(jedynePole(w.bajty).tekst, QStringLiteral("Rezerwowe numery stron od 045 do 049"));
}

// Each folder stands for one case: a complete group, one without a number, an empty one, an
// excluded one, an old divider with a numbered subfolder, and one where writing must fail.
TEST(AutoPliki, WalkCreatesWhatIsMissingOnceAndReportsUnwritableFiles)
{
    QTemporaryDir katalog;
    const QString p = katalog.path();
    utworz(p + QStringLiteral("/01.02 Instrukcje źródeł/01.02.001 A.pdf"));
    utworz(p + QStringLiteral("/01.02 Instrukcje źródeł/01.02.002 B.pdf"));
    utworz(p + QStringLiteral("/Zdjęcia/x.pdf"));
    QDir().mkpath(p + QStringLiteral("/03 Pusty"));
    // "05 Wydruk" has a number and a document, so it would get both files if the default
    // exclusions did not cover the folder above it.
    utworz(p + QStringLiteral("/PDF wydruk/05 Wydruk/a.pdf"));
    utworz(p + QStringLiteral("/04 Stare/04.000 PRZEKŁADKA stara.pdf"));
    utworz(p + QStringLiteral("/04 Stare/04.001 A.pdf"));
    utworz(p + QStringLiteral("/04 Stare/06 Głębiej/a.pdf"));
    // Folders standing where the files must go: writing them fails, also for root.
    utworz(p + QStringLiteral("/07 Zablokowany/a.pdf"));
    QDir().mkpath(p + QStringLiteral("/07 Zablokowany/07.") + przekladka);
    QDir().mkpath(p + QStringLiteral("/07 Zablokowany/07.") + rezerwa);

    const QStringList wykluczone = dane_projektu::domyslneWykluczenia();
    // With both options off the walk creates nothing; this has to run first, while there is still
    // something it could wrongly create.
    EXPECT_EQ(utworzAutoPliki(p, false, false, QStringLiteral("."), wykluczone).liczba(), 0);

    const WynikAutoPlikow w = utworzAutoPliki(p, true, true, QStringLiteral("."), wykluczone);
    // The order is part of the check: folders by name, a folder's own files before those of its
    // subfolders, the divider before the reserve. "04 Stare" gets only a reserve because of its
    // old divider, and "06 Głębiej" uses its own number, not its parent's. That makes two dividers
    // and three reserves.
    const QStringList oczekiwane{
        p + QStringLiteral("/01.02 Instrukcje źródeł/01.02.") + przekladka,
        p + QStringLiteral("/01.02 Instrukcje źródeł/01.02.") + rezerwa,
        p + QStringLiteral("/04 Stare/04.") + rezerwa,
        p + QStringLiteral("/04 Stare/06 Głębiej/06.") + przekladka,
        p + QStringLiteral("/04 Stare/06 Głębiej/06.") + rezerwa,
    };
    EXPECT_EQ(w.utworzonePliki, oczekiwane);
    EXPECT_EQ(w.liczba(), 5);
    EXPECT_EQ(w.podsumowanie(), QStringLiteral("przekładka: 2, puste numery stron: 3"));
    // One failed write must not stop the next: both files of the blocked folder are reported, each
    // with its path.
    ASSERT_EQ(w.bledy.size(), 2);
    EXPECT_TRUE(
        w.bledy[0].startsWith(p + QStringLiteral("/07 Zablokowany/07.") + przekladka + QStringLiteral(": ")));
    EXPECT_TRUE(
        w.bledy[1].startsWith(p + QStringLiteral("/07 Zablokowany/07.") + rezerwa + QStringLiteral(": ")));
    // The path is followed by ": ", two characters, so a length above path + 3 requires at least
    // two characters of actual reason.
    EXPECT_GT(w.bledy[0].size(), (p + QStringLiteral("/07 Zablokowany/07.") + przekladka).size() + 3);
    for (const QString &plik : oczekiwane)
        EXPECT_TRUE(QFileInfo(plik).isFile()) << plik.toStdString();
    EXPECT_FALSE(
        QDir(p + QStringLiteral("/PDF wydruk/05 Wydruk")).exists(QStringLiteral("05.") + przekladka));

    // The title comes from the folder's name alone, without the path above it.
    QFile plik(oczekiwane[0]);
    ASSERT_TRUE(plik.open(QIODevice::ReadOnly));
    EXPECT_EQ(jedynePole(plik.readAll()).tekst, QStringLiteral("01.02 Instrukcje źródeł"));

    // The files from the first run now count as present, so nothing is made twice and the summary
    // is empty. The blocked folder still lacks its files, so it is tried again and gives the same
    // two errors.
    const WynikAutoPlikow ponownie = utworzAutoPliki(p, true, true, QStringLiteral("."), wykluczone);
    EXPECT_EQ(ponownie.liczba(), 0);
    EXPECT_EQ(ponownie.podsumowanie(), QString());
    EXPECT_EQ(ponownie.bledy.size(), 2);

    // A project folder that does not exist counts as nothing to do, and must not be created by the
    // walk's own writing.
    EXPECT_EQ(
        utworzAutoPliki(p + QStringLiteral("/nie ma"), true, true, QStringLiteral("."), wykluczone).liczba(),
        0);
}
