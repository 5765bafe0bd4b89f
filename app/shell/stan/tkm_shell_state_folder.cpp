// The open project folder: choosing, opening and re-reading it, scanning its PDFs and
// editing its project data: commands of the main screen's state.
#include "app/shell/stan/tkm_shell_state.h"

#include <QPointer>

namespace tkm::stan {

using drzewo::PozycjaListy;
using pdf_info::InfoPdf;

namespace {

bool toPdf(const PozycjaListy &wiersz)
{
    return !wiersz.czyFolder && wiersz.nazwa.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
}

} // namespace

void TkmShellState::_wybierzFolder()
{
    const Rozmowa::WyborFolderu wybor = rozmowa.wybierzFolder();
    if (!wybor.blad.isEmpty()) {
        _komunikat(QStringLiteral("Nie udało się otworzyć okna wyboru folderu: %1").arg(wybor.blad));
        return;
    }
    if (!wybor.sciezka)
        return;
    _otworzFolder(*wybor.sciezka);
}

void TkmShellState::_otworzFolder(const QString &sciezka)
{
    OtwartyFolder::Odczyt odczyt;
    const auto pokazBlad = [&] {
        filtr.wyczyscWidoczne();
        faktyPdf.clear();
        numeracjaPdf.clear();
        sumyPdf.clear();
        skan.przerwij(); // a scan of the previous folder must not fill the error view
        Q_EMIT zmieniono();
        _komunikat(*blad());
    };
    try {
        odczyt = OtwartyFolder::czytaj(sciezka, filtrAktywny() ? QSet<QString>() : zwinniete());
    } catch (const drzewo::BladOdczytuFolderu &e) {
        otwarty.przyjmijBlad(sciezka, e.komunikat);
        pokazBlad();
        return;
    } catch (const OtwartyFolder::BladUstawien &e) {
        otwarty.przyjmijBladUstawien(sciezka, e.komunikat);
        pokazBlad();
        return;
    }

    const bool tenSamFolder = folder() && *folder() == sciezka;
    if (!tenSamFolder)
        wpisyReczne.wyczysc();
    const auto_pliki::WynikAutoPlikow autoPliki = odczyt.autoPliki;
    otwarty.przyjmij(sciezka, std::move(odczyt));
    _przeliczFiltr();
    Q_EMIT zmieniono();

    if (autoPliki.liczba() > 0)
        _komunikat(QStringLiteral("Dopisano pliki automatyczne — %1").arg(autoPliki.podsumowanie()));
    if (const qsizetype n = autoPliki.bledy.size(); n > 0)
        _komunikat(
            QStringLiteral("Nie udało się dopisać %1 %2: %3")
                .arg(n)
                .arg(n == 1 ? QStringLiteral("pliku") : QStringLiteral("plików"), autoPliki.bledy.first()));

    // Said each time, after the other messages: rows that are not in the table are not
    // numbered, exported or renamed either.
    if (const QStringList poza = opisPozaDrzewem(); !poza.isEmpty())
        _komunikat(poza.join(QLatin1Char('\n')));

    _wczytajKolumny(sciezka);
    _skanujPdf();
}

void TkmShellState::_odswiez()
{
    if (folder())
        _otworzFolder(*folder());
}

void TkmShellState::_skanujPdf()
{
    QList<PozycjaListy> pliki;
    drzewo::PomijanePdf pomijane(dane());
    for (const PozycjaListy &wiersz : pozycje())
        if (toPdf(wiersz) && !pomijane(wiersz))
            pliki.append(wiersz);
    skan.skanuj(std::move(pliki));
}

// The scan hands over only what it read since the last time, so the facts are never copied
// whole; the numbering is computed once per hand-over.
void TkmShellState::_przyjmijFakty(NoweFakty &&nowe)
{
    if (nowe.odNowa)
        faktyPdf = numeracja::FaktyPdf();
    for (auto &[sciezka, info] : nowe.fakty)
        faktyPdf.insert(std::move(sciezka), std::move(info));
    if (faktyPdf.isEmpty()) {
        numeracjaPdf.clear();
        sumyPdf.clear();
    } else {
        _przeliczNumeracje();
    }
    Q_EMIT zmieniono();
}

void TkmShellState::_przeliczNumeracje()
{
    numeracja::NumeracjaISumy wynik = numeracja::numerujISumuj(pozycje(), {dane(), faktyPdf});
    numeracjaPdf = std::move(wynik.numeracja);
    sumyPdf = std::move(wynik.sumy);
}

InfoPdf TkmShellState::_czytajInfoPdf(const PozycjaListy &wiersz)
{
    return skan.czytajTeraz(wiersz.sciezka);
}

void TkmShellState::_edytujDaneProjektu()
{
    if (!folder()) {
        _komunikat(QStringLiteral("Najpierw wybierz folder projektu."));
        return;
    }
    QPointer<TkmShellState> ja(this);
    const std::optional<dane_projektu::DaneProjektu> wynik =
        rozmowa.daneProjektu(dane() ? *dane() : dane_projektu::domyslneDaneProjektu());
    if (!ja || !wynik || !folder())
        return;

    QString kopiaUszkodzonych;
    const bool zapisano = dane_projektu::zapiszDaneProjektu(*folder(), *wynik, &kopiaUszkodzonych);
    otwarty.ustawDane(*wynik, zapisano);
    _przeliczNumeracje();
    Q_EMIT zmieniono();

    if (zapisano) {
        _komunikat(kopiaUszkodzonych.isEmpty()
                       ? QStringLiteral("Dane projektu zapisane.")
                       : dane_projektu::komunikatKopiiUszkodzonych(kopiaUszkodzonych));
        _odswiez();
    } else {
        _komunikat(QStringLiteral("Nie udało się zapisać ustawienia-projektu.json w tym folderze."));
    }
}

} // namespace tkm::stan
