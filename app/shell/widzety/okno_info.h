#pragma once

#include <QDialog>
#include <QStringList>

namespace tkm::widzety {

// The modal report dialog: the icon in the primary colour, a 12-pixel gap and the title; the
// wrapped text, which can be selected and copied; the actions as buttons at the end of the row.
// exec() returns the index of the action chosen plus one, or 0 when closed otherwise.
class OknoInfo : public QDialog
{
    Q_OBJECT
public:
    OknoInfo(const QStringList &akcje, char16_t ikona, const QString &tekst, const QString &tytul,
             QWidget *rodzic = nullptr);
};

} // namespace tkm::widzety
