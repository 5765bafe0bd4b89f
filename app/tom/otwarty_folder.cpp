/*
 * Reads a project folder in one static step that touches no member, then lets an object take the
 * result over as a whole. `czytaj` returns an `Odczyt` or throws, and the caller passes the
 * outcome to `przyjmij` or to one of the two error variants. The set of collapsed folders is left
 * alone by all three, so it outlives each read.
 */
#include "app/tom/otwarty_folder.h"

namespace tkm::tom {

OtwartyFolder::Odczyt OtwartyFolder::czytaj(const QString &sciezka, const QSet<QString> &zwiniete)
{
    Odczyt odczyt;
    // Checked before anything is written, so a folder with unusable settings gets no automatic
    // files.
    if (QString blad = dane_projektu::bladUstawienProjektu(sciezka); !blad.isEmpty())
        throw BladUstawien{std::move(blad)};
    odczyt.dane = dane_projektu::wczytajDaneProjektu(sciezka);
    // The completed copy serves only the automatic files and the names. `odczyt.dane` stays as
    // read, so that `przyjmij` can still tell a folder without a settings file.
    const dane_projektu::DaneProjektu pelne = dane_projektu::uzupelnijInstalacje(odczyt.dane, sciezka);

    // Before the tree is read, so that the new files appear in it.
    try {
        odczyt.autoPliki =
            auto_pliki::utworzAutoPliki(sciezka, pelne.autoPrzekladka, pelne.autoRezerwoweNumery,
                                        pelne.separator, pelne.wykluczoneFoldery);
    } catch (const std::exception &e) {
        // A divider that cannot be built must not keep the folder from opening.
        odczyt.autoPliki.bledy << QStringLiteral("%1: %2").arg(sciezka, QString::fromUtf8(e.what()));
    }

    odczyt.pozycje = drzewo::czytajDrzewo(sciezka, zwiniete, &odczyt.poza);
    odczyt.nazwy = nazwy_plikow::policzNazwyDrzewa(odczyt.pozycje, sciezka, pelne);
    return odczyt;
}

void OtwartyFolder::przyjmij(const QString &folder, Odczyt odczyt)
{
    sciezka = folder;
    ustawienia = odczyt.dane.has_value();
    wiersze = std::move(odczyt.pozycje);
    nazwyPlikow = std::move(odczyt.nazwy);
    poza = std::move(odczyt.poza);
    bladOdczytu.reset();
    bladUstawienPliku = false;
    daneProjektu = std::move(odczyt.dane);
}

void OtwartyFolder::przyjmijBlad(const QString &folder, const QString &komunikat)
{
    sciezka = folder;
    ustawienia = false;
    wiersze.clear();
    nazwyPlikow.clear();
    poza = {};
    bladOdczytu = QStringLiteral("Nie można odczytać folderu: %1").arg(komunikat);
    bladUstawienPliku = false;
    daneProjektu.reset();
}

void OtwartyFolder::przyjmijBladUstawien(const QString &folder, const QString &komunikat)
{
    // This call has to come first: it sets its own message and clears the flag, and both are then
    // overwritten below.
    przyjmijBlad(folder, komunikat);
    bladOdczytu =
        komunikat + QStringLiteral("\n\nPopraw plik i odśwież listę albo zacznij od ustawień domyślnych — "
                                   "uszkodzony plik zostanie zachowany obok jako kopia.");
    bladUstawienPliku = true;
}

void OtwartyFolder::ustawDane(dane_projektu::DaneProjektu nowe, bool zapisano)
{
    // The edit is kept even when it was not saved; `ustawienia` then keeps its earlier value.
    daneProjektu = std::move(nowe);
    if (zapisano)
        ustawienia = true;
}

void OtwartyFolder::przelaczZwiniecie(const QString &folder)
{
    if (!zwinieteFoldery.remove(folder))
        zwinieteFoldery.insert(folder);
}

} // namespace tkm::tom
