#include "app/pdf_forming/auto_pliki.h"
#include "app/pdf_forming/czcionki_pdf.h"
#include "app/pdf_forming/formowanie_pdf.h"
#include "app/pdf_forming/wydruk_pdf.h"
#include "wzorce_pdf.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

using namespace tkm;
using wydruk_pdf::DokumentTomu;
using wydruk_pdf::OpisTomu;
using wydruk_pdf::RodzajDokumentu;

namespace {

const QString typ = QStringLiteral("EL");

// A source file of the volume: its bytes and how the table describes it.
struct Plik
{
    QString nazwa;
    QString grupa;
    QByteArray bajty;
    RodzajDokumentu rodzaj = RodzajDokumentu::dokument;
    int strony = 0;            // pages it brings into the volume
    bool wchodzi = true;       // false: left out (the writer must say why)
    QString recznyZakres = {}; // a range typed by hand
};

// A small project: A4 and A3 pages, a page turned by /Rotate, stale footer fields, a divider,
// a reserve file, a manual range and a file that opens only with a password.
std::vector<Plik> pliki()
{
    formowanie_pdf::ParametryStopki stare;
    stare.pierwszyNumer = 777; // stamped long ago: must not show in the volume
    stare.opisStopki = {typ, QStringLiteral("stary.pdf"), {}};
    const QByteArray zeStarymiPolami = formowanie_pdf::wpiszStopkeZZrodla(wzorce::a4(2), stare).bajty;

    wzorce::Strona obrocona;
    obrocona.dodatek = "/Rotate 90";
    return {
        {QStringLiteral("01.000 Przekładka.pdf"), QStringLiteral("01 Rozdzielnice"),
         auto_pliki::zbudujPrzekladke(QStringLiteral("01 Rozdzielnice")), RodzajDokumentu::przekladka, 1},
        {QStringLiteral("01.001 Schemat.pdf"), QStringLiteral("01 Rozdzielnice"), zeStarymiPolami,
         RodzajDokumentu::dokument, 2},
        {QStringLiteral("01.002 Plan A3.pdf"), QStringLiteral("01 Rozdzielnice"),
         testy::pdfZeStronami({testy::a3Poziom}), RodzajDokumentu::dokument, 1},
        {QStringLiteral("01.003 Tajny.pdf"), QStringLiteral("01 Rozdzielnice"),
         wzorce::przezQpdf(wzorce::a4(1), false, "haslo", "wlasciciel"), RodzajDokumentu::dokument, 1, false},
        {QStringLiteral("01.999 PUSTE REZEROWE NUMERY STRON (3).pdf"), QStringLiteral("01 Rozdzielnice"),
         auto_pliki::zbudujRezerwe(), RodzajDokumentu::rezerwa, 3},
        {QStringLiteral("02.001 Pomiary.pdf"), QStringLiteral("02 Pomiary"),
         wzorce::zeStronami({{}, obrocona, {}}), RodzajDokumentu::dokument, 3},
        {QStringLiteral("02.002 Protokół.pdf"), QStringLiteral("02 Pomiary"), wzorce::a4(1),
         RodzajDokumentu::dokument, 1, true, QStringLiteral("040")},
    };
}

// The table's numbering of these files, as the description hands it to the writer.
OpisTomu opisTomu(const QTemporaryDir &katalog, const std::vector<Plik> &zrodla, bool dwustronnie)
{
    OpisTomu opis;
    opis.dwustronnie = dwustronnie;
    opis.tytul = QStringLiteral("12/2026 Szpital — instalacja EL");
    opis.data = QDateTime(QDate(2026, 12, 15), QTime(10, 0));
    opis.czcionka = czcionki_pdf::czcionkaPolTtf();
    int nastepny = 1;
    for (const Plik &p : zrodla) {
        DokumentTomu d;
        d.sciezka = wzorce::doPliku(katalog, p.nazwa, p.bajty);
        d.nazwa = p.nazwa;
        d.grupa = p.grupa;
        d.rodzaj = p.rodzaj;
        d.stronRezerwy = p.rodzaj == RodzajDokumentu::rezerwa ? p.strony : 0;
        const std::pair<int, int> zakres{nastepny, nastepny + p.strony - 1};
        nastepny += p.strony;
        d.zakres = !p.recznyZakres.isEmpty() ? p.recznyZakres
                   : zakres.first == zakres.second
                       ? QString::number(zakres.first).rightJustified(3, QLatin1Char('0'))
                       : QStringLiteral("%1 do %2")
                             .arg(QString::number(zakres.first).rightJustified(3, QLatin1Char('0')),
                                  QString::number(zakres.second).rightJustified(3, QLatin1Char('0')));
        // What the table hands over for a row: the first number of the range it shows, the
        // footer, the reserve text of a reserve file.
        d.stopka.dwustronnie = dwustronnie;
        d.stopka.pierwszyNumer = p.recznyZakres.isEmpty() ? zakres.first : p.recznyZakres.toInt();
        d.stopka.opisStopki = {typ, p.nazwa, {}};
        d.stopka.rezerwa = auto_pliki::tekstRezerwyDlaPliku(p.nazwa, zakres);
        opis.dokumenty.push_back(d);
    }
    return opis;
}

QJsonObject qpdfJson(const QTemporaryDir &katalog, const QByteArray &pdf)
{
    const QString plik = wzorce::doPliku(katalog, QStringLiteral("json.pdf"), pdf);
    return QJsonDocument::fromJson(
               wzorce::uruchom(QStringLiteral("qpdf"), {QStringLiteral("--json"), plik}).wyjscie)
        .object();
}

// Embedded font programs in the whole file.
int osadzoneCzcionki(const QByteArray &pdf)
{
    QPDF q;
    q.processMemoryFile("tom", pdf.constData(), static_cast<size_t>(pdf.size()));
    int n = 0;
    for (QPDFObjectHandle o : q.getAllObjects())
        if (o.isDictionary() && o.getKey("/Type").isNameAndEquals("/FontDescriptor") &&
            (o.hasKey("/FontFile2") || o.hasKey("/FontFile") || o.hasKey("/FontFile3")))
            ++n;
    return n;
}

QString trzyCyfry(int n)
{
    return QString::number(n).rightJustified(3, QLatin1Char('0'));
}

} // namespace

