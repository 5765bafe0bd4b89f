// tkm wydruk: the print volume of a project from the command line, as a script runs it, on a
// temporary project of mixed files; the volume is read back page by page against the table
// that `tkm tabela` shows for the same folder.
#include "app/pdf_forming/auto_pliki.h"
#include "app/project/dane_projektu.h"

#include "pdf_testowy.h"
#include "uruchom_tkm.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace tkm;
using nlohmann::ordered_json;

namespace {

struct Proces
{
    // Stays -1 for a process that did not end normally, which cannot be taken for the 0 that the
    // tests ask for.
    int kod = -1;
    QByteArray wyjscie;
};

// Runs a helper program to its end, for at most two minutes, and returns its standard output. What
// it writes to the error stream is not passed on.
Proces uruchom(const QString &program, const QStringList &argumenty)
{
    QProcess p;
    p.start(program, argumenty);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput()};
}

// Pages count from 1. Giving the same number as first and last page limits the text to that page,
// and "-" sends it to standard output instead of a file.
QString tekstStrony(const QString &pdf, int strona)
{
    return QString::fromUtf8(uruchom(QStringLiteral("pdftotext"),
                                     {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-f"),
                                      QString::number(strona), QStringLiteral("-l"), QString::number(strona),
                                      pdf, QStringLiteral("-")})
                                 .wyjscie);
}

// Each page's size as it is shown (turned by /Rotate), "595 x 842".
QStringList rozmiaryStron(const QString &pdf)
{
    // pdfinfo prints size and rotation page by page only when a page range is given; 9999 merely
    // lies beyond the end of these documents.
    const QString info = QString::fromUtf8(
        uruchom(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                            QStringLiteral("9999"), pdf})
            .wyjscie);
    QStringList rozmiary;
    const QRegularExpression rozmiar(QStringLiteral(R"(^Page\s+\d+ size:\s+([\d.]+) x ([\d.]+))"));
    const QRegularExpression obrot(QStringLiteral(R"(^Page\s+\d+ rot:\s+(\d+))"));
    QString ostatni;
    // Width and height wait here between two lines of the output: a page's "size" line comes first
    // and its "rot" line after it, and only then is the entry added.
    double w = 0;
    double h = 0;
    for (const QString &linia : info.split(QLatin1Char('\n'))) {
        if (const auto m = rozmiar.match(linia); m.hasMatch()) {
            w = m.captured(1).toDouble();
            h = m.captured(2).toDouble();
        } else if (const auto m = obrot.match(linia); m.hasMatch()) {
            // A turn by 90 or 270 swaps the sides, one by 180 does not. A page of 595.28 x 841.89
            // with rotation 90 becomes "842 x 595".
            if (m.captured(1).toInt() % 180 != 0)
                std::swap(w, h);
            rozmiary << QStringLiteral("%1 x %2").arg(qRound(w)).arg(qRound(h));
        }
    }
    return rozmiary;
}

// Whole words of a page's text: a number must stand alone, not inside "01.002".
bool maSlowo(const QString &tekst, const QString &slowo)
{
    // Splitting at any white space, line breaks included, makes each piece comparable as a whole:
    // "002" is found in "EL 002" but not in "01.002".
    return tekst.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).contains(slowo);
}

// Writes a number as the footer does: 8 gives "008", 24 gives "024". Numbers of four digits or
// more stay whole, since rightJustified only cuts when told to.
QString trzyCyfry(int n)
{
    return QString::number(n).rightJustified(3, QLatin1Char('0'));
}

// A4 landscape content lying on an A4 portrait page turned by /Rotate 90.
QByteArray pdfObrocony()
{
    // The objects below refer to each other by their place in the list: 1 catalog, 2 page tree, 3
    // font, 4 page, 5 content. Adding or moving one means changing the "n 0 R" references as well,
    // and /Length must stay the byte count of this text.
    const QByteArray tresc = "BT /F1 24 Tf 72 72 Td (Obrocona) Tj ET";
    return testy::pdfZObiektow(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] /Rotate 90 "
         "/Resources << /Font << /F1 3 0 R >> >> /Contents 5 0 R >>",
         "<< /Length " + QByteArray::number(tresc.size()) + " >>\nstream\n" + tresc + "\nendstream"});
}

