#include "app/shell/widzety/tkm_shell.h"

#include "app/platforma/platforma.h"
#include "app/services/ustawienia_programu.h"
#include "app/services/wersja.h"
#include "app/services/wersja_etykieta.h"
#include "app/shell/widzety/ikony.h"
#include "app/shell/widzety/menu_glowne.h"
#include "app/shell/widzety/okno_info.h"
#include "app/shell/widzety/okno_przegladu.h"
#include "app/shell/widzety/panel_podgladu.h"
#include "app/shell/widzety/pasek_wyszukiwania.h"
#include "app/shell/widzety/tabela_projektu.h"
#include "app/shell/widzety/tkm_shell_uslugi.h"
#include "app/shell/widzety/widok_tabeli.h"
#include "app/tom/tekst.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tkm::widzety {

namespace {

// A one-line label that cuts its text with an ellipsis.
class EtykietaSkracana : public QLabel
{
public:
    EtykietaSkracana(Qt::Alignment wyrownanie, QWidget *rodzic)
        : QLabel(rodzic)
        , wyrownanie(wyrownanie)
    {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter malarz(this);
        malarz.setPen(palette().color(foregroundRole()));
        malarz.setFont(font());
        malarz.drawText(rect(), static_cast<int>(wyrownanie | Qt::AlignVCenter),
                        fontMetrics().elidedText(text(), Qt::ElideRight, width()));
    }

private:
    Qt::Alignment wyrownanie;
};

QFont mniejszy(QFont font, double skala = 0.85)
{
    font.setPointSizeF(font.pointSizeF() * skala);
    return font;
}

} // namespace

