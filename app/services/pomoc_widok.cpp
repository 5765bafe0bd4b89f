/*
 * Writes the help text into the browser's own document, once, during construction. parsujPomoc
 * supplies the blocks, each of which becomes one text block whose margins follow its kind, and
 * wstawFragmenty adds the styled pieces of list items and paragraphs. Fonts and the code
 * background are taken from the widget at that moment and stored in the inserted text, so a later
 * change of font or palette reaches them only if _zbuduj runs again.
 */
#include "app/services/pomoc_widok.h"

#include "app/services/pomoc.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace tkm {

using pomoc::RodzajBloku;
using pomoc::StylFragmentu;

namespace {

// Serves both as the inserted bullet and as the text measured for the indent; the two must stay
// the same string for wrapped lines to line up.
constexpr char16_t punktor[] = u"•  ";

void wstawFragmenty(QTextCursor &kursor, const QString &tekst, const QTextCharFormat &zwykly,
                    const QColor &tloKodu)
{
    for (const pomoc::FragmentPomocy &fragment : pomoc::fragmentyPomocy(tekst)) {
        // Each piece starts from a fresh copy, so bold or the code background does not carry over
        // to the next piece.
        QTextCharFormat format = zwykly;
        if (fragment.styl == StylFragmentu::pogrubiony) {
            format.setFontWeight(700);
        } else if (fragment.styl == StylFragmentu::kod) {
            format.setFontFamilies(
                {QStringLiteral("Consolas"), QStringLiteral("Courier New"), QStringLiteral("monospace")});
            format.setFontFixedPitch(true);
            format.setBackground(tloKodu);
        }
        kursor.insertText(fragment.tekst, format);
    }
}

} // namespace

PomocWidok::PomocWidok(const QString &tekst, QWidget *rodzic)
    : QTextBrowser(rodzic)
    , tekstPomocy(tekst)
{
    setObjectName(QStringLiteral("pomoc-widok"));
    // A clicked link must not make the browser load its target in place of the help text.
    setOpenLinks(false);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _zbuduj();
}

void PomocWidok::_zbuduj()
{
    document()->clear();
    document()->setDocumentMargin(12);
    const QFont podstawowa = font();
    // The view's highest surface colour lies behind code; plain window colour where the
    // style defines no distinct one.
    QColor tloKodu = palette().color(QPalette::AlternateBase);
    if (!tloKodu.isValid() || tloKodu == palette().color(QPalette::Base))
        tloKodu = palette().color(QPalette::Window);

    QTextCharFormat zwykly;
    zwykly.setFont(podstawowa);
    const double wcieciePunktu = QFontMetricsF(podstawowa).horizontalAdvance(QString::fromUtf16(punktor));

    QTextCursor kursor(document());
    bool pierwszy = true;
    for (const pomoc::BlokPomocy &blok : pomoc::parsujPomoc(tekstPomocy)) {
        QTextBlockFormat akapit;
        QTextCharFormat format = zwykly;
        switch (blok.rodzaj) {
        case RodzajBloku::tytul:
            // Headings scale with the view's font, which must be sized in points: from 10 pt a
            // heading gets 17 pt and a sub-heading 12 pt.
            format.setFontPointSize(podstawowa.pointSizeF() * 1.7);
            format.setFontWeight(700);
            akapit.setBottomMargin(10);
            break;
        case RodzajBloku::podtytul:
            format.setFontPointSize(podstawowa.pointSizeF() * 1.2);
            format.setFontWeight(700);
            akapit.setTopMargin(16);
            akapit.setBottomMargin(6);
            break;
        case RodzajBloku::punkt:
            // The text wraps under itself, not under the bullet.
            akapit.setLeftMargin(4 + wcieciePunktu);
            // The negative indent pulls only the first line back. With a bullet 12 pixels wide the
            // margin is 16, so the bullet starts at 4 and all lines of text at 16.
            akapit.setTextIndent(-wcieciePunktu);
            akapit.setBottomMargin(6);
            break;
        case RodzajBloku::akapit:
            akapit.setBottomMargin(8);
            break;
        }
        // A cleared document already holds one empty block. The first block of the guide takes it
        // over, because inserting another would leave an empty line on top.
        if (pierwszy)
            kursor.setBlockFormat(akapit);
        else
            kursor.insertBlock(akapit);
        pierwszy = false;

        if (blok.rodzaj == RodzajBloku::tytul || blok.rodzaj == RodzajBloku::podtytul) {
            // Headings bypass the span splitter, so asterisks and backticks in them are shown as
            // typed.
            kursor.insertText(blok.tekst, format);
        } else {
            if (blok.rodzaj == RodzajBloku::punkt)
                kursor.insertText(QString::fromUtf16(punktor), format);
            wstawFragmenty(kursor, blok.tekst, format, tloKodu);
        }
    }
    // The text went in through a separate cursor; this puts the view's own cursor, and with it the
    // scroll position, at the top.
    moveCursor(QTextCursor::Start);
}

} // namespace tkm
