#pragma once

#include <QDialog>

namespace tkm::widzety {

// The confirmation of a deletion for good: the question, "Anuluj" and "Usuń" with a delete
// icon in the error colour. exec() is Accepted only for "Usuń"; any other way out cancels.
class OknoUsuwania : public QDialog
{
    Q_OBJECT
public:
    OknoUsuwania(const QString &tytul, const QString &tekst, QWidget *rodzic = nullptr);
};

} // namespace tkm::widzety
