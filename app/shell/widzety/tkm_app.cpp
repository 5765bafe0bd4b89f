/*
 * Sets up what the whole process shares, namely the name, locale, Qt translations and update
 * service, and creates the main window. The default locale reaches only QLocale objects made after
 * it is set, so the preparation belongs before the window.
 */
#include "app/shell/widzety/tkm_app.h"

#include "app/services/aktualizacja.h"
#include "app/services/platforma_uslugi.h"
#include "app/services/transfer_http.h"
#include "app/shell/widzety/tkm_shell.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tkm::widzety {

void TkmApp::przygotuj(QApplication &aplikacja)
{
    QApplication::setApplicationName(QStringLiteral("Teczkomat"));
    QApplication::setApplicationDisplayName(QStringLiteral("Teczkomat"));
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    // The application owns the translator, which has to live as long as it is installed. If the
    // Polish file cannot be loaded, Qt's built-in texts stay in use.
    auto *tlumacz = new QTranslator(&aplikacja);
    if (tlumacz->load(QLocale(QLocale::Polish), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(tlumacz);
    aktualizacja::wlaczSiec();
    // What a killed download left behind goes now, before anything else could download.
    aktualizacja::usunPorzuconePobrania(platforma::folderAktualizacji());
}

std::unique_ptr<TkmShell> TkmApp::utworzEkran(const QStringList &argumenty)
{
    auto ekran = std::make_unique<TkmShell>(argumenty);
    ekran->setWindowTitle(QStringLiteral("Teczkomat"));
    return ekran;
}

} // namespace tkm::widzety
