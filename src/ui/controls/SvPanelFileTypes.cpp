/*
 * Cleans a list of extensions once on construction, then answers from it which filters a dialog
 * shows, which paths pass and which suffix is added. The order given is kept, because the first
 * entry is the default suffix.
 */
#include "ui/controls/SvPanelFileTypes.h"

#include "core/AppStrings.h"

#include <QFileInfo>

SvPanelFileTypes::SvPanelFileTypes(const QStringList &types, bool allowsOtherFileTypes)
    : m_allowsOther(allowsOtherFileTypes)
{
    for (const QString &type : types) {
        // ".pdf", "PDF" and "jpg" are stored as "pdf" and "jpg": one leading dot goes, and empty
        // entries and repeats in another case are skipped.
        const QString bare = type.startsWith(QLatin1Char('.')) ? type.mid(1) : type;
        if (!bare.isEmpty() && !m_types.contains(bare, Qt::CaseInsensitive))
            m_types.append(bare);
    }
}

QStringList SvPanelFileTypes::nameFilters() const
{
    const QString allFiles = loadAppString(QStringLiteral("SvPanelFileT-All files"), QStringLiteral("All files")) + QStringLiteral(" (*)");
    if (m_types.isEmpty())
        return {allFiles};

    QStringList patterns;
    QStringList names;
    for (const QString &type : m_types) {
        for (const QString &spelling : {type.toLower(), type.toUpper()}) {
            const QString pattern = QStringLiteral("*.") + spelling;
            if (!patterns.contains(pattern))
                patterns.append(pattern);
        }
        names.append(type.toUpper());
    }
    const QString label = loadAppString(QStringLiteral("SvPanelFileT-%1 files"), QStringLiteral("%1 files"))
                              .arg(names.join(QStringLiteral(", ")));
    // For "pdf" and "jpg" with the English label this gives "PDF, JPG files (*.pdf *.PDF *.jpg
    // *.JPG)".
    QStringList filters{label + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')')};
    if (m_allowsOther)
        filters.append(allFiles);
    return filters;
}

bool SvPanelFileTypes::allows(const QString &path) const
{
    if (m_types.isEmpty() || m_allowsOther)
        return true;
    // suffix() is the text after the last dot; a name without a dot gives an empty text, which the
    // constructor never stores.
    return m_types.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive);
}

QString SvPanelFileTypes::defaultSuffix() const
{
    return m_types.value(0);
}
