#pragma once

#include "app/pdf_info/pdf_info.h"
#include "app/project/dane_projektu.h"
#include "app/project/zmiana_nazw.h"
#include "app/sheets/wynik_podgladu.h"
#include "app/tom/przeglad_wydruku.h"
#include "app/tom/wpisy.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <optional>

// Icons of the report dialog (code points of the icon font).
namespace tkm::ikona_info {
inline constexpr char16_t informacja = 0xe88e;
inline constexpr char16_t sukces = 0xe86c;      // check_circle
inline constexpr char16_t blad = 0xe000;        // error
inline constexpr char16_t ostrzezenie = 0xe002; // warning: done in part
} // namespace tkm::ikona_info

namespace tkm::stan {

// The one button of every report (results, errors, "nothing to do"): the same word everywhere,
// so a user never wonders whether "OK" agrees to something.
inline QString przyciskRaportu()
{
    return QStringLiteral("Zamknij");
}

// How the main screen's state speaks to the user. The window answers with real dialogs; the
// tests and `tkm` answer without a screen.
class Rozmowa
{
public:
    virtual ~Rozmowa() = default;

    // A transient message at the bottom of the window; it replaces the one shown at once.
    virtual void komunikat(const QString &tekst) = 0;

    // A modal report dialog with the actions as buttons at the end of the button row and the
    // icon (a code point of the icon font) before the title. Returns when it is closed: the
    // index of the action chosen, or -1 when it was closed otherwise.
    virtual int oknoInfo(const QStringList &akcje, char16_t ikona, const QString &tekst,
                         const QString &tytul) = 0;

    // The system's folder picker: a path, nothing when the user cancelled, or the reason the
    // dialog itself failed.
    struct WyborFolderu
    {
        std::optional<QString> sciezka;
        QString blad;
    };
    virtual WyborFolderu wybierzFolder() = 0;

    // The questions of renaming, the project data and the manual entries. A front end that
    // cannot show them leaves them unanswered, which counts as cancelled: nothing changes.

    // A pop-up menu at the pointer (screen coordinates); an entry without a key is a divider.
    // The key of the entry chosen, none when the menu was dismissed.
    struct WpisMenu
    {
        QString klucz;
        QString tytul;
        bool wlaczony = true;
        int wysokosc = 0; // pixels; 0 for the style's own height
    };
    virtual std::optional<QString> menuPodreczne(const QList<WpisMenu> &wpisy, const QPoint &pozycja)
    {
        Q_UNUSED(wpisy);
        Q_UNUSED(pozycja);
        return std::nullopt;
    }
    // Confirmation of a batch rename that lists every change with a check box, those with a
    // reason to be left out unchecked at first; the changes checked when "Zmień nazwy" was
    // chosen, none when cancelled.
    virtual std::optional<QList<zmiana_nazw::Zmiana>>
    potwierdzZmianeNazw(const QList<zmiana_nazw::WyborZmiany> &wpisy)
    {
        Q_UNUSED(wpisy);
        return std::nullopt;
    }
    // The files a batch did not rename, one line each.
    virtual void pokazBledyNazw(const QStringList &bledy) { Q_UNUSED(bledy); }
    // A new name typed by hand (checked with `zmiana_nazw::bladNazwy`), none when cancelled.
    virtual std::optional<QString> nowaNazwa(const QString &nazwa, bool czyFolder)
    {
        Q_UNUSED(nazwa);
        Q_UNUSED(czyFolder);
        return std::nullopt;
    }
    // The project data edited, none when cancelled.
    virtual std::optional<dane_projektu::DaneProjektu> daneProjektu(const dane_projektu::DaneProjektu &start)
    {
        Q_UNUSED(start);
        return std::nullopt;
    }
    // A page range or an entry: the value, "" for back to automatic, none when cancelled.
    virtual std::optional<QString> wpisNr(const wpisy::OknoNr &okno)
    {
        Q_UNUSED(okno);
        return std::nullopt;
    }
    virtual std::optional<QString> wpisOpisu(const wpisy::OknoWpisu &okno)
    {
        Q_UNUSED(okno);
        return std::nullopt;
    }

    // The questions of the PDF commands; unanswered, nothing is transformed.

    // Overwrite the source or write a new file with the suffix: true to overwrite, false for
    // a new file, none when cancelled. `klucz` identifies the check box ("format-nadpisz");
    // `domyslnie` is its first state (the batches write in place: "Cofnij" takes them back).
    virtual std::optional<bool> pytajNadpisz(const QString &tekst, const QString &przyrostek,
                                             const QString &tytul, const QString &klucz, bool domyslnie)
    {
        Q_UNUSED(domyslnie);
        Q_UNUSED(tekst);
        Q_UNUSED(przyrostek);
        Q_UNUSED(tytul);
        Q_UNUSED(klucz);
        return std::nullopt;
    }
    // The split preview for a file (`sciezka`, whose first page is drawn under the grid): the
    // settings chosen, none when closed.
    virtual std::optional<podglad_podzialu::WynikPodgladuPodzialu>
    podgladPodzialu(const QString &nazwa, const std::optional<pdf_info::InfoPdf> &info, int liczbaStron,
                    bool rozneFormaty, const QString &sciezka)
    {
        Q_UNUSED(sciezka);
        Q_UNUSED(nazwa);
        Q_UNUSED(info);
        Q_UNUSED(liczbaStron);
        Q_UNUSED(rozneFormaty);
        return std::nullopt;
    }

    // The questions of the desktop services; unanswered, nothing is deleted or downloaded.

    // The confirmation of a deletion that cannot be undone: "Anuluj" and the destructive
    // action "Usuń"; true only when "Usuń" was chosen.
    virtual bool potwierdzUsuniecie(const QString &tytul, const QString &tekst)
    {
        Q_UNUSED(tytul);
        Q_UNUSED(tekst);
        return false;
    }
    // The download dialog: fetches `adres` into `plik` showing its progress; the file, or
    // none when the download failed or the user stopped it.
    virtual std::optional<QString> pobierzInstalator(const QString &adres, const QString &plik)
    {
        Q_UNUSED(adres);
        Q_UNUSED(plik);
        return std::nullopt;
    }
    // The help dialog with the guide's text.
    virtual void pokazPomoc(const QString &tekst) { Q_UNUSED(tekst); }

    // The work list of "Sprawdź przed wydrukiem": the summary and every problem with "Pokaż",
    // and a "Napraw" per class. It stays open beside the table and returns at once; opened
    // again, it is brought up to date.
    virtual void pokazPrzeglad(const przeglad_wydruku::Przeglad &przeglad) { Q_UNUSED(przeglad); }

    // The confirmation of "Eksport PDF" with its text: whether pages larger than A4 are fitted
    // onto it ("Dopasuj do A4"), none when cancelled.
    virtual std::optional<bool> potwierdzWydruk(const QString &tekst)
    {
        Q_UNUSED(tekst);
        return std::nullopt;
    }
};

} // namespace tkm::stan

namespace tkm {
using stan::Rozmowa;
} // namespace tkm
