#pragma once

#include <QFutureWatcher>
#include <QImage>
#include <QList>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>

class QLabel;
class QToolButton;
class QScrollArea;
class QVBoxLayout;

namespace tkm::widzety {

// The preview pane beside the table: the pages of one PDF as they print, its stamped footer
// and page-number fields included, so a user sees a page before and after a command without
// leaving the program. The file is read and drawn on workers, one page after another, at the
// pane's width; a newer file (or a refresh) makes older results go nowhere.
class PanelPodgladu : public QWidget
{
    Q_OBJECT
public:
    explicit PanelPodgladu(QWidget *rodzic = nullptr);
    ~PanelPodgladu() override;

    // Shows this file's pages; an empty path shows the hint. The same path again is drawn anew
    // only when the file changed on disk since (a command rewrote it).
    void pokaz(const QString &sciezka);
    const QString &sciezka() const { return plik; }
    // The pictures drawn so far, in page order.
    const QList<QImage> &strony() const { return obrazy; }

    // At most this many pages are drawn; the pane says when there are more.
    static constexpr int najwiecejStron = 20;

    // Pages fit the pane's width (the default) or, on request, its height; Ctrl+wheel zooms
    // from there. Both re-draw the pages on workers, as a resize of the pane does.
    void dopasujDoWysokosci(bool wysokosc);
    bool doWysokosci() const { return wysokosc; }
    void ustawPowiekszenie(double powiekszenie);
    double powiekszenie() const { return skala; }
    // The box each page is drawn into now (pixels).
    QSize rozmiarStrony() const;

Q_SIGNALS:
    // Every page of the file that will be drawn is there (or the file cannot be shown).
    void gotowe();

protected:
    bool eventFilter(QObject *obiekt, QEvent *zdarzenie) override;
    void resizeEvent(QResizeEvent *zdarzenie) override;

private:
    void _wyczysc();
    void _usunObrazy();
    void _nastepnaStrona();
    // Draws the file's pages again at the current box (after a resize, a zoom, a fit change).
    void _narysujPonownie();
    void _odswiezPrzyciski();

    QString plik;
    QString znacznikPliku; // size and modification time of the file as drawn
    quint64 pokolenie = 0;
    QList<QImage> obrazy;
    int liczbaStron = 0;
    std::shared_ptr<const QByteArray> bajty;
    QSize narysowane; // the box the pages shown were drawn into
    bool wysokosc = false;
    double skala = 1.0;
    QTimer ponownie; // a resize settles before the pages are drawn again

    QLabel *tytul = nullptr;
    QLabel *stan = nullptr;
    QToolButton *doSzerokosciPrzycisk = nullptr;
    QToolButton *doWysokosciPrzycisk = nullptr;
    QLabel *procent = nullptr;
    QScrollArea *przewijanie = nullptr;
    QWidget *lista = nullptr;
    QVBoxLayout *ukladListy = nullptr;
};

} // namespace tkm::widzety
