#pragma once

#include "app/project/drzewo.h"
#include "app/project/nazwy_plikow.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Turning target names into real file names: the list of pending changes, the batch rename
// and the single rename with their messages, and the check of a name typed by hand. A rename
// never replaces anything on disk, also when another program creates the target meanwhile.
namespace tkm::zmiana_nazw {

// One file whose name differs from its target.
struct Zmiana
{
    QString sciezka;
    QString nazwa;
    QString nowaNazwa;
    // The file as the tree listed it; none: not checked.
    std::optional<platforma::TozsamoscPliku> tozsamosc = std::nullopt;

    bool operator==(const Zmiana &) const = default;
};

// The files whose target differs from their name, in table order (the order of `wiersze`).
QList<Zmiana> doZmianyNazwy(const QList<drzewo::PozycjaListy> &wiersze,
                            const QHash<QString, nazwy_plikow::NazwaPliku> &nazwy);

// Why a change is left out of a batch until the user ticks it, or none for a PDF outside the
// excluded folders: a file in an excluded folder (the final print, drawings, archives), a
// file that is not a PDF (notes, workbooks), or one of the program's own exports.
enum class PowodPominiecia { folderWykluczony, niePdf, eksportProgramu };
// `dane` and `folder` are the open project's settings and folder.
std::optional<PowodPominiecia> powodPominiecia(const Zmiana &zmiana,
                                               const std::optional<dane_projektu::DaneProjektu> &dane,
                                               const std::optional<QString> &folder);
// One entry of the batch confirmation: the change and why it starts unchecked (none: checked).
struct WyborZmiany
{
    Zmiana zmiana;
    std::optional<PowodPominiecia> powod;
};
QList<WyborZmiany> doWyboru(const QList<Zmiana> &zmiany,
                            const std::optional<dane_projektu::DaneProjektu> &dane,
                            const std::optional<QString> &folder);
// "folder wykluczony", "nie PDF", "eksport programu".
QString opisPowodu(PowodPominiecia powod);
// The table and table-of-contents workbooks the program writes into the project folder.
bool eksportProgramu(const QString &nazwa);

// The renamed entry's path: its parent, the separator the path itself uses, the new name.
QString sciezkaPoZmianie(const QString &sciezka, const QString &nowaNazwa);

// Why a typed name cannot be used, or none when it can (the text is trimmed first).
std::optional<QString> bladNazwy(const QString &tekst, const QString &obecnaNazwa);

// How many characters of the name the rename field selects at first: a file's name up to its
// last dot (the extension stays), everything for folders and names without such a dot.
qsizetype dlugoscZaznaczenia(const QString &nazwa, bool czyFolder);

// The outcome of a batch: files renamed, and one line per file that was not.
struct WynikZmianNazw
{
    int zmienione = 0;
    QStringList bledy;
    QList<std::pair<QString, QString>> zrobione; // each rename done: old path, new path

    // "Zmieniono nazwy: {n}", or "Zmieniono: {n}, pominięto: {m}" after failures.
    QString podsumowanie() const;
};

// Renames the files one by one in list order; a failure is noted and the batch goes on.
WynikZmianNazw zmienNazwy(const QList<Zmiana> &zmiany);

// The outcome of one rename: the message for the user and whether the entry was renamed.
struct WynikZmiany
{
    QString komunikat;
    bool zmieniono = false;
};

// Renames one file or folder to `nowaNazwa` in its own folder.
WynikZmiany zmienNazwe(const QString &sciezka, const QString &nowaNazwa);

} // namespace tkm::zmiana_nazw
