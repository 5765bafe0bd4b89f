#pragma once

#include "app/platforma/tozsamosc_pliku.h"
#include "app/project/dane_projektu.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <stdexcept>

// The project folder read as one flat list of rows, depth-first, each row carrying its depth
// so that the table can indent it; the filter over that list; the small path functions the
// main screen uses. Everything reads the disk synchronously.
namespace tkm::drzewo {

// One row of the flattened tree. Rows are identified by `sciezka` everywhere.
struct PozycjaListy
{
    QString nazwa;                      // last component of the path, as listed
    QString sciezka;                    // full path: the folder read, the separator, the name
    bool czyFolder = false;             // links and junctions count as files: the listing never follows them
    qint64 rozmiar = 0;                 // bytes; 0 when the status could not be read
    std::optional<QDateTime> zmieniony; // none when the status could not be read
    int poziom = 0;                     // 0 for the project folder's own entries
    bool zwiniety = false;              // a folder whose path is in the collapsed set
    bool maDzieci = false;              // a folder whose listing was read and is not empty
    // A folder that could not be listed: the system's reason, in Polish. Never taken for an
    // empty folder: the rows of its files are missing, and every command says so.
    std::optional<QString> blad;
    // A file as it was listed: a batch rename moves it only while it is still that file.
    std::optional<platforma::TozsamoscPliku> tozsamosc;

    bool operator==(const PozycjaListy &) const = default;
};

// The folder itself could not be listed; `komunikat` is the system's reason.
struct BladOdczytuFolderu : std::runtime_error
{
    explicit BladOdczytuFolderu(const QString &komunikat);
    QString komunikat;
};

inline constexpr int maksWierszy = 3000;
// Folders at this depth are shown without their contents.
inline constexpr int maksPoziom = 8;

// The direct entries of one folder, files first, then folders, each group by lower-cased
// name in code-unit order. The settings file is left out. Throws BladOdczytuFolderu.
QList<PozycjaListy> czytajFolder(const QString &sciezka);

// A folder of the tree that could not be listed, with the system's reason.
struct FolderNieczytelny
{
    QString sciezka;
    QString powod;
    bool operator==(const FolderNieczytelny &) const = default;
};

// What the row and depth limits kept out of a tree, so that it can be said.
struct PozaDrzewem
{
    // Rows past `maksWierszy`, counted as the tree would have shown them, up to
    // `maksLiczonychPoza`; `wiecejWierszy` when the count stopped there.
    qsizetype wierszy = 0;
    bool wiecejWierszy = false;
    // Shown folders at depth `maksPoziom` that have contents the table does not show.
    QStringList folderyZaGlebokie;
    // Folders that could not be listed (their rows carry the reason): their contents are missing.
    QList<FolderNieczytelny> folderyNieczytelne;

    bool pusto() const { return wierszy == 0 && folderyZaGlebokie.isEmpty() && folderyNieczytelne.isEmpty(); }
    bool operator==(const PozaDrzewem &) const = default;
};
inline constexpr qsizetype maksLiczonychPoza = 100000;

// The whole tree in display order: every folder row is followed by its expanded subtree.
// Collapsed folders are listed (to know whether they have contents) but not descended.
// At most `maksWierszy` rows. Throws BladOdczytuFolderu only for the top folder; a sub-folder
// that cannot be listed is a row with its `blad` and no contents. `poza`, when given, receives
// what the limits and the unreadable folders left out.
QList<PozycjaListy> czytajDrzewo(const QString &sciezka, const QSet<QString> &zwinniete = {},
                                 PozaDrzewem *poza = nullptr);

// The Polish lines that say what the limits left out (none when nothing was), the folders
// relative to the project folder.
QStringList opisPozaDrzewem(const PozaDrzewem &poza, const QString &folder);

// Rows whose name contains `zawiera1` and `zawiera2` and not `bezTego` (each ignored when
// blank, all compared lower-cased), together with every ancestor folder of a match.
QList<PozycjaListy> filtrujDrzewo(const QList<PozycjaListy> &wiersze, const QString &zawiera1,
                                  const QString &zawiera2, const QString &bezTego);

// Last non-empty component of a path split at "\" and "/", or the path unchanged.
QString nazwaOstatnia(const QString &sciezka);

// The name without its last extension; a name starting with its only dot keeps it.
QString nazwaBezRozszerzenia(const QString &nazwa);

// --- What the main screen asks about paths of its open project ---------------------------
// `dane` is the settings the main screen holds (none when the folder has none), `folder`
// the open project folder (none when no folder is open).

// Whether the path lies in an excluded folder (the settings' list, or the default one) inside
// the open project; folders above the project never count, nor does a path outside it.
bool folderPomijany(const QString &sciezka, const std::optional<dane_projektu::DaneProjektu> &dane,
                    const std::optional<QString> &folder);

// Whether a file row lies in an excluded folder of the project (the row's depth tells which
// folders of its path are the project's); false for folder rows.
bool pomijanyPdf(const PozycjaListy &wiersz, const std::optional<dane_projektu::DaneProjektu> &dane);

// pomijanyPdf for every row of a pass over the tree: the patterns are prepared once and each
// folder is decided once for all of its files (a path's answer depends only on the folder it
// lies in and that folder's depth), so a pass costs no lower-casing per row.
class PomijanePdf
{
public:
    explicit PomijanePdf(const std::optional<dane_projektu::DaneProjektu> &dane);
    bool operator()(const PozycjaListy &wiersz);

private:
    struct Decyzja
    {
        int poziom = 0;
        bool pomijany = false;
    };
    dane_projektu::WzorceWykluczen wzorce;
    QString ostatniFolder; // the folder decided last: a folder's files come one after another
    Decyzja ostatnia;
    bool jestOstatnia = false;
    QHash<QString, Decyzja> foldery;
};

// How many folders of the project lie between the project folder and the path's own name;
// none when the path is not inside the folder.
std::optional<int> poziomWProjekcie(const QString &sciezka, const QString &folder);

// The name of the folder holding the path, as the footer check compares it; the open
// project folder by its `nazwaFolderu`.
QString folderRodzica(const QString &sciezka, const std::optional<QString> &folder);

// The path without trailing separators.
QString bezUkonczen(const QString &sciezka);

} // namespace tkm::drzewo