TkmShell::TkmShell(const QStringList &argumenty, QWidget *rodzic)
    : QWidget(rodzic)
    , stanEkranu(*this)
{
    setObjectName(QStringLiteral("tkm-shell"));
    auto *uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(0, 0, 0, 0);
    uklad->setSpacing(0);
    uklad->addWidget(_pasekTytulu());

    cialo = new QStackedWidget(this);
    cialo->addWidget(_pustyStan());
    cialo->addWidget(_widokBledu());
    // The table and, beside it when the user wants it, the preview pane of the selected PDF.
    podzial = new QSplitter(Qt::Horizontal, this);
    podzial->setObjectName(QStringLiteral("podzial-podgladu"));
    widokFolderu = new WidokFolderu(stanEkranu, podzial);
    podglad = new PanelPodgladu(podzial);
    podzial->addWidget(widokFolderu);
    podzial->addWidget(podglad);
    podzial->setStretchFactor(0, 1);
    podzial->setStretchFactor(1, 0);
    podzial->setCollapsible(0, false);
    podglad->setVisible(ustawienia_programu::podgladWidoczny());
    // Under them, while the user works through it, the preflight's list.
    podzialPrzegladu = new QSplitter(Qt::Vertical, this);
    podzialPrzegladu->setObjectName(QStringLiteral("podzial-przegladu"));
    podzialPrzegladu->addWidget(podzial);
    przeglad = new PanelPrzegladu(podzialPrzegladu);
    podzialPrzegladu->addWidget(przeglad);
    podzialPrzegladu->setStretchFactor(0, 3);
    podzialPrzegladu->setStretchFactor(1, 1);
    podzialPrzegladu->setCollapsible(0, false);
    przeglad->hide();
    connect(przeglad, &PanelPrzegladu::pokaz, this,
            [this](const QString &sciezka) { stanEkranu._pokazWiersz(sciezka); });
    connect(przeglad, &PanelPrzegladu::napraw, this, [this](const przeglad_wydruku::Naprawa &n) {
        // After the dialogs the command opens; the list is brought up to date when it has run.
        QTimer::singleShot(0, &stanEkranu, [this, n] { stanEkranu._napraw(n); });
    });
    connect(przeglad, &PanelPrzegladu::zamknij, this, [this] {
        przeglad->hide();
        widokFolderu->tabela()->widok()->setFocus(Qt::OtherFocusReason);
    });
    cialo->addWidget(podzialPrzegladu);
    uklad->addWidget(cialo, 1);

    // The transient message floats over the bottom of the window, sized to its text; the table
    // stays where it is and gets room to scroll its last rows out from under the message.
    wiadomosc = new QLabel(this);
    wiadomosc->setObjectName(QStringLiteral("komunikat"));
    wiadomosc->setTextFormat(Qt::PlainText);
    // The padding becomes the label's contents margins, which its height for a width counts.
    wiadomosc->setStyleSheet(QStringLiteral(
        "QLabel { background: #323232; color: white; border-radius: 4px; padding: 12px 16px; }"));
    wiadomosc->setWordWrap(true);
    wiadomosc->hide();
    czasWiadomosci.setSingleShot(true);
    connect(&czasWiadomosci, &QTimer::timeout, this, [this] {
        wiadomosc->hide();
        _ulozKomunikat();
    });

    auto *linia = new QFrame(this);
    linia->setFrameShape(QFrame::HLine);
    linia->setFrameShadow(QFrame::Plain);
    linia->setForegroundRole(QPalette::Mid);
    uklad->addWidget(linia);
    uklad->addWidget(_liniaStatusu());

    menu = new MenuGlowne(stanEkranu, this);
    connect(menu, &QMenu::aboutToHide, this, [this] { zamknietoMenu.start(); });

    // Window-wide keys: F5 reads the folder again, Ctrl+F goes to the search.
    auto *odswiez = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(odswiez, &QShortcut::activated, this, [this] {
        if (stanEkranu.projekt().folder())
            stanEkranu._odswiez();
    });
    // Esc steps back: the search first, then the selection.
    auto *wstecz = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(wstecz, &QShortcut::activated, this, [this] {
        if (!stanEkranu.projekt().folder())
            return;
        const bool wSzukaniu = widokFolderu->pasekWyszukiwania()->isAncestorOf(focusWidget());
        stanEkranu.wycofaj();
        if (wSzukaniu)
            widokFolderu->tabela()->widok()->setFocus(Qt::ShortcutFocusReason);
    });
    auto *szukaj = new QShortcut(QKeySequence::Find, this);
    connect(szukaj, &QShortcut::activated, this, [this] {
        if (!stanEkranu.projekt().folder())
            return;
        if (!stanEkranu.filtrWlaczony())
            stanEkranu._przelaczFiltr();
        if (QLineEdit *pole = widokFolderu->pasekWyszukiwania()->pole(0)) {
            pole->setFocus(Qt::ShortcutFocusReason);
            pole->selectAll();
        }
    });

    connect(&stanEkranu, &TkmShellState::zmieniono, this, &TkmShell::_odswiezWidok);
    connect(&stanEkranu, &TkmShellState::zmieniono, this, &TkmShell::_odswiezPrzeglad);
    connect(&stanEkranu, &TkmShellState::zmienionoPostep, this, &TkmShell::_odswiezPrzeglad);
    connect(&stanEkranu, &TkmShellState::zmienionoObrobke, this, &TkmShell::_odswiezPrzeglad);
    connect(&stanEkranu, &TkmShellState::zmienionoPostep, this, &TkmShell::_odswiezStatus);
    connect(&stanEkranu, &TkmShellState::zakonczProgram, this, [] { QApplication::exit(0); });
    connect(&stanEkranu, &TkmShellState::zmienionoWersje, this, &TkmShell::_odswiezWidok);
    connect(&stanEkranu, &TkmShellState::zmienionoObrobke, this, &TkmShell::_odswiezObrobke);
    _odswiezWidok();
    uslugi_okna::poPierwszejKlatce(this, [this] { stanEkranu._sprawdzWersje(true); });

    const QString pierwszy = argumenty.value(0);
    if (!pierwszy.isEmpty() && QFileInfo(pierwszy).isDir()) {
        const QString sciezka = QFileInfo(pierwszy).absoluteFilePath();
        QTimer::singleShot(0, &stanEkranu, [this, sciezka] { stanEkranu._otworzFolder(sciezka); });
    }
}

