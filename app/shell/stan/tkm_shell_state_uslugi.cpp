// The main screen's desktop services: printing, opening and deleting one row, the update
// check and installing a downloaded release, the help and the program's web page.
#include "app/shell/stan/tkm_shell_state.h"

#include "app/services/druk.h"
#include "app/services/platforma_uslugi.h"
#include "app/services/pomoc.h"
#include "app/services/wersja.h"

#include <QPointer>

namespace tkm::stan {

using drzewo::PozycjaListy;

namespace {

namespace ikona {
constexpr char16_t brakSieci = 0xe648;    // wifi_off
constexpr char16_t aktualizacja = 0xe923; // update
constexpr char16_t sukces = 0xe86c;       // check_circle
} // namespace ikona

// A detached signature is 64 bytes; anything much larger is not one.
constexpr qint64 limitPodpisu = 4096;

QString wlasnaWersja()
{
    return QString::fromLatin1(wersjaProgramu);
}

} // namespace

void TkmShellState::_drukujPozycje(const PozycjaListy &wiersz)
{
    if (wiersz.czyFolder)
        return;
    // Copied because the callback may run after the caller's row is gone; `wiersz` is only a
    // reference.
    const QString nazwa = wiersz.nazwa;
    // `this` as the context: a printout that ends after the screen has gone reports nothing.
    druk::drukujPlik(wiersz.sciezka, this, [this, nazwa](std::optional<QString> blad) {
        _komunikat(blad ? *blad : QStringLiteral("Wysłano do drukarki: %1").arg(nazwa));
    });
}

// Serves files and folders alike, and stays silent on success; only the failure text tells the two
// apart.
void TkmShellState::_otworzPozycje(const PozycjaListy &wiersz)
{
    if (platforma::otworzWSystemie(wiersz.sciezka))
        return;
    _komunikat((wiersz.czyFolder ? QStringLiteral("Nie udało się otworzyć folderu: %1")
                                 : QStringLiteral("Nie udało się otworzyć pliku: %1"))
                   .arg(wiersz.nazwa));
}

void TkmShellState::_usunPozycje(const PozycjaListy &wiersz)
{
    const QString co = wiersz.czyFolder
                           ? QStringLiteral("folder „%1” wraz z całą zawartością").arg(wiersz.nazwa)
                           : QStringLiteral("plik „%1”").arg(wiersz.nazwa);
    // To the system's trash, where it can be taken back from; only where the system has no
    // trash for the place is the user asked once more, plainly, before deleting for good.
    const QString tekst =
        QStringLiteral("Usunąć %1?\n\nTrafi do kosza systemu — stamtąd można go przywrócić.").arg(co);
    // The state can be destroyed while a question is open, so `ja` is tested after each dialog and
    // before any member is used again. The order inside the condition matters: the dialog has to
    // return first.
    QPointer<TkmShellState> ja(this);
    if (!rozmowa.potwierdzUsuniecie(QStringLiteral("Usunąć?"), tekst) || !ja)
        return;
    platforma::WynikOperacji wynik;
    // The trash is tried first, and its result picks the path: bezKosza leads to the second
    // question, anything else is final. Refusing the second question leaves the item where it is,
    // with no message.
    if (const platforma::WynikKosza kosz = platforma::doKosza(wiersz.sciezka); kosz.bezKosza) {
        const QString trwale =
            QStringLiteral("Kosz systemu nie przyjmuje plików z tego miejsca. Usunąć %1 "
                           "trwale?\n\nPlik nie trafi do kosza — tej operacji nie można cofnąć.")
                .arg(co);
        if (!rozmowa.potwierdzUsuniecie(QStringLiteral("Usunąć trwale?"), trwale) || !ja)
            return;
        wynik = platforma::usunTrwale(wiersz.sciezka);
    } else {
        // Carries the trash's error over into the same result that usunTrwale fills, so one check
        // below covers both ways of deleting.
        wynik.blad = kosz.blad;
    }
    if (!wynik.ok()) {
        // Whatever went before the failure stays deleted; the table is not re-read.
        _komunikat(QStringLiteral("Nie udało się usunąć: %1").arg(wynik.blad));
        return;
    }
    _komunikat(QStringLiteral("Usunięto: %1").arg(wiersz.nazwa));
    _odswiez();
}

// With `cicho` set the outcome only updates `wersje` and emits zmienionoWersje; otherwise it is
// also shown in a window. When zacznij refuses, the call ends without a signal or a message, in
// either mode.
void TkmShellState::_sprawdzWersje(bool cicho)
{
    if (!wersje.zacznij())
        return;
    Q_EMIT zmienionoWersje();
    const QString manifest = aktualizacja::adresManifestu(aktualizacje().serwer);
    aktualizacja::sprawdzManifest(
        this,
        [this, cicho, manifest](const aktualizacja::WynikManifestu &wynik) {
            const std::optional<aktualizacja::Wydanie> &wydanie = wynik.wydanie;
            // A missing release counts as not newer, and an equal or older one is stored as
            // nullopt too, so `wersje` holds a release only when there is something to install.
            const bool nowsza = wydanie && aktualizacja::czyNowsza(wydanie->wersja);
            // The check is closed and announced before any window opens; otherwise the screen
            // would show it as still running for as long as the user leaves the window up.
            wersje.zakoncz(nowsza ? wydanie : std::nullopt);
            Q_EMIT zmienionoWersje();
            if (cicho)
                return;
            if (!wydanie) {
                _oknoInfo({przyciskRaportu()}, ikona::brakSieci,
                          wynik.opis() + QStringLiteral("\n\nSprawdź sieć i spróbuj ponownie.\nPlik: ") +
                              manifest,
                          QStringLiteral("Nie udało się sprawdzić"));
                return;
            }
            // From here to the end of the callback this local text hides the member `wersje` used
            // above.
            const QString wersje = QStringLiteral("Zainstalowana wersja: ") + wlasnaWersja() +
                                   QStringLiteral("\nNajnowsza na serwerze: ") + wydanie->wersja;
            if (!nowsza) {
                _oknoInfo({przyciskRaportu()}, ikona::sukces, wersje,
                          QStringLiteral("Masz najnowszą wersję"));
                return;
            }
            QString tekst = wersje;
            if (wydanie->data)
                tekst += QStringLiteral("\nData wydania: ") + *wydanie->data;
            if (wydanie->opis)
                tekst += QStringLiteral("\n\n") + *wydanie->opis;
            QPointer<TkmShellState> ja(this);
            // The answer is the position of the button in the list: 0 is "Później", 1 is
            // "Zainstaluj". Reordering the buttons means changing the comparison below.
            const int wybor = _oknoInfo({QStringLiteral("Później"), QStringLiteral("Zainstaluj")},
                                        ikona::aktualizacja, tekst, QStringLiteral("Jest nowsza wersja"));
            if (ja && wybor == 1)
                _pobierzIZainstaluj(*wydanie);
        },
        manifest, aktualizacje().manifest);
}

// Goes from release to running installer in steps: address, file name, target folder, download,
// then the check in _uruchomPobrany. Each step that fails ends the chain with its own message,
// except the download dialog, whose empty result ends it silently. A release without an installer
// only opens a web page, its own or else the program's.
void TkmShellState::_pobierzIZainstaluj(const aktualizacja::Wydanie &wydanie)
{
    if (!wydanie.instalator) {
        const QString adres = wydanie.strona.value_or(QString::fromUtf8(stronaProgramu));
        if (!aktualizacja::otworzStrone(adres))
            _komunikat(QStringLiteral("Nie udało się otworzyć przeglądarki: %1").arg(adres));
        return;
    }
    // The manifest's address is passed along so that an installer given relative to it can be
    // turned into a full address.
    const QString adres =
        aktualizacja::adresPliku(*wydanie.instalator, aktualizacja::adresManifestu(aktualizacje().serwer));
    const std::optional<QString> nazwa = aktualizacja::nazwaPlikuZAdresu(adres);
    if (!nazwa) {
        _komunikat(QStringLiteral("Adres instalatora nie kończy się nazwą pliku: %1").arg(adres));
        return;
    }
    const std::optional<QString> folder = aktualizacja::katalogAktualizacji();
    if (!folder) {
        _komunikat(QStringLiteral("Nie udało się utworzyć folderu na pobrany instalator: %1")
                       .arg(platforma::folderAktualizacji()));
        return;
    }
    QPointer<TkmShellState> ja(this);
    const std::optional<QString> plik =
        rozmowa.pobierzInstalator(adres, platforma::polaczSciezke(*folder, *nazwa));
    if (!ja || !plik)
        return;
    // The address goes along with the file because the detached signature is fetched from that
    // same address with ".sig" added.
    _uruchomPobrany(*plik, adres);
}

// Downloaded code never runs unchecked: Windows judges the installer's own signature;
// elsewhere a detached Ed25519 signature beside it must match the key this build carries.
void TkmShellState::_uruchomPobrany(const QString &plik, const QString &adres)
{
    // Holds its own copy of the path, since the signature branch calls it later, when the method's
    // arguments are gone. The file is made executable first and started only if that worked;
    // zakonczProgram is sent only after a successful start, so a failure leaves the program open
    // with a message.
    const auto uruchom = [this, plik] {
        if (platforma::ustawWykonywalny(plik) && aktualizacja::uruchomInstalator(plik)) {
            Q_EMIT zakonczProgram();
            return;
        }
        _komunikat(QStringLiteral("Nie udało się uruchomić instalatora: %1").arg(plik));
    };
    // Three outcomes: true starts the installer, false refuses it, and no value means the system
    // gives no verdict, so the decision falls to the detached signature below.
    if (const std::optional<bool> zaufany = platforma::zaufanieSystemowe(plik)) {
        if (*zaufany)
            uruchom();
        else
            _komunikat(QStringLiteral("Nie udało się uruchomić instalatora: %1").arg(plik));
        return;
    }
    // Without a key no signature could be checked, so the file stays on disk unstarted and the
    // message says where it is.
    if (aktualizacje().kluczPodpisu.trimmed().isEmpty()) {
        _komunikat(QStringLiteral("Pobrano instalator, ale go nie uruchomiono: ta wersja programu nie może "
                                  "sprawdzić jego podpisu. Plik zapisano: %1")
                       .arg(plik));
        return;
    }
    aktualizacja::pobierzMalyPlik(
        adres + QStringLiteral(".sig"), limitPodpisu, this,
        [this, plik, uruchom](std::optional<QByteArray> podpis) {
            // A signature that could not be fetched and one that does not match end the same way:
            // the installer is not started. The && also keeps an absent signature from being
            // dereferenced.
            if (podpis && platforma::podpisEd25519Poprawny(plik, *podpis, aktualizacje().kluczPodpisu))
                uruchom();
            else
                _komunikat(QStringLiteral("Nie udało się uruchomić instalatora: %1").arg(plik));
        },
        aktualizacje().manifest);
}

void TkmShellState::_pokazPomoc()
{
    rozmowa.pokazPomoc(pomoc::wczytajPomoc());
}

void TkmShellState::_otworzStroneProgramu()
{
    const QString adres = QString::fromUtf8(stronaProgramu);
    if (!aktualizacja::otworzStrone(adres))
        _komunikat(QStringLiteral("Nie udało się otworzyć przeglądarki: %1").arg(adres));
}

} // namespace tkm::stan
