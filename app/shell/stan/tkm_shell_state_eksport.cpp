#include "app/shell/stan/tkm_shell_state.h"

#include "app/exports/eksport_xlsx.h"
#include "app/exports/spis_tresci.h"
#include "app/platforma/platforma.h"
#include "app/platforma/wolna_nazwa.h"
#include "app/shell/stan/komorki.h"

#include <QDate>
#include <QRegularExpression>

namespace tkm::stan {

using drzewo::PozycjaListy;

namespace {

// Bytes as megabytes with two decimals and a decimal comma ("1,25").
QString megabajty(qint64 bajty)
{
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

} // namespace

bool TkmShellState::_jestSkoroszytem(const QString &nazwa)
{
    const QString male = nazwa.toLower();
    return male.endsWith(QLatin1String(".xlsx")) || male.endsWith(QLatin1String(".xls")) ||
           male.endsWith(QLatin1String(".ods"));
}

QString TkmShellState::_bazaNazwyXlsx() const
{
    QString numer = dane() ? dane()->numerProjektu.trimmed() : QString();
    numer.replace(QLatin1Char('/'), QLatin1Char('-'));
    return numer.isEmpty() ? QStringLiteral("dokumentacja %1").arg(dzis())
                           : QStringLiteral("dokumentacja %1 %2").arg(numer, dzis());
}

QStringList TkmShellState::_blokTytulowyXlsx(int liczba) const
{
    const dane_projektu::DaneProjektu &d = dane() ? *dane() : dane_projektu::domyslneDaneProjektu();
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
        if (!pola.isEmpty())
            wynik << pola.join(QString(8, QLatin1Char(' ')));
    }
    return wynik;
}

QVariantList TkmShellState::_wierszXlsx(const PozycjaListy &wiersz) const
{
    const komorki::Wiersz przygotowany = komorki::przygotuj(*this, wiersz);
    QVariantList wartosci;
    for (int kolumna = 1; kolumna <= 16; ++kolumna)
        wartosci << komorki::wartoscEksportu(*this, przygotowany, kolumna);
    return wartosci;
}

void TkmShellState::_eksportXlsx()
{
    if (!folder()) {
        _komunikat(QStringLiteral("Eksport XLSX — najpierw wskaż folder projektu"));
        return;
    }
    const QString projekt = *folder();
    QList<PozycjaListy> wiersze;
    for (const PozycjaListy &wiersz : std::as_const(pozycje()))
        if (!wiersz.czyFolder && !_jestSkoroszytem(wiersz.nazwa))
            wiersze << wiersz;
    if (wiersze.isEmpty()) {
        _komunikat(QStringLiteral("Eksport XLSX — brak plików do opisania"));
        return;
    }
    try {
        eksport_xlsx::ArkuszDokumentacji arkusz;
        arkusz.nazwa = QStringLiteral("Dane");
        arkusz.wierszeTytulu = _blokTytulowyXlsx(static_cast<int>(wiersze.size()));
        arkusz.naglowek = naglowekXlsx();
        for (const PozycjaListy &wiersz : std::as_const(wiersze))
            arkusz.wiersze << _wierszXlsx(wiersz);
        arkusz.poziomo = true;
        arkusz.rozmiarCzcionki = 10;
        const QByteArray bajty = eksport_xlsx::zbudujXlsx(arkusz);

        // A name is taken free and the file created exclusively, so an existing workbook is
        // never overwritten, also when one appears between the look and the write.
        const platforma::NowyPlik nowy = platforma::utworzPodWolnaNazwa(
            projekt, _bazaNazwyXlsx(), QString(), QStringLiteral(".xlsx"), bajty);
        if (!nowy.ok())
            throw std::runtime_error(nowy.blad.toStdString());
        const QString &nazwaPliku = nowy.nazwa;
        const QString &sciezka = nowy.sciezka;

        // What the table left out, as the rows exported now (the refresh below adds the workbook).
        const QStringList pozaTabela = opisPozaDrzewem();

        _odswiez();
        _zaznaczJedna(sciezka);
        const QStringList linie =
            QStringList{
                QStringLiteral("Plik: %1").arg(nazwaPliku),
                QStringLiteral("Folder: %1").arg(projekt),
                QStringLiteral("Pozycji w arkuszu: %1").arg(wiersze.size()),
                QStringLiteral("Kolumny: %1").arg(arkusz.naglowek.size()),
                QStringLiteral("Rozmiar: %1 MB").arg(megabajty(bajty.size())),
                QStringLiteral("Zakładka „Dane”, wydruk A4 poziomo, marginesy 2 cm / 1 cm"),
            } +
            pozaTabela;
        _oknoInfo({QStringLiteral("Zamknij")}, ikona_info::sukces, linie.join(QLatin1Char('\n')),
                  QStringLiteral("Eksport XLSX — gotowe"));
    } catch (const std::exception &e) {
        _komunikat(QStringLiteral("Eksport XLSX — błąd: %1").arg(QString::fromUtf8(e.what())));
    }
}

bool TkmShellState::_folderNieprzetwarzany(const PozycjaListy &wiersz) const
{
    const QStringList wzorce = dane() ? dane()->wykluczoneFoldery : dane_projektu::domyslneWykluczenia();
    return spis_tresci::pozycjaNieprzetwarzana(wiersz, wzorce);
}

void TkmShellState::_eksportSpisTresci()
{
    if (!folder()) {
        _komunikat(QStringLiteral("Spis treści — najpierw wskaż folder projektu"));
        return;
    }
    const QString projekt = *folder();
    try {
        // The tree, the project data and the names are read afresh, with nothing collapsed;
        // the manual entries and the numbering are the table's.
        drzewo::PozaDrzewem poza;
        const QList<PozycjaListy> drzewo = drzewo::czytajDrzewo(projekt, {}, &poza);
        if (drzewo.isEmpty()) {
            _komunikat(QStringLiteral("Spis treści — folder projektu jest pusty"));
            return;
        }
        const dane_projektu::DaneProjektu pelne =
            dane_projektu::uzupelnijInstalacje(dane_projektu::wczytajDaneProjektu(projekt), projekt);
        const QString separator = nazwy_plikow::poprawnySeparator(pelne.separator);
        const QHash<QString, nazwy_plikow::NazwaPliku> policzone =
            nazwy_plikow::policzNazwyDrzewa(drzewo, projekt, pelne);

        const QList<PozycjaListy> opisywane =
            spis_tresci::pozycjeSpisuTresci(spis_tresci::bezFolderowNieprzetwarzanych(
                drzewo, [this](const PozycjaListy &wiersz) { return _folderNieprzetwarzany(wiersz); }));
        const QList<spis_tresci::WpisSpisu> wpisy = spis_tresci::wpisySpisuTresci(
            opisywane, policzone, separator, [this](const PozycjaListy &wiersz) {
                return spis_tresci::WpisyRowu{reczneGrupy().value(wiersz.sciezka),
                                              reczneNrPliku().value(wiersz.sciezka), _zakresStrony(wiersz)};
            });
        const qsizetype plikow =
            std::count_if(wpisy.cbegin(), wpisy.cend(), [](const auto &w) { return !w.czyFolder; });
        if (plikow == 0) {
            _komunikat(QStringLiteral("Spis treści — brak plików do opisania"));
            return;
        }

        const QByteArray bajty = spis_tresci::zbudujSpisTresci(
            spis_tresci::tytulSpisuTresci(pelne.numerProjektu, pelne.projekt), wpisy);
        const QString nazwaPliku = QStringLiteral("Spis treści.xlsx");
        const QString sciezka = platforma::polaczSciezke(projekt, nazwaPliku);
        // The fixed name replaces the previous table of contents, atomically, so a failure
        // (the file open in a spreadsheet program, a full disk) leaves the old one whole.
        const platforma::WynikOperacji zapis = platforma::zapiszAtomowo(sciezka, bajty);
        if (!zapis.ok())
            throw std::runtime_error(zapis.blad.toStdString());

        _odswiez();
        _zaznaczJedna(sciezka);
        const QStringList linie =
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
        _oknoInfo({QStringLiteral("Zamknij")}, ikona_info::sukces, linie.join(QLatin1Char('\n')),
                  QStringLiteral("Spis treści — gotowe"));
    } catch (const drzewo::BladOdczytuFolderu &e) {
        _komunikat(QStringLiteral("Spis treści — błąd: %1").arg(e.komunikat));
    } catch (const std::exception &e) {
        _komunikat(QStringLiteral("Spis treści — błąd: %1").arg(QString::fromUtf8(e.what())));
    }
}

} // namespace tkm::stan
