/*
 * Keeps the preview pane's visibility in a per-user INI file, opened anew for each read and write,
 * so no settings object outlives a call.
 */
#include "app/services/ustawienia_programu.h"

#include <QSettings>

namespace tkm::ustawienia_programu {

namespace {

QSettings _plik()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Teczkomat"),
                     QStringLiteral("teczkomat"));
}

const QString kluczPodgladu = QStringLiteral("okno/podglad");

} // namespace

bool podgladWidoczny()
{
    // Without a stored value the preview counts as hidden.
    return _plik().value(kluczPodgladu, false).toBool();
}

void ustawPodgladWidoczny(bool widoczny)
{
    QSettings plik = _plik();
    plik.setValue(kluczPodgladu, widoczny);
    plik.sync();
}

} // namespace tkm::ustawienia_programu
