/*
 * Measures text for PDF layout and cuts TrueType fonts down for embedding. CzcionkaPdf is a thin
 * value, a shared font program plus a size; its measures ask the program for thousandths of the
 * size and scale them to points. One kind of program answers from built-in Helvetica tables, the
 * other from FreeType, with HarfBuzz making the subset. TrueType programs come from a process-wide
 * cache keyed by content, so equal font files lead to the same object. The helvetica functions
 * turn characters into bytes and describe that encoding, both from one table of Polish letters.
 */
#include "app/pdf_forming/czcionka_pdf.h"

#include "app/pdf_forming/dokument_pdf.h"

#include <QCryptographicHash>
#include <QHash>
#include <QList>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H
#include <hb-subset.h>
#include <hb.h>

#include <array>
#include <mutex>
#include <unordered_map>

namespace tkm::pdf {

namespace {

// --- Helvetica ----------------------------------------------------------------------------

// Advance widths of the standard Helvetica faces for ASCII 32..126, in thousandths of the
// size, as every viewer's built-in metrics give them.
constexpr std::array<short, 95> szerokosciHelvetica{
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333,  278, 278, 556, 556, 556,
    556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556, 1015, 667, 667, 722, 722, 667,
    611, 778, 722, 278, 500, 667, 556, 833, 722, 778, 667, 778, 722, 667,  611, 722, 667, 944, 667,
    667, 611, 278, 278, 278, 469, 556, 333, 556, 556, 500, 556, 556, 278,  556, 556, 222, 222, 500,
    222, 833, 556, 556, 556, 556, 333, 500, 278, 556, 500, 722, 500, 500,  500, 334, 260, 334, 584};
// Laid out like the regular table, so one index, the code minus 32, serves both: 'A' is 65, entry
// 33, which is 667 there and 722 here.
constexpr std::array<short, 95> szerokosciHelveticaBold{
    278, 333, 474, 556, 556, 889, 722, 238, 333, 333, 389, 584, 278, 333, 278, 278, 556, 556, 556,
    556, 556, 556, 556, 556, 556, 556, 333, 333, 584, 584, 584, 611, 975, 722, 722, 722, 722, 667,
    611, 778, 722, 278, 556, 722, 611, 833, 722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667,
    667, 611, 333, 278, 333, 584, 556, 333, 556, 611, 556, 611, 556, 333, 611, 611, 278, 278, 556,
    278, 889, 611, 611, 611, 611, 389, 556, 333, 611, 556, 778, 556, 556, 500, 389, 280, 389, 584};

// Polish letters that WinAnsiEncoding lacks, at their windows-1250 codes, with glyph names.
struct ZnakKodowania
{
    char32_t znak;
    unsigned char kod;
    const char *glif;
};
// kod and roznice both read this table, which keeps the bytes written and the declared encoding in
// step. Ó and ó are absent because WinAnsiEncoding already has them, at 0xD3 and 0xF3. An entry
// carries its own code, so the order does not matter.
constexpr std::array<ZnakKodowania, 16> polskieLitery{{
    {U'Ś', 0x8C, "Sacute"},
    {U'Ź', 0x8F, "Zacute"},
    {U'ś', 0x9C, "sacute"},
    {U'ź', 0x9F, "zacute"},
    {U'Ł', 0xA3, "Lslash"},
    {U'Ą', 0xA5, "Aogonek"},
    {U'Ż', 0xAF, "Zdotaccent"},
    {U'ł', 0xB3, "lslash"},
    {U'ą', 0xB9, "aogonek"},
    {U'ż', 0xBF, "zdotaccent"},
    {U'Ć', 0xC6, "Cacute"},
    {U'Ę', 0xCA, "Eogonek"},
    {U'Ń', 0xD1, "Nacute"},
    {U'ć', 0xE6, "cacute"},
    {U'ę', 0xEA, "eogonek"},
    {U'ń', 0xF1, "nacute"},
}};

// WinAnsiEncoding 0x80..0x9F (0: unused code).
constexpr std::array<char16_t, 32> winAnsi80{0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                             0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                             0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                             0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Holds nothing but the weight flag, so unlike the FreeType program it needs no lock.
class ProgramHelvetica : public ProgramCzcionki
{
public:
    explicit ProgramHelvetica(bool pogrubienie)
        : pogrubienie(pogrubienie)
    {
    }
    bool trueType() const override { return false; }
    double szerokosc(char32_t znak) const override
    {
        const auto &tabela = pogrubienie ? szerokosciHelveticaBold : szerokosciHelvetica;
        if (znak >= 32 && znak <= 126)
            return tabela[znak - 32];
        // Ł and ł have no canonical decomposition, so the accent step below would miss them: ł
        // would come out at 556 instead of the 222 of a regular l.
        switch (znak) {
        case U'ł':
            return tabela[U'l' - 32];
        case U'Ł':
            return tabela[U'L' - 32];
        case 0xA0:
            return 278;
        case 0x2013:
            return 556;
        case 0x2014:
            return 1000;
        case 0x2026:
            return 1000;
        case 0x2022:
            return 350;
        case 0xB0:
            return 400;
        case 0x201E:
        case 0x201C:
        case 0x201D:
            return pogrubienie ? 500 : 333;
        default:
            break;
        }
        // Accented letters are as wide as their base letter in these faces.
        const QString rozlozony = QString::fromUcs4(&znak, 1).normalized(QString::NormalizationForm_D);
        // Decomposed, 'ć' is 'c' followed by a combining accent, so the first unit gives the
        // width: 99 - 32 = entry 67, 500 in the regular face.
        if (!rozlozony.isEmpty() && rozlozony[0].unicode() >= 32 && rozlozony[0].unicode() <= 126)
            return tabela[rozlozony[0].unicode() - 32];
        // Reached by characters with no ASCII base, such as Greek letters; 556 is the width of a
        // digit in both tables.
        return 556;
    }
    // In thousandths like the widths, with the descender negative: 718 + 207 leaves 224 of line
    // gap within the 1149 of odstepLinii.
    double wznios() const override { return 718; }
    double zejscie() const override { return -207; }
    double odstepLinii() const override { return 1149; }
    double wersalik() const override { return 718; }
    std::string nazwaPostScript() const override { return pogrubienie ? "Helvetica-Bold" : "Helvetica"; }

private:
    bool pogrubienie;
};

// --- TrueType through FreeType -----------------------------------------------------------

struct ZwolnijBiblioteke
{
    void operator()(FT_Library b) const { FT_Done_FreeType(b); }
};
struct ZwolnijKroj
{
    void operator()(FT_Face k) const { FT_Done_Face(k); }
};
// HarfBuzz objects are reference counted: the destroy calls in these deleters give up one
// reference, and the object goes with the last one.
struct ZwolnijBlob
{
    void operator()(hb_blob_t *b) const { hb_blob_destroy(b); }
};
struct ZwolnijHbFace
{
    void operator()(hb_face_t *f) const { hb_face_destroy(f); }
};
struct ZwolnijWejscie
{
    void operator()(hb_subset_input_t *w) const { hb_subset_input_destroy(w); }
};

// One FreeType face serves all callers, and a face must not be used by two threads at once. Calls
// that look up glyphs or advances therefore hold the mutex, while values fixed by the constructor
// are read without it.
class ProgramFreeType : public ProgramTrueType
{
public:
    explicit ProgramFreeType(const QByteArray &ttf)
        : bajty(ttf)
    {
        FT_Library b = nullptr;
        if (FT_Init_FreeType(&b) != 0)
            throw BladPdf(QStringLiteral("Nie udało się uruchomić obsługi czcionek."));
        // Each raw handle goes to its owner as soon as it exists, so a throw further down still
        // releases it.
        biblioteka.reset(b);
        FT_Face k = nullptr;
        if (FT_New_Memory_Face(b, reinterpret_cast<const FT_Byte *>(bajty.constData()),
                               static_cast<FT_Long>(bajty.size()), 0, &k) != 0)
            throw BladPdf(QStringLiteral("Plik czcionki jest uszkodzony albo nie jest czcionką TrueType."));
        kroj.reset(k);
        // Every measure divides by units_per_EM, so a zero must be turned away here.
        if (!FT_IS_SCALABLE(k) || k->units_per_EM == 0)
            throw BladPdf(QStringLiteral("Czcionka nie jest skalowalna."));
        FT_Select_Charmap(k, FT_ENCODING_UNICODE);
        jednostki = k->units_per_EM;
        if (const char *ps = FT_Get_Postscript_Name(k))
            nazwa = ps;
        if (nazwa.empty())
            nazwa = "TkmFont";
        // sCapHeight exists in the OS/2 table from version 2 on; an older table does not carry the
        // field.
        if (auto *os2 = static_cast<TT_OS2 *>(FT_Get_Sfnt_Table(k, FT_SFNT_OS2)); os2 && os2->version >= 2)
            wersalikJ = os2->sCapHeight;
        // Without a usable capital height, estimate it from the ascender: 1854 units give 1334.88,
        // which is about 652 thousandths in a font of 2048 units per em.
        if (wersalikJ <= 0)
            wersalikJ = k->ascender * 0.72;
    }

    bool trueType() const override { return true; }
    unsigned glif(char32_t znak) const override { return wpis(znak).glif; }
    double szerokosc(char32_t znak) const override { return wpis(znak).szerokosc; }
    // Takes a glyph number, so it goes past the per-character cache and asks the face each time. A
    // glyph FreeType cannot measure counts as 0 wide.
    double szerokoscGlifu(unsigned g) const override
    {
        std::lock_guard blokada(mutex);
        FT_Fixed postep = 0;
        // FT_LOAD_NO_SCALE gives the advance in font units, not 16.16 pixels, hence the plain
        // division: 1139 of 2048 units is about 556 thousandths.
        if (FT_Get_Advance(kroj.get(), g, FT_LOAD_NO_SCALE, &postep) != 0)
            return 0;
        return postep * 1000.0 / jednostki;
    }
    double wznios() const override { return kroj->ascender * 1000.0 / jednostki; }
    double zejscie() const override { return kroj->descender * 1000.0 / jednostki; }
    double odstepLinii() const override { return kroj->height * 1000.0 / jednostki; }
    double wersalik() const override { return wersalikJ * 1000.0 / jednostki; }
    std::string nazwaPostScript() const override { return nazwa; }
    std::vector<double> ramka() const override
    {
        const FT_BBox &r = kroj->bbox;
        const double s = 1000.0 / jednostki;
        // Left, bottom, right, top: the order of a PDF rectangle.
        return {r.xMin * s, r.yMin * s, r.xMax * s, r.yMax * s};
    }

    // Works on the font bytes through HarfBuzz and never touches the FreeType face, so it takes no
    // lock. The input is characters, not glyph numbers; HarfBuzz finds their glyphs through the
    // font's character map.
    QByteArray podzbior(const std::vector<char32_t> &znaki) const override
    {
        // The blob borrows the buffer of bajty without copying or freeing it, so it must not
        // outlive this object; it ends with the call.
        std::unique_ptr<hb_blob_t, ZwolnijBlob> blob(
            hb_blob_create(bajty.constData(), static_cast<unsigned>(bajty.size()), HB_MEMORY_MODE_READONLY,
                           nullptr, nullptr));
        std::unique_ptr<hb_face_t, ZwolnijHbFace> twarz(hb_face_create(blob.get(), 0));
        std::unique_ptr<hb_subset_input_t, ZwolnijWejscie> wejscie(hb_subset_input_create_or_fail());
        if (!wejscie)
            throw BladPdf(QStringLiteral("Brak pamięci na podzbiór czcionki."));
        // This set and the one below belong to the subset input and must not be destroyed
        // separately.
        hb_set_t *unikod = hb_subset_input_unicode_set(wejscie.get());
        for (char32_t z : znaki)
            hb_set_add(unikod, z);
        // Codes in the content streams are glyph numbers of the full font: keep them.
        hb_subset_input_set_flags(wejscie.get(), HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING);
        // Drop tables for kerning, glyph substitution, vertical writing, device metrics and the
        // signature. Text is placed by glyph number and plain advance, so the embedded font gets
        // smaller without changing how it is drawn.
        hb_set_t *usun = hb_subset_input_set(wejscie.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
        for (const char *tag : {"GSUB", "GPOS", "GDEF", "kern", "morx", "BASE", "JSTF", "DSIG", "hdmx",
                                "LTSH", "VDMX", "gasp", "PCLT", "vhea", "vmtx"})
            hb_set_add(usun, hb_tag_from_string(tag, -1));
        std::unique_ptr<hb_face_t, ZwolnijHbFace> wynik(hb_subset_or_fail(twarz.get(), wejscie.get()));
        if (!wynik)
            throw BladPdf(QStringLiteral("Nie udało się przygotować podzbioru czcionki do osadzenia."));
        std::unique_ptr<hb_blob_t, ZwolnijBlob> wyjscie(hb_face_reference_blob(wynik.get()));
        unsigned dlugosc = 0;
        const char *dane = hb_blob_get_data(wyjscie.get(), &dlugosc);
        if (!dane || dlugosc == 0)
            throw BladPdf(QStringLiteral("Nie udało się przygotować podzbioru czcionki do osadzenia."));
        // Deep copy, since the blob that owns the data is released on return.
        return QByteArray(dane, static_cast<qsizetype>(dlugosc));
    }

private:
    struct Wpis
    {
        unsigned glif = 0;
        double szerokosc = 0;
    };
    // Looks up glyph and width together and remembers them, so glif and szerokosc for one
    // character cost a single query. A character the font lacks gets glyph 0 with that glyph's
    // width, and this is cached as well. The mutex is not recursive: code already holding it must
    // not call this.
    Wpis wpis(char32_t znak) const
    {
        std::lock_guard blokada(mutex);
        if (auto it = pamiec.find(znak); it != pamiec.end())
            return it->second;
        Wpis w;
        w.glif = FT_Get_Char_Index(kroj.get(), znak);
        FT_Fixed postep = 0;
        if (FT_Get_Advance(kroj.get(), w.glif, FT_LOAD_NO_SCALE, &postep) == 0)
            w.szerokosc = postep * 1000.0 / jednostki;
        pamiec.emplace(znak, w);
        return w;
    }

    QByteArray bajty; // FreeType reads from these for the life of the face
    // Members are destroyed in reverse order, which matters here: the face must go before the
    // library, and both before the bytes the face reads. Keep bajty, biblioteka and kroj in this
    // order.
    std::unique_ptr<FT_LibraryRec_, ZwolnijBiblioteke> biblioteka;
    std::unique_ptr<FT_FaceRec_, ZwolnijKroj> kroj;
    // Font units per em, the divisor that turns font units into thousandths.
    double jednostki = 1000;
    double wersalikJ = 0;
    std::string nazwa;
    mutable std::mutex mutex;
    mutable std::unordered_map<char32_t, Wpis> pamiec;
};

// One program per font file for the whole process: a font is parsed once, and documents
// recognise the same font by the same program.
std::shared_ptr<const ProgramCzcionki> programDla(const QByteArray &ttf)
{
    // Held through hashing and parsing too, so two threads asking for the same new font cannot end
    // up with two programs. Nothing is erased from programy: a parsed font stays until the process
    // ends.
    static std::mutex mutex;
    static std::unordered_map<QByteArray, std::shared_ptr<const ProgramCzcionki>> programy;
    // The same shared bytes come back on every call of the font cache: recognise them by
    // their buffer before hashing 400 KB again. The kept copy holds the buffer alive.
    struct Ostatni
    {
        QByteArray bajty;
        std::shared_ptr<const ProgramCzcionki> program;
    };
    static std::vector<Ostatni> ostatnie;
    std::lock_guard blokada(mutex);
    for (const Ostatni &o : ostatnie)
        if (o.bajty.constData() == ttf.constData() && o.bajty.size() == ttf.size())
            return o.program;
    // The same font read into another buffer misses the list above, but its equal hash still finds
    // the existing program.
    const QByteArray klucz = QCryptographicHash::hash(ttf, QCryptographicHash::Sha1);
    auto it = programy.find(klucz);
    // The constructor may throw BladPdf; then neither container has changed, and the next call
    // with these bytes tries again.
    if (it == programy.end())
        it = programy.emplace(klucz, std::make_shared<const ProgramFreeType>(ttf)).first;
    // With 8 entries the oldest leaves first. Its program stays in programy, so coming back to
    // that font costs a hash and not another parse.
    if (ostatnie.size() >= 8)
        ostatnie.erase(ostatnie.begin());
    ostatnie.push_back({ttf, it->second});
    return it->second;
}

} // namespace

// The program must not be null, as the measuring methods use it unchecked; the factories below
// always pass a real one.
CzcionkaPdf::CzcionkaPdf(std::shared_ptr<const ProgramCzcionki> program, double stopien)
    : prog(std::move(program))
    , stopienPt(stopien)
{
}

CzcionkaPdf CzcionkaPdf::zTrueType(const QByteArray &ttf, double stopien)
{
    return CzcionkaPdf(programDla(ttf), stopien);
}

CzcionkaPdf CzcionkaPdf::helvetica(double stopien, bool pogrubienie)
{
    // One object per weight for the whole process, so Helvetica too can be recognised by its
    // program pointer.
    static const auto zwykla = std::make_shared<const ProgramHelvetica>(false);
    static const auto gruba = std::make_shared<const ProgramHelvetica>(true);
    return CzcionkaPdf(pogrubienie ? gruba : zwykla, stopien);
}

// Shares the program, so trying many sizes does not parse the font again and keeps its cached
// widths.
CzcionkaPdf CzcionkaPdf::wStopniu(double stopien) const
{
    return CzcionkaPdf(prog, stopien);
}

bool CzcionkaPdf::trueType() const
{
    return prog->trueType();
}

// Sums over code points, so a surrogate pair counts as one character. "Al" in regular Helvetica at
// 12 points is (667 + 222) * 12 / 1000 = 10.668.
double CzcionkaPdf::szerokosc(const QString &tekst) const
{
    double suma = 0;
    for (char32_t znak : tekst.toUcs4())
        suma += prog->szerokosc(znak);
    return suma * stopienPt / 1000.0;
}

double CzcionkaPdf::wysokoscLinii() const
{
    return prog->odstepLinii() * stopienPt / 1000.0;
}

double CzcionkaPdf::wznios() const
{
    return prog->wznios() * stopienPt / 1000.0;
}

double CzcionkaPdf::zejscie() const
{
    return prog->zejscie() * stopienPt / 1000.0;
}

double CzcionkaPdf::wysokoscWersalika() const
{
    return prog->wersalik() * stopienPt / 1000.0;
}

namespace helvetica {

// Polish letters come first because they take over codes that WinAnsiEncoding gives to other
// characters. Those others become '?': '£' is 0xA3, where Ł now sits. 'Ó' is 0xD3, which no entry
// claims, so it passes as it is.
unsigned char kod(char32_t znak)
{
    for (const ZnakKodowania &z : polskieLitery)
        if (z.znak == znak)
            return z.kod;
    if ((znak >= 32 && znak <= 126) || (znak >= 0xA0 && znak <= 0xFF)) {
        const auto k = static_cast<unsigned char>(znak);
        for (const ZnakKodowania &z : polskieLitery)
            if (z.kod == k)
                return '?'; // that code now holds a Polish letter
        return k;
    }
    // The position gives the code: '€' is entry 0, so 0x80. The test for 0 keeps U+0000 from
    // matching an unused code. 'Œ' is entry 12, code 0x8C, now held by Ś, and so gives '?'.
    for (std::size_t i = 0; i < winAnsi80.size(); ++i)
        if (winAnsi80[i] != 0 && winAnsi80[i] == znak) {
            const auto k = static_cast<unsigned char>(0x80 + i);
            for (const ZnakKodowania &z : polskieLitery)
                if (z.kod == k)
                    return '?';
            return k;
        }
    return '?';
}

// Gives "[ 140 /Sacute 143 /Zacute ... ]". Each name follows its own code, so gaps between the
// codes need no filler.
std::string roznice()
{
    std::string tekst = "[";
    for (const ZnakKodowania &z : polskieLitery) {
        tekst += ' ';
        // to_string writes the code as a decimal number; appending it directly would add one raw
        // byte.
        tekst += std::to_string(z.kod);
        tekst += " /";
        tekst += z.glif;
    }
    return tekst + " ]";
}

} // namespace helvetica

} // namespace tkm::pdf
