#pragma once

#include "output/PageTextReuse.h"
#include "output/PhoneBookOptions.h"
#include "output/SearchPositionScripts.h"
#include "pages/PDFText.h"

#include <QList>
#include <QString>

class FlashOutline;
class HTMLConfigInfo;
class StopFlag;
class TextTemplate;

// Writes the mobile version into "mobile/" of a book folder: the viewer
// template's files, its "index.html" and "javascript/config.js" filled with
// the book's settings, and for the "Flip" viewer the search and outline
// scripts and the word boxes of the search text.
class PhoneHTMLFiles
{
public:
    // `outputFolder` is the book folder, `templateFolder` the viewer
    // template's (its name tells the kind: "Flip" or another).
    PhoneHTMLFiles(const QString &outputFolder, const QString &templateFolder, const PhoneBookSettings &settings);

    // The index page's settings; may be null.
    void setHTMLConfig(const HTMLConfigInfo *config) { m_htmlConfig = config; }
    void setPdfSearch(const QList<PDFTextRef> &pages) { m_pdfSearch = pages; }
    void setFlashOutline(const FlashOutline *outline) { m_outline = outline; }
    // Also write the word boxes that search matches are highlighted with.
    void setIsHighLightSearchForMobile(bool value) { m_isHighLightSearchForMobile = value; }
    // Polled while word boxes are written; may be null.
    void setStopFlag(const StopFlag *stop) { m_stop = stop; }
    // The basic HTML contents page, relative to the book folder, when the book
    // has one: the viewer's page links it for browsers without JavaScript.
    void setBasicHtmlContents(const QString &path) { m_basicHtmlContents = path; }
    // Hears how far the word boxes have got (SearchPositionScripts::writeTo).
    void setWordBoxProgress(SearchPositionScripts::Progress progress) { m_wordBoxProgress = std::move(progress); }
    // Takes over what an earlier write into the same book folder made from
    // the same page texts, and keeps what this one makes; may be null.
    void setPageTextReuse(PageTextReuse *reuse) { m_pageTextReuse = reuse; }

    // "mobile" below the book folder.
    QString mobileFolder() const;
    bool isFlipKind() const;
    // Replaces the mobile folder with the filled template in one step; a
    // stopped write leaves the earlier folder. File errors are skipped; the
    // folder then holds what could be written.
    void write();

private:
    // Fills the folder being written with the template and the book's scripts.
    void fillViewerFolder();
    // Trades the folder just written for `target`, the earlier viewer.
    void putViewerInPlace(const QString &target) const;
    QString optionsText();
    // Writes the word boxes' scripts into `folder` (or finds them written);
    // returns how many it holds.
    int writeWordBoxScripts(const QString &folder, const QSizeF &pageSize);
    void setIndexItems(TextTemplate &index) const;
    // Writes the data scripts the viewer loads itself (their addresses go
    // into the configuration).
    void writeDataScripts();
    PageTextReuse::SearchScripts searchScripts();
    // What the kept page-text outputs are looked up by: the page text files'
    // fingerprint and `settings`.
    QByteArray reuseKey(const QByteArray &settings);
    QByteArray protectionDigest() const;
    QString templateFile(const QString &relative) const;

    QString m_outputFolder;
    // Where write() makes the viewer before it goes in place.
    QString m_writingFolder;
    QString m_templateFolder;
    PhoneBookSettings m_settings;
    const HTMLConfigInfo *m_htmlConfig = nullptr;
    QList<PDFTextRef> m_pdfSearch;
    const FlashOutline *m_outline = nullptr;
    bool m_isHighLightSearchForMobile = true;
    const StopFlag *m_stop = nullptr;
    QString m_basicHtmlContents;
    SearchPositionScripts::Progress m_wordBoxProgress;
    PageTextReuse *m_pageTextReuse = nullptr;
    QByteArray m_pageTextsFingerprint;
};
