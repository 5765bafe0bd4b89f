#include "runner/platforma.h"
#include "runner/uruchomienie.h"

#include "app/shell/widzety/tkm_app.h"
#include "app/shell/widzety/tkm_shell.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Console and COM are set up before Qt starts, so Qt finds them as they will stay.
    const tkm::runner::Proces proces;
    QApplication aplikacja(argc, argv);
    tkm::widzety::TkmApp::przygotuj(aplikacja);
    return tkm::runner::uruchom(
        [](const QStringList &argumenty) { return tkm::widzety::TkmApp::utworzEkran(argumenty); });
}
