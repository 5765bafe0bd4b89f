#pragma once

#include <QDialog>

#include <optional>

class QCheckBox;
class QLabel;

// The question a PDF command asks before it writes: overwrite the source or write a new file
// with a suffix. 520 pixels wide; the check box carries the given key ("format-nadpisz"),
// "Wykonaj" the key with "-nadpisz" replaced by "-wykonaj", "Anuluj" by "-anuluj".
namespace tkm::okno_nadpisywania {

class OknoNadpisywania : public QDialog
{
    Q_OBJECT
public:
    OknoNadpisywania(const QString &tekst, const QString &przyrostek, const QString &tytul,
                     const QString &klucz, bool domyslnie = false, QWidget *rodzic = nullptr);
    // True to overwrite, false for a new file; none when cancelled or closed otherwise.
    const std::optional<bool> &wynik() const { return wynikOkna; }

private:
    void _odswiezPodtytul();

    QString przyrostek;
    QCheckBox *nadpisz = nullptr;
    QLabel *podtytul = nullptr;
    std::optional<bool> wynikOkna;
};

std::optional<bool> zapytaj(QWidget *rodzic, const QString &tekst, const QString &przyrostek,
                            const QString &tytul, const QString &klucz, bool domyslnie);

} // namespace tkm::okno_nadpisywania