// One project on disk for one test: the constructor writes the settings and the files, "pliki"
// remembers the bytes of each file, and the temporary folder is deleted with the object.
struct Projekt
{
    QTemporaryDir dir;
    // Its initial value uses "dir", so "dir" has to stay declared above it: members are
    // initialised in the order of their declaration.
    QString folder = dir.filePath(QStringLiteral("2026-EL Hala"));
    std::vector<std::pair<QString, QByteArray>> pliki; // relative path, bytes: to check they stay

    QString sciezka(const QString &wzgledna) const { return folder + QLatin1Char('/') + wzgledna; }
    // Looks a file up by name alone, as the table shows it. The first match wins, so file names
    // must not repeat across groups; an unknown name gives an empty path.
    QString sciezkaPliku(const QString &nazwa) const
    {
        for (const auto &[wzgledna, bajty] : pliki)
            if (QFileInfo(wzgledna).fileName() == nazwa)
                return sciezka(wzgledna);
        return {};
    }
    // The assertion stands in this void method because a constructor cannot hold one. A file that
    // could not be written is not recorded, since the method returns before emplace_back.
    void zapisz(const QString &wzgledna, const QByteArray &bajty)
    {
        QDir().mkpath(QFileInfo(sciezka(wzgledna)).absolutePath());
        ASSERT_TRUE(testy::zapiszPlik(sciezka(wzgledna), bajty));
        pliki.emplace_back(wzgledna, bajty);
    }
    // Both working files lie in "dir", next to the project folder and not in it, so they never
    // become rows of the table. They are deleted once the encrypted bytes have been read.
    QByteArray zHaslem(const QByteArray &pdf) const
    {
        const QString jawny = dir.filePath(QStringLiteral("jawny.pdf"));
        const QString tajny = dir.filePath(QStringLiteral("tajny.pdf"));
        testy::zapiszPlik(jawny, pdf);
        // qpdf takes the user password, the owner password and the key length, then "--" to end
        // the encryption options, then input and output. The user password is what makes the file
        // impossible to open without it.
        uruchom(QStringLiteral("qpdf"),
                {QStringLiteral("--encrypt"), QStringLiteral("haslo"), QStringLiteral("wlasciciel"),
                 QStringLiteral("256"), QStringLiteral("--"), jawny, tajny});
        const QByteArray wynik = testy::czytajPlik(tajny);
        QFile::remove(jawny);
        QFile::remove(tajny);
        return wynik;
    }

    explicit Projekt(bool dwustronnie)
    {
        dane_projektu::DaneProjektu dane;
        dane.numerProjektu = QStringLiteral("12/2026");
        dane.projekt = QStringLiteral("Hala");
        dane.instalacja = QStringLiteral("EL");
        // The only setting that differs between projects: it decides whether blank backs are put
        // between documents.
        dane.drukDwustronny = dwustronnie;
        QDir().mkpath(folder);
        dane_projektu::zapiszDaneProjektu(folder, dane);
        // Pages that reach paper: divider 1, Schemat 3, Plan 1, Widok 1, reserve 2 and Pomiary 2,
        // ten in all. The password file and the DWG folder add none.
        zapisz(QStringLiteral("01 Rozdzielnice/01.000 Przekładka.pdf"),
               auto_pliki::zbudujPrzekladke(QStringLiteral("01 Rozdzielnice")));
        zapisz(QStringLiteral("01 Rozdzielnice/01.001 Schemat.pdf"), testy::pdfA4(3));
        zapisz(QStringLiteral("01 Rozdzielnice/01.002 Plan A3.pdf"), testy::pdfZeStronami({testy::a3Poziom}));
        zapisz(QStringLiteral("01 Rozdzielnice/01.003 Widok.pdf"), pdfObrocony());
        zapisz(QStringLiteral("01 Rozdzielnice/01.004 Tajny.pdf"), zHaslem(testy::pdfA4(1)));
        // The "(2)" in the name sets how many numbers are held back; the call that builds the file
        // is given no count.
        zapisz(QStringLiteral("01 Rozdzielnice/01.999 PUSTE REZEROWE NUMERY STRON (2).pdf"),
               auto_pliki::zbudujRezerwe());
        // This group has no divider, so the volume must also cope with a group that starts
        // straight with a document.
        zapisz(QStringLiteral("02 Pomiary/02.001 Pomiary.pdf"), testy::pdfA4(2));
        zapisz(QStringLiteral("DWG/rysunek.pdf"), testy::pdfA4(4));
    }

