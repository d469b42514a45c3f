#pragma once

#include <QString>
#include <QStringList>

// The file types a panel offers: extensions without the dot ("pdf"),
// compared without regard to case. An empty list allows every file.
class SvPanelFileTypes
{
public:
    SvPanelFileTypes(const QStringList &types, bool allowsOtherFileTypes);

    // The dialog's name filters: one filter for the listed types (both the
    // lower- and upper-case spelling, since file names on Linux are
    // case-sensitive), and "All files (*)" when other types are allowed or
    // the list is empty.
    QStringList nameFilters() const;
    // Whether a chosen file may be handed on: its extension is listed, or
    // other types are allowed, or the list is empty.
    bool allows(const QString &path) const;
    // The extension a save panel adds to a name typed without one.
    QString defaultSuffix() const;

private:
    QStringList m_types;
    bool m_allowsOther;
};
