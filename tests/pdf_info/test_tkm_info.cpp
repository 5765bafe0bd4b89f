// `tkm info` as a script would run it: one JSON object per argument, in order.
#include "budowa_pdf.h"
#include "uruchom_tkm.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The QFile is closed by its destructor on return, so the bytes are on disk before the program
// under test opens the path this hands back.
QString zapisz(const QTemporaryDir &katalog, const QString &nazwa, const QByteArray &bajty)
{
    const QString sciezka = katalog.filePath(nazwa);
    QFile plik(sciezka);
    plik.open(QIODevice::WriteOnly);
    plik.write(bajty);
    return sciezka;
}

} // namespace

// The three arguments are a readable PDF, a file that is not a PDF and a name that was never
// created. The exit code is still 0: trouble with a single file is reported in its own "blad", not
// through the code.
TEST(TkmInfo, JedenObiektNaArgumentWKolejnosci)
{
    QTemporaryDir katalog;
    BudowaPdf pdf;
    pdf.obiekt("<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R] >> >>");
    // /Rotate stands here and not on the page, so the expected 90 has to be inherited. There is no
    // /Count either; the one page has to be found through /Kids.
    pdf.obiekt("<< /Type /Pages /Kids [3 0 R] /Rotate 90 >>");
    pdf.obiekt("<< /Type /Page /MediaBox [0 0 595.276 841.89] >>");
    // FEFF is the UTF-16BE byte order mark and 0141 the code of "Ł", which is the value expected
    // for "polePliku" below.
    pdf.obiekt("<< /T (PolePliku) /V <FEFF0141> >>");
    const QString dobry = zapisz(katalog, QStringLiteral("Łódź.pdf"), qb(pdf.bajty("<< /Root 1 0 R >>")));
    const QString tekst = zapisz(katalog, QStringLiteral("tekst.pdf"), "abc");

    const WynikTkm wynik =
        uruchomTkm({QStringLiteral("info"), dobry, tekst, QStringLiteral("brak.pdf")}, katalog.path());
    ASSERT_EQ(wynik.kod, 0) << wynik.bledy.toStdString();
    // Output that is not a JSON array gives an empty array here, so the size check stops the test
    // before any element is read.
    const QJsonArray tablica = QJsonDocument::fromJson(wynik.wyjscie.toUtf8()).array();
    ASSERT_EQ(tablica.size(), 3);

    // Key order is part of the output format.
    const QString pierwszy = wynik.wyjscie.section(u'}', 0, 0);
    // Order is checked in the raw text because QJsonObject sorts its keys and would lose it.
    // Cutting at the first '}' keeps the search inside the first object.
    const char *klucze[] = {"plik",
                            "strony",
                            "szerokosc",
                            "wysokosc",
                            "obrot",
                            "rozneFormaty",
                            "znakWodny",
                            "warstwy",
                            "numerStrony",
                            "polePliku",
                            "poleRozdzialu",
                            "poleRezerwowe",
                            "zaszyfrowany",
                            "podpisy",
                            "podpisObejmujeCalosc",
                            "podpisCertyfikujacy",
                            "zakazZmian",
                            "podpisujacy",
                            "blad",
                            "format"};
    // Starting at -1 lets the first key stand at any offset. indexOf gives -1 for a missing key,
    // which is never greater than poprzedni, so absence fails like a wrong order.
    qsizetype poprzedni = -1;
    for (const char *klucz : klucze) {
        SCOPED_TRACE(klucz);
        // The quotes and the colon match a whole key rather than part of a longer one or a value,
        // and allow no space before the colon.
        const qsizetype poz = pierwszy.indexOf(QStringLiteral("\"%1\":").arg(QLatin1String(klucz)));
        EXPECT_GT(poz, poprzedni);
        poprzedni = poz;
    }

    const QJsonObject a = tablica[0].toObject();
    EXPECT_EQ(a[QStringLiteral("plik")].toString(), dobry);
    EXPECT_EQ(a[QStringLiteral("strony")].toInt(), 1);
    // Sizes are in millimetres after rotation: 841.89 pt * 25.4 / 72 = 297 becomes the width and
    // 595.276 pt gives the height of 210.
    EXPECT_NEAR(a[QStringLiteral("szerokosc")].toDouble(), 297, 0.01);
    EXPECT_NEAR(a[QStringLiteral("wysokosc")].toDouble(), 210, 0.01);
    EXPECT_EQ(a[QStringLiteral("obrot")].toInt(), 90);
    EXPECT_EQ(a[QStringLiteral("polePliku")].toString(), QStringLiteral("Ł"));
    // isNull() is false for a key that is absent, so these checks also require the key to be
    // written out with an explicit null.
    EXPECT_TRUE(a[QStringLiteral("numerStrony")].isNull());
    EXPECT_TRUE(a[QStringLiteral("blad")].isNull());
    EXPECT_EQ(a[QStringLiteral("format")].toString(), QStringLiteral("A4 POZ"));
    // The PDF declares no layers, yet the value has to be an array and not null.
    EXPECT_TRUE(a[QStringLiteral("warstwy")].isArray());

    const QJsonObject b = tablica[1].toObject();
    EXPECT_EQ(b[QStringLiteral("blad")].toString(), QStringLiteral("nie jest plikiem PDF"));
    EXPECT_EQ(b[QStringLiteral("format")].toString(), QStringLiteral("—"));
    const QJsonObject c = tablica[2].toObject();
    // The argument comes back as it was typed, not turned into an absolute path.
    EXPECT_EQ(c[QStringLiteral("plik")].toString(), QStringLiteral("brak.pdf"));
    EXPECT_TRUE(c[QStringLiteral("blad")].toString().startsWith(QStringLiteral("nie można odczytać: ")));
    EXPECT_EQ(c[QStringLiteral("strony")].toInt(), 0);
}

