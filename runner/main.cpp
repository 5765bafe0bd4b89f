#include "app/shell/tkm_shell.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication aplikacja(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Teczkomat"));

    tkm::TkmShell okno;
    okno.setWindowTitle(QStringLiteral("Teczkomat"));
    okno.setGeometry(10, 10, 1280, 720);
    okno.show();
    return QApplication::exec();
}
