#pragma once

#include <QString>
#include <QStringList>

// The tool tips that tell the thumbnails of a picker apart by state: over the
// chosen entry "The %@ have been selected", over the others "Double click to
// select the %@", and over a first entry that stands for none "Double click
// to cancel the %@" while another entry is chosen (nothing while none is).
// The texts come from the string table under the picker's key prefix
// ("BlackGroundSettingV-", "FlashPreloaderD-", ...) with its word for the
// entries filled in.
class ThumbnailStateTips
{
public:
    ThumbnailStateTips(const QString &keyPrefix, const QString &word);

    QString cancelTip() const { return m_cancelTip; }
    QString selectedTip() const { return m_selectedTip; }
    QString unselectTip() const { return m_unselectTip; }

    // The tip of entry `row` while `selected` is chosen (-1: none is); with
    // `noneFirst` entry 0 is the none entry.
    QString tipFor(int row, int selected, bool noneFirst) const;
    // The tips of `count` entries, in order.
    QStringList tipsFor(int count, int selected, bool noneFirst) const;

private:
    QString m_cancelTip;
    QString m_selectedTip;
    QString m_unselectTip;
};
