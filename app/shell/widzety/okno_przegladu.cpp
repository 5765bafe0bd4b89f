#include "app/shell/widzety/okno_przegladu.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tkm::widzety {

std::optional<int> pokazPrzeglad(QWidget *rodzic, const przeglad_wydruku::Przeglad &przeglad)
{
    QDialog okno(rodzic);
    okno.setObjectName(QStringLiteral("okno-przegladu"));
    okno.setWindowTitle(QStringLiteral("Sprawdź przed wydrukiem"));
    okno.setModal(true);
    auto *uklad = new QVBoxLayout(&okno);

    auto *podsumowanie = new QLabel(przeglad.podsumowanie(), &okno);
    podsumowanie->setObjectName(QStringLiteral("przeglad-podsumowanie"));
    QFont wiekszy = podsumowanie->font();
    wiekszy.setPointSizeF(wiekszy.pointSizeF() * 1.25);
    wiekszy.setBold(true);
    podsumowanie->setFont(wiekszy);
    uklad->addWidget(podsumowanie);

    std::optional<int> wybor;
    if (!przeglad.problemy.isEmpty()) {
        auto *lista = new QTreeWidget(&okno);
        lista->setObjectName(QStringLiteral("przeglad-lista"));
        lista->setColumnCount(3);
        lista->setHeaderLabels({QStringLiteral("Plik"), QStringLiteral("Problem"), QString()});
        lista->setRootIsDecorated(false);
        lista->setWordWrap(true);
        lista->setUniformRowHeights(true);
        for (int i = 0; i < przeglad.problemy.size(); ++i) {
            const przeglad_wydruku::Problem &p = przeglad.problemy[i];
            auto *wiersz = new QTreeWidgetItem(lista, {p.nazwa, p.opis});
            wiersz->setToolTip(0, p.sciezka);
            wiersz->setToolTip(1, p.opis);
            auto *pokaz = new QPushButton(QStringLiteral("Pokaż"), lista);
            pokaz->setObjectName(QStringLiteral("przeglad-pokaz-%1").arg(i));
            QObject::connect(pokaz, &QPushButton::clicked, &okno, [&okno, &wybor, i] {
                wybor = i;
                okno.accept();
            });
            lista->setItemWidget(wiersz, 2, pokaz);
        }
        // A double click on a line does what its button does.
        QObject::connect(lista, &QTreeWidget::itemDoubleClicked, &okno, [&](QTreeWidgetItem *wiersz) {
            wybor = lista->indexOfTopLevelItem(wiersz);
            okno.accept();
        });
        lista->header()->setSectionResizeMode(0, QHeaderView::Interactive);
        lista->header()->setSectionResizeMode(1, QHeaderView::Stretch);
        lista->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
        lista->header()->setStretchLastSection(false);
        lista->setColumnWidth(0, 280);
        uklad->addWidget(lista, 1);
        okno.resize(900, 480);
    }

    auto *przyciski = new QDialogButtonBox(QDialogButtonBox::Close, &okno);
    przyciski->button(QDialogButtonBox::Close)->setText(QStringLiteral("Zamknij"));
    przyciski->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("przeglad-zamknij"));
    QObject::connect(przyciski, &QDialogButtonBox::rejected, &okno, &QDialog::reject);
    uklad->addWidget(przyciski);
    okno.exec();
    return wybor;
}

} // namespace tkm::widzety
