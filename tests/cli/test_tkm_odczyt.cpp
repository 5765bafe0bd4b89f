// One rule for what could not be read, from the command line: a settings file that cannot be
// parsed stops every command, a folder that cannot be listed is never taken for an empty one,
// and only regular files are read as PDFs.
#include "pdf_testowy.h"
#include "uruchom_tkm.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <utility>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <memory>

using nlohmann::ordered_json;

namespace {

void zapisz(const QString &folder, const char *wzgledna, const QByteArray &bajty)
{
    const QString s = folder + QLatin1Char('/') + QString::fromUtf8(wzgledna);
    QDir().mkpath(QFileInfo(s).absolutePath());
    ASSERT_TRUE(testy::zapiszPlik(s, bajty)) << wzgledna;
}

QStringList wszystkiePliki(const QString &folder)
{
    QStringList wynik;
    for (const QFileInfo &f : QDir(folder).entryInfoList(
             QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
        wynik << f.fileName();
        if (f.isDir() && !f.isSymLink())
            for (const QString &p : wszystkiePliki(f.filePath()))
                wynik << f.fileName() + QLatin1Char('/') + p;
    }
    return wynik;
}

} // namespace

TEST(TkmOdczyt, SettingsThatCannotBeReadStopEveryCommand)
{
    QTemporaryDir dir;
    const QString projekt = dir.filePath(QStringLiteral("2026-EL-Hala"));
    // The settings exclude "Archiwum" and ask for two-sided printing, with one stray comma.
    zapisz(projekt, "ustawienia-projektu.json",
           "{\n  \"projekt\": \"Hala\",\n  \"druk_dwustronny\": true,\n  \"wykluczone_foldery\": "
           "[\"Archiwum\"],\n}\n");
    zapisz(projekt, "1 Grupa/opis.pdf", testy::pdfA4(2));
    zapisz(projekt, "Archiwum/stary.pdf", testy::pdfA4(1));
    const QByteArray archiwum = testy::czytajPlik(projekt + QStringLiteral("/Archiwum/stary.pdf"));
    const QStringList przed = wszystkiePliki(projekt);

    const QStringList polecenia[] = {
        {QStringLiteral("tabela"), projekt},
        {QStringLiteral("numeruj"), projekt, QStringLiteral("--tak")},
        {QStringLiteral("sprawdz"), projekt},
        {QStringLiteral("xlsx"), projekt},
        {QStringLiteral("spis"), projekt},
        {QStringLiteral("wydruk"), projekt},
        {QStringLiteral("nazwy"), projekt},
        {QStringLiteral("zmien-nazwy"), projekt, QStringLiteral("--tak")},
    };
    for (const QStringList &argumenty : polecenia) {
        SCOPED_TRACE(argumenty.first().toStdString());
        const WynikTkm w = uruchomTkm(argumenty);
        EXPECT_EQ(w.kod, 1);
        EXPECT_TRUE(w.bledy.contains(QStringLiteral(
            "Nie można odczytać ustawienia-projektu.json: błąd składni JSON (wiersz 5, kolumna 1)")))
            << w.bledy.toStdString();
    }
    // Nothing was written anywhere: not the excluded file, no export, no volume, no rename.
    EXPECT_EQ(wszystkiePliki(projekt), przed);
    EXPECT_EQ(testy::czytajPlik(projekt + QStringLiteral("/Archiwum/stary.pdf")), archiwum);
}

#ifdef Q_OS_UNIX
TEST(TkmOdczyt, ANamedPipeIsARowNotAWait)
{
    QTemporaryDir dir;
    const QString projekt = dir.path();
    zapisz(projekt, "a.pdf", testy::pdfA4(1));
    ASSERT_EQ(::mkfifo(QFile::encodeName(projekt + QStringLiteral("/rura.pdf")).constData(), 0644), 0);

    const WynikTkm tabela = uruchomTkm({QStringLiteral("tabela"), projekt});
    ASSERT_EQ(tabela.kod, 0) << tabela.bledy.toStdString();
    const WynikTkm sprawdz = uruchomTkm({QStringLiteral("sprawdz"), projekt});
    EXPECT_EQ(sprawdz.kod, 1);
    const ordered_json problemy = ordered_json::parse(sprawdz.wyjscie.toStdString())["problemy"];
    bool rura = false;
    for (const ordered_json &p : problemy)
        rura =
            rura || (p["sciezka"] == "rura.pdf" && p["opis"] == "PDF nieczytelny: nie jest zwykłym plikiem");
    EXPECT_TRUE(rura) << sprawdz.wyjscie.toStdString();

    // The batch stamps the real file, skips the pipe and says so with its exit code.
    const WynikTkm numeruj = uruchomTkm({QStringLiteral("numeruj"), projekt, QStringLiteral("--tak")});
    EXPECT_EQ(numeruj.kod, 1);
    EXPECT_TRUE(numeruj.wyjscie.contains(QStringLiteral("Wpisano stopkę: a.pdf")))
        << numeruj.wyjscie.toStdString();
    EXPECT_TRUE(numeruj.wyjscie.contains(QStringLiteral("rura.pdf — błąd odczytu: nie jest zwykłym plikiem")))
        << numeruj.wyjscie.toStdString();
}

TEST(TkmOdczyt, AFolderThatCannotBeListedIsNeverEmpty)
{
    QTemporaryDir dir;
    const QString projekt = dir.filePath(QStringLiteral("projekt"));
    zapisz(projekt, "1 Grupa/a.pdf", testy::pdfA4(1));
    zapisz(projekt, "2 Grupa/b.pdf", testy::pdfA4(1));
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther);
    for (const QString &f : wszystkiePliki(projekt))
        QFile::setPermissions(projekt + QLatin1Char('/') + f,
                              QFile::permissions(projekt + QLatin1Char('/') + f) | QFileDevice::ReadOther |
                                  QFileDevice::ExeOther);
    QFile::setPermissions(projekt,
                          QFile::permissions(projekt) | QFileDevice::ReadOther | QFileDevice::ExeOther);
    ASSERT_EQ(::chmod(QFile::encodeName(projekt + QStringLiteral("/2 Grupa")).constData(), 0), 0);

