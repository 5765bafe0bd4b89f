/*
 * Builds an empty start screen: three centred labels in a column, telling the user to begin by
 * choosing a project folder.
 */
#include "app/shell/tkm_shell.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tkm {

TkmShell::TkmShell(const QStringList &argumenty, QWidget *rodzic)
    : QWidget(rodzic)
{
    Q_UNUSED(argumenty);
    auto *uklad = new QVBoxLayout(this);
    // This stretch and its twin after the labels share the spare height, which keeps the group in
    // the vertical middle.
    uklad->addStretch();
    auto *naglowek = new QLabel(QStringLiteral("Tabela, pieczątki i eksporty"), this);
    naglowek->setObjectName(QStringLiteral("pusty-naglowek"));
    QFont duzy = naglowek->font();
    // Relative to the inherited font: 10 pt becomes 16 pt.
    duzy.setPointSizeF(duzy.pointSizeF() * 1.6);
    naglowek->setFont(duzy);
    auto *opis = new QLabel(QStringLiteral("Zacznij od wyboru folderu projektu — pokażemy jego pliki."), this);
    auto *wskazowka = new QLabel(
        QStringLiteral("Folder wybierzesz przyciskiem „Wybierz folder” na pasku u góry."), this);
    QFont maly = wskazowka->font();
    maly.setPointSizeF(maly.pointSizeF() * 0.85);
    wskazowka->setFont(maly);
    for (QLabel *etykieta : {naglowek, opis, wskazowka}) {
        etykieta->setAlignment(Qt::AlignCenter);
        uklad->addWidget(etykieta);
    }
    uklad->addStretch();
}

} // namespace tkm
