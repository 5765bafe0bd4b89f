#pragma once

// The writer's internal pieces, exposed for the exact-XML tests only.

#include "app/exports/eksport_xlsx.h"

#include <utility>
#include <vector>

namespace tkm::eksport_xlsx::detail {

struct OpcjeWiersza
{
    bool pogrubiony = false;
    QSet<int> wyrownaneKolumny; // 1-based
};

// xl/worksheets/sheet1.xml.
QString _arkuszXml(const ArkuszDokumentacji &arkusz);

// One `row` element; `styl` applies to cells not made bold or centred by the options.
QString _wierszXml(int numer, const QVariantList &wartosci, int styl, const OpcjeWiersza &opcje = {});

// Text escaped for XML content and attribute values; characters XML cannot carry are dropped.
QString _xml(const QString &tekst);

// The tab name with the characters a sheet name cannot hold replaced, trimmed, at most 31
// characters, "Dane" when nothing is left.
QString _czystaNazwa(const QString &nazwa);

// The package parts in the order they are written into the ZIP: (entry name, content).
std::vector<std::pair<QString, QString>> _czesci(const ArkuszDokumentacji &arkusz);

} // namespace tkm::eksport_xlsx::detail