    // Permissions bind everyone but root: as root the tool runs as "nobody".
    QProcess proces;
    if (::geteuid() == 0)
        proces.setChildProcessModifier([] {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(99);
        });
    proces.start(QStringLiteral(TKM_EXE), {QStringLiteral("sprawdz"), projekt});
    ASSERT_TRUE(proces.waitForFinished(120000));
    const QString wyjscie = QString::fromUtf8(proces.readAllStandardOutput());
    const QString bledy = QString::fromUtf8(proces.readAllStandardError());
    ::chmod(QFile::encodeName(projekt + QStringLiteral("/2 Grupa")).constData(), 0755);
    ASSERT_NE(proces.exitCode(), 99) << "cannot drop privileges";
    EXPECT_EQ(proces.exitCode(), 1) << wyjscie.toStdString();
    const ordered_json wynik = ordered_json::parse(wyjscie.toStdString());
    EXPECT_FALSE(wynik["gotowe"].get<bool>());
    bool folder = false;
    for (const ordered_json &p : wynik["problemy"])
        folder = folder || (p["rodzaj"] == "nieczytelny" && p["sciezka"] == "2 Grupa");
    EXPECT_TRUE(folder) << wyjscie.toStdString();
    EXPECT_TRUE(bledy.contains(QStringLiteral("Nie można odczytać folderu 2 Grupa: brak dostępu")))
        << bledy.toStdString();
}