// The mixed project, one- and two-sided: pages, footers and numbers read back, blank backs,
// bookmarks and their targets, page sizes, one embedded font, sources untouched.
TEST(WydrukPdf, TomMaStronyStopkiINumeryZTabeli)
{
    for (const bool dwustronnie : {false, true}) {
        SCOPED_TRACE(dwustronnie ? "dwustronnie" : "jednostronnie");
        QTemporaryDir katalog;
        const std::vector<Plik> zrodla = pliki();
        const OpisTomu opis = opisTomu(katalog, zrodla, dwustronnie);
        const wydruk_pdf::WynikTomu tom = wydruk_pdf::zlozTom(opis);
        ASSERT_FALSE(tom.bajty.isEmpty());
        EXPECT_EQ(wzorce::qpdfCheck(katalog, tom.bajty), 0);

        // Expected volume, page by page: whose page it is (or a blank back) and its number.
        struct Oczekiwana
        {
            const Plik *plik = nullptr; // null: blank back
            int wPliku = 0;
            int numer = 0;
        };
        std::vector<Oczekiwana> strony;
        std::vector<int> pierwszeStrony; // volume page of each document that goes in
        int numer = 1;
        for (std::size_t i = 0; i < zrodla.size(); ++i) {
            const Plik &p = zrodla[i];
            const int od = p.recznyZakres.isEmpty() ? numer : p.recznyZakres.toInt();
            numer += p.strony;
            if (!p.wchodzi)
                continue;
            if (dwustronnie && strony.size() % 2 == 1)
                strony.push_back({});
            pierwszeStrony.push_back(static_cast<int>(strony.size()) + 1);
            for (int k = 1; k <= p.strony; ++k)
                strony.push_back({&p, k, od + k - 1});
        }
        const int ostatniNumer = numer - 1;
        const int tyly = static_cast<int>(
            std::count_if(strony.begin(), strony.end(), [](const Oczekiwana &o) { return !o.plik; }));
        EXPECT_EQ(tom.strony, static_cast<int>(strony.size()));
        // Every number of the table but the password file's is on paper; backs carry none.
        EXPECT_EQ(tom.strony, ostatniNumer - 1 + tyly);
        EXPECT_EQ(static_cast<int>(tom.pusteTyly.size()), tyly);
        EXPECT_EQ(tyly > 0, dwustronnie);
        EXPECT_EQ(tom.kartki, dwustronnie ? (tom.strony + 1) / 2 : tom.strony);
        ASSERT_EQ(tom.pominiete.size(), 1u);
        EXPECT_EQ(tom.pominiete[0].nazwa, QStringLiteral("01.003 Tajny.pdf"));
        EXPECT_TRUE(tom.pominiete[0].powod.contains(QStringLiteral("hasła")))
            << tom.pominiete[0].powod.toStdString();

        for (std::size_t s = 0; s < strony.size(); ++s) {
            const Oczekiwana &o = strony[s];
            SCOPED_TRACE("strona " + std::to_string(s + 1));
            const QString tekst = wzorce::pdfToText(katalog, tom.bajty, static_cast<int>(s + 1));
            if (!o.plik) {
                EXPECT_TRUE(tekst.trimmed().isEmpty()) << tekst.toStdString();
                continue;
            }
            EXPECT_FALSE(tekst.contains(QStringLiteral("777"))) << tekst.toStdString();
            if (o.plik->rodzaj == RodzajDokumentu::przekladka) {
                EXPECT_TRUE(tekst.contains(QStringLiteral("01 Rozdzielnice"))) << tekst.toStdString();
                EXPECT_FALSE(tekst.contains(QStringLiteral("strona"))) << tekst.toStdString();
                continue;
            }
            EXPECT_TRUE(tekst.contains(trzyCyfry(o.numer))) << tekst.toStdString();
            const kontrola_pliku::OpisStopki stopka{typ, o.plik->nazwa, {}};
            EXPECT_TRUE(tekst.contains(stopka.tresc(o.wPliku, o.plik->strony))) << tekst.toStdString();
            if (o.plik->rodzaj == RodzajDokumentu::rezerwa) {
                EXPECT_TRUE(tekst.contains(QStringLiteral("Rezerwowe numery stron od 006 do 008")))
                    << tekst.toStdString();
            }
        }

        // Page sizes: A3 stays A3, the turned page stands upright, the divider keeps its size.
        const QJsonObject json = qpdfJson(katalog, tom.bajty);
        const QJsonArray stronyJson = json.value(QStringLiteral("pages")).toArray();
        ASSERT_EQ(stronyJson.size(), static_cast<qsizetype>(strony.size()));
        QPDF q;
        q.processMemoryFile("tom", tom.bajty.constData(), static_cast<size_t>(tom.bajty.size()));
        std::vector<QPDFObjectHandle> obiektyStron = q.getAllPages();
        for (std::size_t s = 0; s < strony.size(); ++s) {
            if (!strony[s].plik)
                continue;
            const auto r = QPDFPageObjectHelper(obiektyStron[s]).getMediaBox().getArrayAsRectangle();
            const double w = r.urx - r.llx;
            const QString &nazwa = strony[s].plik->nazwa;
            SCOPED_TRACE(nazwa.toStdString() + " strona " + std::to_string(strony[s].wPliku));
            if (nazwa.contains(QStringLiteral("A3")))
                EXPECT_NEAR(w, testy::a3Poziom.width(), 1);
            else if (nazwa.contains(QStringLiteral("Pomiary")) && strony[s].wPliku == 2)
                EXPECT_NEAR(w, testy::a4Poziom.width(), 1); // /Rotate 90 straightened
            else if (strony[s].plik->rodzaj == RodzajDokumentu::przekladka)
                EXPECT_NEAR(w, 297.64, 1);
            else
                EXPECT_NEAR(w, testy::a4Pion.width(), 1);
            EXPECT_FALSE(obiektyStron[s].hasKey("/Rotate"));
            EXPECT_FALSE(obiektyStron[s].hasKey("/Annots")); // flattened: no fields left
        }

        // Bookmarks: one per group folder, one child per document with its range, each on the
        // document's first page.
        const QJsonArray zakladki = json.value(QStringLiteral("outlines")).toArray();
        ASSERT_EQ(zakladki.size(), 2);
        EXPECT_EQ(zakladki[0].toObject().value(QStringLiteral("title")).toString(),
                  QStringLiteral("01 Rozdzielnice"));
        EXPECT_EQ(zakladki[1].toObject().value(QStringLiteral("title")).toString(),
                  QStringLiteral("02 Pomiary"));
        QStringList tytuly;
        std::vector<int> cele;
        for (const QJsonValue &g : zakladki)
            for (const QJsonValue &k : g.toObject().value(QStringLiteral("kids")).toArray()) {
                tytuly << k.toObject().value(QStringLiteral("title")).toString();
                cele.push_back(k.toObject().value(QStringLiteral("destpageposfrom1")).toInt());
            }
        EXPECT_EQ(tytuly, (QStringList{QStringLiteral("01.000 Przekładka (001)"),
                                       QStringLiteral("01.001 Schemat (002 do 003)"),
                                       QStringLiteral("01.002 Plan A3 (004)"),
                                       QStringLiteral("01.999 PUSTE REZEROWE NUMERY STRON (3) (006 do 008)"),
                                       QStringLiteral("02.001 Pomiary (009 do 011)"),
                                       QStringLiteral("02.002 Protokół (040)")}));
        EXPECT_EQ(cele, pierwszeStrony);

        // Opens on page 1 fitted, carries the title line and the date, one embedded font.
        QPDFObjectHandle otwarcie = q.getRoot().getKey("/OpenAction");
        ASSERT_TRUE(otwarcie.isArray());
        EXPECT_EQ(otwarcie.getArrayItem(0).getObjGen(), obiektyStron[0].getObjGen());
        EXPECT_TRUE(otwarcie.getArrayItem(1).isNameAndEquals("/Fit"));
        QPDFObjectHandle info = q.getTrailer().getKey("/Info");
        EXPECT_EQ(QString::fromStdString(info.getKey("/Title").getUTF8Value()), opis.tytul);
        EXPECT_EQ(info.getKey("/CreationDate").getUTF8Value().substr(0, 10), "D:20261215");
        // The footer font once for the whole volume, beside what the divider brings of its own.
        EXPECT_EQ(osadzoneCzcionki(tom.bajty), 1 + osadzoneCzcionki(zrodla[0].bajty));

        for (std::size_t i = 0; i < zrodla.size(); ++i)
            EXPECT_EQ(testy::czytajPlik(opis.dokumenty[i].sciezka), zrodla[i].bajty) << i;
    }
}