TkmShell::~TkmShell() = default;

QWidget *TkmShell::_pasekTytulu()
{
    auto *pasek = new QWidget(this);
    pasek->setObjectName(QStringLiteral("pasek-tytulu"));
    auto *uklad = new QHBoxLayout(pasek);
    uklad->setContentsMargins(12, 4, 8, 4);

    auto *tytuly = new QVBoxLayout;
    tytuly->setSpacing(0);
    tytulProjektu = new EtykietaSkracana(Qt::AlignHCenter, pasek);
    tytulProjektu->setObjectName(QStringLiteral("tytul-projektu"));
    QFont polgruby = tytulProjektu->font();
    polgruby.setWeight(QFont::DemiBold);
    tytulProjektu->setFont(polgruby);
    tytulFolderu = new EtykietaSkracana(Qt::AlignHCenter, pasek);
    tytulFolderu->setObjectName(QStringLiteral("tytul-folderu"));
    tytulFolderu->setFont(mniejszy(tytulFolderu->font()));
    tytulFolderu->setForegroundRole(QPalette::PlaceholderText);
    tytuly->addWidget(tytulProjektu);
    tytuly->addWidget(tytulFolderu);
    uklad->addLayout(tytuly, 1);

    // A PDF command working in the background: a small indeterminate bar and its title, so
    // the user sees something happens while the window stays usable.
    obrobka = new QWidget(pasek);
    obrobka->setObjectName(QStringLiteral("obrobka-pdf"));
    auto *ukladObrobki = new QHBoxLayout(obrobka);
    ukladObrobki->setContentsMargins(8, 0, 8, 0);
    ukladObrobki->setSpacing(8);
    // A batch fills it file by file (i/n); a single command, whose length nobody knows,
    // keeps it running.
    postepObrobki = new QProgressBar(obrobka);
    postepObrobki->setObjectName(QStringLiteral("postep-obrobki"));
    postepObrobki->setRange(0, 0);
    postepObrobki->setFixedSize(96, 6);
    postepObrobki->setTextVisible(false);
    tekstObrobki = new QLabel(obrobka);
    tekstObrobki->setObjectName(QStringLiteral("tekst-obrobki"));
    tekstObrobki->setFont(mniejszy(tekstObrobki->font()));
    ukladObrobki->addWidget(postepObrobki);
    ukladObrobki->addWidget(tekstObrobki);
    przerwij = new QToolButton(obrobka);
    przerwij->setObjectName(QStringLiteral("przerwij-obrobke"));
    przerwij->setText(QStringLiteral("Przerwij"));
    przerwij->hide();
    connect(przerwij, &QToolButton::clicked, this, [this] { stanEkranu._przerwijObrobke(); });
    ukladObrobki->addWidget(przerwij);
    obrobka->hide();
    uklad->addWidget(obrobka);

    for (const PrzyciskPaska &opis : stanEkranu.przyciskiPaska()) {
        if (opis.klucz == QLatin1String("menu")) {
            // The preview pane's switch, remembered in the program's own settings.
            przyciskPodgladu = new QToolButton(pasek);
            przyciskPodgladu->setObjectName(QStringLiteral("przycisk-podglad"));
            przyciskPodgladu->setAutoRaise(true);
            przyciskPodgladu->setIconSize(QSize(24, 24));
            przyciskPodgladu->setCheckable(true);
            connect(przyciskPodgladu, &QToolButton::clicked, this, [this](bool wlacz) {
                ustawienia_programu::ustawPodgladWidoczny(wlacz);
                podglad->setVisible(wlacz);
                _odswiezPodglad();
            });
            uklad->addWidget(przyciskPodgladu);
        }
        auto *przycisk = new QToolButton(pasek);
        przycisk->setObjectName(QStringLiteral("przycisk-") + opis.klucz);
        przycisk->setAutoRaise(true);
        przycisk->setIconSize(QSize(24, 24));
        const QString klucz = opis.klucz;
        if (klucz == QLatin1String("menu")) {
            // The menu never lies over its own button, so a second click on it closes the
            // menu instead of choosing whatever entry lay there.
            connect(przycisk, &QToolButton::clicked, this, [this, przycisk] {
                if (menu->isVisible() || (zamknietoMenu.isValid() &&
                                          zamknietoMenu.elapsed() < QApplication::doubleClickInterval())) {
                    menu->close();
                    zamknietoMenu.invalidate();
                    return;
                }
                const QScreen *ekran = przycisk->screen();
                menu->odbuduj(ekran ? ekran->availableGeometry().height() : 0);
                menu->popup(menu->miejsceObok(przycisk));
            });
        } else {
            connect(przycisk, &QToolButton::clicked, this,
                    [this, klucz] { stanEkranu.wybierzPrzycisk(klucz); });
        }
        przyciski.append(przycisk);
        uklad->addWidget(przycisk);
    }
    return pasek;
}

