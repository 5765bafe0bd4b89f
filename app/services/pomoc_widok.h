#pragma once

#include <QTextBrowser>

namespace tkm {

// The help text drawn as headings, sub-headings, bullet items and paragraphs with bold and
// code spans, in a scrolling, selectable view.
class PomocWidok : public QTextBrowser
{
    Q_OBJECT
public:
    explicit PomocWidok(const QString &tekst, QWidget *rodzic = nullptr);

    const QString &tekst() const { return tekstPomocy; }

private:
    void _zbuduj();

    QString tekstPomocy;
};

} // namespace tkm
