#pragma once

#include <QtGlobal>

// Caps on what one extraction may produce, so an archive from outside cannot fill
// the disk or the folder table. Zero means no cap.
struct ExtractLimits
{
    // What the archive holds, for a ceiling that suits it.
    enum class Kind {
        Project, // a book project with its pages and PDF
        Package, // a theme, scene, gallery, narration or other package
    };

    qint64 maxEntries = 0;
    // The bytes summed over all entries: both what the archive declares
    // (checked before anything is written) and what actually inflates.
    qint64 maxInflatedBytes = 0;
    // How many times its packed size one entry may inflate to, once it
    // declares more than ratioCheckedAboveBytes: deflate gives page images,
    // texts and scripts a few times, a run of one repeated byte up to about
    // a thousand times. Checked on what the archive declares, before anything
    // is written; the inflated bytes never pass the declared size.
    qint64 maxInflationRatio = 0;
    static constexpr qint64 ratioCheckedAboveBytes = qint64(4) << 20;

    // The caps for archives that come from outside: the settings "zip/maxEntries"
    // (default 100000) and "zip/maxInflatedBytes" (default 8 GiB) for projects,
    // "zip/maxPackageInflatedBytes" (default 1 GiB) for packages, and
    // "zip/maxInflationRatio" (default 200) for both.
    static ExtractLimits fromSettings(Kind kind = Kind::Project);
};