TEST(TkmOdczyt, NumerujKeepsOptionsNamesAndLimitsApart)
{
    QTemporaryDir dir;
    // A project folder named like an option, and a file name with a terminal escape and a
    // line feed that would forge a line of output.
    const QString projekt = dir.filePath(QStringLiteral("--P"));
    zapisz(projekt, "a.pdf", testy::pdfA4(1));
    zapisz(projekt, "b\x1b[31m\nWpisano stopkę: c.pdf", testy::pdfA4(1));

    const WynikTkm lista =
        uruchomTkm({QStringLiteral("numeruj"), QStringLiteral("--"), QStringLiteral("--P")}, dir.path());
    EXPECT_EQ(lista.kod, 0) << lista.bledy.toStdString();
    EXPECT_TRUE(lista.wyjscie.contains(QStringLiteral("b\\x1b[31m\\nWpisano stopkę: c.pdf")))
        << lista.wyjscie.toStdString();
    EXPECT_FALSE(lista.wyjscie.contains(QChar(0x1b)));
    const WynikTkm sprawdz =
        uruchomTkm({QStringLiteral("sprawdz"), QStringLiteral("--"), QStringLiteral("--P")}, dir.path());
    EXPECT_NE(sprawdz.kod, 2) << sprawdz.bledy.toStdString();
    // Without "--" the folder is an unknown option.
    EXPECT_EQ(uruchomTkm({QStringLiteral("numeruj"), QStringLiteral("--P")}, dir.path()).kod, 2);

    // A read-only file is left as it is, the run says so and fails; with consent it is stamped.
    const QString zablokowany = projekt + QStringLiteral("/a.pdf");
    ASSERT_EQ(::chmod(QFile::encodeName(zablokowany).constData(), 0444), 0);
    const QByteArray przed = testy::czytajPlik(zablokowany);
    const WynikTkm odmowa =
        uruchomTkm({QStringLiteral("numeruj"), QStringLiteral("--tak"), QStringLiteral("--"), projekt});
    EXPECT_EQ(odmowa.kod, 1);
    EXPECT_TRUE(odmowa.wyjscie.contains(QStringLiteral("• a.pdf — Nie udało się zapisać")))
        << odmowa.wyjscie.toStdString();
    EXPECT_TRUE(odmowa.wyjscie.contains(QStringLiteral("plik tylko do odczytu")));
    EXPECT_EQ(testy::czytajPlik(zablokowany), przed);
    const WynikTkm zgoda = uruchomTkm({QStringLiteral("numeruj"), QStringLiteral("--tak"),
                                       QStringLiteral("--takze-tylko-do-odczytu"), projekt});
    EXPECT_EQ(zgoda.kod, 0) << zgoda.wyjscie.toStdString();
    EXPECT_NE(testy::czytajPlik(zablokowany), przed);
}

// The one-file commands that write over their files with --nadpisz refuse a read-only one
// (by its mode, so that it holds when run as root) unless told otherwise; the other files of
// the same run are written and the run fails.
TEST(TkmOdczyt, OverwritingCommandsRefuseReadOnlyFilesWithoutConsent)
{
    const std::vector<std::pair<const char *, QStringList>> polecenia{
        {"stopka", {QStringLiteral("stopka")}},
        {"usun-stopke", {QStringLiteral("usun-stopke")}},
        {"usun-wodny", {QStringLiteral("usun-wodny")}},
        {"dopasuj", {QStringLiteral("dopasuj"), QStringLiteral("a4")}},
    };
    for (const auto &[nazwa, polecenie] : polecenia) {
        SCOPED_TRACE(nazwa);
        QTemporaryDir dir;
        const QString zablokowany = dir.filePath(QStringLiteral("Zablokowany.pdf"));
        const QString wolny = dir.filePath(QStringLiteral("Wolny.pdf"));
        // A stamped source, so that removing the footer has something to remove.
        ASSERT_TRUE(testy::zapiszPlik(zablokowany, testy::pdfA4(2)));
        ASSERT_EQ(uruchomTkm({QStringLiteral("stopka"), zablokowany, QStringLiteral("--nadpisz")}).kod, 0);
        ASSERT_TRUE(QFile::copy(zablokowany, wolny));
        ASSERT_EQ(::chmod(QFile::encodeName(zablokowany).constData(), 0444), 0);
        const QByteArray przed = testy::czytajPlik(zablokowany);
        const QByteArray wolnyPrzed = testy::czytajPlik(wolny);
        // "stopka" takes one file: the free one is written in a run of its own.
        const bool jedenPlik = QLatin1String(nazwa) == QLatin1String("stopka");
        QStringList argumenty = polecenie;
        argumenty << zablokowany;
        if (!jedenPlik)
            argumenty << wolny;
        argumenty << QStringLiteral("--nadpisz");

        const WynikTkm odmowa = uruchomTkm(argumenty);
        EXPECT_EQ(odmowa.kod, 1) << odmowa.wyjscie.toStdString();
        EXPECT_TRUE(odmowa.bledy.contains(QStringLiteral("Plik: Zablokowany.pdf\nplik tylko do odczytu — "
                                                         "pominięto\nDodaj --takze-tylko-do-odczytu, żeby "
                                                         "nadpisać go mimo to.")))
            << odmowa.bledy.toStdString();
        EXPECT_EQ(testy::czytajPlik(zablokowany), przed);
        if (!jedenPlik) {
            EXPECT_NE(testy::czytajPlik(wolny), wolnyPrzed);
            EXPECT_TRUE(odmowa.wyjscie.contains(QStringLiteral("Zapisano: %1").arg(wolny)))
                << odmowa.wyjscie.toStdString();
        }

        argumenty << QStringLiteral("--takze-tylko-do-odczytu");
        const WynikTkm zgoda = uruchomTkm(argumenty);
        EXPECT_EQ(zgoda.kod, 0) << zgoda.bledy.toStdString();
        EXPECT_NE(testy::czytajPlik(zablokowany), przed);
        QProcess qpdf;
        qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), zablokowany});
        qpdf.waitForFinished(60000);
        EXPECT_EQ(qpdf.exitCode(), 0);
    }
    const WynikTkm pomoc = uruchomTkm({QStringLiteral("--help")});
    EXPECT_TRUE(
        pomoc.wyjscie.contains(QStringLiteral("[--nadpisz [--takze-tylko-do-odczytu] | --wyjscie PLIK]")))
        << pomoc.wyjscie.toStdString();
}

