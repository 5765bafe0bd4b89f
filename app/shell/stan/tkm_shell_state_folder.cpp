// The open project folder: choosing, opening and re-reading it, scanning its PDFs and
// editing its project data: commands of the main screen's state.
#include "app/shell/stan/tkm_shell_state.h"

#include <QPointer>

namespace tkm::stan {

using drzewo::PozycjaListy;

void TkmShellState::_wybierzFolder()
{
    const Rozmowa::WyborFolderu wybor = rozmowa.wybierzFolder();
    // A picker that failed to open is reported, while a picker closed without a choice leaves
    // everything as it was and says nothing.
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
    // Collapsed folders carry over to the new reading only while no search is active; during a
    // search an empty set is passed instead.
    const tom::Projekt::Otwarcie otwarcie =
        projektTomu.otworz(sciezka, filtrAktywny() ? QSet<QString>() : projekt().zwinniete());
    // A failed opening empties the shown rows and redraws before the message, so no rows of an
    // earlier listing stay on screen behind it. Columns and the scan are not touched.
    if (otwarcie.blad) {
        filtr.wyczyscWidoczne();
        Q_EMIT zmieniono();
        _komunikat(*otwarcie.blad);
        return;
    }
    _przeliczFiltr();
    Q_EMIT zmieniono();

    const auto_pliki::WynikAutoPlikow &autoPliki = otwarcie.autoPliki;
    if (autoPliki.liczba() > 0)
        _komunikat(QStringLiteral("Dopisano pliki automatyczne — %1").arg(autoPliki.podsumowanie()));
    // Only the first error is quoted after the count: with three failures the text says "3 plików"
    // and then the first reason, with one failure "1 pliku".
    if (const qsizetype n = autoPliki.bledy.size(); n > 0)
        _komunikat(
            QStringLiteral("Nie udało się dopisać %1 %2: %3")
                .arg(n)
                .arg(n == 1 ? QStringLiteral("pliku") : QStringLiteral("plików"), autoPliki.bledy.first()));

    // Said each time, after the other messages: rows that are not in the table are not
    // numbered, exported or renamed either.
    if (const QStringList poza = projekt().opisPozaDrzewem(); !poza.isEmpty())
        _komunikat(poza.join(QLatin1Char('\n')));

    // Every reload through `_odswiez` passes here too, so it also loads the column layout again
    // and starts a new scan.
    _wczytajKolumny(sciezka);
    projektTomu.skanujPdf();
}

void TkmShellState::_odswiez()
{
    if (projekt().folder())
        _otworzFolder(*projekt().folder());
}

void TkmShellState::_edytujDaneProjektu()
{
    if (!projekt().folder()) {
        _komunikat(QStringLiteral("Najpierw wybierz folder projektu."));
        return;
    }
    QPointer<TkmShellState> ja(this);
    const std::optional<dane_projektu::DaneProjektu> wynik =
        rozmowa.daneProjektu(projekt().dane() ? *projekt().dane() : dane_projektu::domyslneDaneProjektu());
    // The state may be destroyed while the dialog is open, so `ja` must be tested before any
    // member is read; the other two tests cover a cancelled dialog and a folder no longer open.
    if (!ja || !wynik || !projekt().folder())
        return;

    const tom::Projekt::ZapisDanych zapis = projektTomu.zapiszDane(*wynik);
    Q_EMIT zmieniono();

    if (zapis.zapisano) {
        _komunikat(zapis.kopiaUszkodzonych.isEmpty()
                       ? QStringLiteral("Dane projektu zapisane.")
                       : dane_projektu::komunikatKopiiUszkodzonych(zapis.kopiaUszkodzonych));
        _odswiez();
    } else {
        _komunikat(QStringLiteral("Nie udało się zapisać ustawienia-projektu.json w tym folderze."));
    }
}

void TkmShellState::_ustawieniaDomyslne()
{
    // Acts only when the last reading of the folder recorded a settings error, so a readable
    // settings file is never moved aside.
    if (!projekt().folder() || !projekt().bladUstawien())
        return;
    const QString folder = *projekt().folder();
    const std::optional<QString> kopia = dane_projektu::odlozUszkodzoneUstawienia(folder);
    // The reload must come before the outcome is judged, because `bladUstawien()` below has to
    // describe the file as it is now. No copy and a remaining error means the file could not be
    // moved; no copy and no error means there is nothing left to report.
    _odswiez();
    if (kopia)
        _komunikat(dane_projektu::komunikatKopiiUszkodzonych(*kopia, false));
    else if (projekt().bladUstawien())
        _komunikat(QStringLiteral("Nie udało się odłożyć uszkodzonego pliku ustawienia-projektu.json — "
                                  "plik został bez zmian."));
}

} // namespace tkm::stan
