/*
 * Finds icon images inside a Windows program and overwrites them without changing the file's
 * length. parse() goes from the headers through the section table to the resource section, and
 * walkDirectory() calls itself down the tree until addDataEntry() turns each leaf into a file
 * offset and size in m_icons. replaceIcons() runs parse() on the same bytes first, because it
 * relies on the ranges checked there. An error passes through fail(), which empties the list, so a
 * refused file leaves no partial result.
 */
#include "output/PEStructure.h"

#include "output/WindowsIcons.h"

#include <QImage>
#include <QtEndian>

namespace {

constexpr quint32 kIconType = 3;
constexpr int kMaxSections = 96;
constexpr int kSectionHeaderSize = 40;
constexpr int kResourceDirectory = 2;
// Type, name, language: deeper trees are not icon resources.
constexpr int kTreeLevels = 3;
constexpr quint32 kMaxEntriesPerDirectory = 4096;

// Subtracts instead of adding, so a huge offset plus length cannot wrap around. With 100 bytes,
// offset 90 and length 20 fail because only 10 remain.
bool within(const QByteArray &data, quint64 offset, quint64 length)
{
    return offset <= quint64(data.size()) && length <= quint64(data.size()) - offset;
}

// Neither reader checks bounds: the caller must have proved that the bytes exist.
quint16 u16(const QByteArray &data, quint64 at)
{
    return qFromLittleEndian<quint16>(data.constData() + at);
}

quint32 u32(const QByteArray &data, quint64 at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

} // namespace

bool PEStructure::fail(const QString &text)
{
    m_icons.clear();
    m_failureText = text;
    return false;
}

bool PEStructure::parse(const QByteArray &exe)
{
    m_icons.clear();
    m_failureText.clear();
    if (!within(exe, 0, 64) || u16(exe, 0) != 0x5A4D)
        return fail(QStringLiteral("The executable file is invalid format!"));
    // The field at 0x3C holds the position of the PE signature. The 24 bytes checked next are that
    // signature and the 20-byte file header.
    const quint64 pe = u32(exe, 0x3C);
    if (!within(exe, pe, 24) || u32(exe, pe) != 0x4550)
        return fail(QStringLiteral("Invalid PE!stop update resource..."));
    const quint16 sectionCount = u16(exe, pe + 6);
    const quint16 optionalSize = u16(exe, pe + 20);
    if (u16(exe, pe + 22) & 0x2000)
        return fail(QStringLiteral("this is dll file! stop parse..."));
    const quint64 optional = pe + 24;
    if (!within(exe, optional, optionalSize) || optionalSize < 2)
        return fail(QStringLiteral("Invalid PE!stop update resource..."));
    const quint16 magic = u16(exe, optional);
    if (magic != 0x10B && magic != 0x20B)
        return fail(QStringLiteral("Invalid PE!stop update resource..."));
    // The data directories follow the fields of a 32-bit or a 64-bit image.
    const quint64 countAt = optional + (magic == 0x10B ? 92 : 108);
    const quint64 directories = countAt + 4;
    // The first test must come first, since it makes reading the count valid. The count must be at
    // least 3 to include the resource entry, and three entries of 8 bytes must fit: 120 bytes of
    // optional header for a 32-bit image, 136 for a 64-bit one.
    if (countAt + 4 > optional + optionalSize || u32(exe, countAt) <= kResourceDirectory
        || directories + 8 * (kResourceDirectory + 1) > optional + optionalSize)
        return fail(QStringLiteral("Not found resource selection!"));
    const quint32 resourceAddress = u32(exe, directories + 8 * kResourceDirectory);
    const quint64 sections = optional + optionalSize;
    if (sectionCount > kMaxSections || !within(exe, sections, quint64(sectionCount) * kSectionHeaderSize))
        return fail(QStringLiteral("Invalid PE!stop update resource..."));
    for (int i = 0; i < sectionCount; ++i) {
        const quint64 at = sections + quint64(i) * kSectionHeaderSize;
        // The values follow the field order of Section, not their order in the file.
        Section section{u32(exe, at + 12), u32(exe, at + 8), u32(exe, at + 16), u32(exe, at + 20)};
        // Only a section that starts exactly at the resource address is accepted, because tree
        // offsets are counted from the section's start.
        if (resourceAddress == 0 || section.virtualAddress != resourceAddress)
            continue;
        if (!within(exe, section.rawOffset, section.rawSize))
            return fail(QStringLiteral("The resource section reaches beyond the file"));
        return walkDirectory(exe, section, 0, 1);
    }
    return fail(QStringLiteral("Not found resource selection!"));
}

// `offset` counts from the start of the resource section.
bool PEStructure::walkDirectory(const QByteArray &exe, const Section &section, quint32 offset, int level)
{
    // The level limit also ends the recursion when a directory points back to itself or to a
    // parent.
    if (level > kTreeLevels || quint64(offset) + 16 > section.rawSize)
        return fail(QStringLiteral("The resource tree reaches beyond its section"));
    const quint64 at = quint64(section.rawOffset) + offset;
    // Named entries and numbered entries have separate counts but lie in one continuous list.
    const quint32 count = quint32(u16(exe, at + 12)) + u16(exe, at + 14);
    if (count > kMaxEntriesPerDirectory || quint64(offset) + 16 + quint64(count) * 8 > section.rawSize)
        return fail(QStringLiteral("The resource tree reaches beyond its section"));
    for (quint32 i = 0; i < count; ++i) {
        const quint64 entry = at + 16 + quint64(i) * 8;
        const quint32 name = u32(exe, entry);
        const quint32 target = u32(exe, entry + 4);
        // Only the top level is filtered by type; below it, names and languages are all followed.
        // A set high bit marks a text name, which cannot be the icon type.
        if (level == 1 && ((name & 0x80000000u) || name != kIconType))
            continue;
        const bool subdirectory = target & 0x80000000u;
        // Subdirectories down to the language level, a data entry there:
        // anything else is a tree this reader does not take.
        if (subdirectory != (level < kTreeLevels))
            return fail(QStringLiteral("The icon resources are not a tree of type, name and language"));
        const bool ok = subdirectory ? walkDirectory(exe, section, target & 0x7FFFFFFFu, level + 1)
                                     : addDataEntry(exe, section, target);
        if (!ok)
            return false;
    }
    return true;
}

bool PEStructure::addDataEntry(const QByteArray &exe, const Section &section, quint32 offset)
{
    if (quint64(offset) + 16 > section.rawSize)
        return fail(QStringLiteral("The resource tree reaches beyond its section"));
    const quint64 at = quint64(section.rawOffset) + offset;
    const quint32 address = u32(exe, at);
    const quint32 size = u32(exe, at + 4);
    // An entry without an address is passed over, and the walk goes on.
    if (address == 0)
        return true;
    // The lower bound is tested first so that the subtraction cannot wrap. With a section at
    // address 0x5000 and file offset 0x3000, an image at 0x5120 lies at 0x3120.
    if (address < section.virtualAddress || quint64(address - section.virtualAddress) + size > section.rawSize)
        return fail(QStringLiteral("An icon image lies outside the resource section"));
    m_icons.append({quint32(section.rawOffset + (address - section.virtualAddress)), size});
    return true;
}

QByteArray PEStructure::replaceIcons(const QByteArray &exe, const QImage &image)
{
    if (!parse(exe))
        return {};
    if (image.isNull()) {
        m_failureText = QStringLiteral("The icon picture could not be read");
        return {};
    }
    QByteArray out = exe;
    int replaced = 0;
    for (const IconImage &icon : std::as_const(m_icons)) {
        // Only plain 32-bit images are redrawn: theirs is the size of the
        // new image, so nothing around them moves.
        if (icon.fileSize < 40 || u32(exe, icon.fileOffset) != 40 || u16(exe, icon.fileOffset + 14) != 32)
            continue;
        const int width = qint32(u32(exe, icon.fileOffset + 4));
        // The stored height counts the colour rows and the mask rows together, so a 32 by 32 icon
        // says 64.
        const int height = qint32(u32(exe, icon.fileOffset + 8)) / 2;
        if (width <= 0 || height <= 0 || width > 256 || height > 256)
            continue;
        const QByteArray redrawn = WindowsIcons::iconImageOf(image, width, height);
        // An image of any other length would shift the bytes behind it and break the offsets still
        // to be used.
        if (redrawn.size() != qsizetype(icon.fileSize))
            continue;
        out.replace(icon.fileOffset, redrawn.size(), redrawn);
        ++replaced;
    }
    if (replaced == 0) {
        m_failureText = QStringLiteral("The program holds no 32-bit icon image to replace");
        return {};
    }
    return out;
}
