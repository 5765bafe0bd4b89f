#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tkm::zmiana_nazw {
struct Zmiana;
struct WynikZmianNazw;
} // namespace tkm::zmiana_nazw

// The project's journal of the changes our commands make to its files, so that each can be
// taken back: stamps appended to a file are cut off again, a rewritten file gets its kept
// original back, a rename is renamed back. It lives in a hidden folder of the project
// (`dane_projektu::folderDziennika`) that the tree, the exports, the renames and the volume never see.
// The journal is one file of JSON lines that only ever grows by whole lines, so a process
// killed at any moment leaves it readable: a torn last line is ignored, and a change written
// to disk but not yet to the journal simply cannot be undone (the file itself is whole).
namespace tkm::tom {

// How long kept originals stay and how much they may take before the oldest go.
struct PolitykaKopii
{
    int dni = 30;
    qint64 bajty = qint64(2) * 1024 * 1024 * 1024;
};

enum class RodzajZmiany { dopisanie, przepisanie, zmianaNazwy };

// One file of one operation.
struct ZmianaPliku
{
    RodzajZmiany rodzaj = RodzajZmiany::przepisanie;
    QString sciezka;         // the file as the operation left it
    QString poprzednia;      // a rename: where it was
    qint64 dlugoscPrzed = 0; // an append: the length to cut back to
    qint64 dlugoscPo = 0;
    QByteArray skrot; // SHA-256: of the appended bytes, or of the whole file after
    QString kopia;    // a rewrite: the kept original (absolute)
    bool cofnieta = false;
};

struct Operacja
{
    QString id;
    QString tytul; // "Wpisz stopkę i numer strony"
    QDateTime czas;
    QList<ZmianaPliku> zmiany;

    // "Wpisz stopkę i numer strony — 20 plików, 14:32"
    QString opis() const;
};

struct WynikCofniecia
{
    QString tytul;        // the operation undone, as `Operacja::opis`
    QStringList cofniete; // file names
    QStringList odmowy;   // "{name} — {reason}" for each file left as it is
    bool ok() const { return odmowy.isEmpty(); }
    QStringList raport() const;
};

class Dziennik
{
public:
    explicit Dziennik(QString folderProjektu, PolitykaKopii polityka = {});

    // A file about to be overwritten: its original kept as a second name (a hard link, where
    // the file system has them; a copy elsewhere), so that a rewrite can be undone and an
    // append checked. None when nothing could be kept (the write may go on, without undo).
    struct Przed
    {
        QString sciezka;
        QString kopia;
        qint64 dlugosc = 0;
    };
    std::optional<Przed> przedZapisem(const QString &sciezka);
    // The write of `przed` ended: `zapisano` false drops the kept original. `dopisano` holds the
    // source's length when the write appended to it; the kept original is then dropped too,
    // since cutting back restores it.
    std::optional<ZmianaPliku> poZapisie(const Przed &przed, bool zapisano, std::optional<qint64> dopisano);
    // A rename already done.
    static ZmianaPliku zmianaNazwy(const QString &z, const QString &na);

    // Starts an operation; its changes are then recorded one by one as each file is done, so
    // that a batch stopped or killed halfway can still be taken back as far as it got.
    void rozpocznij(const QString &tytul);
    // Whether the journal holds the change.
    bool dopisz(const ZmianaPliku &zmiana);

    // The operations still to undo, newest last.
    QList<Operacja> operacje() const;
    std::optional<Operacja> ostatnia() const;
    // Undoes the newest operation: each file only while it is still as the operation left it.
    // None when there is nothing to undo.
    std::optional<WynikCofniecia> cofnijOstatnia();

    // The kept originals: their size on disk, and pruning them by the policy (oldest first).
    qint64 zajeteMiejsce() const;
    void przytnij();
    QString folder() const { return folderDziennika; }

private:
    bool dopiszLinie(const QByteArray &linia);
    QString folderProjektu;
    QString folderDziennika;
    QString plikDziennika;
    PolitykaKopii polityka;
    QString biezacaId;
    QString biezacyTytul;
    QDateTime biezacyCzas;
    int kopii = 0;
};

// "12,3 MB" for the space the kept originals take.
QString opisMiejsca(qint64 bajty);

// Renames the files of the project and records the renames done as one operation of its
// journal ("Zmień nazwy plików").
zmiana_nazw::WynikZmianNazw zmienNazwy(const QString &folderProjektu,
                                       const QList<zmiana_nazw::Zmiana> &zmiany);

} // namespace tkm::tom
