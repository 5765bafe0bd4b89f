#include "app/shell/stan/projekt_bez_ekranu.h"

#include <QDir>
#include <QEventLoop>

namespace tkm::stan {

QString ProjektBezEkranu::otworz(const QString &podany)
{
    // The folder's own name gives the installation type and the group of its files, so the
    // path is made absolute and clean as the folder picker would give it.
    folder = QDir::cleanPath(QDir(podany).absolutePath());
    stan.skanujBezEkranu();
    stan._otworzFolder(folder);
    if (stan.blad())
        return *stan.blad();
    if (stan.postepSkanu()) {
        QEventLoop petla;
        QObject::connect(&stan, &TkmShellState::zmienionoPostep, &petla, [&] {
            if (!stan.postepSkanu())
                petla.quit();
        });
        if (stan.postepSkanu())
            petla.exec();
    }
    return {};
}

} // namespace tkm::stan
