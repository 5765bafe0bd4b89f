#pragma once

#include "app/pdf_forming/auto_pliki.h"
#include "app/project/dane_projektu.h"
#include "app/project/drzewo.h"
#include "app/project/nazwy_plikow.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace tkm::tom {

// The open project folder: its tree as read, its settings and the names the
// rules give its files, and which of its folders the user collapsed. A read replaces all of
// it at once, so nothing ever shows the tree of one folder with the names of another.
class OtwartyFolder
{
public:
    // What one read of a folder found.
    struct Odczyt
    {
        QList<drzewo::PozycjaListy> pozycje;
        std::optional<dane_projektu::DaneProjektu> dane; // none: no settings file
        QHash<QString, nazwy_plikow::NazwaPliku> nazwy;
        auto_pliki::WynikAutoPlikow autoPliki;
        drzewo::PozaDrzewem poza; // what the tree's row and depth limits left out
    };

    // A settings file that is there but cannot be used: nothing of the folder is read with
    // defaults in its place.
    struct BladUstawien
    {
        QString komunikat;
    };

    // Reads the settings of `sciezka`, writes its automatic files (so that they appear in
    // the tree), reads the tree without descending into `zwiniete` and names its files.
    // Throws drzewo::BladOdczytuFolderu when the folder itself cannot be read, BladUstawien
    // when its settings file cannot be.
    static Odczyt czytaj(const QString &sciezka, const QSet<QString> &zwiniete);

    // Shows what a read of `sciezka` found.
    void przyjmij(const QString &sciezka, Odczyt odczyt);
    // `sciezka` could not be read: an empty folder with the reason shown instead.
    void przyjmijBlad(const QString &sciezka, const QString &komunikat);
    // The settings of `sciezka` cannot be read: the same empty view, with the settings' error.
    void przyjmijBladUstawien(const QString &sciezka, const QString &komunikat);
    // Whether the settings file was the reason of the error shown.
    bool bladUstawien() const { return bladUstawienPliku; }
    // The project data as the user edited it; `zapisano` when the settings file now holds it.
    void ustawDane(dane_projektu::DaneProjektu nowe, bool zapisano);
    // Collapses an expanded folder or expands a collapsed one (the next read shows it).
    void przelaczZwiniecie(const QString &sciezka);

    const std::optional<QString> &folder() const { return sciezka; }
    const std::optional<bool> &maUstawienia() const { return ustawienia; }
    const std::optional<dane_projektu::DaneProjektu> &dane() const { return daneProjektu; }
    const QList<drzewo::PozycjaListy> &pozycje() const { return wiersze; }
    const std::optional<QString> &blad() const { return bladOdczytu; }
    const QHash<QString, nazwy_plikow::NazwaPliku> &nazwy() const { return nazwyPlikow; }
    const QSet<QString> &zwinniete() const { return zwinieteFoldery; }
    const drzewo::PozaDrzewem &pozaDrzewem() const { return poza; }

private:
    std::optional<QString> sciezka;
    std::optional<bool> ustawienia;
    std::optional<dane_projektu::DaneProjektu> daneProjektu;
    QList<drzewo::PozycjaListy> wiersze;
    std::optional<QString> bladOdczytu;
    bool bladUstawienPliku = false;
    QHash<QString, nazwy_plikow::NazwaPliku> nazwyPlikow;
    QSet<QString> zwinieteFoldery;
    drzewo::PozaDrzewem poza;
};

} // namespace tkm::tom
