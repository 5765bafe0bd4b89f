#pragma once

#include <QDialog>

namespace tkm {
class PomocWidok;
}

namespace tkm::widzety {

// The help dialog: a help icon, "Pomoc — Teczkomat (TKM)" and the version in its title row,
// the guide in a 780 × 560 area, and the online copy one button away.
class OknoPomocy : public QDialog
{
    Q_OBJECT
public:
    explicit OknoPomocy(const QString &tekst, QWidget *rodzic = nullptr);

    PomocWidok *widok() const { return widokPomocy; }

private:
    PomocWidok *widokPomocy = nullptr;
};

} // namespace tkm::widzety
