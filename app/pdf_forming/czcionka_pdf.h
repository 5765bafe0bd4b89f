#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace tkm::pdf {

// The font program behind a CzcionkaPdf: a TrueType file read by FreeType, or one of the two
// standard Helvetica faces every PDF viewer has. Shared, immutable after creation.
class ProgramCzcionki;

// A font at a size. Measures text for layout and is embedded by the document that uses it:
// a TrueType font as a Type0 font with a subset that keeps every glyph used plus Latin-1 and
// Latin Extended-A (so a field stays editable in Polish), Helvetica as a standard font with
// the Polish letters in its encoding.
class CzcionkaPdf
{
public:
    // Throws BladPdf when FreeType cannot read the bytes.
    static CzcionkaPdf zTrueType(const QByteArray &ttf, double stopien);
    static CzcionkaPdf helvetica(double stopien, bool pogrubienie = false);

    double stopien() const { return stopienPt; }
    CzcionkaPdf wStopniu(double stopien) const;
    bool trueType() const;

    // Width of the text on one line, in points (advance widths, no kerning).
    double szerokosc(const QString &tekst) const;
    // Line height (ascender - descender + line gap of the font), in points.
    double wysokoscLinii() const;
    // Ascender and (negative) descender, in points.
    double wznios() const;
    double zejscie() const;
    // Height of a capital letter, in points.
    double wysokoscWersalika() const;

    const std::shared_ptr<const ProgramCzcionki> &program() const { return prog; }

private:
    CzcionkaPdf(std::shared_ptr<const ProgramCzcionki> program, double stopien);
    std::shared_ptr<const ProgramCzcionki> prog;
    double stopienPt = 0;
};

// What the document needs of a font program to embed it.
class ProgramCzcionki
{
public:
    virtual ~ProgramCzcionki() = default;
    virtual bool trueType() const = 0;
    // Advance width in thousandths of the size.
    virtual double szerokosc(char32_t znak) const = 0;
    virtual double wznios() const = 0;      // thousandths
    virtual double zejscie() const = 0;     // thousandths, negative
    virtual double odstepLinii() const = 0; // thousandths
    virtual double wersalik() const = 0;    // thousandths
    virtual std::string nazwaPostScript() const = 0;
};

// The standard Helvetica face: codes of WinAnsiEncoding with the Polish letters put where
// windows-1250 has them, so that the 14 base fonts of every viewer can still write Polish.
namespace helvetica {
// The byte for a character; '?' for one the encoding lacks.
unsigned char kod(char32_t znak);
// The /Differences that turn WinAnsiEncoding into the encoding above, as PDF source text.
std::string roznice();
} // namespace helvetica

// A TrueType program: the glyph of a character (0 when the font lacks it) and the subset.
class ProgramTrueType : public ProgramCzcionki
{
public:
    virtual unsigned glif(char32_t znak) const = 0;
    virtual double szerokoscGlifu(unsigned glif) const = 0; // thousandths
    // The font cut down to these glyphs; glyph numbers are kept so that the codes written
    // before stay valid. Throws BladPdf when the subset cannot be made.
    virtual QByteArray podzbior(const std::vector<char32_t> &znaki) const = 0;
    virtual std::vector<double> ramka() const = 0; // font bbox, thousandths
};

} // namespace tkm::pdf