// A stamped page of the volume looks exactly like the same page stamped by the footer
// command and flattened by a viewer: same place, size, colour and background.
TEST(WydrukPdf, StronaWygladaJakPoPoleceniuStopki)
{
    QTemporaryDir katalog;
    const QByteArray zrodlo = wzorce::a4(2);
    formowanie_pdf::ParametryStopki p;
    p.pierwszyNumer = 41;
    p.dwustronnie = true; // page 2 mirrored
    p.opisStopki = {typ, QStringLiteral("05.003 Opis techniczny.pdf"), QStringLiteral("2026-12-01")};
    p.czcionka = czcionki_pdf::czcionkaPolTtf();
    const QByteArray polecenie = formowanie_pdf::wpiszStopkeZZrodla(zrodlo, p).bajty;

    OpisTomu opis;
    opis.czcionka = p.czcionka;
    opis.dwustronnie = true;
    DokumentTomu d;
    d.sciezka = wzorce::doPliku(katalog, QStringLiteral("zrodlo.pdf"), zrodlo);
    d.nazwa = p.opisStopki.nazwa;
    d.grupa = QStringLiteral("05");
    d.stopka = p;
    opis.dokumenty = {d};
    const wydruk_pdf::WynikTomu tom = wydruk_pdf::zlozTom(opis);
    ASSERT_EQ(tom.strony, 2);

    for (int strona : {1, 2}) {
        SCOPED_TRACE(strona);
        const wzorce::Obraz a = wzorce::renderuj(katalog, polecenie, strona, 72);
        const wzorce::Obraz b = wzorce::renderuj(katalog, tom.bajty, strona, 72);
        ASSERT_EQ(a.szerokosc, b.szerokosc);
        ASSERT_EQ(a.wysokosc, b.wysokosc);
        int rozne = 0;
        int niebieskie = 0;
        // The outermost pixels are left out: the source's fill runs past its page edge, the
        // volume's page clips it there, and the partly covered edge pixel differs.
        for (int y = 1; y < a.wysokosc - 1; ++y)
            for (int x = 1; x < a.szerokosc - 1; ++x) {
                const unsigned char *pa = a.px(x, y);
                const unsigned char *pb = b.px(x, y);
                if (std::abs(pa[0] - pb[0]) + std::abs(pa[1] - pb[1]) + std::abs(pa[2] - pb[2]) > 30)
                    ++rozne;
                if (wzorce::niebieski(pb))
                    ++niebieskie;
            }
        EXPECT_GT(niebieskie, 50); // the footer and number are drawn at all
        EXPECT_LT(rozne, 10);
    }
}