namespace {

// The file's bytes by the bytes of its name.
QByteArray czytajPoBajtach(const QByteArray &sciezka)
{
    QFile plik;
    const int fd = ::open(sciezka.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || !plik.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return {};
    return plik.readAll();
}

// Page `strona`'s text, through a copy under a plain name (the tools take names as text).
QString tekstStrony(const QByteArray &pdf, int strona)
{
    QTemporaryDir dir;
    const QString kopia = dir.filePath(QStringLiteral("kopia.pdf"));
    testy::zapiszPlik(kopia, pdf);
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-f"), QString::number(strona),
             QStringLiteral("-l"), QString::number(strona), kopia, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The names in a folder as the system keeps them.
QList<QByteArray> nazwyPoBajtach(const QByteArray &folder)
{
    QList<QByteArray> wynik;
    std::error_code kod;
    for (std::filesystem::directory_iterator it(folder.toStdString(), kod), koniec; !kod && it != koniec;
         it.increment(kod))
        wynik << QByteArray::fromStdString(it->path().filename().native());
    std::sort(wynik.begin(), wynik.end());
    return wynik;
}

} // namespace

// A file whose name is not UTF-8 (Latin-1, ISO-8859-2 from an old archive) is listed with its
// pages, stamped in a batch and alone, and renamed; no name loses its bytes, and the output
// stays valid UTF-8 with U+FFFD where a byte could not be shown.
TEST(TkmOdczyt, NamesThatAreNotUtf8AreReadStampedAndRenamed)
{
    QTemporaryDir dir;
    // Qt cannot remove what it cannot name: the test clears its folder itself.
    const QByteArray folderTestu = QFile::encodeName(dir.path());
    const std::unique_ptr<const QByteArray, void (*)(const QByteArray *)> sprzatanie(
        &folderTestu, [](const QByteArray *f) {
            std::error_code kod;
            std::filesystem::remove_all(f->toStdString(), kod);
        });
    const QString projekt = dir.filePath(QStringLiteral("2026-EL-Hala"));
    const QByteArray grupa = QFile::encodeName(projekt) + "/1 Rysunki";
    zapisz(projekt, "1 Rysunki/Opis.pdf", testy::pdfA4(1));
    const QByteArray latin1 = "Rys\xe9 1.pdf";
    const QByteArray iso2 = "Schemat \xb3\xb9"
                            "cznik.pdf"; // "łą" in ISO-8859-2
    for (const auto &[nazwa, strony] : {std::pair{latin1, 2}, std::pair{iso2, 1}}) {
        const int fd = ::open(QByteArray(grupa + '/' + nazwa).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        const QByteArray pdf = testy::pdfA4(strony);
        ASSERT_EQ(::write(fd, pdf.constData(), static_cast<size_t>(pdf.size())), pdf.size());
        ::close(fd);
    }

    const WynikTkm tabela = uruchomTkm({QStringLiteral("tabela"), projekt});
    ASSERT_EQ(tabela.kod, 0) << tabela.bledy.toStdString();
    // nlohmann's parser refuses anything that is not valid UTF-8.
    const nlohmann::json wiersze = nlohmann::json::parse(tabela.wyjscie.toStdString());
    QStringList nazwy;
    for (const nlohmann::json &w : wiersze["wiersze"]) {
        nazwy << QString::fromStdString(w["nazwa"].get<std::string>());
        if (w["nazwa"] == "Rys\xef\xbf\xbd 1.pdf") {
            EXPECT_TRUE(w["blad"].is_null()) << w.dump();
            EXPECT_EQ(w["kolumny"]["STRON"], 2) << w.dump();
            EXPECT_EQ(w["zakres"], nlohmann::json::array({2, 3})) << w.dump();
        }
    }
    EXPECT_TRUE(nazwy.contains(QStringLiteral("Rys\uFFFD 1.pdf"))) << tabela.wyjscie.toStdString();
    EXPECT_TRUE(nazwy.contains(QStringLiteral("Schemat \uFFFD\uFFFDcznik.pdf")))
        << tabela.wyjscie.toStdString();

    // The batch, twice: every page carries its number; the second run changes nothing needed.
    for (int przebieg = 1; przebieg <= 2; ++przebieg) {
        SCOPED_TRACE(przebieg);
        const WynikTkm numeruj = uruchomTkm({QStringLiteral("numeruj"), projekt, QStringLiteral("--tak")});
        ASSERT_EQ(numeruj.kod, 0) << numeruj.wyjscie.toStdString() << numeruj.bledy.toStdString();
        const QByteArray rys = czytajPoBajtach(grupa + '/' + latin1);
        for (int strona = 1; strona <= 2; ++strona)
            EXPECT_TRUE(tekstStrony(rys, strona).contains(QStringLiteral("(strona %1 z 2)").arg(strona)))
                << tekstStrony(rys, strona).toStdString();
        EXPECT_TRUE(
            tekstStrony(czytajPoBajtach(grupa + '/' + iso2), 1).contains(QStringLiteral("(strona 1 z 1)")));
    }

    // One file named on the command line by its bytes.
    QProcess powloka;
    powloka.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"),
                   QStringLiteral(R"sh(exec "$0" stopka "$(printf '%b' "$1")" --od 7 --nadpisz)sh"),
                   QStringLiteral(TKM_EXE), QFile::decodeName(grupa) + QStringLiteral("/Rys\\0351 1.pdf")});
    ASSERT_TRUE(powloka.waitForFinished(120000));
    EXPECT_EQ(powloka.exitCode(), 0) << powloka.readAllStandardError().toStdString();
    const QString wyjscie = QString::fromUtf8(powloka.readAllStandardOutput());
    EXPECT_TRUE(wyjscie.contains(QStringLiteral("Rys\uFFFD 1.pdf"))) << wyjscie.toStdString();
    EXPECT_TRUE(tekstStrony(czytajPoBajtach(grupa + '/' + latin1), 2).contains(QStringLiteral("008")))
        << tekstStrony(czytajPoBajtach(grupa + '/' + latin1), 2).toStdString();

    // Renamed by the rules; the bytes the names had stay in them, nothing is written as U+FFFD.
    const QByteArray rysPrzed = czytajPoBajtach(grupa + '/' + latin1);
    const QByteArray schematPrzed = czytajPoBajtach(grupa + '/' + iso2);
    const WynikTkm zmiana = uruchomTkm({QStringLiteral("zmien-nazwy"), projekt, QStringLiteral("--tak")});
    ASSERT_EQ(zmiana.kod, 0) << zmiana.wyjscie.toStdString() << zmiana.bledy.toStdString();
    const QList<QByteArray> poZmianie = nazwyPoBajtach(grupa);
    ASSERT_EQ(poZmianie.size(), 3) << QByteArrayList(poZmianie).join('|').toStdString();
    QByteArray rysPo, schematPo;
    for (const QByteArray &n : poZmianie) {
        EXPECT_FALSE(n.contains("\xef\xbf\xbd")) << n.toStdString();
        EXPECT_TRUE(n.startsWith("1.00")) << n.toStdString();
        if (n.endsWith(QByteArray(" ").append(latin1)))
            rysPo = n;
        if (n.endsWith(QByteArray(" ").append(iso2)))
            schematPo = n;
    }
    ASSERT_FALSE(rysPo.isEmpty()) << QByteArrayList(poZmianie).join('|').toStdString();
    ASSERT_FALSE(schematPo.isEmpty()) << QByteArrayList(poZmianie).join('|').toStdString();
    EXPECT_EQ(czytajPoBajtach(grupa + '/' + rysPo), rysPrzed);
    EXPECT_EQ(czytajPoBajtach(grupa + '/' + schematPo), schematPrzed);
}
#endif