    // A method that returns a value cannot use ASSERT, so a failed command comes back as nullopt
    // and the caller asserts on it.
    std::optional<ordered_json> tabela() const
    {
        const WynikTkm w = uruchomTkm({QStringLiteral("tabela"), folder});
        if (w.kod != 0)
            return std::nullopt;
        return ordered_json::parse(w.wyjscie.toStdString());
    }
};

// Throws when the value is not a string, so a null or a number in a text column fails the test
// instead of passing as empty text.
QString tekst(const ordered_json &j)
{
    return QString::fromStdString(j.get<std::string>());
}

} // namespace

// The volume follows the table page by page, one- and two-sided: each counted document's pages
// carry its footer and the numbers of its "NR" range, the divider stays as it is, the reserve
// file becomes its blank numbered pages, blank backs take no numbers, the password file is
// left out with its reason, the excluded folder stays out; bookmarks point at each document's
// first page; qpdf finds nothing wrong; page sizes are kept; the sources are byte-identical.
TEST(TkmWydruk, TheVolumeMatchesTheTablePageByPage)
{
    for (const bool dwustronnie : {false, true}) {
        SCOPED_TRACE(dwustronnie ? "dwustronnie" : "jednostronnie");
        // Built anew for each mode and removed at the end of the pass, so no print folder is left
        // over from the one-sided run.
        Projekt p(dwustronnie);
        // Read before any volume is made, so the expectations rest on the project alone and not on
        // files in "PDF wydruk".
        const std::optional<ordered_json> tabela = p.tabela();
        ASSERT_TRUE(tabela);

        // The password file cannot go in: without leave to skip it nothing is written.
        const WynikTkm odmowa = uruchomTkm({QStringLiteral("wydruk"), p.folder});
        EXPECT_EQ(odmowa.kod, 1);
        EXPECT_TRUE(odmowa.bledy.contains(QStringLiteral("  01.004 Tajny.pdf — ")))
            << odmowa.bledy.toStdString();
        // The refusal is told on the error stream only; a script reading the output gets nothing
        // that looks like a report.
        EXPECT_TRUE(odmowa.wyjscie.isEmpty()) << odmowa.wyjscie.toStdString();
        EXPECT_FALSE(QFileInfo::exists(p.sciezka(QStringLiteral("PDF wydruk"))));

        const WynikTkm w = uruchomTkm({QStringLiteral("wydruk"), p.folder, QStringLiteral("--pomin-bledne")});
        ASSERT_EQ(w.kod, 0) << w.bledy.toStdString();
        // The preflight's findings are on stderr; the report alone on stdout.
        EXPECT_TRUE(w.bledy.contains(QStringLiteral("Uwaga: 01.004 Tajny.pdf — "))) << w.bledy.toStdString();
        // The project number "12/2026" appears as "12-2026", as a slash would split the file name
        // into folders. The date is today's in ISO form.
        const QString nazwa =
            QStringLiteral("12-2026 Hala wydruk %1.pdf").arg(QDate::currentDate().toString(Qt::ISODate));
        const QString tom = p.sciezka(QStringLiteral("PDF wydruk/") + nazwa);
        ASSERT_TRUE(QFileInfo::exists(tom)) << w.wyjscie.toStdString();
        const QStringList linie = w.wyjscie.split(QLatin1Char('\n'));
        ASSERT_GE(linie.size(), 3);
        // The first three lines are fixed in text and order: the result, the file name alone, then
        // the folder with the separators of the platform.
        EXPECT_EQ(linie.mid(0, 3),
                  (QStringList{QStringLiteral("Eksport PDF — zapisano z pominięciem plików: 1"),
                               QStringLiteral("Plik: ") + nazwa,
                               QStringLiteral("Folder: ") +
                                   QDir::toNativeSeparators(p.sciezka(QStringLiteral("PDF wydruk")))}));
        EXPECT_TRUE(w.wyjscie.contains(QStringLiteral("Pominięte pliki: 1\n  01.004 Tajny.pdf — ")))
            << w.wyjscie.toStdString();

        // The volume expected from the table: every counted row with a range, in table order.
        struct Strona
        {
            QString plik; // empty: a blank back
            int wPliku = 0;
            int zPliku = 0;
            int numer = 0;
        };
        // A model of the volume built from the table: the entry at index s describes page s + 1.
        // Everything read from the finished PDF is compared with it.
        std::vector<Strona> strony;
        QStringList zakladki;      // "{group}/{document} ({NR})"
        std::vector<int> pierwsze; // each document's first page in the volume
        QString grupa;
        int ostatniNumer = 0;
        int numeryTajnego = 0; // the password file's numbers: in the table, not on paper
        for (const ordered_json &wiersz : (*tabela)["wiersze"]) {
            // A folder row comes before the rows of its files, so its name serves as the bookmark
            // group until the next folder row.
            if (wiersz["folder"].get<bool>()) {
                grupa = tekst(wiersz["nazwa"]);
                continue;
            }
            if (wiersz["zakres"].is_null())
                continue;
            const QString plik = tekst(wiersz["nazwa"]);
            // Both ends of the range belong to the document: [2, 4] stands for three pages.
            const int od = wiersz["zakres"][0].get<int>();
            const int doo = wiersz["zakres"][1].get<int>();
            // Taken before the password file is skipped, so that its numbers are part of the total
            // and can be subtracted below.
            ostatniNumer = std::max(ostatniNumer, doo);
            // The file leaves a gap in the printed numbers instead of moving the later documents
            // up. Skipping it here also means that no blank back is put in for it.
            if (plik.contains(QStringLiteral("Tajny"))) {
                numeryTajnego = doo - od + 1;
                continue;
            }
            // Two-sided, a document must start on a front, which is an odd page, so an odd count
            // so far gets a blank back first. The divider is page 1, a blank is page 2, Schemat
            // takes 3–5, a blank 6, Plan 7, a blank 8, Widok 9, a blank 10, the reserve 11–12 and
            // Pomiary 13–14.
            if (dwustronnie && strony.size() % 2 == 1)
                strony.push_back({});
            // Must follow the blank back, or the bookmark would be expected on the empty page
            // before the document.
            pierwsze.push_back(static_cast<int>(strony.size()) + 1);
            // completeBaseName drops only the last extension: "01.001 Schemat.pdf" gives "01.001
            // Schemat", where baseName would stop at "01".
            zakladki << grupa + u'/' + QFileInfo(plik).completeBaseName() + QStringLiteral(" (") +
                            tekst(wiersz["kolumny"]["NR"]) + u')';
            // For the range [2, 4] the page numbered 3 becomes page 2 of 3.
            for (int n = od; n <= doo; ++n)
                strony.push_back({plik, n - od + 1, doo - od + 1, n});
        }
        const int tyly = static_cast<int>(
            std::count_if(strony.begin(), strony.end(), [](const Strona &s) { return s.plik.isEmpty(); }));
        // Divider, Schemat, Plan, Widok, reserve and Pomiary. A wrong count here means that the
        // table, not the volume, differs from what the test assumes.
        ASSERT_EQ(zakladki.size(), 6) << zakladki.join(u'\n').toStdString();
        // Backs must appear in two-sided mode and only there: four with this project, none
        // one-sided.
        EXPECT_EQ(tyly > 0, dwustronnie);
        // Blank backs count as pages of the file: 10 one-sided, 14 two-sided.
        EXPECT_TRUE(w.wyjscie.contains(QStringLiteral("\nStron: %1\n").arg(strony.size())))
            << w.wyjscie.toStdString();
        if (dwustronnie) {
            EXPECT_TRUE(
                w.wyjscie.contains(QStringLiteral("Puste tyły kartek (bez numerów): %1\n").arg(tyly)));
        }
        // Every number of the table is on paper but the password file's.
        EXPECT_EQ(static_cast<int>(strony.size()), ostatniNumer - numeryTajnego + tyly);

        // qpdf gives a code other than 0 for warnings as well as for errors, so even a file it
        // could repair would fail.
        ASSERT_EQ(uruchom(QStringLiteral("qpdf"), {QStringLiteral("--check"), tom}).kod, 0);
        const QStringList rozmiary = rozmiaryStron(tom);
        // Has to stop the test on a mismatch, because the loop below indexes the sizes by the
        // pages of the model.
        ASSERT_EQ(rozmiary.size(), static_cast<qsizetype>(strony.size()));
        for (std::size_t s = 0; s < strony.size(); ++s) {
            const Strona &o = strony[s];
            SCOPED_TRACE("strona " + std::to_string(s + 1) + " " + o.plik.toStdString());
            const QString t = tekstStrony(tom, static_cast<int>(s + 1));
            // A back must have no text at all, so neither a footer nor a number may have been
            // stamped on it.
            if (o.plik.isEmpty()) {
                EXPECT_TRUE(t.trimmed().isEmpty()) << t.toStdString();
                continue;
            }
            // The words "(strona" occur in the footer, so their absence shows that the divider was
            // left unstamped. Its number in the table is not printed, hence no check for it.
            if (o.plik.contains(QStringLiteral("Przekładka"))) {
                EXPECT_FALSE(t.contains(QStringLiteral("(strona"))) << t.toStdString();
                continue;
            }
            EXPECT_TRUE(maSlowo(t, trzyCyfry(o.numer))) << t.toStdString();
            // The second page of Schemat must read "EL | 01.001 Schemat.pdf (strona 2 z 3)": the
            // place in the document, beside the number in the volume tested above.
            EXPECT_TRUE(t.contains(
                QStringLiteral("EL | %1 (strona %2 z %3)").arg(o.plik).arg(o.wPliku).arg(o.zPliku)))
                << t.toStdString();
            if (o.plik.contains(QStringLiteral("REZEROWE"))) {
                // The first and last held number are worked back from the current page: on page 2
                // of 2 with number 9 they are 9 - 2 + 1 = 8 and 9 - 2 + 2 = 9. These pages are
                // made for the volume, so there is no source page to compare sizes with.
                EXPECT_TRUE(t.contains(
                    QStringLiteral("Rezerwowe numery stron od %1 do %2")
                        .arg(trzyCyfry(o.numer - o.wPliku + 1), trzyCyfry(o.numer - o.wPliku + o.zPliku))))
                    << t.toStdString();
                continue;
            }
            // Sizes as shown: A3 stays A3, the turned page keeps how it looked, A4 stays A4.
            const QStringList zrodlo = rozmiaryStron(p.sciezkaPliku(o.plik));
            // The source must have as many pages as its range has numbers; this also keeps the
            // index wPliku - 1 within the list.
            ASSERT_EQ(zrodlo.size(), o.zPliku);
            EXPECT_EQ(rozmiary[static_cast<qsizetype>(s)], zrodlo[o.wPliku - 1]);
        }

        const ordered_json json = ordered_json::parse(
            uruchom(QStringLiteral("qpdf"), {QStringLiteral("--json"), tom}).wyjscie.toStdString());
        QStringList tytuly;
        std::vector<int> cele;
        // Bookmarks have two levels, the group and below it its documents. Joining both titles
        // with '/' gives the form in which the expected list was built.
        for (const ordered_json &g : json["outlines"])
            for (const ordered_json &k : g["kids"]) {
                tytuly << tekst(g["title"]) + u'/' + tekst(k["title"]);
                // This field counts pages from 1, like "pierwsze", so the two lists compare
                // directly, order included.
                cele.push_back(k["destpageposfrom1"].get<int>());
            }
        EXPECT_EQ(tytuly, zakladki);
        EXPECT_EQ(cele, pierwsze);

        // Runs after both the refused and the finished export, so neither may have touched a
        // source, the password file included.
        for (const auto &[wzgledna, bajty] : p.pliki)
            EXPECT_EQ(testy::czytajPlik(p.sciezka(wzgledna)), bajty) << wzgledna.toStdString();

        // A second volume the same day never replaces the first.
        const QByteArray pierwszy = testy::czytajPlik(tom);
        const WynikTkm drugi =
            uruchomTkm({QStringLiteral("wydruk"), p.folder, QStringLiteral("--pomin-bledne")});
        EXPECT_EQ(drugi.kod, 0);
        // The second file gets " (2)" before its extension, and the report must name that file and
        // not the first one.
        EXPECT_TRUE(drugi.wyjscie.contains(QStringLiteral("Plik: ") + QFileInfo(nazwa).completeBaseName() +
                                           QStringLiteral(" (2).pdf")))
            << drugi.wyjscie.toStdString();
        EXPECT_EQ(testy::czytajPlik(tom), pierwszy);
    }
}

