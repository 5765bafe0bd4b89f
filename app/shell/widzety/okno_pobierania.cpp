/*
 * Runs a download for as long as the dialog is open and shows its state. The constructor builds
 * the widgets, shows the waiting state and then starts the transfer, whose two callbacks feed the
 * dialog: progress goes to the bar, and the final result either closes the dialog with the file or
 * turns it into an error view. The flag przerwane links the buttons with the result callback, so a
 * result that arrives after the user has stopped is ignored.
 */
#include "app/shell/widzety/okno_pobierania.h"

#include "app/shell/widzety/ikony.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace tkm::widzety {

namespace {

namespace ikona {
constexpr char16_t pobieranie = 0xe2c4;   // file_download
constexpr char16_t blad = 0xe000;         // error
constexpr char16_t przegladarka = 0xe89d; // open_in_browser
} // namespace ikona

const QColor kolorBledu(0xB3, 0x26, 0x1E);

} // namespace

OknoPobierania::OknoPobierania(const QString &adres, const QString &plik,
                               aktualizacja::CzasyOczekiwania czasy, QWidget *rodzic)
    : QDialog(rodzic)
    , adres(adres)
{
    setObjectName(QStringLiteral("okno-pobierania"));
    setWindowTitle(QStringLiteral("Pobieranie instalatora"));
    setModal(true);

    auto *uklad = new QVBoxLayout(this);
    auto *wierszTytulu = new QHBoxLayout;
    wierszTytulu->setSpacing(12);
    ikonaTytulu = new QLabel(this);
    ikonaTytulu->setPixmap(
        ikony::ikona(ikona::pobieranie, palette().color(QPalette::Highlight)).pixmap(24, 24));
    tytul = new QLabel(QStringLiteral("Pobieranie instalatora"), this);
    tytul->setObjectName(QStringLiteral("pobieranie-tytul"));
    QFont wiekszy = tytul->font();
    wiekszy.setPointSizeF(wiekszy.pointSizeF() * 1.25);
    tytul->setFont(wiekszy);
    wierszTytulu->addWidget(ikonaTytulu);
    wierszTytulu->addWidget(tytul, 1);
    uklad->addLayout(wierszTytulu);

    auto *obszar = new QWidget(this);
    obszar->setFixedWidth(460);
    auto *ukladObszaru = new QVBoxLayout(obszar);
    ukladObszaru->setContentsMargins(0, 0, 0, 0);
    // When no file name can be taken from the address, the address itself is shown.
    tresc = new QLabel(QStringLiteral("Plik: %1").arg(aktualizacja::nazwaPlikuZAdresu(adres).value_or(adres)),
                       obszar);
    tresc->setObjectName(QStringLiteral("pobieranie-tresc"));
    tresc->setTextFormat(Qt::PlainText);
    tresc->setWordWrap(true);
    tresc->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    ukladObszaru->addWidget(tresc);
    pasek = new QProgressBar(obszar);
    pasek->setObjectName(QStringLiteral("pobieranie-pasek"));
    pasek->setTextVisible(false);
    procent = new QLabel(obszar);
    procent->setObjectName(QStringLiteral("pobieranie-procent"));
    ukladObszaru->addWidget(pasek);
    ukladObszaru->addWidget(procent);
    uklad->addWidget(obszar);

    auto *przyciski = new QDialogButtonBox(this);
    przegladarka =
        przyciski->addButton(QStringLiteral("Pobierz w przeglądarce"), QDialogButtonBox::ActionRole);
    przegladarka->setObjectName(QStringLiteral("pobieranie-przegladarka"));
    przegladarka->setIcon(ikony::ikona(ikona::przegladarka));
    // Offered only after a failure; _pokazBlad() shows it.
    przegladarka->hide();
    przerwij = przyciski->addButton(QStringLiteral("Przerwij"), QDialogButtonBox::RejectRole);
    przerwij->setObjectName(QStringLiteral("pobieranie-przerwij"));
    uklad->addWidget(przyciski);
    connect(przerwij, &QPushButton::clicked, this, &OknoPobierania::_przerwij);
    connect(przegladarka, &QPushButton::clicked, this, [this] {
        // The flag is set before reject(), so the result callback finds it if the transfer reports
        // afterwards. The dialog closes first and then the page is opened.
        przerwane = true;
        reject();
        aktualizacja::otworzStrone(this->adres);
    });
    // No progress is known yet, so this puts the bar in its waiting state before the transfer can
    // report.
    _pokazPostep();

    // The dialog owns the transfer: closing it stops the download and drops its partial file.
    aktualizacja::pobierzPlik(
        adres, plik, this,
        [this](double p) {
            postep = p;
            _pokazPostep();
        },
        [this](const aktualizacja::WynikPobierania &wynik) {
            // A stopped transfer must neither accept the dialog nor show an error.
            if (przerwane)
                return;
            if (wynik.plik) {
                // Stored before accept(), so the caller finds the file as soon as exec() returns.
                pobrany = wynik.plik;
                accept();
                return;
            }
            // The text must be set before _pokazBlad(), which reads the optional without checking
            // it. The member adres is used because the constructor's parameter is gone by the time
            // this runs.
            blad = aktualizacja::tekstBleduPobierania(this->adres, wynik.powod);
            _pokazBlad();
        },
        czasy);
}

// Draws the bar and the label from postep, a fraction from 0 to 1. A value of 0.256 sets the bar
// to 256 of 1000 and the label to "26%"; the finer range lets the bar move between whole percents.
void OknoPobierania::_pokazPostep()
{
    if (postep) {
        pasek->setRange(0, 1000);
        pasek->setValue(static_cast<int>(std::lround(*postep * 1000)));
        procent->setText(QStringLiteral("%1%").arg(std::lround(*postep * 100)));
    } else {
        pasek->setRange(0, 0); // indeterminate until the first report
        procent->setText(QStringLiteral("pobieram…"));
    }
}

void OknoPobierania::_pokazBlad()
{
    ikonaTytulu->setPixmap(ikony::ikona(ikona::blad, kolorBledu).pixmap(24, 24));
    tytul->setText(QStringLiteral("Błąd pobierania"));
    setWindowTitle(QStringLiteral("Błąd pobierania"));
    tresc->setText(*blad);
    pasek->hide();
    procent->hide();
    // Only the label changes: the button still calls _przerwij(), so closing the error view sets
    // przerwane too and rejects the dialog.
    przerwij->setText(QStringLiteral("Zamknij"));
    przegladarka->show();
}

void OknoPobierania::_przerwij()
{
    przerwane = true;
    reject();
}

} // namespace tkm::widzety