// Fitting to A4 turns and scales the large pages only; the volume's other pages stay.
TEST(WydrukPdf, DopasujDoA4ZmniejszaTylkoDuzeStrony)
{
    QTemporaryDir katalog;
    OpisTomu opis;
    opis.dopasujDoA4 = true;
    DokumentTomu d;
    d.sciezka = wzorce::doPliku(katalog, QStringLiteral("mieszany.pdf"),
                                testy::pdfZeStronami({testy::a4Pion, testy::a3Poziom, testy::a4Poziom}));
    d.nazwa = QStringLiteral("mieszany.pdf");
    d.grupa = QStringLiteral("01");
    opis.dokumenty = {d};
    const wydruk_pdf::WynikTomu tom = wydruk_pdf::zlozTom(opis);
    ASSERT_EQ(tom.strony, 3);
    EXPECT_EQ(tom.stronWiekszychA4, 0);
    EXPECT_EQ(wzorce::qpdfCheck(katalog, tom.bajty), 0);
    QPDF q;
    q.processMemoryFile("tom", tom.bajty.constData(), static_cast<size_t>(tom.bajty.size()));
    for (QPDFObjectHandle s : q.getAllPages()) {
        const auto r = QPDFPageObjectHelper(s).getMediaBox().getArrayAsRectangle();
        EXPECT_NEAR(r.urx - r.llx, testy::a4Pion.width(), 0.5);
        EXPECT_NEAR(r.ury - r.lly, testy::a4Pion.height(), 0.5);
    }
    for (int strona = 1; strona <= 3; ++strona) {
        const QString tekst = wzorce::pdfToText(katalog, tom.bajty, strona);
        EXPECT_TRUE(tekst.contains(QStringLiteral("Strona %1").arg(strona))) << tekst.toStdString();
        EXPECT_TRUE(tekst.contains(trzyCyfry(strona))) << tekst.toStdString();
    }

    opis.dopasujDoA4 = false;
    EXPECT_EQ(wydruk_pdf::zlozTom(opis).stronWiekszychA4, 1);
}