QWidget *TkmShell::_pustyStan()
{
    auto *widok = new QWidget(this);
    widok->setObjectName(QStringLiteral("pusty-stan"));
    auto *uklad = new QVBoxLayout(widok);
    uklad->addStretch();
    auto *ikona = new QLabel(widok);
    ikona->setPixmap(ikony::ikona(0xe2c7, palette().color(QPalette::Highlight)).pixmap(72, 72));
    ikona->setAlignment(Qt::AlignCenter);
    uklad->addWidget(ikona);
    auto *naglowek = new QLabel(QStringLiteral("Tabela, pieczątki i eksporty"), widok);
    naglowek->setObjectName(QStringLiteral("pusty-naglowek"));
    naglowek->setFont(mniejszy(naglowek->font(), 1.6));
    auto *opis =
        new QLabel(QStringLiteral("Zacznij od wyboru folderu projektu — pokażemy jego pliki."), widok);
    auto *wskazowka =
        new QLabel(QStringLiteral("Folder wybierzesz przyciskiem „Wybierz folder” na pasku u góry."), widok);
    wskazowka->setFont(mniejszy(wskazowka->font()));
    for (QLabel *etykieta : {naglowek, opis, wskazowka}) {
        etykieta->setAlignment(Qt::AlignCenter);
        uklad->addWidget(etykieta);
    }
    uklad->addStretch();
    return widok;
}

QWidget *TkmShell::_widokBledu()
{
    auto *widok = new QWidget(this);
    widok->setObjectName(QStringLiteral("widok-bledu"));
    auto *uklad = new QVBoxLayout(widok);
    uklad->addStretch();
    auto *ikona = new QLabel(widok);
    ikona->setPixmap(ikony::ikona(0xe000, QColor(0xB3, 0x26, 0x1E)).pixmap(48, 48));
    ikona->setAlignment(Qt::AlignCenter);
    uklad->addWidget(ikona);
    tekstBledu = new QLabel(widok);
    tekstBledu->setObjectName(QStringLiteral("tekst-bledu"));
    tekstBledu->setAlignment(Qt::AlignCenter);
    tekstBledu->setWordWrap(true);
    uklad->addWidget(tekstBledu);
    auto *ponow = new QPushButton(ikony::ikona(0xe5d5), QStringLiteral("Spróbuj ponownie"), widok);
    ponow->setObjectName(QStringLiteral("sprobuj-ponownie"));
    connect(ponow, &QPushButton::clicked, this, [this] { stanEkranu._odswiez(); });
    uklad->addWidget(ponow, 0, Qt::AlignHCenter);
    // Only for a settings file that cannot be read: the way on without editing it by hand.
    domyslneUstawienia =
        new QPushButton(ikony::ikona(0xe166), QStringLiteral("Zacznij od ustawień domyślnych"), widok);
    domyslneUstawienia->setObjectName(QStringLiteral("ustawienia-domyslne"));
    domyslneUstawienia->setToolTip(
        QStringLiteral("Uszkodzony plik ustawienia-projektu.json zostanie zachowany obok jako kopia"));
    connect(domyslneUstawienia, &QPushButton::clicked, this, [this] { stanEkranu._ustawieniaDomyslne(); });
    uklad->addWidget(domyslneUstawienia, 0, Qt::AlignHCenter);
    uklad->addStretch();
    return widok;
}

