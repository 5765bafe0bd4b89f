// The project's journal and undo: a batch stamped in place and renamed comes back byte for
// byte, twice over; a file changed after the operation is left alone and named; an appended
// update is cut off; a journal torn by a kill still reads; pruned originals say so.
#include "app/platforma/platforma.h"
#include "app/platforma/zapis_atomowy.h"
#include "app/project/zmiana_nazw.h"
#include "app/tom/dziennik.h"
#include "app/tom/wsad_pdf.h"

#include "pdf_testowy.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace tkm;
namespace fp = tkm::formowanie_pdf;

namespace {

QByteArray czytaj(const QString &sciezka)
{
    QFile f(sciezka);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file of the folder (the journal's own folder left out) with its digest.
std::map<QString, QByteArray> stan(const QString &folder)
{
    std::map<QString, QByteArray> wynik;
    const QDir d(folder);
    for (const QFileInfo &f : d.entryInfoList(QDir::Files))
        wynik[f.fileName()] =
            QCryptographicHash::hash(czytaj(f.absoluteFilePath()), QCryptographicHash::Sha1);
    return wynik;
}

struct Folder
{
    QTemporaryDir dir;
    QString folder = dir.path();

    explicit Folder(int plikow)
    {
        for (int i = 1; i <= plikow; ++i)
            testy::zapiszPlik(sciezka(i), testy::pdfA4(i));
    }
    QString sciezka(int i) const
    {
        return folder + QStringLiteral("/1.%1 Dokument.pdf").arg(i, 3, 10, QLatin1Char('0'));
    }
};

// A cleaning batch in place: it writes each file anew, so undo needs the kept originals.
wsad_pdf::WynikWsadu wyczysc(const Folder &f, int plikow)
{
    wsad_pdf::PlanWsadu plan;
    plan.folderProjektu = f.folder;
    for (int i = 1; i <= plikow; ++i)
        plan.pliki.append(
            {f.sciezka(i), QStringLiteral("Dokument %1").arg(i), fp::UsuniecieWodnego{}, std::nullopt});
    return wsad_pdf::wykonaj(plan, fp::TrybZapisu::nadpisz);
}

// A footer batch written in place, as `numeruj` writes it (appended to each file).
wsad_pdf::WynikWsadu stempluj(const Folder &f, int plikow)
{
    wsad_pdf::PlanWsadu plan;
    plan.folderProjektu = f.folder;
    int pierwszy = 1;
    for (int i = 1; i <= plikow; ++i) {
        fp::ParametryStopki p;
        p.pierwszyNumer = pierwszy;
        p.opisStopki = {QStringLiteral("EL"), QStringLiteral("Dokument %1").arg(i), QString()};
        plan.pliki.append({f.sciezka(i), QStringLiteral("Dokument %1").arg(i), fp::WpisanieStopki{p},
                           std::pair(pierwszy, pierwszy + i - 1)});
        pierwszy += i;
    }
    return wsad_pdf::wykonaj(plan, fp::TrybZapisu::nadpisz);
}

} // namespace

TEST(Dziennik, ABatchAndItsRenamesComeBackByteForByteTwice)
{
    const Folder f(6);
    const std::map<QString, QByteArray> przed = stan(f.folder);
    for (int runda = 0; runda < 2; ++runda) {
        SCOPED_TRACE(runda);
        const wsad_pdf::WynikWsadu wynik = stempluj(f, 6);
        ASSERT_EQ(wynik.zrobione(), 6);
        ASSERT_NE(stan(f.folder), przed);
        const zmiana_nazw::WynikZmianNazw nazwy = tom::zmienNazwy(
            f.folder,
            {{f.sciezka(2), QStringLiteral("1.002 Dokument.pdf"), QStringLiteral("1.002 Inny.pdf")}});
        ASSERT_EQ(nazwy.zmienione, 1);

        tom::Dziennik dziennik(f.folder);
        ASSERT_EQ(dziennik.operacje().size(), 2);
        // The stamps were appended: cutting them off needs no kept original.
        for (const tom::ZmianaPliku &z : dziennik.operacje().constFirst().zmiany)
            EXPECT_EQ(z.rodzaj, tom::RodzajZmiany::dopisanie);
        EXPECT_TRUE(dziennik.ostatnia()->opis().startsWith(QStringLiteral("Zmień nazwy plików — 1 plik, ")));
        const std::optional<tom::WynikCofniecia> nazwyWstecz = dziennik.cofnijOstatnia();
        ASSERT_TRUE(nazwyWstecz && nazwyWstecz->ok());
        EXPECT_TRUE(QFile::exists(f.sciezka(2)));
        EXPECT_TRUE(dziennik.ostatnia()->opis().startsWith(
            QStringLiteral("Wpisz stopkę i numer strony — 6 plików, ")));
        const std::optional<tom::WynikCofniecia> stopkiWstecz = dziennik.cofnijOstatnia();
        ASSERT_TRUE(stopkiWstecz && stopkiWstecz->ok());
        EXPECT_EQ(stopkiWstecz->cofniete.size(), 6);
        EXPECT_EQ(stan(f.folder), przed);
        EXPECT_FALSE(dziennik.cofnijOstatnia().has_value());
        EXPECT_EQ(dziennik.zajeteMiejsce(), 0);
    }
}

TEST(Dziennik, AFileChangedSinceIsLeftAndNamedTheRestComesBack)
{
    const Folder f(3);
    const QByteArray pierwszy = czytaj(f.sciezka(1));
    ASSERT_EQ(stempluj(f, 3).zrobione(), 3);
    // Someone saves a newer version of the third file after the batch.
    const QByteArray nowszy = testy::pdfA4(7);
    ASSERT_TRUE(platforma::zapiszAtomowo(f.sciezka(3), nowszy).ok());

    tom::Dziennik dziennik(f.folder);
    const std::optional<tom::WynikCofniecia> wynik = dziennik.cofnijOstatnia();
    ASSERT_TRUE(wynik);
    ASSERT_EQ(wynik->odmowy.size(), 1);
    EXPECT_TRUE(wynik->odmowy.first().startsWith(
        QStringLiteral("1.003 Dokument.pdf — plik zmieniony po tej operacji")));
    EXPECT_EQ(wynik->cofniete.size(), 2);
    EXPECT_EQ(czytaj(f.sciezka(3)), nowszy);
    EXPECT_EQ(czytaj(f.sciezka(1)), pierwszy);
    EXPECT_FALSE(dziennik.ostatnia().has_value());
}

TEST(Dziennik, AnAppendedUpdateIsCutOffOnlyWhileNothingFollowedIt)
{
    const Folder f(2);
    for (const bool dopisanoPotem : {false, true}) {
        SCOPED_TRACE(dopisanoPotem);
        const QString plik = f.sciezka(dopisanoPotem ? 2 : 1);
        const QByteArray zrodlo = czytaj(plik);
        tom::Dziennik dziennik(f.folder);
        dziennik.rozpocznij(QStringLiteral("Wpisz stopkę i numer strony"));
        const std::optional<tom::Dziennik::Przed> przed = dziennik.przedZapisem(plik);
        ASSERT_TRUE(przed);
        const QByteArray aktualizacja = "\n1 0 obj\n<< >>\nendobj\n%%EOF\n";
        ASSERT_TRUE(platforma::zapiszAtomowo(plik, zrodlo + aktualizacja).ok());
        const std::optional<tom::ZmianaPliku> z = dziennik.poZapisie(*przed, true, zrodlo.size());
        ASSERT_TRUE(z);
        EXPECT_EQ(z->rodzaj, tom::RodzajZmiany::dopisanie);
        EXPECT_TRUE(z->kopia.isEmpty()); // cutting back needs no kept original
        ASSERT_TRUE(dziennik.dopisz(*z));
        if (dopisanoPotem) {
            QFile dalej(plik);
            ASSERT_TRUE(dalej.open(QIODevice::Append));
            dalej.write("% another program's update\n");
        }
        const std::optional<tom::WynikCofniecia> wynik = dziennik.cofnijOstatnia();
        ASSERT_TRUE(wynik);
        EXPECT_EQ(wynik->ok(), !dopisanoPotem);
        if (!dopisanoPotem)
            EXPECT_EQ(czytaj(plik), zrodlo);
        else
            EXPECT_TRUE(czytaj(plik).startsWith(QByteArray(zrodlo + aktualizacja)));
    }
}

TEST(Dziennik, ATornLineIsIgnoredAndPrunedOriginalsSaySo)
{
    const Folder f(2);
    ASSERT_EQ(wyczysc(f, 2).zrobione(), 2);
    {
        // A process killed mid-line leaves half a record; the journal reads on and grows on.
        QFile plik(f.folder + QStringLiteral("/.teczkomat/dziennik.jsonl"));
        ASSERT_TRUE(plik.open(QIODevice::Append));
        plik.write("{\"op\":\"x\",\"zmia");
    }
    ASSERT_EQ(tom::zmienNazwy(f.folder, {{f.sciezka(1), QStringLiteral("1.001 Dokument.pdf"),
                                          QStringLiteral("1.001 Nowy.pdf")}})
                  .zmienione,
              1);
    tom::Dziennik dziennik(f.folder, tom::PolitykaKopii{0, 0});
    ASSERT_EQ(dziennik.operacje().size(), 2);
    EXPECT_GT(dziennik.zajeteMiejsce(), 0);
    ASSERT_TRUE(dziennik.cofnijOstatnia()->ok()); // the rename

    // Nothing may be kept: the originals go, and the undo of the rewrite says why it cannot.
    dziennik.przytnij();
    EXPECT_EQ(dziennik.zajeteMiejsce(), 0);
    const std::optional<tom::WynikCofniecia> wynik = dziennik.cofnijOstatnia();
    ASSERT_TRUE(wynik);
    ASSERT_EQ(wynik->odmowy.size(), 2);
    EXPECT_TRUE(wynik->odmowy.first().contains(QStringLiteral("kopia sprzed zmiany została już usunięta")));
}

TEST(Dziennik, TheTreeNeverShowsTheJournal)
{
    const Folder f(1);
    ASSERT_EQ(stempluj(f, 1).zrobione(), 1);
    ASSERT_TRUE(QFileInfo(f.folder + QStringLiteral("/.teczkomat")).isDir());
    for (const drzewo::PozycjaListy &w : drzewo::czytajFolder(f.folder))
        EXPECT_NE(w.nazwa, QStringLiteral(".teczkomat"));
}
