#pragma once

#include "app/project/zmiana_nazw.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The dialogs of renaming: the confirmation that lists every change of a batch, the list of
// files a batch did not rename, and the free rename of one file or folder.
namespace tkm::okna_nazw {

// "Zmiana nazw plików ({n})", 760 pixels wide: every change with a check box, those with a
// reason to be left out unchecked (said above the list); "Zmień nazwy ({n})" renames the
// checked ones.
class OknoZmianyNazw : public QDialog
{
    Q_OBJECT
public:
    OknoZmianyNazw(const QList<zmiana_nazw::WyborZmiany> &wpisy, QWidget *rodzic = nullptr);
    // The checked changes in list order.
    QList<zmiana_nazw::Zmiana> wybrane() const;

private:
    void _policz();

    QList<zmiana_nazw::WyborZmiany> wpisy;
    QListWidget *widok = nullptr;
    QPushButton *zmien = nullptr;
};
// The changes chosen, none when cancelled.
std::optional<QList<zmiana_nazw::Zmiana>> potwierdz(QWidget *rodzic,
                                                    const QList<zmiana_nazw::WyborZmiany> &wpisy);

// "Nie zmieniono wszystkich nazw": one line per file, closed by "Zamknij".
class OknoBledowNazw : public QDialog
{
    Q_OBJECT
public:
    OknoBledowNazw(const QStringList &bledy, QWidget *rodzic = nullptr);
};
void pokazBledy(QWidget *rodzic, const QStringList &bledy);

// The free rename, 460 pixels wide. The field starts with the current name, its part before
// the extension selected; "Zmień" or Enter checks the text and closes with it trimmed.
class OknoNowejNazwy : public QDialog
{
    Q_OBJECT
public:
    OknoNowejNazwy(const QString &nazwa, bool czyFolder, QWidget *rodzic = nullptr);
    const std::optional<QString> &wynik() const { return wynikOkna; }

private:
    void _zmien();

    QString nazwa;
    QLineEdit *pole = nullptr;
    QLabel *blad = nullptr;
    std::optional<QString> wynikOkna;
};
std::optional<QString> zapytaj(QWidget *rodzic, const QString &nazwa, bool czyFolder);

} // namespace tkm::okna_nazw
