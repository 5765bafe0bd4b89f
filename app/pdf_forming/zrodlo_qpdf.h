#pragma once

#include <QFile>
#include <QString>

#include <qpdf/InputSource.hh>

#include <memory>
#include <string>
#include <vector>

namespace tkm::pdf {

// A file on disk as qpdf reads it, through a cache of aligned blocks. qpdf's own file source
// goes through stdio, which asks the system for the position at every tell and seek: on a scan
// of many small files those calls cost more than the reading itself. Here a seek or a tell
// never leaves the process, and only a missing block is read.
class ZrodloPlikuQpdf : public InputSource
{
public:
    // Opens the file (regular files only); throws BladPdf with the Polish reason.
    explicit ZrodloPlikuQpdf(const QString &sciezka);

    qpdf_offset_t findAndSkipNextEOL() override;
    const std::string &getName() const override;
    qpdf_offset_t tell() override;
    void seek(qpdf_offset_t offset, int whence) override;
    void rewind() override;
    size_t read(char *buffer, size_t length) override;
    void unreadCh(char ch) override;

private:
    // Makes the block holding `pozycja` current; false past the end of the file.
    bool wczytajBlok(qpdf_offset_t pozycja);

    QFile plik;
    std::string nazwa;
    qpdf_offset_t rozmiar = 0;
    qpdf_offset_t pozycja = 0;
    qpdf_offset_t poczatekBloku = -1;
    std::vector<char> blok;
};

} // namespace tkm::pdf
