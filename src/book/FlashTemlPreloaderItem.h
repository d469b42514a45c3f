#pragma once

#include <QList>
#include <QString>

// One preloader animation of the catalogue: its name, its SWF movie and the
// PNG preview beside it.
class FlashTemlPreloaderItem
{
public:
    // Appends the preloaders of the shipped "dataFiles/Preloaders", the user's
    // "dataFiles/Preloaders/" and the extra folder, in that order. The first SWF
    // met with a name takes that name, even when it has no PNG beside it and
    // so gives no entry: a later SWF of the same name is not listed.
    static void collectPreloaders(const QString &extraFolder, QList<FlashTemlPreloaderItem> &list);
    // The index of the first entry of that name ("Default" for an empty name), or -1.
    static int preloaderNamed(const QString &name, const QList<FlashTemlPreloaderItem> &list);

    QString prlName() const { return m_prlName; }
    void setPrlName(const QString &name) { m_prlName = name; }
    QString prlFile() const { return m_prlFile; }
    void setPrlFile(const QString &file) { m_prlFile = file; }
    QString prlShot() const { return m_prlShot; }
    void setPrlShot(const QString &shot) { m_prlShot = shot; }

private:
    QString m_prlName;
    QString m_prlFile;
    QString m_prlShot;
};
