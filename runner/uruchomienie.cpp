#include "runner/uruchomienie.h"

#include "runner/platforma.h"

#include <QApplication>
#include <QIcon>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <exception>

namespace tkm::runner {

namespace {

void _zglosBlad(const QString &powod)
{
    const QByteArray tekst = QStringLiteral("Nie udało się utworzyć okna programu: %1\n").arg(powod).toUtf8();
    std::fputs(tekst.constData(), stderr);
}

} // namespace

QString tytulOkna()
{
    return QStringLiteral("Teczkomat");
}

QStringList argumentyAplikacji(const QStringList &wierszPolecen)
{
    return wierszPolecen.mid(1);
}

QIcon ikonaAplikacji()
{
    QIcon ikona;
    for (const int rozmiar : {16, 24, 32, 48, 64, 128, 256})
        ikona.addFile(QStringLiteral(":/ikona/teczkomat-%1.png").arg(rozmiar), QSize(rozmiar, rozmiar));
    return ikona;
}

std::unique_ptr<QWidget> utworzOknoGlowne(const FabrykaOkna &fabryka, const QStringList &argumenty)
{
    std::unique_ptr<QWidget> okno;
    try {
        okno = fabryka(argumenty);
    } catch (const std::exception &blad) {
        _zglosBlad(QString::fromLocal8Bit(blad.what()));
        return nullptr;
    } catch (...) {
        _zglosBlad(QStringLiteral("nieznany błąd"));
        return nullptr;
    }
    if (!okno) {
        _zglosBlad(QStringLiteral("brak okna"));
        return nullptr;
    }

    okno->setWindowTitle(tytulOkna());
    // Moved before its native window exists, a top-level window is placed by its frame's
    // corner, also where the frame is only known once the window is mapped (X11).
    okno->move(obszarOkna.topLeft());
    okno->resize(obszarOkna.size());
    // The native window is created hidden now, so that its frame is known where the platform
    // can tell it in advance, and the platform can style it before anything reaches the screen.
    okno->winId();
    const QWindow *natywne = okno->windowHandle();
    if (!natywne || !natywne->handle()) {
        _zglosBlad(QStringLiteral("system nie utworzył okna"));
        return nullptr;
    }
    // resize() sizes the client area: the frame is taken off so that the whole window covers
    // the intended rectangle.
    okno->resize(obszarOkna.size().shrunkBy(natywne->frameMargins()));
    przygotujOknoPlatformy(*okno);

    // Showing is queued behind what the window queued while it was built; Qt paints the
    // first frame on the first expose, before the window becomes visible.
    QWidget *doPokazania = okno.get();
    QTimer::singleShot(0, doPokazania, [doPokazania] { doPokazania->showNormal(); });
    return okno;
}

int uruchom(const FabrykaOkna &fabryka)
{
    QApplication::setApplicationName(QStringLiteral("Teczkomat"));
    QGuiApplication::setDesktopFileName(QStringLiteral("teczkomat"));
    QApplication::setWindowIcon(ikonaAplikacji());

    // The window may delete itself on close; a guarded pointer keeps it from being deleted twice.
    QPointer<QWidget> okno =
        utworzOknoGlowne(fabryka, argumentyAplikacji(QCoreApplication::arguments())).release();
    if (!okno)
        return 1;
    const auto usun = qScopeGuard([&okno] { delete okno.data(); });
    return QApplication::exec();
}

} // namespace tkm::runner
