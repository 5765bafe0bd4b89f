#pragma once

#include "app/shell/widzety/motyw.h"

#include <QCache>
#include <QFont>
#include <QStyledItemDelegate>
#include <QTextLayout>

namespace tkm::widzety {

// Draws one cell of the project table from the model's roles: the icon cell with the expand
// arrow and the selection badge, the name with its highlighted remarks, and the text cells
// (one line cut with an ellipsis, or wrapped and clipped). Fonts and colours are prepared
// once; painting reads only the model.
class DelegatTabeli : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit DelegatTabeli(QObject *rodzic = nullptr);

    void ustawWyglad(const QFont &baza, const Motyw &motyw);
    // Forgets the finished text layouts (for measuring a first paint).
    void zapomnijUklady()
    {
        skroty.clear();
        uklady.clear();
    }
    const Motyw &motyw() const { return barwy; }
    const QFont &czcionka() const { return maly; }
    // Two lines of cell text plus the row's padding and its divider line.
    int wysokoscWiersza() const;

    void paint(QPainter *malarz, const QStyleOptionViewItem &opcje, const QModelIndex &indeks) const override;
    QSize sizeHint(const QStyleOptionViewItem &opcje, const QModelIndex &indeks) const override;

    // Where the expand arrow and the icon sit in an icon cell of that rectangle.
    static QRectF prostokatStrzalki(const QRectF &komorka);
    static QRectF prostokatIkony(const QRectF &komorka);

private:
    void _ikona(QPainter *malarz, const QRectF &obszar, const QModelIndex &indeks) const;
    void _nazwa(QPainter *malarz, const QRectF &obszar, const QModelIndex &indeks) const;
    void _komorka(QPainter *malarz, const QRectF &obszar, const QModelIndex &indeks) const;

    void rysujTekst(QPainter *malarz, const QRectF &obszar, const QString &tekst, const QFont &czcionka,
                    const QColor &kolor, Qt::Alignment wyrownanie, bool zawijaj,
                    const QList<QTextLayout::FormatRange> *formaty = nullptr,
                    const QString &kluczFormatow = {}) const;

    struct Uklad
    {
        QTextLayout tekst;
        double wysokosc = 0;
    };
    // Finished text: elided lines and wrapped layouts, by text, width and font.
    mutable QCache<QString, QString> skroty;
    mutable QCache<QString, Uklad> uklady;

    Motyw barwy;
    QFont maly;
    QFont malyPolgruby;
    QFont malyPogrubiony;
    QFont ikonaStrzalki;
    QFont ikonaWiersza;
    QFont znakKolejnosci;
};

} // namespace tkm::widzety