// "--a4" fits the larger pages onto A4 portrait; "--wyjscie" writes the named file and leaves
// the print folder alone, but never over one of the volume's own documents.
TEST(TkmWydruk, A4AndAnExplicitOutput)
{
    Projekt p(false);
    // The target lies beside the project folder, so nothing inside the project is expected to
    // change.
    const QString wyjscie = p.dir.filePath(QStringLiteral("tom.pdf"));
    const WynikTkm w = uruchomTkm({QStringLiteral("wydruk"), p.folder, QStringLiteral("--wyjscie"), wyjscie,
                                   QStringLiteral("--a4"), QStringLiteral("--pomin-bledne")});
    ASSERT_EQ(w.kod, 0) << w.bledy.toStdString();
    EXPECT_FALSE(QFileInfo::exists(p.sciezka(QStringLiteral("PDF wydruk"))));
    const QStringList rozmiary = rozmiaryStron(wyjscie);
    // One-sided, so no backs: 1 + 3 + 1 + 1 + 2 + 2 pages, the password file left out.
    ASSERT_EQ(rozmiary.size(), 10);
    // The A3 landscape plan and the turned page must both come out as upright A4, as do the pages
    // that were A4 already.
    for (qsizetype i = 1; i < rozmiary.size(); ++i) // the divider keeps its own narrow page
        EXPECT_EQ(rozmiary[i], QStringLiteral("595 x 842")) << i;

    const QString zrodlo = p.sciezka(QStringLiteral("01 Rozdzielnice/01.001 Schemat.pdf"));
    const QByteArray przed = testy::czytajPlik(zrodlo);
    // --pomin-bledne is given here too, so that the refusal can only come from the target and not
    // from the password file.
    const WynikTkm naZrodlo = uruchomTkm({QStringLiteral("wydruk"), p.folder, QStringLiteral("--wyjscie"),
                                          zrodlo, QStringLiteral("--pomin-bledne")});
    EXPECT_EQ(naZrodlo.kod, 1);
    EXPECT_TRUE(naZrodlo.bledy.contains(QStringLiteral("jest dokumentem tego wydruku")))
        << naZrodlo.bledy.toStdString();
    // The exit code alone would not show whether the document had been overwritten before the
    // refusal.
    EXPECT_EQ(testy::czytajPlik(zrodlo), przed);
}

