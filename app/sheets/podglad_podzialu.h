#pragma once

#include "app/pdf_info/pdf_info.h"
#include "app/services/obraz_strony.h"
#include "app/sheets/podzial_a3.h"
#include "app/sheets/teksty_podgladu.h"
#include "app/sheets/wynik_podgladu.h"

#include <QColor>
#include <QDialog>
#include <QFutureWatcher>
#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QPushButton;
class QSlider;
class QStackedWidget;

// The preview before a drawing is split: the user picks the sheet format, orientation, rows,
// overlap and scale, and sees the grid of sheets for the file's first page. Nothing is
// written here; the dialog only returns the chosen settings.
namespace tkm::podglad_podzialu {

// Paints a plan: the sheets over the drawing (its first page under them when a picture of it
// is given), the glue strips hatched with a dashed inner edge, each sheet's number in its
// top-left corner.
class MalarzPodzialu
{
public:
    MalarzPodzialu(std::optional<podzial_a3::PlanArkuszy> plan, QColor podstawowy,
                   QColor powierzchniaNajwyzsza, QColor naPowierzchni);
    void maluj(QPainter &p, const QSizeF &rozmiar, const QImage &strona = {}) const;
    // The pixel size at which the drawing's page is worth rendering for a canvas: the largest
    // the drawing can take there, whatever the overlap and scale.
    static QSize rozmiarStrony(const QSizeF &rozmiar);
    // Whether a painter replacing `stary` shows something else.
    bool czyOdmalowac(const MalarzPodzialu &stary) const;

private:
    std::optional<podzial_a3::PlanArkuszy> plan;
    quint64 numerPlanu = 0; // identity of the plan: every new plan gets a new number
    QColor podstawowy;
    QColor powierzchniaNajwyzsza;
    QColor naPowierzchni;
};

// The drawing of the grid, sized by its parent. With a file it shows the file's first page
// under the grid: rendered on a worker once for the widget's size (again only after a resize),
// so moving a slider repaints without reading the PDF.
class PodgladPodzialu : public QWidget
{
    Q_OBJECT
public:
    explicit PodgladPodzialu(QWidget *rodzic = nullptr);
    ~PodgladPodzialu() override;
    void ustawPlan(const std::optional<podzial_a3::PlanArkuszy> &plan);
    void ustawPlik(const QString &sciezka);
    // The picture of the page as last rendered (null until it arrives or when it cannot be).
    const QImage &obrazStrony() const { return strona; }

Q_SIGNALS:
    void narysowanoStrone();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *zdarzenie) override;

private:
    void _renderuj();

    MalarzPodzialu malarz;
    QString sciezka;
    QImage strona;
    QSize rozmiarObrazu; // the canvas size the picture was asked for
    QTimer zwloka;       // a resize in progress renders once, when it settles
    QFutureWatcher<obraz_strony::ObrazStrony> *praca = nullptr;
    quint64 pokolenie = 0; // only the newest render is shown
};

class OknoPodgladuPodzialu : public QDialog
{
    Q_OBJECT
public:
    OknoPodgladuPodzialu(const QString &nazwa, const std::optional<pdf_info::InfoPdf> &info, int liczbaStron,
                         bool rozneFormaty, QWidget *rodzic = nullptr);

    const std::optional<WynikPodgladuPodzialu> &wynik() const { return wynikOkna; }
    // The file whose first page is drawn under the grid.
    void ustawPlik(const QString &sciezka);
    const podzial_a3::UstawieniaPodzialu &ustawienia() const { return _ustawienia; }
    int rzedy() const { return rzedyStale; }

protected:
    void resizeEvent(QResizeEvent *zdarzenie) override;

private:
    std::optional<podzial_a3::PlanArkuszy> _plan() const;
    podzial_a3::UstawieniaPodzialu _wynik() const;
    void _zmien(const podzial_a3::UstawieniaPodzialu &ustawienia, std::optional<int> rzedy = std::nullopt);
    void _odswiez();
    QWidget *_grupa(const char *klucz, const QString &etykieta, const QStringList &teksty,
                    QButtonGroup *&grupa);

    QString nazwa;
    std::optional<pdf_info::InfoPdf> info;
    int liczbaStron = 1;
    bool rozneFormaty = false;
    podzial_a3::UstawieniaPodzialu _ustawienia;
    int rzedyStale = 0;
    std::optional<WynikPodgladuPodzialu> wynikOkna;

    QWidget *tresc = nullptr;
    QButtonGroup *grupaFormatu = nullptr;
    QButtonGroup *grupaOrientacji = nullptr;
    QButtonGroup *grupaRzedow = nullptr;
    QSlider *suwakZakladki = nullptr;
    QSlider *suwakSkali = nullptr;
    QLabel *etykietaZakladki = nullptr;
    QLabel *etykietaSkali = nullptr;
    QLabel *opis = nullptr;
    QLabel *szczegoly = nullptr;
    QStackedWidget *obszar = nullptr;
    PodgladPodzialu *podglad = nullptr;
    QLabel *brakPlanu = nullptr;
    QPushButton *zapisz = nullptr;
};

// Shows the dialog modally; the settings to split with, or none when it was closed.
std::optional<WynikPodgladuPodzialu> zapytaj(QWidget *rodzic, const QString &nazwa,
                                             const std::optional<pdf_info::InfoPdf> &info, int liczbaStron,
                                             bool rozneFormaty, const QString &sciezka = {});

} // namespace tkm::podglad_podzialu
