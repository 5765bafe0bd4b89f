// The open project without a screen: opened and scanned as `tkm` opens it, its row records
// agree with the cell functions they are made of, and a record never outlives the change of
// facts, settings or entries it was computed from.
#include "app/platforma/platforma.h"
#include "app/project/dane_projektu.h"
#include "app/tom/kolumny.h"
#include "app/tom/projekt.h"

#include "pdf_testowy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace tkm;

namespace {

struct Folder
{
    QTemporaryDir dir;
    QString folder = dir.filePath(QStringLiteral("2026-EL-Projekt"));

    Folder()
    {
        zapisz(QStringLiteral("1 Opis/1.001 Opis techniczny.pdf"), testy::pdfA4(2));
        zapisz(QStringLiteral("1 Opis/1.002 Zepsuty.pdf"), QByteArray("%PDF-1.4\nśmieci"));
        zapisz(QStringLiteral("2 Pomiary/2.001 Pomiary.pdf"), testy::pdfA4(3));
        zapisz(QStringLiteral("Archiwum/stary.pdf"), testy::pdfA4(5));
    }
    void zapisz(const QString &nazwa, const QByteArray &bajty) const
    {
        const QString sciezka = folder + u'/' + nazwa;
        QDir().mkpath(QFileInfo(sciezka).path());
        ASSERT_TRUE(testy::zapiszPlik(sciezka, bajty));
    }
    QString sciezka(const QString &nazwa) const { return folder + u'/' + nazwa; }
};

const drzewo::PozycjaListy &wiersz(const tom::Projekt &projekt, const QString &sciezka)
{
    for (const drzewo::PozycjaListy &w : projekt.pozycje())
        if (w.sciezka == sciezka)
            return w;
    ADD_FAILURE() << "no row " << sciezka.toStdString();
    return projekt.pozycje().constFirst();
}

QCoreApplication &aplikacja()
{
    static int argc = 1;
    static char nazwa[] = "test_projekt";
    static char *argv[] = {nazwa, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

} // namespace

TEST(Projekt, RecordsAgreeWithTheCellsTheyAreMadeOf)
{
    aplikacja();
    const Folder f;
    tom::Projekt projekt;
    ASSERT_EQ(projekt.otworzIZeskanuj(f.folder), QString());
    ASSERT_EQ(projekt.infoPdf().size(), 4);
    EXPECT_EQ(projekt.numeracja().value(f.sciezka(QStringLiteral("2 Pomiary/2.001 Pomiary.pdf"))),
              std::pair(3, 5));

    for (const drzewo::PozycjaListy &p : projekt.pozycje()) {
        SCOPED_TRACE(p.sciezka.toStdString());
        const tom::WierszTomu &rekord = projekt.wiersz(p);
        // The same object on every lookup until something changes: a tooltip is one lookup.
        EXPECT_EQ(&projekt.wiersz(p), &rekord);
        const komorki::Wiersz swiezy = komorki::przygotuj(projekt, p);
        ASSERT_EQ(rekord.eksport.size(), kolumny::liczbaKolumn - 1);
        for (int k = 0; k < kolumny::liczbaKolumn; ++k) {
            SCOPED_TRACE(k);
            const komorki::Komorka komorka = komorki::komorka(projekt, swiezy, k);
            EXPECT_EQ(rekord.komorki[static_cast<size_t>(k)], komorka);
            EXPECT_EQ(rekord.podpowiedzi[static_cast<size_t>(k)], komorki::podpowiedz(projekt, swiezy, k));
            if (k > 0) {
                EXPECT_EQ(rekord.eksport[k - 1], komorki::wartoscEksportu(projekt, swiezy, k, komorka));
            }
        }
    }
}

TEST(Projekt, RecordsFollowEntriesSettingsAndFacts)
{
    aplikacja();
    const Folder f;
    tom::Projekt projekt;
    ASSERT_EQ(projekt.otworzIZeskanuj(f.folder), QString());
    const QString pomiary = f.sciezka(QStringLiteral("2 Pomiary/2.001 Pomiary.pdf"));
    const QString archiwum = f.sciezka(QStringLiteral("Archiwum/stary.pdf"));
    const auto tekst = [&](const QString &sciezka, int kolumna) {
        return projekt.wiersz(wiersz(projekt, sciezka)).komorki[static_cast<size_t>(kolumna)].tekst;
    };
    EXPECT_EQ(tekst(pomiary, kolumny::nr), QStringLiteral("003 do 005"));
    EXPECT_FALSE(projekt.wiersz(wiersz(projekt, archiwum)).wiersz.wykluczony);

    // An entry by hand shows at once, in the cell and in the export.
    projekt.wpisz(tom::RodzajWpisu::nr, pomiary, QStringLiteral("101 do 103"));
    EXPECT_EQ(tekst(pomiary, kolumny::nr), QStringLiteral("101 do 103"));
    EXPECT_EQ(projekt.wiersz(wiersz(projekt, pomiary)).eksport[kolumny::nr - 1].toString(),
              QStringLiteral("101 do 103"));
    projekt.wpisz(tom::RodzajWpisu::nr, pomiary, {});
    EXPECT_EQ(tekst(pomiary, kolumny::nr), QStringLiteral("003 do 005"));

    // Settings saved: the excluded folder's file turns excluded and leaves the numbering.
    dane_projektu::DaneProjektu dane = dane_projektu::domyslneDaneProjektu();
    dane.wykluczoneFoldery << QStringLiteral("Archiwum");
    ASSERT_TRUE(projekt.zapiszDane(dane).zapisano);
    EXPECT_TRUE(projekt.wiersz(wiersz(projekt, archiwum)).wiersz.wykluczony);

    // New facts: the file grew by a page; re-read and scanned, the record follows.
    f.zapisz(QStringLiteral("2 Pomiary/2.001 Pomiary.pdf"), testy::pdfA4(4));
    ASSERT_EQ(projekt.otworzIZeskanuj(f.folder), QString());
    EXPECT_EQ(tekst(pomiary, kolumny::stron), QStringLiteral("4"));
    EXPECT_EQ(tekst(pomiary, kolumny::nr), QStringLiteral("003 do 006"));
}

TEST(Projekt, AnUnreadableFolderLeavesNoRowsAndNoFacts)
{
    aplikacja();
    const Folder f;
    tom::Projekt projekt;
    ASSERT_EQ(projekt.otworzIZeskanuj(f.folder), QString());
    ASSERT_FALSE(projekt.infoPdf().isEmpty());
    const QString brak = f.dir.filePath(QStringLiteral("nie ma"));
    EXPECT_FALSE(projekt.otworzIZeskanuj(brak).isEmpty());
    EXPECT_TRUE(projekt.pozycje().isEmpty());
    EXPECT_TRUE(projekt.infoPdf().isEmpty());
    EXPECT_TRUE(projekt.numeracja().isEmpty());
    EXPECT_TRUE(projekt.blad().has_value());
}

#ifndef Q_OS_WIN
// A file named in Latin-1 is a row like any other: its facts are read, and every cell that
// shows its name shows U+FFFD for the byte (the highlighted parts of the name keep their places).
TEST(Projekt, ANameThatIsNotUtf8ShowsTheReplacementCharacter)
{
    aplikacja();
    const Folder f;
    const QByteArray bajty = QFile::encodeName(f.folder) + "/2 Pomiary/Rys\xe9 1.pdf";
    {
        const QByteArray pdf = testy::pdfA4(2);
        const int fd = ::open(bajty.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, pdf.constData(), static_cast<size_t>(pdf.size())), pdf.size());
        ::close(fd);
    }
    // Qt cannot remove what it cannot name.
    const std::unique_ptr<const QByteArray, void (*)(const QByteArray *)> sprzatanie(
        &bajty, [](const QByteArray *b) { ::unlink(b->constData()); });
    tom::Projekt projekt;
    ASSERT_EQ(projekt.otworzIZeskanuj(f.folder), QString());
    const QString sciezka = tkm::platforma::nazwaZBajtow(bajty);
    const drzewo::PozycjaListy &p = wiersz(projekt, sciezka);
    EXPECT_EQ(p.blad, std::nullopt);
    const tom::WierszTomu &rekord = projekt.wiersz(p);
    const auto tekst = [&](int kolumna) { return rekord.komorki[static_cast<size_t>(kolumna)].tekst; };
    EXPECT_EQ(tekst(kolumny::stron), QStringLiteral("2"));
    EXPECT_EQ(tekst(kolumny::nazwa), QStringLiteral("Rys\uFFFD 1.pdf"));
    EXPECT_TRUE(tekst(kolumny::nowaNazwa).endsWith(QStringLiteral(" Rys\uFFFD 1.pdf")))
        << tekst(kolumny::nowaNazwa).toStdString();
    EXPECT_EQ(rekord.eksport[kolumny::nazwa - 1].toString(), QStringLiteral("2 Pomiary/Rys\uFFFD 1.pdf"));
    QString fragmenty;
    for (const nazwy_plikow::FragmentNazwy &fragment : komorki::nazwaPliku(rekord.wiersz))
        fragmenty += fragment.tekst;
    EXPECT_EQ(fragmenty, QStringLiteral("Rys\uFFFD 1.pdf"));
}
#endif
