/*
 * Turns the start page settings into keys of a TextTemplate and renders the page from them.
 * Filling a template file reads it, passes its text through fillHTMLText, where setPageItems
 * supplies the keys, and writes the result as UTF-8. Plain texts are escaped as they are set, so
 * the template itself is never altered by escaping.
 */
#include "output/HTMLConfigInfo.h"

#include "core/ProductIdentity.h"
#include "core/TextTemplate.h"
#include "platform/AtomicFile.h"

#include <QFile>

namespace {
const QString kScriptBottom = QStringLiteral("script.bottom");
const QString kScriptOther = QStringLiteral("script.other");

// Safe in element text and in either kind of quoted attribute.
QString htmlText(const QString &text)
{
    // The entities go in after toHtmlEscaped, which would otherwise turn their own `&` into
    // `&amp;`. With `$` replaced, a title such as `${x}` cannot pass for a placeholder.
    return text.toHtmlEscaped()
        .replace(QLatin1Char('\''), QLatin1String("&#39;"))
        .replace(QLatin1Char('$'), QLatin1String("&#36;"));
}

QString htmlConfigBoolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
} // namespace

HTMLConfigInfo::HTMLConfigInfo()
    : m_HTMLTitle(QStringLiteral("Tamberlo"))
    , m_HTMLKeywords(ProductIdentity::defaultKeywords())
    , m_HTMLDescription(ProductIdentity::defaultDescription())
{
}

QString HTMLConfigInfo::fillHTMLText(const QString &templateText) const
{
    TextTemplate page(templateText);
    setPageItems(page, ProductIdentity::generatorText());
    return page.parse();
}

void HTMLConfigInfo::setPageItems(TextTemplate &page, const QString &generator) const
{
    page.setItem(QStringLiteral("index.title"), htmlText(m_HTMLTitle));
    page.setItem(QStringLiteral("meta.keywords"), htmlText(m_HTMLKeywords));
    // An empty description falls back to the title.
    page.setItem(QStringLiteral("meta.description"),
                 htmlText(m_HTMLDescription.isEmpty() ? m_HTMLTitle : m_HTMLDescription));
    page.setItem(QStringLiteral("meta.generator"), htmlText(generator));
    page.setItem(kScriptBottom, m_HTMLScript);
    page.setItem(kScriptOther, m_otherScript);
    page.setItem(QStringLiteral("js.hasMobileVersion"), htmlConfigBoolText(m_hasMobileVersion));
    page.setItem(QStringLiteral("js.hasBasicHtmlVersion"), htmlConfigBoolText(m_hasBasicHtml));
    for (auto it = m_extendKeyDict.cbegin(); it != m_extendKeyDict.cend(); ++it) {
        // An extra entry under one of the two script keys stands in for the user's code, so it
        // stays raw like the fields it replaces.
        const bool isScript = it.key() == kScriptBottom || it.key() == kScriptOther;
        page.setItem(it.key(), isScript ? it.value() : htmlText(it.value()));
    }
}

bool HTMLConfigInfo::fillHTMLTemplate(const QString &templatePath, const QString &targetPath) const
{
    QFile file(templatePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromUtf8(file.readAll());
    return AtomicFile::write(targetPath, fillHTMLText(text).toUtf8());
}