QWidget *TkmShell::_liniaStatusu()
{
    // The version label opens the status line instead of lying over the table's last rows.
    auto *linia = new QWidget(this);
    auto *ukladLinii = new QHBoxLayout(linia);
    ukladLinii->setContentsMargins(4, 0, 0, 0);
    ukladLinii->setSpacing(0);
    wersja = new WersjaEtykieta(QString::fromLatin1(wersjaProgramu), linia);
    ukladLinii->addWidget(wersja, 0, Qt::AlignVCenter);
    status = new QStackedWidget(linia);
    status->setObjectName(QStringLiteral("linia-statusu"));
    ukladLinii->addWidget(status, 1);

    auto *spoczynek = new QWidget(status);
    auto *ukladSpoczynku = new QHBoxLayout(spoczynek);
    ukladSpoczynku->setContentsMargins(12, 6, 12, 6);
    ukladSpoczynku->setSpacing(12);
    opisInstalacji = new EtykietaSkracana(Qt::AlignLeft, spoczynek);
    opisInstalacji->setObjectName(QStringLiteral("opis-instalacji"));
    stanUstawien = new EtykietaSkracana(Qt::AlignRight, spoczynek);
    stanUstawien->setObjectName(QStringLiteral("stan-ustawien"));
    // The last message stays here after its box has gone, for a user who looked away.
    ostatniKomunikat = new EtykietaSkracana(Qt::AlignHCenter, spoczynek);
    ostatniKomunikat->setObjectName(QStringLiteral("ostatni-komunikat"));
    ukladSpoczynku->addWidget(opisInstalacji, 2);
    ukladSpoczynku->addWidget(ostatniKomunikat, 3);
    ukladSpoczynku->addWidget(stanUstawien, 2);
    status->addWidget(spoczynek);

    auto *skan = new QWidget(status);
    auto *ukladSkanu = new QHBoxLayout(skan);
    ukladSkanu->setContentsMargins(12, 6, 12, 6);
    ukladSkanu->setSpacing(12);
    pasekPostepu = new QProgressBar(skan);
    pasekPostepu->setObjectName(QStringLiteral("postep-skanu"));
    pasekPostepu->setFixedSize(160, 6);
    pasekPostepu->setTextVisible(false);
    pasekPostepu->setStyleSheet(
        QStringLiteral("QProgressBar { border: none; border-radius: 3px; background: #E0E0E0; }"
                       "QProgressBar::chunk { border-radius: 3px; background: palette(highlight); }"));
    tekstPostepu = new QLabel(skan);
    tekstPostepu->setObjectName(QStringLiteral("tekst-postepu"));
    plikPostepu = new EtykietaSkracana(Qt::AlignRight, skan);
    plikPostepu->setObjectName(QStringLiteral("plik-postepu"));
    ukladSkanu->addWidget(pasekPostepu);
    ukladSkanu->addWidget(tekstPostepu);
    ukladSkanu->addWidget(plikPostepu, 1);
    status->addWidget(skan);
    status->setFixedHeight(status->sizeHint().height());
    return linia;
}

