#pragma once

#include <QString>
#include <QStringList>

// Text wrapping for the report dialog: lines of at most 120 characters, so a long path or a
// long list of failures stays readable in a dialog of fixed width.
namespace tkm::tekst {

// Wraps every paragraph (CR LF and LF both end one) at 120 characters and joins the lines
// with LF.
QString zawinTekst(const QString &tekst);

// One paragraph: white-space runs become single spaces; a word longer than the width is cut
// into pieces of exactly the width. Never returns an empty list.
QStringList zawinAkapit(const QString &akapit, int szerokosc);

} // namespace tkm::tekst