TEST(TkmWydruk, ExitCodes)
{
    QTemporaryDir dir;
    // Wrong command lines in turn: no folder, an unknown option, --wyjscie without its value, and
    // two folders. The folder exists, so only the form of the call is at fault.
    for (const QStringList &zle :
         {QStringList{QStringLiteral("wydruk")},
          QStringList{QStringLiteral("wydruk"), dir.path(), QStringLiteral("--nieznana")},
          QStringList{QStringLiteral("wydruk"), dir.path(), QStringLiteral("--wyjscie")},
          QStringList{QStringLiteral("wydruk"), dir.path(), dir.path()}})
        EXPECT_EQ(uruchomTkm(zle).kod, 2) << zle.join(u' ').toStdString();
    // A correct call on an empty folder: there is nothing to print, so the code is 1 and the print
    // folder is not created.
    const WynikTkm pusty = uruchomTkm({QStringLiteral("wydruk"), dir.path()});
    EXPECT_EQ(pusty.kod, 1);
    EXPECT_TRUE(pusty.bledy.contains(QStringLiteral("Eksport PDF — brak plików PDF do wydruku")))
        << pusty.bledy.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("PDF wydruk"))));
    EXPECT_EQ(uruchomTkm({QStringLiteral("wydruk"), dir.filePath(QStringLiteral("nie-ma"))}).kod, 1);
    // The usage line is matched word for word, so a new or renamed option of wydruk has to be
    // changed here too.
    EXPECT_TRUE(
        uruchomTkm({QStringLiteral("--help")})
            .wyjscie.contains(QStringLiteral("tkm wydruk FOLDER [--wyjscie PLIK] [--a4] [--pomin-bledne]")));
}

