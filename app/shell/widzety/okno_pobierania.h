#pragma once

#include "app/services/aktualizacja.h"

#include <QDialog>

#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tkm::widzety {

// The modal download dialog: it starts the installer's download when it opens, shows the
// file's name and the progress, and closes with the file when the download ends. After a
// failure it shows the error with a way to the browser instead.
class OknoPobierania : public QDialog
{
    Q_OBJECT
public:
    OknoPobierania(const QString &adres, const QString &plik,
                   aktualizacja::CzasyOczekiwania czasy = aktualizacja::czasyPobierania,
                   QWidget *rodzic = nullptr);

    // The downloaded file after the dialog closed; none when the download failed, the user
    // stopped it, or the browser took over.
    const std::optional<QString> &wynik() const { return pobrany; }

    std::optional<double> postep;
    std::optional<QString> blad;
    bool przerwane = false;

private:
    void _pokazPostep();
    void _pokazBlad();
    void _przerwij();

    QString adres;
    std::optional<QString> pobrany;
    QLabel *ikonaTytulu = nullptr;
    QLabel *tytul = nullptr;
    QLabel *tresc = nullptr;
    QProgressBar *pasek = nullptr;
    QLabel *procent = nullptr;
    QPushButton *przerwij = nullptr;
    QPushButton *przegladarka = nullptr;
};

} // namespace tkm::widzety
