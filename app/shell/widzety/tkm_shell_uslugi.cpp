// The main window's part of the desktop services: its answers to the state's questions
// (deleting, the download dialog, the help) and the update button's icon.
#include "app/shell/widzety/tkm_shell_uslugi.h"

#include "app/shell/widzety/ikony.h"
#include "app/shell/widzety/okno_pobierania.h"
#include "app/shell/widzety/okno_pomocy.h"
#include "app/shell/widzety/okno_usuwania.h"
#include "app/shell/widzety/tkm_shell.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

namespace tkm::widzety {

// Only an accepted dialog counts as consent; Escape or closing the window rejects it and gives
// false.
bool TkmShell::potwierdzUsuniecie(const QString &tytul, const QString &tekst)
{
    OknoUsuwania okno(tytul, tekst, this);
    return okno.exec() == QDialog::Accepted;
}

// The return code of exec() is not used: the outcome is read from the dialog itself, after it has
// closed and while it still exists.
std::optional<QString> TkmShell::pobierzInstalator(const QString &adres, const QString &plik)
{
    OknoPobierania okno(adres, plik, aktualizacja::czasyPobierania, this);
    okno.exec();
    return okno.wynik();
}

void TkmShell::pokazPomoc(const QString &tekst)
{
    OknoPomocy okno(tekst, this);
    okno.exec();
}

} // namespace tkm::widzety

