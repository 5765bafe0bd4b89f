#pragma once

#include "app/exports/eksport_xlsx.h"
#include "app/project/drzewo.h"
#include "app/project/nazwy_plikow.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The table of contents of the hand-over documentation: one line per PDF document (ordinal,
// description, page range) and a bold group line for every folder that holds such documents.
namespace tkm::spis_tresci {

// One line of the table of contents.
struct WpisSpisu
{
    QString lp;     // group prefix and file number; a folder line: the folder's group prefix
    QString opis;   // the description; a folder line: "> " and the folder name
    QString strona; // the page range; "" for a folder line
    bool czyFolder = false;

    bool operator==(const WpisSpisu &) const = default;
};

// The rows to describe: every PDF file, and every folder with a PDF somewhere below it, in
// input order.
QList<drzewo::PozycjaListy> pozycjeSpisuTresci(const QList<drzewo::PozycjaListy> &wiersze);

// The rows for which the test is false.
QList<drzewo::PozycjaListy>
bezFolderowNieprzetwarzanych(const QList<drzewo::PozycjaListy> &wiersze,
                             const std::function<bool(const drzewo::PozycjaListy &)> &test);

// Whether a row lies in, or is, an excluded folder of the project (folders above the
// project folder never count).
bool pozycjaNieprzetwarzana(const drzewo::PozycjaListy &wiersz, const QStringList &wzorce);

// The rows handed to the writer: [lp, opis, strona], empty texts as no cell, "-" in the third
// column of a folder line.
QList<QVariantList> wierszeSpisuTresci(const QList<WpisSpisu> &wpisy);
// Indices of the folder lines, printed bold.
QSet<int> pogrubioneWierszeSpisuTresci(const QList<WpisSpisu> &wpisy);

// "SPIS TREŚCI — {numer} {projekt}", or the bare "SPIS TREŚCI" without either.
QString tytulSpisuTresci(const QString &numerProjektu, const QString &projekt);

// The description without a file extension of 2 to 5 ASCII letters and digits.
QString opisBezRozszerzenia(const QString &tekst);

// What the shell gives for one file row: its manual group and file number (empty when none
// was entered) and the page range it shows (the manual one, else the automatic one, else "").
struct WpisyRowu
{
    QString grupa;
    QString numerPliku;
    QString zakres;
};

// The lines for the described rows (`pozycjeSpisuTresci` of the rows without excluded ones):
// folder lines with their group prefix, file lines numbered per group where the name has no
// number. `separator` is the project's (already checked) separator.
QList<WpisSpisu> wpisySpisuTresci(const QList<drzewo::PozycjaListy> &wiersze,
                                  const QHash<QString, nazwy_plikow::NazwaPliku> &nazwy,
                                  const QString &separator,
                                  const std::function<WpisyRowu(const drzewo::PozycjaListy &)> &wpisyRowu);

eksport_xlsx::ArkuszDokumentacji arkuszSpisuTresci(const QString &tytul, const QList<WpisSpisu> &wpisy);
QByteArray zbudujSpisTresci(const QString &tytul, const QList<WpisSpisu> &wpisy);

} // namespace tkm::spis_tresci
