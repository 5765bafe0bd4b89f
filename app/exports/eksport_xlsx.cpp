/*
 * Builds an .xlsx workbook with one sheet entirely in memory. zbudujXlsx lets _czesci write the
 * XML parts as text, and _zapakuj turns them into UTF-8 and deflates them into a ZIP held in a
 * libzip buffer. The parts refer to one another by path, relationship id and style position, so a
 * change in one usually needs its counterpart changed: above all, the style numbers used by the
 * sheet are positions in the list in stylesXml. Packing failures are thrown as std::runtime_error,
 * and no file is written here.
 */
#include "app/exports/eksport_xlsx.h"

#include "app/exports/eksport_xlsx_detail.h"

#include "app/exports/biblioteka_zip.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

namespace tkm::eksport_xlsx {

using namespace detail;

namespace {

// Transitional ECMA-376 (2006) namespaces and relationship types.
constexpr auto nsTypy = "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr auto nsRelacjePakietu = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr auto nsGlowna = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr auto nsRelacje = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr auto relacjaDokumentu =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
constexpr auto relacjaArkusza =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
constexpr auto relacjaStylow = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";

constexpr auto deklaracja = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";

const QString bladPakowania = QStringLiteral("nie udało się zapakować arkusza XLSX");

// Meant for the ASCII constants of this file; user text never goes through it.
QString _s(const char *ascii)
{
    return QString::fromLatin1(ascii);
}

// Characters an XML 1.0 document cannot carry at all: C0 controls other than tab and line
// feed (a carriage return goes too, so a CR LF pair keeps only the LF), U+FFFE, U+FFFF and
// halves of a surrogate pair without their partner. A single one makes the whole workbook
// unreadable, so they are dropped rather than escaped.
bool _zakazany(const QString &tekst, qsizetype i)
{
    // Looks at one UTF-16 unit and, for surrogates, its neighbour. Both halves of a proper pair
    // pass, since each finds its partner, while a high half at the end of the text or a low half
    // at its start is rejected. The index must lie within the text.
    const char16_t c = tekst[i].unicode();
    if (c < 0x20)
        return c != u'\t' && c != u'\n';
    if (c == 0xFFFE || c == 0xFFFF)
        return true;
    if (QChar::isHighSurrogate(c))
        return i + 1 >= tekst.size() || !QChar::isLowSurrogate(tekst[i + 1].unicode());
    if (QChar::isLowSurrogate(c))
        return i == 0 || !QChar::isHighSurrogate(tekst[i - 1].unicode());
    return false;
}

// The shortest decimal text that reads back to the same value, with at least one digit after
// the point (2.5, 3.0). std::to_chars ignores the locale, so the point never becomes a comma.
template <typename T> QString _liczbaRzeczywista(T x)
{
    char bufor[64];
    const T modul = std::fabs(x);
    // Plain notation is kept for zero and for magnitudes from 1e-6 up to, but not including, 1e21.
    // Beyond that an exponent is used, which also keeps the text well within the 64-byte buffer.
    const bool staloprzecinkowo = modul == 0 || (modul >= T(1e-6) && modul < T(1e21));
    const auto wynik =
        std::to_chars(bufor, bufor + sizeof bufor, x,
                      staloprzecinkowo ? std::chars_format::fixed : std::chars_format::scientific);
    std::string tekst(bufor, wynik.ptr);
    // The ".0" has to go before an exponent, not at the end: 3 becomes "3.0", and 1e+21 becomes
    // "1.0e+21".
    if (tekst.find('.') == std::string::npos) {
        const auto e = tekst.find('e');
        tekst.insert(e == std::string::npos ? tekst.size() : e, ".0");
    }
    return QString::fromLatin1(tekst);
}

// The number a value holds, as the cell's `v` text; none when the value is not a number.
// Non-finite reals have no spreadsheet number and are left to be written as text.
std::optional<QString> _liczba(const QVariant &wartosc)
{
    // The choice goes by the stored type, not by how the value looks. A string such as "007" is
    // therefore no number and keeps its zeros, and a bool also falls through to text.
    switch (wartosc.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return QString::number(wartosc.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
        return QString::number(wartosc.toULongLong());
    // double and float are handled apart so that each is printed at its own precision: a float of
    // 0.1 gives "0.1", where widening it to double first would expose its rounding error as extra
    // digits.
    case QMetaType::Double: {
        const double x = wartosc.toDouble();
        return std::isfinite(x) ? std::optional(_liczbaRzeczywista(x)) : std::nullopt;
    }
    case QMetaType::Float: {
        const float x = wartosc.toFloat();
        return std::isfinite(x) ? std::optional(_liczbaRzeczywista(x)) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// The text a cell will show, used both to decide whether the cell is written and to measure its
// column. An invalid QVariant gives an empty text.
QString _tekstWartosci(const QVariant &wartosc)
{
    if (!wartosc.isValid())
        return {};
    if (const auto liczba = _liczba(wartosc))
        return *liczba;
    // Finite reals have already returned above, so just NaN and the infinities get here; NaN is
    // tested first because it fails every comparison.
    if (wartosc.metaType().id() == QMetaType::Double || wartosc.metaType().id() == QMetaType::Float) {
        const double x = wartosc.toDouble();
        return std::isnan(x) ? QStringLiteral("NaN") : x > 0 ? QStringLiteral("∞") : QStringLiteral("-∞");
    }
    return wartosc.toString();
}

// Measured in UTF-16 units per line, because cells wrap at line feeds: "ab\nabcd" counts as 4, not
// 7. An empty text gives 0.
qsizetype _najdluzszaLinia(const QString &tekst)
{
    qsizetype najdluzsza = 0;
    for (const QStringView linia : QStringView(tekst).split(u'\n'))
        najdluzsza = std::max(najdluzsza, linia.size());
    return najdluzsza;
}

QString _dwieCyfry(double x)
{
    return QString::number(x, 'f', 2);
}

// Page margins are stored in inches: 2 cm becomes "0.7874".
QString _cale(double cm)
{
    return QString::number(cm / 2.54, 'f', 4);
}

// Whole sizes are written without a decimal part, others with one digit: 10 gives "10", 10.5 gives
// "10.5".
QString _rozmiar(double punkty)
{
    return QString::number(punkty, 'f', std::floor(punkty) == punkty ? 0 : 1);
}

// Each Override path must match a part name in _czesci, apart from the leading slash. The rels
// files are covered by the Default entry for their extension.
QString _contentTypesXml()
{
    return _s(deklaracja) + QStringLiteral("<Types xmlns=\"") + _s(nsTypy) +
           QStringLiteral(
               "\">"
               "<Default Extension=\"rels\" "
               "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
               "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
               "<Override PartName=\"/xl/workbook.xml\" "
               "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
               "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
               "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
               "<Override PartName=\"/xl/styles.xml\" "
               "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
               "</Types>");
}

// The multi-argument arg() fills all three places in one pass, so a percent sign inside a value
// would not be taken for a placeholder.
QString _relacja(const char *id, const char *typ, const char *cel)
{
    return QStringLiteral("<Relationship Id=\"%1\" Type=\"%2\" Target=\"%3\"/>")
        .arg(_s(id), _s(typ), _s(cel));
}

QString _relacjeXml(const QString &relacje)
{
    return _s(deklaracja) + QStringLiteral("<Relationships xmlns=\"") + _s(nsRelacjePakietu) +
           QStringLiteral("\">") + relacje + QStringLiteral("</Relationships>");
}

QString _font(bool pogrubiona, const QString &rozmiar)
{
    return QStringLiteral("<font>") + (pogrubiona ? QStringLiteral("<b/>") : QString()) +
           QStringLiteral("<sz val=\"%1\"/><name val=\"Calibri\"/><family val=\"2\"/></font>").arg(rozmiar);
}

// One entry of cellXfs; the apply flags in their fixed order, each present only when set.
struct Xf
{
    // Positions, counted from 0, in the fonts, fills and borders lists that stylesXml writes.
    int fontId, fillId, borderId;
    bool font, fill, border;
    const char *wyrownanie; // the alignment element, or nullptr
};

// Without an alignment the element closes itself; with one, the alignment becomes its child and is
// flagged as applied.
QString _xf(const Xf &xf)
{
    QString tekst =
        QStringLiteral("<xf numFmtId=\"0\" fontId=\"%1\" fillId=\"%2\" borderId=\"%3\" xfId=\"0\"")
            .arg(xf.fontId)
            .arg(xf.fillId)
            .arg(xf.borderId);
    if (xf.font)
        tekst += QStringLiteral(" applyFont=\"1\"");
    if (xf.fill)
        tekst += QStringLiteral(" applyFill=\"1\"");
    if (xf.border)
        tekst += QStringLiteral(" applyBorder=\"1\"");
    if (!xf.wyrownanie)
        return tekst + QStringLiteral("/>");
    return tekst + QStringLiteral(" applyAlignment=\"1\">") + _s(xf.wyrownanie) + QStringLiteral("</xf>");
}

// Marks rows 1 to `wiersze` as repeated at the top of each printed page. A sheet named Jan's with
// 3 rows is referred to as 'Jan''s'!$1:$3.
QString _definedNameXml(const QString &nazwa, int wiersze)
{
    // A formula, not a plain text: the quoted name doubles its apostrophes, and only the
    // characters that would break the markup are escaped.
    QString tekst;
    for (qsizetype i = 0; i < nazwa.size(); ++i) {
        // The same characters are dropped as in _xml, so this reference still agrees with the
        // sheet name written by workbookXml.
        if (_zakazany(nazwa, i))
            continue;
        const QChar c = nazwa[i];
        if (c == u'\'')
            tekst += QStringLiteral("''");
        else if (c == u'&')
            tekst += QStringLiteral("&amp;");
        else if (c == u'<')
            tekst += QStringLiteral("&lt;");
        else if (c == u'>')
            tekst += QStringLiteral("&gt;");
        else
            tekst += c;
    }
    // arg() applies just to the last literal, so a "%1" inside the sheet name is left alone.
    return QStringLiteral("<definedNames><definedName name=\"_xlnm.Print_Titles\" localSheetId=\"0\">'") +
           tekst + QStringLiteral("'!$1:$%1</definedName></definedNames>").arg(wiersze);
}

// libzip's handles, released on every path.
struct ZwolnijArchiwum
{
    // Drops the archive without writing it. The table cannot be null here: a handle exists only
    // after _zapakuj has obtained the table, and unique_ptr does not call its deleter for a null
    // handle.
    void operator()(zip_t *archiwum) const { funkcjeZip()->zip_discard(archiwum); }
};
// Gives up one reference; libzip frees the source itself when the last one is gone.
struct ZwolnijZrodlo
{
    void operator()(zip_source_t *zrodlo) const { funkcjeZip()->zip_source_free(zrodlo); }
};
using Archiwum = std::unique_ptr<zip_t, ZwolnijArchiwum>;
using Zrodlo = std::unique_ptr<zip_source_t, ZwolnijZrodlo>;

[[noreturn]] void _niePakuje()
{
    throw std::runtime_error(bladPakowania.toStdString());
}

// Deflate level: the parts are highly repetitive XML, and on a 3000-row sheet level 3 packs
// about 2.5 times faster than zlib's default for a file about a quarter larger.
constexpr zip_uint32_t poziomKompresji = 3;

// Packs the parts, each deflated, into a ZIP built in memory.
QByteArray _zapakuj(const std::vector<std::pair<QString, QString>> &czesci)
{
    // Set by funkcjeZip in every case, so it can be read when the table is null.
    const char *brak = nullptr;
    const FunkcjeZip *funkcje = funkcjeZip(&brak);
    if (!funkcje)
        throw std::runtime_error(
            QString(bladPakowania +
                    QStringLiteral(" (nie wczytano biblioteki ZIP: %1)").arg(QString::fromLocal8Bit(brak)))
                .toStdString());
    const FunkcjeZip &z = *funkcje;
    // The entries' bytes must stay alive until the archive is closed.
    std::vector<QByteArray> tresci;
    tresci.reserve(czesci.size());
    for (const auto &czesc : czesci)
        tresci.push_back(czesc.second.toUtf8());

    // The error record is needed just for the duration of a call, since failure is recognised by
    // the null result; it is finished at once so that the throw below leaks nothing.
    zip_error_t blad;
    z.zip_error_init(&blad);
    // An empty buffer source that grows as libzip writes the archive into it.
    Zrodlo bufor(z.zip_source_buffer_create(nullptr, 0, 0, &blad));
    z.zip_error_fini(&blad);
    if (!bufor)
        _niePakuje();
    z.zip_error_init(&blad);
    // Declared after `bufor`, so on an early exit the archive is discarded first and the buffer
    // reference released after it. If opening fails, the buffer still belongs to `bufor` alone.
    Archiwum archiwum(z.zip_open_from_source(bufor.get(), ZIP_TRUNCATE, &blad));
    z.zip_error_fini(&blad);
    if (!archiwum)
        _niePakuje();
    // The archive now holds the buffer; one more reference keeps it readable after closing.
    z.zip_source_keep(bufor.get());

    for (std::size_t i = 0; i < czesci.size(); ++i) {
        // The final 0 tells libzip not to free the bytes, as they belong to the QByteArray in
        // `tresci`.
        Zrodlo wpis(z.zip_source_buffer(archiwum.get(), tresci[i].constData(),
                                        static_cast<zip_uint64_t>(tresci[i].size()), 0));
        if (!wpis)
            _niePakuje();
        // Ownership of the source passes to the archive only on success. On a negative index
        // `wpis` still holds it and frees it during the throw.
        const zip_int64_t indeks = z.zip_file_add(archiwum.get(), czesci[i].first.toUtf8().constData(),
                                                  wpis.get(), ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (indeks < 0)
            _niePakuje();
        wpis.release(); // owned by the archive from now on
        if (z.zip_set_file_compression(archiwum.get(), static_cast<zip_uint64_t>(indeks), ZIP_CM_DEFLATE,
                                       poziomKompresji) < 0)
            _niePakuje();
    }
    // This is where the entries are read, compressed and written to the buffer. A failed close
    // leaves the archive allocated, so `archiwum` must keep it until success is known and discard
    // it otherwise.
    if (z.zip_close(archiwum.get()) < 0)
        _niePakuje();
    archiwum.release(); // zip_close freed it

    zip_stat_t stat;
    z.zip_stat_init(&stat);
    // The order matters: the size is looked at only once the stat succeeded and marks it as valid,
    // and opening comes last, so a failed check leaves nothing open.
    if (z.zip_source_is_deleted(bufor.get()) || z.zip_source_stat(bufor.get(), &stat) < 0 ||
        !(stat.valid & ZIP_STAT_SIZE) || stat.size == 0 || z.zip_source_open(bufor.get()) < 0)
        _niePakuje();
    // Left uninitialised because the read fills it completely; a short read throws below, so unset
    // bytes never reach the caller.
    QByteArray wynik(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
    const zip_int64_t przeczytane = z.zip_source_read(bufor.get(), wynik.data(), stat.size);
    z.zip_source_close(bufor.get());
    if (przeczytane != static_cast<zip_int64_t>(stat.size))
        _niePakuje();
    return wynik;
}

} // namespace

namespace detail {

// Quotes and apostrophes are escaped too, so the result fits both element text and a quoted
// attribute such as the sheet name. Forbidden characters vanish without a replacement.
QString _xml(const QString &tekst)
{
    QString wynik;
    wynik.reserve(tekst.size());
    for (qsizetype i = 0; i < tekst.size(); ++i) {
        if (_zakazany(tekst, i))
            continue;
        const QChar c = tekst[i];
        switch (c.unicode()) {
        case u'"':
            wynik += QStringLiteral("&quot;");
            break;
        case u'&':
            wynik += QStringLiteral("&amp;");
            break;
        case u'\'':
            wynik += QStringLiteral("&apos;");
            break;
        case u'<':
            wynik += QStringLiteral("&lt;");
            break;
        case u'>':
            wynik += QStringLiteral("&gt;");
            break;
        default:
            wynik += c;
        }
    }
    return wynik;
}

QString _czystaNazwa(const QString &nazwa)
{
    QString wynik = nazwa;
    for (QChar &c : wynik) {
        if (QStringView(u"[]:*?/\\").contains(c))
            c = u' ';
    }
    wynik = wynik.trimmed().left(31);
    return wynik.isEmpty() ? QStringLiteral("Dane") : wynik;
}

QString _wierszXml(int numer, const QVariantList &wartosci, int styl, const OpcjeWiersza &opcje)
{
    QString tekst = QStringLiteral("<row r=\"%1\">").arg(numer);
    for (qsizetype i = 0; i < wartosci.size(); ++i) {
        const QVariant &wartosc = wartosci[i];
        const QString zawartosc = _tekstWartosci(wartosc);
        // An empty value produces no cell at all, and so no border or fill either. Later cells are
        // unaffected because each carries its own reference.
        if (zawartosc.isEmpty())
            continue;
        // Columns count from 1, both in the cell reference and in wyrownaneKolumny.
        const int k = static_cast<int>(i) + 1;
        const bool wyrownana = opcje.wyrownaneKolumny.contains(k);
        // The options take precedence over `styl`: 7 is bold and centred, 6 bold, 5 centred, and
        // only a plain cell gets the style passed in. For example, column 3 in a bold row gets 7
        // when wyrownaneKolumny contains 3, otherwise 6.
        const int s = opcje.pogrubiony ? (wyrownana ? 7 : 6) : (wyrownana ? 5 : styl);
        // Column 28 in row 5 gives "AB5".
        const QString ref = literaKolumny(k) + QString::number(numer);
        // Numbers go into a `v` element, everything else is stored inline, which spares a shared
        // strings part. The text is appended after arg() has run, so a "%1" in user data stays as
        // it is, and xml:space keeps spaces at its ends.
        if (const auto liczba = _liczba(wartosc))
            tekst += QStringLiteral("<c r=\"%1\" s=\"%2\"><v>%3</v></c>").arg(ref).arg(s).arg(*liczba);
        else
            tekst += QStringLiteral("<c r=\"%1\" s=\"%2\" t=\"inlineStr\"><is><t xml:space=\"preserve\">")
                         .arg(ref)
                         .arg(s) +
                     _xml(zawartosc) + QStringLiteral("</t></is></c>");
    }
    return tekst + QStringLiteral("</row>");
}

// The schema fixes the order of the worksheet's child elements: sheetPr, dimension, sheetViews,
// sheetFormatPr, cols, sheetData, then the print settings. A new element has to go in its proper
// place, or programs may reject the sheet as damaged.
QString _arkuszXml(const ArkuszDokumentacji &arkusz)
{
    const int tytul = static_cast<int>(arkusz.wierszeTytulu.size());
    // The extra 1 is the header row: 4 title lines and 10 data rows end at row 15.
    const int ostatni = tytul + static_cast<int>(arkusz.wiersze.size()) + 1;

    QString tekst =
        _s(deklaracja) +
        QStringLiteral("<worksheet xmlns=\"%1\" xmlns:r=\"%2\">").arg(_s(nsGlowna), _s(nsRelacje));
    tekst += QStringLiteral("<sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr>");
    tekst += QStringLiteral("<dimension ref=\"A1:%1%2\"/>")
                 .arg(literaKolumny(static_cast<int>(arkusz.naglowek.size())))
                 .arg(ostatni);

    tekst += QStringLiteral("<sheetViews><sheetView workbookViewId=\"0\">");
    const int zamrozone = arkusz.zamrozoneWiersze.value_or(tytul);
    // With 3 frozen rows the scrolling pane starts at A4. A count of 0 writes no pane, leaving the
    // sheet to scroll as a whole.
    if (zamrozone > 0) {
        const QString pierwsza = QStringLiteral("A%1").arg(zamrozone + 1);
        tekst += QStringLiteral(
                     "<pane ySplit=\"%1\" topLeftCell=\"%2\" activePane=\"bottomLeft\" state=\"frozen\"/>"
                     "<selection pane=\"bottomLeft\" activeCell=\"%2\" sqref=\"%2\"/>")
                     .arg(zamrozone)
                     .arg(pierwsza);
    }
    tekst += QStringLiteral("</sheetView></sheetViews>");
    tekst += QStringLiteral("<sheetFormatPr defaultRowHeight=\"15\"/>");

    tekst += QStringLiteral("<cols>");
    // Widths given by the caller replace the measured ones as a whole; the two lists are not
    // merged.
    const QList<double> szerokosci = arkusz.szerokosci.value_or(szerokosciKolumn(arkusz));
    for (qsizetype i = 0; i < szerokosci.size(); ++i)
        tekst += QStringLiteral("<col min=\"%1\" max=\"%1\" width=\"%2\" customWidth=\"1\"/>")
                     .arg(i + 1)
                     .arg(_dwieCyfry(szerokosci[i]));
    tekst += QStringLiteral("</cols>");

    tekst += QStringLiteral("<sheetData>");
    // One counter runs through title, header and data, so row numbers rise without gaps. A blank
    // title line still uses up its number as an empty row.
    int numer = 1;
    for (const QString &linia : arkusz.wierszeTytulu) {
        if (linia.trimmed().isEmpty())
            tekst += QStringLiteral("<row r=\"%1\"/>").arg(numer);
        else
            tekst += _wierszXml(numer, {linia}, arkusz.duzyTytul ? 4 : 3);
        ++numer;
    }
    // Copied into variants because _wierszXml takes a QVariantList for every kind of row.
    QVariantList naglowek;
    naglowek.reserve(arkusz.naglowek.size());
    for (const QString &kolumna : arkusz.naglowek)
        naglowek.append(kolumna);
    tekst += _wierszXml(numer++, naglowek, 1);
    // pogrubioneWiersze counts data rows from 0, without the title and header, whereas
    // wyrownaneKolumny counts columns from 1.
    for (qsizetype j = 0; j < arkusz.wiersze.size(); ++j)
        tekst += _wierszXml(numer++, arkusz.wiersze[j], 2,
                            {.pogrubiony = arkusz.pogrubioneWiersze.contains(static_cast<int>(j)),
                             .wyrownaneKolumny = arkusz.wyrownaneKolumny});
    tekst += QStringLiteral("</sheetData>");

    tekst += QStringLiteral("<printOptions horizontalCentered=\"1\"/>");
    // In centimetres, ordered left, right, top, bottom; _cale converts them when they are written.
    const std::array<double, 4> marginesy =
        arkusz.marginesy.value_or(std::array<double, 4>{2.0, 1.0, 1.2, 1.2});
    tekst += QStringLiteral("<pageMargins left=\"%1\" right=\"%2\" top=\"%3\" bottom=\"%4\" "
                            "header=\"0.3000\" footer=\"0.3000\"/>")
                 .arg(_cale(marginesy[0]), _cale(marginesy[1]), _cale(marginesy[2]), _cale(marginesy[3]));
    // Paper size 9 is A4. Together with fitToPage above, the sheet is scaled to one page in width,
    // while a height of 0 lets it run over as many pages as it needs.
    tekst +=
        QStringLiteral("<pageSetup paperSize=\"9\" orientation=\"%1\" fitToWidth=\"1\" fitToHeight=\"0\"/>")
            .arg(arkusz.poziomo ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    // The centring code "&C" is joined on before escaping, since its ampersand has to be escaped
    // as well. A blank footer writes no element.
    if (arkusz.stopka && !arkusz.stopka->trimmed().isEmpty())
        tekst += QStringLiteral("<headerFooter><oddFooter>") + _xml(QStringLiteral("&C") + *arkusz.stopka) +
                 QStringLiteral("</oddFooter></headerFooter>");
    return tekst + QStringLiteral("</worksheet>");
}

// The ids tie the parts together: rId1 in the workbook's relationships is the r:id that
// workbookXml gives the sheet, and targets are relative to the folder of the part they belong to.
// The sheet name is cleaned here, before workbookXml uses it twice.
std::vector<std::pair<QString, QString>> _czesci(const ArkuszDokumentacji &arkusz)
{
    return {
        {QStringLiteral("[Content_Types].xml"), _contentTypesXml()},
        {QStringLiteral("_rels/.rels"), _relacjeXml(_relacja("rId1", relacjaDokumentu, "xl/workbook.xml"))},
        {QStringLiteral("xl/workbook.xml"),
         workbookXml(_czystaNazwa(arkusz.nazwa), arkusz.powtarzaneWiersze)},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         _relacjeXml(_relacja("rId1", relacjaArkusza, "worksheets/sheet1.xml") +
                     _relacja("rId2", relacjaStylow, "styles.xml"))},
        {QStringLiteral("xl/styles.xml"), stylesXml(arkusz.rozmiarCzcionki)},
        {QStringLiteral("xl/worksheets/sheet1.xml"), _arkuszXml(arkusz)},
    };
}

} // namespace detail

QByteArray zbudujXlsx(const ArkuszDokumentacji &arkusz)
{
    return _zapakuj(_czesci(arkusz));
}

// Column letters have no zero digit, hence the minus 1 in both steps. For 28 the remainder is 1,
// giving B, and 27 / 26 leaves 1, giving A in front: "AB". 26 gives "Z", 27 "AA", and zero or less
// an empty text.
QString literaKolumny(int numer)
{
    QString litery;
    while (numer > 0) {
        const int reszta = (numer - 1) % 26;
        litery.prepend(QChar(u'A' + reszta));
        numer = (numer - 1) / 26;
    }
    return litery;
}

// One width per header column, from the longest line in the header or the data plus 2, held
// between 8 and 60. A longest line of 2 characters gives 8, 20 gives 22 and 70 gives 60. Title
// lines are left out, as they would stretch the first column.
QList<double> szerokosciKolumn(const ArkuszDokumentacji &arkusz)
{
    QList<double> szerokosci;
    szerokosci.reserve(arkusz.naglowek.size());
    for (qsizetype i = 0; i < arkusz.naglowek.size(); ++i) {
        qsizetype najdluzsza = _najdluzszaLinia(arkusz.naglowek[i]);
        for (const QVariantList &wiersz : arkusz.wiersze) {
            // Rows may be shorter than the header; missing cells do not count.
            if (wiersz.size() > i)
                najdluzsza = std::max(najdluzsza, _najdluzszaLinia(_tekstWartosci(wiersz[i])));
        }
        szerokosci.append(static_cast<double>(std::clamp<qsizetype>(najdluzsza + 2, 8, 60)));
    }
    return szerokosci;
}

// The chosen font size applies to the header, the data and the small title style; the default font
// stays at 10 and the large title at 14.
QString stylesXml(double rozmiarCzcionki)
{
    const QString s = _rozmiar(rozmiarCzcionki);
    // Completes a tag left open by the loop below, which puts the side's name in front of it.
    const QString cienka = QStringLiteral("style=\"thin\"><color indexed=\"64\"/>");
    constexpr auto srodek = R"(<alignment horizontal="center" vertical="center" wrapText="1"/>)";
    constexpr auto gora = R"(<alignment vertical="top" wrapText="1"/>)";
    // The position in this list is the `s` number of a cell: 0 default, 1 header, 2 data, 3 title,
    // 4 large title, 5 centred data, 6 bold data, 7 bold centred data. Inserting an entry shifts
    // the numbers used in _wierszXml and _arkuszXml.
    const Xf style[] = {
        {0, 0, 0, false, false, false, nullptr}, {1, 2, 1, true, true, true, srodek},
        {3, 0, 1, true, false, true, gora},      {1, 0, 0, true, false, false, nullptr},
        {2, 0, 0, true, false, false, nullptr},  {3, 0, 1, true, false, true, srodek},
        {1, 0, 1, true, false, true, gora},      {1, 0, 1, true, false, true, srodek},
    };

    QString tekst = _s(deklaracja) + QStringLiteral("<styleSheet xmlns=\"%1\">").arg(_s(nsGlowna));
    // Fonts by position: 0 plain 10, 1 bold in the sheet's size, 2 bold 14, 3 plain in the sheet's
    // size. The written count must follow the number of entries.
    tekst += QStringLiteral("<fonts count=\"4\">") + _font(false, QStringLiteral("10")) + _font(true, s) +
             _font(true, QStringLiteral("14")) + _font(false, s) + QStringLiteral("</fonts>");
    // Spreadsheet programs reserve the first two fills for "none" and "gray125", so the header's
    // grey can only start at position 2.
    tekst += QStringLiteral("<fills count=\"3\">"
                            "<fill><patternFill patternType=\"none\"/></fill>"
                            "<fill><patternFill patternType=\"gray125\"/></fill>"
                            "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFD9D9D9\"/>"
                            "<bgColor indexed=\"64\"/></patternFill></fill>"
                            "</fills>");
    tekst += QStringLiteral(
        "<borders count=\"2\"><border><left/><right/><top/><bottom/><diagonal/></border><border>");
    // The sides must come in this order, with the diagonal last.
    for (const QString &strona :
         {QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("top"), QStringLiteral("bottom")})
        tekst += QStringLiteral("<%1 ").arg(strona) + cienka + QStringLiteral("</%1>").arg(strona);
    tekst += QStringLiteral("<diagonal/></border></borders>");
    tekst += QStringLiteral("<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
                            "borderId=\"0\"/></cellStyleXfs>");
    // The count matches the eight entries of `style`; both change together.
    tekst += QStringLiteral("<cellXfs count=\"8\">");
    for (const Xf &xf : style)
        tekst += _xf(xf);
    tekst += QStringLiteral("</cellXfs>");
    tekst += QStringLiteral("<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
                            "</cellStyles>");
    return tekst + QStringLiteral("</styleSheet>");
}

// Expects a name already cleaned by _czystaNazwa, because the escaping here takes care of the
// markup but not of the length or the characters barred from sheet names.
QString workbookXml(const QString &nazwaArkusza, int powtarzaneWiersze)
{
    QString tekst = _s(deklaracja) +
                    QStringLiteral("<workbook xmlns=\"%1\" xmlns:r=\"%2\">").arg(_s(nsGlowna), _s(nsRelacje));
    tekst += QStringLiteral("<sheets><sheet name=\"") + _xml(nazwaArkusza) +
             QStringLiteral("\" sheetId=\"1\" r:id=\"rId1\"/></sheets>");
    // The defined names must follow the sheets element; with 0 repeated rows they are left out
    // entirely.
    if (powtarzaneWiersze > 0)
        tekst += _definedNameXml(nazwaArkusza, powtarzaneWiersze);
    return tekst + QStringLiteral("</workbook>");
}

} // namespace tkm::eksport_xlsx
