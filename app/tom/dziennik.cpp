/*
 * Journals the changes an operation makes to project files, so that the latest operation can be
 * undone. A caller runs rozpocznij, then przedZapisem, its own write, poZapisie and dopisz for a
 * file; a rename needs just zmianaNazwy and dopisz. A change is one JSON line, and replaced
 * content is kept in a folder named after the operation. operacje rebuilds the list from the
 * lines, and cofnijOstatnia takes the last one back, checking size and hash so that later edits
 * are not lost. Lines are appended and not rewritten, so an undo adds lines of its own.
 */
#include "app/tom/dziennik.h"

#include "app/platforma/platforma.h"
#include "app/platforma/zapis_atomowy.h"
#include "app/project/dane_projektu.h"
#include "app/project/zmiana_nazw.h"
#include "app/tom/tekst.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QUuid>

#include <algorithm>
#include <filesystem>
#include <map>

namespace tkm::tom {

namespace fs = std::filesystem;

namespace {

constexpr char plikDziennikaNazwa[] = "dziennik.jsonl";
constexpr char folderKopiiNazwa[] = "kopie";

// SHA-256 of the file from `od` to its end; empty when it cannot be read.
QByteArray skrotPliku(const QString &sciezka, qint64 od = 0)
{
    // A true result from otworzDoOdczytu stands for a failure here. The hash of zero bytes is
    // still 64 hex digits, so an empty result cannot be mistaken for that of an empty file.
    QFile plik;
    if (platforma::otworzDoOdczytu(plik, sciezka) || !plik.seek(od))
        return {};
    QCryptographicHash skrot(QCryptographicHash::Sha256);
    if (!skrot.addData(&plik))
        return {};
    return skrot.result().toHex();
}

QString nazwaRodzaju(RodzajZmiany rodzaj)
{
    switch (rodzaj) {
    case RodzajZmiany::dopisanie:
        return QStringLiteral("dopisanie");
    case RodzajZmiany::zmianaNazwy:
        return QStringLiteral("zmianaNazwy");
    case RodzajZmiany::przepisanie:
        break;
    }
    return QStringLiteral("przepisanie");
}

// Finds the kind by comparing with nazwaRodzaju, so a new kind has to be added to this list as
// well. An unknown word gives nothing, and operacje then skips the line.
std::optional<RodzajZmiany> rodzajZNazwy(const QString &nazwa)
{
    for (RodzajZmiany r : {RodzajZmiany::dopisanie, RodzajZmiany::przepisanie, RodzajZmiany::zmianaNazwy})
        if (nazwaRodzaju(r) == nazwa)
            return r;
    return std::nullopt;
}

QString nazwaPliku(const QString &sciezka)
{
    return QFileInfo(sciezka).fileName();
}

// A second name for the file's content, so that replacing the file keeps the content alive.
bool zachowaj(const QString &sciezka, const QString &kopia)
{
    // A hard link shares the file's content, so it preserves the old bytes just when the writer
    // puts a new file at the path. Where no link can be made the bytes are copied. An existing
    // target makes both attempts fail.
    std::error_code kod;
    fs::create_hard_link(platforma::sciezkaSystemowa(sciezka), platforma::sciezkaSystemowa(kopia), kod);
    if (!kod)
        return true;
    fs::copy_file(platforma::sciezkaSystemowa(sciezka), platforma::sciezkaSystemowa(kopia), kod);
    return !kod;
}

bool ten(const QString &a, const QString &b)
{
    std::error_code kod;
    return fs::equivalent(platforma::sciezkaSystemowa(a), platforma::sciezkaSystemowa(b), kod) && !kod;
}

} // namespace

QString Operacja::opis() const
{
    int pliki = 0;
    for (const ZmianaPliku &z : zmiany)
        pliki += !z.cofnieta;
    return QStringLiteral("%1 — %2, %3")
        .arg(tytul, tekst::plikow(pliki), czas.toLocalTime().toString(QStringLiteral("HH:mm")));
}

QStringList WynikCofniecia::raport() const
{
    QStringList linie;
    linie << QStringLiteral("Cofnięto: %1").arg(tytul);
    for (const QString &n : cofniete)
        linie << QStringLiteral("  przywrócono: %1").arg(n);
    for (const QString &o : odmowy)
        linie << QStringLiteral("  nie cofnięto: %1").arg(o);
    return linie;
}

// 1572864 bytes give 1,5 MB, with the decimal comma of the Polish locale.
QString opisMiejsca(qint64 bajty)
{
    return QLocale(QLocale::Polish).toString(bajty / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

// The two paths are each built from the member before them. Members are initialised in the order
// of their declaration, so the class must declare them in this same order.
Dziennik::Dziennik(QString folder, PolitykaKopii polityka)
    : folderProjektu(std::move(folder))
    , folderDziennika(platforma::polaczSciezke(folderProjektu, QLatin1String(dane_projektu::folderDziennika)))
    , plikDziennika(platforma::polaczSciezke(folderDziennika, QLatin1String(plikDziennikaNazwa)))
    , polityka(polityka)
{
}

// Begins an operation under a fresh id, which names the folder of kept files and groups the
// journal lines. przedZapisem and dopisz refuse to work until this has run. The time is UTC; opis
// turns it into local time.
void Dziennik::rozpocznij(const QString &tytul)
{
    biezacaId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    biezacyTytul = tytul;
    biezacyCzas = QDateTime::currentDateTimeUtc();
    kopii = 0;
}

// Keeps the current content before the caller writes, as 1.pdf, 2.pdf and so on in the operation's
// folder. An empty result means nothing was kept, so there is no Przed for poZapisie. The length
// is read now because poZapisie compares the append point with it.
std::optional<Dziennik::Przed> Dziennik::przedZapisem(const QString &sciezka)
{
    if (biezacaId.isEmpty())
        return std::nullopt;
    const QString folderKopii = platforma::polaczSciezke(
        platforma::polaczSciezke(folderDziennika, QLatin1String(folderKopiiNazwa)), biezacaId);
    if (!QDir().mkpath(folderKopii))
        return std::nullopt;
    Przed przed{sciezka,
                platforma::polaczSciezke(folderKopii, QString::number(++kopii) + QStringLiteral(".pdf")),
                platforma::stanPliku(sciezka).rozmiar};
    if (!zachowaj(sciezka, przed.kopia))
        return std::nullopt;
    return przed;
}

// With a kept length of 1000, dopisano 1000 and a file now 1400 long, the change is an append: the
// hash covers the last 400 bytes and the copy is dropped, since cutting back to 1000 restores the
// file. If these numbers do not fit together it is a rewrite, and the copy stays.
std::optional<ZmianaPliku> Dziennik::poZapisie(const Przed &przed, bool zapisano,
                                               std::optional<qint64> dopisano)
{
    // The path may hold the content the write saw only while it still has the kept one's size.
    if (!zapisano || ten(przed.sciezka, przed.kopia)) {
        QFile::remove(przed.kopia);
        return std::nullopt;
    }
    ZmianaPliku z;
    z.sciezka = przed.sciezka;
    z.dlugoscPo = platforma::stanPliku(przed.sciezka).rozmiar;
    if (dopisano && *dopisano == przed.dlugosc && z.dlugoscPo > *dopisano) {
        z.rodzaj = RodzajZmiany::dopisanie;
        z.dlugoscPrzed = *dopisano;
        z.skrot = skrotPliku(przed.sciezka, z.dlugoscPrzed);
        QFile::remove(przed.kopia);
    } else {
        z.rodzaj = RodzajZmiany::przepisanie;
        z.skrot = skrotPliku(przed.sciezka);
        z.kopia = przed.kopia;
    }
    // Without a hash an undo could not tell whether the file was edited later, so no entry is made
    // and the copy goes too.
    if (z.skrot.isEmpty()) {
        QFile::remove(przed.kopia);
        return std::nullopt;
    }
    return z;
}

// No hash is taken, since undoing a rename does not touch the content.
ZmianaPliku Dziennik::zmianaNazwy(const QString &z, const QString &na)
{
    ZmianaPliku zmiana;
    zmiana.rodzaj = RodzajZmiany::zmianaNazwy;
    zmiana.poprzednia = z;
    zmiana.sciezka = na;
    zmiana.dlugoscPo = platforma::stanPliku(na).rozmiar;
    return zmiana;
}

bool Dziennik::dopiszLinie(const QByteArray &linia)
{
    if (!QDir().mkpath(folderDziennika))
        return false;
    QFile plik(plikDziennika);
    if (!plik.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // A line torn by a kill is followed by a newline first, so the next line stays whole.
    if (plik.size() > 0) {
        QFile czytany(plikDziennika);
        if (czytany.open(QIODevice::ReadOnly) && czytany.seek(plik.size() - 1) && czytany.read(1) != "\n")
            plik.write("\n");
    }
    const bool ok = plik.write(linia + '\n') == linia.size() + 1 && plik.flush();
    return ok;
}

// Paths are stored relative to the project, and the copy relative to the journal folder, so the
// entries still fit after the project is moved. Title and time are repeated on each line, so
// whichever line of an operation operacje reads first can create it.
bool Dziennik::dopisz(const ZmianaPliku &z)
{
    if (biezacaId.isEmpty())
        return false;
    const QDir projekt(folderProjektu);
    QJsonObject zmiana{{QStringLiteral("rodzaj"), nazwaRodzaju(z.rodzaj)},
                       {QStringLiteral("sciezka"), projekt.relativeFilePath(z.sciezka)},
                       {QStringLiteral("dlugoscPo"), z.dlugoscPo}};
    if (z.rodzaj == RodzajZmiany::zmianaNazwy)
        zmiana.insert(QStringLiteral("poprzednia"), projekt.relativeFilePath(z.poprzednia));
    if (z.rodzaj == RodzajZmiany::dopisanie)
        zmiana.insert(QStringLiteral("dlugoscPrzed"), z.dlugoscPrzed);
    if (!z.skrot.isEmpty())
        zmiana.insert(QStringLiteral("skrot"), QString::fromLatin1(z.skrot));
    if (!z.kopia.isEmpty())
        zmiana.insert(QStringLiteral("kopia"), QDir(folderDziennika).relativeFilePath(z.kopia));
    const QJsonObject linia{{QStringLiteral("op"), biezacaId},
                            {QStringLiteral("tytul"), biezacyTytul},
                            {QStringLiteral("czas"), biezacyCzas.toString(Qt::ISODate)},
                            {QStringLiteral("zmiana"), zmiana}};
    return dopiszLinie(QJsonDocument(linia).toJson(QJsonDocument::Compact));
}

// Operations come out in the order of their first lines. indeks maps an id to a position in wynik,
// which holds because the loop only appends; removal waits until the end. A journal that cannot be
// opened gives an empty list.
QList<Operacja> Dziennik::operacje() const
{
    QFile plik(plikDziennika);
    if (!plik.open(QIODevice::ReadOnly))
        return {};
    QList<Operacja> wynik;
    std::map<QString, qsizetype> indeks;
    const QDir projekt(folderProjektu);
    const QDir dziennik(folderDziennika);
    while (!plik.atEnd()) {
        const QByteArray linia = plik.readLine().trimmed();
        QJsonParseError blad;
        const QJsonObject o = QJsonDocument::fromJson(linia, &blad).object();
        if (blad.error != QJsonParseError::NoError || o.isEmpty())
            continue; // a line torn by a kill
        if (o.contains(QStringLiteral("cofnieto"))) {
            // The number is the position of the change within its operation, counting undone ones,
            // so this line must come after the change it marks. An unknown id or a position out of
            // range is ignored.
            const auto it = indeks.find(o.value(QStringLiteral("cofnieto")).toString());
            const qsizetype i = o.value(QStringLiteral("plik")).toInteger(-1);
            if (it != indeks.end() && i >= 0 && i < wynik[it->second].zmiany.size())
                wynik[it->second].zmiany[i].cofnieta = true;
            continue;
        }
        const QString id = o.value(QStringLiteral("op")).toString();
        const QJsonObject z = o.value(QStringLiteral("zmiana")).toObject();
        const std::optional<RodzajZmiany> rodzaj = rodzajZNazwy(z.value(QStringLiteral("rodzaj")).toString());
        if (id.isEmpty() || !rodzaj)
            continue;
        auto it = indeks.find(id);
        if (it == indeks.end()) {
            Operacja op;
            op.id = id;
            op.tytul = o.value(QStringLiteral("tytul")).toString();
            op.czas = QDateTime::fromString(o.value(QStringLiteral("czas")).toString(), Qt::ISODate);
            wynik.append(op);
            it = indeks.emplace(id, wynik.size() - 1).first;
        }
        ZmianaPliku zmiana;
        zmiana.rodzaj = *rodzaj;
        zmiana.sciezka =
            QDir::cleanPath(projekt.absoluteFilePath(z.value(QStringLiteral("sciezka")).toString()));
        if (z.contains(QStringLiteral("poprzednia")))
            zmiana.poprzednia =
                QDir::cleanPath(projekt.absoluteFilePath(z.value(QStringLiteral("poprzednia")).toString()));
        zmiana.dlugoscPrzed = z.value(QStringLiteral("dlugoscPrzed")).toInteger();
        zmiana.dlugoscPo = z.value(QStringLiteral("dlugoscPo")).toInteger();
        zmiana.skrot = z.value(QStringLiteral("skrot")).toString().toLatin1();
        if (z.contains(QStringLiteral("kopia")))
            zmiana.kopia =
                QDir::cleanPath(dziennik.absoluteFilePath(z.value(QStringLiteral("kopia")).toString()));
        wynik[it->second].zmiany.append(zmiana);
    }
    wynik.erase(std::remove_if(wynik.begin(), wynik.end(),
                               [](const Operacja &op) {
                                   return std::all_of(op.zmiany.cbegin(), op.zmiany.cend(),
                                                      [](const ZmianaPliku &z) { return z.cofnieta; });
                               }),
                wynik.end());
    return wynik;
}

std::optional<Operacja> Dziennik::ostatnia() const
{
    const QList<Operacja> wszystkie = operacje();
    if (wszystkie.isEmpty())
        return std::nullopt;
    return wszystkie.constLast();
}

namespace {

// Takes one change back; the Polish reason when the file is no longer as the change left it.
// `juz` is set when an undo killed halfway had already done it.
std::optional<QString> cofnij(const ZmianaPliku &z, bool &juz)
{
    const QFileInfo info(z.sciezka);
    const QString zmieniony = QStringLiteral("plik zmieniony po tej operacji — zostawiono go bez zmian");
    switch (z.rodzaj) {
    case RodzajZmiany::zmianaNazwy: {
        // Old name present and new name gone: an earlier undo did the rename but was stopped
        // before its journal line.
        if (!info.exists() && QFileInfo::exists(z.poprzednia)) {
            juz = true;
            return std::nullopt;
        }
        if (!info.exists())
            return QStringLiteral("pliku już nie ma");
        const platforma::WynikZmianyNazwy w = platforma::zmienNazweBezZastepowania(z.sciezka, z.poprzednia);
        if (w.istnieje)
            return QStringLiteral("nazwa %1 jest już zajęta").arg(nazwaPliku(z.poprzednia));
        if (!w.ok())
            return w.blad;
        return std::nullopt;
    }
    case RodzajZmiany::dopisanie: {
        if (info.exists() && info.size() == z.dlugoscPrzed) {
            juz = true;
            return std::nullopt;
        }
        if (!info.exists())
            return QStringLiteral("pliku już nie ma");
        // The size is compared first, which spares reading a file that already differs. The hash
        // starts at the old length, as poZapisie made it.
        if (info.size() != z.dlugoscPo || skrotPliku(z.sciezka, z.dlugoscPrzed) != z.skrot)
            return zmieniony;
        // Cutting the appended update off gives back the file exactly as it was: its bytes up
        // to there were never touched.
        std::error_code kod;
        fs::resize_file(platforma::sciezkaSystemowa(z.sciezka), static_cast<std::uintmax_t>(z.dlugoscPrzed),
                        kod);
        if (kod)
            return platforma::opisBleduSystemu(kod.value());
        return std::nullopt;
    }
    case RodzajZmiany::przepisanie:
        break;
    }
    // Path and copy being one file means an earlier undo already moved a link of the copy into
    // place. This has to come before the tests below, which expect the content left by the change
    // and not the restored one.
    if (info.exists() && ten(z.sciezka, z.kopia)) {
        juz = true;
        return std::nullopt;
    }
    if (!QFileInfo::exists(z.kopia))
        return QStringLiteral("kopia sprzed zmiany została już usunięta (starsza niż okres przechowywania)");
    if (!info.exists())
        return QStringLiteral("pliku już nie ma");
    if (info.size() != z.dlugoscPo || skrotPliku(z.sciezka) != z.skrot)
        return zmieniony;
    // The kept original takes the path back in one rename of a second name of it: the path
    // holds the old or the new content at every moment.
    const QString posrednia =
        platforma::polaczSciezke(info.absolutePath(), platforma::nazwaTymczasowaZapisu(info.fileName()));
    // The intermediate name is in the target's own folder, so the rename stays within one file
    // system. The copy itself remains until cofnijOstatnia has dealt with the journal line.
    if (!zachowaj(z.kopia, posrednia))
        return QStringLiteral("nie udało się przygotować kopii do przywrócenia");
    std::error_code kod;
    fs::rename(platforma::sciezkaSystemowa(posrednia), platforma::sciezkaSystemowa(z.sciezka), kod);
    if (kod) {
        QFile::remove(posrednia);
        return platforma::opisBleduSystemu(kod.value());
    }
    return std::nullopt;
}

} // namespace

std::optional<WynikCofniecia> Dziennik::cofnijOstatnia()
{
    const std::optional<Operacja> op = ostatnia();
    if (!op)
        return std::nullopt;
    WynikCofniecia wynik;
    wynik.tytul = op->opis();
    // Newest change first: a file renamed after it was stamped gets its old name back before
    // its stamp is cut off.
    for (qsizetype i = op->zmiany.size() - 1; i >= 0; --i) {
        const ZmianaPliku &z = op->zmiany[i];
        if (z.cofnieta)
            continue;
        bool juz = false;
        const QString nazwa = nazwaPliku(z.rodzaj == RodzajZmiany::zmianaNazwy ? z.poprzednia : z.sciezka);
        if (const std::optional<QString> powod = cofnij(z, juz))
            wynik.odmowy << QStringLiteral("%1 — %2").arg(nazwaPliku(z.sciezka), *powod);
        else
            wynik.cofniete << nazwa;
        // A refused file is dropped from the journal as well: the user was told, and the
        // operation before this one comes next.
        const QJsonObject linia{{QStringLiteral("cofnieto"), op->id}, {QStringLiteral("plik"), i}};
        // Written after each file, so an interrupted undo goes on with the remaining ones. It also
        // has to precede deleting the copy: stopped between the two in reverse order, the next run
        // would find the copy gone and refuse.
        dopiszLinie(QJsonDocument(linia).toJson(QJsonDocument::Compact));
        if (!z.kopia.isEmpty())
            QFile::remove(z.kopia);
    }
    QDir(platforma::polaczSciezke(platforma::polaczSciezke(folderDziennika, QLatin1String(folderKopiiNazwa)),
                                  op->id))
        .removeRecursively();
    return wynik;
}

namespace {

// Stops at the first error of the walk, so a folder that does not exist counts as 0. A hard-linked
// copy is counted at full size even while it shares its bytes with another file.
qint64 rozmiarFolderu(const QString &folder)
{
    qint64 suma = 0;
    std::error_code kod;
    for (fs::recursive_directory_iterator it(platforma::sciezkaSystemowa(folder), kod), koniec;
         !kod && it != koniec; it.increment(kod)) {
        std::error_code kodRozmiaru;
        if (it->is_regular_file(kodRozmiaru))
            suma += static_cast<qint64>(it->file_size(kodRozmiaru));
    }
    return suma;
}

} // namespace

qint64 Dziennik::zajeteMiejsce() const
{
    return rozmiarFolderu(platforma::polaczSciezke(folderDziennika, QLatin1String(folderKopiiNazwa)));
}

// Removes folders from the oldest on until the rest are recent enough and together small enough.
// With limits of 30 days and 500 MB and folders 40, 10 and 2 days old of 200, 400 and 100 MB, the
// first goes, 500 MB remain and the loop stops. The journal lines stay, and cofnij refuses a
// rewrite whose copy is gone.
void Dziennik::przytnij()
{
    const QDir kopie(platforma::polaczSciezke(folderDziennika, QLatin1String(folderKopiiNazwa)));
    if (!kopie.exists())
        return;
    // The folders of the kept originals, oldest first; those of the running operation stay.
    QFileInfoList foldery =
        kopie.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Time | QDir::Reversed);
    const QDateTime granica = QDateTime::currentDateTime().addDays(-polityka.dni);
    qint64 razem = zajeteMiejsce();
    for (const QFileInfo &f : std::as_const(foldery)) {
        if (f.fileName() == biezacaId)
            continue;
        if (f.lastModified() >= granica && razem <= polityka.bajty)
            break;
        const qint64 rozmiar = rozmiarFolderu(f.absoluteFilePath());
        if (QDir(f.absoluteFilePath()).removeRecursively())
            razem -= rozmiar;
    }
}

// Renames first, then records just the renames that were done, as one operation, so a single undo
// goes through them together. The lines follow the order of zrobione and undo runs backwards.
zmiana_nazw::WynikZmianNazw zmienNazwy(const QString &folderProjektu,
                                       const QList<zmiana_nazw::Zmiana> &zmiany)
{
    const zmiana_nazw::WynikZmianNazw wynik = zmiana_nazw::zmienNazwy(zmiany);
    if (!wynik.zrobione.isEmpty()) {
        Dziennik dziennik(folderProjektu);
        dziennik.rozpocznij(QStringLiteral("Zmień nazwy plików"));
        for (const auto &[z, na] : wynik.zrobione)
            dziennik.dopisz(Dziennik::zmianaNazwy(z, na));
    }
    return wynik;
}

} // namespace tkm::tom
