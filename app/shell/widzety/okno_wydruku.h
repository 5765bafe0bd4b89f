#pragma once

#include <QDialog>

#include <optional>

class QCheckBox;

// The confirmation of "Eksport PDF": what goes into the volume, what stays out and what to
// check first, with the "Dopasuj do A4" tick. "Utwórz wydruk" carries the key
// "wydruk-wykonaj", "Anuluj" "wydruk-anuluj", the tick "wydruk-a4".
namespace tkm::okno_wydruku {

class OknoWydruku : public QDialog
{
    Q_OBJECT
public:
    OknoWydruku(const QString &tekst, QWidget *rodzic = nullptr);
    // Whether pages larger than A4 are fitted onto it; none when cancelled or closed otherwise.
    const std::optional<bool> &wynik() const { return wynikOkna; }

private:
    QCheckBox *a4 = nullptr;
    std::optional<bool> wynikOkna;
};

std::optional<bool> zapytaj(QWidget *rodzic, const QString &tekst);

} // namespace tkm::okno_wydruku
