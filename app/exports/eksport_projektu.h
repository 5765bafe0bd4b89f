#pragma once

#include "app/exports/spis_tresci.h"
#include "app/project/dane_projektu.h"
#include "app/project/drzewo.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

// The two spreadsheet exports of an open project, written into its folder. They read the
// project through a view the caller fills in and never change what the caller holds; the
// caller (the main screen or `tkm`) presents the result record and refreshes its own rows.
namespace tkm::eksport_projektu {

// What the exports read of the open project.
struct WidokProjektu
{
    QString folder;
    // The table's rows in their order (the table export writes its files, skipping workbooks).
    QList<drzewo::PozycjaListy> pozycje;
    // The project data as the table uses it (installation type already completed).
    dane_projektu::DaneProjektu dane = dane_projektu::domyslneDaneProjektu();
    // Report lines on what the table's limits left out.
    QStringList pozaTabela;
    // A file row's 16 exported cells, as the table shows them.
    std::function<QVariantList(const drzewo::PozycjaListy &)> komorkiWiersza;
    // A file row's manual group and file number and its page range.
    std::function<spis_tresci::WpisyRowu(const drzewo::PozycjaListy &)> wpisyRowu;
};

// The outcome of one export: the file written and the report's lines, or the message that
// says why nothing was written.
struct WynikEksportu
{
    QString sciezka;
    QString nazwa;
    int pozycji = 0;
    QString tytul;
    QStringList raport;
    QString blad;

    bool ok() const { return blad.isEmpty(); }
};

// The whole table into a new workbook "dokumentacja {numer} {RRRR-MM-DD}.xlsx" (" (2)" and on
// when taken), created exclusively so an existing workbook is never replaced.
WynikEksportu eksportujTabele(const WidokProjektu &widok);

// The table of contents into "Spis treści.xlsx", replacing the previous one atomically. The
// tree, the project data and the names are read afresh from the folder, with nothing
// collapsed; the manual entries and page ranges are the view's.
WynikEksportu eksportujSpisTresci(const WidokProjektu &widok);

// Whether a file name is a spreadsheet (such files are not rows of the table export).
bool jestSkoroszytem(const QString &nazwa);

} // namespace tkm::eksport_projektu