void TkmShell::_odswiezWidok()
{
    tytulProjektu->setText(stanEkranu.projekt()._tytulProjektu());
    tytulFolderu->setText(stanEkranu.podpisFolderu());
    tytulProjektu->parentWidget()->setToolTip(stanEkranu.podpisFolderu());
    tytulProjektu->setToolTip(stanEkranu.podpisFolderu());
    tytulFolderu->setToolTip(stanEkranu.podpisFolderu());

    const QList<PrzyciskPaska> opisy = stanEkranu.przyciskiPaska();
    for (qsizetype i = 0; i < opisy.size() && i < przyciski.size(); ++i) {
        QToolButton *przycisk = przyciski[i];
        przycisk->setToolTip(opisy[i].podpowiedz);
        przycisk->setIcon(ikony::ikona(
            opisy[i].ikona, opisy[i].zaznaczony ? palette().color(QPalette::Highlight) : QColor()));
        przycisk->setEnabled(opisy[i].wlaczony);
        przycisk->setCheckable(opisy[i].klucz == QLatin1String("filtr"));
        przycisk->setChecked(opisy[i].zaznaczony);
    }
    _odswiezPodglad();
    uslugi_okna::ustawIkoneAktualizacji(findChild<QToolButton *>(QStringLiteral("przycisk-aktualizacja")),
                                        stanEkranu.sprawdzamWersje(), stanEkranu.noweWydanie().has_value());

    if (!stanEkranu.projekt().folder())
        cialo->setCurrentIndex(0);
    else if (stanEkranu.projekt().blad()) {
        tekstBledu->setText(*stanEkranu.projekt().blad());
        domyslneUstawienia->setVisible(stanEkranu.projekt().bladUstawien());
        cialo->setCurrentIndex(1);
    } else
        cialo->setCurrentIndex(2);
    if (stanEkranu.projekt().folder() != folderFokusu) {
        // A project just opened: the keys go to its table, not to the title bar's buttons;
        // the preflight's list of the previous one goes (the preview pane shows only files of
        // the open project).
        folderFokusu = stanEkranu.projekt().folder();
        if (cialo->currentIndex() == 2)
            widokFolderu->tabela()->widok()->setFocus(Qt::OtherFocusReason);
        przeglad->hide();
        przeglad->wyczysc();
    }
    _odswiezStatus();
}

void TkmShell::_odswiezPodglad()
{
    przyciskPodgladu->setChecked(!podglad->isHidden());
    przyciskPodgladu->setToolTip(podglad->isHidden() ? QStringLiteral("Pokaż podgląd stron")
                                                     : QStringLiteral("Ukryj podgląd stron"));
    przyciskPodgladu->setIcon(ikony::ikona(
        0xe8f4, podglad->isHidden() ? QColor() : palette().color(QPalette::Highlight))); // visibility
    if (podglad->isHidden())
        return;
    // The PDF selected last; the pane keeps the hint while no PDF is selected.
    // Only a file of the open project: the selection outlives opening another one.
    QString pdf;
    const QStringList &zaznaczone = stanEkranu.zaznaczone();
    const QString folder = stanEkranu.projekt().folder().value_or(QString());
    const auto wProjekcie = [&](const QString &sciezka) {
        return !folder.isEmpty() && sciezka.size() > folder.size() && sciezka.startsWith(folder) &&
               (sciezka[folder.size()] == QLatin1Char('/') || sciezka[folder.size()] == QLatin1Char('\\'));
    };
    for (auto it = zaznaczone.crbegin(); it != zaznaczone.crend(); ++it)
        if (it->endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) && wProjekcie(*it) &&
            platforma::stanPliku(*it).istnieje && !platforma::stanPliku(*it).folder) {
            pdf = *it;
            break;
        }
    podglad->pokaz(pdf);
}

void TkmShell::_odswiezStatus()
{
    if (const auto &postep = stanEkranu.postepSkanu()) {
        pasekPostepu->setRange(0, std::max(postep->wszystkie, 1));
        pasekPostepu->setValue(postep->gotowe);
        tekstPostepu->setText(stanEkranu.tekstPostepu());
        plikPostepu->setText(postep->plik);
        status->setCurrentIndex(1);
    } else {
        opisInstalacji->setText(stanEkranu.projekt()._opisInstalacji());
        stanUstawien->setText(stanEkranu.stanUstawien());
        status->setCurrentIndex(0);
    }
}

