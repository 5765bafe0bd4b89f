/*
 * Writes the two workbooks of a project and reports each outcome as a WynikEksportu. The table
 * export takes the rows the view already holds, while the table of contents reads the folder again
 * and borrows only the exclusion patterns and the row entries from the view. Both first gather
 * their rows, give up when no file is left, build the workbook in memory and touch the disk last.
 * Expected failures and standard exceptions alike end up as text in `blad`.
 */
#include "app/exports/eksport_projektu.h"

#include "app/exports/eksport_xlsx.h"
#include "app/platforma/platforma.h"
#include "app/platforma/wolna_nazwa.h"
#include "app/project/nazwy_plikow.h"

#include <QDate>

#include <algorithm>
#include <stdexcept>

namespace tkm::eksport_projektu {

using drzewo::PozycjaListy;

namespace {

// Bytes as megabytes with two decimals and a decimal comma ("1,25").
QString megabajty(qint64 bajty)
{
    // Divides by 1024 * 1024, so 1310720 bytes give "1,25". QString::number always writes a point,
    // which is why the replacement works under any system locale.
    return QString::number(static_cast<double>(bajty) / 1048576.0, 'f', 2)
        .replace(QLatin1Char('.'), QLatin1Char(','));
}

QString dzis()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// The table's column titles 1 to 16: the sheet's header.
QStringList naglowekXlsx()
{
    return {QStringLiteral("NAZWA PLIKU"), QStringLiteral("STRON"),    QStringLiteral("NR"),
            QStringLiteral("DATA PLIKU"),  QStringLiteral("WIELKOŚĆ"), QStringLiteral("UWAGI/TEMAT"),
            QStringLiteral("WODNY"),       QStringLiteral("STRONA"),   QStringLiteral("OK"),
            QStringLiteral("FORMAT"),      QStringLiteral("SEGR"),     QStringLiteral("GR"),
            QStringLiteral("NR PLIKU"),    QStringLiteral("PLIK"),     QStringLiteral("NOWA NAZWA"),
            QStringLiteral("BEZ PL")};
}

// A slash in the project number would act as a folder separator in the file name, so it becomes a
// hyphen: "12/2024" gives "dokumentacja 12-2024" followed by the date. A blank number leaves just
// the date.
QString bazaNazwyXlsx(const dane_projektu::DaneProjektu &dane)
{
    QString numer = dane.numerProjektu.trimmed();
    numer.replace(QLatin1Char('/'), QLatin1Char('-'));
    return numer.isEmpty() ? QStringLiteral("dokumentacja %1").arg(dzis())
                           : QStringLiteral("dokumentacja %1 %2").arg(numer, dzis());
}

// Each pair below becomes one title line. A blank value yields an empty field, which is left out
// together with its label, and a line with both fields empty is dropped. The last line always
// remains, because the count and today's date are never blank.
QStringList blokTytulowyXlsx(const dane_projektu::DaneProjektu &d, int liczba)
{
    const auto pole = [](const QString &etykieta, const QString &wartosc) {
        const QString przycieta = wartosc.trimmed();
        return przycieta.isEmpty() ? QString() : etykieta + QStringLiteral(": ") + przycieta;
    };
    const QList<std::pair<QString, QString>> linie{
        {pole(QStringLiteral("NUMER PROJEKTU"), d.numerProjektu), pole(QStringLiteral("PROJEKT"), d.projekt)},
        {pole(QStringLiteral("INSTALACJA"), d.instalacja), pole(QStringLiteral("WYKONAWCA"), d.wykonawca)},
        {pole(QStringLiteral("WYKONAŁ"), d.wykonal), pole(QStringLiteral("DATA"), d.data)},
        {pole(QStringLiteral("POZYCJI"), QString::number(liczba)),
         pole(QStringLiteral("WYGENEROWANO"), dzis())},
    };
    QStringList wynik;
    for (const auto &[pierwsze, drugie] : linie) {
        QStringList pola;
        for (const QString &p : {pierwsze, drugie})
            if (!p.isEmpty())
                pola << p;
        // Two filled fields are set apart by eight spaces; a single one stands alone without
        // padding.
        if (!pola.isEmpty())
            wynik << pola.join(QString(8, QLatin1Char(' ')));
    }
    return wynik;
}

// ok() looks only at `blad`, so the text passed here must not be empty or the failure would read
// as a success.
WynikEksportu blad(const QString &tekst)
{
    WynikEksportu wynik;
    wynik.blad = tekst;
    return wynik;
}

} // namespace

bool jestSkoroszytem(const QString &nazwa)
{
    // Lower-casing first lets "Raport.XLSX" match as well.
    const QString male = nazwa.toLower();
    return male.endsWith(QLatin1String(".xlsx")) || male.endsWith(QLatin1String(".xls")) ||
           male.endsWith(QLatin1String(".ods"));
}

WynikEksportu eksportujTabele(const WidokProjektu &widok)
{
    // Filtered before anything else, because the title block, the sheet and the report all take
    // their count from this list.
    QList<PozycjaListy> wiersze;
    for (const PozycjaListy &wiersz : widok.pozycje)
        if (!wiersz.czyFolder && !jestSkoroszytem(wiersz.nazwa))
            wiersze << wiersz;
    if (wiersze.isEmpty())
        return blad(QStringLiteral("Eksport XLSX — brak plików do opisania"));
    // zbudujXlsx reports a missing ZIP library or failed packing by throwing; the handler below
    // turns that into an ordinary error result.
    try {
        eksport_xlsx::ArkuszDokumentacji arkusz;
        arkusz.nazwa = QStringLiteral("Dane");
        arkusz.wierszeTytulu = blokTytulowyXlsx(widok.dane, static_cast<int>(wiersze.size()));
        arkusz.naglowek = naglowekXlsx();
        // The view must supply komorkiWiersza: calling an empty std::function throws, which would
        // end the export with an error. The cells should follow the order of naglowekXlsx, since
        // columns are matched by position alone.
        for (const PozycjaListy &wiersz : std::as_const(wiersze))
            arkusz.wiersze << widok.komorkiWiersza(wiersz);
        arkusz.poziomo = true;
        arkusz.rozmiarCzcionki = 10;
        const QByteArray bajty = eksport_xlsx::zbudujXlsx(arkusz);

        // A name is taken free and the file created exclusively, so an existing workbook is
        // never overwritten, also when one appears between the look and the write.
        const platforma::NowyPlik nowy = platforma::utworzPodWolnaNazwa(
            widok.folder, bazaNazwyXlsx(widok.dane), QString(), QStringLiteral(".xlsx"), bajty);
        if (!nowy.ok())
            return blad(QStringLiteral("Eksport XLSX — błąd: %1").arg(nowy.blad));

        WynikEksportu wynik;
        // Path and name are taken from the write's result, because the name chosen there may
        // differ from the base name when that one is taken.
        wynik.sciezka = nowy.sciezka;
        wynik.nazwa = nowy.nazwa;
        wynik.pozycji = static_cast<int>(wiersze.size());
        wynik.tytul = QStringLiteral("Eksport XLSX — gotowe");
        wynik.raport =
            QStringList{
                QStringLiteral("Plik: %1").arg(nowy.nazwa),
                QStringLiteral("Folder: %1").arg(widok.folder),
                QStringLiteral("Pozycji w arkuszu: %1").arg(wiersze.size()),
                QStringLiteral("Kolumny: %1").arg(arkusz.naglowek.size()),
                QStringLiteral("Rozmiar: %1 MB").arg(megabajty(bajty.size())),
                QStringLiteral("Zakładka „Dane”, wydruk A4 poziomo, marginesy 2 cm / 1 cm"),
            } +
            widok.pozaTabela;
        return wynik;
    } catch (const std::exception &e) {
        return blad(QStringLiteral("Eksport XLSX — błąd: %1").arg(QString::fromUtf8(e.what())));
    }
}

WynikEksportu eksportujSpisTresci(const WidokProjektu &widok)
{
    const QString &projekt = widok.folder;
    try {
        // Filled while the tree is read; its description is appended to the report at the end.
        drzewo::PozaDrzewem poza;
        const QList<PozycjaListy> drzewo = drzewo::czytajDrzewo(projekt, {}, &poza);
        if (drzewo.isEmpty())
            return blad(QStringLiteral("Spis treści — folder projektu jest pusty"));
        // Unreadable settings stop the export here, before any name is computed from the project
        // data.
        if (const QString bladUstawien = dane_projektu::bladUstawienProjektu(projekt);
            !bladUstawien.isEmpty())
            return blad(QStringLiteral("Spis treści — błąd: %1").arg(bladUstawien));
        // Read afresh and then completed with the installation. The names, the separator and the
        // title come from this record, not from widok.dane.
        const dane_projektu::DaneProjektu pelne =
            dane_projektu::uzupelnijInstalacje(dane_projektu::wczytajDaneProjektu(projekt), projekt);
        const QString separator = nazwy_plikow::poprawnySeparator(pelne.separator);
        const QHash<QString, nazwy_plikow::NazwaPliku> policzone =
            nazwy_plikow::policzNazwyDrzewa(drzewo, projekt, pelne);

        // The exclusion patterns are the exception: they come from the view. The lambda below
        // holds them by reference, which is fine because the view outlives the call.
        const QStringList &wzorce = widok.dane.wykluczoneFoldery;
        // Two steps, in this order: unprocessed folders are taken out of the tree first, then the
        // entries for the contents are chosen from what remains.
        const QList<PozycjaListy> opisywane = spis_tresci::pozycjeSpisuTresci(
            spis_tresci::bezFolderowNieprzetwarzanych(drzewo, [&wzorce](const PozycjaListy &wiersz) {
                return spis_tresci::pozycjaNieprzetwarzana(wiersz, wzorce);
            }));
        const QList<spis_tresci::WpisSpisu> wpisy =
            spis_tresci::wpisySpisuTresci(opisywane, policzone, separator, widok.wpisyRowu);
        // Group rows are entries too, so the files are counted separately. With 12 entries of
        // which 3 are folders, the report gives 9 items and 3 group rows, and a list holding
        // nothing but folders is refused.
        const qsizetype plikow =
            std::count_if(wpisy.cbegin(), wpisy.cend(), [](const auto &w) { return !w.czyFolder; });
        if (plikow == 0)
            return blad(QStringLiteral("Spis treści — brak plików do opisania"));

        const QByteArray bajty = spis_tresci::zbudujSpisTresci(
            spis_tresci::tytulSpisuTresci(pelne.numerProjektu, pelne.projekt), wpisy);
        const QString nazwaPliku = QStringLiteral("Spis treści.xlsx");
        const QString sciezka = platforma::polaczSciezke(projekt, nazwaPliku);
        // The fixed name replaces the previous table of contents, atomically, so a failure
        // (the file open in a spreadsheet program, a full disk) leaves the old one whole; a
        // link of that name leading out of the project is not written through.
        platforma::OpcjeZapisu opcje;
        // Tells the write which folder is the project's, which the check on links described above
        // depends on.
        opcje.folderProjektu = projekt;
        const platforma::WynikOperacji zapis = platforma::zapiszAtomowo(sciezka, bajty, opcje);
        if (!zapis.ok())
            return blad(QStringLiteral("Spis treści — błąd: %1").arg(zapis.blad));

        WynikEksportu wynik;
        wynik.sciezka = sciezka;
        wynik.nazwa = nazwaPliku;
        wynik.pozycji = static_cast<int>(plikow);
        wynik.tytul = QStringLiteral("Spis treści — gotowe");
        wynik.raport =
            QStringList{
                QStringLiteral("Plik: %1").arg(nazwaPliku),
                QStringLiteral("Folder: %1").arg(projekt),
                QStringLiteral("Pozycji w spisie: %1").arg(plikow),
                QStringLiteral("Wierszy grup: %1").arg(wpisy.size() - plikow),
                QStringLiteral("Zakres: pliki PDF i foldery, w których taki plik jest"),
                QStringLiteral("Rozmiar: %1 MB").arg(megabajty(bajty.size())),
                QStringLiteral("Nazwa stała (bez daty) — poprzedni spis został nadpisany."),
                QStringLiteral("Wydruk A4 pionowo, marginesy 2,1 / 0,6 / 1,9 / 1,9 cm"),
            } +
            drzewo::opisPozaDrzewem(poza, projekt);
        // This exception carries its message as a QString in `komunikat`, so it has its own
        // handler instead of going through what().
        return wynik;
    } catch (const drzewo::BladOdczytuFolderu &e) {
        return blad(QStringLiteral("Spis treści — błąd: %1").arg(e.komunikat));
    } catch (const std::exception &e) {
        return blad(QStringLiteral("Spis treści — błąd: %1").arg(QString::fromUtf8(e.what())));
    }
}

} // namespace tkm::eksport_projektu
