#pragma once

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QSize>
#include <QString>

// Pages of a PDF as pictures, for the split preview and the preview pane, drawn by the
// toolkit's PDF renderer with the markup annotations that print. The renderer leaves form-field
// widgets out: a caller that must show stamped fields renders bytes whose fields were drawn
// into the pages first (`podglad_pdf::polaWTresci`).
namespace tkm::obraz_strony {

struct ObrazStrony
{
    QImage obraz;        // white where the page is blank; null when the page cannot be shown
    int liczbaStron = 0; // pages of the document, 0 when it could not be opened
    QString blad;        // why the page cannot be shown, in Polish; empty on success
};

// Renders page `strona` (from 0) as large as fits into `rozmiar`, keeping the page's aspect
// (its /Rotate applied). The document is opened and released inside the call, so it may run
// on any thread; a side above 4000 pixels is reduced to 4000.
ObrazStrony renderuj(const QString &sciezka, int strona, QSize rozmiar);
// The same from the PDF's bytes.
ObrazStrony renderuj(const QByteArray &pdf, int strona, QSize rozmiar);

// The same on a worker thread; the caller applies the result on the UI thread.
QFuture<ObrazStrony> renderujWTle(const QString &sciezka, int strona, QSize rozmiar);

} // namespace tkm::obraz_strony