// A file cut short: the table reads its pages, the PDF writer cannot open it. The preflight,
// `tkm wydruk` and its exit code say the same of it.
TEST(TkmWydruk, PreflightAndVolumeAgreeOnAFileCutShort)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("2026-EL Hala"));
    // No settings file, dividers or reserve files here, so the page numbers come from the three
    // PDFs alone.
    QDir().mkpath(folder + QStringLiteral("/01 Grupa"));
    ASSERT_TRUE(testy::zapiszPlik(folder + QStringLiteral("/01 Grupa/01.001 Dobry.pdf"), testy::pdfA4(2)));
    const QByteArray caly = testy::pdfA4(3);
    const QString uciety = folder + QStringLiteral("/01 Grupa/01.002 Ucięty.pdf");
    // Cuts just before the cross-reference table: the page objects stay in the file, but the table
    // and the trailer that lead to them are gone.
    ASSERT_TRUE(testy::zapiszPlik(uciety, caly.left(caly.indexOf("xref"))));
    ASSERT_TRUE(testy::zapiszPlik(folder + QStringLiteral("/01 Grupa/01.003 Ostatni.pdf"), testy::pdfA4(1)));

    const WynikTkm tabela = uruchomTkm({QStringLiteral("tabela"), folder});
    ASSERT_EQ(tabela.kod, 0);
    // Stays false when the row is missing, so the check below covers both the presence of the file
    // and its range.
    bool stronyOdczytane = false;
    // Copied out of the temporary document so that the rows outlive this line.
    const ordered_json wiersze = ordered_json::parse(tabela.wyjscie.toStdString())["wiersze"];
    for (const ordered_json &w : wiersze)
        if (w.value("nazwa", "") == "01.002 Ucięty.pdf")
            stronyOdczytane = w["zakres"] == ordered_json::array({3, 5});
    // Dobry takes numbers 1 and 2, so the three pages of the cut file must be 3 to 5; the table
    // has read all of them.
    EXPECT_TRUE(stronyOdczytane) << tabela.wyjscie.toStdString();

    const WynikTkm sprawdz = uruchomTkm({QStringLiteral("sprawdz"), folder});
    EXPECT_EQ(sprawdz.kod, 1);
    // Exit code 1 alone does not tell which problem was found, so the reason and the file name are
    // looked for as well.
    EXPECT_TRUE(sprawdz.wyjscie.contains(QStringLiteral("PDF nieczytelny dla wydruku")))
        << sprawdz.wyjscie.toStdString();
    EXPECT_TRUE(sprawdz.wyjscie.contains(QStringLiteral("01.002 Ucięty.pdf")));

    const WynikTkm odmowa = uruchomTkm({QStringLiteral("wydruk"), folder});
    EXPECT_EQ(odmowa.kod, 1);
    // The same reason as in sprawdz, now beside the file name; without leave to skip, the two good
    // files are not written either.
    EXPECT_TRUE(odmowa.bledy.contains(QStringLiteral("  01.002 Ucięty.pdf — PDF nieczytelny dla wydruku")))
        << odmowa.bledy.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/PDF wydruk")));

    // With leave to skip, a volume with a gap counts as success, but the first line and the list
    // of skipped files must say so.
    const WynikTkm zLuka = uruchomTkm({QStringLiteral("wydruk"), folder, QStringLiteral("--pomin-bledne")});
    ASSERT_EQ(zLuka.kod, 0) << zLuka.bledy.toStdString();
    EXPECT_TRUE(zLuka.wyjscie.startsWith(QStringLiteral("Eksport PDF — zapisano z pominięciem plików: 1\n")))
        << zLuka.wyjscie.toStdString();
    EXPECT_TRUE(zLuka.wyjscie.contains(QStringLiteral("Pominięte pliki: 1\n  01.002 Ucięty.pdf — ")))
        << zLuka.wyjscie.toStdString();
    // Two pages of Dobry and one of Ostatni; the three pages that the table counts for the cut
    // file are not in the volume.
    EXPECT_TRUE(zLuka.wyjscie.contains(QStringLiteral("Stron: 3\n"))) << zLuka.wyjscie.toStdString();
}