// The file: created in the print folder under the volume's name, " (2)" when taken; stopping
// leaves nothing behind, not even the folder.
TEST(WydrukPdf, ZapisWFolderzeWydrukuIPrzerwanie)
{
    QTemporaryDir katalog;
    OpisTomu opis;
    for (int i = 1; i <= 3; ++i) {
        DokumentTomu d;
        d.nazwa = QStringLiteral("plik%1.pdf").arg(i);
        d.sciezka = wzorce::doPliku(katalog, d.nazwa, wzorce::a4(1));
        d.grupa = QStringLiteral("01");
        d.stopka.pierwszyNumer = i;
        opis.dokumenty.push_back(d);
    }
    const QString folder = katalog.filePath(QStringLiteral("PDF wydruk"));
    const QString baza = wydruk_pdf::bazaNazwyTomu(QStringLiteral(" 12/2026 "), QStringLiteral("Szpital"),
                                                   QDate(2026, 12, 15));
    EXPECT_EQ(baza, QStringLiteral("12-2026 Szpital wydruk 2026-12-15"));
    EXPECT_EQ(wydruk_pdf::bazaNazwyTomu({}, {}, QDate(2026, 1, 2)), QStringLiteral("wydruk 2026-01-02"));

    QStringList postep;
    const wydruk_pdf::ZapisTomu przerwany =
        wydruk_pdf::zapiszTomWFolderze(opis, folder, baza, [&](int i, int n, const QString &plik) {
            postep << QStringLiteral("%1/%2 — %3").arg(i).arg(n).arg(plik);
            return i < 2;
        });
    EXPECT_TRUE(przerwany.tom.przerwano);
    EXPECT_TRUE(przerwany.sciezka.isEmpty());
    EXPECT_TRUE(przerwany.blad.isEmpty());
    EXPECT_EQ(postep, (QStringList{QStringLiteral("1/3 — plik1.pdf"), QStringLiteral("2/3 — plik2.pdf")}));
    EXPECT_FALSE(QFileInfo::exists(folder));

    const wydruk_pdf::ZapisTomu pierwszy = wydruk_pdf::zapiszTomWFolderze(opis, folder, baza);
    ASSERT_TRUE(pierwszy.blad.isEmpty()) << pierwszy.blad.toStdString();
    EXPECT_EQ(pierwszy.nazwa, QStringLiteral("12-2026 Szpital wydruk 2026-12-15.pdf"));
    const QByteArray bajtyPierwszego = testy::czytajPlik(pierwszy.sciezka);
    const wydruk_pdf::ZapisTomu drugi = wydruk_pdf::zapiszTomWFolderze(opis, folder, baza);
    EXPECT_EQ(drugi.nazwa, QStringLiteral("12-2026 Szpital wydruk 2026-12-15 (2).pdf"));
    EXPECT_EQ(testy::czytajPlik(pierwszy.sciezka), bajtyPierwszego);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
    const QStringList raport = drugi.raport();
    EXPECT_EQ(raport.mid(0, 5),
              (QStringList{QStringLiteral("Plik: 12-2026 Szpital wydruk 2026-12-15 (2).pdf"),
                           QStringLiteral("Folder: %1").arg(QDir::toNativeSeparators(folder)),
                           QStringLiteral("Dokumentów: 3"), QStringLiteral("Stron: 3"),
                           QStringLiteral("Arkuszy papieru: 3")}));
}

