#include "app/pdf_forming/auto_pliki.h"
#include "app/pdf_forming/czcionki_pdf.h"
#include "app/pdf_forming/dokument_pdf.h"
#include "app/pdf_forming/formowanie_pdf.h"
#include "app/pdf_forming/skrot_pdf.h"
#include "app/pdf_forming/wydruk_pdf.h"
#include "app/pdf_info/pdf_info.h"
#include "wzorce_pdf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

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
        OpisTomu opis = opisTomu(katalog, zrodla, dwustronnie);
        // The file with a password stays out, as the user agreed.
        opis.pomijajBledne = true;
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

// A number an earlier footer removal (or an older version's fit) drew into a source's pages
// does not print beside the volume's own, fitted onto A4 or not.
TEST(WydrukPdf, StaryNumerWtopionyWTrescNieDrukujeSieObokNowego)
{
    QTemporaryDir katalog;
    formowanie_pdf::ParametryStopki stare;
    stare.pierwszyNumer = 777;
    stare.dwustronnie = true;
    stare.opisStopki = {typ, QStringLiteral("stary.pdf"), {}};
    const QByteArray wtopione =
        formowanie_pdf::usunStopkeZZrodla(
            formowanie_pdf::wpiszStopkeZZrodla(testy::pdfZeStronami({testy::a4Pion, testy::a3Poziom}), stare)
                .bajty)
            .bajty;
    ASSERT_EQ(pdf_info::czytajPdf(wtopione)->wtopioneStopki, (std::vector<int>{1, 2}));
    static const QRegularExpression numer(QStringLiteral("(?<!\\d)\\d{3,}(?!\\d)"));
    for (const bool a4 : {false, true}) {
        SCOPED_TRACE(a4 ? "--a4" : "bez dopasowania");
        OpisTomu opis;
        opis.dopasujDoA4 = a4;
        opis.dwustronnie = true;
        DokumentTomu d;
        d.sciezka = wzorce::doPliku(katalog, QStringLiteral("Plik.pdf"), wtopione);
        d.nazwa = QStringLiteral("Plik.pdf");
        d.grupa = QStringLiteral("01");
        d.stopka.dwustronnie = true;
        d.stopka.pierwszyNumer = 20;
        d.stopka.opisStopki = {typ, d.nazwa, {}};
        opis.dokumenty = {d};
        const wydruk_pdf::WynikTomu tom = wydruk_pdf::zlozTom(opis);
        ASSERT_EQ(tom.strony, 2);
        for (int strona = 1; strona <= 2; ++strona) {
            const QString tekst = wzorce::pdfToText(katalog, tom.bajty, strona);
            QStringList numery;
            for (auto it = numer.globalMatch(tekst); it.hasNext();)
                numery << it.next().captured();
            EXPECT_EQ(numery, QStringList{trzyCyfry(19 + strona)}) << tekst.toStdString();
            EXPECT_FALSE(tekst.contains(QStringLiteral("stary.pdf"))) << tekst.toStdString();
        }
    }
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
        wydruk_pdf::zapiszTomWFolderze(opis, folder, baza, [&](const wydruk_pdf::KrokTomu &k) {
            postep << QStringLiteral("%1/%2 — %3").arg(k.i).arg(k.n).arg(k.plik);
            return k.i < 2;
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
    opis.pomijajBledne = true;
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

    // Not allowed to leave files out, the volume is not made, and says which file stopped it;
    // the same for a file the table already knows it cannot take.
    opis.pomijajBledne = false;
    const wydruk_pdf::ZapisTomu odmowa = wydruk_pdf::zapiszTomWFolderze(
        opis, katalog.filePath(QStringLiteral("PDF wydruk")), QStringLiteral("x"));
    EXPECT_TRUE(odmowa.sciezka.isEmpty());
    EXPECT_TRUE(odmowa.blad.contains(QStringLiteral("uszkodzony.pdf"))) << odmowa.blad.toStdString();
    EXPECT_FALSE(QFileInfo::exists(katalog.filePath(QStringLiteral("PDF wydruk"))));
    OpisTomu znane;
    znane.dokumenty = {dobry};
    znane.pominiete = {{QStringLiteral("ucięty.pdf"), QStringLiteral("PDF nieczytelny dla wydruku: …")}};
    const wydruk_pdf::ZapisTomu odmowaZnanych = wydruk_pdf::zapiszTomWFolderze(
        znane, katalog.filePath(QStringLiteral("PDF wydruk")), QStringLiteral("x"));
    EXPECT_TRUE(odmowaZnanych.sciezka.isEmpty());
    EXPECT_TRUE(odmowaZnanych.blad.contains(QStringLiteral("ucięty.pdf")))
        << odmowaZnanych.blad.toStdString();
    znane.pomijajBledne = true;
    const wydruk_pdf::ZapisTomu zLuka = wydruk_pdf::zapiszTomWFolderze(
        znane, katalog.filePath(QStringLiteral("PDF wydruk")), QStringLiteral("x"));
    EXPECT_FALSE(zLuka.sciezka.isEmpty()) << zLuka.blad.toStdString();
    EXPECT_TRUE(zLuka.raport().contains(QStringLiteral("Pominięte pliki: 1")));
}

namespace {

// Document `k` of a larger project: `n` pages of mixed sizes, each showing its own token
// ("D07S2": document 7, page 2) in a font and a logo that all its pages share, and, every
// third document, a form field whose printed value names it too.
QByteArray dokumentZZetonami(int k, int n)
{
    static const QList<QSizeF> rozmiary{testy::a4Pion, testy::a4Poziom, testy::a3Poziom, QSizeF(612, 792)};
    const bool zPolem = k % 3 == 0;
    const QByteArray nr = QByteArray::number(k).rightJustified(2, '0');
    std::vector<QByteArray> obiekty;
    // 1 catalog, 2 pages, 3 font, 4 logo, then per page: page, content; then field, appearance.
    const int pierwszaStrona = 5;
    const int pole = pierwszaStrona + 2 * n;
    QByteArray kidy;
    for (int i = 0; i < n; ++i)
        kidy += QByteArray::number(pierwszaStrona + 2 * i) + " 0 R ";
    obiekty.push_back(
        "<< /Type /Catalog /Pages 2 0 R" +
        (zPolem ? " /AcroForm << /Fields [" + QByteArray::number(pole) + " 0 R] >>" : QByteArray()) + " >>");
    obiekty.push_back("<< /Type /Pages /Kids [" + kidy + "] /Count " + QByteArray::number(n) + " >>");
    obiekty.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    const QByteArray logo = "0 0 1 rg 0 0 30 12 re f BT /F1 7 Tf 0 16 Td (LOGO" + nr + ") Tj ET";
    obiekty.push_back(
        "<< /Type /XObject /Subtype /Form /BBox [0 0 80 30] /Resources << /Font << /F1 3 0 R >> >> "
        "/Length " +
        QByteArray::number(logo.size()) + " >>\nstream\n" + logo + "\nendstream");
    for (int i = 0; i < n; ++i) {
        const QSizeF r = rozmiary[(k + i) % rozmiary.size()];
        const QByteArray tresc = "BT /F1 16 Tf 72 300 Td (D" + nr + "S" + QByteArray::number(i + 1) +
                                 " tekst dokumentu) Tj ET q 1 0 0 1 72 200 cm /Logo Do Q";
        QByteArray strona = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " +
                            QByteArray::number(r.width(), 'f', 2) + " " +
                            QByteArray::number(r.height(), 'f', 2) +
                            "] /Resources << /Font << /F1 3 0 R >> /XObject << /Logo 4 0 R >> >> /Contents " +
                            QByteArray::number(pierwszaStrona + 2 * i + 1) + " 0 R";
        if (zPolem && i == 0)
            strona += " /Annots [" + QByteArray::number(pole) + " 0 R]";
        obiekty.push_back(strona + " >>");
        obiekty.push_back("<< /Length " + QByteArray::number(tresc.size()) + " >>\nstream\n" + tresc +
                          "\nendstream");
    }
    if (zPolem) {
        const QByteArray wyglad = "/Tx BMC BT /F1 10 Tf 2 6 Td (POLE" + nr + ") Tj ET EMC";
        obiekty.push_back("<< /Type /Annot /Subtype /Widget /FT /Tx /T (Uwagi) /V (POLE" + nr +
                          ") /Rect [72 400 272 420] /F 4 /P " + QByteArray::number(pierwszaStrona) +
                          " 0 R /DA (/F1 10 Tf 0 g) /AP << /N " + QByteArray::number(pole + 1) +
                          " 0 R >> >>");
        obiekty.push_back(
            "<< /Type /XObject /Subtype /Form /BBox [0 0 200 20] /Resources << /Font << /F1 3 0 R >> "
            ">> /Length " +
            QByteArray::number(wyglad.size()) + " >>\nstream\n" + wyglad + "\nendstream");
    }
    return testy::pdfZObiektow(obiekty);
}

// The tokens a page's text shows ("D07S2", "LOGO07", "POLE07"), in order.
QStringList zetony(const QString &tekst)
{
    static const QRegularExpression wzor(QStringLiteral(R"(\b(?:D\d\dS\d|LOGO\d\d|POLE\d\d)\b)"));
    QStringList wynik;
    for (auto it = wzor.globalMatch(tekst); it.hasNext();)
        wynik << it.next().captured();
    return wynik;
}

} // namespace

// Thirty-three documents of one to four pages, each file built alike (so their objects have the
// same numbers), joined several times: every page of every volume shows its own source page
// and nothing of another document, and the runs give the same pages.
TEST(WydrukPdf, KazdaStronaZeSwojegoZrodla)
{
    QTemporaryDir katalog;
    constexpr int dokumentow = 33;
    OpisTomu opis;
    opis.data = QDateTime(QDate(2026, 12, 15), QTime(10, 0));
    opis.czcionka = czcionki_pdf::czcionkaPolTtf();
    std::vector<QStringList> oczekiwane; // per page of a one-sided volume
    int numer = 1;
    for (int k = 1; k <= dokumentow; ++k) {
        const int n = 1 + k % 4;
        DokumentTomu d;
        d.nazwa = QStringLiteral("%1.%2 Dokument.pdf").arg(k / 10 + 1).arg(k, 3, 10, QLatin1Char('0'));
        d.sciezka = wzorce::doPliku(katalog, d.nazwa, dokumentZZetonami(k, n));
        d.grupa = QStringLiteral("%1 Grupa").arg(k / 10 + 1);
        d.zakres = trzyCyfry(numer);
        d.stopka.pierwszyNumer = numer;
        d.stopka.opisStopki = {typ, d.nazwa, {}};
        opis.dokumenty.push_back(d);
        const QString nr = QString::number(k).rightJustified(2, QLatin1Char('0'));
        for (int i = 1; i <= n; ++i) {
            QStringList z{QStringLiteral("D%1S%2").arg(nr).arg(i), QStringLiteral("LOGO%1").arg(nr)};
            if (k % 3 == 0 && i == 1)
                z.prepend(QStringLiteral("POLE%1").arg(nr));
            oczekiwane.push_back(z);
        }
        numer += n;
    }

    std::vector<QStringList> poprzednie;
    for (int przebieg = 1; przebieg <= 3; ++przebieg) {
        SCOPED_TRACE(przebieg);
        opis.dwustronnie = przebieg == 3;
        const wydruk_pdf::WynikTomu tom = wydruk_pdf::zlozTom(opis);
        ASSERT_FALSE(tom.bajty.isEmpty());
        EXPECT_TRUE(tom.pominiete.empty());
        EXPECT_EQ(wzorce::qpdfCheck(katalog, tom.bajty), 0);
        // pdftotext ends every page with a form feed.
        QStringList strony = wzorce::pdfToText(katalog, tom.bajty).split(QLatin1Char('\f'));
        strony.removeLast();
        ASSERT_EQ(strony.size(), tom.strony);

        std::size_t zrodlowa = 0;
        std::set<int> tyly;
        for (const wydruk_pdf::PustyTyl &t : tom.pusteTyly)
            tyly.insert(t.strona);
        for (int s = 1; s <= tom.strony; ++s) {
            SCOPED_TRACE(s);
            QStringList z = zetony(strony[s - 1]);
            std::sort(z.begin(), z.end());
            if (tyly.count(s)) {
                EXPECT_TRUE(z.isEmpty()) << z.join(' ').toStdString();
                continue;
            }
            ASSERT_LT(zrodlowa, oczekiwane.size());
            QStringList o = oczekiwane[zrodlowa++];
            std::sort(o.begin(), o.end());
            EXPECT_EQ(z, o);
        }
        EXPECT_EQ(zrodlowa, oczekiwane.size());
        if (przebieg == 2) {
            std::vector<QStringList> teraz;
            for (const QString &s : strony)
                teraz.push_back({s});
            EXPECT_EQ(teraz, poprzednie) << "the same project gave other pages";
        }
        if (przebieg == 1)
            for (const QString &s : strony)
                poprzednie.push_back({s});
    }
}

// "Przerwij" is heard until the volume is in place: a stop at any step of writing the file,
// checking it or right after it was created leaves nothing, not even the folder.
TEST(WydrukPdf, PrzerwanieZapisuIKontroli)
{
    QTemporaryDir katalog;
    OpisTomu opis;
    for (int i = 1; i <= 3; ++i) {
        DokumentTomu d;
        d.nazwa = QStringLiteral("plik%1.pdf").arg(i);
        d.sciezka = wzorce::doPliku(katalog, d.nazwa,
                                    i == 2 ? wzorce::duzyRysunek(3 << 20) : dokumentZZetonami(i, 2));
        d.grupa = QStringLiteral("01");
        d.stopka.pierwszyNumer = 2 * i - 1;
        opis.dokumenty.push_back(d);
    }
    const QString folder = katalog.filePath(QStringLiteral("PDF wydruk"));
    using Etap = wydruk_pdf::KrokTomu::Etap;

    // Unstopped, the steps come in order: documents, writing, checking, the file in place.
    QList<Etap> kroki;
    const wydruk_pdf::ZapisTomu caly = wydruk_pdf::zapiszTomWFolderze(opis, folder, QStringLiteral("tom"),
                                                                      [&](const wydruk_pdf::KrokTomu &k) {
                                                                          kroki << k.etap;
                                                                          return true;
                                                                      });
    ASSERT_FALSE(caly.sciezka.isEmpty()) << caly.blad.toStdString();
    QList<Etap> etapy;
    for (Etap e : kroki)
        if (etapy.isEmpty() || etapy.back() != e)
            etapy << e;
    EXPECT_EQ(etapy, (QList<Etap>{Etap::dokument, Etap::zapis, Etap::kontrola, Etap::zapis}));
    EXPECT_GE(kroki.count(Etap::zapis), 3) << "a volume over 3 MB reports its writing on the way";
    ASSERT_TRUE(QFile::remove(caly.sciezka));
    ASSERT_TRUE(QDir().rmdir(folder));

    for (qsizetype stop = kroki.indexOf(Etap::zapis); stop < kroki.size(); ++stop) {
        SCOPED_TRACE(stop);
        qsizetype krok = 0;
        const wydruk_pdf::ZapisTomu zapis = wydruk_pdf::zapiszTomWFolderze(
            opis, folder, QStringLiteral("tom"), [&](const wydruk_pdf::KrokTomu &) { return krok++ < stop; });
        EXPECT_TRUE(zapis.tom.przerwano);
        EXPECT_TRUE(zapis.sciezka.isEmpty());
        EXPECT_TRUE(zapis.blad.isEmpty()) << zapis.blad.toStdString();
        EXPECT_FALSE(QFileInfo::exists(folder));
    }
}

// The digest that checks the volume: the same for a page's template whatever qpdf does to the
// file (object streams, streams decompressed or recompressed, renumbering), different for
// another page, another document or a changed resource; cycles end, deep nesting is refused.
TEST(SkrotyObiektow, TheSameContentTheSameDigestWhateverTheStorage)
{
    QTemporaryDir katalog;
    auto skrotyStron = [](const QByteArray &pdf) {
        pdf::DokumentPdf d = pdf::DokumentPdf::zBajtow(pdf);
        pdf::SkrotyObiektow skroty;
        QList<QByteArray> wynik;
        for (int i = 0; i < d.liczbaStron(); ++i)
            wynik << skroty.skrot(d.szablonStrony(i)->forma);
        return wynik;
    };
    auto przezQpdf = [&](const QByteArray &pdf, const QStringList &opcje) {
        const QString we = wzorce::doPliku(katalog, QStringLiteral("we.pdf"), pdf);
        const QString wy = katalog.filePath(QStringLiteral("wy.pdf"));
        wzorce::uruchom(QStringLiteral("qpdf"), opcje + QStringList{we, wy});
        return testy::czytajPlik(wy);
    };
    const QByteArray piaty = dokumentZZetonami(5, 3);
    const QList<QByteArray> oryginal = skrotyStron(piaty);
    ASSERT_EQ(oryginal.size(), 3);
    for (const QStringList &opcje :
         {QStringList{QStringLiteral("--object-streams=generate"), QStringLiteral("--recompress-flate")},
          QStringList{QStringLiteral("--stream-data=uncompress"), QStringLiteral("--qdf")},
          QStringList{QStringLiteral("--compress-streams=y"), QStringLiteral("--linearize")}}) {
        SCOPED_TRACE(opcje.join(' ').toStdString());
        const QByteArray inny = przezQpdf(piaty, opcje);
        ASSERT_NE(inny, piaty);
        EXPECT_EQ(skrotyStron(inny), oryginal);
    }
    EXPECT_NE(oryginal[0], oryginal[1]);
    EXPECT_NE(skrotyStron(dokumentZZetonami(6, 3))[1], oryginal[1]);
    QByteArray innyLogo = piaty;
    innyLogo.replace("(LOGO05)", "(LOGO50)");
    const QList<QByteArray> zInnymLogo = skrotyStron(innyLogo);
    EXPECT_NE(zInnymLogo[2], oryginal[2]);

    // A form that draws itself through its resources, and a chain of 500 arrays in a page's
    // resources.
    const QByteArray rysuj = "q /Ja Do Q";
    const QByteArray cykl = testy::pdfZObiektow(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /XObject << /Ja 4 0 R >> >> "
         "/Contents 5 0 R >>",
         "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << /XObject << /Ja 4 0 R >> >> "
         "/Length " +
             QByteArray::number(rysuj.size()) + " >>\nstream\n" + rysuj + "\nendstream",
         "<< /Length " + QByteArray::number(rysuj.size()) + " >>\nstream\n" + rysuj + "\nendstream"});
    EXPECT_EQ(skrotyStron(cykl), skrotyStron(przezQpdf(cykl, {QStringLiteral("--object-streams=generate")})));
    std::vector<QByteArray> obiekty{
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /Gleboko 5 0 R >> /Contents 4 0 "
        "R >>",
        "<< /Length " + QByteArray::number(rysuj.size()) + " >>\nstream\n" + rysuj + "\nendstream"};
    for (int i = 5; i < 505; ++i)
        obiekty.push_back("[" + QByteArray::number(i + 1) + " 0 R]");
    obiekty.push_back("[]");
    const QByteArray gleboki = testy::pdfZObiektow(obiekty);
    EXPECT_THROW(skrotyStron(gleboki), pdf::BladPdf);
}
