/*
 * Chooses fonts for form fields and printing, fits field text to its box, and edits the look of
 * fields in a PDF. Fonts come from a fixed list of system paths or from built-in resources and are
 * kept in memory; when no system font can be used, fields fall back to Helvetica. Size fitting
 * measures text with that same choice of font. Field colours are removed either in the raw bytes
 * or in the loaded object model, and the helpers for the second way imitate the patterns of the
 * first, so the two must be changed together.
 */
#include "app/pdf_forming/czcionki_pdf.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <set>

namespace tkm::czcionki_pdf {

namespace {

// An empty value means that no listed file could be read for that weight.
struct PamiecCzcionek
{
    std::optional<QByteArray> zwykla;
    std::optional<QByteArray> pogrubiona;
};

// The order of the list is the order of preference: the first file that exists, opens, reads
// without error and is long enough wins.
std::optional<QByteArray> pierwszaCzcionka(const QStringList &kandydaci)
{
    for (const QString &sciezka : kandydaci) {
        if (!QFileInfo::exists(sciezka))
            continue;
        QFile plik(sciezka);
        if (!plik.open(QIODevice::ReadOnly))
            continue; // unreadable: try the next one
        const QByteArray bajty = plik.readAll();
        // A read that broke off may have left part of a font, so the next candidate is tried.
        if (plik.error() != QFileDevice::NoError)
            continue;
        if (bajty.size() > 1024) // anything shorter is a damaged file
            return bajty;
    }
    return std::nullopt;
}

const PamiecCzcionek &pamiec()
{
    // Filled once, also when nothing was found, so a missing font is not searched again.
    static const PamiecCzcionek wynik = [] {
        PamiecCzcionek p;
        p.zwykla = pierwszaCzcionka(detail::kandydaciCzcionek(false));
        p.pogrubiona = pierwszaCzcionka(detail::kandydaciCzcionek(true));
        return p;
    }();
    return wynik;
}

const QRegularExpression &wzorzecRodzica()
{
    // Matches references of generation 0 only, like the object pattern below.
    static const QRegularExpression w(QStringLiteral(R"(/Parent\s+(\d+)\s+0\s+R)"));
    return w;
}
const QRegularExpression &wzorzecMk()
{
    // Matches an /MK that holds nothing but /BC and /BG arrays, or nothing at all. One with
    // another key, such as a caption in /CA, does not match and so keeps its colours too.
    static const QRegularExpression w(QStringLiteral(R"(/MK\s*<<\s*(?:/B[CG]\s*\[[^\]]*\]\s*)*>>)"));
    return w;
}
const QRegularExpression &wzorzecObiektu()
{
    static const QRegularExpression w(QStringLiteral(R"((\d+)\s+0\s+obj)"));
    return w;
}
const QRegularExpression &wzorzecNazwyPolaNumeru()
{
    // Tests the beginning of the name, so "PoleStrony12" counts as well.
    static const QRegularExpression w(QStringLiteral(R"(/T\s*\(\s*PoleStrony)"));
    return w;
}

// What the byte edit's patterns find in one written object, read from the object model in
// the order the writer writes it (dictionary keys sorted, depth first).
struct ObiektZMk
{
    bool nazwaNumeru = false;         // a /T string written as "(PoleStrony…"
    std::optional<QPDFObjGen> rodzic; // the first /Parent given as a reference
    std::vector<QPDFObjectHandle> mk; // dictionaries holding a colour-only /MK
};

// The ASCII characters that \s matches in the patterns above, whatever the locale.
bool bialyZnak(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// "/T (PoleStrony…": the string as the writer writes it (a literal, not in hexadecimal).
bool nazwaPolaNumeru(QPDFObjectHandle t)
{
    // unparse gives a string either as "(...)" or as "<...>" in hexadecimal, and the byte pattern
    // sees only the first form. The scan starts at 1, just past the bracket; 10 is the length of
    // "PoleStrony". A string that ends early compares unequal.
    if (!t.isString())
        return false;
    const std::string zapis = t.unparse();
    std::size_t i = 1;
    if (zapis.empty() || zapis[0] != '(')
        return false;
    while (i < zapis.size() && bialyZnak(zapis[i]))
        ++i;
    return zapis.compare(i, 10, "PoleStrony") == 0;
}

// "/MK << /BC […] /BG […] >>": a direct dictionary of nothing but colour arrays, each written
// without a nested array (the byte pattern stops at the first "]").
bool mkTylkoKolory(QPDFObjectHandle mk)
{
    // An indirect /MK is written as a reference, so no "<<" follows the key and the byte pattern
    // would not match. An empty dictionary passes, as it does there.
    if (!mk.isDictionary() || mk.isIndirect())
        return false;
    for (auto &[klucz, wartosc] : mk.ditems()) {
        if ((klucz != "/BC" && klucz != "/BG") || !wartosc.isArray() || wartosc.isIndirect())
            return false;
        const std::string zapis = wartosc.unparse();
        if (std::count(zapis.begin(), zapis.end(), ']') != 1)
            return false;
    }
    return true;
}

// Collects what the patterns would find in the text of one object. References are not followed:
// their targets are objects of their own, and following /Parent and /Kids would go round in
// circles.
void przejrzyj(QPDFObjectHandle o, ObiektZMk &wynik, int glebokosc)
{
    if (glebokosc > 64) // deeper than any field; hostile nesting ends here
        return;
    if (o.isArray()) {
        for (QPDFObjectHandle e : o.aitems())
            if (!e.isIndirect())
                przejrzyj(e, wynik, glebokosc + 1);
        return;
    }
    if (!o.isDictionary())
        return;
    for (auto &[klucz, wartosc] : o.ditems()) {
        if (klucz == "/T" && nazwaPolaNumeru(wartosc))
            wynik.nazwaNumeru = true;
        // The first one wins, as a single regex match returns the first hit in the text.
        if (klucz == "/Parent" && wartosc.isIndirect() && !wynik.rodzic)
            wynik.rodzic = wartosc.getObjGen();
        if (klucz == "/MK" && mkTylkoKolory(wartosc)) {
            // Keeps the dictionary that owns the /MK, since the key is replaced there later. The
            // handle refers to the same object, so that change reaches the document.
            wynik.mk.push_back(o);
            continue;
        }
        if (!wartosc.isIndirect())
            przejrzyj(wartosc, wynik, glebokosc + 1);
    }
}

} // namespace

namespace detail {

// Best choice first. Paths of the other platform do not exist and are passed over by the search,
// so one list serves both.
QStringList kandydaciCzcionek(bool pogrubienie)
{
    QString windir = qEnvironmentVariable("WINDIR");
    if (windir.isNull())
        windir = QStringLiteral("C:\\Windows");
    if (pogrubienie)
        return {windir + QStringLiteral("\\Fonts\\arialbd.ttf"),
                QStringLiteral("C:\\Windows\\Fonts\\arialbd.ttf"),
                QStringLiteral("/usr/share/fonts/truetype/msttcorefonts/Arial_Bold.ttf"),
                QStringLiteral("/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"),
                QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"),
                QStringLiteral("/usr/share/fonts/TTF/DejaVuSans-Bold.ttf")};
    return {windir + QStringLiteral("\\Fonts\\arial.ttf"),
            QStringLiteral("C:\\Windows\\Fonts\\arial.ttf"),
            QStringLiteral("/usr/share/fonts/truetype/msttcorefonts/Arial.ttf"),
            QStringLiteral("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"),
            QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
            QStringLiteral("/usr/share/fonts/TTF/DejaVuSans.ttf")};
}

// Fills lines greedily. Any run of white space, line breaks included, counts as one space. In
// Helvetica at 10 points with a width of 30, "aa bb" takes 25.02 and "aa bb cc" 37.80, so the
// result is "aa bb" and "cc". A word wider than the limit gets its own line and is not split.
QStringList zawin(const QString &tekst, const pdf::CzcionkaPdf &czcionka, double szerokosc)
{
    static const QRegularExpression biale(QStringLiteral(R"(\s+)"));
    QStringList linie;
    QString biezaca;
    for (const QString &slowo : tekst.split(biale, Qt::SkipEmptyParts)) {
        if (biezaca.isEmpty()) {
            biezaca = slowo;
            continue;
        }
        const QString proba = biezaca + QLatin1Char(' ') + slowo;
        if (czcionka.szerokosc(proba) > szerokosc) {
            linie << biezaca;
            biezaca = slowo;
        } else {
            biezaca = proba;
        }
    }
    // Empty text still gives one empty line, so its height is that of one line.
    if (!biezaca.isEmpty() || linie.isEmpty())
        linie << biezaca;
    return linie;
}

// Size of the text at the given font size. The height of rozmiarPola is not used; its width
// matters only for wrapping. A failure gives {0, 0}, which dopasujStopien takes as a sign to stop.
pdf::Rozmiar zmierz(const QString &tekst, pdf::Rozmiar rozmiarPola, bool wielowierszowy, bool pogrubienie,
                    double stopien)
{
    try {
        const pdf::CzcionkaPdf czcionka = czcionkaPola(stopien, pogrubienie);
        if (!wielowierszowy)
            return {czcionka.szerokosc(tekst), czcionka.wysokoscLinii()};
        const QStringList linie = zawin(tekst, czcionka, rozmiarPola.szerokosc);
        double szer = 0;
        for (const QString &l : linie)
            szer = std::max(szer, czcionka.szerokosc(l));
        return {szer, linie.size() * czcionka.wysokoscLinii()};
    } catch (const std::exception &) {
        return {0, 0};
    }
}

QString mkBezKoloru(int dlugosc, bool bialeTlo)
{
    const QString wnetrze = bialeTlo ? QStringLiteral(" /BG [1 1 1]") : QString();
    // 8 is the length of "/MK <<" and ">>" together. A match of 33 characters with a white
    // background gets 33 - 12 - 8 = 13 spaces and stays 33 long, so byte offsets in the
    // cross-reference table still hold. Below 20 characters with the background, or 8 without, no
    // spaces are added and the result has that minimum length.
    const int spacje = dlugosc - static_cast<int>(wnetrze.size()) - 8;
    return QStringLiteral("/MK <<") + wnetrze + QString(std::max(0, spacje), QLatin1Char(' ')) +
           QStringLiteral(">>");
}

} // namespace detail

std::optional<QByteArray> czcionkaPolTtf(bool pogrubienie)
{
    const PamiecCzcionek &p = pamiec();
    if (!p.zwykla)
        return std::nullopt; // a bold face alone is never used
    if (pogrubienie && p.pogrubiona)
        return p.pogrubiona;
    // Also the answer for bold when no bold face was found. Callers get the same shared bytes each
    // time, which lets zTrueType recognise the font without hashing it again.
    return p.zwykla;
}

// Unlike the system fonts, only success is remembered. The mutex covers both the check and the
// loading, so parallel first calls read the resource once.
std::optional<QByteArray> wczytajCzcionkeWydruku()
{
    static std::mutex mutex;
    static std::optional<QByteArray> wczytana;
    std::lock_guard blokada(mutex);
    if (wczytana)
        return wczytana;
    for (const char *klucz :
         {":/packages/podzial_pdf/assets/fonts/DejaVuSans.ttf", ":/assets/fonts/DejaVuSans.ttf"}) {
        QFile plik(QString::fromLatin1(klucz));
        if (!plik.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bajty = plik.readAll();
        if (bajty.size() > 32) {
            wczytana = bajty;
            return wczytana;
        }
    }
    return std::nullopt; // tried again on the next call
}

// Tries the system font, then standard Helvetica, so a missing or unreadable font file does not
// stop the caller.
pdf::CzcionkaPdf czcionkaPola(double stopien, bool pogrubienie)
{
    if (const auto ttf = czcionkaPolTtf(pogrubienie)) {
        try {
            return pdf::CzcionkaPdf::zTrueType(*ttf, stopien);
        } catch (const pdf::BladPdf &) {
            // A font file FreeType cannot read is as good as no font file.
        }
    }
    return pdf::CzcionkaPdf::helvetica(stopien, pogrubienie);
}

// Shrinks the size until the text fits 96% of the box; for a single line only the width counts.
// Text 200 wide at 12 points in a box 100 wide: 96 / 200 = 0.48, and 0.48 * 12 * 0.99 = 5.70. The
// next pass measures about 95, which fits, and the result is 5.7.
double dopasujStopien(pdf::Rozmiar rozmiarPola, const QString &tekst, double stopien, bool pogrubienie,
                      bool wielowierszowy)
{
    const QString t = tekst.trimmed();
    if (t.isEmpty() || rozmiarPola.szerokosc <= 0 || rozmiarPola.wysokosc <= 0)
        return stopien;
    const pdf::Rozmiar obszar{rozmiarPola.szerokosc * 0.96, rozmiarPola.wysokosc * 0.96};
    double s = stopien;
    // Wrapped text needs several passes, because a smaller size puts more words on a line and so
    // changes the line count. Four passes limit the work.
    for (int krok = 0; krok < 4; ++krok) {
        const pdf::Rozmiar m = detail::zmierz(t, obszar, wielowierszowy, pogrubienie, s);
        if (m.szerokosc <= 0 || m.wysokosc < 0)
            break;
        double stosunek = obszar.szerokosc / std::max(m.szerokosc, 0.01);
        if (wielowierszowy)
            stosunek = std::min(stosunek, obszar.wysokosc / std::max(m.wysokosc, 0.01));
        if (stosunek >= 1)
            break;
        // The 0.99 leaves a little room so that the next measurement fits. Below 5 points the size
        // is not reduced further; the next candidate is then 5 again and the small-change test
        // ends the loop.
        const double kandydat = std::max(stosunek * s * 0.99, 5.0);
        if (std::abs(kandydat - s) < 0.05)
            break;
        s = kandydat;
    }
    return std::round(s * 10) / 10;
}

QByteArray bezKolorowPola(const QByteArray &bajty)
{
    // One character per byte, so positions are byte offsets and every byte survives.
    const QString tekst = QString::fromLatin1(bajty);
    // Each piece holds an object's header and body, so a match in it belongs to that object.
    // Joining with the same word restores the text.
    QStringList kawalki = tekst.split(QStringLiteral("endobj"));

    // Numbers of the objects named as page number fields. They are gathered in a pass of their own
    // because a parent may stand later in the file than its children.
    QSet<QString> polaNumeru;
    for (const QString &k : std::as_const(kawalki)) {
        if (!k.contains(wzorzecNazwyPolaNumeru()))
            continue;
        const QRegularExpressionMatch m = wzorzecObiektu().match(k);
        if (m.hasMatch())
            polaNumeru.insert(m.captured(1));
    }

    bool zmiana = false;
    for (QString &k : kawalki) {
        if (!k.contains(wzorzecMk()))
            continue;
        // A page number field gets a white background, whether the name is its own or its
        // parent's; other fields are left without colours.
        bool bialeTlo = k.contains(wzorzecNazwyPolaNumeru());
        if (!bialeTlo) {
            const QRegularExpressionMatch rodzic = wzorzecRodzica().match(k);
            bialeTlo = rodzic.hasMatch() && polaNumeru.contains(rodzic.captured(1));
        }
        QString nowy;
        qsizetype poz = 0;
        auto it = wzorzecMk().globalMatch(k);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            // Copies the text between matches as it is, so nothing but the /MK dictionaries
            // changes.
            nowy += QStringView(k).mid(poz, m.capturedStart() - poz);
            nowy += detail::mkBezKoloru(static_cast<int>(m.capturedLength()), bialeTlo);
            poz = m.capturedEnd();
        }
        nowy += QStringView(k).mid(poz);
        if (nowy != k) {
            k = nowy;
            zmiana = true;
        }
    }
    if (!zmiana)
        return bajty;
    return kawalki.join(QStringLiteral("endobj")).toLatin1();
}

// Does in the object model what the overload above does in the bytes. First it describes all
// objects, then it changes them, since a parent may be listed after its child. Lengths need no
// padding, as offsets are worked out when the document is written.
void bezKolorowPola(pdf::DokumentPdf &dokument)
{
    QPDF &q = dokument.qpdf();
    if (q.isEncrypted())
        return;
    // Objects packed in object streams are compressed in the written file: the byte edit
    // never sees them, and neither does this one. Objects made since loading are written
    // plainly.
    std::set<QPDFObjGen> wStrumieniach;
    // Type 2 in the cross-reference table marks an object stored inside an object stream.
    for (const auto &[og, wpis] : q.getXRefTable())
        if (wpis.getType() == 2)
            wStrumieniach.insert(og);
    std::map<QPDFObjGen, ObiektZMk> obiekty;
    std::set<QPDFObjGen> polaNumeru;
    for (QPDFObjectHandle o : q.getAllObjects()) {
        if (wStrumieniach.count(o.getObjGen()))
            continue;
        ObiektZMk opis;
        // A stream is searched through its dictionary; its data is not looked at.
        przejrzyj(o.isStream() ? o.getDict() : o, opis, 0);
        if (opis.nazwaNumeru)
            polaNumeru.insert(o.getObjGen());
        if (!opis.mk.empty())
            obiekty.emplace(o.getObjGen(), std::move(opis));
    }
    // A field that already has what it gets (the fields just drawn) keeps its own: tens of
    // thousands of pages would otherwise make as many dictionaries again.
    QPDFObjectHandle bialy = QPDFObjectHandle::newDictionary();
    bialy.replaceKey("/BG", QPDFObjectHandle::parse("[1 1 1]"));
    // Fields are compared by their written form, so these two texts are made once before the loop.
    const std::string zapisBialego = bialy.unparse();
    const std::string zapisPustego = QPDFObjectHandle::newDictionary().unparse();
    for (auto &[og, opis] : obiekty) {
        const bool bialeTlo = opis.nazwaNumeru || (opis.rodzic && polaNumeru.count(*opis.rodzic));
        for (QPDFObjectHandle slownik : opis.mk) {
            if (slownik.getKey("/MK").unparse() == (bialeTlo ? zapisBialego : zapisPustego))
                continue;
            // A new dictionary for each field: handles share their object, so putting one in many
            // fields would make a later change to one show in all.
            QPDFObjectHandle mk = QPDFObjectHandle::newDictionary();
            if (bialeTlo)
                mk.replaceKey("/BG", QPDFObjectHandle::parse("[1 1 1]"));
            slownik.replaceKey("/MK", mk);
        }
    }
}

// Sets the font size in /DA strings to zero, which in PDF means that the viewer picks the size.
// Digits are replaced one by one, so the length and all byte offsets stay: "/Helv 12.5 Tf" becomes
// "/Helv 00.0 Tf".
QByteArray rozmiarPolaAuto(const QByteArray &bajty)
{
    // Three groups: the text before the size, the size itself and the Tf operator. The first
    // cannot run past a ")", so a match stays within one string.
    static const QRegularExpression wzorzecDa(
        QStringLiteral(R"((/DA\s*\([^)]*?\s)(-?\d+(?:\.\d+)?)(\s+Tf))"));
    const QString tekst = QString::fromLatin1(bajty);
    static const QRegularExpression cyfra(QStringLiteral("\\d"));
    QString nowy;
    qsizetype poz = 0;
    bool zmiana = false;
    auto it = wzorzecDa.globalMatch(tekst);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        QString stopien = m.captured(2);
        stopien.replace(cyfra, QStringLiteral("0"));
        nowy += QStringView(tekst).mid(poz, m.capturedStart() - poz);
        nowy += m.captured(1) + stopien + m.captured(3);
        poz = m.capturedEnd();
        // A size that is already zero is no change, so a file with nothing to alter comes back as
        // the original bytes.
        zmiana = zmiana || stopien != m.captured(2);
    }
    if (!zmiana)
        return bajty;
    nowy += QStringView(tekst).mid(poz);
    return nowy.toLatin1();
}

} // namespace tkm::czcionki_pdf