namespace tkm::uslugi_okna {

namespace {

constexpr char16_t znakAktualizacji = 0xe62a; // system_update
constexpr char16_t znakNowejWersji = 0xe8d7;  // system_update_alt
// Twelve frames make steps of 30 degrees without a remainder. At the timer's 80 ms a full turn
// takes 960 ms.
constexpr int klatekSpinnera = 12;
constexpr int rozmiarSpinnera = 20;

// Draws one frame as a three-quarter arc on a transparent square. Frame 3 starts at -3 * 30 * 16 =
// -1440, which is 90 degrees clockwise from 3 o'clock, so at 6 o'clock.
QPixmap klatkaSpinnera(int klatka, int rozmiar, const QColor &kolor)
{
    QPixmap obraz(rozmiar, rozmiar);
    obraz.fill(Qt::transparent);
    QPainter malarz(&obraz);
    malarz.setRenderHint(QPainter::Antialiasing);
    QPen pioro(kolor, 2.5);
    pioro.setCapStyle(Qt::RoundCap);
    malarz.setPen(pioro);
    // The 2.5 px pen reaches 1.25 px to either side of the arc; the 2 px inset keeps the stroke
    // from being cut off at the edge.
    const QRectF luk = QRectF(obraz.rect()).adjusted(2, 2, -2, -2);
    // Angles in 1/16 degree, counter-clockwise from 3 o'clock; the arc turns clockwise.
    malarz.drawArc(luk, -klatka * (360 / klatekSpinnera) * 16, 270 * 16);
    return obraz;
}

QIcon ikonaSpinnera(int klatka)
{
    const QColor kolor = QGuiApplication::palette().color(QPalette::Highlight);
    QIcon ikona;
    for (int rozmiar : {rozmiarSpinnera, 24, 32}) {
        // The same frame for the disabled button: the spinner must not fade while it turns.
        const QPixmap obraz = klatkaSpinnera(klatka, rozmiar * rozmiarSpinnera / 24, kolor);
        QPixmap wPolu(rozmiar, rozmiar);
        wPolu.fill(Qt::transparent);
        QPainter malarz(&wPolu);
        malarz.drawPixmap((rozmiar - obraz.width()) / 2, (rozmiar - obraz.height()) / 2, obraz);
        malarz.end();
        ikona.addPixmap(wPolu, QIcon::Normal);
        ikona.addPixmap(wPolu, QIcon::Disabled);
    }
    return ikona;
}

} // namespace

QIcon ikonaAktualizacji(bool jestNowsza)
{
    if (!jestNowsza)
        return ikony::ikona(znakAktualizacji);
    const QIcon podstawa = ikony::ikona(znakNowejWersji);
    QIcon wynik;
    for (int rozmiar : {16, 24, 32, 48}) {
        for (QIcon::Mode tryb : {QIcon::Normal, QIcon::Disabled}) {
            // The base is rendered separately for each mode and the dot painted on top afterwards,
            // so the dot keeps its full red on a disabled button too.
            QPixmap obraz = podstawa.pixmap(rozmiar, rozmiar, tryb);
            QPainter malarz(&obraz);
            malarz.setRenderHint(QPainter::Antialiasing);
            malarz.setPen(Qt::NoPen);
            malarz.setBrush(QColor(0xE5, 0x39, 0x35));
            const double kropka = 8.0 * rozmiar / 24; // 8 px at the button's 24 px
            malarz.drawEllipse(QRectF(rozmiar - kropka, 0, kropka, kropka));
            malarz.end();
            wynik.addPixmap(obraz, tryb);
        }
    }
    return wynik;
}

// Can be called repeatedly with the current state. The button itself carries the animation state,
// in a child timer found by its object name, so each button has at most one spinner.
void ustawIkoneAktualizacji(QToolButton *przycisk, bool sprawdzam, bool jestNowsza)
{
    if (!przycisk)
        return;
    auto *zegar = przycisk->findChild<QTimer *>(QStringLiteral("spinner"));
    if (!sprawdzam) {
        // The timer is stopped but kept, along with its frame number; the next check continues
        // from that frame. Stopping comes before setIcon, so no later tick replaces the update
        // icon.
        if (zegar)
            zegar->stop();
        przycisk->setIcon(ikonaAktualizacji(jestNowsza));
        return;
    }
    if (!zegar) {
        // As a child of the button the timer is deleted with it, so the pointers captured below do
        // not outlive their objects.
        zegar = new QTimer(przycisk);
        zegar->setObjectName(QStringLiteral("spinner"));
        zegar->setInterval(80);
        zegar->setProperty("klatka", 0);
        QObject::connect(zegar, &QTimer::timeout, przycisk, [zegar, przycisk] {
            // The remainder wraps the count: frame 11 is followed by 0.
            const int klatka = (zegar->property("klatka").toInt() + 1) % klatekSpinnera;
            zegar->setProperty("klatka", klatka);
            przycisk->setIcon(ikonaSpinnera(klatka));
        });
    }
    // Draws the current frame at once instead of leaving the old icon up until the first tick.
    przycisk->setIcon(ikonaSpinnera(zegar->property("klatka").toInt()));
    // Calling start() on a running timer would begin its interval again, so frequent calls could
    // hold the spinner still.
    if (!zegar->isActive())
        zegar->start();
}

// Installs a guard object that waits for the widget's next paint event, so call it before the
// widget is first shown. `okno` must not be null.
void poPierwszejKlatce(QWidget *okno, std::function<void()> akcja)
{
    class Straznik : public QObject
    {
    public:
        Straznik(QWidget *okno, std::function<void()> akcja)
            : QObject(okno)
            , akcja(std::move(akcja))
        {
            okno->installEventFilter(this);
        }

    protected:
        bool eventFilter(QObject *obiekt, QEvent *zdarzenie) override
        {
            if (zdarzenie->type() == QEvent::Paint && !wykonane) {
                wykonane = true;
                obiekt->removeEventFilter(this);
                // The frame is drawn when the paint event has been handled: go on after it.
                QTimer::singleShot(0, this, [this] {
                    // The action is moved into a local so that it stays alive while it runs, even
                    // if it destroys the window and with it the guard.
                    const std::function<void()> doWykonania = std::move(akcja);
                    deleteLater();
                    doWykonania();
                });
            }
            // The event is passed on, otherwise the widget would not paint the frame being waited
            // for.
            return false;
        }

    private:
        std::function<void()> akcja;
        bool wykonane = false;
    };
    new Straznik(okno, std::move(akcja));
}

} // namespace tkm::uslugi_okna
