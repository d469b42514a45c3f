/*
 * Turns a list of attachment paths into a read-only table of path and size, with the rows kept by
 * ItemListModel and each size asked from DownloadConfig at every data call, which is why
 * setWorkspace must come before the sizes of work folder files are read.
 */
#include "ui/features/DownloadAttachmentsModel.h"

#include "core/AppStrings.h"
#include "output/DownloadConfig.h"

#include <QDir>

int DownloadAttachmentsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DownloadAttachmentsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const QString path = item(index.row());
    if (index.column() == FileColumn)
        return QDir::toNativeSeparators(path);
    // A "./" path names a file of the work folder.
    const QString file = path.contains(QLatin1String("./")) ? m_workspace + path.mid(1) : path;
    // mid(1) drops the dot and keeps the slash: with work folder /w, "./a.zip" is measured as
    // /w/a.zip.
    return QStringLiteral("%1 KB").arg(DownloadConfig::sizeText(file));
}

QVariant DownloadAttachmentsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == FileColumn ? loadAppString(QStringLiteral("DownloadConfigD-File"), QStringLiteral("File"))
                                 : loadAppString(QStringLiteral("DownloadConfigD-Size"), QStringLiteral("Size"));
}

Qt::ItemFlags DownloadAttachmentsModel::flags(const QModelIndex &index) const
{
    return ItemListModel::flags(index) & ~Qt::ItemIsEditable;
}
