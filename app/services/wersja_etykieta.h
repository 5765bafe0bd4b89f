#pragma once

#include <QString>
#include <QWidget>

namespace tkm {

// The program's version in small muted text on a faint backdrop, laid over the bottom left of
// the main screen. It takes no clicks, so the table below it stays usable.
class WersjaEtykieta : public QWidget
{
    Q_OBJECT
public:
    explicit WersjaEtykieta(const QString &wersja, QWidget *rodzic = nullptr);

    // "wersja 2026.11.70.0" for a version that begins with a digit, else the version alone.
    static QString tekstDla(const QString &wersja);

    const QString &wersja() const { return wersjaProgramu; }
    QString tekst() const { return tekstDla(wersjaProgramu); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *zdarzenie) override;

private:
    QRectF _tlo() const;

    QString wersjaProgramu;
};

} // namespace tkm
