#pragma once

#include "app/project/dane_projektu.h"
#include "app/project/drzewo.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Target names of the documents in a project tree: a name is split into binder, group, file
// number and description, unnumbered files get the next number of their folder, and every
// name is checked against the firm's writing rules. Positions in names are UTF-16 code units
// (QString indices), ranges half-open.
namespace tkm::nazwy_plikow {

enum class RodzajZnacznika {
    blad,       // an error in the name (highlighted yellow)
    informacja, // information only (highlighted blue)
};

struct Zakres
{
    qsizetype poczatek = 0;
    qsizetype koniec = 0;

    QString tekst() const; // "[poczatek,koniec)"
    bool operator==(const Zakres &) const = default;
};

// One remark on a name: a short label for the remarks column, the sentence for the tooltip.
struct Uwaga
{
    QString oznaczenie;
    QString tresc;
    QList<Zakres> zakresy;
    RodzajZnacznika rodzaj = RodzajZnacznika::blad;

    bool operator==(const Uwaga &) const = default;
};

// One highlighted range of the current name, flattened from the remarks.
struct Znacznik
{
    qsizetype poczatek = 0;
    qsizetype koniec = 0;
    QString oznaczenie;
    RodzajZnacznika rodzaj = RodzajZnacznika::blad;

    QString tekst() const; // "oznaczenie poczatek-koniec"
    bool operator==(const Znacznik &) const = default;
};

// One entry of the tree in table order.
struct WezelDoNumeracji
{
    QString nazwa;
    QString sciezka;
    bool czyFolder = false;
};

// The computed name of one file.
struct NazwaPliku
{
    QString nazwa;      // current name as read
    QString grupa;      // group part of the target name
    QString segregator; // binder part, only in the binder form of a name
    QString numer;      // file number of the target name
    QString opis;       // description
    QString nowaNazwa;  // target name; equal to `nazwa` when nothing changes
    QStringList oznaczenia;
    QStringList uwagi; // each remark sentence once, in rule order
    QList<Znacznik> znaczniki;

    bool zmianaNazwy() const { return !nowaNazwa.isEmpty() && nowaNazwa != nazwa; }
};

// Names of all files of a tree, keyed by path; folders get no entry. The entries are visited
// in the given order: unnumbered files take the numbers that follow the file just before them
// in the same folder. Without a reference date the rules compare with today.
QHash<QString, NazwaPliku> policzNazwy(const QList<WezelDoNumeracji> &wezly, const QString &folderProjektu,
                                       std::optional<QDate> dataOdniesienia, const QString &typInstalacji,
                                       int limitDlugosci, const QString &separator);

// The names of a project's tree rows, in table order, under its completed settings: the
// project date as the reference date, the installation code in force (cleaned), name length
// limit and separator. What opening a folder, the table of contents and tkm compute.
QHash<QString, NazwaPliku> policzNazwyDrzewa(const QList<drzewo::PozycjaListy> &wiersze,
                                             const QString &folderProjektu,
                                             const dane_projektu::DaneProjektu &pelne);

// The name of one file. `poprzedniePdf`: numbers of up to two PDF files listed just before this
// one in the same folder, newest first.
NazwaPliku policzNazwe(std::optional<QDate> dataOdniesienia, const QString &grupa,
                       const QString &typInstalacji, int limitDlugosci, const QString &nazwa,
                       qint64 poprzedniNumer, const QList<qint64> &poprzedniePdf, const QString &separator);

// The writing rules, in rule order. `numer` is the target number, `numerWNazwie` the number as
// written in the current name (empty when the name had none).
QList<Uwaga> ocenyNazwy(std::optional<QDate> dataOdniesienia, const QString &typInstalacji, int limitDlugosci,
                        const QString &nazwa, const QString &nowaNazwa, const QString &numer,
                        const QString &numerWNazwie, const QList<qint64> &poprzedniePdf);

// Shared text and path functions.
QString grupaZFolderu(const QString &nazwaFolderu, const QString &separator);
qint64 wartoscNumeru(const QString &tekst);
QString formatNumeru(const QString &tekst);
QString poprawnySeparator(const QString &tekst);
QString oczyscNazwe(const QString &tekst);
QString sciezkaRodzica(const QString &sciezka);
QString nazwaOstatnia(const QString &sciezka);
QString separatorSciezki(const QString &sciezka);
QString bezPolskichZnakow(const QString &tekst);
QString nazwaBezPolskich(const QString &nazwa);
std::optional<Zakres> zakresNumeru(const QString &nazwa);

// What the name cell draws: the name cut into plain and highlighted runs. Overlapping markers
// colour each character once, by the marker that reaches it first.
struct FragmentNazwy
{
    QString tekst;
    qsizetype poczatek = 0;
    qsizetype koniec = 0;
    bool wyrozniony = false;
    RodzajZnacznika rodzaj = RodzajZnacznika::blad; // meaningful only when highlighted

    bool operator==(const FragmentNazwy &) const = default;
};
QList<FragmentNazwy> fragmentyNazwy(const QString &nazwa, const QList<Znacznik> &znaczniki);

// The name cell's tooltip. `nazwaPliku` is null for folders and files without a computed name;
// `opisPdf` is the PDF description, appended after an empty line when not empty.
QString podpowiedzNazwy(const QString &nazwa, const QString &sciezka, const NazwaPliku *nazwaPliku,
                        const QString &opisPdf = {});

} // namespace tkm::nazwy_plikow