void TkmShell::_odswiezObrobke()
{
    tekstObrobki->setText(stanEkranu.tekstObrobki());
    if (const std::optional<tom::ObrobkaWsadowa::Postep> &p = stanEkranu.postepWsadu()) {
        postepObrobki->setRange(0, std::max(1, p->n));
        postepObrobki->setValue(std::clamp(p->i, 0, p->n));
    } else {
        postepObrobki->setRange(0, 0);
    }
    przerwij->setVisible(stanEkranu.obrobkaPrzerywalna());
    // What stopping keeps differs: a batch keeps the files done, a volume leaves nothing.
    przerwij->setToolTip(stanEkranu.postepWsadu()
                             ? QStringLiteral("Zatrzymaj po bieżącym pliku; pliki gotowe zostają")
                             : QStringLiteral("Zatrzymaj wydruk; nic nie zostanie zapisane"));
    obrobka->setVisible(stanEkranu.obrobkaPdf().has_value());
}

void TkmShell::komunikat(const QString &tekst)
{
    // The previous message goes at once; the new one does not queue behind it.
    wiadomosc->setText(tekst);
    ostatniKomunikat->setText(tekst);
    ostatniKomunikat->setToolTip(tekst);
    wiadomosc->show();
    wiadomosc->raise();
    _ulozKomunikat();
    czasWiadomosci.start(tekst::czasKomunikatuMs(tekst));
}

void TkmShell::_ulozKomunikat()
{
    TabelaProjektu *tabela = widokFolderu->tabela();
    if (wiadomosc->isHidden()) {
        tabela->widok()->ustawZapasDolny(0);
        return;
    }
    // As wide as the text needs, at most 640 pixels and the window less its margins; as high
    // as the wrapped text at that width, so no line is ever cut.
    const int najwiecej = std::max(120, std::min(640, width() - 48));
    // From the width of the text on one line (plus the style sheet's 16 pixels of padding on
    // either side), widened while the label would still break it into more lines than at the
    // widest: a message is never wrapped only for want of a few pixels.
    const int wJednejLinii = wiadomosc->fontMetrics().horizontalAdvance(wiadomosc->text()) + 2 * 16 + 2;
    int szerokosc = std::min(najwiecej, wJednejLinii);
    const int najnizsza = wiadomosc->heightForWidth(najwiecej);
    while (szerokosc < najwiecej && wiadomosc->heightForWidth(szerokosc) > najnizsza)
        szerokosc = std::min(najwiecej, szerokosc + 8);
    int wysokosc = wiadomosc->heightForWidth(szerokosc);
    if (wysokosc < 0)
        wysokosc = wiadomosc->sizeHint().height();
    const QWidget *linia = status->parentWidget();
    const int dol = linia->mapTo(this, QPoint(0, linia->height())).y() - 4;
    wiadomosc->setGeometry((width() - szerokosc) / 2, dol - wysokosc, szerokosc, wysokosc);
    // What the box covers above the status line, the table may scroll past its last row.
    const int gora = tabela->widok()->viewport()->mapTo(this, QPoint(0, 0)).y();
    const int dolTabeli = gora + tabela->widok()->viewport()->height();
    tabela->widok()->ustawZapasDolny(std::max(0, dolTabeli - (dol - wysokosc)) + 4);
}

int TkmShell::oknoInfo(const QStringList &akcje, char16_t ikona, const QString &tekst, const QString &tytul)
{
    OknoInfo okno(akcje, ikona, tekst, tytul, this);
    return okno.exec() - 1;
}

Rozmowa::WyborFolderu TkmShell::wybierzFolder()
{
    const QString sciezka = QFileDialog::getExistingDirectory(this);
    if (sciezka.isEmpty())
        return {};
    return {sciezka, {}};
}

void TkmShell::closeEvent(QCloseEvent *zdarzenie)
{
    // Closing the window while a PDF command writes would leave the process working with no
    // window: ask, and end once the command has.
    if (stanEkranu._moznaZamknac())
        zdarzenie->accept();
    else
        zdarzenie->ignore();
}

void TkmShell::resizeEvent(QResizeEvent *zdarzenie)
{
    QWidget::resizeEvent(zdarzenie);
    _ulozKomunikat();
}

} // namespace tkm::widzety
