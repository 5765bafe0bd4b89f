#include "runner/platforma.h"

#include "runner/windows/pasek_tytulu.h"
#include "runner/windows/proces_windows.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

// What Qt already does for the window, so it is not repeated here: the DPI awareness comes
// from the manifest (Qt finds it set and keeps it); Qt moves and resizes its windows to the
// rectangle WM_DPICHANGED suggests and redraws them at the new scale, and with per-monitor
// awareness v2 the system scales caption and frame by itself; Qt sizes the widgets inside on
// WM_SIZE, restores their focus on activation and quits when the last window closes. A font
// installed while the program runs is left to Qt: it has no public call to re-read the
// system's fonts, and the fonts the program stamps into PDFs are read from their files.
namespace tkm::runner {

namespace {

// Keeps the main window's title bar in the system's light or dark app mode, also after Qt
// recreates the native window. Lives as a child of the window it styles.
class MotywPaska : public QObject, public QAbstractNativeEventFilter
{
public:
    explicit MotywPaska(QWidget &okno)
        : QObject(&okno)
        , okno(&okno)
    {
        okno.installEventFilter(this);
        QCoreApplication::instance()->installNativeEventFilter(this);
        zastosuj();
    }

    ~MotywPaska() override
    {
        if (QCoreApplication *aplikacja = QCoreApplication::instance())
            aplikacja->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray &rodzaj, void *komunikat, qintptr *) override
    {
        if (rodzaj != "windows_generic_MSG")
            return false;
        const MSG *msg = static_cast<const MSG *>(komunikat);
        if (msg->hwnd && msg->hwnd == uchwyt())
            obsluzKomunikatMotywu(msg->hwnd, msg->message);
        return false; // Qt still handles the message as usual
    }

protected:
    bool eventFilter(QObject *obiekt, QEvent *zdarzenie) override
    {
        if (obiekt == okno && zdarzenie->type() == QEvent::WinIdChange)
            zastosuj();
        return false;
    }

private:
    HWND uchwyt() const { return okno ? reinterpret_cast<HWND>(okno->internalWinId()) : nullptr; }

    void zastosuj()
    {
        if (HWND h = uchwyt())
            zastosujMotywPaskaTytulu(h);
    }

    QPointer<QWidget> okno;
};

} // namespace

Proces::Proces()
{
    // Qt decides where its messages go (the console's standard error or the debugger) when it
    // writes the first one, so a console attached here, before Qt starts, is the one it uses.
    polaczZKonsola();
    comUruchomiony = uruchomCom();
}

Proces::~Proces()
{
    if (comUruchomiony)
        zatrzymajCom();
}

void przygotujOknoPlatformy(QWidget &okno)
{
    new MotywPaska(okno);
}

} // namespace tkm::runner
