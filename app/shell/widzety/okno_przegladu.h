#pragma once

#include "app/tom/przeglad_wydruku.h"

#include <QList>
#include <QWidget>

class QLabel;
class QHBoxLayout;
class QTreeWidget;
class QTreeWidgetItem;

namespace tkm::widzety {

// The work list of "Sprawdź przed wydrukiem", docked under the table so it stays open while
// the user fixes things: the heading, one "Napraw" button per class of problems one command
// fixes, then one line per problem (file, what is wrong) with "Pokaż". "Pokaż", Enter or a
// double click on a line bring its row into view and make it the table's current row; the
// list stays. Brought up to date, it strikes off the problems that went and adds new ones.
class PanelPrzegladu : public QWidget
{
    Q_OBJECT
public:
    explicit PanelPrzegladu(QWidget *rodzic = nullptr);

    // A new list: the problems shown so far that are not in it any more are struck off
    // (kept, greyed, without "Pokaż"); new ones are added at the end. `naprawy` are the
    // class fixes the list allows now.
    void ustaw(const przeglad_wydruku::Przeglad &przeglad, const QList<przeglad_wydruku::Naprawa> &naprawy);
    // Starts a fresh list (when the user opens the check anew).
    void wyczysc();

    // The problems as listed, struck-off ones included, and whether each is struck off.
    const QList<przeglad_wydruku::Problem> &problemy() const { return pozycje; }
    bool skreslony(int i) const { return skreslone.value(i); }
    QTreeWidget *lista() const { return drzewo; }

Q_SIGNALS:
    void pokaz(const QString &sciezka);
    void napraw(const przeglad_wydruku::Naprawa &naprawa);
    void zamknij();

protected:
    bool eventFilter(QObject *obiekt, QEvent *zdarzenie) override;

private:
    void _dodaj(const przeglad_wydruku::Problem &problem);
    void _pokazWiersz(QTreeWidgetItem *wiersz);

    QLabel *naglowek = nullptr;
    QWidget *pasekNapraw = nullptr;
    QHBoxLayout *ukladNapraw = nullptr;
    QTreeWidget *drzewo = nullptr;
    QList<przeglad_wydruku::Problem> pozycje;
    QList<bool> skreslone;
};

} // namespace tkm::widzety