TEST(TkmInfo, BezPlikowToZleUzycie)
{
    // Code 2 tells a wrong call apart from unreadable files, which still end with 0. Standard
    // output stays empty, so a script has nothing to parse.
    const WynikTkm wynik = uruchomTkm({QStringLiteral("info")});
    EXPECT_EQ(wynik.kod, 2);
    EXPECT_TRUE(wynik.wyjscie.isEmpty());
}

// Files are read in parallel; the objects still follow the arguments one for one, each with
// its own file's facts, and a second run prints the very same bytes.
TEST(TkmInfo, WieluPlikomOdpowiadajaIchWlasneFaktyWKolejnosci)
{
    QTemporaryDir katalog;
    QStringList argumenty{QStringLiteral("info")};
    // File n has n pages that are 100 + n points wide, so two swapped results cannot look alike.
    // Of the 60 files, 20 are not PDFs.
    constexpr int plikow = 60;
    for (int n = 1; n <= plikow; ++n) {
        BudowaPdf pdf;
        pdf.obiekt("<< /Type /Catalog /Pages 2 0 R >>");
        std::string kidy;
        // Objects 1 and 2 are the catalog and the page tree, so pages start at 3; for n = 2 this
        // gives "3 0 R 4 0 R ".
        for (int s = 0; s < n; ++s)
            kidy += std::to_string(3 + s) + " 0 R ";
        pdf.obiekt("<< /Type /Pages /Kids [" + kidy + "] /Count " + std::to_string(n) + " >>");
        for (int s = 0; s < n; ++s)
            pdf.obiekt("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(100 + n) + " 200] >>");
        // Every third argument is not a PDF at all, so readers finish out of order.
        argumenty << (n % 3 == 0 ? zapisz(katalog, QStringLiteral("%1.pdf").arg(n), "to nie PDF")
                                 : zapisz(katalog, QStringLiteral("%1.pdf").arg(n),
                                          qb(pdf.bajty("<< /Root 1 0 R >>"))));
    }
    const WynikTkm pierwszy = uruchomTkm(argumenty, katalog.path());
    ASSERT_EQ(pierwszy.kod, 0) << pierwszy.bledy.toStdString();
    const QJsonArray tablica = QJsonDocument::fromJson(pierwszy.wyjscie.toUtf8()).array();
    ASSERT_EQ(tablica.size(), plikow);
    for (int n = 1; n <= plikow; ++n) {
        SCOPED_TRACE(n);
        const QJsonObject o = tablica[n - 1].toObject();
        // Index 0 of argumenty is "info", so file n is argument n but element n - 1 of the array.
        EXPECT_EQ(o[QStringLiteral("plik")].toString(), argumenty.at(n));
        if (n % 3 == 0) {
            EXPECT_EQ(o[QStringLiteral("blad")].toString(), QStringLiteral("nie jest plikiem PDF"));
            continue;
        }
        EXPECT_EQ(o[QStringLiteral("strony")].toInt(), n);
        // For n = 44 this is 144 pt = 50.8 mm. Neighbouring widths differ by about 0.35 mm, far
        // above the tolerance.
        EXPECT_NEAR(o[QStringLiteral("szerokosc")].toDouble(), (100 + n) * 25.4 / 72, 0.001);
    }
    EXPECT_EQ(uruchomTkm(argumenty, katalog.path()).wyjscie, pierwszy.wyjscie);
}
