#pragma once

#include "app/shell/stan/tkm_shell_state.h"

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace tkm::widzety {

// The search bar: rows whose names contain field 1 and field 2 and not field 3 (with the
// folders that lead to them). Every keystroke narrows the table at once.
class PasekWyszukiwania : public QWidget
{
    Q_OBJECT
public:
    PasekWyszukiwania(TkmShellState &stan, QWidget *rodzic = nullptr);

    // Takes the fields' texts and the button's state from the screen's state.
    void odswiez();
    QLineEdit *pole(int i) const { return pola[i]; }

private:
    TkmShellState &stan;
    QLineEdit *pola[3] = {};
    QPushButton *wyczysc = nullptr;
};

} // namespace tkm::widzety
