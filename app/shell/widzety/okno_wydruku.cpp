/*
 * Asks for confirmation before the PDF export and whether larger pages are to be fitted to A4.
 * zapytaj runs the dialog modally and passes on its answer, which is set only by the confirming
 * button.
 */
#include "app/shell/widzety/okno_wydruku.h"

#include "app/shell/widzety/okna_wspolne.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tkm::okno_wydruku {

OknoWydruku::OknoWydruku(const QString &tekst, QWidget *rodzic)
    : QDialog(rodzic)
{
    setObjectName(QStringLiteral("okno-wydruku"));
    setModal(true);
    setMinimumWidth(560);
    auto *uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(24, 20, 24, 16);
    uklad->addWidget(okna::naglowek(this, QStringLiteral("Eksport PDF — wydruk do podpisu")));

    // A long list of skipped files and problems scrolls instead of growing past the screen.
    auto *tresc = new QPlainTextEdit(tekst, this);
    tresc->setObjectName(QStringLiteral("wydruk-tekst"));
    tresc->setReadOnly(true);
    tresc->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    tresc->setMinimumHeight(180);
    uklad->addWidget(tresc);
    uklad->addSpacing(8);

    // Starts unticked, so pages keep their own size unless the user asks otherwise.
    a4 = new QCheckBox(QStringLiteral("Dopasuj do A4"), this);
    a4->setObjectName(QStringLiteral("wydruk-a4"));
    uklad->addWidget(a4);
    QLabel *podtytul = okna::malyTekst(
        QStringLiteral("Strony większe niż A4 (np. A3) zostaną obrócone i zmniejszone do A4 pion; bez "
                       "zaznaczenia zostają w swoim formacie."),
        this);
    podtytul->setWordWrap(true);
    podtytul->setContentsMargins(24, 0, 0, 0);
    uklad->addWidget(podtytul);

    QPushButton *wykonaj =
        okna::anulujIWykonaj(this, uklad, QStringLiteral("Utwórz wydruk"), QStringLiteral("wydruk-anuluj"),
                             QStringLiteral("wydruk-wykonaj"));
    // The answer is stored before accept() ends exec(). Ticked gives true, unticked false, and any
    // other way out leaves the optional empty.
    connect(wykonaj, &QPushButton::clicked, this, [this] {
        wynikOkna = a4->isChecked();
        accept();
    });
}

// Callers must tell an empty result from false: empty means do not export, false means export
// without fitting. The value is copied out before okno is destroyed.
std::optional<bool> zapytaj(QWidget *rodzic, const QString &tekst)
{
    OknoWydruku okno(tekst, rodzic);
    okno.exec();
    return okno.wynik();
}

} // namespace tkm::okno_wydruku