// Files that cannot be joined are left out with their reason and leave no pages; a volume of
// nothing but such files writes nothing.
TEST(WydrukPdf, NieczytelnePlikiPominieteZPowodem)
{
    QTemporaryDir katalog;
    struct Przypadek
    {
        const char *nazwa;
        QByteArray bajty;
        const char *powod; // a piece of the reason
    };
    const std::vector<Przypadek> przypadki{
        {"uszkodzony.pdf", QByteArray("%PDF-1.7\nto nie jest PDF"), "PDF"},
        {"haslo.pdf", wzorce::przezQpdf(wzorce::a4(1), false, "u", "o"), "hasła"},
        {"brak.pdf", {}, "nie ma pliku"},
    };
    OpisTomu opis;
    for (const Przypadek &p : przypadki) {
        DokumentTomu d;
        d.nazwa = QString::fromUtf8(p.nazwa);
        d.sciezka =
            p.bajty.isEmpty() ? katalog.filePath(d.nazwa) : wzorce::doPliku(katalog, d.nazwa, p.bajty);
        d.grupa = QStringLiteral("01");
        opis.dokumenty.push_back(d);
    }
    opis.dwustronnie = true;
    const wydruk_pdf::ZapisTomu pusty = wydruk_pdf::zapiszTomWFolderze(
        opis, katalog.filePath(QStringLiteral("PDF wydruk")), QStringLiteral("x"));
    EXPECT_FALSE(pusty.blad.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(katalog.filePath(QStringLiteral("PDF wydruk"))));
    ASSERT_EQ(pusty.tom.pominiete.size(), przypadki.size());
    for (std::size_t i = 0; i < przypadki.size(); ++i) {
        SCOPED_TRACE(przypadki[i].nazwa);
        EXPECT_TRUE(pusty.tom.pominiete[i].powod.contains(QString::fromUtf8(przypadki[i].powod)))
            << pusty.tom.pominiete[i].powod.toStdString();
    }

    // Between two good one-page files a bad one leaves exactly one blank back.
    DokumentTomu dobry;
    dobry.nazwa = QStringLiteral("dobry.pdf");
    dobry.sciezka = wzorce::doPliku(katalog, dobry.nazwa, wzorce::a4(1));
    dobry.grupa = QStringLiteral("01");
    opis.dokumenty.insert(opis.dokumenty.begin(), dobry);
    opis.dokumenty.push_back(dobry);
    const wydruk_pdf::WynikTomu tom = wydruk_pdf::zlozTom(opis);
    EXPECT_EQ(tom.strony, 3);
    ASSERT_EQ(tom.pusteTyly.size(), 1u);
    EXPECT_EQ(tom.pusteTyly[0].strona, 2);
    EXPECT_EQ(wzorce::qpdfCheck(katalog, tom.bajty), 0);
}
