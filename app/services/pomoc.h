#pragma once

#include <QList>
#include <QString>

// The user guide: its line grammar (headings, list items, paragraphs) and the inline bold and
// code spans. Pure text work; the view draws the blocks.
namespace tkm::pomoc {

enum class RodzajBloku { tytul, podtytul, punkt, akapit };

struct BlokPomocy
{
    RodzajBloku rodzaj = RodzajBloku::akapit;
    QString tekst; // without its marker

    bool operator==(const BlokPomocy &) const = default;
};

// Lines: "# " a heading, "## " or "### " a sub-heading, "- " or "* " a list item, "1. " a
// list item that keeps its number; an empty line or one beginning with "---" breaks; a plain
// line right after another line continues that block, whatever its kind.
QList<BlokPomocy> parsujPomoc(const QString &tekst);

enum class StylFragmentu { zwykly, pogrubiony, kod };

struct FragmentPomocy
{
    QString tekst;
    StylFragmentu styl = StylFragmentu::zwykly;

    bool operator==(const FragmentPomocy &) const = default;
};

// Splits a block's text into plain pieces, **bold** spans and `code` spans, markers dropped.
// An empty text gives one empty plain piece.
QList<FragmentPomocy> fragmentyPomocy(const QString &tekst);

// The help text shipped with the program, or, when it cannot be read, a short text in the
// same grammar that says why.
QString wczytajPomoc(const QString &sciezka = QStringLiteral(":/assets/pomoc.md"));

// Where the online copy of the help lies on the update server.
QString adresPomocyWSieci();

} // namespace tkm::pomoc
